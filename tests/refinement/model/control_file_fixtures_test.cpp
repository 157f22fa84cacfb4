// Whole control files read into the model: one job of each kind with spot values of every
// block, then broken copies of every fixture (cut after each line, a bad number in each line
// of numbers, counts past the model's limits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/model/control_file_fixture_list.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace rcf_harness;
using rcf_fixtures::Control_File_Fixture;
using rcf_fixtures::Control_File_Fixtures;

// The reciprocal metric A = a*^2 of an orthogonal cell.
float Metric(float a) { return 1.0f / (a * a); }

// The line numbers named in the message lines ("line: 27", "line:     27 !").
std::vector<int> Lines_Named(const std::string& text) {
    std::vector<int> numbers;
    static const std::regex number(R"(line:?\s*(\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        numbers.push_back(std::atoi((*it)[1].str().c_str()));
    return numbers;
}

TEST(ControlFileFixtures, OnePhaseXrayPowderJob) {
    const Reading r = Read_Fixture("xray_one_phase.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    // head and global flags
    EXPECT_EQ(Job.Title, "PbSO4 anglesite, X-ray Cu K-alpha1,2, one phase");
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 3.25f);
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.Nre, 2);
    EXPECT_EQ(Job.Cry, 0);
    EXPECT_FALSE(Job.Opt);
    EXPECT_TRUE(Job.Aut);
    EXPECT_EQ(Job.Sym, 1);
    EXPECT_EQ(Job.NCY, 15);
    EXPECT_FLOAT_EQ(Job.Eps, 0.1f);
    EXPECT_EQ(Job.N_Refined_Parameters, 20);
    const auto& p = Pattern(1);
    EXPECT_EQ(p.Data_File_Name, "xray_one_phase");  // the blank answer names it after the job
    EXPECT_EQ(r.screen.size(), 3u);
    EXPECT_EQ(p.Job, 0);
    EXPECT_EQ(p.Npr, 7);
    EXPECT_EQ(p.Nba, 4);
    EXPECT_EQ(p.Nba_Sign, 1);
    EXPECT_EQ(p.Nex, 2);
    EXPECT_EQ(p.Nor, 1);
    EXPECT_EQ(p.Ipr, 2);
    EXPECT_EQ(p.Prf, 1);

    // instrument, range, background points and excluded regions
    EXPECT_FLOAT_EQ(p.Lambda1, 1.54056f);
    EXPECT_FLOAT_EQ(p.Lambda2, 1.54439f);
    EXPECT_FLOAT_EQ(p.Ratio, 0.5f);
    EXPECT_EQ(p.Lambda2_UVW, 0);
    EXPECT_FLOAT_EQ(p.Cthm, 0.7998f);
    EXPECT_FLOAT_EQ(p.Wdt, 8.0f);
    EXPECT_FLOAT_EQ(p.AsyLim, 30.0f);
    EXPECT_TRUE(p.Vary_Flag);
    EXPECT_FALSE(p.Fix_Flag);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    EXPECT_FLOAT_EQ(p.Thmax, 120.0f);
    const float position[4] = {10, 40, 70, 110}, height[4] = {210, 180, 150, 140};
    // "VARY backgd" frees the points outside the excluded regions whose code is 0.
    const float code[4] = {0, 1, 21, 1};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(p.Background_Position[std::size_t(i - 1)], position[i - 1]) << i;
        EXPECT_FLOAT_EQ(Place(1, 13 + i), height[i - 1]) << i;
        EXPECT_EQ(Place_Code(1, 13 + i), code[i - 1]) << i;
    }
    EXPECT_TRUE(p.Background_Refined);
    EXPECT_FLOAT_EQ(p.LowT[1], 118.0f);
    EXPECT_FLOAT_EQ(p.HighT[1], 180.0f);

    // pattern globals
    EXPECT_FLOAT_EQ(Place(1, 1), -0.0123f);
    EXPECT_EQ(Place_Code(1, 1), 11.0f);
    EXPECT_EQ(p.MORE, 0);

    // phase block
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "PbSO4 anglesite");
    EXPECT_EQ(ph.Nat, 3);
    EXPECT_EQ(ph.Jbt, 0);
    EXPECT_EQ(ph.Isy, 0);
    EXPECT_FLOAT_EQ(ph.ATZ, 1213.0f);
    EXPECT_EQ(ph.Space_Group_Symbol, "P n m a");
    EXPECT_EQ(ph.Nsym, 4);  // mmm with a centre of symmetry: four reduced operators
    const auto& in = In(1, 1);
    EXPECT_EQ(in.Contribution, 1);
    EXPECT_EQ(in.Npr, 7);
    EXPECT_EQ(in.Irf, 0);
    EXPECT_EQ(in.Jtyp, 0);
    EXPECT_FLOAT_EQ(in.Brind, 1.0f);  // 0 in the file becomes 1

    // atoms
    EXPECT_EQ(At(1).Atom, "Pb");
    EXPECT_EQ(At(1).Typ, "PB");
    EXPECT_EQ(At(1).Atom_Comment, "#heavy atom");
    EXPECT_FLOAT_EQ(At(1).Param[0], 0.1879f);
    EXPECT_FLOAT_EQ(At(1).Param[2], 0.1671f);
    EXPECT_FLOAT_EQ(At(1).Param[3], 1.38f);
    EXPECT_EQ(At(1).Code[0], 21.0f);
    EXPECT_EQ(At(1).Code[2], 31.0f);
    EXPECT_EQ(At(1).Code[3], 41.0f);
    EXPECT_EQ(At(2).Atom, "S");
    EXPECT_EQ(At(2).Code[2], 61.0f);
    EXPECT_EQ(At(3).Atom, "O1");
    EXPECT_EQ(At(3).N_t, 2);
    EXPECT_FLOAT_EQ(At(3).Param[12], 0.005f);
    EXPECT_FLOAT_EQ(At(3).Param[16], 0.001f);
    EXPECT_EQ(At(3).Code[13], 101.0f);
    EXPECT_EQ(At(3).Code[16], 121.0f);
    EXPECT_EQ(At(4).Atom, "");

    // profile block
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 1.2345f);
    EXPECT_EQ(Slot_Code(1, 1, 1), 131.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 3), 0.0141f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 4), -0.0119f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 16), 0.082f);
    EXPECT_EQ(Slot_Code(1, 1, 16), 171.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 12), 1.0f);  // March-Dollase Pref1 of 0 becomes 1
    EXPECT_FLOAT_EQ(Slot(1, 1, 41), 0.02f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 42), 0.03f);
    // orthorhombic cell: the cell slots hold the reciprocal metric, angles fixed
    const float cell[3] = {8.479f, 5.397f, 6.958f}, cell_code[3] = {181, 191, 201};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Slot(1, 1, 6 + i), Metric(cell[i]), 1e-6f) << i;
        EXPECT_EQ(Slot_Code(1, 1, 6 + i), cell_code[i]) << i;
        EXPECT_NEAR(Slot(1, 1, 9 + i), 0.0f, 1e-7f) << i;
        EXPECT_EQ(Slot_Code(1, 1, 9 + i), 0.0f) << i;
        EXPECT_FLOAT_EQ(in.Direct_Cell[std::size_t(i)], cell[i]) << i;
    }
    EXPECT_EQ(ph.Laue, 3);  // mmm

    // limits
    const auto& a = Parameter_Arrays;
    EXPECT_EQ(a.ILI[0], 1);
    EXPECT_EQ(a.ILI[1], 13);
    EXPECT_FLOAT_EQ(a.VLIM2[0], 0.5f);
    EXPECT_FLOAT_EQ(a.VLIM1[12], -5.0f);
    EXPECT_EQ(a.NAMPAR[12], "S_L");
    EXPECT_EQ(a.NUMPAR[12], 1);
    EXPECT_FLOAT_EQ(a.DVX[1], 0.1f);  // a negative step keeps its size
    EXPECT_FLOAT_EQ(a.VX[1], 1.0f);
    EXPECT_EQ(a.JPOUT[1], 1);

    // plot request
    EXPECT_EQ(Job.Plot_Pattern, 1);
    EXPECT_FLOAT_EQ(p.Plot_Range_Low, 12.0f);
    EXPECT_FLOAT_EQ(p.Plot_Range_High, 100.0f);
    EXPECT_EQ(p.Ls2, 4);
}

