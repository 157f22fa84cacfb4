// The built console program run as a process: a whole job, broken and missing input files, the
// end of input at the prompt and a sequential series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <thread>

#include "platform/runtime/whole_file.hpp"
#include "tests/refinement/final_values.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/rcf_switches.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input from the text and
// standard output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args, const std::string& input = "") {
    return test_support::Run_Program(REFX_PROGRAM, args, input);
}

bool Has_Line(const std::string& text, const std::string& line) {
    for (const std::string& l : test_support::Split_Lines(text))
        if (l == line) return true;
    return false;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The example's line of output flags (Ipr ... Ana) replaced by `flags`; false when the line is
// not there.
bool Set_Output_Flags(const std::string& file, const std::string& flags) {
    std::string rcf = test_support::Read_File(file);
    const std::string example = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::size_t at = rcf.find(example);
    if (at == std::string::npos) return false;
    rcf.replace(at, example.size(), flags);
    std::ofstream(file, std::ios::binary) << rcf;
    return true;
}

// The residual Sum w (yo - yc)^2 of all non-excluded points of each cycle of a listing: the
// fifth value under the first sums heading of the cycle.
std::vector<double> Residuals(const std::string& listing) {
    std::vector<double> out;
    const std::string key = " ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:";
    const std::string sums = "Residual    Condition";
    for (std::size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1)) {
        const std::size_t head = listing.find(sums, at);
        if (head == std::string::npos) break;
        std::istringstream row(listing.substr(listing.find('\n', head) + 1));
        double v[5] = {};
        row >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
        out.push_back(v[4]);
    }
    return out;
}

// Replaces the first occurrence of each `from` of the edits by its `to`; false (and a test
// failure naming it) when one is not in the text.
template <class Edits>
bool Apply_Edits(std::string& text, const Edits& edits) {
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "not in the text: " << from;
            return false;
        }
        text.replace(at, std::string(from).size(), to);
    }
    return true;
}

// The bundled example with a few cycles, under the given code.
void Copy_Example(const std::string& code, bool with_data = true, int cycles = 3) {
    std::string rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::size_t at = rcf.find("\n  10  0.01");
    if (at != std::string::npos) rcf.replace(at + 1, 4, "  " + std::to_string(cycles) + " ");
    std::ofstream(code + ".rcf", std::ios::binary) << rcf;
    if (with_data) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", code + ".dat");
}

TEST(Refx_Program, RunsAJobToItsEnd) {
    test_support::Scratch_Directory dir("refx_job", true);
    Copy_Example("pbso4");
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_EQ(out.rfind(" =>         " + std::string(58, '*') + "\n", 0), 0u);
    EXPECT_TRUE(Has_Line(out, " =>         ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF)     **")) << out;
    EXPECT_TRUE(Has_Line(out, " => Data Files :"));
    EXPECT_TRUE(Has_Line(out, " =>             - pbso4.dat"));
    EXPECT_TRUE(Has_Line(out, " => RCF  File  : pbso4"));
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("pbso4.out");
    EXPECT_TRUE(Contains(listing, "Rwp"));
    EXPECT_TRUE(fs::exists("pbso4.sum"));
}

// The main job end to end: the example refined with Rcf 1 and Prf 3. The program ends with
// status 0; the profile file holds every point with its observed and calculated values and,
// outside the excluded regions, their difference shifted by one constant, and a tick line per
// reflection; the rewritten control file starts a second run at the refined values: its first
// cycle's residual is the last one of the first run within 1 %, it converges, with the same
// global Chi2 within 1 %. Each run fixes at its start, from its starting values, the
// reflections that contribute to each point (Ias 0: ordered in cycle 1) and the list's upper
// limit; and Eps 0.01 asks for shifts below a hundredth of a deviation, while the file's five
// decimals round x(Pb), deviation 0.00002, by up to a quarter of one. A profile is cut at Wdt
// widths from its peak, so a point at the edge of a window, in the first run the point at
// 28.52 degrees under the (1 0 2) peak, can leave the last shifts alternating between two
// states that differ by that point alone: the zero point moves by +-0.02 deviations for a cycle
// or two (a third run from the file written by the second does so already with the Lorentz
// factors of the starting cell).
TEST(Refx_Program, RefinedControlFileStartsTheNextRunAtItsEnd) {
    test_support::Scratch_Directory dir("refx_golden", true);
    Copy_Example("pbso4", true, 30);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   1   0   0   0   0   3   0   0   0   0   0   0   0"));
    const std::string original = test_support::Read_File("pbso4.rcf");
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);

    // the profile file: its point rows (five tab-separated values) and its tick rows
    const std::vector<std::string> prf = test_support::Split_Lines(test_support::Read_File("pbso4.prf"));
    ASSERT_GT(prf.size(), 5u);
    int points = 0, reflections = 0, ticks = 0, columns = 0;
    {
        std::istringstream second(prf[1]);
        int phases = 0;
        second >> phases >> points;
        std::istringstream third(prf[2]);
        third >> reflections;
    }
    EXPECT_EQ(points, 5501);
    std::vector<double> offsets;
    for (const std::string& line : prf) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        if (fields.size() == 5) {
            ++columns;
            // the excluded regions of the example (0-10 and 118-180 degrees) carry no difference
            const double x = std::stod(fields[0]);
            if (x > 10.0 && x < 118.0)
                offsets.push_back(std::stod(fields[1]) - std::stod(fields[2]) - std::stod(fields[3]));
        } else if (fields.size() == 8 && fields[6].front() == '(' && fields[0].find("2Theta") == std::string::npos) {
            ++ticks;
        }
    }
    EXPECT_EQ(columns, points);
    EXPECT_EQ(ticks, reflections);
    ASSERT_FALSE(offsets.empty());
    for (const double o : offsets) EXPECT_NEAR(o, offsets.front(), 0.15);  // one shift, F8.1 rounding

    // the control file was rewritten with the refined values and its Chi2 line
    const std::string refined = test_support::Read_File("pbso4.rcf");
    EXPECT_NE(refined, original);
    const auto chi2_of = [](const std::string& rcf) {
        const std::string key = "! Current global Chi2 (Bragg contrib.) =";
        const std::size_t at = rcf.find(key);
        return at == std::string::npos ? -1.0 : std::stod(rcf.substr(at + key.size(), 14));
    };
    const double chi2 = chi2_of(refined);
    ASSERT_GT(chi2, 0.0);

    const std::vector<double> first = Residuals(test_support::Read_File("pbso4.out"));
    ASSERT_GE(first.size(), 2u);
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::string listing = test_support::Read_File("pbso4.out");
    const std::size_t converged = listing.find(" =>  Convergence reached at this CYCLE !!!!");
    ASSERT_NE(converged, std::string::npos);
    const std::size_t cycle = listing.rfind(" => CYCLE No.: ", converged);
    ASSERT_NE(cycle, std::string::npos);
    EXPECT_LE(std::stoi(listing.substr(cycle + 15, 5)), 4);
    const std::vector<double> second = Residuals(listing);
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front(), first.back(), 0.01 * first.back());
    EXPECT_NEAR(chi2_of(test_support::Read_File("pbso4.rcf")), chi2, 0.01 * chi2);
}

// The agreement factors recomputed from the profile file of the example: over the points
// outside its excluded regions (0-10 and 118-180 degrees, limits included: the first point,
// at 10 degrees, is left out), Sum (yo - yc)^2 / yo (counting statistics, the data format's
// variance) is the listing's Residual, their number less the 22 refined parameters its N-P+C,
// and the Residual over N-P+C its Chi2. The last cycle's factors are those of the profile
// written at the end.
// The output switches through refx's rewrite, as wrefx keeps them: without a data file, and with
// the code repeated where the data file would stand (as the launchers start refx), the job
// writes the files its switches ask for and its rewrite (Rcf 1) holds the switches; a data file
// named on the command line makes the run one of fewer outputs (no .sym, no .hkl, the rewrite
// made even with Rcf 0), and the rewrite still holds the user's own output switches; its Rcf 1
// and Rpa -2 are the run's, as a series writes them.
// A cell that is not refined stays as the control file gives it, run after run: its constants
// once came back from the single-precision metric every cycle, and the hexagonal c of
// corundum crept by 1e-6 A a run (12.993300, 12.993302, 12.993303, ...).
TEST(Refx_Program, AFixedCellKeepsItsDigitsRunAfterRun) {
    test_support::Scratch_Directory dir("refx_fixed_cell", true);
    const fs::path corundum = fs::path(REFX_EXAMPLES).parent_path() / "corundum";
    std::string rcf = test_support::Read_File(corundum / "al2o3.rcf");
    // The cell codes 101, 101, 111 taken out and the later codes numbered down by two.
    const std::pair<std::string, std::string> edits[] = {
        {"    101.00000  101.00000  111.00000", "      0.00000    0.00000    0.00000"},
        {"   0.00     0.00   121.00   141.00      0.00", "   0.00     0.00   101.00   121.00      0.00"},
        {" 131.00     0.00     0.00   151.00      0.00", " 111.00     0.00     0.00   131.00      0.00"},
        {"   15    !Number of refined parameters", "   13    !Number of refined parameters"},
    };
    ASSERT_TRUE(Apply_Edits(rcf, edits));
    std::ofstream("al2o3.rcf", std::ios::binary) << rcf;
    fs::copy_file(corundum / "corundum.xye", "corundum.xye");
    const std::string cell = "   4.760200   4.760200  12.993300  90.000000  90.000000 120.000000";
    ASSERT_TRUE(Contains(rcf, cell + "\n"));
    for (int run = 1; run <= 3; ++run) {
        ASSERT_EQ(Run_Refx({"al2o3"}), 0) << test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(test_support::Read_File("al2o3.rcf"), cell)) << "run " << run;
    }
}

TEST(Refx_Program, TheRewriteKeepsTheUsersOutputSwitches) {
    struct Case {
        std::vector<std::string> args;
        const char* rcf;
        bool named;
    };
    const Case cases[] = {
        {{"pbso4"}, "1", false},
        {{"pbso4", "pbso4", "lprompt"}, "1", false},
        {{"pbso4", "pbso4.dat"}, "0", true},
        {{"pbso4.rcf", "pbso4.dat", "lprompt"}, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        test_support::Scratch_Directory dir("refx_switches", true);
        Copy_Example("pbso4");
        // Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
        ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", std::string("   0   0   1   1   ") + c.rcf +
                                                      "   0   0   0   0   0   0   0   1   1   1   0   1"));
        const std::string original = test_support::Read_File("pbso4.rcf");
        ASSERT_EQ(Run_Refx(c.args, "\n"), 0) << test_support::Read_File("stdout.txt");
        EXPECT_EQ(fs::exists("pbso4.sym"), !c.named);  // Sym 1
        EXPECT_EQ(fs::exists("pbso4.hkl"), !c.named);  // Hkl 1
        const std::string rewritten = test_support::Read_File("pbso4.rcf");
        EXPECT_NE(rewritten, original);  // written back
        const std::map<std::string, std::string> written = test_support::Control_File_Switches(original);
        std::map<std::string, std::string> got = test_support::Control_File_Switches(rewritten);
        ASSERT_EQ(written.size(), 17u);
        // Ls2 aside: the example's "Pattern to plot" line makes it 4 in any run. A named data file
        // writes Rcf 1 and Rpa -2 back, so that a series chains its jobs.
        for (const auto& [name, value] : written)
            if (name != "Ls2" && (!c.named || (name != "Rcf" && name != "Rpa"))) EXPECT_EQ(got[name], value) << name;
        EXPECT_EQ(got["Rcf"], c.named ? "1" : c.rcf);
        EXPECT_EQ(got["Rpa"], c.named ? "-2" : "0");
    }
}

// What `refx --help` says of the control file, the sequence record and the CIF, run as it
// says: Rcf 0 keeps code.rcf; a data file named on the command line writes code.rcf back and
// code.seq, and no CIF even where the file asks for one (Rpa -1).
TEST(Refx_Program, TheHelpSaysWhichFilesARunWrites) {
    test_support::Scratch_Directory dir("refx_help_files", true);
    ASSERT_EQ(Run_Refx({"--help"}), 0);
    const std::string help = test_support::Read_File("stdout.txt");
    EXPECT_FALSE(Contains(help, "when the control file sets Rcf")) << help;
    EXPECT_TRUE(Contains(help, "code.rcf with Rcf 1")) << help;
    EXPECT_TRUE(Contains(help, "named on the command line sets Rcf 1")) << help;
    EXPECT_TRUE(Contains(help, "code.seq gets the run's record, no CIF")) << help;
    struct Case {
        std::vector<std::string> args;
        const char* rpa;
        bool rewritten, sequence;
    };
    const Case cases[] = {
        {{"pbso4"}, " 0", false, false},
        {{"pbso4"}, "-1", false, false},
        {{"pbso4", "pbso4.dat"}, " 0", true, true},
        {{"pbso4", "pbso4.dat"}, "-1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.args.size()) + " words, Rpa " + c.rpa);
        test_support::Scratch_Directory run("refx_help_run", true);
        Copy_Example("pbso4");
        // Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana, Rcf 0
        ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", std::string("   0   0   1   0   0   0   0   0   0   0   0  ") + c.rpa +
                                                      "   0   0   0   0   0"));
        const std::string original = test_support::Read_File("pbso4.rcf");
        ASSERT_EQ(Run_Refx(c.args, "\n"), 0) << test_support::Read_File("stdout.txt");
        EXPECT_EQ(test_support::Read_File("pbso4.rcf") != original, c.rewritten);
        EXPECT_EQ(fs::exists("pbso4.seq"), c.sequence);
        EXPECT_EQ(fs::exists("pbso4.cif"), std::string(c.rpa) == "-1" && c.args.size() == 1);
    }
}

