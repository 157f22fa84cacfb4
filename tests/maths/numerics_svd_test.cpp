// Singular-value decomposition against A = U W V^T, orthogonality and exact small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <limits>
#include <random>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;
using LTMD::Matrix;

namespace {

class Svd : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

template <class T>
Matrix<T> random_matrix(int m, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix<T> a(m, n);
    for (T& x : a.data) x = T(u(gen));
    return a;
}

// Checks the decomposition contract in double precision.
template <class T>
void expect_decomposition(const Matrix<T>& a, const Matrix<T>& u, const std::vector<T>& w,
                          const Matrix<T>& v, double tol) {
    const int m = a.rows, n = a.cols;
    for (T x : w) EXPECT_GE(x, T(0));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += double(u(i, k)) * w[k] * v(j, k);
            EXPECT_NEAR(sum, a(i, j), tol) << i << "," << j;
        }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
            double vv = 0.0, uu = 0.0;
            for (int i = 0; i < n; ++i) vv += double(v(i, k)) * v(i, l);
            for (int i = 0; i < m; ++i) uu += double(u(i, k)) * u(i, l);
            EXPECT_NEAR(vv, k == l ? 1.0 : 0.0, tol);
            if (m >= n) {
                EXPECT_NEAR(uu, k == l ? 1.0 : 0.0, tol);
            }
        }
}

template <class T>
void decompose(Matrix<T>& a, std::vector<T>& w, Matrix<T>& v) {
    if constexpr (std::is_same_v<T, double>)
        SVDcmp_dp(a, w, v);
    else
        SVDcmp_sp(a, w, v);
}

template <class T>
struct Result {
    Matrix<T> u;
    std::vector<T> w;
    Matrix<T> v;
};

template <class T>
Result<T> run(const Matrix<T>& a) {
    Result<T> r{a, std::vector<T>(std::size_t(a.cols)), Matrix<T>(a.cols, a.cols)};
    decompose(r.u, r.w, r.v);
    return r;
}

}  // namespace

TEST_F(Svd, RandomMatricesOfEveryShape) {
    const int shapes[][2] = {{1, 1}, {4, 4}, {7, 3}, {3, 7}, {10, 10}, {12, 5}, {1, 4}};
    unsigned seed = 1;
    for (const auto& s : shapes) {
        const auto a = random_matrix<double>(s[0], s[1], seed++);
        const auto r = run(a);
        ASSERT_FALSE(Numerics_Error) << Numerics_Error_Message;
        expect_decomposition(a, r.u, r.w, r.v, 1e-12);

        const auto af = random_matrix<float>(s[0], s[1], seed++);
        const auto rf = run(af);
        ASSERT_FALSE(Numerics_Error) << Numerics_Error_Message;
        expect_decomposition(af, rf.u, rf.w, rf.v, 1e-5);
    }
}

TEST_F(Svd, SingularValuesOfARankDeficientMatrixAgreeWithTheEigenvaluesOfAtA) {
    // A = B C with B 6x2 and C 2x4 has rank 2; its singular values squared are the
    // eigenvalues of A^T A.
    const auto b = random_matrix<double>(6, 2, 21), c = random_matrix<double>(2, 4, 22);
    Matrix<double> a(6, 4);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) a(i, j) = b(i, 0) * c(0, j) + b(i, 1) * c(1, j);
    const auto r = run(a);
    expect_decomposition(a, r.u, r.w, r.v, 1e-12);
    std::vector<double> w = r.w;
    std::sort(w.begin(), w.end());
    EXPECT_LT(w[0], 1e-14);
    EXPECT_LT(w[1], 1e-14);

    Matrix<float> ata(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += a(k, i) * a(k, j);
            ata(i, j) = float(s);
        }
    std::vector<float> lambda(4);
    Diagonalize_SYMM(ata, 4, lambda);
    EXPECT_NEAR(w[3] * w[3], lambda[0], 1e-5 * lambda[0]);
    EXPECT_NEAR(w[2] * w[2], lambda[1], 1e-5 * lambda[0]);
}

