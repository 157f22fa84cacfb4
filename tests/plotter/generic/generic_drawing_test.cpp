// The generic graphics drawings looked at as a person sees them: each plot type drawn into an
// image, the curves' colours found where the data put them (pixel places computed here from
// the graph's area and limits), the polar and pie extents measured against the data, and the
// texts of titles, legends and keys read from a canvas that records them.
#include "plotter/generic/generic_drawing.hpp"

#include "plotter/generic/generic_data.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/generic/generic_part.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include "platform/graphics/canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

constexpr int W = 1000, H = 600;
constexpr Graphics::Colour White{255, 255, 255, 255};

// Twelve colours no other part of the graph uses, one per style record.
Packed_Colour Record_Colour(int k) { return Pack_Colour(20 * k, 250 - 15 * k, (37 * k) % 256); }

// Records the texts drawn; draws nothing.
class Text_Canvas : public Graphics::Canvas {
public:
    struct Item {
        double x, y;
        std::string text;
        Graphics::Text_Style style;
        Graphics::Colour colour;
    };
    std::vector<Item> texts;
    Graphics::Colour colour;
    double Width() const override { return W; }
    double Height() const override { return H; }
    void Set_Colour(Graphics::Colour c) override { colour = c; }
    void Set_Line(double, Graphics::Line_Style) override {}
    void Polyline(const Graphics::Point*, std::size_t) override {}
    void Segments(const Graphics::Point*, std::size_t) override {}
    void Polygon(const Graphics::Point*, std::size_t) override {}
    void Rectangle(double, double, double, double, bool) override {}
    void Marker(double, double, Graphics::Marker_Kind, double) override {}
    void Text(double x, double y, const std::string& text, const Graphics::Text_Style& style) override {
        texts.push_back({x, y, text, style, colour});
    }
    double Text_Width(const std::string& text, const Graphics::Text_Style& style) override {
        return 0.6 * style.height * double(text.size());
    }
    void Clip(double, double, double, double) override {}
    void No_Clip() override {}
    void Draw_Image(double, double, double, double, const Graphics::Image&) override {}
    const Item* Find(const std::string& text) const {
        for (const Item& item : texts)
            if (item.text == text) return &item;
        return nullptr;
    }
};

class GenericDrawing : public ::testing::Test {
protected:
    Graphics::Image image;

    void SetUp() override {
        // The kit's application, not the bare one a drawing starts without it: that one would
        // stay for the rest of the program, and no later test could make a window.
        Gui_Test::Start_Headless();
        Shared_State().Plot_Preferences = Plot_Preferences_Record{};
        for (int k = 1; k <= Profile_Style_Rows; ++k) {
            Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[std::size_t(k - 1)];
            row.Line_Colour = row.Marker_Colour = Record_Colour(k);
            row.Line_Style = 0;
            row.Line_Pitch = 3;
            row.Marker_Type = 2;
        }
        Shared_State().Plot_Area_Left = Shared_State().Plot_Area_Bottom = 0.15f;
        Shared_State().Plot_Area_Right = Shared_State().Plot_Area_Top = 0.85f;
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
        Generic_Part().Generic_Background = White;
    }

    // Curves as (x, y, error) columns; the table as long as the longest.
    void Set_Curves(const std::string& type, const std::vector<std::vector<std::array<float, 3>>>& curves) {
        Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
        d.Generic_Plot_Type = type;
        d.Generic_Curve_Count = int(curves.size());
        std::size_t longest = 0;
        for (const auto& c : curves) longest = std::max(longest, c.size());
        d.Generic_X.Allocate(int(longest), int(curves.size()));
        d.Generic_Y.Allocate(int(longest), int(curves.size()));
        d.Generic_Error.Allocate(int(longest), int(curves.size()));
        for (std::size_t i = 0; i < curves.size(); ++i) {
            d.Generic_Point_Count[i] = int(curves[i].size());
            d.Generic_Curve_Name[i] = "curve " + std::to_string(i + 1);
            for (std::size_t j = 0; j < curves[i].size(); ++j) {
                d.Generic_X(int(j + 1), int(i + 1)) = curves[i][j][0];
                d.Generic_Y(int(j + 1), int(i + 1)) = curves[i][j][1];
                d.Generic_Error(int(j + 1), int(i + 1)) = curves[i][j][2];
            }
        }
    }

