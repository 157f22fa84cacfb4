/*
 * Feeds short texts to the reader of a control file's closing blocks, and small files to the
 * reader of profile intensities, then checks what they leave in the global model. The tests set
 * counts and modes in Job first, since Nre, NLI and Cry decide which blocks are expected in the
 * text. Limits lines come before the search lines, and the largest limited parameter then sets the
 * number refined in a search. An annealing job can also pull in the profile intensity file of
 * pattern 1. Because the model is global, loops over cases put it back before each one.
 */
#include "refinement/model/rcf_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/refinement/model/rcf_limits_snippet.hpp"

namespace {

using rcf_test::Snippet;
using Refinement_Model::Job;
using Refinement_Model::Parameter_Arrays;
using Refinement_Model::Profile_Intensity_Data;

struct Limits_Test : ::testing::Test {
    // Also called by hand inside the loops, since gtest runs it once per test and not once per
    // case.
    void SetUp() override { rcf_test::Blank_Model(); }
    // Reads the closing blocks from the text; the sentinel "end" must be left in the file.
    void Read(const std::string& name, const std::string& text) {
        Snippet s(name, text + "end\n");
        // A failed ASSERT leaves only this helper, so the calling test goes on to its own checks
        // after it.
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Closing_Blocks(Refinement_Model::Process_Job);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Messages();
        EXPECT_EQ(Snippet::Next_Line(), "end") << name;
    }
};

// Two kinds of index meet here. The limits and the name are stored by parameter number, so the
// line for parameter 7 fills VLIM1[6] and NAMPAR[6]. ILI, DVX, VX and JPOUT are stored by the
// order of the lines, so that same first line fills their entry 0.
TEST_F(Limits_Test, LimitsLinesSetTheirParameters) {
    Job.Nre = 2;
    Job.N_Refined_Parameters = 9;
    for (int p = 0; p < 12; ++p) Parameter_Arrays.NUMPAR[std::size_t(p)] = 1;
    Read("limits",
         "! Limits for selected parameters :\n 7  0.1 0.9 -0.05 2 Biso_O1\n 3 -1.0 1.0 0.2 0 Scale_long_name\n");
    const auto& a = Parameter_Arrays;
    EXPECT_EQ(a.ILI[0], 7);
    EXPECT_EQ(a.ILI[1], 3);
    EXPECT_FLOAT_EQ(a.VLIM1[6], 0.1f);
    EXPECT_FLOAT_EQ(a.VLIM2[6], 0.9f);
    EXPECT_FLOAT_EQ(a.VLIM1[2], -1.0f);
    EXPECT_FLOAT_EQ(a.DVX[0], 0.05f);  // the step is kept positive ...
    EXPECT_EQ(a.VX[0], 1.0f);          // ... and marked
    EXPECT_FLOAT_EQ(a.DVX[1], 0.2f);
    EXPECT_EQ(a.VX[1], 0.0f);
    EXPECT_EQ(a.JPOUT[0], 2);
    EXPECT_EQ(a.NAMPAR[6], "Biso_O1");
    EXPECT_EQ(a.NAMPAR[2], "Scale_lo");  // at most 8 characters
    for (int p = 1; p <= 12; ++p) {
        // Reading clears the flags of parameters 1 to 9, the refined ones, and sets those of the
        // limited 3 and 7 again. Parameters 10 to 12 lie above N_Refined_Parameters and keep the 1
        // given before the read.
        const int expected = (p == 3 || p == 7) ? 1 : (p <= 9 ? 0 : 1);
        EXPECT_EQ(a.NUMPAR[std::size_t(p - 1)], expected) << p;
    }
}

// The count starts at 40 and is replaced by the highest parameter number on the limits lines, 7
// here whichever line comes first. With no limits lines it drops to 0.
TEST_F(Limits_Test, SearchesTakeTheLargestLimitedParameter) {
    struct Case {
        int cry, nre;
        std::string text;
        int n_refined;
    } cases[] = {
        {2, 2, "7 0 1 0.1 0 a\n3 0 1 0.1 0 b\n5000 10 200 1\n", 7},
        {2, 0, "5000 10 200 1\n", 0},
        {3, 2, "3 0 1 0.1 0 a\n7 0 1 0.1 0 b\n2.0 0.9 -20 90 5 0 1234\n10 3 150 1 0\n0 0\n", 7},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.Cry = c.cry;
        Job.Nre = c.nre;
        Job.N_Refined_Parameters = 40;
        Read("search", c.text);
        EXPECT_EQ(Job.N_Refined_Parameters, c.n_refined) << c.cry << " " << c.nre;
        // The second number of the Monte Carlo line, 10, or of the second annealing line, 3.
        EXPECT_EQ(Job.Nsolu, c.cry == 2 ? 10 : 3);
    }
    // From here on the values are those of the last case, the annealing job. Its -20 is split into
    // the size 20 and a flag for the sign, and its one seed 1234 is spread over the whole seed
    // array.
    EXPECT_FLOAT_EQ(Job.T_ini, 2.0f);
    EXPECT_FLOAT_EQ(Job.Accept, 20.0f);
    EXPECT_TRUE(Job.Accept_Negative);
    for (int seed : Job.Random_Seeds) EXPECT_EQ(seed, 1234);
    EXPECT_EQ(Job.Nconfg, 10);  // NCyclM
    EXPECT_EQ(Job.Num_Ref, 150);
}

// The control lines belong to Cry 2 and 3 alone: a grid search (-2) and a negative annealing
// job (-3) have none, so the closing readers leave such a line in the file, as the writer
// writes none for them. The Monte Carlo line carries no seed: a fifth number on it is not read.
TEST_F(Limits_Test, SearchControlLinesOnlyForTheSearchesOfPositiveCry) {
    const std::string limits = "1 0.2 0.4 0.01 0 X_F\n";
    const std::string monte_carlo = "3000 3 0 1 77";
    const std::string annealing = "2.0 0.9 20 90 5 0 77";
    struct Case {
        int cry;
        std::string text;
        int nconfg, seed, n_refined;
        // What must still be in the file after the read. For -2 and -3 it is the control line
        // itself, and the refined count stays at 40 because no search took it over.
        std::string next;
    } cases[] = {
        {2, limits + monte_carlo + "\n", 3000, 0, 1, "end"},
        {-2, limits + monte_carlo + "\n", 0, 0, 40, monte_carlo},
        {3, limits + annealing + "\n3000 3 0 1 0\n0 0\n", 3000, 77, 1, "end"},
        {-3, limits + annealing + "\n", 0, 0, 40, annealing},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.Cry = c.cry;
        Job.Nre = 1;
        Job.N_Refined_Parameters = 40;
        // Opened here and not through Read, which insists that the sentinel is the next line.
        Snippet s("search_sign", c.text + "end\n");
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Closing_Blocks(Refinement_Model::Process_Job);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << c.cry << ": " << rcf_test::Messages();
        EXPECT_EQ(Snippet::Next_Line(), c.next) << c.cry;
        EXPECT_EQ(Job.Nconfg, c.nconfg) << c.cry;
        for (int seed : Job.Random_Seeds) EXPECT_EQ(seed, c.seed) << c.cry;
        EXPECT_EQ(Job.N_Refined_Parameters, c.n_refined) << c.cry;
        EXPECT_EQ(Parameter_Arrays.NUMPAR[0], 1) << c.cry;  // the limits are read for every Cry
    }
}

// The line "1 3" gives the swap flag and the number of switches. A switch line follows only when
// the phase has Isy -2, and of its five numbers three are taken. With Isy 2 the count is still
// stored as 3, but no line is read and the switches stay 0.
TEST_F(Limits_Test, RealImaginarySwitchesOnlyForBasisFunctions) {
    struct Case {
        int isy;
        const char* switches;
        int first_switch;
    } cases[] = {{-2, "4 9 2 99 99\n", 4}, {2, "", 0}};
    for (const Case& c : cases) {
        SetUp();
        Job.Cry = 3;
        Refinement_Model::Phase[0].Isy = c.isy;
        Read("switch", std::string("1.0 0.9 20 90 5 0\n10 3 150 1 0\n1 3\n") + c.switches);
        EXPECT_EQ(Job.ISwap, 1);
        EXPECT_EQ(Job.Var_Real_Imag, 3);
        EXPECT_EQ(Job.Real_Imag_Switch[0], c.first_switch);
        EXPECT_EQ(Job.Real_Imag_Switch[3], 0);  // only Var-Real/Imag of them
        EXPECT_FALSE(Job.Accept_Negative);
    }
}

// The last number of the line tells whether three matrix lines follow. They are stored row by row,
// so the third number of the first line is [0][2] and the first number of the third line is
// [2][0].
TEST_F(Limits_Test, SingleCrystalLineAndMatrix) {
    Job.Cry = 4;
    Read("sx", "! Lambda itypd ipow Polarp Polarm UB_mat\n0.71 1 2 0.5 0.25 1\n1 2 3\n4 5 6\n7 8 9\n");
    EXPECT_FLOAT_EQ(Job.Lambda, 0.71f);
    EXPECT_EQ(Job.ipow, 2);
    EXPECT_FLOAT_EQ(Job.Polarm, 0.25f);
    EXPECT_TRUE(Job.UB_Given);
    EXPECT_EQ(Job.UB_matrix[0][2], 3.0f);
    EXPECT_EQ(Job.UB_matrix[2][0], 7.0f);
    // Without this reset UB_Given would still be true from the first read.
    SetUp();
    Job.Cry = 4;
    Read("sx0", "0.71 1 2 0.5 0.25 0\n");
    EXPECT_FALSE(Job.UB_Given);
}

// Each restraint is a header with name, number of coefficients, value and sigma, then a line of
// pairs, coefficient before parameter number. The first line holds ten pairs, but the header
// announces three, so the pair "2 14" and those after it are dropped.
TEST_F(Limits_Test, LinearRestraintsTakeTheirCoefficients) {
    Job.NLI = 2;
    Read("restraints",
         "!  Set of  2 linear restraints:\nocc_sum 3 1.0 0.01\n1.0 11 1.0 12 -1.0 13 2 14 2 15 2 16 2 17 "
         "2 18 2 19 2 20\nR2 1 0.5 0.1\n0.5 4\n");
    const auto& r = Job.Linear_Restraint;
    EXPECT_EQ(r[0].Identifier, "occ_sum");
    EXPECT_EQ(r[0].N_Coeff, 3);
    EXPECT_FLOAT_EQ(r[0].Restraint_Sigma, 0.01f);
    EXPECT_EQ(r[0].Param_Number[2], 13);
    EXPECT_FLOAT_EQ(r[0].Restraint_Coeff[2], -1.0f);
    EXPECT_EQ(r[0].Param_Number[3], 0);  // only N_Coeff pairs are taken
    EXPECT_EQ(r[1].Param_Number[0], 4);
}

// Every count or index the closing blocks take from the file is bounded; a restraint line
// that cannot be read is reported by the restraint count.
TEST_F(Limits_Test, BadCountsAndLinesAreRefused) {
    // The cases with an empty text must fail on the counts in Job alone, before a line is needed.
    // The values tried lie just past their bounds: 501 for 500, 31 for 30, 11 for 10, 13 for 12,
    // and 0 below the first parameter number. The "cut" cases stop the text while a block is still
    // owed lines.
    struct Case {
        const char* name;
        int nre, nli, cry, n_refined;
        std::string text;
        const char* message;
    } cases[] = {
        {"Nre", 501, 0, 0, 0, "", "Too many parameter limits: Nre = 501, at most MaxPARAM = 500"},
        {"refined", 1, 0, 0, 501, "", "Too many refined parameters: 501"},
        {"ILI 0", 1, 0, 0, 0, "0 0 1 0 0 a\n",
         "Parameter number 0 of a limits line is outside 1 to MaxPARAM = 500| => Please check your input file at line: "
         "1 !"},
        {"ILI 501", 1, 0, 0, 0, "501 0 1 0 0 a\n", "Parameter number 501"},
        {"limits cut", 2, 0, 0, 0, "1 0 1 0 0 a\n", "End of file"},
        {"NLI", 0, 31, 0, 0, "", "Too many linear restraints: NLI = 31, at most 30"},
        {"N_Coeff", 0, 1, 0, 0, "R 11 1 1\n", "Linear restraint# 1 has 11 coefficients, at most 10"},
        {"restraint letter", 0, 2, 0, 0, "R 1 1 1\n1 x\n", " Error reading the  2 linear restraints#"},
        {"restraint cut", 0, 2, 0, 0, "R 1 1 1\n1 2\n", " Error reading the  2 linear restraints#"},
        {"Var-Real/Imag", 0, 0, 3, 0, "1 0.9 20 90 5 0\n10 3 150 1 0\n1 13\n", "real and imaginary: 13, at most 12"},
        {"search cut", 0, 0, 3, 0, "1 0.9 20 90 5 0\n", "End of file"},
        {"UB cut", 0, 0, 4, 0, "0.7 1 1 0 0 1\n1 0 0\n", "End of file"},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.Nre = c.nre;
        Job.NLI = c.nli;
        Job.Cry = c.cry;
        Job.N_Refined_Parameters = c.n_refined;
        Snippet s("bad", c.text);
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Closing_Blocks(Refinement_Model::Process_Job);
        EXPECT_NE(rcf_test::Error_Code(), 0) << c.name;
        EXPECT_NE(rcf_test::Messages().find(c.message), std::string::npos) << c.name << ": " << rcf_test::Messages();
    }
}

// A profile-intensity file in the writer's layout: two heading lines, the counts, two column
// headings, then per point its line and its contributions, eight to a line.
struct Profile_File_Test : Limits_Test {
    std::filesystem::path Write(const test_support::Scratch_Directory& dir, const std::string& name,
                                const std::string& text) {
        const auto path = dir.path() / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a reader opens the file.
        std::ofstream(path) << text;
        return path;
    }
    // Entry j of the line stands for first + j + 0.5, in a field 12 wide after 24 blanks.
    static std::string Contribution_Line(int count, int first) {
        std::string line(24, ' ');
        for (int j = 0; j < count; ++j) {
            // four decimals written as the writer does, every other one without its point
            char field[32];
            // A field without a point has its last four digits taken as decimals: for first 0 and
            // j 1 it holds 15000, which must read back as 1.5.
            if (j % 2)
                std::snprintf(field, sizeof field, "%12d", (first + j) * 10000 + 5000);
            else
                std::snprintf(field, sizeof field, "%12.4f", (first + j) + 0.5);
            line += field;
        }
        return line + "\n";
    }
};

TEST_F(Profile_File_Test, PointsAndContributions) {
    test_support::Scratch_Directory dir("rcf_spr");
    std::string text = "! Npoi  Neff x-unit\n   5   40   0\n! heading 1\n! heading 2\n";
    // point i: N i NRef1 NRef2 yobs sigma2 ycal backg abscissa (two more abscissas)
    const int nref[5][2] = {{10, 26}, {11, 12}, {12, 12}, {13, 45}, {14, 15}};
    for (int i = 0; i < 5; ++i) {
        text += "  1 " + std::to_string(i + 1) + " " + std::to_string(nref[i][0]) + " " + std::to_string(nref[i][1]) +
                " " + std::to_string(100 * (i + 1)) + " 4.0 90.0 10.0 " + std::to_string(20 + i) + ".0 1 1\n";
        const int n = nref[i][1] - nref[i][0] + 1;
        // Point 1 covers reflections 10 to 26, which is 17 contributions on lines of 8, 8 and 1.
        // Point 4 reaches reflection 45, above the 40 allowed, and gets no contribution lines
        // because reading is to stop at its point line.
        for (int first = 0; first < n && nref[i][1] <= 40; first += 8)
            text += Contribution_Line(std::min(8, n - first), first);
    }
    // The name is given without an extension and the file is scan.spr, so the reader has to add
    // .spr.
    Refinement_Model::Per_Pattern_Block[0].Profile_Intensity_File_Name = (dir.path() / "scan").string();
    Write(dir, "scan.spr", text);
    Job.Num_Ref = 40;
    ASSERT_TRUE(RCF_Reader::Read_Profile_Intensity_File(Refinement_Model::Process_Job, 1)) << rcf_test::Messages();
    const auto& d = Profile_Intensity_Data;
    EXPECT_EQ(d.Neff, 40);
    ASSERT_EQ(d.Npoi, 3);  // the fourth point names reflection 45 > Num_Ref
    ASSERT_EQ(d.Points.size(), 3u);
    // 100 + 200 + 300: the refused fourth point adds nothing to the sum, although its variance
    // does enter the mean below.
    EXPECT_FLOAT_EQ(d.Sum_Yobs, 600.0f);
    EXPECT_FLOAT_EQ(d.Mean_Sigma2, 16.0f / 5.0f);  // four variances over the announced five
    const auto& p = d.Points[0];
    EXPECT_EQ(p.N_Contrib, 17);
    ASSERT_EQ(p.Contributions.size(), 17u);
    for (int j = 0; j < 17; ++j) EXPECT_FLOAT_EQ(p.Contributions[std::size_t(j)], j + 0.5f) << j;
    // Reflection numbers are mirrored, n becoming 20000 - n + 1, so the upper reflection 26 of the
    // file gives the low end 19975 and the lower one, 10, gives the high end 19991.
    EXPECT_EQ(p.Reflection_Low, 20000 - 26 + 1);
    EXPECT_EQ(p.Reflection_High, 20000 - 10 + 1);
    EXPECT_FLOAT_EQ(p.Abscissa, 20.0f);
    EXPECT_FLOAT_EQ(d.Points[2].ycal, 90.0f);
    EXPECT_EQ(d.Points[2].N_Contrib, 1);
}

TEST_F(Profile_File_Test, NumRefZeroTakesTheReflectionsOfTheFile) {
    test_support::Scratch_Directory dir("rcf_spr_neff");
    // The name has a dot inside and already ends in .spr, so it must be used as it stands. The
    // counts line gives 7 reflections, which Num_Ref takes over.
    Write(dir, "a.b.spr", "!\n 1 7 0\n!\n!\n 1 1 1 2 50 2 0 0 10\n" + Contribution_Line(2, 0));
    Refinement_Model::Per_Pattern_Block[0].Profile_Intensity_File_Name = (dir.path() / "a.b.spr").string();
    ASSERT_TRUE(RCF_Reader::Read_Profile_Intensity_File(Refinement_Model::Process_Job, 1)) << rcf_test::Messages();
    EXPECT_EQ(Job.Num_Ref, 7);
    EXPECT_EQ(Profile_Intensity_Data.Npoi, 1);
    EXPECT_FLOAT_EQ(Profile_Intensity_Data.Points[0].Contributions[1], 1.5f);
}

TEST_F(Profile_File_Test, BrokenFilesAreErrors) {
    struct Case {
        const char* name;  // as given in the control file
        const char* file;  // written, or "" for none
        std::string text;
        const char* message;
    } cases[] = {
        {"scan.dat", "", "", " Error reading the profile intensity file: scan.dat: not found"},
        {"missing", "", "", " Error reading the profile intensity file: missing.spr: not found"},
        {"empty", "empty.spr", "", "End of file before the point counts at line 1"},
        {"counts", "counts.spr", "!\n x y\n", "The numbers of points and reflections cannot be read at line 2"},
        {"many", "many.spr", "!\n 70001 5\n", "70001 points are more than MaxPOINT = 70000"},
        {"headings", "headings.spr", "!\n 1 5\n!\n", "End of file before the column headings at line 4"},
        {"point", "point.spr", "!\n 2 5\n!\n!\n 1 1 1 1 5 1 0 0 1\n" + Contribution_Line(1, 0),
         "End of file before a profile point at line 7"},
        // A garbled point line: its values would be read as zeros.
        {"garbled", "garbled.spr", "!\n 2 5\n!\n!\n 1 1 1 1 5 1 0 0 1\n" + Contribution_Line(1, 0) +
                                       " 1 2 1 1 300.0 abc 290 5 10.2\n" + Contribution_Line(1, 0),
         "A profile point cannot be read at line 7"},
        {"short", "short.spr", "!\n 1 5\n!\n!\n 1 1 1 1 5 1 0\n" + Contribution_Line(1, 0),
         "A profile point cannot be read at line 5"},
        {"contribution", "contribution.spr", "!\n 1 9\n!\n!\n 1 1 1 9 5 1 0 0 1\n" + Contribution_Line(8, 0),
         "End of file before the reflection contributions at line 7"},
        {"letters", "letters.spr", "!\n 1 5\n!\n!\n 1 1 1 1 5 1 0 0 1\n" + std::string(24, ' ') + "      abc\n",
         "A reflection contribution cannot be read at line 6"},
        {"wide", "wide.spr", "!\n 1 5\n!\n!\n 1 1 -30000 1 5 1 0 0 1\n",
         "reflections of a point are more than MaxREFLX"},
    };
    for (const Case& c : cases) {
        SetUp();
        test_support::Scratch_Directory dir("rcf_spr_bad", true);
        // An empty file name means that nothing is written. The "empty" case is different: its
        // file exists but has no lines.
        if (*c.file) Write(dir, c.file, c.text);
        Refinement_Model::Per_Pattern_Block[0].Profile_Intensity_File_Name = c.name;
        EXPECT_FALSE(RCF_Reader::Read_Profile_Intensity_File(Refinement_Model::Process_Job, 1)) << c.name;
        EXPECT_EQ(rcf_test::Error_Code(), 100) << c.name;
        EXPECT_NE(rcf_test::Messages().find(c.message), std::string::npos) << c.name << ": " << rcf_test::Messages();
        EXPECT_FALSE(runtime::Is_Connected(2)) << "the file is closed again";
    }
}

// The annealing read opens the profile file itself when pattern 1 has Ipr -2. The third number of
// the second line is 0, so Num_Ref comes from the 5 reflections of the file. In the earlier
// annealing cases a 150 there was kept.
TEST_F(Profile_File_Test, SimulatedAnnealingReadsTheFileOfPatternOne) {
    test_support::Scratch_Directory dir("rcf_spr_sa", true);
    Write(dir, "obs.spr", "!\n 1 5\n!\n!\n 1 1 1 1 5 1 0 0 1\n" + Contribution_Line(1, 0));
    Job.Cry = 3;
    Refinement_Model::Per_Pattern_Block[0].Ipr = -2;
    Refinement_Model::Per_Pattern_Block[0].Profile_Intensity_File_Name = "obs";
    Read("sa_spr", "1 0.9 20 90 5 0\n10 3 0 1 0\n0 0\n");
    EXPECT_EQ(Job.Num_Ref, 5);
    EXPECT_EQ(Profile_Intensity_Data.Npoi, 1);
}

}  // namespace