TEST_F(Svd, ExactSmallCasesInBothPrecisions) {
    auto check = [](auto tag) {
        using T = decltype(tag);
        // (-3): the sign goes to U.
        auto r1 = run(Matrix<T>{{-3}});
        EXPECT_EQ(r1.u(0, 0), T(-1));
        EXPECT_EQ(r1.w[0], T(3));
        EXPECT_EQ(r1.v(0, 0), T(1));
        // diag(1, 2): no sorting, U = V = -I.
        auto r2 = run(Matrix<T>{{1, 0}, {0, 2}});
        EXPECT_EQ(r2.w, (std::vector<T>{1, 2}));
        EXPECT_EQ(r2.u.data, (std::vector<T>{-1, 0, 0, -1}));
        EXPECT_EQ(r2.v.data, (std::vector<T>{-1, 0, 0, -1}));
        // diag(2, -1): the first column of V negated on convergence.
        auto r3 = run(Matrix<T>{{2, 0}, {0, -1}});
        EXPECT_EQ(r3.w, (std::vector<T>{2, 1}));
        EXPECT_EQ(r3.u.data, (std::vector<T>{-1, 0, 0, -1}));
        EXPECT_EQ(r3.v.data, (std::vector<T>{-1, 0, 0, 1}));
        // The 3 x 2 zero matrix: no failure, U the leading columns of I, V = I.
        auto r4 = run(Matrix<T>(3, 2));
        EXPECT_FALSE(Numerics_Error);
        EXPECT_EQ(r4.w, (std::vector<T>{0, 0}));
        EXPECT_EQ(r4.u.data, (std::vector<T>{1, 0, 0, 1, 0, 0}));
        EXPECT_EQ(r4.v.data, (std::vector<T>{1, 0, 0, 1}));
        // No rows: zero singular values and V = I.
        auto r5 = run(Matrix<T>(0, 3));
        EXPECT_FALSE(Numerics_Error);
        EXPECT_EQ(r5.w, (std::vector<T>{0, 0, 0}));
        EXPECT_EQ(r5.v.data, (std::vector<T>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    };
    check(double{});
    check(float{});
}

TEST_F(Svd, WideRowVector) {
    const auto r = run(Matrix<double>{{1, 2, 3}});
    ASSERT_FALSE(Numerics_Error);
    std::vector<double> w = r.w;
    std::sort(w.begin(), w.end());
    EXPECT_NEAR(w[2], 3.7416573867739413, 1e-15);
    EXPECT_NEAR(w[0], 0.0, 1e-15);
    EXPECT_NEAR(w[1], 0.0, 1e-15);
    expect_decomposition(Matrix<double>{{1, 2, 3}}, r.u, r.w, r.v, 1e-14);
}

TEST_F(Svd, TinyColumnsAreTreatedAsZero) {
    // The first column sums to a subnormal number: no reflection is built from it.
    const double sub = std::numeric_limits<double>::min() / 4;
    Matrix<double> a{{sub, 1}, {0, 2}};
    const auto r = run(a);
    ASSERT_FALSE(Numerics_Error);
    std::vector<double> w = r.w;
    std::sort(w.begin(), w.end());
    EXPECT_NEAR(w[1], std::sqrt(5.0), 1e-15);
    EXPECT_LT(w[0], 1e-300);
}

// The rank tests leave out the zero columns that pad their matrices to a square: the other
// singular values must not move by a bit, nor may the padding add anything but zeros.
TEST_F(Svd, TrailingZeroColumnsLeaveTheOtherSingularValuesExactlyAsTheyAre) {
    const int shapes[][3] = {{12, 5, 7}, {9, 1, 8}, {6, 6, 0}, {10, 4, 6}};
    unsigned seed = 40;
    for (const auto& s : shapes) {
        const int m = s[0], n = s[1], zeros = s[2];
        const auto a = random_matrix<double>(m, n, seed++);
        Matrix<double> padded(m, n + zeros, 0.0);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) padded(i, j) = a(i, j);
        const auto r = run(a);
        const auto p = run(padded);
        ASSERT_FALSE(Numerics_Error);
        for (int k = 0; k < n; ++k) EXPECT_EQ(p.w[std::size_t(k)], r.w[std::size_t(k)]) << m << "x" << n << " value " << k;
        for (int k = n; k < n + zeros; ++k) EXPECT_EQ(p.w[std::size_t(k)], 0.0) << m << "x" << n << " value " << k;
    }
}

TEST_F(Svd, ShapeErrorsLeaveEverythingUnchanged) {
    Matrix<double> a{{1, 2}, {3, 4}};
    const Matrix<double> a0 = a;
    std::vector<double> w3(3, 7.0);
    Matrix<double> v(2, 2, 5.0);
    SVDcmp_dp(a, w3, v);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message,
              " => Physical dimensions of arguments in SVDcmp_dp are not compatible");
    EXPECT_EQ(a.data, a0.data);
    EXPECT_EQ(w3, std::vector<double>(3, 7.0));
    EXPECT_EQ(v.data, std::vector<double>(4, 5.0));

    Matrix<float> af{{1, 2}, {3, 4}};
    std::vector<float> wf(2);
    Matrix<float> vf(2, 3);
    SVDcmp_sp(af, wf, vf);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message,
              " => Physical dimensions of arguments in SVDcmp_sp are not compatible");

    // n = 0 clears the flag and returns.
    Matrix<double> empty(3, 0);
    std::vector<double> w0;
    Matrix<double> v0;
    SVDcmp_dp(empty, w0, v0);
    EXPECT_FALSE(Numerics_Error);
}

