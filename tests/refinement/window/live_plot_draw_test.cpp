// The live plot drawn onto an image: what a person sees of the curves, marks, excluded regions,
// axes and caption, checked pixel by pixel through the plot area's mapping computed here.
#include "refinement/window/live_plot_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "refinement/window/live_plot.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

namespace {

using namespace Refinement_Window;

constexpr int Width = 900;
constexpr int Height = 600;

// Two peaks on a flat background of 50, at 20 (1000 high) and 35 (600 high), points every 0.05
// from 10 to 50; the calculated peaks are 10 % low, so the difference shows them. An excluded
// region from 42 to 45 and two phases with three reflections each (43 inside the region).
Plot_Data Two_Peaks() {
    Plot_Data d;
    for (int i = 0; i <= 800; ++i) {
        const float x = 10.0f + 0.05f * float(i);
        const float peaks = 1000.0f * std::exp(-std::pow((x - 20.0f) / 0.3f, 2.0f)) +
                            600.0f * std::exp(-std::pow((x - 35.0f) / 0.3f, 2.0f));
        d.X.push_back(x);
        d.Observed.push_back(50.0f + peaks);
        d.Calculated.push_back(0.9f * peaks);
        d.Background.push_back(50.0f);
    }
    d.Range_Low = 10.0f;
    d.Range_High = 50.0f;
    d.Excluded_Low = {42.0f};
    d.Excluded_High = {45.0f};
    d.Phases = 2;
    d.Reflections = {{20.0f, 1}, {27.0f, 1}, {46.0f, 1}, {35.0f, 2}, {30.0f, 2}, {43.0f, 2}};
    d.Chi2 = 1.25f;
    d.File_Part = "peaks.dat";
    return d;
}

Plot_Picture Picture_Of(const Plot_Data& d, const Plot_Box& box) {
    Plot_Picture pic = Build_Plot_Picture(d, box, false);
    pic.Caption = Plot_Caption(d, 3);
    return pic;
}

Graphics::Image Drawn(const Plot_Picture& pic, int width = Width, int height = Height) {
    // The kit's application, not the bare one a drawing starts without it: that one would stay
    // for the rest of the program, and no later test could make a window.
    Gui_Test::Start_Headless();
    Graphics::Image image = Graphics::Make_Image(width, height);
    Draw_Plot_Picture(pic, image);
    return image;
}

// Pixel positions of plot units: the area is 0.15 to 0.85 of the image both ways, y upwards.
double Column_Of(const Plot_Box& b, double x, int width = Width) {
    return width * (Plot_Area_Low + (Plot_Area_High - Plot_Area_Low) * (x - b.X_Min) / (b.X_Max - b.X_Min));
}
double Row_Of(const Plot_Box& b, double y, int height = Height) {
    const double f = (y - b.Units_Bottom()) / (b.Units_Top() - b.Units_Bottom());
    return height * (1.0 - (Plot_Area_Low + (Plot_Area_High - Plot_Area_Low) * f));
}

// What a pixel looks like; smoothed lines blend their colour with the white beneath.
enum class Ink { White, Red, Green, Blue, Dark, Other };

Ink Ink_Of(const Graphics::Image& image, int x, int y) {
    const Graphics::Colour c = Graphics::From_Argb(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
    const int r = c.red, g = c.green, b = c.blue;
    if (r == 255 && g == 255 && b == 255) return Ink::White;
    if (r >= 200 && r - g >= 60 && r - b >= 60) return Ink::Red;
    if (b >= 200 && b - r >= 60 && b - g >= 60) return Ink::Blue;
    if (g >= 100 && g - r >= 50 && g - b >= 50) return Ink::Green;
    if (std::max({r, g, b}) <= 170 && std::max({r, g, b}) - std::min({r, g, b}) <= 40) return Ink::Dark;
    return Ink::Other;
}

bool Is_Curve_Ink(Ink ink) { return ink == Ink::Red || ink == Ink::Green || ink == Ink::Blue; }

// Whether a pixel of the ink lies within `reach` pixels of the position.
bool Ink_Near(const Graphics::Image& image, double column, double row, Ink ink, int reach = 3) {
    const int cx = int(std::floor(column)), cy = int(std::floor(row));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && Ink_Of(image, x, y) == ink) return true;
    return false;
}

// The pixels of a rectangle (columns x0..x1, rows y0..y1, included) that pass the test.
int Count(const Graphics::Image& image, int x0, int x1, int y0, int y1, const std::function<bool(Ink)>& test) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (test(Ink_Of(image, x, y))) ++n;
    return n;
}

bool Dark(Ink ink) { return ink == Ink::Dark; }

