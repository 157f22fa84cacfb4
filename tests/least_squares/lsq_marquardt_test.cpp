// Classical Marquardt fit of a state record: recovery of a noisy multi-peak pattern, listing
// layout, failures, bounds of the caller's arrays and the trial limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "tests/least_squares/lsq_test_support.hpp"

namespace {

using namespace LTMD_Least_Squares;
using lsq_test::Listing;
using lsq_test::Pattern;

// Brings a name to the width of its listing column, for example "Dummy" to 5 letters and 35
// blanks. A string longer than the width would be cut.
std::string Pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The error flag and message are shared between fits, so they are cleared on both sides of a test;
// otherwise a refused fit would make the next successful one look failed.
class MarquardtFit : public ::testing::Test {
protected:
    void SetUp() override { lsq_test::Reset_LSQ_Error(); }
    void TearDown() override { lsq_test::Reset_LSQ_Error(); }
};

// The background comes first, then height, centre and FWHM for each of the three peaks.
// Start_State and Names use the same order, and a change to one must be made in the others.
const std::vector<float> Truth = {20.0f, 500.0f, 30.0f, 0.8f, 300.0f, 33.5f, 1.0f, 800.0f, 40.0f, 0.6f};
const std::vector<std::string> Names = {"Background", "Height_1", "Centre_1", "FWHM_1", "Height_2",
                                        "Centre_2",   "FWHM_2",   "Height_3", "Centre_3", "FWHM_3"};

// The point number is dropped because the peaks depend on x alone. The derivative pointer is
// passed on as it comes, null included, as trial passes ask for no derivatives.
Marquardt_Model_Routine Peak_Model() {
    return [](int, float x, float& yc, std::span<const float> a, float* d) { yc = lsq_test::Peaks(x, a, d); };
}

Fit_State_Type Start_State() {
    Fit_State_Type s;
    s.param_count = int(Truth.size());
    // Heights are 6 to 10 percent off and centres at most 0.1, well inside widths of 0.6 to 1.0,
    // so the starting peaks overlap the true ones and the fit has a slope to follow.
    const std::vector<float> start = {18.0f, 450.0f, 30.1f, 0.9f, 330.0f, 33.4f, 1.1f, 750.0f, 40.08f, 0.66f};
    for (int l = 0; l < s.param_count; ++l) {
        s.values[l] = start[l];
        s.codes[l] = 1;
        s.names[l] = Names[l];
    }
    return s;
}

TEST_F(MarquardtFit, RecoversPoissonPatternWithinThreeStandardUncertainties) {
    // 600 points from 25 in steps of 1/30 end at 25 + 599/30 = 44.9667, the upper limit expected
    // in the listing below.
    Pattern p = lsq_test::Synthetic_Pattern(Truth, 600, 25.0f, 20.0f / 600.0f, 12345u);
    Fit_State_Type state = Start_State();
    Fit_Conditions_Type cond;
    cond.max_cycles = 30;
    cond.weight_mode = 1;  // 1/yc: weights 1/y would bias a low background by about one count
    Listing out("recovery");
    std::vector<std::string> lines(40);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit(Peak_Model(), {p.x, p.y, p.w, p.yc, int(p.x.size())}, cond, state, out.unit, chi2, &lines);
    EXPECT_TRUE(cond.converged);
    EXPECT_FALSE(LSQ_Error_Flag) << LSQ_Error_Message;
    // The test never set this: the fit counts the non-zero codes itself and hands the number back
    // in the conditions.
    EXPECT_EQ(cond.free_count, 10);
    // With correct weights the reduced Chi2 is near 1. For 600 - 10 = 590 degrees of freedom its
    // spread is sqrt(2/590) = 0.058, so both bounds lie more than three spreads away.
    EXPECT_GT(chi2, 0.8f);
    EXPECT_LT(chi2, 1.25f);
    for (int l = 0; l < 10; ++l) {
        EXPECT_GT(state.sigmas[l], 0.0f) << Names[l];
        // Sigma is a usable yardstick here because the noise is of Poisson type and the weights
        // follow it. The check ties values and sigmas together: sigmas that came out too small
        // would fail it too.
        EXPECT_LT(std::fabs(state.values[l] - Truth[l]), 3.0f * state.sigmas[l])
            << Names[l] << " " << state.values[l] << " +- " << state.sigmas[l];
    }
    // The screen lines went to the array: cycle lines, then the convergence line.
    EXPECT_EQ(lines[0].rfind(" => Cycle No.:    1  Chi2 =", 0), 0u) << lines[0];
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Convergence reached!") != std::string::npos; }));
    const std::string text = out.Text();
    EXPECT_NE(text.find("\n => Marquardt Least Squares Fitting for  30 cycles\n"), std::string::npos);
    EXPECT_NE(text.find("\n => Number of observations   :    600\n"), std::string::npos);
    EXPECT_NE(text.find("\n => Number of free parameters:     10\n"), std::string::npos);
    EXPECT_NE(text.find("\n => Range of variable X      : (     25.0000,     44.9667)\n"), std::string::npos);
    EXPECT_NE(text.find("\n    Name-Par                 No.      Old-Value          Change        New-Value         "
                        "Sigma        Change/Sigma\n"),
              std::string::npos);
    // A cycle-table row: one blank, the 40-column name, I6, one blank, 5F16.6.
    const std::size_t row = text.find("\n Centre_1");
    ASSERT_NE(row, std::string::npos);
    // The match begins at the newline before the row, so the row starts one further on; the
    // closing newline is left out of the length.
    const std::string line = text.substr(row + 1, text.find('\n', row + 1) - row - 1);
    EXPECT_EQ(line.size(), 1u + 40u + 6u + 1u + 80u);
    // Columns 0 to 40 hold the blank and the name, so the number field starts at 41. Centre_1 is
    // parameter 3, counted from 1.
    EXPECT_EQ(line.substr(41, 6), "     3");
    EXPECT_NE(text.find("      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS"), std::string::npos);
}

TEST_F(MarquardtFit, NoCyclesWritesHeaderAndReportOnly) {
    Pattern p = lsq_test::Synthetic_Pattern(Truth, 200, 25.0f, 0.1f, 7u);
    // A value the model would not leave behind: if any pass ran over the points, the calculated
    // pattern would no longer be 3.
    std::fill(p.yc.begin(), p.yc.end(), 3.0f);
    Fit_State_Type state = Start_State();
    // Zero and a negative count must behave alike. The state can be shared by both rounds because
    // nothing is refined.
    for (int max_cycles : {0, -2}) {
        Fit_Conditions_Type cond;
        cond.max_cycles = max_cycles;
        Listing out("nocycles");
        float chi2 = 0.0f;
        std::vector<std::string> lines(3);
        Marquardt_LSQ_Fit(Peak_Model(), {p.x, p.y, p.w, p.yc, 200}, cond, state, out.unit, chi2, &lines);
        EXPECT_FALSE(cond.converged);
        EXPECT_EQ(p.yc[17], 3.0f);  // the caller's yc
        const std::string text = out.Text();
        EXPECT_EQ(text.find("Cycle No."), std::string::npos);
        EXPECT_NE(text.find(" => Final value of Chi2: "), std::string::npos);
        // No cycle ran, so no screen line was stored; the final report goes to the listing unit
        // alone.
        EXPECT_TRUE(lines[0].empty());
    }
}

TEST_F(MarquardtFit, ZeroDerivativeIsASingularMatrixNamingTheParameter) {
    std::vector<float> x = {1, 2, 3, 4, 5}, y = {2, 3, 2, 3, 2}, w(5, 1.0f), yc(5, 0.0f);
    Fit_State_Type state;
    state.param_count = 2;
    state.values[0] = 1.0f;
    state.values[1] = 7.0f;
    state.codes = {1, 1};
    state.names[0] = "Level";
    state.names[1] = "Dummy";
    Fit_Conditions_Type cond;
    cond.max_cycles = 5;
    // The second derivative is zero at each point, so element (2,2) of the curvature matrix is
    // zero. Marquardt's damping multiplies the diagonal, and no lambda can lift a zero that way,
    // so raising it does not help.
    auto model = [](int, float, float& yc, std::span<const float> a, float* d) {
        yc = a[0];
        if (d) d[0] = 1.0f, d[1] = 0.0f;
    };
    Listing out("singular");
    std::vector<std::string> lines(7);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit(model, {x, y, w, yc, 5}, cond, state, out.unit, chi2, &lines);
    EXPECT_TRUE(LSQ_Error_Flag);
    EXPECT_EQ(LSQ_Error_Message, " => Singular matrix!!, problem with parameter no.:    2 -> Dummy");
    // The line repeats the error message behind the IFAIL value, which is the number of the
    // failing parameter counted from 1, here 2 for "Dummy".
    EXPECT_EQ(lines[0], " => IFAIL /= 0 :   2  => Singular matrix!!, problem with parameter no.:    2 -> Dummy");
    EXPECT_EQ(lines[1], " => Marquardt convergence not reached (F-lambda increased too much, see output file).");
    EXPECT_FALSE(cond.converged);
    const std::string text = out.Text();
    EXPECT_NE(text.find("\n => Marquardt convergence not reached (F-lambda increased too much).\n"), std::string::npos);
    // The listing shows the diagonal element that caused the failure, with the name filling its 40
    // columns.
    EXPECT_NE(text.find("\n    " + Pad("Dummy", 40) + "  (  2,  2)        0.000000\n"), std::string::npos);
}

TEST_F(MarquardtFit, TrialLimitDependsOnPointCount) {
    // A model whose trial passes are always worse than its gradient pass: no step is ever taken.
    auto model = [](int, float, float& yc, std::span<const float> a, float* d) {
        // A null d marks a trial pass. The gradient pass at a = 0 misses y = 5 by 5 per point,
        // while a trial near a = 5 gives 1005 and misses by 1000, so each trial is rejected and
        // lambda keeps rising.
        yc = d ? a[0] : a[0] + 1000.0f;
        if (d) d[0] = 1.0f;
    };
    struct Case {
        int nobs;
        bool at_limit;  // 20 trials; otherwise lambda beyond 1e20 ends earlier than 40
    };
    // The two counts sit on either side of the switch: 2000 points still get the longer limit,
    // 2001 the short one.
    for (const Case c : {Case{2000, false}, Case{2001, true}}) {
        std::vector<float> x(std::size_t(c.nobs), 0.0f), y(std::size_t(c.nobs), 5.0f), w(std::size_t(c.nobs), 1.0f),
            yc(std::size_t(c.nobs), 0.0f);
        Fit_Conditions_Type cond;
        // Marquardt_Cycle is called directly here, so the free count and the packed parameter
        // vector have to be supplied by the test.
        cond.free_count = 1;
        std::vector<float> a = {0.0f}, sa = {0.0f};
        // From 0.001 to 1e20 is 23 decades, so tenfold raises would pass the lambda bound after
        // about 24 trials, between the 20 and 40 checked below.
        float lambda = 0.001f, chi2 = 0.0f;
        int ifail = -9, ntrials = 0;
        Marquardt_Cycle(model, {x, y, w, yc, c.nobs}, cond, a, sa, lambda, chi2, ifail, ntrials);
        EXPECT_EQ(ifail, 1) << c.nobs;
        // Rejected trials must leave no trace in the caller's parameters.
        EXPECT_EQ(a[0], 0.0f);
        if (c.at_limit) {
            EXPECT_EQ(ntrials, 20);
        } else {
            EXPECT_GT(ntrials, 20);
            EXPECT_LT(ntrials, 40);
        }
    }
}

TEST_F(MarquardtFit, WeightModeOneUsesCalculatedValuesExceptZero) {
    std::vector<float> x = {0, 1, 2}, y = {1, 2, 3}, w = {9, 9, 9}, yc(3);
    Fit_Conditions_Type cond;
    cond.free_count = 1;
    cond.weight_mode = 1;
    auto model = [](int i, float, float& yc, std::span<const float> a, float* d) {
        // Point numbers count from 1, so i == 2 is the middle point, w[1]. It gets a calculated
        // value of zero.
        yc = i == 2 ? 0.0f : a[0];
        if (d) d[0] = 1.0f;
    };
    std::vector<float> a = {4.0f}, sa(1);
    float lambda = 0.001f, chi2 = 0;
    int ifail = 0, ntrials = 0;
    Marquardt_Cycle(model, {x, y, w, yc, 3}, cond, a, sa, lambda, chi2, ifail, ntrials);
    // 1/yc with yc = 4, the starting parameter; weights from the observations would give 1 and
    // 0.333 at the two ends. For the middle point 1/0 would be infinite, so the weight it came
    // with, 9, stays.
    EXPECT_FLOAT_EQ(w[0], 0.25f);
    EXPECT_EQ(w[1], 9.0f);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
}

TEST_F(MarquardtFit, FullTextLinesAreRefusedNotWrittenPast) {
    Pattern p = lsq_test::Synthetic_Pattern(Truth, 300, 25.0f, 0.0667f, 99u);
    Fit_State_Type state = Start_State();
    Fit_Conditions_Type cond;
    cond.max_cycles = 60;  // beyond 50: no cycle tables in the listing
    Listing out("full");
    // Room for a single line: the first cycle's line takes it and the next one has nowhere to go.
    // The vector must neither grow nor be overrun, and the loss is reported through the error
    // pair.
    std::vector<std::string> lines(1);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit(Peak_Model(), {p.x, p.y, p.w, p.yc, 300}, cond, state, out.unit, chi2, &lines);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(" => Cycle No.:    1", 0), 0u);
    EXPECT_TRUE(LSQ_Error_Flag);
    EXPECT_EQ(LSQ_Error_Message, " => Text lines full: the array holds      1 lines, further lines were not stored");
    EXPECT_EQ(out.Text().find("Name-Par"), std::string::npos);
}

