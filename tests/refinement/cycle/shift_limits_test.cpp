// Shifts within box limits: the first quantity of a parameter number is tested against its
// box, the later ones follow with their own multipliers, and the out-of-limits report lists
// what a limit stopped.
#include "refinement/cycle/shift_limits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Apply_Shift_Within_Limits;
using Refinement_Cycle::Write_Out_Of_Limits_Report;

struct Box_Limits : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 1200, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 1200;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static void Box(int n, float low, float high) {
        Parameter_Arrays.NUMPAR[std::size_t(n - 1)] = 1;
        Parameter_Arrays.VLIM1[std::size_t(n - 1)] = low;
        Parameter_Arrays.VLIM2[std::size_t(n - 1)] = high;
    }
    static int Jpout(int k) { return Parameter_Arrays.JPOUT[std::size_t(k - 1)]; }
    static float Shf(int n) { return Parameter_Arrays.SHF[std::size_t(n - 1)]; }
    static int Iana(int n) { return Parameter_Arrays.IANA[std::size_t(n - 1)]; }
};

// One first application: (box or none, value, shift) -> value, listed entry (0 = none).
struct First_Case {
    const char* what;
    bool boxed;
    float low, high, value, shift;
    float expected;
    int listed;  // JPOUT(1) as a multiple of n: -1 lower, +1 upper, 0 none
};

TEST_F(Box_Limits, FirstApplicationIsTestedAgainstTheBox) {
    const std::vector<First_Case> cases{
        {"no box: plain addition", false, 0.0f, 0.0f, 0.30f, 0.40f, 0.70f, 0},
        {"inside the box", true, 0.0f, 1.0f, 0.30f, 0.40f, 0.70f, 0},
        {"exactly on the upper limit is accepted", true, 0.0f, 0.5f, 0.25f, 0.25f, 0.5f, 0},
        {"exactly on the lower limit is accepted", true, 0.0f, 1.0f, 0.25f, -0.25f, 0.0f, 0},
        {"above: fixed at the upper limit", true, 0.0f, 0.5f, 0.45f, 0.10f, 0.5f, +1},
        {"below: fixed at the lower limit", true, 0.2f, 0.5f, 0.25f, -0.10f, 0.2f, -1},
        {"already below, zero shift", true, 0.2f, 0.5f, 0.10f, 0.0f, 0.2f, -1},
        {"already above, zero shift", true, 0.2f, 0.5f, 0.90f, 0.0f, 0.5f, +1},
        {"crossed box, below the lower", true, 0.8f, 0.2f, 0.50f, 0.0f, 0.8f, -1},
        {"crossed box, above the lower", true, 0.8f, 0.2f, 0.90f, 0.0f, 0.2f, +1},
    };
    const int n = 7;
    for (const First_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter_Arrays.NUMPAR[n - 1] = 0;
        Parameter_Arrays.IANA[n - 1] = 0;
        Parameter_Arrays.JPOUT[0] = 0;
        if (c.boxed) Box(n, c.low, c.high);
        float value = c.value;
        int count = 0;
        Apply_Shift_Within_Limits(Refinement_Model::Process_Job, value, c.shift, 1.0f, n, count);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(count, c.listed != 0 ? 1 : 0);
        EXPECT_EQ(Jpout(1), c.listed * n);
        EXPECT_EQ(Iana(n), c.boxed ? 1 : 0);
        if (c.boxed) {
            EXPECT_FLOAT_EQ(Shf(n), c.expected - c.value);
        }
    }
}

TEST_F(Box_Limits, LaterQuantitiesFollowTheAppliedShiftWithTheirOwnMultiplier) {
    Box(3, 0.0f, 0.5f);
    int count = 0;
    // Multipliers 1 and -1: the first is stopped at 0.5 (applied 0.05), the second moves -0.05.
    float first = 0.45f, second = 0.20f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, first, 0.10f, 1.0f, 3, count);
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, second, -0.10f, -1.0f, 3, count);
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_FLOAT_EQ(Shf(3), 0.05f);
    EXPECT_FLOAT_EQ(second, 0.15f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Jpout(1), 3);
    // A third quantity of the same number is never listed a second time.
    float third = 10.0f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, third, 0.2f, 2.0f, 3, count);
    EXPECT_FLOAT_EQ(third, 10.1f);
    EXPECT_EQ(count, 1);
}

TEST_F(Box_Limits, ConstrainedQuantitiesMoveByTheirOwnMultiplierTimesTheParameterShift) {
    // beta12 = beta11 / 2: the parameter's shift is 0.02 (R = 1); the quantity with multiplier
    // 0.5 is met first and receives 0.01, the one with multiplier 1 receives 0.02, not 0.005.
    const float vx = 0.02f;
    Box(5, -1.0f, 1.0f);
    int count = 0;
    float beta12 = 0.10f, beta11 = 0.20f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, beta12, 0.5f * vx, 0.5f, 5, count);
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, beta11, 1.0f * vx, 1.0f, 5, count);
    EXPECT_FLOAT_EQ(beta12, 0.11f);
    EXPECT_FLOAT_EQ(beta11, 0.22f);
    EXPECT_FLOAT_EQ(beta11 - 2 * beta12, 0.0f);

    // Stopped at a limit, the constraint still holds: 0.5 x (applied parameter shift) each.
    Box(6, 0.0f, 0.104f);
    float a = 0.10f, b = 0.20f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, a, 0.5f * vx, 0.5f, 6, count);
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, b, 1.0f * vx, 1.0f, 6, count);
    EXPECT_FLOAT_EQ(a, 0.104f);
    EXPECT_NEAR(b - 0.20f, 2 * (a - 0.10f), 1e-7f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Jpout(1), 6);
}

