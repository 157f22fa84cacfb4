// The control-file writer's frame and global blocks: control files read with the reader,
// written anew and read back (the phase part of the fixture put after the written head, since
// the phase blocks are written elsewhere), the destination (.rcf or .new), the file written
// whole, the sequential renumbering of data file names and the header lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/rcf_pattern_blocks.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Write_RCF_Control_File;

std::vector<std::string> Lines(const fs::path& p) { return test_support::Read_Lines(p); }

void Write_Lines(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary);
    for (const auto& l : lines) out << l << '\n';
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

// The lines from the first phase separator on.
std::vector<std::string> Phase_Part(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("!-------", 0) == 0) return {lines.begin() + std::ptrdiff_t(i), lines.end()};
    return {};
}

struct Pattern_Snapshot {
    std::vector<int> ints;
    std::vector<float> reals;
    std::vector<std::string> texts;
};

Pattern_Snapshot Snapshot(int npatt) {
    Pattern_Snapshot s;
    s.ints = {Job.NPATT, Job.Nph, Job.Dum, Job.Ias, Job.Nre, Job.Cry, Job.Opt, Job.Aut, Job.Mat, Job.Rcf, Job.NLI,
              Job.Rpa, Job.Sym, Job.Sho, Job.NCY, Job.N_Refined_Parameters};
    s.reals = {Job.Eps, Job.R_at, Job.R_an, Job.R_pr, Job.R_gl};
    for (int i = 0; i < npatt; ++i) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(i)];
        s.ints.insert(s.ints.end(), {r.Pattern_Flag, r.Job, r.Npr, r.Nba, r.Nba_Sign, r.Nex, r.Nsc, r.Nor, r.Iwg, r.Ilo,
                                     r.Res, r.Ste, r.Uni, r.Cor, r.Anm, r.Int, r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls2,
                                     r.Ls3, r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana, r.Iabscor, r.MORE, r.Lambda2_UVW,
                                     r.Laue_Sets, r.Inc_Spect, r.Abs_Model, r.Det_Eff, r.Vary_Flag, r.Fix_Flag,
                                     r.N_Background_Profiles});
        s.reals.insert(s.reals.end(), {r.W_PAT, r.Lambda1, r.Lambda2, r.Ratio, r.Bkpos, r.Wdt, r.Cthm, r.muR,
                                       r.AsyLim, r.Rpolarz, r.Second_muR, r.Thmin, r.Step, r.Thmax, r.PSD, r.Sent0,
                                       r.Lambda_min, r.Lambda_max, r.Lambda_norm, r.Background_Filter_Window});
        s.reals.insert(s.reals.end(), r.Pattern_Value.begin(), r.Pattern_Value.end());
        s.reals.insert(s.reals.end(), r.Pattern_Code.begin(), r.Pattern_Code.end());
        s.reals.insert(s.reals.end(), r.Background_Position.begin(), r.Background_Position.end());
        s.reals.insert(s.reals.end(), r.LowT.begin(), r.LowT.end());
        s.reals.insert(s.reals.end(), r.HighT.begin(), r.HighT.end());
        for (int e = 0; e < std::abs(r.Nsc) && e < Max_Scattering_Entries; ++e) {
            const Scattering_Factor_Entry& f = r.Scattering_Factor[std::size_t(e)];
            s.texts.push_back(f.Name);
            s.ints.insert(s.ints.end(), {f.Kind, f.N_Points});
            s.reals.insert(s.reals.end(), {f.Dfp, f.Dfpp});
            s.reals.insert(s.reals.end(), f.Coefficients.begin(), f.Coefficients.end());
            s.reals.insert(s.reals.end(), f.Point_X.begin(), f.Point_X.end());
            s.reals.insert(s.reals.end(), f.Point_Y.begin(), f.Point_Y.end());
        }
        s.texts.insert(s.texts.end(), {r.Data_File_Name, r.Data_File_Extension, r.Resolution_File_Name,
                                       r.Profile_Intensity_File_Name, r.Vary_Line, r.Fix_Line,
                                       r.Histogram_File_Name});
        if (i < int(Reflection_Arrays.WGHT.size())) {
            const Weighting_Scheme& w = Reflection_Arrays.WGHT[std::size_t(i)];
            s.ints.push_back(w.Refine);
            s.reals.insert(s.reals.end(), w.Coefficient, w.Coefficient + 6);
        }
    }
    return s;
}

