// hklmergew on the screen: the built program under a private X server on a twinned job, as a
// person uses it. The form fills the window; "Run" starts the built hklmerge on the job and
// shows its listing in the result viewer, which takes the window's client area while the
// window's title and status bar say that the program waits for it; closing the viewer brings
// the form back, and Exit ends the program. The pictures are the README's (REFINORA_PICTURES).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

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

const fs::path Hklmerge_Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "hklmerge" / "data";

constexpr const char* Main_Title = "GUI Hklmerge Program";
constexpr const char* Waiting_Title = "GUI Hklmerge Program - close the Hklmerge Text Editor to go on";

constexpr int Status_Height = 24;

bool Title_Blue(QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > 150; }

// The title bar of a child window in the region: the rows that its blue runs along for more than
// 100 pixels, and the run's ends.
struct Title_Bar {
    int left = 0, right = -1, top = 0, bottom = -1;
    bool Found() const { return bottom >= top && right - left > 100; }
};

Title_Bar Find_Title_Bar(const QImage& shot, const QRect& region) {
    Title_Bar bar;
    bool inside = false;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        int run = 0, longest = 0, end = 0;
        for (int x = region.left(); x <= region.right(); ++x) {
            run = Title_Blue(shot.pixel(x, y)) ? run + 1 : 0;
            if (run > longest) longest = run, end = x;
        }
        if (longest > 100) {
            if (!inside) bar = {end - longest + 1, end, y, y};
            bar.bottom = y;
            inside = true;
        } else if (inside) {
            break;
        }
    }
    return bar;
}

TEST(HklmergewScreen, TheResultViewerTakesTheWindowAndTheWindowSaysSo) {
    Screen_Session screen;
    if (!screen.Running()) GTEST_SKIP() << screen.Problem();
    test_support::Scratch_Directory dir("hklmergew_screen", true);
    for (const char* name : {"twin.hkm", "twin.col"}) fs::copy_file(Hklmerge_Data / name, name);
    ASSERT_TRUE(screen.Start(HKLMERGEW_PROGRAM, {"twin.hkm"}, {{"REFINORA", std::nullopt}}));

    const std::optional<Screen_Window> window = screen.Wait_For_Window(Main_Title);
    ASSERT_TRUE(window) << test_support::Read_File("stderr.txt");
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->width, 1280);
    EXPECT_LE(window->y + window->height, 1024);
    const QRect area(window->x, window->y, window->width, window->height);
    const QRect form_labels(window->x, window->y + 50, 200, 40);
    const QImage form = screen.Wait_For([&](const QImage& shot) { return bool(Find_Text(shot, "CodeFile", form_labels)); });
    ASSERT_TRUE(Find_Text(form, "CodeFile", form_labels)) << "no form";
    test_support::Keep_Picture(test_support::Window_Picture(form, *window), "hklmergew_main_window.png");

    // Run, on the toolbar below the menu bar: hklmerge runs and its listing is shown.
    const QRect toolbar(window->x, window->y + 20, window->width, 30);
    ASSERT_TRUE(screen.Click_Text(form, "Run", toolbar));
    const QRect client(window->x, window->y + 50, window->width, window->height - 50 - Status_Height);
    // The viewer's title bar with its caption (drawn with a shadow on the bar: found less
    // closely than a plain text).
    const auto viewer_shown = [&](const QImage& shot) {
        const Title_Bar bar = Find_Title_Bar(shot, client);
        return bar.Found() && Find_Text(shot, "Hklmerge Text Editor",
                                        QRect(bar.left, bar.top, bar.right - bar.left + 1, bar.bottom - bar.top + 1), 0.75);
    };
    const QImage shown = screen.Wait_For(viewer_shown, 60);
    ASSERT_TRUE(viewer_shown(shown)) << "no result viewer";
    const Title_Bar bar = Find_Title_Bar(shown, client);
    EXPECT_TRUE(fs::exists("twin.out"));

    // The viewer stands whole in the window and is large enough to read the listing in: its
    // text pane (white, its left margin free of text) runs from the title bar down to the frame.
    const int margin_x = bar.left + 6;
    int pane_top = bar.bottom + 1;
    while (pane_top < bar.bottom + 6 && qGray(shown.pixel(margin_x, pane_top)) < 250) ++pane_top;
    int pane_bottom = pane_top;
    while (pane_bottom + 1 < client.bottom() && qGray(shown.pixel(margin_x, pane_bottom + 1)) >= 250) ++pane_bottom;
    EXPECT_GE(bar.right - bar.left, 600);
    EXPECT_GE(pane_bottom - pane_top, 400);
    EXPECT_GE(bar.left, area.left());
    EXPECT_LE(bar.right, area.right());
    // The listing's text in the pane.
    int ink = 0;
    for (int y = pane_top; y < pane_bottom; ++y)
        for (int x = bar.left + 4; x < bar.right - 20; ++x) ink += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 3000);

    // While the viewer is open the window takes no command, and it says so.
    EXPECT_TRUE(screen.Wait_For_Window(Waiting_Title, 10, true));
    const QRect status(window->x, window->y + window->height - Status_Height, window->width, Status_Height);
    EXPECT_TRUE(Find_Text(shown, "close the Hklmerge Text Editor to go back to the form", status));
    test_support::Keep_Picture(test_support::Window_Picture(shown, *window), "hklmergew_result_viewer.png");

    // The viewer's close button, at the right end of its title bar: the form comes back, and
    // Exit ends the program.
    ASSERT_TRUE(screen.Click(bar.right - 10, (bar.top + bar.bottom) / 2));
    EXPECT_TRUE(screen.Wait_For_Window(Main_Title, 10, true));
    const QImage back = screen.Wait_For([&](const QImage& shot) { return bool(Find_Text(shot, "CodeFile", form_labels)); });
    ASSERT_TRUE(Find_Text(back, "CodeFile", form_labels)) << "the form did not come back";
    EXPECT_TRUE(Find_Text(back, "Work Directory:", status));
    ASSERT_TRUE(screen.Click_Text(back, "Exit", toolbar));
    EXPECT_EQ(screen.Program().Wait_For_End(std::chrono::seconds(10)), 0) << test_support::Read_File("stderr.txt");
    // The form stepped aside and back without the kit's complaints about its place.
    EXPECT_EQ(test_support::Read_File("stderr.txt").find("Negative sizes"), std::string::npos);
}

}  // namespace
