// The built hklmerge program on the data sets of scripts/tools/hklmerge_fixtures.py: the
// untwinned set against gemmi's merge and against the averaging rules computed here, the
// twinned set against the intensities and domains of its known structures; the dialogue, the
// stops and their exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

namespace fs = std::filesystem;
using Hkl = std::array<int, 3>;

const fs::path Data = REFINORA_TEST_DATA;

int Run_Hklmerge(const std::vector<std::string>& args, const std::string& input = "\n") {
    return test_support::Run_Program(HKLMERGE_PROGRAM, args, input);
}

void Copy_Fixture(const std::string& name) { fs::copy_file(Data / name, name, fs::copy_options::overwrite_existing); }

void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Equivalents under 2/m (unique axis b) and mmm, with the Friedel opposites: the largest one
// stands for its class.
Hkl Key_2m(const Hkl& h) {
    const std::array<Hkl, 4> e{{{h[0], h[1], h[2]}, {-h[0], h[1], -h[2]}, {-h[0], -h[1], -h[2]}, {h[0], -h[1], h[2]}}};
    return *std::max_element(e.begin(), e.end());
}
Hkl Key_mmm(const Hkl& h) { return {std::abs(h[0]), std::abs(h[1]), std::abs(h[2])}; }

struct Observation {
    Hkl h;
    double intensity, sigma;
};

// What the averaging must give for one class of equivalent observations: the 1/sigma^2
// weighted mean, the larger of the mean sigma and the weighted spread, and the propagated
// sigma of the statistics mode.
struct Expected_Group {
    std::vector<Observation> members;
    double mean = 0, sigma = 0, sigma_statistics = 0;
    void Compute() {
        double w = 0, sum = 0, spread = 0, sm = 0, var = 0;
        for (const Observation& o : members) w += 1 / (o.sigma * o.sigma);
        for (const Observation& o : members) sum += o.intensity / (o.sigma * o.sigma) / w;
        mean = sum;
        for (const Observation& o : members) {
            spread += (1 / (o.sigma * o.sigma)) / w * (mean - o.intensity) * (mean - o.intensity);
            sm += o.sigma;
            var += o.sigma * o.sigma;
        }
        const double n = double(members.size());
        sigma = std::max(sm / n, std::sqrt(spread));
        sigma_statistics = std::sqrt(var) / n;
    }
};

struct Int_Record {
    Hkl h;
    double intensity, sigma;
    int code;
};

// Records of a .int file after its three header lines, in the layout (3i4,2F14.4,i5,...).
std::vector<Int_Record> Read_Int_Records(const std::string& name) {
    std::vector<Int_Record> records;
    const std::vector<std::string> lines = test_support::Read_Lines(name);
    for (std::size_t k = 3; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        Int_Record r{};
        r.h = {std::stoi(l.substr(0, 4)), std::stoi(l.substr(4, 4)), std::stoi(l.substr(8, 4))};
        r.intensity = std::stod(l.substr(12, 14));
        r.sigma = std::stod(l.substr(26, 14));
        r.code = std::stoi(l.substr(40, 5));
        records.push_back(r);
    }
    return records;
}

// The value after the label of a statistics line of the listing.
double Statistic(const std::string& listing, const std::string& label) {
    const std::size_t at = listing.find(label);
    if (at == std::string::npos) return NAN;
    return std::stod(listing.substr(at + label.size(), 10));
}

bool Near(double value, double expected, double relative) {
    return std::fabs(value - expected) <= std::max(2e-4, relative * std::fabs(expected));
}

class Hklmerge_Program : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{"hklmerge_program", true};
};

