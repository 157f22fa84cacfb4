// The grid views as a person sees them: the contour map, the 3-D lines and the surface of a
// series drawn into Plot_Bitmap, read back, and their colours looked for where the data put
// them, the pixel places computed here from the plot area's fractions and the grid's range.
#include "plotter/graphics/grid_views.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Graphics::Colour;

constexpr Colour Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Yellow{255, 255, 0, 255};

class GridPictures : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().Present_Xspace = "2theta";
        Shared_State().Plot_X_Title = "2theta (degrees)";
    }
    void TearDown() override {
        LTMD_Messages::Headless_Screen_Unit = 6;
        Reset_Plotter_State();
    }

    // count profiles on x = 20, 20.05, ..., 40 with y = f(x, p).
    static void Load_Series(int count, const std::function<double(double, int)>& f) {
        for (int p = 1; p <= count; ++p) {
            Diffraction_Pattern& d = Shared_State().Profile_Data[p - 1];
            d = Diffraction_Pattern{};
            Shared_State().Profile_Files[p - 1] = Profile_File_Record{};
            d.Point_Count = 401;
            for (int k = 0; k <= 400; ++k) {
                d.X.push_back(float(20 + 0.05 * k));
                d.Y.push_back(float(f(d.X.back(), p)));
            }
            d.X_Min = 20, d.X_Max = 40;
        }
        Shared_State().nperfiles = count;
    }
    static void Build(float x0, float x1, int first, int last) {
        bool failed = true;
        std::string message;
        Check_Patterns_For_Grid_Plot(x0, x1, first, last, failed, message);
        ASSERT_FALSE(failed) << message;
    }

    static Colour Pixel(int col, int row) {
        return Graphics::From_Argb(Shared_State().Plot_Bitmap.pixels[std::size_t(row) * Shared_State().Plot_Bitmap.width + col]);
    }
    static bool Near(Colour a, Colour b, int tolerance = 30) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) <= tolerance;
    }
    // The plot area in pixels.
    static double Left() { return Shared_State().Plot_Area_Left * Shared_State().Plot_Bitmap.width; }
    static double Right() { return Shared_State().Plot_Area_Right * Shared_State().Plot_Bitmap.width; }
    static double Top() { return (1 - Shared_State().Plot_Area_Top) * Shared_State().Plot_Bitmap.height; }
    static double Bottom() { return (1 - Shared_State().Plot_Area_Bottom) * Shared_State().Plot_Bitmap.height; }
    // The column of x and the row of y in a frame x0..x1, y0..y1.
    static int Column(double x, double x0, double x1) { return int(std::lround(Left() + (x - x0) / (x1 - x0) * (Right() - Left()))); }
    static int Row(double y, double y0, double y1) { return int(std::lround(Bottom() - (y - y0) / (y1 - y0) * (Bottom() - Top()))); }

    // Pixels that pass the test in the box, and those outside it.
    static void Count(const std::function<bool(Colour)>& test, double c0, double c1, double r0, double r1, int& inside,
                      int& outside) {
        inside = outside = 0;
        for (int r = 0; r < Shared_State().Plot_Bitmap.height; ++r)
            for (int c = 0; c < Shared_State().Plot_Bitmap.width; ++c) {
                if (!test(Pixel(c, r))) continue;
                (c >= c0 && c <= c1 && r >= r0 && r <= r1 ? inside : outside) += 1;
            }
    }
};

double Peak(double x, int p) { return 100 + 100 * p * std::exp(-std::pow((x - 30) / 0.6, 2)); }

