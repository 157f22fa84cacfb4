// The index, two-theta and intensity rules applied to each reflection as it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Checks the per-reflection rules by placing one reflection in slot 0 of the shared run state,
// applying a single rule to that slot and reading the state back. Index rules also return whether
// the reflection stays and print a line when it does not, so stdout is captured where that text
// matters. The matrix, satellite flag, cell and wavelength must be in State() before the rule that
// uses them runs. That state outlives a call, so the tests either restart or overwrite the fields
// they depend on.
class Hklmerge_Rules : public hklmerge_test::Run_Fixture {};

// The matrix of a cell doubled along a: new h = 2 old h.
const Mat3<float> Doubled_A{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

TEST_F(Hklmerge_Rules, IndexRuleVariants) {
    struct Case {
        const char* what;
        Index_Rule rule;
        Vec3<float> read;  // Hkl (real read) or Hkl_Read (format 1)
        bool transform, kvec;
        bool stays;
        Vec3<float> kept;
        // Expected Settings.Real_Indices: true only for the satellite kept as read. A half index
        // produced by the matrix in the format 2 row leaves it false.
        bool real_indices;
    };
    // The rule decides the fate of the same reading: with the doubling matrix h = 0.25 becomes
    // 0.5, which Real_Read keeps, while Real_Read_Recheck tests again after the transformation and
    // removes it.
    const std::vector<Case> cases = {
        {"within epsilon", Index_Rule::Real_Read, {1.005f, 2, 3}, false, false, true, {1, 2, 3}, false},
        {"beyond epsilon", Index_Rule::Real_Read, {1.02f, 2, 3}, false, false, false, {}, false},
        {"rounded to the nearest", Index_Rule::Real_Read, {-2.005f, 2.005f, 0}, false, false, true, {-2, 2, 0}, false},
        {"satellite kept as read", Index_Rule::Real_Read, {0.5f, 0, 1}, true, true, true, {0.5f, 0, 1}, true},
        {"integral with kvec transformed", Index_Rule::Real_Read, {1, 0, 1}, true, true, true, {2, 0, 1}, false},
        {"format 2 keeps a transformed half", Index_Rule::Real_Read, {0.25f, 0, 0}, true, false, true, {0.5f, 0, 0}, false},
        {"format 1 integral doubled", Index_Rule::Real_Read_Recheck, {1, 0, 0}, true, false, true, {2, 0, 0}, false},
        {"format 1 half made integral", Index_Rule::Real_Read_Recheck, {0.5f, 0, 0}, true, false, true, {1, 0, 0}, false},
        {"format 1 quarter removed", Index_Rule::Real_Read_Recheck, {0.25f, 0, 0}, true, false, false, {}, false},
        {"format 8 no satellite exception", Index_Rule::Real_Read_No_Kvec, {0.5f, 0, 1}, false, true, false, {}, false},
        {"format 8 transformed", Index_Rule::Real_Read_No_Kvec, {0.5f, 0, 1}, true, true, true, {1, 0, 1}, false},
    };
    for (const Case& c : cases) {
        // The satellite row turns Real_Indices on and the next row expects it off, so no case may
        // inherit the state of the one before.
        Restart();
        State().Settings.Transform_Given = c.transform;
        State().Settings.Transform_Matrix = Doubled_A;
        State().Settings.Kvec_Given = c.kvec;
        // Stored in both places because the rules differ in their source: Real_Read takes Hkl[0],
        // Real_Read_Recheck takes Work.Hkl_Read.
        State().Reflections.Hkl[0] = c.read;
        State().Work.Hkl_Read = c.read;
        testing::internal::CaptureStdout();
        const bool stays = Apply_Index_Rule(c.rule, 0);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stays, c.stays) << c.what;
        // Kept indices are compared only for a reflection that stays. For a removed one, rfind
        // from position 0 can match only at the start, so the removal line must come first on the
        // console.
        if (stays) EXPECT_EQ(State().Reflections.Hkl[0], c.kept) << c.what;
        else EXPECT_EQ(console.rfind(" => Removed reflection (non-integer): ", 0), 0u) << c.what;
        EXPECT_EQ(State().Settings.Real_Indices, c.real_indices) << c.what;
    }
    // The removal line shows the indices as 3f8.3; with the recheck, the transformed ones.
    Restart();
    State().Reflections.Hkl[0] = {1.02f, 2, 3};
    testing::internal::CaptureStdout();
    Apply_Index_Rule(Index_Rule::Real_Read, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Removed reflection (non-integer):    1.020   2.000   3.000\n");
    State().Settings.Transform_Given = true;
    State().Settings.Transform_Matrix = Doubled_A;
    // Hkl[0] is not set again here: the printed 0.500 is 2 * 0.25 and so comes from Hkl_Read.
    State().Work.Hkl_Read = {0.25f, 0, 0};
    testing::internal::CaptureStdout();
    Apply_Index_Rule(Index_Rule::Real_Read_Recheck, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Removed reflection (non-integer):    0.500   0.000   0.000\n");
}

TEST_F(Hklmerge_Rules, IntegerReadAndSatelliteSum) {
    State().Work.Ihkl_Read = {1, 0, 0};
    State().Settings.Transform_Given = true;
    State().Settings.Transform_Matrix = Doubled_A;
    EXPECT_TRUE(Apply_Index_Rule(Index_Rule::Integer_Read, 0));
    EXPECT_EQ(State().Reflections.Hkl[0], (Vec3<float>{2, 0, 0}));
    // h + k, and with a matrix M h + M k.
    Restart();
    State().Settings.Kvec_Given = true;
    State().Work.Kvec_Count = 1;
    // The list is filled from entry 1, and Kvec_Index[0] = 1 selects this vector for reflection 0.
    State().Work.Kvec_List[1] = {0.5f, 0, 0.5f};
    State().Work.Ihkl_Read = {1, 2, 3};
    State().Reflections.Kvec_Index[0] = 1;
    EXPECT_TRUE(Apply_Index_Rule(Index_Rule::Satellite_Sum, 0));
    EXPECT_EQ(State().Reflections.Hkl[0], (Vec3<float>{1.5f, 2, 3.5f}));
    State().Settings.Transform_Given = true;
    State().Settings.Transform_Matrix = Doubled_A;
    // The sum starts again from Ihkl_Read, not from the 1.5 already in Hkl[0]: M h = (2, 2, 3)
    // plus M k = (1, 0, 0.5) gives (3, 2, 3.5).
    EXPECT_TRUE(Apply_Index_Rule(Index_Rule::Satellite_Sum, 0));
    EXPECT_EQ(State().Reflections.Hkl[0], (Vec3<float>{3, 2, 3.5f}));
    EXPECT_EQ(State().Work.Kvec_Transformed, (Vec3<float>{1, 0, 0.5f}));
}

TEST_F(Hklmerge_Rules, TwoThetaRule) {
    Cell(4, 4, 4);
    Wavelength(1.5f);
    State().Reflections.Hkl[0] = {1, 1, 1};
    Apply_Two_Theta_Rule(Two_Theta_Rule::Computed, 0);
    // For a cubic cell sin(theta) = lambda * sqrt(h2 + k2 + l2) / (2a) = 1.5 * 1.732 / 8 = 0.325,
    // so two-theta is about 37.9 degrees.
    EXPECT_NEAR(State().Reflections.Two_Theta[0], 2 * std::asin(1.5 * std::sqrt(3.0) / 8) * 180 / M_PI, 1e-4);
    // Beyond the resolution sphere: 180 degrees.
    State().Reflections.Hkl[0] = {9, 9, 9};
    // Here the sine would be 1.5 * 15.59 / 8 = 2.92, which has no arcsine.
    Apply_Two_Theta_Rule(Two_Theta_Rule::Computed, 0);
    EXPECT_FLOAT_EQ(State().Reflections.Two_Theta[0], 180.0f);
    State().Reflections.Two_Theta[0] = 33.0f;
    Apply_Two_Theta_Rule(Two_Theta_Rule::As_Read, 0);
    EXPECT_FLOAT_EQ(State().Reflections.Two_Theta[0], 33.0f);
    // This rule works from Hkl_Work while Hkl[0] still holds (9, 9, 9). The sum of squares is 1 +
    // 4 + 12.25 = 17.25, and Two_Theta then holds sin(theta)/lambda, about 0.519, instead of an
    // angle.
    State().Work.Hkl_Work = {1, 2, 3.5f};
    Apply_Two_Theta_Rule(Two_Theta_Rule::Sin_Theta_Over_Lambda, 0);
    EXPECT_NEAR(State().Reflections.Two_Theta[0], std::sqrt(17.25) / 8, 1e-6);
}

TEST_F(Hklmerge_Rules, IntensityRules) {
    struct Case {
        Intensity_Rule rule;
        float intensity, sigma, kept_intensity, kept_sigma;
    };
    // Floor derives a missing sigma from the size of the intensity: -5 gives sqrt(5), 400 gives
    // 20, and 0 gives 0.01 so that sigma never becomes zero. Replace puts in 0.004 whatever the
    // intensity, for a negative sigma as well as a zero one.
    const std::vector<Case> cases = {
        // Intensities stay as measured, negative ones too; only a missing sigma is replaced.
        {Intensity_Rule::Floor, -5, 0, -5, std::sqrt(5.0f)}, {Intensity_Rule::Floor, 0, 0, 0, 0.01f},
        {Intensity_Rule::Floor, -2, 1.5f, -2, 1.5f},         {Intensity_Rule::Floor, 0.00005f, 1, 0.00005f, 1},
        {Intensity_Rule::Floor, 400, 0, 400, 20},            {Intensity_Rule::Floor, 400, 3, 400, 3},
        {Intensity_Rule::Replace, -5, 0, -5, 0.004f},        {Intensity_Rule::Replace, 0, -1, 0, 0.004f},
        {Intensity_Rule::Replace, -3, 2, -3, 2},             {Intensity_Rule::Replace, 400, 3, 400, 3},
    };
    for (const Case& c : cases) {
        State().Reflections.Intensity[0] = c.intensity;
        State().Reflections.Sigma[0] = c.sigma;
        Apply_Intensity_Rule(c.rule, 0);
        EXPECT_FLOAT_EQ(State().Reflections.Intensity[0], c.kept_intensity) << c.intensity;
        EXPECT_FLOAT_EQ(State().Reflections.Sigma[0], c.kept_sigma) << c.intensity;
    }
}

}  // namespace
