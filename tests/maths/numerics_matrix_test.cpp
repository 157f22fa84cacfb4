// Hypotenuse, outer product, triangular parts, traces and points along a segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

// Checks the hypotenuse, outer product, triangle, trace and segment-point routines of the numerics
// library, and the index checks of LTMD::Matrix. Most tests walk a table of cases and compare
// exactly where the arithmetic is exact, or within a margin tied to the rounding where it is not.
// Several segment tests fill the output matrix with 7 beforehand, so a column the routine neither
// writes nor clears is noticed. Matrix data is compared as a flat list in row order.
TEST(Hypotenuse, TableOfCasesInBothPrecisions) {
    struct Case { double a, b, expected; };
    const Case cases[] = {
        {3, 4, 5}, {-3, 4, 5}, {3, -4, 5}, {4, 3, 5}, {0, 0, 0}, {0, 2, 2}, {-2, 0, 2},
        {1e-310, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Hypotenuse_dp(c.a, c.b), c.expected) << c.a << " " << c.b;
        // The cast turns 1e-310 into 0, because it lies below the smallest float, so the last row
        // tests a zero side in single precision.
        EXPECT_FLOAT_EQ(Hypotenuse_sp(float(c.a), float(c.b)), float(c.expected)) << c.a << " " << c.b;
    }
}

