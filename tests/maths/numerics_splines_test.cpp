// Cubic splines against exact cubics and their defining equations; binomial smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

namespace {

// The tests read the library's shared error flag, so it is reset around each of them; a refusal
// provoked in one test would otherwise count against the next.
class Splines : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

// Irregular, strictly increasing abscissae.
std::vector<float> abscissae(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.3f, 1.2f);
    std::vector<float> x(n);
    // Every step is at least 0.3, which keeps the interval widths away from zero, since the spline
    // equations divide by them. n must be at least 1.
    x[0] = -1.0f;
    for (int i = 1; i < n; ++i) x[i] = x[i - 1] + u(gen);
    return x;
}

// The second derivative of this cubic is 3x - 4, and cubic_slope supplies the exact end slopes.
float cubic(float x) { return 0.5f * x * x * x - 2.0f * x * x + x + 1.0f; }
float cubic_slope(float x) { return 1.5f * x * x - 4.0f * x + 1.0f; }

// The first derivative is continuous at every interior knot (Press et al., eq. 3.3.7).
void expect_continuous_slopes(const std::vector<float>& x, const std::vector<float>& y,
                              const std::vector<float>& y2) {
    for (std::size_t i = 1; i + 1 < x.size(); ++i) {
        // Widening before the subtraction keeps single-precision rounding out of the check itself.
        // The loop condition is written as i + 1 < size so that it also holds for an empty table,
        // where size - 1 would wrap round.
        const double hl = double(x[i]) - x[i - 1], hr = double(x[i + 1]) - x[i];
        const double lhs = hl / 6 * y2[i - 1] + (hl + hr) / 3 * y2[i] + hr / 6 * y2[i + 1];
        const double rhs = (double(y[i + 1]) - y[i]) / hr - (double(y[i]) - y[i - 1]) / hl;
        EXPECT_NEAR(lhs, rhs, 1e-4) << i;
    }
}

}  // namespace

// A spline with given end slopes is unique, and the cubic meets all its conditions, so the result
// must be the cubic itself between the knots as well as at them.
TEST_F(Splines, ClampedSplineReproducesACubicExactly) {
    const int n = 9;
    const std::vector<float> x = abscissae(n, 4);
    // y2 starts empty, so the routine has to give it its length; the size is asserted before any
    // element is read.
    std::vector<float> y(n), y2;
    for (int i = 0; i < n; ++i) y[i] = cubic(x[i]);
    Spline_Second_Derivatives(x, y, n, cubic_slope(x[0]), cubic_slope(x[n - 1]), y2);
    ASSERT_EQ(y2.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], 3.0f * x[i] - 4.0f, 2e-4f);  // f'' = 3x - 4
    expect_continuous_slopes(x, y, y2);

    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        Evaluate_Cubic_Spline(x, y, y2, n, x[i], s);
        EXPECT_NEAR(s, y[i], 1e-5f * std::max(1.0f, std::fabs(y[i])));
    }
    // The range runs half a unit past both ends, where the end pieces are continued and must still
    // follow the same cubic.
    for (float t = x[0] - 0.5f; t < x[n - 1] + 0.5f; t += 0.173f) {
        Evaluate_Cubic_Spline(x, y, y2, n, t, s);
        EXPECT_NEAR(s, cubic(t), 2e-4f * std::max(1.0f, std::fabs(cubic(t)))) << t;
    }
    EXPECT_FALSE(Numerics_Error);
}