void Expect_Same(const Pattern_Snapshot& a, const Pattern_Snapshot& b, const std::string& what) {
    ASSERT_EQ(a.ints.size(), b.ints.size()) << what;
    for (std::size_t k = 0; k < a.ints.size(); ++k) EXPECT_EQ(a.ints[k], b.ints[k]) << what << " integer " << k;
    ASSERT_EQ(a.reals.size(), b.reals.size()) << what;
    for (std::size_t k = 0; k < a.reals.size(); ++k)
        EXPECT_NEAR(a.reals[k], b.reals[k], 6e-4f * std::max(1.0f, std::abs(a.reals[k]))) << what << " real " << k;
    EXPECT_EQ(a.texts, b.texts) << what;
}

struct Fixture_Case {
    const char* code;
    std::vector<const char*> files;  // besides <code>.rcf
};

class Rcf_Round_Trip : public ::testing::TestWithParam<Fixture_Case> {};

// Written and read again, every item of the global and pattern blocks comes back as it was read.
TEST_P(Rcf_Round_Trip, GlobalAndPatternBlocksReadBackUnchanged) {
    const Fixture_Case& c = GetParam();
    test_support::Scratch_Directory dir(std::string("rcfw_") + c.code, true);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / (std::string(c.code) + ".rcf"), dir.path() / (std::string(c.code) + ".rcf"));
    for (const char* f : c.files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    const std::string code = c.code;
    {
        // A title beginning with COMM keeps a one-pattern file in its own layout, so that the
        // fixture's phase part still fits the written head.
        std::vector<std::string> lines = Lines(dir.path() / (code + ".rcf"));
        lines[0] = "COMM " + lines[0];
        Write_Lines(dir.path() / (code + ".rcf"), lines);
    }
    ASSERT_TRUE(Read_Control_File(code));
    const int npatt = Job.NPATT;
    const Pattern_Snapshot before = Snapshot(npatt);
    const std::vector<std::string> original = Lines(dir.path() / (code + ".rcf"));

    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Write_RCF_Control_File(Process_Job);
    // the model the later output uses is as it was (signs and bank angle put back)
    Expect_Same(before, Snapshot(npatt), code + " model after writing");

    std::vector<std::string> written = Lines(dir.path() / (code + ".rcf"));
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(test_support::No_Temporary_Files(dir.path() / (code + ".rcf")));
    for (const auto& l : Phase_Part(original)) written.push_back(l);
    Write_Lines(dir.path() / (code + ".rcf"), written);
    std::string text;
    for (const auto& l : written) text += l + "\n";
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text;
    Expect_Same(before, Snapshot(npatt), code + " read back");
}

