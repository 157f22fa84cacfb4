// The commands that change the shown part of the map, through the scripted person: map limits
// (steps, refused entries, cancel), layer sums (the ranges of each From/To case and the refused
// ones), the plane through three points, the reset, and the isosurface mode (a Gaussian peak
// whose mesh vertices sit on the grid edges the level cuts; an empty mesh and a flat fragment
// guarded; the limits box).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../../../platform/gui/gui_test_support.hpp"
#include "library/maps/density_map.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/support/files.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/graphics/view_commands.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
using Fields = std::vector<std::pair<int, std::string>>;

Gui::Scripted_Answer Answer(int button, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

void Script(std::deque<Gui::Scripted_Answer> answers) { Gui::Install_Script({}, std::move(answers)); }

struct View_Commands : ::testing::Test {
    test_support::Scratch_Directory dir{"densmap_view_commands", true};
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        Clear();
        Cubic_Map(16, [](int, int, int) { return 0.0f; });
    }
    void TearDown() override {
        Gui::Remove_Script();
        Drawing_Part().Reset_Drawing_Area_Hook = nullptr;
        Clear();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    static void Clear() {
        Settings_Part().Fourier_Input_Data = {};
        Data_Part().Loaded_Density_Map = {};
        Settings_Part().Map_View_State = {};
        Data_Part().Section_View = {};
        Data_Part().Atom_Fragment = {};
    }
    // A cubic cell of 10 angstrom, an n^3 grid with the given values at 0-based (i, j, k), the
    // whole-cell limits, and the library's statistics.
    template <class F>
    static void Cubic_Map(int n, F value) {
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f}, Settings_Part().Fourier_Input_Data.cell);
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", Settings_Part().Fourier_Input_Data.space_group);
        Settings_Part().Fourier_Input_Data.grid = {n, n, n};
        Settings_Part().Fourier_Input_Data.code_name = "iso";
        auto& m = Data_Part().Loaded_Density_Map;
        m.density.assign(std::size_t(n * n * n), 0.0f);
        m.display_grid.assign(std::size_t((n + 1) * (n + 1) * (n + 1)), 0.0f);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) m.density[std::size_t(i + n * (j + n * k))] = value(i, j, k);
        LTMD_Density_Map::Density_Map lib(n, n, n);
        lib.values = m.density;
        float mx = 0, mn = 0;
        LTMD_Density_Map::Density_Map_Statistics(lib, mx, mn, m.density_average, m.density_sigma);
        Settings_Part().Map_View_State.map_limits = {0, 1, 0, 1, 0, 1};
        Settings_Part().Map_View_State.map_steps = {1.0f / n, 1.0f / n, 1.0f / n};
    }
    static float Gaussian(int i, int j, int k) {
        const auto d = [](int g) { return (g - 8.0) / 16.0 * 10.0; };  // angstrom from the peak at 0.5
        const double r2 = d(i) * d(i) + d(j) * d(j) + d(k) * d(k);
        return float(10.0 * std::exp(-r2 / 2.0));
    }
};

