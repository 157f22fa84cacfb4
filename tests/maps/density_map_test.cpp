// Density-map statistics, interpolation, resampling and sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "library/maps/density_map.hpp"

namespace {

using namespace LTMD_Density_Map;

struct DensityMapTest : ::testing::Test {
    void SetUp() override { Clear_Density_Map_Error(); }
    void TearDown() override { Clear_Density_Map_Error(); }
};

// A map whose value is a linear function of the indices: every interpolation reproduces it.
Density_Map Ramp(int n1, int n2, int n3) {
    Density_Map m(n1, n2, n3);
    for (int i = 0; i < n1; ++i)
        for (int j = 0; j < n2; ++j)
            for (int k = 0; k < n3; ++k) m(i, j, k) = float(100 * i + 10 * j + k);
    return m;
}

TEST_F(DensityMapTest, StatisticsAgainstDoubleSums) {
    Density_Map m(3, 4, 5);
    double s = 0.0, q = 0.0;
    for (std::size_t e = 0; e < m.values.size(); ++e) {
        m.values[e] = std::sin(float(e)) * 3.0f + 1.0f;
        s += m.values[e];
        q += double(m.values[e]) * m.values[e];
    }
    float hi = 0, lo = 0, avg = 0, sig = 0;
    Density_Map_Statistics(m, hi, lo, avg, sig);
    EXPECT_FALSE(Density_Map_Error);
    const double n = double(m.values.size()), mean = s / n;
    EXPECT_NEAR(avg, mean, 1e-5);
    EXPECT_NEAR(sig, std::sqrt(q / n - mean * mean), 1e-4);
    EXPECT_FLOAT_EQ(hi, *std::max_element(m.values.begin(), m.values.end()));
    EXPECT_FLOAT_EQ(lo, *std::min_element(m.values.begin(), m.values.end()));
}

TEST_F(DensityMapTest, StatisticsFlatAndEmptyMaps) {
    float hi = 7, lo = 7, avg = 7, sig = 7;
    Density_Map_Statistics(Density_Map(4, 0, 4), hi, lo, avg, sig);
    EXPECT_TRUE(Density_Map_Error);
    EXPECT_EQ(Density_Map_Error_Message, "Some dimension on Rho is zero");
    EXPECT_EQ(hi, 7.0f);
    EXPECT_EQ(sig, 7.0f);
    // a tiny spread keeps its own sigma (seven values d below the eighth: sigma = d sqrt(7) / 8);
    // the call clears the earlier error
    Density_Map flat(2, 2, 2, 1.0f);
    flat(0, 0, 0) = 1.002f;
    Density_Map_Statistics(flat, hi, lo, avg, sig);
    EXPECT_FALSE(Density_Map_Error);
    EXPECT_TRUE(Density_Map_Error_Message.empty());
    const double d = double(1.002f) - 1.0;
    EXPECT_NEAR(sig, d * std::sqrt(7.0) / 8.0, 1e-6 * d);
    Density_Map_Statistics(Density_Map(2, 3, 2, 1.0f), hi, lo, avg, sig);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(avg, 1.0f);
    EXPECT_EQ(sig, 0.0f);
}

// Maps whose spread is small beside the map's unit or beside its average, and a map of 2^24
// points: element e holds float(offset + spread sin(e)); the figures are numpy's on the same
// values (tests/maps/data/map_statistics_oracle.py).
TEST_F(DensityMapTest, StatisticsOfLargeAndFaintMaps) {
    struct Row { int n1, n2, n3; double offset, spread, average, sigma; } rows[] = {
        {64, 64, 64, 0.0, 0.0127, 9.05606884e-08, 0.00898025508},
        {64, 64, 64, 1000.0, 0.42, 1000.0, 0.296984753},
        {256, 256, 256, 1.0, 0.42, 1.00000002, 0.296984845},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.n1 << "x" << r.n2 << "x" << r.n3 << " offset " << r.offset);
        Density_Map m(r.n1, r.n2, r.n3);
        for (std::size_t e = 0; e < m.values.size(); ++e)
            m.values[e] = float(r.offset + r.spread * std::sin(double(e)));
        float hi = 0, lo = 0, avg = 0, sig = 0;
        Density_Map_Statistics(m, hi, lo, avg, sig);
        EXPECT_FALSE(Density_Map_Error);
        EXPECT_NEAR(avg, r.average, 1e-7 * (1.0 + std::fabs(r.average)));
        EXPECT_NEAR(sig, r.sigma, 1e-6 * r.sigma);
        EXPECT_FLOAT_EQ(hi, float(r.offset + r.spread));
        EXPECT_FLOAT_EQ(lo, float(r.offset - r.spread));
    }
}

