// Laue and monochromatic single-crystal pattern lines.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "refinement/model/rcf_laue.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"

namespace {

using namespace rcf_test;
using namespace RCF_Reader;
using Refinement_Model::Job;

// Both hooks reset the Laue file name table beside the model, because the table keeps the row
// count of its first sizing. One left over from another test would limit how many data sets the
// next may read, as the last test shows.
class ControlFileLaue : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Model();
        Refinement_Model::Laue_File_Names = Refinement_Model::Laue_File_Name_Table{};
        Job.NPATT = 1;
        Pattern(1).Uni = 10;
    }
    void TearDown() override {
        Clear_Model();
        Refinement_Model::Laue_File_Names = Refinement_Model::Laue_File_Name_Table{};
    }
};

TEST_F(ControlFileLaue, ControlLineAndIntensityFiles) {
    struct Case {
        const char* lines;
        bool ok;
        float delta;
        const char* name2;
        const char* error;
    } cases[] = {
        {"  2 0 0 0 0.0 0.6 0.0\n! c\n# c\n a.hkl\n   ! indented\n b.hkl\n", true, 0.01f, "b.hkl", nullptr},
        {"  2 0 0 0 0.0 0.6 0.005\n a.hkl\n\n", false, 0.005f, "",
         " The LAUE reflection file:  does not exist! -> Pattern#  1\n"},
        {"  2 0 0 0 0.0 0.6 0.005\n a.hkl\n c.hkl\n", false, 0.005f, "",
         " The LAUE reflection file: c.hkl does not exist! -> Pattern#  1\n"},
        {"  2 0 0 0 0.0 0.6 0.005\n a.hkl\n! c\n", false, 0.005f, "",
         " Error reading the names of Laue reflections files of pattern   1\n"
         " => Please check your input file at line:      4 !\n"},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Refinement_Model::Laue_File_Names = Refinement_Model::Laue_File_Name_Table{};
        Snippet s("laue_names", c.lines);
        // Both files exist in every case and c.hkl in none, so the third case fails on existence
        // alone.
        s.Write("a.hkl", "");
        s.Write("b.hkl", "");
        EXPECT_EQ(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1), c.ok) << c.lines;
        EXPECT_FLOAT_EQ(Pattern(1).Delta_SinT_Lamb, c.delta);
        EXPECT_FLOAT_EQ(Pattern(1).Thmax, 0.6f);
        // The table has its two rows even where the second name fails, and the failed entry stays
        // empty.
        EXPECT_EQ(Refinement_Model::Laue_File_Names.Rows, 2);
        EXPECT_EQ(Refinement_Model::Laue_File_Names.At(1, 1), "a.hkl");
        EXPECT_EQ(Refinement_Model::Laue_File_Names.At(2, 1), c.name2);
        if (c.error) {
            EXPECT_EQ(Messages(), c.error);
        }
    }
}

// File names longer than 80 characters are read whole, also where a file of the name cut
// at 80 characters exists beside them.
TEST_F(ControlFileLaue, LongFileNamesAreReadWhole) {
    // Each full name has 93 characters, 84 plus 9. Cut at 80, both become the same run of n, and a
    // file of that name is written too, so a reader that shortened names would still find a file
    // and be caught only by the comparisons at the end.
    const std::string stem(84, 'n');
    const std::string hkl = stem + "_laue.hkl";
    const std::string his = stem + "_flux.his";
    Snippet s("laue_long_names", "  1 2 0 0 0.0 0.6 0.0\n " + hkl + "\nW_HISTOGRAM  " + his + "\n");
    for (const std::string& name : {hkl, his}) {
        s.Write(name, "");
        s.Write(name.substr(0, 80), "");
    }
    ASSERT_TRUE(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1)) << Messages();
    EXPECT_EQ(Refinement_Model::Laue_File_Names.At(1, 1), hkl);
    EXPECT_EQ(Pattern(1).Histogram_File_Name, his);
}