TEST_F(MarquardtFit, ArraysShorterThanThePointCountAreRefused) {
    std::vector<float> x(10, 1.0f), y(10, 1.0f), w(10, 1.0f), yc(9, 0.0f);
    Fit_State_Type state = Start_State();
    struct Case {
        int nobs;
        int param_count;
    };
    // In turn: a calculated array one short, no points at all, too many parameters, and a negative
    // parameter count.
    for (const Case c : {Case{10, 10}, Case{0, 10}, Case{5, 3001}, Case{5, -1}}) {
        // The flag of the case before would otherwise satisfy the checks of this one.
        lsq_test::Reset_LSQ_Error();
        // Only the 10-point case gets the short yc. The others borrow x, which is long enough, so
        // that the count being tested is the sole reason for the refusal.
        std::vector<float>& calc = c.nobs == 10 ? yc : x;
        state.param_count = c.param_count;
        Fit_Conditions_Type cond;
        cond.max_cycles = 3;
        Listing out("refused");
        float chi2 = -1.0f;
        Marquardt_LSQ_Fit(Peak_Model(), {x, y, w, calc, c.nobs}, cond, state, out.unit, chi2);
        EXPECT_TRUE(LSQ_Error_Flag) << c.nobs << " " << c.param_count;
        EXPECT_EQ(LSQ_Error_Message.rfind(" => Marquardt fit refused: ", 0), 0u);
        EXPECT_FALSE(cond.converged);
        // The refusal comes before the first write, so the listing does not even have its header.
        EXPECT_TRUE(out.Text().empty());
    }
}

