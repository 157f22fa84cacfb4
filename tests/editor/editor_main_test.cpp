// The main routine's dispatch: every menu command, tool-bar button and button of dialog 181
// reaches its routine, the outside programs and user tools start by argument vector, the help
// pages open, redraws refresh the status bar, and Exit and the close request end the loop.
#include "editor/editor_main.hpp"

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/editor_program.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/editor_settings.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

#include "shell/editor_test_folder.hpp"

#include <algorithm>

namespace {

using namespace Editor;
using Editor_Test::Editor_Folder;
namespace fs = std::filesystem;

// Drives the editor's main routine through a window kit that records instead of acting: a test
// sends in a command, a section button or a whole message, then reads back what was launched,
// shown, enabled or written to the status bar. SetUp opens the main window over a scratch folder
// before each test. The settings, the job and the kit's record are shared state, so a test that
// changes them calls the routine that takes the change up, and empties or resets whatever a later
// check counts.
class EditorMain : public Editor_Folder {
protected:
    void SetUp() override {
        Editor_Folder::SetUp();
        // The help folder exists but starts empty, so a test decides whether help comes from the
        // installation by writing pages into it.
        fs::create_directories(root_ / "install" / "tabex_htman");
        setenv("REFINORA", (root_ / "install").c_str(), 1);
        Read_Editor_Settings();
        Open_Editor_Main_Window();
        Build_User_Tools_Menu();
    }
    // Gives the routine of the first row with this number without running it, or null when no row
    // has it. The tests can so compare addresses and open no dialog.
    static void (*Row(const std::vector<Main_Row>& rows, int number))() {
        for (const Main_Row& row : rows)
            if (row.number == number) return row.run;
        return nullptr;
    }
    // The window is left at the message's default, which the main loop takes as its own; a test of
    // a child window sets it afterwards.
    static Gui::Message Message(Gui::Message_Kind kind, int value = 0, int dialog = 0) {
        Gui::Message m;
        m.kind = kind;
        m.value = value;
        m.dialog = dialog;
        return m;
    }
};

using Routine = void (*)();

// Checks the tables in both directions: the listed numbers lead to the right routines, and no item
// of the built menu is left without a handler.
TEST_F(EditorMain, EachCommandAndButtonReachesItsRoutine) {
    const std::pair<int, Routine> commands[] = {
        {40006, New_Control_File},   {40007, Open_Control_File},      {40041, Close_Control_File},
        {40008, Save_Control_File},  {40009, Save_Control_File_As},   {40036, Reload_Control_File},
        {40022, Print_Job_File},     {40037, Preview_Unsaved_Control_File},
        {40045, Resolution_File_Dialog}, {40021, Show_About_Box},
    };
    for (const auto& [command, routine] : commands) EXPECT_EQ(Row(Main_Command_Rows(), command), routine) << command;
    const std::pair<int, Routine> buttons[] = {
        {1002, Edit_General_Information},
        {1030, Refinement_Information_Dialog},
        {1008, Output_Options_Dialog},
    };
    for (const auto& [button, routine] : buttons) EXPECT_EQ(Row(Main_Button_Rows(), button), routine) << button;
    // Every command of the menu and the tool bar has its row (or is Exit, a view entry or a tool).
    for (const Gui::Menu_State& item : Gui::Menu_States()) {
        const bool view = std::any_of(View_Entries.begin(), View_Entries.end(),
                                      [&](const View_Entry& e) { return e.command == item.number; });
        // Exit has two numbers, and both end the loop in Handle_Main_Message, so neither needs a
        // row here.
        const bool exit = item.number == 40005 || item.number == 40012;
        const bool tool = item.number == 40043;
        EXPECT_TRUE(view || exit || tool || Row(Main_Command_Rows(), item.number) != nullptr) << item.number;
    }
}

TEST_F(EditorMain, OutsideProgramsHelpAndTheBoxesOfTheToolsMenu) {
    Run_Main_Command(40038);
    Run_Main_Command(40039);
    Run_Main_Command(40102);
    // The launches are compared as a whole list, so the order and the absence of further launches
    // count too. A program without arguments is a vector of one word.
    const std::vector<std::vector<std::string>> launched = {{"vernadin"}, {"modalis"}, {"densmap"}};
    EXPECT_EQ(Gui::Recorded().launches, launched);

    Run_Main_Command(40040);
    EXPECT_TRUE(Box_Shown("Information Message", "Sorry! This option is under construction!"));

    // Without pages of its own in the installation folder, the Manual, the main dialog's and a
    // section dialog's Help open the manual the build rendered; the installation's pages open
    // where they exist.
    const fs::path pages = root_ / "install" / "tabex_htman";
    const std::string manual = runtime::Help_Page(Editor_Document);
    ASSERT_FALSE(manual.empty());
    EXPECT_TRUE(fs::is_regular_file(manual));
    Run_Main_Command(40020);
    Run_Section_Button(9);
    Show_Help_Page("dialog_general.htm");
    for (const auto& box : Gui::Recorded().boxes) EXPECT_EQ(box.text.find("Help file not installed"), std::string::npos);
    // Three requests for three different pages all fall back to the one rendered manual.
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>(3, manual));
    // Emptied so that the next comparison sees only the pages opened from the installation.
    Gui::Record().help_opened.clear();
    Write(pages / "index.htm", "<html></html>");
    Write(pages / "dialog_main.htm", "<html></html>");
    Run_Main_Command(40020);
    Run_Section_Button(9);
    const std::vector<std::string> help = {(pages / "index.htm").string(), (pages / "dialog_main.htm").string()};
    EXPECT_EQ(Gui::Recorded().help_opened, help);

