// Symmetric and Hermitian eigenproblems against A v = lambda v, orthonormality and known cases.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;
using LTMD::Complex_sp;
using LTMD::Matrix;

namespace {

// Fixture that clears the library's shared error flag and message around each test. Both outlive a
// call, so an error provoked on purpose in one test would otherwise still be set when the next one
// checks Numerics_Error.
class Eigen : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

// Draws the lower triangle row by row and stores each value on both sides of the diagonal, so the
// symmetry is exact, not merely within rounding. The same n and seed give the same matrix, with
// elements between -1 and 1.
Matrix<float> random_symmetric(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Matrix<float> a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a(i, j) = a(j, i) = u(gen);
    return a;
}

// The diagonal gets a zero imaginary part, and each element below it is mirrored as its conjugate,
// which makes the matrix exactly Hermitian. Its eigenvalues are therefore real and fit the float
// vector that Diagonalize_HERM fills.
Matrix<Complex_sp> random_hermitian(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Matrix<Complex_sp> a(n, n);
    for (int i = 0; i < n; ++i) {
        a(i, i) = Complex_sp(u(gen), 0.0f);
        for (int j = 0; j < i; ++j) {
            a(i, j) = Complex_sp(u(gen), u(gen));
            a(j, i) = std::conj(a(i, j));
        }
    }
    return a;
}

// Checks A v_k = lambda_k v_k, orthonormal columns and decreasing order, in double precision.
void expect_eigensystem(const Matrix<float>& a, int n, const std::vector<float>& lambda,
                        const Matrix<float>& v, double tol) {
    // Equal neighbours pass, since a repeated eigenvalue is legitimate. With n = 1 there is no
    // pair to compare.
    for (int k = 0; k + 1 < n; ++k) EXPECT_GE(lambda[k], lambda[k + 1]);
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            // The sum is kept in double so that the residual shows the error of the float results
            // and not rounding added by the check itself.
            double av = 0.0;
            for (int j = 0; j < n; ++j) av += double(a(i, j)) * v(j, k);
            EXPECT_NEAR(av, double(lambda[k]) * v(i, k), tol) << "k=" << k << " i=" << i;
        }
        // l covers the whole range, so l == k tests unit length and every other l tests
        // orthogonality.
        for (int l = 0; l < n; ++l) {
            double dot = 0.0;
            for (int i = 0; i < n; ++i) dot += double(v(i, k)) * v(i, l);
            EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, tol);
        }
    }
}

}  // namespace

TEST_F(Eigen, RandomSymmetricMatricesSatisfyTheEigenEquation) {
    for (int n : {2, 3, 5, 8, 13}) {
        for (unsigned seed : {1u, 7u, 42u}) {
            const Matrix<float> a = random_symmetric(n, seed);
            std::vector<float> lambda(n);
            Matrix<float> v(n, n);
            Diagonalize_SYMM(a, n, lambda, &v);
            ASSERT_FALSE(Numerics_Error) << Numerics_Error_Message;
            // The tolerance grows with the order because more rounded terms enter each sum: 4e-5
            // for n = 2, 2.6e-4 for n = 13.
            expect_eigensystem(a, n, lambda, v, 2e-5 * n);

            // Eigenvalues without vectors come from the other kernels and must agree.
            std::vector<float> only(n);
            // Leaving out the matrix pointer asks for eigenvalues alone.
            Diagonalize_SYMM(a, n, only);
            for (int k = 0; k < n; ++k) EXPECT_NEAR(only[k], lambda[k], 1e-5 * n);
            // The trace is the sum of the eigenvalues.
            double trace = 0.0, sum = 0.0;
            for (int k = 0; k < n; ++k) trace += a(k, k), sum += lambda[k];
            EXPECT_NEAR(trace, sum, 1e-5 * n);
        }
    }
}

