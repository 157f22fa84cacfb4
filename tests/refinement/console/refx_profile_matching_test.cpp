// The profile-matching job end to end, the built console program run as a process: the
// example's simulated pattern (examples/pbso4/pbso4.dat, made by the suite's own engine from the
// published anglesite structure with cell 8.482 5.398 6.959, zero shift -0.015, U V W 0.018
// -0.014 0.0045 and background 190 -5) refined from data/profile_matching/pbso4_pm.rcf: one phase
// without atoms whose intensities are re-estimated at each cycle (Jbt 2, Irf 0, fixed scale),
// with displaced cell, zero shift, halfwidths and background, Rcf 1 and Prf 3. The run writes the
// control file back (its intensities now taken from the intensity file, Irf 2), the profile file
// and the phase's intensity file pm1.hkl that the next run reads. The same job keeping squared
// moduli (Jbt -2) goes through its own intensity file, and one with the example's displaced atoms
// (data/profile_matching/pbso4_pm_atoms.rcf) starts from the intensities of that structure. A
// P 21/c pattern refined from displaced widths and cell converges only at the minimum, directly
// and in stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/final_values.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Final_Value;
using namespace Refinement_Model;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fields of a line: blank-separated words, or with another separator every field.
std::vector<std::string> Fields(const std::string& line, char separator = ' ') {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, separator);)
        if (separator != ' ' || !f.empty()) fields.push_back(f);
    return fields;
}

// The lines of the summary after its heading `key`: each a value and its esd.
std::vector<std::pair<double, double>> Values_After(const std::vector<std::string>& sum, const std::string& key,
                                                    int count) {
    std::vector<std::pair<double, double>> values;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        if (sum[i].rfind(key, 0) != 0) continue;
        for (std::size_t j = i + 1; j < sum.size() && int(values.size()) < count; ++j) {
            const std::vector<std::string> f = Fields(sum[j]);
            if (f.size() == 2) values.emplace_back(std::stod(f[0]), std::stod(f[1]));
        }
        break;
    }
    return values;
}

// The value and esd on the summary's line that begins with `key` (zeros when there is none).
std::pair<double, double> Value_On(const std::vector<std::string>& sum, const std::string& key) {
    for (const std::string& line : sum) {
        if (line.rfind(key, 0) != 0) continue;
        const std::vector<std::string> f = Fields(line.substr(key.size()));
        if (f.size() == 2) return {std::stod(f[0]), std::stod(f[1])};
    }
    return {0.0, 0.0};
}

// The Chi2 of every cycle of a job's screen, from its conventional R-factor lines.
std::vector<double> Cycle_Chi2(const std::string& screen) {
    std::vector<double> chi2;
    const std::string key = " =>  Conventional Rietveld R-factors for Pattern:";
    for (std::size_t at = screen.find(key); at != std::string::npos; at = screen.find(key, at + 1)) {
        const std::size_t c = screen.find("Chi2:", screen.find('\n', at));
        if (c != std::string::npos) chi2.push_back(std::stod(screen.substr(c + 5, 12)));
    }
    return chi2;
}

// The lines of a control file without those that carry the results of the run that wrote it
// (the global Chi2 and the phases' R_Bragg), which are not part of the model read back.
std::vector<std::string> Model_Lines(const std::string& rcf) {
    std::vector<std::string> lines;
    for (const std::string& l : test_support::Split_Lines(rcf))
        if (!Contains(l, "! Current global Chi2") && !Contains(l, "==> Current R_Bragg for Pattern#"))
            lines.push_back(l);
    return lines;
}

// Reads <code>.rcf of the current directory into the model; false on a reading error.
bool Read_Control_File(const std::string& code) {
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) return false;
    RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;
    return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
}

// The profile-matching job, run once for the tests of this fixture in a scratch directory that
// stays the current directory; the tests that run refx again do it in subdirectories.
class Profile_Matching_Job : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = std::make_unique<test_support::Scratch_Directory>("refx_profile_matching", true);
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf", "pm.rcf");
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pm.dat");
        original_ = test_support::Read_File("pm.rcf");
        status_ = Run_Refx({"pm"});
        screen_ = test_support::Read_File("stdout.txt");
        listing_ = test_support::Read_File("pm.out");
        summary_ = test_support::Read_Lines("pm.sum");
    }
    static void TearDownTestSuite() { directory_.reset(); }

    // A subdirectory holding the files of the first run named, as the next job finds them.
    static fs::path Next_Job_Directory(const std::string& name, const std::vector<std::string>& files) {
        const fs::path dir = directory_->path() / name;
        fs::create_directories(dir);
        for (const std::string& f : files)
            fs::copy_file(directory_->path() / f, dir / f, fs::copy_options::overwrite_existing);
        return dir;
    }

    static std::unique_ptr<test_support::Scratch_Directory> directory_;
    static std::string original_, screen_, listing_;
    static std::vector<std::string> summary_;
    static int status_;
};

std::unique_ptr<test_support::Scratch_Directory> Profile_Matching_Job::directory_;
std::string Profile_Matching_Job::original_, Profile_Matching_Job::screen_, Profile_Matching_Job::listing_;
std::vector<std::string> Profile_Matching_Job::summary_;
int Profile_Matching_Job::status_ = -1;

