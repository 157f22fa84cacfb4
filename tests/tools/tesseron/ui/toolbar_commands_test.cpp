// The toolbar's commands through the scripted person: the argument vector and folder of every
// program it starts, with and without a current code, programs that are not installed, user
// tools, editor, terminal, file manager, web and help pages, the file types and the current
// file, the working directory, and the message loop's end.
#include "toolbar_ui_test_support.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"

namespace {

using namespace Tesseron_Test;
using namespace Tesseron;

// Adds a shortcut for the current code to the shared fixture. The tests send command numbers to
// Dispatch_Toolbar_Command and compare what was recorded: launches, boxes, menus and status texts.
class ToolbarCommands : public Toolbar_Ui {
protected:
    // Writes the state directly, past the file dialog, and does not look whether the control file
    // exists. That lets a test name a code that has no files.
    void Current_Code(const std::string& code) {
        State().code_file = code;
        State().file_name = code + ".rcf";
    }
};

TEST_F(ToolbarCommands, EveryProgramStartsByItsVectorInTheWorkingDirectory) {
    // A program gets its file as an argument only if that file is there, so one is made for each
    // ending used in the table.
    for (const char* ending : {".hkm", ".lmlr", ".lmk", ".dic", ".rcf", ".inp", ".bin", ".smb", ".sat", ".prf", ".cif"})
        Touch(work_ + "lamo" + ending);
    const std::string I = install_;
    // The expected argument vectors of one command. An element is one argument, so a path with
    // blanks would still be a single element.
    struct Case {
        int command;
        Vector with_code, without_code;
    };
    // Console programs run behind the prefix, whose "xterm -e" becomes two elements, with their
    // full path in the installation; window programs go by bare name, VESTA by the path from the
    // settings. 40007, 40113 and 40115 take no file even with a code: 40067 and 40113 start the
    // same vernadin, the first with lamo.lmk and the second without.
    const std::vector<Case> cases = {
        {40006, {"hklmergew", "lamo.hkm"}, {"hklmergew"}},
        {40007, {"extincto"}, {"extincto"}},
        {40053, {"xterm", "-e", I + "Lamelor", "lamo.lmlr"}, {"xterm", "-e", I + "Lamelor"}},
        {40067, {"xterm", "-e", I + "vernadin", "lamo.lmk"}, {"xterm", "-e", I + "vernadin"}},
        {40069, {"xterm", "-e", I + "vernadincon", "lamo.lmk"}, {"xterm", "-e", I + "vernadincon"}},
        {40101, {"nexalogui", "lamo.lmk"}, {"nexalogui"}},
        {40102, {"xterm", "-e", I + "dicvol06", "lamo.dic"}, {"xterm", "-e", I + "dicvol06"}},
        {40103, {"tabex", "lamo.rcf"}, {"tabex"}},
        {40105, {"densmap", "lamo.inp"}, {"densmap"}},
        {40107, {"scenexa", "lamo.lmk"}, {"scenexa"}},
        {40109, {"xterm", "-e", I + "treor90", "lamo.inp"}, {"xterm", "-e", I + "treor90"}},
        {40110, {"gmodalis", "lamo.smb"}, {"gmodalis"}},
        {40111, {"curvello", "lamo.prf"}, {"curvello"}},
        {40113, {"xterm", "-e", I + "vernadin"}, {"xterm", "-e", I + "vernadin"}},
        {40115, {"3dview"}, {"3dview"}},
        {40116, {I + "VESTA", "lamo.cif"}, {I + "VESTA"}},
        {40118, {"xterm", "-e", I + "kvescan", "lamo.sat"}, {"xterm", "-e", I + "kvescan"}},
        {40120, {"xterm", "-e", I + "Annexo", "lamo.lmk"}, {"xterm", "-e", I + "Annexo"}},
    };
    // The round without a code follows the one with it, so clearing the current file is tested on
    // a state that was filled before.
    for (const bool with_code : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.command) + (with_code ? " with the code" : " without code"));
            // Starts the record anew; otherwise the launches of earlier cases would add up and the
            // size check below would fail from the second case on.
            Script({});
            if (with_code) Current_Code("lamo");
            else Clear_Current_File();
            Dispatch_Toolbar_Command(c.command);
            // Must stop the test when it fails, because the next lines read element 0.
            ASSERT_EQ(Launches().size(), 1u);
            EXPECT_EQ(Launches()[0], with_code ? c.with_code : c.without_code);
            // The folder is recorded without its closing separator, while work_ has one.
            EXPECT_EQ(Gui::Recorded().launch_folders[0] + "/", work_);
            EXPECT_TRUE(Gui::Recorded().boxes.empty());
        }
    }
    // A code whose files are missing starts the programs without argument.
    Script({});
    // No file is called other.hkm or other.sat, so both vectors end after the program.
    Current_Code("other");
    Dispatch_Toolbar_Command(40006);
    Dispatch_Toolbar_Command(40118);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"hklmergew"}, {"xterm", "-e", I + "kvescan"}}));
}

