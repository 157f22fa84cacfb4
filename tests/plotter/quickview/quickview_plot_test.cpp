// The quick view's plot read back from its picture: where the data says a curve, a tick or an
// excluded region lies (pixel positions computed here from the plot area and the limits), the
// colour of that curve is found; the ticks stay in sight for any intensity offset and range.
#include "plotter/quickview/quickview.hpp"

#include "plotter/io/prf_reader.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

const fs::path Refined_Files = fs::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview";

constexpr Packed_Colour Red = Pack_Colour(255, 0, 0);
constexpr Packed_Colour Magenta = Pack_Colour(255, 0, 255);
constexpr Packed_Colour Cyan = Pack_Colour(0, 255, 255);
constexpr Packed_Colour Blue = Pack_Colour(0, 0, 255);
constexpr Packed_Colour Green = Pack_Colour(0, 128, 0);
constexpr Packed_Colour White = Pack_Colour(255, 255, 255);

std::uint32_t Argb(Packed_Colour colour) { return Graphics::To_Argb(To_Graphics_Colour(colour)); }

class QuickViewPlot : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        Shared_State().Plot_Preferences.Profile_Style[0].Line_Colour = Red;
        Shared_State().Plot_Preferences.Profile_Style[0].Marker_Colour = Red;
        Shared_State().Plot_Preferences.Prf_Preferences.Ycalc_Colour = Magenta;
        Shared_State().Plot_Preferences.Prf_Preferences.Ydif_Colour = Cyan;
    }

    // A refinement profile of points from 10 to 60 in steps of 0.25: a background of `offset`
    // and a peak of height `height` at 35; the calculated curve is the observed one lowered by
    // a fifth of the peak's height (so that the three curves lie apart).
    static void Make_Profile(double offset, double height, std::vector<float> reflections = {20.0f},
                             std::vector<std::pair<float, float>> excluded = {}) {
        Diffraction_Pattern& p = Shared_State().QuickView_Profile;
        Profile_File_Record& f = Shared_State().QuickView_Profile_File;
        p = Diffraction_Pattern{};
        f = Profile_File_Record{};
        p.Title = "Peak";
        p.Scattering_Variable = "2theta";
        for (int i = 0; i <= 200; ++i) {
            const double x = 10.0 + 0.25 * i;
            const double peak = height * std::exp(-0.5 * (x - 35.0) * (x - 35.0));
            p.X.push_back(static_cast<float>(x));
            p.Y.push_back(static_cast<float>(offset + peak));
            p.Y_Calc.push_back(static_cast<float>(offset + 0.8 * peak));
        }
        p.Point_Count = static_cast<int>(p.X.size());
        p.X_Min = p.X.front();
        p.X_Max = p.X.back();
        p.Y_Min = *std::min_element(p.Y_Calc.begin(), p.Y_Calc.end());
        p.Y_Max = *std::max_element(p.Y.begin(), p.Y.end());
        f.Kind = "PRF";
        f.File_Name = "peak.prf";
        f.Phase_Count = 1;
        f.Reflection_Count = static_cast<int>(reflections.size());
        f.Reflection_Position = reflections;
        f.Reflection_Phase.assign(reflections.size(), 1);
        f.Excluded_Count = static_cast<int>(excluded.size());
        for (std::size_t i = 0; i < excluded.size(); ++i) {
            f.Excluded_Low[i] = excluded[i].first;
            f.Excluded_High[i] = excluded[i].second;
        }
        Shared_State().QuickView_File_Count = 1;
    }
    // The whole file, as the window shows it first.
    static void Draw_Full() {
        const Diffraction_Pattern& p = Shared_State().QuickView_Profile;
        Draw_QuickView_Plot(p.X_Min, p.X_Max, p.Y_Min - 0.2f * (p.Y_Max - p.Y_Min), p.Y_Max);
    }

    static int Column_Of(double x) {
        const QuickView_Limits& v = Shared_State().QuickView_Drawn_View;
        return static_cast<int>(std::floor((0.15 + 0.7 * (x - v.X_Min) / (v.X_Max - v.X_Min)) * Shared_State().QuickView_Bitmap.width));
    }
    static int Row_Of(double y) {
        const QuickView_Limits& v = Shared_State().QuickView_Drawn_View;
        return static_cast<int>(
            std::floor((1.0 - (0.15 + 0.7 * (y - v.Y_Min) / (v.Y_Max - v.Y_Min))) * Shared_State().QuickView_Bitmap.height));
    }
    static std::uint32_t Pixel(int column, int row) {
        return Shared_State().QuickView_Bitmap.pixels[static_cast<std::size_t>(row) * Shared_State().QuickView_Bitmap.width + column];
    }
    // Pixels of the colour in the columns column-1 .. column+1 between the two rows.
    static int Count_Near(Packed_Colour colour, int column, int row_from, int row_to) {
        int n = 0;
        for (int c = column - 1; c <= column + 1; ++c)
            for (int r = std::max(0, std::min(row_from, row_to)); r <= std::min(Shared_State().QuickView_Bitmap.height - 1, std::max(row_from, row_to)); ++r)
                n += Pixel(c, r) == Argb(colour);
        return n;
    }
    static long Count_All(Packed_Colour colour) {
        return std::count(Shared_State().QuickView_Bitmap.pixels.begin(), Shared_State().QuickView_Bitmap.pixels.end(), Argb(colour));
    }
};

