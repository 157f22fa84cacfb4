// Jacobi eigensolver for symmetric 3x3 matrices.
#include <gtest/gtest.h>

#include <random>

#include "library/maths/vector_geometry.hpp"

using namespace LTMD_Vector_Geometry;

namespace {
// The library reports failure through the globals Vector_Geometry_Error and
// Vector_Geometry_Error_Message, so clearing them on both sides of each test keeps one test's
// failure from showing up in the next.
class Jacobi : public ::testing::Test {
protected:
    void SetUp() override { Clear_Vector_Geometry_Error(); }
    void TearDown() override { Clear_Vector_Geometry_Error(); }
};

// Eigenvectors are the columns of v, while expected_columns lists one eigenvector per row for
// readability; hence the swapped indices.
void expect_columns(const Mat3<float>& v, const Mat3<float>& expected_columns, float tol) {
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i][k], expected_columns[k][i], tol) << "column " << k << " row " << i;
}
}  // namespace

TEST_F(Jacobi, EigenvaluesComeUnsorted) {
    struct Case { Mat3<float> a; Vec3<float> values; };
    // The first two matrices share the eigenvalues 3 - sqrt(3), 3 and 3 + sqrt(3), but reversing
    // the diagonal reverses the expected order. The third gives 2 + sqrt(2), 2 - sqrt(2) and the
    // untouched 5, which is in neither ascending nor descending order.
    const Case cases[] = {
        {{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}}, {1.267949f, 3.0f, 4.732051f}},
        {{{{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}}, {4.732051f, 3.0f, 1.267949f}},
        {{{{3, 1, 0}, {1, 1, 0}, {0, 0, 5}}}, {3.4142137f, 0.5857865f, 5.0f}},
    };
    for (const Case& c : cases) {
        Vec3<float> w;
        Mat3<float> v;
        Eigen_Symmetric_3x3_Jacobi(c.a, w, v);
        EXPECT_FALSE(Vector_Geometry_Error);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], c.values[k], 2e-6f) << k;
    }
}

TEST_F(Jacobi, EigenvectorSigns) {
    Vec3<float> w;
    Mat3<float> v;
    Eigen_Symmetric_3x3_Jacobi({{{3, 1, 0}, {1, 1, 0}, {0, 0, 5}}}, w, v);
    // An eigenvector's sign is arbitrary mathematically, so this pins the solver's choice: the
    // upper 2x2 block is a reflection (determinant -1), not a rotation.
    expect_columns(v, {{{0.9238796f, 0.3826834f, 0}, {0.3826834f, -0.9238796f, 0}, {0, 0, 1}}}, 1e-6f);

    // Equal diagonal elements get 45-degree reflections even with nothing to annihilate.
    Eigen_Symmetric_3x3_Jacobi({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, w, v);
    EXPECT_FALSE(Vector_Geometry_Error);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], 1.0f, 1e-6f);
    // Any orthonormal basis diagonalises the identity; these numbers fix the particular one the
    // solver builds.
    expect_columns(v, {{{0.5f, 0.5f, 0.7071068f}, {0.8535533f, -0.1464466f, -0.5f}, {0.1464466f, -0.8535533f, 0.5f}}},
                   1e-6f);
}

