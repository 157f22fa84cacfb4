// The 2-D plot as a person sees it: the picture in Plot_Bitmap is read back and the curves'
// colours are looked for where the data put them, with the pixel places computed here from the
// frame's fractions and the limits. The cut of excluded pieces and the title's choice are
// checked as tables.
#include "plotter/graphics/plot_graph2d.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/graphics/graphics_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Graphics::Colour;

constexpr Colour Red{255, 0, 0, 255};
constexpr Colour Black{0, 0, 0, 255};

class PlotGraph2d : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        // Plain curves unless a test asks for markers: each row's line only.
        for (Profile_Style_Row& row : Shared_State().Plot_Preferences.Profile_Style) row.Marker_Type = 1;
    }
    void TearDown() override {
        LTMD_Messages::Headless_Screen_Unit = 6;
        Reset_Plotter_State();
    }

    // Profile i (from 1) of the given kind with y = f(x) on n points from a to b.
    static void Load(int i, const std::string& kind, int n, double a, double b,
                     const std::function<double(double)>& f) {
        Diffraction_Pattern& p = Shared_State().Profile_Data[i - 1];
        p = Diffraction_Pattern{};
        Shared_State().Profile_Files[i - 1] = Profile_File_Record{};
        Shared_State().Profile_Files[i - 1].Kind = kind;
        Shared_State().Profile_Files[i - 1].File_Name = "profile" + std::to_string(i) + ".dat";
        p.Point_Count = n;
        for (int k = 0; k < n; ++k) {
            const double x = n > 1 ? a + (b - a) * k / (n - 1) : a;
            p.X.push_back(float(x));
            p.Y.push_back(float(f(x)));
        }
        p.Variance.assign(n, 0.0f);
        p.Y_Calc.assign(n, 0.0f);
        Shared_State().nperfiles = std::max(Shared_State().nperfiles, i);
    }

    void Draw(int n, float x0, float x1, float y0, float y1) {
        plot_graph2d(n, x0, x1, y0, y1);
        frame = {x0, x1, y0, y1};
        ASSERT_GT(Shared_State().Plot_Bitmap.width, 0);
        ASSERT_GT(Shared_State().Plot_Bitmap.height, 0);
    }

    // The pixel place of a data point, from the frame's fractions of the picture.
    double Column(double x) const {
        const double f = Shared_State().Plot_Area_Left + (x - frame[0]) / (frame[1] - frame[0]) * (Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left);
        return f * Shared_State().Plot_Bitmap.width;
    }
    double Row(double y) const {
        const double f = Shared_State().Plot_Area_Bottom + (y - frame[2]) / (frame[3] - frame[2]) * (Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom);
        return (1.0 - f) * Shared_State().Plot_Bitmap.height;
    }

    static Colour Pixel(int col, int row) {
        return Graphics::From_Argb(Shared_State().Plot_Bitmap.pixels[std::size_t(row) * Shared_State().Plot_Bitmap.width + col]);
    }
    static bool Near(Colour a, Colour b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) <= 40;
    }
    // Pixels of the colour in the box of columns c0..c1 and rows r0..r1 (held in the picture).
    static int Count(Colour colour, double c0, double c1, double r0, double r1) {
        const int a = std::max(0, int(std::floor(std::min(c0, c1)))),
                  b = std::min(Shared_State().Plot_Bitmap.width - 1, int(std::ceil(std::max(c0, c1))));
        const int t = std::max(0, int(std::floor(std::min(r0, r1)))),
                  u = std::min(Shared_State().Plot_Bitmap.height - 1, int(std::ceil(std::max(r0, r1))));
        int count = 0;
        for (int r = t; r <= u; ++r)
            for (int c = a; c <= b; ++c)
                if (Near(Pixel(c, r), colour)) ++count;
        return count;
    }
    // Pixels that differ from the background in the same box (texts drawn smoothed).
    static int Marks(Colour background, double c0, double c1, double r0, double r1) {
        const int all = (int(std::ceil(std::max(c0, c1))) - int(std::floor(std::min(c0, c1))) + 1) *
                        (int(std::ceil(std::max(r0, r1))) - int(std::floor(std::min(r0, r1))) + 1);
        return all - Count(background, c0, c1, r0, r1);
    }
    // Pixels of the colour within d pixels of the data point.
    int Around(Colour colour, double x, double y, double d = 2) const {
        return Count(colour, Column(x) - d, Column(x) + d, Row(y) - d, Row(y) + d);
    }
    // The topmost row of the colour in the columns round x, or -1.
    int Top_Row(Colour colour, double x) const {
        for (int r = 0; r < Shared_State().Plot_Bitmap.height; ++r)
            if (Count(colour, Column(x) - 1, Column(x) + 1, r, r) > 0) return r;
        return -1;
    }

    std::array<double, 4> frame{0, 1, 0, 1};
};