// The whole file, every block written by the writer: once the writer has written a fixture
// in its own layout (a multi-pattern file naming the data file with its extension; the
// integrated-intensity jobs in the one-pattern layout they were read in), the file it writes
// reads back to the same model, and writing that model again gives the same file, line for
// line.
TEST_P(Rcf_Round_Trip, WholeFileReadsBackAndWritesItselfAgain) {
    const Fixture_Case& c = GetParam();
    test_support::Scratch_Directory dir(std::string("rcfw_whole_") + c.code, true);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / (std::string(c.code) + ".rcf"), dir.path() / (std::string(c.code) + ".rcf"));
    for (const char* f : c.files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    const std::string code = c.code;
    const auto write = [&] {
        Job.Rcf = 1;
        Refinement_Setup::Sequential_Mode = 0;
        Write_RCF_Control_File(Process_Job);
        return Lines(dir.path() / (code + ".rcf"));
    };
    const auto text_of = [](const std::vector<std::string>& lines) {
        std::string t;
        for (const auto& l : lines) t += l + "\n";
        return t;
    };
    ASSERT_TRUE(Read_Control_File(code));
    const std::vector<std::string> first = write();
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text_of(first);
    const int npatt = Job.NPATT;
    const Pattern_Snapshot model = Snapshot(npatt);
    const std::vector<std::string> second = write();
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text_of(second);
    Expect_Same(model, Snapshot(npatt), code + " read back");
    EXPECT_EQ(write(), second) << text_of(second);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Rcf_Round_Trip,
                         ::testing::Values(Fixture_Case{"xray_one_phase", {"xray_one_phase.dat"}},
                                           Fixture_Case{"profile_matching", {"profile_matching.dat"}},
                                           Fixture_Case{"xray_neutron_two_phases",
                                                        {"xray_neutron_x.dat", "xray_neutron_n.dat"}},
                                           Fixture_Case{"laue_single_crystal", {"laue_set1.int", "laue_set2.int"}},
                                           Fixture_Case{"single_crystal", {}}),
                         [](const auto& info) { return std::string(info.param.code); });

// Values that fill their fields after a number: a cold-neutron wavelength of 10.5 in both
// wavelength fields of pattern 2 (F9.6 each). Written and read again, the model is the one
// read (two numbers run together would not read back).
TEST(Rcf_Writer_Round_Trip, FullFieldsAfterANumberReadBack) {
    test_support::Scratch_Directory dir("rcfw_full_fields", true);
    const std::string code = "xray_neutron_two_phases";
    for (const char* f : {"xray_neutron_x.dat", "xray_neutron_n.dat"}) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    std::vector<std::string> lines = Lines(fs::path(REFINORA_RCF_DATA) / (code + ".rcf"));
    bool wavelength = false;
    for (std::string& l : lines)
        if (l.rfind(" 1.594000 1.594000", 0) == 0) l.replace(0, 18, " 10.50000 10.50000"), wavelength = true;
    ASSERT_TRUE(wavelength);
    Write_Lines(dir.path() / (code + ".rcf"), lines);
    ASSERT_TRUE(Read_Control_File(code));
    ASSERT_FLOAT_EQ(Per_Pattern_Block[1].Lambda2, 10.5f);
    const Pattern_Snapshot model = Snapshot(Job.NPATT);
    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Write_RCF_Control_File(Process_Job);
    std::string text;
    for (const auto& l : Lines(dir.path() / (code + ".rcf"))) text += l + "\n";
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text;
    Expect_Same(model, Snapshot(Job.NPATT), "read back:\n" + text);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Lambda1, 10.5f) << text;
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Lambda2, 10.5f) << text;
}

// A time-of-flight job whose bank angle (150 degrees) is given in the control file, with no
// resolution file: the written file keeps the angle, and reads back to the same model (the
// angle was written as 0).
TEST(Rcf_Writer_Round_Trip, BankAngleOfTimeOfFlightPatternKept) {
    test_support::Scratch_Directory dir("rcfw_tof_bank", true);
    const fs::path data = fs::path(REFINORA_RCF_DATA).parent_path() / "console" / "data" / "tof_cell_dtt1";
    const std::string code = "pbso4_tof";
    for (const char* f : {"pbso4_tof.rcf", "pbso4_tof.dat"}) fs::copy_file(data / f, dir.path() / f);
    ASSERT_TRUE(Read_Control_File(code));
    ASSERT_EQ(Per_Pattern_Block[0].Uni, 1);
    ASSERT_EQ(Per_Pattern_Block[0].Res, 0);
    ASSERT_FLOAT_EQ(Per_Pattern_Block[0].Detector_2Theta, 150.0f);
    const auto write = [] {
        Job.Rcf = 1;
        Refinement_Setup::Sequential_Mode = 0;
        Write_RCF_Control_File(Process_Job);
    };
    // the file in the layout and with the data-file name the writer gives it, read
    write();
    ASSERT_TRUE(Read_Control_File(code));
    const Pattern_Snapshot model = Snapshot(Job.NPATT);
    write();
    std::string text, bank_line;
    const std::vector<std::string> lines = Lines(dir.path() / (code + ".rcf"));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += lines[k] + "\n";
        if (lines[k].rfind("!    Zero    Code      Dtt1", 0) == 0 && k + 1 < lines.size()) bank_line = lines[k + 1];
    }
    EXPECT_NE(bank_line.find("   150.000"), std::string::npos) << text;
    // the run's model keeps 2 sin(theta) in the place of the angle
    EXPECT_NEAR(Per_Pattern_Block[0].Pattern_Value[8], 2.0f * std::sin(75.0f * 3.14159265f / 180.0f), 1e-5f);
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text;
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Detector_2Theta, 150.0f) << text;
    Expect_Same(model, Snapshot(Job.NPATT), "read back:\n" + text);
}

