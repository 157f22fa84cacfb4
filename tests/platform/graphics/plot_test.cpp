// The plot engine's units and transforms, scales, bands and lines, checked against formulas
// worked out here and against what lands on a screen image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/plot.hpp"
#include "tests/platform/graphics/graphics_test_support.hpp"

namespace {

using namespace Graphics;
using namespace graphics_test;

// A canvas that draws nothing and keeps what it was asked to draw.
class Recording_Canvas final : public Canvas {
public:
    // With a surface of 1000 by 500, area fractions turn into round device numbers: 0.1..0.9 of
    // the width is 100..900, so expected positions can be worked out by hand.
    double Width() const override { return 1000; }
    double Height() const override { return 500; }
    void Set_Colour(Colour) override {}
    void Set_Line(double, Line_Style) override {}
    // Each call becomes an entry of its own, so a test can count the separate lines drawn.
    // Segments, in contrast, run together in one flat list, where points 2k and 2k+1 are the ends
    // of segment k.
    void Polyline(const Point* p, std::size_t n) override { polylines.emplace_back(p, p + n); }
    void Segments(const Point* p, std::size_t n) override { segments.insert(segments.end(), p, p + n); }
    void Polygon(const Point* p, std::size_t n) override { polygons.emplace_back(p, p + n); }
    void Rectangle(double, double, double, double, bool) override {}
    void Marker(double x, double y, Marker_Kind, double) override { markers.push_back({x, y}); }
    void Text(double, double, const std::string& t, const Text_Style&) override { texts.push_back(t); }
    // A made-up width of half the text height per byte needs no font, so layout that asks for text
    // widths gives the same answer on every machine.
    double Text_Width(const std::string& t, const Text_Style& s) override { return 0.5 * s.height * double(t.size()); }
    void Clip(double, double, double, double) override {}
    void No_Clip() override {}
    void Draw_Image(double, double, double, double, const Image&) override {}
    std::vector<std::vector<Point>> polylines, polygons;
    std::vector<Point> segments, markers;
    std::vector<std::string> texts;
};

TEST(GraphicsPlot, UnitsMapToTheAreaLinearLogAndReversed) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Area(plot, 0.1, 0.9, 0.2, 0.8);  // device x 100..900, y 100..400 (y up)
    struct Case {
        Transform tx, ty;
        double x0, x1, y0, y1;  // window
        double x, y;            // a point
        double dx, dy;          // its device position, worked out by hand
    };
    // First row: 5 is half of 0..10, so x is 100 + 400 = 500, and 25 is a quarter of 100, so y is
    // 400 - 75 = 325. Third row: 10 is one of the three decades of 1..1000, a third of the 800
    // units. Last row: 1 lies two decades above 0.01 and two below 100, so y is midway at 250.
    const Case cases[] = {
        {Transform::Linear, Transform::Linear, 0, 10, 0, 100, 5, 25, 500, 325},
        {Transform::Linear, Transform::Linear, 10, 0, 0, 100, 2.5, 100, 700, 100},  // reversed x
        {Transform::Log10, Transform::Linear, 1, 1000, 0, 1, 10, 0, 100 + 800.0 / 3, 400},
        {Transform::Linear, Transform::Log10, 0, 1, 0.01, 100, 1, 1, 900, 250},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        // A log transform is refused while the window holds zero or less, and a case may leave
        // such a window behind, as 0..10 does. The positive window 1..2 lets the transforms change
        // first; the case's own window is then judged under them.
        ASSERT_TRUE(Set_Units(plot, 1, 2, 1, 2));
        ASSERT_TRUE(Set_Transforms(plot, k.tx, k.ty));
        ASSERT_TRUE(Set_Units(plot, k.x0, k.x1, k.y0, k.y1));
        Point p = To_Device(plot, k.x, k.y);
        EXPECT_NEAR(p.x, k.dx, 1e-9);
        EXPECT_NEAR(p.y, k.dy, 1e-9);
        double ux, uy;
        To_Units(plot, p, ux, uy);
        // The tolerance grows with the value above 1 and stays absolute below it: 100 may be off
        // by 1e-7, while 0 may still be off by 1e-9.
        EXPECT_NEAR(ux, k.x, 1e-9 * std::max(1.0, std::fabs(k.x)));
        EXPECT_NEAR(uy, k.y, 1e-9 * std::max(1.0, std::fabs(k.y)));
        ASSERT_TRUE(Set_Transforms(plot, Transform::Linear, Transform::Linear));
    }
}

