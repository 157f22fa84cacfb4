// The search cost against its formula computed here from the same F^2: integrated intensities
// in groups with twin scales, R factor and chi-squared under every weighting scheme, with and
// without the scale recomputation; profile points with their reversed contributions; the F^2
// stored equal the refinement's own; first < last computes nothing; an unsupported phase kind
// stops; zero sums give a finite cost; the plot columns; no allocation per evaluation.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/symmetry_mode_structure_factors.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"
#include "tests/refinement/search/search_phase_fixture.hpp"

namespace {

using namespace Refinement_Model;
using namespace search_fixture;
using Refinement_Intensities::Scale_Factor_Slot;
using Refinement_Search::Annealing_Cost_Function;

// All tests of the intensity and profile costs use rows 1 to 60. Several tests build on that
// count, for example the group of rows 60, 59 and 58, so changing it means changing those rows
// too.
constexpr int Reflections = 60;

// Rows run downward: first is the high row and last the low one, so Cost(Reflections, 1, s) covers
// the whole table and Cost(1, Reflections, s) an empty range. The -1 start value is not a possible
// R factor, so a call that left cost unset would show in the comparisons.
float Cost(int first, int last, float sum_observed) {
    float cost = -1.0f;
    Annealing_Cost_Function(Process_Job, 1, 1, 0, first, last, sum_observed, cost);
    return cost;
}

// Takes the 1-based slot number and returns a reference, because tests both set scales before an
// evaluation and read back what the rescaling wrote.
float& Slot(int s) { return Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(s - 1)]; }

// The observations are derived from the calculated intensities, so the set-up order matters:
// phase, reflection table, scales, one evaluation to fill FF, and only then FOBS and SIGM. Tests
// overwrite what they need afterwards.
struct Search_Cost : ::testing::Test {
    std::vector<Reflection> list;
    void SetUp() override {
        list = Set_Up_Phase(Reflections);
        Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflections, 1, Monoclinic_Metric().g);
        Slot(1) = 1.3f;
        Slot(2) = 0.7f;
        // Observations: about 0.8 of the calculated intensities with a ripple; every fourth
        // reflection is unobserved (FOBS -1) and joins the group the next one closes; every
        // seventh does not contribute (ICOD 0), every fifth belongs to twin domain 2.
        Cost(Reflections, 1, 1.0f);
        auto& a = Reflection_Arrays;
        for (int row = Reflections; row >= 1; --row) {
            const int i = row - 1;
            // The test for 7 comes first, so row 35 gets code 0 and not -2. The negative code
            // checks that the scale is chosen by the absolute value: -2 uses twin scale 2.
            a.ICOD(i, 0) = row % 7 == 0 ? 0 : (row % 5 == 0 ? -2 : 1);
            const float calc = a.FF(i, 0) * a.CORR(i, 0);
            // Row 60 is a multiple of 4, so the walk down starts with an open group that row 59
            // closes. Row 1 is observed, so no group is left open at the end. The added 2 keeps an
            // observation positive where the calculated intensity is zero.
            a.FOBS(i, 0) = row % 4 == 0 && row != 1 ? -1.0f : 0.8f * calc * (1.0f + 0.1f * std::sin(float(row))) + 2.0f;
            // The constant 1 keeps sigma above zero, since the chi-squared variance is built from
            // its square.
            a.SIGM(i, 0) = 0.05f * std::fabs(a.FOBS(i, 0)) + 1.0f;
        }
        // 15 of the 60 rows are multiples of 4 and unobserved, which leaves 45 observations. With
        // 7 refined parameters the chi-squared divisor is 45 - 7 = 38, the number the expected
        // cost is divided by.
        Per_Pattern_Block[0].Phase[0].Nobserv = 45;
        Per_Pattern_Block[0].Phase[0].MeanVariance = 37.5f;
        Phase[0].Refined_Atom_Parameter_Count = 7;
    }
    // The profile points are global data that some tests fill, so they are emptied here as well as
    // the model; otherwise a later test would start with them.
    void TearDown() override {
        Profile_Intensity_Data = {};
        Tear_Down();
    }
    static float Sum_Observed() {
        float s = 0.0f;
        // The maximum with 0 keeps the -1 markers of unobserved reflections out of the sum;
        // otherwise each would lower the R factor's divisor by 1.
        for (int row = 1; row <= Reflections; ++row) s += std::max(Reflection_Arrays.FOBS(row - 1, 0), 0.0f);
        return s;
    }
};