// The frame round the area: every row of the left edge and every column of the bottom edge dark
// within a pixel (a smoothed line on a pixel border shares two columns).
void Expect_Frame(const Graphics::Image& image, const std::string& what) {
    const int left = int(Plot_Area_Low * image.width), right = int(Plot_Area_High * image.width);
    const int top = int((1 - Plot_Area_High) * image.height), bottom = int((1 - Plot_Area_Low) * image.height);
    int dark_left = 0, dark_bottom = 0;
    for (int y = top + 2; y <= bottom - 2; ++y) dark_left += Count(image, left - 1, left + 1, y, y, Dark) > 0;
    for (int x = left + 2; x <= right - 2; ++x) dark_bottom += Count(image, x, x, bottom - 1, bottom + 1, Dark) > 0;
    EXPECT_EQ(dark_left, bottom - top - 3) << what;
    EXPECT_EQ(dark_bottom, right - left - 3) << what;
}

TEST(Live_Plot_Draw, CurvesMarksAndRegionsWhereThePictureHasThem) {
    const Plot_Data d = Two_Peaks();
    const Plot_Box b = Compute_Plot_Box(d);
    ASSERT_FLOAT_EQ(b.X_Min, 10.0f);
    ASSERT_FLOAT_EQ(b.X_Max, 50.0f);
    ASSERT_FLOAT_EQ(b.Y_Min, 50.0f);
    const Graphics::Image image = Drawn(Picture_Of(d, b));
    ASSERT_EQ(image.width, Width);
    ASSERT_EQ(image.height, Height);

    const float base = b.Y_Min - 2.0f * b.Margin;  // the difference curve's zero
    struct Spot {
        const char* what;
        double x, y;
        Ink ink;
    };
    const Spot spots[] = {
        {"observed marker on the first peak", 20.0, 1050.0, Ink::Red},
        {"observed marker on the second peak", 35.0, 650.0, Ink::Red},
        {"calculated top of the first peak", 20.0, 950.0, Ink::Dark},
        {"calculated top of the second peak", 35.0, 590.0, Ink::Dark},
        {"difference at the second peak", 35.0, base + 60.0, Ink::Blue},
        {"difference on the background", 15.0, base, Ink::Blue},
    };
    for (const Spot& s : spots) EXPECT_TRUE(Ink_Near(image, Column_Of(b, s.x), Row_Of(b, s.y), s.ink)) << s.what;
    // Between the peaks nothing but the flat curves.
    EXPECT_EQ(Count(image, int(Column_Of(b, 23.0)), int(Column_Of(b, 25.0)), int(Row_Of(b, 900.0)),
                    int(Row_Of(b, 200.0)), Is_Curve_Ink),
              0);

    // The marks: phase k from Y_Min - k v down to Y_Min - (k + 2) v, v a quarter of the margin
    // with two phases, so the rows of the two phases overlap by half.
    const float v = b.Margin / 4.0f;
    struct Mark {
        const char* what;
        double x;
        int phase;
    };
    const Mark marks[] = {{"phase 1 at 27", 27.0, 1}, {"phase 1 at 46", 46.0, 1}, {"phase 2 at 30", 30.0, 2}};
    for (const Mark& m : marks) {
        const double column = Column_Of(b, m.x);
        for (int k = 0; k <= 5; ++k) {
            const double y = b.Y_Min - (k + 0.5) * v;
            const bool inside = k >= m.phase && k < m.phase + 2;
            EXPECT_EQ(Ink_Near(image, column, Row_Of(b, y), Ink::Green, 1), inside) << m.what << " step " << k;
        }
    }

    // The excluded region is white across the whole area: its curves and the mark at 43 covered.
    const int inside_left = int(std::ceil(Column_Of(b, 42.0))) + 2, inside_right = int(Column_Of(b, 45.0)) - 2;
    const int area_top = int((1 - Plot_Area_High) * Height) + 3, area_bottom = int((1 - Plot_Area_Low) * Height) - 3;
    EXPECT_EQ(Count(image, inside_left, inside_right, area_top, area_bottom, [](Ink i) { return i != Ink::White; }), 0);
    // ... while the same columns before the region hold the flat curves.
    EXPECT_GT(Count(image, inside_left - 60, inside_right - 60, area_top, area_bottom, Is_Curve_Ink), 0);

    // Outside the area and its texts the image stays white.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {Width - 3, 2}, {2, Height - 3}, {Width - 3, Height - 3}})
        EXPECT_EQ(Ink_Of(image, x, y), Ink::White) << x << "," << y;
}