// The cell comes back to the simulated one and the fit ends at the noise level. The esds of
// profile matching leave out the correlation with the re-estimated intensities (they are not
// least-squares parameters), so the limit is five of them. The intensities, re-estimated once
// a cycle, settle slowly: the job may end at its last cycle before every shift has fallen
// below Eps, its Chi2 still falling by a few parts in a thousand a cycle.
TEST_F(Profile_Matching_Job, RefinesTheCellBackToTheSimulatedOne) {
    ASSERT_EQ(status_, 0) << screen_;
    EXPECT_TRUE(Contains(test_support::Read_File("pm.sum"), " => Profile Matching (fixed scale) for phase: 1\n"));
    const auto cell = Values_After(summary_, " => Cell parameters      :", 3);
    ASSERT_EQ(cell.size(), 3u);
    const double simulated[3] = {8.482, 5.398, 6.959};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(cell[std::size_t(i)].second, 0.0) << i;
        EXPECT_NEAR(cell[std::size_t(i)].first, simulated[i], 5.0 * cell[std::size_t(i)].second) << i;
    }
    const auto zero = Value_On(summary_, " => Zero-point:");
    EXPECT_GT(zero.second, 0.0);
    EXPECT_NEAR(zero.first, -0.015, 5.0 * zero.second);
    const std::vector<double> chi2 = Cycle_Chi2(screen_);
    ASSERT_GE(chi2.size(), 2u);
    EXPECT_GT(chi2.front(), 10.0);  // the first estimate of the intensities is far off
    EXPECT_GT(chi2.back(), 0.9);
    EXPECT_LT(chi2.back(), 1.25);
    EXPECT_LT(std::fabs(chi2.back() - chi2[chi2.size() - 2]), 0.005 * chi2.back());
}

// The profile file: every point with observed, calculated, the difference shifted by one
// constant outside the excluded regions, and a tick line per reflection of the list.
TEST_F(Profile_Matching_Job, ProfileFileHoldsThePatternsAndTheTicks) {
    ASSERT_EQ(status_, 0);
    const std::vector<std::string> prf = test_support::Read_Lines("pm.prf");
    ASSERT_GT(prf.size(), 5u);
    int phases = 0, points = 0, reflections = 0;
    std::istringstream(prf[1]) >> phases >> points;
    std::istringstream(prf[2]) >> reflections;
    EXPECT_EQ(phases, 1);
    EXPECT_EQ(points, 5501);
    EXPECT_GT(reflections, 400);
    int rows = 0, ticks = 0;
    std::vector<double> offsets;
    for (const std::string& line : prf) {
        const std::vector<std::string> f = Fields(line, '\t');
        if (f.size() == 5) {
            ++rows;
            const double x = std::stod(f[0]);
            if (x > 10.0 && x < 118.0) offsets.push_back(std::stod(f[1]) - std::stod(f[2]) - std::stod(f[3]));
        } else if (f.size() == 8 && f[6].front() == '(' && !Contains(f[0], "2Theta")) {
            ++ticks;
        }
    }
    EXPECT_EQ(rows, points);
    EXPECT_EQ(ticks, reflections);
    ASSERT_FALSE(offsets.empty());
    for (const double o : offsets) EXPECT_NEAR(o, offsets.front(), 0.15);  // F8.1 rounding
}

// The rewritten control file reads back to the refined model (the values of the summary), with
// the phase now taking its intensities from the intensity file; writing the read model again
// gives the file the program wrote, but for the lines of the run's own agreement factors.
TEST_F(Profile_Matching_Job, WrittenControlFileReadsBackToTheRefinedModel) {
    ASSERT_EQ(status_, 0);
    const std::string written = test_support::Read_File("pm.rcf");
    ASSERT_NE(written, original_);
    const fs::path dir = Next_Job_Directory("read_back", {"pm.rcf", "pm.dat"});
    fs::current_path(dir);
    const bool read = Read_Control_File("pm");
    fs::current_path(directory_->path());
    ASSERT_TRUE(read) << written;

    const Phase_Record& ph = Phase[0];
    const Pattern_Record& p = Per_Pattern_Block[0];
    const Phase_Pattern_Record& pp = p.Phase[0];
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(ph.Jbt, 2);
    EXPECT_EQ(ph.Nat, 0);
    EXPECT_EQ(pp.Irf, 2);
    EXPECT_EQ(Job.N_Refined_Parameters, 9);
    const auto cell = Values_After(summary_, " => Cell parameters      :", 3);
    const auto widths = Values_After(summary_, " => Halfwidth parameters :", 2);
    ASSERT_EQ(cell.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pp.Direct_Cell[std::size_t(i)], cell[std::size_t(i)].first, 1.0e-5) << i;
    // U shares the heading's line, V and W follow
    EXPECT_NEAR(pp.Profile_Value[2], Value_On(summary_, " => Halfwidth parameters :").first, 1.0e-5);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(pp.Profile_Value[3], widths[0].first, 1.0e-5);
    EXPECT_NEAR(pp.Profile_Value[4], widths[1].first, 1.0e-5);
    EXPECT_EQ(pp.Profile_Value[0], 1.0f);  // the fixed scale
    const auto background = Values_After(summary_, " => Background Polynomial Parameters ==>", 2);
    ASSERT_EQ(background.size(), 2u);
    EXPECT_NEAR(p.Pattern_Value[13], background[0].first, 1.0e-4 * std::abs(background[0].first));
    EXPECT_NEAR(p.Pattern_Value[14], background[1].first, 1.0e-4 * std::abs(background[1].first));
    EXPECT_NEAR(p.Pattern_Value[0], Value_On(summary_, " => Zero-point:").first, 1.0e-4);

    fs::current_path(dir);
    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Refinement_Output::Write_RCF_Control_File(Process_Job);
    const std::string again = test_support::Read_File("pm.rcf");
    fs::current_path(directory_->path());
    EXPECT_EQ(Model_Lines(again), Model_Lines(written));
}