TEST_F(MarquardtFit, NoMoreObservationsThanParametersKeepsChi2Finite) {
    // Two points and two parameters leave zero degrees of freedom, so dividing the sum of squares
    // by n_obs - n_par would give infinity or NaN. The line through (1, 3) and (2, 5) is 1 + 2x,
    // which fixes the expected values.
    std::vector<float> x = {1, 2}, y = {3, 5}, w = {1, 1}, yc(2);
    Fit_State_Type state;
    state.param_count = 2;
    state.values[0] = 0.5f;
    state.values[1] = 0.5f;
    state.codes = {1, 1};
    state.names[0] = "A";
    state.names[1] = "B";
    Fit_Conditions_Type cond;
    cond.max_cycles = 10;
    auto model = [](int, float x, float& yc, std::span<const float> a, float* d) {
        yc = a[0] + a[1] * x;
        if (d) d[0] = 1.0f, d[1] = x;
    };
    Listing out("square");
    std::vector<std::string> lines(20);
    float chi2 = -1.0f;
    Marquardt_LSQ_Fit(model, {x, y, w, yc, 2}, cond, state, out.unit, chi2, &lines);
    EXPECT_TRUE(std::isfinite(chi2));
    EXPECT_NEAR(state.values[0], 1.0f, 1e-3f);
    EXPECT_NEAR(state.values[1], 2.0f, 1e-3f);
}