TEST(GraphicsPlot, WindowsThatCannotBeShownAreRefused) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    ASSERT_TRUE(Set_Units(plot, 0, 10, -1, 1));
    EXPECT_FALSE(Set_Units(plot, 3, 3, 0, 1));
    EXPECT_FALSE(Set_Units(plot, 0, 1, 0, std::nan("")));
    EXPECT_FALSE(Set_Units(plot, 0, INFINITY, 0, 1));
    EXPECT_FALSE(Set_Transforms(plot, Transform::Linear, Transform::Log10));  // y window holds -1
    // A refused transform leaves the plot as it was, so a caller can go on drawing with the old
    // one.
    EXPECT_EQ(plot.y_transform, Transform::Linear);
    ASSERT_TRUE(Set_Transforms(plot, Transform::Log10, Transform::Linear) == false);  // x window holds 0
    ASSERT_TRUE(Set_Units(plot, 1, 10, -1, 1));
    ASSERT_TRUE(Set_Transforms(plot, Transform::Log10, Transform::Linear));
    EXPECT_FALSE(Set_Units(plot, -1, 10, -1, 1));
    // The refused window starting at -1 is not taken over even in part: the lower x end is still
    // the 1 set before.
    EXPECT_EQ(plot.x0, 1);
    // A value a log axis cannot show does not map to a point.
    EXPECT_TRUE(std::isnan(To_Device(plot, 0, 0).x));
}

