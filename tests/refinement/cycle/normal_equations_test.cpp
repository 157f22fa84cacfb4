// The normal-equation solution against an inverse computed here by an independent route
// (LU with full pivoting in long double on the same single-precision matrix), on well- and
// ill-conditioned, unsymmetric and badly scaled systems, and the singular stop; the diagnosis
// of near-singular matrices (the double-precision inverse, correlations of the estimates
// against their closed form, parameters without a variance) and the standard deviations
// taken from it.
#include "refinement/cycle/normal_equations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using Refinement_Cycle::Solve_Normal_Equations;

using Matrix = std::vector<float>;  // column-major n x n

struct Reference {
    std::vector<long double> inverse;  // column-major
    std::vector<long double> solution;
    long double condition = 0;
};

// Inverse and solution by LU with full pivoting: a different elimination order, no row
// scaling, higher precision.
Reference Reference_Solution(const Matrix& a, const std::vector<float>& b, int n) {
    std::vector<long double> lu(std::size_t(n) * std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) lu[std::size_t(i * n + j)] = a[std::size_t(i + n * j)];
    std::vector<int> row(static_cast<std::size_t>(n)), col(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) row[std::size_t(i)] = col[std::size_t(i)] = i;
    auto at = [&](int i, int j) -> long double& { return lu[std::size_t(i * n + j)]; };
    for (int k = 0; k < n; ++k) {
        int pi = k, pj = k;
        for (int i = k; i < n; ++i)
            for (int j = k; j < n; ++j)
                if (std::fabs(at(i, j)) > std::fabs(at(pi, pj))) pi = i, pj = j;
        for (int j = 0; j < n; ++j) std::swap(at(k, j), at(pi, j));
        for (int i = 0; i < n; ++i) std::swap(at(i, k), at(i, pj));
        std::swap(row[std::size_t(k)], row[std::size_t(pi)]);
        std::swap(col[std::size_t(k)], col[std::size_t(pj)]);
        for (int i = k + 1; i < n; ++i) {
            at(i, k) /= at(k, k);
            for (int j = k + 1; j < n; ++j) at(i, j) -= at(i, k) * at(k, j);
        }
    }
    // Solves A x = e for a right-hand side e given in the original row order.
    auto solve = [&](const std::vector<long double>& e) {
        std::vector<long double> y(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            y[std::size_t(i)] = e[std::size_t(row[std::size_t(i)])];
            for (int j = 0; j < i; ++j) y[std::size_t(i)] -= at(i, j) * y[std::size_t(j)];
        }
        for (int i = n - 1; i >= 0; --i) {
            z[std::size_t(i)] = y[std::size_t(i)];
            for (int j = i + 1; j < n; ++j) z[std::size_t(i)] -= at(i, j) * z[std::size_t(j)];
            z[std::size_t(i)] /= at(i, i);
        }
        for (int i = 0; i < n; ++i) x[std::size_t(col[std::size_t(i)])] = z[std::size_t(i)];
        return x;
    };
    Reference r;
    r.inverse.resize(std::size_t(n) * std::size_t(n));
    for (int j = 0; j < n; ++j) {
        std::vector<long double> e(std::size_t(n), 0.0L);
        e[std::size_t(j)] = 1.0L;
        const auto x = solve(e);
        for (int i = 0; i < n; ++i) r.inverse[std::size_t(i + n * j)] = x[std::size_t(i)];
    }
    std::vector<long double> bl(b.begin(), b.end());
    r.solution = solve(bl);
    long double norm_a = 0, norm_inv = 0;
    for (int i = 0; i < n; ++i) {
        long double sa = 0, si = 0;
        for (int j = 0; j < n; ++j) {
            sa += std::fabs(static_cast<long double>(a[std::size_t(i + n * j)]));
            si += std::fabs(r.inverse[std::size_t(i + n * j)]);
        }
        norm_a = std::max(norm_a, sa);
        norm_inv = std::max(norm_inv, si);
    }
    r.condition = norm_a * norm_inv;
    return r;
}