// Points that the model meets exactly: Chi2 falls to 0 and stays there, which is convergence
// (the relative change 0/0 once kept the fit running through every cycle, never converged).
TEST_F(MarquardtFit, ExactFitConverges) {
    std::vector<float> x, y, w, yc(10, 0.0f);
    for (int i = 0; i < 10; ++i) {
        x.push_back(float(i));
        // Small whole numbers are exact in float, so at slope 2 and intercept 1 the residuals are
        // exactly zero. That is what allows Chi2 to be compared with 0 without a tolerance.
        y.push_back(2.0f * float(i) + 1.0f);
        w.push_back(1.0f);
    }
    Fit_State_Type state;
    state.param_count = 2;
    state.values[0] = 1.5f;
    state.values[1] = 0.5f;
    state.codes[0] = state.codes[1] = 1;
    state.names[0] = "slope";
    state.names[1] = "intercept";
    Fit_Conditions_Type cond;
    cond.max_cycles = 30;
    Listing out("exact");
    std::vector<std::string> lines(40);
    float chi2 = -1.0f;
    Marquardt_LSQ_Fit([](int, float xi, float& yci, std::span<const float> a, float* d) {
        // The slope comes first here and the intercept second, the reverse of the other
        // straight-line models in these tests.
        yci = a[0] * xi + a[1];
        if (d) d[0] = xi, d[1] = 1.0f;
    }, {x, y, w, yc, 10}, cond, state, out.unit, chi2, &lines);
    EXPECT_TRUE(cond.converged);
    EXPECT_EQ(chi2, 0.0f);
    EXPECT_FLOAT_EQ(state.values[0], 2.0f);
    EXPECT_FLOAT_EQ(state.values[1], 1.0f);
    // The vector has 40 places and unused ones stay empty, so the cycles are counted by their text
    // and not by the size. Fewer than 30 shows that the fit stopped by itself.
    const auto cycles = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Cycle No.") != std::string::npos; });
    EXPECT_LT(cycles, 30);
    EXPECT_NE(out.Text().find("Convergence reached!"), std::string::npos);
}

