// Levenberg-Marquardt core: solutions against scipy's MINPACK (double precision), improper
// input, stops from the model, the QR factorisation and the forward differences.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/least_squares/lsq.hpp"

namespace {

using namespace LTMD_Least_Squares;

// y = a exp(-b x) + c + 0.05 sin(1.7 i + 0.3) at x = 0.5 i, i = 0..19, residual model - y.
struct Exponential {
    std::vector<float> x, y;
    // The points are computed in double and rounded to float once. The sine term acts as a
    // reproducible disturbance, so the best fit leaves residuals that are not zero and its
    // parameters differ from 3.0, 0.4 and 0.5.
    Exponential() {
        for (int i = 0; i < 20; ++i) {
            const double xi = 0.5 * i;
            x.push_back(float(xi));
            y.push_back(float(3.0 * std::exp(-0.4 * xi) + 0.5 + 0.05 * std::sin(1.7 * i + 0.3)));
        }
    }
    void residuals(std::span<const float> p, std::span<float> f) const {
        for (std::size_t i = 0; i < x.size(); ++i) f[i] = p[0] * std::exp(-p[1] * x[i]) + p[2] - y[i];
    }
    // Rows are points and columns are parameters: the derivatives of a exp(-b x) + c are exp(-b
    // x), -a x exp(-b x) and 1. The data y drop out, as they do not depend on the parameters.
    void jacobian(std::span<const float> p, LSQ_Matrix& j) const {
        for (int i = 0; i < int(x.size()); ++i) {
            const float e = std::exp(-p[1] * x[i]);
            j(i, 0) = e;
            j(i, 1) = -p[0] * x[i] * e;
            j(i, 2) = 1.0f;
        }
    }
};

// scipy.optimize.least_squares(method="lm") in double precision (tests/least_squares/lsq_scipy_oracle.py).
constexpr double Solution[3] = {3.0119104306413425, 0.4056306545200052, 0.5083404190701425};

TEST(LsqCore, AnalyticAndNumericFitsAgreeWithScipy) {
    const Exponential e;
    int prints = 0;
    // The flag tells the model what is wanted: 1 fills the residuals, 2 the Jacobian, and 0 is a
    // print call in which nothing is computed.
    LM_Model_Analytic analytic = [&](int, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j,
                                     int& iflag) {
        if (iflag == 1) e.residuals(p, f);
        if (iflag == 2) e.jacobian(p, j);
        if (iflag == 0) ++prints;
    };
    // Without an analytic Jacobian every call with a flag other than 0 needs residuals, including
    // those made for the forward differences.
    LM_Model_Numeric numeric = [&](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
        if (iflag != 0) e.residuals(p, f);
    };
    for (bool use_numeric : {false, true}) {
        // The fit overwrites the parameters, so both rounds start again from the same point.
        std::vector<float> p = {1.0f, 0.1f, 0.0f}, f(20);
        std::vector<int> ipvt(3);
        LSQ_Matrix fjac;
        LM_Fit_Counts counts{-1, 0, 0};
        // These names refer to the members of counts, so they show the values the fit writes
        // later.
        const auto& [info, nfev, njev] = counts;
        prints = 0;
        // The controls go by position: the first is ftol, the fourth the evaluation limit, the
        // sixth the mode, the seventh the factor and the last the print interval. The two fits
        // take fjac at different places in their argument lists.
        if (use_numeric)
            LM_Fit_Numeric(numeric, 20, 3, p, f, {1e-6f, 1e-6f, 0.0f, 2000, 0.0f, 1, 100.0f, 0}, counts, fjac, ipvt);
        else
            LM_Fit_Analytic(analytic, 20, 3, p, f, fjac, {1e-6f, 1e-6f, 0.0f, 2000, 0.0f, 1, 100.0f, 1}, counts, ipvt);
        EXPECT_GE(info, 1) << use_numeric;
        EXPECT_LE(info, 3) << use_numeric;
        // The tolerance is relative, about 8e-4 for the second parameter, because the fit runs in
        // float while the reference is in double.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], Solution[k], 2e-3 * std::fabs(Solution[k])) << use_numeric << k;
        EXPECT_EQ(fjac.rows, 20);
        // R's diagonal is non-increasing in magnitude; the pivots are a permutation of 1..3.
        EXPECT_GE(std::fabs(fjac(0, 0)), std::fabs(fjac(1, 1)));
        EXPECT_GE(std::fabs(fjac(1, 1)), std::fabs(fjac(2, 2)));
        EXPECT_EQ(ipvt[0] + ipvt[1] + ipvt[2], 6);
        if (!use_numeric) {
            EXPECT_GT(njev, 0);
            EXPECT_EQ(prints, njev + 1);  // every outer iteration with nprint 1, and the last call
        }
    }
}

TEST(LsqCore, SimpleFrontsSolveTheSameProblem) {
    const Exponential e;
    LM_Model_Analytic analytic = [&](int, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j,
                                     int& iflag) {
        if (iflag == 1) e.residuals(p, f);
        if (iflag == 2) e.jacobian(p, j);
    };
    LM_Model_Numeric numeric = [&](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
        if (iflag != 0) e.residuals(p, f);
    };
    // q is copied before the first fit changes p, so both fronts start from the same point.
    std::vector<float> p = {1.0f, 0.1f, 0.0f}, q = p, f(20);
    std::vector<int> ipvt(3);
    LSQ_Matrix fjac;
    int info = -1;
    LM_Fit_Analytic_Simple(analytic, 20, 3, p, f, fjac, 1e-5f, 0, info, ipvt);
    EXPECT_GE(info, 1);
    // The simple fronts may also end on the gradient test, info 4, hence the wider range than in
    // the test above.
    EXPECT_LE(info, 4);
    LM_Fit_Numeric_Simple(numeric, 20, 3, q, f, 1e-5f, 0, info, ipvt);
    EXPECT_GE(info, 1);
    EXPECT_LE(info, 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], Solution[k], 2e-3 * std::fabs(Solution[k]));
        EXPECT_NEAR(q[k], Solution[k], 2e-3 * std::fabs(Solution[k]));
    }
}

