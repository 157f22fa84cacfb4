// Sampling of the map against values computed here another way: a separable map whose
// trilinear value is the product of three periodic linear interpolations; the cell metric
// for the coordinate conversions; the plane frame; oblique layers, plane sections and slabs;
// the value under the pointer; the depth colours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "library/crystal/unit_cell_type.hpp"
#include "tests/viewers/densitymaps/data/plane_section_cases.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
constexpr double Pi = 3.14159265358979323846;

// The map's factors on each axis at grid index g (0-based).
double Fx(int g) { return 1.0 + std::cos(2 * Pi * g / 6.0) + 0.1 * g; }
double Fy(int g) { return 2.0 + std::sin(2 * Pi * g / 5.0); }
// The factor runs 0.5, 0.75, 1.5, 2.75 and then drops back to 0.5 across the cell edge, so a
// sample that stops at the edge or takes the wrong neighbour there gives a clearly different
// value.
double Fz(int g) { return 0.5 + 0.25 * g * g; }

// Periodic linear interpolation of a factor at fractional w on n intervals.
double Linear(const std::function<double(int)>& f, int n, double w) {
    // Brings w into one period, also from below zero: -0.2 becomes 0.8, which on 5 intervals is s
    // = 4, the last grid point.
    w -= std::floor(w);
    const double s = w * n;
    const int g = int(std::floor(s));
    const double t = s - g;
    // In the last interval the right neighbour is point 0. The modulo on g matters too: a tiny
    // negative w can round to exactly 1 above, which gives g = n.
    return (1 - t) * f(g % n) + t * f((g + 1) % n);
}

// The eight trilinear weights are products of one weight per axis, so for a map that is itself a
// product the sum over the corners splits into three one-dimensional interpolations. The arguments
// are fractional and may lie outside 0 to 1.
double Expected(double x, double y, double z) {
    return Linear(Fx, 6, x) * Linear(Fy, 5, y) * Linear(Fz, 4, z);
}

// The functions under test work on the global settings and data parts, so the fixture owns no map
// itself. Each test starts from an orthogonal 10 x 11 x 12 cell, and a test that needs another
// cell calls Load again, which replaces everything set before it.
struct Map_Sampling : ::testing::Test {
    void SetUp() override { Load(10.0f, 11.0f, 12.0f, 90.0f, 90.0f, 90.0f); }
    // Runs even when an ASSERT ends a test early, so the global parts do not carry a map or a
    // section into later tests of the same program, some of which expect them empty.
    void TearDown() override {
        Settings_Part().Fourier_Input_Data = {};
        Data_Part().Loaded_Density_Map = {};
        Settings_Part().Map_View_State = {};
        Data_Part().Section_View = {};
    }
    // Clears the four records first, since the cell and grid are written into Fourier_Input_Data
    // and would be lost by a later reset. Settings changed by a test before it calls Load are lost
    // as well. The display grid is only given its size here; its values have to come from
    // Fill_Display_Grid.
    static void Load(float a, float b, float c, float al, float be, float ga) {
        Settings_Part().Fourier_Input_Data = {};
        Data_Part().Loaded_Density_Map = {};
        Settings_Part().Map_View_State = {};
        Data_Part().Section_View = {};
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {al, be, ga}, Settings_Part().Fourier_Input_Data.cell);
        Settings_Part().Fourier_Input_Data.grid = {6, 5, 4};
        auto& m = Data_Part().Loaded_Density_Map;
        m.density.resize(120);
        // One point more than the 6 x 5 x 4 grid on each axis, so that both ends of the cell have
        // a point.
        m.display_grid.resize(7 * 6 * 5);
        // Same element order as Index, written 0-based: (2, 1, 3) goes to 2 + 6 * (1 + 5 * 3) =
        // 98.
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 6; ++i) m.density[std::size_t(i + 6 * (j + 5 * k))] = float(Fx(i) * Fy(j) * Fz(k));
        // Lower and upper limit for x, y and z in turn. With steps of one grid interval the
        // display points fall exactly on map points.
        Settings_Part().Map_View_State.map_limits = {0, 1, 0, 1, 0, 1};
        Settings_Part().Map_View_State.map_steps = {1.0f / 6, 1.0f / 5, 1.0f / 4};
    }
    // Takes 1-based indices. The last point (7, 6, 5) is element 6 + 7 * 5 + 42 * 4 = 209 of 210.
    static float Display(int i, int j, int k) {
        return Data_Part().Loaded_Density_Map.display_grid[Loaded_Density_Map_Type::Index(i, j, k, 7, 6)];
    }
};

