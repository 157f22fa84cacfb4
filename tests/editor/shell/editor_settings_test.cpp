// The settings file tabex.set: what the reader takes from each kind of line, the file the
// writer leaves (the reader's own input again), and the user tools in the Tools menu.
#include "editor/shell/editor_settings.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"

#include "platform/gui/kit_menus.hpp"

#include "editor_test_folder.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Editor;
using Editor_Test::Editor_Folder;
namespace fs = std::filesystem;

// Each test puts a text in the settings file, calls Read_Editor_Settings and compares the shared
// Shell_Part().Settings with what that text should give. The round-trip tests then call
// Write_Editor_Settings_File and read once more, so reader and writer are checked against each
// other. The menu test follows the same path one step further, into Build_User_Tools_Menu, which
// works from the settings last read. Since the settings are global, a read has to come before any
// check, and the base fixture resets them before each test.
class EditorSettings : public Editor_Folder {
protected:
    // The base fixture points HOME at root_, so this is the path the reader and the writer work
    // out for themselves.
    fs::path Settings_Path() const { return root_ / ".vpf" / "tabex.set"; }
    // The folder is made first because an output stream does not create one. Calling this again in
    // the same test replaces the whole file, which the loops over cases rely on.
    void Write_Settings(const std::string& text) {
        fs::create_directories(root_ / ".vpf");
        Write(Settings_Path(), text);
    }
};

// No file is written here, so the values come from the defaults and the environment. REFINORA is
// set after SetUp cleared it, and TearDown puts back the value from before the test.
TEST_F(EditorSettings, MissingFileGivesTheDefaultsAndTheHelpFolderUnderRefinora) {
    setenv("REFINORA", "/opt/refinora", 1);
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Settings_File, Settings_Path().string());
    EXPECT_EQ(Shell_Part().Settings.OS_Tag, "UNIX");
    EXPECT_EQ(Shell_Part().Settings.Refinora, "refx");
    EXPECT_EQ(Shell_Part().Settings.Editor, "");
    EXPECT_EQ(Shell_Part().Settings.Tool_Count, 0);
    EXPECT_EQ(Shell_Part().Settings.Installation_Folder, "/opt/refinora");
    EXPECT_EQ(Shell_Part().Settings.Help_Folder, "/opt/refinora/tabex_htman/");

    // Without the variable the installation folder adds nothing in front, so the help folder is
    // just its fixed ending.
    unsetenv("REFINORA");
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Help_Folder, "/tabex_htman/");
}

// One line of a settings file and what the reader makes of it.
struct Line_Case {
    // The text has no line end; the test adds one. In the expected fields below, "" means the line
    // must leave that setting blank.
    const char* line;
    const char* editor;
    const char* refinora;
    const char* last_directory;
    int tools;
    // The command and the menu text are compared only in cases that expect one tool.
    const char* command;
    const char* menu_text;
};

TEST_F(EditorSettings, EachKindOfLine) {
    // A tool line without "Text=" uses its command as the menu text, as the xterm case shows.
    const Line_Case cases[] = {
        {"   Editor = notepad", "notepad", "", "", 0, "", ""},
        {"   editor = notepad", "", "", "", 0, "", ""},              // keys are case-sensitive
        {"! Editor = notepad", "", "", "", 0, "", ""},               // a comment
        {"Editor notepad", "Editor notepad", "", "", 0, "", ""},     // no "=": the whole text
        {"  Refinora =   wrefx -x", "", "wrefx -x", "", 0, "", ""},
        {"  LastDirectory = /data/my jobs", "", "", "/data/my jobs", 0, "", ""},
        {"  Tools Defined = C:\\bin\\viewer.exe Text= Viewer", "", "", "", 1, "C:\\bin\\viewer.exe", "Viewer"},
        {"  Tools Defined = xterm -e top", "", "", "", 1, "xterm -e top", "xterm -e top"},
        {"  Tools Defined   C:\\bin\\viewer.exe", "", "", "", 0, "", ""},  // a tool line without "="
        {"  Tools Defined = plotter Text= A menu text longer than twenty", "", "", "", 1, "plotter",
         "A menu text longer than twenty"},
    };
    for (const Line_Case& c : cases) {
        // The line ends in "\r\n" while the expected values hold no "\r", so the reader must drop
        // it from the end of a value.
        Write_Settings(std::string(c.line) + "\r\n");
        // Each read has to start from blank settings: the second case expects an empty Editor
        // right after the first one read "notepad".
        Read_Editor_Settings();
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Shell_Part().Settings.Editor, c.editor);
        EXPECT_EQ(Shell_Part().Settings.Refinora, c.refinora);  // a file without the line leaves it blank
        EXPECT_EQ(Shell_Part().Settings.LastDirectory, c.last_directory);
        // This stops the test on a wrong count, because Tools[0] is looked at next.
        ASSERT_EQ(Shell_Part().Settings.Tool_Count, c.tools);
        // In the last case the menu shows "A menu text longer t", which is 20 characters, while
        // Menu_Text still holds all of it.
        if (c.tools == 1) {
            EXPECT_EQ(Shell_Part().Settings.Tools[0].Command_Line, c.command);
            EXPECT_EQ(Shell_Part().Settings.Tools[0].Menu_Text, c.menu_text);
            // The menu shows the first 20 characters; the file keeps the text whole.
            EXPECT_EQ(User_Tool_Menu_Text(Shell_Part().Settings.Tools[0]), std::string(c.menu_text).substr(0, 20));
        }
    }
}

