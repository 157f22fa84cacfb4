// The settings file tesseron.set: the key rule of its reader, the lines its writer leaves, the
// round trip through the file, and a file that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/toolbar_settings.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tesseron;

// One row of the reader's table: the lines to apply over the starting values of os, then the
// values expected afterwards. A row gives the outcome of these fields in full, so a field that its
// lines leave alone must carry its starting value, such as "firefox" for the browser under LINU or
// "open" under MACO.
struct Read_Case {
    const char* what;
    const char* os;
    std::vector<std::string> lines;
    // What the settings then hold (the fields a case is about).
    std::string editor, browser, behaviour, console_prefix;
    int tool_count;
    std::string tool1_program, tool1_label;
    bool run_scenexa, run_console;
};

// The rows pin the key rule from both sides. "Editorial = z" sets the editor because its first
// five characters are "Edito"; "Edit = y" has a blank in fifth place and matches nothing, and
// "tools" fails on its lower-case t. Matching whole words, or ignoring case, would break these
// rows.
TEST(ToolbarSettingsRead, KeysAreTheFirstFiveCharactersOfTheLeftAdjustedLine) {
    // Thirty characters, so that the label made from it has something to lose: its first 20 are
    // C:\bin\a_long_progra, while the program field must keep the full path.
    const std::string long_tool = "C:\\bin\\a_long_program_name.exe";
    // 5 + 90 + 1 + 90 + 5 = 191 characters: the cut to 20 belongs to a label made from the
    // program, not to the program itself.
    const std::string long_path = "/opt/" + std::string(90, 't') + "/" + std::string(90, 'u') + "/tool";
    const std::vector<Read_Case> cases = {
        {"a switch line alone", "LINU", {"r_scn         !Run Scenexa after Refinora"}, "", "firefox", "Expose",
         "xterm -e", 0, "", "", true, false},
        {"an empty browser was cleared: it stays cleared", "LINU", {"  Browser = "}, "", "", "Expose", "xterm -e", 0,
         "", "", false, false},
        {"an empty editor blanks it", "MACO", {"  Editor = "}, "", "open", "Expose", "xterm -e", 0, "", "", false, false},
        {"a tool with its label", "LINU", {"Tools Defined = C:\\bin\\a.exe Text= Alpha"}, "", "firefox", "Expose",
         "xterm -e", 1, "C:\\bin\\a.exe", "Alpha", false, false},
        {"a tool without label: the label is the program cut to 20", "LINU", {"Tools Defined = " + long_tool}, "",
         "firefox", "Expose", "xterm -e", 1, long_tool, long_tool.substr(0, 20), false, false},
        {"lower-case key and short key are ignored, a longer word is the key", "LINU",
         {"tools defined = x", "Edit = y", "Editorial = z"}, "z", "firefox", "Expose", "xterm -e", 0, "", "", false,
         false},
        {"a fourth tool is ignored", "LINU",
         {"Tools Defined = a Text= A", "Tools Defined = b Text= B", "Tools Defined = c Text= C", "Tools Defined = d Text= D"},
         "", "firefox", "Expose", "xterm -e", 3, "a", "A", false, false},
        {"a tool line without = is ignored", "LINU", {"Tools Defined"}, "", "firefox", "Expose", "xterm -e", 0, "", "",
         false, false},
        {"a tool at a long path keeps it whole", "LINU", {"Tools Defined = " + long_path + " Text= Long tool"}, "",
         "firefox", "Expose", "xterm -e", 1, long_path, "Long tool", false, false},
        {"the behaviour is cut to 10 characters", "LINU", {"  Behaviour = onTopAndMoreThanTen"}, "", "firefox",
         "onTopAndMo", "xterm -e", 0, "", "", false, false},
        {"the console build switch", "LINU", {"r_refx        !Run refx"}, "", "firefox", "Expose", "xterm -e", 0, "", "",
         false, true},
        {"comments and blank lines", "LINU", {"! Editor = x", "   ! Prefix = y", "", "   "}, "", "firefox", "Expose",
         "xterm -e", 0, "", "", false, false},
        {"a blank prefix was cleared, a line without = is its own value", "LINU",
         {"  Prefix = ", "Edito"}, "Edito", "firefox", "Expose", "", 0, "", "", false, false},
        {"a blank behaviour keeps the starting one", "LINU", {"  Behaviour = "}, "", "firefox", "Expose", "xterm -e",
         0, "", "", false, false},
    };
    for (const Read_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Toolbar_Settings s;
        // The reader lays lines over the values already present, so the starting values must go in
        // first. A row without a usable line, such as the one of comments and blanks, then expects
        // exactly these.
        Set_Starting_Settings(s, c.os);
        // The result lists the last directories named in the lines, ended with the separator
        // passed here. No row has a LastDirectory line, so the list must stay empty.
        const std::vector<std::string> last = Apply_Settings_Lines(c.lines, s, '/');
        EXPECT_TRUE(last.empty());
        EXPECT_EQ(s.editor, c.editor);
        EXPECT_EQ(s.browser, c.browser);
        EXPECT_EQ(s.behaviour, c.behaviour);
        EXPECT_EQ(s.console_prefix, c.console_prefix);
        EXPECT_EQ(s.tool_count, c.tool_count);
        // Slot 0 is compared even where the count is 0: a refused tool line, such as "Tools
        // Defined" without =, must not leave a half-filled entry behind.
        EXPECT_EQ(s.tools[0].program, c.tool1_program);
        EXPECT_EQ(s.tools[0].label, c.tool1_label);
        EXPECT_EQ(s.run_scenexa, c.run_scenexa);
        EXPECT_EQ(s.run_console_refinement, c.run_console);
        // The program name has to follow the console switch: r_refx gives "refx", and without that
        // line the name stays "wrefx".
        EXPECT_EQ(s.refinement_program, c.run_console ? "refx" : "wrefx");
        // No row names these four switches, so a key matched too loosely, say on "r_" alone, would
        // show up here.
        EXPECT_FALSE(s.run_mapsynth || s.run_curvello || s.run_curvello_2006 || s.run_vesta);
    }
}

