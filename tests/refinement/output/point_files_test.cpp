// Point files (Ppl 2, 3, 4 for equal and unequal steps), the simulated-count heading and the
// TOF resolution template against lines written by gfortran from the same formats and values
// (data/point_files.f90); the naming rules (an input background is never replaced, no
// fallback to the data file's background name, multi-pattern suffixes); the completed profile
// and its plot range; the monitor rescaling into a work array.
#include "refinement/output/point_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/input_files.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/final_reflection.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / name);
}

constexpr int N = 7;
const float Txv[N] = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f};
const float Yobs[N] = {100.5f, 120.25f, 300.0f, 250.75f, 130.0f, 110.0f, 95.5f};
const float Ycalc[N] = {0.0f, 10.5f, 180.25f, 140.0f, 12.0f, 0.0f, 0.0f};
const float Back[N] = {100.0f, 101.5f, 102.5f, -2.5f, 104.0f, 105.5f, 97.0f};

struct Point_Files : ::testing::Test {
    test_support::Scratch_Directory dir{"output_point_files", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 16;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "pts";
        for (int t = 1; t <= 2; ++t) {
            Pattern_Record& p = Per_Pattern_Block[std::size_t(t - 1)];
            p.NPTS = N;
            p.Thmin = 10.0f;
            p.Step = 0.5f;
            p.Thmax = 13.0f;
            p.Pattern_Value[0] = 0.02f;
            p.Resolution.Zero_i = 0.01f;
            p.Sample_Temperature = 295.5f;
            p.Data_File_Name = "pbso4_data";
            for (int i = 0; i < N; ++i) {
                Pattern_Point_Arrays.TXV(i, t - 1) = Txv[i];
                Pattern_Point_Arrays.Y(i, t - 1) = Yobs[i];
                Pattern_Point_Arrays.YC(i, t - 1) = Ycalc[i];
                Pattern_Point_Arrays.BK(i, t - 1) = Back[i];
                Pattern_Point_Arrays.VAR(i, t - 1) = Yobs[i];
            }
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P(int t) { return Per_Pattern_Block[std::size_t(t - 1)]; }
};

TEST_F(Point_Files, LayoutsOfPpl234ForEqualAndUnequalSteps) {
    struct Case {
        int ppl, constant_step;
        const char* fixture;
    };
    const Case cases[] = {{2, 1, "bac_constant.txt"}, {3, 1, "dif_constant.txt"}, {2, 0, "bac_free.txt"},
                          {3, 0, "dif_free.txt"},     {4, 1, "xydata.txt"},       {4, 0, "xydata.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        P(1).Ppl = c.ppl;
        P(1).Constant_Step = c.constant_step;
        Write_Pattern_Point_File(Process_Job, 1);
        EXPECT_EQ(test_support::Read_Lines("pts.bac"), Fixture(c.fixture));
        EXPECT_TRUE(test_support::No_Temporary_Files("pts.bac"));
    }
}

TEST_F(Point_Files, EmptyPatternWritesHeadingsOnly) {
    P(1).NPTS = 0;
    for (int ppl : {2, 3}) {
        P(1).Ppl = ppl;
        Write_Pattern_Point_File(Process_Job, 1);
        const std::vector<std::string> lines = test_support::Read_Lines("pts.bac");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], Fixture(ppl == 2 ? "bac_constant.txt" : "dif_constant.txt")[0]);
    }
    P(1).Ppl = 4;
    Write_Pattern_Point_File(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pts.bac").size(), 6u);
}

TEST_F(Point_Files, InputBackgroundIsNeverReplaced) {
    P(1).Ppl = 2;
    P(1).Background_From_File = true;
    { std::ofstream("pts.bac") << "my background\n"; }
    Screen_Message_Capture screen;
    Write_Pattern_Point_File(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pts.bac"), std::vector<std::string>{"my background"});
    EXPECT_EQ(test_support::Read_Lines("pts_new.bac"), Fixture("bac_constant.txt"));
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("pts_new.bac"), std::string::npos);

    // The data file's background is the input: the point file takes the job's own name.
    fs::remove("pts.bac");
    fs::remove("pts_new.bac");
    { std::ofstream("pbso4_data.bac") << "data background\n"; }
    Write_Pattern_Point_File(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pbso4_data.bac"), std::vector<std::string>{"data background"});
    EXPECT_EQ(test_support::Read_Lines("pts.bac"), Fixture("bac_constant.txt"));
    EXPECT_FALSE(fs::exists("pts_new.bac"));
}

TEST_F(Point_Files, DataFilesAndTheControlFileAreNeverReplaced) {
    // A data file that has the point file's name: the point file goes beside it.
    P(1).Ppl = 3;
    P(1).Data_File_Name = "pts";
    P(1).Data_File_Extension = ".bac";
    { std::ofstream("pts.bac") << "observed data\n"; }
    Write_Pattern_Point_File(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pts.bac"), std::vector<std::string>{"observed data"});
    EXPECT_EQ(test_support::Read_Lines("pts_new.bac"), Fixture("dif_constant.txt"));
    // A simulated pattern whose name is a data file is refused.
    P(1).Data_File_Extension = ".sim";
    { std::ofstream("pts.sim") << "observed data\n"; }
    Screen_Message_Capture screen;
    Write_Simulated_Counts(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pts.sim"), std::vector<std::string>{"observed data"});
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("not replaced"), std::string::npos);
}

// The TOF template has a fixed name; a file of that name the run reads (a resolution file made
// from an earlier template and kept under its name) is never replaced by it.
TEST_F(Point_Files, TOFTemplateNeverReplacesAnInputOfTheRun) {
    { std::ofstream("TOF_irf_file.irf") << "edited resolution\n"; }
    runtime::Run_Inputs inputs;
    inputs.Add("TOF_irf_file.irf");
    Screen_Message_Capture screen;
    Open_TOF_Resolution_Template(Process_Job);
    Begin_TOF_Template_Bank(Process_Job, 1);
    End_TOF_Template_Bank(Process_Job, 1);
    Close_TOF_Resolution_Template(Process_Job);
    EXPECT_EQ(test_support::Read_Lines("TOF_irf_file.irf"), std::vector<std::string>{"edited resolution"});
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_NE(screen.Lines()[0].find("TOF_irf_file.irf"), std::string::npos) << screen.Lines()[0];
}

TEST_F(Point_Files, MultiPatternNamesAndNoFallbackOnFailure) {
    Job_File_State.Pattern_File_Numbering = true;
    P(2).Ppl = 3;
    Write_Pattern_Point_File(Process_Job, 2);
    EXPECT_EQ(test_support::Read_Lines("pts_2.bac"), Fixture("dif_constant.txt"));
    EXPECT_EQ(TOF_Template_File_Name(Process_Job), "pts_TOF_irf_file.irf");
    for (int i = 0; i < N; ++i) Pattern_Point_Arrays.Y(i, 1) = 0.0f;
    Write_Simulated_Counts(Process_Job, 2);
    EXPECT_TRUE(fs::exists("pts_2.sim"));
    EXPECT_FALSE(fs::exists("pts.sim"));

    // A name that cannot be created stops the job; the data file's .bac is not tried.
    Job.Control_File_Code = "no_such_dir/pts";
    Job_Error = false;
    EXPECT_THROW(Write_Pattern_Point_File(Process_Job, 2), Refinement_Model::Refinement_Stop);
    EXPECT_EQ(Job_Error_Message, " => Error opening file: no_such_dir/pts_2.bac Unit:12");
    EXPECT_FALSE(fs::exists("pbso4_data.bac"));
}

TEST_F(Point_Files, CompletedProfileAndPlotRange) {
    P(1).Job = 0;
    P(2).Job = 2;  // calculated only: the observed profile becomes the calculated one
    for (int i = 0; i < N; ++i) Pattern_Point_Arrays.Y(i, 1) = 0.0f;
    Complete_Calculated_Profile(Process_Job, 1);
    Complete_Calculated_Profile(Process_Job, 2);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(Pattern_Point_Arrays.YC(i, 0), Ycalc[i] + Back[i]);
        EXPECT_EQ(Pattern_Point_Arrays.Y(i, 0), Yobs[i]);
        EXPECT_EQ(Pattern_Point_Arrays.Y(i, 1), Ycalc[i] + Back[i]);
    }
    EXPECT_EQ(P(1).Pattern_Maximum, 300.0f);  // the observed 300 beats 180.25 + 102.5
    EXPECT_EQ(P(1).Pattern_Minimum, -2.5f);
    EXPECT_EQ(P(2).Pattern_Maximum, 282.75f);
}

TEST_F(Point_Files, SimulatedCountsOfAZeroProfileStayZero) {
    Job.Title = "A simulated pattern";
    P(1).NPTS = 10;
    for (int i = 0; i < 10; ++i) Pattern_Point_Arrays.Y(i, 0) = 0.0f;
    Write_Simulated_Counts(Process_Job, 1);
    EXPECT_EQ(test_support::Read_Lines("pts.sim"), Fixture("sim_zero.txt"));
    // Non-zero means give whole counts, written as they now stand in the profile.
    for (int i = 0; i < 10; ++i) Pattern_Point_Arrays.Y(i, 0) = 40.0f + 100.0f * float(i);
    Write_Simulated_Counts(Process_Job, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("pts.sim");
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 10; ++i) {
        const float y = Pattern_Point_Arrays.Y(i, 0);
        EXPECT_EQ(y, std::round(y));
        EXPECT_GE(y, 0.0f);
        EXPECT_EQ(std::stoi(lines[std::size_t(1 + i / 8)].substr(std::size_t(10 * (i % 8)), 10)), int(y));
    }
}

// The monitor data file: four heading lines, start/step/end, then (monitor, counts) pairs in
// (5(F6.0,F10.0)).
void Write_Monitor_File(const std::vector<float>& monitors, float end) {
    std::ofstream f("pbso4_data.dat");
    f << "h1\nh2\nh3\nh4\n10.0 0.5 " << end << "\n";
    char field[32];
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        std::snprintf(field, sizeof field, "%6.0f%10.0f", double(monitors[i]), 1000.0 + double(i));
        f << field;
        if (i % 5 == 4 || i + 1 == monitors.size()) f << "\n";
    }
}

TEST_F(Point_Files, MonitorRescalingBringsTheProfileToRawCounts) {
    // Nine pairs announced and given, seven points: the pattern's points bound the reading.
    // The counts of the file (1000 + i) replace the observed profile; the calculated profile
    // and the standard deviations follow each point's monitor over the mean.
    P(1).Job = 0;
    Write_Monitor_File({500, 1500, 1000, 1000, 1500, 500, 1000, 9000, 9000}, 14.0f);
    Rescale_Profile_By_Monitor(Process_Job, 1);
    const float factor[N] = {0.5f, 1.5f, 1.0f, 1.0f, 1.5f, 0.5f, 1.0f};
    ASSERT_EQ(P(1).Monitor_Scale.size(), std::size_t(N));
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(Pattern_Point_Arrays.YC(i, 0), Ycalc[i] * factor[i]);
        EXPECT_EQ(Pattern_Point_Arrays.Y(i, 0), 1000.0f + float(i));
        EXPECT_EQ(Pattern_Point_Arrays.VAR(i, 0), Yobs[i] * factor[i] * factor[i]);
        EXPECT_EQ(Monitor_Scale_Of_Point(P(1), i + 1), factor[i]);
    }
    EXPECT_EQ(Pattern_Point_Arrays.YC(7, 0), 0.0f);
    EXPECT_EQ(Monitor_Scale_Of_Point(P(1), N + 1), 1.0f);
    // A calculated-only pattern shows its calculated profile as the observed one: scaled with it.
    P(2).Job = 2;
    Rescale_Profile_By_Monitor(Process_Job, 2);
    for (int i = 0; i < N; ++i) EXPECT_EQ(Pattern_Point_Arrays.Y(i, 1), Yobs[i] * factor[i]);
    for (int i = 0; i < N; ++i) {
        Pattern_Point_Arrays.Y(i, 1) = Yobs[i];
        Pattern_Point_Arrays.YC(i, 1) = Ycalc[i];
    }

    // A zero mean monitor leaves the profile as it is and says so.
    Write_Monitor_File({0, 0, 0, 0, 0, 0, 0}, 13.0f);
    Screen_Message_Capture screen;
    Rescale_Profile_By_Monitor(Process_Job, 2);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(Pattern_Point_Arrays.YC(i, 1), Ycalc[i]);
        EXPECT_EQ(Pattern_Point_Arrays.Y(i, 1), Yobs[i]);
    }
    EXPECT_TRUE(P(2).Monitor_Scale.empty());
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("mean monitor"), std::string::npos);
    EXPECT_EQ(Monitor_Pair_Count(10.0f, 0.0f, 13.0f, 7), 0);
}

