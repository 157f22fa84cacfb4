// The main window: its menu and tool bar, Exit and closing with unsaved edits, help in its two
// forms, the working-directory button and the settings read at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "nexalogui_test_folder.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/installed_tree.hpp"

namespace {

using namespace Nexalogui;
namespace fs = std::filesystem;
namespace C = Commands;
class NexaloMain : public Nexalogui_Test::Window_Folder {};

TEST_F(NexaloMain, TheWindowHasItsMenuToolBarAndStatusParts) {
    EXPECT_EQ(Gui::Root_Title(), "Nexalo GU-Interface");
    std::set<int> numbers;
    for (const Gui::Menu_State& item : Gui::Menu_States()) numbers.insert(item.number);
    // The set folds repeated numbers, so a count of 1 shows that the command is present among the
    // menu items, not that it stands there once.
    for (int command : {C::New, C::Open, C::Import_Cif, C::Save, C::Save_As, C::Exit, C::Run, C::Run_Vesta, C::Bvs_Files,
                        C::Trcf_Files, C::Summary_File, C::Help, C::Exit_Bar, C::View_Calculations, C::Edit_Input_File})
        EXPECT_EQ(numbers.count(command), 1u) << command;
    EXPECT_EQ(Gui::Shown_Tool_Bars().front(), Main_Tool_Bar);
    EXPECT_EQ(Gui::Status_Part_Widths().size(), 3u);
    // An unknown command changes nothing.
    const std::vector<std::string> before = Form_Contents();
    // The number 40999 stands for a command that the window doesn't know. True means that the
    // program goes on, and the form's contents are compared before and after.
    EXPECT_TRUE(Handle_Main_Message(Gui_Test::Command_Message(40999)));
    EXPECT_EQ(Form_Contents(), before);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(NexaloMain, ExitAndCloseAskBeforeUnsavedEditsAreDropped) {
    // One way of ending the program. The answer is the button pressed in the question box, with 0
    // where no question is expected, and saved tells whether job.lmk must exist afterwards.
    struct Case {
        const char* name;
        Gui::Message message;
        bool edited;
        int answer;     // 1 Yes, 2 No, 3 Cancel
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"exit, unedited", Gui_Test::Command_Message(C::Exit), false, 0, true, false},
        {"exit, save first", Gui_Test::Command_Message(C::Exit), true, 1, true, true},
        {"exit bar, drop", Gui_Test::Command_Message(C::Exit_Bar), true, 2, true, false},
        {"close, cancel", Gui_Test::Close_Message(), true, 3, false, false},
        {"close, save first", Gui_Test::Close_Message(), true, 1, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts without job.lmk, so the file found afterwards can only come from this
        // case's own save. Showing the reset input also clears the edit mark, which a cancelled
        // close leaves set for the next case.
        fs::remove(root_ / "job.lmk");
        Reset_Input();
        Show_Input();
        Script({}, {Gui_Test::Button_Answer(c.answer)});
        // The edits come after Show_Input, because showing the form clears its edit mark. The code
        // "job" gives the saved file its name, job.lmk.
        if (c.edited) {
            Type(Form::Code, "job");
            Type(Form::Title, "unsaved");
        }
        // Handle_Main_Message returns false when the program is to end, hence the negation.
        // "close, cancel" has ends false and so expects true, with one box shown and no file
        // written.
        EXPECT_EQ(Handle_Main_Message(c.message), !c.ends) << c.name;
        EXPECT_EQ(Gui_Test::Box_Texts(Program_Title).size(), c.edited ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(root_ / "job.lmk"), c.saved) << c.name;
    }
    // Yes with a save that fails keeps the program running.
    Script({}, {Gui_Test::Button_Answer(1)});
    // The case before ended with a save, so the form is edited afresh to bring the question up
    // again. The blank code is what makes the save after Yes fail, and Exit then returns true.
    Type(Form::Code, "");
    Type(Form::Title, "still unsaved");
    EXPECT_TRUE(Handle_Main_Message(Gui_Test::Command_Message(C::Exit)));
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{"Codefil is not defined"});
}

TEST_F(NexaloMain, HelpOpensTheHtmlFileNamedByItsForm) {
    // Without an installation directory: the page the build rendered.
    Handle_Main_Message(Gui_Test::Command_Message(C::Help));
    const std::string rendered = runtime::Help_Page(Nexalogui_Document);
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{rendered});
    // The list is emptied so that the last check sees the two later requests alone, in their
    // order.
    Gui::Record().help_opened.clear();