TEST(Live_Plot_Draw, AxesTitlesAndCaption) {
    const Plot_Data d = Two_Peaks();
    const Plot_Box b = Compute_Plot_Box(d);
    Plot_Picture pic = Picture_Of(d, b);
    const Graphics::Image image = Drawn(pic);
    Expect_Frame(image, "pattern");

    const int left = int(Plot_Area_Low * Width), right = int(Plot_Area_High * Width);
    const int top = int((1 - Plot_Area_High) * Height), bottom = int((1 - Plot_Area_Low) * Height);
    struct Region {
        const char* what;
        int x0, x1, y0, y1;
    };
    // Text rows: the x scale's numbers under the axis, the x title one row lower at the right
    // end, the y title and numbers left of the area, the caption above it at the right.
    const Region texts[] = {
        {"x numbers", left, right, bottom + 4, bottom + 30},
        {"x title", right - 120, right, bottom + 36, Height - 1},
        {"y numbers", left - 60, left - 4, top, bottom},
        {"y title", 0, left - 60, top, bottom},
        {"caption", right - 200, right, 0, top - 2},
    };
    for (const Region& r : texts) EXPECT_GT(Count(image, r.x0, r.x1, r.y0, r.y1, Dark), 20) << r.what;
    // The x title at the right end: nothing written under the left half of the axis there.
    EXPECT_EQ(Count(image, left, (left + right) / 2, bottom + 36, Height - 1, Dark), 0);

    // A unit without titles draws none, and Uni 2's blank y title draws nothing either.
    pic.Axis_Titles = false;
    const Graphics::Image untitled = Drawn(pic);
    EXPECT_EQ(Count(untitled, right - 120, right, bottom + 36, Height - 1, Dark), 0);
    EXPECT_EQ(Count(untitled, 0, left - 60, top, bottom, Dark), 0);
    Plot_Data energy = d;
    energy.Uni = 2;
    const Graphics::Image blank_y = Drawn(Picture_Of(energy, b));
    EXPECT_EQ(Count(blank_y, 0, left - 60, top, bottom, Dark), 0);
    EXPECT_GT(Count(blank_y, right - 120, right, bottom + 36, Height - 1, Dark), 20);

    // A caption wider than the image is drawn smaller and stays inside it.
    pic.Caption = std::string(120, 'W');
    const Graphics::Image wide = Drawn(pic);
    EXPECT_GT(Count(wide, 0, right, 0, top - 2, Dark), 100);
    EXPECT_EQ(Count(wide, 0, 2, 0, top - 2, Dark), 0);
}

TEST(Live_Plot_Draw, NothingToShowDrawsTheFrameAlone) {
    Plot_Data flat = Two_Peaks();
    Plot_Box flat_box = Compute_Plot_Box(flat);
    flat_box.Y_Min = flat_box.Y_Max = 500.0f;  // a zoom dragged straight across
    flat_box.Margin = 0.0f;
    struct Case {
        const char* what;
        Plot_Picture picture;
        bool curves;
    };
    const Case cases[] = {
        {"no points", Build_Plot_Picture(Plot_Data{}, Compute_Plot_Box(Plot_Data{}), false), false},
        {"flat zoom box", Build_Plot_Picture(flat, flat_box, false), true},
    };
    // Inside the area, clear of the frame and its inward ticks.
    const int left = int(Plot_Area_Low * Width) + 10, right = int(Plot_Area_High * Width) - 10;
    const int top = int((1 - Plot_Area_High) * Height) + 10, bottom = int((1 - Plot_Area_Low) * Height) - 10;
    for (const Case& c : cases) {
        const Graphics::Image image = Drawn(c.picture);
        Expect_Frame(image, c.what);
        // The flat box still shows the calculated line crossing its one level.
        const int n = Count(image, left, right, top, bottom, [](Ink i) { return i != Ink::White; });
        if (c.curves) EXPECT_GT(n, 0) << c.what;
        else EXPECT_EQ(n, 0) << c.what;
    }

    // An image without pixels is left alone; one whose pixels are missing gets them.
    Graphics::Image none;
    Draw_Plot_Picture(cases[0].picture, none);
    EXPECT_TRUE(none.pixels.empty());
    Graphics::Image bare;
    bare.width = 300, bare.height = 200;
    Draw_Plot_Picture(Picture_Of(flat, Compute_Plot_Box(flat)), bare);
    ASSERT_EQ(bare.pixels.size(), std::size_t(300 * 200));
    EXPECT_GT(Count(bare, 0, 299, 0, 199, [](Ink i) { return i == Ink::Red; }), 0);
}