Final_Reflection Tof_Reflection(int u, float d, float s2, float gamma) {
    Final_Reflection r;
    r.u = u;
    r.D = d;
    r.Sigma2_G = s2;
    r.HwL = gamma;
    r.Position = 6000.25f * d + 2.5f;
    return r;
}

TEST_F(Point_Files, TofResolutionTemplate) {
    Pattern_Record& p = P(1);
    p.Res = 0;
    p.Uni = 1;
    p.Ioc = 1;
    p.Npr = 10;
    p.Thmin = 1000.0f;
    p.Step = 2.0f;
    p.Thmax = 5000.0f;
    p.Pattern_Value[0] = 3.5f;
    p.Pattern_Value[1] = 6000.25f;
    p.Pattern_Value[2] = -1.5f;
    p.Detector_2Theta = 145.0f;
    Phase[0].Nvk = 0;
    Phase[0].Jbt = 0;
    EXPECT_TRUE(Pattern_Gets_TOF_Template(Process_Job, 1));
    EXPECT_FALSE(Pattern_Gets_TOF_Template(Process_Job, 2));
    const float d[4] = {1.0f, 1.0005f, 1.2f, 1.5f}, s2[4] = {12.5f, 13.0f, 14.25f, 20.5f}, g[4] = {0.5f, 0.6f, 0.75f, 1.25f};
    const float al[4] = {0.1f, 0.11f, 0.12f, 0.13f}, be[4] = {0.03f, 0.031f, 0.032f, 0.033f};
    for (int k = 0; k < 4; ++k) {
        Reflection_Arrays.REFS(k, 4, 0) = al[k];
        Reflection_Arrays.REFS(k, 5, 0) = be[k];
    }
    Open_TOF_Resolution_Template(Process_Job);
    Begin_TOF_Template_Bank(Process_Job, 1);
    for (int k = 0; k < 4; ++k) Write_TOF_Template_Reflection(Process_Job, 1, 1, Tof_Reflection(k + 1, d[k], s2[k], g[k]));
    End_TOF_Template_Bank(Process_Job, 1);
    Close_TOF_Resolution_Template(Process_Job);
    EXPECT_EQ(test_support::Read_Lines("TOF_irf_file.irf"), Fixture("tof_template.txt"));

    // With Ioc 0 the bank has no d lines.
    p.Ioc = 0;
    Open_TOF_Resolution_Template(Process_Job);
    Begin_TOF_Template_Bank(Process_Job, 1);
    for (int k = 0; k < 4; ++k) Write_TOF_Template_Reflection(Process_Job, 1, 1, Tof_Reflection(k + 1, d[k], s2[k], g[k]));
    End_TOF_Template_Bank(Process_Job, 1);
    Close_TOF_Resolution_Template(Process_Job);
    const std::vector<std::string> lines = test_support::Read_Lines("TOF_irf_file.irf");
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[13].substr(0, 13), "NPOINTS     0");
}

}  // namespace
