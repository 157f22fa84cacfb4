// 3-vector and 3x3 matrix products, determinants and inverses.
#include <gtest/gtest.h>

#include <random>

#include "library/maths/vector_geometry.hpp"

using namespace LTMD_Vector_Geometry;

namespace {
// The tolerance and the error flag with its message are globals of the geometry library. They are
// cleared before and after each test, so a value set in one test cannot change the outcome of
// another.
class VectorProducts : public ::testing::Test {
protected:
    void SetUp() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
    void TearDown() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
};

// Row by column product, with the first index as the row. The order matters to callers:
// multiply(inverse, a) tests the inverse from the left.
template <class T> Mat3<T> multiply(const Mat3<T>& a, const Mat3<T>& b) {
    // The empty braces zero the nine elements. The innermost loop adds to them and would otherwise
    // start from indeterminate values.
    Mat3<T> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
// Works for real and complex T alike, as it uses plain products and sums without conjugation. That
// is what lets it be compared with the cross product routines below.
template <class T> Vec3<T> mat_vec(const Mat3<T>& m, const Vec3<T>& w) {
    return {m[0][0] * w[0] + m[0][1] * w[1] + m[0][2] * w[2], m[1][0] * w[0] + m[1][1] * w[1] + m[1][2] * w[2],
            m[2][0] * w[0] + m[2][1] * w[1] + m[2][2] * w[2]};
}
}  // namespace

TEST_F(VectorProducts, ToleranceSetAndReset) {
    Set_Tolerance_3D(0.001f);
    EXPECT_EQ(Vector_Geometry_Tolerance, 0.001f);
    // A negative tolerance is stored as given, without clamping or change of sign.
    Set_Tolerance_3D(-2.0f);
    EXPECT_EQ(Vector_Geometry_Tolerance, -2.0f);
    Reset_Tolerance_3D();
    EXPECT_EQ(Vector_Geometry_Tolerance, 1.0e-5f);
}

TEST_F(VectorProducts, CrossAndTripleProducts) {
    EXPECT_EQ(Vector_Cross_Product_Integer({1, 0, 0}, {0, 1, 0}), (Vec3<int>{0, 0, 1}));
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(Vector_Cross_Product_Integer({1, 2, 3}, {4, 5, 6}), (Vec3<int>{-3, 6, -3}));
    EXPECT_EQ(Vector_Cross_Product_Real({1, 2, 3}, {4, 5, 6}), (Vec3<float>{-3, 6, -3}));
    EXPECT_EQ(Vector_Cross_Product_Double({0, 1, 0}, {0, 0, 1}), (Vec3<double>{1, 0, 0}));
    // Complex: plain products, no conjugation: i e1 x i e2 = -e3.
    const Complex_sp i(0, 1), o(0, 0);
    // The third component is i*i = -1. A conjugated product would give +1 here. Zeros that come
    // out with a minus sign still compare equal to o.
    EXPECT_EQ(Vector_Cross_Product_Complex({i, o, o}, {o, i, o}), (Vec3<Complex_sp>{o, o, Complex_sp(-1, 0)}));
    const Complex_dp j(0, 1), z(0, 0);
    EXPECT_EQ(Vector_Cross_Product_Complex_Double({j, z, z}, {z, j, z}), (Vec3<Complex_dp>{z, z, Complex_dp(-1, 0)}));

    EXPECT_EQ(Scalar_Triple_Product_Integer({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
    // Exchanging the first two vectors turns a right-handed set into a left-handed one, so the
    // sign flips.
    EXPECT_EQ(Scalar_Triple_Product_Integer({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1);
    // a . (b x c) = 1*(50 - 48) + 2*(42 - 40) + 3*(32 - 35) = 2 + 4 - 9 = -3.
    EXPECT_EQ(Scalar_Triple_Product_Integer({1, 2, 3}, {4, 5, 6}, {7, 8, 10}), -3);
    // The vectors form a lower triangular matrix, so the result is the product of its diagonal,
    // 2*3*4 = 24, whatever stands below it.
    EXPECT_FLOAT_EQ(Scalar_Triple_Product_Real({2, 0, 0}, {0.5f, 3, 0}, {1, 1, 4}), 24.0f);
}

TEST_F(VectorProducts, DeterminantsAgreeWithTripleProduct) {
    // The rows are the three vectors of the integer triple product in the previous test, so the
    // two routines must agree on -3.
    const Mat3<int> m{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
    EXPECT_EQ(Determinant_3x3_Integer(m), -3);
    EXPECT_EQ(Determinant_3x3_Integer({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}), 1);
    // The first and third rows add up to twice the second, and integer arithmetic gives an exact
    // zero: -3 + 12 - 9.
    EXPECT_EQ(Determinant_3x3_Integer({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}), 0);
    EXPECT_FLOAT_EQ(Determinant_3x3_Real({{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}}), -3.0f);
    // A fixed seed repeats the same matrices from run to run, so a failure can be reproduced.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    for (int t = 0; t < 50; ++t) {
        Mat3<float> a;
        for (auto& row : a)
            for (float& x : row) x = d(gen);
        // The elements are at most 2 in size, so a product of three is at most 8. The bound leaves
        // room for the rounding of two routines that may order their operations differently.
        EXPECT_NEAR(Determinant_3x3_Real(a), Scalar_Triple_Product_Real(a[0], a[1], a[2]), 1e-5f);
    }
}

TEST_F(VectorProducts, SkewAndTensor) {
    // The sign is the opposite of the usual cross product matrix: element [0][1] is +v[2], not
    // -v[2]. For v = (1, 2, 3) the first row gives 3*w[1] - 2*w[2], the first component of w x v.
    EXPECT_EQ(Skew_Matrix_Real({1, 2, 3}), (Mat3<float>{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
    EXPECT_EQ(Skew_Matrix_Integer({1, 2, 3}), (Mat3<int>{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
    // M w = w x v for every kind.
    const Vec3<double> v{0.5, -1.25, 2}, w{3, 1, -0.75};
    // Exact equality holds because the components are sums of a few powers of two, so the products
    // and sums carry no rounding. The first component is 2 - 0.9375 = 1.0625 on both sides. Values
    // such as 0.1 would need a tolerance.
    EXPECT_EQ(mat_vec(Skew_Matrix_Double(v), w), Vector_Cross_Product_Double(w, v));
    const Vec3<Complex_sp> cv{Complex_sp(1, 2), Complex_sp(0, -1), Complex_sp(3, 0)};
    const Vec3<Complex_sp> cw{Complex_sp(-1, 1), Complex_sp(2, 0), Complex_sp(0, 5)};
    EXPECT_EQ(mat_vec(Skew_Matrix_Complex(cv), cw), Vector_Cross_Product_Complex(cw, cv));
    const Vec3<Complex_dp> dv{Complex_dp(1, 2), Complex_dp(0, -1), Complex_dp(3, 0)};
    EXPECT_EQ(Skew_Matrix_Complex_Double(dv)[0][1], dv[2]);

    // Element [i][j] is a[i]*b[j], so the first vector picks the row. Swapping the arguments would
    // transpose the result.
    EXPECT_EQ(Tensor_Product_Integer({1, 2, 3}, {10, 20, 30}),
              (Mat3<int>{{{10, 20, 30}, {20, 40, 60}, {30, 60, 90}}}));
    EXPECT_EQ(Tensor_Product_Real({1, 0, -1}, {2, 3, 4})[2], (Vec3<float>{-2, -3, -4}));
    EXPECT_EQ(Tensor_Product_Double({1, 2, 3}, {0, 1, 0})[2][1], 3.0);
    // No conjugation: (i)(i) = -1.
    EXPECT_EQ(Tensor_Product_Complex(cv, cv)[0][0], cv[0] * cv[0]);
    // dv[1] is -i, and (-i)(-i) = -1. A conjugated product would give +1.
    EXPECT_EQ(Tensor_Product_Complex_Double(dv, dv)[1][1], Complex_dp(-1, 0));
}

TEST_F(VectorProducts, InverseTimesMatrixIsIdentity) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> d(-3.0, 3.0);
    for (int t = 0; t < 100; ++t) {
        Mat3<double> a;
        Mat3<float> af;
        // The double element and its single-precision rounding are stored together, so both
        // inverses are tried on the same matrix up to rounding.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) af[i][j] = static_cast<float>(a[i][j] = d(gen));
        const Mat3<double> pd = multiply(Inverse_Matrix_3x3_Double(a), a);
        const Mat3<float> pf = multiply(Inverse_Matrix_3x3_Real(af), af);
        // Condition-aware bound: scale by |A| |A^-1|.
        double norm_a = 0, norm_inv = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                norm_a = std::max(norm_a, std::abs(a[i][j]));
                norm_inv = std::max(norm_inv, std::abs(Inverse_Matrix_3x3_Double(a)[i][j]));
            }
        // Nine times the two largest elements bounds the condition number in the row-sum norm,
        // since a row of three sums to at most three times its largest element. The identity gives
        // 9, hence bounds of 9e-14 and 9e-6. A nearly singular random matrix gets a wider bound in
        // proportion.
        const double cond = 9 * norm_a * norm_inv;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(pd[i][j], i == j ? 1.0 : 0.0, 1e-14 * cond);
                EXPECT_NEAR(pf[i][j], i == j ? 1.0f : 0.0f, 1e-6 * cond);
            }
    }
}

TEST_F(VectorProducts, UncheckedInverseOfSingularMatrixIsZero) {
    // The unchecked inverses must neither set nor clear the error pair, so this message has to be
    // there still at the end of the test.
    Set_Vector_Geometry_Error("earlier");
    EXPECT_EQ(Inverse_Matrix_3x3_Real({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}), Mat3<float>{});
    EXPECT_EQ(Inverse_Matrix_3x3_Double({{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}), Mat3<double>{});
    // det = 1e-39 is subnormal in single precision: zero matrix; in double it inverts.
    EXPECT_EQ(Inverse_Matrix_3x3_Real({{{1e-13f, 0, 0}, {0, 1e-13f, 0}, {0, 0, 1e-13f}}}), Mat3<float>{});
    // The adjugate element 1e-26 over the determinant 1e-39 gives 1e13. Doubles of that size are
    // about 0.002 apart, so the bound allows some five spacings.
    EXPECT_NEAR(Inverse_Matrix_3x3_Double({{{1e-13, 0, 0}, {0, 1e-13, 0}, {0, 0, 1e-13}}})[1][1], 1e13, 1e-2);
    EXPECT_TRUE(Vector_Geometry_Error);
    EXPECT_EQ(Vector_Geometry_Error_Message, "earlier");
}

TEST_F(VectorProducts, CheckedInverse) {
    Mat3<float> ainv;
    // Neither outcome gives -5, so the checks on ifail also show that the routine wrote to it.
    int ifail = -5;
    Invert_Matrix_3x3_Checked({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, ainv, ifail);
    EXPECT_EQ(ifail, 1);
    // On a singular matrix the caller gets the adjugate, not zeros as from the unchecked inverse.
    // Element [0][0] is 5*9 - 6*8 = -3 and [1][1] is 1*9 - 3*7 = -12.
    EXPECT_EQ(ainv, (Mat3<float>{{{-3, 6, -3}, {6, -12, 6}, {-3, 6, -3}}}));
    EXPECT_TRUE(Vector_Geometry_Error);
    EXPECT_EQ(Vector_Geometry_Error_Message, "Singular Matrix: inversion imposible");

    // Rows dependent to the rounding of their elements: singular, the adjugate undivided.
    const Mat3<float> near{{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}}};
    Invert_Matrix_3x3_Checked(near, ainv, ifail);
    EXPECT_EQ(ifail, 1);
    // The cofactor as the routine forms it, from the elements in double precision.
    EXPECT_FLOAT_EQ(ainv[0][0], static_cast<float>(double(0.5f) * double(0.9f) - double(0.6f) * double(0.8f)));

    // A successful call clears the earlier error.
    Invert_Matrix_3x3_Checked({{{2, 0, 0}, {0, 4, 0}, {1, 0, 1}}}, ainv, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_FALSE(Vector_Geometry_Error);
    EXPECT_TRUE(Vector_Geometry_Error_Message.empty());
    // The determinant is 8, and element [2][0] is (0*0 - 4*1)/8 = -0.5. Division by a power of two
    // is exact, so no tolerance is needed.
    EXPECT_EQ(ainv, (Mat3<float>{{{0.5f, 0, 0}, {0, 0.25f, 0}, {-0.5f, 0, 1}}}));
}

// Whether a matrix inverts does not hang on its scale: diag(1e-8) and diag(1e20) are as well
// conditioned as the identity (their determinants, 1e-24 and 1e60, lie outside any fixed
// threshold or beyond the single-precision range). A non-finite element is refused. A A^-1,
// formed in double precision, is the identity for every matrix that inverts.
TEST_F(VectorProducts, CheckedInverseWhateverTheScale) {
    const Mat3<float> general{{{2.0f, -1.0f, 0.5f}, {0.3f, 1.5f, -0.7f}, {1.1f, 0.4f, 2.2f}}};
    const auto scaled = [&](float s) {
        Mat3<float> m = general;
        for (auto& row : m)
            for (float& x : row) x *= s;
        return m;
    };
    const auto diag = [](float d) { return Mat3<float>{{{d, 0, 0}, {0, d, 0}, {0, 0, d}}}; };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The message is empty exactly where ifail is 0, and the name labels a failed check.
    struct Case { const char* name; Mat3<float> a; int ifail; const char* message; };
    // The diag(1e-39) case is refused for its result: the inverse elements, 1e39, pass the
    // single-precision limit of about 3.4e38. In the dependent rows the second is exactly twice
    // the first even after rounding, because doubling a float is exact.
    const Case cases[] = {
        {"diag 1e-8", diag(1e-8f), 0, ""},
        {"diag 1e-7", diag(1e-7f), 0, ""},
        {"diag 1e20", diag(1e20f), 0, ""},
        {"general", general, 0, ""},
        {"general times 1e-12", scaled(1e-12f), 0, ""},
        {"general times 1e15", scaled(1e15f), 0, ""},
        {"rows of very different sizes", {{{1e-10f, 2e-10f, 0}, {0, 3e12f, 1e12f}, {4, 0, 5}}}, 0, ""},
        {"inverse beyond the range", diag(1e-39f), 1, "Singular Matrix: inversion imposible"},
        {"zero row", {{{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}}, 1, "Singular Matrix: inversion imposible"},
        {"dependent rows times 1e-20", {{{1e-20f, 2e-20f, 3e-20f}, {2e-20f, 4e-20f, 6e-20f}, {0, 1e-20f, 0}}}, 1,
         "Singular Matrix: inversion imposible"},
        {"NaN element", {{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1, "Matrix with a non-finite element: inversion imposible"},
        {"infinite element", {{{1, 0, 0}, {0, inf, 0}, {0, 0, 1}}}, 1,
         "Matrix with a non-finite element: inversion imposible"},
    };
    for (const Case& c : cases) {
        Mat3<float> ainv;
        int ifail = -5;
        // The error pair is not cleared between cases, so a failing call must put its own message
        // over that of the case before.
        Invert_Matrix_3x3_Checked(c.a, ainv, ifail);
        EXPECT_EQ(ifail, c.ifail) << c.name;
        EXPECT_EQ(Vector_Geometry_Error, c.ifail != 0) << c.name;
        EXPECT_EQ(Vector_Geometry_Error_Message, c.message) << c.name;
        // After a refusal ainv holds no inverse, so there is no product to test.
        if (c.ifail != 0) continue;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Bound by the sizes of the terms: ainv holds single-precision roundings.
                double p = 0, size = 0;
                // A product of two floats is exact in double, so p shows the rounding held in
                // ainv. For a diagonal matrix the off-diagonal size is 0 and p must then be
                // exactly 0.
                for (int k = 0; k < 3; ++k) {
                    p += double(c.a[i][k]) * ainv[k][j];
                    size += std::abs(double(c.a[i][k]) * ainv[k][j]);
                }
                EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-6 * size) << c.name << " (" << i << "," << j << ")";
            }
    }
}

TEST_F(VectorProducts, TransformedVectorLength) {
    EXPECT_FLOAT_EQ(Transformed_Vector_Length({{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}}, {1, 1, 1}), std::sqrt(14.0f));
    // The matrix swaps the first two components and drops the third: (3, 4, 9) becomes (4, 3, 0),
    // of length 5.
    EXPECT_FLOAT_EQ(Transformed_Vector_Length({{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}}, {3, 4, 9}), 5.0f);
}
