// curvello on the screen: the built program under a private X server, started as a person
// starts it on the refinement profile file of the bundled example (written by refx for
// examples/pbso4, see scripts/make_quickview_prf.sh), in a 1000 x 700 window. The single-profile
// toolbar names each tool on its button, the file's long title fits the plot's width, and the
// plot shows the observed points across the whole pattern with the calculated curve and the
// reflection markers under them. The picture is the README's (REFINORA_PICTURES).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/screen_session.hpp"

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform of the
// test's own application until the process ends is the system's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace fs = std::filesystem;
using test_support::Find_Text;
using test_support::Screen_Session;
using test_support::Screen_Window;

const fs::path Example_Prf = fs::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview" / "pbso4.prf";

// The menu bar and the two toolbars of the window.
constexpr int Bars_Height = 95;

bool Black(QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; }
bool Observed_Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }
bool Marker_Green(QRgb p) { return qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60; }

// The plot area's frame: the black box, found as the rows and columns that black pixels cross
// for most of the box's length.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool Found() const { return right - left > 200 && bottom - top > 200; }
};

Frame Find_Frame(const QImage& picture) {
    std::vector<int> rows, columns;
    for (int y = Bars_Height; y < picture.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width(); ++x) longest = std::max(longest, run = Black(picture.pixel(x, y)) ? run + 1 : 0);
        if (longest > picture.width() / 2) rows.push_back(y);
    }
    for (int x = 0; x < picture.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = Bars_Height; y < picture.height(); ++y) longest = std::max(longest, run = Black(picture.pixel(x, y)) ? run + 1 : 0);
        if (longest > (picture.height() - Bars_Height) / 2) columns.push_back(x);
    }
    Frame frame;
    if (rows.size() < 2 || columns.size() < 2) return frame;
    frame = {columns.front(), columns.back(), rows.front(), rows.back()};
    return frame;
}

TEST(CurvelloScreen, TheSingleProfileViewNamesItsToolsAndFitsItsTitle) {
    Screen_Session screen;
    if (!screen.Running()) GTEST_SKIP() << screen.Problem();
    test_support::Scratch_Directory dir("curvello_screen", true);
    fs::copy_file(Example_Prf, "pbso4.prf");
    ASSERT_TRUE(screen.Start(CURVELLO_PROGRAM, {"pbso4.prf", "1000", "700"}, {{"REFINORA", dir.path().string()}}));

    // A first start has no preferences file: the program writes the defaults without a box.
    const std::optional<Screen_Window> window = screen.Wait_For_Window("Curvello-2006");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 1000);
    EXPECT_EQ(window->height, 700);
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->width, 1280);
    EXPECT_LE(window->y + window->height, 1024);
    screen.Wait_For([&](const QImage& shot) { return Find_Frame(test_support::Window_Picture(shot, *window)).Found(); });
    const QImage picture = test_support::Window_Picture(screen.Settled(), *window);
    test_support::Keep_Picture(picture, "curvello_main_window.png");

    // The six buttons of the profile-fitting, peak and background tools each say which tool and
    // which way they switch it; the sub-menus' "Enable" and "Disabled" are not on the toolbar.
    const QRect bars(0, 0, picture.width(), Bars_Height);
    for (const char* label : {"Fit on", "Fit off", "Peaks on", "Peaks off", "Background on", "Background off"}) {
        const std::optional<QRect> place = Find_Text(picture, label, bars);
        if (!place) {
            ADD_FAILURE() << label << " is not on the toolbar";
            continue;
        }
        EXPECT_LT(place->right(), picture.width() - 20) << label << " is cut off at the window's edge";
    }
    EXPECT_FALSE(Find_Text(picture, "Enable", bars));
    EXPECT_FALSE(Find_Text(picture, "Disabled", bars));

    const Frame frame = Find_Frame(picture);
    ASSERT_TRUE(frame.Found());
    // The title stands over the plot area and within its width, not cut at the window's edges.
    const QRgb ground = picture.pixel(5, frame.top - 5);
    int title = 0, title_left = picture.width(), title_right = -1;
    for (int y = std::max(Bars_Height, frame.top - 50); y < frame.top - 1; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) + std::abs(qBlue(p) - qBlue(ground)) < 90)
                continue;
            ++title;
            title_left = std::min(title_left, x);
            title_right = std::max(title_right, x);
        }
    EXPECT_GT(title, 300);
    EXPECT_GE(title_left, frame.left - 2);
    EXPECT_LE(title_right, frame.right + 2);

    // The observed points (red) run across the whole pattern, and the reflection markers (green)
    // stand under the curves all along it.
    constexpr int Bins = 20;
    int observed_bins = 0, marker_columns = 0;
    for (int b = 0; b < Bins; ++b) {
        bool seen = false;
        for (int x = frame.left + 1 + b * (frame.right - frame.left - 2) / Bins;
             x < frame.left + 1 + (b + 1) * (frame.right - frame.left - 2) / Bins && !seen; ++x)
            for (int y = frame.top + 1; y < frame.bottom && !seen; ++y) seen = Observed_Red(picture.pixel(x, y));
        observed_bins += seen ? 1 : 0;
    }
    for (int x = frame.left + 1; x < frame.right; ++x) {
        bool seen = false;
        for (int y = frame.top + 1; y < frame.bottom && !seen; ++y) seen = Marker_Green(picture.pixel(x, y));
        marker_columns += seen ? 1 : 0;
    }
    EXPECT_EQ(observed_bins, Bins);
    EXPECT_GT(marker_columns, 100);
}

}  // namespace
