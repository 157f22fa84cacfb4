// LU factorisation, inversion and determinants against L U = P A, A A^-1 = I and known cases.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <random>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;
using LTMD::Complex_sp;
using LTMD::Matrix;

namespace {

class Lu : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

Matrix<float> random_matrix(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Matrix<float> a(n, n);
    for (float& x : a.data) x = u(gen);
    return a;
}

Matrix<float> identity(int n) {
    Matrix<float> a(n, n);
    for (int i = 0; i < n; ++i) a(i, i) = 1.0f;
    return a;
}

void expect_inverse(const Matrix<float>& a, const Matrix<float>& ainv, double tol) {
    const int n = a.rows;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += double(a(i, k)) * ainv(k, j);
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << i << "," << j;
        }
}

}  // namespace

TEST_F(Lu, FactorsReproduceThePermutedMatrix) {
    for (int n : {1, 2, 5, 9}) {
        const Matrix<float> a = random_matrix(n, 30u + unsigned(n));
        Matrix<float> f = a;
        float d = 0.0f;
        bool singular = true;
        std::vector<int> perm;
        LU_Decomposition(f, d, singular, &perm);
        ASSERT_FALSE(singular);
        ASSERT_EQ(perm.size(), std::size_t(n));

        // Replay the exchanges on A and count them for the parity.
        Matrix<float> pa = a;
        int exchanges = 0;
        for (int j = 0; j < n; ++j) {
            const int r = perm[j] - 1;
            ASSERT_GE(r, j);
            if (r != j) {
                ++exchanges;
                for (int m = 0; m < n; ++m) std::swap(pa(j, m), pa(r, m));
            }
        }
        EXPECT_EQ(d, exchanges % 2 ? -1.0f : 1.0f);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k <= std::min(i, j); ++k)
                    s += (k == i ? 1.0 : double(f(i, k))) * f(k, j);
                EXPECT_NEAR(s, pa(i, j), 1e-5);
            }

        // The solution of A x = b from the factors.
        std::vector<float> b(n), x(n);
        for (int i = 0; i < n; ++i) b[i] = float(i + 1);
        x = b;
        LU_Back_Substitution(f, perm, x);
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += double(a(i, k)) * x[k];
            EXPECT_NEAR(s, b[i], 1e-4);
        }
    }
}

TEST_F(Lu, InversesOfRandomMatricesByBothMethods) {
    for (int n : {1, 3, 6, 10}) {
        const Matrix<float> a = random_matrix(n, 50u + unsigned(n));
        Matrix<float> inv;
        bool singular = true;
        Invert_Matrix_LU(a, inv, singular);
        ASSERT_FALSE(singular);
        expect_inverse(a, inv, 1e-4);

        // The same array as input and output.
        Matrix<float> same = a;
        Invert_Matrix_LU(same, same, singular);
        EXPECT_EQ(same.data, inv.data);

        Matrix<float> gj = a;
        Invert_Matrix_Full_Pivot(gj, n);
        expect_inverse(a, gj, 1e-4);

        // The determinant against the product of the inverse's: det A det A^-1 = 1.
        float da = 0.0f, di = 0.0f;
        Determinant_NxN_Real(a, n, da);
        Determinant_NxN_Real(inv, n, di);
        EXPECT_NEAR(double(da) * di, 1.0, 1e-4);
    }
    EXPECT_FALSE(Numerics_Error);
}

TEST_F(Lu, IdentityAndExchangeMatrices) {
    Matrix<float> id = identity(4);
    float d = 0.0f;
    bool singular = true;
    std::vector<int> perm(4, -1);
    LU_Decomposition(id, d, singular, &perm);
    EXPECT_FALSE(singular);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(id.data, identity(4).data);
    EXPECT_EQ(perm, (std::vector<int>{1, 2, 3, 4}));
    float det = 0.0f;
    Determinant_NxN_Real(identity(4), 4, det);
    EXPECT_EQ(det, 1.0f);
    Matrix<Complex_sp> cid(3, 3);
    for (int i = 0; i < 3; ++i) cid(i, i) = 1.0f;
    Determinant_NxN_Complex(cid, 3, det);
    EXPECT_EQ(det, 1.0f);

    const Matrix<float> x{{0, 1}, {1, 0}};
    Matrix<float> f = x;
    LU_Decomposition(f, d, singular, &perm);
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(perm, (std::vector<int>{2, 2, 3, 4}));  // only the leading n entries are written
    Determinant_NxN_Real(x, 2, det);
    EXPECT_EQ(det, -1.0f);
    Matrix<float> inv;
    Invert_Matrix_LU(x, inv, singular);
    EXPECT_EQ(inv.data, x.data);

    // Full pivoting takes the last of the equal pivots, (2, 1), and restores the order.
    Matrix<float> g = x;
    Invert_Matrix_Full_Pivot(g, 2);
    EXPECT_EQ(g.data, x.data);
}

