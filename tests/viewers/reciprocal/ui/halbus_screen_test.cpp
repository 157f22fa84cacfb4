// halbus as a person uses it: the built program on a private X display of 1280 x 1024 pixels,
// the bundled keyword file of alpha-quartz opened with the Open button (the name typed into the
// file dialog). The window shows the hk0 plane of the reciprocal lattice: the points around
// the origin stand on a hexagonal net (a* = b*, 60 degrees apart, as the hexagonal cell gives),
// and the status bar shows the cell and the group.
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Main_Title = "Reciprocal Space Visualizer Program";

bool Lattice_Point(QRgb c) { return qGray(c) > 150 && QColor(c).hsvSaturation() < 60; }
bool Origin_Blue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100; }

// The centres of the groups of neighbouring pixels that pass the test (8-connected), with at
// most `largest` pixels each: the points of the plane, not the lines of the axes' sketch.
std::vector<QPointF> Spots(const QImage& picture, const QRect& region, bool (*test)(QRgb), int largest) {
    std::vector<QPointF> spots;
    std::vector<char> seen(std::size_t(picture.width()) * std::size_t(picture.height()), 0);
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            if (seen[std::size_t(y) * picture.width() + x] || !test(picture.pixel(x, y))) continue;
            std::vector<QPoint> stack{{x, y}};
            seen[std::size_t(y) * picture.width() + x] = 1;
            double sx = 0, sy = 0;
            int n = 0;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                sx += p.x(), sy += p.y(), ++n;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!region.contains(q) || seen[std::size_t(q.y()) * picture.width() + q.x()]) continue;
                        if (!test(picture.pixel(q))) continue;
                        seen[std::size_t(q.y()) * picture.width() + q.x()] = 1;
                        stack.push_back(q);
                    }
            }
            if (n <= largest) spots.emplace_back(sx / n, sy / n);
        }
    return spots;
}

// The plot between the tool bars and the status bar of the window's picture.
QRect Plot_Area(const QImage& window) { return QRect(0, 80, window.width(), window.height() - 80 - 30); }

TEST(Halbus_Screen, TheOpenedQuartzFileShowsTheHexagonalNetOfItsHk0Plane) {
    test_support::Example_Folder dir("quartz");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", "quartz.lmk");
    test_support::Screen_Program run(REFINORA_PROGRAM, {}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();

    // "Open", the first button of the tool bar below the menu bar, asks for the file.
    const auto open_button = [](const QImage& window) {
        const QRect tool_bar(12, 20, window.width() / 4, 28);
        for (int x = tool_bar.left(); x <= tool_bar.right(); ++x)
            if (test_support::Count_Pixels(window, QRect(x, tool_bar.top(), 1, tool_bar.height()), test_support::Text_Pixel) > 0)
                return x;
        return -1;
    };
    const std::optional<test_support::Screen_Program::Look> start =
        run.Look_At(Main_Title, [&](const test_support::Screen_Program::Look& seen) { return open_button(seen.picture) >= 0; });
    ASSERT_TRUE(start) << test_support::Read_File("stderr.txt");
    const int open_x = open_button(start->picture);
    ASSERT_GE(open_x, 0) << "no tool bar";
    run.Screen().Click(start->window, open_x + 12, QRect(12, 20, 1, 28).center().y());
    const std::optional<test_support::Screen_Window> files = run.Wait_For_Window("Halbus Files");
    ASSERT_TRUE(files) << "no file dialog";
    // Typed once the dialog has drawn its list of the folder (its name field has the focus by
    // then). Return may first close the list of completions that typing opens: it is pressed
    // again until the dialog has gone.
    EXPECT_TRUE(run.Look_At("Halbus Files", [](const test_support::Screen_Program::Look& seen) {
        return bool(test_support::Find_Text(seen.picture, "quartz.lmk", seen.picture.rect()));
    }));
    run.Screen().Type(*files, "quartz.lmk");
    constexpr std::uint32_t Return_Key = 0xff0d;
    bool gone = false;
    for (int press = 0; press < 6 && !gone; ++press) {
        run.Screen().Key(*files, Return_Key);
        gone = run.Wait_Until_Gone("Halbus Files", std::chrono::seconds(15));
    }
    EXPECT_TRUE(gone) << "the file dialog did not take the name";

    // The plane, once drawn: the origin marked in blue, the points around it, the status bar
    // written.
    const auto plane_drawn = [](const test_support::Screen_Program::Look& seen) {
        const QImage& window = seen.picture;
        return Spots(window, Plot_Area(window), Origin_Blue, 400).size() == 1u &&
               Spots(window, Plot_Area(window), Lattice_Point, 40).size() >= 30u &&
               test_support::Count_Pixels(window, QRect(0, window.height() - 24, window.width(), 24), test_support::Text_Pixel) > 400;
    };
    const std::optional<test_support::Screen_Program::Look> look = run.Look_At(Main_Title, plane_drawn);
    ASSERT_TRUE(look);
    EXPECT_TRUE(run.Screen().Area().contains(look->window.place));
    const QImage& window = look->picture;

    // The plot between the tool bars and the status bar; the origin is marked in blue.
    const QRect plot = Plot_Area(window);
    const std::vector<QPointF> origin = Spots(window, plot, Origin_Blue, 400);
    ASSERT_EQ(origin.size(), 1u) << "no mark of the origin";
    const std::vector<QPointF> points = Spots(window, plot, Lattice_Point, 40);
    ASSERT_GE(points.size(), 30u) << "the plane's points are not drawn";
    // The six nearest points form a regular hexagon round the origin.
    std::vector<std::pair<double, double>> near;  // distance, angle in degrees
    for (const QPointF& p : points) {
        const QPointF d = p - origin.front();
        near.emplace_back(std::hypot(d.x(), d.y()), std::atan2(-d.y(), d.x()) * 180.0 / M_PI);
    }
    std::sort(near.begin(), near.end());
    ASSERT_GE(near.size(), 7u);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(near[k].first, near[0].first, 0.06 * near[0].first) << "neighbour " << k;
    EXPECT_GT(near[6].first, 1.5 * near[0].first) << "more than six nearest neighbours";
    std::vector<double> angles;
    for (int k = 0; k < 6; ++k) angles.push_back(near[k].second);
    std::sort(angles.begin(), angles.end());
    for (int k = 0; k < 6; ++k) {
        const double step = k < 5 ? angles[k + 1] - angles[k] : angles[0] + 360.0 - angles[5];
        EXPECT_NEAR(step, 60.0, 4.0) << "between neighbours " << k << " and " << (k + 1) % 6;
    }
    // The status bar writes the cell and the group, under captions shown whole (a part set
    // 72 pixels wide once clipped "Space group:" to "Space grou").
    const QRect status(0, window.height() - 24, window.width(), 24);
    EXPECT_GT(test_support::Count_Pixels(window, status, test_support::Text_Pixel), 400);
    for (const char* caption : {"Cell Parameters:", "Space group:", "HKL:"})
        EXPECT_TRUE(test_support::Find_Text(window, caption, status)) << caption;
    test_support::Keep_Picture(window, "halbus_quartz_hk0.png");
}

}  // namespace
