// Contour lines of a two-dimensional grid.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "library/maps/contour.hpp"

namespace {

using namespace LTMD_Density_Map;

// One cell (ilb = jlb = 1) with corner values v1..v4 at (i,j), (i+1,j), (i+1,j+1), (i,j+1).
struct One_Cell {
    LTMD::Matrix<float> d{2, 2};
    std::vector<float> x{0.0f, 2.0f}, y{0.0f, 4.0f};
    One_Cell(float v1, float v2, float v3, float v4) {
        d(0, 0) = v1;
        d(1, 0) = v2;
        d(1, 1) = v3;
        d(0, 1) = v4;
    }
};

TEST(ContourTest, SideCrossing) {
    const std::array<double, 5> h = {0, -1, 3, 0, 0};
    const std::array<float, 5> c = {0, 0, 4, 0, 0};
    EXPECT_FLOAT_EQ(Contour_Side_Crossing(1, 2, h, c), 1.0f);  // a quarter of the way from 0 to 4
}

// Corner values near the single-precision limit: the heights, their sum and the crossings stay
// finite and in place (a hand count: the line lies where the bilinear values cross the level).
TEST(ContourTest, ValuesNearTheSinglePrecisionLimit) {
    struct Row {
        One_Cell cell;
        float level;
        std::multiset<std::pair<float, float>> ends;
    } rows[] = {
        // -3e38 on the left, 3e38 on the right: level 0 is the vertical through the centre
        {One_Cell(-3e38f, 3e38f, 3e38f, -3e38f), 0.0f, {{1, 0}, {1, 2}, {1, 2}, {1, 4}}},
        // three corners 3e38, one 0 at (0, 4), level 1e38: the sides cross one third of the way
        // from the zero corner, the line to the centre (2.25e38) 4/9 of the way
        {One_Cell(3e38f, 3e38f, 3e38f, 0.0f), 1e38f, {{0, 8.0f / 3.0f}, {4.0f / 9.0f, 28.0f / 9.0f},
                                                      {4.0f / 9.0f, 28.0f / 9.0f}, {2.0f / 3.0f, 4}}},
    };
    for (auto& r : rows) {
        std::vector<Contour_Point> pts(16);
        int count = 0;
        const std::vector<float> z = {r.level};
        Contour_Grid_Lines({r.cell.d, 1, 2, 1, 2, r.cell.x, r.cell.y}, z, count, pts);
        std::multiset<std::pair<float, float>> ends;
        for (int p = 0; p < count; ++p) {
            ASSERT_TRUE(std::isfinite(pts[std::size_t(p)][0]) && std::isfinite(pts[std::size_t(p)][1]));
            ends.insert({pts[std::size_t(p)][0], pts[std::size_t(p)][1]});
        }
        ASSERT_EQ(ends.size(), r.ends.size());
        auto want = r.ends.begin();
        for (const auto& [px, py] : ends) {
            EXPECT_NEAR(px, want->first, 1e-5f);
            EXPECT_NEAR(py, want->second, 1e-5f);
            ++want;
        }
    }
}

TEST(ContourTest, SingleCells) {
    std::vector<Contour_Point> pts(16);
    struct Row { One_Cell cell; std::vector<float> z; int segments; } rows[] = {
        {One_Cell(0, 1, 1, 0), {2.0f}, 0},          // above every corner
        {One_Cell(0, 1, 1, 0), {-1.0f, -0.5f}, 0},  // below
        {One_Cell(0, 1, 1, 0), {0.5f}, 2},          // centre on the level
        {One_Cell(3, 3, 3, 3), {3.0f}, 4},          // the whole cell on the level: its four sides
        {One_Cell(0, 0, 0, 4), {1.0f}, 2},          // one corner above: two triangles cut
    };
    for (auto& r : rows) {
        int count = 0;
        Contour_Grid_Lines({r.cell.d, 1, 2, 1, 2, r.cell.x, r.cell.y}, r.z, count, pts);
        EXPECT_EQ(count, 2 * r.segments);
    }
    // the centre case: from the centre to the midpoints of the bottom and the top side
    One_Cell c(0, 1, 1, 0);
    int count = 0;
    const std::vector<float> z = {0.5f};
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z, count, pts);
    std::multiset<std::pair<float, float>> ends;
    for (int p = 0; p < count; ++p) ends.insert({pts[std::size_t(p)][0], pts[std::size_t(p)][1]});
    EXPECT_EQ(ends, (std::multiset<std::pair<float, float>>{{1, 0}, {1, 2}, {1, 2}, {1, 4}}));
    EXPECT_EQ(pts[0][2], 1.0f);
}