TEST_F(DensityMapTest, InterpolationCornersAndInterior) {
    EXPECT_FLOAT_EQ(Linear_Interpolation(0.25f, 4.0f, 8.0f), 5.0f);
    struct Row { float t, u, expected; } rows[] = {{0, 0, 1}, {1, 0, 3}, {0, 1, 2}, {1, 1, 4}, {0.5f, 0.5f, 2.5f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(Bilinear_Interpolation(r.t, r.u, 1, 2, 3, 4), r.expected);
    // trilinear of f = 1 + 2t + 3u + 4v is exact
    auto f = [](float t, float u, float v) { return 1 + 2 * t + 3 * u + 4 * v; };
    EXPECT_NEAR(Trilinear_Interpolation(0.3f, 0.6f, 0.9f, {f(0, 0, 0), f(0, 0, 1), f(0, 1, 0), f(0, 1, 1), f(1, 0, 0),
                                                          f(1, 0, 1), f(1, 1, 0), f(1, 1, 1)}),
                f(0.3f, 0.6f, 0.9f), 1e-5);
}

TEST_F(DensityMapTest, ResampleUnitBoxClosesTheMap) {
    const Density_Map m = Ramp(3, 4, 5);
    Density_Map out;
    Resample_Map_Box(m, {0, 1, 0, 1, 0, 1}, out);
    ASSERT_EQ(out.n, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(out(3, 4, 5), m(0, 0, 0));
    EXPECT_EQ(out(2, 4, 1), m(2, 0, 1));
    EXPECT_EQ(out(1, 2, 3), m(1, 2, 3));
}

TEST_F(DensityMapTest, ResampleShiftedAndReversedBoxes) {
    const Density_Map m = Ramp(4, 4, 4);
    Density_Map out;
    // half a cell on: points past 1 come from the start of the map
    Resample_Map_Box(m, {0.5f, 1.5f, 0, 1, 0, 1}, out);
    EXPECT_NEAR(out(0, 1, 1), m(2, 1, 1), 1e-3);
    EXPECT_NEAR(out(3, 1, 1), m(1, 1, 1), 1e-3);
    // a quarter-step box interpolates between grid points
    Resample_Map_Box(m, {0.125f, 1.125f, 0, 1, 0, 1}, out);
    EXPECT_NEAR(out(1, 2, 3), 0.5f * (m(1, 2, 3) + m(2, 2, 3)), 1e-3);
    // limits high to low start at the first limit and step upward
    Resample_Map_Box(m, {0.5f, 0.25f, 0, 1, 0, 1}, out);
    EXPECT_NEAR(out(0, 0, 0), m(2, 0, 0), 1e-3);
    EXPECT_NEAR(out(1, 0, 0), 225.0f, 1e-2);  // x = 0.5625: a quarter of the way from 200 to 300
}

TEST_F(DensityMapTest, SectionsAlongEachAxisAndPeriodically) {
    const Density_Map m = Ramp(4, 4, 4);
    LTMD::Matrix<float> s, t;
    // axis 1, plane 2 (third index 1), grid-point window
    Interpolated_Map_Section(m, 1, 2, {0, 0, 0.75f, 0.75f}, 4, 4, s);
    EXPECT_FLOAT_EQ(s(3, 2), m(3, 2, 1));
    Interpolated_Map_Section(m, 2, 3, {0, 0, 0.75f, 0.75f}, 4, 4, s);
    EXPECT_FLOAT_EQ(s(1, 3), m(2, 1, 3));
    Interpolated_Map_Section(m, 3, 1, {0, 0, 0.75f, 0.75f}, 4, 4, s);
    EXPECT_FLOAT_EQ(s(1, 3), m(3, 0, 1));
    // plane n+1 is plane 1
    Interpolated_Map_Section(m, 1, 5, {0, 0, 0.75f, 0.75f}, 4, 4, s);
    Interpolated_Map_Section(m, 1, 1, {0, 0, 0.75f, 0.75f}, 4, 4, t);
    EXPECT_EQ(s.data, t.data);
    // a window past 1 continues from the start of the map; mid-cell points interpolate
    Interpolated_Map_Section(m, 1, 1, {0.75f, 0, 1.25f, 0.125f}, 3, 2, s);
    EXPECT_FLOAT_EQ(s(1, 0), m(0, 0, 0));
    EXPECT_FLOAT_EQ(s(2, 0), m(1, 0, 0));
    EXPECT_FLOAT_EQ(s(2, 1), 0.5f * (m(1, 0, 0) + m(1, 1, 0)));
    // undefined requests give a zero section, never a read outside the map
    Interpolated_Map_Section(m, 4, 1, {0, 0, 1, 1}, 3, 3, s);
    EXPECT_EQ(s.data, std::vector<float>(9, 0.0f));
    Interpolated_Map_Section(m, 1, 1, {0, 0, 1, 1}, 1, 3, s);
    EXPECT_EQ(s.data, std::vector<float>(3, 0.0f));
}

}  // namespace
