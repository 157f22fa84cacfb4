// Contours of known functions: a circle's radius within a pixel, the saddle cell, filled bands
// where the function says; projected 3D boxes and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/graphics/plot.hpp"
#include "tests/platform/graphics/graphics_test_support.hpp"

namespace {

using namespace Graphics;
using namespace graphics_test;

// f(x, y) = x^2 + y^2 sampled on [-2, 2]^2.
Grid Paraboloid(int n) {
    Grid g{n, n, -2, 2, -2, 2, {}};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double x = -2 + 4.0 * i / (n - 1), y = -2 + 4.0 * j / (n - 1);
            g.values.push_back(x * x + y * y);
        }
    return g;
}

TEST(GraphicsContours, CircleSegmentsLieOnTheRadius) {
    Grid g = Paraboloid(81);  // spacing 0.05
    for (double r : {0.5, 1.0, 1.7}) {
        std::vector<Segment> s;
        Contour_Segments(g, r * r, s);
        ASSERT_GT(s.size(), 20u) << r;
        double worst = 0, length = 0;
        for (const Segment& k : s) {
            worst = std::max({worst, std::fabs(std::hypot(k.x0, k.y0) - r), std::fabs(std::hypot(k.x1, k.y1) - r)});
            length += std::hypot(k.x1 - k.x0, k.y1 - k.y0);
        }
        // Linear interpolation of r^2 across a cell of 0.05 errs by far less than a cell.
        EXPECT_LT(worst, 0.05 * 0.05 / r) << r;
        EXPECT_NEAR(length, 2 * M_PI * r, 0.01 * r) << r;
    }
    std::vector<Segment> none;
    Contour_Segments(g, 100, none);
    Contour_Segments(g, -1, none);
    Contour_Segments(Grid{1, 1, 0, 1, 0, 1, {0}}, 0, none);
    Contour_Segments(Grid{3, 3, 0, 1, 0, 1, {0, 1}}, 0.5, none);  // fewer values than the grid
    EXPECT_TRUE(none.empty());
}

TEST(GraphicsContours, RenderedCircleIsWithinAPixelOfItsRadius) {
    Application();
    Grid g = Paraboloid(61);
    Image image = Make_Image(400, 400);
    // The area is the whole 400 x 400 image: 100 pixels per unit; radius 1.5 is 150 pixels.
    Draw_On_Image(image, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        Set_Area(plot, 0, 1, 0, 1);
        Set_Units(plot, -2, 2, -2, 2);
        Draw_Contours(plot, g, {2.25}, {Graph_Kind::Line, Contour_Green, 0, Line_Style::Solid, Marker_Kind::Plus, 0});
    }, false);
    int inked = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.pixels[std::size_t(y) * 400 + std::size_t(x)] != 0xffffffffu) {
                ++inked;
                EXPECT_NEAR(std::hypot(x + 0.5 - 200, y + 0.5 - 200), 150, 1.0) << x << "," << y;
            }
    // A one-pixel circle of radius r has about 8 r / sqrt(2) pixels: none of it is missing.
    EXPECT_GT(inked, 5 * 150);
}

TEST(GraphicsContours, SaddleCellFollowsTheCentreValue) {
    // Corners 00 and 11 high, 10 and 01 low; the centre decides which pair the contour joins.
    struct Case {
        double low;
        bool high_pair_joined;
    };
    for (const Case& k : {Case{0.0, true}, Case{-3.0, false}}) {
        Grid g{2, 2, 0, 1, 0, 1, {1, k.low, k.low, 1}};  // v00, v10, v01, v11
        std::vector<Segment> s;
        Contour_Segments(g, 0.5 * (1 + k.low) + (k.high_pair_joined ? -0.1 : 0.1), s);
        ASSERT_EQ(s.size(), 2u);
        // Joined high corners: each segment cuts off a low corner (10 at (1,0) or 01 at (0,1)).
        for (const Segment& seg : s) {
            double mx = (seg.x0 + seg.x1) / 2, my = (seg.y0 + seg.y1) / 2;
            bool near_low_corner = std::hypot(mx - 1, my) < 0.75 || std::hypot(mx, my - 1) < 0.75;
            EXPECT_EQ(near_low_corner, k.high_pair_joined) << mx << "," << my;
        }
    }
}