TEST_F(MarquardtFit, ConstrainedFitRestoresDivergingParametersAndMarksThem) {
    // A straight line whose slope starts far off: the first cycle's shift of the slope is
    // far above 1 percent, so it is restored; the negative intercept is guarded alike.
    std::vector<float> x, y, w, yc;
    for (int i = 0; i < 20; ++i) {
        x.push_back(float(i));
        y.push_back(-3.0f + 5.0f * float(i));
        w.push_back(1.0f);
        yc.push_back(0.0f);
    }
    Fit_State_Type state;
    state.param_count = 2;
    state.values[0] = -2.0f;
    state.values[1] = 0.5f;
    state.codes = {1, 1};
    state.names[0] = "Intercept";
    state.names[1] = "Slope";
    Fit_Conditions_Type cond;
    // A single cycle, so the state returned is the direct outcome of the guard and not of later
    // steps.
    cond.max_cycles = 1;
    cond.constrained = true;
    // The permitted shifts are 0.02 for the intercept and 0.005 for the slope, while the data call
    // for 1 and 4.5. Both parameters are therefore put back.
    cond.max_change_percent = 1.0f;
    auto model = [](int, float x, float& yc, std::span<const float> a, float* d) {
        yc = a[0] + a[1] * x;
        if (d) d[0] = 1.0f, d[1] = x;
    };
    Listing out("constrained");
    std::vector<std::string> lines(5);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit(model, {x, y, w, yc, 20}, cond, state, out.unit, chi2, &lines);
    EXPECT_EQ(LSQ_Free_Names[0], "Intercept-*");
    EXPECT_EQ(LSQ_Free_Names[1], "Slope-*");
    EXPECT_EQ(state.values[0], -2.0f);
    EXPECT_EQ(state.values[1], 0.5f);
    EXPECT_GT(state.sigmas[1], 0.0f);  // the restored parameter keeps its sigma
    const std::string text = out.Text();
    EXPECT_NE(text.find("\n\n => Some parameters have been restored to their initial value \n"
                        "    because of local divergence (change >  1%)\n"
                        "    Look at the above list for parameters having a '*'\n\n"),
              std::string::npos);
    // The mark counts towards the 40 columns of the name, so the columns behind it do not move.
    EXPECT_NE(text.find("\n " + Pad("Slope-*", 40) + "     2 "), std::string::npos);
}

