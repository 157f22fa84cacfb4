// The golden jobs: complete refinements run from their control files by the built console
// program as a process, each in a test of its own. This file holds the neutron job with two
// phases and a background file, the time-of-flight jobs whose cell is refined with Dtt1, the
// bundled X-ray example with an axial length freed, and a polar group whose origin is left
// free; the data are simulated by the suite's own engine (scripts/tests/make_neutron_two_phase_job.py,
// scripts/tests/make_tof_cell_dtt1_job.py, scripts/examples/make_example_pattern.py,
// scripts/tests/make_polar_origin_job.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to the named file; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args, const std::string& out) {
    return test_support::Run_Program(REFX_PROGRAM, args, "", out);
}

std::vector<std::string> Tab_Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    return fields;
}

double First_Number(const std::string& text) {
    std::istringstream in(text);
    double v = NAN;
    in >> v;
    return v;
}

// The number after `label` in `text` (searched from `from`), NaN when the label is missing.
double Number_After(const std::string& text, const std::string& label, std::size_t from = 0) {
    const std::size_t at = text.find(label, from);
    return at == std::string::npos ? NAN : First_Number(text.substr(at + label.size(), 40));
}

// The first number of each of the `count` lines below `label`.
std::vector<double> Column_Below(const std::string& text, const std::string& label, int count) {
    std::vector<double> values;
    std::size_t at = text.find(label);
    if (at == std::string::npos) return values;
    at = text.find('\n', at);
    for (int i = 0; i < count && at != std::string::npos; ++i) {
        const std::size_t end = text.find('\n', at + 1);
        values.push_back(First_Number(text.substr(at + 1, end - at - 1)));
        at = end;
    }
    return values;
}

// x, y, z and B of an atom line of the cycle listing: groups of value, shift and deviation
// (F8.5 each, then one blank) after the label.
std::vector<double> Atom_Values(const std::string& block, const std::string& label) {
    const std::size_t at = block.find("\n " + label + " ");
    if (at == std::string::npos) return {};
    const std::size_t end = block.find('\n', at + 1);
    const std::string line = block.substr(at + 1, end - at - 1);
    const std::size_t start = line.find_first_not_of(' ', label.size() + 1);
    std::vector<double> values;
    for (int g = 0; g < 4; ++g) values.push_back(First_Number(line.substr(start + std::size_t(25 * g), 8)));
    return values;
}

// The global Chi2 lines the program writes on the screen, in order.
std::vector<double> Screen_Chi2(const std::string& screen) {
    std::vector<double> chi2;
    const std::string key = "=> Global user-weigthed Chi2 (Bragg contrib.):";
    for (std::size_t at = screen.find(key); at != std::string::npos; at = screen.find(key, at + 1))
        chi2.push_back(First_Number(screen.substr(at + key.size(), 20)));
    return chi2;
}

int Convergence_Cycle(const std::string& listing) {
    const std::size_t converged = listing.find(" =>  Convergence reached at this CYCLE !!!!");
    if (converged == std::string::npos) return -1;
    const std::size_t cycle = listing.rfind(" => CYCLE No.: ", converged);
    return cycle == std::string::npos ? -1 : std::stoi(listing.substr(cycle + 15, 5));
}

// Reads <code>.rcf of the current directory into the model as the console program does.
bool Read_Control_File(const std::string& code) {
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) return false;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Refinement_Model::Answer_Line_Source = nullptr;
    return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
}

// Replaces the first `from` in `text` by `to`; a test failure when `text` has none.
void Replace_Once(std::string& text, const std::string& from, const std::string& to) {
    ASSERT_TRUE(test_support::Replace_First(text, from, to)) << from;
}