// The cost of the groups from first down to last as the formula gives it, from the FF, CORR,
// scales and observations in the model (scales as they are before the evaluation).
double Expected_Intensity_Cost(int first, int last, double sum_observed, bool chi2, bool rescale, int iwg,
                               const Weighting_Scheme& w) {
    const auto& a = Reflection_Arrays;
    // Element 0 stays unused so that the absolute ICOD indexes the array directly. The scales are
    // copied, so the rescaling below leaves those in the model alone.
    std::array<double, 25> scale{};
    for (int s = 1; s <= 24; ++s) scale[std::size_t(s)] = Slot(Scale_Factor_Slot(s));
    // One common factor brings the calculated sum to the observed one: for a calculated sum of
    // 2000 and an observed one of 1000 every scale is multiplied by 0.5. Ratios between twin
    // scales are kept, and scales that no reflection uses change too.
    if (rescale) {
        double sum = 0.0;
        for (int h = first; h >= last; --h)
            if (a.ICOD(h - 1, 0) != 0) sum += scale[std::size_t(std::abs(a.ICOD(h - 1, 0)))] * a.CORR(h - 1, 0) * a.FF(h - 1, 0);
        for (double& s : scale) s *= sum_observed / sum;
    }
    // t gathers the calculated intensity of the open group and has to outlive a single pass of the
    // loop. L stays 1 except under scheme 3 with a third coefficient clearly different from zero.
    double t = 0.0, num = 0.0, L = 1.0;
    for (int h = first; h >= last; --h) {
        const int code = a.ICOD(h - 1, 0);
        // Code 0 adds no intensity, but the row is not skipped: if it is observed it still closes
        // the group with what the rows before it gathered.
        if (code != 0) t += scale[std::size_t(std::abs(code))] * a.CORR(h - 1, 0) * a.FF(h - 1, 0);
        const double io = a.FOBS(h - 1, 0);
        // A negative observation leaves t as it is, so the intensity passes to the next lower row.
        // With FOBS -1 at row 60 and a value at row 59, row 59 is compared with the sum of both.
        if (io < 0.0) continue;
        // Sigma and s come from the closing reflection alone; the other members of the group
        // contribute only their intensity.
        const double ic = t, sigma = a.SIGM(h - 1, 0), s = a.REFS(h - 1, 3, 0);
        t = 0.0;
        if (!chi2) {
            num += std::fabs(io - ic);
            continue;
        }
        double v = sigma * sigma;
        if (iwg == 1) v = Per_Pattern_Block[0].Phase[0].MeanVariance;
        // With io = 100 and ic = 85 the mean is (100 + 170) / 3 = 90, so 0.04 * 8100 = 324 is
        // added to sigma squared. The calculated value counts twice, so the weight changes with
        // the model.
        if (iwg == 2) v = sigma * sigma + 0.04 * std::pow((io + 2.0 * ic) / 3.0, 2);
        if (iwg == 3) {
            // W2..W7 are the scheme's six coefficients.
            const double p = w.Coefficient[5] * io + (1.0 - w.Coefficient[5]) * ic;
            // With the coefficients of chi2_scheme_3_exp, io = 100 and ic = 90 give p = 0.4 * 100
            // + 0.6 * 90 = 94. The variance is then sigma squared + 4.7 squared + 0.3 * 94 + 1.5 +
            // 2 s, that is sigma squared + 51.79 + 2 s.
            v = sigma * sigma + std::pow(w.Coefficient[0] * p, 2) + w.Coefficient[1] * p + w.Coefficient[3] +
                w.Coefficient[4] * s;
            // The sign of the third coefficient picks the form: 0.02 gives exp(0.02 s²), which
            // grows from 1, and -0.03 gives 1 - exp(-0.03 s²), which grows from 0. Between -1e-4
            // and 1e-4 the factor stays 1, as the second form would otherwise be close to 0 and
            // wipe out the cost.
            if (w.Coefficient[2] > 1e-4) L = std::exp(w.Coefficient[2] * s * s);
            if (w.Coefficient[2] < -1e-4) L = 1.0 - std::exp(w.Coefficient[2] * s * s);
        }
        num += L * (io - ic) * (io - ic) / v;
    }
    if (chi2) return num / (45 - 7);
    return 100.0 * num / sum_observed;
}

TEST_F(Search_Cost, StoredF2IsTheRefinementsOwn) {
    const Phase_Record& ph = Phase[0];
    Cost(Reflections, 1, Sum_Observed());
    // Both ends of the table and two rows inside it are compared, so a shift between table rows
    // and reflections would show.
    for (int row : {Reflections, 41, 17, 1}) {
        const float ff = Reflection_Arrays.FF(row - 1, 0);
        const Reflection& x = Of_Row(list, row);
        const float f2 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, row, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2);
        // The absolute part of the tolerance is for weak reflections, where a purely relative
        // bound would shrink to nothing.
        EXPECT_NEAR(ff, f2, 2.0e-5f * f2 + 1.0e-4f) << row;
    }
}

