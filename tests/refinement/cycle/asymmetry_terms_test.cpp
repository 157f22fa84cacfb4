// Asymmetry odd terms and Pearson VII constants against the gamma-function formula.

#include "refinement/cycle/asymmetry_terms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Cycle;

// Reference ratio R(m) = gamma(m) / gamma(m - 1/2): R(1) = 1 / sqrt(pi) = 0.5641896 and R(2) =
// 1.1283792, the literals used further down. It needs m > 0.5, because the denominator has a pole
// at m = 0.5.
double gamma_ratio(double m) { return std::tgamma(m) / std::tgamma(m - 0.5); }
// Central difference with step 1e-5. At the lowest exponent, 0.6, the denominator's argument falls
// to 0.09999, still clear of the pole at 0.
double gamma_ratio_slope(double m) {
    const double e = 1.0e-5;
    return (gamma_ratio(m + e) - gamma_ratio(m - e)) / (2 * e);
}

TEST(Gaussian_Odd_Terms, MatchTheClosedForms) {
    for (double x : {0.0, 1.0, -0.7, 0.3, 2.5}) {
        // Both outputs start at 9 so that x = 0, where both terms are 0, also shows that they were
        // written.
        double fa = 9, fb = 9;
        Gaussian_Odd_Terms(x, fa, fb);
        const double ea = 2 * x * std::exp(-x * x);
        EXPECT_NEAR(fa, ea, 1e-15) << x;
        EXPECT_NEAR(fb, ea * (4 * x * x - 3), 1e-15) << x;
    }
    float fa = 0, fb = 0;
    Gaussian_Odd_Terms(1.0f, fa, fb);
    EXPECT_FLOAT_EQ(fa, float(2 * std::exp(-1.0)));
    // At x = 1 the factor 4 x^2 - 3 is 1, so the two terms coincide.
    EXPECT_FLOAT_EQ(fb, fa);
}

TEST(Pearson_VII_Tables, AgreeWithTheGammaFunction) {
    for (int j = 0; j < Pearson_VII_Grid_Size; ++j) {
        // Entry j belongs to exponent 0.6 + 0.02 j; j = 20 is m = 1.0.
        const double f = 0.6 + 0.02 * j;
        EXPECT_NEAR(Pearson_VII_Ratio_Table[j], gamma_ratio(f), 6e-7) << "f = " << f;
        // the slope table is given to six decimals of a derivative taken on the grid
        EXPECT_NEAR(Pearson_VII_Ratio_Slope_Table[j], gamma_ratio_slope(f), 2e-3) << "f = " << f;
    }
}

TEST(Pearson_VII_Ratio, InterpolatesAndRecursesLikeTheGammaFunction) {
    // on the grid, between grid points, and through one to several recursion steps
    for (double m : {0.6, 0.61, 0.777, 1.0, 1.25, 1.599, 2.0, 2.31, 3.7, 5.05, 9.99, 25.3}) {
        double r = 0, d = 0;
        ASSERT_TRUE(Pearson_VII_Ratio(m, r, d)) << m;
        // linear interpolation in six-decimal tables: about 1e-3 in R near 0.6 where the
        // ratio bends most (below 0.8), under 1e-4 elsewhere; under 1 % in R'
        EXPECT_NEAR(r / gamma_ratio(m), 1.0, m < 0.8 ? 1e-3 : 1e-4) << "m = " << m;
        EXPECT_NEAR(d / gamma_ratio_slope(m), 1.0, 1e-2) << "m = " << m;
    }
    // The 7s are sentinels: a refused exponent must leave r as it was. NaN needs its own case
    // because it compares false with every bound.
    double r = 7, d = 7;
    EXPECT_FALSE(Pearson_VII_Ratio(0.59, r, d));
    EXPECT_FALSE(Pearson_VII_Ratio(std::nan(""), r, d));
    EXPECT_EQ(r, 7);
}

