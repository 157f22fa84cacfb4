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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Main_Title = "Reciprocal Space Visualizer Program";

bool Lattice_Point(QRgb c) { return qGray(c) > 150 && QColor(c).hsvSaturation() < 60; }
bool Origin_Blue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100; }

// The groups of neighbouring pixels that pass the test (8-connected): centre, size and bounds.
struct Blob {
    QPointF centre;
    int pixels = 0;
    QRect box;
};

std::vector<Blob> Blobs(const QImage& picture, const QRect& region, bool (*test)(QRgb)) {
    std::vector<Blob> blobs;
    std::vector<char> seen(std::size_t(picture.width()) * std::size_t(picture.height()), 0);
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            if (seen[std::size_t(y) * picture.width() + x] || !test(picture.pixel(x, y))) continue;
            std::vector<QPoint> stack{{x, y}};
            seen[std::size_t(y) * picture.width() + x] = 1;
            double sx = 0, sy = 0;
            int n = 0;
            QRect box(x, y, 1, 1);
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                sx += p.x(), sy += p.y(), ++n;
                box = box.united(QRect(p, QSize(1, 1)));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!region.contains(q) || seen[std::size_t(q.y()) * picture.width() + q.x()]) continue;
                        if (!test(picture.pixel(q))) continue;
                        seen[std::size_t(q.y()) * picture.width() + q.x()] = 1;
                        stack.push_back(q);
                    }
            }
            blobs.push_back({QPointF(sx / n, sy / n), n, box});
        }
    return blobs;
}

// The centres of the groups of at most `largest` pixels: the points of the plane, not the lines
// of the axes' sketch.
std::vector<QPointF> Spots(const QImage& picture, const QRect& region, bool (*test)(QRgb), int largest) {
    std::vector<QPointF> spots;
    for (const Blob& blob : Blobs(picture, region, test))
        if (blob.pixels <= largest) spots.push_back(blob.centre);
    return spots;
}

// The plot between the tool bars and the status bar of the window's picture.
QRect Plot_Area(const QImage& window) { return QRect(0, 80, window.width(), window.height() - 80 - 30); }

// Opens the file as a person does: the Open button, the first of the tool bar below the menu
// bar, then its name typed into the file dialog.
void Open_With_The_Button(test_support::Screen_Program& run, const std::string& name) {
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
    EXPECT_TRUE(run.Look_At("Halbus Files", [&name](const test_support::Screen_Program::Look& seen) {
        return bool(test_support::Find_Text(seen.picture, QString::fromStdString(name), seen.picture.rect()));
    }));
    run.Screen().Type(*files, name);
    constexpr std::uint32_t Return_Key = 0xff0d;
    bool gone = false;
    for (int press = 0; press < 6 && !gone; ++press) {
        run.Screen().Key(*files, Return_Key);
        gone = run.Wait_Until_Gone("Halbus Files", std::chrono::seconds(15));
    }
    EXPECT_TRUE(gone) << "the file dialog did not take the name";
}