TEST_F(ToolbarCommands, ProgramsThatAreNotThereAreSaid) {
    Current_Code("lamo");
    fs::remove(install_ + "kvescan");
    fs::remove(install_ + "extincto");
    // A console program is reported with its full path and a window program by its bare name, as
    // the expected texts show.
    Dispatch_Toolbar_Command(40118);
    Dispatch_Toolbar_Command(40007);
    // Annexo itself is left in place here; the terminal is what is missing. The message names the
    // first word of the prefix and drops "-e".
    Settings().console_prefix = "no-such-terminal -e";
    Dispatch_Toolbar_Command(40120);
    Settings().vesta.clear();
    // An empty setting has its own text, since there is no program name to report.
    Dispatch_Toolbar_Command(40116);
    Dispatch_Toolbar_Command(40108);
    Dispatch_Toolbar_Command(40119);
    EXPECT_TRUE(Launches().empty());
    // Boxes are picked by title, so the order is checked within errors and within information, but
    // not between the two.
    EXPECT_EQ(Box_Texts("Error Message"),
              (std::vector<std::string>{"Program not installed: " + install_ + "kvescan", "Program not installed: extincto",
                                        "Program not installed: no-such-terminal", "No VESTA program is set in the settings"}));
    EXPECT_EQ(Box_Texts("Information Message"),
              (std::vector<std::string>{"Sorry, this version of Curvello is not running under Linux/MacOS!",
                                        "Sorry, this version of Tabex is not implemented yet!"}));
    // With the newer editor installed, its command starts it on the control file.
    Stand_In(install_ + "ntabex");
    Touch(work_ + "lamo.rcf");
    // Clears the record: the check that follows expects one launch.
    Script({});
    Dispatch_Toolbar_Command(40119);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"ntabex", "lamo.rcf"}}));
}

TEST_F(ToolbarCommands, UserToolsFillTheExternalProgramsMenu) {
    EXPECT_FALSE(External_Programs_Menu_Enabled());
    // The numbers follow the order of the tools and do not rise: the first tool is 40117, the
    // second 40112, the third 40114. Sorting them would mix up labels and programs.
    for (int number : {40117, 40112, 40114}) {
        EXPECT_EQ(Gui::Menu_Text(number), "---- Not Defined ----");
        EXPECT_FALSE(Gui::Menu_Enabled(number));
    }
    fs::create_directories(root_ / "my tools");
    // Blanks in both folder and file name, to show that the path is not split at them.
    const std::string tool = (root_ / "my tools" / "run it").string();
    Stand_In(tool);
    Settings().tool_count = 2;
    Settings().tools[0] = {"Run it", tool};
    // The quotes hold the path together so that "-v" becomes an argument of its own; the first
    // tool gives the same path without quotes or options. The expected vectors are {tool} and
    // {tool, "-v"}.
    Settings().tools[1] = {"With options", "\"" + tool + "\" -v"};
    // Changed settings do not reach the menu by themselves; it is filled by this call.
    Update_External_Programs_Menu();
    EXPECT_TRUE(External_Programs_Menu_Enabled());
    EXPECT_EQ(Gui::Menu_Text(40117), "Run it");
    EXPECT_EQ(Gui::Menu_Text(40112), "With options");
    EXPECT_TRUE(Gui::Menu_Enabled(40112));
    EXPECT_FALSE(Gui::Menu_Enabled(40114));
    EXPECT_EQ(Gui::Menu_Text(40114), "---- Not Defined ----");
    Dispatch_Toolbar_Command(40117);
    Dispatch_Toolbar_Command(40112);
    // The third entry has no tool: the command does nothing, so three commands leave two launches.
    Dispatch_Toolbar_Command(40114);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{tool}, {tool, "-v"}}));
    // The count alone decides: both tool entries are still filled, yet the menu is disabled again.
    Settings().tool_count = 0;
    Update_External_Programs_Menu();
    EXPECT_FALSE(External_Programs_Menu_Enabled());
}