// Corundum and periclase, neutrons of 1.594 A, 2801 points, the background a curve of
// al2o3_mgo.bac refined through its scale a and offset b, 16 parameters from displaced
// values, Rcf 1, Prf 3 and the reflections ordered at every cycle (Ias 1).
//
// The run ends with status 0. The profile file holds every point with observed, calculated,
// difference (shifted by one constant) and background, the background being a B(x) + b of
// the file's curve with the refined coefficients (shifted by one constant), and a tick row
// per reflection of each phase at the phase's own level. The rewritten control file reads
// back with the control-file reader to the values the run ended with, to the digits of its
// columns; the hexagonal cell keeps gamma = 120.
//
// A second run from that file starts at the first run's Chi2 and ends at it, in one or two
// cycles: with Eps 0.01 a cycle converges only when every shift is below a hundredth of its
// deviation, finer than the five decimals the file gives coordinates (about 0.05 deviation
// here), so a run whose start equals its end may take a second cycle for that alone.
TEST(Refx_Golden_Jobs, NeutronTwoPhasesWithBackgroundFile) {
    using namespace Refinement_Model;
    test_support::Scratch_Directory dir("refx_golden_neutron", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    for (const char* f : {"al2o3_mgo.rcf", "al2o3_mgo.dat", "al2o3_mgo.bac"}) fs::copy_file(data / f, f);
    const std::string original = test_support::Read_File("al2o3_mgo.rcf");

    ASSERT_EQ(Run_Refx({"al2o3_mgo"}, "run1.txt"), 0);
    const std::string screen = test_support::Read_File("run1.txt");
    EXPECT_EQ(test_support::Split_Lines(screen).back(), " =>  END");
    const std::string listing = test_support::Read_File("al2o3_mgo.out");
    ASSERT_GT(Convergence_Cycle(listing), 1);
    const std::string refined = test_support::Read_File("al2o3_mgo.rcf");
    EXPECT_NE(refined, original);

    // The values the run ended with: the last block of the cycle listing.
    const std::string last = listing.substr(listing.rfind(" => CYCLE No.:"));
    const std::size_t second_phase = last.find(" => Phase  2 Name:");
    ASSERT_NE(second_phase, std::string::npos);
    const std::string phase1 = last.substr(0, second_phase), phase2 = last.substr(second_phase);
    const std::vector<double> cell1 = Column_Below(phase1, " => Cell parameters:", 6);
    const std::vector<double> cell2 = Column_Below(phase2, " => Cell parameters:", 6);
    const std::vector<double> widths1 = Column_Below(phase1, " => Halfwidth parameters:", 3);
    const std::vector<double> back = Column_Below(phase2, " => Background transforming coefficients ==>", 2);
    ASSERT_EQ(cell1.size(), 6u);
    ASSERT_EQ(cell2.size(), 6u);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(cell1[5], 120.0, 1e-6);
    EXPECT_EQ(cell1[0], cell1[1]);

    // The profile file.
    const std::vector<std::string> prf = test_support::Read_Lines("al2o3_mgo.prf");
    ASSERT_GT(prf.size(), 5u);
    int phases = 0, points = 0, reflections1 = 0, reflections2 = 0;
    std::istringstream(prf[1]) >> phases >> points;
    std::istringstream(prf[2]) >> reflections1 >> reflections2;
    EXPECT_EQ(phases, 2);
    EXPECT_EQ(points, 2801);
    EXPECT_GT(reflections1, 50);
    EXPECT_EQ(reflections2, 11);
    std::vector<double> curve;  // the background file: a title, then one value per point
    {
        const std::vector<std::string> bac = test_support::Read_Lines("al2o3_mgo.bac");
        for (std::size_t k = 1; k < bac.size(); ++k) {
            std::istringstream in(bac[k]);
            for (double v = 0.0; in >> v;) curve.push_back(v);
        }
    }
    ASSERT_EQ(curve.size(), 2801u);
    int rows = 0;
    std::vector<double> difference_offsets, background_offsets;
    std::map<std::string, int> ticks;  // per tick level
    std::vector<std::string> level_order;
    for (const std::string& line : prf) {
        const std::vector<std::string> f = Tab_Fields(line);
        if (f.size() == 5) {
            const double x = std::stod(f[0]);
            const int i = int(std::lround((x - 10.0) / 0.05));
            ASSERT_EQ(i, rows);
            ++rows;
            background_offsets.push_back(back[0] * curve[std::size_t(i)] + back[1] - std::stod(f[4]));
            if (x < 148.0) difference_offsets.push_back(std::stod(f[1]) - std::stod(f[2]) - std::stod(f[3]));
        } else if (f.size() == 8 && f[6].front() == '(' && f[0].find("2Theta") == std::string::npos) {
            if (ticks[f[5]]++ == 0) level_order.push_back(f[5]);
        }
    }
    EXPECT_EQ(rows, points);
    ASSERT_EQ(level_order.size(), 2u);
    EXPECT_EQ(ticks[level_order[0]], reflections1);
    EXPECT_EQ(ticks[level_order[1]], reflections2);
    ASSERT_FALSE(difference_offsets.empty());
    for (const double o : difference_offsets) EXPECT_NEAR(o, difference_offsets.front(), 0.015);  // F8.2 columns
    // the file's curve with the refined coefficients (two decimals in the file, five in the
    // coefficients, two in the column)
    for (const double o : background_offsets) EXPECT_NEAR(o, background_offsets.front(), 0.02);

    // The rewritten control file read back with the reader.
    ASSERT_TRUE(Read_Control_File("al2o3_mgo"));
    const Pattern_Record& pattern = Per_Pattern_Block[0];
    EXPECT_EQ(pattern.Nba, 1);
    EXPECT_EQ(Job.Nph, 2);
    const auto& p1 = pattern.Phase[0];
    const auto& p2 = pattern.Phase[1];
    const std::vector<double> al = Atom_Values(phase1, "Al"), o1 = Atom_Values(phase1, "O");
    ASSERT_EQ(al.size(), 4u);
    ASSERT_EQ(o1.size(), 4u);
    struct Read_Back {
        const char* what;
        double read, ended, tolerance;
    } values[] = {
        {"zero", pattern.Pattern_Value[0], Number_After(last, " => Zero-point:"), 6e-5},
        {"background a", pattern.Pattern_Value[13], back[0], 6e-6},
        {"background b", pattern.Pattern_Value[14], back[1], 6e-6},
        {"scale 1", p1.Profile_Value[0], Number_After(phase1, " => Overall scale factor:"), 6e-5},  // G12.5
        {"scale 2", p2.Profile_Value[0], Number_After(phase2, " => Overall scale factor:"), 6e-5},
        {"U 1", p1.Profile_Value[2], widths1.at(0), 2e-6},
        {"V 1", p1.Profile_Value[3], widths1.at(1), 2e-6},
        {"W 1", p1.Profile_Value[4], widths1.at(2), 2e-6},
        {"a 1", p1.Direct_Cell[0], cell1[0], 2e-6},
        {"c 1", p1.Direct_Cell[2], cell1[2], 3e-6},
        {"gamma 1", p1.Direct_Cell[5], 120.0, 1e-6},
        {"a 2", p2.Direct_Cell[0], cell2[0], 2e-6},
        {"z Al", Atom[0].Param[2], al[2], 6e-6},
        {"B Al", Atom[0].Param[3], al[3], 6e-6},
        {"x O", Atom[1].Param[0], o1[0], 6e-6},
        {"B O", Atom[1].Param[3], o1[3], 6e-6},
    };
    for (const Read_Back& v : values) EXPECT_NEAR(v.read, v.ended, v.tolerance) << v.what;

    // A second run from the rewritten file.
    const std::vector<double> chi2 = Screen_Chi2(screen);
    ASSERT_FALSE(chi2.empty());
    ASSERT_EQ(Run_Refx({"al2o3_mgo"}, "run2.txt"), 0);
    const std::vector<double> chi2_again = Screen_Chi2(test_support::Read_File("run2.txt"));
    ASSERT_FALSE(chi2_again.empty());
    EXPECT_NEAR(chi2_again.front(), chi2.back(), 0.002 * chi2.back());  // where the first run ended
    EXPECT_NEAR(chi2_again.back(), chi2.back(), 0.01 * chi2.back());
    const int cycles = Convergence_Cycle(test_support::Read_File("al2o3_mgo.out"));
    EXPECT_GE(cycles, 1);
    EXPECT_LE(cycles, 2);
}

// The values and deviations of a summary's last results: every atom's x, y, z, B and
// occupancy, each phase's cell and scale, in the order the file gives them, named by phase and
// label.
struct Summary_Value {
    std::string name;
    double value = 0, sigma = 0;
};
std::vector<Summary_Value> Summary_Values(const std::string& sum) {
    std::vector<Summary_Value> out;
    int phase = 0;
    const std::size_t results = sum.rfind(" ==> RESULTS OF REFINEMENT:");
    const std::vector<std::string> lines = test_support::Split_Lines(sum.substr(results == std::string::npos ? 0 : results));
    const std::regex atom(R"(^ (\S+)\s+([-\d.]+)\(\s*(\d+)\)\s+([-\d.]+)\(\s*(\d+)\)\s+([-\d.]+)\(\s*(\d+)\)\s+([-\d.]+)\(\s*(\d+)\)\s+([-\d.]+)\(\s*(\d+)\))");
    // a deviation in units of the value's last digit
    const auto add = [&](const std::string& name, const std::string& v, const std::string& e) {
        const std::size_t point = v.find('.');
        const int decimals = point == std::string::npos ? 0 : int(v.size() - point - 1);
        out.push_back({std::to_string(phase) + " " + name, std::stod(v), std::stod(e) * std::pow(10.0, -decimals)});
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::smatch m;
        if (l.rfind(" => Phase No.", 0) == 0) ++phase;
        if (std::regex_search(l, m, atom)) {
            const char* what[] = {"x", "y", "z", "B", "occ"};
            for (int g = 0; g < 5; ++g) add(m[1].str() + " " + what[g], m[2 + 2 * g].str(), m[3 + 2 * g].str());
        } else if (l.rfind(" => Cell parameters", 0) == 0) {
            for (int c = 1; c <= 6 && i + std::size_t(c) < lines.size(); ++c) {
                std::istringstream row(lines[i + std::size_t(c)]);
                double v = 0, e = 0;
                if (row >> v >> e) out.push_back({std::to_string(phase) + " cell " + std::to_string(c), v, e});
            }
        } else if (l.rfind(" => overall scale factor :", 0) == 0) {
            std::istringstream row(l.substr(26));
            double v = 0, e = 0;
            if (row >> v >> e) out.push_back({std::to_string(phase) + " scale", v, e});
        }
    }
    return out;
}

// A job run again from the control file it wrote back starts where it ended: its first Chi2
// is the run's last, and no value moves by more than half a deviation. The jobs start from a
// cell a few tenths of a per cent off, so that their peaks move in the first cycles: the
// two-phase neutron job with the corundum a at 4.745 (0.3 % low), the X-ray example with
// every axis 0.2 % low, with the reflections ordered once (Ias 0) and at every cycle (Ias 1).
// The intensity factor of each reflection (Lorentz factor 1 / (sin^2 theta cos theta) and its
// kin) follows the reflection where the cycles move it: kept at the starting cell it differs
// from the refined cell's by up to 3 % at 147 degrees, and the rerun started at 1.2344 for the
// run's 1.2289 and moved the scale by 6.5 deviations.
TEST(Refx_Golden_Jobs, RerunFromTheWrittenFileStartsWhereTheRunEnded) {
    struct Case {
        const char* what;
        const char* code;
        std::vector<std::pair<std::string, std::string>> edits;
    };
    const std::string pbso4_flags = "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::string pbso4_cell = "   8.465000   5.387000   6.945000";
    const std::string pbso4_job = "   0   7   1   0   2   0   1   0   0   0   ";
    const Case cases[] = {
        {"corundum and periclase, corundum a 0.3 % low", "al2o3_mgo",
         {{"   4.758000   4.758000  12.990000", "   4.745000   4.745000  12.990000"}}},
        {"PbSO4, cell 0.2 % low, Ias 0", "pbso4",
         {{"   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0", pbso4_flags},
          {"   8.480000   5.400000   6.960000", pbso4_cell},
          {"\n  10  0.01", "\n  30  0.01"}}},
        {"PbSO4, cell 0.2 % low, Ias 1", "pbso4",
         {{"   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0", pbso4_flags},
          {"   8.480000   5.400000   6.960000", pbso4_cell},
          {"\n  10  0.01", "\n  30  0.01"},
          {pbso4_job + "0   0", pbso4_job + "1   0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_golden_rerun", true);
        const std::string code = c.code;
        std::string rcf;
        if (code == "pbso4") {
            rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
            fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
        } else {
            const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
            rcf = test_support::Read_File(data / "al2o3_mgo.rcf");
            for (const char* f : {"al2o3_mgo.dat", "al2o3_mgo.bac"}) fs::copy_file(data / f, f);
        }
        for (const auto& [from, to] : c.edits) Replace_Once(rcf, from, to);
        std::ofstream(code + ".rcf", std::ios::binary) << rcf;

        ASSERT_EQ(Run_Refx({code}, "run1.txt"), 0);
        const std::vector<double> chi2 = Screen_Chi2(test_support::Read_File("run1.txt"));
        const std::vector<Summary_Value> ended = Summary_Values(test_support::Read_File(code + ".sum"));
        ASSERT_GT(chi2.size(), 2u);
        ASSERT_GT(ended.size(), 10u);
        ASSERT_NE(test_support::Read_File(code + ".rcf"), rcf);  // written back

        ASSERT_EQ(Run_Refx({code}, "run2.txt"), 0);
        const std::vector<double> chi2_again = Screen_Chi2(test_support::Read_File("run2.txt"));
        const std::vector<Summary_Value> again = Summary_Values(test_support::Read_File(code + ".sum"));
        ASSERT_FALSE(chi2_again.empty());
        EXPECT_NEAR(chi2_again.front(), chi2.back(), 0.001 * chi2.back());
        ASSERT_EQ(again.size(), ended.size());
        for (std::size_t i = 0; i < ended.size(); ++i) {
            ASSERT_EQ(again[i].name, ended[i].name);
            if (ended[i].sigma > 0) {
                EXPECT_LE(std::fabs(again[i].value - ended[i].value), 0.5 * ended[i].sigma) << ended[i].name;
            }
        }
    }
}

// With the reflections ordered once, in the first cycle (Ias 0), the run's final Chi2, its
// number of points with Bragg contributions (N-P+C) and the analysis of the summary are those of
// the values written back, not of the windows the starting values gave the points: a run from
// the written file starts at the run's last Chi2 over the same points and names the same first
// and last reflections. The bundled X-ray example as shipped (its cell moves by 0.04 %) once
// ended at 1.0795 over 5169 points where its rerun started at 1.0803 over 5165, naming 117.770
// for the last reflection where the refined cell puts (0 6 0) at 117.782; the time-of-flight job
// with the cell and Dtt1 displaced ended at 1.0766 (2868) for a rerun's 1.0736 (2876). The
// values written back carry seven significant digits, which move Chi2 by up to a unit of its
// fourth decimal (the example: 1.0804 for 1.0803), as they do with the reflections ordered at
// every cycle. The last N-P+C of the summary counts the points with Bragg contributions.
TEST(Refx_Golden_Jobs, RerunWithReflectionsOrderedOnceStartsAtTheFinalChi2) {
    struct Case {
        const char* what;
        fs::path data;
        const char* code;
        std::string flags;  // the output flags with Rcf 1 and Ana 1
    };
    const Case cases[] = {
        {"PbSO4 X-ray example", fs::path(REFX_EXAMPLES), "pbso4",
         "   0   0   1   0   1   0   0   0   0   0   0   0   0   0   0   0   1"},
        {"PbSO4 time of flight, cell and Dtt1 displaced", fs::path(REFINORA_TEST_DATA) / "tof_cell_dtt1", "pbso4_tof",
         "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   1"},
    };
    const std::string reflections_line = "2theta(degrees)/T.O.F(microsecs)/Energy(KeV) =>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_golden_rerun_ias0", true);
        const std::string code = c.code;
        std::string rcf = test_support::Read_File(c.data / (code + ".rcf"));
        fs::copy_file(c.data / (code + ".dat"), code + ".dat");
        // the flags line after "!Ipr Ppl Ioc Mat Rcf ..."
        const std::size_t head = rcf.find("!Ipr Ppl Ioc Mat Rcf");
        ASSERT_NE(head, std::string::npos);
        const std::size_t line = rcf.find('\n', head) + 1;
        rcf.replace(line, rcf.find('\n', line) - line, c.flags);
        {  // Ias, the eleventh flag of the job line, is 0
            const std::size_t job = rcf.find('\n', rcf.find("!Job Npr Nph")) + 1;
            std::istringstream flags(rcf.substr(job, rcf.find('\n', job) - job));
            int ias = -1;
            for (int k = 0; k < 11; ++k) flags >> ias;
            ASSERT_EQ(ias, 0);
        }
        std::ofstream(code + ".rcf", std::ios::binary) << rcf;

        ASSERT_EQ(Run_Refx({code}, "run1.txt"), 0);
        const std::vector<double> chi2 = Screen_Chi2(test_support::Read_File("run1.txt"));
        const std::string summary = test_support::Read_File(code + ".sum");
        ASSERT_NE(test_support::Read_File(code + ".out").find("Convergence reached"), std::string::npos);
        ASSERT_NE(test_support::Read_File(code + ".rcf"), rcf);  // written back

        ASSERT_EQ(Run_Refx({code}, "run2.txt"), 0);
        const std::vector<double> chi2_again = Screen_Chi2(test_support::Read_File("run2.txt"));
        const std::string summary_again = test_support::Read_File(code + ".sum");
        ASSERT_FALSE(chi2.empty());
        ASSERT_FALSE(chi2_again.empty());
        EXPECT_NEAR(chi2_again.front(), chi2.back(), 1.5e-4);
        // the last N-P+C of the summary counts the points with Bragg contributions
        const std::string npc = "=> N-P+C:";
        EXPECT_EQ(Number_After(summary_again, npc, summary_again.rfind(npc)), Number_After(summary, npc, summary.rfind(npc)));
        // the position of the last reflection (the first one may differ: the list is generated
        // over the range of the starting values)
        const auto last_reflection = [&reflections_line](const std::string& text) {
            std::istringstream in(text.substr(text.find(reflections_line) + reflections_line.size(), 40));
            double first = NAN, last = NAN;
            in >> first >> last;
            return last;
        };
        ASSERT_NE(summary.find(reflections_line), std::string::npos);
        ASSERT_NE(summary_again.find(reflections_line), std::string::npos);
        EXPECT_EQ(last_reflection(summary_again), last_reflection(summary));
    }
}

// Nickel on one time-of-flight bank with the scale started at 0.1 where the data want 207:
// the first cycle takes beta0 below zero and a to 4.80 A, where the back-to-back profile is
// not finite and the phase drops out of the calculation, so that every phase parameter loses
// its derivative. The run stops there with status 1 and says so; it writes no control file
// (the user's stays as it was, also with a data file named on the command line, which asks
// for the rewrite), no CIF (Rpa -1), no sequence record and no results with values that are
// not numbers. It once ended "Convergence reached", status 0, with a = 4.80378(NaN) in the
// summary and the values written over the control file. Its listing gives the background's
// origin, 10000 microseconds, in full.
TEST(Refx_Golden_Jobs, TimeOfFlightRunThatCannotBeComputedStopsAndWritesNothing) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "tof_not_finite";
    struct Case {
        std::vector<std::string> args;
        const char* rpa;
    };
    const Case cases[] = {{{"ni", "ni_tof.dat"}, " 0"}, {{"ni"}, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        test_support::Scratch_Directory dir("refx_golden_not_finite", true);
        std::string rcf = test_support::Read_File(data / "ni.rcf");
        // Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
        Replace_Once(rcf, "   0   0   1   0   1   0   0   0   0   3   0  -1",
                     std::string("   0   0   1   0   1   0   0   0   0   3   0  ") + c.rpa);
        std::ofstream("ni.rcf", std::ios::binary) << rcf;
        fs::copy_file(data / "ni_tof.dat", c.args.size() == 1 ? "ni.dat" : "ni_tof.dat");

        EXPECT_EQ(Run_Refx(c.args, "run.txt"), 1);
        const std::string screen = test_support::Read_File("run.txt");
        EXPECT_NE(screen.find("==> The model cannot be computed at cycle 2"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Beta0_ph1_pat1"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Convergence reached"), std::string::npos);
        EXPECT_EQ(screen.find("Normal end"), std::string::npos);
        EXPECT_EQ(test_support::Read_File("ni.rcf"), rcf);
        EXPECT_FALSE(fs::exists("ni.new"));
        EXPECT_FALSE(fs::exists("ni.cif"));
        EXPECT_FALSE(fs::exists("ni.seq"));
        const std::string summary = test_support::Read_File("ni.sum");
        EXPECT_EQ(summary.find("NaN"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("RESULTS OF REFINEMENT"), std::string::npos);
        EXPECT_NE(summary.find("==> The model cannot be computed at cycle 2"), std::string::npos);
        EXPECT_NE(test_support::Read_File("ni.out").find(" => Origin of polynomial at 2theta/TOF/E(KeV):    10000.000  \n"),
                  std::string::npos);
    }
}

// The weight fractions of the same job and their deviations, with the control file written
// back (Rcf 1) and not (Rcf 0): the deviations are the propagation of the scale factors'
// covariance and the volumes' deviations (Hill and Howard), computed here from the inverse of
// the normal matrix the listing prints (Mat 3) and the values of the .seq record (Rpa -3).
// With Rcf 1 they were 0.00: the scale covariance was read after the control file was written,
// through codewords taken for multipliers.
TEST(Refx_Golden_Jobs, WeightFractionDeviationsDoNotDependOnWritingTheControlFileBack) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    const std::string original = test_support::Read_File((data / "al2o3_mgo.rcf").string());
    const std::string flags = "\n   0   0   1   0   1   0   0   0   0   3   0   0   0";
    std::vector<double> sigma_by_rcf;
    for (const char* rcf_flag : {"0", "1"}) {
        SCOPED_TRACE(std::string("Rcf ") + rcf_flag);
        test_support::Scratch_Directory dir(std::string("refx_golden_fractions_rcf") + rcf_flag, true);
        for (const char* f : {"al2o3_mgo.dat", "al2o3_mgo.bac"}) fs::copy_file(data / f, f);
        std::string rcf = original;
        const std::size_t at = rcf.find(flags);
        ASSERT_NE(at, std::string::npos);
        rcf.replace(at, flags.size(), std::string("\n   0   0   1   3   ") + rcf_flag + "   0   0   0   0   3   0  -3   0");
        std::ofstream("al2o3_mgo.rcf", std::ios::binary) << rcf;
        ASSERT_EQ(Run_Refx({"al2o3_mgo"}, "run.txt"), 0) << test_support::Read_File("run.txt");

        // The .seq record: per phase the volume and the weight fraction with their deviations,
        // then every parameter with its value and deviation.
        std::map<std::string, std::pair<double, double>> seq;
        std::vector<std::string> names;  // parameter names by number
        std::vector<std::pair<double, double>> volume, fraction;
        for (const std::string& line : test_support::Read_Lines("al2o3_mgo.seq")) {
            std::istringstream in(line);
            int n = 0;
            std::string word;
            double v = 0.0, s = 0.0;
            if (!(in >> n >> word)) continue;
            if (word == "Unit_Cell_Volume:" && in >> v >> s) volume.emplace_back(v, s);
            else if (word == "Weight_Fraction:" && in >> v >> s) fraction.emplace_back(v, s);
            else if (in >> v >> s && word.back() != ':') {
                names.resize(std::max<std::size_t>(names.size(), std::size_t(n)));
                names[std::size_t(n - 1)] = word;
                seq[word] = {v, s};
            }
        }
        ASSERT_EQ(volume.size(), 2u);
        ASSERT_EQ(fraction.size(), 2u);
        const auto number = [&](const std::string& name) {
            return int(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
        };
        const int n1 = number("Scale_ph1_pat1"), n2 = number("Scale_ph2_pat1");
        ASSERT_LE(n1, int(names.size()));
        ASSERT_LE(n2, int(names.size()));

        // Row n of the inverse matrix in the listing: the row number, then one value per parameter.
        const std::string listing = test_support::Read_File("al2o3_mgo.out");
        const std::size_t matrix = listing.find(" ==> Inverse of the LSQ matrix and final list of shifts:");
        ASSERT_NE(matrix, std::string::npos);
        // (the line of column numbers above the rows has one number less than a row)
        std::istringstream rows(listing.substr(matrix));
        std::map<int, std::vector<double>> inverse;
        for (std::string line; std::getline(rows, line) && inverse.size() < names.size();) {
            std::istringstream in(line);
            int row = 0;
            std::vector<double> values;
            if (!(in >> row)) continue;
            for (double v = 0.0; in >> v;) values.push_back(v);
            if (values.size() == names.size() + 1) inverse.emplace(row, values);
        }
        ASSERT_EQ(inverse[n1].size(), names.size() + 1);  // and the shift
        const double s1 = seq["Scale_ph1_pat1"].first, s2 = seq["Scale_ph2_pat1"].first;
        // the listed matrix is the covariance: its diagonal gives the deviations of the record
        EXPECT_NEAR(std::sqrt(inverse[n1][std::size_t(n1 - 1)]), seq["Scale_ph1_pat1"].second, 0.01 * seq["Scale_ph1_pat1"].second);
        const double var1 = inverse[n1][std::size_t(n1 - 1)] / (s1 * s1) +
                            std::pow(volume[0].second / volume[0].first, 2);
        const double var2 = inverse[n2][std::size_t(n2 - 1)] / (s2 * s2) +
                            std::pow(volume[1].second / volume[1].first, 2);
        const double cov = inverse[n1][std::size_t(n2 - 1)] / (s1 * s2);
        const double f1 = fraction[0].first / 100.0, f2 = fraction[1].first / 100.0;
        const double expected = 100.0 * f1 * f2 * std::sqrt(var1 + var2 - 2.0 * cov);
        EXPECT_NEAR(fraction[0].first + fraction[1].first, 100.0, 1e-4);
        EXPECT_GT(expected, 0.05);
        for (int p = 0; p < 2; ++p) EXPECT_NEAR(fraction[std::size_t(p)].second, expected, 0.01 * expected) << p;
        sigma_by_rcf.push_back(fraction[0].second);

        // the summary says the same, to its two decimals
        const std::string sum = test_support::Read_File("al2o3_mgo.sum");
        const std::size_t fract = sum.find("Fract(%):");
        ASSERT_NE(fract, std::string::npos);
        const std::size_t open = sum.find('(', fract + 9);
        EXPECT_NEAR(First_Number(sum.substr(open + 1)), expected, 0.006);
    }
    ASSERT_EQ(sigma_by_rcf.size(), 2u);
    EXPECT_NEAR(sigma_by_rcf[0], sigma_by_rcf[1], 1e-6 * sigma_by_rcf[0]);
}

// The final list's standard deviation of each refined parameter, by name ("NaN" reads as NaN).
std::map<std::string, double> Final_Sigmas(const std::string& listing) {
    std::map<std::string, double> out;
    const std::string key = "      ->  Parameter number";
    for (const std::string& line : test_support::Split_Lines(listing)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t colon = line.find(':'), open = line.find("( +/-"), close = line.rfind(')');
        if (colon == std::string::npos || open == std::string::npos || close == std::string::npos) continue;
        std::istringstream name(line.substr(colon + 1));
        std::string n;
        name >> n;
        out[n] = std::strtod(line.substr(open + 5, close - open - 5).c_str(), nullptr);
    }
    return out;
}

// Positions Zero + Dtt1 d make the three cell lengths and Dtt1 nearly one parameter: the
// normal matrix is near-singular, and its inverse, summed in single precision, is not even
// positive definite. Every cycle says so in the listing and on the screen, naming c as the
// combination of Dtt1, a and b that the data leave undetermined, and the run names them at its
// end; a deviation that cannot be computed is printed NaN, never 0 (a, b and c had 0.0000000
// in every cycle, Dtt1 and Sig-1 the root of a negative variance's modulus). The pivot of c
// lies near the limit of single precision: found dependent in cycle 1, it stays so in every
// cycle (it was tied in some cycles and shifted freely in others, and the run diverged in the
// sanitizer build). With Dtt1 fixed the same job is an ordinary one: no warning, every
// deviation finite and positive.
TEST(Refx_Golden_Jobs, TimeOfFlightCellRefinedWithDtt1IsReportedNearSingular) {
    test_support::Scratch_Directory dir("refx_golden_tof_dtt1", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "tof_cell_dtt1";
    for (const char* f : {"pbso4_tof.rcf", "pbso4_tof.dat"}) fs::copy_file(data / f, f);
    const std::string control = test_support::Read_File("pbso4_tof.rcf");
    ASSERT_EQ(Run_Refx({"pbso4_tof"}, "run.txt"), 0);
    const std::string screen = test_support::Read_File("run.txt");
    const std::string listing = test_support::Read_File("pbso4_tof.out");
    const std::string warning = " => W A R N I N G: parameters the data do not determine at cycle:";
    const std::string tied = "Cell_C_ph1_pat1: its column is a combination of Dtt1_pat1, Cell_A_ph1_pat1";
    int warnings = 0, ties = 0;
    for (std::size_t at = listing.find(warning); at != std::string::npos; at = listing.find(warning, at + 1)) ++warnings;
    for (std::size_t at = listing.find(tied); at != std::string::npos; at = listing.find(tied, at + 1)) ++ties;
    const std::string cycle_key = "===================>>> CYCLE:";
    int cycles = 0;
    for (std::size_t at = screen.find(cycle_key); at != std::string::npos; at = screen.find(cycle_key, at + 1)) ++cycles;
    EXPECT_GE(warnings, 2);
    EXPECT_EQ(ties, warnings);
    EXPECT_EQ(warnings, cycles) << screen;  // every cycle, not some
    EXPECT_NE(screen.find(warning), std::string::npos);
    EXPECT_NE(screen.find(" => The data do not determine: Dtt1_pat1, Cell_A_ph1_pat1"), std::string::npos) << screen;
    EXPECT_NE(listing.find("Convergence reached"), std::string::npos);
    // The cycle listing: a, b and c (value, shift, deviation) never with a deviation of 0.
    int blocks = 0;
    for (std::size_t at = listing.find(" => Cell parameters:"); at != std::string::npos;
         at = listing.find(" => Cell parameters:", at + 1)) {
        std::istringstream in(listing.substr(at));
        std::string line;
        std::getline(in, line);
        for (int k = 0; k < 3 && std::getline(in, line); ++k) {
            std::istringstream row(line);
            std::string value, shift, sigma;
            row >> value >> shift >> sigma;
            const double s = std::strtod(sigma.c_str(), nullptr);
            EXPECT_TRUE(std::isnan(s) || s > 0.0) << line;
        }
        ++blocks;
    }
    EXPECT_GT(blocks, 1);
    const std::map<std::string, double> sigmas = Final_Sigmas(listing);
    for (const char* name : {"Dtt1_pat1", "Cell_A_ph1_pat1", "Cell_B_ph1_pat1", "Cell_C_ph1_pat1"}) {
        ASSERT_EQ(sigmas.count(name), 1u) << name;
        EXPECT_TRUE(std::isnan(sigmas.at(name)) || sigmas.at(name) > 0.0) << name << " " << sigmas.at(name);
    }
    // The summary explains its NaN deviations as the listing does.
    const std::string summary = test_support::Read_File("pbso4_tof.sum");
    if (summary.find("NaN") != std::string::npos) {
        EXPECT_NE(summary.find("printed as NaN"), std::string::npos) << summary;
    }

    // Dtt1 fixed (parameter 2 goes to c): the ordinary job.
    std::string fixed = control;
    const auto replace = [&fixed](const std::string& from, const std::string& to) { Replace_Once(fixed, from, to); };
    replace("  4998.000 21.00", "  4998.000  0.00");
    replace("   41.00000   61.00000   71.00000", "   41.00000   61.00000   21.00000");
    replace("    7    !Number", "    6    !Number");
    test_support::Write_File("pbso4_tof.rcf", fixed);
    ASSERT_EQ(Run_Refx({"pbso4_tof"}, "fixed.txt"), 0);
    const std::string ordinary = test_support::Read_File("pbso4_tof.out");
    EXPECT_EQ(ordinary.find(warning), std::string::npos);
    EXPECT_EQ(test_support::Read_File("fixed.txt").find(warning), std::string::npos);
    const std::map<std::string, double> fixed_sigmas = Final_Sigmas(ordinary);
    EXPECT_EQ(fixed_sigmas.size(), 6u);
    for (const auto& [name, s] : fixed_sigmas) EXPECT_TRUE(std::isfinite(s) && s > 0.0) << name << " " << s;
}

// The final value of parameter `name` in the listing's closing list ("Parameter number  23 :
// SL_asym_ph1_pat1  0.36438E-01( +/- ...)"), NaN when it is not there.
double Final_Value(const std::string& listing, const std::string& name) {
    const std::string key = "      ->  Parameter number";
    double value = NAN;
    for (const std::string& line : test_support::Split_Lines(listing)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream in(line.substr(colon + 1));
        std::string n;
        in >> n;
        if (n == name) in >> value;
    }
    return value;
}

// The bundled example's job converged with S_L = D_L = 0.001, with one axial length freed
// from `start` (S_L D_L), with or without the limits line of S_L (0 to 0.05), written as
// pbso4.rcf beside the example's pattern in the current directory.
void Write_Axial_Job(const std::string& freed, bool limits, const std::string& start) {
    std::string text = test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "axial_lengths" / "pbso4_axial.rcf");
    const auto replace = [&text](const std::string& from, const std::string& to) { Replace_Once(text, from, to); };
    replace("0.00100  0.00100\n", start + "\n");
    if (freed == "DL_asym_ph1_pat1") {
        replace("     231.00     0.00\n", "     0.00     231.00\n");
        replace("0  S_L\n", "0  D_L\n");
    }
    if (!limits) {
        replace("\n   1   0   0   1   0   0   0\n", "\n   1   0   0   0   0   0   0\n");
        replace("!  Limits for selected parameters :\n   23     0.00000     0.05000      0.0010   0  S_L\n", "");
    }
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    std::ofstream("pbso4.rcf", std::ios::binary) << text;
}

// The X-ray job of the bundled example refined to convergence with S_L = D_L = 0.001 fixed
// (Rwp 10.1 %), then one axial length freed. The derivative the cycle uses agrees with the
// slope of Chi2 over S_L (at 0.001: -23.5 from the normal equations, -24 +- 1 from Chi2 at
// 0.0005 and 0.0015; at 0.01: -177.6 and -177), but with D_L small a peak changes nearly with
// the square of S_L (its S_L derivative is about 6100 S_L times its height at 20 degrees, from
// 0.0002 to 0.01), so the Gauss-Newton shift from s0 towards s is about (s^2 - s0^2) / 2 s0:
// with everything else fixed Chi2 is least near 0.02 and the normal equations ask for +0.19
// from 0.001 (+0.015 from 0.01). The whole job took S_L to 0.64 in its first cycle and
// settled at Rwp 55 %. With a limits line (0 to 0.05) the first cycle stops at the limit and
// the cycles come down to S_L = 0.0364 (Rwp 3.8 %); started from 0.01 the shifts are near
// enough to the surface without limits. D_L alone behaves as S_L does.
TEST(Refx_Golden_Jobs, AxialLengthFreedFromTheConvergedModelConverges) {
    struct Case {
        const char* what;
        const char* name;  // the freed parameter's name in the listing
        bool limits;
        const char* start;  // S_L D_L
    } cases[] = {
        {"S_L from 0.001 within 0 to 0.05", "SL_asym_ph1_pat1", true, "0.00100  0.00100"},
        {"D_L from 0.001 within 0 to 0.05", "DL_asym_ph1_pat1", true, "0.00100  0.00100"},
        {"S_L from 0.01 without limits", "SL_asym_ph1_pat1", false, "0.01000  0.00100"},
    };
    for (const Case& c : cases) {
        test_support::Scratch_Directory dir("refx_golden_axial", true);
        Write_Axial_Job(c.name, c.limits, c.start);
        ASSERT_EQ(Run_Refx({"pbso4"}, "run.txt"), 0) << c.what;
        const std::string screen = test_support::Read_File("run.txt");
        EXPECT_NE(screen.find("Convergence reached at this CYCLE"), std::string::npos) << c.what << "\n" << screen;
        const std::size_t last = screen.rfind(" Rwp:");
        ASSERT_NE(last, std::string::npos) << c.what;
        EXPECT_LE(First_Number(screen.substr(last + 5, 20)), 10.0) << c.what;
        const double value = Final_Value(test_support::Read_File("pbso4.out"), c.name);
        EXPECT_GT(value, 0.0) << c.what;
        EXPECT_LT(value, 0.045) << c.what << ": below the limit, not held at it";
        EXPECT_NEAR(value, 0.0364, 0.001) << c.what;
    }
}

// Freed from 0.001 without limits, the first shift of S_L overshoots and the cycles settle in a
// fit far worse than the one they started from: the run ends as a divergence with status 1 and
// the way out, not as converged.
TEST(Refx_Golden_Jobs, AxialLengthFreedFromASmallValueWithoutLimitsEndsAsDivergence) {
    test_support::Scratch_Directory dir("refx_golden_axial_divergence", true);
    Write_Axial_Job("SL_asym_ph1_pat1", false, "0.00100  0.00100");
    EXPECT_EQ(Run_Refx({"pbso4"}, "run.txt"), 1);
    const std::string screen = test_support::Read_File("run.txt");
    EXPECT_EQ(screen.find("Convergence reached"), std::string::npos) << screen;
    const std::string listing = test_support::Read_File("pbso4.out");
    const std::string summary = test_support::Read_File("pbso4.sum");
    const std::string growth = " ==> DIVERGENCE!!, Chi2 grew from";
    for (const std::string* text : {&screen, &listing, &summary}) {
        const std::size_t at = text->find(growth);
        ASSERT_NE(at, std::string::npos) << *text;
        // From the converged model's Chi2 in cycle 1 to many times that.
        const double least = First_Number(text->substr(at + growth.size(), 14));
        const std::string cycle = " at cycle ";
        EXPECT_EQ(text->substr(at + growth.size() + 14, cycle.size() + 2), cycle + "1 ") << *text;
        const double final_chi2 = Number_After(*text, " to", at + growth.size() + 14);
        EXPECT_GT(final_chi2, 10.0 * least) << *text;
        EXPECT_NE(text->find("Lower the relaxation factors R_at R_an R_pr R_gl", at), std::string::npos) << *text;
        EXPECT_NE(text->find("give the parameters freed a limits line (Nre), or start them nearer their expected values", at),
                  std::string::npos)
            << *text;
    }
}

// The lines of `text` that contain `key`.
std::vector<std::string> Lines_With(const std::string& text, const std::string& key) {
    std::vector<std::string> lines;
    for (const std::string& line : test_support::Split_Lines(text))
        if (line.find(key) != std::string::npos) lines.push_back(line);
    return lines;
}

int Count_Of(const std::string& text, const std::string& key) {
    int n = 0;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
    return n;
}

// The time-of-flight job with the peak widths refined beside the cell and Dtt1, from the
// simulation's values (scripts/tests/make_tof_cell_dtt1_job.py). The relative pivot of c after
// Dtt1, a and b lies between 1e-6 and 1e-4 (a profile of the weighted sum of squares with Dtt1
// fixed at five values gives sigma(Dtt1) about 6 on these data): from cycle 1 on, c is tied to
// Dtt1, a and b, the four are named, and no output gives them a deviation. Tied only from a
// later cycle, the first ones had moved Dtt1 to 10001.02 along the valley, and the tied
// solution gave it a deviation of 0.002. The widths, which change little along the valley,
// keep the deviations they have with Dtt1 fixed and are never called a combination. No cycle
// moves along the valley: the cell and Dtt1 stay at their start.
TEST(Refx_Golden_Jobs, TimeOfFlightCellAndDtt1AreNamedUndeterminedInEveryOutput) {
    test_support::Scratch_Directory dir("refx_golden_tof_widths", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "tof_cell_dtt1";
    for (const char* f : {"pbso4_tof_widths.rcf", "pbso4_tof_widths.dat"}) fs::copy_file(data / f, f);
    const std::string control = test_support::Read_File("pbso4_tof_widths.rcf");
    ASSERT_EQ(Run_Refx({"pbso4_tof_widths"}, "run.txt"), 0);
    const std::string screen = test_support::Read_File("run.txt");
    const std::string listing = test_support::Read_File("pbso4_tof_widths.out");
    const std::string summary = test_support::Read_File("pbso4_tof_widths.sum");
    const std::string cif = test_support::Read_File("pbso4_tof_widths.cif");

    EXPECT_NE(screen.find(" => The data do not determine: Dtt1_pat1, Cell_A_ph1_pat1, Cell_B_ph1_pat1, Cell_C_ph1_pat1\n"),
              std::string::npos)
        << screen;
    const std::vector<std::string> ties = Lines_With(screen, "its column is a combination of");
    const int cycles = Count_Of(screen, "===================>>> CYCLE:");
    EXPECT_GE(cycles, 2);
    EXPECT_EQ(int(ties.size()), cycles) << screen;  // from the first cycle, in each
    for (const std::string& line : ties)
        EXPECT_EQ(line, " =>        Cell_C_ph1_pat1: its column is a combination of Dtt1_pat1, Cell_A_ph1_pat1, Cell_B_ph1_pat1");

    // The listing: NaN for the four, the deviations of the others finite.
    const std::map<std::string, double> sigmas = Final_Sigmas(listing);
    const std::vector<std::string> named = {"Dtt1_pat1", "Cell_A_ph1_pat1", "Cell_B_ph1_pat1", "Cell_C_ph1_pat1"};
    ASSERT_EQ(sigmas.size(), 9u);
    for (const auto& [name, sigma] : sigmas) {
        const bool undetermined = std::find(named.begin(), named.end(), name) != named.end();
        EXPECT_EQ(std::isnan(sigma), undetermined) << name << " " << sigma;
        if (!undetermined) EXPECT_GT(sigma, 0.0) << name;
    }
    // No move along the valley: the start was the simulation's.
    const std::map<std::string, double> start = {
        {"Dtt1_pat1", 10000.0}, {"Cell_A_ph1_pat1", 8.482}, {"Cell_B_ph1_pat1", 5.398}, {"Cell_C_ph1_pat1", 6.959}};
    for (const auto& [name, value] : start) EXPECT_NEAR(Final_Value(listing, name), value, 2.0e-5 * value) << name;

    // The summary: the cell lengths and Dtt1 with NaN.
    const std::size_t cell = summary.find(" => Cell parameters      :");
    ASSERT_NE(cell, std::string::npos) << summary;
    const std::vector<std::string> rows = test_support::Split_Lines(summary.substr(cell));
    ASSERT_GE(rows.size(), 7u);
    for (int k = 1; k <= 3; ++k) EXPECT_NE(rows[std::size_t(k)].find("NaN"), std::string::npos) << rows[std::size_t(k)];
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(rows[std::size_t(k)].find("NaN"), std::string::npos) << rows[std::size_t(k)];
    const std::vector<std::string> dtt1 = Lines_With(summary, " => T.O.F.- dtt1");
    ASSERT_EQ(dtt1.size(), 1u);
    EXPECT_NE(dtt1[0].find("NaN"), std::string::npos) << dtt1[0];
    EXPECT_EQ(Lines_With(summary, "FWHM sig-2,1,0")[0].find("NaN"), std::string::npos);

    // The CIF: each length written alone with its mark.
    for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c"}) {
        const std::vector<std::string> lines = Lines_With(cif, item);
        ASSERT_EQ(lines.size(), 1u) << item;
        EXPECT_EQ(lines[0].find('('), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("  # s.u. not determined by the data"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(Lines_With(cif, "_cell_angle_alpha")[0].find('#'), std::string::npos);

    // Dtt1 fixed (its code to 0, Gam-1 renumbered 2): the widths as in the full run.
    std::string fixed = control;
    const auto replace = [&fixed](const std::string& from, const std::string& to) { Replace_Once(fixed, from, to); };
    replace(" 10000.000 21.00", " 10000.000  0.00");
    replace("      0.00     91.00      0.00", "      0.00     21.00      0.00");
    replace("    9    !Number", "    8    !Number");
    test_support::Write_File("pbso4_tof_widths.rcf", fixed);
    ASSERT_EQ(Run_Refx({"pbso4_tof_widths"}, "fixed.txt"), 0);
    EXPECT_EQ(test_support::Read_File("fixed.txt").find("do not determine"), std::string::npos);
    const std::string ordinary = test_support::Read_File("pbso4_tof_widths.out");
    const std::map<std::string, double> fixed_sigmas = Final_Sigmas(ordinary);
    for (const char* name : {"Sig-2_ph1_pat1", "Sig-1_ph1_pat1", "Gam-1_ph1_pat1", "Scale_ph1_pat1"}) {
        ASSERT_EQ(fixed_sigmas.count(name), 1u) << name;
        EXPECT_NEAR(sigmas.at(name), fixed_sigmas.at(name), 0.02 * fixed_sigmas.at(name)) << name;
        EXPECT_NEAR(Final_Value(listing, name), Final_Value(ordinary, name), 0.1 * fixed_sigmas.at(name)) << name;
    }
}

// ZnO in P 63 m c with both z refined: the group is polar, and nothing fixes the origin along
// c (scripts/tests/make_polar_origin_job.py). z of O is tied to z of Zn from cycle 1, both are
// named, and each shows no deviation in the listing, "( NaN)" in the summary's atom table (it
// read "(   0)") and the mark in the CIF (where the value stood alone, as a fixed one does).
// The ties shift the two z in opposite ways: their sum, the origin, stays where it started.
TEST(Refx_Golden_Jobs, PolarOriginLeftFreeShowsNoDeviationInEveryOutput) {
    test_support::Scratch_Directory dir("refx_golden_polar_origin", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "polar_origin";
    for (const char* f : {"zno.rcf", "zno.dat"}) fs::copy_file(data / f, f);
    ASSERT_EQ(Run_Refx({"zno"}, "run.txt"), 0);
    const std::string screen = test_support::Read_File("run.txt");
    const std::string listing = test_support::Read_File("zno.out");
    const std::string summary = test_support::Read_File("zno.sum");
    const std::string cif = test_support::Read_File("zno.cif");
    EXPECT_NE(screen.find(" => The data do not determine: Z_Zn_ph1, Z_O_ph1\n"), std::string::npos) << screen;
    const std::map<std::string, double> sigmas = Final_Sigmas(listing);
    ASSERT_EQ(sigmas.size(), 14u);
    for (const auto& [name, sigma] : sigmas)
        EXPECT_EQ(std::isnan(sigma), name == "Z_Zn_ph1" || name == "Z_O_ph1") << name << " " << sigma;
    const double z_zn = Final_Value(listing, "Z_Zn_ph1"), z_o = Final_Value(listing, "Z_O_ph1");
    EXPECT_NEAR(z_zn + z_o, 0.38, 1.0e-5);
    EXPECT_NEAR(z_o - z_zn, 0.3819, 0.002);  // the simulated value

    for (const char* label : {" Zn ", " O  "}) {
        const std::vector<std::string> rows = Lines_With(summary, label);
        ASSERT_FALSE(rows.empty()) << label;
        const std::string& row = rows.front();  // x(0) y(0) z(NaN) B(digits) occ(0)
        EXPECT_EQ(Count_Of(row, "( NaN)"), 1) << row;
        EXPECT_EQ(Count_Of(row, "(   0)"), 2) << row;
    }
    for (const char* label : {" Zn ", " O "}) {
        const std::vector<std::string> rows = Lines_With(cif, label);
        ASSERT_EQ(rows.size(), 1u) << label;
        EXPECT_NE(rows[0].find("Uiso"), std::string::npos) << rows[0];
        EXPECT_NE(rows[0].find(" # s.u. of z not determined by the data"), std::string::npos) << rows[0];
    }
    EXPECT_EQ(Lines_With(cif, "_cell_length_a")[0].find('#'), std::string::npos);
    // The marked file reads back in gemmi and cctbx with the values the listing gives.
    test_support::Cif_Read_Back expected;
    const double a = Final_Value(listing, "Cell_A_ph1_pat1"), c = Final_Value(listing, "Cell_C_ph1_pat1");
    expected.cell = {a, a, c, 90.0, 90.0, 120.0};
    expected.operators = {"x,y,z",     "x-y,x,z+1/2", "-y,x-y,z",     "-x,-y,z+1/2", "-x+y,-x,z",     "y,-x+y,z+1/2",
                          "y,x,z+1/2", "x,x-y,z",     "x-y,-y,z+1/2", "-y,-x,z",     "-x,-x+y,z+1/2", "-x+y,y,z"};
    expected.atoms = {{"Zn", 1.0 / 3.0, 2.0 / 3.0, z_zn, {}}, {"O", 1.0 / 3.0, 2.0 / 3.0, z_o, {}}};
    const test_support::Cif_Read_Back_Result read_back = test_support::Check_Cif_Read_Back("zno.cif", expected);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

// The bundled corundum example (Cu K-alpha1 1.54056 A and K-alpha2 1.54439 A), run as given and
// in a copy that refines the wavelength (code on Lambda, the cell held: it and the wavelength
// scale every position alike). The refined run keeps Lambda2/Lambda1 of the control file in
// the profile file's header and in the control file written back, and fits as well as the run
// that does not refine it (a doublet merged into one line leaves Chi2 near 60).
std::string Corundum_Example(const std::string& code) {
    const fs::path example = fs::path(REFX_EXAMPLES).parent_path() / "corundum";
    fs::copy_file(example / "corundum.xye", "corundum.xye", fs::copy_options::overwrite_existing);
    std::string text = test_support::Read_File(example / "al2o3.rcf");
    std::ofstream(code + ".rcf", std::ios::binary) << text;
    return text;
}

TEST(Refx_Golden_Jobs, RefinedWavelengthKeepsTheKAlphaDoublet) {
    test_support::Scratch_Directory dir("refx_golden_wavelength", true);
    std::string text = Corundum_Example("al2o3");
    ASSERT_EQ(Run_Refx({"al2o3"}, "fixed.txt"), 0);
    const std::vector<double> fixed = Screen_Chi2(test_support::Read_File("fixed.txt"));
    ASSERT_FALSE(fixed.empty());

    const auto replace = [&text](const std::string& from, const std::string& to) { Replace_Once(text, from, to); };
    replace("0.00000   0.00 0.000000    0.00   0\n", "0.00000   0.00 1.540560  161.00   0\n");
    replace("    101.00000  101.00000  111.00000", "      0.00000    0.00000    0.00000");
    replace("   15    !Number of refined parameters", "   14    !Number of refined parameters");
    std::ofstream("lambda.rcf", std::ios::binary) << text;
    ASSERT_EQ(Run_Refx({"lambda"}, "refined.txt"), 0) << test_support::Read_File("refined.txt");
    const std::vector<double> refined = Screen_Chi2(test_support::Read_File("refined.txt"));
    ASSERT_FALSE(refined.empty());
    EXPECT_LE(refined.back(), fixed.back() * 1.01) << "unrefined " << fixed.back();

    constexpr double ratio = 1.54439 / 1.54056;
    const std::vector<std::string> prf = test_support::Read_Lines("lambda.prf");
    ASSERT_GE(prf.size(), 2u);
    std::istringstream header(prf[1]);
    int nph = 0, npts = 0;
    double lambda1 = 0.0, lambda2 = 0.0;
    ASSERT_TRUE(header >> nph >> npts >> lambda1 >> lambda2) << prf[1];
    EXPECT_NEAR(lambda2 / lambda1, ratio, 2.0e-5) << prf[1];
    EXPECT_NEAR(lambda1, 1.54056, 5.0e-4) << prf[1];

    const std::string rcf = test_support::Read_File("lambda.rcf");
    std::istringstream line(rcf.substr(rcf.find('\n', rcf.find("! Lambda1  Lambda2")) + 1, 40));
    double w1 = 0.0, w2 = 0.0;
    ASSERT_TRUE(line >> w1 >> w2);
    EXPECT_NEAR(w2 / w1, ratio, 2.0e-6) << w1 << " " << w2;
}

// The hexagonal cell of the corundum example is refined through a and c; the cycles refine
// gamma's metric coefficient with a's parameter, but the control file written back gives gamma
// its own code, 0, as the example does (a reader's constraints would hide a's code there, so
// only the file's text shows it).
TEST(Refx_Golden_Jobs, HexagonalCellWrittenBackWithGammaFixed) {
    test_support::Scratch_Directory dir("refx_golden_gamma_code", true);
    Corundum_Example("al2o3");
    ASSERT_EQ(Run_Refx({"al2o3"}, "first.txt"), 0);
    const std::string rcf = test_support::Read_File("al2o3.rcf");
    const std::size_t cell = rcf.find("#Cell Info");
    ASSERT_NE(cell, std::string::npos);
    const std::size_t values = rcf.find('\n', cell) + 1, codes = rcf.find('\n', values) + 1;
    std::istringstream line(rcf.substr(codes, rcf.find('\n', codes) - codes));
    std::vector<double> code;
    for (double c; line >> c;) code.push_back(c);
    EXPECT_EQ(code, (std::vector<double>{101.0, 101.0, 111.0, 0.0, 0.0, 0.0})) << rcf.substr(codes, 80);
}

}  // namespace