TEST_F(Hklmerge_Program, UntwinnedSetAgreesWithGemmiAndTheAveragingRules) {
    Copy_Fixture("plain.hkm");
    Copy_Fixture("plain.hkl");
    // The same job in the statistics mode.
    Write("stati.hkm", test_support::Read_File("plain.hkm") + "STATISTICS\n");
    {
        std::string text = test_support::Read_File("stati.hkm");
        text.replace(text.find("OUTFIL plain"), 12, "OUTFIL stati");
        Write("stati.hkm", text);
    }
    ASSERT_EQ(Run_Hklmerge({"plain"}), 0);
    ASSERT_EQ(Run_Hklmerge({"stati"}), 0);

    // The observations as the file gives them, grouped here; absences of P 1 21/c 1 apart.
    std::map<Hkl, Expected_Group> expected;
    int absences = 0;
    std::ifstream in(Data / "plain.hkl");
    for (Observation o{}; in >> o.h[0] >> o.h[1] >> o.h[2] >> o.intensity >> o.sigma;) {
        const bool absent = (o.h[1] == 0 && o.h[2] % 2 != 0) || (o.h[0] == 0 && o.h[2] == 0 && o.h[1] % 2 != 0);
        if (absent) ++absences;
        else expected[Key_2m(o.h)].members.push_back(o);
    }
    double si = 0, sd = 0, swd = 0, swi = 0;
    for (auto& [key, group] : expected) {
        group.Compute();
        if (group.members.size() < 2) continue;
        double w = 0;
        for (const Observation& o : group.members) w += 1 / (o.sigma * o.sigma);
        for (const Observation& o : group.members) {
            const double d = group.mean - o.intensity;
            si += o.intensity;
            sd += std::fabs(d);
            swd += d * d / (o.sigma * o.sigma) / w;
            swi += (o.intensity / o.sigma) * (o.intensity / o.sigma) / w;
        }
    }

    std::map<Hkl, std::array<double, 2>> gemmi;
    std::ifstream merged(Data / "plain_merged.txt");
    for (std::string line; std::getline(merged, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Hkl h{};
        double mean = 0, sigma = 0;
        s >> h[0] >> h[1] >> h[2] >> mean >> sigma;
        gemmi[Key_2m(h)] = {mean, sigma};
    }
    ASSERT_EQ(gemmi.size(), expected.size());

    const std::vector<Int_Record> records = Read_Int_Records("plain.int");
    const std::vector<Int_Record> stati = Read_Int_Records("stati.int");
    ASSERT_EQ(records.size(), expected.size());
    ASSERT_EQ(stati.size(), expected.size());
    std::set<Hkl> seen;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Hkl key = Key_2m(records[k].h);
        ASSERT_TRUE(seen.insert(key).second) << "class written twice";
        ASSERT_TRUE(expected.count(key));
        const Expected_Group& e = expected[key];
        EXPECT_TRUE(Near(records[k].intensity, gemmi[key][0], 2e-6)) << records[k].intensity << " " << gemmi[key][0];
        EXPECT_TRUE(Near(records[k].intensity, e.mean, 2e-6));
        EXPECT_TRUE(Near(records[k].sigma, e.sigma, 2e-6)) << records[k].sigma << " " << e.sigma;
        EXPECT_EQ(records[k].code, 1);
        EXPECT_EQ(Key_2m(stati[k].h), key);
        EXPECT_TRUE(Near(stati[k].intensity, e.mean, 2e-6));
        EXPECT_TRUE(Near(stati[k].sigma, e.sigma_statistics, 2e-6)) << stati[k].sigma << " " << e.sigma_statistics;
        // The asymmetric unit of 2/m: the representative has k >= 0 and lies on one side of h.
        EXPECT_GE(records[k].h[1], 0);
    }

    const std::string listing = test_support::Read_File("plain.out");
    EXPECT_EQ(Statistic(listing, " => Number of valid independent   reflections: "), double(expected.size()));
    EXPECT_EQ(Statistic(listing, " => Number of rejected (absences) reflections: "), double(absences));
    EXPECT_NEAR(Statistic(listing, " => R-internal for equivalent reflections (%): "), 100 * sd / si, 0.006);
    EXPECT_NEAR(Statistic(listing, " => R-weighted for equivalent reflections (%): "), 100 * std::sqrt(swd / swi), 0.006);
    EXPECT_EQ(test_support::Read_Lines("plain.rej").size(), std::size_t(absences));
    // The console repeats the listing's block.
    const std::string console = test_support::Read_File("stdout.txt");
    EXPECT_NE(console.find(" => Program finished O.K.!, look in output files!\n"), std::string::npos);
    EXPECT_NE(console.find(" => Statistical errors are considered"), std::string::npos);
}

// The twin law of the set: domain n takes the indices P(n) h of domain 1.
Hkl Domain_Indices(int n, const Hkl& h) {
    if (n == 2) return {h[1], -h[0], h[2]};
    if (n == 3) return {h[0], h[1], h[2] / 2};
    return h;
}

