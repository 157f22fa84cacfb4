// The detector image plot on maps filled here: the zone it takes in pixels and in r.l.u., what
// it stores in viewport slot 1, the custom colour bands with their key, the titles, and maps
// it cannot draw contours of.
#include "detector_test_support.hpp"

#include "plotter/detector/image_plot.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;

class PlotterDetectorImage : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        Detector_Part().Reciprocal_Map_Grid = Reciprocal_Map_Grid_Record{};
        Shared_State().Plot_Preferences = Plot_Preferences_Record{};
        Shared_State().Plot_Area_Left = Shared_State().Plot_Area_Bottom = 0.15f;
        Shared_State().Plot_Area_Right = Shared_State().Plot_Area_Top = 0.85f;
    }
};

// A map on the given axes, each value its column number (from 1).
void Fill_Map(const std::vector<float>& axis_1, const std::vector<float>& axis_2) {
    Intensity_Map_2D_Record& m = Detector_Part().Intensity_Map_2D;
    m.Axis_1 = axis_1;
    m.Axis_2 = axis_2;
    m.Values.clear();
    for (std::size_t j = 0; j < axis_2.size(); ++j)
        for (std::size_t i = 0; i < axis_1.size(); ++i) m.Values.push_back(float(i + 1));
    m.Point_Count = int(m.Values.size());
}

std::vector<float> Pixels(int n) {
    std::vector<float> a;
    for (int i = 1; i <= n; ++i) a.push_back(float(i));
    return a;
}

// Pixels of an exact colour inside the rectangle of fractions (x from the left, y from the top).
int Count_In(const Graphics::Image& image, Graphics::Colour colour, double fx0, double fx1, double fy0, double fy1) {
    const std::uint32_t want = Graphics::To_Argb(colour);
    int n = 0;
    for (int y = int(fy0 * image.height); y < int(fy1 * image.height); ++y)
        for (int x = int(fx0 * image.width); x < int(fx1 * image.width); ++x)
            n += image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] == want;
    return n;
}

