// Instrument, VARY/FIX, refinement-control, range, background-point, excluded-region and
// scattering-factor lines.
#include <gtest/gtest.h>

#include "refinement/model/rcf_instrument.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"

namespace {

using namespace rcf_test;
using namespace RCF_Reader;
using Refinement_Model::Job;

class ControlFileInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Model();
        Job.NPATT = 1;
        Job.Single_Pattern_Layout = true;
    }
    void TearDown() override { Clear_Model(); }
};

TEST_F(ControlFileInstrument, WavelengthLine) {
    struct Case {
        const char* line;
        int ilo, iabscor_before;
        float ratio;
        int uvw, iabscor;
        float mur, second_mur, wdt;
    } cases[] = {
        {" 1.54 1.54 -0.5 40 8 0.8 1.2 0 0 0", 0, 2, 0.5f, 1, 2, 1.2f, 1.2f, 8.0f},
        {" 1.54 1.54 0.5 40 8 0.8 -0.8 0 0 0", 0, 2, 0.5f, 0, 4, 0.8f, 0.8f, 8.0f},
        {" 1.54 1.54 0.5 40 8 0.8 0.00005 0 0 0", 0, 7, 0.5f, 0, 7, 0.00005f, 0.00005f, 8.0f},
        {" 1.54 1.54 0.0 40 2 0.8 0.5 0 0 0", 2, 2, 0.0f, 0, 1, 0.5f, 0.0f, 3.0f},
        {" 1.54 1.54 0.5 40 8 0.8 0.5 0 0 0.3", 0, 2, 0.5f, 0, 2, 0.5f, 0.3f, 8.0f},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 1;
        Pattern(1).Ilo = c.ilo;
        Pattern(1).Iabscor = c.iabscor_before;
        Snippet s("lambda", std::string(c.line) + "\n");
        ASSERT_TRUE(Read_Instrument_Lines(Refinement_Model::Process_Job)) << Messages();
        const auto& r = Pattern(1);
        EXPECT_FLOAT_EQ(r.Ratio, c.ratio) << c.line;
        EXPECT_EQ(r.Lambda2_UVW, c.uvw) << c.line;
        EXPECT_EQ(r.Iabscor, c.iabscor) << c.line;
        EXPECT_FLOAT_EQ(r.muR, c.mur) << c.line;
        EXPECT_FLOAT_EQ(r.Second_muR, c.second_mur) << c.line;
        EXPECT_FLOAT_EQ(r.Wdt, c.wdt) << c.line;
        EXPECT_FLOAT_EQ(r.Lambda1_Weight, 1.0f);
    }
}

TEST_F(ControlFileInstrument, ResolutionFileValuesWin) {
    auto& r = Pattern(1);
    r.Res = 1;
    r.Resolution_Gave_Wavelength = true;
    r.Resolution_Gave_Polarisation = true;
    r.Lambda1 = 1.1f;
    r.Rpolarz = 0.2f;
    r.Thmax = 150.0f;
    r.Resolution.Gave_Scan_Range = true;
    Snippet s("irf_values", " 1.54 1.54 0.5 40 8 0.8 0 0 0.7 0\n 3 0.1 1 1 1 1 10.0 0.02 120.0 0 0\n");
    ASSERT_TRUE(Read_Instrument_Lines(Refinement_Model::Process_Job));
    ASSERT_TRUE(Read_Control_And_Range_Lines(Refinement_Model::Process_Job));
    EXPECT_FLOAT_EQ(r.Lambda1, 1.1f);
    EXPECT_FLOAT_EQ(r.Rpolarz, 0.2f);
    EXPECT_FLOAT_EQ(r.Cthm, 0.8f);
    EXPECT_FLOAT_EQ(r.Thmax, 150.0f);
    EXPECT_FLOAT_EQ(r.Thmin, 10.0f);
}