// The intensity file of the phase: its heading names the pattern, the phase and the refined
// cell, its rows the reflections inside the pattern's range. The next run from the written
// control file reads it: every row gives the two K-alpha components, and the first cycle starts
// from the intensities the first run ended with (its Chi2 is the last one of the first run, where
// the first run's own first estimate was far off).
TEST_F(Profile_Matching_Job, IntensityFileStartsTheNextRunWhereTheFirstEnded) {
    ASSERT_EQ(status_, 0);
    const std::vector<std::string> hkl = test_support::Read_Lines("pm1.hkl");
    ASSERT_GT(hkl.size(), 2u);
    EXPECT_EQ(hkl[0].rfind(" Pattern#  1 Phase No:   1 PbSO4 anglesite      Lambda:  1.540560 CELL:", 0), 0u) << hkl[0];
    const auto cell = Values_After(summary_, " => Cell parameters      :", 3);
    ASSERT_EQ(cell.size(), 3u);
    const std::vector<std::string> head = Fields(hkl[0].substr(hkl[0].find("CELL:") + 5));
    ASSERT_EQ(head.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(head[std::size_t(i)]), cell[std::size_t(i)].first, 6.0e-5) << i;
    EXPECT_TRUE(Contains(hkl[1], "  SPGr: P n m a  <-- The number of effective reflections may be lower")) << hkl[1];
    for (std::size_t i = 2; i < hkl.size(); ++i) {
        // h k l, multiplicity, intensity, its sigma, position, width
        const std::vector<std::string> f = Fields(hkl[i]);
        ASSERT_EQ(f.size(), 8u) << hkl[i];
        EXPECT_GT(std::stoi(f[3]), 0) << hkl[i];
        EXPECT_GE(std::stod(f[4]), 0.001) << hkl[i];
        EXPECT_GE(std::stod(f[5]), 0.002) << hkl[i];
        EXPECT_TRUE(std::stod(f[6]) > 10.0 && std::stod(f[6]) < 118.0) << hkl[i];
    }
    const int rows = int(hkl.size()) - 2;

    const fs::path dir = Next_Job_Directory("next_run", {"pm.rcf", "pm.dat", "pm1.hkl"});
    {
        // a few cycles are enough to see where the run starts
        std::string rcf = test_support::Read_File(dir / "pm.rcf");
        const std::size_t at = rcf.find("\n 80  0.01");
        ASSERT_NE(at, std::string::npos) << rcf;
        rcf.replace(at + 1, 3, "  3");
        std::ofstream(dir / "pm.rcf", std::ios::binary) << rcf;
    }
    fs::current_path(dir);
    const int status = Run_Refx({"pm"});
    fs::current_path(directory_->path());
    ASSERT_EQ(status, 0) << test_support::Read_File(dir / "stdout.txt");
    const std::string next = test_support::Read_File(dir / "pm.out");
    const std::string key = " => The Number of Reflections read for phase     1 and pattern#   1 is: ";
    const std::size_t at = next.find(key);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stoi(next.substr(at + key.size(), 8)), 2 * rows);
    const std::vector<double> first = Cycle_Chi2(screen_),
                              second = Cycle_Chi2(test_support::Read_File(dir / "stdout.txt"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front(), first.back(), 0.03 * first.back());
}

// The next run without its intensity file, or with a row it cannot read, stops with a clear
// line and a non-zero status (a broken control file and a missing data file are the console
// program's own test).
TEST_F(Profile_Matching_Job, NextRunWithoutAReadableIntensityFileStops) {
    ASSERT_EQ(status_, 0);
    struct Case {
        const char* name;
        const char* hkl;  // the intensity file's text, none when null
        const char* line;
    };
    const Case cases[] = {
        {"no_hkl", nullptr, " => Error opening a (hkl)-file: pm1.hkl"},
        {"bad_hkl", " Pattern#  1 Phase No:   1\n     2       0    0.00  SPGr: P n m a\n   1   0   1    4   x\n",
         " => Error reading a reflection record of the file"},
    };
    for (const Case& c : cases) {
        const fs::path dir = Next_Job_Directory(c.name, {"pm.rcf", "pm.dat"});
        if (c.hkl) std::ofstream(dir / "pm1.hkl", std::ios::binary) << c.hkl;
        fs::current_path(dir);
        const int status = Run_Refx({"pm"});
        fs::current_path(directory_->path());
        const std::string out = test_support::Read_File(dir / "stdout.txt");
        EXPECT_NE(status, 0) << c.name;
        EXPECT_TRUE(Contains(out, c.line)) << c.name << "\n" << out;
        EXPECT_FALSE(Contains(out, " =>  END")) << c.name;
    }
}