// Solves a copy and compares every element with the reference, relative to the largest
// element of the inverse (and of the solution).
void Expect_Matches_Reference(const Matrix& a, const std::vector<float>& b, int n, double tolerance) {
    Matrix m = a;
    std::vector<float> v = b;
    float condition = -1;
    Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), v.data(), n, condition, n);
    const Reference ref = Reference_Solution(a, b, n);
    long double inv_scale = 0, sol_scale = 0;
    for (auto x : ref.inverse) inv_scale = std::max(inv_scale, std::fabs(x));
    for (auto x : ref.solution) sol_scale = std::max(sol_scale, std::fabs(x));
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(double(v[std::size_t(i)]), double(ref.solution[std::size_t(i)]), tolerance * double(sol_scale))
            << "solution " << i;
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(double(m[std::size_t(i + n * j)]), double(ref.inverse[std::size_t(i + n * j)]),
                        tolerance * double(inv_scale))
                << "inverse (" << i << ", " << j << ")";
    }
    EXPECT_NEAR(double(condition), double(ref.condition), 1.0e-4 * double(ref.condition));
}

Matrix Random_Normal_Matrix(int n, int points, unsigned seed) {
    // A'A of a random design matrix: symmetric positive definite, like a normal matrix.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> d(std::size_t(points) * std::size_t(n));
    for (auto& x : d) x = u(rng);
    Matrix a(std::size_t(n) * std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int p = 0; p < points; ++p) s += d[std::size_t(p * n + i)] * d[std::size_t(p * n + j)];
            a[std::size_t(i + n * j)] = float(s);
        }
    return a;
}

std::vector<float> Random_Vector(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = u(rng);
    return v;
}

TEST(NormalEquations, OneAndNoParameter) {
    float a = 4.0f, b = 2.0f, condition = -1.0f;
    Solve_Normal_Equations(Refinement_Model::Process_Job, &a, &b, 1, condition, 1);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(condition, 1.0f);

    float untouched = 7.0f, rhs = 3.0f;
    Solve_Normal_Equations(Refinement_Model::Process_Job, &untouched, &rhs, 0, condition, 1);
    EXPECT_EQ(condition, 0.0f);
    EXPECT_EQ(untouched, 7.0f);
    EXPECT_EQ(rhs, 3.0f);
}

TEST(NormalEquations, DiagonalMatrixGivesReciprocals) {
    const std::vector<float> diagonal{2.0f, 0.5f, 1.0e4f, 3.0e-3f, 7.0f};
    const int n = int(diagonal.size());
    Matrix m(std::size_t(n * n), 0.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m[std::size_t(i * (n + 1))] = diagonal[std::size_t(i)], v[std::size_t(i)] = float(i + 1);
    float condition = 0;
    Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), v.data(), n, condition, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) {
                EXPECT_FLOAT_EQ(m[std::size_t(i * (n + 1))], 1.0f / diagonal[std::size_t(i)]);
            } else {
                EXPECT_EQ(m[std::size_t(i + n * j)], 0.0f);
            }
        }
        EXPECT_FLOAT_EQ(v[std::size_t(i)], float(i + 1) / diagonal[std::size_t(i)]);
    }
    const float largest = *std::max_element(diagonal.begin(), diagonal.end());
    const float smallest = *std::min_element(diagonal.begin(), diagonal.end());
    EXPECT_FLOAT_EQ(condition, largest / smallest);
}

struct System_Case {
    const char* name;
    int n;
    double tolerance;
};

TEST(NormalEquations, MatchesIndependentSolutionOnWellConditionedSystems) {
    for (const System_Case c : {System_Case{"two", 2, 2e-6}, System_Case{"eight", 8, 2e-6},
                                System_Case{"thirty-five", 35, 5e-6}, System_Case{"hundred", 100, 2e-5}}) {
        SCOPED_TRACE(c.name);
        Expect_Matches_Reference(Random_Normal_Matrix(c.n, 3 * c.n, unsigned(c.n)), Random_Vector(c.n, 99u), c.n,
                                 c.tolerance);
    }
}

