// tabex as a person sees it: the built program started on the bundled example's control file on
// a private X display of 1280 x 1024 pixels, and what the screen shows. The main window shows
// the job's picture above the section buttons; the Refinement Information dialog, opened with
// its section button, fits the screen with every button whole and usable.
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

#include <QColor>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using test_support::Find_Push_Buttons;
using test_support::Label_Fits;
using test_support::Screen_Program;

constexpr const char* Main_Title = "Editor of RCF Files";

// The bundled example in a folder named after it, and tabex started on its control file.
class Tabex_Screen : public ::testing::Test {
protected:
    test_support::Example_Folder dir{"pbso4"};
    std::unique_ptr<Screen_Program> run;

    void SetUp() override {
        for (const char* name : {"pbso4.rcf", "pbso4.dat"})
            fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "pbso4" / name, name);
        fs::create_directories("home");
        run = std::make_unique<Screen_Program>(REFINORA_PROGRAM, std::vector<std::string>{"pbso4.rcf"},
                                               dir.path() / "home");
        if (!run->Problem().empty()) GTEST_SKIP() << run->Problem();
    }
};

// The section buttons of the main window: seven, one below the other at the left.
std::vector<QRect> Section_Buttons(const QImage& window) {
    std::vector<QRect> buttons;
    for (const QRect& b : Find_Push_Buttons(window))
        if (b.left() < window.width() / 4 && b.width() > 100) buttons.push_back(b);
    return buttons;
}

// What the main window shows: its section buttons, the red and blue atoms of the job's picture
// above them, and the text of the descriptions beside them.
struct Main_View {
    std::vector<QRect> sections;
    bool labels_fit = false;
    int red = 0, blue = 0, descriptions = 0;
    bool Drawn() const { return sections.size() == 7 && labels_fit && red > 300 && blue > 300 && descriptions > 2000; }
};

Main_View Read_Main_View(const QImage& window) {
    Main_View view;
    view.sections = Section_Buttons(window);
    if (view.sections.empty()) return view;
    view.labels_fit = std::all_of(view.sections.begin(), view.sections.end(),
                                  [&](const QRect& b) { return Label_Fits(window, b); });
    const QRect picture(0, 0, window.width(), view.sections.front().top());
    view.red = test_support::Count_Pixels(window, picture, [](QRgb c) { return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90; });
    view.blue = test_support::Count_Pixels(window, picture, [](QRgb c) { return qBlue(c) > 140 && qRed(c) < 80 && qGreen(c) < 120; });
    const QRect descriptions(view.sections.front().right() + 4, view.sections.front().top(), window.width(),
                             view.sections.back().bottom() - view.sections.front().top());
    view.descriptions = test_support::Count_Pixels(window, descriptions, test_support::Text_Pixel);
    return view;
}

bool Main_Window_Drawn(const Screen_Program::Look& look) { return Read_Main_View(look.picture).Drawn(); }

TEST_F(Tabex_Screen, TheMainWindowShowsTheJobPictureAndTheSectionButtons) {
    const std::optional<Screen_Program::Look> main = run->Look_At(Main_Title, Main_Window_Drawn);
    ASSERT_TRUE(main) << test_support::Read_File("stderr.txt");
    EXPECT_TRUE(run->Screen().Area().contains(main->window.place)) << "the window reaches off the screen";
    const QImage& window = main->picture;

    // General, Patterns, Phases, Refinement, Constraints, Box/Restraints and Output, each with
    // its label inside.
    const Main_View view = Read_Main_View(window);
    const std::vector<QRect>& sections = view.sections;
    ASSERT_EQ(sections.size(), 7u);
    for (const QRect& b : sections) EXPECT_TRUE(Label_Fits(window, b)) << "a section label is cut";
    // Above them the job's picture (the editor's own when the job has none): red and blue atoms
    // of a lattice.
    EXPECT_GT(view.red, 300);
    EXPECT_GT(view.blue, 300);
    // The descriptions beside the buttons are written out.
    EXPECT_GT(view.descriptions, 2000);
    test_support::Keep_Picture(test_support::Without_Status_Bar(window), "tabex_main_window.png");
}