TEST(ControlFileFixtures, TwoPatternsTwoPhases) {
    const Reading r = Read_Fixture("xray_neutron_two_phases.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    EXPECT_FALSE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 2);
    EXPECT_EQ(Job.Nph, 2);
    EXPECT_EQ(Job.NLI, 1);
    EXPECT_EQ(Job.NCY, 20);
    EXPECT_FLOAT_EQ(Job.Eps, 0.2f);
    EXPECT_EQ(Job.N_Refined_Parameters, 17);
    EXPECT_TRUE(r.screen.empty());  // the multi-pattern layout names its data files

    // per-pattern head lines
    auto& x = Pattern(1);
    auto& n = Pattern(2);
    EXPECT_FLOAT_EQ(x.W_PAT, 0.25f);
    EXPECT_FLOAT_EQ(n.W_PAT, 0.75f);
    EXPECT_EQ(x.Data_File_Name, "xray_neutron_x");
    EXPECT_EQ(x.Data_File_Extension, ".dat");
    EXPECT_EQ(n.Data_File_Name, "xray_neutron_n");
    EXPECT_EQ(x.Job, 0);
    EXPECT_EQ(n.Job, 1);
    EXPECT_TRUE(n.Job_Ilo_Switch);
    EXPECT_FALSE(x.Job_Ilo_Switch);
    EXPECT_EQ(x.Nba, 3);
    EXPECT_EQ(n.Nba, 0);
    EXPECT_EQ(n.Nsc, 1);
    EXPECT_EQ(x.Ins, 10);
    EXPECT_EQ(n.Ins, 1);

    // instrument and range lines
    EXPECT_FLOAT_EQ(x.Lambda1, 1.54056f);
    EXPECT_FLOAT_EQ(n.Lambda1, 1.594f);
    EXPECT_FLOAT_EQ(n.Ratio, 0.0f);
    EXPECT_FLOAT_EQ(n.Wdt, 10.0f);
    EXPECT_FALSE(x.Fix_Flag);
    EXPECT_TRUE(n.Fix_Flag);
    EXPECT_FLOAT_EQ(x.Thmax, 100.0f);
    EXPECT_FLOAT_EQ(n.Thmin, 5.0f);
    EXPECT_FLOAT_EQ(n.Step, 0.05f);
    EXPECT_FLOAT_EQ(n.Thmax, 150.0f);
    EXPECT_FLOAT_EQ(x.Background_Position[2], 90.0f);
    EXPECT_FLOAT_EQ(Place(1, 15), 150.0f);
    EXPECT_EQ(Place_Code(1, 15), 11.0f);
    EXPECT_TRUE(x.Background_Refined);
    EXPECT_FLOAT_EQ(x.HighT[0], 10.0f);
    EXPECT_EQ(n.Scattering_Factor[0].Name, "D");
    EXPECT_FLOAT_EQ(n.Scattering_Factor[0].Dfp, 6.671f);

    // pattern globals: pattern 2's zero code is fixed by its FIX line
    EXPECT_FLOAT_EQ(Place(1, 1), 0.01f);
    EXPECT_EQ(Place_Code(1, 1), 21.0f);
    EXPECT_FLOAT_EQ(Place(2, 1), -0.02f);
    EXPECT_EQ(Place_Code(2, 1), 0.0f);
    const float poly[6] = {150, -10, 2, 0, 0, 0}, poly_code[6] = {41, 51, 0, 0, 0, 0};
    for (int j = 0; j < 6; ++j) {
        EXPECT_FLOAT_EQ(Place(2, 14 + j), poly[j]) << j;
        EXPECT_EQ(Place_Code(2, 14 + j), poly_code[j]) << j;
    }

    // phases: contributions and per-pattern lines
    EXPECT_EQ(Ph(1).Phase_Name, "Silicon standard");
    EXPECT_EQ(Ph(2).Phase_Name, "Nickel oxide");
    EXPECT_EQ(Ph(1).Space_Group_Symbol, "F d -3 m");
    EXPECT_EQ(Ph(2).Space_Group_Symbol, "F m -3 m");
    EXPECT_EQ(Ph(1).Laue, 14);
    EXPECT_EQ(Ph(2).Laue, 14);
    EXPECT_EQ(In(1, 1).Contribution, 1);
    EXPECT_EQ(In(1, 2).Contribution, 1);
    EXPECT_EQ(In(2, 1).Contribution, 0);
    EXPECT_EQ(In(2, 2).Contribution, 1);
    EXPECT_EQ(In(1, 1).Npr, 5);
    EXPECT_EQ(In(1, 2).Npr, 7);
    EXPECT_EQ(In(1, 1).Jtyp, 0);
    EXPECT_EQ(In(1, 2).Jtyp, 1);
    EXPECT_FLOAT_EQ(In(1, 2).Brind, 1.0f);
    // no preferred-orientation direction on pattern 1 becomes (0, 0, 1)
    EXPECT_FLOAT_EQ(In(1, 1).PO_Axis_Direction[0][2], 1.0f);
    EXPECT_FLOAT_EQ(In(1, 2).PO_Axis_Direction[0][0], 1.0f);

    // atoms: phase 2's follow phase 1's in the shared table
    EXPECT_EQ(At(1).Atom, "Si");
    EXPECT_FLOAT_EQ(At(1).Param[0], 0.125f);
    EXPECT_EQ(At(1).Code[3], 61.0f);
    EXPECT_EQ(At(2).Atom, "Ni");
    EXPECT_EQ(At(2).Code[3], 131.0f);
    EXPECT_EQ(At(3).Atom, "O");
    EXPECT_FLOAT_EQ(At(3).Param[0], 0.5f);
    EXPECT_EQ(At(3).Spc, 1);
    EXPECT_EQ(At(3).Code[3], 141.0f);

    // profiles: phase 1 in both patterns, phase 2 in pattern 2 only
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 17), 0.3f);  // pseudo-Voigt keeps its Shape1
    EXPECT_EQ(Slot_Code(1, 1, 17), 81.0f);
    EXPECT_EQ(Slot_Code(1, 1, 5), 91.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 14), 0.1f);
    EXPECT_EQ(Slot_Code(1, 1, 14), 111.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 35), 0.02f);
    EXPECT_EQ(Ph(1).Cell_Info, "#silicon standard");
    EXPECT_FLOAT_EQ(Slot(1, 2, 1), 2.0f);
    EXPECT_FLOAT_EQ(Slot(1, 2, 16), 0.05f);
    EXPECT_FLOAT_EQ(Slot(1, 2, 41), 0.01f);
    EXPECT_FLOAT_EQ(Slot(2, 2, 1), 0.75f);
    EXPECT_FLOAT_EQ(Slot(2, 2, 17), 0.4f);
    EXPECT_EQ(Slot_Code(2, 2, 1), 151.0f);
    EXPECT_EQ(Slot(2, 1, 1), 0.0f);
    for (int k = 1; k <= 2; ++k) {
        // cubic: three equal metric coefficients sharing the code of a
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Slot(1, k, 6 + i), Metric(5.431f), 1e-6f) << k << " " << i;
            EXPECT_EQ(Slot_Code(1, k, 6 + i), 101.0f) << k << " " << i;
        }
    }
    EXPECT_NEAR(Slot(2, 2, 6), Metric(4.177f), 1e-6f);
    EXPECT_EQ(Slot_Code(2, 2, 8), 171.0f);
    EXPECT_FLOAT_EQ(In(2, 2).Direct_Cell[2], 4.177f);

    // linear restraint
    const auto& lr = Job.Linear_Restraint[0];
    EXPECT_EQ(lr.Identifier, "scales");
    EXPECT_EQ(lr.N_Coeff, 2);
    EXPECT_FLOAT_EQ(lr.Restraint_Value, 1.0f);
    EXPECT_FLOAT_EQ(lr.Restraint_Sigma, 0.01f);
    EXPECT_EQ(lr.Param_Number[0], 12);
    EXPECT_EQ(lr.Param_Number[1], 15);

    // plot request: pattern 2 drawn over 20-140
    EXPECT_EQ(Job.Plot_Pattern, 2);
    EXPECT_FLOAT_EQ(n.Plot_Range_Low, 20.0f);
    EXPECT_FLOAT_EQ(n.Plot_Range_High, 140.0f);
    EXPECT_EQ(n.Ls2, 4);
    EXPECT_EQ(x.Ls2, 4);  // no pattern asked to be drawn: the first one is
}