TEST_F(Search_Cost, IntegratedIntensityCostsFollowTheirFormula) {
    struct Case {
        const char* name;
        bool chi2;
        int nscalef, iwg;
        std::array<float, 6> coefficients;
    };
    // Coefficients matter only for scheme 3 and are left at zero elsewhere. The two scheme 3 cases
    // differ in the sign of the third coefficient, so both exponential forms are reached.
    const std::vector<Case> cases = {
        {"R", false, 0, 0, {}},
        {"R_rescaled", false, 1, 0, {}},
        {"chi2_sigma", true, 0, 0, {}},
        {"chi2_mean_variance", true, 0, 1, {}},
        {"chi2_scheme_2", true, 0, 2, {}},
        {"chi2_scheme_3_exp", true, 0, 3, {0.05f, 0.3f, 0.02f, 1.5f, 2.0f, 0.4f}},
        {"chi2_scheme_3_one_minus_exp_rescaled", true, 1, 3, {0.02f, 0.1f, -0.03f, 0.5f, 1.0f, 0.7f}},
    };
    const float sum = Sum_Observed();
    for (const Case& c : cases) {
        // A rescaled case leaves changed scales behind, so all 24 are set again for each case.
        for (int s = 1; s <= 24; ++s) Slot(Scale_Factor_Slot(s)) = s == 1 ? 1.3f : (s == 2 ? 0.7f : 0.1f * float(s));
        // Accept_Negative is the switch between the two costs in these tests: true gives
        // chi-squared, false the R factor.
        Job.Accept_Negative = c.chi2;
        Job.Nscalef = c.nscalef;
        Per_Pattern_Block[0].Iwg = c.iwg;
        Weighting_Scheme w;
        for (std::size_t i = 0; i < 6; ++i) w.Coefficient[i] = c.coefficients[i];
        Reflection_Arrays.WGHT[0] = w;
        // FF of this configuration first, then the cost from the same FF.
        Cost(Reflections, 1, sum);
        // The evaluation just made has already rescaled when Nscalef is 1. Without this second
        // reset the expected value and the checked cost would both start from scales that already
        // fit, and the rescaling would go untested.
        for (int s = 1; s <= 24; ++s) Slot(Scale_Factor_Slot(s)) = s == 1 ? 1.3f : (s == 2 ? 0.7f : 0.1f * float(s));
        // This has to come before the checked evaluation, which may write new scales to the slots
        // that the formula reads.
        const double expected = Expected_Intensity_Cost(Reflections, 1, sum, c.chi2, c.nscalef != 0, c.iwg, w);
        const float cost = Cost(Reflections, 1, sum);
        EXPECT_NEAR(cost, expected, 1.0e-4 * std::fabs(expected)) << c.name;
    }
}

TEST_F(Search_Cost, RescalingHalvesEveryTwinScale) {
    // Observations half the calculated intensities: all 24 twin scales are halved and the R
    // factor vanishes.
    std::array<float, 25> before{};
    for (int s = 1; s <= 24; ++s) before[std::size_t(s)] = Slot(Scale_Factor_Slot(s)) = 1.0f + 0.05f * float(s);
    auto& a = Reflection_Arrays;
    Cost(Reflections, 1, 1.0f);
    float sum = 0.0f;
    for (int row = 1; row <= Reflections; ++row) {
        const int i = row - 1;
        a.ICOD(i, 0) = row % 3 == 0 ? 3 : 1;
        // Every row gets a non-negative observation and a nonzero code, so each reflection is a
        // group of its own and none is left out of the sums.
        a.FOBS(i, 0) = 0.5f * Slot(Scale_Factor_Slot(a.ICOD(i, 0))) * a.CORR(i, 0) * a.FF(i, 0);
        sum += a.FOBS(i, 0);
    }
    Job.Nscalef = 1;
    const float cost = Cost(Reflections, 1, sum);
    // Only codes 1 and 3 occur, yet all 24 scales are checked: scale 3 goes from 1.15 to 0.575,
    // and scale 24, which no reflection uses, from 2.2 to 1.1.
    for (int s = 1; s <= 24; ++s) EXPECT_NEAR(Slot(Scale_Factor_Slot(s)), 0.5f * before[std::size_t(s)], 1.0e-5f) << s;
    EXPECT_NEAR(cost, 0.0f, 1.0e-3f);
}