TEST(Halbus_Screen, TheOpenedQuartzFileShowsTheHexagonalNetOfItsHk0Plane) {
    test_support::Example_Folder dir("quartz");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", "quartz.lmk");
    test_support::Screen_Program run(REFINORA_PROGRAM, {}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();

    Open_With_The_Button(run, "quartz.lmk");
    if (HasFatalFailure()) return;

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

// The colours of the intensity scale: saturated and bright (the lattice points are white, the
// ground black).
bool Intensity_Colour(QRgb c) { return QColor(c).hsvSaturation() > 120 && QColor(c).value() > 120; }

// The filled circles of the intensity scale: round, filled groups of those colours (the blue
// cross at the origin and the yellow layer label are neither).
std::vector<QPointF> Intensity_Circles(const QImage& window) {
    std::vector<QPointF> circles;
    for (const Blob& blob : Blobs(window, Plot_Area(window), Intensity_Colour)) {
        const QRect& b = blob.box;
        if (b.width() >= 5 && b.height() >= 5 && std::abs(b.width() - b.height()) <= 2 &&
            blob.pixels >= 0.6 * b.width() * b.height())
            circles.push_back(blob.centre);
    }
    return circles;
}

// Rock salt given by its structure alone, without a reflection file: with "Obs" and View >
// Intensities > I_Calc the hk0 plane shows a circle of the calculated intensity at its
// reflections, as the 3D view grades the same calculated list. Before, the plane kept its white
// points only.
TEST(Halbus_Screen, AStructureAloneShowsItsCalculatedIntensitiesAsCirclesOnThePlane) {
    test_support::Example_Folder dir("nacl");
    test_support::Write_File("nacl.lmk",
                             "TITLE nacl\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na NA 0 0 0\n"
                             "ATOM Cl CL 0.5 0.5 0.5\nD_MIN 0.8\n");
    test_support::Screen_Program run(REFINORA_PROGRAM, {}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    Open_With_The_Button(run, "nacl.lmk");
    if (HasFatalFailure()) return;

    const auto plane_drawn = [](const test_support::Screen_Program::Look& seen) {
        return Spots(seen.picture, Plot_Area(seen.picture), Origin_Blue, 400).size() == 1u &&
               Spots(seen.picture, Plot_Area(seen.picture), Lattice_Point, 40).size() >= 20u;
    };
    const std::optional<test_support::Screen_Program::Look> plane = run.Look_At(Main_Title, plane_drawn);
    ASSERT_TRUE(plane && plane_drawn(*plane)) << "the hk0 plane is not drawn";
    // The points of the plane (the allowed reflections, h and k even), none with a circle yet.
    const std::vector<QPointF> points = Spots(plane->picture, Plot_Area(plane->picture), Lattice_Point, 40);
    EXPECT_TRUE(Intensity_Circles(plane->picture).empty());

    // View > Intensities > I_Calc: the first item of the submenu is I_Obs, the next one I_Calc.
    const QRect place = plane->window.place;
    ASSERT_TRUE(run.Click_Text(plane->screen, "View", QRect(place.left(), place.top(), place.width() / 2, 24)));
    std::optional<QRect> intensities, i_obs;
    run.Wait_For_Screen([&](const QImage& shot) {
        return bool(intensities = test_support::Find_Text(shot, "Intensities", shot.rect()));
    });
    ASSERT_TRUE(intensities) << "no View menu";
    run.Screen().Click_At(intensities->center());
    const QImage menus = run.Wait_For_Screen([&](const QImage& shot) {
        const QRect row(intensities->right(), intensities->top() - 12, 400, intensities->height() + 24);
        return bool(i_obs = test_support::Find_Text(shot, "I_Obs", row));
    });
    ASSERT_TRUE(i_obs) << "no Intensities submenu";
    ASSERT_TRUE(run.Click_Text(menus, "I_Calc", QRect(i_obs->left() - 4, i_obs->bottom() + 1, 56, 3 * i_obs->height())));

    // The menus closed, the "Obs" button of the 2D tool bar (the second row of buttons).
    const QImage closed = run.Wait_For_Screen(
        [&](const QImage& shot) { return !test_support::Find_Text(shot, "Intensities", shot.rect()); });
    ASSERT_FALSE(test_support::Find_Text(closed, "Intensities", closed.rect())) << "the menus stay open";
    const QRect second_bar(place.left(), place.top() + 46, place.width(), 32);
    ASSERT_TRUE(run.Click_Text(closed, "Obs", second_bar)) << "no Obs button";

    // A circle at every reflection of the plane, each centred on one of its points: h = 2i,
    // k = 2j with d = a / sqrt(h^2 + k^2) >= D_MIN, so i^2 + j^2 <= 12, the origin left out:
    // 36 reflections.
    const std::optional<test_support::Screen_Program::Look> shown = run.Look_At(Main_Title, [&](const auto& seen) {
        return Intensity_Circles(seen.picture).size() >= 36u;
    });
    ASSERT_TRUE(shown);
    const std::vector<QPointF> circles = Intensity_Circles(shown->picture);
    EXPECT_EQ(circles.size(), 36u);
    for (const QPointF& c : circles) {
        double nearest = 1e9;
        for (const QPointF& p : points) nearest = std::min(nearest, std::hypot(c.x() - p.x(), c.y() - p.y()));
        EXPECT_LT(nearest, 2.5) << "a circle at " << c.x() << ", " << c.y() << " away from the plane's points";
    }
}

// Calculations > Determine Unit Cell on the 3D view of a structure given alone (monoclinic
// 7.1 x 8.2 x 9.3 A, D_MIN 0.5: 141384 spots, some 9e8 vectors up to 1/D_MIN) under an address
// space of 4 GB: the search once asked for 21.6 GB and ended the program. It now finishes, and
// the program goes on: the 2D button, pressed while it searches, brings the plane back.
TEST(Halbus_Screen, DeterminingTheCellOfALargeGeneratedSetLeavesTheProgramRunning) {
    if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit to hold the program's memory";
    test_support::Example_Folder dir("mono");
    test_support::Write_File("mono.lmk", "CELL 7.1 8.2 9.3 90 100 90\nSPGR P 1 21/c 1\nATOM O O 0.1 0.2 0.3\nD_MIN 0.5\n");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' shadow memory alone passes any address-space limit: the program runs
    // without one there, and the search must still end with the program running.
    test_support::Screen_Program run(REFINORA_PROGRAM, {}, dir.path());
#else
    test_support::Screen_Program run("/usr/bin/prlimit", {"--as=4000000000", "--", REFINORA_PROGRAM}, dir.path());
#endif
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    Open_With_The_Button(run, "mono.lmk");
    if (HasFatalFailure()) return;
    const auto plane_drawn = [](const test_support::Screen_Program::Look& seen) {
        return Spots(seen.picture, Plot_Area(seen.picture), Origin_Blue, 400).size() == 1u &&
               Spots(seen.picture, Plot_Area(seen.picture), Lattice_Point, 40).size() >= 20u;
    };
    const std::optional<test_support::Screen_Program::Look> plane = run.Look_At(Main_Title, plane_drawn);
    ASSERT_TRUE(plane && plane_drawn(*plane)) << "the plane is not drawn";
    const QRect place = plane->window.place;
    const QRect first_bar(place.left(), place.top() + 18, place.width(), 30);
    const QRect second_bar(place.left(), place.top() + 46, place.width(), 32);

    // The 3D view, once its tool bar (turn, move, zoom) has taken the place of the 2D one.
    ASSERT_TRUE(run.Click_Text(plane->screen, "3D", first_bar));
    const QImage view_3d = run.Wait_For_Screen([&](const QImage& shot) { return bool(test_support::Find_Text(shot, "Zoom", second_bar)); });
    ASSERT_TRUE(test_support::Find_Text(view_3d, "Zoom", second_bar)) << "no 3D view";

    ASSERT_TRUE(run.Click_Text(view_3d, "Calculations", QRect(place.left(), place.top(), place.width() / 2, 24)));
    std::optional<QRect> item;
    const QImage menu = run.Wait_For_Screen(
        [&](const QImage& shot) { return bool(item = test_support::Find_Text(shot, "Determine Unit Cell", shot.rect())); });
    ASSERT_TRUE(item) << "no Calculations menu";
    run.Screen().Click_At(item->center());
    const QImage closed = run.Wait_For_Screen(
        [&](const QImage& shot) { return !test_support::Find_Text(shot, "Determine Unit Cell", shot.rect()); });
    ASSERT_TRUE(run.Click_Text(closed, "2D", first_bar))
        << "the window has gone: " << test_support::Read_File("stderr.txt");

    const std::optional<test_support::Screen_Program::Look> back = run.Look_At(Main_Title, [&](const auto& seen) {
        return plane_drawn(seen) && bool(test_support::Find_Text(seen.screen, "[uvw]", second_bar));
    });
    EXPECT_TRUE(run.Program().Running()) << test_support::Read_File("stderr.txt");
    ASSERT_TRUE(back && plane_drawn(*back)) << "the plane did not come back";
    EXPECT_EQ(test_support::Read_File("stderr.txt").find("bad_alloc"), std::string::npos);
}

}  // namespace