    // The browser of the settings opens the help pages, by argument vector.
    Shell_Part().Settings.Browser = "firefox --new-tab";
    // Changing the setting is not enough: the help code uses the browser last handed to it. The
    // second call, after the setting is cleared, takes firefox away again.
    Hand_Browser_To_Help();
    Run_Main_Command(40020);
    Shell_Part().Settings.Browser.clear();
    Hand_Browser_To_Help();
    // Three outside programs came before, so the browser is the fourth launch, at index 3. The
    // assertion stops the test before that index is read if it is missing.
    ASSERT_EQ(Gui::Recorded().launches.size(), 4u);
    EXPECT_EQ(Gui::Recorded().launches[3], (std::vector<std::string>{"firefox", "--new-tab", (pages / "index.htm").string()}));
    // Back to three launches, the count that the identifiers without a row must leave unchanged at
    // the end.
    Gui::Record().launches.pop_back();

    Run_Main_Command(40021);
    EXPECT_EQ(std::count(Gui::Recorded().dialogs_shown.begin(), Gui::Recorded().dialogs_shown.end(), About_Dialog), 1);

    // Identifiers without a row do nothing.
    const std::size_t boxes = Gui::Recorded().boxes.size();
    for (const int nothing : {40014, 40016, 40042, 40044, 40100, 40144, 40200})
        EXPECT_EQ(Run_Main_Command(nothing), Main_Action::Go_On);
    EXPECT_EQ(Gui::Recorded().boxes.size(), boxes);
    EXPECT_EQ(Gui::Recorded().launches.size(), 3u);
}

TEST_F(EditorMain, AProgramThatIsNotInstalledIsReported) {
    // Launches are normally only recorded while a script is installed; here one has to be really
    // tried for the start to fail.
    Gui::Set_Run_Launches_While_Scripted(true);
    // The name is mapped to a program that does not exist, yet the message must still name
    // densmap, the program the user asked for.
    Gui::Map_Program_Name("densmap", "no-such-density-map-viewer");
    Run_Main_Command(40102);
    // Both switches belong to the kit, not to the fixture, so they are put back before the check.
    Gui::Map_Program_Name("densmap", "");
    Gui::Set_Run_Launches_While_Scripted(false);
    EXPECT_TRUE(Box_Shown("Error Message", "The program densmap could not be started: Program not installed"));
}

TEST_F(EditorMain, UserToolsStartTheirOwnCommandLinesByWords) {
    Write(root_ / ".vpf" / "tabex.set", "");
    Shell_Part().Settings.Tool_Count = 10;
    for (int k = 1; k <= 10; ++k) {
        Shell_Part().Settings.Tools[std::size_t(k - 1)].Command_Line = "tool" + std::to_string(k) + " --number " + std::to_string(k);
        Shell_Part().Settings.Tools[std::size_t(k - 1)].Menu_Text = "Tool " + std::to_string(k);
    }
    // Tool 10 tests the splitting: quotes hold words with blanks together and are dropped, and the
    // semicolon is an ordinary character that stays attached to the word before it, giving "a
    // file.dat;".
    Shell_Part().Settings.Tools[9].Command_Line = "\"/opt/my tools/run it\" -f \"a file.dat\"; rm -rf x";
    Build_User_Tools_Menu();
    // The first tool has a number of its own, 40043; the later ones tested follow 40143 + k, so
    // 40146 starts tool 3 and 40153 tool 10.
    Run_Main_Command(40043);
    Run_Main_Command(40146);
    Run_Main_Command(40153);
    const std::vector<std::vector<std::string>> expected = {
        {"tool1", "--number", "1"},
        {"tool3", "--number", "3"},
        {"/opt/my tools/run it", "-f", "a file.dat;", "rm", "-rf", "x"},  // words, never a shell
    };
    EXPECT_EQ(Gui::Recorded().launches, expected);
}

