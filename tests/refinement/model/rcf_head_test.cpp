// The head of the control file: multi-pattern lines, weights, weighting lines, data files,
// limits, output overrides and the plot request.
#include <gtest/gtest.h>

#include <string>

#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"

namespace {

using namespace rcf_test;
using namespace RCF_Reader;
using Refinement_Model::Job;

class ControlFileHead : public ::testing::Test {
protected:
    void SetUp() override { Clear_Model(); }
    void TearDown() override { Clear_Model(); }
};

TEST_F(ControlFileHead, PatternFlagsAndWeights) {
    struct Case {
        const char* npatt;
        const char* wpat;
        int flag1, flag2;
        float weight1, weight2;  // after normalisation
    } cases[] = {
        {"NPATT    2     1 0", "W_PAT 1.0 1.0", 1, 0, 1.0f, 1.0f},   // only refined patterns count
        {"NPATT   2   1   0", "W_PAT 1.0 1.0", 1, 0, 1.0f, 1.0f},    // flags from before column 15 on
        {"NPATT 2 0 1", "W_PAT 1.0 3.0", 0, 1, 1.0f / 3.0f, 1.0f},
        {"NPATT      2       1 0 <- Flags for patterns", "W_PAT 1.0 1.0", 1, 0, 1.0f, 1.0f},  // as written
        {"NPATT   2   1", "W_PAT 1.0 3.0", 1, 1, 0.25f, 0.75f},          // too few flags: all 1
        {"NPATT    2     1 1", "W_PAT 2.0", 1, 1, 0.5f, 0.5f},        // too few weights: all 1.0
        {"npatt    2     1 1", "W_PAT 1.0 3.0", 1, 1, 0.25f, 0.75f},
        {"NPATT    2     0 0", "W_PAT 2.0 6.0", 0, 0, 2.0f, 6.0f},    // nothing refined: left as read
    };
    for (const Case& c : cases) {
        Clear_Model();
        Snippet s("flags", std::string("Title\n! header\n") + c.npatt + "\n" + c.wpat + "\n");
        ASSERT_TRUE(Read_Title_And_Pattern_Lines(Refinement_Model::Process_Job)) << Messages();
        Normalise_Pattern_Weights(Refinement_Model::Process_Job);
        EXPECT_FALSE(Job.Single_Pattern_Layout);
        EXPECT_EQ(Job.NPATT, 2);
        EXPECT_EQ(Pattern(1).Pattern_Flag, c.flag1) << c.npatt;
        EXPECT_EQ(Pattern(2).Pattern_Flag, c.flag2) << c.npatt;
        EXPECT_FLOAT_EQ(Pattern(1).W_PAT, c.weight1) << c.npatt << " / " << c.wpat;
        EXPECT_FLOAT_EQ(Pattern(2).W_PAT, c.weight2) << c.npatt << " / " << c.wpat;
        EXPECT_EQ(Line_Number(), 4);
    }
}

TEST_F(ControlFileHead, LongTitleIsReadWhole) {
    std::string title = "Silicon and nickel oxide, X-ray and neutron patterns, joint refinement";
    while (title.size() < 172) title += ", sample batch " + std::to_string(title.size());
    Snippet s("title", title + "   \nNPATT 1 1\nW_PAT 1.0\n");
    ASSERT_TRUE(Read_Title_And_Pattern_Lines(Refinement_Model::Process_Job)) << Messages();
    EXPECT_EQ(Job.Title, title);
}

TEST_F(ControlFileHead, OnePatternLayoutGivesBackTheFlagsLineAndAsksForTheDataFile) {
    struct Case {
        const char* answer;
        bool editor;
        const char* name;
        const char* extension;
        std::size_t prompts;
    } cases[] = {
        {"", false, "job", "", 3},
        {"scan.xy", false, "scan", ".xy", 3},
        {"scan", false, "scan", "", 3},
        {"scan.xy", true, "", "", 0},  // the editor's build leaves the name alone
    };
    for (const Case& c : cases) {
        Clear_Model();
        Refinement_Model::Model_Build_Kind =
            c.editor ? Refinement_Model::Model_Build::Editor : Refinement_Model::Model_Build::Refinement;
        Job.Control_File_Code = "job";
        Job.Single_Pattern_Layout = true;
        const std::string answer = c.answer;
        Refinement_Model::Answer_Line_Source = [answer] { return answer; };
        Refinement_Model::Screen_Message_Capture screen;
        Snippet s("layout", "Title\n! Current global Chi2 (Bragg contrib.) = junk\n   0   5   1\n");
        ASSERT_TRUE(Read_Title_And_Pattern_Lines(Refinement_Model::Process_Job));
        Refinement_Model::Model_Build_Kind = Refinement_Model::Model_Build::Refinement;
        EXPECT_TRUE(Job.Single_Pattern_Layout);
        EXPECT_FLOAT_EQ(Job.Reference_Chi2, 1.0e8f);  // unreadable value ignored
        EXPECT_EQ(Pattern(1).Data_File_Name, c.name) << c.answer;
        EXPECT_EQ(Pattern(1).Data_File_Extension, c.extension) << c.answer;
        EXPECT_EQ(screen.Lines().size(), c.prompts);
        // The line given back is read again, under its own number.
        EXPECT_EQ(Line_Number(), 2);
        int job = -1, npr = 0, nph = 0;
        ASSERT_TRUE(Read_Numbers(Refinement_Model::Process_Job, "iii", job, npr, nph));
        EXPECT_EQ(npr, 5);
        EXPECT_EQ(Line_Number(), 3);
    }
}

TEST_F(ControlFileHead, WeightingLines) {
    struct Case {
        bool single;
        const char* lines;
        float a, f;
        bool refine;
    } cases[] = {
        {true, "WGHT x 0 0\n", 0.1f, 1.0f / 3.0f, false},
        {false, "WGHT x\n", 0.2f, 1.0f / 3.0f, false},
        {true, "! comment\nwght 0.5 0 0 0 0 0.2 refine\n", 0.5f, 0.2f, true},
        {true, "Wght 0.5 0 0 0 0 0.2 other\n", 0.5f, 0.2f, true},  // another word leaves the switch
        {true, "WGHT 0.5 0 0 0 0 0.2\nWGHT 0.7 0 0 0 0 0.9\n", 0.7f, 0.9f, true},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.Single_Pattern_Layout = c.single;
        Job.NPATT = 1;
        Pattern(1).Iwg = 3;
        Refinement_Model::Reflection_Arrays.WGHT[0].Refine = true;
        Snippet s("wght", std::string(c.lines) + "  1  2\n");
        ASSERT_TRUE(Read_Weighting_Lines(Refinement_Model::Process_Job));
        const auto& w = Refinement_Model::Reflection_Arrays.WGHT[0];
        EXPECT_FLOAT_EQ(w.Coefficient[0], c.a) << c.lines;
        EXPECT_FLOAT_EQ(w.Coefficient[5], c.f) << c.lines;
        EXPECT_EQ(w.Refine, c.refine) << c.lines;
        int i = 0, j = 0;
        ASSERT_TRUE(Read_Numbers(Refinement_Model::Process_Job, "ii", i, j));  // the line after the scan is given back
        EXPECT_EQ(j, 2);
    }
}

TEST_F(ControlFileHead, DataFileNames) {
    struct Case {
        const char* line;
        const char* existing;
        bool command_line;
        const char* name;  // of pattern 2
        const char* extension;
        const char* error;
    } cases[] = {
        {"scan", "scan.dat", false, "scan", ".dat", nullptr},
        {"scan", "scan.int", false, "scan", ".int", nullptr},
        {"scan", "other.dat", false, "scan", ".int", " The data file: scan.int does not exist! -> Pattern#2\n"},
        {"  ! indented comment\nscan.xy", "scan.xy", false, "scan", ".xy", nullptr},
        {"scan.xy", "first.dat", true, "first", ".dat", nullptr},  // named on the command line
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.Single_Pattern_Layout = false;
        Job.NPATT = 2;
        Job.Command_Line_Data_File = c.command_line;
        Pattern(1).Data_File_Name = "first";
        Pattern(1).Data_File_Extension = ".dat";
        Snippet s("names", std::string(c.command_line ? "ignored.dat\n" : "first.dat\n") + c.line + "\n");
        s.Write("first.dat", "");
        s.Write(c.existing, "");
        EXPECT_EQ(Read_Data_File_Names(Refinement_Model::Process_Job), c.error == nullptr) << c.line;
        EXPECT_EQ(Pattern(2).Data_File_Name, c.name) << c.line;
        EXPECT_EQ(Pattern(2).Data_File_Extension, c.extension) << c.line;
        if (c.error) {
            EXPECT_EQ(Messages(), c.error);
        }
    }
}

TEST_F(ControlFileHead, ResolutionAndProfileIntensityNames) {
    Job.Single_Pattern_Layout = false;
    Job.NPATT = 2;
    Pattern(2).Res = 1;
    {
        Snippet s("irf", "! resolution file\n  inst.irf\n");
        s.Write("inst.irf", "");
        ASSERT_TRUE(Read_Resolution_File_Names(Refinement_Model::Process_Job));
        EXPECT_EQ(Pattern(2).Resolution_File_Name, "inst.irf");
    }
    {
        Snippet s("irf_missing", "nothere.irf\n");
        EXPECT_FALSE(Read_Resolution_File_Names(Refinement_Model::Process_Job));
        EXPECT_EQ(Messages(), " The IRF file: nothere.irf does not exist! -> Pattern#2\n");
    }
    {
        Snippet s("irf_end", "! only a comment\n");
        EXPECT_FALSE(Read_Resolution_File_Names(Refinement_Model::Process_Job));
        EXPECT_EQ(Messages(), " Error reading the name of resolution file of pattern 2\n"
                              " => Please check your input file at line:      2 !\n");
    }
    {
        Snippet s("spr_end", "   0   1   0   0   0   0\n   0 0 0 0 0 0 0 0 0 0 0\n  -2 0 0 0 0 0 0 0 0 0 0\n! c\n");
        EXPECT_FALSE(Read_Output_Options(Refinement_Model::Process_Job));
        EXPECT_EQ(Messages(), " Error reading the name of *.spr file of pattern 2\n"
                              " => Please check your input file at line:      5 !\n");
        EXPECT_EQ(Pattern(2).Ioc, 1);  // a pattern with a resolution file is listed
    }
}

TEST_F(ControlFileHead, PatternLimits) {
    struct Case {
        int nba, nex;
        bool ok;
        int nba_after, sign;
    } cases[] = {
        {277, 30, true, 277, 1},
        {-5, 0, true, 5, -1},
        {278, 0, false, 278, 1},
        {0, 31, false, 0, 1},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Pattern(1).Nba = c.nba;
        Pattern(1).Nex = c.nex;
        EXPECT_EQ(Check_Pattern_Limits(Refinement_Model::Process_Job), c.ok) << c.nba << " " << c.nex;
        EXPECT_EQ(Pattern(1).Nba, c.nba_after);
        EXPECT_EQ(Pattern(1).Nba_Sign, c.sign);
    }
}

// A search job of either sign is a one-pattern run; only a positive Cry makes its pattern
// one of integrated intensities, so a grid search (-2) or a negative annealing job (-3) keeps
// a pattern whose data file is read as a profile.
TEST_F(ControlFileHead, GlobalFlagsOfTheSearchJobs) {
    for (int cry : {2, -2, 3, -3, 1, -1}) {
        Clear_Model();
        Job.Single_Pattern_Layout = true;
        Job.NPATT = 1;
        const std::string line = "   1   0   1   0   0   0   0   0   0   0   0   0   0   2" +
                                 std::string(cry < 0 ? "  " : "   ") + std::to_string(cry) + "   0   0   0   0\n";
        Snippet s("search_flags", line);
        ASSERT_TRUE(Read_Global_Flags(Refinement_Model::Process_Job)) << line;
        EXPECT_EQ(Job.Cry, cry);
        EXPECT_EQ(Job.Nre, 2);
        EXPECT_EQ(Pattern(1).Int, cry > 0) << cry;
    }
}

TEST_F(ControlFileHead, OverridesAfterTheOutputOptions) {
    struct Case {
        int cry;
        int job_before, job_after;
    } cases[] = {{4, 0, 2}, {4, 1, 3}, {4, 4, -4}, {4, -1, -1}, {2, 0, 0}};
    for (const Case& c : cases) {
        Clear_Model();
        Job.Cry = c.cry;
        Job.Nph = 3;
        Job.Mat = 1;
        Pattern(1).Job = c.job_before;
        Pattern(1).Ppl = Pattern(1).Ls1 = Pattern(1).Ls2 = 2;
        Apply_Output_Overrides(Refinement_Model::Process_Job, std::nullopt);
        EXPECT_EQ(Pattern(1).Job, c.job_after) << c.cry << " " << c.job_before;
        EXPECT_EQ(Job.Nph, c.cry == 4 ? 1 : 3);
        EXPECT_EQ(Pattern(1).Ppl, 0);
        EXPECT_EQ(Pattern(80).Ioc, 1);
        EXPECT_EQ(Pattern(1).Ls2, 2);
        EXPECT_EQ(Job.Mat, 0);
    }
    Clear_Model();
    Job.Command_Line_Data_File = true;
    Job.Rpa = -1;
    Job.Sym = 1;
    Pattern(1).Ipr = 3;
    Apply_Output_Overrides(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Job.Rpa, -2);
    EXPECT_EQ(Job.Sym, 0);
    EXPECT_EQ(Pattern(1).Ipr, 0);
    EXPECT_EQ(Job.Rcf, 1);
    EXPECT_EQ(Pattern(1).Ls2, 4);  // the normal run asks for pattern 1 to be drawn
}

TEST_F(ControlFileHead, PlotRequest) {
    struct Case {
        const char* rest;
        int plot_pattern;
        float low, high;  // of the pattern drawn
    } cases[] = {
        {"", 1, 10.0f, 120.0f},
        {"! Pattern to plot\n 20.0 60.0 2\n", 2, 20.0f, 60.0f},
        {"lines\n   Pattern to plot\n 20.0 60.0 3\n", 1, 10.0f, 120.0f},  // no pattern 3: ignored
        {"! Pattern to plot\n 20.0 60.0 x\n", 1, 10.0f, 120.0f},
        {"! Pattern to plot\n", 1, 10.0f, 120.0f},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 2;
        Job.Single_Pattern_Layout = false;
        Pattern(1).Thmin = 10.0f;
        Pattern(1).Thmax = 120.0f;
        Snippet s("plot", c.rest);
        Read_Plot_Request(Refinement_Model::Process_Job);
        Set_Plot_Marker(Refinement_Model::Process_Job);
        EXPECT_EQ(Job.Plot_Pattern, c.plot_pattern) << c.rest;
        EXPECT_FLOAT_EQ(Pattern(c.plot_pattern).Plot_Range_Low, c.low) << c.rest;
        EXPECT_FLOAT_EQ(Pattern(c.plot_pattern).Plot_Range_High, c.high) << c.rest;
        EXPECT_EQ(Pattern(c.plot_pattern).Ls2, 4);
    }
    // A single-crystal one-pattern job computes the intensities of phase 1.
    Clear_Model();
    Job.Single_Pattern_Layout = true;
    Job.Cry = 1;
    Set_Plot_Marker(Refinement_Model::Process_Job);
    EXPECT_EQ(Pattern(1).Phase[0].Irf, 4);
}

}  // namespace