TEST_F(Map_Sampling, WholeCellGridIsTheMapClosedOnEveryAxis) {
    Fill_Display_Grid();
    for (int k = 1; k <= 5; ++k)
        for (int j = 1; j <= 6; ++j) {
            EXPECT_FLOAT_EQ(Display(7, j, k), Display(1, j, k));
            for (int i = 1; i <= 7; ++i) {
                EXPECT_FLOAT_EQ(Display(i, 6, k), Display(i, 1, k));
                EXPECT_FLOAT_EQ(Display(i, j, 5), Display(i, j, 1));
                // The modulo folds the closing point back onto the first: i = 7 gives grid index
                // 0.
                EXPECT_NEAR(Display(i, j, k), Fx((i - 1) % 6) * Fy((j - 1) % 5) * Fz((k - 1) % 4), 1e-4);
            }
        }
    // Load stores no extremes, so the two compared here were set by Fill_Display_Grid.
    float lo = 1e30f, hi = -1e30f;
    for (float v : Data_Part().Loaded_Density_Map.density) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.density_min, lo);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.density_max, hi);
}

TEST_F(Map_Sampling, LimitsResampleTheMapTrilinearly) {
    Settings_State& settings = Settings_Part();
    const struct {
        std::array<float, 6> limits;
        std::array<float, 3> steps;
    } rows[] = {
        {{-0.5f, 0.5f, 0, 1, 0, 1}, {1.0f / 6, 1.0f / 5, 1.0f / 4}},    // starts at x = 0.5
        {{0.13f, 0.61f, 0.07f, 0.9f, 0.33f, 0.8f}, {0.08f, 0.166f, 0.1175f}},
        {{0.5f, 1.4f, -0.3f, 0.6f, 0.2f, 1.1f}, {0.15f, 0.15f, 0.15f}},  // across the cell edges
    };
    // The display grid keeps its 7 x 6 x 5 points in each row, and the expected points use only
    // the lower limits and the steps. In the last row y therefore runs from -0.3 to 0.45 and does
    // not reach its upper limit of 0.6.
    for (const auto& row : rows) {
        settings.Map_View_State.map_limits = row.limits;
        settings.Map_View_State.map_steps = row.steps;
        Fill_Display_Grid();
        for (int k = 1; k <= 5; ++k)
            for (int j = 1; j <= 6; ++j)
                for (int i = 1; i <= 7; ++i) {
                    const double x = (i - 1) * row.steps[0] + row.limits[0];
                    const double y = (j - 1) * row.steps[1] + row.limits[2];
                    const double z = (k - 1) * row.steps[2] + row.limits[4];
                    // The tolerance grows with the value, as the float error does. ASSERT stops at
                    // the first bad point instead of reporting up to 210 of them.
                    ASSERT_NEAR(Display(i, j, k), Expected(x, y, z), 2e-4 * (1 + std::fabs(Expected(x, y, z))))
                        << i << " " << j << " " << k;
                }
    }
    // x from -0.5 with step 1/6: the first column is the map at x = 0.5, the middle at x = 0.
    settings.Map_View_State.map_limits = {-0.5f, 0.5f, 0, 1, 0, 1};
    settings.Map_View_State.map_steps = {1.0f / 6, 1.0f / 5, 1.0f / 4};
    Fill_Display_Grid();
    // Fx(3) is 0.3 and Fx(0) is 2.0, so a grid shifted by half a cell cannot pass these two
    // checks.
    EXPECT_NEAR(Display(1, 1, 1), Fx(3) * Fy(0) * Fz(0), 1e-4);
    EXPECT_NEAR(Display(4, 1, 1), Fx(0) * Fy(0) * Fz(0), 1e-4);
}