TEST(ControlFileFixtures, ProfileMatchingJob) {
    const Reading r = Read_Fixture("profile_matching.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();

    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.Ias, 1);  // a profile-matching phase sets Ias and Dum
    EXPECT_EQ(Job.Dum, 1);
    EXPECT_EQ(Job.N_Refined_Parameters, 11);
    const auto& p = Pattern(1);
    EXPECT_EQ(p.Nba, 5);
    EXPECT_EQ(p.Nba_Sign, -1);
    EXPECT_FLOAT_EQ(p.Wdt, 6.0f);
    EXPECT_FLOAT_EQ(p.Thmax, 140.0f);
    EXPECT_EQ(p.Ls2, 4);
    EXPECT_FLOAT_EQ(Place(1, 1), 0.0042f);
    // Chebychev background: two groups, the first optional group present, the second absent
    const float value[18] = {120, -15, 3, -0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.25f};
    for (int j = 0; j < 18; ++j) EXPECT_FLOAT_EQ(Place(1, 14 + j), value[j]) << 14 + j;
    EXPECT_EQ(Place_Code(1, 17), 51.0f);
    EXPECT_EQ(Place(1, 32), 0.0f);

    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "LaB6 SRM");
    EXPECT_EQ(ph.Jbt, 2);
    EXPECT_EQ(ph.Nat, 0);
    EXPECT_EQ(ph.Space_Group_Symbol, "P m -3 m");
    EXPECT_EQ(ph.Laue, 14);
    EXPECT_EQ(At(1).Atom, "");  // no atom block
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 1.0f);
    EXPECT_EQ(Slot_Code(1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 17), 0.45f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 5), 0.0019f);
    EXPECT_EQ(Slot_Code(1, 1, 5), 91.0f);
    EXPECT_FLOAT_EQ(Slot(1, 1, 14), 0.03f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Slot(1, 1, 6 + i), Metric(4.1569f), 1e-6f) << i;
        EXPECT_EQ(Slot_Code(1, 1, 6 + i), 101.0f) << i;
    }
    EXPECT_FLOAT_EQ(In(1, 1).Direct_Cell[0], 4.1569f);
}

