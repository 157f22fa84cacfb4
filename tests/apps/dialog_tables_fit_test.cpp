// The dialog tables of the window programs, built as the kit builds them on a screen of
// 1280 x 1024 pixels (the offscreen platform with a screen of that size): each dialog fits the
// room a desktop leaves it, and every push button of the page it opens on is whole in its
// picture, its label inside. One test per program registers the tables the program declares at
// its start (and, for the editor, those its section buttons open).
#include "editor/editor_main.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/window/window_kit_binding.hpp"
#include "tests/support/files.hpp"
#include "tests/support/screen_pixels.hpp"
#include "tools/extincto/ui/extincto_program.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"
#include "viewers/structure3d/ui/viewer_dialogs.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The offscreen platform with one screen of 1280 x 1024 pixels, started once for the tests of
// this file (the other test files of the program run their programs without it).
class Dialogs_Fit_The_Screen : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        const fs::path config = fs::temp_directory_path() / ("screen_1280x1024_" + std::to_string(::getpid()) + ".json");
        test_support::Write_File(config, R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280,
            "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
        static int argc = 1;
        static char name[] = "dialog_tables_fit_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Gui::Start_Application(argc, argv, "dialog_tables_fit_test"));
        fs::remove(config);
    }
    static void TearDownTestSuite() { Gui::End_Application(); }
};

QImage Picture(const Graphics::Image& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                  QImage::Format_ARGB32)
        .convertToFormat(QImage::Format_RGB32);
}

// Every dialog registered now, loaded afresh from its table.
void Expect_Every_Dialog_Fits() {
    int screen_width = 0, screen_height = 0;
    Gui::Screen_Size(screen_width, screen_height);
    ASSERT_EQ(screen_width, 1280);
    ASSERT_EQ(screen_height, 1024);
    const std::vector<int> numbers = Gui::Registered_Dialogs();
    ASSERT_FALSE(numbers.empty());
    for (const int number : numbers) {
        const Gui::Dialog_Table table = *Gui::Registered_Table(number);
        SCOPED_TRACE("dialog " + std::to_string(number) + " \"" + table.title + "\"");
        ASSERT_TRUE(Gui::Load_Dialog(number));
        const QImage picture = Picture(Gui::Dialog_Picture(number));
        // The screen less a desktop's title bar and borders.
        EXPECT_LE(picture.width(), 1280 - 16);
        EXPECT_LE(picture.height(), 1024 - 48);
        int buttons = 0;
        for (const Gui::Control& c : table.controls)
            if (c.kind == Gui::Control_Kind::Push_Button && c.tab <= 1) ++buttons;
        const std::vector<QRect> found = test_support::Find_Push_Buttons(picture);
        EXPECT_EQ(int(found.size()), buttons) << "push buttons not whole in the dialog's picture";
        for (const QRect& b : found)
            EXPECT_TRUE(test_support::Label_Fits(picture, b)) << "a label cut at " << b.x() << ", " << b.y();
        Gui::Unload_Dialog(number);
    }
}

TEST_F(Dialogs_Fit_The_Screen, Wrefx) {
    ASSERT_TRUE(Refinement_Window::Register_Sequential_Dialog());
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Tesseron) {
    Tesseron::Register_Toolbar_Dialogs();
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Nexalogui) {
    Nexalogui::Register_Form_Dialogs();
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Halbus) {
    Halbus::Register_Halbus_Dialogs();
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Scenexa) {
    Scenexa::Install_Viewer_Resources();
    Scenexa::Load_Viewer_Dialogs();
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Symtabler) {
    ASSERT_TRUE(Symtabler::Open_Main_Window());
    Expect_Every_Dialog_Fits();
}

TEST_F(Dialogs_Fit_The_Screen, Extincto) {
    ASSERT_TRUE(Gui::Register_Dialog(Extincto::Check_Dialog_Table()));
    Expect_Every_Dialog_Fits();
}

// The editor's main dialog, and the dialogs of its seven section buttons on the bundled
// example's job (each answered with Cancel by the scripted person).
TEST_F(Dialogs_Fit_The_Screen, Tabex) {
    test_support::Scratch_Directory dir("dialogs_fit_tabex", true);
    for (const char* name : {"pbso4.rcf", "pbso4.dat"})
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / ".." / ".." / ".." / "examples" / "pbso4" / name, name);
    Editor::Install_Editor_Message_Boxes();
    Gui::Install_Script({});
    Editor::Open_Editor_Main_Window();
    Editor::Shell_Part().File_State.Job_Code = "pbso4";
    Editor::Load_Control_File();
    for (const int button : Editor::Section_Buttons) {
        Gui::Scripted_Answer cancel;
        cancel.exit_button = 2;
        Gui::Install_Script({}, {cancel, cancel, cancel});
        Editor::Run_Section_Button(button);
    }
    Gui::Remove_Script();
    Expect_Every_Dialog_Fits();
}

}  // namespace