TEST(Pearson_VII_Constants, KnownValues) {
    // With m = 1 the curve is a Lorentzian: h^2 = 2^(1/m) - 1 = 1, hence K2 = 4 h^2 = 4 and
    // Four_M_H2 = 4 m h^2 = 4.
    Pearson_VII_Constant_Set c;
    ASSERT_TRUE(Compute_Pearson_VII_Constants(1.0f, c));
    EXPECT_FLOAT_EQ(c.h, 1.0f);
    EXPECT_FLOAT_EQ(c.K2, 4.0f);
    EXPECT_FLOAT_EQ(c.Four_M_H2, 4.0f);
    // The normaliser is 2 h R(m) / sqrt(pi), here 2 / pi = 0.63662.
    EXPECT_NEAR(c.Normaliser, 2 * 0.5641896 / 1.7724538, 2e-6);
    EXPECT_NEAR(c.K1, 2 * 4 * std::log(2.0), 1e-5);
    EXPECT_NEAR(c.w, 2 * std::log(2.0) / 2, 1e-6);

    ASSERT_TRUE(Compute_Pearson_VII_Constants(2.0f, c));
    const double q = std::sqrt(2.0), h = std::sqrt(q - 1);
    EXPECT_NEAR(c.Normaliser, 2 * h * 1.1283792 / 1.7724538, 2e-6);
    EXPECT_NEAR(c.K2, 4 * h * h, 1e-6);
    const double w = q * std::log(2.0) / (2 * h * h);
    // K3 is the derivative of ln(Normaliser) with respect to m: R'/R from the gamma ratio and -w /
    // m^2 from h, with m^2 = 4 here.
    EXPECT_NEAR(c.K3, gamma_ratio_slope(2.0) / gamma_ratio(2.0) - w / 4, 5e-4);

    ASSERT_TRUE(Compute_Pearson_VII_Constants(0.6f, c));  // the lowest exponent is accepted
}

// The constants make a Pearson VII of unit FWHM with unit area and half maximum at 1/2.
TEST(Pearson_VII_Constants, GiveUnitAreaAndUnitWidth) {
    for (float m : {1.0f, 1.37f, 2.0f, 4.6f, 12.0f}) {
        Pearson_VII_Constant_Set c;
        ASSERT_TRUE(Compute_Pearson_VII_Constants(m, c));
        const double k = c.Four_M_H2 / m;  // 4 (2^(1/m) - 1)
        // At x = 0.5 the bracket is 1 + k / 4 = 2^(1/m), and raising it to -m gives exactly one
        // half.
        auto f = [&](double x) { return c.Normaliser * std::pow(1 + k * x * x, -double(m)); };
        const int N = 200000;
        double area = 0;
        // The substitution maps the infinite range onto a finite one, so the slow 1/x^2 tails at m
        // = 1 are not cut off; dx = dtheta / cos^2(theta). Midpoints keep theta off +-pi/2, where
        // the cosine vanishes.
        for (int i = 0; i < N; ++i) {  // x = tan(theta)
            const double th = -M_PI / 2 + (i + 0.5) * M_PI / N;
            const double ct = std::cos(th);
            area += f(std::tan(th)) / (ct * ct) * (M_PI / N);
        }
        EXPECT_NEAR(area, 1.0, 5e-5) << "m = " << m;
        EXPECT_NEAR(f(0.5) / f(0.0), 0.5, 1e-6) << "m = " << m;
    }
}

TEST(Pearson_VII_Constants, UnacceptableExponentStopsAfterTheListingLine) {
    test_support::Scratch_Directory dir("pearson_stop");
    const auto listing = dir.path() / "job.out";
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    ASSERT_EQ(runtime::Open(7, listing.string(), o).iostat, 0);
    Refinement_Model::Screen_Message_Capture screen;
    Pearson_VII_Constant_Set c;
    // Sentinel: the stop must come before any constant is stored here.
    c.K2 = 42;
    EXPECT_THROW(Pearson_VII_Constants(1, 0.59f, c), Refinement_Model::Refinement_Stop);
    // Unit 7 is closed before the file is read back, so the comparison sees the finished listing.
    runtime::Close(7);
    EXPECT_EQ(c.K2, 42);
    EXPECT_EQ(test_support::Read_File(listing),
              "\n => Unacceptable M value in calculating Pearson VII function  0.59\n\n");
    // Fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_NE(screen.Lines().back().find("Pearson VII M-value unacceptable!"), std::string::npos);
}

}  // namespace