// Kind 5 on a ramp z = x: four bands in the colours the table gives them, each where the levels
// zmin + k (zmax - zmin) / 4 put its edges; the counts written back; the key beside the area.
TEST_F(GridPictures, CustomContourBandsLieBetweenTheirLevels) {
    Load_Series(6, [](double x, int) { return x; });
    Build(19, 41, 1, 6);
    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    c.Graph_Type = 5;
    c.Granularity = 7;
    c.Levels = 80;
    c.Level_Colours[0] = Pack_Colour(255, 0, 0);
    c.Level_Colours[1] = Pack_Colour(0, 255, 0);
    c.Level_Colours[2] = Pack_Colour(0, 0, 255);
    c.Level_Colours[3] = Pack_Colour(255, 255, 0);
    Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 6);
    EXPECT_EQ(c.Granularity, 4);
    EXPECT_EQ(c.Levels, 50);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    EXPECT_EQ(Shared_State().Drawn_Xmin, 19.0f);
    EXPECT_EQ(Shared_State().Drawn_Xmax, 41.0f);
    EXPECT_EQ(Shared_State().Drawn_First_Profile, 1);
    EXPECT_EQ(Shared_State().Drawn_Last_Profile, 6);
    ASSERT_GT(Shared_State().Plot_Bitmap.width, 0);
    // Levels 25, 30, 35, 40: the middle of each band, in the middle row and near the top and bottom.
    const Colour bands[4] = {Red, Green, Blue, Yellow};
    for (int k = 0; k < 4; ++k)
        for (const double y : {1.5, 3.5, 5.5}) {
            const Colour seen = Pixel(Column(22.5 + 5 * k, 20, 40), Row(y, 1, 6));
            EXPECT_TRUE(Near(seen, bands[k])) << k << " " << y << ": " << int(seen.red) << "," << int(seen.green) << ","
                                              << int(seen.blue);
        }
    // The edges between the bands, within two pixels of the levels' columns.
    const int row = Row(3.5, 1, 6);
    for (int k = 1; k <= 3; ++k) {
        const int edge = Column(20 + 5 * k, 20, 40);
        EXPECT_TRUE(Near(Pixel(edge - 3, row), bands[k - 1])) << k;
        EXPECT_TRUE(Near(Pixel(edge + 3, row), bands[k])) << k;
    }
    // The key: a swatch of every colour right of the plot area.
    for (const Colour colour : bands) {
        int inside = 0, outside = 0;
        Count([&](Colour p) { return Near(p, colour, 5); }, Right() + 2, Shared_State().Plot_Bitmap.width, 0, Shared_State().Plot_Bitmap.height,
              inside, outside);
        EXPECT_GT(inside, 50);
    }
}

// Rows at uneven, decreasing temperatures stand at their own temperature: pattern p of
// intensity p everywhere, between the rows the value runs linearly from one row to the next.
TEST_F(GridPictures, RowsOfUnevenTemperaturesStandAtTheirTemperature) {
    Load_Series(4, [](double, int p) { return p; });
    const float temperatures[4] = {100, 80, 20, 10};
    for (int p = 0; p < 4; ++p) Shared_State().Profile_Data[p].Sample_Temperature = temperatures[p];
    Build(19, 41, 1, 4);
    ASSERT_EQ(Shared_State().Grid_Y_Title, "Temperature");
    Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    c.Graph_Type = 5;
    c.Granularity = 4;
    c.Level_Colours[0] = Pack_Colour(255, 0, 0);
    c.Level_Colours[1] = Pack_Colour(0, 255, 0);
    c.Level_Colours[2] = Pack_Colour(0, 0, 255);
    c.Level_Colours[3] = Pack_Colour(255, 255, 0);
    Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 4);
    // Levels 1.75, 2.5, 3.25, 4. At 95 K the value is 1.25, at 60 K 2 + 1/3, at 40 K 2 + 2/3,
    // at 15 K 3.5.
    const std::vector<std::pair<double, Colour>> rows = {{95, Red}, {60, Green}, {40, Blue}, {15, Yellow}};
    for (const auto& [t, colour] : rows) {
        const Colour seen = Pixel(Column(30, 20, 40), Row(t, 10, 100));
        EXPECT_TRUE(Near(seen, colour)) << t;
    }
}

// A zoomed grid: the peak at x = 30 in the top colour stands at the column its x gives within
// the window of the grid, for the full window and for a narrower one.
TEST_F(GridPictures, AZoomedContourShowsThePeakWhereItsXPutsIt) {
    Load_Series(8, Peak);
    Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = 5;
    Shared_State().Plot_Preferences.Contour2D_Preferences.Granularity = 4;
    const Colour top = To_Graphics_Colour(Shared_State().Plot_Preferences.Contour2D_Preferences.Level_Colours[3]);
    struct Window {
        float x0, x1;
    };
    for (const Window w : {Window{19, 41}, Window{26, 33}}) {
        SCOPED_TRACE(w.x0);
        Build(w.x0, w.x1, 1, 8);
        Draw_Contour_Plot(Shared_State().nperfiles, w.x0, w.x1, 1, 8);
        const double gx0 = Shared_State().Grid_X.front(), gx1 = Shared_State().Grid_X.back();
        // The top colour only where the last patterns' peak passes 3/4 of the intensity range.
        int sum = 0, count = 0;
        for (int r = int(Top()) + 2; r < int(Bottom()) - 2; ++r)
            for (int col = int(Left()) + 2; col < int(Right()) - 2; ++col)
                if (Near(Pixel(col, r), top, 5)) sum += col, ++count;
        ASSERT_GT(count, 10);
        EXPECT_NEAR(double(sum) / count, Column(30, gx0, gx1), 2.0);
        // Pattern 8 passes 700 within 0.6 sqrt(ln(4/3)) = 0.32 degrees of the peak.
        const double quarter = 0.35 / (gx1 - gx0) * (Right() - Left());
        for (int r = int(Top()) + 2; r < int(Bottom()) - 2; ++r)
            for (int col = int(Left()) + 2; col < int(Right()) - 2; ++col)
                if (Near(Pixel(col, r), top, 5)) {
                    EXPECT_LE(std::abs(col - Column(30, gx0, gx1)), quarter + 2);
                }
    }
}

