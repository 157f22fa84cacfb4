// Hypotenuse, outer product, triangular parts, traces and points along a segment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

TEST(Hypotenuse, TableOfCasesInBothPrecisions) {
    struct Case { double a, b, expected; };
    const Case cases[] = {
        {3, 4, 5}, {-3, 4, 5}, {3, -4, 5}, {4, 3, 5}, {0, 0, 0}, {0, 2, 2}, {-2, 0, 2},
        {1e-310, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Hypotenuse_dp(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(Hypotenuse_sp(float(c.a), float(c.b)), float(c.expected)) << c.a << " " << c.b;
    }
}

TEST(Hypotenuse, NoOverflowNearTheTopOfTheRange) {
    EXPECT_NEAR(Hypotenuse_dp(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(Hypotenuse_sp(1e30f, 1e30f) / 1e30f, std::sqrt(2.0f), 1e-6f);
    EXPECT_TRUE(std::isinf(Hypotenuse_dp(std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::max())));
}

TEST(Hypotenuse, SubnormalLargerValueGivesZeroOnlyWhenNotStrictlyBelow) {
    const double tiny_d = 1e-310;  // subnormal double
    const float tiny_f = 1e-40f;   // subnormal float
    EXPECT_EQ(Hypotenuse_dp(tiny_d, tiny_d), 0.0);
    EXPECT_EQ(Hypotenuse_dp(0.5 * tiny_d, tiny_d), 0.0);
    EXPECT_EQ(Hypotenuse_sp(tiny_f, tiny_f), 0.0f);
    // The threshold is tested only when |a| <= |b|: a subnormal larger first value is kept.
    EXPECT_GT(Hypotenuse_dp(tiny_d, 0.0), 0.0);
    EXPECT_GT(Hypotenuse_sp(tiny_f, 0.0f), 0.0f);
    EXPECT_EQ(Hypotenuse_dp(0.0, std::numeric_limits<double>::min()), std::numeric_limits<double>::min());
}

TEST(OuterProduct, ShapeAndValues) {
    const LTMD::Matrix<double> p = Outer_Product_dp({1, 2}, {3, 4, 5});
    ASSERT_EQ(p.rows, 2);
    ASSERT_EQ(p.cols, 3);
    const double expected[2][3] = {{3, 4, 5}, {6, 8, 10}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(p(i, j), expected[i][j]);
    const LTMD::Matrix<float> q = Outer_Product_sp({1.5f}, {2.0f, -1.0f});
    ASSERT_EQ(q.rows, 1);
    ASSERT_EQ(q.cols, 2);
    EXPECT_EQ(q(0, 0), 3.0f);
    EXPECT_EQ(q(0, 1), -1.5f);
}

TEST(OuterProduct, EmptyVectorsGiveEmptyShapes) {
    const LTMD::Matrix<double> a = Outer_Product_dp({1, 2, 3}, {});
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.cols, 0);
    EXPECT_TRUE(a.empty());
    const LTMD::Matrix<float> b = Outer_Product_sp({}, {1, 2});
    EXPECT_EQ(b.rows, 0);
    EXPECT_EQ(b.cols, 2);
}