TEST(GraphicsContours, FilledBandsTakeTheirColoursWhereTheFunctionSays) {
    Application();
    Grid g = Paraboloid(41);
    const std::vector<Colour> colours{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    Image image = Make_Image(400, 400);
    Draw_On_Image(image, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        Set_Area(plot, 0, 1, 0, 1);
        Set_Units(plot, -2, 2, -2, 2);
        Draw_Filled_Contours(plot, g, {1.0, 2.25}, colours);
    }, false);
    // Every pixel clear of a boundary has its band's colour: r < 1 red, 1..1.5 green, beyond blue.
    int checked = 0;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 400; x += 3) {
            double r = std::hypot((x + 0.5 - 200) / 100, (y + 0.5 - 200) / 100);
            if (std::fabs(r - 1) < 0.03 || std::fabs(r - 1.5) < 0.03) continue;
            Colour want = r < 1 ? colours[0] : r < 1.5 ? colours[1] : colours[2];
            ASSERT_EQ(image.pixels[std::size_t(y) * 400 + std::size_t(x)], To_Argb(want)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 15000);
}

TEST(GraphicsSurface3D, BoxFitsTheAreaAndTheNearSideHidesTheFar) {
    Application();
    Box_3D box{0, 1, 0, 1, 0, 1};
    for (View_3D view : {View_3D{30, 30}, View_3D{120, 10}, View_3D{-60, 75}}) {
        Image image = Make_Image(300, 300);
        Device_Rect r{};
        double lo_x = 1e9, hi_x = -1e9, lo_y = 1e9, hi_y = -1e9;
        Draw_On_Image(image, [&](Canvas& c) {
            Plot plot = Make_Plot(c);
            Set_Area(plot, 0.1, 0.9, 0.1, 0.9);
            r = Area_Rect(plot);
            for (int k = 0; k < 8; ++k) {
                Point p = Project_3D(plot, view, box, k & 1, (k >> 1) & 1, (k >> 2) & 1);
                lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
            }
            Draw_Box_3D(plot, view, box, {0, 0, 0, 255});
        });
        SCOPED_TRACE(view.azimuth);
        EXPECT_GE(lo_x, r.left - 1e-9);
        EXPECT_LE(hi_x, r.right + 1e-9);
        EXPECT_GE(lo_y, r.top - 1e-9);
        EXPECT_LE(hi_y, r.bottom + 1e-9);
        // It touches the area on one pair of sides.
        EXPECT_TRUE(std::fabs(hi_x - lo_x - (r.right - r.left)) < 1e-6 || std::fabs(hi_y - lo_y - (r.bottom - r.top)) < 1e-6);
        EXPECT_GT(Count_Ink(To_QImage(image)), 500);
    }
    // Depth: the corner toward the eye is nearer than the opposite one.
    View_3D v{45, 30};
    EXPECT_GT(Depth_3D(v, box, 1, 1, 1), Depth_3D(v, box, 0, 0, 0));
}

TEST(GraphicsSurface3D, NearerFacetsCoverFartherOnes) {
    Application();
    // A flat floor at z = 0 with a tall wall along x = 0.5 facing the eye on the +x side; seen
    // from +x above, the wall's near face (drawn last) covers part of the floor behind it.
    Grid g{21, 21, 0, 1, 0, 1, {}};
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) g.values.push_back(i >= 9 && i <= 11 ? 1.0 : 0.0);
    Box_3D box{0, 1, 0, 1, 0, 1};
    const Colour fill{250, 200, 0, 255};
    Image image = Make_Image(300, 300);
    Point behind{}, wall_top{}, in_front{};
    Draw_On_Image(image, [&](Canvas& c) {
        Plot plot = Make_Plot(c);
        Set_Area(plot, 0.05, 0.95, 0.05, 0.95);
        View_3D view{0, 20};
        Draw_Surface_3D(plot, view, box, g, {0, 0, 0, 255}, fill);
        // Points on grid lines of the floor (x = 0.2 behind the wall, x = 0.8 before it),
        // halfway between two lines of constant y.
        behind = Project_3D(plot, view, box, 0.2, 0.525, 0.0);
        in_front = Project_3D(plot, view, box, 0.8, 0.525, 0.0);
        wall_top = Project_3D(plot, view, box, 0.55, 0.525, 1.0);
    }, false);
    QImage q = To_QImage(image);
    EXPECT_GT(Count_Near(q, fill, 10), 2000);
    ASSERT_LT(wall_top.y, behind.y);
    // The floor's line before the wall shows; the one behind it is covered by the wall's face.
    EXPECT_LT(qGray(q.pixel(int(in_front.x), int(in_front.y))), 100);
    EXPECT_EQ(Distance(q.pixel(int(behind.x), int(behind.y)), fill), 0);
}

}  // namespace