TEST_F(Map_Sampling, ObliqueAxesFollowTheCellAngles) {
    const struct {
        std::array<float, 3> angles;
        std::array<int, 3> flags;
    } rows[] = {{{90, 90, 90}, {0, 0, 0}}, {{90, 104.5f, 90}, {0, 0, 1}}, {{90, 90, 120}, {1, 0, 0}},
                {{80, 95, 100}, {1, 1, 1}}};
    // The first flag follows gamma and the third follows beta. The middle one is set only in the
    // last row, where all three angles differ from 90.
    for (const auto& row : rows) {
        // Load resets the flags along with the map, so Fill_Display_Grid has to run after it to
        // set them for the new cell.
        Load(10, 11, 12, row.angles[0], row.angles[1], row.angles[2]);
        Fill_Display_Grid();
        EXPECT_EQ(Data_Part().Loaded_Density_Map.oblique_axis, row.flags);
    }
}

TEST_F(Map_Sampling, ConversionsFollowTheCellMetric) {
    Load(5.0f, 7.0f, 9.0f, 80.0f, 104.0f, 115.0f);
    // The images of the unit vectors are the cell axes. Their lengths and dot products depend only
    // on the cell, so the checks hold however the Cartesian frame is turned against it.
    const auto axis = [](float x, float y, float z) { return Fractional_To_Cartesian({x, y, z}); };
    const Point3 a = axis(1, 0, 0), b = axis(0, 1, 0), c = axis(0, 0, 1);
    const auto dot = [](const Point3& p, const Point3& q) { return double(p.x) * q.x + double(p.y) * q.y + double(p.z) * q.z; };
    const double rad = Pi / 180;
    EXPECT_NEAR(std::sqrt(dot(a, a)), 5.0, 1e-4);
    EXPECT_NEAR(std::sqrt(dot(c, c)), 9.0, 1e-4);
    EXPECT_NEAR(dot(b, c), 7.0 * 9.0 * std::cos(80 * rad), 1e-3);
    EXPECT_NEAR(dot(a, c), 5.0 * 9.0 * std::cos(104 * rad), 1e-3);
    EXPECT_NEAR(dot(a, b), 5.0 * 7.0 * std::cos(115 * rad), 1e-3);
    // The way back must not wrap the point into the cell: -0.2 has to return as -0.2 and not as
    // 0.8.
    const Point3 p = Cartesian_To_Fractional(axis(0.3f, -0.2f, 0.7f));
    EXPECT_NEAR(p.x, 0.3f, 1e-5f);
    EXPECT_NEAR(p.y, -0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 0.7f, 1e-5f);
    // Components at the tolerance become 0.
    const Point3 small = Fractional_To_Cartesian({0.00001f, 0, 0});
    // The a axis is 5 long, so this component is at most 5e-5 before it is cut, and the comparison
    // asks for exactly 0.
    EXPECT_EQ(small.x, 0.0f);
}

