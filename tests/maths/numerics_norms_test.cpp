// Overflow-safe norm, metric products, wrapping, table search, extrema and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

// Squaring the components in single precision would fail for most of these rows. (3e20)^2 = 9e40
// is above the float maximum of about 3.4e38, and (3e-25)^2 = 9e-50 is below the smallest
// subnormal, so a plain sum of squares would give infinity or zero instead of 5e20 and 5e-25. A
// count of zero or less gives 0.
TEST(VectorNorm, AllMagnitudeClasses) {
    struct Case { int n; std::vector<float> x; float expected; };
    const Case cases[] = {
        {2, {3, 4}, 5},
        {2, {3e20f, 4e20f}, 5e20f},      // large class
        {2, {3e-25f, 4e-25f}, 5e-25f},   // small class
        {3, {1e-25f, 1, 0}, 1},          // small and intermediate mixed
        {3, {1e25f, 1, 1e-25f}, 1e25f},  // all three classes
        {0, {3, 4}, 0},
        {-1, {3, 4}, 0},
        {1, {3, 4}, 3},                  // only the leading n components
        {5, {3, 4}, 5},                  // n beyond the array: only what is there is read
        {2, {0, 0}, 0},
    };
    // The message reads x[0], so a row needs at least one component even when its count is 0 or
    // negative.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Vector_Norm_Overflow_Safe(c.n, c.x), c.expected) << c.n << " " << c.x[0];
}

TEST(VectorNorm, AgreesWithDoublePrecisionOnRandomData) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> expo(-30, 30);
    for (int trial = 0; trial < 200; ++trial) {
        // Lengths cycle through 1 to 9, and each trial draws its own scale between 1e-30 and 1e30.
        std::vector<float> x(1 + trial % 9);
        double scale_sum = 0;
        const double scale = std::pow(10.0, expo(gen));
        for (float& v : x) v = float(scale * std::uniform_real_distribution<double>(-1, 1)(gen));
        // Dividing out the scale keeps every term at about 1 or less, so the reference sum stays
        // near 9 at most whatever the scale; it is multiplied back in after the root.
        for (float v : x) scale_sum += double(v) / scale * double(v) / scale;
        const double expected = scale * std::sqrt(scale_sum);
        // The ratio is compared with 1 because the norms span some sixty decades: an absolute
        // tolerance of 1e-5 would accept any answer near 1e-30 and almost none near 1e30.
        EXPECT_NEAR(Vector_Norm_Overflow_Safe(int(x.size()), x) / expected, 1.0, 1e-5);
    }
}

// A length is the root of v G v, so (1,0,0) gives sqrt(4) = 2 and (0,0,1) gives sqrt(16) = 4. The
// off-diagonal 1 in g makes a routine that uses the diagonal alone fail in the mixed cases below.
TEST(Metric, LengthsAndProducts) {
    const LTMD::Matrix<float> g{{4, 1, 0}, {1, 9, 0}, {0, 0, 16}};
    const LTMD::Matrix<float> id{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(Metric_Length_Real(std::vector<float>{1, 0, 0}, g), 2.0f);
    EXPECT_FLOAT_EQ(Metric_Length_Integer(std::vector<int>{0, 0, 1}, g), 4.0f);
    // (1,1,0) G (1,1,0) = 4 + 1 + 1 + 9
    EXPECT_FLOAT_EQ(Metric_Length_Integer(std::vector<int>{1, 1, 0}, g), std::sqrt(15.0f));
    // With the identity as metric this is the ordinary dot product, 4 + 10 + 18 = 32.
    EXPECT_FLOAT_EQ(Metric_Dot_Integer(std::vector<int>{1, 2, 3}, std::vector<int>{4, 5, 6}, id), 32.0f);
    // (1,0,0) G (0,1,0) = G(1,2)
    EXPECT_FLOAT_EQ(Metric_Dot_Real(std::vector<float>{1, 0, 0}, std::vector<float>{0, 1, 0}, g), 1.0f);
    const LTMD::Vec3<float> a{0.5f, 0, 0};
    EXPECT_FLOAT_EQ(Metric_Length_Real(a, g), 1.0f);
}

TEST(Metric, ShapeMismatchGivesLeastNormalNumber) {
    // The comparisons below are exact, so this literal has to round to the least normal float
    // itself. The result is tiny but not zero, which means a caller testing for zero does not
    // notice a mismatch.
    const float tiny = 1.1754944e-38f;
    const LTMD::Matrix<float> g2{{1, 0}, {0, 1}};
    const LTMD::Matrix<float> g23(2, 3, 1.0f);
    EXPECT_EQ(Metric_Length_Real(std::vector<float>{1, 2, 3}, g2), tiny);
    // Here the vector fits the two rows, but the matrix is not square.
    EXPECT_EQ(Metric_Length_Integer(std::vector<int>{1, 2}, g23), tiny);
    EXPECT_EQ(Metric_Dot_Real(std::vector<float>{1, 2, 3}, std::vector<float>{1, 2}, g2), tiny);
    EXPECT_EQ(Metric_Dot_Integer(std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}, g2), tiny);
}