// Kinds 1 to 4 draw their lines or bands in the plot area, in colours between the two contour
// colours; any other kind draws the framed, titled axes with no contour.
TEST_F(GridPictures, EveryContourKindDrawsAndOthersDrawTheFrameOnly) {
    Load_Series(8, Peak);
    Build(19, 41, 1, 8);
    const Contour2D_Preferences_Record& c = Shared_State().Plot_Preferences.Contour2D_Preferences;
    const Colour area = To_Graphics_Colour(c.Foreground_Colour);
    const Colour from = To_Graphics_Colour(c.MinZ_Colour), to = To_Graphics_Colour(c.MaxZ_Colour);
    // A colour on the line between the two contour colours.
    auto between = [&](Colour p) {
        for (int k = 0; k <= 40; ++k) {
            const double f = k / 40.0;
            const Colour m{std::uint8_t(std::lround(from.red + f * (to.red - from.red))),
                           std::uint8_t(std::lround(from.green + f * (to.green - from.green))),
                           std::uint8_t(std::lround(from.blue + f * (to.blue - from.blue))), 255};
            if (Near(p, m, 12)) return true;
        }
        return false;
    };
    for (const int kind : {1, 2, 3, 4, 0, 6}) {
        SCOPED_TRACE(kind);
        Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = kind;
        Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 8);
        int inside = 0, outside = 0;
        Count(between, Left() + 12, Right() - 12, Top() + 12, Bottom() - 12, inside, outside);
        const bool contour = kind >= 1 && kind <= 4;
        if (contour) {
            EXPECT_GT(inside, kind <= 2 ? 200 : 20000);
        }
        else EXPECT_EQ(inside, 0);
        // Nothing of the contour outside the plot area (the margin holds the frame's ticks).
        Count(between, Left() - 1, Right() + 1, Top() - 1, Bottom() + 1, inside, outside);
        EXPECT_EQ(outside, 0);
        // The area's own colour stays round the lines, and fills the whole area with no contour.
        Count([&](Colour p) { return Near(p, area, 3); }, Left() + 12, Right() - 12, Top() + 12, Bottom() - 12, inside,
              outside);
        if (!contour) {
            EXPECT_GT(inside, 0.95 * (Right() - Left() - 24) * (Bottom() - Top() - 24));
        }
        if (kind <= 2 && contour) {
            EXPECT_GT(inside, 0.5 * (Right() - Left() - 24) * (Bottom() - Top() - 24));
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// Grids that hold missing values or one value only are drawn in every kind and view without a
// fault: a missing value leaves the area's colour, a flat grid is one band.
TEST_F(GridPictures, MissingValuesAndFlatGridsAreDrawn) {
    const double nan = std::nan("");
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        Load_Series(5, [&](double x, int p) { return flat ? 7.0 : (x > 35 && p > 3 ? nan : x * p); });
        Build(19, 41, 1, 5);
        for (const int kind : {1, 2, 3, 4, 5}) {
            Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = kind;
            Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 5);
            Shared_State().Plot_Preferences.Surface3D_Preferences.Shading_Type = kind;
            Plot_Graph3dSurf(40, 30);
        }
        Plot_Graph3d(5, 20, 40, 0, 300, 10, 20);
        Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = 5;
        Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 5);
        const Colour area = To_Graphics_Colour(Shared_State().Plot_Preferences.Contour2D_Preferences.Foreground_Colour);
        const Colour lowest = To_Graphics_Colour(Shared_State().Plot_Preferences.Contour2D_Preferences.Level_Colours[0]);
        const Colour highest = To_Graphics_Colour(Shared_State().Plot_Preferences.Contour2D_Preferences.Level_Colours[19]);
        const int row = Row(4.8, 1, 5);
        if (flat) {
            EXPECT_TRUE(Near(Pixel(Column(25, 20, 40), row), highest));
            EXPECT_TRUE(Near(Pixel(Column(38, 20, 40), row), highest));
        } else {
            EXPECT_FALSE(Near(Pixel(Column(25, 20, 40), row), area));
            EXPECT_TRUE(Near(Pixel(Column(38, 20, 40), row), area, 3));
            EXPECT_TRUE(Near(Pixel(Column(21, 20, 40), Row(1.2, 1, 5)), lowest));
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// The 3-D lines: each profile in the colour of its style row, all inside the plot area, over
// the 3-D background; a count beyond the loaded profiles is a fault, drawn with those loaded.
TEST_F(GridPictures, ThreeDLinesDrawEachProfileInItsRowColour) {
    Load_Series(3, Peak);
    const Colour rows[3] = {Red, Blue, Yellow};
    for (int i = 0; i < 3; ++i) Shared_State().Plot_Preferences.Profile_Style[i].Line_Colour = From_Graphics_Colour(rows[i]);
    const Colour background = To_Graphics_Colour(Shared_State().Plot_Preferences.Graph3D_Preferences.Background_Colour);
    for (const float rotation : {0.0f, 35.0f, -120.0f}) {
        SCOPED_TRACE(rotation);
        Plot_Graph3d(3, 20, 40, 0, 500, rotation, 22);
        ASSERT_GT(Shared_State().Plot_Bitmap.width, 0);
        EXPECT_TRUE(Near(Pixel(2, 2), background, 3));
        for (const Colour colour : rows) {
            int inside = 0, outside = 0;
            Count([&](Colour p) { return Near(p, colour, 40); }, Left() - 1, Right() + 1, Top() - 1, Bottom() + 1, inside,
                  outside);
            EXPECT_GT(inside, 100);
            EXPECT_EQ(outside, 0);
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    Plot_Graph3d(5, 20, 40, 0, 500, 0, 22);
    EXPECT_EQ(Shared_State().Fault_Log.size(), 1u);
    int inside = 0, outside = 0;
    Count([&](Colour p) { return Near(p, Red, 40); }, 0, Shared_State().Plot_Bitmap.width, 0, Shared_State().Plot_Bitmap.height, inside, outside);
    EXPECT_GT(inside, 100);
}

// The surface in each of its kinds fills the plot area's middle with its colours and keeps
// inside the area; with no grid it is a fault and the box is drawn alone.
TEST_F(GridPictures, EverySurfaceKindDrawsInsideThePlotArea) {
    Load_Series(8, Peak);
    Build(19, 41, 1, 8);
    const Surface3D_Preferences_Record& s = Shared_State().Plot_Preferences.Surface3D_Preferences;
    const Colour background = To_Graphics_Colour(s.Background_Colour), lattice = To_Graphics_Colour(s.Lattice_Colour);
    // The surface's colours lie between its two colours (128, 0, 0) and (255, 255, 0), shaded
    // darker in kind 4; the texts are black or blue, the backgrounds hold blue.
    auto surface = [&](Colour p) { return p.blue < 40 && p.red > 70; };
    (void)background, (void)lattice;
    for (const int kind : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        Shared_State().Plot_Preferences.Surface3D_Preferences.Shading_Type = kind;
        Plot_Graph3dSurf(30, 22);
        int inside = 0, outside = 0;
        Count(surface, Left() - 1, Right() + 1, Top() - 1, Bottom() + 1, inside, outside);
        EXPECT_GT(inside, 2000);
        EXPECT_EQ(outside, 0);
        if (kind == 2) {
            Count([&](Colour p) { return Near(p, To_Graphics_Colour(s.MinZ_Colour), 6); }, 0, 1e9, 0, 1e9, inside, outside);
            EXPECT_GT(inside, 2000);
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    Shared_State().Grid_X.clear(), Shared_State().Grid_Y.clear(), Shared_State().Grid_Z.clear();
    Plot_Graph3dSurf(30, 22);
    Draw_Contour_Plot(Shared_State().nperfiles, 19, 41, 1, 8);
    ASSERT_EQ(Shared_State().Fault_Log.size(), 2u);
    EXPECT_NE(Shared_State().Fault_Log[0].find("Plot_Graph3dSurf"), std::string::npos);
    EXPECT_NE(Shared_State().Fault_Log[1].find("Draw_Contour_Plot"), std::string::npos);
    EXPECT_GT(Shared_State().Plot_Bitmap.width, 0);
}

}  // namespace
