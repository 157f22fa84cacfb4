// Marquardt fit on observation, condition and parameter records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "platform/runtime/format.hpp"
#include "tests/least_squares/lsq_test_support.hpp"

namespace {

using namespace LTMD_Least_Squares;
using lsq_test::Listing;

// Runs the Marquardt fit on observation, condition and parameter records and compares the values,
// sigmas, Chi2, listing text and cycle lines it leaves behind. A test fills the records, hands
// them over with a model that reads p.Value and writes p.Derivative, and then reads the results
// from the same records. Some tests run the fit on a state record as well, or call a single cycle
// directly. The error pair and the free-parameter names belong to the module and outlive a fit, so
// the fixture resets the error pair before and after each test.
class RecordFit : public ::testing::Test {
protected:
    void SetUp() override { lsq_test::Reset_LSQ_Error(); }
    void TearDown() override { lsq_test::Reset_LSQ_Error(); }
};

// The order is that of the names in Start: one background value, then two groups of three. Later
// checks compare Truth[l] with Value[l] index by index, so both lists must keep the same order.
const std::vector<float> Truth = {15.0f, 400.0f, 50.0f, 0.7f, 900.0f, 52.0f, 0.9f};

// The model reads the record's values and writes its derivatives into the record.
const LSQ_Record_Model_Routine Peak_Model = [](int, float x, float& yc, LSQ_Parameter_Record& p,
                                                std::optional<bool> derivatives) {
    // The span ends at Num_Params, so Peaks sees just the entries in use; this lets one model
    // serve the seven-parameter and the four-parameter fits. An empty optional counts like false:
    // Peaks then gets a null pointer and no derivatives are written.
    const std::span<const float> v(p.Value.data(), std::size_t(p.Num_Params));
    yc = lsq_test::Peaks(x, v, derivatives && *derivatives ? p.Derivative.data() : nullptr);
};

// The vectors are copied, so a temporary pattern may be passed. Num_Obs is stored apart from the
// vectors and has to agree with their lengths; a record whose vectors are shorter is refused by
// the fit.
LSQ_Data_Record Data_From(const lsq_test::Pattern& p) {
    LSQ_Data_Record d;
    d.Num_Obs = int(p.x.size());
    d.X_Obs = p.x;
    d.Y_Obs = p.y;
    d.Weight = p.w;
    d.Y_Calc = p.yc;
    return d;
}

// Each value starts a little away from Truth, for example 370 against 400 and 50.05 against 50, so
// the fit has to move all seven. Code 1 marks a parameter as free, which is why the fit must
// report Num_Free as 7. Each call builds a fresh record, untouched by earlier fits.
LSQ_Parameter_Record Start() {
    LSQ_Parameter_Record r;
    r.Num_Params = 7;
    const std::vector<float> start = {14.0f, 370.0f, 50.05f, 0.75f, 950.0f, 51.95f, 0.85f};
    const char* names[] = {"Bkg", "H1", "C1", "W1", "H2", "C2", "W2"};
    for (int l = 0; l < 7; ++l) {
        r.Value[l] = start[l];
        r.Code[l] = 1;
        r.Name[l] = names[l];
    }
    return r;
}

TEST_F(RecordFit, RecoversPoissonPatternWithinThreeStandardUncertainties) {
    LSQ_Data_Record data = Data_From(lsq_test::Synthetic_Pattern(Truth, 500, 47.0f, 0.016f, 2024u));
    LSQ_Parameter_Record params = Start();
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 30;
    cond.Weight_Mode = 1;
    Listing out("record");
    // Forty entries leave room for a line from each of the 30 cycles and for the closing line
    // after them.
    std::vector<std::string> lines(40);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(Peak_Model, data, cond, params, out.unit, chi2, &lines);
    EXPECT_TRUE(cond.Converged);
    EXPECT_EQ(cond.Num_Free, 7);
    EXPECT_FALSE(LSQ_Error) << LSQ_Error_Message;
    // With 500 - 7 = 493 degrees of freedom and weights that match the noise, a reduced Chi2
    // scatters around 1 by about sqrt(2/493) = 0.064. The band from 0.8 to 1.25 therefore leaves
    // at least three such deviations on either side.
    EXPECT_GT(chi2, 0.8f);
    EXPECT_LT(chi2, 1.25f);
    for (int l = 0; l < 7; ++l) {
        // The sigma is also the yardstick of the next check: a zero here would leave that check no
        // tolerance.
        EXPECT_GT(params.Sigma[l], 0.0f) << l;
        EXPECT_LT(std::fabs(params.Value[l] - Truth[l]), 3.0f * params.Sigma[l])
            << l << " " << params.Value[l] << " +- " << params.Sigma[l];
    }
    const std::string text = out.Text();
    EXPECT_NE(text.find("\n => Marquardt Least Squares Fitting for  30 cycles\n"), std::string::npos);
    EXPECT_NE(text.find("\n => Number of observations   :    500\n"), std::string::npos);
    // The upper end is the last abscissa, 47 + 499 * 0.016 = 54.984, since 500 points span 499
    // steps.
    EXPECT_NE(text.find("\n => Range of variable X      : (     47.0000,     54.9840)\n"), std::string::npos);
    EXPECT_NE(text.find("\n\n => Cycle No.:    1  Chi2 ="), std::string::npos);
    EXPECT_NE(text.find("\n => Final value of Chi2: "), std::string::npos);
    // rfind with position 0 can match only at the start of the string, so this tests a prefix
    // without searching the whole line.
    EXPECT_EQ(lines[0].rfind(" => Cycle No.:    1  Chi2 =", 0), 0u);

    // The twin fit on a state record finds the same minimum and standard deviations: this fit
    // needs a damped last step, and its deviations still come from the undamped closing pass.
    lsq_test::Pattern p = lsq_test::Synthetic_Pattern(Truth, 500, 47.0f, 0.016f, 2024u);
    Fit_State_Type state;
    state.param_count = 7;
    for (int l = 0; l < 7; ++l) {
        // The start values come from a new Start(), because params already holds the fitted ones.
        // Beginning the twin there would hide a difference in the path to the minimum.
        state.values[l] = Start().Value[l];
        state.codes[l] = 1;
    }
    Fit_Conditions_Type twin;
    twin.max_cycles = 30;
    twin.weight_mode = 1;
    Listing out2("twin");
    // The observations are handed over as views of p, so p has to outlive the call. The twin also
    // overwrites chi2 and lines, which is why the checks on the record fit's own chi2 and lines
    // stand before it.
    Marquardt_LSQ_Fit([](int, float x, float& yc, std::span<const float> a, float* d) { yc = lsq_test::Peaks(x, a, d); },
                      {p.x, p.y, p.w, p.yc, 500}, twin, state, out2.unit, chi2, &lines);
    for (int l = 0; l < 7; ++l) {
        // The tolerances are measured in the twin's own sigmas: the values may differ by a tenth
        // of a standard deviation, the sigmas by two per cent. This allows for different rounding
        // on the two paths and still catches a sigma taken from a damped matrix.
        EXPECT_NEAR(params.Value[l], state.values[l], 0.1f * state.sigmas[l]) << l;
        EXPECT_NEAR(params.Sigma[l], state.sigmas[l], 0.02f * state.sigmas[l]) << l;
    }
}

// With 51 cycles allowed, the parameter tables headed Name-Par stay out of the listing while the
// cycle lines still reach the caller's vector. The entry for cycle 2 shows that the fit went past
// its first cycle, so the missing tables are not due to an early stop.
TEST_F(RecordFit, ManyCyclesWriteNoCycleTables) {
    LSQ_Data_Record data = Data_From(lsq_test::Synthetic_Pattern(Truth, 300, 47.0f, 0.0267f, 5u));
    LSQ_Parameter_Record params = Start();
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 51;
    Listing out("many");
    std::vector<std::string> lines(60);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(Peak_Model, data, cond, params, out.unit, chi2, &lines);
    EXPECT_EQ(out.Text().find("Name-Par"), std::string::npos);
    EXPECT_EQ(lines[1].rfind(" => Cycle No.:    2", 0), 0u);
}

TEST_F(RecordFit, SingularParameterGoesToTheLinesAndTheListing) {
    LSQ_Data_Record data;
    data.Num_Obs = 4;
    data.X_Obs = {1, 2, 3, 4};
    data.Y_Obs = {2, 3, 2, 3};
    data.Weight = {1, 1, 1, 1};
    data.Y_Calc = {0, 0, 0, 0};
    LSQ_Parameter_Record params;
    params.Num_Params = 3;
    // Two of the three parameters are free, so the divisor of Chi2 is 4 - 2 and not 4 - 3.
    params.Code = {1, 0, 1};
    params.Value = {1.0f, 5.0f, 2.0f};
    params.Name[0] = "Level";
    params.Name[1] = "Fixed";
    params.Name[2] = "Unused";
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 4;
    auto model = [](int, float, float& yc, LSQ_Parameter_Record& p, std::optional<bool> d) {
        yc = p.Value[0];
        // The zero derivative gives the third parameter an empty row and column in the normal
        // matrix, which cannot be inverted. The 9 belongs to the fixed parameter and must have no
        // effect on the free ones.
        if (d && *d) p.Derivative[0] = 1.0f, p.Derivative[1] = 9.0f, p.Derivative[2] = 0.0f;
    };
    Listing out("singular");
    std::vector<std::string> lines(6);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(model, data, cond, params, out.unit, chi2, &lines);
    EXPECT_TRUE(LSQ_Error);
    // The number 2 counts free parameters: Level is the first and Unused the second, although
    // Unused is the third entry of the record. The name is what identifies it in the caller's own
    // order.
    EXPECT_EQ(lines[0], " => IFAIL /= 0 :   2  => Singular matrix!!, problem with parameter no.:    2 -> Unused");
    // The closing line goes after the last used one; chi2 is recomputed with the caller's values.
    EXPECT_EQ(lines[1], " => Marquardt convergence not reached! Cycle No.:    1  Last Chi2 =      5.000000  "
                        "Marquardt-Lambda:       0.001000  Ntrials:   0");
    EXPECT_FALSE(cond.Converged);
    EXPECT_FLOAT_EQ(chi2, 5.0f);  // (1 + 4 + 1 + 4) / (4 - 2)
    EXPECT_NE(out.Text().find(" =>  Diagonal elements of LSQ-matrix before inversion"), std::string::npos);
}

TEST_F(RecordFit, DivergingNegativeParameterIsHeldBack) {
    LSQ_Data_Record data;
    for (int i = 0; i < 10; ++i) {
        data.X_Obs.push_back(float(i));
        // The points lie exactly on -8 + 0.5 x. The slope therefore starts at its final value and
        // only the intercept has far to go, from -1 to -8, a change of 700 per cent.
        data.Y_Obs.push_back(-8.0f + 0.5f * float(i));
        data.Weight.push_back(1.0f);
        data.Y_Calc.push_back(0.0f);
    }
    data.Num_Obs = 10;
    LSQ_Parameter_Record params;
    params.Num_Params = 2;
    params.Code = {1, 1};
    params.Value = {-1.0f, 0.5f};
    params.Name[0] = "Intercept";
    params.Name[1] = "Slope";
    LSQ_Conditions_Record cond;
    // A single cycle shows what the guard does to one step, before later cycles could move the
    // values again.
    cond.Num_Cycles = 1;
    cond.Limit_Divergence = true;
    cond.Divergence_Percent = 20.0f;
    auto model = [](int, float x, float& yc, LSQ_Parameter_Record& p, std::optional<bool> d) {
        yc = p.Value[0] + p.Value[1] * x;
        if (d && *d) p.Derivative[0] = 1.0f, p.Derivative[1] = x;
    };
    Listing out("diverging");
    std::vector<std::string> lines(4);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(model, data, cond, params, out.unit, chi2, &lines);
    EXPECT_EQ(params.Value[0], -1.0f);  // -1 towards -8 is more than 20 %: held at its value
    // The slope is judged separately from the intercept, and its margin of 0.1 is the 20 per cent
    // of 0.5 that the guard lets through.
    EXPECT_NEAR(params.Value[1], 0.5f, 0.1f);
    // The held parameter is marked by a suffix on its name in the module's list of free names; the
    // slope, which was not held, keeps its plain name.
    EXPECT_EQ(LSQ_Free_Names[0], "Intercept-*");
    EXPECT_EQ(LSQ_Free_Names[1], "Slope");
    EXPECT_NE(out.Text().find("    because of local divergence (change > 20%)\n"), std::string::npos);
}

// The guard at 5 % on a peak whose background must rise by two thirds: the cycle lines and the
// final Chi2 are those of the values kept, and convergence is said only where the guarded fit
// has reached the values of the free one.
TEST_F(RecordFit, DivergenceGuardNeverConvergesOnValuesItHeldBack) {
    // Each run starts from a copy of this record, so nothing one fit writes into its data reaches
    // the next.
    const LSQ_Data_Record data0 =
        Data_From(lsq_test::Synthetic_Pattern(lsq_test::Far_Start_Truth, 81, 0.0f, 0.25f, 2024u));
    auto start = [] {
        LSQ_Parameter_Record r;
        r.Num_Params = 4;
        for (int l = 0; l < 4; ++l)
            r.Value[l] = lsq_test::Far_Start_Values[l], r.Code[l] = 1, r.Name[l] = lsq_test::Far_Start_Names[l];
        return r;
    };
    Listing out("guard");
    LSQ_Data_Record data = data0;
    LSQ_Parameter_Record free_fit = start();
    LSQ_Conditions_Record free_cond;
    free_cond.Num_Cycles = 100;
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(Peak_Model, data, free_cond, free_fit, out.unit, chi2, nullptr);
    // The unguarded fit supplies the reference for the comparisons below. Without convergence here
    // they would mean nothing, so the test stops.
    ASSERT_TRUE(free_cond.Converged);
    const float free_chi2 = chi2;
    // Convergence is demanded only at 300 cycles; the shorter runs may end either way and are
    // checked for whichever they report. If a cycle raises the background by at most 5 %, six
    // cycles give a factor of 1.05^6 = 1.34, short of the 1.67 needed.
    for (const int cycles : {6, 30, 300}) {
        SCOPED_TRACE(cycles);
        data = data0;
        LSQ_Parameter_Record params = start();
        LSQ_Conditions_Record cond;
        cond.Num_Cycles = cycles;
        cond.Limit_Divergence = true;
        cond.Divergence_Percent = 5.0f;
        // The vector is built anew for each run and is longer than the largest cycle count, so the
        // search below cannot pick up a line of an earlier run.
        std::vector<std::string> lines(400);
        Marquardt_LSQ_Fit_Record(Peak_Model, data, cond, params, out.unit, chi2, &lines);
        // Chi2 is summed again from the returned values, independently of the fit, and divided by
        // 81 - 4 = 77. A Chi2 belonging to a rejected trial, or to values from before the guard
        // acted, would not agree with it.
        float sum = 0.0f;
        for (int i = 0; i < 81; ++i) {
            const float r = data.Y_Obs[i] -
                            lsq_test::Peaks(data.X_Obs[i], std::span<const float>(params.Value.data(), 4), nullptr);
            sum += data.Weight[i] * r * r;
        }
        EXPECT_NEAR(chi2, sum / 77.0f, 1e-4f * chi2);
        if (cycles == 300) {
            EXPECT_TRUE(cond.Converged);
        }
        if (cond.Converged) {
            EXPECT_NEAR(chi2, free_chi2, 1e-3f * free_chi2);
            for (int l = 0; l < 4; ++l)
                EXPECT_NEAR(params.Value[l], free_fit.Value[l], 2e-3f * std::fabs(free_fit.Value[l])) << l;
        } else {
            // The last cycle line gives the Chi2 of the values returned.
            std::string last;
            // Unused entries are empty and the closing line begins differently, so the last match
            // is the line of the last cycle written.
            for (const std::string& l : lines)
                if (l.rfind(" => Cycle No.:", 0) == 0) last = l;
            // The number is formatted with the width and decimals of the cycle line, so the
            // comparison is one of text and needs no tolerance.
            EXPECT_NE(last.find(runtime::Format("(F14.6)", chi2)), std::string::npos) << last;
        }
    }
}

TEST_F(RecordFit, TrialLimitDependsOnTheObservations) {
    // The two counts lie on either side of the switch: 2001 observations stop after exactly 20
    // trials, while 2000 allow more.
    for (const int nobs : {2000, 2001}) {
        LSQ_Data_Record data;
        data.Num_Obs = nobs;
        data.X_Obs.assign(std::size_t(nobs), 0.0f);
        data.Y_Obs.assign(std::size_t(nobs), 5.0f);
        data.Weight.assign(std::size_t(nobs), 1.0f);
        data.Y_Calc.assign(std::size_t(nobs), 0.0f);
        LSQ_Parameter_Record params;
        params.Num_Params = 1;
        params.Code[0] = 1;
        // The preset 0.25 is a marker: it would be lost if a failed cycle wrote its sigmas.
        params.Sigma[0] = 0.25f;
        auto worse = [](int, float, float& yc, LSQ_Parameter_Record& p, std::optional<bool> d) {
            // The pass with derivatives sees a residual of 5, while a trial without them is
            // shifted by 1000. However far lambda shrinks the step, a trial stays about 1000 away
            // from the data, so none can improve Chi2 and the cycle has to run into its trial
            // limit.
            yc = (d && *d) ? p.Value[0] : p.Value[0] + 1000.0f;
            if (d && *d) p.Derivative[0] = 1.0f;
        };
        float lambda = 0.001f, chi2 = 0.0f;
        int ifail = 0, ntrials = 0;
        // The cycle is called directly because the number of trials and the failure code come back
        // through its arguments.
        Marquardt_Cycle_Record(worse, data, LSQ_Conditions_Record{}, params, lambda, chi2, ifail, ntrials);
        EXPECT_EQ(ifail, 1);
        EXPECT_EQ(params.Sigma[0], 0.25f);  // sigmas change only after a successful trial
        EXPECT_EQ(params.Value[0], 0.0f);
        if (nobs == 2001) {
            EXPECT_EQ(ntrials, 20);
        } else {
            EXPECT_GT(ntrials, 20);
        }
    }
}

TEST_F(RecordFit, RecordsShorterThanTheirCountAreRefused) {
    LSQ_Data_Record data;
    data.Num_Obs = 5;
    data.X_Obs.assign(5, 1.0f);
    data.Y_Obs.assign(5, 1.0f);
    data.Weight.assign(5, 1.0f);
    // One vector is an entry short of Num_Obs while the others fit, so the length of Y_Calc has to
    // be checked too. Otherwise the fifth calculated value would have no place in the vector.
    data.Y_Calc.assign(4, 0.0f);
    LSQ_Parameter_Record params = Start();
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 2;
    Listing out("refused");
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(Peak_Model, data, cond, params, out.unit, chi2);
    EXPECT_TRUE(LSQ_Error);
    // The refusal comes before anything is listed, and the check after it shows that the first
    // start value was left alone.
    EXPECT_TRUE(out.Text().empty());
    EXPECT_EQ(params.Value[0], 14.0f);
}

TEST_F(RecordFit, NoMoreObservationsThanParametersKeepsChi2Finite) {
    LSQ_Data_Record data;
    // Two observations for two free parameters leave 2 - 2 = 0 degrees of freedom, so a plain
    // division would give infinity or NaN. Equal counts are still fitted; three observations for
    // five parameters are refused in a later test.
    data.Num_Obs = 2;
    data.X_Obs = {1, 2};
    // Both points lie on 1 + 2 x, which gives the values expected below.
    data.Y_Obs = {3, 5};
    data.Weight = {1, 1};
    data.Y_Calc = {0, 0};
    LSQ_Parameter_Record params;
    params.Num_Params = 2;
    params.Code = {1, 1};
    params.Value = {0.5f, 0.5f};
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 10;
    auto model = [](int, float x, float& yc, LSQ_Parameter_Record& p, std::optional<bool> d) {
        yc = p.Value[0] + p.Value[1] * x;
        if (d && *d) p.Derivative[0] = 1.0f, p.Derivative[1] = x;
    };
    Listing out("square");
    std::vector<std::string> lines(12);
    // A Chi2 cannot be negative, so -1 would show that the fit had left the argument unwritten.
    float chi2 = -1.0f;
    Marquardt_LSQ_Fit_Record(model, data, cond, params, out.unit, chi2, &lines);
    EXPECT_TRUE(std::isfinite(chi2));
    EXPECT_NEAR(params.Value[0], 1.0f, 1e-2f);
    EXPECT_NEAR(params.Value[1], 2.0f, 1e-2f);
    // the line through both points is met exactly: Chi2 0, and converged
    EXPECT_EQ(chi2, 0.0f);
    EXPECT_TRUE(cond.Converged);
}

}  // namespace