TEST(NormalEquations, MatchesIndependentSolutionOnIllConditionedSystems) {
    // Hilbert matrices (condition about 1e7 and 5e8 at n = 6 and 7): the elimination in
    // double precision keeps the inverse of the stored matrix to single precision.
    for (int n : {5, 6, 7}) {
        SCOPED_TRACE(n);
        Matrix h(std::size_t(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) h[std::size_t(i + n * j)] = 1.0f / float(i + j + 1);
        Expect_Matches_Reference(h, Random_Vector(n, 5u), n, 1e-5);
    }
}


TEST(NormalEquations, RowsOfVeryDifferentMagnitude) {
    // Rows scaled by 1e6 and 1e-4 (an unsymmetric matrix): the row equilibration keeps the
    // result at single precision of the exact inverse.
    const int n = 4;
    Matrix a = Random_Normal_Matrix(n, 12, 3u);
    const float row_scale[n] = {1.0e6f, 1.0f, 1.0e-4f, 1.0f};
    std::vector<float> b = Random_Vector(n, 8u);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[std::size_t(i + n * j)] *= row_scale[i];
        b[std::size_t(i)] *= row_scale[i];
    }
    Expect_Matches_Reference(a, b, n, 2e-6);
}

TEST(NormalEquations, WorksOnTheLeadingBlockOfTheModelArrays) {
    // RJAC is dimensioned by the parameter limit; only the leading n x n block is read and
    // written.
    auto& arrays = Refinement_Model::Parameter_Arrays;
    const int ld = 12, n = 5;
    arrays.RJAC.assign(std::size_t(ld * ld), -9.0f);
    arrays.RJAC.Rows = ld;
    arrays.RJAC.Columns = ld;
    arrays.VX.assign(std::size_t(ld), -9.0f);
    const Matrix a = Random_Normal_Matrix(n, 15, 21u);
    const std::vector<float> b = Random_Vector(n, 22u);
    for (int i = 0; i < n; ++i) {
        arrays.VX[std::size_t(i)] = b[std::size_t(i)];
        for (int j = 0; j < n; ++j) arrays.RJAC(i, j) = a[std::size_t(i + n * j)];
    }
    float condition = 0;
    Solve_Normal_Equations(Refinement_Model::Process_Job, n, condition);
    const Reference ref = Reference_Solution(a, b, n);
    for (int i = 0; i < ld; ++i) {
        if (i < n) {
            EXPECT_NEAR(arrays.VX[std::size_t(i)], double(ref.solution[std::size_t(i)]),
                        1e-5 * std::fabs(double(ref.solution[std::size_t(i)])) + 1e-6);
        } else {
            EXPECT_EQ(arrays.VX[std::size_t(i)], -9.0f);
        }
        for (int j = 0; j < ld; ++j) {
            if (i < n && j < n) {
                EXPECT_NEAR(arrays.RJAC(i, j), double(ref.inverse[std::size_t(i + n * j)]),
                            1e-5 * std::fabs(double(ref.inverse[std::size_t(i + n * j)])) + 1e-7);
            } else {
                EXPECT_EQ(arrays.RJAC(i, j), -9.0f);
            }
        }
    }
    arrays.RJAC.clear();
    arrays.VX.clear();
}

TEST(NormalEquations, RowExchangesAreUndoneInBothIndices) {
    // A matrix whose largest elements lie off the diagonal forces a row exchange at every
    // step: the inverse must come back with rows and columns in the input's order.
    for (int n : {3, 9}) {
        SCOPED_TRACE(n);
        Matrix a = Random_Normal_Matrix(n, 2 * n, unsigned(40 + n));
        Matrix shuffled(a.size());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) shuffled[std::size_t(i + n * j)] = a[std::size_t((n - 1 - i) + n * j)];
        Expect_Matches_Reference(shuffled, Random_Vector(n, 41u), n, 1e-5);
    }
}

