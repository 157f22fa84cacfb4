// Peak search: refinement, symmetry reduction, the wanted count and the list's capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maps/map_peaks.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace {

using namespace LTMD_Density_Map;

struct MapPeaksTest : ::testing::Test {
    Cell_Type cell;
    void SetUp() override {
        Clear_Density_Map_Error();
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f}, cell);
    }
    void TearDown() override { Clear_Density_Map_Error(); }
    static Symmetry_Group_Type Group(const char* symbol) {
        Symmetry_Group_Type g;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
        return g;
    }
};

struct Site { Vec3<float> x; float height; };

// Periodic difference reduced to [-0.5, 0.5).
float Wrap_Difference(float a, float b) { return a - b - std::floor(a - b + 0.5f); }

// Sum of Gaussians (sigma 0.04 of the cell) at every symmetry image of every site.
Density_Map Synthetic_Map(int n, const Symmetry_Group_Type& g, const std::vector<Site>& sites) {
    Density_Map m(n, n, n, 0.0f);
    for (const auto& s : sites)
        for (int o = 0; o < g.Multiplicity; ++o) {
            const auto c = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(g.SYMOP[std::size_t(o)], s.x);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k) {
                        const float dx = Wrap_Difference(float(i) / n, c[0]), dy = Wrap_Difference(float(j) / n, c[1]),
                                    dz = Wrap_Difference(float(k) / n, c[2]);
                        m(i, j, k) += s.height * std::exp(-(dx * dx + dy * dy + dz * dz) / (2 * 0.04f * 0.04f));
                    }
        }
    return m;
}

// Shortest distance (fractional, cubic cell) from p to a symmetry image of x.
float Distance_To_Orbit(const Map_Peak& p, const Vec3<float>& x, const Symmetry_Group_Type& g) {
    float best = 1e9f;
    for (int o = 0; o < g.Multiplicity; ++o) {
        const auto c = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(g.SYMOP[std::size_t(o)], x);
        const float dx = Wrap_Difference(p[0], c[0]), dy = Wrap_Difference(p[1], c[1]), dz = Wrap_Difference(p[2], c[2]);
        best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return best;
}

TEST_F(MapPeaksTest, SymmetryEquivalentPeaksAreFoundOnce) {
    for (const char* symbol : {"P -1", "P 1 21/c 1", "P m m m"}) {
        const auto g = Group(symbol);
        ASSERT_GT(g.Multiplicity, 1) << symbol;
        const std::vector<Site> sites = {{{0.12f, 0.23f, 0.31f}, 10.0f}, {{0.37f, 0.08f, 0.19f}, 6.0f}};
        const Density_Map m = Synthetic_Map(24, g, sites);
        std::vector<Map_Peak> peaks(10);
        int count = 10;
        Search_Map_Peaks(m, g, cell, count, peaks);
        EXPECT_FALSE(Density_Map_Error) << symbol;
        ASSERT_EQ(count, 2) << symbol;
        for (int p = 0; p < 2; ++p) {
            // close to the true centre (a tenth of a grid step), density the grid value there
            EXPECT_LT(Distance_To_Orbit(peaks[std::size_t(p)], sites[std::size_t(p)].x, g), 0.1f / 24) << symbol;
            const auto& q = peaks[std::size_t(p)];
            auto grid = [](float x) { return int(std::lround(x * 24)) % 24; };
            EXPECT_EQ(q[3], m(grid(q[0]), grid(q[1]), grid(q[2]))) << symbol;
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(peaks[std::size_t(p)][std::size_t(a)], 0.0f);
                EXPECT_LT(peaks[std::size_t(p)][std::size_t(a)], 1.0f);
            }
        }
        for (int p = 2; p < 10; ++p) EXPECT_EQ(peaks[std::size_t(p)], (Map_Peak{0, 0, 0, 0}));
        // the search stops at the wanted count: the higher peak first
        count = 1;
        Search_Map_Peaks(m, g, cell, count, peaks);
        EXPECT_EQ(count, 1);
        EXPECT_LT(Distance_To_Orbit(peaks[0], sites[0].x, g), 0.1f / 24) << symbol;
    }
}

TEST_F(MapPeaksTest, WantedCountIsBoundedByTheList) {
    const auto g = Group("P 1");
    const Density_Map m = Synthetic_Map(16, g, {{{0.2f, 0.3f, 0.4f}, 5.0f}, {{0.7f, 0.6f, 0.1f}, 4.0f}});
    std::vector<Map_Peak> peaks(2, Map_Peak{7, 7, 7, 7});
    int count = 5;
    Search_Map_Peaks(m, g, cell, count, std::span<Map_Peak>(peaks.data(), 1));
    EXPECT_TRUE(Density_Map_Error);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(peaks[1], (Map_Peak{7, 7, 7, 7}));  // nothing past the list
    count = 0;
    Search_Map_Peaks(m, g, cell, count, peaks);
    EXPECT_TRUE(Density_Map_Error);
    EXPECT_EQ(count, 0);
    // a map of zero magnitude has no peak and no error
    count = 2;
    Search_Map_Peaks(Density_Map(8, 8, 8, 0.0f), g, cell, count, peaks);
    EXPECT_FALSE(Density_Map_Error);
    EXPECT_EQ(count, 0);
}