// The example's Rietveld job taking its reflections from a list (Irf 1: indices and
// multiplicities, the intensities from the structure), the list being the first run's. A record
// whose multiplicity is zero or negative stops the run naming the file and the line; it was
// taken, and (1 1 1) at -8 gave a negative Bragg peak and a Chi2 of 105 with status 0.
TEST_F(Profile_Matching_Job, RietveldJobReadingAListRefusesANonPositiveMultiplicity) {
    ASSERT_EQ(status_, 0);
    std::string rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::string jbt_irf = " 1.0   0   0   0   0   0       0.000";
    const std::size_t at = rcf.find(jbt_irf);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, jbt_irf.size(), " 1.0   0   1   0   0   0       0.000");
    // h k l and multiplicity of the first run's rows, after its two header lines
    const std::vector<std::string> rows = test_support::Read_Lines("pm1.hkl");
    ASSERT_GT(rows.size(), 10u);
    struct Case {
        const char* name;
        bool changed;      // (1 1 1) gets the multiplicity below instead of the file's
        int multiplicity;
    };
    for (const Case& c : {Case{"list_as_written", false, 0}, Case{"list_negative", true, -8}, Case{"list_zero", true, 0}}) {
        const fs::path dir = Next_Job_Directory(c.name, {"pm.dat"});
        std::ofstream(dir / "pm.rcf", std::ios::binary) << rcf;
        int line_111 = 0;
        {
            std::ofstream hkl(dir / "pm1.hkl", std::ios::binary);
            hkl << rows[0] << "\n" << rows[1] << "\n";
            for (std::size_t i = 2; i < rows.size(); ++i) {
                const std::vector<std::string> f = Fields(rows[i]);
                ASSERT_GE(f.size(), 4u) << rows[i];
                int m = std::stoi(f[3]);
                if (f[0] == "1" && f[1] == "1" && f[2] == "1") {
                    line_111 = int(i) + 1;
                    if (c.changed) m = c.multiplicity;
                }
                hkl << " " << f[0] << " " << f[1] << " " << f[2] << " " << m << "\n";
            }
        }
        ASSERT_GT(line_111, 0);
        fs::current_path(dir);
        const int status = Run_Refx({"pm"});
        fs::current_path(directory_->path());
        const std::string out = test_support::Read_File(dir / "stdout.txt");
        if (!c.changed) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_TRUE(Contains(out, " =>  END")) << out;
            continue;
        }
        EXPECT_NE(status, 0) << c.name;
        EXPECT_TRUE(Contains(out, " => Multiplicity not positive in a reflection record of the file")) << out;
        EXPECT_TRUE(Contains(out, "pm1.hkl at line " + std::to_string(line_111))) << out;
        EXPECT_FALSE(Contains(out, " =>  END")) << c.name;
    }
}

// The job with Ipr -1 writes the profile intensities of its reflections to pm.spr: a file it
// writes and does not read (only a simulated-annealing job reads one), so a second run in the
// folder writes it again. It was taken for an input whenever its name was set, and the second
// run stopped with status 1, the stale file kept.
TEST(Profile_Matching_Intensity_File, ARunWritingItsProfileIntensitiesRunsTwice) {
    test_support::Scratch_Directory dir("refx_profile_matching_spr", true);
    std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf");
    const std::string options = "\n   0   0   1   0   1   0   0   0   0   3";
    const std::size_t at = rcf.find(options);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, options.size(), "\n  -1   0   1   0   1   0   0   0   0   3");
    std::ofstream("pm.rcf", std::ios::binary) << rcf;
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pm.dat");
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");
    ASSERT_TRUE(fs::exists("pm.spr"));
    test_support::Write_File("pm.spr", "stale\n");
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_FALSE(Contains(test_support::Read_File("stdout.txt"), "is the input file"));
    const std::string written = test_support::Read_File("pm.spr");
    EXPECT_GT(written.size(), 1000u);
    EXPECT_NE(written.rfind("stale", 0), 0u);
}

// The same job with the intensities kept as squared moduli (Jbt -2): its intensity file holds
// F, which the next run squares back into the same starting intensities.
TEST(Profile_Matching_Squared_Moduli, IntensityFileStartsTheNextRunWhereTheFirstEnded) {
    test_support::Scratch_Directory dir("refx_profile_matching_fh2", true);
    std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf");
    const std::string control = "   0   0   0 0.0 0.0 1.0   2   0";
    const std::size_t phase_line = rcf.find(control);
    ASSERT_NE(phase_line, std::string::npos);
    rcf.replace(phase_line, control.size(), "   0   0   0 0.0 0.0 1.0  -2   0");
    std::ofstream("pm.rcf", std::ios::binary) << rcf;
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pm.dat");
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(test_support::Read_File("pm.out"), " => Input data if irf=2: F(H)^2"));
    const std::vector<double> first = Cycle_Chi2(test_support::Read_File("stdout.txt"));
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.back(), 1.25);
    ASSERT_TRUE(fs::exists("pm1.hkl"));

    std::string written = test_support::Read_File("pm.rcf");
    const std::size_t cycles = written.find("\n 80  0.01");
    ASSERT_NE(cycles, std::string::npos) << written;
    written.replace(cycles + 1, 3, "  1");
    std::ofstream("pm.rcf", std::ios::binary) << written;
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");
    const std::vector<double> second = Cycle_Chi2(test_support::Read_File("stdout.txt"));
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(second.front(), first.back(), 0.03 * first.back());
}