// A resolution file that gives no range leaves the range line's own values: the defaults the
// file did not replace (Thmax 150) are no values of the file.
TEST_F(ControlFileInstrument, AResolutionFileWithoutARangeKeepsTheRangeLine) {
    auto& r = Pattern(1);
    r.Res = 1;
    r.Thmin = 1.0f;
    r.Step = 0.02f;
    r.Thmax = 150.0f;
    r.Resolution.Gave_Scan_Range = false;
    Snippet s("irf_no_range", " 1.54 1.54 0.5 40 8 0.8 0 0 0.7 0\n 3 0.1 1 1 1 1 10.0 0.01 120.0 0 0\n");
    ASSERT_TRUE(Read_Instrument_Lines(Refinement_Model::Process_Job));
    ASSERT_TRUE(Read_Control_And_Range_Lines(Refinement_Model::Process_Job));
    EXPECT_FLOAT_EQ(r.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(r.Step, 0.01f);
    EXPECT_FLOAT_EQ(r.Thmax, 120.0f);
}

TEST_F(ControlFileInstrument, TimeOfFlightLine) {
    struct Case {
        int uni, job, npr, prf;
        int npr_after, prf_after;
    } cases[] = {{1, 1, 5, 0, 9, 0}, {1, 1, 10, 1, 10, 3}, {1, -3, 13, 0, 13, 3}, {2, 1, 5, 1, 5, 1}};
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 1;
        auto& r = Pattern(1);
        r.Uni = c.uni;
        r.Job = c.job;
        r.Npr = c.npr;
        r.Prf = c.prf;
        Snippet s("tof", " 5000.0 8.0 3.0\n");
        ASSERT_TRUE(Read_Instrument_Lines(Refinement_Model::Process_Job));
        EXPECT_EQ(r.Npr, c.npr_after);
        EXPECT_EQ(r.Prf, c.prf_after);
        EXPECT_EQ(r.Iabscor, 3);
        EXPECT_FLOAT_EQ(r.Ratio, 1.0f);
    }
}

TEST_F(ControlFileInstrument, VaryAndFixLines) {
    struct Case {
        const char* lines;
        bool vary, fix;
        int next;  // the first number of the line read after them
    } cases[] = {
        {"VARY x\nFIX y\n 7\n", true, true, 7},
        {"FIX y\n 7\n", false, true, 7},
        {"FIX y\nVARY x\n 7\n", false, true, -1},  // a VARY line after the FIX line is the next item
        {"!c\nVARY x\n!c\n 7\n", true, false, 7},
        {" 7\n", false, false, 7},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Snippet s("vary", c.lines);
        Read_Vary_Fix_Lines(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Pattern(1).Vary_Flag, c.vary) << c.lines;
        EXPECT_EQ(Pattern(1).Fix_Flag, c.fix) << c.lines;
        int n = -1;
        EXPECT_EQ(Read_Numbers(Refinement_Model::Process_Job, "i", n), c.next != -1) << c.lines;
        if (c.next != -1) {
            EXPECT_EQ(n, c.next);
        }
    }
}

TEST_F(ControlFileInstrument, ControlLineLimits) {
    Snippet s("control", " 0 0.0005 1 1 1 1 10.0 0.02 110.0 0 0\n");
    ASSERT_TRUE(Read_Control_And_Range_Lines(Refinement_Model::Process_Job));
    EXPECT_EQ(Job.NCY, 1);
    EXPECT_FLOAT_EQ(Job.Eps, 0.01f);
    EXPECT_FLOAT_EQ(Pattern(1).Thmax, 110.0f);
}