TEST(Refx_Program, ChiSquareRecomputedFromTheProfileFile) {
    test_support::Scratch_Directory dir("refx_prf_chi2", true);
    Copy_Example("pbso4", true, 10);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0"));
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);

    // the profile file: the excluded regions after the count line, then the point rows
    const std::vector<std::string> prf = test_support::Split_Lines(test_support::Read_File("pbso4.prf"));
    ASSERT_GT(prf.size(), 5u);
    std::vector<std::array<double, 2>> regions;
    std::size_t row = 3;
    for (; row < prf.size(); ++row) {
        std::istringstream in(prf[row]);
        std::array<double, 2> r{};
        std::string rest;
        if (!(in >> r[0] >> r[1]) || (in >> rest)) break;
        regions.push_back(r);
    }
    ASSERT_EQ(regions.size(), 2u);
    int taken = 0, left_out = 0;
    double residual = 0.0;
    for (; row < prf.size(); ++row) {
        std::vector<std::string> f;
        std::stringstream in(prf[row]);
        for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
        if (f.size() != 5 || f[0].find("2Theta") != std::string::npos) continue;
        const double x = std::stod(f[0]), yo = std::stod(f[1]), yc = std::stod(f[2]);
        bool excluded = false;
        for (const auto& r : regions) excluded = excluded || (r[0] <= x && x <= r[1]);
        if (excluded) {
            ++left_out;
            continue;
        }
        ++taken;
        residual += (yo - yc) * (yo - yc) / yo;
    }
    EXPECT_EQ(taken + left_out, 5501);
    EXPECT_EQ(taken, 5399);

    // the listing's last block of all non-excluded points
    const std::string listing = test_support::Read_File("pbso4.out");
    const std::size_t block = listing.rfind(" ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:");
    ASSERT_NE(block, std::string::npos);
    const std::size_t chi = listing.find(" Chi2:", listing.find(" => R-Factors:", block));
    const std::size_t npc = listing.find(" => N-P+C:", block);
    const std::size_t sums = listing.find("Residual    Condition", block);
    ASSERT_NE(chi, std::string::npos);
    ASSERT_NE(npc, std::string::npos);
    ASSERT_NE(sums, std::string::npos);
    const double chi2 = std::stod(listing.substr(chi + 6, 10));
    const int n_p = std::stoi(listing.substr(npc + 10, 6));
    std::istringstream values(listing.substr(listing.find('\n', sums) + 1));
    double v[5] = {};
    values >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
    EXPECT_EQ(n_p, taken - 22);
    EXPECT_NEAR(v[4], residual, 1e-3 * residual);             // Residual, 4 digits
    EXPECT_NEAR(chi2, residual / n_p, 5e-3 * residual / n_p);  // Chi2, 3 digits
}

TEST(Refx_Program, LogFileTakesTheJobsScreen) {
    test_support::Scratch_Directory dir("refx_log", true);
    Copy_Example("pbso4");
    ASSERT_EQ(Run_Refx({"pbso4", "pbso4", "run1"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Has_Line(out, " =>                        RCF file: pbso4.rcf"));
    EXPECT_TRUE(Has_Line(out, " =>                        DAT file: pbso4.dat"));
    EXPECT_TRUE(Has_Line(out, " =>     Refinora log-output in file: run1.log"));
    EXPECT_FALSE(Contains(out, " =>  END"));
    const std::string log = test_support::Read_File("run1.log");
    EXPECT_EQ(log.rfind(" =>         " + std::string(58, '*') + "\n", 0), 0u);
    EXPECT_TRUE(Has_Line(log, " => RCF  File  : pbso4"));
    EXPECT_EQ(test_support::Split_Lines(log).back(), " =>  END");
}

TEST(Refx_Program, BadInputEndsWithAClearLineAndNonZeroStatus) {
    test_support::Scratch_Directory dir("refx_bad", true);
    std::ofstream("broken.rcf") << "a title\n!Job Npr\n   x y z\n";
    EXPECT_NE(Run_Refx({"broken"}), 0);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "Error reading the RCF file")) << out;
    EXPECT_FALSE(Contains(out, " =>  END"));

    Copy_Example("nodata", false);
    EXPECT_NE(Run_Refx({"nodata"}), 0);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " ==> Error opening the data file of pattern 1: nodata (looked for nodata.dat): not found"))
        << out;

    EXPECT_NE(Run_Refx({"absent"}), 0);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => Error opening file: absent.rcf Unit: 1 (not found)")) << out;
}

// A real in the control file that no real can hold (NaN, or a number beyond single precision,
// which reads as infinity) stops the reading at its line, as an integer out of range does: a
// NaN weight once made the two-pattern job end in "Strong DIVERGENCE" advising lower
// relaxation factors, Biso 1e39 in "Divergence" and lambda1 1e39 in "NO REFLECTIONS FOUND",
// with the value never named.
TEST(Refx_Program, ARealNoRealCanHoldStopsTheReadingAtItsLine) {
    test_support::Scratch_Directory dir("refx_unfinite_reals", true);
    struct Case {
        const char* name;
        bool two_patterns;  // the two-pattern series file, else the example
        const char* from;   // a text of the file and what replaces it
        const char* to;
        const char* message;
        int line;
    } cases[] = {
        {"W_PAT nan", true, "W_PAT   1.000   1.000", "W_PAT   nan   1.000",
         " The weight (W_PAT) of pattern 1 is no finite real (NaN, or beyond single precision)", 3},
        {"W_PAT 1e39", true, "W_PAT   1.000   1.000", "W_PAT   1.0   1e39",
         " The weight (W_PAT) of pattern 2 is no finite real (NaN, or beyond single precision)", 3},
        {"WGHT nan", false, "   0   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0\n",
         "   0   7   1   0   2   0   1   0   3   0   0   0   0   0   0   0   0   0   0\nWGHT  nan 0 0 0 0 0.33\n",
         " The WGHT coefficient 1 of pattern 1 is no finite real (NaN, or beyond single precision)", 4},
        {"Biso 1e39", false, "0.16500  1.00000", "0.16500  1e39   ",
         " Value out of range in the data line: item 6 is no finite real (NaN, or beyond single precision)", 35},
        {"lambda1 1e39", false, " 1.540560 1.544390", " 1e39     1.544390",
         " Value out of range in the data line: item 1 is no finite real (NaN, or beyond single precision)", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        std::string code = "pbso4";
        if (c.two_patterns) {
            code = "two";
            fs::copy_file(fs::path(REFINORA_TEST_DATA) / "multi_pattern_series.rcf", "two.rcf");
            for (const char* data : {"pa_0099.dat", "pb_9.dat"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", data);
        } else {
            Copy_Example("pbso4");
        }
        std::string rcf = test_support::Read_File(code + ".rcf");
        const std::size_t at = rcf.find(c.from);
        ASSERT_NE(at, std::string::npos);
        rcf.replace(at, std::string_view(c.from).size(), c.to);
        test_support::Write_File(code + ".rcf", rcf);

        EXPECT_EQ(Run_Refx({code}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, c.message)) << out;
        EXPECT_TRUE(Contains(out, " => Please check your input file at line: " + std::to_string(c.line) + " !")) << out;
        EXPECT_FALSE(Contains(out, "DIVERGENCE")) << out;
        EXPECT_FALSE(Contains(out, "NO REFLECTIONS")) << out;
    }
}

// The reference Chi2 of the header that is no number ("nan", as a run whose Chi2 was NaN could
// leave it) is ignored as an unreadable one is: the run that ends with a good Chi2 saves its
// refined values in the control file (Rcf 1); it once kept them back as if its Chi2 had grown.
TEST(Refx_Program, AHeaderChi2ThatIsNoNumberLetsTheRefinedValuesBeSaved) {
    test_support::Scratch_Directory dir("refx_header_chi2_nan", true);
    Copy_Example("pbso4", true, 2);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0"));
    std::string rcf = test_support::Read_File("pbso4.rcf");
    rcf.insert(rcf.find('\n') + 1, "! Current global Chi2 (Bragg contrib.) =      nan\n");
    test_support::Write_File("pbso4.rcf", rcf);

    ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_FALSE(Contains(out, "not saved")) << out;
    EXPECT_FALSE(fs::exists("pbso4.new"));
    const std::string written = test_support::Read_File("pbso4.rcf");
    EXPECT_FALSE(Contains(written, "=      nan")) << written.substr(0, 300);
    EXPECT_TRUE(Contains(written, "! Current global Chi2 (Bragg contrib.) =")) << written.substr(0, 300);
}

// A pattern of 21 points for 22 refined parameters (N - P = -1) has no Rexp, Chi2, DW-exp nor
// Dev*: the parameter file (Rpa 1) records them as NaN, as a reader of its keyword lines then
// reads them, beside the defined Rp, Rwp, deviance and DW-Stat.; they were written 0.000, which
// reads as a perfect fit.
TEST(Refx_Program, TheParameterFileMarksTheAgreementValuesThatHaveNoValue) {
    test_support::Scratch_Directory dir("refx_rpa_undefined", true);
    Copy_Example("pbso4", false, 1);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   0   0   1   0   0   0   0   0"));
    std::vector<std::string> counts;
    for (const std::string& line : test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.dat"))
        for (std::istringstream row(line); counts.size() < 924;) {
            std::string c;
            if (!(row >> c)) break;
            counts.push_back(c);
        }
    ASSERT_EQ(counts.size(), 924u);  // the header's three values and points 1 to 921
    std::string data = "       28.000000        0.020000       28.400000  21 points from 28 degrees\n";
    for (std::size_t i = 903; i < 924; ++i) data += counts[i] + (i % 8 == 2 ? "\n" : " ");  // points 901 to 921
    test_support::Write_File("pbso4.dat", data + "\n");

    ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    std::map<std::string, std::vector<std::string>> records;  // the last line of each keyword
    for (const std::string& line : test_support::Read_Lines("pbso4.rpa")) {
        std::istringstream row(line);
        std::string key, item;
        row >> key;
        std::vector<std::string>& items = records[key];
        items.clear();
        while (row >> item) items.push_back(item);
    }
    for (const char* key : {"RFAR", "RFAC", "RFBR", "RFBC"}) {
        SCOPED_TRACE(key);
        ASSERT_GE(records[key].size(), 4u);
        EXPECT_GT(std::stod(records[key][0]), 0.0);  // Rp, Rwp
        EXPECT_GT(std::stod(records[key][1]), 0.0);
        EXPECT_EQ(records[key][2], "NaN");  // Rexp, Chi2
        EXPECT_EQ(records[key][3], "NaN");
    }
    EXPECT_EQ(records["RFAC"].back(), "-1");
    for (const char* key : {"DEVA", "DEVB"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(records[key].size(), 4u);
        EXPECT_GT(std::stod(records[key][0]), 0.0);  // deviance, Dev*, DW-Stat., DW-exp
        EXPECT_EQ(records[key][1], "NaN");
        EXPECT_GT(std::stod(records[key][2]), 0.0);
        EXPECT_EQ(records[key][3], "NaN");
    }
}

// An input that does not open says which file and why, on the screen and, once the listing
// exists, in the listing; the program runs without root's privileges, so that a file without
// read permission is one.
TEST(Refx_Program, OpenFailuresSayWhichFileAndWhy) {
    if (const std::string why = test_support::Unprivileged_Run_Problem(REFX_PROGRAM); !why.empty()) GTEST_SKIP() << why;
    test_support::Scratch_Directory dir("refx_open_failures", true);
    test_support::Open_To_All(dir.path().string());
    Copy_Example("job");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        std::string message;
        bool in_listing;  // a data file that is not there stops the job before its listing is made
    };
    const std::vector<Case> cases = {
        {"data file missing", {"job", "scan.xye"}, [] {},
         " ==> Error opening the data file of pattern 1: scan.xye: not found", false},
        {"data file a folder", {"job", "scan.xye"}, [] { fs::create_directory("scan.xye"); },
         " ==> Error opening the data file of pattern 1: scan.xye: is a directory", false},
        {"data file empty", {"job", "blank.dat"}, [] { std::ofstream("blank.dat"); },
         " ==> Error opening the data file of pattern 1: blank.dat: empty", true},
        {"data file unreadable", {"job", "locked.dat"},
         [] {
             fs::copy_file("job.dat", "locked.dat");
             fs::permissions("locked.dat", fs::perms::none);
         },
         " ==> Error opening the data file of pattern 1: locked.dat: permission denied", true},
        {"control file a folder", {"dir"}, [] { fs::create_directory("dir.rcf"); },
         " => Error opening file: dir.rcf Unit: 1 (is a directory)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        fs::remove("job.out");
        EXPECT_EQ(test_support::Run_Program_Unprivileged(REFX_PROGRAM, c.args), 1);
        EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), c.message)) << test_support::Read_File("stdout.txt");
        if (c.in_listing) {
            EXPECT_TRUE(Contains(test_support::Read_File("job.out"), c.message));
        } else {
            EXPECT_FALSE(fs::exists("job.out"));
        }
    }
}

// A data file named like an output of the job keeps its points: the listing and the summary,
// created before the data are read, and the profile file, written at the end, refuse to
// replace it, and the message names both.
TEST(Refx_Program, OutputsNeverReplaceTheDataFile) {
    test_support::Scratch_Directory dir("refx_output_is_input", true);
    Copy_Example("pbso4", false);
    std::string rcf = test_support::Read_File("pbso4.rcf");
    const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::size_t at = rcf.find(flags);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, flags.size(), "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0");  // Prf 3
    std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
    const std::string data = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.dat");
    for (const char* name : {"pbso4.out", "pbso4.sum", "pbso4.prf"}) {
        SCOPED_TRACE(name);
        std::ofstream(name, std::ios::binary) << data;
        EXPECT_EQ(Run_Refx({"pbso4", name}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("(the output ") + name + " is the input file " + name +
                                      ": it is not written over)"))
            << out;
        EXPECT_EQ(test_support::Read_File(name), data);
        fs::remove(name);
    }
}

// Without write permission on the control file a job still refines; the file is the user's wish
// that it stay: the refined model (Rcf 1) goes to pbso4.new and the screen says why. The program
// runs without root's privileges.
TEST(Refx_Program, WriteProtectedControlFileRefines) {
    if (const std::string why = test_support::Unprivileged_Run_Problem(REFX_PROGRAM); !why.empty()) GTEST_SKIP() << why;
    test_support::Scratch_Directory dir("refx_write_protected", true);
    test_support::Open_To_All(dir.path().string());
    Copy_Example("pbso4");
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions("pbso4.rcf", read_only);
    const std::string original = test_support::Read_File("pbso4.rcf");
    EXPECT_EQ(test_support::Run_Program_Unprivileged(REFX_PROGRAM, {"pbso4"}), 0)
        << test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(test_support::Read_File("pbso4.out"), "Rwp"));
    EXPECT_EQ(test_support::Read_File("pbso4.rcf"), original);  // Rcf 0: not written back

    std::string rcf = original;
    const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    rcf.replace(rcf.find(flags), flags.size(), "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0");
    fs::remove("pbso4.rcf");
    std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
    fs::permissions("pbso4.rcf", read_only);
    EXPECT_EQ(test_support::Run_Program_Unprivileged(REFX_PROGRAM, {"pbso4"}), 0);
    EXPECT_EQ(test_support::Read_File("pbso4.rcf"), rcf);
    EXPECT_EQ(fs::status("pbso4.rcf").permissions(), read_only);
    EXPECT_TRUE(Contains(test_support::Read_File("pbso4.new"), "! Current global Chi2"));
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"),
                         " => The control file pbso4.rcf is write-protected: the refined parameters are saved in pbso4.new"));

    // a control file of another user (mode 0644, root's), which this user may not write: the
    // whole write would replace it all the same; it is kept as a read-only one is
    if (::geteuid() != 0) return;
    fs::remove("pbso4.rcf");
    fs::remove("pbso4.new");
    std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
    fs::permissions("pbso4.rcf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(test_support::Run_Program_Unprivileged(REFX_PROGRAM, {"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("pbso4.rcf"), rcf);
    EXPECT_TRUE(Contains(test_support::Read_File("pbso4.new"), "! Current global Chi2"));
}