double Peak(double x) { return 100 + 900 * std::exp(-std::pow((x - 30) / 0.5, 2)); }

TEST_F(PlotGraph2d, TheCurveOfAProfileRunsThroughItsPointsInsideTheFrame) {
    Load(1, "DATA", 401, 10, 50, Peak);
    Draw(1, 10, 50, 0, 1200);
    EXPECT_EQ(Shared_State().Drawn_Xmin, 10.0f);
    EXPECT_EQ(Shared_State().Drawn_Xmax, 50.0f);
    EXPECT_EQ(Shared_State().Drawn_Ymin, 0.0f);
    EXPECT_EQ(Shared_State().Drawn_Ymax, 1200.0f);
    // The peak's top and the flat background, in the first row's colour.
    EXPECT_NEAR(Top_Row(Red, 30), Row(1000), 2.0);
    EXPECT_NEAR(Top_Row(Red, 15), Row(100), 2.0);
    EXPECT_NEAR(Top_Row(Red, 45), Row(100), 2.0);
    // Nothing of it outside the frame.
    EXPECT_EQ(Count(Red, 0, Column(10) - 3, 0, Shared_State().Plot_Bitmap.height - 1), 0);
    EXPECT_EQ(Count(Red, Column(50) + 3, Shared_State().Plot_Bitmap.width - 1, 0, Shared_State().Plot_Bitmap.height - 1), 0);
    // The frame's colours: around it and inside it, and the black border.
    EXPECT_TRUE(Near(Pixel(2, Shared_State().Plot_Bitmap.height - 3), To_Graphics_Colour(Pack_Colour(150, 200, 150))));
    EXPECT_TRUE(Near(Pixel(int(Column(20)), int(Row(600))), To_Graphics_Colour(Pack_Colour(235, 235, 235))));
    EXPECT_GT(Count(Black, Column(10) - 1, Column(10) + 1, Row(600), Row(600)), 0);
}

TEST_F(PlotGraph2d, ProfileThirteenTakesTheStyleOfRowOneAndHiddenProfilesAreNotDrawn) {
    const Colour first{10, 200, 30, 255};
    Shared_State().Plot_Preferences.Profile_Style[0].Line_Colour = Pack_Colour(10, 200, 30);
    for (int i = 1; i <= 13; ++i) Load(i, "DATA", 101, 0, 10, [i](double) { return 100.0 * i; });
    for (int i = 1; i <= 12; ++i) Shared_State().Profile_Shown[i - 1] = false;
    Draw(13, 0, 10, 0, 1500);
    EXPECT_GT(Around(first, 5, 1300), 0);
    EXPECT_EQ(Around(first, 5, 100), 0);  // profile 1 is hidden
    Shared_State().Profile_Shown[0] = true;
    Draw(13, 0, 10, 0, 1500);
    EXPECT_GT(Around(first, 5, 100), 0);
}