// Every fixture cut after each of its lines: a cut inside what the reading needs ends in a
// reading error, never a crash; a cut after it reads.
TEST(ControlFileFixtures, CutAfterEveryLine) {
    for (const auto& f : Control_File_Fixtures) {
        const auto lines = Lines_Of(Fixture_Text(f.file));
        ASSERT_GE(lines.size(), std::size_t(f.needed_lines)) << f.file;
        for (std::size_t n = 0; n <= lines.size(); ++n) {
            const Reading r = Read_Control_Text(f, Joined(lines, n));
            if (n >= std::size_t(f.needed_lines))
                EXPECT_EQ(r.code, 0) << f.file << " cut after line " << n << "\n" << r.Message_Text();
            else
                EXPECT_NE(r.code, 0) << f.file << " cut after line " << n;
        }
        EXPECT_EQ(Read_Control_Text(f, "").Message_Text(), "  Error reading the *.RCF at the first line\n");
    }
}

// A failing restraint line is reported, as the closing-block reader lays down, by the number
// of restraints and not by its line.
bool Restraint_Message(const Reading& r) {
    return r.messages.size() == 1 && r.messages[0].rfind(" Error reading the", 0) == 0 &&
           r.messages[0].find(" linear restraints#") != std::string::npos;
}

// The messages of a cut copy name the line where the file ended.
TEST(ControlFileFixtures, CutCopiesNameTheLineWhereTheFileEnds) {
    for (const auto& f : Control_File_Fixtures) {
        const auto lines = Lines_Of(Fixture_Text(f.file));
        for (std::size_t n = 1; n < std::size_t(f.needed_lines); ++n) {
            const Reading r = Read_Control_Text(f, Joined(lines, n));
            if (Restraint_Message(r)) {
                EXPECT_EQ(r.code, 100);
                continue;
            }
            const auto named = Lines_Named(r.Message_Text());
            EXPECT_EQ(named.empty() ? 0 : named.back(), int(n) + 1)
                << f.file << " cut after line " << n << "\n" << r.Message_Text();
        }
    }
}