// Files that are no settings file: the reader takes what it recognises and never fails.
TEST_F(EditorSettings, MalformedFilesGiveWhatTheyHoldAndNoMore) {
    // With the key in front, this makes a line well over the limit of 4096 characters.
    const std::string long_value(5000, 'x');
    struct Case {
        const char* name;
        // A std::string, because one case holds a zero byte. That case also gives its length,
        // since building from a plain character pointer would stop at the zero.
        std::string text;
        const char* editor;
        int tools;
    };
    // The last two cases fix that a tool line counts as a tool even when its command or its text
    // is empty.
    const Case cases[] = {
        {"empty", "", "", 0},
        {"blank lines only", "\n   \n\t\n", "", 0},
        {"junk bytes", std::string("\x01\xff\x00Edito\x00\n\x7f==\n", 12), "", 0},
        {"truncated in a key", "  Edi", "", 0},
        {"truncated after the key", "  Editor =", "", 0},
        {"no line end at the end", "  Editor = vi", "vi", 0},
        {"oversized value", "  Editor = " + long_value + "\n", "", 0},
        {"tool without command or text", "  Tools Defined =\n", "", 1},
        {"tool with only a text", "  ToolsText= T\n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write_Settings(c.text);
        Read_Editor_Settings();
        // A line longer than any command the system takes is not used; it stays in the file.
        EXPECT_EQ(Shell_Part().Settings.Editor, c.editor);
        EXPECT_EQ(Shell_Part().Settings.Tool_Count, c.tools);
        // Only the line that was too long leaves a note; the other odd inputs are passed over
        // silently.
        EXPECT_EQ(Shell_Part().Settings.Reading_Notes.size(), std::string(c.name) == "oversized value" ? 1u : 0u);
        for (const Editor_Tool& tool : Shell_Part().Settings.Tools) {
            EXPECT_LE(tool.Command_Line.size(), 4096u);
            EXPECT_LE(tool.Menu_Text.size(), 4096u);
        }
    }
    // A settings file that is a folder reads as a missing one.
    fs::remove(Settings_Path());
    // The file had to be removed first, as the folder takes its name. "refx" is the default for a
    // missing file, whereas a readable file without a Refinora line would give a blank.
    fs::create_directory(Settings_Path());
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Refinora, "refx");
}