// The items of a phase's groups that an integrated-intensity job depends on: Irf, the scale
// factors, extinction and the further line of each contributing pattern.
struct Phase_Group_Snapshot {
    std::vector<int> ints;
    std::vector<float> reals;
};

Phase_Group_Snapshot Phase_Groups(int npatt) {
    Phase_Group_Snapshot s;
    for (int n = 0; n < Job.Nph; ++n) {
        s.ints.insert(s.ints.end(), {Phase[std::size_t(n)].Ext_Model, Phase[std::size_t(n)].N_Domains});
        for (int i = 0; i < npatt; ++i) {
            const Phase_Pattern_Record& pp = Per_Pattern_Block[std::size_t(i)].Phase[std::size_t(n)];
            s.ints.insert(s.ints.end(), {pp.Contribution, pp.Irf, pp.Num_ScaleFact});
            for (int slot : {1, 2, 3, 4, 5, 12, 13, 14, 15, 16, 17, 18, 19, 35, 36, 37, 38, 39}) {
                s.reals.push_back(pp.Profile_Value[std::size_t(slot - 1)]);
                s.reals.push_back(pp.Profile_Code[std::size_t(slot - 1)]);
            }
        }
    }
    return s;
}

// Integrated-intensity jobs (Cry 4 simulation, Laue data) keep the one-pattern layout they were
// read in, with no data file named: read back, the model is the one read from the fixture,
// the range of the NCY line (the single crystal's 2theta limit) and the phase groups included.
TEST(Rcf_Writer_Integrated, OnePatternLayoutKeptAndModelReadBack) {
    const struct {
        const char* code;
        std::vector<const char*> files;
        float thmax;
    } cases[] = {{"single_crystal", {}, 0.7f}, {"laue_single_crystal", {"laue_set1.int", "laue_set2.int"}, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string code = c.code;
        test_support::Scratch_Directory dir("rcfw_integrated_" + code, true);
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / (code + ".rcf"), dir.path() / (code + ".rcf"));
        for (const char* f : c.files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
        ASSERT_TRUE(Read_Control_File(code));
        ASSERT_NE(Job.Cry, 0);
        const Pattern_Snapshot before = Snapshot(1);
        const Phase_Group_Snapshot groups = Phase_Groups(1);
        const float lambda = Job.Lambda;
        Job.Rcf = 1;
        Refinement_Setup::Sequential_Mode = 0;
        Write_RCF_Control_File(Process_Job);
        EXPECT_TRUE(Job.Single_Pattern_Layout);
        const std::vector<std::string> written = Lines(dir.path() / (code + ".rcf"));
        ASSERT_GT(written.size(), 3u);
        EXPECT_EQ(written[1], "! Files => DAT-file: " + code + ",  RCF-file: " + code);
        EXPECT_EQ(std::count_if(written.begin(), written.end(), [](const std::string& l) { return l.rfind("NPATT", 0) == 0; }), 0);
        ASSERT_TRUE(Read_Control_File(code));
        Expect_Same(before, Snapshot(1), code + " read back");
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Thmax, c.thmax);
        const Phase_Group_Snapshot again = Phase_Groups(1);
        EXPECT_EQ(groups.ints, again.ints);
        ASSERT_EQ(groups.reals.size(), again.reals.size());
        for (std::size_t k = 0; k < groups.reals.size(); ++k)
            EXPECT_NEAR(groups.reals[k], again.reals[k], 6e-4f * std::max(1.0f, std::abs(groups.reals[k]))) << k;
        EXPECT_NEAR(Job.Lambda, lambda, 1e-4f);
    }
}