TEST_F(Eigen, KnownSmallCases) {
    // n = 1: the element itself and the eigenvector (1).
    std::vector<float> l1(1);
    Matrix<float> v1(1, 1);
    Diagonalize_SYMM(Matrix<float>{{-2.5f}}, 1, l1, &v1);
    EXPECT_EQ(l1[0], -2.5f);
    EXPECT_EQ(v1(0, 0), 1.0f);

    // A diagonal matrix is left alone; only the sort moves the unit vectors.
    const Matrix<float> diag{{1, 0, 0}, {0, 3, 0}, {0, 0, 2}};
    std::vector<float> l3(3);
    Matrix<float> v3(3, 3);
    // The unsorted eigenvalues are 1, 3, 2 with unit vectors e0, e1, e2. Descending order takes
    // them as 3, 2, 1, so the columns become e1, e2, e0, which is the matrix expected below.
    Diagonalize_SYMM(diag, 3, l3, &v3);
    EXPECT_EQ(l3, (std::vector<float>{3, 2, 1}));
    const Matrix<float> expected{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    // Exact comparison is possible because the vectors of a diagonal matrix are only moved, never
    // rotated, so no rounding enters.
    EXPECT_EQ(v3.data, expected.data);

    // One QL sweep with s = c = 1/sqrt(2).
    std::vector<float> l2(2);
    Matrix<float> v2(2, 2);
    Diagonalize_SYMM(Matrix<float>{{2, 1}, {1, 2}}, 2, l2, &v2);
    EXPECT_NEAR(l2[0], 3.0f, 1e-6f);
    EXPECT_NEAR(l2[1], 1.0f, 1e-6f);
    // An eigenvector is determined only up to its sign. The magnitude is checked here, and the
    // next two lines compare components within a column: equal for eigenvalue 3, along (1, 1), and
    // opposite for eigenvalue 1, along (1, -1).
    EXPECT_NEAR(std::fabs(v2(0, 0)), 0.7071068f, 1e-6f);
    EXPECT_NEAR(v2(0, 0), v2(1, 0), 1e-6f);
    EXPECT_NEAR(v2(0, 1), -v2(1, 1), 1e-6f);
}

TEST_F(Eigen, OnlyTheLowerTriangleOfTheLeadingBlockIsRead) {
    const int n = 6;
    const Matrix<float> sym = random_symmetric(n, 3);
    // The array is 8 by 7 for a problem of order 6. Its two dimensions differ from n and from each
    // other, so an index computed with the wrong extent would pick up a 99 or a misplaced element.
    Matrix<float> junk(n + 2, n + 1, 99.0f);  // larger array, garbage upper triangle
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) junk(i, j) = sym(i, j);
    const Matrix<float> copy = junk;

    // The fill values 7 and 5 differ from anything the call should leave there, so the checks
    // below can tell a zeroed entry from an untouched one.
    std::vector<float> la(n), lb(n + 3, 7.0f);
    Matrix<float> va(n, n), vb(n + 1, n + 1, 5.0f);
    Diagonalize_SYMM(sym, n, la, &va);
    Diagonalize_SYMM(junk, n, lb, &vb);
    EXPECT_EQ(junk.data, copy.data);  // input unchanged
    // Both calls see the same lower triangle and should do the same arithmetic, hence equality to
    // the last bit and no tolerance.
    for (int k = 0; k < n; ++k) EXPECT_EQ(la[k], lb[k]);
    for (int k = n; k < n + 3; ++k) EXPECT_EQ(lb[k], 0.0f);  // zeros after entry n
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) EXPECT_EQ(va(i, j), vb(i, j));
        EXPECT_EQ(vb(i, n), 5.0f);  // outside the leading block: untouched
    }
}

TEST_F(Eigen, DimensionErrorsAndShortOutputs) {
    std::vector<float> lambda(5, 1.0f);
    Matrix<float> v(4, 4, 2.0f);
    Diagonalize_SYMM(Matrix<float>(3, 3, 1.0f), 4, lambda, &v);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message,
              " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
    // All five entries are zeroed although n is 4, while the eigenvector matrix keeps its fill
    // value. After a refused call a caller finds zeros in the one and old contents in the other.
    EXPECT_EQ(lambda, std::vector<float>(5, 0.0f));
    EXPECT_EQ(v.data, std::vector<float>(16, 2.0f));

    std::vector<float> lh(2, 1.0f);
    // Four rows but three columns: the smaller dimension decides, so this is refused as well.
    Diagonalize_HERM(Matrix<Complex_sp>(4, 3), 4, lh);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message,
              " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");
    // The vector is shorter than n, yet a refused call zeroes it at its own length and does not
    // lengthen it.
    EXPECT_EQ(lh, std::vector<float>(2, 0.0f));

    // n = 0: no error, the eigenvalue vector zeroed.
    Set_Numerics_Error("old");
    Diagonalize_SYMM(Matrix<float>(2, 2, 1.0f), 0, lambda);
    // The error set just before is gone, so a successful call also resets the state left by an
    // earlier one.
    EXPECT_FALSE(Numerics_Error);
    EXPECT_EQ(lambda, std::vector<float>(5, 0.0f));

    // Outputs too short for n are lengthened rather than overrun.
    std::vector<float> empty;
    Matrix<float> small;
    Diagonalize_SYMM(Matrix<float>{{2, 1}, {1, 2}}, 2, empty, &small);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_NEAR(empty[0], 3.0f, 1e-6f);
    EXPECT_EQ(small.rows, 2);
    EXPECT_EQ(small.cols, 2);
}