TEST_F(QuickViewPlot, EachCurveIsDrawnInItsColourWhereTheDataPutIt) {
    Make_Profile(100.0, 1000.0);
    Draw_Full();
    ASSERT_EQ(Shared_State().QuickView_Bitmap.width, QuickView_Open_Width);
    ASSERT_EQ(Shared_State().QuickView_Bitmap.height, QuickView_Open_Height);
    const int peak = Column_Of(35.0);
    const double ylo = Shared_State().QuickView_Profile.Y_Min, yhi = Shared_State().QuickView_Profile.Y_Max;
    const double base = ylo - 0.14 * (yhi - ylo);
    EXPECT_GT(Count_Near(Red, peak, Row_Of(1100.0) - 3, Row_Of(1100.0) + 3), 0);
    EXPECT_GT(Count_Near(Magenta, peak, Row_Of(900.0) - 3, Row_Of(900.0) + 3), 0);
    // The difference about the base line, in blue whatever the preferences' colour is.
    const double difference = 1100.0 + base - 900.0;
    EXPECT_GT(Count_Near(Blue, peak, Row_Of(difference) - 3, Row_Of(difference) + 3), 0);
    EXPECT_EQ(Count_All(Cyan), 0);
    // The tick of the reflection at 20, between the lowest intensity and the base line.
    const int tick = Column_Of(20.0);
    // (Its length is 0.085 of the band: two pixels in a window of 300.)
    EXPECT_GE(Count_Near(Green, tick, Row_Of(ylo), Row_Of(base)), 2);
    EXPECT_EQ(Count_Near(Green, tick, 0, Row_Of(ylo) - 2), 0);
    // The plot area in its colour, the rest of the picture in the window's.
    EXPECT_EQ(Pixel(Column_Of(50.0), Row_Of(1000.0)), Argb(Shared_State().Plot_Preferences.QuickView_Preferences.Foreground_Colour));
    EXPECT_EQ(Pixel(2, 2), Argb(Shared_State().Plot_Preferences.QuickView_Preferences.Background_Colour));
}