TEST(LsqCore, ImproperInputMakesNoEvaluation) {
    struct Case {
        int m, n;
        float ftol, factor;
        int maxfev, mode;
        std::size_t xsize;
    };
    // Each row breaks one rule: n is 0, m is below n, ftol is negative, the factor is 0, no
    // evaluation is allowed, the mode is 2, or x is too short.
    const Case cases[] = {
        {5, 0, 0.1f, 100.0f, 100, 1, 3}, {2, 3, 0.1f, 100.0f, 100, 1, 3}, {5, 3, -0.1f, 100.0f, 100, 1, 3},
        {5, 3, 0.1f, 0.0f, 100, 1, 3},   {5, 3, 0.1f, 100.0f, 0, 1, 3},   {5, 3, 0.1f, 100.0f, 100, 2, 3},
        {5, 3, 0.1f, 100.0f, 100, 1, 2},  // x shorter than n
    };
    for (const Case& c : cases) {
        int residual_calls = 0, print_calls = 0;
        // Only counts the calls, print calls apart from the rest, and computes nothing.
        LM_Model_Analytic model = [&](int, int, std::span<const float>, std::span<float>, LSQ_Matrix&, int& iflag) {
            (iflag == 0 ? print_calls : residual_calls)++;
        };
        std::vector<float> x(c.xsize, 1.0f), f(5);
        std::vector<int> ipvt(3);
        LSQ_Matrix fjac;
        // Starting from -1 shows that the fit itself writes the zeros for info and nfev.
        LM_Fit_Counts counts{-1, -1, -1};
        auto& [info, nfev, njev] = counts;
        LM_Fit_Analytic(model, c.m, c.n, x, f, fjac, {c.ftol, 0.1f, 0.0f, c.maxfev, 0.0f, c.mode, c.factor, 1}, counts,
                        ipvt);
        EXPECT_EQ(info, 0) << c.m << " " << c.n;
        EXPECT_EQ(nfev, 0);
        EXPECT_EQ(residual_calls, 0);
        // Rejected input still gets the closing print call, except when x is shorter than n. The
        // std::max keeps a negative n from turning into a huge unsigned number.
        EXPECT_EQ(print_calls, c.xsize >= std::size_t(std::max(c.n, 0)) ? 1 : 0);
        // The simple front refuses n <= 0, m < n and tol < 0 itself, without the print call.
        print_calls = 0;
        LM_Fit_Analytic_Simple(model, c.m, c.n, x, f, fjac, c.ftol, 1, info, ipvt);
        // The simple front has no arguments for the factor, the evaluation limit or the mode, so
        // the rows that break only those are proper input for it and are not checked.
        if (c.n <= 0 || c.m < c.n || c.ftol < 0.0f) {
            EXPECT_EQ(info, 0);
            EXPECT_EQ(print_calls, 0);
        }
    }
}