TEST(ToolbarSettingsRead, LongLinesAreReadWholeAndLastDirectoriesGainTheSeparator) {
    Toolbar_Settings s;
    Set_Starting_Settings(s, "LINU");
    const std::string folder = "/data/" + std::string(300, 'f');
    const std::vector<std::string> last =
        Apply_Settings_Lines({"  Editor = " + std::string(300, 'e'), "  VESTA = " + std::string(600, 'v'),
                              "  LastDirectory = " + folder, "  LastDirectory = /data/run", "  LastDirectory = "},
                             s, '/');
    // A line is taken whole; a value longer than its 512-character field is cut to it.
    EXPECT_EQ(s.editor, std::string(300, 'e'));
    EXPECT_EQ(s.vesta, std::string(Setting_Width, 'v'));
    // Three LastDirectory lines give two entries, in the order of the file. The blank one adds
    // nothing; with a separator appended it would become "/", the root folder.
    EXPECT_EQ(last, (std::vector<std::string>{folder + "/", "/data/run/"}));
    EXPECT_EQ(s.last_directory, "");
}

TEST(ToolbarSettingsWrite, TheFileHoldsEveryBlockInItsOrder) {
    Toolbar_Settings s;
    Set_Starting_Settings(s, "LINU");
    // The order in the file is the writer's own: r_mapsynth comes before r_vesta. A switch that is
    // off gets no line, which reads back as off because the starting values have it off.
    s.run_vesta = s.run_mapsynth = true;
    s.vesta = "/opt/VESTA/VESTA";
    s.last_directory = "/data/job";
    // An empty value still gets its line, as in "  Editor = ". The reader takes such a line as
    // cleared; were it left out, a cleared browser would come back as "firefox". The separating
    // lines hold one blank.
    EXPECT_EQ(Settings_File_Lines(s),
              (std::vector<std::string>{"! Behaviour of programs after running Refinora from the Toolbar",
                                        "r_mapsynth    !Run Mapsynth after Refinora",
                                        "r_vesta       !Run VESTA after Refinora",
                                        " ",
                                        "! External ASCII Editor for the Toolbar",
                                        "  Editor = ",
                                        " ",
                                        "! Executable VESTA program",
                                        "  VESTA = /opt/VESTA/VESTA",
                                        " ",
                                        "! Browser program version",
                                        "  Browser = firefox",
                                        " ",
                                        "! PDF Viewer program",
                                        "  PDFViewer = ",
                                        " ",
                                        "! PS Viewer program version",
                                        "  PSViewer = ",
                                        " ",
                                        "! Behaviour of the toolbar (Always on Top - onTop, or Expose)",
                                        "  Behaviour = Expose",
                                        " ",
                                        "! Prefix for launching console programs",
                                        "  Prefix = xterm -e",
                                        " ",
                                        "! Last Working Directory",
                                        "  LastDirectory = /data/job",
                                        " "}));
    // With a count of 0 the block of external programs is absent. One tool adds a title, its line
    // and a blank, so 28 lines become 31.
    s.tool_count = 1;
    // The struct takes the label first and the program second; the line in the file has them the
    // other way round.
    s.tools[0] = {"Alpha", "/bin/a"};
    const std::vector<std::string> lines = Settings_File_Lines(s);
    ASSERT_EQ(lines.size(), 31u);
    // Index 25 held the title of the last directory before. The tools go in ahead of it, so
    // LastDirectory remains the second line from the end.
    EXPECT_EQ(lines[25], "! External Programs");
    EXPECT_EQ(lines[26], "  Tools Defined = /bin/a Text= Alpha");
    EXPECT_EQ(lines[27], " ");
}

