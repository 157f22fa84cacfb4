// The multi-axial March-Dollase step of the profile results: diverging r and fractions pulled
// back by their shift with halved multipliers, the last fraction closing the sum, the even
// split when the sum cannot be closed, on every cycle whether listed or not; the listing and
// summary lines against lines written by gfortran from the same formats
// (data/profile_blocks/profile_blocks.f90).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cycle/profile_blocks_test_support.hpp"

namespace {

using namespace profile_blocks_test;

const std::string Title = " =>  March-Dollase multi-axial model for preferred orientation ";
const std::string R_Warning =
    " WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2";
const std::string Fraction_Warning =
    " WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2";
const std::string Sum_Warning = " WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes";

constexpr int R(int a) { return 83 + 2 * a; }
constexpr int F(int a) { return 84 + 2 * a; }

int Shown(const Screen_Message_Capture& screen, const std::string& text) {
    int n = 0;
    for (const std::string& line : screen.Lines()) n += line.find(text.substr(1)) != std::string::npos;
    return n;
}

struct Orientation_Axes : Profile_Block_Job {
    void Axes(int nor, int naxes) {
        Per_Pattern_Block[0].Nor = nor;
        Pair().naxes = naxes;
    }
    void Direction(int a, float h, float k, float l) { Pair().PO_Axis_Direction[std::size_t(a - 1)] = {h, k, l}; }
};

// Three axes under orientation function 3: r of axis 2 at 3.2 and r of axis 3 at -0.05 after the
// shift go back, the fractions 0.8 + 0.6 leave -0.4 for the third, so all three become 1/3.
TEST_F(Orientation_Axes, DivergingValuesAndAnInconsistentSum) {
    Axes(3, 3);
    Pair().N_Int_steps = 12;
    Direction(1, 1, 0, 0);
    Direction(2, 0, 0, 1);
    Direction(3, 1, 1, 1);
    Value(R(1)) = 1.1f;
    Value(R(2)) = 3.1f;
    Value(R(3)) = 0.05f;
    Value(F(1)) = 0.75f;
    Value(F(2)) = 0.5f;
    Value(F(3)) = 0.1f;
    Refine(R(1), 1, 0.05f, 4.0e-4f);
    Refine(R(2), 2, 0.1f, 9.0e-4f);
    Refine(R(3), 3, -0.1f, 1.0e-4f);
    Refine(F(1), 4, 0.05f, 2.5e-3f);
    Refine(F(2), 5, 0.1f, 3.6e-3f);
    Screen_Message_Capture screen;
    const Written w = Run(true, true);

    EXPECT_FLOAT_EQ(Value(R(1)), 1.1f + 0.05f);
    EXPECT_FLOAT_EQ(Value(R(2)), (3.1f + 0.1f) - 0.1f);
    EXPECT_FLOAT_EQ(Value(R(3)), (0.05f - 0.1f) + 0.1f);
    EXPECT_FLOAT_EQ(Mult(R(1)), 1.0f);
    EXPECT_FLOAT_EQ(Mult(R(2)), 0.5f);
    EXPECT_FLOAT_EQ(Mult(R(3)), 0.5f);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(Value(F(a)), 1.0f / 3.0f) << a;  // 0.33333334
    for (int a = 1; a <= 2; ++a) EXPECT_FLOAT_EQ(Mult(F(a)), 1.0f) << a;
    EXPECT_EQ(Count(w.listing, R_Warning), 2);
    EXPECT_EQ(Count(w.listing, Sum_Warning), 1);
    EXPECT_EQ(Count(w.listing, Fraction_Warning), 0);
    EXPECT_EQ(Shown(screen, R_Warning), 2);
    EXPECT_EQ(Shown(screen, Sum_Warning), 1);
    // The lines show the values the shift left, the third fraction as 1 - 1.4.
    EXPECT_EQ(Block(Lines(w.listing), Title, 9), Fixture("axes3_listing.txt"));
    EXPECT_EQ(Block(Lines(w.summary), Title, 9), Fixture("axes3_summary.txt"));
    EXPECT_EQ(Count(w.summary, "WARNING"), 0);
}

// Two axes under function 2: the first fraction at -0.02 goes back to 0.03 in the model, and the
// second, at 1.2, is pulled back and then closes the sum with the 0.03 the model holds, at 0.97
// (closing it with the -0.02 that diverged left 1.02, fractions adding up to 1.05).
TEST_F(Orientation_Axes, LastFractionClosesTheSumEvenAfterAPullBack) {
    Axes(2, 2);
    Direction(1, 1, 1, 0);
    Direction(2, -1, 0.5f, 2);
    Value(R(1)) = 1.0f;
    Value(R(2)) = 0.9f;
    Value(F(1)) = 0.03f;
    Value(F(2)) = 0.9f;
    Refine(F(1), 1, -0.05f, 1.0e-4f);
    Refine(F(2), 2, 0.3f, 4.0e-4f);
    Screen_Message_Capture screen;
    const Written w = Run(true, false);

    EXPECT_FLOAT_EQ(Value(F(1)), (0.03f - 0.05f) + 0.05f);
    EXPECT_FLOAT_EQ(Value(F(2)), 1.0f - Value(F(1)));
    EXPECT_NEAR(Value(F(1)) + Value(F(2)), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Mult(F(1)), 0.5f);
    EXPECT_FLOAT_EQ(Mult(F(2)), 0.5f);
    EXPECT_EQ(Count(w.listing, Fraction_Warning), 2);
    EXPECT_EQ(Count(w.listing, R_Warning) + Count(w.listing, Sum_Warning), 0);
    EXPECT_EQ(Shown(screen, Fraction_Warning), 2);
    // Without the integration-steps line under function 2; nothing in the summary.
    EXPECT_EQ(Block(Lines(w.listing), Title, 7), Fixture("axes2_listing.txt"));
    EXPECT_EQ(w.summary, "");
}

// The corrections run in every cycle; the warnings reach the listing file also when the cycle is
// not listed, and a multiplier halved in two cycles is a quarter.
TEST_F(Orientation_Axes, CorrectionsRunInCyclesThatAreNotListed) {
    Axes(2, 2);
    Value(R(1)) = 2.9f;
    Value(F(1)) = 0.4f;
    Value(F(2)) = 0.6f;
    Refine(R(1), 1, 0.4f, 1.0e-4f);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        Value(F(2)) = 0.25f;  // any value: the last fraction is recomputed
        Screen_Message_Capture screen;
        const Written w = Run(false, false);
        EXPECT_EQ(Count(w.listing, R_Warning), 1) << cycle;
        EXPECT_EQ(Shown(screen, R_Warning), 1) << cycle;
        EXPECT_EQ(w.listing.find(Title), std::string::npos);
        EXPECT_EQ(w.summary, "");
        // The shift applied is R_pr x m x VX with the multiplier of the cycle: 0.4, then 0.2.
        EXPECT_NEAR(Value(R(1)), 2.9f, 1e-6f) << cycle;
        EXPECT_FLOAT_EQ(Value(F(2)), 0.6f) << cycle;
    }
    EXPECT_FLOAT_EQ(Mult(R(1)), 0.25f);
}

