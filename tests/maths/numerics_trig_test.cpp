// Degree trigonometry, the guarded arc-tangent and Bessel functions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

// Checks trigonometry in degrees, an arc-tangent with guards near zero, and the Bessel functions
// J0, J1 and Jn. Expected values come from known angles, parity, scipy and the standard library.
// Results that a guard or a sign rule fixes are compared exactly, the others within a tolerance
// suited to single or double precision. The Bessel arguments are chosen to fall on both sides of
// the points where the method of calculation changes.
TEST(DegreeTrig, ArcFunctionsAndOutOfRangeArguments) {
    // The next float above 1, as rounding may produce it. The standard acos gives NaN there; the
    // expected result is the end of the range instead, 0 or 180 here and 90 or -90 for the
    // arc-sine.
    EXPECT_EQ(Arccos_Deg_Single(1.0000001f), 0.0f);
    EXPECT_EQ(Arccos_Deg_Single(-1.5f), 180.0f);
    EXPECT_FLOAT_EQ(Arccos_Deg_Single(0.5f), 60.0f);
    EXPECT_FLOAT_EQ(Arccos_Deg_Single(-1.0f), 180.0f);  // |x| = 1 goes to acos itself
    EXPECT_EQ(Arccos_Deg_Single(1.0f), 0.0f);
    EXPECT_EQ(Arcsin_Deg_Double(2.0), 90.0);
    EXPECT_EQ(Arcsin_Deg_Double(-2.0), -90.0);
    EXPECT_DOUBLE_EQ(Arcsin_Deg_Double(0.5), 30.0);
    EXPECT_FLOAT_EQ(Arcsin_Deg_Single(-1.0f), -90.0f);
    EXPECT_DOUBLE_EQ(Arccos_Deg_Double(-0.5), 120.0);
    EXPECT_FLOAT_EQ(Arctan_Deg_Single(1.0f), 45.0f);
    EXPECT_DOUBLE_EQ(Arctan_Deg_Double(-1.0), -45.0);
}

TEST(DegreeTrig, TwoArgumentArcTangentTakesYFirst) {
    EXPECT_FLOAT_EQ(Arctan2_Deg_Single(1.0f, -1.0f), 135.0f);
    // The quotient alone would be 1 and give 45 degrees; the signs of both arguments pick the
    // quadrant.
    EXPECT_FLOAT_EQ(Arctan2_Deg_Single(-1.0f, -1.0f), -135.0f);
    EXPECT_DOUBLE_EQ(Arctan2_Deg_Double(1.0, 0.0), 90.0);
    EXPECT_DOUBLE_EQ(Arctan2_Deg_Double(0.0, -1.0), 180.0);
}

TEST(DegreeTrig, DirectFunctionsRunInDoublePrecision) {
    // The double nearest to pi/2 is not pi/2 itself, so the cosine is tiny but not zero. An angle
    // converted in single precision would give about -4.4e-8 and fail.
    EXPECT_NEAR(Cosine_Deg_Double(90.0), 6.123233995736766e-17, 1e-30);
    EXPECT_DOUBLE_EQ(Sine_Deg_Double(30.0), 0.5);
    EXPECT_DOUBLE_EQ(Tangent_Deg_Double(45.0), 1.0);
    // The single members round the double result, so cos(90) is a tiny nonzero float.
    EXPECT_EQ(Cosine_Deg_Single(90.0f), static_cast<float>(std::cos(90.0 * 0.017453292519943295)));
    EXPECT_FLOAT_EQ(Sine_Deg_Single(-30.0f), -0.5f);
    EXPECT_FLOAT_EQ(Tangent_Deg_Single(135.0f), -1.0f);
    // Multiples of 7.5 are exact in a float, so the sum gathers no error and the loop reaches 720
    // itself, covering four full turns.
    for (float a = -720.0f; a <= 720.0f; a += 7.5f) {
        const double r = static_cast<double>(a) * std::numbers::pi / 180.0;
        EXPECT_NEAR(Cosine_Deg_Single(a), std::cos(r), 1e-7) << a;
        EXPECT_NEAR(Sine_Deg_Single(a), std::sin(r), 1e-7) << a;
    }
}