// The job PBSO4 reads pbso4.rcf and pbso4.dat (found in any case), but writes its outputs under
// its own spelling: a read-only pbso4.rcf does not send the refined file (Rcf 1) to PBSO4.new,
// and a CIF pbso4.cif of the user's gets no backup when the job writes PBSO4.cif (Rpa -1);
// both are left as they were.
TEST(Refx_Program, AFileOfTheOutputsNameInAnotherCaseIsLeftAlone) {
    test_support::Scratch_Directory dir("refx_other_case", true);
    Copy_Example("pbso4", true, 2);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   1   0   0   0   0   0   0  -1   0   0   0   0   0"));
    const std::string rcf = test_support::Read_File("pbso4.rcf");
    fs::permissions("pbso4.rcf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string theirs = "data_mine\n_cell_length_a 5.0\n";
    test_support::Write_File("pbso4.cif", theirs);

    ASSERT_EQ(Run_Refx({"PBSO4"}), 0) << test_support::Read_File("stdout.txt");
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(test_support::Read_File("PBSO4.rcf"), "! Current global Chi2")) << out;
    EXPECT_FALSE(fs::exists("PBSO4.new"));
    EXPECT_FALSE(Contains(out, "write-protected")) << out;
    EXPECT_EQ(test_support::Read_File("pbso4.rcf"), rcf);
    EXPECT_TRUE(Contains(test_support::Read_File("PBSO4.cif"), "Refinora-generated CIF output file"));
    EXPECT_EQ(test_support::Read_File("pbso4.cif"), theirs);
    EXPECT_FALSE(fs::exists("pbso4.cif.bak"));
    EXPECT_FALSE(Contains(out, "was not written by Refinora")) << out;
}

// The control file is an input: a listing or summary that is a link to it (symbolic or hard)
// is refused before a byte is written, naming both files, and the control file stays as it was.
// A data file that does not exist stops the job before any output is created, so that an output
// of its name is never made and then read as the data.
TEST(Refx_Program, OutputsNeverReplaceTheControlFileAndAMissingDataFileStopsFirst) {
    test_support::Scratch_Directory dir("refx_control_is_input", true);
    Copy_Example("pbso4");
    const std::string rcf = test_support::Read_File("pbso4.rcf");
    struct Case {
        const char* output;
        bool hard;
    };
    for (const Case c : {Case{"pbso4.sum", false}, Case{"pbso4.out", false}, Case{"pbso4.sum", true}}) {
        SCOPED_TRACE(std::string(c.output) + (c.hard ? " hard link" : " symbolic link"));
        for (const char* made : {"pbso4.out", "pbso4.sum"}) fs::remove(made);
        if (c.hard) fs::create_hard_link("pbso4.rcf", c.output);
        else fs::create_symlink("pbso4.rcf", c.output);
        EXPECT_EQ(Run_Refx({"pbso4"}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("the output ") + c.output + " is the input file pbso4.rcf: it is not written over"))
            << out;
        EXPECT_EQ(test_support::Read_File("pbso4.rcf"), rcf);
        fs::remove(c.output);
    }
    fs::remove("pbso4.out");
    EXPECT_EQ(Run_Refx({"pbso4", "pbso4.out"}), 1);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "pbso4.out: not found")) << out;
    EXPECT_FALSE(fs::exists("pbso4.out"));
    EXPECT_FALSE(Contains(out, "empty")) << out;
}

// Every file the run reads is an input from the start: a listing, summary or profile file that
// is a symbolic or hard link to the background file of a neutron job, or to the intensities of
// a single-crystal job, is refused naming both files, the run ends with status 1 and the input
// is left byte for byte (the listing and the summary are created before the set-up reads these
// files; the background once became the listing's head, or the profile file with status 0).
TEST(Refx_Program, OutputsNeverReplaceTheBackgroundOrTheIntensities) {
    const fs::path data = fs::path(REFINORA_TEST_DATA);
    struct Case {
        const char* job;      // the folder of data/ and the code
        const char* input;    // the file the run reads
        const char* output;   // the output made a link to it
        bool hard;
    };
    const Case cases[] = {
        {"neutron_two_phases", "al2o3_mgo.bac", "al2o3_mgo.out", false},
        {"neutron_two_phases", "al2o3_mgo.bac", "al2o3_mgo.sum", true},
        {"neutron_two_phases", "al2o3_mgo.bac", "al2o3_mgo.prf", false},
        {"neutron_two_phases", "al2o3_mgo.bac", "al2o3_mgo.prf", true},
        {"single_crystal", "nacl_sx.int", "nacl_sx.out", true},
        {"single_crystal", "nacl_sx.int", "nacl_sx.sum", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + (c.hard ? " hard link to " : " symbolic link to ") + c.input);
        test_support::Scratch_Directory dir("refx_job_inputs", true);
        const std::string code = fs::path(c.input).stem().string();
        for (const fs::directory_entry& f : fs::directory_iterator(data / c.job))
            if (f.path().stem() == code) fs::copy_file(f.path(), f.path().filename());
        const std::string input = test_support::Read_File(c.input);
        if (c.hard) fs::create_hard_link(c.input, c.output);
        else fs::create_symlink(c.input, c.output);
        EXPECT_EQ(Run_Refx({code}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("the output ") + c.output + " is the input file " + c.input +
                                      ": it is not written over"))
            << out;
        EXPECT_EQ(test_support::Read_File(c.input), input);
    }
}

// A control file that is a symbolic link stays one: the refined model is written into the file
// it names, whose mode is kept, and no temporary file is left beside either.
TEST(Refx_Program, LinkedControlFileIsWrittenThroughTheLink) {
    test_support::Scratch_Directory dir("refx_linked_control", true);
    Copy_Example("store", true, 3);
    fs::create_directory("kept");
    std::string rcf = test_support::Read_File("store.rcf");
    const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    rcf.replace(rcf.find(flags), flags.size(), "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0");
    std::ofstream("kept/real.rcf", std::ios::binary) << rcf;
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions("kept/real.rcf", mode);
    fs::remove("store.rcf");
    fs::create_symlink("kept/real.rcf", "store.rcf");
    ASSERT_EQ(Run_Refx({"store"}), 0) << test_support::Read_File("stdout.txt");
    ASSERT_TRUE(fs::is_symlink("store.rcf"));
    EXPECT_EQ(fs::read_symlink("store.rcf"), "kept/real.rcf");
    const std::string written = test_support::Read_File("kept/real.rcf");
    EXPECT_NE(written, rcf);
    EXPECT_TRUE(Contains(written, "! Current global Chi2")) << written.substr(0, 300);
    EXPECT_EQ(fs::status("kept/real.rcf").permissions(), mode);
    EXPECT_TRUE(runtime::Temporary_Files_Of("kept/real.rcf").empty());
    EXPECT_TRUE(runtime::Temporary_Files_Of("store.rcf").empty());
}

// The MnF2 file with one edit that the reading must refuse, naming what is wrong: an atom F1
// typed F in the magnetic phase, with a moment (its type names the nuclear phase's fluorine, no
// magnetic form factor: it was accepted and its moment scattered nothing), and Nvk 1 for the
// magnetic phase without its vector lines (the message named only a line number).
TEST(Refx_Program, MagneticPhaseEditsThatTheReadingRefusesAreNamed) {
    const std::string phase2 = "   1   0   0 0.0 0.0 1.0   1   0   2   0   0          0.000   0   7   0";
    const std::string after_mn1 = "      0.00    0.00    0.00    0.00    0.00    0.00     0.00\n!  Scale";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::string> lines;
    } cases[] = {
        {"moment on an atom without a magnetic form factor",
         {{phase2, "   2   0   0 0.0 0.0 1.0   1   0   2   0   0          0.000   0   7   0"},
          {after_mn1,
           "      0.00    0.00    0.00    0.00    0.00    0.00     0.00\n"
           "F1     F     1  0  0.30500 0.30500 0.00000 0.00000  0.25000   0.000   0.000   1.000\n"
           "                      0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00\n"
           "     0.000   0.000   0.000   0.000   0.000   0.000  0.00000\n"
           "      0.00    0.00    0.00    0.00    0.00    0.00     0.00\n!  Scale"}},
         {" => Scattering coefficients NOT FOUND for * F    * (atom F1 of phase 2: the type F of its atom line)",
          " =>  Some scattering coefficients NOT FOUND"}},
        {"Nvk 1 without its vector",
         {{phase2, "   1   0   0 0.0 0.0 1.0   1   0   2   0   0          0.000   1   7   0"}},
         {" => The RCF file ends before the propagation vectors of phase 2 are read (line 131)",
          " => Nvk = 1 of phase 2 asks for 1 propagation vector, each a line kx ky kz followed by a line of its three codes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir("refx_magnetic_refused", true);
        const fs::path data = fs::path(REFINORA_TEST_DATA) / "magnetic_p1";
        fs::copy_file(data / "mnf2.dat", "mnf2.dat");
        std::string rcf = test_support::Read_File(data / "mnf2.rcf");
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = rcf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            rcf.replace(at, from.size(), to);
        }
        test_support::Write_File("mnf2.rcf", rcf);
        EXPECT_EQ(Run_Refx({"mnf2"}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        for (const std::string& line : c.lines) EXPECT_TRUE(Has_Line(out, line)) << line << "\n" << out;
        EXPECT_FALSE(fs::exists("mnf2.sum") && Contains(test_support::Read_File("mnf2.sum"), "RESULTS OF REFINEMENT"));
    }
}

// A control-file line of megabytes is refused at once, naming its line.
TEST(Refx_Program, OverLongControlFileLineIsRefusedAtOnce) {
    test_support::Scratch_Directory dir("refx_long_line", true);
    Copy_Example("long");
    std::string rcf = test_support::Read_File("long.rcf");
    const std::size_t third = rcf.find('\n', rcf.find('\n') + 1) + 1;
    const std::size_t end = rcf.find('\n', third);
    std::string many;
    for (int i = 0; i < 2000000; ++i) many += " 1";
    rcf.insert(end, many);  // the job line with four megabytes of extra fields
    std::ofstream("long.rcf", std::ios::binary) << rcf;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run_Refx({"long"}), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, test_support::Runaway_Limit);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"),
                         " => Line 3 of the control file long.rcf is longer than 65536 characters: the file is not read"))
        << test_support::Read_File("stdout.txt").substr(0, 2000);
    // a line well within the limit reads as before: a comment of 60000 characters
    rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    rcf.insert(rcf.find('\n') + 1, "!" + std::string(60000, 'x') + "\n");
    std::ofstream("long.rcf", std::ios::binary) << rcf;
    EXPECT_EQ(Run_Refx({"long"}), 0) << test_support::Read_File("stdout.txt").substr(0, 2000);
}

