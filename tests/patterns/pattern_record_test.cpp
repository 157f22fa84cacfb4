// Pattern record: allocation, release by mode word and the module's error pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/patterns/pattern_record.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;

// Follows a Diffraction_Pattern from its blank state through Allocate_Pattern_Arrays, which sizes
// and resets its arrays, to Release_Pattern_Arrays, which drops some of them by mode word. The
// tests compare array sizes, the separate allocated flags and Point_Count, which can disagree
// after a refused allocation. Pattern_Error_Flag and Pattern_Error_Message are shared by the whole
// module and a later success does not reset them, so the fixture clears the pair before and after
// each test.
class Pattern_Record : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

// Contribution_Count is followed by its size alone, since these tests consult no allocated flag
// for it.
void expect_sizes(const Diffraction_Pattern& p, std::size_t n) {
    EXPECT_EQ(p.X.size(), n);
    EXPECT_EQ(p.Y.size(), n);
    EXPECT_EQ(p.Variance.size(), n);
    EXPECT_EQ(p.Point_Status.size(), n);
    EXPECT_EQ(p.Y_Calc.size(), n);
    EXPECT_EQ(p.Background.size(), n);
    EXPECT_EQ(p.Contribution_Count.size(), n);
}

TEST_F(Pattern_Record, DefaultStateIsBlankZeroAndUnallocated) {
    const Diffraction_Pattern p;
    EXPECT_TRUE(p.Title.empty());
    EXPECT_EQ(p.Point_Count, 0);
    EXPECT_FALSE(p.X_Allocated || p.Y_Allocated || p.Y_Calc_Allocated || p.Background_Allocated ||
                 p.Variance_Allocated || p.Status_Allocated || p.Constant_Step);
    for (float w : p.Wavelengths) EXPECT_EQ(w, 0.0f);
    expect_sizes(p, 0);
}

TEST_F(Pattern_Record, ReallocationResizesAndClearsEveryArray) {
    Diffraction_Pattern p;
    p.Step = 0.05f;
    p.Title = "kept";
    p.Constant_Step = true;
    Allocate_Pattern_Arrays(p, 100);
    // The fill differs from the reset state in every array. Shrinking a vector from 100 to 5 keeps
    // its first entries, so an allocation that merely resized would still show 7.0 below.
    for (int i = 0; i < 100; ++i) {
        p.X[i] = p.Y[i] = p.Variance[i] = p.Y_Calc[i] = p.Background[i] = 7.0f;
        p.Point_Status[i] = -3;
        p.Contribution_Count[i] = 9;
    }
    Allocate_Pattern_Arrays(p, 5);
    EXPECT_FALSE(Pattern_Error_Flag);
    EXPECT_EQ(p.Point_Count, 5);
    expect_sizes(p, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.X[i], 0.0f);
        EXPECT_EQ(p.Y[i], 0.0f);
        EXPECT_EQ(p.Variance[i], 0.0f);
        EXPECT_EQ(p.Y_Calc[i], 0.0f);
        EXPECT_EQ(p.Background[i], 0.0f);
        // Status starts at 1, while the other arrays start at 0.
        EXPECT_EQ(p.Point_Status[i], 1);
        EXPECT_EQ(p.Contribution_Count[i], 0);
    }
    EXPECT_TRUE(p.X_Allocated && p.Y_Allocated && p.Y_Calc_Allocated && p.Background_Allocated &&
                p.Variance_Allocated && p.Status_Allocated);
    // Title, Step and Constant_Step survive allocation, so a caller may set them beforehand.
    EXPECT_EQ(p.Step, 0.05f);
    EXPECT_EQ(p.Title, "kept");
    EXPECT_TRUE(p.Constant_Step);
}

TEST_F(Pattern_Record, WithoutCountTheStoredPointCountIsUsed) {
    Diffraction_Pattern p;
    p.Point_Count = 12;
    Allocate_Pattern_Arrays(p);
    EXPECT_FALSE(Pattern_Error_Flag);
    expect_sizes(p, 12);
}

