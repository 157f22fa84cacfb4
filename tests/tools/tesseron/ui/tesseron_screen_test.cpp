// The toolbar as a person sees it: the built program started on the bundled example's control
// file on a private X display of 1280 x 1024 pixels. A wide, low window inside the screen: the
// menu bar, the row of coloured program buttons and the status bar with the working directory,
// the current code, its type and the date.
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

#include <QColor>

#include <set>

namespace {

namespace fs = std::filesystem;

// A button's colour: saturated enough to be one of the groups' colours, not the window's greys.
bool Button_Colour(QRgb c) { return QColor(c).hsvSaturation() > 120 && QColor(c).value() > 80; }

// What the window shows: the row where the buttons' colours run, the coloured buttons on it and
// their hues, the text of the menu bar above and of the status bar at the foot.
struct Toolbar_View {
    int row = 0, buttons = 0, menu_text = 0, status_text = 0;
    std::set<int> hues;
    bool Drawn() const { return buttons == 19 && hues.size() >= 5u && menu_text > 300 && status_text > 500; }
};

Toolbar_View Read_Toolbar(const QImage& window) {
    Toolbar_View view;
    // The row where the buttons' colours run: one run of colour per coloured button.
    int best = 0;
    for (int y = 0; y < window.height() / 2; ++y) {
        const int n = test_support::Count_Pixels(window, QRect(0, y, window.width(), 1), Button_Colour);
        if (n > best) best = n, view.row = y;
    }
    for (int x = 0; x < window.width();) {
        if (!Button_Colour(window.pixel(x, view.row))) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < window.width() && Button_Colour(window.pixel(x, view.row))) ++x;
        if (x - start >= 10) {
            ++view.buttons;
            view.hues.insert(QColor(window.pixel((start + x) / 2, view.row)).hsvHue() / 30);
        }
    }
    view.menu_text = test_support::Count_Pixels(window, QRect(0, 0, window.width(), view.row - 12), test_support::Text_Pixel);
    view.status_text =
        test_support::Count_Pixels(window, QRect(0, window.height() - 24, window.width(), 24), test_support::Text_Pixel);
    return view;
}

TEST(Tesseron_Screen, TheToolbarShowsItsRowOfProgramButtonsAndTheStatus) {
    test_support::Example_Folder dir("pbso4");
    for (const char* name : {"pbso4.rcf", "pbso4.dat"})
        fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "pbso4" / name, name);
    test_support::Screen_Program run(REFINORA_PROGRAM, {"pbso4.rcf"}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    const std::optional<test_support::Screen_Program::Look> look = run.Look_At(
        "Refinora Suite ToolBar", [](const test_support::Screen_Program::Look& seen) {
            const QImage& window = seen.picture;
            return window.width() >= 1000 && window.width() > 4 * window.height() && Read_Toolbar(window).Drawn();
        });
    ASSERT_TRUE(look) << test_support::Read_File("stderr.txt");
    const QImage& window = look->picture;
    EXPECT_TRUE(run.Screen().Area().contains(look->window.place));
    EXPECT_GE(window.width(), 1000);
    EXPECT_GT(window.width(), 4 * window.height());

    // The row where the buttons' colours run: one run of colour per coloured button (five green
    // data tools, eight blue refinement tools, four orange viewers and calculators, the purple
    // and the teal one; the grey locators and user tools are not counted), in five hues.
    const Toolbar_View view = Read_Toolbar(window);
    EXPECT_EQ(view.buttons, 19);
    EXPECT_GE(view.hues.size(), 5u);
    // The menu bar above the buttons and the status bar at the foot write their texts.
    EXPECT_GT(view.menu_text, 300);
    EXPECT_GT(view.status_text, 500);
    test_support::Keep_Picture(test_support::Without_Status_Bar(window), "tesseron_toolbar.png");
}

}  // namespace