// The pattern cut at 78.14 degrees, just before (5 2 3) at 78.20: its peak window reaches into
// the data, so the phase generates it as any other phase does and its counts stay its own. Left
// out, they went to (1 2 5) at 77.98, extracted 56 times too strong (205.9 against 3.7 from the
// whole pattern, 1.5 times (6 2 1)), and the fit ended at Chi2 3.6; now it ends at the noise.
TEST(Profile_Matching_At_The_End_Of_The_Pattern, AReflectionJustPastTheLastPointIsGenerated) {
    test_support::Scratch_Directory dir("refx_profile_matching_cut", true);
    std::vector<std::string> rcf =
        test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf");
    ASSERT_GT(rcf.size(), 10u);
    rcf[10] = test_support::Replace_Word(rcf[10], 8, "78.1400");  // Thmax
    std::string text;
    for (const std::string& l : rcf) text += l + "\n";
    test_support::Write_File("pm.rcf", text);
    // The example's points from 10 to 78.14 degrees.
    const std::vector<std::string> dat = test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.dat");
    ASSERT_GT(dat.size(), 2u);
    std::vector<std::string> counts;
    for (std::size_t i = 1; i < dat.size(); ++i) {
        std::istringstream row(dat[i]);
        for (std::string c; row >> c;) counts.push_back(c);
    }
    const std::size_t points = 3408;  // 10 + 3407 x 0.02 = 78.14
    ASSERT_GT(counts.size(), points);
    std::string cut = "       10.000000        0.020000       78.140000  cut\n";
    for (std::size_t i = 0; i < points; ++i) cut += "  " + counts[i] + ((i % 8 == 7 || i + 1 == points) ? "\n" : "");
    test_support::Write_File("pm.dat", cut);
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");

    const std::string listing = test_support::Read_File("pm.out");
    EXPECT_NE(listing.find("    5   2   3"), std::string::npos) << "(5 2 3) not generated";
    std::map<std::string, double> intensity;
    for (const std::string& line : test_support::Read_Lines("pm1.hkl")) {
        std::istringstream row(line);
        int h = 0, k = 0, l = 0, m = 0;
        double value = 0.0;
        if (row >> h >> k >> l >> m >> value) intensity[std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l)] = value;
    }
    ASSERT_TRUE(intensity.count("1 2 5") && intensity.count("6 2 1"));
    EXPECT_LT(intensity["1 2 5"], 0.1 * intensity["6 2 1"]) << intensity["1 2 5"] << " " << intensity["6 2 1"];
    const std::vector<double> chi2 = Cycle_Chi2(test_support::Read_File("stdout.txt"));
    ASSERT_FALSE(chi2.empty());
    EXPECT_LT(chi2.back(), 1.3);
}

// A profile-matching phase with atoms (the example's displaced structure, fixed scale) takes the
// first intensities of its generated reflections from its structure factors: the first cycle
// starts near the pattern (without the atoms' scattering data they were zero, nothing was
// calculated and the run ended at a singular matrix in the second cycle), and the fit goes on
// to the noise level as the intensities are re-estimated.
TEST(Profile_Matching_With_Atoms, FirstIntensitiesComeFromTheStructure) {
    test_support::Scratch_Directory dir("refx_profile_matching_atoms", true);
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm_atoms.rcf", "pm.rcf");
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pm.dat");
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");
    const std::vector<double> chi2 = Cycle_Chi2(test_support::Read_File("stdout.txt"));
    ASSERT_GE(chi2.size(), 2u);
    EXPECT_LT(chi2.front(), 100.0);
    EXPECT_LT(chi2.back(), 1.25);
    const auto cell = Values_After(test_support::Read_Lines("pm.sum"), " => Cell parameters      :", 3);
    ASSERT_EQ(cell.size(), 3u);
    const double simulated[3] = {8.482, 5.398, 6.959};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(cell[std::size_t(i)].first, simulated[i], 5.0 * cell[std::size_t(i)].second) << i;
    EXPECT_TRUE(fs::exists("pm1.hkl"));
}

// The same job asking for the intensity list of a structure-solution program (Jvi 12): the
// list job.pow holds one line for every reflection that the phase's intensity file pm1.hkl
// holds, the last ones at the end of the pattern included (the list stopped two short of it:
// 255 lines for 257 reflections, (4 0 7) and (6 4 3) near 117.7 degrees missing).
TEST(Profile_Matching_Intensity_List, ListsEveryReflectionOfTheIntensityFile) {
    test_support::Scratch_Directory dir("refx_profile_matching_pow", true);
    std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf");
    const std::string phase = "   0   0   0 0.0 0.0 1.0   2   0   0   0   0       0.000   0   7   0\n";
    const std::size_t at = rcf.find(phase);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, phase.size(),
                "   0   0   0 0.0 0.0 1.0   2   0   0   0   0       0.000   0   7   1\n"
                "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua   RMub   RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n"
                "  12   0   0   0   0   0  1.0000  0.0000  0.000  0.0000    0      0       0       0\n");
    const std::size_t cycles = rcf.find("\n  80  0.01");
    ASSERT_NE(cycles, std::string::npos);
    rcf.replace(cycles + 1, 4, "  10");
    test_support::Write_File("pm.rcf", rcf);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pm.dat");
    ASSERT_EQ(Run_Refx({"pm"}), 0) << test_support::Read_File("stdout.txt");

    // h k l of the rows of each file: pm1.hkl after its two header lines, every line of pm.pow
    const auto indices = [](const std::vector<std::string>& lines, std::size_t first) {
        std::vector<std::string> hkl;
        for (std::size_t i = first; i < lines.size(); ++i) {
            const std::vector<std::string> f = Fields(lines[i]);
            if (f.size() >= 3) hkl.push_back(f[0] + " " + f[1] + " " + f[2]);
        }
        return hkl;
    };
    const std::vector<std::string> hkl = indices(test_support::Read_Lines("pm1.hkl"), 2);
    const std::vector<std::string> pow = indices(test_support::Read_Lines("pm.pow"), 0);
    ASSERT_GT(hkl.size(), 100u);
    EXPECT_EQ(pow, hkl);
    ASSERT_FALSE(pow.empty());
    const std::vector<std::string> last = Fields(test_support::Read_Lines("pm.pow").back());
    ASSERT_EQ(last.size(), 9u);
    EXPECT_GT(std::stod(last[7]), 117.5);  // the last reflection, at the end of the pattern (118)
}