TEST_F(Eigen, HermitianMatrices) {
    // Rows (2, -i) and (i, 2): eigenvalues 3 and 1.
    const Matrix<Complex_sp> h{{{2, 0}, {0, -1}}, {{0, 1}, {2, 0}}};
    std::vector<float> l(2);
    Matrix<Complex_sp> v(2, 2);
    Diagonalize_HERM(h, 2, l, &v);
    ASSERT_FALSE(Numerics_Error);
    EXPECT_NEAR(l[0], 3.0f, 1e-6f);
    EXPECT_NEAR(l[1], 1.0f, 1e-6f);

    for (int n : {1, 3, 6}) {
        const Matrix<Complex_sp> a = random_hermitian(n, 11u + unsigned(n));
        std::vector<float> lambda(n);
        Matrix<Complex_sp> z(n, n);
        Diagonalize_HERM(a, n, lambda, &z);
        ASSERT_FALSE(Numerics_Error);
        for (int k = 0; k < n; ++k) {
            if (k + 1 < n) {
                EXPECT_GE(lambda[k], lambda[k + 1]);
            }
            double norm = 0.0;
            for (int i = 0; i < n; ++i) {
                std::complex<double> az = 0.0;
                for (int j = 0; j < n; ++j)
                    az += std::complex<double>(a(i, j)) * std::complex<double>(z(j, k));
                const std::complex<double> lz = double(lambda[k]) * std::complex<double>(z(i, k));
                // The modulus of the complex difference covers the real and imaginary parts in one
                // check.
                EXPECT_NEAR(std::abs(az - lz), 0.0, 2e-5 * n);
                norm += std::norm(z(i, k));
            }
            EXPECT_NEAR(norm, 1.0, 1e-5);
        }
    }

    // A real symmetric matrix gives the same eigenvalues through both drivers.
    const int n = 5;
    // With zero imaginary parts a symmetric matrix is also Hermitian, so the two drivers can be
    // checked against each other without knowing the eigenvalues in advance.
    const Matrix<float> s = random_symmetric(n, 5);
    Matrix<Complex_sp> c(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) c(i, j) = s(i, j);
    std::vector<float> ls(n), lc(n);
    Diagonalize_SYMM(s, n, ls);
    Diagonalize_HERM(c, n, lc);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(ls[k], lc[k], 1e-5f);
}

TEST_F(Eigen, DoubleHermitianEigenvalueGivesUnitEigenvectors) {
    // diag(2, 2, 5) rotated by a unitary matrix keeps the double eigenvalue 2.
    const float c = 0.6f, s = 0.8f;
    // The lower block has the diagonal 3.92 and 3.08 and off-diagonal elements of modulus 1.44.
    // Its trace is 7 and its determinant 12.0736 - 2.0736 = 10, which gives the eigenvalues 5 and
    // 2; the isolated first element supplies the second 2.
    const Matrix<Complex_sp> a{{{2, 0}, {0, 0}, {0, 0}},
                               {{0, 0}, {c * c * 2 + s * s * 5, 0}, {0, c * s * (5 - 2)}},
                               {{0, 0}, {0, -c * s * (5 - 2)}, {s * s * 2 + c * c * 5, 0}}};
    std::vector<float> l(3);
    Matrix<Complex_sp> z(3, 3);
    Diagonalize_HERM(a, 3, l, &z);
    EXPECT_NEAR(l[0], 5.0f, 1e-5f);
    EXPECT_NEAR(l[1], 2.0f, 1e-5f);
    EXPECT_NEAR(l[2], 2.0f, 1e-5f);
    // Descending order puts 5 in column 0, so columns 1 and 2 are the ones that belong to the
    // double eigenvalue.
    for (int k = 1; k < 3; ++k) {
        double norm = 0.0;
        for (int i = 0; i < 3; ++i) {
            Complex_sp az = 0.0f;
            for (int j = 0; j < 3; ++j) az += a(i, j) * z(j, k);
            EXPECT_NEAR(std::abs(az - 2.0f * z(i, k)), 0.0f, 1e-5f);
            norm += std::norm(z(i, k));
        }
        EXPECT_NEAR(norm, 1.0, 1e-5);
    }
}