TEST(GraphicsScales, NiceStepsTicksAndLabels) {
    struct Step {
        double range;
        int intervals;
        double step;
    };
    // The step is the smallest of 1, 2 or 5 times a power of ten that is not below range /
    // intervals: 10 / 8 = 1.25 gives 2, 0.3 / 8 = 0.0375 gives 0.05, and 10 / 10 = 1 stays 1. A
    // negative range, from a reversed axis, counts by its size.
    for (const Step& s : {Step{10, 8, 2}, Step{10, 10, 1}, Step{1, 4, 0.5}, Step{0.3, 8, 0.05}, Step{120, 8, 20},
                          Step{7, 8, 1}, Step{-10, 5, 2}, Step{2.5e-7, 5, 5e-8}, Step{3e6, 3, 1e6}})
        EXPECT_DOUBLE_EQ(Nice_Step(s.range, s.intervals), s.step) << s.range << " / " << s.intervals;
    // An empty range still gives a step that can be used; a step of 0 would give no ticks, as
    // checked below.
    EXPECT_EQ(Nice_Step(0, 8), 1);

    EXPECT_EQ(Tick_Values(-1.5, 1.5, 0.5), (std::vector<double>{-1.5, -1, -0.5, 0, 0.5, 1, 1.5}));
    // A reversed window gives its ticks in rising order all the same.
    EXPECT_EQ(Tick_Values(10, 0, 2.5), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
    // The count is compared, not the values, because multiples of 0.1 are not exact in binary. The
    // ticks expected are 0.1, 0.2 and 0.3; 0.4 is past the end.
    EXPECT_EQ(Tick_Values(0.1, 0.35, 0.1).size(), 3u);
    // The value beside zero is zero, never a rounding residue.
    for (double v : Tick_Values(-0.3, 0.3, 0.1)) EXPECT_TRUE(v == 0 || std::fabs(v) > 0.05) << v;
    EXPECT_TRUE(Tick_Values(0, 1, 0).empty());
    // This window would hold about 1e12 ticks; the answer is an empty list instead of an attempt
    // to build them.
    EXPECT_TRUE(Tick_Values(0, 1e9, 1e-3).empty());

    struct Label {
        double value, step;
        const char* text;
    };
    // The step sets the number of decimals, so 0.1 + 0.2, which is slightly more than 0.3 in
    // binary, still reads "0.3". Zero is a bare "0" whatever the step, and very small or large
    // values change to exponent form.
    for (const Label& l : {Label{0, 0.1, "0"}, Label{0.5, 0.5, "0.5"}, Label{-1.5, 0.5, "-1.5"}, Label{20, 20, "20"},
                           Label{0.25, 0.05, "0.25"}, Label{1e-5, 1e-5, "1e-05"}, Label{3e7, 1e7, "3e+07"},
                           Label{1000, 1000, "1000"}, Label{0.1 + 0.2, 0.1, "0.3"}})
        EXPECT_EQ(Tick_Label(l.value, l.step), l.text);
}

TEST(GraphicsScales, AxesLabelTheirTicks) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Units(plot, 0, 10, -1.5, 1.5);
    Axis_Style x, y;
    x.title = "Angle";
    y.title = "Counts";
    y.max_intervals = 6;
    Draw_Axes(plot, x, y);
    // The order is part of the check: the x labels, the x title, then the y labels and title. For
    // y, 3 units in at most 6 intervals give a step of 0.5 and thus one decimal, "1.0", except at
    // zero.
    std::vector<std::string> expected{"0", "2", "4", "6", "8", "10", "Angle", "-1.5", "-1.0", "-0.5", "0", "0.5", "1.0", "1.5", "Counts"};
    EXPECT_EQ(c.texts, expected);
    // Log axis: labels at the decades only.
    c.texts.clear();
    // The window has to become positive before the transform, since the earlier x window 0..10
    // would make the log axis refused.
    Set_Units(plot, 1, 1000, 1, 10);
    Set_Transforms(plot, Transform::Log10, Transform::Linear);
    x.title.clear();
    y.labels = false;
    y.title.clear();
    Draw_Axes(plot, x, y);
    EXPECT_EQ(c.texts, (std::vector<std::string>{"1", "10", "100", "1000"}));
}

TEST(GraphicsPlot, BandsStayInTheAreaAndGiveOrderedUnits) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Area(plot, 0.1, 0.9, 0.2, 0.8);
    Set_Units(plot, 0, 80, 0, 30);  // 10 device units per x unit, 10 per y unit
    // The corners come right to left and are put in order: (300 - 100) / 10 = 20 and (500 - 100) /
    // 10 = 40 in x, (400 - 250) / 10 = 15 and (400 - 150) / 10 = 25 in y. Device y runs down, so
    // the band's bottom is the larger device value, 250.
    Band b = Band_From_Device(plot, {500, 150}, {300, 250});
    EXPECT_NEAR(b.x0, 20, 1e-9);
    EXPECT_NEAR(b.x1, 40, 1e-9);
    EXPECT_NEAR(b.y0, 15, 1e-9);
    EXPECT_NEAR(b.y1, 25, 1e-9);
    EXPECT_EQ(b.device.left, 300);
    EXPECT_EQ(b.device.bottom, 250);
    // Dragged past the area: held at its edges.
    b = Band_From_Device(plot, {-50, 700}, {2000, 120});
    // Device x is held to 100..900 and 700 to 400, while 120 lies inside the area and gives (400 -
    // 120) / 10 = 28.
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.x1, 80, 1e-9);
    EXPECT_NEAR(b.y0, 0, 1e-9);
    EXPECT_NEAR(b.y1, 28, 1e-9);
    // The arguments are two opposite corners, (60, 5) and (10, 20), in whatever order; the top is
    // the device position of y = 20.
    Band u = Band_From_Units(plot, 60, 5, 10, 20);
    EXPECT_NEAR(u.x0, 10, 1e-9);
    EXPECT_NEAR(u.x1, 60, 1e-9);
    EXPECT_NEAR(u.device.top, 400 - 200, 1e-9);
}