TEST_F(ControlFileInstrument, BackgroundPointsAndExcludedRegions) {
    struct Case {
        int nba, sign, nex;
        const char* lines;
        const char* vary;
        const char* fix;
        int points;      // points read
        float code2;     // code of point 2
        bool refined;
    } cases[] = {
        {5, -1, 0, "", "", "", 0, 0.0f, false},
        {6, -1, 0, " 1 1 0\n 2 1 0\n 3 1 0\n 4 1 0\n 5 1 0\n 6 1 0\n", "", "", 6, 0.0f, false},
        {3, 1, 1, " 10 1 0\n 50 1 0\n 100 1 0\n 45 55\n", "VARY backgd", "", 3, 0.0f, true},
        {3, 1, 1, " 10 1 0\n 60 1 0\n 100 1 0\n 45 55\n", "VARY backgd", "", 3, 1.0f, true},
        {2, 1, 0, " 10 1 21.0\n 60 1 0.6\n", "VARY backgd", "FIX backgd", 2, 0.0f, false},
        {2, 1, 0, " 10 1 0\n 60 1 0.6\n", "", "", 2, 0.6f, true},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 1;
        auto& r = Pattern(1);
        r.Nba = c.nba;
        r.Nba_Sign = c.sign;
        r.Nex = c.nex;
        r.Thmin = 10.0f;
        r.Thmax = 110.0f;
        r.Vary_Line = c.vary;
        r.Vary_Flag = *c.vary != 0;
        r.Fix_Line = c.fix;
        r.Fix_Flag = *c.fix != 0;
        Snippet s("background", std::string(c.lines) + " 99 99 99\n");
        ASSERT_TRUE(Read_Background_And_Excluded_Regions(Refinement_Model::Process_Job)) << Messages();
        EXPECT_FLOAT_EQ(r.Bkpos, 50.0f);
        EXPECT_FLOAT_EQ(r.Pattern_Code[14], c.code2) << c.lines;
        EXPECT_EQ(r.Background_Refined, c.refined) << c.lines;
        EXPECT_EQ(Line_Number(), c.points + c.nex);
        if (c.points) {
            const float last = c.points == 6 ? 6.0f : c.points == 2 ? 60.0f : 100.0f;
            EXPECT_FLOAT_EQ(r.Background_Position[std::size_t(c.points - 1)], last);
        }
    }
}

TEST_F(ControlFileInstrument, ScatteringFactors) {
    struct Case {
        int job, nsc;
        const char* lines;
        bool ok;
        const char* name;
        float c3;     // third coefficient
        int points;
        int lines_read;
    } cases[] = {
        {0, 1, " FE 0.1 0.2 0\n 1 2 0 4 5 6 7 8 9\n 1 2 3 4 5 6 7 8 9\n", true, "fe", 3.0f, 0, 3},
        {1, 1, " Fe 0.95 0.0 0\n", true, "Fe", 0.0f, 0, 1},
        {0, 1, " Fe 0.95 0.0 2\n", true, "Fe", 0.0f, 0, 1},
        {0, -1, " Fe 0 0 1\n 0.0 1.0\n 0.1 0.9\n -100 0\n", true, "Fe", 0.0f, 2, 4},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 1;
        Pattern(1).Job = c.job;
        Pattern(1).Nsc = c.nsc;
        Snippet s("scattering", c.lines);
        EXPECT_EQ(Read_Scattering_Factors(Refinement_Model::Process_Job), c.ok) << c.lines;
        const auto& e = Pattern(1).Scattering_Factor[0];
        EXPECT_EQ(e.Name, c.name) << c.lines;
        EXPECT_FLOAT_EQ(e.Coefficients[2], c.c3) << c.lines;
        EXPECT_EQ(e.N_Points, c.points) << c.lines;
        EXPECT_EQ(Line_Number(), c.lines_read) << c.lines;
    }
}

// A user table written from the high abscissa down is read in increasing order, each ordinate
// with its abscissa; a table already in order stays as written.
TEST_F(ControlFileInstrument, UserScatteringTablesAreReadInIncreasingOrder) {
    const char* const tables[] = {
        " Fe 0 0 1\n 1000 2\n 500 5\n 0 8\n -100 0\n",
        " Fe 0 0 1\n 500 5\n 1000 2\n 0 8\n -100 0\n",
        " Fe 0 0 1\n 0 8\n 500 5\n 1000 2\n -100 0\n",
    };
    const float x[] = {0.0f, 500.0f, 1000.0f}, y[] = {8.0f, 5.0f, 2.0f};
    for (const char* t : tables) {
        SCOPED_TRACE(t);
        Clear_Model();
        Job.NPATT = 1;
        Pattern(1).Nsc = -1;
        Snippet s("user_table", t);
        ASSERT_TRUE(Read_Scattering_Factors(Refinement_Model::Process_Job)) << Messages();
        const auto& e = Pattern(1).Scattering_Factor[0];
        ASSERT_EQ(e.N_Points, 3);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(e.Point_X[i], x[i]) << i;
            EXPECT_FLOAT_EQ(e.Point_Y[i], y[i]) << i;
        }
    }
}