TEST_F(Eigen, KernelsOnATridiagonalMatrix) {
    // The -1, 2, -1 matrix of order n: eigenvalues 2 - 2 cos(k pi / (n + 1)).
    const int n = 7;
    std::vector<float> d(n, 2.0f), e(n, -1.0f);
    // e[i] couples rows i - 1 and i, so e[0] has no place in the matrix; the reduction below also
    // returns it as zero.
    e[0] = 0.0f;
    Matrix<float> z(n, n);
    for (int i = 0; i < n; ++i) z(i, i) = 1.0f;
    Set_Numerics_Error("old");
    TQLI2(d, e, n, z);
    EXPECT_FALSE(Numerics_Error);
    Matrix<float> v = z;
    // The kernel's own order is not relied on. The last argument, 1, makes the sort move the
    // columns of v along with the values.
    Sort_Eigenvalues_Descending(d, v, n, 1);
    // The formula rises with its index while d is sorted downwards, hence n - k: k = 0 uses index
    // 7 and gives about 3.848, k = 6 uses index 1 and gives about 0.152.
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(d[k], 2.0 - 2.0 * std::cos((n - k) * std::numbers::pi / (n + 1)), 1e-5);

    // Reduction with vectors: Q T Q^T reproduces A.
    const Matrix<float> a = random_symmetric(n, 9);
    // The reduction works in place, taking the matrix in q and leaving the orthogonal factor
    // there, so a is kept for the comparison.
    Matrix<float> q = a;
    std::vector<float> dd, ee;  // lengthened by the reduction
    Tridiagonalize_Householder_Vectors(q, n, dd, ee);
    ASSERT_EQ(dd.size(), std::size_t(n));
    EXPECT_EQ(ee[0], 0.0f);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                // Row k of T has at most three nonzero elements: dd[k] on the diagonal, ee[k] to
                // its left and ee[k + 1] to its right. The two conditions drop the neighbours that
                // fall outside the matrix.
                double tkj = 0.0;  // (T Q^T)(k, j)
                tkj += double(dd[k]) * q(j, k);
                if (k > 0) tkj += double(ee[k]) * q(j, k - 1);
                if (k + 1 < n) tkj += double(ee[k + 1]) * q(j, k + 1);
                sum += double(q(i, k)) * tkj;
            }
            EXPECT_NEAR(sum, a(i, j), 1e-5);
        }
    }
    Matrix<float> b = a;
    std::vector<float> d2(n), e2(n);
    Tridiagonalize_Householder(b, n, d2, e2);
    // The off-diagonal elements are compared with their signs, so both reductions must agree on
    // the sign convention as well as on the magnitudes.
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(d2[i], dd[i], 1e-5f);
        EXPECT_NEAR(e2[i], ee[i], 1e-5f);
    }
}

TEST_F(Eigen, NonConvergenceAndShortInputsAreReported) {
    // An infinite diagonal entry never lets the off-diagonal element become negligible.
    std::vector<float> d{1.0f, INFINITY, 3.0f}, e{0.0f, 1.0f, 1.0f};
    TQLI1(d, e, 3);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message, " Too many iterations in TQLI1");

    std::vector<float> d2{1.0f, NAN}, e2{0.0f, 1.0f};
    Matrix<float> z(2, 2);
    TQLI2(d2, e2, 2, z);
    EXPECT_TRUE(Numerics_Error);
    // The message names the kernel, which tells this failure apart from the TQLI1 one above.
    EXPECT_EQ(Numerics_Error_Message, " Too many iterations in TQLI2");

    // Inputs shorter than n are refused instead of overrun.
    std::vector<float> shortd(2), shorte(3);
    TQLI1(shortd, shorte, 3);
    EXPECT_TRUE(Numerics_Error);
}