TEST_F(Jacobi, OnlyTheUpperTriangleIsRead) {
    Vec3<float> w;
    Mat3<float> v;
    // The upper triangle is already diagonal, so the 7, -1 and 5 below it would change the results
    // if they were read.
    Eigen_Symmetric_3x3_Jacobi({{{2, 0, 0}, {7, 3, 0}, {-1, 5, 4}}}, w, v);
    EXPECT_FALSE(Vector_Geometry_Error);
    EXPECT_EQ(w, (Vec3<float>{2, 3, 4}));
    EXPECT_EQ(v, (Mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST_F(Jacobi, ZeroMatrixNeverConverges) {
    // The nonzero start values show that the zeros expected below were written by the failing
    // call.
    Vec3<float> w{9, 9, 9};
    Mat3<float> v;
    Eigen_Symmetric_3x3_Jacobi(Mat3<float>{}, w, v);
    EXPECT_TRUE(Vector_Geometry_Error);
    EXPECT_EQ(Vector_Geometry_Error_Message, " Convergence not reached in diagonalization");
    EXPECT_EQ(w, (Vec3<float>{0, 0, 0}));
    // A later successful call clears the error.
    Eigen_Symmetric_3x3_Jacobi({{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}, w, v);
    EXPECT_FALSE(Vector_Geometry_Error);
}

// A v = lambda v with orthonormal v, for random symmetric matrices such as displacement tensors.
TEST_F(Jacobi, EigenPairsOfRandomSymmetricMatrices) {
    std::mt19937 gen(21);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int t = 0; t < 200; ++t) {
        Mat3<float> a;
        // Both halves are filled because the residual check below multiplies by the full matrix.
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j) a[i][j] = a[j][i] = d(gen);
        if (t % 4 == 0) a[0][0] = a[1][1];  // equal diagonal elements on the way
        Vec3<float> w;
        Mat3<float> v;
        Eigen_Symmetric_3x3_Jacobi(a, w, v);
        ASSERT_FALSE(Vector_Geometry_Error) << t;
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) {
                // Row i of A times eigenvector k, which must equal that eigenvector's component i
                // scaled by w[k].
                const float av = a[i][0] * v[0][k] + a[i][1] * v[1][k] + a[i][2] * v[2][k];
                EXPECT_NEAR(av, w[k] * v[i][k], 2e-5f) << t;
            }
            for (int l = 0; l < 3; ++l) {
                const float dot = v[0][k] * v[0][l] + v[1][k] * v[1][l] + v[2][k] * v[2][l];
                EXPECT_NEAR(dot, k == l ? 1.0f : 0.0f, 2e-6f) << t;
            }
        }
        // The trace equals the sum of the eigenvalues, whatever their order.
        EXPECT_NEAR(w[0] + w[1] + w[2], a[0][0] + a[1][1] + a[2][2], 1e-5f);
    }
}

// A matrix of small elements (displacement tensors in other units, say) is diagonalised as
// well as the same matrix at unit scale: its eigenvalues are the scaled ones.
TEST_F(Jacobi, SmallMatricesAreDiagonalisedLikeScaledOnes) {
    const Mat3<float> unit{{{0.9f, -0.4f, 0.3f}, {-0.4f, 0.5f, 0.2f}, {0.3f, 0.2f, 0.7f}}};
    Vec3<float> w1;
    Mat3<float> v1;
    Eigen_Symmetric_3x3_Jacobi(unit, w1, v1);
    ASSERT_FALSE(Vector_Geometry_Error);
    // At 1e-12 the largest off-diagonal element is 4e-13, which a fixed absolute cutoff could
    // mistake for zero and leave undiagonalised.
    for (float scale : {1e-4f, 1e-6f, 1e-7f, 1e-9f, 1e-12f}) {
        Mat3<float> a;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] = unit[i][j] * scale;
        Vec3<float> w;
        Mat3<float> v;
        Eigen_Symmetric_3x3_Jacobi(a, w, v);
        EXPECT_FALSE(Vector_Geometry_Error) << scale;
        for (int k = 0; k < 3; ++k) {
            // Dividing by scale keeps the tolerance relative; the raw values at 1e-9 would pass a
            // 1e-5 tolerance even if wrong. Comparing index by index also requires the same
            // eigenvalue order at every scale.
            EXPECT_NEAR(w[k] / scale, w1[k], 1e-5f) << scale << " value " << k;
            for (int i = 0; i < 3; ++i) {
                const float av = a[i][0] * v[0][k] + a[i][1] * v[1][k] + a[i][2] * v[2][k];
                EXPECT_NEAR(av / scale, w[k] / scale * v[i][k], 1e-5f) << scale << " pair " << k;
            }
        }
    }
}