namespace {

// The damped exponential of lsq_core_test.cpp with weights and a fixed fourth term d x, against
// scipy's curve_fit with absolute sigmas (tests/least_squares/lsq_scipy_oracle.py): values, sigmas
// and chi2; the fixed term keeps its value and gets no sigma. Two cycles from the same start do
// not reach the minimum and say so.
struct Exponential_Case {
    LSQ_Data_Record data;
    LSQ_Parameter_Record params;
    // The abscissas run from 0 to 9.5 in steps of 0.5 and the weights repeat 1.0, 1.1, 1.2. A sine
    // of amplitude 0.05 takes the place of random noise, so the data are the same on every run and
    // can be compared with stored reference numbers.
    Exponential_Case() {
        data.Num_Obs = 20;
        for (int i = 0; i < 20; ++i) {
            const double x = 0.5 * i;
            data.X_Obs.push_back(float(x));
            data.Y_Obs.push_back(float(3.0 * std::exp(-0.4 * x) + 0.5 + 0.05 * std::sin(1.7 * i + 0.3)));
            data.Weight.push_back(float(1.0 + 0.1 * (i % 3)));
            data.Y_Calc.push_back(0.0f);
        }
        params.Num_Params = 4;
        const float start[] = {1.0f, 0.1f, 0.0f, 0.02f};
        const char* names[] = {"a", "b", "c", "d"};
        for (int l = 0; l < 4; ++l) {
            params.Value[l] = start[l];
            // The first three parameters are free and the last is fixed at 0.02.
            params.Code[l] = l < 3 ? 1 : 0;
            params.Name[l] = names[l];
        }
    }
};

const LSQ_Record_Model_Routine Exponential = [](int, float x, float& yc, LSQ_Parameter_Record& p,
                                                 std::optional<bool> derivatives) {
    // The exponential is computed once and shared by the value and the first two derivatives; the
    // derivative by b is -a x e. The derivative of the fixed term is filled in as well, and it is
    // the code 0 that keeps it out of the fit.
    const float e = std::exp(-p.Value[1] * x);
    yc = p.Value[0] * e + p.Value[2] + p.Value[3] * x;
    if (derivatives && *derivatives) {
        p.Derivative[0] = e;
        p.Derivative[1] = -p.Value[0] * x * e;
        p.Derivative[2] = 1.0f;
        p.Derivative[3] = x;
    }
};

TEST_F(RecordFit, WeightedFitWithAFixedParameterMatchesScipy) {
    Exponential_Case c;
    LSQ_Conditions_Record cond;
    cond.Num_Cycles = 40;
    Listing out("scipy");
    std::vector<std::string> lines(45);
    float chi2 = 0.0f;
    Marquardt_LSQ_Fit_Record(Exponential, c.data, cond, c.params, out.unit, chi2, &lines);
    ASSERT_TRUE(cond.Converged);
    EXPECT_EQ(cond.Num_Free, 3);
    // These are not the 3.0, 0.4 and 0.5 the data were made with: the fixed 0.02 x is absent from
    // the data, and the free terms shift to make up for it.
    const double value[] = {3.199183671500209, 0.3757451575280636, 0.3073652184799575};
    // The sigmas are absolute, that is, not scaled by the square root of Chi2. Scaling would
    // shrink the first from 0.772 to about 0.772 * sqrt(0.00164) = 0.031, far outside the
    // tolerance.
    const double sigma[] = {0.7722759152062437, 0.2484340888969669, 0.5865143735513124};
    for (int l = 0; l < 3; ++l) {
        EXPECT_NEAR(c.params.Value[l], value[l], 2e-3 * std::fabs(value[l])) << l;
        EXPECT_NEAR(c.params.Sigma[l], sigma[l], 5e-3 * sigma[l]) << l;
    }
    EXPECT_EQ(c.params.Value[3], 0.02f);
    EXPECT_EQ(c.params.Sigma[3], 0.0f);
    EXPECT_NEAR(chi2, 0.0016410051359522573, 1e-3 * 0.0016410051359522573);

    // A new case is needed because c.params now holds the fitted values, from which two cycles
    // could well be enough.
    Exponential_Case early;
    // The conditions are reset so that the Converged flag of the first fit cannot carry over into
    // the check below.
    cond = LSQ_Conditions_Record{};
    cond.Num_Cycles = 2;
    Listing out2("early");
    Marquardt_LSQ_Fit_Record(Exponential, early.data, cond, early.params, out2.unit, chi2, &lines);
    EXPECT_FALSE(cond.Converged);
    EXPECT_GT(chi2, 2.0 * 0.0016410051359522573);
    EXPECT_EQ(out2.Text().find("Convergence reached"), std::string::npos);
}

}  // namespace