// A code of megabytes typed at the prompt is quoted short in the message about it.
TEST(Refx_Program, LongCodeAtThePromptIsQuotedShort) {
    test_support::Scratch_Directory dir("refx_long_code", true);
    EXPECT_EQ(Run_Refx({}, std::string(5000000, 'x') + "\n"), 1);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_LT(out.size(), 4000u);
    for (const std::string& line : test_support::Split_Lines(out)) EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    EXPECT_TRUE(Contains(out, "xxxxx ... xxxxx")) << out;
    // the answer is read up to its bound: the name is its first 4096 characters and ".rcf"
    EXPECT_TRUE(Contains(out, " => The answer is longer than 4096 characters: only its first 4096 are read\n")) << out;
    EXPECT_TRUE(Contains(out, "(4100 characters)")) << out;
}

// A file that is no control file, given where the code goes, is named as what it is, with the
// way to make a control file from it; the program ends with status 1 and writes nothing.
TEST(Refx_Program, AStructureOrDataFileGivenAsTheCodeSaysHowToMakeAControlFile) {
    test_support::Scratch_Directory dir("refx_not_rcf", true);
    std::ofstream("pbso4.cif") << "data_pbso4\n";
    const struct { const char* argument; const char* says; } cases[] = {
        {"pbso4.cif", " => Make one from it with the editor: tabex, Tools > Conversions > CIF -> RCF, which writes a calculation"},
        {"pbso4.mcif", " => Make one from it with: magconvert pbso4.mcif (it writes pbso4.rcf), then run: refx pbso4"},
        {"pbso4.xye", " => Give the control file's code first, then the data file: refx code pbso4.xye"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(Run_Refx({c.argument}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Has_Line(out, " => refx reads a control file: pbso4.rcf, which does not exist.")) << out;
        EXPECT_TRUE(Has_Line(out, c.says)) << out;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(".")) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"pbso4.cif", "stdin.txt", "stdout.txt"}));
    }
    // With the control file beside it, the code's extension is left aside as before.
    Copy_Example("pbso4", true, 1);
    EXPECT_EQ(Run_Refx({"pbso4.cif"}), 0);
    EXPECT_TRUE(fs::exists("pbso4.sum"));
}

// Refined parameters that change nothing (the coordinates of a sulphur with occupancy 0) are
// held at their values and named on the screen, in the listing and in the summary, while the
// others refine: the job ends normally, where it once stopped at a singular matrix.
TEST(Refx_Program, ParametersWithoutEffectAreHeldAndNamed) {
    test_support::Scratch_Directory dir("refx_singular", true);
    Copy_Example("singular");
    std::string rcf = test_support::Read_File("singular.rcf");
    const std::string sulphur = "S      S       0.06000  0.25000  0.68000  0.50000   0.50000";
    const std::size_t at = rcf.find(sulphur);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at + sulphur.size() - 7, 7, "0.00000");
    std::ofstream("singular.rcf", std::ios::binary) << rcf;
    EXPECT_EQ(Run_Refx({"singular"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_FALSE(Contains(out, "Singular")) << out;
    for (const std::string& text : {out, test_support::Read_File("singular.out"), test_support::Read_File("singular.sum")}) {
        EXPECT_TRUE(Contains(text, "W A R N I N G: parameters the data do not determine at cycle:")) << text;
        EXPECT_TRUE(Contains(text, "       X_S_ph1: no derivative")) << text;
        EXPECT_TRUE(Contains(text, "       Z_S_ph1: no derivative")) << text;
    }
    // held at their values: x and z of S as given
    const std::string written = test_support::Read_File("singular.rcf");
    EXPECT_TRUE(Contains(written, "S      S       0.06000  0.25000  0.68000")) << written;
}

// A value of the written control file: the n-th number (0-based) of the line after the first
// line that starts with `head`, counted from the `skip`-th such line (0-based).
double Written_Value(const std::string& rcf, const std::string& head, std::size_t skip, std::size_t n, bool same_line) {
    std::size_t at = 0;
    for (std::size_t k = 0; k <= skip; ++k) {
        at = rcf.find("\n" + head, k == 0 ? 0 : at + 1);
        if (at == std::string::npos) return std::nan("");
    }
    at += 1;
    if (!same_line) at = rcf.find('\n', at) + 1;
    std::istringstream in(rcf.substr(at, rcf.find('\n', at) - at));
    std::string word;
    for (std::size_t k = 0; k < n; ++k) in >> word;
    double value = std::nan("");
    in >> value;
    return value;
}

// The parent group of the magnetic CIF is the one the job knows, never the "P -1" in which the
// reflections of a list of operators are generated: magconvert's MnF2 file (both phases "P -1"
// with the 16 operators of P 42/m n m written out, as in docs/magnetic.md) and the same file
// with its magnetic phase given as P 1 with the one operator x,y,z (as MnO beside its nuclear
// F m -3 m), whose nuclear phase of the same cell gives the parent. gemmi reads the item.
TEST(Refx_Program, TheMagneticCifNamesTheParentTheJobKnows) {
    const std::string sixteen = "P -1                     <--Space group symbol for hkl generation\n!Nsym Cen Laue MagMat\n  16   1   1   1\n";
    const struct {
        const char* name;
        bool one_operator;
    } cases[] = {{"operators of P 42/m n m", false}, {"P 1 with x,y,z", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir("refx_magnetic_parent", true);
        std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "magnetic_p1" / "mnf2_sim.rcf");
        if (c.one_operator) {
            const std::size_t at = rcf.find(sixteen);
            ASSERT_NE(at, std::string::npos);
            const std::size_t first = rcf.find("  1 x,y,z mx,my,mz +1\n", at);
            const std::size_t last = rcf.find(" 16 y,x,z my,mx,mz -1\n", at);
            ASSERT_TRUE(first != std::string::npos && last != std::string::npos);
            rcf.erase(first + 22, last + 22 - (first + 22));
            rcf.replace(at, sixteen.size(),
                        "P 1                      <--Space group symbol for hkl generation\n!Nsym Cen Laue MagMat\n   1   1   1   1\n");
        }
        test_support::Write_File("mnf2_sim.rcf", rcf);
        ASSERT_EQ(Run_Refx({"mnf2_sim"}), 0) << test_support::Read_File("stdout.txt");
        test_support::Write_File("parent.py", "import gemmi\n"
                                              "print(gemmi.cif.as_string(gemmi.cif.read('mnf2_sim2.mcif').sole_block()"
                                              ".find_value('_parent_space_group.name_H-M')))\n");
        ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", {"parent.py"}, "", "parent.txt"), 0)
            << test_support::Read_File("parent.txt");
        EXPECT_EQ(test_support::Read_File("parent.txt"), "P 42/m n m\n");
    }
}

// magconvert's two-phase "P -1" file refined with codes of their own for a and b and for the
// scales of the nuclear and magnetic phases: the data determine only a + b (the group does not
// tie them, the cell is tetragonal) and the product of the magnetic scale and the moment's
// square. No shift goes along what they leave undetermined: a = b stays where the data put it
// (it once ran to 0.017 A, or apart once b was held), the moment stays sane (it once ran to
// 9.9 muB), and the parameters are named at every cycle and at the end; the status is 0.
TEST(Refx_Program, UndeterminedCombinationsOfAMagneticP1FileGetNoShift) {
    test_support::Scratch_Directory dir("refx_magnetic_p1", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "magnetic_p1";
    for (const char* name : {"mnf2.rcf", "mnf2.dat"}) fs::copy_file(data / name, name);
    EXPECT_EQ(Run_Refx({"mnf2"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    for (const std::string& text : {out, test_support::Read_File("mnf2.out"), test_support::Read_File("mnf2.sum")}) {
        EXPECT_TRUE(Contains(text, "       Cell_B_ph1_pat1: its column is a combination of Cell_A_ph1_pat1")) << text;
        EXPECT_TRUE(Contains(text, "       Rz_Mn1_ph2: its column is a combination of Scale_ph2_pat1")) << text;
    }
    EXPECT_TRUE(Contains(out, " Normal end, final calculations and writing...\n"
                              " => The data do not determine: Cell_A_ph1_pat1, Cell_B_ph1_pat1, Scale_ph2_pat1, Rz_Mn1_ph2\n"
                              " =>     -> shifts along what they leave undetermined were not applied: fix them or tie them by one code\n"))
        << out;
    EXPECT_TRUE(Contains(out, "Convergence reached")) << out;
    // Each parameter named has no deviation in the listing's closing list and in the summary;
    // c, which the data determine, keeps its own (it read NaN once a and b had none).
    const std::string listing = test_support::Read_File("mnf2.out"), summary = test_support::Read_File("mnf2.sum");
    for (const char* name : {"Cell_A_ph1_pat1", "Cell_B_ph1_pat1", "Scale_ph2_pat1", "Rz_Mn1_ph2", "Cell_C_ph1_pat1"}) {
        const std::size_t at = listing.find(std::string(name) + " ", listing.rfind("      ->  Parameter number    1 :"));
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = listing.substr(at, listing.find('\n', at) - at);
        EXPECT_EQ(Contains(line, "NaN"), std::string(name) != "Cell_C_ph1_pat1") << line;
    }
    const std::size_t moments = summary.find("\n Mn1 ", summary.find("==> MAGNETIC MOMENT PARAMETERS:"));
    ASSERT_NE(moments, std::string::npos) << summary;
    const std::string moment_line = summary.substr(moments + 1, summary.find('\n', moments + 1) - moments - 1);
    EXPECT_TRUE(Contains(moment_line, "(NaN)    ")) << moment_line;  // Mz, then M with "( NaN)"
    EXPECT_TRUE(Contains(moment_line, "( NaN)")) << moment_line;
    EXPECT_TRUE(Contains(moment_line, "0.000(  0)")) << moment_line;  // Mx and My, not refined
    const std::string rcf = test_support::Read_File("mnf2.rcf");
    for (std::size_t phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        const double a = Written_Value(rcf, "!     a          b", phase, 0, false);
        const double b = Written_Value(rcf, "!     a          b", phase, 1, false);
        const double c = Written_Value(rcf, "!     a          b", phase, 2, false);
        EXPECT_NEAR(a, 4.8734, 0.002);
        EXPECT_NEAR(b, a, 1.0e-5);
        EXPECT_NEAR(c, 3.3099, 0.002);
    }
    // the data's moment is 4.8 muB with both scales 1: the magnetic scale and the moment share
    // the change of s M^2, which the data fix
    const double nuclear = Written_Value(rcf, "!  Scale        Shape1", 0, 0, false);
    const double magnetic = Written_Value(rcf, "!  Scale        Shape1", 1, 0, false);
    const double moment = Written_Value(rcf, "Mn1    MMN2", 0, 11, true);
    EXPECT_GT(moment, 4.5);
    EXPECT_LT(moment, 5.1);
    EXPECT_NEAR(magnetic * moment * moment / nuclear, 4.8 * 4.8, 0.05 * 4.8 * 4.8);
}

// The agreement factors of the end of a run: the last Bragg R and Rp, Rwp on the screen.
std::array<double, 3> Final_R_Factors(const std::string& out) {
    std::array<double, 3> r{-1.0, -1.0, -1.0};
    const std::size_t bragg = out.rfind("=>    Bragg R-factor:");
    if (bragg != std::string::npos) std::istringstream(out.substr(bragg + 21)) >> r[0];
    const std::size_t rp = out.rfind(" => Rp:");
    if (rp != std::string::npos) {
        std::string word;
        std::istringstream(out.substr(rp + 7)) >> r[1] >> word >> r[2];
    }
    return r;
}

// The operator lines of a phase's symmetry table in the listing, without their numbers.
std::set<std::string> Operator_Table(const std::string& listing) {
    std::set<std::string> rows;
    const std::size_t head = listing.find("  No.  IT   Symmetry symbol");
    if (head == std::string::npos) return rows;
    std::istringstream in(listing.substr(listing.find('\n', head) + 1));
    std::string line;
    while (std::getline(in, line) && line.find(':') != std::string::npos) rows.insert(line.substr(line.find(':')));
    return rows;
}

// Generator lines name the group they generate. PbSO4 by the three GEN lines of P n m a, or by
// two of them with the centre at the origin given by Cen 2, has the operators of the symbol and
// refines to its agreement factors; the rewritten control file keeps its GEN lines under their
// own count, and runs again on the same operators.
TEST(Refx_Program, GeneratorLinesGiveTheWholeGroup) {
    test_support::Scratch_Directory dir("refx_generators", true);
    Copy_Example("pbso4", true, 5);
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::array<double, 3> want = Final_R_Factors(test_support::Read_File("stdout.txt"));
    const std::set<std::string> operators = Operator_Table(test_support::Read_File("pbso4.out"));
    ASSERT_EQ(operators.size(), 4u);
    ASSERT_GT(want[0], 0.0);

    struct Case {
        const char* code;
        const char* header;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"gen3", "   3   1   1   0", {"GEN  -x+1/2,-y,z+1/2", "GEN  -x,y+1/2,-z", "GEN  -x,-y,-z"}},
        {"gen2", "   2   2   1   0", {"GEN  -x+1/2,-y,z+1/2", "GEN  -x,y+1/2,-z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Copy_Example(c.code, true, 5);
        std::string rcf = test_support::Read_File(std::string(c.code) + ".rcf");
        ASSERT_TRUE(test_support::Phase_By_Generators(rcf, "   5   0   0 0.0 0.0 1.0   0   0   0", c.header, c.lines));
        std::ofstream(std::string(c.code) + ".rcf", std::ios::binary) << rcf;

        ASSERT_EQ(Run_Refx({c.code}), 0) << test_support::Read_File("stdout.txt");
        const std::array<double, 3> got = Final_R_Factors(test_support::Read_File("stdout.txt"));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[std::size_t(i)], want[std::size_t(i)], 0.01) << i;
        EXPECT_EQ(Operator_Table(test_support::Read_File(std::string(c.code) + ".out")), operators);

        const std::string rewritten = test_support::Read_File(std::string(c.code) + ".rcf");
        EXPECT_TRUE(Contains(rewritten, "!Nsym Cen Laue MagMat\n   " + std::to_string(c.lines.size()))) << rewritten;
        for (const std::string& l : c.lines) EXPECT_TRUE(Contains(rewritten, l)) << rewritten;
        ASSERT_EQ(Run_Refx({c.code}), 0) << test_support::Read_File("stdout.txt");
        EXPECT_EQ(Operator_Table(test_support::Read_File(std::string(c.code) + ".out")), operators);
    }
}

TEST(Refx_Program, PromptWithoutAJob) {
    test_support::Scratch_Directory dir("refx_prompt", true);
    EXPECT_EQ(Run_Refx({}, ""), 1);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "  ==> Give the code of the files (xx for xx.rcf): "));
    EXPECT_TRUE(Contains(out, "End of input: no control-file code has been given!")) << out;

    EXPECT_EQ(Run_Refx({}, "\n"), 1);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "(xx for xx.rcf):  =>   No input file has been provided!\n")) << out;
}

TEST(Refx_Program, DialogueRunsTheJobAndEndsAtTheEndOfInput) {
    test_support::Scratch_Directory dir("refx_dialogue", true);
    Copy_Example("pbso4", true, 1);
    // the code, then "s" runs the same job again; the input then ends: a normal end
    EXPECT_EQ(Run_Refx({}, "pbso4\n\ns\n"), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    std::size_t jobs = 0;
    for (const std::string& l : test_support::Split_Lines(out)) jobs += l == " => RCF  File  : pbso4";
    EXPECT_EQ(jobs, 2u);
    EXPECT_EQ(test_support::Split_Lines(out).back().substr(0, 8), " =>  END");
}

TEST(Refx_Program, SequentialSeriesWithPaddedNumbersAndBlanks) {
    test_support::Scratch_Directory dir("refx_seq", true);
    Copy_Example("my job", false, 2);
    // the profile file of each job is saved under the data file's name
    std::string rcf = test_support::Read_File("my job.rcf");
    const std::size_t at = rcf.find("\n   0   0   1   0   0   0   0   0   0   0   0");
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at + 1 + 36, 4, "   1");
    std::ofstream("my job.rcf", std::ios::binary) << rcf;
    for (const char* n : {"001", "002", "004"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", std::string("run a") + n + ".dat");
    ASSERT_EQ(Run_Refx({"seq", "my job", "run a", "1", "4", "ynnnnn", "3"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    const std::vector<std::string> lines = test_support::Split_Lines(out);
    std::vector<std::string> processed;
    for (const std::string& l : lines)
        if (Contains(l, " ## Refinora processing ")) processed.push_back(l.substr(0, 59));
    ASSERT_EQ(processed.size(), 3u) << out;
    EXPECT_EQ(processed[0], "      ## Refinora processing run a001.dat                  ");
    EXPECT_EQ(processed[2], "      ## Refinora processing run a004.dat                  ");
    EXPECT_TRUE(Has_Line(out, " => Number of processed files:     6"));
    EXPECT_TRUE(Has_Line(out, " => Normal end...Details in my job.log file"));
    // the version text of the series' header and of the log's banner is the program's
    EXPECT_TRUE(Has_Line(out, "    -- Running Refinora (Version 5.60 - Jan2015-QXF) in sequential mode ... "));
    EXPECT_TRUE(Contains(out, "has Rcf = 0: in sequential mode every job writes it back"));
    for (const char* n : {"001", "002", "004"}) EXPECT_TRUE(fs::exists(std::string("run a") + n + ".prf")) << n;
    EXPECT_FALSE(fs::exists("run a003.prf"));
    EXPECT_FALSE(fs::exists("my job.out"));
    EXPECT_FALSE(fs::exists("my job.sum"));
    const std::string log = test_support::Read_File("my job.log");
    EXPECT_TRUE(Has_Line(log, " => Analysis of data files of code: run a"));
    EXPECT_TRUE(Has_Line(log, "    between  numbers    1 and    4"));
    EXPECT_TRUE(Has_Line(log, "        ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF)     **")) << log;
    EXPECT_EQ(test_support::Split_Lines(log).back(), " =>  END");

    // a series whose data files are not there runs no job
    EXPECT_EQ(Run_Refx({"seq", "my job", "none", "1", "2", "nnnnnn"}), 1);
    EXPECT_TRUE(Has_Line(test_support::Read_File("stdout.txt"), " => Abnormal end... Illegal format of names of data files! "));
}

TEST(Refx_Program, SequentialDialogue) {
    test_support::Scratch_Directory dir("refx_seq_dialogue", true);
    Copy_Example("xx", false, 1);
    for (const char* n : {"1", "2"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", std::string("xx") + n + ".dat");
    // the code typed at the program's prompt starts the run; a bare Enter takes xx as the data code
    ASSERT_EQ(Run_Refx({}, "Seq\nxx\n\n1\n2\n\n\n\n\n"), 0);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "                               (<cr> =xx               ): ")) << out;
    EXPECT_TRUE(Has_Line(out, " => Number of processed files:     2")) << out;

    // the input ends before the run has its settings
    EXPECT_EQ(Run_Refx({}, "seq\nxx\n"), 1);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => End of input: the sequential run has not been given its settings!")) << out;
}

// A series over two thousand million numbers, with a data file every 90000 numbers (gaps that
// do not end it), says every few seconds how far the probing is; the run is stopped once it
// has said so twice.
TEST(Refx_Program, SequentialRunOverAHugeRangeReportsProgress) {
    test_support::Scratch_Directory dir("refx_seq_progress", true);
    Copy_Example("xx", false, 1);
    for (int n = 1; n <= 60 * 90000; n += 90000)
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "yy" + std::to_string(n) + ".dat");
    const pid_t pid = test_support::Start_Program(REFX_PROGRAM, {"seq", "xx", "yy", "1", "2000000000"});
    ASSERT_GT(pid, 0);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> progress;
    while (progress.size() < 2 && std::chrono::steady_clock::now() - started < test_support::Runaway_Limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        progress.clear();
        for (const std::string& l : test_support::Split_Lines(test_support::Read_File("stdout.txt")))
            if (Contains(l, " numbers probed, ")) progress.push_back(l);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(progress.size(), 2u) << test_support::Read_File("stdout.txt");
    // two lines while the range is probed, not after the whole range (which would take far
    // beyond the guard)
    EXPECT_TRUE(Contains(progress[0], " => Sequential run: ")) << progress[0];
    EXPECT_TRUE(std::regex_search(progress[0], std::regex(" of 2000000000 numbers probed, [1-9][0-9]* data files found$")))
        << progress[0];
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), " ## Refinora processing yy1.dat"));
}

TEST(Refx_Program, SequentialCommandErrors) {
    test_support::Scratch_Directory dir("refx_seq_error", true);
    EXPECT_NE(Run_Refx({"seq", "xx", "yy", "10"}), 0);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), "  ==> Error in command line! cmd_line="));
    EXPECT_FALSE(fs::exists("xx.log"));
}

}  // namespace