TEST_F(Lu, SingularMatrices) {
    // A zero row: singular at once, nothing changed.
    const Matrix<float> zr{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}};
    Matrix<float> f = zr;
    float d = 5.0f;
    bool singular = false;
    std::vector<int> perm{7, 7, 7};
    LU_Decomposition(f, d, singular, &perm);
    EXPECT_TRUE(singular);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(f.data, zr.data);
    EXPECT_EQ(perm, (std::vector<int>{7, 7, 7}));
    Matrix<float> inv;
    Invert_Matrix_LU(zr, inv, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(inv.data, zr.data);
    float det = 1.0f;
    Determinant_NxN_Real(zr, 3, det);
    EXPECT_EQ(det, 0.0f);

    // Equal scaled candidates keep row 1; the second pivot vanishes and becomes 1e-20.
    const Matrix<float> r{{1, 2}, {2, 4}};
    Invert_Matrix_LU(r, inv, singular, &perm);
    EXPECT_TRUE(singular);
    EXPECT_EQ(inv.data, (std::vector<float>{1, 2, 2, 1.0e-20f}));
    EXPECT_EQ(perm, (std::vector<int>{1, 2}));

    // Pivots far above 1e-20 but a determinant of about 1e-40.
    Matrix<float> small = identity(4);
    for (float& v : small.data) v *= 1.0e-10f;
    Invert_Matrix_LU(small, inv, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(inv.data, small.data);

    // A non-square matrix cannot be factorised.
    Matrix<float> wide(2, 3, 1.0f);
    LU_Decomposition(wide, d, singular);
    EXPECT_TRUE(singular);
}

TEST_F(Lu, MatricesWithNonFiniteEntriesAreSingular) {
    // The fitting module inverts in place and trusts the flag: a NaN or infinite entry must
    // not come back as a successful inverse full of NaN. The matrix is left as it was.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int row, col;
    } cases[] = {{nan, 1, 0}, {inf, 1, 0}, {-inf, 0, 0}, {nan, 2, 2}, {inf, 0, 2}};
    for (const auto& c : cases) {
        Matrix<float> a{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
        a(c.row, c.col) = c.value;
        const Matrix<float> kept = a;
        bool singular = false;
        Invert_Matrix_LU(a, a, singular);
        EXPECT_TRUE(singular) << c.value << " at " << c.row << "," << c.col;
        for (std::size_t i = 0; i < a.data.size(); ++i)
            EXPECT_TRUE(a.data[i] == kept.data[i] || (std::isnan(a.data[i]) && std::isnan(kept.data[i])));
        float d = 5.0f;
        singular = false;
        LU_Decomposition(a, d, singular);
        EXPECT_TRUE(singular) << c.value << " at " << c.row << "," << c.col;
        EXPECT_EQ(d, 1.0f);
    }
}

TEST_F(Lu, DeterminantsOfLeadingBlocksAndComplexMatrices) {
    // Leading 2 x 2 block of a larger array.
    const Matrix<float> a{{3, 1, 9}, {4, 2, 9}, {9, 9, 9}, {9, 9, 9}};
    float det = 0.0f;
    Determinant_NxN_Real(a, 2, det);
    EXPECT_NEAR(det, 2.0f, 1e-6f);
    Determinant_NxN_Real(a, 0, det);
    EXPECT_EQ(det, 1.0f);

    struct Case { Matrix<Complex_sp> a; int n; float expected; };
    const Case cases[] = {
        {Matrix<Complex_sp>{{{0, 1}}}, 1, 1.0f},
        {Matrix<Complex_sp>{{{3, 4}}}, 1, 25.0f},
        // det = (1+i)(2) - (i)(1) = 2 + i: |det|^2 = 5.
        {Matrix<Complex_sp>{{{1, 1}, {0, 1}}, {{1, 0}, {2, 0}}}, 2, 5.0f},
        {Matrix<Complex_sp>(2, 2), 0, 1.0f},
    };
    for (const Case& c : cases) {
        Determinant_NxN_Complex(c.a, c.n, det);
        EXPECT_NEAR(det, c.expected, 1e-5f * c.expected);
    }

    // Beyond the single-precision range the magnitude comes out infinite, with its sign.
    Matrix<float> big(3, 3);
    big(0, 1) = 1e20f, big(1, 0) = 1e20f, big(2, 2) = 1e20f;
    Determinant_NxN_Real(big, 3, det);
    EXPECT_TRUE(std::isinf(det));
    EXPECT_LT(det, 0.0f);

    // A block larger than the array is refused.
    Determinant_NxN_Real(a, 4, det);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(Numerics_Error);
}

TEST_F(Lu, BackSubstitutionAndFullPivotDetails) {
    // The factors of the identity return b unchanged.
    std::vector<float> b{3, -1, 2};
    LU_Back_Substitution(identity(3), {1, 2, 3}, b);
    EXPECT_EQ(b, (std::vector<float>{3, -1, 2}));

    // Leading zeros of the permuted right-hand side are skipped without changing the answer.
    const Matrix<float> a = random_matrix(5, 77);
    Matrix<float> f = a;
    float d;
    bool singular;
    std::vector<int> perm;
    LU_Decomposition(f, d, singular, &perm);
    std::vector<float> e4(5, 0.0f);
    e4[4] = 1.0f;  // last unit column
    std::vector<float> x = e4;
    LU_Back_Substitution(f, perm, x);
    for (int i = 0; i < 5; ++i) {
        double s = 0.0;
        for (int k = 0; k < 5; ++k) s += double(a(i, k)) * x[k];
        EXPECT_NEAR(s, e4[i], 1e-5);
    }

    // A permutation that is too short or out of range is refused, b unchanged.
    std::vector<float> keep{1, 2, 3};
    LU_Back_Substitution(identity(3), {1, 2}, keep);
    EXPECT_TRUE(Numerics_Error);
    Clear_Numerics_Error();
    LU_Back_Substitution(identity(3), {1, 4, 3}, keep);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(keep, (std::vector<float>{1, 2, 3}));

    // Diagonal and 1 x 1 matrices.
    Matrix<float> g{{2, 0, 0}, {0, -4, 0}, {0, 0, 0.5f}};
    Invert_Matrix_Full_Pivot(g, 3);
    EXPECT_EQ(g.data, (std::vector<float>{0.5f, 0, 0, 0, -0.25f, 0, 0, 0, 2}));
    Matrix<float> one{{4}};
    Invert_Matrix_Full_Pivot(one, 1);
    EXPECT_EQ(one(0, 0), 0.25f);

    // Only the leading block is read and changed; n = 0 changes nothing.
    Matrix<float> big = random_matrix(5, 88);
    const Matrix<float> before = big;
    Invert_Matrix_Full_Pivot(big, 0);
    EXPECT_EQ(big.data, before.data);
    Invert_Matrix_Full_Pivot(big, 3);
    Matrix<float> lead(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) lead(i, j) = before(i, j);
    Matrix<float> inv3(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv3(i, j) = big(i, j);
    expect_inverse(lead, inv3, 1e-4);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (i >= 3 || j >= 3) {
                EXPECT_EQ(big(i, j), before(i, j));
            }

    Invert_Matrix_Full_Pivot(big, 6);
    EXPECT_TRUE(Numerics_Error);

    // A singular block (rows (1,2) and (2,4), the zero matrix, a rank-2 3 x 3 in the
    // leading block) gave inf and NaN without a word: it is left as it was and said.
    for (const Matrix<float>& m : {Matrix<float>{{1, 2}, {2, 4}}, Matrix<float>{{0, 0}, {0, 0}},
                                   Matrix<float>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}) {
        Matrix<float> work = m;
        Clear_Numerics_Error();
        Invert_Matrix_Full_Pivot(work, m.rows);
        EXPECT_TRUE(Numerics_Error) << m.rows;
        EXPECT_EQ(work.data, m.data);
    }
    Matrix<float> not_finite{{1, 0}, {0, std::numeric_limits<float>::infinity()}};
    Clear_Numerics_Error();
    Invert_Matrix_Full_Pivot(not_finite, 2);
    EXPECT_TRUE(Numerics_Error);
}