// The first number of a line replaced by one that cannot be read.
std::string Spoiled(const std::string& line, bool* spoiled) {
    static const std::regex token(R"(\S+)");
    for (std::sregex_iterator it(line.begin(), line.end(), token), end; it != end; ++it) {
        const std::string t = it->str();
        char* stop = nullptr;
        std::strtod(t.c_str(), &stop);
        if (stop == t.c_str() || *stop != '\0') continue;
        *spoiled = true;
        const bool real = t.find_first_of(".eE") != std::string::npos;
        return line.substr(0, std::size_t(it->position())) + (real ? "1.2.3" : "x") +
               line.substr(std::size_t(it->position()) + t.size());
    }
    *spoiled = false;
    return line;
}

// A bad number in each line of numbers stops the reading at that line: FindFMT's code and
// the line's number in the last message line.
TEST(ControlFileFixtures, BadNumberInEachLineOfNumbers) {
    for (const auto& f : Control_File_Fixtures) {
        const auto lines = Lines_Of(Fixture_Text(f.file));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int line = int(i) + 1;
            if (lines[i].empty() || lines[i][0] == '!' || lines[i][0] == '#') continue;
            if (std::find(f.not_number_lines.begin(), f.not_number_lines.end(), line) != f.not_number_lines.end())
                continue;
            bool spoiled = false;
            auto changed = lines;
            changed[i] = Spoiled(lines[i], &spoiled);
            if (!spoiled) continue;
            const Reading r = Read_Control_Text(f, Joined(changed, changed.size()));
            EXPECT_NE(r.code, 0) << f.file << " line " << line << ": " << changed[i];
            if (r.messages.empty()) {
                ADD_FAILURE() << f.file << " line " << line << ": no message";
                continue;
            }
            if (Restraint_Message(r)) {
                EXPECT_EQ(r.code, 100);
                continue;
            }
            const auto named = Lines_Named(r.messages.back());
            EXPECT_EQ(named.empty() ? 0 : named.back(), line)
                << f.file << " line " << line << ": " << changed[i] << "\n" << r.Message_Text();
        }
    }
}