namespace {

// Each save that cannot be made is a failed write: the screen names the file and the cause and
// the run ends with status 1; the file linked to stays byte for byte. A code so long that the
// control file's temporary name would pass NAME_MAX is rewritten all the same.
TEST(Refx_Program, FailedSavesEndWithStatusOneAndTheirCause) {
    test_support::Scratch_Directory dir("refx_failed_saves", true);
    const std::string data = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.dat");
    const std::string rcf_flags = "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0";  // Rcf 1
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    struct Case {
        const char* what;
        std::string code;
        std::function<void(const std::string&)> prepare;
        int status;
        std::vector<std::string> said;
        std::vector<std::string> not_said;
    };
    const std::string long_code(243, 'q');
    const std::vector<Case> cases = {
        {"write-protected control file, its .new a link to the data file", "pbso4",
         [&](const std::string& code) {
             fs::permissions(code + ".rcf", read_only);
             fs::create_symlink(code + ".dat", code + ".new");
         },
         1,
         {" => The control file pbso4.rcf is write-protected: the refined parameters cannot be saved in pbso4.new (the "
          "output pbso4.new is the input file pbso4.dat: it is not written over)"},
         {"are saved in"}},
        {"the scene file a link to the data file", "pbso4",
         [&](const std::string& code) { fs::create_symlink(code + ".dat", code + "1.scn"); }, 1,
         {"Error opening file: pbso41.scn (the output pbso41.scn is the input file pbso4.dat: it is not written over)"},
         {}},
        {"a code of 243 characters", long_code, [](const std::string&) {}, 0, {}, {"Error", "cannot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        Copy_Example(c.code);
        ASSERT_TRUE(Set_Output_Flags(c.code + ".rcf", rcf_flags));
        const std::string rcf = test_support::Read_File(c.code + ".rcf");
        c.prepare(c.code);
        EXPECT_EQ(Run_Refx({c.code}), c.status);
        const std::string out = test_support::Read_File("stdout.txt");
        for (const std::string& text : c.said) EXPECT_TRUE(Contains(out, text)) << out;
        for (const std::string& text : c.not_said) EXPECT_FALSE(Contains(out, text)) << out;
        EXPECT_EQ(test_support::Read_File(c.code + ".dat"), data);
        if (c.status == 0) {
            EXPECT_TRUE(Contains(test_support::Read_File(c.code + ".rcf"), "! Current global Chi2"));
        } else if (fs::status(c.code + ".rcf").permissions() != read_only) {
            EXPECT_NE(test_support::Read_File(c.code + ".rcf"), rcf);  // the control file is still refined
        }
        for (const char* ending : {".rcf", ".sum", ".prf", ".out"})
            EXPECT_TRUE(test_support::No_Temporary_Files(c.code + ending)) << ending;
        fs::permissions(c.code + ".rcf", fs::perms::owner_all);
    }
}

// Polls until the summary of the running job is being written (its temporary file exists),
// then stops the program there (SIGSTOP): the job has started and holds its lock, and stays so
// until SIGCONT. False when the program ended first.
bool Stop_While_The_Summary_Is_Written(pid_t pid, const std::string& summary) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (!runtime::Temporary_Files_Of(summary).empty()) {
            ::kill(pid, SIGSTOP);
            int status = 0;
            if (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;
            if (!runtime::Temporary_Files_Of(summary).empty()) return true;
            ::kill(pid, SIGCONT);  // stopped just after the summary was put in place
            return false;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// The summary and the profile file are written whole: a run killed while it goes on (SIGKILL)
// leaves the previous run's files whole; SIGTERM, SIGINT and SIGHUP also remove the run's
// temporary files. A second run of the job started while the first goes on is refused before
// it writes anything, and the first ends normally with one listing of its own.
TEST(Refx_Program, KilledAndConcurrentRunsKeepTheResultsWhole) {
    test_support::Scratch_Directory dir("refx_killed_runs", true);
    Copy_Example("pbso4", true, 20);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0"));  // Prf 3
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::string summary = test_support::Read_File("pbso4.sum"), profile = test_support::Read_File("pbso4.prf");
    ASSERT_TRUE(Contains(summary, "Bragg R-factor")) << summary;
    ASSERT_FALSE(profile.empty());
    for (const int signal_number : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const pid_t pid = test_support::Start_Program(REFX_PROGRAM, {"pbso4"});
        ASSERT_GT(pid, 0);
        if (!Stop_While_The_Summary_Is_Written(pid, "pbso4.sum")) {
            ADD_FAILURE() << "the run ended before its summary was seen being written";
            continue;
        }
        ::kill(pid, signal_number);
        ::kill(pid, SIGCONT);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(test_support::Read_File("pbso4.sum"), summary);
        EXPECT_EQ(test_support::Read_File("pbso4.prf"), profile);
        if (signal_number != SIGKILL) {
            EXPECT_TRUE(test_support::No_Temporary_Files("pbso4.sum"));
            EXPECT_TRUE(test_support::No_Temporary_Files("pbso4.prf"));
        }
        for (const std::string& left : runtime::Temporary_Files_Of("pbso4.sum")) fs::remove(left);
    }

    const pid_t first = test_support::Start_Program(REFX_PROGRAM, {"pbso4"}, "/dev/null", "first.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(Stop_While_The_Summary_Is_Written(first, "pbso4.sum"));
    EXPECT_EQ(Run_Refx({"pbso4"}), 1);
    ::kill(first, SIGCONT);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => The control file pbso4.rcf is in use by another run of the job: this run is refused, "
                              "nothing is written"))
        << out;
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::Read_File("first.txt");
    const std::string listing = test_support::Read_File("pbso4.out");
    EXPECT_EQ(listing.find('\0'), std::string::npos);
    std::size_t finished = 0;
    for (std::size_t at = listing.find(" => Run finished at: "); at != std::string::npos;
         at = listing.find(" => Run finished at: ", at + 1))
        ++finished;
    EXPECT_EQ(finished, 1u);
    EXPECT_TRUE(Contains(test_support::Read_File("pbso4.sum"), "Bragg R-factor"));
    EXPECT_TRUE(test_support::No_Temporary_Files("pbso4.sum"));
    EXPECT_TRUE(test_support::No_Temporary_Files("pbso4.rcf"));
}

}  // namespace

namespace {

// A program that the user nobody cannot run is said so, with the words of the failure, so that
// the tests that run programs as that user skip with them instead of failing. setpriv starts a
// program in a folder of mode 0700 while it still holds root's rights, but what the program then
// opens as nobody (the libraries of a sanitizer build in such a clone, here the script that the
// shell reads) is out of reach.
TEST(Refx_Program, AProgramOutOfTheUnprivilegedUsersReachIsSaidSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root runs programs as another user";
    test_support::Scratch_Directory dir("refx_out_of_reach", true);
    fs::create_directory("closed");
    fs::permissions("closed", fs::perms::owner_all);
    const fs::path script = fs::current_path() / "closed" / "program";
    std::ofstream(script) << "#!/bin/sh\necho reached\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string why = test_support::Unprivileged_Run_Problem(script.string());
    EXPECT_TRUE(Contains(why, "the user nobody cannot run " + script.string() + " here (")) << why;
    EXPECT_TRUE(Contains(why, "Permission denied")) << why;
    EXPECT_EQ(test_support::Unprivileged_Run_Problem(REFX_PROGRAM).empty(),
              test_support::Run_Program_Unprivileged(REFX_PROGRAM, {"--version"}) == 0);
}

}  // namespace

namespace {

// A summary or profile file that is a device or a FIFO (a link to a node made in the folder) is
// written into in place: the node stays; a FIFO that no process reads and the full device are
// failed writes with their cause and status 1.
TEST(Refx_Program, ResultsThatAreDevicesOrFifosAreWrittenInPlace) {
    test_support::Scratch_Directory dir("refx_node_results", true);
    Copy_Example("pbso4");
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0"));  // Prf 3
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    struct Case {
        const char* output;
        const char* node;
        int status;
        std::string said;
    };
    std::vector<Case> cases = {
        {"pbso4.sum", "fifo", 1, "Error opening file: pbso4.sum Unit: 8 (cannot write pbso4.sum: it is a FIFO that no process reads)"},
    };
    // device nodes of the folder (as root), where its file system lets a device be opened
    if (::mknod("mynull", S_IFCHR | 0666, makedev(1, 3)) == 0 && std::ofstream("mynull").good() &&
        ::mknod("myfull", S_IFCHR | 0666, makedev(1, 7)) == 0) {
        cases.push_back({"pbso4.sum", "mynull", 0, ""});
        cases.push_back({"pbso4.prf", "mynull", 0, ""});
        cases.push_back({"pbso4.prf", "myfull", 1, "No space left on device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " -> " + c.node);
        for (const char* made : {"pbso4.sum", "pbso4.prf"}) fs::remove(made);
        fs::create_symlink(c.node, c.output);
        const auto kind = fs::status(c.node).type();
        EXPECT_EQ(Run_Refx({"pbso4"}), c.status);
        const std::string out = test_support::Read_File("stdout.txt");
        if (!c.said.empty()) EXPECT_TRUE(Contains(out, c.said)) << out;
        EXPECT_TRUE(fs::is_symlink(c.output));
        EXPECT_EQ(fs::status(c.node).type(), kind);
        EXPECT_TRUE(test_support::No_Temporary_Files(c.output));
    }
}

}  // namespace

namespace {

// Waits until the file exists while the program runs, then stops the program there (SIGSTOP);
// false when the program ended first.
bool Stop_Once_There(pid_t pid, const std::string& file) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(file)) {
            ::kill(pid, SIGSTOP);
            int status = 0;
            return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// The log of a run (refx code data logname, a sequential run's code.log) is an output like any
// other: a log that is a symbolic or hard link to the control file, the data file or the
// background file of the two-phase neutron job, a log named like the data file, or, in a
// sequential run, one linked to the temperature file, to a later data file of the series or to
// the control file, is refused, the run ends with status 1 and the input stays byte for byte
// (each input became the job's screen lines).
TEST(Refx_Program, TheLogNeverReplacesAnInput) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* log;
        const char* input;  // the file the log is made a link to (none: the log's own name)
        bool hard;
    };
    const Case cases[] = {
        {"log linked to the control file", {"al2o3_mgo", "al2o3_mgo", "x"}, "x.log", "al2o3_mgo.rcf", false},
        {"log linked to the data file", {"al2o3_mgo", "al2o3_mgo", "x"}, "x.log", "al2o3_mgo.dat", false},
        {"log linked to the background", {"al2o3_mgo", "al2o3_mgo", "x"}, "x.log", "al2o3_mgo.bac", false},
        {"log a hard link to the background", {"al2o3_mgo", "al2o3_mgo", "x"}, "x.log", "al2o3_mgo.bac", true},
        {"log named like the data file", {"al2o3_mgo", "run.log", "run"}, "run.log", nullptr, false},
        {"series log linked to the temperature file",
         {"seq", "pbso4", "yy", "1", "2", "n", "n", "n", "n", "n", "-temp", "temps.txt"}, "pbso4.log", "temps.txt", false},
        {"series log linked to a later data file", {"seq", "pbso4", "yy", "1", "2"}, "pbso4.log", "yy2.dat", false},
        {"series log a hard link to the control file", {"seq", "pbso4", "yy", "1", "2"}, "pbso4.log", "pbso4.rcf", true},
        // a backslash is a character of the name here: the data file is "a.b\c.dat" of the folder
        {"log linked to a data file named with a backslash", {"al2o3_mgo", "a.b\\c", "x"}, "x.log", "a.b\\c.dat", false},
        {"log a hard link to a data file named with a backslash", {"al2o3_mgo", "a.b\\c", "x"}, "x.log", "a.b\\c.dat", true},
        {"series log a hard link to a later data file named with a backslash", {"seq", "pbso4", "b\\yy", "1", "3"}, "pbso4.log",
         "b\\yy3.dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_log_inputs", true);
        for (const char* ending : {".rcf", ".dat", ".bac"}) fs::copy_file(data / ("al2o3_mgo" + std::string(ending)), "al2o3_mgo" + std::string(ending));
        fs::copy_file(data / "al2o3_mgo.dat", "run.log");
        Copy_Example("pbso4", false, 1);
        for (const char* n : {"yy1.dat", "yy2.dat", "b\\yy1.dat", "b\\yy2.dat", "b\\yy3.dat"})
            fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", n);
        fs::copy_file(data / "al2o3_mgo.dat", "a.b\\c.dat");
        std::ofstream("temps.txt") << "1 295.0\n2 300.0\n";
        const std::string input = c.input ? c.input : c.log;
        const std::string before = test_support::Read_File(input);
        if (c.input && c.hard) fs::create_hard_link(c.input, c.log);
        else if (c.input) fs::create_symlink(c.input, c.log);
        EXPECT_EQ(Run_Refx(c.command), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("the output ") + c.log + " is the input file " + input + ": it is not written over"))
            << out;
        EXPECT_EQ(test_support::Read_File(input), before);
    }
}

// A point in a folder's name is no extension: the job in a folder v1.2, a mktemp folder, or
// reached through "..", "." or "../" is run whole, and a log there that is a symbolic or hard
// link to its data or background file is refused (the data file's name had been cut at the
// folder's point, so that the log was guarded against a file that does not exist). A job that
// stops before it has named every input (its control file cut short) still guards the log
// against the background file the control file names; a series reached through ".." guards its
// log against a later data file.
TEST(Refx_Program, APointInAFolderNameNeitherCutsTheDataFileNorUnguardsTheLog) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    struct Case {
        const char* what;
        const char* folder;  // where the job's files are
        const char* run_in;  // where refx runs
        std::string prefix;  // the folder as the command names it
        const char* input;   // the file the log is made a link to
        bool hard;
        bool cut_control_file;
    };
    const Case cases[] = {
        {"version folder, link to the data", "v1.2", ".", "v1.2/", "al2o3_mgo.dat", false, false},
        {"version folder, hard link to the background", "v1.2", ".", "v1.2/", "al2o3_mgo.bac", true, false},
        {"mktemp folder, link to the data", "tmp.Xa3b9Q", ".", "tmp.Xa3b9Q/", "al2o3_mgo.dat", false, false},
        {"through ..", "real", ".", "lnk/../real/", "al2o3_mgo.bac", false, false},
        {"through .", "real", ".", "real/./", "al2o3_mgo.dat", true, false},
        {"from a sibling folder", "job", "sub", "../job/", "al2o3_mgo.dat", false, false},
        {"control file cut short", "v1.2", ".", "v1.2/", "al2o3_mgo.bac", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_folder_point", true);
        for (const char* made : {"lnk", "sub", c.folder}) fs::create_directories(made);
        for (const char* ending : {".rcf", ".dat", ".bac"})
            fs::copy_file(data / ("al2o3_mgo" + std::string(ending)), fs::path(c.folder) / ("al2o3_mgo" + std::string(ending)));
        const fs::path control = fs::path(c.folder) / "al2o3_mgo.rcf";
        if (c.cut_control_file) fs::resize_file(control, fs::file_size(control) / 2);
        const fs::path input = fs::path(c.folder) / c.input;
        const std::string before = test_support::Read_File(input);
        if (c.hard) fs::create_hard_link(input, fs::path(c.folder) / "x.log");
        else fs::create_symlink(c.input, fs::path(c.folder) / "x.log");
        fs::current_path(c.run_in);
        EXPECT_EQ(Run_Refx({c.prefix + "al2o3_mgo", c.prefix + "al2o3_mgo", c.prefix + "x"}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, "the output " + c.prefix + "x.log is the input file ")) << out;
        EXPECT_TRUE(Contains(out, std::string(c.input) + ": it is not written over")) << out;
        EXPECT_FALSE(Contains(out, "not found")) << out;
        fs::current_path(dir.path());
        EXPECT_EQ(test_support::Read_File(input), before);
    }

    test_support::Scratch_Directory dir("refx_folder_point", true);
    fs::create_directories("v1.2");
    fs::current_path("v1.2");
    Copy_Example("pbso4", true, 1);
    for (const char* n : {"yy1.dat", "yy2.dat"}) fs::copy_file("pbso4.dat", n);
    fs::create_symlink("yy2.dat", "pbso4.log");
    fs::current_path(dir.path());
    // a plain run in the folder is run whole, its results beside the control file
    EXPECT_EQ(Run_Refx({"v1.2/pbso4"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_TRUE(fs::exists("v1.2/pbso4.sum"));
    // a series reached through ".." with a log linked to its second data file
    fs::create_directories("sub");
    fs::current_path("sub");
    const std::string second = test_support::Read_File("../v1.2/yy2.dat");
    EXPECT_EQ(Run_Refx({"seq", "../v1.2/pbso4", "../v1.2/yy", "1", "2"}), 1);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"),
                         "the output ../v1.2/pbso4.log is the input file ../v1.2/yy2.dat: it is not written over"))
        << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("../v1.2/yy2.dat"), second);
}

// In a sticky folder that anyone may write to, a link that another user planted in place of an
// output written in place (the listing, a log, a series' log) is not followed, as a whole write
// does not follow one: root running the job there would have replaced its own file at the link's
// end. The run ends with status 1 naming the link; the file and the link stay.
TEST(Refx_Program, InPlaceOutputsAreNotWrittenThroughALinkPlantedInAStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* link;
    };
    const Case cases[] = {
        {"the listing", {"pbso4"}, "pbso4.out"},
        {"a log", {"pbso4", "pbso4", "x"}, "x.log"},
        {"a series' log", {"seq", "pbso4", "yy", "1", "1"}, "pbso4.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_planted_link", true);
        std::ofstream("roots.txt") << "root's file\n";
        fs::create_directory("sticky");
        fs::permissions("sticky", fs::perms::all | fs::perms::sticky_bit);
        fs::current_path("sticky");
        Copy_Example("pbso4", true, 1);
        fs::copy_file("pbso4.dat", "yy1.dat");
        fs::create_symlink("../roots.txt", c.link);
        ASSERT_EQ(::lchown(c.link, 65534, 65534), 0);
        EXPECT_EQ(Run_Refx(c.command), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("cannot write ") + c.link + ": the link " + c.link +
                                      " is another user's, in a sticky folder that anyone may write to: it is not followed"))
            << out;
        EXPECT_EQ(test_support::Read_File("../roots.txt"), "root's file\n");
        EXPECT_TRUE(fs::is_symlink(c.link));
        fs::current_path(dir.path());
    }
}

// A series of data files named with a backslash ("b\yy1.dat", files of the folder: a backslash
// is a character of a name here) copies each job's profile beside its data file, under the name
// as written; the copies had failed, looking for a folder b.
TEST(Refx_Program, ASeriesNamedWithABackslashCopiesItsResultsBesideItsFiles) {
    test_support::Scratch_Directory dir("refx_seq_backslash", true);
    Copy_Example("pbso4", false, 1);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   1   0   0   0   0   0   0   0"));  // Prf 1
    for (const char* n : {"b\\yy1.dat", "b\\yy2.dat"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", n);
    EXPECT_EQ(Run_Refx({"seq", "pbso4", "b\\yy", "1", "2", "y", "n", "n", "n", "n", "n"}), 0)
        << test_support::Read_File("stdout.txt");
    for (const char* n : {"b\\yy1.prf", "b\\yy2.prf"}) EXPECT_FALSE(test_support::Read_File(n).empty()) << n;
    EXPECT_FALSE(fs::exists("b"));
}

// A link to a folder, planted by another user in a sticky folder that anyone may write to, is
// not followed on the way to an output either: root running a job there with a log "lk/x"
// (nobody's lk leading to a folder of root's that holds root's x.log), or a job in lk itself,
// ends with status 1 naming the link, and root's files stay.
TEST(Refx_Program, OutputsAreNotWrittenThroughAFolderLinkPlantedInAStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* output;  // the first output the job writes through the link
    };
    const Case cases[] = {
        {"a log", {"pbso4", "pbso4", "lk/x"}, "lk/x.log"},
        {"the job's listing", {"lk/pbso4"}, "lk/pbso4.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_planted_folder_link", true);
        fs::create_directory("roots");
        std::ofstream("roots/x.log") << "root's log\n";
        fs::current_path("roots");
        Copy_Example("pbso4", true, 1);
        fs::current_path(dir.path());
        fs::create_directory("sticky");
        fs::permissions("sticky", fs::perms::all | fs::perms::sticky_bit);
        fs::current_path("sticky");
        Copy_Example("pbso4", true, 1);
        fs::create_directory_symlink("../roots", "lk");
        ASSERT_EQ(::lchown("lk", 65534, 65534), 0);
        const std::string before = test_support::Read_File("../roots/pbso4.rcf");
        EXPECT_EQ(Run_Refx(c.command), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("cannot write ") + c.output +
                                      ": the link lk is another user's, in a sticky folder that anyone may write to: it is not "
                                      "followed"))
            << out;
        EXPECT_EQ(test_support::Read_File("../roots/x.log"), "root's log\n");
        EXPECT_EQ(test_support::Read_File("../roots/pbso4.rcf"), before);
        EXPECT_FALSE(fs::exists("../roots/pbso4.out"));
        EXPECT_FALSE(fs::exists("../roots/pbso4.sum"));
        fs::current_path(dir.path());
    }
}

// A series refused at its names (a prefix the series cannot number, a prefix in another case
// than its files) is refused before its log is opened: a log that is a link to one of the files
// those names were meant to bring stays a link and the file stays byte for byte.
TEST(Refx_Program, ASeriesRefusedAtItsNamesOpensNoLog) {
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* code;
        const char* stem;
    };
    const Case cases[] = {
        {"a prefix with a point", {"seq", "pbso4", "run.v2_", "1", "3"}, "pbso4", "run.v2_"},
        {"a prefix in another case", {"seq", "PBSO4", "YY", "1", "3"}, "PBSO4", "yy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_seq_refused_names", true);
        Copy_Example(c.code, false, 1);
        for (const char* n : {"1", "2", "3"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", c.stem + std::string(n) + ".dat");
        const std::string log = c.code + std::string(".log"), third = c.stem + std::string("3.dat");
        fs::create_symlink(third, log);
        const std::string before = test_support::Read_File(third);
        EXPECT_EQ(Run_Refx(c.command), 1);
        EXPECT_TRUE(Has_Line(test_support::Read_File("stdout.txt"), " => Abnormal end... Illegal format of names of data files! "));
        EXPECT_EQ(test_support::Read_File(third), before);
        EXPECT_TRUE(fs::is_symlink(log));
        EXPECT_FALSE(fs::exists(c.code + std::string(".out")));
    }
}

// The log waits for the job's lock: a second run of the job with the same log, refused while the
// first goes on, leaves the first one's log whole (it had lost its head to NUL bytes).
TEST(Refx_Program, ARunRefusedByTheLockLeavesTheRunningJobsLog) {
    test_support::Scratch_Directory dir("refx_log_lock", true);
    Copy_Example("pbso4", true, 20);
    const pid_t first = test_support::Start_Program(REFX_PROGRAM, {"pbso4", "pbso4", "run"}, "/dev/null", "first.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(Stop_While_The_Summary_Is_Written(first, "pbso4.sum"));
    EXPECT_EQ(Run_Refx({"pbso4", "pbso4", "run"}), 1);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), "is in use by another run of the job: this run is refused"));
    ::kill(first, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::Read_File("first.txt");
    const std::string log = test_support::Read_File("run.log");
    EXPECT_EQ(log.find('\0'), std::string::npos);
    EXPECT_TRUE(Contains(log, " => START Date:")) << log.substr(0, 400);
    EXPECT_TRUE(Contains(log, " => END   Date:"));
}

// Every run mode takes the job's lock: a plain run during a sequential run of the same control
// file, and a sequential run during a plain one or during another sequential run, are refused
// before they write anything, and the run that holds the lock ends normally.
TEST(Refx_Program, SequentialRunsTakeTheJobsLock) {
    test_support::Scratch_Directory dir("refx_seq_lock", true);
    Copy_Example("pbso4", true, 20);
    for (const char* n : {"yy1.dat", "yy2.dat"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", n);
    const std::vector<std::string> series = {"seq", "pbso4", "yy", "1", "2", "n", "n", "n", "n", "n", "n"};
    struct Case {
        const char* what;
        std::vector<std::string> running, second;
        const char* running_writes;  // a file that exists once the running job holds the lock
    };
    const Case cases[] = {
        {"plain run during a series", series, {"pbso4"}, "pbso4.log"},
        {"series during a series", series, series, "pbso4.log"},
        {"series during a plain run", {"pbso4"}, series, "pbso4.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* made : {"pbso4.log", "pbso4.out", "pbso4.sum"}) fs::remove(made);
        const pid_t running = test_support::Start_Program(REFX_PROGRAM, c.running, "/dev/null", "running.txt");
        ASSERT_GT(running, 0);
        ASSERT_TRUE(Stop_Once_There(running, c.running_writes));
        EXPECT_EQ(Run_Refx(c.second), 1);
        EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"),
                             " => The control file pbso4.rcf is in use by another run of the job: this run is refused, "
                             "nothing is written"))
            << test_support::Read_File("stdout.txt");
        ::kill(running, SIGCONT);
        int status = 0;
        ASSERT_EQ(::waitpid(running, &status, 0), running);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::Read_File("running.txt");
    }
}

// A sequential run's copies of its results are written whole through the guard of the run's
// inputs: a copy that is a hard link to a later data file, or a link to the control file, is
// refused and both files stay; a copy that cannot be made (a folder, the full device) is a failed
// write. The series goes on, and ends with status 1 naming the failure.
TEST(Refx_Program, SequentialCopiesNeverReplaceAnInputAndAFailedCopyFails) {
    test_support::Scratch_Directory dir("refx_seq_copies", true);
    Copy_Example("pbso4", false, 1);
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   1   0   0   0   0   0   0   0"));  // Prf 1
    const std::string data = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.dat");
    for (const char* n : {"yy1.dat", "yy2.dat", "yy3.dat"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", n);
    fs::create_hard_link("yy3.dat", "yy1.prf");
    fs::create_symlink("pbso4.rcf", "yy2.prf");
    EXPECT_EQ(Run_Refx({"seq", "pbso4", "yy", "1", "3", "y", "n", "n", "n", "n", "n"}), 1);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => Cannot copy pbso4.prf to yy1.prf: the output yy1.prf is the input file yy3.dat: it is not "
                              "written over"))
        << out;
    EXPECT_TRUE(Contains(out, " => Cannot copy pbso4.prf to yy2.prf: the output yy2.prf is the input file pbso4.rcf: it is not "
                              "written over"))
        << out;
    EXPECT_TRUE(Contains(out, " ## Refinora processing yy3.dat")) << out;
    EXPECT_EQ(test_support::Read_File("yy3.dat"), data);
    EXPECT_TRUE(Contains(test_support::Read_File("pbso4.rcf"), "!Ipr Ppl Ioc"));
    EXPECT_TRUE(fs::is_symlink("yy2.prf"));
    EXPECT_FALSE(test_support::Read_File("yy3.prf").empty());

    for (const char* made : {"yy1.prf", "yy2.prf", "yy3.prf"}) fs::remove(made);
    fs::create_directory("yy1.prf");
    fs::create_symlink("/dev/full", "yy2.prf");
    EXPECT_EQ(Run_Refx({"seq", "pbso4", "yy", "1", "3", "y", "n", "n", "n", "n", "n"}), 1);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => Cannot copy pbso4.prf to yy1.prf: cannot replace yy1.prf: ")) << out;
    EXPECT_TRUE(Contains(out, " => Cannot copy pbso4.prf to yy2.prf: cannot write yy2.prf: No space left on device")) << out;
    EXPECT_TRUE(fs::is_directory("yy1.prf"));
    EXPECT_TRUE(test_support::No_Temporary_Files("yy1.prf"));
    EXPECT_FALSE(test_support::Read_File("yy3.prf").empty());
}

// A run that stops removes every temporary file it made: with the profile file a link to the
// data file, the job that writes its reflection list and Fourier file first ends with status 1
// and leaves neither a .hkl nor a .fou temporary (they stayed, 40 and 14 kB).
TEST(Refx_Program, ARunStoppedByARefusedOutputLeavesNoTemporaryFile) {
    test_support::Scratch_Directory dir("refx_stopped_temporaries", true);
    Copy_Example("pbso4");
    // Rcf 1, Prf 3, Hkl 1, Fou 1
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   1   0   0   0   0   3   0   0   0   1   1   0   0"));
    const std::string data = test_support::Read_File("pbso4.dat");
    fs::create_symlink("pbso4.dat", "pbso4.prf");
    EXPECT_EQ(Run_Refx({"pbso4"}), 1);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), "the output pbso4.prf is the input file pbso4.dat"))
        << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("pbso4.dat"), data);
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