    // The two names differ only in the case of the first letter. The menu command opens
    // Nexalo.html and the form's button nexalo.html, so the recorded paths tell the two ways
    // apart.
    test_support::Write_File(root_ / "inst" / "Html" / "Nexalo.html", "<html>menu</html>");
    test_support::Write_File(root_ / "inst" / "Html" / "nexalo.html", "<html>button</html>");
    Window_Part().Program_State.installation_directory = (root_ / "inst").string();
    Handle_Main_Message(Gui_Test::Command_Message(C::Help));
    Gui::Message button;
    button.kind = Gui::Message_Kind::Button;
    button.dialog = Form_Dialog;
    button.value = Form::Help_Button;
    Handle_Main_Message(button);
    EXPECT_EQ(Gui::Recorded().help_opened, (std::vector<std::string>{(root_ / "inst" / "Html" / "Nexalo.html").string(),
                                                                     (root_ / "inst" / "Html" / "nexalo.html").string()}));
}

TEST_F(NexaloMain, BrowseMakesTheChosenFolderCurrentAndACancelLeavesItBlank) {
    fs::create_directories(root_ / "work");
    Gui::Message browse;
    browse.kind = Gui::Message_Kind::Button;
    browse.dialog = Form_Dialog;
    browse.value = Form::Browse;
    // The answers are used in order: the first Browse gets the folder, the second an empty name,
    // which stands for a cancel.
    Script({}, {Gui_Test::File_Answer((root_ / "work").string()), Gui_Test::File_Answer("")});
    Handle_Main_Message(browse);
    EXPECT_EQ(fs::current_path(), root_ / "work");
    EXPECT_EQ(Field(Form::Working_Directory), (root_ / "work").string());
    Handle_Main_Message(browse);
    EXPECT_EQ(Field(Form::Working_Directory), "");
    EXPECT_EQ(fs::current_path(), root_ / "work");
    // A blank field leaves the directory at the next check; a folder typed there is entered.
    Read_Dialog_Input();
    EXPECT_EQ(fs::current_path(), root_ / "work");
    // The current directory is still "work" here, so moving to root_ shows that the typed text was
    // read and entered.
    Type(Form::Working_Directory, root_.string());
    Read_Dialog_Input();
    EXPECT_EQ(fs::current_path(), root_);
    // This folder was never created, so the read sets the error flag and shows a box. Script was
    // called once in this test, so the single box also shows that the reads before it reported
    // nothing.
    Type(Form::Working_Directory, (root_ / "gone").string());
    Read_Dialog_Input();
    EXPECT_TRUE(Job_Part().Nexalo_Input.error_flag);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message").size(), 1u);
}

TEST_F(NexaloMain, TheVestaPathComesFromTheSuitesSettingsFile) {
    // The VESTA line has blanks on both sides of its equals sign and follows another key. The path
    // expected below comes without them. The file must be written before Take_Program_Settings
    // reads it.
    test_support::Write_File(root_ / "home" / ".vpf" / "tesseron.set", "LastDirectory = /tmp\nVESTA =  /opt/VESTA/VESTA\n");
    Take_Program_Settings();
    EXPECT_EQ(Window_Part().Program_State.system_tag, "LINU");
    EXPECT_EQ(Window_Part().Program_State.settings_file, (root_ / "home" / ".vpf" / "tesseron.set").string());
    EXPECT_EQ(Window_Part().Program_State.vesta_path, "/opt/VESTA/VESTA");
}

}  // namespace