TEST_F(Hklmerge_Program, TwinnedSetGivesTheTwinnedIntensitiesAndTheirDomains) {
    Copy_Fixture("twin.hkm");
    Copy_Fixture("twin.col");
    ASSERT_EQ(Run_Hklmerge({"twin"}), 0);

    struct Expected {
        double mean, sigma, true_intensity;
        std::array<int, 3> flags;
    };
    std::map<Hkl, Expected> expected;
    std::ifstream in(Data / "twin_expected.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Hkl h{};
        Expected e{};
        char comma = 0;
        s >> h[0] >> h[1] >> h[2] >> e.mean >> e.sigma >> e.true_intensity >> e.flags[0] >> comma >> e.flags[1] >>
            comma >> e.flags[2];
        expected[h] = e;
    }

    // Marker records (intensity -1) name the further domains of the reflection that follows.
    const std::vector<Int_Record> records = Read_Int_Records("twin.int");
    std::vector<Int_Record> markers;
    std::set<Hkl> written;
    for (const Int_Record& r : records) {
        if (r.intensity == -1.0) {
            EXPECT_EQ(r.sigma, 0.0);
            markers.push_back(r);
            continue;
        }
        ASSERT_EQ(r.code, 1) << "domain 1 contributes to every reflection it does not forbid";
        const Hkl key = Key_mmm(r.h);
        ASSERT_TRUE(expected.count(key)) << key[0] << key[1] << key[2];
        const Expected& e = expected[key];
        EXPECT_TRUE(written.insert(key).second);
        EXPECT_TRUE(Near(r.intensity, e.mean, 2e-6)) << r.intensity << " " << e.mean;
        EXPECT_LT(std::fabs(r.intensity - e.true_intensity), 5 * e.sigma);
        // Markers from the highest contributing domain down to domain 2, with that domain's indices.
        std::vector<int> domains;
        for (int n = 3; n >= 2; --n)
            if (e.flags[std::size_t(n - 1)] == 1) domains.push_back(n);
        ASSERT_EQ(markers.size(), domains.size()) << key[0] << key[1] << key[2];
        for (std::size_t m = 0; m < markers.size(); ++m) {
            EXPECT_EQ(markers[m].code, domains[m]);
            EXPECT_EQ(markers[m].h, Domain_Indices(domains[m], r.h));
        }
        markers.clear();
    }
    EXPECT_TRUE(markers.empty());

    // Reflections that every domain forbids go to the rejection list, each domain marked.
    std::set<Hkl> rejected;
    const std::vector<std::string> rej = test_support::Read_Lines("twin.rej");
    int forbidden = 0;
    for (const std::string& line : rej) {
        if (line.rfind(" => Reflection:", 0) == 0) {
            float h = 0, k = 0, l = 0;
            ASSERT_EQ(std::sscanf(line.c_str() + 15, "%6f%6f%6f", &h, &k, &l), 3);
            rejected.insert(Key_mmm({int(std::lround(h)), int(std::lround(k)), int(std::lround(l))}));
        }
        if (line.find(" Forbidden in P 21 21 21") != std::string::npos) ++forbidden;
    }
    std::set<Hkl> all_forbidden;
    for (const auto& [key, e] : expected) {
        if (e.flags == std::array<int, 3>{-1, -1, -1}) all_forbidden.insert(key);
        else EXPECT_TRUE(written.count(key)) << key[0] << key[1] << key[2];
    }
    EXPECT_EQ(rejected, all_forbidden);
    EXPECT_EQ(forbidden, 3 * int(all_forbidden.size()));
    EXPECT_EQ(rej[1], " => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:");
    const std::string listing = test_support::Read_File("twin.out");
    EXPECT_EQ(Statistic(listing, " => Number of domain rejected reflections    : "), double(all_forbidden.size()));
    EXPECT_NE(listing.find(" => Indices have been transformed according to TWIN commands "), std::string::npos);
    EXPECT_NE(listing.find("     SPACE GROUP FOR DOMAINS OF A TWINNED CRYSTAL: USED FOR SYSTEMATIC ABSENCES"),
              std::string::npos);
    EXPECT_EQ(test_support::Read_Lines("twin.int")[2], "  1.20000   0   1");
}