// A fixture read in a scratch directory that is the current directory while the test runs.
class Rcf_Writer_Job : public ::testing::Test {
protected:
    void Read(const std::string& code, const std::vector<const char*>& files) {
        dir_ = std::make_unique<test_support::Scratch_Directory>("rcfw_" + code, true);
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / (code + ".rcf"), dir_->path() / (code + ".rcf"));
        for (const char* f : files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir_->path() / f);
        ASSERT_TRUE(Read_Control_File(code));
        Refinement_Setup::Sequential_Mode = 0;
        Job.Current_Chi2 = 0.0f;
    }
    void TearDown() override {
        Refinement_Setup::Sequential_Mode = 0;
        Job.Multi_Pattern_Mode = false;
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        dir_.reset();
    }
    std::vector<std::string> Written(const std::string& name) { return Lines(dir_->path() / name); }
    std::unique_ptr<test_support::Scratch_Directory> dir_;
};

std::vector<std::string> Expected_Global_Lines() {
    return Lines(fs::path(REFINORA_TEST_DATA) / "rcf_writer" / "global_lines.txt");
}

// Each expected line appears, in the given order.
void Expect_In_Order(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& e : expected) {
        auto it = std::find(lines.begin() + std::ptrdiff_t(at), lines.end(), e);
        ASSERT_NE(it, lines.end()) << "missing line: [" << e << "]";
        at = std::size_t(it - lines.begin()) + 1;
    }
}

// Multi-pattern head: Chi2 line, NPATT and W_PAT lines, Opt/Aut, Nba written with its sign,
// the WGHT line, Rpa -3 written as -2, Ratio and muR with their signs, the .spr name field.
TEST_F(Rcf_Writer_Job, MultiPatternHeadLines) {
    Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    const std::vector<std::string> expected = Expected_Global_Lines();
    ASSERT_EQ(expected.size(), 10u);
    Job.Current_Chi2 = 1234.567f;
    Job.Aut = true;
    Job.Rpa = -3;
    Job.Rcf = 1;
    Pattern_Record& p1 = Per_Pattern_Block[0];
    Per_Pattern_Block[1].Pattern_Flag = 0;
    p1.Nba_Sign = -1;
    p1.Iwg = 3;
    Reflection_Arrays.WGHT[0].Refine = false;
    const float c[6] = {0.2f, 0.01f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f};
    std::copy(c, c + 6, Reflection_Arrays.WGHT[0].Coefficient);
    p1.Lambda2_UVW = 1;
    p1.Iabscor = 4;
    p1.muR = 0.3f;
    Per_Pattern_Block[1].Ipr = -2;
    Per_Pattern_Block[1].Profile_Intensity_File_Name = "neutron_points";
    Write_RCF_Control_File(Process_Job);

    const auto lines = Written("xray_neutron_two_phases.rcf");
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Silicon and nickel oxide, X-ray and neutron patterns");
    EXPECT_EQ(lines[1], expected[0]);
    EXPECT_EQ(lines[2], expected[2]);
    EXPECT_EQ(lines[3], expected[3]);
    Expect_In_Order(lines, {expected[4], expected[5], "!", expected[6], "!File names of data(patterns) files",
                            expected[7], "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana"});
    Expect_In_Order(lines, {expected[8]});
    const auto spr = std::find(lines.begin(), lines.end(),
                               "!  File name of the *.spr file containing profile points information");
    ASSERT_NE(spr, lines.end());
    ASSERT_NE(spr + 1, lines.end());
    EXPECT_EQ(spr[1].size(), 512u);
    EXPECT_EQ(spr[1].substr(0, 15), "neutron_points ");
    // the signs are written, the model keeps the values the cycles used
    EXPECT_EQ(p1.Nba, 3);
    EXPECT_FLOAT_EQ(p1.Ratio, 0.5f);
    EXPECT_FLOAT_EQ(p1.muR, 0.3f);
}