// The Tools menu holds ten tools: the lines after the tenth are read past, not the end of the
// reading (an Editor and a Browser after them are read), and the file written at exit keeps
// them, and every value whole (a command of 102 characters, values of 300).
TEST_F(EditorSettings, AStartAndExitKeepWhatTheUserWrote) {
    const std::string editor = "/opt/local/applications/editors/gnome-text-editor-42/bin/" + std::string(38, 'x') + "/gedit-wrapper";
    ASSERT_EQ(editor.size(), 109u);
    const std::string long_command = "/usr/local/bin/" + std::string(280, 'p') + " --file=x.dat";
    const std::string long_menu_text = "A tool with a menu text of forty chars.";
    std::string tools;
    // Twelve tool lines, two more than the menu takes.
    for (int k = 1; k <= 12; ++k) tools += "  Tools Defined = tool" + std::to_string(k) + " Text= Tool " + std::to_string(k) + "\n";
    // The key part "  Browser = " has 12 characters, so the line is exactly 4096 long and must
    // still be read.
    const std::string at_limit = "  Browser = " + std::string(4096 - 12, 'b');
    // Here the value alone has 4096 characters and the key part adds 13, so the line of 4109 is
    // over the limit.
    const std::string over_limit = "  Refinora = " + std::string(4096, 'r');
    struct Case {
        const char* name;
        std::string text;
        std::string editor, browser, refinora;
        // The number of reading notes expected. The two surplus tools together give one note, not
        // one each.
        int notes;
    };
    const std::vector<Case> cases = {
        {"long values", "  Editor = " + editor + "\n  Refinora = " + long_command + "\n  Browser = " + editor + "\n", editor,
         editor, long_command, 0},
        {"twelve tools, then more settings", tools + "  Editor = gedit\n  Browser = firefox\n  Refinora = refx\n", "gedit",
         "firefox", "refx", 1},
        {"a line at the limit and one over it", at_limit + "\n" + over_limit + "\n  Editor = vi\n", "vi",
         at_limit.substr(12), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write_Settings(c.text);
        Read_Editor_Settings();
        EXPECT_EQ(Shell_Part().Settings.Editor, c.editor);
        EXPECT_EQ(Shell_Part().Settings.Browser, c.browser);
        EXPECT_EQ(Shell_Part().Settings.Refinora, c.refinora);
        EXPECT_EQ(int(Shell_Part().Settings.Reading_Notes.size()), c.notes);
        ASSERT_TRUE(Write_Editor_Settings_File());
        // Every line the user wrote is in the written file, and reads back the same.
        const std::vector<std::string> written = Lines(Settings_Path());
        std::vector<std::string> wrote;
        // Cuts the text at each "\n". Anything after the last "\n" would be left out, so a case
        // text must end with one.
        for (std::size_t from = 0, end; (end = c.text.find('\n', from)) != std::string::npos; from = end + 1)
            wrote.push_back(c.text.substr(from, end - from));
        // This looks for each line anywhere in the file, since the writer may put the settings in
        // another order than the user did.
        for (const std::string& line : wrote) {
            EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line.substr(0, 60);
        }
        // The copy is taken after the write, so the second read is compared with the settings as
        // the writer left them.
        const Editor_Settings first = Shell_Part().Settings;
        Read_Editor_Settings();
        EXPECT_EQ(Shell_Part().Settings.Editor, first.Editor);
        EXPECT_EQ(Shell_Part().Settings.Browser, first.Browser);
        EXPECT_EQ(Shell_Part().Settings.Refinora, first.Refinora);
        EXPECT_EQ(Shell_Part().Settings.Tool_Count, first.Tool_Count);
        EXPECT_EQ(Shell_Part().Settings.Kept_Lines, first.Kept_Lines);
        ASSERT_TRUE(Write_Editor_Settings_File());
        // A second write must give the same file, or the settings would change a little with every
        // start and exit.
        EXPECT_EQ(Lines(Settings_Path()), written);
    }
    // The tools: the first ten in the menu, the eleventh and twelfth kept after them.
    Write_Settings(tools + "  Tools Defined = " + long_command + " Text= " + long_menu_text + "\n");
    Read_Editor_Settings();
    // Thirteen tool lines went in: the twelve from above and one with a long command.
    ASSERT_EQ(Shell_Part().Settings.Tool_Count, 10);
    EXPECT_EQ(Shell_Part().Settings.Tools[9].Command_Line, "tool10");
    ASSERT_TRUE(Write_Editor_Settings_File());
    const std::vector<std::string> written = Lines(Settings_Path());
    const auto eleventh = std::find(written.begin(), written.end(), "  Tools Defined = tool11 Text= Tool 11");
    // The checks below step to the neighbours of this line, which is valid only if it was found.
    ASSERT_NE(eleventh, written.end());
    // The surplus tools follow the tenth directly and in the user's order, so the next reading
    // picks the same ten.
    EXPECT_EQ(*(eleventh - 1), "  Tools Defined = tool10 Text= Tool 10");
    EXPECT_EQ(*(eleventh + 1), "  Tools Defined = tool12 Text= Tool 12");
    EXPECT_EQ(*(eleventh + 2), "  Tools Defined = " + long_command + " Text= " + long_menu_text);
}

// Compares the whole written file, including its comment lines and the lines of one space between
// sections. The input has Browser before Refinora and the output has them the other way round: the
// writer uses its own fixed order.
TEST_F(EditorSettings, TheWrittenFileReadsBackAsItWasWritten) {
    Write_Settings("  Editor = gedit\n  Browser = firefox\n  Refinora =\n"
                   "  Tools Defined = C:\\bin\\viewer.exe Text= Viewer\n"
                   "  Tools Defined = /usr/local/bin/a-program-with-a-rather-long-name --with --options --file=x.dat"
                   " Text= Long one\n");
    Read_Editor_Settings();
    ASSERT_EQ(Shell_Part().Settings.Tool_Count, 2);
    // A copy, because the later read fills the settings again.
    const std::string long_command = Shell_Part().Settings.Tools[1].Command_Line;
    ASSERT_EQ(long_command, "/usr/local/bin/a-program-with-a-rather-long-name --with --options --file=x.dat");
    // A folder set here must not reach the file, as the expected LastDirectory line shows.
    Shell_Part().Settings.LastDirectory = "/chosen/in/a/dialog";
    ASSERT_TRUE(Write_Editor_Settings_File());

    const std::vector<std::string> expected = {
        "! External ASCII Editor for Tabex",
        "  Editor = gedit",
        " ",
        "! Executable Refinora program",
        "  Refinora = wrefx",  // blank before the write
        " ",
        "! Browser for Linux version",
        "  Browser = firefox",
        " ",
        "! Last Directory Worked",
        "  LastDirectory = " + root_.string(),  // the folder current at the end, not the chosen one
        " ",
        "! External Programs",
        "  Tools Defined = C:\\bin\\viewer.exe Text= Viewer",
        "  Tools Defined = " + long_command + " Text= Long one",
        " ",
    };
    EXPECT_EQ(Lines(Settings_Path()), expected);

    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Editor, "gedit");
    EXPECT_EQ(Shell_Part().Settings.Browser, "firefox");
    EXPECT_EQ(Shell_Part().Settings.Refinora, "wrefx");
    EXPECT_EQ(Shell_Part().Settings.LastDirectory, root_.string());
    ASSERT_EQ(Shell_Part().Settings.Tool_Count, 2);
    EXPECT_EQ(Shell_Part().Settings.Tools[0].Command_Line, "C:\\bin\\viewer.exe");
    EXPECT_EQ(Shell_Part().Settings.Tools[1].Command_Line, long_command);
    EXPECT_EQ(Shell_Part().Settings.Tools[1].Menu_Text, "Long one");
    // The write must leave no temporary file behind beside the settings file.
    EXPECT_TRUE(test_support::No_Temporary_Files(Settings_Path().string()));
}