TEST_F(Pattern_Record, ZeroOrNegativeCountFailsAndLeavesTheArrays) {
    for (int count : {0, -4}) {
        // Without this the pass for -4 would succeed on the flag left by the pass for 0.
        Clear_Pattern_Error();
        Diffraction_Pattern p;
        Allocate_Pattern_Arrays(p, 3);
        p.Y[1] = 2.5f;
        Allocate_Pattern_Arrays(p, count);
        EXPECT_TRUE(Pattern_Error_Flag) << count;
        EXPECT_EQ(Pattern_Error_Message, " Attempt to allocate Diffraction_Pattern with 0-dimension");
        // The refused count is stored all the same: Point_Count reads 0 or -4 while the arrays
        // still hold 3 entries, so it is no guide to their size after a failure.
        EXPECT_EQ(p.Point_Count, count);
        expect_sizes(p, 3);
        EXPECT_EQ(p.Y[1], 2.5f);
        EXPECT_TRUE(p.Y_Allocated);
    }
}

TEST_F(Pattern_Record, SuccessfulAllocationLeavesAnEarlierFailureStanding) {
    Diffraction_Pattern p;
    Allocate_Pattern_Arrays(p, 0);
    Allocate_Pattern_Arrays(p, 4);
    EXPECT_TRUE(Pattern_Error_Flag);
    expect_sizes(p, 4);
}

TEST_F(Pattern_Record, ReleaseByModeWord) {
    struct Row {
        std::string mode;
        bool y_calc, background, variance, status;  // still allocated afterwards
    };
    // Case and trailing blanks do not matter, but a leading blank or a shortened word matches
    // nothing and releases nothing. DATAS differs from DATA in keeping the variance, and RIETV
    // gives up the status alone.
    const std::vector<Row> rows = {
        {"DATA", false, false, false, false},  {"data", false, false, false, false},
        {"DATAS", false, false, true, false},  {"RIETV", true, true, true, false},
        {"rietv", true, true, true, false},    {"RIETV ", true, true, true, false},
        {"GRAPH", false, false, true, true},   {"PRF", true, true, true, true},
        {"", true, true, true, true},          {"DAT", true, true, true, true},
        {" DATA", true, true, true, true},
    };
    for (const auto& row : rows) {
        Diffraction_Pattern p;
        Allocate_Pattern_Arrays(p, 6);
        // The second call meets arrays that are already released and must change nothing.
        for (int twice = 0; twice < 2; ++twice) Release_Pattern_Arrays(p, row.mode);
        SCOPED_TRACE("mode '" + row.mode + "'");
        EXPECT_EQ(p.Y_Calc_Allocated, row.y_calc);
        EXPECT_EQ(p.Background_Allocated, row.background);
        EXPECT_EQ(p.Variance_Allocated, row.variance);
        EXPECT_EQ(p.Status_Allocated, row.status);
        EXPECT_EQ(p.Y_Calc.size(), row.y_calc ? 6u : 0u);
        EXPECT_EQ(p.Background.size(), row.background ? 6u : 0u);
        EXPECT_EQ(p.Variance.size(), row.variance ? 6u : 0u);
        EXPECT_EQ(p.Point_Status.size(), row.status ? 6u : 0u);
        EXPECT_TRUE(p.X_Allocated && p.Y_Allocated);
        EXPECT_EQ(p.X.size(), 6u);
        EXPECT_EQ(p.Y.size(), 6u);
        EXPECT_EQ(p.Contribution_Count.size(), 6u);
    }
    EXPECT_FALSE(Pattern_Error_Flag);
}

TEST_F(Pattern_Record, ErrorPairIsCutAt150AndCleared) {
    // One blank and 200 letters make 201 characters, of which 150 stay.
    Set_Pattern_Error(" " + std::string(200, 'x'));
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message.size(), 150u);
    Clear_Pattern_Error();
    EXPECT_FALSE(Pattern_Error_Flag);
    EXPECT_TRUE(Pattern_Error_Message.empty());
}

}  // namespace
