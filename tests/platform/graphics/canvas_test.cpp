// The canvas primitives on the screen image and through our PostScript writer (rendered by
// ghostscript): the same drawing puts ink in the same places on both.
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/export.hpp"
#include "tests/platform/graphics/graphics_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Graphics;
using namespace graphics_test;

constexpr Marker_Kind All_Markers[] = {
    Marker_Kind::Dot, Marker_Kind::Plus, Marker_Kind::Cross, Marker_Kind::Star,
    Marker_Kind::Square, Marker_Kind::Circle, Marker_Kind::Triangle, Marker_Kind::Diamond,
    Marker_Kind::Filled_Square, Marker_Kind::Filled_Circle, Marker_Kind::Filled_Triangle, Marker_Kind::Filled_Diamond};

// On 480 x 200: a row of the twelve markers (20 wide, in 40-wide cells along y = 30), a filled
// red rectangle 20..100 x 80..120, a clipped blue polygon (a large triangle clipped to
// 200..260 x 80..120), a 2 x 2 picture scaled to 300..380 x 80..160, and text.
// Markers outlined with the given line width (thin ones on the screen take the canvas's own
// line walk and span fill, thicker ones the painter).
void Primitives_With(Canvas& c, double line_width) {
    c.Set_Colour({0, 0, 0, 255});
    c.Set_Line(line_width, Line_Style::Solid);
    for (int k = 0; k < 12; ++k) c.Marker(20 + 40 * k, 30, All_Markers[k], 20);
    c.Set_Colour({255, 0, 0, 255});
    c.Rectangle(20, 80, 100, 120, true);
    c.Set_Colour({0, 0, 255, 255});
    c.Clip(200, 80, 260, 120);
    Point tri[3] = {{150, 200}, {230, 0}, {310, 200}};
    c.Polygon(tri, 3);
    c.No_Clip();
    Image picture;
    picture.width = picture.height = 2;
    picture.pixels = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xff000000u};
    c.Draw_Image(300, 80, 380, 160, picture);
    c.Set_Colour({0, 0, 0, 255});
    c.Text(400, 150, "Ag", Text_Style{"Helvetica", 30, Align_H::Centre, Align_V::Middle});
}

void Primitives(Canvas& c) { Primitives_With(c, 1.5); }

struct Expectation {
    const char* what;
    int x, y;
    Colour colour;
};
const Expectation Expected[] = {
    {"rectangle", 60, 100, {255, 0, 0, 255}},
    {"clipped polygon inside the clip", 230, 100, {0, 0, 255, 255}},
    {"polygon outside the clip", 180, 140, {255, 255, 255, 255}},
    {"polygon above the clip", 230, 70, {255, 255, 255, 255}},
    {"picture, top left pixel", 320, 100, {255, 0, 0, 255}},
    {"picture, top right pixel", 360, 100, {0, 255, 0, 255}},
    {"picture, bottom left pixel", 320, 140, {0, 0, 255, 255}},
    {"picture, bottom right pixel", 360, 140, {0, 0, 0, 255}},
    {"empty corner", 470, 190, {255, 255, 255, 255}},
};

void Expect_Primitives(const QImage& image) {
    for (const Expectation& e : Expected)
        EXPECT_LE(Distance(image.pixel(e.x, e.y), e.colour), 40) << e.what;
    // Each marker inks its cell, and stays within 12 device units of its centre.
    for (int k = 0; k < 12; ++k) {
        int ink = 0, stray = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 40 * k; x < 40 * k + 40; ++x) {
                if (qGray(image.pixel(x, y)) > 160) continue;
                ++ink;
                if (std::abs(x - (20 + 40 * k)) > 12 || std::abs(y - 30) > 12) ++stray;
            }
        EXPECT_GT(ink, 3) << "marker " << k;
        EXPECT_EQ(stray, 0) << "marker " << k;
    }
    // The filled kinds cover their centre; the outlines leave it clear.
    for (int k : {8, 9, 10, 11}) EXPECT_LT(qGray(image.pixel(20 + 40 * k, 31)), 100) << "marker " << k;
    for (int k : {4, 5, 7}) EXPECT_GT(qGray(image.pixel(20 + 40 * k, 30)), 200) << "marker " << k;
    // The text: ink around its centre, both above and below the middle line.
    int above = 0, below = 0;
    for (int y = 130; y < 170; ++y)
        for (int x = 380; x < 420; ++x)
            if (qGray(image.pixel(x, y)) < 128) (y < 150 ? above : below)++;
    EXPECT_GT(above, 20);
    EXPECT_GT(below, 20);
}

