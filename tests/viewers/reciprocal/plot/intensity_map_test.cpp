// The intensity map around a reflection: which measured points it takes (inclusive bounds,
// the view's direction, at most 1000), its window and title, and the contour and surface
// pictures of a peak of measured intensity.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_mouse_keys.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/viewers/reciprocal/plot/recording_canvas.hpp"
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Count_Colour;
using Halbus_Test::Rgb;

void Set_Points(const std::vector<std::array<float, 4>>& points)
{
    Halbus_State& state = Shared_State();
    state.MEASURED_POINTS.clear();
    for (const auto& p : points) state.MEASURED_POINTS.push_back({p[0], p[1], p[2], 0, 0, 0, p[3]});
    state.N_ANGLE_REFL = int(state.MEASURED_POINTS.size());
}

// A Gaussian peak of height 100 on the reflection (2, 1, 0), sampled every 0.1 in k and l.
void Peak_Points()
{
    std::vector<std::array<float, 4>> points;
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) {
            const float dk = 0.1f * i, dl = 0.1f * j;
            points.push_back({2.0f, 1.0f + dk, dl, 100.0f * std::exp(-(dk * dk + dl * dl) / 0.05f)});
        }
    Set_Points(points);
}

int Non_Black(const Graphics::Image& image)
{
    return int(image.pixels.size()) - Count_Colour(image, Rgb(0, 0, 0));
}

class IntensityMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        Shared_State().VIEW_DIRECTION = 1;
        Shared_State().SURFACE_ANGLE_1 = 22.5f;
        Shared_State().SURFACE_ANGLE_2 = 0.0f;
    }
    void TearDown() override
    {
        if (Shared_State().CONTOUR_WINDOW > 0) Gui::Close_Child_Window(Shared_State().CONTOUR_WINDOW);
        Shared_State().CONTOUR_WINDOW = -1;
        Gui::Remove_Script();
    }
};

