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

class EditorSettings : public Editor_Folder {
protected:
    fs::path Settings_Path() const { return root_ / ".vpf" / "tabex.set"; }
    void Write_Settings(const std::string& text) {
        fs::create_directories(root_ / ".vpf");
        Write(Settings_Path(), text);
    }
};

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

    unsetenv("REFINORA");
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Help_Folder, "/tabex_htman/");
}

// One line of a settings file and what the reader makes of it.
struct Line_Case {
    const char* line;
    const char* editor;
    const char* refinora;
    const char* last_directory;
    int tools;
    const char* command;
    const char* menu_text;
};

TEST_F(EditorSettings, EachKindOfLine) {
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
         "A menu text longer t"},
    };
    for (const Line_Case& c : cases) {
        Write_Settings(std::string(c.line) + "\r\n");
        Read_Editor_Settings();
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Shell_Part().Settings.Editor, c.editor);
        EXPECT_EQ(Shell_Part().Settings.Refinora, c.refinora);  // a file without the line leaves it blank
        EXPECT_EQ(Shell_Part().Settings.LastDirectory, c.last_directory);
        ASSERT_EQ(Shell_Part().Settings.Tool_Count, c.tools);
        if (c.tools == 1) {
            EXPECT_EQ(Shell_Part().Settings.Tools[0].Command_Line, c.command);
            EXPECT_EQ(Shell_Part().Settings.Tools[0].Menu_Text, c.menu_text);
        }
    }
}

// Files that are no settings file: the reader takes what it recognises and never fails.
TEST_F(EditorSettings, MalformedFilesGiveWhatTheyHoldAndNoMore) {
    const std::string long_value(5000, 'x');
    struct Case {
        const char* name;
        std::string text;
        const char* editor;
        int tools;
    };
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
        if (std::string(c.name) == "oversized value") EXPECT_EQ(Shell_Part().Settings.Editor, long_value.substr(0, 80));
        else EXPECT_EQ(Shell_Part().Settings.Editor, c.editor);
        EXPECT_EQ(Shell_Part().Settings.Tool_Count, c.tools);
        for (const Editor_Tool& tool : Shell_Part().Settings.Tools) {
            EXPECT_LE(tool.Command_Line.size(), 80u);
            EXPECT_LE(tool.Menu_Text.size(), 20u);
        }
    }
    // A settings file that is a folder reads as a missing one.
    fs::remove(Settings_Path());
    fs::create_directory(Settings_Path());
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Refinora, "refx");
}

TEST_F(EditorSettings, AnEleventhToolEndsTheReading) {
    std::string text;
    for (int k = 1; k <= 11; ++k) text += "  Tools Defined = tool" + std::to_string(k) + " Text= Tool " + std::to_string(k) + "\n";
    text += "  LastDirectory = /after/the/tools\n";
    Write_Settings(text);
    Read_Editor_Settings();
    EXPECT_EQ(Shell_Part().Settings.Tool_Count, 10);
    EXPECT_EQ(Shell_Part().Settings.Tools[9].Command_Line, "tool10");
    EXPECT_EQ(Shell_Part().Settings.LastDirectory, "");
}

TEST_F(EditorSettings, TheWrittenFileReadsBackAsItWasWritten) {
    Write_Settings("  Editor = gedit\n  Browser = firefox\n  Refinora =\n"
                   "  Tools Defined = C:\\bin\\viewer.exe Text= Viewer\n"
                   "  Tools Defined = /usr/local/bin/a-program-with-a-rather-long-name --with --options --file=x.dat"
                   " Text= Long one\n");
    Read_Editor_Settings();
    ASSERT_EQ(Shell_Part().Settings.Tool_Count, 2);
    const std::string long_command = Shell_Part().Settings.Tools[1].Command_Line;
    ASSERT_EQ(long_command, "/usr/local/bin/a-program-with-a-rather-long-name --with --options --file=x.dat");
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
    EXPECT_TRUE(test_support::No_Temporary_Files(Settings_Path().string()));
}

TEST_F(EditorSettings, TheFolderIsMadeWhenMissingAndAFailedWriteIsShownAndKeepsNothingHalfWritten) {
    Read_Editor_Settings();
    ASSERT_FALSE(fs::exists(root_ / ".vpf"));
    ASSERT_TRUE(Write_Editor_Settings_File());
    EXPECT_TRUE(fs::is_regular_file(Settings_Path()));

    // A settings folder that is a file: the write fails with a message, nothing ends.
    fs::remove_all(root_ / ".vpf");
    Write(root_ / ".vpf", "not a folder");
    EXPECT_FALSE(Write_Editor_Settings_File());
    EXPECT_TRUE(Box_Shown("Error Message", "The settings file " + Settings_Path().string() + " was not written"));
}

TEST_F(EditorSettings, UserToolsGoIntoTheToolsMenuWithTheirNumbers) {
    Open_Editor_Main_Window();
    Read_Editor_Settings();
    Build_User_Tools_Menu();
    EXPECT_FALSE(Editor_Popup_Enabled(Command::User_Tools_Popup));
    EXPECT_EQ(Gui::Menu_Text(First_User_Tool_Command), "Empty");

    std::string text;
    for (int k = 1; k <= 10; ++k) text += "  Tools Defined = tool" + std::to_string(k) + " Text= Tool " + std::to_string(k) + "\n";
    Write_Settings(text);
    Read_Editor_Settings();
    Build_User_Tools_Menu();
    EXPECT_TRUE(Editor_Popup_Enabled(Command::User_Tools_Popup));
    EXPECT_EQ(Shell_Part().Settings.Tools[0].Menu_Number, 40043);
    EXPECT_EQ(Shell_Part().Settings.Tools[1].Menu_Number, 40145);
    EXPECT_EQ(Shell_Part().Settings.Tools[9].Menu_Number, 40153);
    EXPECT_EQ(Gui::Menu_Text(40043), "Tool 1");
    EXPECT_EQ(Gui::Menu_Text(40153), "Tool 10");
    EXPECT_FALSE(Gui::Menu_Item_Exists(40144));
}

}  // namespace