TEST(GraphicsPlot, LinesBreakAtPointsTheTransformCannotShow) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Units(plot, 0, 10, 0.1, 100);
    Set_Transforms(plot, Transform::Linear, Transform::Log10);
    std::vector<double> x{1, 2, 3, 4, 5, 6}, y{1, 2, 0, 4, std::nan(""), 6};
    Draw_Line(plot, x.data(), y.data(), x.size());
    ASSERT_EQ(c.polylines.size(), 1u);  // 1-2; 4 alone; 6 alone
    EXPECT_EQ(c.polylines[0].size(), 2u);
}

// A dense curve drawn through the engine looks like the same curve drawn point by point.
TEST(GraphicsPlot, DenseCurvesLookAsDrawnPointByPoint) {
    Application();
    // The area is 540 pixels wide, so about 370 points fall on each pixel column, and the fast
    // sine swings once in about 7 points. Any thinning that loses the extremes within a column
    // would show as missing ink.
    const int n = 200000;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) x[i] = i * 1e-4, y[i] = std::sin(x[i] * 3) + 0.3 * std::sin(i * 0.9);
    auto setup = [&](Plot& plot) {
        Set_Area(plot, 0.05, 0.95, 0.05, 0.95);
        Set_Units(plot, 0, 20, -1.5, 1.5);
    };
    Image engine = Make_Image(600, 300), direct = Make_Image(600, 300);
    Draw_On_Image(engine, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        setup(plot);
        Draw_Line(plot, x.data(), y.data(), x.size());
    }, false);
    Draw_On_Image(direct, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        setup(plot);
        std::vector<Point> all;
        // Both pictures use the same mapping to device positions, so what differs between them
        // comes from how Draw_Line hands its points on.
        for (int i = 0; i < n; ++i) all.push_back(To_Device(plot, x[i], y[i]));
        c.Polyline(all.data(), all.size());
    }, false);
    int ink = 0, differ = 0;
    for (std::size_t k = 0; k < engine.pixels.size(); ++k) {
        // Opaque white is the background and everything else counts as ink. Two different shades
        // of ink at an edge therefore do not count as a difference.
        bool a = engine.pixels[k] != 0xffffffffu, b = direct.pixels[k] != 0xffffffffu;
        ink += b ? 1 : 0;
        differ += a != b ? 1 : 0;
    }
    // This floor shows that the curve was drawn at all, and it makes the allowance of one percent
    // below at least 200 pixels.
    EXPECT_GT(ink, 20000);
    EXPECT_LT(differ, ink / 100) << "pixels differing: " << differ << " of " << ink;
}

TEST(GraphicsPlot, HistogramStepsAndErrorBars) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Area(plot, 0, 1, 0, 1);
    Set_Units(plot, 0, 1000, 0, 500);  // one device unit per unit, y up
    std::vector<double> x{100, 200, 400}, y{10, 20, 30}, e{5, 5, -5};
    Graph_Style histogram;
    histogram.kind = Graph_Kind::Histogram;
    Draw_Graph(plot, x.data(), y.data(), x.size(), histogram);
    ASSERT_EQ(c.polylines.size(), 1u);
    std::vector<double> xs, ys;
    for (Point p : c.polylines[0]) xs.push_back(p.x), ys.push_back(500 - p.y);
    // Steps change midway between neighbouring points, at 150 and 300. The outer bins reach as far
    // outwards as inwards: 100 - 50 = 50 and 400 + 100 = 500. Each bin adds two points, at its
    // left and right edge.
    EXPECT_EQ(xs, (std::vector<double>{50, 150, 150, 300, 300, 500}));
    EXPECT_EQ(ys, (std::vector<double>{10, 10, 20, 20, 30, 30}));
    Draw_Error_Bars(plot, x.data(), y.data(), e.data(), x.size(), {0, 0, 0, 255}, 0.02);
    // Three bars of three segments each, the bar and its two caps, with two ends per segment: 18
    // points. The third bar thus starts at index 12 and its first cap at 14.
    ASSERT_EQ(c.segments.size(), 18u);
    // The third bar: from 25 to 35 whatever the error's sign, caps 10 device units wide.
    EXPECT_EQ(500 - c.segments[12].y, 25);
    EXPECT_EQ(500 - c.segments[13].y, 35);
    EXPECT_EQ(c.segments[15].x - c.segments[14].x, 10);
}