// Orthogonal columns of equal norm (every singular value the same) converge: the image of a
// complex dependence test of modalis that ran out of passes (an element of exactly half a unit
// of the norm was never taken as negligible), against numpy's values, and random orthogonal
// matrices (products of reflections) scaled to norms 1, 2 and 3 in both precisions.
TEST_F(Svd, EqualSingularValuesConverge) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/svd_equal_norm_columns.txt");
    std::string line;
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
    }
    int rows = 0, cols = 0;
    std::istringstream(line) >> rows >> cols;
    ASSERT_EQ(rows, 50);
    ASSERT_EQ(cols, 20);
    Matrix<double> a(rows, cols, 0.0);
    for (int i = 0, j = 0; in >> i >> j;) in >> a(i - 1, j - 1);
    Matrix<double> u = a, v(cols, cols);
    std::vector<double> w(static_cast<std::size_t>(cols));
    SVDcmp_dp(u, w, v);
    ASSERT_FALSE(Numerics_Error) << Numerics_Error_Message;
    for (double x : w) EXPECT_NEAR(x, 2.0, 1e-14);
    expect_decomposition(a, u, w, v, 1e-13);

    std::mt19937 gen(133);
    std::normal_distribution<double> normal;
    int failures = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 4 + trial % 17, m = n + trial % 3;
        const double scale = 1.0 + trial % 3;
        Matrix<double> q(m, n, 0.0);
        for (int i = 0; i < n; ++i) q(i, i) = scale;
        for (int r = 0; r < 3; ++r) {
            std::vector<double> h(static_cast<std::size_t>(m));
            double norm = 0.0;
            for (double& x : h) norm += (x = normal(gen)) * x;
            for (int j = 0; j < n; ++j) {
                double dot = 0.0;
                for (int i = 0; i < m; ++i) dot += h[std::size_t(i)] * q(i, j);
                for (int i = 0; i < m; ++i) q(i, j) -= 2.0 * dot / norm * h[std::size_t(i)];
            }
        }
        for (const bool single : {false, true}) {
            Clear_Numerics_Error();
            std::vector<double> values;
            if (single) {
                Matrix<float> qs(m, n), vs(n, n);
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < n; ++j) qs(i, j) = float(q(i, j));
                std::vector<float> ws(static_cast<std::size_t>(n));
                SVDcmp_sp(qs, ws, vs);
                values.assign(ws.begin(), ws.end());
            } else {
                Matrix<double> qd = q, vd(n, n);
                std::vector<double> wd(static_cast<std::size_t>(n));
                SVDcmp_dp(qd, wd, vd);
                values = wd;
            }
            if (Numerics_Error) ++failures;
            for (double x : values) EXPECT_NEAR(x, scale, single ? 1e-5 * scale : 1e-13 * scale) << trial;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(Svd, NonFiniteInputEndsWithoutOverrun) {
    // A NaN makes every negligibility test fail: the split search still stops at the first
    // row, and the iteration limit reports the failure.
    Matrix<double> a{{NAN, 1, 0}, {1, 2, 3}, {0, 3, 1}};
    std::vector<double> w(3);
    Matrix<double> v(3, 3);
    SVDcmp_dp(a, w, v);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message, " => SVDcmp_dp: convergence not reached !");
}