TEST(WrapToUnitInterval, Components) {
    // 1.25 loses its whole part, while -0.25 and -3.75 are shifted up to 0.75 and 0.25. The value
    // 1e-8 has to come out as zero, since the comparison allows only four units in the last place.
    // The last element pins -10.5 to -0.5, so a result can be negative for input that far below
    // zero.
    const std::vector<float> y = Wrap_To_Unit_Interval(std::vector<float>{1.25f, -0.25f, 0, -3.75f, 2.0f, 1e-8f, -10.5f});
    const std::vector<float> expected{0.25f, 0.75f, 0, 0.25f, 0, 0, -0.5f};
    ASSERT_EQ(y.size(), expected.size());
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], expected[i]) << i;
    EXPECT_TRUE(Wrap_To_Unit_Interval(std::vector<float>{}).empty());
}

TEST(TableSearch, RealAndIntegerTables) {
    const std::vector<float> t{1, 2, 3, 4};
    const std::vector<int> ti{1, 2, 3, 4};
    struct Case { float x; int expected; };
    // Results are 1-based. A value equal to an inner entry belongs to the interval below it, so 3
    // gives 2 and 2 gives 1; anything up to the first entry gives 1, and anything from the last
    // entry on gives the table length.
    const Case cases[] = {{0.5f, 1}, {1, 1}, {4, 4}, {9, 4}, {2.5f, 2}, {3, 2}, {2, 1}, {3.99f, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(Table_Interval_Index(t, c.x), c.expected) << c.x;
        EXPECT_EQ(Table_Interval_Index_N(t, 4, c.x), c.expected) << c.x;
    }
    struct ICase { int k; int expected; };
    const ICase icases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 4}, {10, 4}};
    for (const ICase& c : icases) {
        EXPECT_EQ(Integer_Table_Interval_Index(ti, c.k), c.expected) << c.k;
        EXPECT_EQ(Integer_Table_Interval_Index_N(ti, 4, c.k), c.expected) << c.k;
    }
    // Leading part of the table only, and a count beyond the table bounded by its length.
    EXPECT_EQ(Table_Interval_Index_N(t, 2, 3.5f), 2);
    EXPECT_EQ(Table_Interval_Index_N(t, 100, 3.5f), 3);
    EXPECT_EQ(Table_Interval_Index_N(t, 100, 9.0f), 4);
    EXPECT_EQ(Table_Interval_Index(std::vector<float>{5}, 9.0f), 1);
    // An empty table, or a count of 0, gives 0, which is not a usable 1-based position.
    EXPECT_EQ(Table_Interval_Index(std::vector<float>{}, 1.0f), 0);
    EXPECT_EQ(Integer_Table_Interval_Index_N(ti, 0, 3), 0);
}