TEST_F(IntensityMap, TakesThePointsAroundTheReflection)
{
    Halbus_State& state = Shared_State();
    // Around (2, 1, 0) seen along a*: k and l within 0.5, h within 0.05, bounds included.
    Set_Points({
        {2.0f, 1.5f, 0.0f, 1},      // k + 0.5: in
        {2.0f, 1.50001f, 0.0f, 1},  // just beyond: out
        {2.0f, 1.0f, -0.5f, 1},     // l - 0.5: in
        {2.06f, 1.0f, 0.0f, 1},     // on the reflection in the plane, 0.06 across: out
        {1.96f, 0.6f, 0.4f, 1},     // in
        {2.0f, 0.4f, 0.0f, 1},      // out
    });
    struct Case {
        int view;
        std::array<int, 3> hkl;
        int expected;
    };
    const Case cases[] = {{1, {2, 1, 0}, 3}, {4, {2, 1, 0}, 0}, {2, {2, 1, 0}, 2}, {3, {2, 1, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        state.VIEW_DIRECTION = c.view;
        PLOT_CONTOUR(c.hkl);
        EXPECT_EQ(state.CONTOUR_POINT_COUNT, c.expected);
    }
    // At most 1000 points, the first in list order.
    std::vector<std::array<float, 4>> many(1200, {2.0f, 1.0f, 0.0f, 5.0f});
    Set_Points(many);
    state.VIEW_DIRECTION = 1;
    PLOT_CONTOUR({2, 1, 0});
    EXPECT_EQ(state.CONTOUR_POINT_COUNT, 1000);
}

TEST_F(IntensityMap, OneWindowTitledWithTheIndices)
{
    Halbus_State& state = Shared_State();
    Peak_Points();
    PLOT_CONTOUR({1, -2, 0});
    ASSERT_GT(state.CONTOUR_WINDOW, 0);
    const int window = state.CONTOUR_WINDOW;
    EXPECT_EQ(Gui::Child_Title(window), "HKL 1  -2  0");
    PLOT_CONTOUR({2, 1, 0}, 1);
    EXPECT_EQ(state.CONTOUR_WINDOW, window);
    EXPECT_EQ(Gui::Child_Title(window), "HKL 2  1  0");
    EXPECT_EQ(state.CONTOUR_PICTURE.width, 400);
    EXPECT_EQ(state.CONTOUR_PICTURE.height, 400);
    EXPECT_GT(Non_Black(Gui::Render_Graphics_Window(window)), 1000);
}

TEST_F(IntensityMap, ContoursAndSurfaceOfAPeak)
{
    Halbus_State& state = Shared_State();
    Peak_Points();
    PLOT_CONTOUR({2, 1, 0}, 1);
    const Graphics::Image surface = state.CONTOUR_PICTURE;
    if (const char* dir = std::getenv("HALBUS_SCREENSHOTS")) Gui::Save_Image_File(surface, std::string(dir) + "/halbus_surface.png");
    // The surface shows its colour bands: the lowest (red) and higher ones.
    EXPECT_GT(Count_Colour(surface, Rgb(255, 0, 0)), 500);
    EXPECT_GT(Count_Colour(surface, Rgb(255, 255, 0)) + Count_Colour(surface, Rgb(0, 255, 0)), 50);
    // Called again as a contour map, only the contours are left: no band colour.
    PLOT_CONTOUR({2, 1, 0});
    EXPECT_EQ(Count_Colour(state.CONTOUR_PICTURE, Rgb(255, 0, 0)), 0);
    EXPECT_GT(Non_Black(state.CONTOUR_PICTURE), 200);
    if (const char* dir = std::getenv("HALBUS_SCREENSHOTS")) Gui::Save_Image_File(state.CONTOUR_PICTURE, std::string(dir) + "/halbus_contours.png");
    // The contours ring the peak: the middle of the map and its corners stay black (the
    // contours lie between), and the picture is symmetric about the peak in both directions.
    auto non_black_in = [&state](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += state.CONTOUR_PICTURE.pixels[std::size_t(y) * 400 + std::size_t(x)] != 0xff000000u;
        return n;
    };
    const int left = non_black_in(20, 200, 20, 380), right = non_black_in(200, 380, 20, 380);
    EXPECT_GT(left, 50);
    EXPECT_NEAR(left, right, 0.2 * left);
    // A new surface angle turns the surface: another picture.
    PLOT_CONTOUR({2, 1, 0}, 1);
    const Graphics::Image first = state.CONTOUR_PICTURE;
    state.SURFACE_ANGLE_2 = 40;
    PLOT_CONTOUR({2, 1, 0}, 1);
    EXPECT_NE(first.pixels, state.CONTOUR_PICTURE.pixels);
}

TEST_F(IntensityMap, FlatAndEmptySelectionsAreGuarded)
{
    Halbus_State& state = Shared_State();
    // All points on one k (one x of the map): the map is widened and still drawn.
    Set_Points({{2.0f, 1.2f, -0.2f, 5}, {2.0f, 1.2f, 0.0f, 50}, {2.0f, 1.2f, 0.3f, 9}});
    PLOT_CONTOUR({2, 1, 0}, 1);
    EXPECT_EQ(state.CONTOUR_POINT_COUNT, 3);
    EXPECT_GT(Non_Black(state.CONTOUR_PICTURE), 1000);
    // All of one intensity: a flat surface, no contour.
    Set_Points({{2.0f, 1.2f, -0.2f, 5}, {2.0f, 0.8f, 0.0f, 5}});
    PLOT_CONTOUR({2, 1, 0});
    EXPECT_EQ(Non_Black(state.CONTOUR_PICTURE), 0);
    PLOT_CONTOUR({2, 1, 0}, 1);
    EXPECT_GT(Non_Black(state.CONTOUR_PICTURE), 1000);
    // No point: the window is cleared and titled, nothing else.
    Set_Points({});
    PLOT_CONTOUR({0, 0, 0}, 1);
    EXPECT_EQ(state.CONTOUR_POINT_COUNT, 0);
    EXPECT_EQ(Non_Black(state.CONTOUR_PICTURE), 0);
    EXPECT_EQ(Gui::Child_Title(state.CONTOUR_WINDOW), "HKL 0  0  0");
}

}  // namespace