TEST_F(Search_Cost, GroupOfThreeReflections) {
    // FOBS (-1, -1, 50) on three consecutive reflections: one group whose Icalc is the sum of
    // the three calculated intensities.
    auto& a = Reflection_Arrays;
    // Clears the fixture's observations, so that the group can close only where this test places
    // one.
    for (int row = 1; row <= Reflections; ++row) a.FOBS(row - 1, 0) = -1.0f;
    a.FOBS(57, 0) = 50.0f;  // row 58 closes rows 60, 59 and 58
    for (int row = 58; row <= 60; ++row) a.ICOD(row - 1, 0) = 1;
    // The range stops at row 58, the closing row, so the cost consists of this single group.
    const float cost = Cost(Reflections, Reflections - 2, 50.0f);
    double icalc = 0.0;
    for (int row = 58; row <= 60; ++row) icalc += 1.3 * a.CORR(row - 1, 0) * a.FF(row - 1, 0);
    EXPECT_NEAR(cost, 100.0 * std::fabs(50.0 - icalc) / 50.0, 1.0e-4 * cost);
}

TEST_F(Search_Cost, ProfilePointsPairTheirContributionsInReverse) {
    // A negative Ipr makes the cost run over the profile points and not over the reflection
    // groups.
    Per_Pattern_Block[0].Ipr = -1;
    // Four points less 3 leaves one degree of freedom, so the expected chi-squared is divided by
    // 1.
    Job.Nre = 3;
    auto& data = Profile_Intensity_Data;
    data.Npoi = 4;
    data.Points.assign(4, {});
    // The points cover three, one, two and no contributions. The last has ycal 0, but its yobs of
    // 400 still counts in the observed sum and in the residual.
    const std::vector<std::vector<float>> contributions = {{1.0f, 10.0f, 100.0f}, {0.5f}, {0.2f, 0.3f}, {}};
    const std::array<int, 4> low = {5, 12, 30, 40};
    for (std::size_t i = 0; i < 4; ++i) {
        Profile_Intensity_Point& p = data.Points[i];
        p.Contributions = contributions[i];
        p.N_Contrib = int(contributions[i].size());
        p.Reflection_Low = low[i];
        p.yobs = 100.0f * float(i + 1);
        p.sigma2 = 20.0f + float(i);
        p.Abscissa = 10.0f + float(i);
    }
    data.Mean_Sigma2 = 21.5f;
    // Point 1: c(3) pairs with FF(5), c(2) with FF(6), c(1) with FF(7).
    const auto ycal = [&](std::size_t i, double scale) {
        const auto& a = Reflection_Arrays;
        const Profile_Intensity_Point& p = data.Points[i];
        // The unscaled sum is formed from the FF stored by the latest evaluation, so the lambda
        // may be called only after Cost has run.
        double t = 0.0;
        for (int l = 0; l < p.N_Contrib; ++l)
            t += p.Contributions[std::size_t(p.N_Contrib - 1 - l)] * a.FF(p.Reflection_Low + l - 1, 0);
        return scale * t;
    };
    for (const bool chi2 : {false, true}) {
        for (const int nscalef : {0, 1}) {
            // With Nscalef 1 the previous pass has overwritten the scale, so each combination
            // starts again from 1.3.
            Slot(1) = 1.3f;
            Job.Accept_Negative = chi2;
            Job.Nscalef = nscalef;
            Per_Pattern_Block[0].Iwg = 2;
            // The observed sum passed is 0 on purpose: for profile points the sum comes from the
            // yobs values, 100 + 200 + 300 + 400 = 1000, and the argument must have no effect.
            const float cost = Cost(Reflections, 1, 0.0f);
            double scale = 1.3, sum_obs = 0.0, sum_calc = 0.0;
            for (std::size_t i = 0; i < 4; ++i) {
                sum_obs += data.Points[i].yobs;
                sum_calc += ycal(i, 1.3);
            }
            if (nscalef) scale = 1.3 * sum_obs / sum_calc;
            // Checked in both settings: without rescaling the slot has to keep 1.3, with it the
            // slot has to hold the new scale.
            EXPECT_NEAR(Slot(1), scale, 1.0e-5 * scale);
            double num = 0.0;
            for (std::size_t i = 0; i < 4; ++i) {
                const Profile_Intensity_Point& p = data.Points[i];
                const double yc = ycal(i, scale);
                EXPECT_NEAR(p.ycal, yc, 1.0e-5 * std::fabs(yc) + 1.0e-6) << i;
                if (chi2) num += std::pow(p.yobs - yc, 2) / (p.sigma2 + 0.04 * std::pow((p.yobs + 2.0 * yc) / 3.0, 2));
                else num += std::fabs(p.yobs - yc);
            }
            const double expected = chi2 ? num / (4 - 3) : 100.0 * num / sum_obs;
            EXPECT_NEAR(cost, expected, 1.0e-4 * std::fabs(expected)) << chi2 << nscalef;
        }
    }
}