// Outputs that the run opens in place (the listing, the symmetry and parameter files) and the
// dimension file it reads in the working folder: a FIFO there that no process reads or writes
// fails at once (the run blocked in its open for ever); the FIFO stays.
TEST(Refx_Program, FifosInPlaceOfOutputsOrTheDimensionFileDoNotHoldTheRun) {
    test_support::Scratch_Directory dir("refx_fifo_outputs", true);
    Copy_Example("pbso4", true, 1);
    // Sym 1, Rpa 1
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   0   0   1   1   0   0   0   0"));
    struct Case {
        const char* fifo;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"pbso4.out", 1, "cannot write pbso4.out: it is a FIFO that no process reads"},
        {"pbso4.sym", 1, "cannot write pbso4.sym: it is a FIFO that no process reads"},
        {"pbso4.rpa", 1, "cannot write pbso4.rpa: it is a FIFO that no process reads"},
        {"refinora.dim", 0, "=>       WARNING: error opening file refinora.dim (refinora.dim is not a regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        for (const char* made : {"pbso4.out", "pbso4.sym", "pbso4.rpa", "refinora.dim"}) fs::remove(made);
        ASSERT_EQ(::mkfifo(c.fifo, 0666), 0);
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(REFX_PROGRAM, {"pbso4"}, "/dev/null", std::chrono::seconds(60));
        EXPECT_EQ(run.status, c.status);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, c.said)) << out;
        EXPECT_EQ(fs::symlink_status(c.fifo).type(), fs::file_type::fifo);
    }
}