TEST_F(MapPeaksTest, HolesWithAbsoluteValuesAndEqualNeighbours) {
    const auto g = Group("P 1");
    Density_Map m = Synthetic_Map(16, g, {{{0.5f, 0.5f, 0.5f}, -10.0f}, {{0.2f, 0.2f, 0.2f}, 4.0f}});
    std::vector<Map_Peak> peaks(3);
    int count = 1;
    Search_Map_Peaks(m, g, cell, count, peaks, true);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(peaks[0][0], 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(peaks[0][3], m(8, 8, 8));
    EXPECT_LT(peaks[0][3], 0.0f);
    count = 1;
    Search_Map_Peaks(m, g, cell, count, peaks);  // without the option the hole is no peak
    EXPECT_NEAR(peaks[0][0], 0.2f, 1e-2);
    // two equal neighbouring maxima: one candidate, the first in storage order
    Density_Map flat(12, 12, 12, 0.0f);
    flat(5, 6, 6) = flat(6, 6, 6) = 3.0f;
    count = 3;
    Search_Map_Peaks(flat, g, cell, count, peaks);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(peaks[0][0], 5.0f / 12, 1.0f / 12);
}

TEST_F(MapPeaksTest, RefinementRecoversAGaussianCentre) {
    Integer_Map m(20, 20, 20, 0);
    const Vec3<float> centre = {7.3f, 11.8f, 4.6f};  // grid steps, 0-based
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k) {
                const float d2 = (i - centre[0]) * (i - centre[0]) + (j - centre[1]) * (j - centre[1]) +
                                 (k - centre[2]) * (k - centre[2]);
                m(i, j, k) = std::int32_t(std::lround(1000.0f * std::exp(-d2 / 4.0f)));
            }
    const auto x = Refine_Peak_Position(m, 8, 13, 6);  // grid point (7, 12, 5) counted from 1
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(x[std::size_t(a)] * 20, centre[std::size_t(a)], 0.02f);
    // a flat map has a singular quadric: the grid point itself; the first point gives 0, not 1
    const Integer_Map flat(20, 20, 20, 5);
    const auto p = Refine_Peak_Position(flat, 3, 1, 21);
    EXPECT_NEAR(p[0], 0.1f, 1e-6);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 0.0f);
}

TEST_F(MapPeaksTest, DuplicatesWithinAQuarterAngstrom) {
    const auto g = Group("P 1");
    std::vector<Map_Peak> peaks(2);
    int count = 0;
    Add_Unique_Peak({0.5f, 0.5f, 0.5f, 3}, g, cell, count, peaks);
    Add_Unique_Peak({0.524f, 0.5f, 0.5f, 2}, g, cell, count, peaks);  // 0.24 angstrom
    EXPECT_EQ(count, 1);
    Add_Unique_Peak({0.526f, 0.5f, 0.5f, 2}, g, cell, count, peaks);  // 0.26 angstrom
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(Density_Map_Error);
    Add_Unique_Peak({0.1f, 0.5f, 0.5f, 1}, g, cell, count, peaks);    // the list is full
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(Density_Map_Error);
    // in a centric group a point and its inverse are one peak
    const auto c = Group("P -1");
    count = 0;
    Add_Unique_Peak({0.2f, 0.3f, 0.4f, 1}, c, cell, count, peaks);
    Add_Unique_Peak({0.8f, 0.7f, 0.6f, 1}, c, cell, count, peaks);
    EXPECT_EQ(count, 1);
}

// The nearest image of a listed peak may lie across a face of the cell: 0.99 and 0.01 are
// 0.2 angstrom apart in a 10 angstrom cell. Each row: listed peak, candidate, group, whether the
// candidate is kept.
TEST_F(MapPeaksTest, DuplicatesAcrossTheFacesOfTheCell) {
    struct Row { Map_Peak listed, candidate; const char* group; bool kept; } rows[] = {
        {{0.99f, 0.5f, 0.5f, 2}, {0.01f, 0.5f, 0.5f, 1}, "P 1", false},
        {{0.5f, 0.005f, 0.5f, 2}, {0.5f, 0.985f, 0.5f, 1}, "P 1", false},
        {{0.995f, 0.995f, 0.995f, 2}, {0.005f, 0.005f, 0.005f, 1}, "P 1", false},  // across a corner
        {{0.99f, 0.5f, 0.5f, 2}, {0.03f, 0.5f, 0.5f, 1}, "P 1", true},          // 0.4 angstrom
        {{0.01f, 0.3f, 0.4f, 2}, {0.005f, 0.7f, 0.61f, 1}, "P -1", false},       // inverse image at 0.99, 0.7, 0.6
    };
    for (const auto& r : rows) {
        const auto g = Group(r.group);
        std::vector<Map_Peak> peaks(3);
        int count = 0;
        Add_Unique_Peak(r.listed, g, cell, count, peaks);
        ASSERT_EQ(count, 1);
        Add_Unique_Peak(r.candidate, g, cell, count, peaks);
        EXPECT_EQ(count, r.kept ? 2 : 1) << r.group << " " << r.candidate[0] << " " << r.candidate[1] << " " << r.candidate[2];
    }
    // a hexagonal cell: 0.18 angstrom across the corner of the a-b face
    Cell_Type hexagonal;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({10.0f, 10.0f, 12.0f}, {90.0f, 90.0f, 120.0f}, hexagonal);
    std::vector<Map_Peak> peaks(3);
    int count = 0;
    Add_Unique_Peak({0.99f, 0.99f, 0.5f, 2}, Group("P 1"), hexagonal, count, peaks);
    Add_Unique_Peak({0.01f, 0.005f, 0.5f, 1}, Group("P 1"), hexagonal, count, peaks);
    EXPECT_EQ(count, 1);
}

}  // namespace