TEST_F(Map_Sampling, PlaneFrameIsARotationWithTheNormalAlongW) {
    // Both angles are in degrees: the first turns the normal about z, the second tilts it away
    // from z. For {270, 90} the normal is (0, -1, 0).
    for (const auto& angles : {std::array<float, 2>{0, 0}, {30, 60}, {270, 90}, {123, 17}}) {
        Settings_Part().Map_View_State.plane_angles = angles;
        const double f = angles[0] * Pi / 180, t = angles[1] * Pi / 180;
        const Point3 n = Rotate_From_Plane_Frame({0, 0, 1});
        EXPECT_NEAR(n.x, std::cos(f) * std::sin(t), 1e-6);
        EXPECT_NEAR(n.y, std::sin(f) * std::sin(t), 1e-6);
        EXPECT_NEAR(n.z, std::cos(t), 1e-6);
        const Point3 p{1.5f, -2.0f, 0.75f};
        const Point3 q = Rotate_To_Plane_Frame(p);
        // Kept length together with the exact way back shows that the frame neither scales nor
        // skews a point.
        EXPECT_NEAR(std::hypot(std::hypot(q.x, q.y), q.z), std::hypot(std::hypot(p.x, p.y), p.z), 1e-5);
        const Point3 back = Rotate_From_Plane_Frame(q);
        EXPECT_NEAR(back.x, p.x, 1e-5f);
        EXPECT_NEAR(back.y, p.y, 1e-5f);
        EXPECT_NEAR(back.z, p.z, 1e-5f);
    }
}

TEST_F(Map_Sampling, ObliqueLayerSamplesTheLayerOnTheCartesianBox) {
    Data_State& data = Data_Part();
    // Orthogonal cell, view along z: the Cartesian box of the cell sampled at half steps.
    Settings_Part().Map_View_State.view_axis = 1;
    Settings_Part().Map_View_State.view_box = {0.0f, 10.0f, 0.0f, 11.0f};
    // 12 steps across and 10 up give 13 x 11 points, the size the call must return and the stride
    // used to read the section.
    data.Section_View.plot_box_steps = {10.0f / 12, 11.0f / 10};
    data.Section_View.view_limits = {0, 1, 0, 1, 0, 1};
    data.Section_View.view_steps = {1.0f / 6, 1.0f / 5, 1.0f / 4};
    const int layer = 3;  // z = 0.5
    data.Section_View.section_grid.assign(13 * 11, 0.0f);
    // The layer is added to what the section grid holds, so the grid must be sized and zeroed
    // first. Fill_Display_Grid has not run here, so the values can only come from the density
    // array.
    const auto size = Add_Oblique_Layer(layer);
    ASSERT_EQ(size, (std::array<int, 2>{13, 11}));
    const auto at = [&data](int i, int j) { return data.Section_View.section_grid[std::size_t(i - 1 + 13 * (j - 1))]; };
    for (int j = 1; j <= 11; ++j)
        for (int i = 1; i <= 13; ++i)
            EXPECT_NEAR(at(i, j), Linear(Fx, 6, (i - 1) / 12.0) * Linear(Fy, 5, (j - 1) / 10.0) * Fz(2), 1e-4)
                << i << " " << j;

    // Positive only: negative values leave the section grid as it was.
    for (float& v : data.Loaded_Density_Map.density) v -= 3.0f;
    // A start value of 7 tells an untouched point from one to which zero was added. At i = j = 1
    // the layer value is 2 * 2 * 1.5 - 3 = 3, which gives 10; at i = 7, j = 1 it is 0.3 * 2 * 1.5
    // - 3 = -2.1 and the 7 stays.
    data.Section_View.section_grid.assign(13 * 11, 7.0f);
    Settings_Part().Map_View_State.sum_sign = Sum_Sign::Positive;
    Add_Oblique_Layer(layer);
    int kept = 0, added = 0;
    for (int j = 1; j <= 11; ++j)
        for (int i = 1; i <= 13; ++i) {
            const double v = Linear(Fx, 6, (i - 1) / 12.0) * Linear(Fy, 5, (j - 1) / 10.0) * Fz(2) -
                             3.0;  // the interpolation of a shifted map is shifted
            // Values within 1e-3 of zero are left out, since float rounding may give them either
            // sign.
            if (v < -1e-3) {
                EXPECT_FLOAT_EQ(at(i, j), 7.0f);
                ++kept;
            } else if (v > 1e-3) {
                EXPECT_NEAR(at(i, j), 7.0 + v, 1e-4);
                ++added;
            }
        }
    // Without these counts the loop would also pass if one of the two cases never occurred.
    EXPECT_GT(kept, 0);
    EXPECT_GT(added, 0);
    // A layer outside the grid adds nothing.
    data.Section_View.section_grid.assign(13 * 11, 0.0f);
    // Layer 6 would lie at z = 1.25. Wrapped into the cell it would be z = 0.25, where the map has
    // positive values, so zeros show that layers are not wrapped the way points within a layer
    // are.
    Add_Oblique_Layer(6);
    for (float v : data.Section_View.section_grid) EXPECT_EQ(v, 0.0f);
}