// Edge counts and other orientation functions, on the model and the listing.
TEST_F(Orientation_Axes, AxisCountsAndOrientationFunctions) {
    struct Case {
        int nor, naxes;
        float last_fraction;  // expected fraction of axis max(naxes, 1) after the call
        bool listed;
        int rows;
    };
    const Case cases[] = {
        {2, 1, 1.0f, true, 1},   // one axis: its fraction is set to 1
        {3, 0, 0.3f, true, 0},   // no axes: nothing corrected, title, count 0 and header only
        {1, 2, 0.3f, false, 0},  // the modified March-Dollase function: step not run
        {0, 1, 0.3f, false, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "Nor " << c.nor << " naxes " << c.naxes);
        Axes(c.nor, c.naxes);
        Value(R(1)) = 5.0f;  // out of range, only acted on when the step runs with axes
        Value(F(1)) = 0.3f;
        Screen_Message_Capture screen;
        const Written w = Run(true, false);
        EXPECT_FLOAT_EQ(Value(F(1)), c.last_fraction);
        EXPECT_EQ(Count(w.listing, R_Warning), c.rows);
        const std::vector<std::string> block = Block(Lines(w.listing), Title, 100);
        if (!c.listed) {
            EXPECT_TRUE(block.empty());
        } else {
            ASSERT_GE(block.size(), std::size_t(5 + c.rows + (c.nor == 3)));
            EXPECT_EQ(block[3], "     Number of Preferred Orientation Directions: " + std::string(c.naxes == 0 ? "    0" : "    1"));
            const std::size_t header = 4 + (c.nor == 3);
            EXPECT_EQ(block[header], "     Pref-hkl         March-Dollase(r)          Fraction  ");
            if (c.rows == 1) {
                EXPECT_EQ(block[header + 1], "  0.00  0.00  0.00      5.0000   0.0000      1.0000   0.0000");
            }
        }
        TearDown();
    }
}

}  // namespace