    template <class Routine>
    void Draw(Routine routine) {
        image = Graphics::Make_Image(W, H, {1, 2, 3, 255});
        Graphics::Draw_On_Image(image, [&](Graphics::Canvas& canvas) {
            const Generic_Target_Selection selection(canvas);
            routine();
        }, false);  // without smoothing a curve's pixels keep its exact colour
    }
    template <class Routine>
    static Text_Canvas Texts(Routine routine) {
        Text_Canvas canvas;
        const Generic_Target_Selection selection(canvas);
        routine();
        return canvas;
    }

    Graphics::Colour Pixel(int x, int y) const {
        return Graphics::From_Argb(image.pixels[std::size_t(y) * W + std::size_t(x)]);
    }
    static bool Near(Graphics::Colour a, Graphics::Colour b, int tolerance = 40) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) <= tolerance;
    }
    // Some pixel within d of (x, y) has the colour.
    bool Colour_Near(double x, double y, Packed_Colour colour, int d = 2) const {
        const Graphics::Colour want = To_Graphics_Colour(colour);
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) {
                const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
                if (px >= 0 && py >= 0 && px < W && py < H && Near(Pixel(px, py), want)) return true;
            }
        return false;
    }
    // The pixel box holding every pixel of the colour: left, top, right, bottom (-1 when none).
    std::array<int, 4> Extent(Packed_Colour colour) const {
        const Graphics::Colour want = To_Graphics_Colour(colour);
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Near(Pixel(x, y), want, 6)) {
                    if (box[0] < 0 || x < box[0]) box[0] = x;
                    if (box[1] < 0 || y < box[1]) box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }
    int Count_Of(Packed_Colour colour) const {
        const Graphics::Colour want = To_Graphics_Colour(colour);
        return int(std::count_if(image.pixels.begin(), image.pixels.end(),
                                 [&](std::uint32_t p) { return Near(Graphics::From_Argb(p), want, 6); }));
    }
};

// The pixel of a data point in a graph over the default plot area with the given limits.
struct Frame {
    double x0, x1, y0, y1;
    double Px(double x) const { return (0.15 + 0.70 * (x - x0) / (x1 - x0)) * W; }
    double Py(double y) const { return (1.0 - (0.15 + 0.70 * (y - y0) / (y1 - y0))) * H; }
};

