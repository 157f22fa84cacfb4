// The calculation tools' overlays and the cursor's marks as the window shows them: the test
// reads the window's picture and finds each mark's colour where the plot frame and limits put
// the data (the pixel columns and rows are worked out here from the frame fractions).
#include "plotter/graphics/calc_overlays.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Pixel_Test = std::function<bool(Graphics::Colour)>;

bool Dark_Green(Graphics::Colour c) { return c.green > c.red + 60 && c.green > c.blue + 60; }
bool Red(Graphics::Colour c) { return c.red > c.green + 100 && c.red > c.blue + 100; }
bool Magenta(Graphics::Colour c) { return c.red > c.green + 100 && c.blue > c.green + 100; }
bool Blue(Graphics::Colour c) { return c.blue > c.red + 100 && c.blue > c.green + 100; }
bool Dark(Graphics::Colour c) { return c.red < 110 && c.green < 110 && c.blue < 110; }
// The inside of the point marker, (0, 0, 200).
bool Marker_Inside(Graphics::Colour c) { return c.blue > 150 && c.red < 60 && c.green < 60; }

class CalcOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        static bool shown = [] {
            Gui_Test::Start_Headless();
            Gui::Set_Root_Size(1000, 700);
            Gui::Show_Root_Window();
            Gui::Process_Paint_Events();
            return true;
        }();
        (void)shown;
        Reset_Plotter_State();
        Shared_State().Plot_Xmin = 0.0f, Shared_State().Plot_Xmax = 100.0f, Shared_State().Plot_Ymin = 0.0f, Shared_State().Plot_Ymax = 1000.0f;
        Create_Plot_Bitmap({255, 255, 255, 255});
        Put_Plot_Bitmap();
        shown_ = Gui::Shown_Image(0);
        ASSERT_GT(shown_.width, 100);
        ASSERT_GT(shown_.height, 100);
    }
    void TearDown() override { Reset_Plotter_State(); }

    // The pixel column of a data x and row of a data y with the present plot limits.
    double Column(double x) const {
        const double f = Shared_State().Plot_Area_Left + (x - Shared_State().Plot_Xmin) / (Shared_State().Plot_Xmax - Shared_State().Plot_Xmin) * (Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left);
        return f * shown_.width;
    }
    double Row(double y) const {
        const double f =
            Shared_State().Plot_Area_Bottom + (y - Shared_State().Plot_Ymin) / (Shared_State().Plot_Ymax - Shared_State().Plot_Ymin) * (Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom);
        return (1.0 - f) * shown_.height;
    }
    // Pixels passing the test in the box of columns x0..x1 and rows y0..y1 of the window now.
    int Count(double x0, double x1, double y0, double y1, const Pixel_Test& test) {
        shown_ = Gui::Shown_Image(0);
        int n = 0;
        for (int y = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))));
             y <= std::min(shown_.height - 1, static_cast<int>(std::ceil(std::max(y0, y1)))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))));
                 x <= std::min(shown_.width - 1, static_cast<int>(std::ceil(std::max(x0, x1)))); ++x)
                n += test(Graphics::From_Argb(shown_.pixels[y * shown_.width + x]));
        return n;
    }
    // Pixels passing the test in a band two pixels either side of the data x, between two
    // data y values.
    int Count_At_X(double x, double y0, double y1, const Pixel_Test& test) {
        return Count(Column(x) - 2, Column(x) + 2, Row(y0), Row(y1), test);
    }
    int Count_Near(double x, double y, const Pixel_Test& test, double half = 3) {
        return Count(Column(x) - half, Column(x) + half, Row(y) - half, Row(y) + half, test);
    }

    Graphics::Image shown_;
};