TEST_F(Search_Cost, FirstBelowLastComputesNothing) {
    auto& a = Reflection_Arrays;
    // Row numbers serve as recognisable F² values: any write to FF shows, and the profile sum
    // below can be worked out by hand.
    for (int row = 1; row <= Reflections; ++row) a.FF(row - 1, 0) = float(row);
    // Integrated intensities: no reflection lies from first down to last.
    EXPECT_EQ(Cost(1, Reflections, Sum_Observed()), 0.0f);
    for (int row = 1; row <= Reflections; ++row) EXPECT_EQ(a.FF(row - 1, 0), float(row));
    // Profile points: the cost comes from the FF stored.
    Per_Pattern_Block[0].Ipr = -2;
    auto& data = Profile_Intensity_Data;
    data.Npoi = 1;
    data.Points.assign(1, {});
    data.Points[0].Contributions = {2.0f, 1.0f};
    data.Points[0].N_Contrib = 2;
    data.Points[0].Reflection_Low = 10;
    data.Points[0].yobs = 100.0f;
    Slot(1) = 1.0f;
    const float cost = Cost(1, Reflections, 0.0f);
    // The reversed pairing gives 1 * FF(10) + 2 * FF(11) = 10 + 22 = 32; pairing in storage order
    // would give 31. These small whole numbers are exact in float, so the comparison may be exact.
    EXPECT_EQ(data.Points[0].ycal, 1.0f * 10.0f + 2.0f * 11.0f);
    // The only point has yobs 100 and ycal 32, so the R factor is 68.
    EXPECT_NEAR(cost, 100.0f * (100.0f - 32.0f) / 100.0f, 1e-4f);
    for (int row = 1; row <= Reflections; ++row) EXPECT_EQ(a.FF(row - 1, 0), float(row));
}

TEST_F(Search_Cost, PhaseKindWithoutSearchStructureFactorsStops) {
    for (const int jbt : {-4, 2, 15, 3}) {
        Phase[0].Jbt = jbt;
        // A marker value: if it is still 7 after the stop, the evaluation gave up before writing
        // this F², the first in the walk down.
        Reflection_Arrays.FF(Reflections - 1, 0) = 7.0f;
        // Created anew for each kind, so exactly one line is expected each time and messages do
        // not add up over the loop.
        Screen_Message_Capture capture;
        EXPECT_THROW(Cost(Reflections, 1, Sum_Observed()), Refinement_Model::Refinement_Stop) << jbt;
        ASSERT_EQ(capture.Lines().size(), 1u);
        // The space after the number is part of the search text, so that a longer number beginning
        // with the same digits does not match.
        EXPECT_NE(capture.Lines()[0].find("phase kind Jbt = " + std::to_string(jbt) + " "), std::string::npos)
            << capture.Lines()[0];
        EXPECT_EQ(Reflection_Arrays.FF(Reflections - 1, 0), 7.0f);
    }
}

TEST_F(Search_Cost, ZeroSumsGiveAFiniteCost) {
    // No observed intensity and no calculated one (all occupancies 0): the cost is 0 and the
    // scales stay as they are, under the R factor and the chi-squared alike.
    for (int j = 0; j < Atoms; ++j) Atom[std::size_t(j)].Param[4] = 0.0f;
    for (int row = 1; row <= Reflections; ++row) Reflection_Arrays.FOBS(row - 1, 0) = 0.0f;
    Job.Nscalef = 1;
    EXPECT_EQ(Cost(Reflections, 1, 0.0f), 0.0f);
    EXPECT_EQ(Slot(1), 1.3f);
    Job.Accept_Negative = true;
    // 7 observations less 7 refined parameters makes the chi-squared divisor 0, and the zero
    // sigmas below take the variance away as well. Only finiteness is asked for here, not a
    // particular value.
    Per_Pattern_Block[0].Phase[0].Nobserv = 7;  // no degree of freedom left
    for (int row = 1; row <= Reflections; ++row) Reflection_Arrays.SIGM(row - 1, 0) = 0.0f;
    EXPECT_TRUE(std::isfinite(Cost(Reflections, 1, 0.0f)));
    Per_Pattern_Block[0].Ipr = -1;
    // Two points without contributions repeat the zero-sum case on the profile path.
    Profile_Intensity_Data.Npoi = 2;
    Profile_Intensity_Data.Points.assign(2, {});
    Job.Accept_Negative = false;
    EXPECT_EQ(Cost(Reflections, 1, 0.0f), 0.0f);
}