TEST_F(Box_Limits, ZeroMultiplierDoesNotDecideTheParameter) {
    Box(2, 0.0f, 1.0f);
    int count = 0;
    float idle = 0.3f, moving = 0.95f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, idle, 0.0f, 0.0f, 2, count);
    EXPECT_EQ(Iana(2), 0);
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, moving, 0.1f, 1.0f, 2, count);
    EXPECT_FLOAT_EQ(idle, 0.3f);
    EXPECT_FLOAT_EQ(moving, 1.0f);
    EXPECT_EQ(count, 1);
}

TEST_F(Box_Limits, NumbersOutsideTheArraysArePlainAdditions) {
    int count = 0;
    for (int n : {0, -3, 1201, 5000}) {
        float v = 1.0f;
        Apply_Shift_Within_Limits(Refinement_Model::Process_Job, v, 0.5f, 1.0f, n, count);
        EXPECT_FLOAT_EQ(v, 1.5f) << n;
    }
    EXPECT_EQ(count, 0);
}

TEST_F(Box_Limits, ReportListsFixedParametersInTheListingAndOnTheLastCycleInTheSummary) {
    Box(12, 0.0f, 0.5f);
    Box(1100, -2.0f, 3.0f);
    int count = 0;
    float a = 0.45f, b = -1.5f;
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, a, 0.1f, 1.0f, 12, count);
    Apply_Shift_Within_Limits(Refinement_Model::Process_Job, b, -1.0f, 1.0f, 1100, count);
    ASSERT_EQ(count, 2);
    const std::string header = "\n => WARNING!! the following parameters have gone out of limits!\n\n";
    const std::string lines = "  -> Parameter no.:  12 Fixed to:     0.5000\n"
                              "  -> Parameter no.: *** Fixed to:    -2.0000\n";
    {
        test_support::Report_File listing(7, "limits_report_out");
        test_support::Report_File summary(8, "limits_report_sum");
        Write_Out_Of_Limits_Report(Refinement_Model::Process_Job, false, count, Job.N_Refined_Parameters);
        EXPECT_EQ(listing.Output(), header + lines + " \n");
        EXPECT_EQ(summary.Output(), "");
    }
    {
        test_support::Report_File listing(7, "limits_report_out_last");
        test_support::Report_File summary(8, "limits_report_sum_last");
        Write_Out_Of_Limits_Report(Refinement_Model::Process_Job, true, count, Job.N_Refined_Parameters);
        EXPECT_EQ(listing.Output(), header + lines + " \n");
        EXPECT_EQ(summary.Output(), header + lines + " \n");
    }
    {
        // The number of refined parameters bounds what is read of the list.
        test_support::Report_File listing(7, "limits_report_bounded");
        Write_Out_Of_Limits_Report(Refinement_Model::Process_Job, false, 2, 1);
        EXPECT_EQ(listing.Output(), header + "  -> Parameter no.:  12 Fixed to:     0.5000\n \n");
    }
}

}  // namespace

// The value, deviation and shift recorded for a parameter from the quantities that share it,
// met in order within one cycle: the first with a positive multiplier wins; a parameter
// refined only through negative multipliers takes the first of those (it was left at zero, and
// the final table of refined parameters printed 0.0 +/- 0.0 for it).
TEST_F(Box_Limits, RecordedValuesComeFromThePositiveMultiplierOrElseTheFirstNegativeOne) {
    struct Use {
        float m, value, sigma, shift;
    };
    struct Case {
        const char* what;
        std::vector<Use> uses;
        Use expected;  // multiplier unused
    };
    const Case cases[] = {
        {"negative only", {{-1.0f, 1.5f, -0.02f, -0.1f}}, {0, 1.5f, 0.02f, -0.1f}},
        {"two negatives", {{-1.0f, 1.5f, 0.02f, -0.1f}, {-0.5f, 0.7f, 0.01f, -0.05f}}, {0, 1.5f, 0.02f, -0.1f}},
        {"negative then positive", {{-1.0f, 1.5f, 0.02f, -0.1f}, {2.0f, 3.0f, 0.04f, 0.2f}}, {0, 3.0f, 0.04f, 0.2f}},
        {"positive then negative", {{2.0f, 3.0f, 0.04f, 0.2f}, {-1.0f, 1.5f, 0.02f, -0.1f}}, {0, 3.0f, 0.04f, 0.2f}},
        {"two positives", {{1.0f, 3.0f, 0.04f, 0.2f}, {0.5f, 1.5f, 0.02f, 0.1f}}, {0, 3.0f, 0.04f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Logical_Flag> stored(20, 0);
        Parameter_Arrays.VALX[7] = Parameter_Arrays.SVALX[7] = Parameter_Arrays.DVX[6] = -9.0f;
        for (const Use& u : c.uses)
            Refinement_Cycle::Store_Refined_Values(Process_Job, stored, 7, u.m, u.value,
                                                   Refinement_Cycle::Refined_Shift{u.shift, u.sigma});
        EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[7], c.expected.value);
        EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[7], c.expected.sigma);
        EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[6], c.expected.shift);
    }
    // A zero multiplier records nothing.
    std::vector<Logical_Flag> stored(20, 0);
    Parameter_Arrays.VALX[7] = -9.0f;
    Refinement_Cycle::Store_Refined_Values(Process_Job, stored, 7, 0.0f, 1.0f, {});
    EXPECT_EQ(Parameter_Arrays.VALX[7], -9.0f);
    EXPECT_EQ(stored[6], 0);
}