TEST(ContourTest, CapacityAndAppending) {
    One_Cell c(0, 0, 0, 4);
    const std::vector<float> z1 = {1.0f}, z2 = {0.5f, 2.0f};
    std::vector<Contour_Point> pts(7, Contour_Point{9, 9, 9});
    std::span<Contour_Point> six(pts.data(), 6);
    int count = 2;
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z1, count, six);
    EXPECT_EQ(count, 6);
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z2, count, six);  // full: dropped
    EXPECT_EQ(count, 6);
    EXPECT_EQ(pts[6], (Contour_Point{9, 9, 9}));
    std::vector<Contour_Point> big(20);
    count = 0;
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z1, count, big);
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z2, count, big);
    EXPECT_EQ(count, 16);  // 2 segments at 1, then 4 at 0.5 (centre above) and 2 at 2
    EXPECT_EQ(big[4][2], 1.0f);
    EXPECT_EQ(big[12][2], 2.0f);  // level numbers count within each call's levels
    // bounds that do not match the arrays store nothing
    count = 0;
    Contour_Grid_Lines({c.d, 1, 3, 1, 2, c.x, c.y}, z1, count, big);
    EXPECT_EQ(count, 0);
    count = -2;
    Contour_Grid_Lines({c.d, 1, 2, 1, 2, c.x, c.y}, z1, count, big);
    EXPECT_EQ(count, -2);
}

TEST(ContourTest, GaussianContoursClose) {
    const int n = 41;
    LTMD::Matrix<float> d(n, n);
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) x[std::size_t(i)] = y[std::size_t(i)] = -2.0f + 4.0f * float(i) / float(n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float u = x[std::size_t(i)] - 0.13f, v = y[std::size_t(j)] + 0.07f;
            d(i, j) = std::exp(-(u * u + 2.0f * v * v));
        }
    const std::vector<float> z = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    std::vector<Contour_Point> pts(Contour_Point_Capacity);
    int count = 0;
    Contour_Grid_Lines({d, -20, 20, 5, 45, x, y}, z, count, pts);
    ASSERT_GT(count, 0);
    // every end point of every level is shared by exactly two segments: the lines are closed
    std::map<std::tuple<int, long, long>, int> ends;
    std::vector<double> length(z.size(), 0.0);
    for (int p = 0; p < count; p += 2) {
        const auto& a = pts[std::size_t(p)];
        const auto& b = pts[std::size_t(p + 1)];
        ASSERT_EQ(a[2], b[2]);
        for (const auto& q : {a, b}) ++ends[{int(q[2]), std::lround(q[0] * 1e4), std::lround(q[1] * 1e4)}];
        length[std::size_t(a[2]) - 1] += std::hypot(double(b[0] - a[0]), double(b[1] - a[1]));
    }
    for (const auto& [point, uses] : ends) EXPECT_EQ(uses, 2);
    // each contour is the ellipse u^2 + 2 v^2 = -ln z; its perimeter (Ramanujan) is close
    for (std::size_t k = 0; k < z.size(); ++k) {
        const double a = std::sqrt(-std::log(z[k])), b = a / std::sqrt(2.0);
        const double h = (a - b) * (a - b) / ((a + b) * (a + b));
        const double perimeter = M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
        EXPECT_NEAR(length[k] / perimeter, 1.0, 0.02) << z[k];
    }
}

}  // namespace