TEST_F(View_Commands, LimitsSetTheStepsFromTheGrid) {
    Settings_State& settings = Settings_Part();
    Cubic_Map(48, [](int i, int, int) { return float(i); });
    const struct {
        Fields typed;
        std::array<float, 6> limits;
        std::array<float, 3> steps;
    } rows[] = {
        {{{1074, "0.5"}}, {0, 0.5f, 0, 1, 0, 1}, {0.5f / 48, 1.0f / 48, 1.0f / 48}},
        {{{1071, "0.3"}, {1074, "0.3"}}, {0.3f, 0.3f, 0, 1, 0, 1}, {1.0f, 1.0f / 48, 1.0f / 48}},  // no width
        {{{1072, "-0.25"}, {1075, "1.25"}, {1073, "0.7"}, {1076, "0.2"}},
         {0, 1, -0.25f, 1.25f, 0.7f, 0.2f}, {1.0f / 48, 1.5f / 48, 0.5f / 48}},  // minimum above maximum kept
    };
    for (const auto& row : rows) {
        settings.Map_View_State.map_limits = {0, 1, 0, 1, 0, 1};
        settings.Map_View_State.layer_along_z = 9;
        settings.Map_View_State.layer_sum_on = true;
        Script({Answer(1, row.typed)});
        Map_Limits_Dialog();
        for (int a = 0; a < 6; ++a) EXPECT_NEAR(settings.Map_View_State.map_limits[std::size_t(a)], row.limits[std::size_t(a)], 1e-6);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(settings.Map_View_State.map_steps[std::size_t(a)], row.steps[std::size_t(a)], 1e-7);
        EXPECT_EQ(settings.Map_View_State.layer_along_z, 1);
        EXPECT_FALSE(settings.Map_View_State.layer_sum_on);
    }
    // The display grid follows at once: x from 0 to 0.5 in 48 steps reads the ramp at half speed.
    settings.Map_View_State.map_limits = {0, 1, 0, 1, 0, 1};
    Script({Answer(1, {{1074, "0.5"}})});
    Map_Limits_Dialog();
    EXPECT_NEAR(Data_Part().Loaded_Density_Map.display_grid[Loaded_Density_Map_Type::Index(49, 1, 1, 49, 49)], 24.0f, 1e-3);
}

TEST_F(View_Commands, LimitsRefusedEntriesShowTheDialogAgainAndCancelKeepsTheLimits) {
    Settings_State& settings = Settings_Part();
    // 11 is outside -10..10: the dialog comes again, the second answer is taken.
    Script({Answer(1, {{1074, "11"}}), Answer(1, {{1074, "0.75"}})});
    Map_Limits_Dialog();
    EXPECT_NEAR(settings.Map_View_State.map_limits[1], 0.75f, 1e-6);
    EXPECT_FALSE(Gui::Take_Scripted_Answer().has_value());
    Script({Answer(1, {{1071, "abc"}}), Answer(2)});
    Map_Limits_Dialog();
    EXPECT_NEAR(settings.Map_View_State.map_limits[1], 0.75f, 1e-6);
    EXPECT_NEAR(settings.Map_View_State.map_limits[0], 0.0f, 1e-6);
    settings.Map_View_State.layer_along_x = 4;
    Script({Answer(2, {{1074, "0.1"}})});
    Map_Limits_Dialog();
    EXPECT_NEAR(settings.Map_View_State.map_limits[1], 0.75f, 1e-6);
    EXPECT_EQ(settings.Map_View_State.layer_along_x, 1);  // the layers go back before the dialog
}