// Points HOME at a scratch folder, so that reading and writing reach .vpf/tesseron.set in there
// and not the settings of whoever runs the tests. State() and Settings() outlive a test, hence
// SetUp starts both afresh.
class ToolbarSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv may return null, which a string cannot be assigned from. The text is copied
        // because the pointer may go stale once setenv changes the variable.
        kept_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", folder_.path().c_str(), 1);
        // Tests count the recorded boxes from zero; one left by an earlier test would upset their
        // size checks.
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // The fresh state replaces the whole object, so the tag has to be set after it.
        State() = Toolbar_State{};
        State().os_tag = "LINU";
        Set_Starting_Settings(Settings(), "LINU");
    }
    void TearDown() override { setenv("HOME", kept_home_.c_str(), 1); }

    // Tests also rely on this folder being the current directory at the start: the one with a
    // vanished last directory expects to be here still, without having changed folder itself.
    test_support::Scratch_Directory folder_{"tesseron_settings", true};
    std::string kept_home_;
};

TEST_F(ToolbarSettingsFile, WhatIsWrittenReadsBackAndEntersTheLastDirectory) {
    fs::create_directories(folder_.path() / "job");
    // Nothing below sets a last directory by hand, so "job" can reach the file only through the
    // current directory of the process.
    fs::current_path(folder_.path() / "job");
    Settings().run_scenexa = Settings().run_console_refinement = true;
    Settings().refinement_program = "refx";
    Settings().editor = "/usr/bin/gedit";
    Settings().behaviour = "onTop";
    Settings().tool_count = 2;
    Settings().tools[0] = {"Top", "xterm -e top"};
    // Blanks and double quotes in a program must survive a line of the form "Tools Defined =
    // program Text= label"; reading ends the program at Text= and not at a blank.
    Settings().tools[1] = {"Two words", "\"/opt/my tools/x\" -v"};
    // With "dialog" a successful save is silent; the same save with "dialog_box" puts up a box.
    ASSERT_TRUE(Write_Toolbar_Settings("dialog"));
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    const fs::path file = folder_.path() / ".vpf" / "tesseron.set";
    ASSERT_TRUE(fs::exists(file));
    // A copy and not a reference: Settings() is reset below, and a reference would compare the
    // values read with themselves.
    const Toolbar_Settings written = Settings();

    // Leaving "job" and resetting the settings makes sure that what is checked next came from the
    // file and is no leftover.
    fs::current_path(folder_.path());
    Set_Starting_Settings(Settings(), "LINU");
    ASSERT_TRUE(Read_Toolbar_Settings());
    EXPECT_EQ(fs::current_path(), folder_.path() / "job");
    EXPECT_EQ(State().working_dir, (folder_.path() / "job").string() + "/");
    EXPECT_EQ(Settings().last_directory, (folder_.path() / "job").string() + "/");
    EXPECT_EQ(Settings().editor, written.editor);
    EXPECT_EQ(Settings().behaviour, "onTop");
    EXPECT_TRUE(Settings().run_scenexa && Settings().run_console_refinement);
    EXPECT_EQ(Settings().refinement_program, "refx");
    ASSERT_EQ(Settings().tool_count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Settings().tools[std::size_t(i)].program, written.tools[std::size_t(i)].program);
        EXPECT_EQ(Settings().tools[std::size_t(i)].label, written.tools[std::size_t(i)].label);
    }
}