TEST_F(ToolbarCommands, EditorTerminalFileManagerAndWebPages) {
    Touch(work_ + "lamo.rcf", "line one\nline two\n");
    Current_Code("lamo");
    // Any program that is there will do as the editor, since launches are recorded and the test
    // compares only the vector.
    Settings().editor = (root_ / "bin" / "firefox").string();
    Dispatch_Toolbar_Command(Command::Editor);
    Dispatch_Toolbar_Command(Command::Terminal);
    Dispatch_Toolbar_Command(Command::File_Manager);
    // The editor gets the bare file name, as it runs in the working directory, and the file
    // manager gets the folder itself. The terminal command is a plain "xterm", without the "-e" of
    // the console prefix.
    EXPECT_EQ(Launches(), (std::vector<Vector>{{Settings().editor, "lamo.rcf"}, {"xterm"}, {"xdg-open", work_}}));

    // Without an editor the file is shown in the toolbar's own window, one at a time, until
    // its close request.
    Settings().editor.clear();
    Script({});
    Dispatch_Toolbar_Command(Command::Editor);
    // The window's number is kept in the state; -1 there means that none is open.
    const int pane = State().editor_child;
    ASSERT_GT(pane, 0);
    EXPECT_EQ(Gui::Pane_Text(pane), "line one\nline two\n");
    EXPECT_TRUE(Gui::Pane_Read_Only(pane));
    Touch(work_ + "other.txt", "other\n");
    // While the window is open a second file is not loaded: number and text stay as they were. The
    // window has to be closed before another file can be shown.
    Open_In_Editor("other.txt");
    EXPECT_EQ(State().editor_child, pane);
    EXPECT_EQ(Gui::Pane_Text(pane), "line one\nline two\n");
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    // Naming the window makes this a request to close the text and not the toolbar, so no question
    // is asked. Exit comes after it to end the loop.
    close.window = pane;
    Script({}, {close, Command_Message(Command::Exit)});
    Toolbar_Message_Loop();
    EXPECT_EQ(State().editor_child, -1);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(ToolbarCommands, HelpEntriesOpenTheirDocuments) {
    EXPECT_EQ(Help_Document(40046), install_ + "Html/nexalo.html");
    EXPECT_EQ(Help_Document(40098), install_ + "Docs/Refinora_Manual.pdf");
    EXPECT_EQ(Help_Document(40094), install_ + "Docs/Kvescan.inf");
    EXPECT_EQ(Help_Document(40100), install_ + "Html/VERNADIN/VERNADIN_news.txt");
    EXPECT_EQ(Help_Document(40072), install_ + "Html/VERNADIN/vernadin.html");
    // This manual lies beside the Html folder and not in it, so the closing "Html/" of help_dir
    // gives way to "tabex_htman/".
    EXPECT_EQ(Help_Document(40050), install_ + "tabex_htman/index.htm");
    // An empty result means that the command has no installed document. It is no error: 40106
    // still opens a page further down.
    EXPECT_EQ(Help_Document(40106), "");
    EXPECT_EQ(Help_Document(40009), "");
    // With a bare "Html/" nothing is left in front, and the path becomes relative. The full folder
    // is put back after the check because the dispatches below use it.
    State().help_dir = "Html/";
    EXPECT_EQ(Help_Document(40050), "tabex_htman/index.htm");
    State().help_dir = install_ + "Html/";

    // The installation's files where it has them: a page in the viewer, a text in the editor.
    fs::create_directories(install_ + "Html");
    fs::create_directories(install_ + "Docs");
    Touch(install_ + "Html/nexalo.html", "<html></html>\n");
    Touch(install_ + "Docs/Kvescan.inf", "news\n");
    Settings().editor = (root_ / "bin" / "firefox").string();
    Dispatch_Toolbar_Command(40046);
    // The .inf file goes to the editor as a launch, whereas the .html page is recorded as opened
    // help; hence the two separate checks.
    Dispatch_Toolbar_Command(40094);
    EXPECT_EQ(Gui::Recorded().help_opened, (std::vector<std::string>{install_ + "Html/nexalo.html"}));
    EXPECT_EQ(Launches(), (std::vector<Vector>{{Settings().editor, install_ + "Docs/Kvescan.inf"}}));
    // Both lists are emptied so that the comparison with the expected pages starts from nothing.
    Gui::Record().help_opened.clear();
    Gui::Record().launches.clear();

    // Else every entry of the Help menu, the web ones too, opens a page that the build rendered.
    const struct { int command; const char* document; } rows[] = {
        {40047, "tools/hklmerge/README.md"},     {40086, "tools/tesseron/README.md"},
        {40098, "README.md"},                    {40099, "refinement/README.md"},
        {40082, "tools/hklmerge/README.md"},     {40058, "viewers/reciprocal/README.md"},
        {40100, "calculator/README.md"},         {40050, "editor/README.md"},
        {40106, "calculator/README.md"},         {40068, "plotter/README.md"},
        {Command::News_Web, "README.md"},        {Command::Check_Updates, "README.md"},
    };
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        EXPECT_TRUE(Run_Help_Command(row.command)) << row.command;
        // Pages are collected in the order of the commands, shared ones repeated: 40047 and 40082
        // both open the hklmerge page, so it must be recorded twice.
        expected.push_back(runtime::Help_Page(row.document));
        // Looks at the disk, so the help pages must have been built before this test runs.
        EXPECT_TRUE(fs::is_regular_file(expected.back())) << row.document;
    }
    EXPECT_EQ(Gui::Recorded().help_opened, expected);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    // The editor is still set here, so this shows that the rendered pages go to the viewer and do
    // not start a program.
    EXPECT_TRUE(Launches().empty());
}