TEST_F(Map_Sampling, ObliqueLayerOfAMonoclinicCellWrapsItsPoints) {
    Data_State& data = Data_Part();
    // gamma = 115: a Cartesian box that spills over the parallelogram of the section reads the
    // periodic continuation of the map.
    Load(10.0f, 11.0f, 12.0f, 90.0f, 90.0f, 115.0f);
    Settings_Part().Map_View_State.view_axis = 1;
    Settings_Part().Map_View_State.view_box = {-6.0f, 9.0f, -1.0f, 10.0f};
    data.Section_View.plot_box_steps = {15.0f / 12, 11.0f / 10};
    data.Section_View.view_limits = {0, 1, 0, 1, 0, 1};
    data.Section_View.view_steps = {1.0f / 6, 1.0f / 5, 1.0f / 4};
    data.Section_View.section_grid.assign(13 * 11, 0.0f);
    Add_Oblique_Layer(2);  // z = 0.25
    // The fractional point of each Cartesian point by Cramer's rule on the cell's axes.
    const Point3 a = Fractional_To_Cartesian({1, 0, 0}), b = Fractional_To_Cartesian({0, 1, 0}),
                 c = Fractional_To_Cartesian({0, 0, 1});
    // Determinant of the matrix with columns p, q and r, worked out in double because the points
    // hold floats.
    const auto det = [](const Point3& p, const Point3& q, const Point3& r) {
        return double(p.x) * (double(q.y) * r.z - double(q.z) * r.y) - double(q.x) * (double(p.y) * r.z - double(p.z) * r.y) +
               double(r.x) * (double(p.y) * q.z - double(p.z) * q.y);
    };
    // The points must lie in the height of the layer, so that their fractional z is 0.25 and the z
    // factor is Fz(1).
    const double Z0 = Fractional_To_Cartesian({0, 0, 0.25f}).z;
    for (int j = 1; j <= 11; ++j)
        for (int i = 1; i <= 13; ++i) {
            const Point3 P{float(-6.0 + (i - 1) * 15.0 / 12), float(-1.0 + (j - 1) * 1.1), float(Z0)};
            // Each coordinate comes from putting P in place of its own axis. The results may lie
            // outside 0 to 1, and Linear wraps them.
            const double x = det(P, b, c) / det(a, b, c), y = det(a, P, c) / det(a, b, c);
            EXPECT_NEAR(data.Section_View.section_grid[std::size_t(i - 1 + 13 * (j - 1))],
                        Linear(Fx, 6, x) * Linear(Fy, 5, y) * Fz(1), 1e-3)
                << i << " " << j;
        }
}