TEST_F(EditorMain, ImportsAndTemplatesSwitchTheJobControlsOnlyWithAPatternAndAPhase) {
    using Refinement_Model::Job;
    for (const int command : {40015, 40017, 40018}) {
        // Switched off again for each command, so that an enabled Save can only come from the
        // command under test and not from the round before.
        Set_File_Menu_State(false);
        Set_Section_Buttons_State(false);
        Job.NPATT = 1;
        // A pattern without a phase is not enough: Save must stay disabled until Nph is 1 as well.
        Job.Nph = 0;
        Run_Main_Command(command);
        EXPECT_FALSE(Gui::Menu_Enabled(Command::Save)) << command;
        Job.Nph = 1;
        Run_Main_Command(command);
        EXPECT_TRUE(Gui::Menu_Enabled(Command::Save)) << command;
        EXPECT_TRUE(Gui::Is_Enabled(Main_Dialog, Patterns_Button)) << command;
        EXPECT_EQ(Gui::Status_Text(2), "Phases:  1");
    }
}

TEST_F(EditorMain, ViewEntriesAndTheRunUpdateTheViewMenu) {
    Shell_Part().File_State.Job_Code = "pbso4";
    Shell_Part().Settings.Editor = "viewer";
    // Each entry opens the job code plus its extension, such as pbso4.sum, with the editor of the
    // settings.
    for (const View_Entry& entry : View_Entries) Write(root_ / ("pbso4." + std::string(entry.extension)), "x\n");
    for (const View_Entry& entry : View_Entries) Run_Main_Command(entry.command);
    ASSERT_EQ(Gui::Recorded().launches.size(), View_Entries.size());
    for (std::size_t k = 0; k < View_Entries.size(); ++k)
        EXPECT_EQ(Gui::Recorded().launches[k], (std::vector<std::string>{"viewer", "pbso4." + std::string(View_Entries[k].extension)}));

    // With the summary gone, the menu update after the run must disable its entry, 40024, while
    // 40025, whose file is still there, stays enabled.
    fs::remove(root_ / "pbso4.sum");
    // The run works on a job read from its control file: saved, refined, read again.
    fs::copy_file(std::string(REFINORA_RCF_DATA) + "/xray_one_phase.rcf", root_ / "pbso4.rcf",
                  fs::copy_options::overwrite_existing);
    Load_Control_File();
    ASSERT_EQ(Shell_Part().File_State.Job_Code, "pbso4");
    Run_Main_Command(Command::Run_Refinora);
    EXPECT_EQ(Gui::Recorded().launches.back().front(), "refx");
    EXPECT_FALSE(Gui::Menu_Enabled(40024));
    EXPECT_TRUE(Gui::Menu_Enabled(40025));
}

TEST_F(EditorMain, SectionDialogsRedrawsAndTheEndOfTheLoop) {
    Refinement_Model::Job.NPATT = 2;
    for (const int button : {1004, 1005, 1457, 1006}) {
        // The marker text shows whether the status bar was rewritten: two patterns must turn it
        // into "Profiles:  2", and an ignored message leaves it standing.
        Gui::Set_Status_Text(1, "stale");
        Handle_Main_Message(Message(Gui::Message_Kind::Button, button, Main_Dialog));
        EXPECT_EQ(Gui::Status_Text(1), "Profiles:  2") << button;
    }
    // A button of another dialog is not the main dialog's.
    Gui::Set_Status_Text(1, "stale");
    // The same button number from dialog 107 must not be taken for the main dialog's.
    Handle_Main_Message(Message(Gui::Message_Kind::Button, 1004, 107));
    EXPECT_EQ(Gui::Status_Text(1), "stale");
    for (const Gui::Message_Kind kind : {Gui::Message_Kind::Expose, Gui::Message_Kind::Resize}) {
        Gui::Set_Status_Text(1, "stale");
        EXPECT_EQ(Handle_Main_Message(Message(kind)), Main_Action::Go_On);
        EXPECT_EQ(Gui::Status_Text(1), "Profiles:  2");
    }
    EXPECT_EQ(Handle_Main_Message(Message(Gui::Message_Kind::Command, 40012)), Main_Action::End);
    EXPECT_EQ(Handle_Main_Message(Message(Gui::Message_Kind::Command, 40005)), Main_Action::End);
    EXPECT_EQ(Handle_Main_Message(Message(Gui::Message_Kind::Close_Request)), Main_Action::End);
    // A child window's close request is not the program's end.
    Gui::Message child = Message(Gui::Message_Kind::Close_Request);
    child.window = 3;
    EXPECT_EQ(Handle_Main_Message(child), Main_Action::Go_On);
}

}  // namespace