TEST_F(Eigen, SortKeepsTheLastOfEqualLargestValues) {
    std::vector<float> d{1.0f, 4.0f, 4.0f, 2.0f};
    Matrix<float> v4(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) v4(i, j) = float(10 * i + j);
    // Each element encodes its row and column as 10 * i + j, so a moved column can be recognised:
    // column 2 reads 2, 12, 22, 32.
    const Matrix<float> before = v4;
    std::vector<float> d0 = d;
    // With 0 as the last argument only the values are sorted and the matrix must stay as it was.
    // The sort runs on a copy, so the second call below starts from unsorted values again.
    Sort_Eigenvalues_Descending(d0, v4, 4, 0);
    EXPECT_EQ(d0, (std::vector<float>{4, 4, 2, 1}));
    EXPECT_EQ(v4.data, before.data);

    Sort_Eigenvalues_Descending(d, v4, 4, 1);
    EXPECT_EQ(d, (std::vector<float>{4, 4, 2, 1}));
    // Column 2 (the later 4) came to the front.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v4(i, 0), before(i, 2));
}

namespace {

using Cd = std::complex<double>;

// A unitary matrix from complex Gram-Schmidt on seeded random columns, in double precision.
std::vector<std::vector<Cd>> random_unitary(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // q[k] is the k-th column and q[k][i] its component i, the reverse of the row-first indexing
    // used by Matrix.
    std::vector<std::vector<Cd>> q;
    while (int(q.size()) < n) {
        std::vector<Cd> v(static_cast<std::size_t>(n));
        for (Cd& x : v) x = Cd(u(gen), u(gen));
        for (const auto& p : q) {
            // The projection is taken from v as already reduced by the earlier columns, which
            // loses less orthogonality to rounding than projecting the original vector. The
            // conjugate belongs on p; without it the subtraction would not make complex vectors
            // orthogonal.
            Cd dot = 0.0;
            for (int k = 0; k < n; ++k) dot += std::conj(p[k]) * v[k];
            for (int k = 0; k < n; ++k) v[k] -= dot * p[k];
        }
        double norm = 0.0;
        for (const Cd& x : v) norm += std::norm(x);
        for (Cd& x : v) x /= std::sqrt(norm);
        q.push_back(v);
    }
    return q;
}

// U diag(values) U^H, with the columns of U given by random_unitary (or the identity).
Matrix<Complex_sp> hermitian_with_spectrum(const std::vector<double>& values, unsigned seed) {
    const int n = int(values.size());
    // Seed 0 selects the identity, which yields a plain diagonal matrix in the order given; any
    // other seed rotates it.
    const auto q = seed ? random_unitary(n, seed) : std::vector<std::vector<Cd>>{};
    Matrix<Complex_sp> a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Cd s = 0.0;
            for (int k = 0; k < n; ++k) {
                const Cd ui = seed ? q[k][i] : Cd(i == k ? 1.0 : 0.0);
                const Cd uj = seed ? q[k][j] : Cd(j == k ? 1.0 : 0.0);
                s += ui * values[k] * std::conj(uj);
            }
            // Rounding to single precision happens only here, after the whole sum, so the matrix
            // keeps the requested spectrum to about float accuracy.
            a(i, j) = Complex_sp(float(s.real()), float(s.imag()));
        }
    return a;
}

}  // namespace