TEST(Hypotenuse, NoOverflowNearTheTopOfTheRange) {
    // Squaring 1e300, or 1e30 as a float, would overflow, so a plain root of the sum of squares
    // gives infinity here. Dividing by the side brings the result back to the square root of 2.
    EXPECT_NEAR(Hypotenuse_dp(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(Hypotenuse_sp(1e30f, 1e30f) / 1e30f, std::sqrt(2.0f), 1e-6f);
    // The true length is about 1.41 times the largest double, so infinity is the correct answer
    // here.
    EXPECT_TRUE(std::isinf(Hypotenuse_dp(std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::max())));
}

// Subnormal sides lost their length when the larger came second ((1e-310, 1e-309) gave 0,
// (1e-309, 1e-310) 1.005e-309), and (inf, inf) gave NaN. Figures from Python's math.hypot
// (single precision: the double result of the float inputs, rounded to float).
TEST(Hypotenuse, SubnormalAndInfiniteSidesInEitherOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double a, b, expected; };
    // 5e-324 is the smallest positive double, and 1.41 times it rounds back to the same value. An
    // infinite side wins even over NaN, as in the standard hypot.
    const Case cases[] = {
        {1e-310, 1e-309, 1.00498756211209e-309}, {1e-310, 1e-310, 1.4142135623731e-310},
        {0.5e-310, 1e-310, 1.1180339887499e-310}, {5e-324, 5e-324, 5e-324},
        {1e-310, 0.0, 1e-310},                    {0.0, std::numeric_limits<double>::min(), std::numeric_limits<double>::min()},
        {inf, inf, inf},                          {-inf, 3.0, inf},
        {inf, nan, inf},
    };
    for (const Case& c : cases) {
        // The comparison is exact because the four-unit margin of EXPECT_DOUBLE_EQ would accept 0
        // for 5e-324, which is only one unit away from it.
        EXPECT_EQ(Hypotenuse_dp(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(Hypotenuse_dp(c.b, c.a), c.expected) << c.b << " " << c.a;
    }
    // With a finite other side NaN carries through; only an infinite side overrides it.
    EXPECT_TRUE(std::isnan(Hypotenuse_dp(nan, 3.0)));

    const float tiny_f = 1e-40f;  // subnormal float
    struct Case_sp { float a, b, expected; };
    // Subnormal floats are spaced about 1.4e-45 apart, so 1e-40 holds only some five digits. That
    // is why the first expected value begins 1.41420 where the square root of 2 begins 1.41421.
    const Case_sp cases_sp[] = {
        {tiny_f, tiny_f, 1.4142044231812486e-40f}, {tiny_f, 1e-39f, 1.0049874365398653e-39f},
        {tiny_f, 0.0f, tiny_f},                    {std::numeric_limits<float>::infinity(), 1.0f, std::numeric_limits<float>::infinity()},
    };
    for (const Case_sp& c : cases_sp) {
        EXPECT_EQ(Hypotenuse_sp(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(Hypotenuse_sp(c.b, c.a), c.expected) << c.b << " " << c.a;
    }
}

TEST(OuterProduct, ShapeAndValues) {
    const LTMD::Matrix<double> p = Outer_Product_dp({1, 2}, {3, 4, 5});
    // The first vector sets the rows and the second the columns. These are ASSERTs because reading
    // p(i, j) below with a wrong shape would go outside the matrix.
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
    // An empty vector removes only its own dimension: the result is 3 x 0 and still reports the
    // three rows, though it holds no elements.
    const LTMD::Matrix<double> a = Outer_Product_dp({1, 2, 3}, {});
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.cols, 0);
    EXPECT_TRUE(a.empty());
    const LTMD::Matrix<float> b = Outer_Product_sp({}, {1, 2});
    EXPECT_EQ(b.rows, 0);
    EXPECT_EQ(b.cols, 2);
}

TEST(Triangles, SquareLargerSmallerAndRectangular) {
    const LTMD::Matrix<int> a{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(Lower_Triangle_Integer(a, 3).data, (std::vector<int>{1, 0, 0, 4, 5, 0, 7, 8, 9}));
    EXPECT_EQ(Upper_Triangle_Integer(a, 3).data, (std::vector<int>{1, 2, 3, 0, 5, 6, 0, 0, 9}));
    // A size above that of the matrix gives a result of the requested size, with zeros where the
    // source has no row or column.
    const LTMD::Matrix<int> l4 = Lower_Triangle_Integer(a, 4);
    EXPECT_EQ(l4.rows, 4);
    EXPECT_EQ(l4.data, (std::vector<int>{1, 0, 0, 0, 4, 5, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Upper_Triangle_Integer(a, 2).data, (std::vector<int>{1, 2, 0, 5}));
    EXPECT_TRUE(Lower_Triangle_Integer(a, 0).empty());
    // A negative size is treated like 0 and gives an empty matrix.
    EXPECT_TRUE(Upper_Triangle_Integer(a, -2).empty());

    const LTMD::Matrix<float> r{{1, 2, 3}, {4, 5, 6}};  // 2 x 3: only the leading 2 x 2 is copied
    EXPECT_EQ(Lower_Triangle_Real(r, 3).data, (std::vector<float>{1, 0, 0, 4, 5, 0, 0, 0, 0}));
    // The 3 and 6 of the third column lie above the diagonal, yet they stay 0 in the result
    // because the copied block is limited by the smaller dimension, here the two rows.
    EXPECT_EQ(Upper_Triangle_Real(r, 3).data, (std::vector<float>{1, 2, 0, 0, 5, 0, 0, 0, 0}));
}

TEST(Traces, AllKindsAndShapes) {
    EXPECT_EQ(Integer_Matrix_Trace(LTMD::Matrix<int>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 3);
    // The diagonal of a rectangular matrix ends at the smaller dimension, so this trace is 1 + 5 =
    // 6. With no rows, as in the 0 x 3 case below, it is 0.
    EXPECT_EQ(Integer_Matrix_Trace(LTMD::Matrix<int>{{1, 2, 3}, {4, 5, 6}}), 6);
    EXPECT_EQ(Integer_Matrix_Trace(LTMD::Matrix<int>{}), 0);
    EXPECT_FLOAT_EQ(Real_Matrix_Trace(LTMD::Matrix<float>{{1.5f, 9}, {9, -0.5f}, {9, 9}}), 1.0f);
    EXPECT_EQ(Real_Matrix_Trace(LTMD::Matrix<float>(0, 3)), 0.0f);
    LTMD::Matrix<LTMD::Complex_sp> z(2, 2);
    z(0, 0) = {1, 2};
    z(1, 1) = {3, -1};
    EXPECT_EQ(Complex_Matrix_Trace(z), LTMD::Complex_sp(4, 1));
    const LTMD::Mat3<int> minus_one{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    EXPECT_EQ(Integer_Matrix_Trace(minus_one), -3);
    const LTMD::Mat3<float> f{{{0.5f, 1, 1}, {1, 0.25f, 1}, {1, 1, 0.25f}}};
    EXPECT_FLOAT_EQ(Real_Matrix_Trace(f), 1.0f);
}

namespace {
// Gathers the first n points, each stored as a column with x in row 0 and y in row 1. n must not
// exceed p.cols, since nothing here checks it.
std::vector<std::array<float, 2>> columns(const LTMD::Matrix<float>& p, int n) {
    std::vector<std::array<float, 2>> out;
    for (int k = 0; k < n; ++k) out.push_back({p(0, k), p(1, k)});
    return out;
}
// An empty matrix passes as well, so the result means something only for a matrix that has
// elements and was filled with another value first.
bool all_zero(const LTMD::Matrix<float>& p) {
    return std::all_of(p.data.begin(), p.data.end(), [](float v) { return v == 0.0f; });
}
}  // namespace

TEST(SegmentPoints, HorizontalVerticalAndOblique) {
    struct Case { std::array<float, 2> p1, p2; int n; std::vector<std::array<float, 2>> expected; };
    // Both ends are included, so the step is the difference divided by n - 1: from (1, 5) to (-2,
    // -1) with 4 points it is (-1, -2). The segment rising by 0.00005 over a length of 3 is
    // handled as horizontal: its interior points stay at y = 0 instead of climbing by about
    // 0.000017 each, while the last point is p2 itself.
    const Case cases[] = {
        {{0, 0}, {2, 0}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {{2, 0}, {0, 0}, 3, {{2, 0}, {1, 0}, {0, 0}}},
        {{0, 0}, {0, 2}, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {{0, 2}, {0, 0}, 3, {{0, 2}, {0, 1}, {0, 0}}},
        {{0, 0}, {4, 4}, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{4, 4}, {0, 0}, 5, {{4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        {{1, 5}, {-2, -1}, 4, {{1, 5}, {0, 3}, {-1, 1}, {-2, -1}}},
        {{0, 0}, {3, 0.00005f}, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0.00005f}}},
        {{-1, 3}, {7, 3}, 2, {{-1, 3}, {7, 3}}},
    };
    for (const Case& c : cases) {
        // The array is wider than any n in the table, so the loop at the end can check that the
        // columns after the last point are cleared from 7 to 0.
        LTMD::Matrix<float> p(2, 50, 7.0f);
        Points_Along_Segment_2D(c.p1, c.p2, c.n, p);
        const auto got = columns(p, c.n);
        for (int k = 0; k < c.n; ++k) {
            EXPECT_NEAR(got[std::size_t(k)][0], c.expected[std::size_t(k)][0], 2e-6f) << k;
            EXPECT_NEAR(got[std::size_t(k)][1], c.expected[std::size_t(k)][1], 2e-6f) << k;
        }
        for (int k = c.n; k < p.cols; ++k) EXPECT_TRUE(p(0, k) == 0.0f && p(1, k) == 0.0f) << k;
    }
}

TEST(SegmentPoints, DegenerateInputsLeaveZeros) {
    LTMD::Matrix<float> p(2, 10, 7.0f);
    // Ends that differ by only 0.00005 in each coordinate count as the same point, so no segment
    // is drawn and the whole array is zeroed.
    Points_Along_Segment_2D({1, 1}, {1.00005f, 1.00005f}, 5, p);
    EXPECT_TRUE(all_zero(p));
    p = LTMD::Matrix<float>(2, 10, 7.0f);
    // One point cannot include both ends, so n = 1 also gives zeros, even for a proper segment.
    Points_Along_Segment_2D({0, 0}, {5, 5}, 1, p);
    EXPECT_TRUE(all_zero(p));
    // More points than the array holds: only the columns that exist are written.
    LTMD::Matrix<float> small(2, 3, 7.0f);
    // The spacing follows the n asked for, not the columns available: 5 points over a length of 4
    // give a step of 1, and the three columns hold x = 0, 1, 2 without ever reaching the end
    // point.
    Points_Along_Segment_2D({0, 0}, {4, 0}, 5, small);
    EXPECT_EQ(small.data, (std::vector<float>{0, 1, 2, 0, 0, 0}));
}

// Segments far from the origin beside their length: the interior points lie on the segment,
// evenly spaced, to the rounding of the coordinates themselves. Oblique points once fell back
// onto the ends (or came out as NaN for a short segment near (-1000, -744)); horizontal and
// vertical ones drifted by the rounding of every step added.
TEST(SegmentPoints, ObliqueSegmentsFarFromTheOrigin) {
    struct Case {
        std::array<float, 2> p1, p2;
        int n;
    };
    // The steps are small beside the coordinates. In the 1000-point case each one is about 0.003,
    // while floats near 2000 are about 0.00012 apart, so rounding that built up from step to step
    // would soon exceed the margin.
    const Case cases[] = {
        {{2000.0f, 100.0f}, {2000.5f, 100.5f}, 5},
        {{1000.0f, 1000.0f}, {1001.0f, 1001.0f}, 11},
        {{1000.0f, 1000.0f}, {1010.0f, 1003.0f}, 11},
        {{512.0f, 512.0f}, {600.0f, 700.0f}, 50},
        {{-999.77124f, -743.751099f}, {-999.779175f, -743.73114f}, 3},
        {{3000.0f, -2000.0f}, {2999.0f, -1998.5f}, 7},
        {{2000.0f, 5.0f}, {2003.0f, 5.0f}, 1000},
        {{-7.0f, 2010.0f}, {-7.0f, 2000.0f}, 300},
    };
    for (const Case& c : cases) {
        LTMD::Matrix<float> p(2, c.n);
        Points_Along_Segment_2D(c.p1, c.p2, c.n, p);
        for (int k = 0; k < c.n; ++k) {
            // Each reference point is computed directly from its index in double precision, so it
            // carries no error over from earlier points. Every n in the table must be at least 2,
            // or this divides by zero.
            const double f = double(k) / double(c.n - 1);
            const double x = c.p1[0] + f * (double(c.p2[0]) - c.p1[0]);
            const double y = c.p1[1] + f * (double(c.p2[1]) - c.p1[1]);
            // The margin is four times the relative float spacing 2^-23, scaled by the larger
            // coordinate. Near 2000 it is about 0.00095, far below the 0.125 step of the first
            // case, so a point that fell back onto an end would fail.
            const double ulps = 4.0 * std::max(std::abs(x), std::abs(y)) * 0x1p-23;
            EXPECT_NEAR(p(0, k), x, ulps) << c.p1[0] << " point " << k + 1;
            EXPECT_NEAR(p(1, k), y, ulps) << c.p1[0] << " point " << k + 1;
        }
    }
}

// Element access checks its indices in Debug builds: a row or column outside the matrix
// stops the program at the access instead of reading a neighbouring row or the heap.
TEST(MatrixAccess, IndicesOutsideTheMatrixStopDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "index checks are compiled out of Release builds";
#else
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork, which stays reliable if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { int i, j; };
    // In a 2 x 3 matrix stored by rows, (0, 3) has the same offset as (1, 0). It lies inside the
    // storage, so only a check on each index can catch it, not one on the offset.
    const Case outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (const Case& c : outside) {
        LTMD::Matrix<float> m(2, 3);
        // The const reference selects the const overload of the element access, so reads and
        // writes are checked separately.
        const LTMD::Matrix<float>& cm = m;
        EXPECT_DEATH(m(c.i, c.j) = 1.0f, "") << c.i << "," << c.j;
        EXPECT_DEATH((void)cm(c.i, c.j), "") << c.i << "," << c.j;
    }
    LTMD::Matrix<float> m(2, 3);
    m(1, 2) = 4.0f;  // the last element is inside
    EXPECT_EQ(m.data.back(), 4.0f);
#endif
}