TEST_F(ToolbarCommands, FileTypesAndTheCurrentFile) {
    Touch(work_ + "a.xy");
    Touch(work_ + "b.lmk");
    Touch(work_ + "quartz.300K.rcf");
    Touch(work_ + "quartz.rcf");
    // Entries are switched by what the working directory holds at the time of this call, so it has
    // to come after the files are made.
    Update_File_Type_Menu();
    EXPECT_FALSE(Gui::Menu_Enabled(40059));
    EXPECT_TRUE(Gui::Menu_Enabled(40035));
    EXPECT_FALSE(Gui::Menu_Enabled(40051));
    EXPECT_TRUE(Gui::Menu_Enabled(40018));

    // A file-type entry: the extension's dot ends the code, so a dotted job name is kept whole
    // and the editor opens the chosen control file, not the other job's quartz.rcf; a cancelled
    // dialog changes nothing.
    Script({File_Answer(work_ + "quartz.300K.rcf"), File_Answer("")});
    // Takes the first scripted answer. Cut at the last dot, quartz.300K.rcf gives the code
    // "quartz.300K" and the type "RCF" in capitals; cut at the first dot the code would be
    // "quartz", which is another job.
    Dispatch_Toolbar_Command(40018);
    EXPECT_EQ(State().code_file, "quartz.300K");
    EXPECT_EQ(State().file_type, "RCF");
    EXPECT_EQ(Gui::Status_Text(3), "quartz.300K");
    EXPECT_EQ(Gui::Status_Text(5), "RCF");
    // Takes the second answer, the empty one that stands for a cancelled dialog; the code chosen
    // before must remain.
    Dispatch_Toolbar_Command(40035);
    EXPECT_EQ(State().code_file, "quartz.300K");
    Settings().editor = (root_ / "bin" / "firefox").string();
    Dispatch_Toolbar_Command(Command::Editor);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{Settings().editor, "quartz.300K.rcf"}}));

    // Search Input Files: the last dot, and the settings file is written.
    fs::create_directories(root_ / "other");
    Touch(root_ / "other" / "a.b.rcf");
    Script({File_Answer((root_ / "other" / "a.b.rcf").string())});
    // A file from another folder moves everything there: state, current directory and status bar
    // change together, so that programs started later find the file by its bare name.
    Dispatch_Toolbar_Command(Command::Search_Input_Files);
    EXPECT_EQ(State().code_file, "a.b");
    EXPECT_EQ(State().file_type, "RCF");
    EXPECT_EQ(State().working_dir, (root_ / "other").string() + "/");
    EXPECT_EQ(fs::current_path(), root_ / "other");
    EXPECT_EQ(Gui::Status_Text(1), (root_ / "other").string() + "/");
    const std::vector<std::string> lines = test_support::Read_Lines(root_ / "home" / ".vpf" / "tesseron.set");
    ASSERT_FALSE(lines.empty());
    // The writer ends with a blank line, which puts LastDirectory second from the end. The folder
    // is saved without the closing "/" that the state carries.
    EXPECT_EQ(lines[lines.size() - 2], "  LastDirectory = " + (root_ / "other").string());

    // Drops the code and the type but keeps the working directory.
    Dispatch_Toolbar_Command(Command::Remove_Current_File);
    EXPECT_EQ(Gui::Status_Text(3), "");
    EXPECT_EQ(Gui::Status_Text(5), "");
    EXPECT_EQ(Gui::Status_Text(1), (root_ / "other").string() + "/");
}

