// Error functions against the run-time library, the scaled exponential integral against mpmath.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "library/peak_shapes/profile_functions.hpp"
#include "tests/peak_shapes/profile_test_support.hpp"

using namespace LTMD_Profile_Functions;

// Holds the error functions to a fractional error over 0 to 9, then compares the scaled
// exponential integral with a table over the complex plane and with single values on the real
// axis. The step 0.0625 is a power of two, so each x is exact in both precisions.
TEST(ProfileErfc, FractionalErrorAndReflection) {
    EXPECT_NEAR(Complementary_Error_Function_DP(0.0), 1.0, 1.2e-7);
    EXPECT_NEAR(Complementary_Error_Function_SP(0.0f), 1.0f, 1.2e-7);
    for (double x = 0.0; x <= 9.0; x += 0.0625) {
        const double exact = std::erfc(x);
        EXPECT_NEAR(Complementary_Error_Function_DP(x), exact, 1.2e-7 * exact) << x;
        // In single precision the rounding of the exponent -x^2 + ... adds x^2 ulps.
        if (exact > 1e-30) {
            // At x = 8 this allows 2e-7 + 64 * 1.2e-7, about 7.9e-6 relative.
            EXPECT_NEAR(Complementary_Error_Function_SP(float(x)), exact, (2e-7 + 1.2e-7 * x * x) * exact) << x;
        }
        // erfc(-x) = 2 - erfc(x), exactly in the computed values (-0 is not negative)
        if (x > 0.0) {
            EXPECT_EQ(Complementary_Error_Function_DP(-x), 2.0 - Complementary_Error_Function_DP(x)) << x;
            EXPECT_EQ(Complementary_Error_Function_SP(float(-x)), 2.0f - Complementary_Error_Function_SP(float(x))) << x;
        }
        const double slope = -2.0 / std::sqrt(M_PI) * std::exp(-x * x);
        EXPECT_NEAR(Erfc_Derivative_DP(x), slope, 1e-12 * std::abs(slope) + 1e-300) << x;
        // The floor matters near x = 9, where the slope is about -7.5e-36 and a relative 1e-6 of
        // it falls below the normal float range.
        EXPECT_NEAR(Erfc_Derivative_SP(float(x)), slope, 1e-6 * std::abs(slope) + 1e-37) << x;
    }
    EXPECT_TRUE(std::isnan(Complementary_Error_Function_DP(std::nan(""))));
}

TEST(ProfileScaledE1, AgreesWithMpmathOverThePlane) {
    const auto rows = Profile_Test_Support::read_table("profile_scaled_e1.txt");
    // read_table returns no rows if the file cannot be opened, and the loop would then pass
    // without checking anything.
    ASSERT_GT(rows.size(), 200u);
    for (const auto& r : rows) {
        const std::complex<double> z(r[0], r[1]), expected(r[2], r[3]);
        std::complex<double> w;
        Scaled_Exponential_Integral(w, z);
        EXPECT_LE(std::abs(w - expected), 2e-12 * std::abs(expected)) << "z = " << z << " got " << w;
    }
}

TEST(ProfileScaledE1, SeriesAndContinuedFractionExamples) {
    std::complex<double> w;
    Scaled_Exponential_Integral(w, {10.0, 0.0});
    EXPECT_NEAR(w.real(), 0.0915633, 5e-8);
    EXPECT_EQ(w.imag(), 0.0);
    Scaled_Exponential_Integral(w, {-15.0, 0.0});  // series: the logarithm's branch
    EXPECT_NEAR(w.imag(), -M_PI * std::exp(-15.0), 1e-12 * M_PI * std::exp(-15.0));
    Scaled_Exponential_Integral(w, {-25.0, 0.0});  // continued fraction and its correction
    // The imaginary part is only about -4.4e-11 beside a real part of -0.042, so a test on the
    // modulus would hardly see it; hence its own relative check.
    EXPECT_NEAR(w.imag(), -M_PI * std::exp(-25.0), 1e-9 * M_PI * std::exp(-25.0));
    EXPECT_NEAR(w.real(), -0.04174647745066452, 2e-10 * 0.0417);
    Scaled_Exponential_Integral(w, {0.0, 0.0});
    EXPECT_EQ(w, std::complex<double>(1.0e300, 0.0));
}