TEST_F(View_Commands, LayerSumRanges) {
    Settings_State& settings = Settings_Part();
    using R = std::array<std::array<float, 2>, 2>;
    const struct {
        const char* from;
        const char* to;
        int count;
        R ranges;
        const char* error;
    } rows[] = {
        {"0.2", "0.6", 1, {{{0.2f, 0.6f}, {0, 0}}}, nullptr},
        {"0.6", "0.2", 1, {{{0.2f, 0.6f}, {0, 0}}}, nullptr},
        {"0.8", "1.3", 2, {{{0.8f, 1.0f}, {0.0f, 0.3f}}}, nullptr},
        {"1.2", "1.4", 1, {{{0.2f, 0.4f}, {0, 0}}}, nullptr},
        {"-0.3", "-0.1", 1, {{{0.7f, 0.9f}, {0, 0}}}, nullptr},
        {"-0.2", "0.3", 2, {{{0.0f, 0.3f}, {0.8f, 1.0f}}}, nullptr},
        {"-0.5", "1.6", 0, {}, "Interval exceedes 2 units"},
        {"-0.5", "1.2", 0, {}, "Upper conditions exceedes the unit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " " + row.to);
        LTMD_Messages::Recorded_Boxes.clear();
        settings.Map_View_State.layer_sum_on = false;
        Script({Answer(1, {{1115, row.from}, {1173, row.to}})});
        Add_Layers_Dialog();
        if (row.error) {
            ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, row.error);
            EXPECT_FALSE(settings.Map_View_State.layer_sum_on);
            EXPECT_EQ(settings.Map_View_State.sum_range_count, 1);
            continue;
        }
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        EXPECT_TRUE(settings.Map_View_State.layer_sum_on);
        EXPECT_EQ(settings.Map_View_State.sum_range_count, row.count);
        for (int r = 0; r < row.count; ++r)
            for (int e = 0; e < 2; ++e)
                EXPECT_NEAR(settings.Map_View_State.sum_ranges[std::size_t(r)][std::size_t(e)],
                            row.ranges[std::size_t(r)][std::size_t(e)], 1e-5);
        EXPECT_EQ(settings.Map_View_State.sum_sign, Sum_Sign::All);
    }
    // The sign options; a cancel switches the sum off.
    Script({Answer(1, {{1115, "0.1"}, {1173, "0.2"}, {1098, "3"}})});
    Add_Layers_Dialog();
    EXPECT_EQ(settings.Map_View_State.sum_sign, Sum_Sign::Negative);
    Script({Answer(2)});
    Add_Layers_Dialog();
    EXPECT_FALSE(settings.Map_View_State.layer_sum_on);
    // A From outside -1..1.999 is refused and asked again.
    Script({Answer(1, {{1115, "2.5"}}), Answer(1, {{1115, "0.25"}, {1173, "0.5"}})});
    Add_Layers_Dialog();
    EXPECT_NEAR(settings.Map_View_State.sum_ranges[0][0], 0.25f, 1e-6);
}

TEST_F(View_Commands, PlaneThroughThreePoints) {
    Settings_State& settings = Settings_Part();
    const std::string need_no_plane = "For these points you don\xEF\xBF\xBDt need define a plane";
    const std::string no_plane = "The points aren\xEF\xBF\xBDt defining a plane";
    EXPECT_EQ(need_no_plane.size(), 48u);
    EXPECT_EQ(no_plane.size(), 36u);
    const struct {
        const char *p1, *p2, *p3;
        std::string message;
    } refused[] = {
        {"0 0 0", "1 0 0", "0 1 0", need_no_plane},
        {"0 0 0.5", "0.3 0.2 0.5", "0.9 0.1 0.5", need_no_plane},
        {"0 0 0", "0.1 0.1 0.1", "0.2 0.2 0.2", no_plane},
        {"0 0 0", "1 0", "0 0 1 4", no_plane},  // two texts without three numbers count as (0, 0, 0)
    };
    for (const auto& row : refused) {
        LTMD_Messages::Recorded_Boxes.clear();
        settings.Map_View_State.plane_mode = false;
        Script({Answer(1, {{1095, row.p1}, {1096, row.p2}, {1097, row.p3}})});
        Plane_From_Three_Points();
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u) << row.p1 << "|" << row.p2 << "|" << row.p3;
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, row.message);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Information);
        EXPECT_FALSE(settings.Map_View_State.plane_mode);
    }
    Script({Answer(1, {{1095, "0 0 0"}, {1096, "1 0 0"}, {1097, "0 0 1"}, {1059, "2.5"}})});
    Plane_From_Three_Points();
    ASSERT_TRUE(settings.Map_View_State.plane_mode);
    EXPECT_NEAR(settings.Map_View_State.plane_angles[0], 270.0f, 1e-3);
    EXPECT_NEAR(settings.Map_View_State.plane_angles[1], 90.0f, 1e-3);
    EXPECT_NEAR(settings.Map_View_State.plane_normal[1], -100.0f, 1e-3);
    EXPECT_NEAR(settings.Map_View_State.plane_offset, 0.0f, 1e-4);
    // u runs along -z, v along x here: the three points span u 0..-10, v 0..10.
    EXPECT_NEAR(settings.Map_View_State.plane_window[1] - settings.Map_View_State.plane_window[0], 5.0f, 1e-4);
    EXPECT_NEAR(settings.Map_View_State.plane_window[0] + settings.Map_View_State.plane_window[1], -10.0f, 1e-3);
    EXPECT_NEAR(settings.Map_View_State.plane_window[2] + settings.Map_View_State.plane_window[3], 10.0f, 1e-3);
    EXPECT_EQ(settings.Map_View_State.plane_points[1], "1.0000   0.0000   0.0000");
    // The next opening shows the stored points; a cancel keeps the plane.
    Script({Answer(2, {{1095, "0.5 0.5 0.5"}})});
    Plane_From_Three_Points();
    EXPECT_EQ(settings.Map_View_State.plane_points[0], "0.0000   0.0000   0.0000");
    EXPECT_NEAR(settings.Map_View_State.plane_angles[0], 270.0f, 1e-3);
}

