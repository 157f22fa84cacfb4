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

TEST(Wrefx_Screen, TheMainWindowShowsTheListingAndTheLivePlotOfTheJob) {
    test_support::Scratch_Directory dir("wrefx_screen", true);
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
    const std::optional<test_support::Screen_Program::Look> main = run.Look_At(Refinement_Window::Main_Window_Title);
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

    // The plot pane is the lower part of the window: its plot area is framed in black.
    const int top = image.height() * 2 / 5;
    const std::vector<int> rows = Long_Dark_Rows(image, top, image.height());
    ASSERT_GE(rows.size(), 2u) << "no frame of the plot area";
    const int area_top = rows.front(), area_bottom = rows.back();
    ASSERT_GT(area_bottom - area_top, 100);
    // The frame's sides: columns dark over nearly the whole height between those rows.
    std::vector<int> columns;
    for (int x = 0; x + 1 < image.width(); ++x) {
        int dark = 0;
        for (int y = area_top; y <= area_bottom; ++y) dark += Dark(image, x, y) || Dark(image, x + 1, y);
        if (dark > (area_bottom - area_top) * 9 / 10) columns.push_back(x);
    }
    ASSERT_GE(columns.size(), 2u) << "no frame sides";
    const int area_left = columns.front(), area_right = columns.back();

    // Inside the frame (its ticks left out): the observed points in red, the calculated
    // profile in black, the difference curve in blue and the reflection marks in green.
    const int inset_x = (area_right - area_left) / 25, inset_y = (area_bottom - area_top) / 25;
    const Colour_Count inside =
        Count_Colours(image, area_left + inset_x, area_top + inset_y, area_right - inset_x, area_bottom - inset_y);
    EXPECT_GT(inside.red, 200);
    EXPECT_GT(inside.black, 200);
    EXPECT_GT(inside.blue, 200);
    EXPECT_GT(inside.green, 50);
    // The difference curve runs below the observed pattern, the marks between the two.
    double red_y = 0, blue_y = 0;
    int red_n = 0, blue_n = 0;
    for (int y = area_top + inset_y; y < area_bottom - inset_y; ++y)
        for (int x = area_left + inset_x; x < area_right - inset_x; ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) red_y += y, ++red_n;
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) blue_y += y, ++blue_n;
        }
    ASSERT_GT(red_n, 0);
    ASSERT_GT(blue_n, 0);
    EXPECT_LT(red_y / red_n, blue_y / blue_n);

    // The listing pane above shows text: dark pixels in the upper part of the window.
    const Colour_Count listing = Count_Colours(image, 0, image.height() / 10, image.width(), top);
    EXPECT_GT(listing.black, 500);
    test_support::Keep_Picture(image, "wrefx_main_window.png");
}

}  // namespace