// Repeated eigenvalues: the returned vectors must still be an orthonormal basis in the
// complex sense, <z_k, z_l> = delta_kl, besides A z = lambda z.
TEST_F(Eigen, HermitianEigenvectorsAreOrthonormalWithRepeatedEigenvalues) {
    // The spectrum is listed in descending order whatever order built the matrix, because it is
    // compared index by index: {2, 2, 5} is expected back as {5, 2, 2}. An empty one skips that
    // comparison and leaves the checks on the vectors.
    struct Case { const char* name; Matrix<Complex_sp> a; std::vector<double> spectrum; };
    const std::vector<Case> cases = {
        {"I2", hermitian_with_spectrum({1, 1}, 0), {1, 1}},
        {"diag(3,3,1)", hermitian_with_spectrum({3, 3, 1}, 0), {3, 3, 1}},
        {"zero 3x3", hermitian_with_spectrum({0, 0, 0}, 0), {0, 0, 0}},
        {"rotated diag(2,2,5)", hermitian_with_spectrum({2, 2, 5}, 7), {5, 2, 2}},
        {"rotated diag(-1,4,4,4,-1)", hermitian_with_spectrum({-1, 4, 4, 4, -1}, 21), {4, 4, 4, -1, -1}},
        {"rotated diag(1..6)", hermitian_with_spectrum({6, 5, 4, 3, 2, 1}, 3), {6, 5, 4, 3, 2, 1}},
        // Close but distinct eigenvalues, and a triple one in a larger matrix.
        {"rotated diag(3,1+3e-6,1)", hermitian_with_spectrum({3, 1 + 3e-6, 1}, 5), {3, 1 + 3e-6, 1}},
        {"rotated diag(7,-2,-2,0.5,-2,7,3,1)", hermitian_with_spectrum({7, -2, -2, 0.5, -2, 7, 3, 1}, 13),
         {7, 7, 3, 1, 0.5, -2, -2, -2}},
        {"random Hermitian 4x4", random_hermitian(4, 99), {}},
    };
    for (const auto& c : cases) {
        const int n = c.a.rows;
        std::vector<float> lambda(n);
        Matrix<Complex_sp> z(n, n);
        Diagonalize_HERM(c.a, n, lambda, &z);
        ASSERT_FALSE(Numerics_Error) << c.name;
        for (int k = 0; k < int(c.spectrum.size()); ++k) EXPECT_NEAR(lambda[k], c.spectrum[k], 1e-5) << c.name;
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < n; ++i) {
                Cd az = 0.0;
                for (int j = 0; j < n; ++j) az += Cd(c.a(i, j)) * Cd(z(j, k));
                EXPECT_NEAR(std::abs(az - double(lambda[k]) * Cd(z(i, k))), 0.0, 2e-5 * n) << c.name << " k=" << k;
            }
            for (int l = 0; l < n; ++l) {
                Cd dot = 0.0;
                for (int i = 0; i < n; ++i) dot += std::conj(Cd(z(i, k))) * Cd(z(i, l));
                // This is the check that repeated eigenvalues need. Two parallel unit vectors for
                // the same eigenvalue would satisfy both the eigen equation and the norm, and only
                // their product, near 1 where 0 is due, gives them away.
                EXPECT_NEAR(std::abs(dot - (k == l ? 1.0 : 0.0)), 0.0, 1e-5) << c.name << " <z" << k << ",z" << l << ">";
            }
        }
    }
}

// A matrix of small elements has the eigenvalues of the same matrix at unit scale, scaled,
// with and without eigenvectors (its elements are not taken for zero).
TEST_F(Eigen, SmallMatricesGiveScaledEigenvalues) {
    const int n = 6;
    const Matrix<float> unit = random_symmetric(n, 11u);
    std::vector<float> reference(n);
    Diagonalize_SYMM(unit, n, reference);
    for (float scale : {1e-10f, 1e-12f, 1e-14f, 1e-16f}) {
        // A positive factor multiplies the eigenvalues and leaves the eigenvectors unchanged. Even
        // at 1e-16 the square of a typical element is near 1e-32, still within the normal float
        // range.
        Matrix<float> a = unit;
        for (float& x : a.data) x *= scale;
        std::vector<float> lambda(n), only(n);
        Matrix<float> v(n, n);
        Diagonalize_SYMM(a, n, lambda, &v);
        EXPECT_FALSE(Numerics_Error) << scale;
        Diagonalize_SYMM(a, n, only);
        EXPECT_FALSE(Numerics_Error) << scale;
        for (int k = 0; k < n; ++k) {
            // Dividing first is essential. At scale 1e-16 the eigenvalues are below 1e-15, and an
            // absolute tolerance of 1e-5 on the raw values would accept anything, zero included.
            EXPECT_NEAR(lambda[k] / scale, reference[k], 1e-5f) << scale << " k=" << k;
            EXPECT_NEAR(only[k] / scale, reference[k], 1e-5f) << scale << " k=" << k;
        }
        // Brought back to unit scale only now, since the loop above does its own division.
        for (float& x : lambda) x /= scale;
        expect_eigensystem(unit, n, lambda, v, 1e-4);  // v against the unit-scale matrix
    }
}
