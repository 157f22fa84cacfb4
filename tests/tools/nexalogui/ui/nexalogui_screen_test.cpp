// nexalogui as a person sees it: the built program started on the bundled keyword file of
// alpha-quartz on a private X display of 1280 x 1024 pixels. The main window, whose form is
// taller than the screen, fits the screen: the form scrolls below the banner, the fields show
// the job and the Browse button stays whole.
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

#include <QColor>

namespace {

namespace fs = std::filesystem;

bool Near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) + std::abs(qGreen(c) - g) + std::abs(qBlue(c) - b) < 12;
}

// What the main window shows: both blues of the banner, the form's text on light fields, and its
// push buttons.
struct Main_View {
    int dark_blue = 0, light_blue = 0, form_text = 0, form_light = 0;
    std::vector<QRect> buttons;
    bool Drawn(const QImage& window) const {
        return dark_blue > 20000 && light_blue > 10000 && form_text > 3000 && form_light > 50000 && buttons.size() == 1u &&
               buttons.front().left() > window.width() / 2 && test_support::Label_Fits(window, buttons.front());
    }
};

Main_View Read_Main_View(const QImage& window) {
    Main_View view;
    const QRect all = window.rect();
    view.dark_blue = test_support::Count_Pixels(window, all, [](QRgb c) { return Near(c, 18, 52, 110); });
    view.light_blue = test_support::Count_Pixels(window, all, [](QRgb c) { return Near(c, 40, 110, 190); });
    const QRect form(0, window.height() / 6, window.width(), window.height() / 2);
    view.form_text = test_support::Count_Pixels(window, form, test_support::Text_Pixel);
    view.form_light = test_support::Count_Pixels(window, form, [](QRgb c) { return qGray(c) > 250; });
    view.buttons = test_support::Find_Push_Buttons(window);
    return view;
}

TEST(Nexalogui_Screen, TheMainWindowFitsTheScreenWithTheBannerTheFormAndItsButton) {
    test_support::Example_Folder dir("quartz");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", "quartz.lmk");
    test_support::Screen_Program run(REFINORA_PROGRAM, {"quartz.lmk"}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    const std::optional<test_support::Screen_Program::Look> main = run.Look_At(
        Nexalogui::Program_Title,
        [](const test_support::Screen_Program::Look& seen) { return Read_Main_View(seen.picture).Drawn(seen.picture); });
    ASSERT_TRUE(main) << test_support::Read_File("stderr.txt");
    // Inside the screen, with room left for a desktop's title bar.
    EXPECT_TRUE(run.Screen().Area().contains(main->window.place));
    EXPECT_LE(main->window.place.height(), run.Screen().Area().height() - 40);
    const QImage& window = main->picture;

    const Main_View view = Read_Main_View(window);

    // Both blues of the banner.
    EXPECT_GT(view.dark_blue, 20000);
    EXPECT_GT(view.light_blue, 10000);
    // Below it the form with the job's code, title, group, cell and atoms typed in: text on light
    // fields.
    EXPECT_GT(view.form_text, 3000);
    EXPECT_GT(view.form_light, 50000);
    // The Browse button of the working directory, whole and labelled.
    const std::vector<QRect>& buttons = view.buttons;
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_GT(buttons.front().left(), window.width() / 2);
    EXPECT_TRUE(test_support::Label_Fits(window, buttons.front()));
    test_support::Keep_Picture(window, "nexalogui_main_window.png");
}

constexpr int Status_Height = 24;

// The keyword file opened with "Edit" in the text viewer, its close button pressed: the viewer
// takes the main window's client area, large enough to read the file in, while the main window
// says that it waits for it; closed, it gives the form back.
TEST(Nexalogui_Screen, TheTextViewerTakesTheWindowAndTheWindowSaysSo) {
    test_support::Example_Folder dir("quartz");
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", "quartz.lmk");
    test_support::Screen_Program run(REFINORA_PROGRAM, {"quartz.lmk"}, dir.path());
    if (!run.Problem().empty()) GTEST_SKIP() << run.Problem();
    const auto form_drawn = [](const test_support::Screen_Program::Look& seen) {
        return Read_Main_View(seen.picture).Drawn(seen.picture);
    };
    // The form, with the Edit button drawn on the tool bar below the menu bar.
    const std::optional<test_support::Screen_Program::Look> main =
        run.Look_At(Nexalogui::Program_Title, [&](const test_support::Screen_Program::Look& seen) {
            return form_drawn(seen) && test_support::Find_Text(seen.picture, "Edit", QRect(0, 20, seen.picture.width(), 35));
        });
    ASSERT_TRUE(main) << test_support::Read_File("stderr.txt");
    const QRect area = main->window.place;

    // "Edit", on the tool bar below the menu bar: the keyword file in the viewer.
    const QRect tool_bar(area.x(), area.y() + 20, area.width(), 35);
    ASSERT_TRUE(run.Click_Text(main->screen, "Edit", tool_bar)) << "no Edit button";
    const QRect client(area.x(), area.y() + 55, area.width(), area.height() - 55 - Status_Height);
    const QRect status(area.x(), area.y() + area.height() - Status_Height, area.width(), Status_Height);
    const auto viewer_shown = [&](const QImage& shot) {
        return test_support::Find_Text_Viewer(shot, client, Nexalogui::Text_Viewer_Title, 1000) &&
               test_support::Find_Text(shot, "close the Nexalo Text Editor to go back to the form", status);
    };
    const QImage shown = run.Wait_For_Screen(viewer_shown);
    ASSERT_TRUE(viewer_shown(shown)) << "no viewer";
    const test_support::Text_Viewer viewer = *test_support::Find_Text_Viewer(shown, client, Nexalogui::Text_Viewer_Title, 1000);
    const test_support::Title_Bar& bar = viewer.bar;
    test_support::Expect_Readable_Viewer(viewer, area);
    // While the viewer is open the window takes no command, and its title says so.
    EXPECT_TRUE(run.Wait_For_Window(std::string(Nexalogui::Program_Title) + " - close the Nexalo Text Editor to go on"));

    // Its close button, at the right end of its title bar: the form comes back.
    ASSERT_TRUE(run.Screen().Click_At(QPoint(bar.right - 10, (bar.top + bar.bottom) / 2)));
    const std::optional<test_support::Screen_Program::Look> back = run.Look_At(Nexalogui::Program_Title, form_drawn);
    ASSERT_TRUE(back) << "the main window's title did not come back";
    EXPECT_TRUE(form_drawn(*back)) << "the form did not come back";
}

}  // namespace