TEST_F(PlotGraph2d, AMonoProfileShowsMarkersAndErrorBarsButNoLine) {
    const Colour line{200, 0, 0, 255}, marker{0, 0, 200, 255};
    Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[0];
    row.Line_Colour = Pack_Colour(200, 0, 0);
    row.Marker_Colour = Pack_Colour(0, 0, 200);
    row.Marker_Type = 2;
    row.Marker_Size = 5;
    struct Case {
        std::string kind;
        bool line_between_points, error_bars;
    };
    for (const Case& c : {Case{"MONO", false, true}, Case{"DATA", true, false}}) {
        SCOPED_TRACE(c.kind);
        Load(1, c.kind, 5, 15, 35, [](double) { return 500.0; });
        Shared_State().Profile_Data[0].Variance.assign(5, 100.0f);  // bars from 400 to 600
        Draw(1, 10, 40, 0, 1000);
        EXPECT_EQ(Around(line, 22.5, 500, 1) > 0, c.line_between_points);
        EXPECT_EQ(Count(line, Column(20) - 1, Column(20) + 1, Row(580), Row(560)) > 0, c.error_bars);
        EXPECT_EQ(Count(line, Column(20) - 1, Column(20) + 1, Row(420), Row(440)) > 0, c.error_bars);
        EXPECT_GT(Around(marker, 20, 500, 6), 0);
    }
}

// A refinement profile: observed 500, calculated 400, the marker band's top at 100 with phase
// 1's row from 80 down to 40 and phase 2's from 30 down to -10.
class PlotGraph2dRefinement : public PlotGraph2d {
protected:
    void SetUp() override {
        PlotGraph2d::SetUp();
        Load(1, "PRF", 201, 10, 50, [](double) { return 500.0; });
        Shared_State().Profile_Data[0].Y_Calc.assign(201, 400.0f);
        Shared_State().Prf_Loaded = true;
        Shared_State().ProfilePRFactive = 1;
        Prf_Preferences_Record& prf = Shared_State().Plot_Preferences.Prf_Preferences;
        prf.Ycalc_Colour = Pack_Colour(0, 150, 150);
        prf.Ydif_Colour = Pack_Colour(150, 0, 150);
        prf.Hide_Negative_Values = false;
        Shared_State().Marker_Band_Top = 100;
        Shared_State().Marker_Row_Upper[0] = -20, Shared_State().Marker_Row_Lower[0] = -60;
        Shared_State().Marker_Row_Upper[1] = -70, Shared_State().Marker_Row_Lower[1] = -110;
        Profile_File_Record& f = Shared_State().Profile_Files[0];
        f.Phase_Count = 2;
        f.Reflection_Count = 3;
        f.Reflection_Position = {20, 30, 40};
        f.Reflection_Phase = {1, 1, 2};
        f.Reflection_Codes = {41, 20, 3};
    }
    const Colour calc{0, 150, 150, 255}, difference{150, 0, 150, 255}, ticks{0, 128, 0, 255};
};

TEST_F(PlotGraph2dRefinement, CalculatedDifferenceAndTicksAppearAsTheirOptionsSay) {
    struct Case {
        bool ycalc, ydiff, reflections;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.ycalc << c.ydiff << c.reflections);
        Shared_State().Show_Ycalc = c.ycalc, Shared_State().Show_Ydiff = c.ydiff, Shared_State().Show_Reflections = c.reflections;
        Draw(1, 10, 50, -150, 700);
        EXPECT_EQ(Around(calc, 25, 400) > 0, c.ycalc);
        // The difference 100 + 500 - 400 around the band's top.
        EXPECT_EQ(Around(difference, 25, 200) > 0, c.ydiff);
        // Phase 1's ticks at 20 and 30 in their row, phase 2's at 40 in its own.
        EXPECT_EQ(Around(ticks, 20, 60, 1) > 0, c.reflections);
        EXPECT_EQ(Around(ticks, 30, 60, 1) > 0, c.reflections);
        EXPECT_EQ(Around(ticks, 40, 10, 1) > 0, c.reflections);
        EXPECT_EQ(Around(ticks, 20, 10, 1), 0);
        EXPECT_EQ(Around(ticks, 40, 60, 1), 0);
        EXPECT_EQ(Around(ticks, 35, 60, 2), 0);
    }
}