TEST_F(ToolbarSettingsFile, CrLfLinesAndALastDirectoryThatIsGone) {
    fs::create_directories(folder_.path() / ".vpf");
    // Binary mode keeps the carriage returns as given. If the reader left them on, the editor
    // would be "vi" plus a carriage return. The temporary stream closes at the end of the
    // statement, before the file is read.
    std::ofstream(folder_.path() / ".vpf" / "tesseron.set", std::ios::binary)
        << "  Editor = vi\r\n  LastDirectory = /no/such/folder\r\nr_vesta\r\n";
    // A last directory that is gone does not fail the read: the result is true, the r_vesta line
    // after it still counts, and the process stays where it was.
    ASSERT_TRUE(Read_Toolbar_Settings());
    EXPECT_EQ(Settings().editor, "vi");
    EXPECT_TRUE(Settings().run_vesta);
    EXPECT_EQ(fs::current_path(), folder_.path());
}

TEST_F(ToolbarSettingsFile, MalformedFilesLeaveTheStartingValues) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string editor;
        int tool_count;
    };
    std::string junk;
    // Repeatable junk: 131 is odd, so 256 steps run through all 256 byte values, line ends and NUL
    // included. It starts 7, 138, 13, 144.
    for (int i = 0; i < 4000; ++i) junk.push_back(char((i * 131 + 7) % 256));
    // The NUL case needs explicit lengths, since a string built from the bare literal would end at
    // "a". Its 16 bytes also take in the literal's closing NUL after the line end.
    const std::vector<Case> cases = {
        {"empty", "", "", 0},
        {"truncated in a key", "  Tools Defin", "", 0},
        {"truncated after =", "  Editor =", "", 0},
        {"junk bytes", junk, "", 0},
        {"NUL bytes in a value", std::string("  Editor = a\0b\n", 16), std::string("a\0b", 3), 0},
        {"an oversized line", "  Tools Defined = " + std::string(100000, 'p') + " Text= " + std::string(100000, 'l'), "", 1},
    };
    fs::create_directories(folder_.path() / ".vpf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder_.path() / ".vpf" / "tesseron.set", std::ios::binary) << c.bytes;
        // Without this reset the "a\0b" editor of one case would still stand in the next, whose
        // line sets only a tool.
        Set_Starting_Settings(Settings(), "LINU");
        EXPECT_TRUE(Read_Toolbar_Settings());
        EXPECT_EQ(Settings().editor, c.editor);
        EXPECT_EQ(Settings().tool_count, c.tool_count);
        // The 100000-character program still counts as one tool, but is cut to its field.
        EXPECT_LE(Settings().tools[0].program.size(), Tool_Program_Width);
        EXPECT_EQ(Settings().browser, "firefox");
    }
    fs::remove(folder_.path() / ".vpf" / "tesseron.set");
    Set_Starting_Settings(Settings(), "LINU");
    // A missing file is told apart from an empty one, which returned true above; the starting
    // values stay in both cases.
    EXPECT_FALSE(Read_Toolbar_Settings());
    EXPECT_EQ(Settings().console_prefix, "xterm -e");
}