TEST_F(GenericDrawing, EveryTypeDrawsOnAClearedAreaAndNothingWithoutTarget) {
    Set_Curves("polyl", {{{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}});
    for (auto routine : {&Generic_Plot_XY, &Generic_Plot_Histogram, &Generic_Plot_Polar, &Generic_Plot_PieChart}) {
        Draw(routine);
        EXPECT_TRUE(Near(Pixel(2, 2), White, 0));  // the corner is cleared to the background
        EXPECT_GT(Count_Of(Record_Colour(1)), 20);
    }
    // Without a selected target the routines draw nothing and do not fail.
    Generic_Part().Generic_Target = nullptr;
    Generic_Plot_XY();
    Generic_Plot_PieChart();
}

TEST_F(GenericDrawing, CurvesTakeTheTwelveStyleRecordsInTurn) {
    // Thirteen flat curves at y = 1 .. 13 over x = 0 .. 10.
    std::vector<std::vector<std::array<float, 3>>> curves;
    for (int i = 1; i <= 14; ++i) curves.push_back({{0, float(i), 0}, {10, float(i), 0}});
    Set_Curves("polyl", curves);
    Draw(&Generic_Plot_XY);
    const Frame f{0, 10, 1, 14};
    for (int i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        const int record = (i - 1) % 12 + 1;
        EXPECT_TRUE(Colour_Near(f.Px(5), f.Py(i), Record_Colour(record)));
    }
    EXPECT_EQ(Generic_Style_Record(13), 1);
    EXPECT_EQ(Generic_Style_Record(14), 2);
}

TEST_F(GenericDrawing, ScatterCurvesHaveNoLineAndMarkedCurvesKeepTheirs) {
    // Curve 1 scatter in a "polyl" file, curve 2 markers in a "scatt" file: two far points each.
    Set_Curves("polyl", {{{0, 0, 0}, {10, 0, 0}}, {{0, 10, 0}, {10, 10, 0}}});
    Generic_Part().Generic_Graphics_Data.Generic_Scatter[0] = Generic_Part().Generic_Graphics_Data.Generic_Markers[0] = true;
    Generic_Part().Generic_Graphics_Data.Generic_Markers[1] = true;
    const Frame f{0, 10, 0, 10};
    for (const std::string type : {"polyl", "scatt"}) {
        SCOPED_TRACE(type);
        Generic_Part().Generic_Graphics_Data.Generic_Plot_Type = type;
        Draw(&Generic_Plot_XY);
        EXPECT_TRUE(Colour_Near(f.Px(0), f.Py(0), Record_Colour(1), 4));   // the marker
        EXPECT_FALSE(Colour_Near(f.Px(5), f.Py(0), Record_Colour(1), 4));  // no line between
        EXPECT_TRUE(Colour_Near(f.Px(5), f.Py(10), Record_Colour(2)));     // the line
        EXPECT_TRUE(Colour_Near(f.Px(10), f.Py(10), Record_Colour(2), 4));
    }
}

TEST_F(GenericDrawing, ErrorBarsAreTheThirdValueLongAndWidenTheRangeByTheLargest) {
    // Curve 1 at y = 10 with third value 2 and error bars; curve 2 without bars but with a
    // third value of 3, which still widens the range.
    Set_Curves("polyl", {{{0, 10, 2}, {1, 10, 2}, {2, 10, 2}}, {{0, 11, 3}, {2, 11, 3}}});
    Generic_Part().Generic_Graphics_Data.Generic_Error_Bars[0] = true;
    Shared_State().Plot_Preferences.Profile_Style[0].Line_Style = -1;  // bars only, no line in the way
    Draw(&Generic_Plot_XY);
    const Frame f{0, 2, 10 - 3, 11 + 3};
    const Packed_Colour bar = Record_Colour(1);
    EXPECT_TRUE(Colour_Near(f.Px(1), f.Py(9.2), bar, 1));
    EXPECT_TRUE(Colour_Near(f.Px(1), f.Py(10.8), bar, 1));
    EXPECT_FALSE(Colour_Near(f.Px(1), f.Py(11.5), bar, 1));
    EXPECT_FALSE(Colour_Near(f.Px(1), f.Py(8.5), bar, 1));
    // Curve 2's line lies where the widened range puts it.
    EXPECT_TRUE(Colour_Near(f.Px(1.5), f.Py(11), Record_Colour(2)));
}

TEST_F(GenericDrawing, HistogramBarsStartAtZeroAndShortCurvesBringZeroIntoTheXRange) {
    // One curve of four positive values: the range is 0 .. 4 in y, V = 4 slots across x 1 .. 4.
    Set_Curves("histo", {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}}});
    Draw(&Generic_Plot_Histogram);
    {
        const Frame f{1, 4, 0, 4};
        const double slot = 3.0 / 4;
        for (int j = 1; j <= 4; ++j) {
            SCOPED_TRACE(j);
            const double centre = 1 + (j - 0.5) * slot;
            EXPECT_TRUE(Colour_Near(f.Px(centre), f.Py(0.1), Record_Colour(1), 0));
            EXPECT_TRUE(Colour_Near(f.Px(centre), f.Py(j - 0.1), Record_Colour(1), 0));
            if (j < 4) {
                EXPECT_FALSE(Colour_Near(f.Px(centre), f.Py(j + 0.2), Record_Colour(1), 0));
            }
        }
    }
    // Curves of three and two points: row 3 of curve 2 holds 0, so x runs from 0 to 3 and the
    // three slots are one unit wide; each holds the two sets' bars side by side.
    Set_Curves("histo", {{{1, 2, 0}, {2, 2, 0}, {3, 2, 0}}, {{1, 1, 0}, {2, 1, 0}}});
    Draw(&Generic_Plot_Histogram);
    const Frame f{0, 3, 0, 2};
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(Colour_Near(f.Px(j - 1 + 0.3), f.Py(1.5), Record_Colour(1), 0));
        if (j < 3) {
            EXPECT_TRUE(Colour_Near(f.Px(j - 1 + 0.7), f.Py(0.5), Record_Colour(2), 0));
        }
    }
    EXPECT_FALSE(Colour_Near(f.Px(2.7), f.Py(0.5), Record_Colour(2), 0));
}