// A peak on a background started far from its values (the background must rise by two
// thirds): with the divergence guard at 5 %, no cycle moves a parameter by more than 5 % (the
// cycle that converges included), the Chi2 given is that of the values returned, and
// convergence is said only where the guarded fit has reached the values of the free one.
TEST_F(MarquardtFit, DivergenceGuardHoldsInEveryCycleAndChi2IsThatOfTheValuesKept) {
    Pattern p = lsq_test::Synthetic_Pattern(lsq_test::Far_Start_Truth, 81, 0.0f, 0.25f, 2024u);
    // Returns a fresh record per fit, since a fit overwrites the values it starts from and the
    // runs must be comparable.
    auto start = [] {
        Fit_State_Type s;
        s.param_count = 4;
        for (int l = 0; l < 4; ++l)
            s.values[l] = lsq_test::Far_Start_Values[l], s.codes[l] = 1, s.names[l] = lsq_test::Far_Start_Names[l];
        return s;
    };
    std::vector<std::vector<float>> passes;  // the values of every gradient pass
    auto model = [&](int i, float x, float& yc, std::span<const float> a, float* d) {
        // Records the parameters once per gradient pass: d is null in trial passes, and i == 1
        // picks the first point. Rejected trials may stray beyond 5 percent and are rightly left
        // out.
        if (d && i == 1) passes.emplace_back(a.begin(), a.end());
        yc = lsq_test::Peaks(x, a, d);
    };
    // Refers to the arrays of p without copying them, so the runs share the same observations and
    // weights and overwrite the same calculated pattern.
    const Marquardt_Points points{p.x, p.y, p.w, p.yc, 81};
    Listing out("guard");
    float chi2 = 0.0f;
    Fit_State_Type free_fit = start();
    Fit_Conditions_Type free_cond;
    free_cond.max_cycles = 100;
    Marquardt_LSQ_Fit(model, points, free_cond, free_fit, out.unit, chi2, nullptr);
    ASSERT_TRUE(free_cond.converged);
    // Kept aside because chi2 is written again by the guarded fits below.
    const float free_chi2 = chi2;
    // A rise by two thirds in steps of 5 percent takes at least 11 cycles (1.05^10 = 1.63, 1.05^11
    // = 1.71). Six cycles are thus too few, and 300 leave ample room, so convergence is demanded
    // there.
    for (const int cycles : {6, 30, 300}) {
        SCOPED_TRACE(cycles);
        // The model is shared with the free fit and the earlier rounds; a pass left over from
        // those would be compared with one of this fit.
        passes.clear();
        Fit_State_Type state = start();
        Fit_Conditions_Type cond;
        cond.max_cycles = cycles;
        cond.constrained = true;
        cond.max_change_percent = 5.0f;
        Marquardt_LSQ_Fit(model, points, cond, state, out.unit, chi2, nullptr);
        // With fewer than two passes the comparison below would have nothing to compare and would
        // pass without testing anything.
        ASSERT_GE(passes.size(), 2u);
        // Entry 0 holds the starting values, so the first guarded step is covered too. The limit
        // is relative to the value before the step, and the factor 1.0001 leaves room for float
        // rounding.
        for (std::size_t k = 1; k < passes.size(); ++k)
            for (int j = 0; j < 4; ++j)
                EXPECT_LE(std::fabs(passes[k][j] - passes[k - 1][j]), 0.05f * std::fabs(passes[k - 1][j]) * 1.0001f)
                    << "pass " << k << " parameter " << j;
        float sum = 0.0f;
        for (int i = 0; i < 81; ++i) {
            // Chi2 is worked out afresh from the values returned. If a restored parameter were
            // paired with the Chi2 of the rejected step, the two would differ. The divisor 77 is
            // 81 points less 4 parameters.
            const float r = p.y[i] - lsq_test::Peaks(p.x[i], std::span<const float>(state.values.data(), 4), nullptr);
            sum += p.w[i] * r * r;
        }
        EXPECT_NEAR(chi2, sum / 77.0f, 1e-4f * chi2);
        if (cycles == 300) {
            EXPECT_TRUE(cond.converged);
        }
        // Stopping short without convergence is allowed in the shorter runs; claiming convergence
        // away from the free fit's minimum is not.
        if (cond.converged) {
            EXPECT_NEAR(chi2, free_chi2, 1e-3f * free_chi2);
            for (int l = 0; l < 4; ++l) EXPECT_NEAR(state.values[l], free_fit.values[l], 2e-3f * std::fabs(free_fit.values[l])) << l;
        }
    }
}