TEST_F(ToolbarSettingsFile, TheSaveButtonSaysWhereTheFileWent) {
    // The blanks after the word must not matter: it still asks for the box on success.
    ASSERT_TRUE(Write_Toolbar_Settings("dialog_box   "));
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Information Message");
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
              " Preferences have been saved in " + (folder_.path() / ".vpf" / "tesseron.set").string() + " setting file");
}

TEST_F(ToolbarSettingsFile, AFileThatCannotBeWrittenIsSaidAndTheOldOneKept) {
    // A file where the settings folder should be: the folder cannot be made.
    std::ofstream(folder_.path() / ".vpf") << "not a folder\n";
    // An empty argument does not silence a failure: the error box comes without a dialog having
    // asked for it.
    EXPECT_FALSE(Write_Toolbar_Settings(""));
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Error Message");
    // rfind from position 0 can match only at the start, so this tests the opening words and
    // leaves the rest of the text free.
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text.rfind("The settings file ", 0), 0u);
    EXPECT_EQ(test_support::Read_File(folder_.path() / ".vpf"), "not a folder\n");

    // The new file cannot be written beside the old one (a full disk): the old file stays whole.
    fs::remove(folder_.path() / ".vpf");
    fs::create_directories(folder_.path() / ".vpf");
    std::ofstream(folder_.path() / ".vpf" / "tesseron.set") << "  Editor = old\n";
    {
        test_support::Failing_Writes full;
        // Checked first, because a write that simply went through would make the next line fail
        // for the wrong reason.
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(Write_Toolbar_Settings(""));
    }
    // The failed attempt must clear away its temporary file too, or leftovers would gather in the
    // settings folder.
    EXPECT_TRUE(runtime::Temporary_Files_Of((folder_.path() / ".vpf" / "tesseron.set").string()).empty());
    // The count runs on from the first half: one box for the folder, one for the failed write.
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes.size(), 2u);
    EXPECT_EQ(test_support::Read_File(folder_.path() / ".vpf" / "tesseron.set"), "  Editor = old\n");
}

TEST_F(ToolbarSettingsFile, StartUpFillsTheStateFromTheEnvironment) {
    const char* kept = std::getenv("REFINORA");
    // Copied at once, as the calls below change the variable behind the pointer.
    const std::string kept_value = kept ? kept : "";
    // The blanks around the path must go and a "/" be added, as the other names are the folder
    // with a tail: "/opt/refinora/" and "Html/".
    setenv("REFINORA", "  /opt/refinora  ", 1);
    Toolbar_Startup();
    EXPECT_EQ(State().os_tag, "LINU");
    EXPECT_EQ(State().install_dir, "/opt/refinora/");
    EXPECT_EQ(State().dimension_file, "/opt/refinora/refinora.dim");
    EXPECT_EQ(State().help_dir, "/opt/refinora/Html/");
    EXPECT_EQ(State().docs_dir, "/opt/refinora/Docs/");
    EXPECT_EQ(State().terminal_command, "xterm");
    EXPECT_EQ(State().file_manager_command, "xdg-open");
    EXPECT_EQ(State().editor_child, -1);
    unsetenv("REFINORA");
    // A second start must replace what the first one set. An unset variable gives "" and not "/",
    // so the names become relative, as "refinora.dim", instead of pointing at the root folder.
    Toolbar_Startup();
    EXPECT_EQ(State().install_dir, "");
    EXPECT_EQ(State().dimension_file, "refinora.dim");
    EXPECT_EQ(State().help_dir, "Html/");
    if (kept) setenv("REFINORA", kept_value.c_str(), 1);
}

}  // namespace