TEST_F(EditorSettings, TheFolderIsMadeWhenMissingAndAFailedWriteIsShownAndKeepsNothingHalfWritten) {
    Read_Editor_Settings();
    // Reading alone must not create the folder; the write below does.
    ASSERT_FALSE(fs::exists(root_ / ".vpf"));
    ASSERT_TRUE(Write_Editor_Settings_File());
    EXPECT_TRUE(fs::is_regular_file(Settings_Path()));

    // A settings folder that is a file: the write fails with a message, nothing ends.
    fs::remove_all(root_ / ".vpf");
    // A plain file now has the folder's name, so the settings folder can't be made.
    Write(root_ / ".vpf", "not a folder");
    EXPECT_FALSE(Write_Editor_Settings_File());
    EXPECT_TRUE(Box_Shown("Error Message", "The settings file " + Settings_Path().string() + " was not written"));
}

TEST_F(EditorSettings, UserToolsGoIntoTheToolsMenuWithTheirNumbers) {
    // The window comes first, since the menu that the tools go into belongs to it.
    Open_Editor_Main_Window();
    Read_Editor_Settings();
    Build_User_Tools_Menu();
    // With no tools the popup is disabled and its first entry reads "Empty". The second build
    // below has to replace that text with the first tool's.
    EXPECT_FALSE(Editor_Popup_Enabled(Command::User_Tools_Popup));
    EXPECT_EQ(Gui::Menu_Text(First_User_Tool_Command), "Empty");

    std::string text;
    for (int k = 1; k <= 10; ++k) text += "  Tools Defined = tool" + std::to_string(k) + " Text= Tool " + std::to_string(k) + "\n";
    Write_Settings(text);
    Read_Editor_Settings();
    Build_User_Tools_Menu();
    EXPECT_TRUE(Editor_Popup_Enabled(Command::User_Tools_Popup));
    // The numbers are not consecutive: the first tool has 40043, and a later one has 40144 plus
    // its index, so Tools[1] gets 40145 and Tools[9] gets 40153. Index 0 would give 40144, which
    // is why no such entry may exist.
    EXPECT_EQ(Shell_Part().Settings.Tools[0].Menu_Number, 40043);
    EXPECT_EQ(Shell_Part().Settings.Tools[1].Menu_Number, 40145);
    EXPECT_EQ(Shell_Part().Settings.Tools[9].Menu_Number, 40153);
    EXPECT_EQ(Gui::Menu_Text(40043), "Tool 1");
    EXPECT_EQ(Gui::Menu_Text(40153), "Tool 10");
    EXPECT_FALSE(Gui::Menu_Item_Exists(40144));
}

}  // namespace