TEST_F(PlotGraph2dRefinement, DistanceTicksTakeTheirColourFromTheCodeModuloTwenty) {
    Shared_State().Profile_Data[0].Scattering_Variable = "Distance";
    Draw(1, 10, 50, -150, 700);
    const Colour first{0, 255, 0, 255};   // entry 1: 65280
    const Colour third{0, 0, 255, 255};   // entry 3: 16711680
    EXPECT_GT(Around(first, 20, 60, 1), 0);  // code 41: 41 mod 20 = 1
    EXPECT_GT(Around(first, 30, 60, 1), 0);  // code 20: 0 gives 1
    EXPECT_GT(Around(third, 40, 10, 1), 0);  // code 3
    EXPECT_EQ(Around(ticks, 20, 60, 1), 0);
}

TEST_F(PlotGraph2dRefinement, AnInconsistentRefinementPositionIsReportedAndThePlotStillDrawn) {
    struct Case {
        int position, n;
        std::string fault;
    };
    for (const Case& c : {Case{0, 1, "/plot_graph2d/34"}, Case{3, 2, "/plot_graph2d/35"}}) {
        SCOPED_TRACE(c.fault);
        Shared_State().Fault_Log.clear();
        Load(2, "DATA", 11, 10, 50, [](double) { return 300.0; });
        Shared_State().ProfilePRFactive = c.position;
        Draw(c.n, 10, 50, -150, 700);
        ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
        EXPECT_NE(Shared_State().Fault_Log[0].find(c.fault), std::string::npos) << Shared_State().Fault_Log[0];
        // The observed curve and the frame are there, the refinement curves are not.
        EXPECT_GT(Around(Red, 25, 500), 0);
        EXPECT_EQ(Around(calc, 25, 400), 0);
        EXPECT_GT(Count(Black, Column(10) - 1, Column(10) + 1, Row(300), Row(300)), 0);
    }
}

TEST_F(PlotGraph2dRefinement, HiddenNegativeValuesCoverTheNumbersBelowZeroOnly) {
    const Colour around = To_Graphics_Colour(Pack_Colour(150, 200, 150));
    // The strip left of the frame from 0.9 of its bottom up to 0.9 of the height of zero
    // (window fractions), for the range -500..1500 where zero lies inside the frame; the x
    // scale's numbers, drawn after the mask, stay out of it (rows below the frame's bottom).
    const double zero = Shared_State().Plot_Area_Bottom + 500.0 / 2000.0 * (Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom);
    auto right = [] { return int(Shared_State().Plot_Area_Left * Shared_State().Plot_Bitmap.width) - 2; };
    auto strip_marks = [&] {
        const int low = int((1 - Shared_State().Plot_Area_Bottom) * Shared_State().Plot_Bitmap.height) + 2;
        const int high = int((1 - 0.9 * zero) * Shared_State().Plot_Bitmap.height) + 1;
        return Marks(around, 0, right(), high, low);
    };
    Shared_State().Plot_Preferences.Prf_Preferences.Hide_Negative_Values = false;
    Draw(1, 10, 50, -500, 1500);
    EXPECT_GT(strip_marks(), 0);  // the number -500 is there
    Shared_State().Plot_Preferences.Prf_Preferences.Hide_Negative_Values = true;
    Draw(1, 10, 50, -500, 1500);
    EXPECT_EQ(strip_marks(), 0);
    // Zero below the frame: the numbers near the bottom stay.
    Draw(1, 10, 50, 200, 1500);
    EXPECT_GT(Marks(around, 0, right(), Row(400) - 8, Row(400) + 8), 0);
}