TEST_F(GenericDrawing, PolarMarkersLieAtTheirRadiusAndAngle) {
    // Radius first, angle in degrees second; the largest radius 2 reaches the circle's edge.
    Set_Curves("polar", {{{2, 0, 0}, {1, 90, 0}, {2, 180, 0}, {0.5, 270, 0}}});
    Draw(&Generic_Plot_Polar);
    // The graph's square: the largest inside the area 0.1 .. 0.8 of the window, centred in it.
    const double side = std::min(0.7 * W, 0.7 * H), cx = 0.45 * W, cy = (1 - 0.45) * H, scale = side / 2;
    const auto at = [&](double rho, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return std::array<double, 2>{cx + scale * rho / 2 * std::cos(a), cy - scale * rho / 2 * std::sin(a)};
    };
    for (const auto& [rho, angle] : std::vector<std::pair<double, double>>{{2, 0}, {1, 90}, {2, 180}, {0.5, 270}}) {
        SCOPED_TRACE(angle);
        const auto p = at(rho, angle);
        EXPECT_TRUE(Colour_Near(p[0], p[1], Record_Colour(1), 4));
    }
    // The markers' extent: from the 180-degree point to the 0-degree point in x, and from the
    // 90-degree point to the 270-degree point in y, a marker's half width beyond.
    const auto box = Extent(Record_Colour(1));
    const double half = 0.015 * side / 2 + 2;
    EXPECT_NEAR(box[0], cx - scale, half);
    EXPECT_NEAR(box[2], cx + scale, half);
    EXPECT_NEAR(box[1], cy - scale / 2, half);
    EXPECT_NEAR(box[3], cy + scale / 4, half);
}

TEST_F(GenericDrawing, APieOfFourEqualValuesDrawsFourQuartersFromTheTop) {
    Set_Curves("piech", {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}});
    Generic_Part().Generic_Graphics_Data.Generic_Point_Count[0] = 4;
    Draw(&Generic_Plot_PieChart);
    const double side = std::min(0.6 * W, 0.6 * H), cx = 0.5 * W, cy = 0.5 * H, radius = side / 2;
    // Counter-clockwise from 90 degrees: segment 1 upper left, 2 lower left, 3 lower right,
    // 4 upper right.
    const std::array<double, 4> middle{135, 225, 315, 45};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const double a = middle[std::size_t(i - 1)] * std::numbers::pi / 180;
        EXPECT_TRUE(Colour_Near(cx + 0.6 * radius * std::cos(a), cy - 0.6 * radius * std::sin(a), Record_Colour(i), 0));
        const auto box = Extent(Record_Colour(i));
        // Each quarter reaches the circle's edge on its two sides.
        EXPECT_NEAR(std::cos(a) < 0 ? box[0] : box[2], std::cos(a) < 0 ? cx - radius : cx + radius, 3);
        EXPECT_NEAR(std::sin(a) > 0 ? box[1] : box[3], std::sin(a) > 0 ? cy - radius : cy + radius, 3);
    }
}

TEST_F(GenericDrawing, KeysListEveryDataSetOnlyWhenOneCurveAsksForIt) {
    Set_Curves("polyl", {{{0, 1, 0}, {1, 2, 0}}, {{0, 2, 0}, {1, 3, 0}}, {{0, 3, 0}, {1, 1, 0}}});
    EXPECT_EQ(Texts(&Generic_Plot_XY).Find("curve 1"), nullptr);
    Generic_Part().Generic_Graphics_Data.Generic_Show_Key[1] = true;
    for (auto routine : {&Generic_Plot_XY, &Generic_Plot_Histogram, &Generic_Plot_Polar}) {
        const Text_Canvas canvas = Texts(routine);
        for (const char* name : {"curve 1", "curve 2", "curve 3"}) {
            const Text_Canvas::Item* item = canvas.Find(name);
            ASSERT_NE(item, nullptr) << name;
            // In the key area, right of the plot area.
            EXPECT_GE(item->x, Generic_Key_Left * W);
            EXPECT_LE(item->y, (1 - Generic_Key_Bottom) * H);
        }
        EXPECT_EQ(canvas.Find("curve 4"), nullptr);
    }
    // The pie's key: one entry per segment with its share in per cent.
    Set_Curves("piech", {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}});
    for (int i = 0; i < 4; ++i) Generic_Part().Generic_Graphics_Data.Generic_Curve_Name[std::size_t(i)] = std::string(1, char('A' + i));
    Generic_Part().Generic_Graphics_Data.Generic_Show_Key[0] = true;
    const Text_Canvas pie = Texts(&Generic_Plot_PieChart);
    for (const char* text : {"A 25%", "B 25%", "C 25%", "D 25%"}) EXPECT_NE(pie.Find(text), nullptr) << text;
}

