// Levenberg-Marquardt drivers on state records and vectors: results against scipy, outcome
// texts, improper input, the evaluation limits and tied parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "tests/least_squares/lsq_test_support.hpp"

namespace {

using namespace LTMD_Least_Squares;

// The damped exponential of lsq_core_test.cpp, with scipy's solution and sigmas
// sqrt(diag((J^T J)^-1)) at it (tests/least_squares/lsq_scipy_oracle.py).
constexpr double Solution[3] = {3.0119104306413425, 0.4056306545200052, 0.5083404190701425};
// These are not scaled by Chi2: multiplying by sqrt(0.0014264) = 0.0378 would turn the amplitude's
// 0.80 into 0.030. The drivers are held to the unscaled form.
constexpr double Sigmas[3] = {0.7998270993752415, 0.28348047409836385, 0.5544689979415434};
// Sum of squared residuals over m - n = 20 - 3 = 17 degrees of freedom, so the sum itself is about
// 0.02425.
constexpr double Chi2 = 0.001426412111177083;

// Shared by the model functions below, which read the observations from here instead of receiving
// them. A test that alters an entry must do so after SetUp, because Data() refills both vectors.
std::vector<float> X, Y;
void Data() {
    X.clear(), Y.clear();
    // The sine ripple is a fixed misfit, not random noise, so the solution lies near 3, 0.4 and
    // 0.5 but not on them and Chi2 stays above zero. For i = 2: x = 1 and y = 2.011 + 0.5 - 0.026
    // = 2.485.
    for (int i = 0; i < 20; ++i) {
        X.push_back(float(0.5 * i));
        Y.push_back(float(3.0 * std::exp(-0.4 * 0.5 * i) + 0.5 + 0.05 * std::sin(1.7 * i + 0.3)));
    }
}
// Calculated minus observed. The loop runs over 20 points whatever m the driver was given, so f
// must have room for 20 values.
void Residuals(std::span<const float> p, std::span<float> f) {
    for (int i = 0; i < 20; ++i) f[i] = p[0] * std::exp(-p[1] * X[i]) + p[2] - Y[i];
}
// One call does one job: iflag 1 fills the residuals and leaves j alone, iflag 2 fills the
// Jacobian and leaves f alone.
const LM_Model_Analytic Analytic = [](int, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j,
                                      int& iflag) {
    if (iflag == 1) Residuals(p, f);
    if (iflag == 2)
        for (int i = 0; i < 20; ++i) {
            const float e = std::exp(-p[1] * X[i]);
            // Columns follow the packed free parameters, not the state record: amplitude, rate,
            // offset. At p = (1, 0.1, 0) and x = 1 the row is (0.905, -0.905, 1).
            j(i, 0) = e, j(i, 1) = -p[0] * X[i] * e, j(i, 2) = 1.0f;
        }
};
// There is no Jacobian argument, so any non-zero iflag means residuals at the given p; with zero,
// f keeps what it holds.
const LM_Model_Numeric Numeric = [](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
    if (iflag != 0) Residuals(p, f);
};

class LsqDrivers : public ::testing::Test {
protected:
    // Tests also call this by hand inside loops, since a fit leaves its solution in state.values
    // and the next pass needs the start values again. It does not touch state.sigmas or
    // cond.converged, so what a test reads there comes from the driver or from an earlier pass.
    void SetUp() override {
        Data();
        lsq_test::Reset_LSQ_Error();
        state.param_count = 4;
        // A non-zero code frees a parameter. The model sees the free ones packed together, so
        // p[0], p[1], p[2] are state entries 0, 2 and 3.
        state.codes = {1, 0, 1, 1};  // parameter 2 is fixed
        // The 42 belongs to the fixed parameter and enters no residual; it is there to show up if
        // a driver writes back to the wrong slot.
        state.values = {1.0f, 42.0f, 0.1f, 0.0f};
        state.names[0] = "Amplitude";
        state.names[1] = "Fixed";
        state.names[2] = "Rate";
        state.names[3] = "Offset";
        cond.free_count = 3;
        cond.max_cycles = 1000;
        cond.tolerance = 1e-6f;
    }
    // The error flag and message outlive a fixture object, so they are cleared on the way out as
    // well, or a failed fit here would be seen by a later test.
    void TearDown() override { lsq_test::Reset_LSQ_Error(); }
    Fit_State_Type state;
    Fit_Conditions_Type cond;
};

TEST_F(LsqDrivers, AnalyticAndNumericDriversAgreeWithScipy) {
    for (bool numeric : {false, true}) {
        SetUp();
        float chi2 = 0.0f;
        std::string text;
        std::vector<float> residuals;
        if (numeric)
            LM_Der_Numeric(Numeric, 20, cond, state, chi2, text, &residuals);
        else
            LM_Der(Analytic, 20, cond, state, chi2, text, &residuals);
        EXPECT_TRUE(cond.converged) << text;
        EXPECT_EQ(text.rfind("Initial Chi2:", 0), 0u) << text;
        EXPECT_NE(text.find("Convergence reached"), std::string::npos);
        // Maps the free parameter number k to its place in the state record, stepping over the
        // fixed entry 1.
        const int model[3] = {0, 2, 3};
        for (int k = 0; k < 3; ++k) {
            // Relative limits, because the fit runs in float: 0.2 percent of the rate 0.4056 is
            // 0.0008, and 3 percent of the amplitude's sigma is 0.024.
            EXPECT_NEAR(state.values[model[k]], Solution[k], 2e-3 * std::fabs(Solution[k])) << numeric << k;
            EXPECT_NEAR(state.sigmas[model[k]], Sigmas[k], 0.03 * Sigmas[k]) << numeric << k;
        }
        EXPECT_EQ(state.values[1], 42.0f);
        EXPECT_EQ(state.sigmas[1], 0.0f);
        EXPECT_NEAR(chi2, Chi2, 0.01 * Chi2);
        EXPECT_EQ(residuals.size(), 20u);
        // The name list is packed like the free parameters: entry 1 is "Rate", which is entry 2 of
        // the state record.
        EXPECT_EQ(LSQ_Free_Names[1], "Rate");
        EXPECT_FALSE(LSQ_Error_Flag) << LSQ_Error_Message;
    }
}

// A free parameter that the residuals do not depend on: J has rank 3 of 4 and scipy gives no
// finite sigma (lsq_scipy_oracle.py). It once got sigma ~1 and "Convergence reached" with no
// error; now it gets no sigma (0, or the numeric driver's 99999.9) and the error pair names it,
// while the three others keep the values and sigmas of the fit without it.
TEST_F(LsqDrivers, ParameterTheDataCannotFixGetsNoSigma) {
    // Wraps the three-parameter model and adds a fourth column of zeros. The wrapped call fills
    // columns 0 to 2 first, so the normal matrix gets a zero row and column for the fourth
    // parameter alone.
    const LM_Model_Analytic analytic = [](int m, int n, std::span<const float> p, std::span<float> f, LSQ_Matrix& j,
                                          int& iflag) {
        Analytic(m, n, p, f, j, iflag);
        if (iflag == 2)
            for (int i = 0; i < m; ++i) j(i, 3) = 0.0f;
    };
    enum Kind { State_Analytic, Vector_Analytic, State_Numeric };
    for (Kind kind : {State_Analytic, Vector_Analytic, State_Numeric}) {
        SCOPED_TRACE(int(kind));
        SetUp();
        state.param_count = 5;
        state.codes = {1, 0, 1, 1, 1};
        state.values[4] = 2.0f;
        state.names[4] = "Unused";
        cond.free_count = 4;
        float chi2 = 0.0f;
        std::string text;
        // The vector driver works on these in place, so x repeats the free start values of the
        // state record. The -1 in sx cannot be a result, so an entry left unwritten would fail the
        // checks.
        std::vector<float> x = {1.0f, 0.1f, 0.0f, 2.0f}, sx(4, -1.0f);
        if (kind == State_Analytic) LM_Der(analytic, 20, cond, state, chi2, text);
        if (kind == Vector_Analytic) LM_Der_Values(analytic, 20, cond, x, sx, chi2, text);
        // The plain Numeric model is enough here: it never reads p[3], so a finite difference over
        // that parameter is exactly zero.
        if (kind == State_Numeric) LM_Der_Numeric(Numeric, 20, cond, state, chi2, text);
        // The state drivers leave their results in the record; copying them into x and sx lets one
        // set of checks serve the three kinds.
        if (kind != Vector_Analytic) {
            const int model[4] = {0, 2, 3, 4};
            for (int k = 0; k < 4; ++k) x[k] = state.values[model[k]], sx[k] = state.sigmas[model[k]];
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(x[k], Solution[k], 2e-3 * std::fabs(Solution[k])) << k;
            EXPECT_NEAR(sx[k], Sigmas[k], 0.03 * Sigmas[k]) << k;
        }
        EXPECT_EQ(x[3], 2.0f);  // kept where it started
        EXPECT_EQ(sx[3], kind == State_Numeric ? 99999.9f : 0.0f);
        // The misfit is unchanged but the unused parameter still counts: 0.02425 / 16 = 0.001516
        // in place of 0.02425 / 17 = 0.001426.
        EXPECT_NEAR(chi2, Chi2 * 17.0 / 16.0, 0.01 * Chi2);  // one degree of freedom fewer
        EXPECT_TRUE(LSQ_Error_Flag);
        // The number counts free parameters from 1, so it is 4, although the parameter is the
        // fifth of the state record.
        EXPECT_EQ(LSQ_Error_Message.rfind(" => Parameter #  4", 0), 0u) << LSQ_Error_Message;
        EXPECT_NE(LSQ_Error_Message.find("is not determined by the data"), std::string::npos) << LSQ_Error_Message;
        // The vector driver is given no names, so its message can carry the number alone.
        EXPECT_EQ(LSQ_Error_Message.find("(Unused)") != std::string::npos, kind != Vector_Analytic) << LSQ_Error_Message;
        if (kind == State_Numeric) {
            EXPECT_TRUE(cond.converged) << text;  // the numeric driver keeps its outcome text
        } else {
            EXPECT_FALSE(cond.converged);
            EXPECT_EQ(text, "Final Singular Matrix!, problem with parameter #  4");
        }
    }
}

// One observation that is NaN: the three drivers say that the fit did not converge, and give
// no standard deviations (the analytic ones kept those of the starting Jacobian).
TEST_F(LsqDrivers, NanObservationIsNoConvergedFit) {
    enum Kind { State_Analytic, Vector_Analytic, State_Numeric };
    for (Kind kind : {State_Analytic, Vector_Analytic, State_Numeric}) {
        SCOPED_TRACE(int(kind));
        SetUp();
        // Placed after SetUp, which would overwrite it. One NaN residual is enough to make the
        // whole sum of squares NaN, whatever the parameters are.
        Y[7] = std::numeric_limits<float>::quiet_NaN();
        float chi2 = 0.0f;
        std::string text;
        std::vector<float> x = {1.0f, 0.1f, 0.0f}, sx(3, -1.0f);
        if (kind == State_Analytic) LM_Der(Analytic, 20, cond, state, chi2, text);
        if (kind == Vector_Analytic) LM_Der_Values(Analytic, 20, cond, x, sx, chi2, text);
        if (kind == State_Numeric) LM_Der_Numeric(Numeric, 20, cond, state, chi2, text);
        if (kind != Vector_Analytic) {
            const int model[3] = {0, 2, 3};
            for (int k = 0; k < 3; ++k) sx[k] = state.sigmas[model[k]];
        }
        EXPECT_FALSE(cond.converged);
        EXPECT_EQ(text, "Convergence NOT reached: Chi2 is not a finite number (a residual is NaN or infinite)");
        EXPECT_EQ(text.find("Convergence reached"), std::string::npos);
        // For the vector driver this also proves a write, as sx started at -1.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(sx[k], 0.0f) << k;
        EXPECT_TRUE(LSQ_Error_Flag);
        EXPECT_NE(LSQ_Error_Message.find("not a finite number"), std::string::npos) << LSQ_Error_Message;
    }
}

TEST_F(LsqDrivers, ImproperInputOnlyWritesTheText) {
    struct Case {
        int n, m;
        float tol;
        std::string text;
    };
    // No free parameter, fewer residuals than parameters, and a negative tolerance. The numbers
    // are printed in fixed widths of 5, 5 and 10, which is why "-0.5000000" follows the 20 without
    // a blank.
    const Case cases[] = {
        {0, 20, 0.0f, "Improper input parameters in LM-optimization (n,m,tol):    0   20 0.0000000"},
        {3, 2, 0.1f, "Improper input parameters in LM-optimization (n,m,tol):    3    2 0.1000000"},
        {3, 20, -0.5f, "Improper input parameters in LM-optimization (n,m,tol):    3   20-0.5000000"},
    };
    for (const Case& c : cases) {
        SetUp();
        cond.free_count = c.n;
        cond.tolerance = c.tol;
        // Preset to true so that the check below proves that a refusal clears it; chi2 likewise
        // starts at 0 and must come back as 1.0e35.
        cond.converged = true;
        float chi2 = 0.0f;
        std::string text = "old";
        LM_Der(Analytic, c.m, cond, state, chi2, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(chi2, 1.0e35f);
        EXPECT_FALSE(cond.converged);
        EXPECT_EQ(state.values[0], 1.0f);
    }
}

TEST_F(LsqDrivers, CodesThatDoNotGiveTheFreeCountAreRefused) {
    cond.free_count = 2;  // three codes are non-zero
    float chi2 = 0.0f;
    std::string text;
    LM_Der(Analytic, 20, cond, state, chi2, text);
    EXPECT_EQ(text.rfind("Improper parameter codes in LM-optimization", 0), 0u) << text;
    // Codes now hold the number of the free parameter they belong to, so they must lie within
    // free_count, still 2 here.
    state.codes_are_numbers = true;
    state.codes = {1, 0, 3, 1};  // 3 > n
    LM_Der(Analytic, 20, cond, state, chi2, text);
    EXPECT_EQ(text.rfind("Improper parameter codes in LM-optimization", 0), 0u) << text;
    EXPECT_EQ(state.values[0], 1.0f);
}

TEST_F(LsqDrivers, CoreRefusalStopsTheDriver) {
    cond.max_cycles = 0;  // LM_Der passes it on as maxfev: the core refuses it
    float chi2 = 0.0f;
    std::string text;
    LM_Der(Analytic, 20, cond, state, chi2, text);
    EXPECT_EQ(text, "Improper input parameters in LM-optimization core (n,m,maxfev):    3   20       0");
    EXPECT_FALSE(cond.converged);
    EXPECT_EQ(state.values[0], 1.0f);
    EXPECT_EQ(state.sigmas[0], 0.0f);
    // Neither the 0 it was given nor the 1.0e35 of refused input: the starting residuals had been
    // evaluated before the core declined. The refusal is told by the text alone, without the error
    // flag.
    EXPECT_GT(chi2, 0.0f);
    EXPECT_LT(chi2, 1.0e35f);
    EXPECT_FALSE(LSQ_Error_Flag);
}

TEST_F(LsqDrivers, EvaluationLimitIsRaisedOnlyBelowFiveTimesN) {
    // Two free parameters: the line y = p0 + p1 x through three points.
    LM_Model_Analytic line = [](int, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j, int& iflag) {
        for (int i = 0; i < 3; ++i) {
            if (iflag == 1) f[i] = p[0] + p[1] * float(i) - (1.0f + 2.0f * float(i));
            if (iflag == 2) j(i, 0) = 1.0f, j(i, 1) = float(i);
        }
    };
    LM_Model_Numeric line_numeric = [](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
        if (iflag != 0)
            for (int i = 0; i < 3; ++i) f[i] = p[0] + p[1] * float(i) - (1.0f + 2.0f * float(i));
    };
    for (int given : {0, 10}) {
        Fit_Conditions_Type c;
        c.free_count = 2;
        c.max_cycles = given;
        // One entry more than free_count. The driver must leave the third value alone.
        std::vector<float> x = {0.0f, 0.0f, 99.0f}, sx = {5.0f, 5.0f, 5.0f};
        float chi2 = 0.0f;
        std::string text;
        LM_Der_Values(line, 3, c, x, sx, chi2, text);
        // With n = 2 the threshold is 10: a limit of 0 is raised, 10 itself is kept. The 300
        // equals 100(n + 1), and the numeric driver's 600 equals 200(n + 1), as in MINPACK's
        // lmder1 and lmdif1. LM_Der, in contrast, hands a zero on to the core.
        EXPECT_EQ(c.max_cycles, given == 0 ? 300 : 10);
        EXPECT_NEAR(x[0], 1.0f, 1e-4f);
        EXPECT_NEAR(x[1], 2.0f, 1e-4f);
        EXPECT_EQ(x[2], 99.0f);
        EXPECT_EQ(sx[2], 0.0f);  // the whole vector is zeroed, then the n sigmas filled
        EXPECT_GT(sx[0], 0.0f);

        Fit_State_Type s;
        s.param_count = 2;
        s.codes = {1, 1};
        // Set again because the call above may have raised it in the same conditions record.
        c.max_cycles = given;
        LM_Der_Numeric(line_numeric, 3, c, s, chi2, text);
        EXPECT_EQ(c.max_cycles, given == 0 ? 600 : 10);
    }
}

TEST_F(LsqDrivers, TiedParametersMoveByTheirMultipliers) {
    // One free parameter k = 1 carried by parameters 1 and 3 with multipliers 1 and -1; the
    // residuals see only the free value: f = p - 2.
    Fit_State_Type s;
    s.param_count = 3;
    s.codes_are_numbers = true;
    s.codes = {1, 0, 1};
    s.multipliers = {1.0f, 0.0f, -1.0f};
    s.values = {0.5f, 7.0f, 10.0f};
    s.names[0] = "Lead";
    s.names[2] = "Follower";
    Fit_Conditions_Type c;
    c.free_count = 1;
    c.max_cycles = 100;
    LM_Model_Analytic model = [](int m, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            // The offsets -0.01, 0 and 0.01 cancel in the sum, so the minimum is at exactly p = 2
            // while Chi2 stays above zero: 0.0002 / 2 = 0.0001.
            if (iflag == 1) f[i] = p[0] - 2.0f + 0.01f * float(i - 1);
            if (iflag == 2) j(i, 0) = 1.0f;
        }
    };
    float chi2 = 0.0f;
    std::string text;
    LM_Der(model, 3, c, s, chi2, text);
    EXPECT_NEAR(s.values[0], 2.0f, 1e-5f);
    // The free value starts from parameter 1 and moves from 0.5 to 2, a shift of 1.5, so parameter
    // 3 goes from 10 to 8.5. It does not become -1 times the free value.
    EXPECT_NEAR(s.values[2], 10.0f - 1.5f, 1e-5f);  // its own start plus -1 times the shift
    // The multiplier is applied with its sign, so a follower with a negative multiplier carries a
    // negative sigma.
    EXPECT_NEAR(s.sigmas[2], -s.sigmas[0], 1e-7f);
    EXPECT_EQ(s.values[1], 7.0f);
    // The first parameter that carries the code names the free parameter; "Follower" does not
    // replace it.
    EXPECT_EQ(LSQ_Free_Names[0], "Lead");
}

TEST_F(LsqDrivers, HugeResidualNormIsStillSquared) {
    // A norm of 3e5 over m - n = 1 degree of freedom: Chi2 = 9e10, continuous with smaller norms
    // (it was once reported as the norm itself above 1e5).
    LM_Model_Analytic model = [](int m, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            // The first residual is a constant that no step can reduce, hence its zero Jacobian
            // row. The second vanishes at p = 1, and even its starting square of 1 is lost beside
            // 9e10, where neighbouring floats are 8192 apart.
            if (iflag == 1) f[i] = i == 0 ? 3.0e5f : p[0] - 1.0f;
            if (iflag == 2) j(i, 0) = i == 0 ? 0.0f : 1.0f;
        }
    };
    Fit_Conditions_Type c;
    c.free_count = 1;
    c.max_cycles = 50;
    std::vector<float> x = {0.0f}, sx(1);
    float chi2 = 0.0f;
    std::string text;
    LM_Der_Values(model, 2, c, x, sx, chi2, text);
    EXPECT_FLOAT_EQ(chi2, 9.0e10f);
}

TEST_F(LsqDrivers, NumericDiagnosticListing) {
    lsq_test::Listing out("diagnostic");
    float chi2 = 0.0f;
    std::string text;
    // The null pointer declines the residual vector; the unit after it is what turns on the matrix
    // listing checked below.
    LM_Der_Numeric(Numeric, 20, cond, state, chi2, text, nullptr, out.unit);
    const std::string listing = out.Text();
    for (const char* line : {"  Output pseudo-Jacobian for     3 free parameters\n",
                             "\n  Diagonal of the calculated Curvature matrix for     3 free parameters\n",
                             "  Maxvalue of Correl before inversion: ", "  Minvalue of Correl before inversion: ",
                             "\n  Diagonal of the Inverse Correlation matrix for     3 free parameters\n",
                             "\n  Variances for     3 free parameters\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    EXPECT_NE(listing.find("      1.00"), std::string::npos);  // G10.3 of the 1.0001 diagonal
}

}  // namespace