TEST(GuardedArcTangent, TableOfPoints) {
    const double pi = std::numbers::pi;
    struct Case { float y, x; double radians; };
    // The second row shows the guard: a plain atan2 would give 3 pi/4, but two arguments this
    // small count as zero. In the third row the true angle is 5e-6 below pi/2, more than the
    // tolerances below allow, so pi/2 itself must come back.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0},
        {5e-6f, -5e-6f, 0.0},
        {1.0f, 5e-6f, pi / 2},
        {-1.0f, 0.0f, -pi / 2},
        {0.0f, -1.0f, pi},
        {1.0f, -1.0f, 3 * pi / 4},
        {-1.0f, -1.0f, -3 * pi / 4},
        {1.0f, 2.0f, std::atan2(1.0, 2.0)},
        {2.0f, 1.0f, std::atan2(2.0, 1.0)},
        {-3.0f, 0.5f, std::atan2(-3.0, 0.5)},
    };
    for (const Case& c : cases) {
        // A value no case expects, so an output left unwritten is noticed.
        float a = 99.0f;
        Arctan2_Guarded_Single(c.y, c.x, a);
        EXPECT_NEAR(a, c.radians, 2e-7) << c.y << " " << c.x;
        Arctan2_Guarded_Single(c.y, c.x, a, false);  // presence alone selects degrees
        // Floats near 180 are about 1.5e-5 apart, hence the wider tolerance in degrees.
        EXPECT_NEAR(a, c.radians * 180 / pi, 2e-5) << c.y << " " << c.x;
        double d = 99.0;
        Arctan2_Guarded_Double(c.y, c.x, d);
        EXPECT_NEAR(d, c.radians, 1e-15) << c.y << " " << c.x;
        Arctan2_Guarded_Double(c.y, c.x, d, true);
        EXPECT_NEAR(d, c.radians * 180 / pi, 1e-12) << c.y << " " << c.x;
    }
}

TEST(Bessel, GuardsAndParity) {
    EXPECT_EQ(Bessel_J0_Single(0.0f), 1.0f);
    EXPECT_EQ(Bessel_J1_Single(0.0f), 0.0f);
    EXPECT_EQ(Bessel_J0_Single(9e-6f), 1.0f);
    EXPECT_EQ(Bessel_Jn_Single(2, 0.0f), 0.0f);
    // The points lie below, at and above 8, where J0 and J1 change formula. Exact equality
    // requires the parity to hold to the last bit in both.
    for (float x : {0.3f, 2.5f, 7.9f, 8.0f, 8.1f, 25.0f}) {
        EXPECT_EQ(Bessel_J1_Single(-x), -Bessel_J1_Single(x)) << x;
        EXPECT_EQ(Bessel_J0_Single(-x), Bessel_J0_Single(x)) << x;
    }
    // For order 3 the first two arguments are below the order and the last two above it, so parity
    // is tested on both sides.
    for (float x : {1.5f, 2.9f, 3.5f, 12.0f}) {
        EXPECT_EQ(Bessel_Jn_Single(3, -x), -Bessel_Jn_Single(3, x)) << x;
        EXPECT_EQ(Bessel_Jn_Single(2, -x), Bessel_Jn_Single(2, x)) << x;
    }
    EXPECT_EQ(Bessel_Jn_Single(0, 3.0f), Bessel_J0_Single(3.0f));
    EXPECT_EQ(Bessel_Jn_Single(1, -3.0f), Bessel_J1_Single(-3.0f));
    // A negative order follows J(-n) = (-1)^n J(n): the sign changes for 3 but not for 2.
    EXPECT_EQ(Bessel_Jn_Single(-3, 2.0f), -Bessel_Jn_Single(3, 2.0f));
    EXPECT_EQ(Bessel_Jn_Single(-2, 2.0f), Bessel_Jn_Single(2, 2.0f));
}

