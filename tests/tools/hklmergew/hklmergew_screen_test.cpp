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
#include "tests/support/screen_program.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Find_Text;
using test_support::Screen_Program;

const fs::path Hklmerge_Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "hklmerge" / "data";

constexpr const char* Main_Title = "GUI Hklmerge Program";
constexpr const char* Waiting_Title = "GUI Hklmerge Program - close the Hklmerge Text Editor to go on";

constexpr int Status_Height = 24;

TEST(HklmergewScreen, TheResultViewerTakesTheWindowAndTheWindowSaysSo) {
    test_support::Example_Folder dir("twin");
    for (const char* name : {"twin.hkm", "twin.col"}) fs::copy_file(Hklmerge_Data / name, name);
    Screen_Program screen(HKLMERGEW_PROGRAM, {"twin.hkm"}, dir.path(), {{"REFINORA", std::nullopt}});
    if (!screen.Problem().empty()) GTEST_SKIP() << screen.Problem();

    // The form, once its labels are drawn.
    const auto form_shown = [](const QImage& picture) {
        return bool(Find_Text(picture, "CodeFile", QRect(0, 50, 200, 40)));
    };
    // The tool bar below the menu bar, with its Run button drawn.
    const auto run_shown = [](const QImage& picture) {
        return bool(Find_Text(picture, "Run", QRect(0, 20, picture.width(), 30)));
    };
    const std::optional<Screen_Program::Look> form = screen.Look_At(
        Main_Title, [&](const Screen_Program::Look& seen) { return form_shown(seen.picture) && run_shown(seen.picture); });
    ASSERT_TRUE(form) << test_support::Read_File("stderr.txt");
    const QRect area = form->window.place;
    // Whole on the screen of 1280 x 1024 pixels.
    EXPECT_TRUE(screen.Screen().Area().contains(area)) << area.x() << ", " << area.y() << ", " << area.width() << " x " << area.height();
    ASSERT_TRUE(form_shown(form->picture)) << "no form";
    test_support::Keep_Picture(test_support::Without_Status_Bar(form->picture), "hklmergew_main_window.png");

    // Run, on the toolbar below the menu bar: hklmerge runs and its listing is shown.
    const QRect toolbar(area.x(), area.y() + 20, area.width(), 30);
    ASSERT_TRUE(screen.Click_Text(form->screen, "Run", toolbar));
    const QRect client(area.x(), area.y() + 50, area.width(), area.height() - 50 - Status_Height);
    const QRect status(area.x(), area.y() + area.height() - Status_Height, area.width(), Status_Height);
    // The viewer's title bar with its caption, its listing drawn in the pane, and the status bar
    // saying that the window waits.
    const auto viewer_shown = [&](const QImage& shot) {
        return test_support::Find_Text_Viewer(shot, client, "Hklmerge Text Editor", 3000) &&
               Find_Text(shot, "close the Hklmerge Text Editor to go back to the form", status);
    };
    const QImage shown = screen.Wait_For_Screen(viewer_shown);
    ASSERT_TRUE(viewer_shown(shown)) << "no result viewer";
    const test_support::Text_Viewer viewer = *test_support::Find_Text_Viewer(shown, client, "Hklmerge Text Editor", 3000);
    const test_support::Title_Bar& bar = viewer.bar;
    EXPECT_TRUE(fs::exists("twin.out"));
    // The viewer stands whole in the window and is large enough to read the listing in.
    test_support::Expect_Readable_Viewer(viewer, area);

    // While the viewer is open the window takes no command, and it says so.
    EXPECT_TRUE(screen.Wait_For_Window(Waiting_Title));
    EXPECT_TRUE(Find_Text(shown, "close the Hklmerge Text Editor to go back to the form", status));
    test_support::Keep_Picture(test_support::Without_Status_Bar(shown.copy(area)), "hklmergew_result_viewer.png");

    // The viewer's close button, at the right end of its title bar: the form comes back, and
    // Exit ends the program.
    ASSERT_TRUE(screen.Screen().Click_At(QPoint(bar.right - 10, (bar.top + bar.bottom) / 2)));
    EXPECT_TRUE(screen.Wait_For_Window(Main_Title));
    const auto form_back = [&](const QImage& shot) {
        return form_shown(shot.copy(area)) && Find_Text(shot, "Work Directory:", status) && Find_Text(shot, "Exit", toolbar);
    };
    const QImage back = screen.Wait_For_Screen(form_back);
    ASSERT_TRUE(form_shown(back.copy(area))) << "the form did not come back";
    EXPECT_TRUE(Find_Text(back, "Work Directory:", status));
    ASSERT_TRUE(screen.Click_Text(back, "Exit", toolbar));
    EXPECT_EQ(screen.Program().Wait_For_End(test_support::Screen_Wait), 0) << test_support::Read_File("stderr.txt");
    // The form stepped aside and back without the kit's complaints about its place.
    EXPECT_EQ(test_support::Read_File("stderr.txt").find("Negative sizes"), std::string::npos);
}

}  // namespace