TEST_F(ToolbarCommands, SelectingTheWorkingDirectory) {
    // Eighty characters in one name, so the full path is sure to exceed the 75 that the status bar
    // shows.
    const fs::path chosen = root_ / std::string(80, 'w');
    fs::create_directories(chosen);
    // Its one file enables the entry 40052 and leaves 40018, the entry for control files,
    // disabled: the menu was refreshed for the new folder.
    Touch(chosen / "x.prf");
    Script({File_Answer(chosen.string()), File_Answer("")});
    Dispatch_Toolbar_Command(Command::Select_Working_Directory);
    EXPECT_EQ(State().working_dir, chosen.string() + "/");
    EXPECT_EQ(Gui::Status_Text(1), Directory_Label(State().working_dir));
    // Only the label is shortened; the state above and the settings file below hold the whole
    // path.
    EXPECT_EQ(Gui::Status_Text(1).size(), 75u);
    EXPECT_TRUE(Gui::Menu_Enabled(40052));
    EXPECT_FALSE(Gui::Menu_Enabled(40018));
    const std::vector<std::string> lines = test_support::Read_Lines(root_ / "home" / ".vpf" / "tesseron.set");
    EXPECT_EQ(lines[lines.size() - 2], "  LastDirectory = " + chosen.string());
    // The second answer is empty, so the dialog counts as cancelled and the folder chosen before
    // stays.
    Dispatch_Toolbar_Command(Command::Select_Working_Directory);
    EXPECT_EQ(State().working_dir, chosen.string() + "/");
}

TEST_F(ToolbarCommands, ExitEndsAtOnceTheCloseBoxAsksFirst) {
    Script({}, {Command_Message(Command::Exit)});
    Toolbar_Message_Loop();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    // The first close request is answered with 2, which keeps the toolbar running, so the loop
    // goes on to the second; that one is answered with 1 and ends it. Two boxes prove that the
    // question was asked both times.
    Script({Button_Answer(2), Button_Answer(1)}, {close, close});
    Toolbar_Message_Loop();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 2u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Exit");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Do you really want to quit the Refinora Suite toolbar ?");
}

// The window's title, its status bar's eight parts with the working directory, code, type and
// date, and the stay-on-top behaviour of the settings ("onTop" exactly).
TEST_F(ToolbarCommands, TheWindowsTitleStatusAndStayingOnTop) {
    // Set before the window is opened, because opening it fills the status bar from the state.
    State().code_file = "pbso4";
    State().file_type = "RCF";
    Open_Root_Window();
    EXPECT_EQ(Gui::Root_Title(), "Refinora Suite ToolBar");
    EXPECT_FALSE(Gui::Root_Stays_On_Top());
    EXPECT_EQ(Gui::Status_Text(0), "Working Directory:");
    EXPECT_EQ(Gui::Status_Text(1), Directory_Label(work_));
    EXPECT_EQ(Gui::Status_Text(3), "pbso4");
    EXPECT_EQ(Gui::Status_Text(5), "RCF");
    const std::string date = Gui::Status_Text(7);
    // The length is checked first, as the next lines read single characters. Ten characters with a
    // slash at 2 and 5 fix the form of the date without tying the test to a day.
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
    // Eight parts numbered 0 to 7, so the date is the last one.
    EXPECT_EQ(Gui::Status_Part_Widths().size(), 8u);
    // The setting is looked at when the window opens, hence the new call after each change.
    // "ontop" must turn the behaviour off again, which also shows that it does not stick from the
    // call before.
    Settings().behaviour = "onTop";
    Open_Root_Window();
    EXPECT_TRUE(Gui::Root_Stays_On_Top());
    Settings().behaviour = "ontop";
    Open_Root_Window();
    EXPECT_FALSE(Gui::Root_Stays_On_Top());
}

}  // namespace