TEST_F(CalcOverlays, MarkerToolDrawsDarkGreenLinesFromTheViewBottomToEachMarker) {
    Shared_State().Reflection_Markers = {{20.0f, 500.0f, " 1 0 0"}, {50.0f, 800.0f, " 1 1 0"}, {80.0f, 300.0f, " 2 0 0"}};
    Shared_State().Reflection_Marker_Count = 3;
    Shared_State().Plot_Mode = "calculation";
    Shared_State().Calculation_Submode = 4;
    Draw_Current_Plot();
    for (const Reflection_Marker& m : Shared_State().Reflection_Markers) {
        SCOPED_TRACE(m.Position);
        EXPECT_GT(Count_At_X(m.Position, 20.0, m.Intensity - 20.0, Dark_Green), 20);
        // Nothing above the marker's top.
        EXPECT_EQ(Count_At_X(m.Position, m.Intensity + 30.0, 990.0, Dark_Green), 0);
    }
    // Between the markers the plot is untouched.
    EXPECT_EQ(Count_At_X(35.0, 10.0, 990.0, Dark_Green), 0);
    // A repaint of the single mode leaves the bare picture.
    Shared_State().Plot_Mode = "single";
    Refresh_Plot_Window();
    EXPECT_EQ(Count_At_X(50.0, 20.0, 780.0, Dark_Green), 0);
}