// The second number of the control line chooses the spectrum: 0 gives none, 1 a wavelength range
// with rows of six numbers, 2 a W_HISTOGRAM line, and 5 that many points, whose first and last
// wavelengths become the limits 0.5 and 2.5. Values start at place 41, so the fifth point lands at
// 45 and the twelfth number of the rows at 52.
TEST_F(ControlFileLaue, IncidentSpectrum) {
    struct Case {
        const char* lines;
        bool ok;
        float lambda_min, lambda_max;
        int place;      // a place (1-based) and its value
        float value;
        const char* error;
    } cases[] = {
        {"  0 0 0 0 0 1 0\n", true, 0.0f, 0.0f, 41, 0.0f, nullptr},
        {"  0 5 0 0 0 1 0\n 0.5 10 0\n 1.0 20 0\n 1.5 30 0\n 2.0 40 0\n 2.5 50 1\n", true, 0.5f, 2.5f, 45, 50.0f,
         nullptr},
        {"  0 1 0 0 0 1 0\n 0.4 3.0 1.0\n 1 2 3 4 5 6\n 7 8 9 10 11 12\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n"
         " 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 60\n",
         true, 0.4f, 3.0f, 52, 12.0f, nullptr},
        {"  0 2 0 0 0 1 0\n! The incident spectrum\n 1 2 3\n 4 5 6\nW_HISTOGRAM  flux.his\n", true, 0.0f, 0.0f, 41,
         0.0f, nullptr},
        {"  0 2 0 0 0 1 0\nW_HISTOGRAM  none.his\n", false, 0.0f, 0.0f, 41, 0.0f,
         " The F(L) histogram file: none.his does not exist! -> Pattern#  1\n"},
        {"  0 2 0 0 0 1 0\n 1 2 3\n", false, 0.0f, 0.0f, 41, 0.0f,
         " Error reading the name of Flux vs. wavelength histogram file of pattern   1\n"},
        {"  0 261 0 0 0 1 0\n", false, 0.0f, 0.0f, 41, 0.0f,
         " Number of histogram points of the incident spectrum (Inc_Spect): 261 outside 0 to 260\n"},
        {"  0 -1 0 0 0 1 0\n", false, 0.0f, 0.0f, 41, 0.0f,
         " Number of histogram points of the incident spectrum (Inc_Spect): -1 outside 0 to 260\n"},
    };
    for (const Case& c : cases) {
        Clear_Model();
        Snippet s("spectrum", c.lines);
        s.Write("flux.his", "");
        EXPECT_EQ(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1), c.ok) << c.lines << Messages();
        const auto& r = Pattern(1);
        EXPECT_FLOAT_EQ(r.Lambda_min, c.lambda_min) << c.lines;
        EXPECT_FLOAT_EQ(r.Lambda_max, c.lambda_max) << c.lines;
        EXPECT_FLOAT_EQ(r.Pattern_Value[std::size_t(c.place - 1)], c.value) << c.lines;
        if (c.error) {
            EXPECT_NE(Messages().find(c.error), std::string::npos) << Messages();
        }
    }
    // The last case names no histogram, so a name surviving from the flux.his case would show up
    // here.
    EXPECT_EQ(Pattern(1).Histogram_File_Name, "");
}

TEST_F(ControlFileLaue, AbsorptionAndEfficiency) {
    // The order in the file is not the order of the places: four values and their four codes go to
    // places 13 to 16, the next 24 numbers to 17 to 40, and the last twelve to 1 to 12.
    Snippet s("absorption",
              "  0 0 1 1 0 1 0\n 1 2 3 4\n 11 21 0 0\n"
              " 17 18 19 20 21 22\n 23 24 25 26 27 28\n 29 30 31 32 33 34\n 35 36 37 38 39 40\n"
              " 0.9 2 3 4 5 6\n 7 8 9 10 11 12\n");
    ASSERT_TRUE(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1)) << Messages();
    const auto& r = Pattern(1);
    EXPECT_FLOAT_EQ(r.Pattern_Value[12], 1.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Code[13], 21.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Value[16], 17.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Value[39], 40.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Value[0], 0.9f);
    EXPECT_FLOAT_EQ(r.Pattern_Value[11], 12.0f);
    // One control line, two lines of values and codes, then four and two rows of six make nine
    // lines.
    EXPECT_EQ(Line_Number(), 9);
}