// A result its owner made read-only (mode 0444) is refused and named as an open in place would
// be, with status 1, not replaced by the rename of the whole write; the control file keeps its
// own rule (WriteProtectedControlFileRefines). The program runs without root's privileges.
TEST(Refx_Program, WriteProtectedResultsAreRefused) {
    if (const std::string why = test_support::Unprivileged_Run_Problem(REFX_PROGRAM); !why.empty()) GTEST_SKIP() << why;
    test_support::Scratch_Directory dir("refx_protected_results", true);
    test_support::Open_To_All(dir.path().string());
    Copy_Example("pbso4");
    ASSERT_TRUE(Set_Output_Flags("pbso4.rcf", "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0"));  // Prf 3
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const char* result : {"pbso4.sum", "pbso4.prf"}) {
        SCOPED_TRACE(result);
        for (const char* made : {"pbso4.out", "pbso4.sum", "pbso4.prf"}) fs::remove(made);
        std::ofstream(result) << "the user's kept result\n";
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(result, 65534, 65534), 0);
        }
        fs::permissions(result, read_only);
        EXPECT_EQ(test_support::Run_Program_Unprivileged(REFX_PROGRAM, {"pbso4"}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(out, std::string("cannot write ") + result + ": it is write-protected")) << out;
        EXPECT_EQ(test_support::Read_File(result), "the user's kept result\n");
        EXPECT_EQ(fs::status(result).permissions(), read_only);
        EXPECT_TRUE(test_support::No_Temporary_Files(result));
    }
}