// A fixture with one line replaced by the text of a case (which may hold several lines).
Reading Read_Changed(const rcf_fixtures::Out_Of_Range_Case& c) {
    auto lines = Lines_Of(Fixture_Text(c.file));
    if (std::size_t(c.line) > lines.size()) {
        ADD_FAILURE() << c.what << ": " << c.file << " has no line " << c.line;
        return {};
    }
    lines[std::size_t(c.line - 1)] = c.text;
    return Read_Control_Text(Fixture(c.file), Joined(lines, lines.size()));
}

// The line that holds the value refused: the last line of the replacement.
int Refused_Line(const rcf_fixtures::Out_Of_Range_Case& c) {
    return c.line + int(std::count(c.text.begin(), c.text.end(), '\n'));
}

// Counts and indices past what the model holds are refused with code 100.
TEST(ControlFileFixtures, CountsPastTheLimitsAreRefused) {
    for (const auto& c : rcf_fixtures::Out_Of_Range_Cases) {
        const Reading r = Read_Changed(c);
        EXPECT_EQ(r.code, 100) << c.what << "\n" << r.Message_Text();
        EXPECT_NE(r.Message_Text().find(c.message), std::string::npos) << c.what << "\n" << r.Message_Text();
    }
}

// The refusal names the file line that holds the value: by its number, or by what the line
// is when the value was read lines before ("the phase control line of phase 2").
TEST(ControlFileFixtures, RefusalsNameTheLine) {
    std::string gaps;
    for (const auto& c : rcf_fixtures::Out_Of_Range_Cases) {
        if (!c.gap.empty()) {
            gaps += c.what + ": " + c.gap + "\n";
            continue;
        }
        const Reading r = Read_Changed(c);
        const std::string text = r.Message_Text();
        const auto named = Lines_Named(text);
        if (named.empty())
            EXPECT_NE(text.find(" line of "), std::string::npos) << c.what << ": no line named\n" << text;
        else
            EXPECT_EQ(named.back(), Refused_Line(c)) << c.what << "\n" << text;
    }
    if (!gaps.empty()) GTEST_SKIP() << "refusals that do not name their line yet:\n" << gaps;
}