TEST(NormalEquations, ZeroPivotStopsWithTheSingularMessage) {
    // Two equal rows of small integers give a pivot of exactly 0; a zero row gives no
    // finite scale. Both stop; neither returns a solution.
    const std::vector<Matrix> singular{
        {1, 2, 3, 2, 4, 6, 3, 6, 10},  // rows 1 and 2 of [[1,2,3],[2,4,6],[3,6,10]]: row 2 = 2 row 1
        {1, 1, 0, 2, 2, 0, 0, 0, 5},   // rows 1 and 2 equal
        {1, 0, 0, 0, 0, 0, 0, 0, 1},   // row 2 all zero: its scale is 0
    };
    test_support::Scratch_Directory scratch("normal_equations_singular");
    const auto listing = scratch.path() / "job.out";
    runtime::Open_Options write_new;
    write_new.status = runtime::Status::Replace;
    write_new.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(7, listing.string(), write_new).ok());
    for (const Matrix& a : singular) {
        Refinement_Model::Screen_Message_Capture capture;
        Matrix m = a;
        std::vector<float> v{1, 2, 3};
        float condition = -1;
        EXPECT_THROW(Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), v.data(), 3, condition, 3),
                     Refinement_Model::Refinement_Stop);
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_NE(capture.Lines()[0].find("Singular matrix!!, fix some parameters!"), std::string::npos);
        EXPECT_NE(capture.Lines()[1].find("Singular Matrix!!"), std::string::npos);
    }
    runtime::Close(7);
    EXPECT_EQ(test_support::Read_File(listing),
              " ==> Singular matrix!!, fix some parameters!\n ==> Singular matrix!!, fix some parameters!\n"
              " ==> Singular matrix!!, fix some parameters!\n");
}

TEST(NormalEquations, NearlySingularMatrixIsInvertedAndShowsInTheCondition) {
    // Pivots stay far above the threshold: no message, the condition number tells.
    Refinement_Model::Screen_Message_Capture capture;
    const float eps = 1.0e-5f;
    Matrix a{1.0f, 1.0f, 1.0f, 1.0f + eps};
    std::vector<float> b{2.0f, 2.0f + eps};
    Expect_Matches_Reference(a, b, 2, 1e-2);
    EXPECT_TRUE(capture.Lines().empty());
    Matrix m = a;
    float condition = 0;
    Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), 2, condition, 2);
    EXPECT_GT(condition, 1.0e5f);
}