// An X-ray scattering factor of the pattern's own (Nsc 1) named in upper case, as atom types
// are written: the atoms of that type take it whether its kind is 0 or another user kind (1),
// the listing names it in lower case and lists no coefficients of the internal table for it.
// The simulated example with and without it: the calculated profiles of both kinds are the
// same, and not the one of the internal table.
TEST(Refx_Program, OwnXrayScatteringFactorIsTakenWhateverItsKind) {
    test_support::Scratch_Directory dir("refx_own_scattering_factor", true);
    const std::string example = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4_sim.rcf");
    auto job = [&](const std::string& code, int kind) {
        std::string rcf = example;
        // Prf 3, and Nsc 1 with an entry after the excluded regions
        EXPECT_TRUE(test_support::Replace_First(rcf, "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
                                                "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0"));
        if (kind >= 0) {
            EXPECT_TRUE(test_support::Replace_First(rcf, "   2   7   1   0   2   0   1   1", "   2   7   1   0   2   1   1   1"));
            EXPECT_TRUE(test_support::Replace_First(
                rcf, "  118.00   180.00\n",
                "  118.00   180.00\nPB     0.0000  0.0000  " + std::to_string(kind) +
                    "\n  20.5000  20.5000  20.5000  20.5000   0.0000   0.0000   0.0000   0.0000   0.0000\n"));
        }
        std::ofstream(code + ".rcf", std::ios::binary) << rcf;
        EXPECT_EQ(Run_Refx({code}), 0) << test_support::Read_File("stdout.txt");
    };
    // The calculated intensity of every point of the profile file.
    auto calculated = [](const std::string& code) {
        std::vector<double> ycal;
        bool points = false;
        for (const std::string& line : test_support::Read_Lines(code + ".prf")) {
            if (line.find("\tYcal\t") != std::string::npos) {
                points = true;
                continue;
            }
            double x = 0, yobs = 0, y = 0;
            if (!points || line.find('(') != std::string::npos || !(std::istringstream(line) >> x >> yobs >> y)) continue;
            ycal.push_back(y);
        }
        return ycal;
    };
    job("kind0", 0);
    job("kind1", 1);
    job("table", -1);
    for (const char* code : {"kind0", "kind1"}) {
        SCOPED_TRACE(code);
        const std::string listing = test_support::Read_File(std::string(code) + ".out");
        EXPECT_TRUE(Has_Line(listing, " -> For pb   Dfp=  0.000000 Dfpp=  0.000000"));
        EXPECT_EQ(listing.find("\n PB     31.0617"), std::string::npos);  // the internal table's Pb line
    }
    EXPECT_NE(test_support::Read_File("table.out").find("\n PB     31.0617"), std::string::npos);
    const std::vector<double> y0 = calculated("kind0"), y1 = calculated("kind1"), table = calculated("table");
    ASSERT_EQ(y0.size(), 5501u);  // 10 to 120 degrees by 0.02
    EXPECT_EQ(y1, y0);
    ASSERT_EQ(table.size(), y0.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < y0.size(); ++i) largest = std::max(largest, std::abs(y0[i] - table[i]) / table[i]);
    EXPECT_GT(largest, 0.05);
}

// The example refined for six cycles under `code` with the edits applied to its control file;
// false when an edit does not apply or the run fails.
bool Run_Edited_Example(const std::string& code, const std::vector<std::pair<std::string, std::string>>& edits) {
    Copy_Example(code, true, 6);
    std::string rcf = test_support::Read_File(code + ".rcf");
    if (!Apply_Edits(rcf, edits)) return false;
    std::ofstream(code + ".rcf", std::ios::binary) << rcf;
    const int status = Run_Refx({code});
    EXPECT_EQ(status, 0) << test_support::Read_File("stdout.txt");
    return status == 0;
}

// The summary's atom lines: label -> the five value(digits) groups x, y, z, B, occ.
std::map<std::string, std::vector<std::pair<double, long>>> Summary_Atoms(const std::string& summary) {
    std::map<std::string, std::vector<std::pair<double, long>>> atoms;
    const std::regex group(R"(([-0-9.]+)\(\s*([0-9]+)\))");
    bool in_table = false;
    for (const std::string& line : test_support::Split_Lines(summary)) {
        if (Contains(line, "  Name      x     sx")) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (Contains(line, "==>")) break;
        std::istringstream words(line);
        std::string label;
        if (!(words >> label)) continue;
        for (auto m = std::sregex_iterator(line.begin(), line.end(), group); m != std::sregex_iterator(); ++m)
            atoms[label].emplace_back(std::stod((*m)[1]), std::stol((*m)[2]));
    }
    return atoms;
}

// The example with the occupancies of O1 and O2 sharing one parameter with multipliers -1 and +1
// (codes -231 and 231, O1 first; O2 starting at 0.4), as the four cation sites of a partly
// inverse spinel share theirs. The parameter carries O2's value, the first with a positive
// multiplier: the starting-values line, the final list and the correlations name it after O2,
// whose value the summary shows with it. They named it after O1 with O2's values.
TEST(Refx_Program, ASharedOccupancyIsListedWithTheAtomWhoseValueItCarries) {
    test_support::Scratch_Directory dir("refx_shared_occupancy", true);
    ASSERT_TRUE(Run_Edited_Example("share", {
        {"   22    !Number", "   23    !Number"},
        {"                 161.00     0.00   171.00     0.00      0.00", "                 161.00     0.00   171.00     0.00   -231.00"},
        {"O2     O       0.19000  0.25000  0.54000  1.50000   0.50000", "O2     O       0.19000  0.25000  0.54000  1.50000   0.40000"},
        {"                 181.00     0.00   191.00     0.00      0.00", "                 181.00     0.00   191.00     0.00    231.00"},
    }));
    const std::string listing = test_support::Read_File("share.out");
    EXPECT_FALSE(Contains(listing, "Occ_O1_ph1"));
    const std::regex start(R"(Parameter number\s+23\s+-> Symbolic Name:\s+(\S+)\s+(\S+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(listing, m, start));
    EXPECT_EQ(m[1].str(), "Occ_O2_ph1");
    EXPECT_NEAR(std::stod(m[2].str()), 0.4, 1e-6);
    double value = 0.0, sigma = 0.0;
    ASSERT_TRUE(test_support::Final_Value(listing, "Occ_O2_ph1", value, sigma));
    const auto atoms = Summary_Atoms(test_support::Read_File("share.sum"));
    ASSERT_EQ(atoms.count("O2"), 1u);
    ASSERT_EQ(atoms.at("O2").size(), 5u);
    EXPECT_NEAR(atoms.at("O2")[4].first, value, 6e-4);
    // the two occupancies move against each other: their sum keeps its start, 0.9
    ASSERT_EQ(atoms.count("O1"), 1u);
    EXPECT_NEAR(atoms.at("O1")[4].first + atoms.at("O2")[4].first, 0.9, 1.5e-3);
}

// The summary gives each refined coordinate, B and occupancy of the example (its coordinates,
// and Pb's B and occupancy refined as well) as value(digits), the digits being the deviation of
// the final list rounded to the value's last decimal, and never 0 for a refined value. They were
// cut: 0.454(19) for 0.45448 +/- 0.019816, and 0.032(0) for 0.03155 +/- 0.00095.
TEST(Refx_Program, SummaryDeviationsAreRoundedToTheDigitsShown) {
    test_support::Scratch_Directory dir("refx_summary_digits", true);
    ASSERT_TRUE(Run_Edited_Example("digits", {
        {"   22    !Number", "   23    !Number"},
        {"                  21.00     0.00    31.00    41.00      0.00", "                  21.00     0.00    31.00    41.00    231.00"},
    }));
    const std::string listing = test_support::Read_File("digits.out");
    const auto atoms = Summary_Atoms(test_support::Read_File("digits.sum"));
    ASSERT_EQ(atoms.size(), 5u);
    const std::array<const char*, 5> prefixes{"X_", "Y_", "Z_", "Biso_", "Occ_"};
    const std::array<double, 5> places{1e5, 1e5, 1e5, 1e3, 1e3};
    int refined = 0;
    for (const auto& [label, groups] : atoms) {
        ASSERT_EQ(groups.size(), 5u) << label;
        for (std::size_t k = 0; k < 5; ++k) {
            double value = 0.0, sigma = 0.0;
            if (!test_support::Final_Value(listing, prefixes[k] + label + "_ph1", value, sigma)) {
                EXPECT_EQ(groups[k].second, 0) << label << " " << k;  // a fixed value
                continue;
            }
            ++refined;
            const double scaled = sigma * places[k];
            EXPECT_GE(groups[k].second, 1) << label << " " << k;
            EXPECT_LE(std::abs(scaled - double(groups[k].second)), std::max(0.5 + 1e-4, 1.0 - scaled))
                << label << " " << k << ": " << sigma;
        }
    }
    EXPECT_EQ(refined, 13);
}

// The corundum example's points (2theta, counts, sigma) with each sigma given by `sigma`, written
// as corundum.xye with the example's heading.
template <class Sigma>
void Write_Corundum_Data(const fs::path& example, Sigma sigma) {
    std::string text;
    for (const std::string& line : test_support::Read_Lines(example)) {
        std::istringstream row(line);
        double x = 0.0, y = 0.0, s = 0.0;
        if (line.empty() || line[0] == '#' || !(row >> x >> y >> s)) {
            text += line + "\n";
            continue;
        }
        char out[64];
        std::snprintf(out, sizeof out, "%9.3f %9.0f %14.6f\n", x, y, sigma(x, y, s));
        text += out;
    }
    test_support::Write_File("corundum.xye", text);
}

// 2theta (in thousandths of a degree) -> Ycal of a profile file in columns (Prf 3).
std::map<long, double> Calculated_Profile(const std::string& prf) {
    std::map<long, double> ycal;
    bool points = false;
    for (const std::string& line : test_support::Split_Lines(prf)) {
        if (line.rfind(" 2Theta\tYobs\tYcal", 0) == 0) {
            points = true;
            continue;
        }
        double x = 0.0, yobs = 0.0, y = 0.0;
        if (points && (std::istringstream(line) >> x >> yobs >> y)) ycal[std::lround(x * 1000.0)] = y;
    }
    return ycal;
}

// The weighting scheme of WGHT lines (Iwg 3) weighs each point by 1/(sigma^2 + (a g)^2) here, with
// g = y/3 + 2 yc/3, in the normal matrix, the Chi2 that scales the esds and the R-factors alike.
// The corundum example with its sigmas halved (a Chi2 near 4 under 1/sigma^2 alone) and a = 0.05
// refines its 14 parameters to the values, esds and Chi2 of the same job under Iwg 0 with each
// sigma replaced by sqrt(sigma^2 + (a g)^2) at the refined profile. The Chi2 and R-factors took
// 1/sigma^2 while the matrix took the scheme's weights: the fit drifted away (a Chi2 of 2e7).
TEST(Refx_Program, WeightingSchemeWeighsTheMatrixAndTheChi2Alike) {
    test_support::Scratch_Directory dir("refx_weighting_scheme", true);
    const fs::path corundum = fs::path(REFX_EXAMPLES).parent_path() / "corundum";
    const std::string example = test_support::Read_File(corundum / "al2o3.rcf");
    const std::string flags = "   0   7   0   2   0   1   0   0   0   0   0   0   0   0\n";
    const std::vector<std::pair<std::string, std::string>> scheme{
        {flags, "   0   7   0   2   0   1   3   0   0   0   0   0   0   0\nWGHT   0.05  0.0  0.0  0.0  0.0  0.33333\n"},
        {"   0   1   0  -1   0   0", "   0   0   0   0   0   0"}};
    std::string rcf = example;
    ASSERT_TRUE(Apply_Edits(rcf, scheme));
    test_support::Write_File("al2o3.rcf", rcf);
    Write_Corundum_Data(corundum / "corundum.xye", [](double, double, double s) { return s / 2.0; });
    ASSERT_EQ(Run_Refx({"al2o3"}), 0) << test_support::Read_File("stdout.txt");
    const std::string weighted = test_support::Read_File("al2o3.out");
    const std::string weighted_sum = test_support::Read_File("al2o3.sum");
    const std::map<long, double> ycal = Calculated_Profile(test_support::Read_File("al2o3.prf"));
    ASSERT_EQ(ycal.size(), 5751u);

    const fs::path equivalent = dir.path() / "equivalent";
    fs::create_directories(equivalent);
    fs::current_path(equivalent);
    rcf = example;
    ASSERT_TRUE(Apply_Edits(rcf, std::vector<std::pair<std::string, std::string>>{scheme[1]}));
    test_support::Write_File("al2o3.rcf", rcf);
    Write_Corundum_Data(corundum / "corundum.xye", [&](double x, double y, double s) {
        const auto at = ycal.find(std::lround(x * 1000.0));
        const double g = y / 3.0 + 2.0 * (at == ycal.end() ? y : at->second) / 3.0;
        return std::sqrt(s * s / 4.0 + (0.05 * g) * (0.05 * g));
    });
    ASSERT_EQ(Run_Refx({"al2o3"}), 0) << test_support::Read_File("stdout.txt");
    const std::string plain = test_support::Read_File("al2o3.out");
    const std::string plain_sum = test_support::Read_File("al2o3.sum");
    fs::current_path(dir.path());

    const char* names[] = {"Zero_pat1",       "Bck_0_pat1",      "Scale_ph1_pat1",  "U-Cagl_ph1_pat1", "W-Cagl_ph1_pat1",
                           "Y-cos_ph1_pat1",  "Cell_A_ph1_pat1", "Cell_C_ph1_pat1", "Z_Al1_ph1",       "X_O1_ph1",
                           "Biso_Al1_ph1"};
    for (const char* name : names) {
        double v3 = 0.0, s3 = 0.0, v0 = 0.0, s0 = 0.0;
        ASSERT_TRUE(test_support::Final_Value(weighted, name, v3, s3)) << name;
        ASSERT_TRUE(test_support::Final_Value(plain, name, v0, s0)) << name;
        EXPECT_NEAR(v3, v0, 0.1 * s0) << name;
        EXPECT_NEAR(s3, s0, 2e-3 * s0) << name;
    }
    // the Chi2 lines of the summary agree to their digits
    const std::regex chi2(R"(Chi2:\s*([0-9.E+-]+))");
    std::smatch a, b;
    ASSERT_TRUE(std::regex_search(weighted_sum, a, chi2));
    ASSERT_TRUE(std::regex_search(plain_sum, b, chi2));
    EXPECT_EQ(a[1].str(), b[1].str());
    EXPECT_GT(std::stod(a[1].str()), 1.0);
    EXPECT_LT(std::stod(a[1].str()), 2.0);
}

}  // namespace