// `text` with the line that begins with `head` (as far as `head` goes) replaced by `line`, and
// with the line after it replaced by `next` when that is given.
std::string With_Line(const std::string& text, const std::string& head, const std::string& line,
                      const std::string& next = {}) {
    std::vector<std::string> lines = test_support::Split_Lines(text);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(head, 0) == 0) {
            out += line + "\n";
            if (!next.empty() && i + 1 < lines.size()) {
                out += next + "\n";
                ++i;
            }
            continue;
        }
        out += lines[i] + "\n";
    }
    return out;
}

// The Chi2 of the last cycle of the job run in the current directory on p21c.dat from `rcf`,
// with its status and listing.
struct Monoclinic_Run {
    int Status = -1;
    double Chi2 = -1.0;
    std::string Screen, Listing;
};
Monoclinic_Run Run_Monoclinic(const std::string& rcf) {
    test_support::Write_File("pm.rcf", rcf);
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "p21c.dat", "pm.dat",
                  fs::copy_options::overwrite_existing);
    Monoclinic_Run r;
    r.Status = Run_Refx({"pm"});
    r.Screen = test_support::Read_File("stdout.txt");
    r.Listing = test_support::Read_File("pm.out");
    const std::vector<double> chi2 = Cycle_Chi2(r.Screen);
    if (!chi2.empty()) r.Chi2 = chi2.back();
    return r;
}

// A P 21/c pattern (data/profile_matching/p21c.dat: Cu K-alpha1,2, 8-90 deg, the
// Thompson-Cox-Hastings profile with U V W X Y 0.010 -0.005 0.004 0.010 0.020, Poisson noise;
// simulated by the suite's own engine from p21c_sim.rcf) in profile matching (Jbt 2) from a cell
// 0.15 % off, U V W 0.02 -0.01 0.01, X and Y 0, relaxation R_pr 0.2, every width and the cell
// refined: the run ended "Convergence reached" as soon as Chi2 changed by less than 0.001 in a
// cycle, at Chi2 1.10 while its largest shift was still many eps esd. It now goes on until the
// shifts are within eps esd too, and ends at the Chi2 of the true widths held (the cell and the
// background refined) or below it, X and Y at their simulated values. The same start in stages
// as the control-file document says (the cell and the background first with the widths fixed,
// written back with Rcf 1, then the widths from there) reaches the same.
TEST(Profile_Matching_Monoclinic, ConvergesAtTheMinimumOfTheTrueWidths) {
    const std::string start = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "p21c_pm.rcf");
    const std::string widths = "!       U         V          W           X          Y";
    const std::string no_width_codes = "      0.000      0.000      0.000      0.000      0.000      0.000      0.000";
    const std::string cell_head = "!     a          b         c        alpha      beta       gamma";
    const std::string cell_alone = "   21.00000   31.00000   41.00000    0.00000   51.00000    0.00000";
    // the cell and the background alone, the widths fixed at `values`
    const auto cell_only = [&](const std::string& text, const std::string& values) {
        std::string rcf = With_Line(text, widths, widths, values);
        rcf = With_Line(rcf, values, values, no_width_codes);
        rcf = With_Line(rcf, "      10      !Number", "       5      !Number of refined parameters");
        const std::size_t cell = rcf.find(cell_head);
        const std::size_t codes = rcf.find('\n', rcf.find('\n', cell) + 1) + 1;
        return rcf.replace(codes, rcf.find('\n', codes) - codes, cell_alone);
    };
    test_support::Scratch_Directory dir("refx_profile_matching_p21c", true);
    const Monoclinic_Run truth =
        Run_Monoclinic(cell_only(start, "   0.010000  -0.005000   0.004000   0.010000   0.020000   0.000000   0.000000    0"));
    ASSERT_EQ(truth.Status, 0) << truth.Screen;
    ASSERT_GT(truth.Chi2, 0.9);

    const Monoclinic_Run direct = Run_Monoclinic(start);
    // stage 1 written back (Rcf 1), then the widths freed in what it wrote
    std::string stage1 = cell_only(start, "   0.020000  -0.010000   0.010000   0.000000   0.000000   0.000000   0.000000    0");
    stage1 = With_Line(stage1, "   0   0   1   0   0   0", "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0");
    const Monoclinic_Run first = Run_Monoclinic(stage1);
    ASSERT_EQ(first.Status, 0) << first.Screen;
    std::string stage2 = test_support::Read_File("pm.rcf");
    ASSERT_NE(stage2.find("       5    !Number of refined parameters"), std::string::npos) << stage2;
    stage2 = With_Line(stage2, "       5    !Number", "      10    !Number of refined parameters");
    {
        const std::size_t at = stage2.find(widths);
        const std::size_t codes = stage2.find('\n', stage2.find('\n', at) + 1) + 1;
        stage2.replace(codes, stage2.find('\n', codes) - codes,
                       "     61.000     71.000     81.000     91.000    101.000      0.000      0.000");
    }
    const Monoclinic_Run staged = Run_Monoclinic(stage2);
    for (const auto& [what, r] : {std::pair<const char*, const Monoclinic_Run*>{"direct", &direct}, {"staged", &staged}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(r->Status, 0) << r->Screen;
        EXPECT_NE(r->Screen.find("Convergence reached at this CYCLE"), std::string::npos);
        EXPECT_LE(r->Chi2, truth.Chi2 + 0.005) << truth.Chi2;
        for (const auto& [name, value] : {std::pair<const char*, double>{"X-tan_ph1_pat1", 0.010}, {"Y-cos_ph1_pat1", 0.020}}) {
            double v = 0.0, sigma = 0.0;
            ASSERT_TRUE(Final_Value(r->Listing, name, v, sigma)) << name;
            EXPECT_NEAR(v, value, 2.5 * sigma) << name;
        }
    }
}