// A one-pattern file whose title does not begin with COMM is written in the multi-pattern
// layout; the exponent form of a small Chi2.
TEST_F(Rcf_Writer_Job, OnePatternWithoutCommTitleTakesMultiPatternLayout) {
    Read("xray_one_phase", {"xray_one_phase.dat"});
    ASSERT_TRUE(Job.Single_Pattern_Layout);
    Job.Current_Chi2 = 0.000123456f;
    Job.Rcf = 1;
    Write_RCF_Control_File(Process_Job);
    const auto expected = Expected_Global_Lines();
    const auto lines = Written("xray_one_phase.rcf");
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1], expected[1]);
    EXPECT_EQ(lines[2], expected[9]);
    EXPECT_FALSE(Job.Single_Pattern_Layout);
}

// No Chi2 yet: the second line is the first global block. COMM title: the classic layout with
// its "Files" line and the 19-value job line.
TEST_F(Rcf_Writer_Job, ClassicLayoutHead) {
    Read("xray_one_phase", {"xray_one_phase.dat"});
    Job.Title = "COMM anglesite";
    Job.Rcf = 1;
    Per_Pattern_Block[0].Data_File_Name = "xray_one_phase";
    Per_Pattern_Block[0].Data_File_Extension = ".dat";
    Write_RCF_Control_File(Process_Job);
    const auto lines = Written("xray_one_phase.rcf");
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "COMM anglesite");
    EXPECT_EQ(lines[1], "! Files => DAT-file: xray_one_phase.dat,  RCF-file: xray_one_phase");
    EXPECT_EQ(lines[2], "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
    EXPECT_EQ(lines[3], "   0   7   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1");
}

// Automatic codes with a phase of Jbt 2 that does not contribute to a pattern: Aut 0 and no
// refined parameters.
TEST_F(Rcf_Writer_Job, AutomaticCodesWithNonContributingProfilePhase) {
    Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    Job.Aut = true;
    Job.Rcf = 1;
    Phase[0].Jbt = 2;
    Per_Pattern_Block[1].Phase[1].Irf = 0;
    Per_Pattern_Block[0].Phase[1].Irf = 2;
    // The run wrote the profile-matching phase's list (its Irf 0 is written 2): Aut 0, count 0.
    Per_Pattern_Block[1].Phase[0].Intensity_List_Written = true;
    Per_Pattern_Block[1].Phase[1].Intensity_List_Written = true;
    Write_RCF_Control_File(Process_Job);
    const auto lines = Written("xray_neutron_two_phases.rcf");
    Expect_In_Order(lines, {"!Nph Dum Ias Nre Cry Opt Aut", "   2   0   0   0   0   0   0",
                            "       0    !Number of refined parameters"});
    EXPECT_EQ(Job.N_Refined_Parameters, 0);
}

// Without a list written by the run (an editor's save) the file keeps Aut 1 and its count.
TEST_F(Rcf_Writer_Job, AutomaticCodesKeptWithoutAWrittenProfileMatchingList) {
    Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    Job.Aut = true;
    Job.Rcf = 1;
    Phase[0].Jbt = 2;
    Per_Pattern_Block[1].Phase[1].Irf = 0;
    const int count = Job.N_Refined_Parameters;
    Write_RCF_Control_File(Process_Job);
    const auto lines = Written("xray_neutron_two_phases.rcf");
    Expect_In_Order(lines, {"!Nph Dum Ias Nre Cry Opt Aut", "   2   0   0   0   0   0   1"});
    EXPECT_EQ(Job.N_Refined_Parameters, count);
}