TEST_F(PlotGraph2d, CurvePiecesInsideExcludedRegionsAreDrawnAgainInTheirColour) {
    const Colour excluded = To_Graphics_Colour(Pack_Colour(192, 192, 192));
    Load(1, "DATA", 201, 10, 50, [](double) { return 500.0; });  // points every 0.2
    Profile_File_Record& f = Shared_State().Profile_Files[0];
    f.Excluded_Count = 2;
    f.Excluded_Low[0] = 24, f.Excluded_High[0] = 36;
    f.Excluded_Low[1] = 15.1f, f.Excluded_High[1] = 15.3f;  // holds the point 15.2 only
    Draw(1, 10, 50, 0, 1000);
    EXPECT_GT(Around(excluded, 30, 500), 0);
    EXPECT_EQ(Around(Red, 30, 500), 0);
    EXPECT_GT(Around(Red, 20, 500), 0);
    EXPECT_GT(Around(Red, 15.2, 500, 1), 0);
    EXPECT_EQ(Around(excluded, 15.2, 500, 1), 0);
    Shared_State().Plot_Preferences.Prf_Preferences.Show_Excluded_Regions = false;
    Draw(1, 10, 50, 0, 1000);
    EXPECT_GT(Around(Red, 30, 500), 0);
    EXPECT_EQ(Around(excluded, 30, 500), 0);
}

TEST(ExcludedRegionSegment, CutsThePointsInsideTheRegionOrGivesNoPiece) {
    Diffraction_Pattern p;
    for (int k = 1; k <= 10; ++k) p.X.push_back(float(k)), p.Y.push_back(10.0f * k);
    p.Point_Count = 10;
    Profile_File_Record f;
    f.Excluded_Count = 1;
    struct Case {
        float a, b, x0, x1;
        int status;
        float first, last;  // of the piece, when one is cut
    };
    const Case cases[] = {
        {3.5f, 6.5f, 0, 20, 0, 4, 6},      // the points inside
        {6, 3, 0, 20, -1, 0, 0},           // limits reversed
        {3, 6, 0, 3, -1, 0, 0},            // starts at the frame's right end
        {3, 6, 6, 20, -1, 0, 0},           // ends at the frame's left end
        {11, 12, 0, 20, -1, 0, 0},         // beyond the last point
        {-5, 0.5f, -10, 20, -1, 0, 0},     // before the first point
        {8.5f, 15, 0, 20, 0, 9, 10},       // past the last point: up to it
        {-3, 1, -10, 20, -1, 0, 0},        // one point (the first)
        {4.5f, 5.5f, 0, 20, -1, 0, 0},     // one point
        {4.2f, 4.8f, 0, 20, -1, 0, 0},     // between two points
        {3, 6, 4, 5, 0, 3, 6},             // the frame does not cut the piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " in " << c.x0 << ".." << c.x1);
        f.Excluded_Low[0] = c.a, f.Excluded_High[0] = c.b;
        Graphics_Part().Segment_X = {99}, Graphics_Part().Segment_Y = {99};
        int status = 7;
        Excluded_Region_Segment(p, f, 1, c.x0, c.x1, status);
        EXPECT_EQ(status, c.status);
        if (c.status != 0) continue;
        ASSERT_EQ(Graphics_Part().Segment_X.size(), std::size_t(c.last - c.first + 1));
        ASSERT_EQ(Graphics_Part().Segment_Y.size(), Graphics_Part().Segment_X.size());
        for (std::size_t k = 0; k < Graphics_Part().Segment_X.size(); ++k) {
            EXPECT_EQ(Graphics_Part().Segment_X[k], c.first + float(k));
            EXPECT_EQ(Graphics_Part().Segment_Y[k], 10.0f * Graphics_Part().Segment_X[k]);
        }
    }
    // A region number outside the profile's regions, and a profile without points.
    f.Excluded_Low[0] = 3, f.Excluded_High[0] = 6;
    int status = 7;
    for (const int j : {0, 2}) {
        Excluded_Region_Segment(p, f, j, 0, 20, status);
        EXPECT_EQ(status, -1) << j;
    }
    Excluded_Region_Segment(Diffraction_Pattern{}, f, 1, 0, 20, status);
    EXPECT_EQ(status, -1);
}