// Small arguments: values of scipy.special.jv. The downward recurrence overflowed below x of
// about 1e-11 and gave NaN (J2(1e-12), J8(1e-10)); the series takes over below 1e-3 and the
// recurrence above agrees with it at the join.
TEST(Bessel, SmallArgumentsAgreeWithScipy) {
    struct Case {
        int n;
        float x;
        double scipy;
    };
    // For order 2 the leading term is x*x/8, so 1e-12 gives 1.25e-25. The arguments 9.99e-4 and
    // 1.001e-3 lie just either side of the join at 1e-3.
    const Case cases[] = {
        {2, 1e-12f, 1.2499999999999953e-25}, {2, 1e-6f, 1.2499999999998987e-13}, {3, 5e-4f, 2.604166625976565e-12},
        {8, 1e-10f, 0.0 /* 9.7e-88, below single precision */}, {2, 9.99e-4f, 1.247501146249378e-07},
        {5, 1.001e-3f, 2.6172134584525934e-19}, {2, 2e-3f, 4.999998333333543e-07},
    };
    for (const Case& c : cases) {
        const float j = Bessel_Jn_Single(c.n, c.x);
        ASSERT_TRUE(std::isfinite(j)) << c.n << " " << c.x;
        // The relative part does the work for ordinary values; the small constant leaves a margin
        // where the expected value is zero.
        EXPECT_NEAR(j, c.scipy, 2e-6 * std::abs(c.scipy) + 1e-44) << c.n << " " << c.x;
        EXPECT_EQ(Bessel_Jn_Single(c.n, -c.x), c.n % 2 != 0 ? -j : j);
    }
}

TEST(Bessel, AsymptoticFormStartsAtEight) {
    // The rational form at exactly 8 differs from the asymptotic one in the last digits.
    const double z = 1.0, y = 1.0;  // z = 8/8
    // The phase, root, cosine and sine are taken in single precision and only then widened. Doing
    // them in double could alter the last digits and break the exact comparison below.
    const float xx = 8.0f - 0.785398185f;
    const double p1 = 1.0 + y * (-1.098628627e-3 + y * (2.734510407e-5 + y * (-2.073370639e-6 + y * 2.093887211e-7)));
    const double q1 = -1.562499995e-2 + y * (1.430488765e-4 + y * (-6.911147651e-6 + y * (7.621095161e-7 + y * -9.34945152e-8)));
    const double expected = static_cast<double>(std::sqrt(0.636619747f / 8.0f)) *
                            (static_cast<double>(std::cos(xx)) * p1 - z * static_cast<double>(std::sin(xx)) * q1);
    EXPECT_EQ(Bessel_J0_Single(8.0f), static_cast<float>(expected));
}

// Against the C++17 special functions, an independent implementation.
TEST(Bessel, AgreeWithStandardLibrary) {
    // The range crosses 8 and each of the orders tested, so every order is met with arguments
    // below and above it.
    for (float x = 0.05f; x < 30.0f; x += 0.37f) {
        EXPECT_NEAR(Bessel_J0_Single(x), std::cyl_bessel_j(0.0, double(x)), 2e-7) << x;
        EXPECT_NEAR(Bessel_J1_Single(x), std::cyl_bessel_j(1.0, double(x)), 2e-7) << x;
        for (int n : {2, 3, 5, 8, 20}) {
            const double expected = std::cyl_bessel_j(double(n), double(x));
            // High orders at small arguments are almost zero, so a purely relative tolerance would
            // be too strict there; the absolute part covers them.
            EXPECT_NEAR(Bessel_Jn_Single(n, x), expected, 1e-6 + 1e-5 * std::abs(expected)) << n << " " << x;
        }
    }
    EXPECT_NEAR(Bessel_Jn_Single(2, 10.0f), std::cyl_bessel_j(2.0, 10.0), 1e-6);  // upward
    // The value is so small that the 1e-6 allowed in the loop would hide an error of 0.4 percent,
    // hence the tighter bound.
    EXPECT_NEAR(Bessel_Jn_Single(5, 1.0f), 2.4975773e-4, 1e-9);                  // downward, m = 18
}