// A P n m a pattern (data/profile_matching/pnma_zero.dat, made by
// scripts/tests/make_profile_matching_zero_job.py: gemmi's reflections, Thompson-Cox-Hastings
// pseudo-Voigt peaks, Cu K-alpha1,2, Poisson counts on a background sloping from 144 to 89) in
// profile matching with the scale fixed, the background, the cell refined. Run from `background`
// (the line of its six coefficients) for `cycles` cycles in a subdirectory `name` of the current
// directory: the status, the last cycle's Chi2, the screen, the summary and the intensity file's
// Iobs and sigma of each reflection in its order.
struct Pnma_Run {
    int Status = -1;
    double Chi2 = -1.0;
    std::string Screen, Summary;
    std::vector<std::pair<double, double>> Intensities;
};
Pnma_Run Run_Pnma(const std::string& name, const std::string& background, int cycles) {
    const fs::path home = fs::current_path();
    fs::create_directories(name);
    fs::current_path(name);
    std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pnma_zero_flat.rcf");
    rcf = With_Line(rcf, "   140.000     0.000", background);
    std::string ncy = std::to_string(cycles);
    ncy.insert(0, 4 - std::min<std::size_t>(ncy.size(), 4), ' ');
    rcf = With_Line(rcf, "  40  0.01", ncy + "  0.01  1.00  1.00  1.00  1.00     10.0000   0.020000    90.0000   0.000   0.000");
    test_support::Write_File("pm.rcf", rcf);
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pnma_zero.dat", "pm.dat",
                  fs::copy_options::overwrite_existing);
    Pnma_Run r;
    r.Status = Run_Refx({"pm", "pm.dat"});
    r.Screen = test_support::Read_File("stdout.txt");
    r.Summary = test_support::Read_File("pm.sum");
    const std::vector<double> chi2 = Cycle_Chi2(r.Screen);
    if (!chi2.empty()) r.Chi2 = chi2.back();
    const std::vector<std::string> hkl = test_support::Read_Lines("pm1.hkl");
    for (std::size_t i = 2; i < hkl.size(); ++i) {
        const std::vector<std::string> f = Fields(hkl[i]);
        if (f.size() >= 6) r.Intensities.emplace_back(std::stod(f[4]), std::stod(f[5]));
    }
    fs::current_path(home);
    return r;
}

// The screen after the last cycle's heading.
std::string Last_Cycle(const std::string& screen) {
    const std::size_t at = screen.rfind(">>> CYCLE:");
    return at == std::string::npos ? std::string() : screen.substr(at);
}

// The count of the last line on `text` that begins (after blanks) with the zero-intensity report
// (-1 when there is none).
int Zero_Count(const std::string& text) {
    const std::string key = "=> Reflections with zero intensity:";
    const std::size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size(), 12));
}

