// The 3D view: points graded by colour and drawn in depth order, hidden and too-fine points
// left out, the axes of cell 1 and the lattice lines of the cells, the translation, the
// rotation matrices, and the off-screen picture the window shows.
#include <limits>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/viewers/reciprocal/plot/recording_canvas.hpp"
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Kit;
using Halbus_Test::Recording_Canvas;

constexpr int W = 800, H = 600;
constexpr double S = 1000;  // pixels per 1/angstrom

class View3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shared_State().PICTURE_WIDTH = W;
        Shared_State().PICTURE_HEIGHT = H;
        Shared_State().MODE_3D = true;
        Shared_State().MODE_2D = false;
        Shared_State().SHOW_OBSERVED = true;
        Shared_State().DMIN = 1.0f;
        Shared_State().SHIFT_X = Shared_State().SHIFT_Y = 0.0f;
        Shared_State().SCALE_FACTOR = float(S);
        Shared_State().PLOT_UNITS = {-W / 2.0, -H / 2.0, W / 2.0, H / 2.0};
        // An orthorhombic cell a = 5, b = 4, c = 10 with a*, b*, c* along x, y, z.
        Shared_State().N_CELLS = 1;
        Shared_State().CELL_AXES[0] = {Vector3{0, 0, 0}, Vector3{0.2f, 0, 0}, Vector3{0, 0.25f, 0}, Vector3{0, 0, 0.1f}};
        Shared_State().CELL_AXES_VIEW = Shared_State().CELL_AXES;
        Shared_State().CELL_AXES_INV = {Vector3{5, 0, 0}, Vector3{0, 4, 0}, Vector3{0, 0, 10}};
        Shared_State().DRAW_CELL = {false, false, false};
        Shared_State().CELL_RANGES[0] = {{{-3, 3}, {-3, 3}, {-3, 3}}};
        Shared_State().CELL_RANGES[1] = {{{-3, 3}, {-3, 3}, {-3, 3}}};
        // Three points on one screen position at depths 0.1, -0.1, 0 with values 20, 0, 10.
        Shared_State().POINTS_3D = {{0.1f, 0.1f, 0.1f, 20, 2}, {0.1f, 0.1f, -0.1f, 0, 2}, {0.1f, 0.1f, 0.0f, 10, 2}};
        Shared_State().POINT_VISIBLE = {true, true, true};
        Shared_State().N_REFL_3D = 3;
    }
    static double Px(double x) { return W / 2.0 + x * S; }
    static double Py(double y) { return H / 2.0 - y * S; }
};

TEST_F(View3D, PointsAreGradedAndDrawnFromBackToFront)
{
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    ASSERT_EQ(canvas.markers.size(), 3u);
    // qmin 0, qmax 20, step 1: values 0, 10, 20 give colours 1 (0 clipped), 10 and 20.
    const int colours[3] = {1, 10, 20};
    for (int i = 0; i < 3; ++i) {
        const auto& m = canvas.markers[std::size_t(i)];
        EXPECT_EQ(m.colour, Kit(Shared_State().INTENSITY_COLOURS[std::size_t(colours[i] - 1)])) << i;
        EXPECT_EQ(m.kind, Graphics::Marker_Kind::Filled_Circle);
        EXPECT_NEAR(m.x, Px(0.1), 1e-3);
        EXPECT_NEAR(m.y, Py(0.1), 1e-3);
        EXPECT_NEAR(m.size, 2 * 0.004 * S, 1e-3);
    }
}