TEST_F(QuickViewPlot, TicksStayVisibleWhateverTheIntensityRange) {
    struct Case {
        const char* name;
        double offset, height;
    };
    const Case cases[] = {
        {"counts from zero", 0.0, 5000.0},
        {"a huge range", 0.0, 2.0e9},
        {"a high background", 1.0e6, 5.0e4},
        {"a tiny range on a large offset", 5000.0, 10.0},
        {"negative intensities", -2.0e5, 1.0e3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make_Profile(c.offset, c.height, {20.0f, 50.0f});
        Draw_Full();
        for (double at : {20.0, 50.0}) {
            const int column = Column_Of(at);
            int green = 0;
            for (int r = 0; r < Shared_State().QuickView_Bitmap.height; ++r) green += Pixel(column, r) == Argb(Green);
            EXPECT_GE(green, 2) << "tick at " << at;
        }
    }
}

TEST_F(QuickViewPlot, TheTickOfAPhaseHangsInItsRowOfTheBandBelowTheCurves) {
    const QuickView_Limits view{10.0f, 60.0f, -300.0f, 1000.0f};
    struct Case {
        float position;
        int phase;
        QuickView_Limits view;
        bool shown;
    };
    const Case cases[] = {
        {10.0f, 1, view, false},   // at x min
        {60.0f, 1, view, false},   // at x max
        {30.0f, 1, view, true},
        {30.0f, 3, view, true},
        {30.0f, 1, {10.0f, 60.0f, 500.0f, 1000.0f}, false},  // a view above the band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + 100 * c.phase);
        float y1 = 0.0f, y2 = 0.0f;
        EXPECT_EQ(QuickView_Tick(c.position, c.phase, 0.0f, 1000.0f, c.view, y1, y2), c.shown);
        if (!c.shown) continue;
        // From zero intensity the rows are fractions of the base line -140: phase k spans
        // (0.3 + 0.1 (k - 1)) to (0.385 + 0.1 (k - 1)) of it.
        const float level = 0.3f + 0.1f * static_cast<float>(c.phase - 1);
        EXPECT_NEAR(y1, level * -140.0f, 1e-3);
        EXPECT_NEAR(y2, (level + 0.085f) * -140.0f, 1e-3);
    }
    // The lower end is held at the view's lower limit when the view cuts the tick.
    float y1 = 0.0f, y2 = 0.0f;
    ASSERT_TRUE(QuickView_Tick(30.0f, 1, 0.0f, 1000.0f, {10.0f, 60.0f, -50.0f, 1000.0f}, y1, y2));
    EXPECT_FLOAT_EQ(y2, -50.0f);
    // The same rows hang below a raised background by the same amounts.
    ASSERT_TRUE(QuickView_Tick(30.0f, 1, 1.0e6f, 1.0e6f + 1000.0f, {10.0f, 60.0f, 1.0e6f - 300.0f, 1.0e6f + 1000.0f},
                               y1, y2));
    EXPECT_NEAR(y1, 1.0e6f - 42.0f, 0.1);
    EXPECT_NEAR(y2, 1.0e6f - 53.9f, 0.1);
}

TEST_F(QuickViewPlot, ExcludedRegionsArePaintedOverTheCurvesOnlyWhenAsked) {
    QuickView_Preferences_Record& quick = Shared_State().Plot_Preferences.QuickView_Preferences;
    quick.Foreground_Colour = White;
    Make_Profile(100.0, 1000.0, {34.0f}, {{30.0f, 40.0f}});
    struct Case {
        bool flag;
        Packed_Colour aux_after;
        bool curve_seen;
    };
    for (const Case c : {Case{false, Pack_Colour(1, 2, 3), true}, Case{true, White, false}}) {
        SCOPED_TRACE(c.flag);
        quick.Aux_Flag = c.flag;
        quick.Aux_Colour = Pack_Colour(1, 2, 3);
        Draw_Full();
        EXPECT_EQ(quick.Aux_Colour, c.aux_after);
        const int column = Column_Of(35.1);
        const int top = Row_Of(Shared_State().QuickView_Drawn_View.Y_Max) + 3, bottom = Row_Of(Shared_State().QuickView_Drawn_View.Y_Min) - 3;
        const int curves = Count_Near(Red, column, top, bottom) + Count_Near(Magenta, column, top, bottom) +
                           Count_Near(Blue, column, top, bottom) + Count_Near(Green, Column_Of(34.0), top, bottom);
        EXPECT_EQ(curves > 0, c.curve_seen);
        // Outside the region the curves are drawn either way.
        EXPECT_GT(Count_Near(Blue, Column_Of(45.0), top, bottom), 0);
    }
}

TEST_F(QuickViewPlot, IntegratedIntensitiesAreDrawnAsCirclesInThePreferencesColours) {
    Make_Profile(100.0, 1000.0);
    Shared_State().QuickView_Profile_File.Kind = "MONO";
    Shared_State().QuickView_Profile.Scattering_Variable = "mono";
    Draw_Full();
    EXPECT_GT(Count_All(Cyan), 20);
    EXPECT_GT(Count_All(Magenta), 20);
    EXPECT_GT(Count_All(Red), 20);
    EXPECT_EQ(Count_All(Blue), 0);
}

TEST_F(QuickViewPlot, ProfilesOfNoExtentDrawWithoutFault) {
    struct Case {
        const char* name;
        std::vector<float> x, y;
    };
    const Case cases[] = {
        {"one point", {20.0f}, {5.0f}},
        {"one intensity", {10.0f, 20.0f, 30.0f}, {7.0f, 7.0f, 7.0f}},
        {"no point", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make_Profile(0.0, 1.0);
        Diffraction_Pattern& p = Shared_State().QuickView_Profile;
        p.X = c.x;
        p.Y = p.Y_Calc = c.y;
        p.Point_Count = static_cast<int>(c.x.size());
        p.X_Min = c.x.empty() ? 0.0f : c.x.front();
        p.X_Max = c.x.empty() ? 0.0f : c.x.back();
        p.Y_Min = p.Y_Max = c.y.empty() ? 0.0f : c.y.front();
        Draw_Full();
        ASSERT_EQ(Shared_State().QuickView_Bitmap.pixels.size(), static_cast<std::size_t>(Shared_State().QuickView_Bitmap.width) * Shared_State().QuickView_Bitmap.height);
        EXPECT_GT(Count_All(Shared_State().Plot_Preferences.QuickView_Preferences.Background_Colour), 1000);
        if (c.x.empty()) continue;
        EXPECT_LT(Shared_State().QuickView_Drawn_View.X_Min, Shared_State().QuickView_Drawn_View.X_Max);
        EXPECT_LT(Shared_State().QuickView_Drawn_View.Y_Min, Shared_State().QuickView_Drawn_View.Y_Max);
        EXPECT_GT(Count_All(Red), 0);
    }
}

TEST_F(QuickViewPlot, TheRefinementsOwnFileShowsItsThreeCurvesAndTicks) {
    bool error = true;
    std::string message;
    Read_Prf_File((Refined_Files / "pbso4.prf").string(), Shared_State().QuickView_Profile, Shared_State().QuickView_Profile_File, error, message);
    ASSERT_FALSE(error) << message;
    ASSERT_GT(Shared_State().QuickView_Profile_File.Reflection_Count, 50);
    Shared_State().QuickView_File_Count = 1;
    Draw_Full();
    EXPECT_GT(Count_All(Red), 500);
    EXPECT_GT(Count_All(Magenta), 200);
    EXPECT_GT(Count_All(Blue), 200);
    EXPECT_GT(Count_All(Green), 100);
}

}  // namespace