TEST_F(Hklmerge_Program, DialogueRunAndItsEndOfInput) {
    Copy_Fixture("twin.col");
    // Format 4 needs no cell: the two-theta of the file is kept.
    ASSERT_EQ(Run_Hklmerge({}, "twin.col\ndlg\nn\nn\n4\nP m m m\n\n"), 0);
    EXPECT_NE(test_support::Read_File("dlg.out").find(" Control file: interactive\n"), std::string::npos);
    EXPECT_GT(test_support::Read_Lines("dlg.int").size(), 50u);
    EXPECT_EQ(test_support::Read_Lines("dlg.int")[0].size(), 132u);
    // The closing prompt at the end of the input still ends normally.
    EXPECT_EQ(Run_Hklmerge({}, "twin.col\ndlg2\nn\nn\n4\nP m m m\n"), 0);
    // End of input at the space-group question: a stop with its message.
    EXPECT_EQ(Run_Hklmerge({}, "twin.col\ndlg3\nn\nn\n4\n"), 1);
    EXPECT_NE(test_support::Read_File("stdout.txt").find(" => End of the console input while waiting for an answer"),
              std::string::npos);
    // An acentric group asks for the Friedel law; "N" drops it, so Friedel pairs stay apart.
    ASSERT_EQ(Run_Hklmerge({}, "twin.col\nfy\nn\nn\n4\nP 2 2 2\ny\n\n"), 0);
    EXPECT_NE(test_support::Read_File("stdout.txt")
                  .find(" => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): \n"),
              std::string::npos);
    ASSERT_EQ(Run_Hklmerge({}, "twin.col\nfn\nn\nn\n4\nP 2 2 2\nN\n\n"), 0);
    EXPECT_GT(test_support::Read_Lines("fn.int").size(), test_support::Read_Lines("fy.int").size());
    // Formats 1 and 2 need a cell, which the dialogue does not ask for: the stop says where a
    // cell is given, and comes before any output file is made.
    EXPECT_EQ(Run_Hklmerge({}, "twin.col\ndlg4\nn\nn\n1\n"), 1);
    EXPECT_NE(test_support::Read_File("stdout.txt")
                  .find("\n  => UNIT CELL not GIVEN! Modify your input file.\n  => The dialogue asks for no cell: "
                        "reflections given by their indices need a .hkm file with CELL (hklmerge code) or the window "
                        "front end hklmergew\n"),
              std::string::npos)
        << test_support::Read_File("stdout.txt");
    for (const char* file : {"dlg4.int", "dlg4.out", "dlg4.rej"}) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(Hklmerge_Program, StopsWithTheirMessages) {
    Copy_Fixture("twin.col");
    const std::string header = "TITLE t\nINPFIL twin.col\nOUTFIL out\nCELL 5 5.06 7.1 90 90 90\nWAVE 1.2\nHKL_T 4\n";
    struct Case {
        std::string control;  // the control file job.hkm, or nothing
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", " => File: job.hkm not found!"},
        {"TITLE t\nINPFIL gone.col\nOUTFIL out\n", " => File: gone.col not found!"},
        {"TITLE t\nINPFIL twin.col\n", " => Error reading line 3 of the control file job.hkm"},
        {header, " => No space group symbol given: the program stops"},
        {header + "SPGR Q 9 9\n", " => The space group 'Q 9 9' cannot be built: "},
        {header + "SPGR P m m m\nTWIN\nTWIN_typ 4\nTWIN_end\n", " => Rotation twin laws (TWIN_typ=4, TWIN_rot) are not"},
        {header + "SPGR P m m m\nTWIN\nTWIN_rot 0 0 1 90\nTWIN_end\n", " => Rotation twin laws (TWIN_typ=4, TWIN_rot)"},
        {header + "SCALE 0\n", " => The scale factor must be positive: SCALE 0"},
        {header + "WAVE 0.0\n", " => The wavelength must be positive: WAVE 0.0"},
        // A tolerance outside (0, 0.5) would call whole indices non-integer, or take 1.6 for 2.
        {header + "EPSIL -0.5\n", " => The tolerance EPSIL must lie between 0 and 0.5: EPSIL -0.5"},
        {header + "EPSIL 0\n", " => The tolerance EPSIL must lie between 0 and 0.5: EPSIL 0"},
        {header + "EPSIL 0.6\n", " => The tolerance EPSIL must lie between 0 and 0.5: EPSIL 0.6"},
        {header + "KVEC 0 0\n", " => Error reading the propagation vector"},
        {header + "CELL 5 0 7 90 90 90\n", " => The cell cannot be used: Bad cell parameters"},
        {header + "HKL_T x\n", " => Error reading the values of HKL_T in the control file: HKL_T x"},
        // Reals that are no finite numbers: not numbers, infinities, beyond single precision.
        {header + "WAVE Inf\n", " => Error reading the values of WAVE in the control file: WAVE Inf"},
        {header + "WARN NaN\n", " => Error reading the values of WARN in the control file: WARN NaN"},
        {header + "EPSIL 1e39\n", " => Error reading the values of EPSIL in the control file: EPSIL 1e39"},
        {header + "CELL 5 5.06 nan 90 90 90\n", " => Error reading the values of CELL in the control file: CELL 5 5.06"},
        {header + "TRANS 1 0 0 0 1 0 0 0 inf\n", " => Error reading the values of TRANS in the control file: TRANS 1"},
        {header + "KVEC 0 nan 0\n", " => Error reading the propagation vector"},
        // A fraction would end the read at its slash: k = (0 0 1), the matrix's last row (0 0 1).
        {header + "KVEC 0 0 1/4\n", " => Error reading the propagation vector"},
        {header + "TRANS 1 0 0 0 1 0 0 0 1/3\n", " => Error reading the values of TRANS in the control file: TRANS 1"},
        {header + "HKL_T 12\n", " => The number of reflections is TOO LOW! ... there is a problem!"},
    };
    for (const Case& c : cases) {
        fs::remove("job.hkm");
        if (!c.control.empty()) Write("job.hkm", c.control);
        EXPECT_EQ(Run_Hklmerge({"job extra words"}), 1) << c.message;
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.message << "\n" << out;
        EXPECT_EQ(out.find("Press <cr> to finish"), std::string::npos) << c.message;
    }
}

// A control or reflection file that exists but cannot be read is not called missing: the
// message says why. The program runs without root's privileges, so that a file without read
// permission is one.
TEST_F(Hklmerge_Program, UnreadableFilesSayWhy) {
    if (const std::string why = test_support::Unprivileged_Run_Problem(HKLMERGE_PROGRAM); !why.empty()) GTEST_SKIP() << why;
    test_support::Open_To_All(dir.path().string());
    Copy_Fixture("plain.hkl");
    const std::string control = "TITLE t\nINPFIL plain.hkl\nOUTFIL out\n";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"control file a folder", [] { fs::create_directory("job.hkm"); }, " => File: job.hkm cannot be read: is a directory!"},
        {"control file locked",
         [&] {
             Write("job.hkm", control);
             fs::permissions("job.hkm", fs::perms::none);
         },
         " => File: job.hkm cannot be read: permission denied!"},
        {"input a folder",
         [] {
             Write("job.hkm", "TITLE t\nINPFIL data.col\nOUTFIL out\n");
             fs::create_directory("data.col");
         },
         " => File: data.col cannot be read: is a directory!"},
        {"input locked",
         [] {
             Write("job.hkm", "TITLE t\nINPFIL locked.hkl\nOUTFIL out\n");
             fs::copy_file("plain.hkl", "locked.hkl");
             fs::permissions("locked.hkl", fs::perms::none);
         },
         " => File: locked.hkl cannot be read: permission denied!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("job.hkm");
        c.prepare();
        EXPECT_EQ(test_support::Run_Program_Unprivileged(HKLMERGE_PROGRAM, {"job"}, "\n"), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << out;
    }
}

// Lines of the reflection file far longer than any record: the run stops at the line with its
// number, its length and the limit, status 1, in bounded time and memory, and writes no large
// file. Read, a 70000-digit line ran into the next record (one reflection lost without a word)
// or gave an infinite intensity.
TEST_F(Hklmerge_Program, OverlongLinesStopTheRunWithTheirNumber) {
    Copy_Fixture("plain.hkl");
    Copy_Fixture("plain.hkm");
    const std::vector<std::string> lines = test_support::Split_Lines(test_support::Read_File("plain.hkl"));
    const std::string digits(70000, '7');
    struct Case {
        const char* what;
        std::string line;  // put in as line 11 of the first 20 of plain.hkl
        int format;
    };
    const std::vector<Case> cases = {
        {"digits alone", digits, 1},
        {"digits as the intensity", "   1   2   3  " + digits + " 1.0", 1},
        {"values then blanks", "   1   2   3  5.0 1.0" + std::string(70000, ' ') + "7", 1},
        {"one byte over the limit", std::string(1025, '1'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < 20; ++i) text += (i == 10 ? c.line + "\n" : "") + lines[std::size_t(i)] + "\n";
        Write("big.hkl", text);
        Write("big.hkm", "TITLE t\nINPFIL big.hkl\nOUTFIL big\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\n"
                         "WAVE 1.2\nHKL_T " + std::to_string(c.format) + "\n");
        std::ofstream("stdin.txt") << "\n";
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(HKLMERGE_PROGRAM, {"big"}, "stdin.txt", test_support::Runaway_Limit);
        EXPECT_EQ(run.status, 1);
        EXPECT_LT(run.peak_megabytes, 200.0);
        EXPECT_LT(test_support::Largest_File(dir.path(), {"big.hkl"}), 100'000u);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_NE(out.find(" => Line 11 of big.hkl is longer than 1024 characters: the file is not read\n"),
                  std::string::npos)
            << out;
    }
    // A line of the limit is read as a record.
    Write("edge.hkl", "   1   0   0   10.00    1.00" + std::string(1024 - 28, ' ') + "\n" +
                          test_support::Read_File("plain.hkl"));
    Write("edge.hkm", "TITLE t\nINPFIL edge.hkl\nOUTFIL edge\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\n"
                      "WAVE 1.2\nHKL_T 0\n");
    EXPECT_EQ(Run_Hklmerge({"edge"}), 0);
    EXPECT_NE(test_support::Read_File("stdout.txt").find(" => Total number of reflections read:    "), std::string::npos);
}

TEST_F(Hklmerge_Program, TooFewReflectionsShowTheLastLine) {
    Write("few.hkm", "TITLE t\nINPFIL few.hkl\nOUTFIL few\nCELL 5 5 5 90 90 90\nWAVE 1\nHKL_T 0\n");
    Write("few.hkl", "   1   0   0   10.00    1.00\n   0   0   0    0.00    0.00\n   2   0   0   10.00    1.00\n");
    EXPECT_EQ(Run_Hklmerge({"few"}), 1);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_NE(out.find(" => Total number of reflections read:      1\n"), std::string::npos);
    EXPECT_NE(out.find(" => Last read line:    0   0   0    0.00    0.00\n"), std::string::npos);
    // A file that just ends after two reflections: the read that met the end leaves the last
    // line read on show.
    Write("few.hkl", "   1   0   0   10.00    1.00\n   -4   2   3     713.8700    27.1722\n");
    Write("few.hkm", "TITLE t\nINPFIL few.hkl\nOUTFIL few\nCELL 5 5 5 90 90 90\nWAVE 1\nHKL_T 1\n");
    EXPECT_EQ(Run_Hklmerge({"few"}), 1);
    const std::string ended = test_support::Read_File("stdout.txt");
    EXPECT_NE(ended.find(" => Total number of reflections read:      2\n"), std::string::npos) << ended;
    EXPECT_NE(ended.find(" => Last read line:    -4   2   3     713.8700    27.1722\n"), std::string::npos) << ended;
}

// Powder records of P 4: the multiplicity is the orbit of the reflection under the point
// group, and -h counts where the fourfold axis carries h onto it: (0 1 0) has four members with
// the Friedel law dropped (NFRDL) as with it, (1 2 3) four without and eight with.
TEST_F(Hklmerge_Program, PowderMultiplicitiesWithAndWithoutTheFriedelLaw) {
    Write("p4.hkl", "   0   1   0  400.00    8.00\n   1   2   3  100.00    2.00\n   2   1   0   25.00    1.00\n"
                    "   0   0   0    0.00    0.00\n");
    struct Case {
        const char* code;
        const char* friedel;
        int hk0, general;  // (0 1 0) and (2 1 0); (1 2 3)
    };
    for (const Case& c : {Case{"nf", "NFRDL\n", 4, 4}, Case{"fr", "", 4, 8}}) {
        SCOPED_TRACE(c.code);
        Write(std::string(c.code) + ".hkm", "TITLE t\nINPFIL p4.hkl\nOUTFIL " + std::string(c.code) +
                                               "\nCELL 5 5 7 90 90 90\nSPGR P 4\nWAVE 1.54\nHKL_T 0\nPOWDE\n" +
                                               c.friedel);
        ASSERT_EQ(Run_Hklmerge({c.code}), 0) << test_support::Read_File("stdout.txt");
        const std::vector<std::string> lines = test_support::Read_Lines(std::string(c.code) + ".int");
        int records = 0;
        for (std::size_t k = 2; k < lines.size(); ++k) {
            std::istringstream row(lines[k]);
            int h = 0, kk = 0, l = 0, m = 0;
            if (!(row >> h >> kk >> l >> m)) continue;
            ++records;
            EXPECT_EQ(m, l == 0 ? c.hk0 : c.general) << lines[k];
        }
        EXPECT_EQ(records, 3);
    }
}

// Weak reflections of an HKLF 4 file merged as measured: (1 2 3) measured 6, -2, 3 and -3 with
// sigma 2 has the mean 1.00 (by hand), sigma 1.00 propagated (STATI) and 3.674 =
// sqrt(13.5) from the spread otherwise; (1 0 0) measured -1, -0.5 and -0.4 with sigma 1 has
// the mean -0.6333. The powder file, which holds |F|, gives that one F 0 and the sigma
// sqrt(sigma(I)), and the first sqrt(1) with sigma(I) / (2 |F|).
TEST_F(Hklmerge_Program, NegativeMeasurementsAreAveragedAsMeasured) {
    Write("weak.hkl", "   1   2   3    6.00    2.00\n   1   2   3   -2.00    2.00\n  -1  -2  -3    3.00    2.00\n"
                      "  -1  -2  -3   -3.00    2.00\n   1   0   0   -1.00    1.00\n  -1   0   0   -0.50    1.00\n"
                      "   1   0   0   -0.40    1.00\n   0   0   0    0.00    0.00\n");
    const Hkl h123{1, 2, 3}, h100{1, 0, 0};
    struct Case {
        const char* code;
        const char* keywords;
        double sigma_123, sigma_100;
    };
    // Spread of (1 0 0): sqrt(((−1 + 0.6333)^2 + (−0.5 + 0.6333)^2 + (−0.4 + 0.6333)^2) / 3) = 0.2625,
    // below the mean sigma 1.
    for (const Case& c : {Case{"weak", "", std::sqrt(13.5), 1.0}, Case{"weaks", "STATI\n", 1.0, std::sqrt(3.0) / 3}}) {
        SCOPED_TRACE(c.code);
        Write(std::string(c.code) + ".hkm", "TITLE t\nINPFIL weak.hkl\nOUTFIL " + std::string(c.code) +
                                               "\nCELL 5 6 7 90 90 90\nSPGR P 1\nWAVE 1.54\nHKL_T 0\n" + c.keywords);
        ASSERT_EQ(Run_Hklmerge({c.code}), 0) << test_support::Read_File("stdout.txt");
        std::map<Hkl, Int_Record> got;
        for (const Int_Record& r : Read_Int_Records(std::string(c.code) + ".int")) got[Key_mmm(r.h)] = r;
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got[h123].intensity, 1.0, 1e-4);
        EXPECT_NEAR(got[h123].sigma, c.sigma_123, 1e-4);
        EXPECT_NEAR(got[h100].intensity, -1.9 / 3, 1e-4);
        EXPECT_NEAR(got[h100].sigma, c.sigma_100, 1e-4);
    }
    Write("weakp.hkm", "TITLE t\nINPFIL weak.hkl\nOUTFIL weakp\nCELL 5 6 7 90 90 90\nSPGR P 1\nWAVE 1.54\nHKL_T 0\nPOWDE\n");
    ASSERT_EQ(Run_Hklmerge({"weakp"}), 0) << test_support::Read_File("stdout.txt");
    const std::string powder = test_support::Read_File("weakp.int");
    EXPECT_EQ(powder.find("NaN"), std::string::npos) << powder;
    std::map<Hkl, std::pair<double, double>> amplitudes;
    for (const std::string& line : test_support::Read_Lines("weakp.int")) {
        std::istringstream row(line);
        Hkl h{};
        int m = 0;
        double f = 0, s = 0;
        if (row >> h[0] >> h[1] >> h[2] >> m >> f >> s) amplitudes[Key_mmm(h)] = {f, s};
    }
    ASSERT_EQ(amplitudes.size(), 2u) << powder;
    EXPECT_NEAR(amplitudes[h123].first, 1.0, 1e-4);
    EXPECT_NEAR(amplitudes[h123].second, 0.5 * std::sqrt(13.5), 1e-4);
    EXPECT_EQ(amplitudes[h100].first, 0.0);
    EXPECT_NEAR(amplitudes[h100].second, 1.0, 1e-4);
}

TEST_F(Hklmerge_Program, AnOutputFileThatIsTheInputIsRefused) {
    // A .int file of the refinement program merged under its own code would be emptied first.
    Write("x.int", "title\n(3i4,2F14.4,i5,4f8.2)\n 1.2 0 0\n   1   0   0       10.0000        1.0000    1\n");
    const std::string before = test_support::Read_File("x.int");
    Write("x.hkm", "TITLE t\nINPFIL x.int\nOUTFIL x\nSPGR P 1\nHKL_T 3\n");
    EXPECT_EQ(Run_Hklmerge({"x"}), 1);
    EXPECT_NE(test_support::Read_File("stdout.txt").find(" => The output file x.int is the input file"),
              std::string::npos);
    EXPECT_EQ(test_support::Read_File("x.int"), before);
}

// TITLE, INPFIL and OUTFIL given again after the first three lines count, the last one as for
// every keyword, and comment lines are passed over in the first three lines too. The oracle is
// the run of the same job written once, without comments, in a folder of its own.
TEST_F(Hklmerge_Program, RepeatedHeaderKeywordsCountAndCommentsArePassedOverEverywhere) {
    const std::string job = "TITLE second title\nINPFIL plain.hkl\nOUTFIL job\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\n"
                            "SPGR P 1 21/c 1\nWAVE 1.2\nHKL_T 1\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"each header keyword and the cell given twice",
         "TITLE first title\nINPFIL twin.col\nOUTFIL wrong\nCELL 5 5 5 90 90 90\nSPGR P m m m\nWAVE 0.7\nHKL_T 1\n"
         "TITLE second title\nINPFIL plain.hkl\nOUTFIL job\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\nWAVE 1.2\n"},
        {"a comment first", "! my reduction job\n" + job},
        {"comments between the header lines", "  ! a\nTITLE second title\n!b\nINPFIL plain.hkl\n   !c\nOUTFIL job\n"
                                              "CELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\n! d\nWAVE 1.2\nHKL_T 1\n"},
    };
    const fs::path here = fs::current_path();
    fs::create_directories("once");
    fs::current_path("once");
    Copy_Fixture("plain.hkl");
    Write("job.hkm", job);
    ASSERT_EQ(Run_Hklmerge({"job"}), 0);
    fs::current_path(here);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("run");
        fs::create_directories("run");
        fs::current_path("run");
        Copy_Fixture("plain.hkl");
        Copy_Fixture("twin.col");
        Write("job.hkm", c.text);
        EXPECT_EQ(Run_Hklmerge({"job"}), 0);
        EXPECT_FALSE(fs::exists("wrong.int"));
        for (const char* extension : {".int", ".rej"}) {
            SCOPED_TRACE(extension);
            EXPECT_EQ(test_support::Read_File(std::string("job") + extension),
                      test_support::Read_File(here / "once" / (std::string("job") + extension)));
        }
        EXPECT_EQ(test_support::Read_File("job.int").rfind("TITLE second title", 0), 0u);
        fs::current_path(here);
    }
}