// Pixels near a colour (text is smoothed at its edges).
int Count_Near(const Graphics::Image& image, Graphics::Colour c, double fx0, double fx1, double fy0, double fy1) {
    int n = 0;
    for (int y = int(fy0 * image.height); y < int(fy1 * image.height); ++y)
        for (int x = int(fx0 * image.width); x < int(fx1 * image.width); ++x) {
            const Graphics::Colour p = Graphics::From_Argb(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
            n += std::abs(p.red - c.red) + std::abs(p.green - c.green) + std::abs(p.blue - c.blue) < 40;
        }
    return n;
}

void Plot(float x0, float x1, float y0, float y1) { Plot_Detector_Image(x0, x1, y0, y1); }

TEST_F(PlotterDetectorImage, APixelZoneIsTakenToTheNearestPixelsAndStoredInSlot1) {
    Fill_Map(Pixels(40), Pixels(30));
    Shared_State().Window_Origin_X = 0, Shared_State().Window_Width_Units = 1200, Shared_State().Window_Origin_Y = 0, Shared_State().Window_Height_Units = 800;
    Shared_State().Plot_Area_Bottom = 0.2f, Shared_State().Plot_Area_Top = 0.9f;
    Plot(10.4f, 20.5f, 1.0f, 30.0f);
    const auto& view = Detector_Part().Detector_View_State;
    EXPECT_EQ(view.Data_Window, (std::array<float, 4>{10.4f, 20.5f, 1.0f, 30.0f}));
    const Plot_Viewport& slot = view.Viewports[0];
    // Columns 10 to 21: the values there are the column numbers.
    EXPECT_FLOAT_EQ(slot.Intensity_Range.From, 10.0f);
    EXPECT_FLOAT_EQ(slot.Intensity_Range.To, 21.0f);
    EXPECT_FLOAT_EQ(slot.Range_X.From, 10.4f);
    EXPECT_FLOAT_EQ(slot.Range_X.To, 20.5f);
    EXPECT_FLOAT_EQ(slot.Range_Y.From, 1.0f);
    EXPECT_FLOAT_EQ(slot.Range_Y.To, 30.0f);
    // Equal margins, the lower one; the plotter's units.
    EXPECT_FLOAT_EQ(slot.Area_X.From, 0.2f);
    EXPECT_FLOAT_EQ(slot.Area_X.To, 0.8f);
    EXPECT_FLOAT_EQ(slot.Area_Y.From, 0.2f);
    EXPECT_FLOAT_EQ(slot.Area_Y.To, 0.9f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Left, 0.2f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Right, 0.8f);
    EXPECT_FLOAT_EQ(slot.Units_X.To, 1200.0f);
    EXPECT_FLOAT_EQ(slot.Units_Y.To, 800.0f);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

TEST_F(PlotterDetectorImage, AReciprocalZoneIsTakenFromTheGridsAxesOfTheView) {
    // h from -2 to 2, k from 0 to 3, l from -1 to 1, steps of 0.25.
    auto axis = [](float from, int n) {
        std::vector<float> a;
        for (int i = 0; i < n; ++i) a.push_back(from + 0.25f * float(i));
        return a;
    };
    Detector_Part().Reciprocal_Map_Grid.H_Values = axis(-2.0f, 17);
    Detector_Part().Reciprocal_Map_Grid.K_Values = axis(0.0f, 13);
    Detector_Part().Reciprocal_Map_Grid.L_Values = axis(-1.0f, 9);
    // The index of the interval of an ascending table that holds x, counted here: the number of
    // entries below x, at least 1 and at most n.
    auto interval = [](const std::vector<float>& t, float x) {
        const int below = int(std::count_if(t.begin(), t.end(), [x](float v) { return v < x; }));
        return std::clamp(below, 1, int(t.size()));
    };
    struct Case {
        View_Axis_Kind view;
        const std::vector<float>* x;
        const std::vector<float>* y;
        const char* x_title;
        const char* y_title;
    };
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    for (const Case& c : {Case{View_Axis_Kind::L, &g.H_Values, &g.K_Values, " H-(r.l.u.)", " K-(r.l.u.)"},
                          Case{View_Axis_Kind::K, &g.H_Values, &g.L_Values, " H-(r.l.u.)", " L-(r.l.u.)"},
                          Case{View_Axis_Kind::H, &g.K_Values, &g.L_Values, " K-(r.l.u.)", " L-(r.l.u.)"}}) {
        SCOPED_TRACE(int(c.view));
        Detector_Part().Detector_View_State.Space = true;
        Detector_Part().Detector_View_State.View_Axis = c.view;
        Fill_Map(*c.x, *c.y);
        const float x0 = 0.1f, x1 = 1.0f;
        Plot(x0, x1, c.y->front(), c.y->back());
        const Plot_Viewport& slot = Detector_Part().Detector_View_State.Viewports[0];
        EXPECT_FLOAT_EQ(slot.Intensity_Range.From, float(interval(*c.x, x0)));
        EXPECT_FLOAT_EQ(slot.Intensity_Range.To, float(interval(*c.x, x1)));
        const auto titles = Detector_Image_Axis_Titles(true, c.view);
        EXPECT_EQ(titles.first, c.x_title);
        EXPECT_EQ(titles.second, c.y_title);
    }
    const auto pixels = Detector_Image_Axis_Titles(false, View_Axis_Kind::H);
    EXPECT_EQ(pixels.first, "X-Horizontal PIXEL");
    EXPECT_EQ(pixels.second, "Y-Vertical PIXEL");
}

TEST_F(PlotterDetectorImage, CustomBandsFillTheZoneInTheirColoursWithTheirKeyBeside) {
    Fill_Map(Pixels(40), Pixels(30));
    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    c.Graph_Type = 5;
    c.Granularity = 14;  // level count: 12
    c.Levels = 60;       // fill granularity: 50
    const std::vector<Graphics::Colour> colours = {
        {255, 0, 0, 255},   {0, 160, 0, 255},   {0, 0, 255, 255},   {200, 200, 0, 255},
        {0, 200, 200, 255}, {200, 0, 200, 255}, {100, 50, 0, 255},  {50, 100, 0, 255},
        {0, 50, 100, 255},  {100, 0, 50, 255},  {10, 200, 90, 255}, {90, 10, 200, 255}};
    for (std::size_t k = 0; k < colours.size(); ++k) c.Level_Colours[k] = From_Graphics_Colour(colours[k]);
    Plot(1.0f, 40.0f, 1.0f, 30.0f);
    EXPECT_EQ(c.Granularity, 12);
    EXPECT_EQ(c.Levels, 50);

    const Graphics::Image& image = Detector_Part().Detector_View_State.Pane_Bitmap;
    ASSERT_GT(image.width, 0);
    // The map rises with the column: band 1 at the left edge of the plot area, band 12 at the
    // right; both in the area (0.15 to 0.85), none of band 12 in the area's left part.
    EXPECT_GT(Count_In(image, colours[0], 0.16, 0.2, 0.2, 0.8), 0);
    EXPECT_GT(Count_In(image, colours[11], 0.8, 0.84, 0.2, 0.8), 0);
    EXPECT_EQ(Count_In(image, colours[11], 0.16, 0.5, 0.2, 0.8), 0);
    // Every band of the zone shows in the area.
    for (std::size_t k = 0; k < colours.size(); ++k) EXPECT_GT(Count_In(image, colours[k], 0.15, 0.85, 0.15, 0.85), 0) << k;
    // The key right of the area runs from its bottom (band 1) to its top (band 12).
    EXPECT_GT(Count_In(image, colours[0], 0.855, 0.95, 0.8, 0.85), 0);
    EXPECT_GT(Count_In(image, colours[11], 0.855, 0.95, 0.15, 0.2), 0);
    EXPECT_EQ(Count_In(image, colours[11], 0.855, 0.95, 0.5, 0.85), 0);
    // Nothing of the bands left of the area, and the black border round it.
    EXPECT_EQ(Count_In(image, colours[5], 0.0, 0.14, 0.0, 1.0), 0);
    EXPECT_GT(Count_In(image, {0, 0, 0, 255}, 0.149, 0.152, 0.3, 0.7), 0);

    // A level count below 4 is raised to 4.
    c.Granularity = 2;
    Plot(1.0f, 40.0f, 1.0f, 30.0f);
    EXPECT_EQ(c.Granularity, 4);
}

TEST_F(PlotterDetectorImage, TheTitleIsWrittenUnlessItsPositionIsNone) {
    Fill_Map(Pixels(20), Pixels(20));
    Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    g.Title_Colour = Pack_Colour(255, 0, 255);
    g.Title_Size = 40;
    Shared_State().Plot_Preferences.Contour2D_Preferences.Title = "Numor 123456 frame 7";
    const Graphics::Colour magenta{255, 0, 255, 255};
    for (const int position : {1, 2, 3, 4}) {
        SCOPED_TRACE(position);
        g.Title_Position = position;
        Plot(1.0f, 20.0f, 1.0f, 20.0f);
        const Graphics::Image& image = Detector_Part().Detector_View_State.Pane_Bitmap;
        // Above the plot area (its top at 0.15 of the height from the top).
        const int left = Count_Near(image, magenta, 0.0, 0.4, 0.0, 0.15);
        const int right = Count_Near(image, magenta, 0.6, 1.0, 0.0, 0.15);
        if (position == 1) {
            EXPECT_EQ(left + right, 0);
        } else {
            EXPECT_GT(left + right, 0);
            if (position == 2) {
                EXPECT_GT(left, right);
            }
            if (position == 4) {
                EXPECT_GT(right, left);
            }
        }
    }
}

TEST_F(PlotterDetectorImage, EveryPlotTypeDrawsAndMapsWithoutContoursDrawTheFrameOnly) {
    Fill_Map(Pixels(16), Pixels(12));
    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Graphics::Colour fore = To_Graphics_Colour(c.Foreground_Colour);
    const Graphics::Colour low = To_Graphics_Colour(c.MinZ_Colour), high = To_Graphics_Colour(c.MaxZ_Colour);
    int frame_only = 0;
    for (const int type : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(type);
        c.Graph_Type = type;
        Plot(1.0f, 16.0f, 1.0f, 12.0f);
        const Graphics::Image& image = Detector_Part().Detector_View_State.Pane_Bitmap;
        const int area = int(0.7 * image.width) * int(0.7 * image.height);
        const int bare = Count_In(image, fore, 0.15, 0.85, 0.15, 0.85);
        if (type == 0) {
            // No map: the bare area inside the frame, the scales' ticks aside.
            frame_only = bare;
            EXPECT_GT(bare, area * 9 / 10);
        } else if (type <= 2) {
            // Contour lines across the area, graded from the minimum-Z to the maximum-Z colour.
            EXPECT_LT(bare, frame_only - 1000);
            EXPECT_GT(Count_Near(image, low, 0.15, 0.85, 0.15, 0.85), 0);
            EXPECT_GT(Count_Near(image, high, 0.15, 0.85, 0.15, 0.85), 0);
        } else {
            EXPECT_LT(bare, area / 10);
        }
        // The graded types fill with the minimum-Z colour at the low end and the maximum-Z at the high.
        if (type == 3 || type == 4) {
            EXPECT_GT(Count_Near(image, low, 0.15, 0.2, 0.2, 0.8), 0);
            EXPECT_GT(Count_Near(image, high, 0.8, 0.85, 0.2, 0.8), 0);
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());

    // One row, a flat zone, a zone beyond the map and an empty map: the frame, no fault (they
    // are data, not states of the program), and nothing read outside the map.
    c.Graph_Type = 5;
    Plot(3.0f, 9.0f, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[0].Intensity_Range.From, 3.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[0].Intensity_Range.To, 9.0f);
    Plot(-50.0f, 500.0f, -3.0f, 90.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[0].Intensity_Range.From, 1.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[0].Intensity_Range.To, 16.0f);
    std::fill(Detector_Part().Intensity_Map_2D.Values.begin(), Detector_Part().Intensity_Map_2D.Values.end(), 7.0f);
    Plot(1.0f, 16.0f, 1.0f, 12.0f);
    Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
    Plot(1.0f, 16.0f, 1.0f, 12.0f);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    EXPECT_EQ(Detector_Part().Detector_View_State.Data_Window, (std::array<float, 4>{1.0f, 16.0f, 1.0f, 12.0f}));
    EXPECT_GT(Count_In(Detector_Part().Detector_View_State.Pane_Bitmap, fore, 0.15, 0.85, 0.15, 0.85), 0);
}

}  // namespace