// Rcf other than 1 writes <code>.new (an existing one replaced) and leaves the control file;
// a .new that cannot be opened sets the reading error state and writes nothing.
TEST_F(Rcf_Writer_Job, NewFileDestination) {
    Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    const auto original = Written("xray_neutron_two_phases.rcf");
    Write_Lines(dir_->path() / "xray_neutron_two_phases.new", {"old content"});
    Job.Rcf = 2;
    Write_RCF_Control_File(Process_Job);
    EXPECT_EQ(Written("xray_neutron_two_phases.rcf"), original);
    const auto lines = Written("xray_neutron_two_phases.new");
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Silicon and nickel oxide, X-ray and neutron patterns");
    Expect_In_Order(lines, {"!Mat Rcf NLI Rpa Sym Sho", "   0   2   1   0   0   0"});

    fs::remove(dir_->path() / "xray_neutron_two_phases.new");
    {
        test_support::Failing_Opens no_file;
        ASSERT_TRUE(no_file.active());
        Write_RCF_Control_File(Process_Job);
    }
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 100);
    EXPECT_FALSE(fs::exists(dir_->path() / "xray_neutron_two_phases.new"));
}

// The control file is replaced only by a file written whole: when its temporary file cannot
// be made, or every write fails (a full disk), the old control file stands as it was.
TEST_F(Rcf_Writer_Job, FailedRewriteLeavesControlFileIntact) {
    Read("xray_one_phase", {"xray_one_phase.dat"});
    const auto original = Written("xray_one_phase.rcf");
    Job.Rcf = 1;
    // Either failure is said in the reader's error state, which the editor shows.
    const auto Expect_Failure_Said = [](const char* words) {
        const auto& state = LTMD_Text_Utilities::FindFMT_State;
        EXPECT_EQ(state.FindFMT_Error_Code, 100) << words;
        EXPECT_GE(state.FindFMT_Message_Count, 1) << words;
        EXPECT_NE(state.FindFMT_Message_Lines[0].find(words), std::string::npos) << state.FindFMT_Message_Lines[0];
        LTMD_Text_Utilities::Reset_FindFMT_State();
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    };
    {
        test_support::Failing_Opens no_file;
        ASSERT_TRUE(no_file.active());
        Write_RCF_Control_File(Process_Job);
    }
    EXPECT_EQ(Written("xray_one_phase.rcf"), original);
    Expect_Failure_Said("Error opening file: xray_one_phase.rcf");
    {
        test_support::Failing_Writes full;
        ASSERT_TRUE(full.active());
        Write_RCF_Control_File(Process_Job);
    }
    EXPECT_EQ(Written("xray_one_phase.rcf"), original);
    Expect_Failure_Said("Error writing file: xray_one_phase.rcf, the former file is left as it was");
    EXPECT_TRUE(runtime::Temporary_Files_Of((dir_->path() / "xray_one_phase.rcf").string()).empty());
}