TEST_F(Tabex_Screen, TheRefinementInformationDialogFitsTheScreenWithAllItsButtons) {
    const std::optional<Screen_Program::Look> main = run->Look_At(Main_Title, Main_Window_Drawn);
    ASSERT_TRUE(main) << test_support::Read_File("stderr.txt");
    const std::vector<QRect> sections = Section_Buttons(main->picture);
    ASSERT_EQ(sections.size(), 7u);
    run->Screen().Click(main->window, sections[3].center().x(), sections[3].center().y());

    // Background, Instrumental, Micro-Absorption, Atoms, Prop. Vectors, Profile, Micro-Structure,
    // HKL Shifts, Further Parameters, OK and Cancel: all whole on the screen, labels inside.
    const auto all_buttons = [](const Screen_Program::Look& seen) {
        const std::vector<QRect> buttons = Find_Push_Buttons(seen.picture);
        return buttons.size() == 11u && std::all_of(buttons.begin(), buttons.end(),
                                                    [&](const QRect& b) { return Label_Fits(seen.picture, b); });
    };
    const std::optional<Screen_Program::Look> shown = run->Look_At("Refinement Information", all_buttons);
    ASSERT_TRUE(shown);
    const test_support::Screen_Window& dialog = shown->window;
    EXPECT_TRUE(run->Screen().Area().contains(dialog.place))
        << "the dialog reaches off the screen: " << dialog.place.y() << " to " << dialog.place.bottom();
    const QImage& picture = shown->picture;
    const std::vector<QRect> buttons = Find_Push_Buttons(picture);
    ASSERT_EQ(buttons.size(), 11u);
    for (const QRect& b : buttons) EXPECT_TRUE(Label_Fits(picture, b)) << "a button's label is cut";
    test_support::Keep_Picture(picture, "tabex_refinement_information.png");

    // OK, the lowest button at the left, ends the dialog.
    const QRect ok = *std::min_element(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(-a.top(), a.left()) < std::make_pair(-b.top(), b.left());
    });
    run->Screen().Click(dialog, ok.center().x(), ok.center().y());
    EXPECT_TRUE(run->Wait_Until_Gone("Refinement Information")) << "OK did not end the dialog";
    EXPECT_TRUE(run->Program().Running());
}

constexpr int Status_Height = 24;
constexpr const char* Viewer_Caption = "External Tabex Text Editor";

// A file of the job opened in the built-in viewer, its close button pressed: the viewer takes the
// main window's client area, large enough to read the file in, while the main window says that it
// waits for it; closed, it gives the main window back.
TEST_F(Tabex_Screen, TheViewerOfTheControlFileTakesTheWindowAndTheWindowSaysSo) {
    // The main window, with the RCF button drawn on its tool bar below the menu bar.
    const std::optional<Screen_Program::Look> main = run->Look_At(Main_Title, [](const Screen_Program::Look& seen) {
        return Main_Window_Drawn(seen) && test_support::Find_Text(seen.picture, "RCF", QRect(0, 20, seen.picture.width(), 35));
    });
    ASSERT_TRUE(main) << test_support::Read_File("stderr.txt");
    const QRect area = main->window.place;

    // "RCF", on the tool bar below the menu bar: the control file in the viewer.
    const QRect tool_bar(area.x(), area.y() + 20, area.width(), 35);
    ASSERT_TRUE(run->Click_Text(main->screen, "RCF", tool_bar)) << "no RCF button";
    const QRect client(area.x(), area.y() + 55, area.width(), area.height() - 55 - Status_Height);
    const QRect status(area.x(), area.y() + area.height() - Status_Height, area.width(), Status_Height);
    const auto viewer_shown = [&](const QImage& shot) {
        return test_support::Find_Text_Viewer(shot, client, Viewer_Caption, 3000) &&
               test_support::Find_Text(shot, "close the External Tabex Text Editor to go back to the main window", status);
    };
    const QImage shown = run->Wait_For_Screen(viewer_shown);
    ASSERT_TRUE(viewer_shown(shown)) << "no viewer";
    const test_support::Text_Viewer viewer = *test_support::Find_Text_Viewer(shown, client, Viewer_Caption, 3000);
    const test_support::Title_Bar& bar = viewer.bar;
    test_support::Expect_Readable_Viewer(viewer, area);
    // While the viewer is open the window takes no command, and its title says so.
    EXPECT_TRUE(run->Wait_For_Window("Editor of RCF Files - close the External Tabex Text Editor to go on"));

    // Its close button, at the right end of its title bar: the main window's sections come back.
    ASSERT_TRUE(run->Screen().Click_At(QPoint(bar.right - 10, (bar.top + bar.bottom) / 2)));
    const std::optional<Screen_Program::Look> back = run->Look_At(Main_Title, Main_Window_Drawn);
    ASSERT_TRUE(back) << "the main window's title did not come back";
    EXPECT_EQ(Read_Main_View(back->picture).sections.size(), 7u) << "the sections did not come back";
    EXPECT_TRUE(run->Program().Running());
}

}  // namespace