namespace {

// Fits that reach nothing are never called converged, in the record fit and in the fit of the
// state the plotter calls: an observation that is not a number (Chi2 NaN) ends "not reached"
// with the error pair set; three observations for five free parameters are refused before the
// listing is begun (the fit once ended "Convergence reached!" with A = -7 498 104 +/- 9.4e10).
TEST_F(RecordFit, FitsThatDetermineNothingAreNeverConverged) {
    struct Case {
        const char* name;
        // The length of y is also the number of observations of the case.
        std::vector<float> y;
        const char* message;  // the start of the error pair's text
        bool listed;          // the listing is begun
    };
    const Case cases[] = {
        {"NaN observation", {1.0f, 2.1f, NAN, 4.2f, 4.9f, 6.1f, 7.0f, 7.9f}, " => Marquardt convergence not reached!", true},
        {"3 observations, 5 parameters", {1.0f, 2.1f, 2.9f}, " => Marquardt fit refused:        3 observations for      5",
         false},
    };
    // a + b x + c x^2 + d x^3 + e x^4
    const auto polynomial = [](float x, std::span<const float> v, float* d) {
        // p carries the power of x from term to term, so d[k] is x^k. With x = 0.5 and all five
        // values 0.5 the sum is 0.5 * (1 + 0.5 + 0.25 + 0.125 + 0.0625) = 0.96875. A null d asks
        // for the value alone.
        float y = 0.0f, p = 1.0f;
        for (std::size_t k = 0; k < 5; ++k) {
            y += v[k] * p;
            if (d) d[k] = p;
            p *= x;
        }
        return y;
    };
    // Both kinds of fit pass through the same checks, so they are held to the same rule: no
    // convergence in the flag, the listing or the lines, and an error text with the expected
    // beginning.
    const auto expect_nothing_reached = [](bool converged, Listing& out, const std::vector<std::string>& lines,
                                           const Case& c) {
        EXPECT_FALSE(converged);
        EXPECT_TRUE(LSQ_Error_Flag);
        EXPECT_EQ(LSQ_Error_Message.rfind(c.message, 0), 0u) << LSQ_Error_Message;
        EXPECT_EQ(out.Text().find("Convergence reached"), std::string::npos) << out.Text();
        // This works in both directions: a refused fit must leave the listing empty, and a fit
        // that was begun must have written to it.
        EXPECT_EQ(out.Text().empty(), !c.listed);
        for (const std::string& line : lines) EXPECT_EQ(line.find("Convergence reached"), std::string::npos) << line;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nobs = int(c.y.size());
        std::vector<float> x(c.y.size()), w(c.y.size(), 1.0f), yc(c.y.size(), 0.0f);
        for (int i = 0; i < nobs; ++i) x[std::size_t(i)] = 0.5f * float(i + 1);

        // SetUp runs once for the whole test, not for each case, so the error left by the previous
        // case is cleared here. Otherwise the flag could be found set without this fit having set
        // it.
        lsq_test::Reset_LSQ_Error();
        LSQ_Data_Record data;
        data.Num_Obs = nobs;
        // The record takes copies of the vectors, so the state fit further down still finds x, w
        // and yc as they were built.
        data.X_Obs = x;
        data.Y_Obs = c.y;
        data.Weight = w;
        data.Y_Calc = yc;
        LSQ_Parameter_Record params;
        params.Num_Params = 5;
        for (int l = 0; l < 5; ++l) {
            params.Value[l] = 0.5f;
            params.Code[l] = 1;
            params.Name[l] = std::string(1, char('A' + l));
        }
        LSQ_Conditions_Record cond;
        cond.Num_Cycles = 20;
        Listing out("determined_record");
        std::vector<std::string> lines(40);
        float chi2 = 0.0f;
        Marquardt_LSQ_Fit_Record(
            [&](int, float xi, float& yci, LSQ_Parameter_Record& p, std::optional<bool> d) {
                yci = polynomial(xi, std::span<const float>(p.Value.data(), 5), d && *d ? p.Derivative.data() : nullptr);
            },
            data, cond, params, out.unit, chi2, &lines);
        expect_nothing_reached(cond.Converged, out, lines, c);

        // The record fit has just set the error pair; without this reset the state fit would pass
        // the flag check on an inherited error.
        lsq_test::Reset_LSQ_Error();
        Fit_State_Type state;
        state.param_count = 5;
        for (int l = 0; l < 5; ++l) {
            state.values[l] = 0.5f;
            state.codes[l] = 1;
            state.names[l] = std::string(1, char('A' + l));
        }
        Fit_Conditions_Type conditions;
        conditions.max_cycles = 20;
        Listing state_out("determined_state");
        std::vector<std::string> state_lines(40);
        std::vector<float> y = c.y;
        Marquardt_LSQ_Fit([&](int, float xi, float& yci, std::span<const float> a, float* d) { yci = polynomial(xi, a, d); },
                          {x, y, w, yc, nobs}, conditions, state, state_out.unit, chi2, &state_lines);
        expect_nothing_reached(conditions.converged, state_out, state_lines, c);
    }
}

}  // namespace