TEST(TableSearch, MatchesUpperBoundOnRandomTables) {
    std::mt19937 gen(11);
    for (int trial = 0; trial < 100; ++trial) {
        std::vector<int> t(1 + trial % 17);
        // At most 17 values from 0 to 49 bring repeated entries, and k from -2 to 52 passes both
        // ends of any such table.
        for (int& v : t) v = int(gen() % 50);
        std::sort(t.begin(), t.end());
        for (int k = -2; k < 53; ++k) {
            int expected;
            // The front test must come first. In a table of equal entries such as {5, 5}, k = 5
            // meets both conditions and the answer is 1, not 2. Between the ends, the zero-based
            // offset of the first entry not below k equals the 1-based position of the last entry
            // below it.
            if (k <= t.front()) expected = 1;
            else if (k >= t.back()) expected = int(t.size());
            else expected = int(std::lower_bound(t.begin(), t.end(), k) - t.begin());
            EXPECT_EQ(Integer_Table_Interval_Index(t, k), expected);
        }
    }
}

// Positions are 1-based. An empty array also gives 1, so a caller has to check for emptiness
// before using the result as a position.
TEST(Extrema, FirstOfEqualWinsAndEmptyGivesOne) {
    EXPECT_EQ(Index_Of_Max_Integer(std::vector<int>{3, 7, 7, 1}), 2);
    EXPECT_EQ(Index_Of_Min_Integer(std::vector<int>{3, 1, 7, 1}), 2);
    EXPECT_EQ(Index_Of_Min_Real(std::vector<float>{2.0f, -1.0f, -1.0f}), 2);
    EXPECT_EQ(Index_Of_Max_Real(std::vector<float>{-5.0f, -6.0f, 0.5f}), 3);
    EXPECT_EQ(Index_Of_Max_Integer(std::vector<int>{}), 1);
    EXPECT_EQ(Index_Of_Min_Real(std::vector<float>{}), 1);
}

TEST(WithinBounds, BothBoundsIncluded) {
    LTMD::Matrix<float> lim{{0, 0}, {1, 1}};  // row 1 lower bounds, row 2 upper bounds
    EXPECT_TRUE(Vector_Within_Bounds(2, lim, std::vector<float>{0, 1}));
    // 1.0000001f rounds to the next float above 1, the smallest possible excess over the upper
    // bound.
    EXPECT_FALSE(Vector_Within_Bounds(2, lim, std::vector<float>{1.0000001f, 0.5f}));
    EXPECT_FALSE(Vector_Within_Bounds(2, lim, std::vector<float>{0.5f, -1e-7f}));
    EXPECT_TRUE(Vector_Within_Bounds(1, lim, std::vector<float>{0.5f, 5.0f}));  // leading n only
    // With no components to check the answer is true, although both values lie outside.
    EXPECT_TRUE(Vector_Within_Bounds(0, lim, std::vector<float>{9, 9}));
    // a NaN component is no value inside the bounds (a diffractometer angle that came out NaN
    // must not be taken for an accessible setting)
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every ordered comparison with NaN is false, so a check that only looks for a component below
    // the lower or above the upper bound would let it through.
    EXPECT_FALSE(Vector_Within_Bounds(2, lim, std::vector<float>{nan, 0.5f}));
    EXPECT_FALSE(Vector_Within_Bounds(2, lim, std::vector<float>{0.5f, nan}));
    EXPECT_FALSE(Double_Vector_Within_Bounds(1, LTMD::Matrix<double>{{0.0}, {1.0}},
                                             std::vector<double>{std::numeric_limits<double>::quiet_NaN()}));
    // Each column bounds one component: -1 to 1, 2 to 4, and the third held at exactly 0.
    const LTMD::Matrix<int> ilim{{-1, 2, 0}, {1, 4, 0}};
    EXPECT_TRUE(Integer_Vector_Within_Bounds(3, ilim, std::vector<int>{-1, 4, 0}));
    EXPECT_FALSE(Integer_Vector_Within_Bounds(3, ilim, std::vector<int>{0, 3, 1}));
    const LTMD::Matrix<double> dlim{{0.0}, {1.0}};
    EXPECT_TRUE(Double_Vector_Within_Bounds(1, dlim, std::vector<double>{1.0}));
    // 1 + 1e-15 differs from 1 in double precision but would round to 1 in single, so this fails
    // if the values are narrowed on the way.
    EXPECT_FALSE(Double_Vector_Within_Bounds(1, dlim, std::vector<double>{1.0 + 1e-15}));
    EXPECT_FALSE(Double_Vector_Within_Bounds(5, dlim, std::vector<double>{-1.0}));  // n beyond the arrays
}