TEST_F(View_Commands, PlaneEquationInTheStatusHoldsForTheThreePoints) {
    // A hexagonal cell in the library's Cartesian frame (z along c, x along a*, so b along y
    // and a = (a sqrt(3)/2, -a/2, 0)) and a plane tilted to every axis: each point's Cartesian
    // coordinates, worked out here from the cell, must satisfy the equation the status bar shows.
    const float a = 5.0f, c = 8.0f;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, a, c}, {90.0f, 90.0f, 120.0f}, Settings_Part().Fourier_Input_Data.cell);
    const float points[3][3] = {{0.2f, 0.1f, 0.3f}, {0.7f, 0.2f, 0.1f}, {0.3f, 0.6f, 0.9f}};
    Script({Answer(1, {{1095, "0.2 0.1 0.3"}, {1096, "0.7 0.2 0.1"}, {1097, "0.3 0.6 0.9"}})});
    Plane_From_Three_Points();
    ASSERT_TRUE(Settings_Part().Map_View_State.plane_mode);
    std::string text = Section_Status_Text();
    ASSERT_EQ(text.rfind("Plane ", 0), 0u) << text;
    for (char& ch : text)
        if (ch == 'X' || ch == 'Y' || ch == 'Z' || ch == '+' || ch == '=') ch = ' ';
    std::istringstream words(text.substr(6));
    double coefficient[4] = {};
    for (double& value : coefficient) ASSERT_TRUE(words >> value) << text;
    const double scale = std::sqrt(coefficient[0] * coefficient[0] + coefficient[1] * coefficient[1] +
                                   coefficient[2] * coefficient[2]);
    ASSERT_GT(scale, 1.0);
    for (const auto& p : points) {
        const double x = a * p[0] * std::sqrt(3.0) / 2.0, y = a * (p[1] - 0.5 * p[0]), z = c * p[2];
        const double residual = coefficient[0] * x + coefficient[1] * y + coefficient[2] * z + coefficient[3];
        EXPECT_NEAR(residual / scale, 0.0, 2e-3) << p[0] << " " << p[1] << " " << p[2] << ": " << text;
    }
}

TEST_F(View_Commands, ResetRestoresTheWholeCell) {
    Cubic_Map(8, [](int i, int j, int k) { return float(i + 8 * j + 64 * k); });
    int resets = 0;
    Drawing_Part().Reset_Drawing_Area_Hook = [&resets] { ++resets; };
    auto& v = Settings_Part().Map_View_State;
    v.map_limits = {0.2f, 0.7f, 0, 1, 0, 1};
    v.map_steps = {0.5f / 8, 0.125f, 0.125f};
    v.layer_sum_on = v.show_atoms = v.plane_mode = v.user_level_range = v.show_legends = true;
    v.sum_sign = Sum_Sign::Negative;
    v.layer_along_y = 3;
    v.view_angle_1 = 10.0f;
    v.view_axis = 2;
    v.show_peaks = true;
    Reset_View_Parameters();
    EXPECT_EQ(v.map_limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(v.map_steps[0], 0.125f);
    EXPECT_FALSE(v.layer_sum_on || v.show_atoms || v.plane_mode || v.user_level_range || v.show_legends);
    EXPECT_EQ(v.sum_sign, Sum_Sign::All);
    EXPECT_EQ(v.layer_along_y, 1);
    EXPECT_FLOAT_EQ(v.view_angle_1, -90.0f);
    EXPECT_FLOAT_EQ(v.view_angle_2, 22.5f);
    EXPECT_EQ(v.view_axis, 2);
    EXPECT_TRUE(v.show_peaks);
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.display_grid[Loaded_Density_Map_Type::Index(3, 2, 1, 9, 9)], 2.0f + 8.0f);
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move));
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
    // With full-cell limits the display grid is not rebuilt.
    Data_Part().Loaded_Density_Map.display_grid[0] = -99.0f;
    Reset_View_Parameters();
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.display_grid[0], -99.0f);
}