TEST_F(GenericDrawing, TitleAndLegendsFollowTheirPositionsFontsAndColours) {
    Set_Curves("polyl", {{{0, 1, 0}, {1, 2, 0}}});
    Generic_Part().Generic_Graphics_Data.Generic_Title = "Cell volume   ";
    Generic_Part().Generic_Graphics_Data.Generic_X_Legend = "T (K)";
    Generic_Part().Generic_Graphics_Data.Generic_Y_Legend = "V (\xC5\xB3)";  // Latin-1 bytes of the file
    Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    struct Row {
        int title_position, xlabel_position, ylabel_position;
        bool title_shown;
        Graphics::Align_H title_align;
        double ylabel_angle;
    };
    const std::vector<Row> rows{
        {1, 3, 7, false, Graphics::Align_H::Centre, 90},  // "N": no title; "C9": upwards, centred
        {2, 2, 6, true, Graphics::Align_H::Left, -90},
        {4, 4, 5, true, Graphics::Align_H::Right, 0},
    };
    g.Title_Font = 3;
    g.Title_Style = 6;  // B+I
    g.Title_Size = 25;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title_position);
        g.Title_Position = row.title_position;
        g.XLabel_Position = row.xlabel_position;
        g.YLabel_Orientation = row.ylabel_position;
        const Text_Canvas canvas = Texts(&Generic_Plot_XY);
        const Text_Canvas::Item* title = canvas.Find("Cell volume");
        ASSERT_EQ(title != nullptr, row.title_shown);
        if (title) {
            EXPECT_EQ(title->style.align_h, row.title_align);
            EXPECT_EQ(title->style.family, "Times");
            EXPECT_TRUE(title->style.bold && title->style.italic);
            EXPECT_NEAR(title->style.height, 2 * 25 / 1000.0 * H, 1e-3);
            EXPECT_EQ(title->colour, To_Graphics_Colour(g.Title_Colour));
            EXPECT_NEAR(title->x, row.title_align == Graphics::Align_H::Left ? 0.15 * W : 0.85 * W, 1e-3);
            EXPECT_LT(title->y, 0.15 * H);
        }
        const Text_Canvas::Item* x_legend = canvas.Find("T (K)");
        ASSERT_NE(x_legend, nullptr);
        EXPECT_GT(x_legend->y, 0.85 * H);
        const Text_Canvas::Item* y_legend = canvas.Find("V (\xC3\x85\xC2\xB3)");
        ASSERT_NE(y_legend, nullptr);
        EXPECT_EQ(y_legend->style.angle, row.ylabel_angle);
        EXPECT_LT(y_legend->x, 0.15 * W);
    }
    g.YLabel_Orientation = 1;  // "--"
    EXPECT_EQ(Texts(&Generic_Plot_XY).Find("V (\xC3\x85\xC2\xB3)"), nullptr);
}

TEST_F(GenericDrawing, CountsBeyondTheTablesAndDegenerateDataDrawWithoutFault) {
    // Point counts larger than the tables hold, equal limits, no positive radius, no positive
    // segment value, no curves at all.
    Set_Curves("polyl", {{{1, 1, 0}, {1, 1, 0}}});
    Generic_Part().Generic_Graphics_Data.Generic_Point_Count[0] = 100000;
    Generic_Part().Generic_Graphics_Data.Generic_Point_Count[39] = 7;
    Generic_Part().Generic_Graphics_Data.Generic_Error_Bars[0] = true;
    for (auto routine : {&Generic_Plot_XY, &Generic_Plot_Histogram, &Generic_Plot_Polar, &Generic_Plot_PieChart})
        Draw(routine);
    Set_Curves("piech", {{{0, -1, 0}, {0, 0, 0}}});
    Draw(&Generic_Plot_PieChart);
    EXPECT_EQ(Count_Of(Record_Colour(1)), 0);
    Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 41;
    for (auto routine : {&Generic_Plot_XY, &Generic_Plot_Histogram, &Generic_Plot_Polar, &Generic_Plot_PieChart})
        Draw(routine);
    EXPECT_TRUE(Near(Pixel(2, 2), White, 0));
}

}  // namespace