TEST(Live_Plot_Draw, ZoomedBoxClipsTheCurvesToTheArea) {
    const Plot_Data d = Two_Peaks();
    Plot_Box zoom;
    zoom.X_Min = 18.0f, zoom.X_Max = 22.0f, zoom.Y_Min = 200.0f, zoom.Y_Max = 800.0f;
    zoom.Margin = 0.08f * (zoom.Y_Max - zoom.Y_Min);
    const Graphics::Image image = Drawn(Picture_Of(d, zoom));
    Expect_Frame(image, "zoom");

    // The flanks of the first peak run through the zoomed area; its top (1050) is above it.
    int shown = 0;
    for (std::size_t i = 0; i < d.X.size(); ++i)
        if (d.X[i] > 18.5f && d.X[i] < 21.5f && d.Observed[i] > 250.0f && d.Observed[i] < 750.0f) {
            EXPECT_TRUE(Ink_Near(image, Column_Of(zoom, d.X[i]), Row_Of(zoom, d.Observed[i]), Ink::Red)) << d.X[i];
            ++shown;
        }
    EXPECT_GE(shown, 2);
    EXPECT_TRUE(Ink_Near(image, Column_Of(zoom, 20.0), Row_Of(zoom, zoom.Y_Min - 1.5 * zoom.Margin / 4.0), Ink::Green, 1));
    const int left = int(Plot_Area_Low * Width), right = int(Plot_Area_High * Width);
    const int top = int((1 - Plot_Area_High) * Height), bottom = int((1 - Plot_Area_Low) * Height);
    EXPECT_GT(Count(image, left, right, top, bottom, Is_Curve_Ink), 0);
    // Nothing of the curves and marks outside the area (a pixel of smoothing allowed).
    const int outside = Count(image, 0, Width - 1, 0, top - 2, Is_Curve_Ink) +
                        Count(image, 0, Width - 1, bottom + 2, Height - 1, Is_Curve_Ink) +
                        Count(image, 0, left - 2, 0, Height - 1, Is_Curve_Ink) +
                        Count(image, right + 2, Width - 1, 0, Height - 1, Is_Curve_Ink);
    EXPECT_EQ(outside, 0);
}

TEST(Live_Plot_Draw, RedrawStartsAfreshFromAnyImageAndEarlierPicture) {
    const Plot_Data d = Two_Peaks();
    const Plot_Box full = Compute_Plot_Box(d);
    const Graphics::Image first = Drawn(Picture_Of(d, full));

    Plot_Box zoom = full;
    zoom.X_Min = 30.0f, zoom.X_Max = 40.0f;
    Plot_Data integrated = d;
    integrated.Integrated_View = true;
    Graphics::Image again = Graphics::Make_Image(Width, Height, {0, 0, 0, 255});
    Draw_Plot_Picture(Picture_Of(d, zoom), again);
    Draw_Plot_Picture(Picture_Of(integrated, Compute_Plot_Box(integrated)), again);
    Draw_Plot_Picture(Picture_Of(d, full), again);
    EXPECT_TRUE(again.pixels == first.pixels);

    // The same picture on a larger pane keeps its proportions: the peak's marker where the
    // mapping puts it.
    const Graphics::Image large = Drawn(Picture_Of(d, full), 1500, 1000);
    EXPECT_TRUE(Ink_Near(large, Column_Of(full, 20.0, 1500), Row_Of(full, 1050.0, 1000), Ink::Red));
}

TEST(Live_Plot_Draw, IntegratedViewShowsMarkersAndTheBaseLine) {
    Plot_Data d;
    // Every 13th point is calculated exactly as observed: its black marker covers the red one.
    for (int i = 0; i < 40; ++i) {
        const float observed = 100.0f + float(i % 7) * 40.0f;
        d.X.push_back(0.05f + 0.02f * float(i));
        d.Observed.push_back(observed);
        d.Calculated.push_back(i % 13 == 0 ? observed : observed - 5.0f);
    }
    d.Integrated_View = true;
    d.Phases = 1;
    d.Reflections = {{0.3f, 1}};
    const Plot_Box b = Compute_Plot_Box(d);
    const Plot_Picture pic = Picture_Of(d, b);
    const Graphics::Image image = Drawn(pic);

    const double base = b.Y_Min - 2.0 * b.Margin;
    const int row = int(Row_Of(b, base));
    const int left = int(Column_Of(b, b.X_Min)) + 2, right = int(Column_Of(b, b.X_Max)) - 2;
    int blue_columns = 0;
    for (int x = left; x <= right; ++x)
        blue_columns += Count(image, x, x, row - 1, row + 1, [](Ink i) { return i == Ink::Blue; }) > 0;
    EXPECT_GT(blue_columns, (right - left) * 9 / 10);
    for (int i = 0; i < 40; ++i) {
        const double column = Column_Of(b, d.X[std::size_t(i)]);
        EXPECT_TRUE(Ink_Near(image, column, Row_Of(b, d.Calculated[std::size_t(i)]), Ink::Dark, 1)) << i;
        if (i % 13 != 0) {
            EXPECT_TRUE(Ink_Near(image, column, Row_Of(b, d.Observed[std::size_t(i)]), Ink::Red, 1)) << i;
        }
    }
    // No reflection marks in this view.
    EXPECT_EQ(Count(image, 0, Width - 1, 0, Height - 1, [](Ink i) { return i == Ink::Green; }), 0);
}

}  // namespace