TEST_F(Search_Cost, PlotRequestFillsThePlotColumns) {
    float cost = 0.0f;
    // The extra argument asks for the plot columns; the evaluations made through the Cost helper
    // go without it.
    Annealing_Cost_Function(Process_Job, 1, 1, 0, Reflections, 1, Sum_Observed(), cost, "plot");
    const auto& a = Reflection_Arrays;
    const auto& pa = Pattern_Point_Arrays;
    int j = 0;
    double t = 0.0;
    for (int row = Reflections; row >= 1; --row) {
        if (a.ICOD(row - 1, 0) != 0)
            t += Slot(Scale_Factor_Slot(std::abs(a.ICOD(row - 1, 0)))) * a.CORR(row - 1, 0) * a.FF(row - 1, 0);
        if (a.FOBS(row - 1, 0) < 0.0f) continue;
        // j counts closed groups, not rows. Plot point 1 therefore belongs to row 59, the first
        // observed row on the way down, and the count ends at 45.
        ++j;
        EXPECT_EQ(pa.Y(j - 1, 0), a.FOBS(row - 1, 0));
        // The column holds the scaled intensity of the whole group, so t is gathered over the
        // unobserved rows exactly as the cost does it.
        EXPECT_NEAR(pa.YC(j - 1, 0), t, 1.0e-5 * t + 1e-6);
        EXPECT_EQ(pa.TXV(j - 1, 0), a.REFS(row - 1, 3, 0));
        t = 0.0;
    }
    EXPECT_EQ(Per_Pattern_Block[0].NPTS, j);
}

TEST_F(Search_Cost, EvaluationAllocatesNothing) {
    Job.Accept_Negative = true;
    Job.Nscalef = 1;
    const float sum = Sum_Observed();
    // A first evaluation stays outside the count, so that working storage set up once is not
    // charged to the repeated ones. Chi-squared and rescaling are both on, so their code is
    // counted too.
    Cost(Reflections, 1, sum);
    const long long before = benchmark_support::Allocations.load();
    for (int i = 0; i < 10; ++i) Cost(Reflections, 1, sum);
    EXPECT_EQ(benchmark_support::Allocations.load() - before, 0);
}