// Sequential multi-pattern series: each data file name moves to the next number of its
// series in the file; the model keeps the names the job read, which the later output of the
// job is named after. The file is written where Rcf says: back into the control file with
// Rcf 1, into the .new file with Rcf 2 (the control file then stays as it was).
TEST_F(Rcf_Writer_Job, SequentialSeriesRenumbersDataFiles) {
    for (const int rcf : {1, 2}) {
        SCOPED_TRACE("Rcf " + std::to_string(rcf));
        dir_.reset();  // a folder of the same name follows
        Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
        const auto original = Written("xray_neutron_two_phases.rcf");
        Refinement_Setup::Sequential_Mode = 1;
        Job.Multi_Pattern_Mode = true;
        Job.Rcf = rcf;
        Per_Pattern_Block[0].Data_File_Name = "run_0099";
        Per_Pattern_Block[0].Data_File_Extension = ".dat";
        Per_Pattern_Block[1].Data_File_Name = "bank_9";
        Per_Pattern_Block[1].Data_File_Extension = ".xye";
        Write_RCF_Control_File(Process_Job);
        const std::string written = rcf == 1 ? "xray_neutron_two_phases.rcf" : "xray_neutron_two_phases.new";
        EXPECT_EQ(fs::exists(dir_->path() / "xray_neutron_two_phases.new"), rcf == 2);
        if (rcf == 2) {
            EXPECT_EQ(Written("xray_neutron_two_phases.rcf"), original);
        }
        Expect_In_Order(Written(written), {"!File names of data(patterns) files", "run_100.dat", "bank_10.xye", "!",
                                           "!Mat Rcf NLI Rpa Sym Sho", "   0   " + std::to_string(rcf) + "   1   0   0   0"});
        EXPECT_EQ(Per_Pattern_Block[0].Data_File_Name, "run_0099");
        EXPECT_EQ(Per_Pattern_Block[1].Data_File_Name, "bank_9");
    }
}

// A powder job with a pattern of integrated intensities (Int), whose flag line keeps counts
// of background points and excluded regions, and a profile-matching phase on it: the pattern
// gets no background or region lines, the phase keeps Irf 4 and its group the
// integrated-intensity layout, so the file reads back and writes itself again.
TEST_F(Rcf_Writer_Job, PatternOfIntegratedIntensitiesInPowderJob) {
    Read("xray_neutron_two_phases", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    Pattern_Record& p1 = Per_Pattern_Block[0];
    ASSERT_EQ(p1.Nex, 1);
    ASSERT_EQ(p1.Nba, 3);
    p1.Nba = 6;  // six coded points, none of them written for this pattern
    // what the reader makes of an integrated-intensity pattern and a profile-matching phase
    p1.Int = true;
    for (int n = 0; n < Job.Nph; ++n) p1.Phase[std::size_t(n)].Irf = 4;
    Phase[0].Jbt = 2;
    Job.Ias = 1;
    Job.Dum = 1;
    Job.Rcf = 1;
    Write_RCF_Control_File(Process_Job);
    const auto first = Written("xray_neutron_two_phases.rcf");
    for (const std::string& l : first) {
        EXPECT_EQ(l.find("Background  for Pattern#  1"), std::string::npos) << l;
        EXPECT_EQ(l.find("Excluded regions (LowT  HighT) for Pattern#  1"), std::string::npos) << l;
    }
    EXPECT_EQ(std::count(first.begin(), first.end(), "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1"), 0);
    Expect_In_Order(first, {"!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1", "   4   5    0      0      0",
                            "!-------> Scale, Extinction and  Cell Parameters for Pattern #  1"});
    ASSERT_TRUE(Read_Control_File("xray_neutron_two_phases"));
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Irf, 4);
    EXPECT_EQ(Per_Pattern_Block[0].Nex, 1);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Thmax, 150.0f);
    // written from the model read back (the reader's own settings for the phase taken), the
    // file writes itself again
    Job.Rcf = 1;
    Write_RCF_Control_File(Process_Job);
    const auto second = Written("xray_neutron_two_phases.rcf");
    ASSERT_TRUE(Read_Control_File("xray_neutron_two_phases"));
    Job.Rcf = 1;
    Write_RCF_Control_File(Process_Job);
    EXPECT_EQ(Written("xray_neutron_two_phases.rcf"), second);
}

TEST(Next_Series_File_Name, Cases) {
    const struct {
        const char* name;
        const char* next;
    } cases[] = {{"x_0099", "x_100"}, {"a_b_9", "a_b_10"}, {"dir/run_000", "dir/run_1"},
                 {"plain", "plain"},  {"x_", "x_"},        {"x_1a", "x_1a"}};
    for (const auto& c : cases) EXPECT_EQ(Refinement_Output::Next_Series_File_Name(c.name), c.next) << c.name;
}

}  // namespace