TEST_F(View_Commands, IsosurfaceOfAPeakCutsTheGridEdgesAtTheLevel) {
    Settings_State& settings = Settings_Part();
    Cubic_Map(16, Gaussian);
    Set_Mode_Isosurface();
    const auto& mesh = settings.Map_View_State.iso_mesh;
    EXPECT_EQ(settings.Map_View_State.display_mode, 4);
    ASSERT_GT(mesh.count, 100);
    const float level = Data_Part().Loaded_Density_Map.density_average + 1.5f * Data_Part().Loaded_Density_Map.density_sigma;
    double mean[3] = {0, 0, 0};
    for (int v = 0; v < mesh.count; ++v) {
        const auto& p = mesh.vertices[std::size_t(v)];
        for (int a = 0; a < 3; ++a) mean[a] += p[std::size_t(a)];
        // Back to grid units: one coordinate half-way between two grid points, the others on
        // grid points, and the level between the values at the two ends.
        std::array<double, 3> g{};
        int halves = 0;
        for (int a = 0; a < 3; ++a) {
            g[std::size_t(a)] = (p[std::size_t(a)] + mesh.centre[std::size_t(a)]) / 10.0 * 16.0;
            const double frac = g[std::size_t(a)] - std::floor(g[std::size_t(a)]);
            if (std::fabs(frac - 0.5) < 1e-3) ++halves;
            else ASSERT_TRUE(frac < 1e-3 || frac > 1 - 1e-3) << v;
        }
        ASSERT_EQ(halves, 1) << v;
        std::array<int, 3> lo{}, hi{};
        for (int a = 0; a < 3; ++a) {
            const double x = g[std::size_t(a)];
            const bool half = std::fabs(x - std::floor(x) - 0.5) < 1e-3;
            lo[std::size_t(a)] = int(std::floor(half ? x : x + 0.5));
            hi[std::size_t(a)] = half ? lo[std::size_t(a)] + 1 : lo[std::size_t(a)];
        }
        const float a0 = Gaussian(lo[0] % 16, lo[1] % 16, lo[2] % 16), a1 = Gaussian(hi[0] % 16, hi[1] % 16, hi[2] % 16);
        ASSERT_TRUE((a0 >= level) != (a1 >= level)) << v << " " << a0 << " " << a1 << " " << level;
    }
    // Centred on the mean of the vertices, framed with a fifth on each side.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(mean[a] / mesh.count, 0.0, 1e-4);
    float x0 = 1e9f, x1 = -1e9f;
    for (int v = 0; v < mesh.count; ++v) x0 = std::min(x0, mesh.vertices[std::size_t(v)][0]), x1 = std::max(x1, mesh.vertices[std::size_t(v)][0]);
    EXPECT_NEAR(settings.Map_View_State.view_box[0], x0 - 0.2f * (x1 - x0), 1e-4);
    EXPECT_NEAR(settings.Map_View_State.view_box[1], x1 + 0.2f * (x1 - x0), 1e-4);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move));

    // Pressing the command again does nothing.
    settings.Map_View_State.iso_mesh.count = 7;
    Set_Mode_Isosurface();
    EXPECT_EQ(settings.Map_View_State.iso_mesh.count, 7);
}