// VARY with a number N sets code 1 on the first N places of a group, whereas FIX clears the codes
// from the Nth on, so FIX flux_5 keeps place 44 and clears from 45. The abs_ number acts on two
// runs of twelve, starting at 17 and 29: abs_3 reaches 17 to 19 and 29 to 31. A number too large
// is cut to the group, which ends at place 11 for eff_.
TEST_F(ControlFileLaue, VaryAndFixKeywords) {
    struct Case {
        const char* keyword_lines;
        float code_before;  // of every place
        std::vector<std::pair<int, float>> codes;  // (place, code after)
        bool multiphase;
    } cases[] = {
        {"VARY eff_20\n", 0.0f, {{1, 1.0f}, {11, 1.0f}, {12, 0.0f}}, false},
        {"VARY eff_4\n", 21.0f, {{1, 21.0f}, {4, 21.0f}}, false},  // a code already set stays
        {"VARY flux_7\n", 0.0f, {{41, 1.0f}, {47, 1.0f}, {48, 0.0f}}, false},
        {"VARY abs_3\n", 0.0f, {{16, 0.0f}, {17, 1.0f}, {19, 1.0f}, {20, 0.0f}, {29, 1.0f}, {31, 1.0f}, {32, 0.0f}},
         false},
        {"VARY abs_30\n", 0.0f, {{28, 1.0f}, {40, 1.0f}, {41, 0.0f}}, false},  // 12 coefficients at most
        {"FIX flux_5\n", 5.0f, {{44, 5.0f}, {45, 0.0f}, {300, 0.0f}}, false},
        {"FIX flux_0 abs_0\n", 5.0f, {{16, 5.0f}, {40, 5.0f}, {41, 5.0f}}, false},  // below 1: ignored
        {"FIX abs_10\n", 5.0f, {{25, 5.0f}, {26, 0.0f}, {28, 0.0f}, {37, 5.0f}, {38, 0.0f}, {40, 0.0f}, {41, 5.0f}},
         false},
        {"VARY multiphase flux_\n", 0.0f, {{41, 0.0f}}, true},
    };
    for (const Case& c : cases) {
        Clear_Model();
        auto& r = Pattern(1);
        // A uniform start value tells the places a keyword leaves alone from those it changes.
        for (auto& code : r.Pattern_Code) code = c.code_before;
        Snippet s("keywords", std::string("  0 0 0 0 0 1 0\n") + c.keyword_lines);
        ASSERT_TRUE(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1)) << c.keyword_lines;
        for (const auto& [place, code] : c.codes)
            EXPECT_FLOAT_EQ(r.Pattern_Code[std::size_t(place - 1)], code) << c.keyword_lines << " place " << place;
        EXPECT_EQ(r.Multiphase_Flag, c.multiphase);
    }
}

// The first read gives the table one row and nothing resets it before the second, so a count of 2
// is over the bound although the control line itself is well formed.
TEST_F(ControlFileLaue, MoreDataSetsThanTheTableHoldsAreRefused) {
    {
        Snippet s("first", "  1 0 0 0 0 1 0\n a.hkl\n");
        s.Write("a.hkl", "");
        ASSERT_TRUE(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1));
    }
    Snippet s("second", "  2 0 0 0 0 1 0\n a.hkl\n b.hkl\n");
    EXPECT_FALSE(Read_Laue_Pattern_Lines(Refinement_Model::Process_Job, 1));
    EXPECT_EQ(Error_Code(), 100);
    EXPECT_NE(Messages().find("(Laue_Sets): 2 outside 0 to 1"), std::string::npos) << Messages();
}

}  // namespace