// Started from a flat background of 140 counts, above the data at every angle past 25 degrees,
// the first cycle's shares of the weak reflections came out negative and their intensities fell
// to zero, where they stayed: 11 reflections at Iobs 0 after 40 cycles, 8 of them above 3 sigma
// from the true background, Chi2 1.13 against 1.08. An intensity at zero is now extracted from
// the phase's mean intensity: from the flat start every reflection the true start extracts above
// 3 sigma is extracted, at the true start's Chi2, and the last cycle reports none at zero.
TEST(Profile_Matching_Zero_Intensities, RecoverFromABackgroundStartedTooHigh) {
    test_support::Scratch_Directory dir("refx_profile_matching_zero", true);
    const Pnma_Run truth = Run_Pnma("truth", "   129.000   -20.000     0.000     0.000     0.000     0.000", 40);
    const Pnma_Run flat = Run_Pnma("flat", "   140.000     0.000     0.000     0.000     0.000     0.000", 40);
    for (const Pnma_Run* r : {&truth, &flat}) {
        ASSERT_EQ(r->Status, 0) << r->Screen;
        ASSERT_EQ(r->Intensities.size(), 147u) << r->Screen;
        EXPECT_EQ(Zero_Count(Last_Cycle(r->Screen)), -1) << Last_Cycle(r->Screen);
    }
    EXPECT_GT(truth.Chi2, 0.9);
    EXPECT_LE(flat.Chi2, 1.02 * truth.Chi2) << truth.Chi2;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const double m = double(truth.Intensities.size());
    for (std::size_t i = 0; i < truth.Intensities.size(); ++i) {
        const auto [it, st] = truth.Intensities[i];
        const double f = flat.Intensities[i].first;
        if (it > 3.0 * st) EXPECT_GT(f, 0.01) << "reflection " << i + 1 << " of pm1.hkl, " << it << " from the true start";
        sa += it, sb += f, saa += it * it, sbb += f * f, sab += it * f;
    }
    const double correlation = (sab - sa * sb / m) / std::sqrt((saa - sa * sa / m) * (sbb - sb * sb / m));
    EXPECT_GT(correlation, 0.9995);
}

// A run that ends with reflections at zero says how many: one cycle from the flat background
// leaves the reflections whose shares are still negative at zero, which the intensity file lists
// at Iobs 0.001 or below, and the screen's last cycle and the summary give their count.
TEST(Profile_Matching_Zero_Intensities, ARunEndingWithThemReportsTheirCount) {
    test_support::Scratch_Directory dir("refx_profile_matching_zero_count", true);
    const Pnma_Run one = Run_Pnma("one", "   140.000     0.000     0.000     0.000     0.000     0.000", 1);
    ASSERT_EQ(one.Status, 0) << one.Screen;
    int listed = 0;
    for (const auto& [i, s] : one.Intensities) listed += i <= 0.001 ? 1 : 0;
    ASSERT_GT(listed, 0);
    EXPECT_EQ(Zero_Count(Last_Cycle(one.Screen)), listed) << one.Screen;
    EXPECT_EQ(Zero_Count(one.Summary), listed) << one.Summary;
}

// The P n m a job from the true background with its cell started 0.1 % low and Prf 3: the
// reflections past the last point (90 degrees), which no point reaches, kept the starting
// cell's positions in pm.prf (25 of them 0.13 to 0.16 degrees low). Every tick mark now stands
// at the Bragg angle of the final cell of pm.sum (2 asin(lambda / 2d), no zero refined), those
// past 90 degrees included.
TEST(Profile_Matching_Zero_Intensities, TicksPastTheLastPointFollowTheFinalCell) {
    test_support::Scratch_Directory dir("refx_profile_matching_ticks", true);
    std::string rcf = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pnma_zero_flat.rcf");
    rcf = With_Line(rcf, "   140.000     0.000", "   129.000   -20.000     0.000     0.000     0.000     0.000");
    rcf = With_Line(rcf, "   8.480000   5.400000   6.960000", "   8.470000   5.395000   6.950000  90.000000  90.000000  90.000000");
    rcf = With_Line(rcf, "   0   0   1   0   0   0   0   0   0   0   0   0   0   1",
                    "   0   0   1   0   0   0   0   0   0   3   0   0   0   1   0   0   0");
    test_support::Write_File("pm.rcf", rcf);
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pnma_zero.dat", "pm.dat");
    ASSERT_EQ(Run_Refx({"pm", "pm.dat"}), 0) << test_support::Read_File("stdout.txt");
    const std::vector<std::pair<double, double>> cell = Values_After(test_support::Read_Lines("pm.sum"), " => Cell parameters", 3);
    ASSERT_EQ(cell.size(), 3u);
    const double lambda[] = {1.54056, 1.54439};
    int ticks = 0, past_the_data = 0;
    for (const std::string& line : test_support::Read_Lines("pm.prf")) {
        const std::vector<std::string> f = Fields(line, '\t');
        if (f.size() < 8 || f[6].find('(') == std::string::npos || f[1].find_first_not_of(' ') != std::string::npos) continue;
        const std::vector<std::string> hkl = Fields(f[6].substr(f[6].find('(') + 1, f[6].find(')') - f[6].find('(') - 1));
        const std::vector<std::string> code = Fields(f[7]);
        ASSERT_EQ(hkl.size(), 3u) << line;
        ASSERT_EQ(code.size(), 2u) << line;
        const double h = std::stod(hkl[0]) / cell[0].first, k = std::stod(hkl[1]) / cell[1].first,
                     l = std::stod(hkl[2]) / cell[2].first;
        const double sine = lambda[std::stoi(code[1]) == 2 ? 1 : 0] / 2.0 * std::sqrt(h * h + k * k + l * l);
        if (sine >= 1.0) continue;
        const double two_theta = 2.0 * std::asin(sine) * 180.0 / M_PI, position = std::stod(f[0]);
        EXPECT_NEAR(position, two_theta, 0.002) << line;
        ++ticks;
        past_the_data += position > 90.0 ? 1 : 0;
    }
    EXPECT_GT(ticks, 250);
    EXPECT_GT(past_the_data, 10);
}

}  // namespace