TEST_F(CalcOverlays, MarksStayInsideThePlotFrame) {
    // A marker beyond the x limits and one above the top of the view.
    Shared_State().Reflection_Markers = {{150.0f, 500.0f, ""}, {40.0f, 5000.0f, ""}};
    Shared_State().Reflection_Marker_Count = 2;
    Draw_HKLGen_Markers(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_EQ(Count(Column(100.0) + 1, shown_.width - 1, 0, shown_.height - 1, Dark_Green), 0);
    EXPECT_EQ(Count(0, shown_.width - 1, 0, Row(1000.0) - 1, Dark_Green), 0);
    EXPECT_GT(Count_At_X(40.0, 50.0, 950.0, Dark_Green), 20);
}

TEST_F(CalcOverlays, PeakLinesRiseFromTheBottomToEachPeak) {
    Shared_State().Peak_List[0] = {30.0f, 600.0f, 10.0f};
    Shared_State().Peak_List[1] = {70.0f, 900.0f, 10.0f};
    Shared_State().Peak_Count = 2;
    Draw_Peak_Lines(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_GT(Count_At_X(30.0, 20.0, 580.0, Dark), 20);
    EXPECT_GT(Count_At_X(70.0, 20.0, 880.0, Dark), 20);
    EXPECT_EQ(Count_At_X(30.0, 640.0, 990.0, Dark), 0);
    Clear_Window_Marks();
    Shared_State().Peak_Count = 0;
    Draw_Peak_Lines(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_EQ(Window_Mark_Count(), 0);
}

TEST_F(CalcOverlays, BackgroundNeedsTwoPointsForItsLineAndMarkers) {
    Shared_State().Background_Points[0] = {20.0f, 200.0f};
    Shared_State().Background_Points[1] = {80.0f, 400.0f};
    Shared_State().Background_Point_Count = 1;
    Draw_Background_Points(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_EQ(Window_Mark_Count(), 0);
    EXPECT_EQ(Count_Near(20.0, 200.0, Marker_Inside), 0);

    Shared_State().Background_Point_Count = 2;
    Draw_Background_Points(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_GT(Count_Near(20.0, 200.0, Marker_Inside), 0);
    EXPECT_GT(Count_Near(80.0, 400.0, Marker_Inside), 0);
    // The line between them, halfway.
    EXPECT_GT(Count_Near(50.0, 300.0, Blue), 0);
    EXPECT_EQ(Count_Near(50.0, 600.0, Blue), 0);
}

TEST_F(CalcOverlays, FitSelectionShowsTheRangeEndsTheBackgroundLineAndThePeaks) {
    Shared_State().Plot_Xmin = 0.0f, Shared_State().Plot_Xmax = 2.0f;  // wide enough for a half width of 0.1 to show
    // Only the low end set: one marker.
    Shared_State().Fit_Range_Low = {0.2f, 100.0f, false, true};
    Shared_State().Fit_Range_High = {1.8f, 300.0f, false, false};
    Draw_Fit_Selection(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_GT(Count_Near(0.2, 100.0, Marker_Inside), 0);
    EXPECT_EQ(Count_Near(1.8, 300.0, Marker_Inside), 0);
    EXPECT_EQ(Count_Near(1.0, 200.0, Dark), 0);

    // Both ends and no peak: two markers and the black background line between them.
    Clear_Window_Marks();
    Shared_State().Fit_Range_High.Set = true;
    Draw_Fit_Selection(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_GT(Count_Near(1.8, 300.0, Marker_Inside), 0);
    EXPECT_GT(Count_Near(1.0, 200.0, Dark), 0);

    // A peak at 1.0 up to 800 over the line (200 there), its half width at 0.9 on level 500.
    Clear_Window_Marks();
    Shared_State().Fit_Peaks[0].Position = 1.0f;
    Shared_State().Fit_Peaks[0].Intensity = 800.0f;
    Shared_State().Fit_Peaks[0].Refine = true;
    Shared_State().Fit_Peaks[0].Left_Half_Width_X = 0.9f;
    Shared_State().Fit_Peaks[0].Half_Maximum = 500.0f;
    Shared_State().Fit_Peaks[0].Half_Width_Flag = true;
    // The row after the first unflagged one is not drawn.
    Shared_State().Fit_Peaks[2].Position = 1.5f;
    Shared_State().Fit_Peaks[2].Intensity = 900.0f;
    Shared_State().Fit_Peaks[2].Refine = true;
    Draw_Fit_Selection(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
    EXPECT_GT(Count_Near(1.0, 800.0, Marker_Inside), 0);
    EXPECT_GT(Count_At_X(1.0, 260.0, 700.0, Blue), 20);   // down to the background line
    EXPECT_GT(Count_Near(0.9, 500.0, Marker_Inside), 0);  // the half-width points
    EXPECT_GT(Count_Near(1.1, 500.0, Marker_Inside), 0);
    EXPECT_GT(Count_Near(0.95, 500.0, Blue), 0);          // and the line joining them
    EXPECT_EQ(Count_Near(1.5, 900.0, Marker_Inside), 0);
}

TEST_F(CalcOverlays, PointMarkerIsABlueEllipseInAnOliveRingThreeQuartersAsHighAsWide) {
    Draw_Point_Marker(50.0f, 500.0f, 5.0f);
    const Graphics::Image shown = Gui::Shown_Image(0);
    const double cx = Column(50.0), cy = Row(500.0);
    const double rx = Column(55.0) - cx;  // the radius in pixels
    ASSERT_GT(rx, 20.0);
    const auto at = [&](double dx, double dy) {
        return Graphics::From_Argb(shown.pixels[static_cast<int>(cy + dy) * shown.width + static_cast<int>(cx + dx)]);
    };
    const Graphics::Colour inside{0, 0, 200, 255}, ring{128, 128, 0, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(at(0, 0), inside);
    EXPECT_EQ(at(0.9 * rx, 0), inside);
    EXPECT_EQ(at(1.1 * rx, 0), ring);
    EXPECT_EQ(at(1.3 * rx, 0), white);
    EXPECT_EQ(at(0, 0.65 * rx), inside);  // 0.75 of the radius upwards and downwards
    EXPECT_EQ(at(0, -0.83 * rx), ring);
    EXPECT_EQ(at(0, 0.95 * rx), white);
}

TEST_F(CalcOverlays, HighlightsMarkTheChosenReflectionsInTheirRows) {
    // A refinement profile with two phases; reflection 2 of phase 2 at x 60.
    Shared_State().ProfilePRFactive = 1;
    Shared_State().nperfiles = 1;
    Profile_File_Record& f = Shared_State().Profile_Files[0];
    f.Kind = "PRF";
    f.Reflection_Count = 3;
    f.Reflection_Position = {30.0f, 60.0f, 90.0f};
    f.Reflection_Phase = {1, 2, 1};
    f.Reflection_Label = {"(1 0 0)", "(1 1 0)", "(2 0 0)"};
    Shared_State().Marker_Band_Top = 100.0f;
    Shared_State().Marker_Row_Count = 2;
    Shared_State().Marker_Row_Upper = {};
    Shared_State().Marker_Row_Upper[0] = 300.0f, Shared_State().Marker_Row_Lower[0] = 200.0f;  // rows 1 and 2 below the top
    Shared_State().Marker_Row_Upper[1] = 150.0f, Shared_State().Marker_Row_Lower[1] = 50.0f;
    // Numbers outside the list are passed over.
    Highlight_PRF_Refl(3, {2, 0, 7});
    EXPECT_GT(Count_At_X(60.0, 170.0, 230.0, Red), 20);  // row 2: 150..250
    EXPECT_EQ(Count_At_X(60.0, 290.0, 380.0, Red), 0);
    EXPECT_EQ(Count_At_X(30.0, 160.0, 380.0, Red), 0);
    Highlight_PRF_Refl(0, {1});
    EXPECT_EQ(Window_Mark_Count(), 1);

    Shared_State().Reflection_Markers = {{20.0f, 500.0f, ""}, {45.0f, 700.0f, ""}};
    Shared_State().Reflection_Marker_Count = 2;
    Highlight_HKLGen_Refl(1, {2});
    EXPECT_GT(Count_At_X(45.0, 20.0, 680.0, Magenta), 20);
    EXPECT_EQ(Count_At_X(20.0, 20.0, 480.0, Magenta), 0);
    // Both marks are seen together until the picture is copied again.
    EXPECT_GT(Count_At_X(60.0, 170.0, 230.0, Red), 20);
    Put_Plot_Bitmap();
    EXPECT_EQ(Count_At_X(45.0, 20.0, 680.0, Magenta), 0);
    EXPECT_EQ(Window_Mark_Count(), 0);
}

TEST_F(CalcOverlays, LabelBoxStandsBesideTheDataPointWithItsTexts) {
    Shared_State().Drawn_Xmin = 0.0f, Shared_State().Drawn_Xmax = 100.0f, Shared_State().Drawn_Ymin = 0.0f, Shared_State().Drawn_Ymax = 1000.0f;
    // The data point (50, 500) is the middle of the frame, (600, 400) in window units; a box
    // of 2 lines of 10 characters spans 60 x 40 units from there.
    Draw_Label_Box(50.0f, 500.0f, 2, 10, {"first", "second"});
    const double units_x = shown_.width / 1200.0, units_y = shown_.height / 800.0;
    const double left = 600 * units_x, right = 660 * units_x, bottom = shown_.height - 400 * units_y,
                 top = shown_.height - 440 * units_y;
    const auto grey = [](Graphics::Colour c) { return c.red == 220 && c.green == 220 && c.blue == 220; };
    const int inside = Count(left + 2, right - 2, top + 2, bottom - 2, grey);
    const int area = static_cast<int>((right - left - 4) * (bottom - top - 4));
    EXPECT_GT(inside, area / 2);
    EXPECT_GT(Count(left + 1, right - 1, top + 1, bottom - 1, Dark), 5);  // the texts
    EXPECT_EQ(Count(right + 2, right + 30, top, bottom, grey), 0);
    EXPECT_EQ(Count(left, right, top - 30, top - 2, grey), 0);

    // The reflection labels of the refinement profile: a box 160 units wide.
    Clear_Window_Marks();
    Shared_State().ProfilePRFactive = 1;
    Shared_State().Profile_Files[0].Reflection_Label = {"(1 0 0)"};
    Draw_Prf_Label_Box(50.0f, 500.0f, 1, {1});
    EXPECT_GT(Count(left + 2, 600 * units_x + 158 * units_x, shown_.height - 418 * units_y,
                    shown_.height - 402 * units_y, grey),
              0);
    EXPECT_EQ(Count(600 * units_x + 163 * units_x, 600 * units_x + 200 * units_x, shown_.height - 418 * units_y,
                    shown_.height - 402 * units_y, grey),
              0);
}

}  // namespace
