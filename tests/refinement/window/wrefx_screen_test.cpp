// wrefx as a person sees it: the built program started with the bundled example's job on a
// private X display of 1280 x 1024 pixels; once the job has ended, the screen shows the main
// window with the job's listing above and its live plot below (observed points in red, the
// calculated profile in black, the difference curve in blue below them, the reflection marks
// in green).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "refinement/window/main_window.hpp"
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

namespace {

namespace fs = std::filesystem;

// The pixels of a region by kind of colour.
struct Colour_Count {
    int red = 0, black = 0, blue = 0, green = 0;
};

Colour_Count Count_Colours(const QImage& image, int x0, int y0, int x1, int y1) {
    Colour_Count n;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QColor c(image.pixel(x, y));
            const int r = c.red(), g = c.green(), b = c.blue();
            if (r > 200 && g < 80 && b < 80) ++n.red;
            else if (b > 200 && r < 80 && g < 80) ++n.blue;
            else if (g > 90 && r < 80 && b < 80) ++n.green;
            else if (r < 60 && g < 60 && b < 60) ++n.black;
        }
    return n;
}

// Dark enough to be a black line, also where smoothing spreads it over two pixels.
bool Dark(const QImage& image, int x, int y) {
    const QColor c(image.pixel(x, y));
    return std::max({c.red(), c.green(), c.blue()}) < 128;
}

// Rows of the image from..to where dark pixels run over more than half the width: the plot
// area's frame and axis.
std::vector<int> Long_Dark_Rows(const QImage& image, int from, int to) {
    std::vector<int> rows;
    for (int y = from; y < to; ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) dark += Dark(image, x, y);
        if (dark > image.width() / 2) rows.push_back(y);
    }
    return rows;
}

// What the window's picture shows: the frame of the plot area in the lower part, the colours
// inside it and their mean heights, and the dark pixels of the listing above.
struct Window_View {
    int area_top = 0, area_bottom = 0, area_left = 0, area_right = 0;
    bool rows = false, tall = false, sides = false, framed = false;
    Colour_Count inside, listing;
    double red_y = 0, blue_y = 0;
    int red_n = 0, blue_n = 0;
    bool Drawn() const {
        return framed && inside.red > 200 && inside.black > 200 && inside.blue > 200 && inside.green > 50 && red_n > 0 &&
               blue_n > 0 && red_y / red_n < blue_y / blue_n && listing.black > 500;
    }
};

Window_View Read_Window(const QImage& image) {
    Window_View view;
    // The plot pane is the lower part of the window: its plot area is framed in black.
    const int top = image.height() * 2 / 5;
    const std::vector<int> rows = Long_Dark_Rows(image, top, image.height());
    view.listing = Count_Colours(image, 0, image.height() / 10, image.width(), top);
    if (!(view.rows = rows.size() >= 2)) return view;
    view.area_top = rows.front(), view.area_bottom = rows.back();
    if (!(view.tall = view.area_bottom - view.area_top > 100)) return view;
    // The frame's sides: columns dark over nearly the whole height between those rows.
    std::vector<int> columns;
    for (int x = 0; x + 1 < image.width(); ++x) {
        int dark = 0;
        for (int y = view.area_top; y <= view.area_bottom; ++y) dark += Dark(image, x, y) || Dark(image, x + 1, y);
        if (dark > (view.area_bottom - view.area_top) * 9 / 10) columns.push_back(x);
    }
    if (!(view.sides = columns.size() >= 2)) return view;
    view.framed = true;
    view.area_left = columns.front(), view.area_right = columns.back();
    // Inside the frame (its ticks left out).
    const int inset_x = (view.area_right - view.area_left) / 25, inset_y = (view.area_bottom - view.area_top) / 25;
    view.inside = Count_Colours(image, view.area_left + inset_x, view.area_top + inset_y, view.area_right - inset_x,
                                view.area_bottom - inset_y);
    for (int y = view.area_top + inset_y; y < view.area_bottom - inset_y; ++y)
        for (int x = view.area_left + inset_x; x < view.area_right - inset_x; ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) view.red_y += y, ++view.red_n;
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) view.blue_y += y, ++view.blue_n;
        }
    return view;
}

TEST(Wrefx_Screen, TheMainWindowShowsTheListingAndTheLivePlotOfTheJob) {
    test_support::Example_Folder dir("pbso4");
    for (const char* name : {"pbso4.rcf", "pbso4.dat"})
        fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "pbso4" / name, name);
    // The program's own screenshot, saved once the command line's job has ended, tells when to
    // look at the screen.
    const fs::path done = dir.path() / "job_done.png";
    test_support::Screen_Program run(REFINORA_PROGRAM, {"pbso4.rcf"}, dir.path(),
                                     {{"REFINORA", std::nullopt}, {"REFINORA_SCREENSHOT", done.string()}});
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    ASSERT_TRUE(run.Program().Wait_For_File(done, std::chrono::seconds(120)))
        << "the job did not end; standard error: " << test_support::Read_File("stderr.txt");
    const std::optional<test_support::Screen_Program::Look> main = run.Look_At(
        Refinement_Window::Main_Window_Title,
        [](const test_support::Screen_Program::Look& seen) { return Read_Window(seen.picture).Drawn(); });
    ASSERT_TRUE(main);

    // The job converged within its ten cycles and wrote its files.
    EXPECT_NE(test_support::Read_File("pbso4.sum").find(" => MaxCycle: 10"), std::string::npos);
    EXPECT_NE(test_support::Read_File("pbso4.out").find(" =>  Convergence reached at this CYCLE !!!!"), std::string::npos);
    EXPECT_NE(test_support::Read_File("pbso4.sum").find("Run finished at:"), std::string::npos);
    EXPECT_TRUE(fs::exists("pbso4.out"));

    // 0.7 of the display's 1280 x 1024 pixels, on the screen.
    EXPECT_EQ(main->window.place.size(), QSize(896, 717));
    EXPECT_TRUE(run.Screen().Area().contains(main->window.place));
    const QImage& image = main->picture;

    const Window_View view = Read_Window(image);

    // The plot pane is the lower part of the window: its plot area is framed in black.
    ASSERT_TRUE(view.rows) << "no frame of the plot area";
    ASSERT_TRUE(view.tall);
    ASSERT_TRUE(view.sides) << "no frame sides";
    // Inside the frame (its ticks left out): the observed points in red, the calculated
    // profile in black, the difference curve in blue and the reflection marks in green.
    EXPECT_GT(view.inside.red, 200);
    EXPECT_GT(view.inside.black, 200);
    EXPECT_GT(view.inside.blue, 200);
    EXPECT_GT(view.inside.green, 50);
    // The difference curve runs below the observed pattern, the marks between the two.
    ASSERT_GT(view.red_n, 0);
    ASSERT_GT(view.blue_n, 0);
    EXPECT_LT(view.red_y / view.red_n, view.blue_y / view.blue_n);

    // The listing pane above shows text: dark pixels in the upper part of the window.
    EXPECT_GT(view.listing.black, 500);
    // The README's picture shows the plot pane: the listing ends with the run's date, clock and
    // processor time.
    const test_support::Title_Bar plot_bar = test_support::Find_Title_Bar(image, QRect(0, image.height() / 4, image.width(), image.height()));
    ASSERT_TRUE(plot_bar.Found()) << "no title bar of the plot pane";
    test_support::Keep_Picture(image.copy(0, plot_bar.top, image.width(), image.height() - plot_bar.top), "wrefx_main_window.png");
}

}  // namespace