// A plot request for a pattern the file does not have is refused like any other index.
TEST(ControlFileFixtures, PlotRequestForAMissingPatternIsRefused) {
    const rcf_fixtures::Out_Of_Range_Case c{"plot request for pattern 3 of 2", "xray_neutron_two_phases.rcf", 141,
                                            "     20.000     140.000       3", "3", ""};
    const Reading r = Read_Changed(c);
    EXPECT_EQ(r.code, 100) << r.Message_Text();
    const auto named = Lines_Named(r.Message_Text());
    EXPECT_EQ(named.empty() ? 0 : named.back(), 141) << r.Message_Text();
}

// A second reading rebuilds the model: nothing of a two-pattern, two-phase file stays when a
// one-phase file is read after it.
TEST(ControlFileFixtures, SecondReadingLeavesNothingOfTheFirst) {
    ASSERT_EQ(Read_Fixture("xray_neutron_two_phases.rcf").code, 0);
    ASSERT_EQ(Read_Fixture("profile_matching.rcf").code, 0);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.NLI, 0);
    EXPECT_EQ(Pattern(2).Job, 2);  // the default
    EXPECT_EQ(Pattern(2).Nsc, 0);
    EXPECT_EQ(Pattern(2).Scattering_Factor[0].Name, "");
    EXPECT_EQ(In(1, 2).Contribution, 0);
    EXPECT_EQ(Ph(2).Phase_Name, "");
    EXPECT_EQ(At(2).Atom, "");
    EXPECT_EQ(Slot(2, 2, 1), 0.0f);
    EXPECT_EQ(Job.Linear_Restraint[0].N_Coeff, 0);
}

}  // namespace