TEST(LsqCore, ZeroStartingResidualsEndOnTheGradientTest) {
    // A straight line through the origin with slope 2 as its exact answer, so a start at p = 2
    // makes every residual 0.
    LM_Model_Analytic model = [](int m, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = p[0] * float(i) - 2.0f * float(i);
            if (iflag == 2) j(i, 0) = float(i);
        }
    };
    std::vector<float> p = {2.0f}, f(4);
    std::vector<int> ipvt(1);
    LSQ_Matrix fjac;
    LM_Fit_Counts counts;
    const auto& [info, nfev, njev] = counts;
    LM_Fit_Analytic(model, 4, 1, p, f, fjac, {0.0f, 0.0f, 0.0f, 100, 0.0f, 1, 100.0f, 0}, counts, ipvt);
    // With all tolerances at 0 the gradient is exactly 0 and meets its limit, so the fit ends
    // after one evaluation and one Jacobian without taking a step.
    EXPECT_EQ(info, 4);
    EXPECT_EQ(nfev, 1);
    EXPECT_EQ(njev, 1);
}

// A NaN residual gives no sum of squares: MINPACK's lmdif (scipy.optimize.leastsq on the
// residuals x1 - 1, NaN, x2 from (1, 2)) never reports convergence and ends on the evaluation
// limit, info 5. Both fits do the same, whether the NaN is there from the start or appears in
// one residual only.
TEST(LsqCore, NanResidualIsNeverConvergence) {
    for (const bool analytic : {false, true}) {
        SCOPED_TRACE(analytic);
        auto residuals = [](std::span<const float> p, std::span<float> f) {
            f[0] = p[0] - 1.0f;
            f[1] = std::numeric_limits<float>::quiet_NaN();
            f[2] = p[1];
        };
        LM_Model_Numeric numeric = [&](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
            if (iflag != 0) residuals(p, f);
        };
        LM_Model_Analytic with_jacobian = [&](int, int, std::span<const float> p, std::span<float> f, LSQ_Matrix& j,
                                              int& iflag) {
            if (iflag == 1) residuals(p, f);
            // The row of the NaN residual is zero and the Jacobian stays finite, so in the
            // analytic fit the NaN comes in through the residuals alone.
            if (iflag == 2) j(0, 0) = 1.0f, j(0, 1) = 0.0f, j(1, 0) = 0.0f, j(1, 1) = 0.0f, j(2, 0) = 0.0f, j(2, 1) = 1.0f;
        };
        std::vector<float> p = {1.0f, 2.0f}, f(3);
        std::vector<int> ipvt(2);
        LSQ_Matrix fjac;
        LM_Fit_Counts counts;
        const LM_Fit_Controls controls{1e-5f, 1e-5f, 0.0f, 50, 0.0f, 1, 100.0f, 0};
        if (analytic)
            LM_Fit_Analytic(with_jacobian, 3, 2, p, f, fjac, controls, counts, ipvt);
        else
            LM_Fit_Numeric(numeric, 3, 2, p, f, controls, counts, fjac, ipvt);
        EXPECT_EQ(counts.info, 5);
        // The limit can be overshot, because a numeric Jacobian adds n evaluations at once.
        EXPECT_GE(counts.nfev, 50);
    }
}