// A run stopped on its input, or on a write that fails, leaves the three result files of the
// last good run as they were, and no temporary file; the failed write ends with status 1 and a
// line naming the file and the system's reason.
TEST_F(Hklmerge_Program, AFailedRunKeepsTheLastGoodResults) {
    Copy_Fixture("plain.hkm");
    Copy_Fixture("plain.hkl");
    ASSERT_EQ(Run_Hklmerge({"plain"}), 0);
    std::map<std::string, std::string> good;
    for (const char* name : {"plain.out", "plain.int", "plain.rej"}) good[name] = test_support::Read_File(name);
    const std::vector<std::string> files_before = [] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    // an unreadable reflection line, then too few reflections
    Write("plain.hkl", "   1   0   0   10.00    1.00\n   x   y   z\n");
    EXPECT_EQ(Run_Hklmerge({"plain"}), 1);
    for (const auto& [name, bytes] : good) EXPECT_EQ(test_support::Read_File(name), bytes) << name;
    // a file-size limit that the listing passes: the write fails (not the signal that would end
    // the program without a word)
    Copy_Fixture("plain.hkl");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit low = before;
    low.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const int status = test_support::Run_Program(HKLMERGE_PROGRAM, {"plain"}, "\n", "limited.txt");
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(status, 1);
    const std::string said = test_support::Read_File("limited.txt");
    EXPECT_NE(said.find("cannot write plain."), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
    for (const auto& [name, bytes] : good) EXPECT_EQ(test_support::Read_File(name), bytes) << name;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    names.erase(std::remove(names.begin(), names.end(), "limited.txt"), names.end());
    EXPECT_EQ(names, files_before);
}

}  // namespace