TEST(LsqRestoreDiverging, GuardTable) {
    Fit_Conditions_Type cond;
    cond.max_change_percent = 10.0f;
    Fit_State_Type state;
    state.param_count = 4;
    // The second parameter is fixed, so a[0], a[1], a[2] and the free names belong to state
    // entries 0, 2 and 3.
    state.codes = {1, 0, 1, 1};
    state.values[0] = 1.0f;
    state.values[2] = 5.0e-8f;  // too small to be guarded
    state.values[3] = -2.0f;
    LSQ_Free_Names[0] = std::string(40, 'N');  // a full name loses the mark
    LSQ_Free_Names[1] = "Tiny";
    LSQ_Free_Names[2] = "Neg-*";
    // Against the old values, 1.5 is a change of 50 percent and is put back; 3.0 is a huge change
    // from 5.0e-8 but escapes through the small-value rule; -2.1 is 5 percent from -2.
    std::vector<float> a = {1.5f, 3.0f, -2.1f}, sd = {0.1f, 0.2f, 0.3f};
    int ifail = 0;
    Restore_Diverging_Parameters(a, sd, ifail, cond, state);
    // The value -1 reports that at least one parameter was put back.
    EXPECT_EQ(ifail, -1);
    EXPECT_EQ(a, (std::vector<float>{1.0f, 3.0f, -2.1f}));  // -2.1 is within 10 % of -2
    // The guard clears the sigma along with the shift it rejects.
    EXPECT_EQ(sd, (std::vector<float>{0.0f, 0.2f, 0.3f}));
    EXPECT_EQ(LSQ_Free_Names[0], std::string(40, 'N'));
    EXPECT_EQ(LSQ_Free_Names[1], "Tiny");
    // Now 50 percent away from -2, which shows that the size of a negative value is what counts.
    // a[0] already equals its old value and stays.
    a[2] = -3.0f;
    Restore_Diverging_Parameters(a, sd, ifail, cond, state);
    EXPECT_EQ(a[2], -2.0f);
    EXPECT_EQ(LSQ_Free_Names[2], "Neg-*-*");  // restored again: a second mark
    // These two arrays are indexed by the place in the state record, 3, and not by the free number
    // 2 used for the name. They must agree with the restored value: the old -2 and no shift.
    EXPECT_EQ(LSQ_New_Values[3], -2.0f);
    EXPECT_EQ(LSQ_Shifts[3], 0.0f);
}

}  // namespace