TEST(LsqCore, NegativeFlagFromTheModelStopsTheFit) {
    const Exponential e;
    for (int stop_at : {1, 2, 3}) {  // first residuals, first Jacobian, a later residual call
        int calls = 0;
        LM_Model_Numeric model = [&](int, int, std::span<const float> p, std::span<float> f, int& iflag) {
            if (++calls == stop_at) {
                // Any negative flag stops the fit, and the same number comes back as info, which
                // lets a model pass its own code to the caller. The residuals are left unfilled on
                // this path.
                iflag = -7;
                return;
            }
            e.residuals(p, f);
        };
        std::vector<float> p = {1.0f, 0.1f, 0.0f}, f(20);
        std::vector<int> ipvt(3);
        LSQ_Matrix fjac;
        LM_Fit_Counts counts;
        const auto& [info, nfev, njev] = counts;
        LM_Fit_Numeric(model, 20, 3, p, f, {1e-6f, 1e-6f, 0.0f, 2000, 0.0f, 1, 100.0f, 0}, counts, fjac, ipvt);
        EXPECT_EQ(info, -7) << stop_at;
        if (stop_at == 2) {
            EXPECT_EQ(nfev, 1 + 3);             // a Jacobian counts n evaluations even when stopped
            EXPECT_NE(p[0], 1.0f);              // and leaves the perturbed element changed
        }
    }
}

TEST(LsqCore, QrFactorisationReproducesTheNormalMatrix) {
    // Columns 1 and 3 have equal norms: the earlier one stays in front.
    const float a_in[4][3] = {{1, 0, 0}, {0, 0, 1}, {0, 0.5f, 0}, {0, 0.5f, 0}};
    LSQ_Matrix a(4, 3);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) a(i, j) = a_in[i][j];
    std::vector<int> ipvt(3);
    std::vector<float> rdiag(3), acnorm(3);
    QR_Factor_Pivoted(4, 3, a, true, ipvt, rdiag, acnorm);
    // Pivots count from 1. The column norms are 1, 0.707 and 1, so column 2 goes last.
    EXPECT_EQ(ipvt, (std::vector<int>{1, 3, 2}));
    EXPECT_FLOAT_EQ(acnorm[0], 1.0f);
    // The norms stay in the order of the original columns: the second is sqrt(0.25 + 0.25),
    // although that column was moved.
    EXPECT_FLOAT_EQ(acnorm[1], std::sqrt(0.5f));
    // R^T R = P^T A^T A P with R upper triangular, diagonal rdiag.
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) {
            // The product is taken over the original columns in pivoted order; the - 1 turns the
            // pivots into C++ indices.
            double ata = 0.0;
            for (int i = 0; i < 4; ++i) ata += a_in[i][ipvt[p] - 1] * a_in[i][ipvt[q] - 1];
            double rtr = 0.0;
            for (int k = 0; k <= std::min(p, q); ++k) {
                // The diagonal of R comes from rdiag, since the diagonal of a holds part of the
                // Householder vectors. Elements above the diagonal are read from a itself.
                const double rp = k == p ? rdiag[p] : a(k, p), rq = k == q ? rdiag[q] : a(k, q);
                rtr += rp * rq;
            }
            EXPECT_NEAR(rtr, ata, 1e-5) << p << q;
        }
}

TEST(LsqCore, ForwardDifferencesAndTheirStep) {
    LM_Model_Numeric model = [](int, int, std::span<const float> p, std::span<float> f, int&) {
        f[0] = p[0] * p[0];
        f[1] = 3.0f * p[1];
    };
    // f has to hold the model's values at x beforehand, since the differences are taken against
    // it: 0 * 0 = 0 and 3 * 2 = 6.
    std::vector<float> x = {0.0f, 2.0f}, f = {0.0f, 6.0f};
    LSQ_Matrix fjac;
    int iflag = 2;
    Forward_Difference_Jacobian(model, 2, 2, x, f, fjac, iflag, 0.0f);
    const float eps = std::sqrt(LSQ_Epsmch);  // 3.4527e-4 for epsfcn 0
    EXPECT_NEAR(eps, 3.4527e-4f, 1e-8f);
    EXPECT_NEAR(fjac(0, 0), eps, 1e-9f);  // x = 0: the step is eps itself, (eps^2 - 0) / eps
    // This tolerance is wider because floats near 6 lie about 4.8e-7 apart, and the division by a
    // small step magnifies that rounding.
    EXPECT_NEAR(fjac(1, 1), 3.0f, 1e-3f);
    // Each perturbed element is put back exactly when the differences run to their end.
    EXPECT_EQ(x, (std::vector<float>{0.0f, 2.0f}));
}