// The cost evaluates nuclear and mode phases as one block with the weights and anisotropic
// factors kept between evaluations: whatever changes between two evaluations (positions,
// Biso, occupancy, betas, mode amplitudes), the F^2 stored equal the refinement's routines, for
// a centric and an acentric group, for a part of the tabulated reflections, and in the powder,
// single-crystal and stored-part forms.
TEST(Search_Cost_Block, FollowsEveryChangeOfTheConfiguration) {
    struct Form {
        int irf, ipow;
    };
    for (const char* symbol : {"P 21/c", "P 21"}) {
        for (const bool modes : {false, true}) {
            for (const Form form : {Form{4, 1}, Form{4, 0}, Form{-4, 0}}) {
                const std::vector<Reflection> list = Set_Up_Phase(Reflections, 8000, symbol);
                Per_Pattern_Block[0].Phase[0].Irf = form.irf;
                Per_Pattern_Block[0].Phase[0].iPow = form.ipow;
                for (int row = 1; row <= Reflections; ++row) {
                    // Nonzero stored parts are given to every form. The periods 4 and 3 vary the
                    // pair from row to row, so parts taken from a wrong row would show.
                    Reflection_Arrays.ASFA(row - 1, 0) = 0.3f * float(row % 4);
                    Reflection_Arrays.BSFA(row - 1, 0) = -0.2f * float(row % 3);
                }
                Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflections, 1, Monoclinic_Metric().g);
                if (modes) Set_Modes({0.6f, -0.3f});
                const Phase_Record& ph = Phase[0];
                // Makes sure that the two symbols really give one centric and one acentric phase;
                // otherwise one of the two branches would go untested unnoticed.
                ASSERT_EQ(ph.Cen, std::string(symbol) == "P 21" ? 1 : 2);
                const std::string what = std::string(symbol) + (modes ? " modes" : " nuclear") + " Irf " +
                                         std::to_string(form.irf) + " ipow " + std::to_string(form.ipow);
                // Step 0 is the unchanged start. The changes add up, so each step is compared
                // after an evaluation of a slightly different configuration, which is when a kept
                // factor could be out of date.
                for (int step = 0; step < 5; ++step) {
                    auto& p = Atom[std::size_t(step % Atoms)].Param;
                    if (step == 1) p[0] += 0.031f;  // a position
                    if (step == 2) {                // Biso and occupancy
                        p[3] += 0.8f;
                        p[4] *= 0.7f;
                    }
                    if (step == 3) Atom[2].Param[13] += 0.002f;  // a beta of an anisotropic atom
                    if (step == 4) Atom[5].Param[12] = 0.004f;   // an isotropic atom turns anisotropic
                    if (modes) {
                        Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(Standard_Profile_Slots)] =
                            0.6f + 0.2f * float(step);
                        // The amplitude has just changed, so the setup is marked as not done;
                        // otherwise the new amplitude might not reach the atoms.
                        Job.Mode_Setup_Done[0] = false;
                    }
                    // Step 3 evaluates rows 60 to 20 only and step 4 all rows again. Rows 19 to 1
                    // thus miss the beta change at first and must still pick it up at step 4, even
                    // if factors are kept between calls.
                    const int last = step == 3 ? 20 : 1;  // the search's part of the block
                    Cost(Reflections, last, 1.0f);
                    for (int row = Reflections; row >= last; --row) {
                        const Reflection& x = Of_Row(list, row);
                        const float s2 = Reflection_Arrays.REFS(row - 1, 3, 0) * Reflection_Arrays.REFS(row - 1, 3, 0);
                        const float ff = Reflection_Arrays.FF(row - 1, 0);
                        const float f2 = modes ? Refinement_Calc::Symmetry_Mode_Structure_Factors(Refinement_Model::Process_Job, 
                                                     1, row, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, s2)
                                               : Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, row, 1, ph.Nsym, ph.Nat,
                                                                                            0, ph.Cen, x.H, s2);
                        EXPECT_NEAR(ff, f2, 2.0e-5f * f2 + 1.0e-4f) << what << " step " << step << " row " << row;
                    }
                }
                // There is no fixture here, so each form clears the model itself before the next
                // one sets it up.
                Tear_Down();
            }
        }
    }
}