TEST(GraphicsCanvas, ScreenImageDrawsEveryPrimitive) {
    Application();
    for (double width : {1.5, 1.0})
        for (bool smooth : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (smooth ? " antialiased" : " aliased"));
            Image image = Make_Image(480, 200);
            Draw_On_Image(image, [&](Canvas& c) { Primitives_With(c, width); }, smooth);
            Expect_Primitives(To_QImage(image));
        }
}

TEST(GraphicsCanvas, PostScriptDrawsEveryPrimitiveAsTheScreenDoes) {
    std::string gs = QStandardPaths::findExecutable("gs").toStdString();
    fs::path dir = fs::temp_directory_path() / ("graphics_canvas_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string eps = (dir / "primitives.eps").string(), png = (dir / "primitives.png").string();
    ASSERT_TRUE(Save_Eps(eps, 480, 200, Primitives).ok);
    if (gs.empty()) {
        fs::remove_all(dir);
        GTEST_SKIP() << "ghostscript (gs) is not installed: the PostScript is not rendered";
    }
    QProcess run;
    run.start(QString::fromStdString(gs), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72", "-dEPSCrop",
                                           QString::fromStdString("-sOutputFile=" + png), QString::fromStdString(eps)});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QImage image(QString::fromStdString(png));
    fs::remove_all(dir);
    ASSERT_EQ(image.width(), 480);
    ASSERT_EQ(image.height(), 200);
    Expect_Primitives(image.convertToFormat(QImage::Format_RGB32));
}

// Thin lines on an aliased screen image are drawn by the canvas's own line walk: they lie within
// a pixel of Qt's own aliased hairlines, clip included.
TEST(GraphicsCanvas, ThinLinesOnTheScreenMatchQtHairlines) {
    Application();
    std::vector<Point> star;
    for (int k = 0; k <= 72; ++k) {
        double a = k * 5 * M_PI / 180, r = k % 2 ? 140 : 60;
        star.push_back({150 + r * std::cos(a) + 0.3, 100 + r * std::sin(a) + 0.7});
    }
    std::vector<Point> pairs{{-50, 10}, {400, 190}, {10, -20}, {10, 300}, {0.5, 150.5}, {299.5, 150.5}};
    Image ours = Make_Image(300, 200);
    Draw_On_Image(ours, [&](Canvas& c) {
        c.Set_Colour({0, 0, 0, 255});
        c.Set_Line(1, Line_Style::Solid);
        c.Clip(20, 15, 280, 185);
        c.Polyline(star.data(), star.size());
        c.No_Clip();
        c.Segments(pairs.data(), pairs.size());
    }, false);
    QImage qt(300, 200, QImage::Format_ARGB32);
    qt.fill(Qt::white);
    {
        QPainter p(&qt);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        pen.setWidth(1);
        p.setPen(pen);
        p.setClipRect(QRectF(20, 15, 260, 170));
        for (std::size_t i = 1; i < star.size(); ++i)
            p.drawLine(QPointF(star[i - 1].x, star[i - 1].y), QPointF(star[i].x, star[i].y));
        p.setClipping(false);
        for (std::size_t i = 0; i < pairs.size(); i += 2)
            p.drawLine(QPointF(pairs[i].x, pairs[i].y), QPointF(pairs[i + 1].x, pairs[i + 1].y));
    }
    QImage mine = To_QImage(ours);
    int ink = 0, unmatched = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            bool a = qGray(mine.pixel(x, y)) < 128, b = qGray(qt.pixel(x, y)) < 128;
            ink += b ? 1 : 0;
            if (a == b) continue;
            // A pixel one of the two drew: the other drew a neighbour (the walks may round a
            // half-way pixel differently), never something far off.
            const QImage& other = a ? qt : mine;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < 300 && y + dy < 200 && qGray(other.pixel(x + dx, y + dy)) < 128)
                        neighbour = true;
            EXPECT_TRUE(neighbour) << x << "," << y;
            ++unmatched;
        }
    EXPECT_GT(ink, 3000);
    // The two walks round the crossing of a pixel edge differently (a step one pixel earlier or
    // later); the lines themselves coincide.
    EXPECT_LT(unmatched, ink * 3 / 10);
    // Nothing of the star outside its clip.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (x < 19 || x > 281 || y < 14 || y > 186) {
                bool on_pairs = std::abs(x - 10) <= 1 || std::abs(y - 150) <= 1 ||
                                std::fabs((y - 10) - (x + 50) * 180.0 / 450) <= 2;
                if (!on_pairs) {
                    ASSERT_GE(qGray(mine.pixel(x, y)), 128) << x << "," << y;
                }
            }
}