TEST_F(PlotGraph2d, TheTitleFollowsTheCountAndTheSingleTitlesLength) {
    struct Case {
        int n;
        std::string single, profile_title, expected;
    };
    const Case cases[] = {
        {1, "", "PbSO4 at 295 K CELL: 8.48 5.40 6.96", "PbSO4 at 295 K"},
        {1, "", "PbSO4 at 295 K", "PbSO4 at 295 K"},
        {1, "abcd", "Profile one", "Profile one"},    // four characters: too short
        {1, "abcde", "Profile one", "abcde"},
        {2, "abcde", "Profile one", "Plot multi file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Shared_State().Plot_Preferences.Graph2D_Preferences.Single_Title = c.single;
        Load(1, "DATA", 3, 0, 1, [](double) { return 1.0; });
        Load(2, "DATA", 3, 0, 1, [](double) { return 1.0; });
        Shared_State().Profile_Data[0].Title = c.profile_title;
        Shared_State().Profile_Data[1].Title = c.profile_title;
        EXPECT_EQ(Plot_Title_Text(c.n), c.expected);
    }
    EXPECT_FLOAT_EQ(Font_Width_From_Size(10), 0.01f);
    EXPECT_FLOAT_EQ(Font_Height_From_Size(10), 0.02f);
}

// A title wider than the frame is drawn smaller, down to half its size, and one still too wide
// is cut: its text stays over the frame, never beyond the frame's sides.
TEST_F(PlotGraph2d, TheTitleIsDrawnWithinTheFramesWidth) {
    struct Case {
        std::size_t length;
        bool smaller;
    };
    const Case cases[] = {{12, false}, {90, true}, {400, true}};
    int full_height = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string title;
        while (title.size() < c.length) title += "PbSO4 anglesite, X-ray ";
        title.resize(c.length);
        Load(1, "DATA", 50, 10, 120, Peak);
        Shared_State().Profile_Data[0].Title = title;
        Draw(1, 10, 120, 0, 1100);
        const int top = int(std::floor(Row(1100)));
        const Colour ground = Pixel(1, top - 2);
        int left = Shared_State().Plot_Bitmap.width, right = -1, first = top, last = -1;
        for (int r = 0; r < top - 1; ++r)
            for (int col = 0; col < Shared_State().Plot_Bitmap.width; ++col) {
                if (Near(Pixel(col, r), ground)) continue;
                left = std::min(left, col);
                right = std::max(right, col);
                first = std::min(first, r);
                last = std::max(last, r);
            }
        ASSERT_GE(right, left) << "no title";
        EXPECT_GE(left, Column(10) - 2);
        EXPECT_LE(right, Column(120) + 2);
        const int height = last - first + 1;
        if (!c.smaller) full_height = height;
        else EXPECT_LT(height, full_height);
    }
}

TEST_F(PlotGraph2d, TheYTitleIsTheFirstProfilesLegendUnlessARefinementProfileIsLoaded) {
    Load(1, "DATA", 3, 0, 1, [](double) { return 1.0; });
    Shared_State().Profile_Data[0].Y_Legend = "Counts/monitor";
    Shared_State().Plot_Y_Title = "Intensity";
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 1;
    Draw(1, 0, 1, 0, 2);
    EXPECT_EQ(Shared_State().Plot_Y_Title, "Intensity");
    Shared_State().Prf_Loaded = false;
    Shared_State().ProfilePRFactive = 0;
    Draw(1, 0, 1, 0, 2);
    EXPECT_EQ(Shared_State().Plot_Y_Title, "Counts/monitor");
}