TEST_F(Map_Sampling, PlaneSectionAndSlabAgainstThePointsOfThePlane) {
    Settings_State& settings = Settings_Part();
    settings.Map_View_State.plane_angles = {30.0f, 50.0f};
    settings.Map_View_State.plane_window = {-3.0f, 4.0f, 1.0f, 6.0f};
    settings.Map_View_State.plane_offset = 2.5f;
    const auto expected_slice = [](int j, int k, double w) {
        // 50 points span the window with 49 intervals, ends included: j = 8 gives u = -3 + 7 * 7 /
        // 49 = -2.
        const double u = -3.0 + (j - 1) * 7.0 / 49, v = 1.0 + (k - 1) * 5.0 / 49;
        const Point3 c = Rotate_From_Plane_Frame({float(u), float(v), float(w)});
        // Dividing by the cell lengths gives fractional coordinates only because this cell is
        // orthogonal.
        return Expected(c.x / 10.0, c.y / 11.0, c.z / 12.0);
    };
    Data_Part().Section_View.section_grid.assign(2500, 0.0f);
    Sample_Plane_Section();
    const auto at = [](int j, int k) { return Data_Part().Section_View.section_grid[std::size_t(j - 1 + 50 * (k - 1))]; };
    for (int k = 1; k <= 50; k += 7)
        for (int j = 1; j <= 50; j += 3) EXPECT_NEAR(at(j, k), expected_slice(j, k, 2.5), 1e-3) << j << " " << k;

    // A slab of +-0.5: the sum of 11 slices from 2.0 in steps of 0.1.
    settings.Map_View_State.layer_sum_on = true;
    // The two entries reach below and above the offset of 2.5, so the slab runs from 2.0 to 3.0
    // with both end slices counted. The result is a plain sum, neither averaged nor multiplied by
    // the step.
    settings.Map_View_State.sum_entered = {0.5f, 0.5f};
    Data_Part().Section_View.section_grid.assign(2500, 0.0f);
    Sample_Plane_Section();
    for (int k = 1; k <= 50; k += 11)
        for (int j = 1; j <= 50; j += 9) {
            double sum = 0;
            for (int s = 0; s < 11; ++s) sum += expected_slice(j, k, 2.0 + 0.1 * s);
            EXPECT_NEAR(at(j, k), sum, 1e-2) << j << " " << k;
        }
}

TEST_F(Map_Sampling, ValueUnderThePointerIsBilinearInTheSectionGrid) {
    Data_State& data = Data_Part();
    // Not oblique, view along z: (nx + 1) x (ny + 1) points from the view limits.
    data.Section_View.view_limits = {0.2f, 0.8f, -0.1f, 0.9f, 0, 0};
    data.Section_View.view_steps = {0.1f, 0.2f, 0};
    data.Section_View.section_grid.assign(7 * 6, 0.0f);
    // The i * j term makes the values depend on all four corners of a grid square. At (0.25, 0.0)
    // both i and j are 0.5 and the value is 1.5 - 1 + 0.25 = 0.75.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 7; ++i) data.Section_View.section_grid[std::size_t(i + 7 * j)] = float(3 * i - 2 * j + i * j);
    const auto bilinear = [](double h, double v) {
        const double i = (h - 0.2) / 0.1, j = (v + 0.1) / 0.2;
        return 3 * i - 2 * j + i * j;  // bilinear functions are reproduced exactly
    };
    for (const auto& [h, v] : {std::pair{0.2f, -0.1f}, {0.25f, 0.0f}, {0.77f, 0.85f}, {0.8f, 0.9f}, {0.43f, 0.31f}})
        EXPECT_NEAR(Interpolate_Section_Value(h, v), bilinear(h, v), 1e-4) << h << " " << v;
    // A point within the sampling tolerance of a node keeps its own fraction: on a steep
    // section the value moved onto the node would differ by more than a unit.
    for (float& value : data.Section_View.section_grid) value *= 1000.0f;
    // For the first point i is 1.0005 and j is about 2, where the section rises by about 5000 per
    // column; moving the point onto the column would shift the value by about 2.5, far over the
    // 0.05 allowed.
    for (const auto& [h, v] : {std::pair{0.30005f, 0.29995f}, {0.49992f, 0.10008f}, {0.70004f, 0.69996f}})
        EXPECT_NEAR(Interpolate_Section_Value(h, v), 1000.0 * bilinear(h, v), 0.05) << h << " " << v;
    // Plane mode: 50 x 50 points over the window.
    Settings_Part().Map_View_State.plane_mode = true;
    Settings_Part().Map_View_State.plane_window = {0.0f, 4.9f, 0.0f, 9.8f};
    data.Section_View.section_grid.assign(2500, 0.0f);
    for (int k = 0; k < 50; ++k)
        for (int j = 0; j < 50; ++j) data.Section_View.section_grid[std::size_t(j + 50 * k)] = float(j + 100 * k);
    // The window gives steps of 4.9 / 49 = 0.1 and 9.8 / 49 = 0.2, so the pointer is at column 2.5
    // and row 1.5. The view limits set above are still there but must not count in plane mode.
    EXPECT_NEAR(Interpolate_Section_Value(0.25f, 0.3f), 2.5 + 100 * 1.5, 1e-2);
    // A section grid smaller than the section gives 0, not a read beyond it.
    data.Section_View.section_grid.assign(10, 1.0f);
    // The corners needed here start at element 2 + 50 = 52, well past the 10 that exist.
    EXPECT_EQ(Interpolate_Section_Value(0.25f, 0.3f), 0.0f);
}