TEST_F(View3D, HiddenPointsStillCountForTheColourRange)
{
    Halbus_State& state = Shared_State();
    struct Case {
        const char* what;
        std::array<float, 5> extra;
        bool visible;
        int colour_of_value_10;
    };
    // A fourth point of value 40 (not drawn) makes the step 2: value 10 gets colour 5.
    const Case cases[] = {
        {"d below d-min", {0.3f, 0.3f, 0.0f, 40, 0.9f}, true, 5},
        {"plane not shown", {0.3f, 0.3f, 0.0f, 40, 2.0f}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.POINTS_3D.resize(3);
        state.POINTS_3D.push_back(c.extra);
        state.POINT_VISIBLE = {true, true, true, c.visible};
        state.N_REFL_3D = 4;
        Recording_Canvas canvas(W, H);
        DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
        ASSERT_EQ(canvas.markers.size(), 3u);
        EXPECT_EQ(canvas.markers[1].colour, Kit(state.INTENSITY_COLOURS[std::size_t(c.colour_of_value_10 - 1)]));
    }
    // All values equal: every point takes colour 1.
    for (auto& p : state.POINTS_3D) p[3] = 7;
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    for (const auto& m : canvas.markers) EXPECT_EQ(m.colour, Kit(state.INTENSITY_COLOURS[0]));
}

TEST_F(View3D, AxesAndLatticeLinesFollowTheTranslation)
{
    Halbus_State& state = Shared_State();
    state.SHIFT_X = 0.05f;
    state.SHIFT_Y = -0.02f;
    state.N_CELLS = 2;
    state.CELL_AXES_VIEW[1] = state.CELL_AXES_VIEW[0];
    state.DRAW_CELL = {false, true, false};
    state.CELL_RANGES[1] = {{{0, 1}, {-3, 3}, {2, 1}}};  // l range reversed: families over l draw nothing
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    // Three axes of cell 1 from the shifted origin, in its three colours.
    ASSERT_GE(canvas.segments.size(), 3u);
    const Vector3 tips[3] = {{0.2f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.1f}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& seg = canvas.segments[k];
        EXPECT_EQ(seg.colour, Kit(state.COLOURS_3D[k]));
        EXPECT_NEAR(seg.x0, Px(0.05), 1e-3);
        EXPECT_NEAR(seg.y0, Py(-0.02), 1e-3);
        EXPECT_NEAR(seg.x1, Px(0.05 + tips[k][0]), 1e-3);
        EXPECT_NEAR(seg.y1, Py(-0.02 + tips[k][1]), 1e-3);
    }
    // Cell 2: only the c* family (over h and k: 2 x 7 lines) in its third colour.
    EXPECT_EQ(canvas.segments.size(), 3u + 14u);
    for (std::size_t i = 3; i < canvas.segments.size(); ++i) EXPECT_EQ(canvas.segments[i].colour, Kit(state.COLOURS_3D[5]));
    // The points move with the shift too.
    EXPECT_NEAR(canvas.markers[0].x, Px(0.15), 1e-3);
}

TEST_F(View3D, RangesEndingAtTheLargestIntegerEnd)
{
    Halbus_State& state = Shared_State();
    state.SHOW_OBSERVED = false;
    state.DRAW_CELL = {true, false, false};
    const int top = std::numeric_limits<int>::max();
    state.CELL_RANGES[0] = {{{top - 1, top}, {top - 1, top}, {top - 1, top}}};
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    // The three axes, then 2 x 2 lines of each family.
    EXPECT_EQ(canvas.segments.size(), 3u + 12u);
}

TEST_F(View3D, FullRangesDrawFortyNineLinesEachWay)
{
    Halbus_State& state = Shared_State();
    state.SHOW_OBSERVED = false;
    state.DRAW_CELL = {true, false, false};
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    EXPECT_TRUE(canvas.markers.empty());
    int per_colour[3] = {0, 0, 0};
    for (std::size_t i = 3; i < canvas.segments.size(); ++i)
        for (int k = 0; k < 3; ++k) per_colour[k] += canvas.segments[i].colour == Kit(state.COLOURS_3D[std::size_t(k)]);
    EXPECT_EQ(per_colour[0], 49);
    EXPECT_EQ(per_colour[1], 49);
    EXPECT_EQ(per_colour[2], 49);
    // A line of the a* family: from -3 a* + k b* + l c* to +3 a* + ...
    const auto& first = canvas.segments[3];
    EXPECT_NEAR(first.x0, Px(-0.6), 1e-3);
    EXPECT_NEAR(first.x1, Px(0.6), 1e-3);
    EXPECT_NEAR(first.y0, Py(-0.75), 1e-3);
}

TEST_F(View3D, RotationMatricesRecordTheTurnAndTheZoom)
{
    Halbus_State& state = Shared_State();
    GET_ROTMAT();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(state.ROT_MATRIX[i][j], i == j ? 1 : 0, 1e-6);
    // Turn the lattice axes 30 degrees about z by hand.
    const double c = std::cos(30 * 3.14159265358979 / 180), s = std::sin(30 * 3.14159265358979 / 180);
    for (std::size_t k = 1; k <= 3; ++k) {
        const Vector3 v = state.CELL_AXES[0][k];
        state.CELL_AXES[0][k] = {float(c * v[0] - s * v[1]), float(s * v[0] + c * v[1]), v[2]};
    }
    GET_ROTMAT();
    const double expected[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(state.ROT_MATRIX[i][j], expected[i][j], 1e-5);
    // The drawn cell zoomed by 1.1: the redraw's matrix is 1.1 times the identity.
    for (auto& p : state.CELL_AXES_VIEW[0])
        for (float& v : p) v *= 1.1f;
    Recording_Canvas canvas(W, H);
    DRAW_ON_CANVAS(canvas, [] { DRAW_PLOT_3D(); });
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(state.CELL_ROT_MATRIX[i][j], i == j ? 1.1 : 0, 1e-5);
}

TEST_F(View3D, PictureOffScreenReachesTheWindow)
{
    Halbus_State& state = Shared_State();
    Gui_Test::Start_Headless();
    state.DRAW_CELL = {true, false, false};
    // A spread of points so the discs show.
    state.POINTS_3D.clear();
    for (int i = -5; i <= 5; ++i) state.POINTS_3D.push_back({0.03f * i, 0.02f * i, 0.01f * i, float(i + 5), 2});
    state.POINT_VISIBLE.assign(state.POINTS_3D.size(), true);
    state.N_REFL_3D = int(state.POINTS_3D.size());
    SET_SCALE_LIMITS();
    DRAW_PLOT_3D();
    ASSERT_EQ(state.BITMAP_3D.width, W);
    ASSERT_EQ(state.BITMAP_3D.height, H);
    using Halbus_Test::Count_Colour;
    EXPECT_GT(Count_Colour(state.BITMAP_3D, Kit(state.INTENSITY_COLOURS[0])), 0);
    EXPECT_GT(Count_Colour(state.BITMAP_3D, Kit(state.INTENSITY_COLOURS[19])), 0);
    for (int k = 0; k < 3; ++k) EXPECT_GT(Count_Colour(state.BITMAP_3D, Kit(state.COLOURS_3D[std::size_t(k)])), 20) << k;
    // Drawn at the size of the root window's graphics area, the window shows the picture as it is.
    Gui::Install_Script({});
    Gui::Set_Root_Size(W, H);
    Gui::Show_Root_Window();
    state.PICTURE_WIDTH = state.PICTURE_HEIGHT = 0;
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    ASSERT_GT(width * height, 0);
    SET_SCALE_LIMITS();
    DRAW_PLOT_3D();
    ASSERT_EQ(state.BITMAP_3D.width, width);
    const Gui::Image& shown = Gui::Render_Graphics_Window(0);
    ASSERT_EQ(shown.width, width);
    EXPECT_EQ(shown.pixels, state.BITMAP_3D.pixels);
    // Outside the 3D view the root window shows the 2D picture.
    state.MODE_3D = false;
    INIT_DISPLAY();
    EXPECT_EQ(Count_Colour(Gui::Render_Graphics_Window(0), Halbus_Test::Rgb(0, 0, 0)), width * height);
    state.MODE_3D = true;
    Gui::Remove_Script();
    if (const char* dir = std::getenv("HALBUS_SCREENSHOTS")) Gui::Save_Image_File(state.BITMAP_3D, std::string(dir) + "/halbus_3d.png");
}

}  // namespace