// The diagnosis of the solution: the inverse in double precision against the long-double
// reference, and the flags of near-singular matrices. For two parameters with normal-matrix
// correlation r the estimates correlate by -r (inverse of [[1, r], [r, 1]]), whatever the
// scales of the two parameters; a matrix that rounding left indefinite has no variance.
TEST(NormalEquations, DiagnosisFlagsNearSingularMatrices) {
    using Refinement_Cycle::Normal_Matrix_Diagnosis;
    {   // Well conditioned: the double inverse is the reference one, nothing flagged.
        const int n = 6;
        const Matrix a = Random_Normal_Matrix(n, 40, 5u);
        std::vector<float> b = Random_Vector(n, 6u);
        Matrix m = a;
        float condition = 0;
        Normal_Matrix_Diagnosis d;
        Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), n, condition, n, &d);
        const Reference ref = Reference_Solution(a, std::vector<float>(std::size_t(n), 0.0f), n);
        ASSERT_EQ(d.N, n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                const double want = double(ref.inverse[std::size_t(i - 1 + n * (j - 1))]);
                EXPECT_NEAR(d.Covariance(i, j), want, 1e-12 * std::fabs(want) + 1e-15) << i << " " << j;
            }
        EXPECT_FALSE(d.Near_Singular);
        EXPECT_TRUE(d.Pairs.empty() && d.Undetermined.empty() && d.Weak.empty());
    }
    struct Case {
        const char* what;
        double r, scale1, scale2;
        bool near_singular;
    };
    const std::vector<Case> cases = {
        {"r = 0.98 is not flagged", 0.98, 1.0, 1.0, false},
        {"r = 0.995", 0.995, 1.0, 1.0, true},
        {"r = -0.995 on scales 1e6 and 1e-4", -0.995, 1.0e6, 1.0e-4, true},
        {"r = 0.9999999: a relative pivot below the tolerance", 0.9999999, 1.0e3, 1.0, true},
    };
    for (const Case& c : cases) {
        Matrix m{float(c.scale1 * c.scale1), float(c.r * c.scale1 * c.scale2), float(c.r * c.scale1 * c.scale2),
                 float(c.scale2 * c.scale2)};
        const double r = double(m[1]) / std::sqrt(double(m[0]) * double(m[3]));  // as stored in single precision
        std::vector<float> b{1.0f, 1.0f};
        float condition = 0;
        Normal_Matrix_Diagnosis d;
        Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), 2, condition, 2, &d);
        EXPECT_EQ(d.Near_Singular, c.near_singular) << c.what;
        if (!c.near_singular) continue;
        ASSERT_EQ(d.Pairs.size(), 1u) << c.what;
        EXPECT_EQ(d.Pairs_Above_Limit, 1) << c.what;
        EXPECT_EQ(d.Pairs[0].First, 1);
        EXPECT_EQ(d.Pairs[0].Second, 2);
        EXPECT_NEAR(d.Pairs[0].Correlation, -r, 1e-6) << c.what;
        EXPECT_TRUE(d.Undetermined.empty()) << c.what;
        EXPECT_EQ(d.Weak.size(), 1.0 - r * r < Normal_Matrix_Diagnosis::Pivot_Tolerance ? 2u : 0u) << c.what;
    }
    {   // Indefinite by rounding: no variance, the pair still named, as correlated as can be.
        Matrix m{1.0f, 1.0f, 1.0f, 0.999999f};
        std::vector<float> b{1.0f, 1.0f};
        float condition = 0;
        Normal_Matrix_Diagnosis d;
        Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), 2, condition, 2, &d);
        EXPECT_TRUE(d.Near_Singular);
        EXPECT_EQ(d.Undetermined, (std::vector<int>{1, 2}));
        ASSERT_EQ(d.Pairs.size(), 1u);
        EXPECT_NEAR(std::fabs(d.Pairs[0].Correlation), 1.0, 1e-9);
    }
    {   // One direction nearly free, N = I - (1 - e) u u' with u along (1, ..., 1): every pair
        // of estimates correlates by (1/e - 1)/6 / ((1/e - 1)/6 + 1); more pairs above the
        // limit than are listed, the most correlated first.
        const int n = 6;
        const double e = 1.0e-3;
        Matrix m(std::size_t(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) m[std::size_t(i + n * j)] = float((i == j ? 1.0 : 0.0) - (1.0 - e) / n);
        std::vector<float> b(std::size_t(n), 1.0f);
        float condition = 0;
        Normal_Matrix_Diagnosis d;
        Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), n, condition, n, &d);
        const double k = (1.0 / e - 1.0) / n;
        EXPECT_EQ(d.Pairs_Above_Limit, 15);
        ASSERT_EQ(int(d.Pairs.size()), Normal_Matrix_Diagnosis::Listed_Pairs);
        for (const auto& p : d.Pairs) EXPECT_NEAR(p.Correlation, k / (k + 1.0), 1e-4);
        for (std::size_t q = 1; q < d.Pairs.size(); ++q)
            EXPECT_GE(std::fabs(d.Pairs[q - 1].Correlation), std::fabs(d.Pairs[q].Correlation));
    }
    {   // Six parameters of pairwise normal-matrix correlation r = 0.99995: the estimates
        // correlate only by -r / (1 + 4 r), but each parameter is nearly the mean of the others
        // (relative pivot (1 - r)(1 + 5 r) / (1 + 4 r)): flagged by its pivot, and the three
        // most correlated pairs named.
        const int n = 6;
        const double r = 0.99995;
        Matrix m(std::size_t(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) m[std::size_t(i + n * j)] = i == j ? 1.0f : float(r);
        std::vector<float> b(std::size_t(n), 1.0f);
        float condition = 0;
        Normal_Matrix_Diagnosis d;
        Solve_Normal_Equations(Refinement_Model::Process_Job, m.data(), b.data(), n, condition, n, &d);
        EXPECT_TRUE(d.Near_Singular);
        EXPECT_EQ(d.Pairs_Above_Limit, 0);
        EXPECT_EQ(d.Weak, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(d.Pairs.size(), 3u);
        for (const auto& p : d.Pairs) EXPECT_NEAR(p.Correlation, -r / (1.0 + 4.0 * r), 2e-3);
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(1.0 / (d.Diagonal[std::size_t(i - 1)] * d.Variance(i)), (1 - r) * (1 + 5 * r) / (1 + 4 * r), 2e-5);
    }
}

// The deviations from the scaled RJAC: a positive variance gives exactly its root as before;
// one that single precision cannot hold (0 where double precision has it) comes from the
// double inverse with the caller's scale; a negative one gives NaN, never 0 nor sqrt(|v|).
TEST(NormalEquations, DeviationsFromTheInverseAndWhatCannotBeComputed) {
    using Refinement_Cycle::Normal_Matrix_Diagnosis;
    using Refinement_Cycle::Refined_Parameter_Sigma;
    auto& arrays = Refinement_Model::Parameter_Arrays;
    const int ld = 4, n = 3;
    arrays.RJAC.assign(std::size_t(ld * ld), 0.0f);
    arrays.RJAC.Rows = ld;
    arrays.RJAC.Columns = ld;
    arrays.VX.assign(std::size_t(ld), 1.0f);
    // Parameter 1 well determined; 2 and 3 nearly the same parameter, beyond single precision.
    const float block[3][3] = {{4.0f, 0.1f, 0.1f}, {0.1f, 1.0f, 1.0f}, {0.1f, 1.0f, 0.9999999f}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) arrays.RJAC(i, j) = block[i][j];
    float condition = 0;
    Normal_Matrix_Diagnosis d;
    Solve_Normal_Equations(Refinement_Model::Process_Job, n, condition, &d);
    const float scale = 2.5f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) arrays.RJAC(i, j) *= scale;
    d.Variance_Scale = scale;
    EXPECT_EQ(Refined_Parameter_Sigma(Refinement_Model::Process_Job, 1, &d), std::sqrt(arrays.RJAC(0, 0)));
    EXPECT_EQ(Refined_Parameter_Sigma(Refinement_Model::Process_Job, 1, nullptr), std::sqrt(arrays.RJAC(0, 0)));
    for (int k : {2, 3}) {
        ASSERT_LE(d.Variance(k), 0.0) << "the block is indefinite in single precision";
        EXPECT_TRUE(std::isnan(Refined_Parameter_Sigma(Refinement_Model::Process_Job, k, &d))) << k;
        EXPECT_TRUE(std::isnan(Refined_Parameter_Sigma(Refinement_Model::Process_Job, k, nullptr))) << k;
    }
    EXPECT_TRUE(d.Near_Singular);
    EXPECT_EQ(d.Undetermined, (std::vector<int>{2, 3}));
    // A variance that single precision lost (stored as 0) is the double one, scaled.
    const double v1 = d.Variance(1);
    arrays.RJAC(0, 0) = 0.0f;
    EXPECT_FLOAT_EQ(Refined_Parameter_Sigma(Refinement_Model::Process_Job, 1, &d), float(std::sqrt(v1)));
    // A parameter beyond the solved block keeps a zero deviation.
    EXPECT_EQ(Refined_Parameter_Sigma(Refinement_Model::Process_Job, 4, &d), 0.0f);
    arrays.RJAC.clear();
    arrays.VX.clear();
}

}  // namespace