TEST_F(View_Commands, EmptyMeshKeepsAPlacedFrame) {
    // A flat map never reaches average + 1.5 sigma: no vertex.
    Cubic_Map(8, [](int, int, int) { return 2.0f; });
    Set_Mode_Isosurface();
    const auto& v = Settings_Part().Map_View_State;
    EXPECT_EQ(v.iso_mesh.count, 0);
    for (float c : v.iso_mesh.centre) EXPECT_NEAR(c, 5.0f, 1e-4);
    EXPECT_NEAR(v.view_box[0], -5.0f, 1e-4);
    EXPECT_NEAR(v.view_box[1], 5.0f, 1e-4);
    EXPECT_GT(v.view_box[3] - v.view_box[2], 1.0f);
    // The reset in this mode builds again without a box and keeps the frame finite.
    Reset_View_Parameters();
    EXPECT_EQ(v.iso_mesh.count, 0);
    EXPECT_TRUE(std::isfinite(v.view_box[0]) && v.view_box[1] > v.view_box[0]);
}

TEST_F(View_Commands, IsosurfaceLimitsBoxAroundThePoint) {
    Cubic_Map(16, Gaussian);
    Set_Mode_Isosurface();
    Script({Answer(1, {{1261, "0.5"}, {1262, "0.5"}, {1263, "0.5"}, {1260, "3.0"}})});
    Map_Limits_Dialog();
    const auto& v = Settings_Part().Map_View_State;
    EXPECT_TRUE(v.iso_box_fixed);
    ASSERT_GT(v.iso_mesh.count, 0);
    // Box 0.35 to 0.65; the walk reaches two grid steps below and one above it.
    float x0 = 1e9f, x1 = -1e9f;
    for (int i = 0; i < v.iso_mesh.count; ++i) {
        const auto& p = v.iso_mesh.vertices[std::size_t(i)];
        for (int a = 0; a < 3; ++a) {
            const float f = (p[std::size_t(a)] + v.iso_mesh.centre[std::size_t(a)]) / 10.0f;
            EXPECT_GE(f, 0.35f - 2.0f / 16 - 1e-4f);
            EXPECT_LE(f, 0.65f + 2.0f / 16 + 1e-4f);
        }
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
    }
    // Framed to the vertices without a margin.
    EXPECT_FLOAT_EQ(v.view_box[0], x0);
    EXPECT_FLOAT_EQ(v.view_box[1], x1);
    // Cancel changes nothing.
    const int count = v.iso_mesh.count;
    Script({Answer(2, {{1260, "1.0"}})});
    Map_Limits_Dialog();
    EXPECT_EQ(v.iso_mesh.count, count);
}

TEST_F(View_Commands, FragmentOfOneAtomGivesAnOpenFrame) {
    Settings_State& settings = Settings_Part();
    Cubic_Map(16, Gaussian);
    LTMD_Atom_Lists::Allocate_Atom_List(1, settings.Fourier_Input_Data.atoms);
    settings.Fourier_Input_Data.atoms.Atom[0].X = {0.4f, 0.5f, 0.5f};
    std::ofstream("iso.enl") << "! one atom\n1 1 0\n";
    Set_Mode_Isosurface();
    ASSERT_TRUE(Data_Part().Atom_Fragment.fragment_loaded);
    // The centre is the atom, not the mesh; a fragment of no extent is framed 1 angstrom about it.
    EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[0], 4.0f, 1e-4);
    Script({Answer(1, {{1261, "0.5"}, {1262, "0.5"}, {1263, "0.5"}, {1260, "3.0"}})});
    Map_Limits_Dialog();
    const auto& b = settings.Map_View_State.view_box;
    EXPECT_NEAR(b[1] - b[0], 2.0f, 1e-4);
    EXPECT_NEAR(b[3] - b[2], 2.0f, 1e-4);
    // The fragment is moved by old minus new centre, the new centre is the point.
    EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[0], 5.0f, 1e-4);
    EXPECT_NEAR(Data_Part().Atom_Fragment.cartesian[0][0], -1.0f, 1e-4);
}

}  // namespace