TEST(GraphicsPlot, TicksAndFillsLandWhereTheirUnitsSay) {
    Recording_Canvas c;
    Plot plot = Make_Plot(c);
    Set_Area(plot, 0, 1, 0, 1);
    Set_Units(plot, 0, 1000, 0, 500);
    std::vector<double> ticks{100, 250.5, 999};
    Draw_Ticks(plot, ticks.data(), ticks.size(), 10, 40);
    ASSERT_EQ(c.segments.size(), 6u);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        // The value 250.5 shows that a tick's position is not rounded to whole device units.
        EXPECT_EQ(c.segments[2 * k].x, ticks[k]);
        EXPECT_EQ(c.segments[2 * k + 1].x, ticks[k]);
        EXPECT_EQ(500 - c.segments[2 * k].y, 10);
        EXPECT_EQ(500 - c.segments[2 * k + 1].y, 40);
    }
    // A filled triangle on the screen: inside coloured, outside untouched.
    Application();
    Image image = Make_Image(100, 100);
    Draw_On_Image(image, [](Canvas& canvas) {
        Plot p = Make_Plot(canvas);
        Set_Area(p, 0, 1, 0, 1);
        Set_Units(p, 0, 10, 0, 10);
        canvas.Set_Colour(Marker_Blue);
        std::vector<double> x{1, 9, 1}, y{1, 1, 9};  // the lower left half, y up
        Fill_Polygon(p, x.data(), y.data(), x.size());
    }, false);
    QImage q = To_QImage(image);
    // Ten pixels make one unit and pixel rows count from the top, so row 75 is y = 2.5. The long
    // side runs along x + y = 10, which puts (7.5, 7.5) outside; pixel (5, 5) is (0.5, 9.5), left
    // of the triangle.
    EXPECT_EQ(Distance(q.pixel(25, 75), Marker_Blue), 0);  // (2.5, 2.5) in units
    EXPECT_EQ(Distance(q.pixel(75, 25), {255, 255, 255, 255}), 0);  // (7.5, 7.5)
    EXPECT_EQ(Distance(q.pixel(5, 5), {255, 255, 255, 255}), 0);
}

TEST(GraphicsPlot, KeyShowsEachEntryOnTheImage) {
    Application();
    Image image = Make_Image(400, 300);
    Draw_On_Image(image, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        Graph_Style red{Graph_Kind::Line, Curve_Red, 3, Line_Style::Solid, Marker_Kind::Plus, 0.03};
        Graph_Style blue{Graph_Kind::Markers, Marker_Blue, 1, Line_Style::Solid, Marker_Kind::Filled_Square, 0.05};
        Draw_Key(plot, {{"observed", red}, {"calculated", blue}}, 0.1, 0.9, Text_Style{"Helvetica", 0.06});
    });
    QImage q = To_QImage(image);
    // The counts are loose lower bounds, because smoothed edges and the fonts at hand change the
    // exact number of pixels.
    EXPECT_GT(Count_Near(q, Curve_Red), 20);
    EXPECT_GT(Count_Near(q, Marker_Blue), 20);
    EXPECT_GT(Count_Ink(q), 300);  // the frame and the texts
}

}  // namespace