TEST(LsqCore, ParameterIsZeroWhenTheGaussNewtonStepFits) {
    LSQ_Matrix r(2, 2);
    r(0, 0) = 2.0f;
    r(0, 1) = 1.0f;
    r(1, 1) = 1.0f;
    std::vector<int> ipvt = {1, 2};
    std::vector<float> diag = {1.0f, 1.0f}, qtb = {2.0f, 1.0f}, x(2), sdiag(2);
    float par = 5.0f;
    // Back substitution gives x[1] = 1 and x[0] = (2 - 1 * 1) / 2 = 0.5. The scaled length is
    // sqrt(1.25), about 1.12, well inside the bound of 100, so no damping is needed and the
    // starting value 5 is replaced by 0.
    LM_Parameter(2, r, ipvt, diag, qtb, 100.0f, par, x, sdiag);
    EXPECT_EQ(par, 0.0f);
    EXPECT_FLOAT_EQ(x[0], 0.5f);  // R x = qtb
    EXPECT_FLOAT_EQ(x[1], 1.0f);
}

TEST(LsqCore, DampedQrSolveMatchesTheNormalEquations) {
    // min |A x - b|^2 + |D x|^2 through the QR factor of A against (A^T A + D^2) x = A^T b.
    const double A[3][2] = {{1, 1}, {1, 2}, {1, 3}}, b[3] = {1, 2, 2}, d[2] = {0.5, 2.0};
    LSQ_Matrix a(3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) a(i, j) = float(A[i][j]);
    std::vector<int> ipvt(2);
    std::vector<float> rdiag(2), acnorm(2);
    QR_Factor_Pivoted(3, 2, a, true, ipvt, rdiag, acnorm);
    // Q^T b from the Householder vectors, as the core forms it.
    std::vector<float> wa = {float(b[0]), float(b[1]), float(b[2])}, qtb(2);
    // Applies the reflections one after another to b. The diagonal element is still part of the
    // Householder vector while sum is formed and used; only then may rdiag replace it, which
    // leaves R in the upper triangle for the solve.
    for (int j = 0; j < 2; ++j) {
        float sum = 0.0f;
        for (int i = j; i < 3; ++i) sum += a(i, j) * wa[i];
        for (int i = j; i < 3; ++i) wa[i] -= a(i, j) * sum / a(j, j);
        a(j, j) = rdiag[j];
        qtb[j] = wa[j];
    }
    std::vector<float> diag = {float(d[0]), float(d[1])}, x(2), sdiag(2);
    // The second column has the larger norm, sqrt(14) against sqrt(3), so the pivoting swaps the
    // columns. diag and x nevertheless stay in the order of the parameters, while qtb follows the
    // pivoted columns.
    QR_Solve_Diagonal(2, a, ipvt, diag, qtb, x, sdiag);
    double n11 = 0, n12 = 0, n22 = 0, r1 = 0, r2 = 0;
    for (int i = 0; i < 3; ++i) {
        n11 += A[i][0] * A[i][0];
        n12 += A[i][0] * A[i][1];
        n22 += A[i][1] * A[i][1];
        r1 += A[i][0] * b[i];
        r2 += A[i][1] * b[i];
    }
    n11 += d[0] * d[0];
    n22 += d[1] * d[1];
    // The damped matrix is 3.25, 6, 18 with right side 5, 11, so det = 58.5 - 36 = 22.5, x[0] = 24
    // / 22.5 = 1.0667 and x[1] = 5.75 / 22.5 = 0.2556.
    const double det = n11 * n22 - n12 * n12;
    EXPECT_NEAR(x[0], (n22 * r1 - n12 * r2) / det, 1e-5);
    EXPECT_NEAR(x[1], (n11 * r2 - n12 * r1) / det, 1e-5);
}

TEST(LsqCore, ReducedChi2) {
    const std::vector<float> y = {1, 2, 3}, w = {1, 2, 1}, yc = {0, 2, 5};
    // The weighted squares are 1 * 1 + 2 * 0 + 1 * 4 = 5, divided by the 2 free degrees given
    // first.
    EXPECT_FLOAT_EQ(Reduced_Chi2(2, 3, y, w, yc), 2.5f);
    // With no points the result is 0, although the vectors hold data.
    EXPECT_EQ(Reduced_Chi2(2, 0, y, w, yc), 0.0f);
    EXPECT_FLOAT_EQ(Reduced_Chi2(0, 3, y, w, yc), 5.0f);  // no free degree: the plain sum, not infinity
}

}  // namespace