TEST_F(Map_Sampling, DepthColours) {
    const struct {
        float z, low, high, index;
    } rows[] = {{-2, -2, 4, 95}, {1, -2, 4, 89}, {4, -2, 4, 83}, {3, 3, 3, 95}};
    // The index falls linearly by 12 from 95 at the low end to 83 at the high end: z = 1 is
    // halfway from -2 to 4 and gives 89. When low equals high there is no range to divide by, and
    // the result is 95.
    for (const auto& row : rows) EXPECT_NEAR(Depth_Colour_Index(row.z, row.low, row.high), row.index, 1e-4);
}

}  // namespace

// A plane through a triclinic cell, its window crossing several cells and their edges, against
// periodic trilinear interpolation by scipy (scripts/tests/densmap_plane_section_scipy.py).
TEST(Map_Sampling_Triclinic, PlaneSectionAndSlabAgainstScipy) {
    namespace C = Plane_Section_Cases;
    // This test does not use the fixture, so it clears the global parts itself, before the cell is
    // set and again at the end.
    Settings_Part().Fourier_Input_Data = {};
    Settings_Part().Map_View_State = {};
    Data_Part().Loaded_Density_Map = {};
    Data_Part().Section_View = {};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({C::Lengths[0], C::Lengths[1], C::Lengths[2]},
                                     {C::Angles[0], C::Angles[1], C::Angles[2]}, Settings_Part().Fourier_Input_Data.cell);
    Settings_Part().Fourier_Input_Data.grid = C::Grid;
    // The values must be in the map's element order, first index fastest. No display grid is made,
    // as the plane section is taken from the density.
    Data_Part().Loaded_Density_Map.density.assign(C::Density.begin(), C::Density.end());
    auto& view = Settings_Part().Map_View_State;
    view.plane_angles = C::Plane_Angles;
    view.plane_window = C::Window;
    view.plane_offset = C::Offset;
    const auto at = [](int j, int k) { return Data_Part().Section_View.section_grid[std::size_t(j - 1 + 50 * (k - 1))]; };
    Data_Part().Section_View.section_grid.assign(2500, 0.0f);
    Sample_Plane_Section();
    // Each case names one of the 50 x 50 points by its 1-based j and k and holds both a slice and
    // a slab value, so the same points serve both passes.
    for (const auto& p : C::Points) EXPECT_NEAR(at(p.j, p.k), p.slice, 1e-3) << p.j << " " << p.k;
    // view refers to the global settings, so the change takes effect in the next call. The section
    // grid is zeroed again so that nothing of the single slice can stay in the sums.
    view.layer_sum_on = true;
    view.sum_entered = C::Slab;
    Data_Part().Section_View.section_grid.assign(2500, 0.0f);
    Sample_Plane_Section();
    for (const auto& p : C::Points) EXPECT_NEAR(at(p.j, p.k), p.slab, 1e-2) << p.j << " " << p.k;
    // EXPECT does not leave the test on a failure, so this reset is reached even when points
    // differ. An ASSERT above would skip it.
    Settings_Part().Fourier_Input_Data = {};
    Settings_Part().Map_View_State = {};
    Data_Part().Loaded_Density_Map = {};
    Data_Part().Section_View = {};
}