TEST_F(Splines, EndConditions) {
    const int n = 7;
    const std::vector<float> x = abscissae(n, 8);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) y[i] = std::sin(x[i]);

    // Above 1e30 the ends are natural.
    std::vector<float> y2(n);
    Spline_Second_Derivatives(x, y, n, 1e31f, 1e31f, y2);
    EXPECT_EQ(y2[0], 0.0f);
    EXPECT_EQ(y2[n - 1], 0.0f);
    expect_continuous_slopes(x, y, y2);

    // Exactly 1e30 is a given slope, not a natural end.
    Spline_Second_Derivatives(x, y, n, 1e30f, 1e31f, y2);
    EXPECT_NE(y2[0], 0.0f);
    EXPECT_EQ(y2[n - 1], 0.0f);

    // Fixed ends: 2 y2(1) + y2(2) = 0 and y2(n-1) + 2 y2(n) = 0.
    Spline_Second_Derivatives_Fixed_Ends(x, y, n, y2);
    // The two conditions tie each end value to its neighbour, so unlike natural ends they are in
    // general not zero.
    EXPECT_NEAR(2 * y2[0] + y2[1], 0.0f, 1e-6f);
    EXPECT_NEAR(y2[n - 2] + 2 * y2[n - 1], 0.0f, 1e-6f);
    expect_continuous_slopes(x, y, y2);

    // With only two points the end conditions become 2a + b = 0 and a + 2b = 0, which leaves zero
    // as the only solution. The sevens show that the values are really written.
    std::vector<float> two{7.0f, 7.0f};
    Spline_Second_Derivatives_Fixed_Ends({0.0f, 1.0f}, {3.0f, 5.0f}, 2, two);
    EXPECT_EQ(two, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(Splines, StraightLineAndBinDifferences) {
    const std::vector<float> x{0.0f, 1.0f, 2.5f, 3.0f, 4.5f};
    std::vector<float> y(5), y2(5);
    for (int i = 0; i < 5; ++i) y[i] = 2.0f * x[i] + 1.0f;
    Spline_Second_Derivatives(x, y, 5, 2.0f, 2.0f, y2);
    for (float v : y2) EXPECT_NEAR(v, 0.0f, 1e-6f);
    float s = 0.0f;
    // -3 and 10 lie outside the table, where the line must continue unchanged.
    for (float t : {-3.0f, 0.7f, 2.9f, 10.0f}) {
        Evaluate_Cubic_Spline(x, y, y2, 5, t, s);
        EXPECT_NEAR(s, 2.0f * t + 1.0f, 1e-5f);
    }
    std::vector<float> d;
    Spline_Bin_Differences(x, y, 5, y2, d);
    ASSERT_EQ(d.size(), 5u);
    for (float v : d) EXPECT_NEAR(v, 2.0f, 1e-5f);

    // For the cubic, the mean slope over [x - h/2, x + h/2] is the difference quotient.
    const std::vector<float> xc = abscissae(6, 12);
    std::vector<float> yc(6), y2c;
    for (int i = 0; i < 6; ++i) yc[i] = cubic(xc[i]);
    Spline_Second_Derivatives(xc, yc, 6, cubic_slope(xc[0]), cubic_slope(xc[5]), y2c);
    Spline_Bin_Differences(xc, yc, 6, y2c, d);
    for (int i = 0; i < 6; ++i) {
        // The last point has no interval to its right, so it uses the width of the one to its
        // left.
        const float h = i < 5 ? xc[i + 1] - xc[i] : xc[5] - xc[4];
        EXPECT_NEAR(d[i], (cubic(xc[i] + h / 2) - cubic(xc[i] - h / 2)) / h, 1e-3f) << i;
    }
}

TEST_F(Splines, ShortTablesAreRefused) {
    std::vector<float> y2{9.0f};
    // n asks for three points but y has only two. The call must set the error and leave the output
    // as it was.
    Spline_Second_Derivatives({0, 1, 2}, {0, 1}, 3, 0, 0, y2);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(y2, std::vector<float>{9.0f});
    // Without this reset the next check would pass on the error left by the first call.
    Clear_Numerics_Error();
    float s = 4.0f;
    Evaluate_Cubic_Spline({0, 1, 2}, {0, 1, 2}, {0, 0}, 3, 0.5f, s);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(s, 4.0f);
}

TEST_F(Splines, BinomialSmoothing) {
    // A spike of 32 spreads with the weights 10, 5, 1; the point itself gets 0.
    std::vector<float> y(20, 0.0f);
    // The weights on both sides add up to 2 (10 + 5 + 1) = 32, so a neighbour at distance one
    // receives 32 * 10 / 32 = 10.
    y[9] = 32.0f;
    Smooth_Binomial_Neighbours(y, 20, 1);
    std::vector<float> expected(20, 0.0f);
    expected[8] = expected[10] = 10.0f;
    expected[7] = expected[11] = 5.0f;
    expected[6] = expected[12] = 1.0f;
    EXPECT_EQ(y, expected);

    // A constant profile stays constant, the ends included.
    std::vector<float> c(8, 3.0f);
    Smooth_Binomial_Neighbours(c, 8, 3);
    for (float v : c) EXPECT_FLOAT_EQ(v, 3.0f);

    // The end formulas against a direct weighted mean over the neighbours that exist.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(0.0f, 10.0f);
    std::vector<float> r(11);
    for (float& v : r) v = u(gen);
    std::vector<float> out;
    Smooth_Binomial_Neighbours(r, 11, 1, &out);
    const float w[] = {0, 10, 5, 1};
    // Near an end the sum is divided by the weights that are present: 16 at the first point and 10
    // + 16 = 26 at the second. Dividing by 32 throughout would pull the ends towards zero.
    for (int i = 0; i < 11; ++i) {
        double num = 0.0, den = 0.0;
        for (int k = -3; k <= 3; ++k) {
            const int j = i + k;
            if (k == 0 || j < 0 || j >= 11) continue;
            num += w[std::abs(k)] * r[j];
            den += w[std::abs(k)];
        }
        EXPECT_NEAR(out[i], num / den, 1e-5) << i;
    }

    // Two passes in place equal one pass applied twice; y is untouched when ys is given.
    std::vector<float> a = r, b = r;
    Smooth_Binomial_Neighbours(a, 11, 2);
    Smooth_Binomial_Neighbours(b, 11, 1);
    Smooth_Binomial_Neighbours(b, 11, 1);
    // The comparison is exact, so the second pass has to work on the rounded single-precision
    // result of the first.
    EXPECT_EQ(a, b);
    std::vector<float> keep = r, into;
    Smooth_Binomial_Neighbours(keep, 11, 2, &into);
    EXPECT_EQ(keep, r);
    EXPECT_EQ(into, a);

    // passes = 0 leaves everything alone.
    std::vector<float> z = r, zs{1.0f};
    Smooth_Binomial_Neighbours(z, 11, 0, &zs);
    EXPECT_EQ(z, r);
    // The separate output is not even resized when there is no pass to make, so a caller cannot
    // expect a copy of the input in it.
    EXPECT_EQ(zs, std::vector<float>{1.0f});
}
