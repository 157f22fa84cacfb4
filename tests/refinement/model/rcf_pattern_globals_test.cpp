/*
 * Checks how Read_Pattern_Global_Parameters turns short control-file texts into the global Job and
 * Per_Pattern_Block records. A test sets switches in those records, gives the text to the
 * fixture's Read or to a Snippet of its own, then compares values, refinement codes, line counts
 * or messages. The records are shared by all tests, so a loop over cases calls SetUp itself and
 * sets its switches only afterwards. Read serves texts that must succeed and stop exactly at a
 * sentinel line; texts that must fail use a bare Snippet, so that the file ends where the text
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "refinement/model/rcf_reader.hpp"
#include "tests/refinement/model/rcf_limits_snippet.hpp"

namespace {

using rcf_test::Snippet;
using Refinement_Model::Job;
using Refinement_Model::Per_Pattern_Block;

// The pattern globals of one constant-wavelength pattern: the refined-parameter count, then
// the pattern's lines; nothing follows (no phases, no closing blocks).
struct Globals_Test : ::testing::Test {
    // One pattern with a positive Nba_Sign and everything else blank is the state that Polynomial
    // fits: the reader then expects one line of six coefficients and one line of six codes.
    void SetUp() override {
        rcf_test::Blank_Model();
        Job.NPATT = 1;
        auto& pat = Per_Pattern_Block[0];
        pat.Nba_Sign = 1;
    }
    // Reads the text; the sentinel line "end" must be the next line left in the file.
    void Read(const std::string& name, const std::string& text, bool expect_ok = true) {
        // The sentinel catches both kinds of misreading: a reader that takes one line too many
        // swallows "end", and one that stops early leaves a data line where "end" is expected.
        Snippet s(name, text + "end\n");
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Pattern_Global_Parameters(Refinement_Model::Process_Job);
        if (expect_ok) {
            // A failed ASSERT leaves only Read, not the calling test: lines_counted then keeps its
            // former value and the caller still runs its own checks.
            ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Messages();
            EXPECT_EQ(Snippet::Next_Line(), "end") << name;
        }
        // The sentinel is not in the expected counts: the count line, one pattern line and the two
        // lines of Polynomial give 4.
        lines_counted = rcf_test::Line_Number();
    }
    // Places count from 1 as in the expectations below, while the arrays count from 0: place 14,
    // the first background coefficient, is element 13.
    static float Value(int place) { return Per_Pattern_Block[0].Pattern_Value[std::size_t(place - 1)]; }
    static float Code(int place) { return Per_Pattern_Block[0].Pattern_Code[std::size_t(place - 1)]; }
    int lines_counted = 0;
};

// The six coefficients land in places 14 to 19. The leading 100 differs from the numbers on the
// other lines, so Value(14) == 100 shows that the reader reached this line and not a neighbour.
const std::string Polynomial = "100 2 3 4 5 6\n0 0 0 0 0 0\n";

// The file asks for 12 refined parameters each time. The table expects 0 when a pattern's Job is 2
// or 3, even if it is only the second pattern ({0, 3}), and when Cry is 4; with -1, 4 or -4 the 12
// stays.
TEST_F(Globals_Test, RefinedParameterCountByJobAndCry) {
    struct Case {
        std::vector<int> jobs;
        int cry;
        int expected;
    } cases[] = {
        {{2}, 0, 0}, {{-1}, 0, 12}, {{4}, 0, 12}, {{0, 3}, 0, 0}, {{0, -4}, 0, 12}, {{0}, 4, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = int(c.jobs.size());
        Job.Cry = c.cry;
        // Nre starts at 3 for the Cry = 4 case so that the later check for 0 proves a change by
        // the reader and not just a blank record.
        Job.Nre = c.cry == 4 ? 3 : 0;
        for (std::size_t k = 0; k < c.jobs.size(); ++k) {
            Per_Pattern_Block[k].Job = c.jobs[k];
            Per_Pattern_Block[k].Int = true;  // no pattern lines
        }
        // With Cry = 4 no pattern lines are read, the limits block is dropped and the
        // single-crystal line closes the file.
        Read("count", c.cry == 4 ? "12\n1.54 0 0 0 0 0\n" : "12\n");
        EXPECT_EQ(Job.N_Refined_Parameters, c.expected) << c.jobs[0] << " " << c.cry;
        if (c.cry == 4) {
            EXPECT_EQ(Job.Nre, 0);
        }
    }
}

// The keywords act on the codes after the line is read: "zero" on place 1, "sycos" on place 2,
// "sysin" on place 3. In the last case VARY sets places 1 and 2 to 1, then FIX clears places 2 and
// 3, so even the 31 from the file becomes 0.
TEST_F(Globals_Test, FirstLineWithVaryAndFixKeywords) {
    struct Case {
        const char* vary;
        const char* fix;
        float code1, code2, code3;
    } cases[] = {
        {"", "", 0, 0, 31},
        {"zero", "", 1, 0, 31},
        {"dtt1t", "", 0, 1, 31},                 // substring: frees Dtt1 as well
        {"sysin", "", 0, 0, 31},                 // a code already given stays
        {"Zero", "", 0, 0, 31},                  // case counts
        {"zero sycos", "sycos sysin", 1, 0, 0},  // FIX after VARY
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Vary_Line = c.vary;
        pat.Vary_Flag = *c.vary != 0;
        pat.Fix_Line = c.fix;
        pat.Fix_Flag = *c.fix != 0;
        // The numbers go in pairs of value and code: -0.05 with 0.0 for place 1, 0.001 with 0.0
        // for place 2, 0.002 with 31.0 for place 3, 1.5406 with 0.0 for place 9. The ninth number
        // is MORE.
        Read("first", "0\n -0.05 0.0 0.001 0.0 0.002 31.0 1.5406 0.0 0\n" + Polynomial);
        EXPECT_FLOAT_EQ(Value(1), -0.05f);
        EXPECT_FLOAT_EQ(Value(9), 1.5406f);
        EXPECT_EQ(Code(1), c.code1) << c.vary << "/" << c.fix;
        EXPECT_EQ(Code(2), c.code2) << c.vary << "/" << c.fix;
        EXPECT_EQ(Code(3), c.code3) << c.vary << "/" << c.fix;
        EXPECT_FLOAT_EQ(Value(14), 100.0f);
    }
}

// Place 9 ends up as 2 sin(theta), whichever way the file gives it. A number up to 2 is taken as
// that value (1.7320508 gives 120 degrees, 2.0 gives 180), a larger one as the angle itself (150
// gives 2 sin 75 = 1.9318517). With Res = 5 the bank angle of 90 replaces the 150 on the line. In
// the energy case place 2 is computed: 8.767006 = 12.39842 / 1.4142136.
TEST_F(Globals_Test, TimeOfFlightAndEnergyBank) {
    struct Case {
        int uni, res;
        float bank_file;  // resolution file's TWOTH
        const char* line;
        float place9, two_theta, place2, dtt1_effective;
    } cases[] = {
        {1, 0, 0, "0 0 5000 0 -1.5 0 1.7320508 51.0\n", 1.7320508f, 120.0f, 5000, 5100},
        {1, 0, 0, "0 0 5000 0 -1.5 0 150.0 51.0\n", 1.9318517f, 150.0f, 5000, 5100},
        {1, 0, 0, "0 0 5000 0 -1.5 0 2.0 0\n", 2.0f, 180.0f, 5000, 5100},
        {1, 5, 90.0f, "0 0 5000 0 -1.5 0 150.0 51.0\n", 1.4142136f, 90.0f, 5000, 5100},
        // energy pattern without resolution file: the constant from the bank angle
        {2, 0, 0, "0 0 0 0 0 0 90.0\n", 1.4142136f, 90.0f, 8.767006f, 8.767006f},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Uni = c.uni;
        pat.Res = c.res;
        pat.TwoThetaBank = c.bank_file;
        // Dtt1_i is added to the value read: 5000 + 100 gives the effective 5100, while place 2
        // itself must stay at 5000.
        pat.Dtt1_i = c.uni == 1 ? 100.0f : 0.0f;
        Read("tof", std::string("0\n") + c.line + Polynomial);
        // The tolerances follow the size of the numbers: floats near 1.7 lie about 1e-7 apart,
        // those near 150 about 1.5e-5, and those near 5100 about 5e-4, hence the wider 1e-3 for
        // Dtt1_Effective.
        EXPECT_NEAR(Value(9), c.place9, 2e-6) << c.line;
        EXPECT_NEAR(pat.Detector_2Theta, c.two_theta, 1e-4) << c.line;
        EXPECT_NEAR(Value(2), c.place2, 1e-4) << c.line;
        EXPECT_NEAR(pat.Dtt1_Effective, c.dtt1_effective, 1e-3) << c.line;
        // Three of the lines carry the code 51.0 for place 9, so a code copied straight from the
        // file would show here.
        EXPECT_EQ(Code(9), 0.0f) << "the bank angle is never refined";
        EXPECT_EQ(pat.MORE, 0);
    }
}

// With Uni = 1 and Npr = 10 a line of five values and a line of five codes follow the first line,
// filling places 4 to 8. VARY and FIX both name "width", which shows that FIX has the last word.
TEST_F(Globals_Test, ThermalNeutronLineOfProfileTen) {
    auto& pat = Per_Pattern_Block[0];
    pat.Uni = 1;
    pat.Npr = 10;
    pat.Dtt1t_i = 1.0f;
    pat.Vary_Line = "dtt1t width";
    pat.Vary_Flag = true;
    pat.Fix_Line = "width";
    pat.Fix_Flag = true;
    Read("npr10", "0\n0 0 5000 0 0 0 150 0\n1 2 3 4 5\n0 0 41 0 61\n" + Polynomial);
    EXPECT_FLOAT_EQ(Value(4), 1.0f);
    EXPECT_FLOAT_EQ(Value(8), 5.0f);
    EXPECT_EQ(Code(5), 1.0f);
    EXPECT_EQ(Code(6), 41.0f);
    // The file gives 61 here and VARY names the keyword too; the 0 can only come from FIX being
    // applied last.
    EXPECT_EQ(Code(8), 0.0f);
    EXPECT_EQ(Code(2), 1.0f);  // "dtt1t" holds "dtt1"
    // Place 5 holds 2 and Dtt1t_i is 1, which makes 3. Place 6 holds 3 and no Dtt2t_i is set, so
    // the next value is 3 as well.
    EXPECT_FLOAT_EQ(pat.Dtt1t_Effective, 3.0f);
    EXPECT_FLOAT_EQ(pat.Dtt2t_Effective, 3.0f);
}

// MORE = 3 brings both optional parts: the microabsorption line for places 10 to 12, then the
// background profiles with their scales from place 291 on. Other tests here use 1 for the first
// part alone and 2 for the second alone.
TEST_F(Globals_Test, MicroabsorptionAndBackgroundProfiles) {
    struct Case {
        const char* vary;
        const char* fix;
        const char* tail;  // what follows the profile codes
        float code10, code11, code12, code291;
        std::vector<std::string> names;
    } cases[] = {
        {"Cp add_back",
         "",
         "! Codes of files containing additional background profiles\nbkgA  bkgB\n",
         0,
         1,
         21,
         41,
         {"bkgA", "bkgB"}},
        {"", "Microabs add_back", "", 0, 0, 0, 0, {"", ""}},
        {"P0", "Tau", "! a comment, given back and skipped\n", 1, 0, 0, 41, {"", ""}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Vary_Line = c.vary;
        pat.Vary_Flag = *c.vary != 0;
        pat.Fix_Line = c.fix;
        pat.Fix_Flag = *c.fix != 0;
        // A left-over name must not survive: in the cases whose tail gives no names, element 0 is
        // expected to be empty again.
        pat.Background_Profile_Codes[0] = "old";
        // The line "2 0.5 0.25" gives the number of profiles and then one scale for each; "41.0 0"
        // gives their codes. The tail may then hold the names. Without names the reader has to
        // leave the following coefficients untouched, which the check of place 14 confirms.
        Read("micro",
             std::string("0\n0 0 0 0 0 0 1.54 0 3\n0.5 0 0.1 0 0.2 21.0\n2 0.5 0.25\n41.0 0\n") + c.tail + Polynomial);
        EXPECT_FLOAT_EQ(Value(10), 0.5f);
        EXPECT_FLOAT_EQ(Value(12), 0.2f);
        EXPECT_EQ(Code(10), c.code10) << c.vary << "/" << c.fix;
        EXPECT_EQ(Code(11), c.code11) << c.vary << "/" << c.fix;
        EXPECT_EQ(Code(12), c.code12) << c.vary << "/" << c.fix;
        EXPECT_EQ(pat.N_Background_Profiles, 2);
        EXPECT_FLOAT_EQ(Value(291), 0.5f);
        EXPECT_FLOAT_EQ(Value(292), 0.25f);
        EXPECT_EQ(Code(291), c.code291);
        // The file gives code 0 for the second profile, so only "add_back" in VARY can make it 1.
        // The first profile keeps its 41, since VARY does not replace a code already given.
        EXPECT_EQ(Code(292), *c.vary && std::string(c.vary).find("add_back") != std::string::npos ? 1.0f : 0.0f);
        EXPECT_EQ(pat.Background_Profile_Codes[0], c.names[0]);
        EXPECT_EQ(pat.Background_Profile_Codes[1], c.names[1]);
        EXPECT_FLOAT_EQ(Value(14), 100.0f);
    }
}

// Nba and Nba_Sign together select the layout. For -3, -4 and -5 the groups of six follow each
// other from place 14; for -1 the second group starts at place 26. In that case's third group,
// values that are zero, negative or tiny are replaced by 1: "0 -3 2 1e-6 5 6" becomes 1, 1, 2, 1,
// 5, 6 from place 32 on.
TEST_F(Globals_Test, BackgroundModels) {
    struct Case {
        int nba, sign;
        std::string lines;
        std::map<int, float> values;  // place -> value
        // A comment line that ends a series counts as read: two opening lines, four lines of
        // coefficients and codes and the comment make 7.
        int lines_read;               // lines of the file before "end"
    } cases[] = {
        {0, 1, Polynomial, {{14, 100}, {19, 6}, {20, 0}}, 4},
        {1,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n0 -3 2 1e-6 5 6\n0 0 0 0 0 0\n",
         {{14, 1}, {26, 7}, {31, 12}, {32, 1}, {33, 1}, {34, 2}, {35, 1}, {37, 6}},
         8},
        {3, -1, "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n", {{20, 7}, {25, 12}, {26, 0}}, 6},
        {4,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n13 14 15 16 17 18\n0 0 0 0 0 0\n",
         {{26, 13}, {31, 18}},
         8},
        {4, -1, "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n! end of the series\n", {{25, 12}, {26, 0}}, 7},
        // Chebychev with twelve coefficients: the comment line ends the series, and no second
        // line is looked at
        {5,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n! none\n",
         {{25, 12}, {26, 0}, {32, 0}},
         7},
        // six or eighteen coefficients, then the comment that ends the series
        {5, -1, "1 2 3 4 5 6\n0 0 0 0 0 0\n! next\n", {{19, 6}, {20, 0}, {26, 0}}, 5},
        {5,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n13 14 15 16 17 18\n0 0 0 0 0 0\n! next\n",
         {{26, 13}, {31, 18}, {32, 0}},
         9},
        // a blank line before the comment does not end it: the comment does
        {5,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n\n! next\n",
         {{25, 12}, {26, 0}, {32, 0}},
         8},
        {4, -1, "1 2 3 4 5 6\n0 0 0 0 0 0\n! next\n", {{19, 6}, {20, 0}}, 5},
        // six numbers and words after them still open a group, as FindFMT reads such a line
        {5,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12 more terms\n0 0 0 0 0 0\n! next\n",
         {{20, 7}, {25, 12}, {26, 0}},
         7},
        // a "#" line is no end of the series: it is skipped and the group read
        {4,
         -1,
         "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n# group\n13 14 15 16 17 18\n0 0 0 0 0 0\n",
         {{26, 13}},
         9},
        {1, 1, "0 2 3 4\n0 0 0 0\n", {{14, 1}, {15, 2}, {17, 4}, {18, 0}}, 4},
        {2, -1, "0.75\n", {}, 3},
        {6, 1, "", {{14, 0}}, 2},  // background points: heights come with the point list
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Nba = c.nba;
        pat.Nba_Sign = c.sign;
        Read("models", "0\n0 0 0 0 0 0 1.54 0\n" + c.lines);
        // Places expected to be 0 matter as much as the others: they lie just behind the last
        // coefficient and show that no further group was filled.
        for (const auto& [place, v] : c.values)
            EXPECT_FLOAT_EQ(Value(place), v) << c.nba * c.sign << " place " << place;
        EXPECT_EQ(lines_counted, c.lines_read) << c.nba * c.sign;
        if (c.nba == 2) {
            EXPECT_FLOAT_EQ(pat.Background_Filter_Window, 0.75f);
        }
    }
}

// The number after "back_" is a count of places from 14 on: back_4 frees 14 to 17, and back_287
// reaches 14 + 287 - 1 = 300. With back_6 in VARY and back_2 in FIX, 14 to 19 are freed and 14 and
// 15 fixed again, leaving 16 to 19. A keyword without a readable count does nothing.
TEST_F(Globals_Test, BackKeywords) {
    struct Case {
        int nba, sign;
        const char* vary;
        const char* fix;
        std::string lines;
        int first_free, last_free;  // places whose code becomes 1 (0, 0 for none)
    } cases[] = {
        {0, 1, "back_4", "", Polynomial, 14, 17},
        {0, 1, "back_", "", Polynomial, 0, 0},
        {0, 1, "back_x3", "", Polynomial, 0, 0},
        {0, 1, "back_287", "", Polynomial, 14, 300},
        {0, 1, "back_6", "back_2", Polynomial, 16, 19},
        {1, 1, "back_4", "", "0 2 3 4\n0 0 0 0\n", 0, 0},  // not a series background
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Nba = c.nba;
        pat.Nba_Sign = c.sign;
        pat.Vary_Line = c.vary;
        pat.Vary_Flag = true;
        pat.Fix_Line = c.fix;
        pat.Fix_Flag = *c.fix != 0;
        Read("back", "0\n0 0 0 0 0 0 1.54 0\n" + c.lines);
        for (int place = 14; place <= 300; ++place) {
            const bool free = place >= c.first_free && place <= c.last_free;
            // The loop covers the whole background range, so a keyword that reaches one place too
            // far is noticed; ASSERT stops at the first wrong place instead of reporting up to 287
            // of them.
            ASSERT_EQ(Code(place), free ? 1.0f : 0.0f) << c.vary << " place " << place;
        }
    }
}

// Every line of the file reaches the debug listing once, in file order: a line the reader
// looks at and gives back is listed when it is read for good.
TEST_F(Globals_Test, DebugListingHoldsEachLineOnce) {
    struct Case {
        int nba;
        std::string lines;
    } cases[] = {
        {4, "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n# group\n13 14 15 16 17 18\n0 0 0 0 0 0\n"},
        {5, "1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n\n# group\n19 20 21 22 23 24\n0 0 0 0 0 0\n! end\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.Nba = c.nba;
        pat.Nba_Sign = -1;
        test_support::Scratch_Directory dir("rcf_debug_listing");
        const auto listing = dir.path() / "debug.lst";
        runtime::Open_Options out;
        out.status = runtime::Status::Replace;
        out.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(111, listing.string(), out).ok());
        RCF_Reader::Debug_Listing_Unit = 111;
        const std::string text = "0\n0 0 0 0 0 0 1.54 0\n" + c.lines;
        Read("listing", text);
        // The unit number is global, so it is set back to 0 before the unit is closed; otherwise a
        // later read would still list to 111.
        RCF_Reader::Debug_Listing_Unit = 0;
        runtime::Close(111);
        // The comparison is exact, comments and blank lines included. The sentinel is missing from
        // the expected text because the test takes that line itself, not the reader.
        EXPECT_EQ(test_support::Read_File(listing), text) << c.nba;
    }
}

// The second pattern has Int set and no lines in the text, so the lines after Polynomial must go
// to the third. If the skip failed, 0.3 would land in pattern 2.
TEST_F(Globals_Test, PatternsInTurnSkippingIntegratedIntensities) {
    Job.NPATT = 3;
    Per_Pattern_Block[1].Int = true;
    Per_Pattern_Block[2].Nba = 1;
    Per_Pattern_Block[2].Nba_Sign = 1;
    Per_Pattern_Block[2].MORE = 0;
    // The 1 that closes pattern 3's first line is MORE, so "1 2 3 4 5 6" is its microabsorption
    // line: values 1, 3, 5 with codes 2, 4, 6.
    Read("three", "0\n0.1 0 0 0 0 0 1.54 0\n" + Polynomial + "0.3 0 0 0 0 0 1.2 0 1\n1 2 3 4 5 6\n0 0 0 0\n0 0 0 0\n");
    EXPECT_FLOAT_EQ(Value(1), 0.1f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Pattern_Value[0], 0.0f);
    const auto& third = Per_Pattern_Block[2];
    EXPECT_FLOAT_EQ(third.Pattern_Value[0], 0.3f);
    EXPECT_EQ(third.MORE, 1);
    EXPECT_FLOAT_EQ(third.Pattern_Value[11], 5.0f);  // Tau
    EXPECT_FLOAT_EQ(third.Pattern_Value[13], 1.0f);  // scale of the background file, 0 read
}

// Two patterns without a comment line between them: the first line of pattern 2 holds nine
// numbers (seven for time of flight), more than a line of coefficients, so it ends pattern 1's
// series and is read as pattern 2's first line.
TEST_F(Globals_Test, SeriesEndsAtTheNextPatternsFirstLine) {
    struct Case {
        int nba;           // Nba of pattern 1, negative
        int coefficients;  // of pattern 1
        int uni;           // of pattern 2
        const char* first_line;
    } cases[] = {
        {5, 6, 0, "0.3 0 0 0 0 0 1.2 0 0\n"},
        {5, 12, 0, "0.3 0 0 0 0 0 1.2 0 0\n"},
        {4, 12, 0, "0.3 0 0 0 0 0 1.2 0 0\n"},
        {5, 18, 1, "0.3 0 6000.0 0 -1.0 0 150.0\n"},
        {4, 6, 1, "0.3 0 6000.0 0 -1.0 0 150.0\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = 2;
        Per_Pattern_Block[0].Nba = c.nba;
        Per_Pattern_Block[0].Nba_Sign = -1;
        Per_Pattern_Block[1].Uni = c.uni;
        std::string text = "0\n0.1 0 0 0 0 0 1.54 0 0\n";
        // Each round writes six coefficients and a line of six zero codes: 12 coefficients give "1
        // 2 3 4 5 6" and "7 8 9 10 11 12", each with its codes.
        for (int first = 1; first <= c.coefficients; first += 6) {
            for (int i = first; i < first + 6; ++i) text += std::to_string(i) + " ";
            text += "\n0 0 0 0 0 0\n";
        }
        Read("next pattern", text + c.first_line + "200 0 0 0 0 0\n0 0 0 0 0 0\n");
        const std::string what = std::to_string(-c.nba) + "/" + std::to_string(c.coefficients);
        // The check runs to coefficient 24, past the longest series of 18, so numbers of pattern
        // 2's first line that were taken as coefficients would show up.
        for (int i = 1; i <= 24; ++i)
            EXPECT_FLOAT_EQ(Value(13 + i), i <= c.coefficients ? float(i) : 0.0f) << what << " coefficient " << i;
        const auto& second = Per_Pattern_Block[1];
        EXPECT_FLOAT_EQ(second.Pattern_Value[0], 0.3f) << what;
        EXPECT_FLOAT_EQ(second.Pattern_Value[13], 200.0f) << what;
        // Two opening lines, two lines per group and three lines of pattern 2: 12 coefficients
        // give 2 + 4 + 3 = 9. The line that was given back must be counted once.
        EXPECT_EQ(lines_counted, 2 + 2 * (c.coefficients / 6) + 3) << what;
    }
}

TEST_F(Globals_Test, BrokenLinesAreErrorsWithTheirLine) {
    struct Case {
        const char* name;
        int more, nba, sign;
        std::string text;
        int code;             // 0: any non-zero code
        const char* message;  // a part of the messages
    } cases[] = {
        {"empty", 0, 0, 1, "", -1, "End of file"},
        {"no pattern line", 0, 0, 1, "0\n", -1, "End of file"},
        {"letter", 0, 0, 1, "0\n0 0 x 0 0 0 1.54 0\n", 0, "line:      2 !"},
        {"no codes", 0, 0, 1, "0\n0 0 0 0 0 0 1.54 0\n1 2 3 4 5 6\n", -1, "End of file"},
        {"group cut", 0, 4, -1, "0\n0 0 0 0 0 0 1.54 0\n1 2 3 4 5 6\n0 0 0 0 0 0\n7 8 9 10 11 12\n0 0 0 0 0 0\n", 100,
         "Unexpected end of file before the background coefficients of pattern# 1| => Please check your input file at "
         "line: 7 !"},
        {"codes cut", 2, 0, 1, "0\n0 0 0 0 0 0 1.54 0 2\n1 0.5\n0\n", 100,
         "Unexpected end of file before the codes of the background profiles of pattern# 1"},
        {"eleven profiles", 2, 0, 1, "0\n0 0 0 0 0 0 1.54 0 2\n11 1 2 3 4 5 6 7 8 9 10 11\n", 100,
         " Too many profiles contributing to background of pattern#   1"},
        // a name under a short series, no comment line between: read as the next group
        {"name under the series", 0, 5, -1, "0\n0 0 0 0 0 0 1.54 0\n1 2 3 4 5 6\n0 0 0 0 0 0\nSilicon\n", 7,
         " => Read as background coefficients 7-12 of pattern#  1, whose series begins at line      3| => Please "
         "check your input file at line:      5 !"},
        {"back_288", 0, 0, 1, "0\n0 0 0 0 0 0 1.54 0\n" + Polynomial, 100,
         "back_288 names more than 287 background places| => Please check the VARY line of pattern# 1 !"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& pat = Per_Pattern_Block[0];
        pat.MORE = c.more;
        pat.Nba = c.nba;
        pat.Nba_Sign = c.sign;
        // The keyword is present in every case but takes effect only where the flag is set. 288
        // places from 14 on would end at 301, one past the last background place.
        pat.Vary_Line = "back_288";
        pat.Vary_Flag = std::string(c.name) == "back_288";
        // No sentinel here: an extra "end" line would turn the end-of-file cases into reports
        // about a bad number.
        Snippet s("broken", c.text);
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Pattern_Global_Parameters(Refinement_Model::Process_Job);
        if (c.code)
            EXPECT_EQ(rcf_test::Error_Code(), c.code) << c.name;
        else
            EXPECT_NE(rcf_test::Error_Code(), 0) << c.name;
        EXPECT_NE(rcf_test::Messages().find(c.message), std::string::npos) << c.name << ": " << rcf_test::Messages();
    }
}

// Counts and flags are set to non-zero values first, so that the zeros expected below show the
// clearing. Element [79].Phase[15] is the last pattern and phase, although the job uses one of
// each: the whole table is cleared, not just the part in use.
TEST_F(Globals_Test, PhaseLoopClearsAndStopsAtTheFirstFailingBlock) {
    Job.Nph = 1;
    Job.Nre = 1;
    Job.Restraints_Present = true;
    Job.Intensity_Data_Present = true;
    Refinement_Model::Phase[0].Phase_Scattering_Count = 5;
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 7;
    Per_Pattern_Block[79].Phase[15].Reflection_Count = 7;
    // The phase block meets the end of the file (or refuses it): the limits are never read.
    Snippet s("loop", "0\n0 0 0 0 0 0 1.54 0\n" + Polynomial);
    ASSERT_TRUE(s.Opened());
    RCF_Reader::Read_Pattern_Global_Parameters(Refinement_Model::Process_Job);
    EXPECT_NE(rcf_test::Error_Code(), 0);
    EXPECT_FALSE(Job.Restraints_Present);
    EXPECT_FALSE(Job.Intensity_Data_Present);
    EXPECT_EQ(Refinement_Model::Phase[0].Phase_Scattering_Count, 0);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Reflection_Count, 0);
    EXPECT_EQ(Per_Pattern_Block[79].Phase[15].Reflection_Count, 0);
    EXPECT_EQ(Refinement_Model::Parameter_Arrays.ILI[0], 0);
}

// The limits line comes first and the restraint after it: parameter 5 with its limits, then R1
// with one term, whose second line gives the coefficient 1.0 and parameter 5.
TEST_F(Globals_Test, WithoutPhasesTheClosingBlocksFollow) {
    Job.Nre = 1;
    Job.NLI = 1;
    Read("closing", "0\n0 0 0 0 0 0 1.54 0\n" + Polynomial + "5 0.1 0.9 0.01 0 Scale\nR1 1 1.0 0.01\n1.0 5\n");
    EXPECT_EQ(Refinement_Model::Parameter_Arrays.ILI[0], 5);
    EXPECT_EQ(Job.Linear_Restraint[0].Param_Number[0], 5);
}

// 81 patterns and 17 phases are each one more than the tables hold, so the reader has to stop
// before it indexes past them.
TEST_F(Globals_Test, CountsBeyondTheModelAreRefused) {
    struct Case {
        int npatt, nph;
    } cases[] = {{81, 0}, {1, 17}};
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = c.npatt;
        Job.Nph = c.nph;
        for (auto& pat : Per_Pattern_Block) pat.Int = true;
        Snippet s("counts", "0\n");
        ASSERT_TRUE(s.Opened());
        RCF_Reader::Read_Pattern_Global_Parameters(Refinement_Model::Process_Job);
        EXPECT_EQ(rcf_test::Error_Code(), 100) << c.npatt << " " << c.nph;
    }
    // The loop above set Int on every pattern record, and these outlive the test, so blank ones
    // are put back. The static keeps this copy off the stack.
    static const Refinement_Model::Pattern_Record blank;
    for (auto& pat : Per_Pattern_Block) pat = blank;
}

}  // namespace