// The magnetic value of a magnetic phase (Jbt 1) against the light routine called here for
// each domain: two domains with populations 0.6 and 0.4 give 0.6 F2(1) + 0.4 F2(2); with the
// chirality flag the chirality domains add their opposite-chirality terms; without domains a
// chiral fraction mixes the two chiralities; the value is also stored in BK.
TEST(Search_Cost_Magnetic, DomainsAndChiralFractionWeightTheMagneticValue) {
    using Refinement_Calc::Magnetic_Options;
    const std::vector<std::array<int, 3>> hkl = {{1, 0, 0}, {0, 1, 1}, {1, 1, -1}, {2, 0, 1}, {1, 2, 0}, {0, 0, 2}};
    const int n = int(hkl.size());
    struct Case {
        const char* name;
        int domains;
        bool chirality;
        float chiral_fraction;  // below 0: none
    };
    // The four cases reach the four ways of forming the value: a domain sum, a domain sum with
    // both chiralities, a mix of chiralities without domains, and a single call.
    for (const Case& c : {Case{"two_domains", 2, false, -1.0f}, Case{"chirality_domains", 2, true, -1.0f},
                          Case{"chiral_fraction", 0, false, 0.3f}, Case{"one_call", 0, false, -1.0f}}) {
        Magnetic_Test::Set_Up_Model({5.2f, 6.1f, 7.3f, 90.0f, 101.0f, 90.0f});
        Magnetic_Test::Set_Operators({{Magnetic_Test::E, {0, 0, 0}}, {Magnetic_Test::C2y, {0, 0.5, 0}}});
        Phase_Record& ph = Phase[0];
        ph.Jbt = 1;
        ph.Cen = 1;
        ph.MagMat = 1;
        ph.Nat = 1;
        for (int k = 0; k < ph.Nsym; ++k) ph.Moment_Matrix[0][std::size_t(k)] = ph.Operator_Rotation[std::size_t(k)];
        Magnetic_Test::Set_Atom(1, {0.13f, 0.27f, 0.41f}, 0.3f, 1.0f);
        Atom[0].Mag = 1;
        const std::array<float, 6> moment = {1.2f, -0.7f, 2.1f, 0.4f, 0.9f, -0.3f};  // R and I
        for (std::size_t i = 0; i < 6; ++i) Atom[0].Param[5 + i] = moment[i];
        auto& a = Reflection_Arrays;
        for (int row = 1; row <= n; ++row) {
            // The list is stored backwards: row 6 holds (1,0,0) and row 1 holds (0,0,2), so the
            // walk from row n down to 1 follows the order of hkl.
            const auto& x = hkl[std::size_t(n - row)];
            a.IREFS(row - 1, 0) = Pack(x);
            a.ICOD(row - 1, 0) = 1;
            a.FOBS(row - 1, 0) = 10.0f;
            // This column holds s and not s², hence the square root here and the s * s in the call
            // below.
            a.REFS(row - 1, 3, 0) = std::sqrt(Magnetic_Test::S2({float(x[0]), float(x[1]), float(x[2])}));
        }
        Per_Pattern_Block[0].Phase[0].Irf = 4;
        Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
        ph.Chiral_Fractions_Given = c.chiral_fraction >= 0.0f;
        if (ph.Chiral_Fractions_Given) Per_Pattern_Block[0].Phase[0].Profile_Value[38] = c.chiral_fraction;
        Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
        if (c.domains > 0) {
            ph.Domain_Slot = 1;
            set.N_Domains = c.domains;
            set.Chirality = c.chirality;
            set.Domain[0].Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
            set.Domain[1].Matrix = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
            // The first entry weights the domain itself, the second its opposite chirality. The
            // four add up to 1.4, so the expected value holds only if the populations are used as
            // they stand, without normalising. In the two_domains case the second entries must
            // have no effect.
            set.Domain[0].Population = {0.6f, 0.15f};
            set.Domain[1].Population = {0.4f, 0.25f};
        }
        const std::array<std::array<float, 3>, 3> metric = {
            {{float(ph.Cell.GR[0][0]), float(ph.Cell.GR[0][1]), float(ph.Cell.GR[0][2])},
             {float(ph.Cell.GR[1][0]), float(ph.Cell.GR[1][1]), float(ph.Cell.GR[1][2])},
             {float(ph.Cell.GR[2][0]), float(ph.Cell.GR[2][1]), float(ph.Cell.GR[2][2])}}};
        Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, n, 1, metric);
        float cost = 0.0f;
        Annealing_Cost_Function(Process_Job, 1, 1, 0, n, 1, 60.0f, cost);
        for (int row = n; row >= 1; --row) {
            const auto& x = hkl[std::size_t(n - row)];
            const std::array<float, 3> H = {float(x[0]), float(x[1]), float(x[2])};
            const float s = a.REFS(row - 1, 3, 0);
            const auto call = [&](const Magnetic_Options& o) {
                return Refinement_Calc::Search_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, n, row, 1, ph.Nsym, 1, 0, 1, H, s * s, o);
            };
            double expected = 0.0;
            // The options are shared by the calls below, so each branch sets the chirality flag
            // before it needs it; in the domain loop it must be set back to false, as the previous
            // domain may have left it true.
            Magnetic_Options o;
            if (c.domains > 0) {
                for (int d = 0; d < c.domains; ++d) {
                    o.domain = &set.Domain[std::size_t(d)].Matrix;
                    o.opposite_chirality = false;
                    expected += set.Domain[std::size_t(d)].Population[0] * call(o);
                    if (!c.chirality) continue;
                    o.opposite_chirality = true;
                    expected += set.Domain[std::size_t(d)].Population[1] * call(o);
                }
            } else if (c.chiral_fraction >= 0.0f) {
                // The plain value is taken before the flag is set. With a fraction of 0.3 the
                // result is 0.7 times this value plus 0.3 times the opposite one.
                const double plus = call(o);
                o.opposite_chirality = true;
                expected = (1.0 - c.chiral_fraction) * plus + c.chiral_fraction * call(o);
            } else {
                expected = call(o);
            }
            // The tolerance below is purely relative, so a zero expected value would allow no
            // rounding difference and test very little.
            EXPECT_GT(expected, 0.0) << c.name;
            EXPECT_NEAR(a.FF(row - 1, 0), expected, 1.0e-5 * expected) << c.name << " row " << row;
            // The reflections occupy the upper end of the point arrays: row MaxREFLX falls on
            // point MaxPOINT, and row 1 on point MaxPOINT - MaxREFLX + 1.
            const int point = Refinement_Limits.MaxPOINT - Refinement_Limits.MaxREFLX + row;
            EXPECT_EQ(Pattern_Point_Arrays.BK(point - 1, 0), a.FF(row - 1, 0)) << c.name;
        }
        Magnetic_Test::Tear_Down_Model();
    }
}

}  // namespace