// Antialiased lines on the screen put the band's ink across the line at every step along it:
// one pixel for a thin line (Wu's line), the width over the cosine of the slope for a wider one;
// and they lie where the line is, whatever the slope.
TEST(GraphicsCanvas, AntialiasedLinesCarryTheirWidthOfInkPerStep) {
    Application();
    struct Case {
        double x0, y0, x1, y1;
    };
    for (double width : {0.0, 3.0, 5.5})
        for (const Case& k : {Case{10, 20.3, 190, 74.3}, Case{10, 150, 190, 149.5}, Case{30.2, 5, 90.7, 195}, Case{100.5, 190, 100.5, 10}}) {
            SCOPED_TRACE("width " + std::to_string(width) + " from " + std::to_string(k.x0));
            Image image = Make_Image(200, 200);
            Draw_On_Image(image, [&](Canvas& c) {
                c.Set_Colour({0, 0, 0, 255});
                c.Set_Line(width, Line_Style::Solid);
                Point line[2] = {{k.x0, k.y0}, {k.x1, k.y1}};
                c.Polyline(line, 2);
            });
            bool x_major = std::fabs(k.x1 - k.x0) >= std::fabs(k.y1 - k.y0);
            double slope = x_major ? (k.y1 - k.y0) / (k.x1 - k.x0) : (k.x1 - k.x0) / (k.y1 - k.y0);
            double expected = width <= 1 ? 1.0 : width * std::sqrt(1 + slope * slope);
            int from = int(std::ceil((x_major ? std::min(k.x0, k.x1) : std::min(k.y0, k.y1)))) + 1;
            int to = int(std::floor((x_major ? std::max(k.x0, k.x1) : std::max(k.y0, k.y1)))) - 1;
            for (int i = from; i <= to; ++i) {
                double ink = 0, moment = 0;
                for (int j = 0; j < 200; ++j) {
                    std::uint32_t p = x_major ? image.pixels[std::size_t(j) * 200 + std::size_t(i)]
                                              : image.pixels[std::size_t(i) * 200 + std::size_t(j)];
                    double d = (255.0 - (p & 0xFF)) / 255.0;
                    ink += d, moment += d * (j + 0.5);
                }
                // Where the line crosses the middle of this column (row).
                double t = x_major ? (i + 0.5 - k.x0) / (k.x1 - k.x0) : (i + 0.5 - k.y0) / (k.y1 - k.y0);
                double across = x_major ? k.y0 + t * (k.y1 - k.y0) : k.x0 + t * (k.x1 - k.x0);
                ASSERT_NEAR(ink, expected, 0.03 * expected) << "step " << i;
                ASSERT_NEAR(moment / ink, across, 0.05) << "step " << i;
            }
        }
}

TEST(GraphicsCanvas, DrawingOnAnImageKeepsWhatIsBeneath) {
    Application();
    Image image = Make_Image(50, 50, {0, 0, 0, 255});
    Draw_On_Image(image, [](Canvas& c) {
        EXPECT_EQ(c.Width(), 50);
        EXPECT_EQ(c.Height(), 50);
        c.Set_Colour({255, 255, 255, 255});
        c.Rectangle(0, 0, 10, 10, true);
    });
    EXPECT_EQ(image.pixels[5 * 50 + 5], 0xffffffffu);
    EXPECT_EQ(image.pixels[40 * 50 + 40], 0xff000000u);
    // A picture whose pixels do not match its size is not read past its end.
    Draw_On_Image(image, [](Canvas& c) {
        Image bad;
        bad.width = bad.height = 100;
        bad.pixels.assign(10, 0xffff0000u);
        c.Draw_Image(0, 0, 50, 50, bad);
    });
    EXPECT_EQ(image.pixels[40 * 50 + 40], 0xff000000u);
}

}  // namespace