TEST_F(ControlFileInstrument, ScatteringTablesAtTheirLimits) {
    std::string zero_lines = " Fe 0 0 1\n";
    for (int i = 0; i < 60; ++i) zero_lines += " 1 2 0 4 5 6 7 8 9\n";
    std::string pairs = " Fe 0 0 1\n";
    for (int i = 0; i < 60; ++i) pairs += " 0.1 0.2\n";
    Pattern(1).Nsc = 1;
    {
        Snippet s("sixty_zero", zero_lines + " 1 2 3 4 5 6 7 8 9\n");
        EXPECT_FALSE(Read_Scattering_Factors(Refinement_Model::Process_Job));
        EXPECT_EQ(Messages(), " Too many scattering factor entries\n");  // stored without trailing blanks
    }
    Clear_Model();
    Job.NPATT = 1;
    Pattern(1).Nsc = -1;
    {
        Snippet s("pairs", pairs);
        ASSERT_TRUE(Read_Scattering_Factors(Refinement_Model::Process_Job));
        EXPECT_EQ(Pattern(1).Scattering_Factor[0].N_Points, 59);  // no closing line: all 59
        EXPECT_EQ(Line_Number(), 60);
    }
}

// A table filled to its last place and closed by its -100 line (as the control-file writer
// writes every table) has the closing line consumed; a full table without one leaves the next
// line where it was. The second entry (kind 2, one line) shows where the reader stopped.
TEST_F(ControlFileInstrument, FullScatteringTableWithOrWithoutItsClosingLine) {
    auto table = [](int n) {
        std::string t = " Fe 0 0 1\n";
        for (int i = 0; i < n; ++i) t += " " + std::to_string(0.01 * i) + " 0.5\n";
        return t;
    };
    struct Case {
        int pairs;
        const char* after;  // lines after the pairs
        int points;
        int lines_read;
        const char* next;   // the line after the two entries
    } cases[] = {
        {59, "  -100.0\n O 0 0 2\n end\n", 59, 62, " end"},
        {59, "! closes the table\n  -100.0\n O 0 0 2\n end\n", 59, 63, " end"},
        {59, " O 0 0 2\n end\n", 59, 61, " end"},
        {58, "  -100.0\n O 0 0 2\n end\n", 58, 61, " end"},
        {10, " -100 0\n O 0 0 2\n end\n", 10, 13, " end"},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Job.NPATT = 1;
        Pattern(1).Nsc = -2;
        Snippet s("full_table", table(c.pairs) + c.after);
        ASSERT_TRUE(Read_Scattering_Factors(Refinement_Model::Process_Job)) << c.pairs << c.after << Messages();
        EXPECT_EQ(Pattern(1).Scattering_Factor[0].N_Points, c.points) << c.after;
        EXPECT_FLOAT_EQ(Pattern(1).Scattering_Factor[0].Point_X[std::size_t(c.points - 1)], 0.01f * float(c.points - 1));
        EXPECT_EQ(Pattern(1).Scattering_Factor[1].Name, "O") << c.after;
        EXPECT_EQ(Line_Number(), c.lines_read) << c.after;
        EXPECT_EQ(Next_Control_Line("<end>"), c.next) << c.after;
    }
    // A full table at the end of the file: the end is still there for the next reader.
    Clear_Model();
    Job.NPATT = 1;
    Pattern(1).Nsc = -1;
    Snippet s("full_table_at_end", table(59));
    ASSERT_TRUE(Read_Scattering_Factors(Refinement_Model::Process_Job));
    EXPECT_EQ(Pattern(1).Scattering_Factor[0].N_Points, 59);
    EXPECT_EQ(Line_Number(), 60);
    EXPECT_EQ(Next_Control_Line("<end>"), "<end>");
}

}  // namespace