TEST_F(PlotGraph2d, TheLegendNamesEachProfileUnlessMoreThanThirtyTwoAreLoaded) {
    Shared_State().Plot_Preferences.Graph2D_Preferences.Legend_Position = 3;  // "In right": x at 0.7 of the window
    for (int i = 1; i <= 33; ++i) Load(i, "DATA", 0, 0, 1, [](double) { return 0.0; });
    const Colour second = To_Graphics_Colour(Default_Line_Colours[1]);
    auto sample = [&](int i, const Colour& c) {
        const double x = 0.7 * Shared_State().Plot_Bitmap.width, y = (1 - (0.8 - 0.02 * (i - 1))) * Shared_State().Plot_Bitmap.height;
        return Count(c, x, x + 10, y - 1, y + 1);
    };
    Shared_State().nperfiles = 2;
    Draw(2, 0, 1, 0, 1);
    EXPECT_GT(sample(1, Red), 0);
    EXPECT_GT(sample(2, second), 0);
    Shared_State().nperfiles = 33;
    Draw(33, 0, 1, 0, 1);
    EXPECT_EQ(sample(1, Red), 0);
}

TEST_F(PlotGraph2d, TheCentreTargetCrossesTheFrame) {
    auto centre_marks = [] {
        const int c = Shared_State().Plot_Bitmap.width / 2;
        return Count(Black, c - 1, c + 1, 0.3 * Shared_State().Plot_Bitmap.height, 0.35 * Shared_State().Plot_Bitmap.height);
    };
    Draw(0, 0, 1, 0, 1);
    EXPECT_EQ(centre_marks(), 0);
    Shared_State().Centre_Target = true;
    Draw(0, 0, 1, 0, 1);
    EXPECT_GT(centre_marks(), 0);
}

TEST_F(PlotGraph2d, EmptyProfilesAndFlatRangesDrawTheFrameWithoutFailing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int n, points;
        double x0, x1, y0, y1;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1},    {1, 0, 0, 1, 0, 1},   {1, 1, 0, 1, 0, 1},   {1, 1, 5, 5, 0, 1},
        {1, 100, 5, 5, 3, 3},  {1, 100, 0, 1, nan, nan}, {-4, 10, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " profiles of " << c.points << " points");
        Reset_Plotter_State();
        Load(1, "DATA", c.points, 0, 10, [](double) { return 1.0; });
        Shared_State().Profile_Files[0].Excluded_Count = 1;
        Shared_State().Profile_Files[0].Excluded_High[0] = 10;
        plot_graph2d(c.n, float(c.x0), float(c.x1), float(c.y0), float(c.y1));
        ASSERT_GT(Shared_State().Plot_Bitmap.width, 0);
        EXPECT_TRUE(Near(Pixel(2, Shared_State().Plot_Bitmap.height - 3), To_Graphics_Colour(Pack_Colour(150, 200, 150))));
        EXPECT_TRUE(Near(Pixel(int(0.3 * Shared_State().Plot_Bitmap.width), int(0.4 * Shared_State().Plot_Bitmap.height)),
                         To_Graphics_Colour(Pack_Colour(235, 235, 235))));
    }
}

TEST_F(PlotGraph2d, TheMainWindowShowsTheBitmapInTheWindowsUnits) {
    Gui::Set_Root_Size(900, 640);
    Gui::Show_Root_Window();
    Gui::Process_Paint_Events();
    Load(1, "DATA", 401, 10, 50, Peak);
    Draw(1, 10, 50, 0, 1200);
    const Gui::Image& shown = Gui::Render_Graphics_Window(0);
    ASSERT_GT(shown.width, 0);
    ASSERT_GT(shown.height, 0);
    // The bitmap is drawn at the window's size and shown as it is; the window's graphics units
    // span it.
    ASSERT_EQ(shown.width, Shared_State().Plot_Bitmap.width);
    ASSERT_EQ(shown.height, Shared_State().Plot_Bitmap.height);
    EXPECT_EQ(shown.pixels, Shared_State().Plot_Bitmap.pixels);
    const Gui::Data_Window units = Gui::Graphics_Data_Window(0);
    EXPECT_EQ(units.x0, 0.0);
    EXPECT_EQ(units.x1, 1200.0);
    EXPECT_EQ(units.y0, 0.0);
    EXPECT_EQ(units.y1, 800.0);
}

}  // namespace
