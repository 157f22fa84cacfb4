// The toolbar's dialogs through the scripted person: the settings dialog (OK, Save, Cancel,
// Browse, the user tools' rows), the run-a-script dialog, the dimension dialog (values written,
// refused values, a local copy of the file, a file that cannot be written) and the about box.
#include "toolbar_ui_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "tools/tesseron/dimension_file.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Tesseron_Test;
using namespace Tesseron;

// Each test queues the person's answers with Script, sends a toolbar command through
// Dispatch_Toolbar_Command, and then checks what the command left behind. That is read from the
// Settings() record, from the launches and boxes the Gui kit recorded, and from files under root_.
// Answers are used up in order, so a queue must follow the order in which dialogs, file choosers
// and message boxes open. A further Script call also starts a fresh record: later checks in the
// same test no longer see earlier launches or boxes.
class ToolbarDialogs : public Toolbar_Ui {};

TEST_F(ToolbarDialogs, SettingsOkTakesEveryField) {
    Settings().tool_count = 3;
    Settings().tools = {Toolbar_Tool{"One", "/bin/one"}, Toolbar_Tool{"Two", "/bin/two"}, Toolbar_Tool{"Three", "/bin/three"}};
    // Row 1's program cleared: rows 2 and 3 become tools 1 and 2.
    Script({Button_Answer(1, {{1014, "/usr/bin/vi"},
                       {1015, "/usr/bin/chromium --new-window"},
                       {1001, "evince"},
                       {1005, ""},
                       {1045, "xterm -hold -e"},
                       {1032, "1"},
                       {1011, "1"},
                       {1029, "1"},
                       {1030, "1"}})});
    Dispatch_Toolbar_Command(Command::Settings);
    EXPECT_EQ(Settings().editor, "/usr/bin/vi");
    EXPECT_EQ(Settings().browser, "/usr/bin/chromium --new-window");
    EXPECT_EQ(Settings().pdf_viewer, "evince");
    EXPECT_EQ(Settings().console_prefix, "xterm -hold -e");
    EXPECT_EQ(Settings().behaviour, "onTop");
    EXPECT_TRUE(Settings().run_mapsynth && Settings().run_scenexa && Settings().run_console_refinement);
    // The answer gives these three no value, so one true flag here would mean that OK switched on
    // something nobody ticked.
    EXPECT_FALSE(Settings().run_vesta || Settings().run_curvello || Settings().run_curvello_2006);
    EXPECT_EQ(Settings().refinement_program, "refx");
    // Clearing a row closes the gap instead of leaving a hole: One, Two, Three with the first
    // program emptied becomes Two, Three and a count of 2. Label and program must move together.
    ASSERT_EQ(Settings().tool_count, 2);
    EXPECT_EQ(Settings().tools[0].program, "/bin/two");
    EXPECT_EQ(Settings().tools[0].label, "Two");
    EXPECT_EQ(Settings().tools[1].program, "/bin/three");
    // The slot freed by the shift has to be emptied, or Three would stand in the list twice.
    EXPECT_EQ(Settings().tools[2].program, "");
    // The menu follows the shifted list as soon as OK is pressed: the entry showing Two is
    // renamed, and an entry with no tool behind it gets the placeholder text and is disabled.
    EXPECT_EQ(Gui::Menu_Text(40117), "Two");
    EXPECT_EQ(Gui::Menu_Text(40114), "---- Not Defined ----");
    EXPECT_FALSE(Gui::Menu_Enabled(40114));
    // OK alone does not write the file (the exit does).
    EXPECT_FALSE(fs::exists(root_ / "home" / ".vpf" / "tesseron.set"));
}

// The five answers go to the settings dialog (Save), the information message, the dialog again
// (Browse), the file chooser and the dialog a last time (Cancel). Save therefore sets the point
// that Cancel goes back to.
TEST_F(ToolbarDialogs, SaveWritesAndStaysOpenCancelUndoesWhatBrowseChose) {
    Settings().editor = "/opt/ed1";
    // Each box takes its answer in turn, as the person closes it.
    Script({Button_Answer(Settings_Field::Save, {{1053, "/opt/VESTA/VESTA"}}), Button_Answer(1), Button_Answer(1040), File_Answer("/usr/bin/emacs"),
            Button_Answer(2, {{1015, "typed but cancelled"}})});
    Dispatch_Toolbar_Command(Command::Settings);
    const fs::path file = root_ / "home" / ".vpf" / "tesseron.set";
    std::vector<std::string> lines = test_support::Read_Lines(file);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  VESTA = /opt/VESTA/VESTA"), lines.end());
    EXPECT_EQ(Box_Texts("Information Message"),
              (std::vector<std::string>{" Preferences have been saved in " + file.string() + " setting file"}));
    // What was saved stays; the editor browsed for after it, then cancelled, does not.
    EXPECT_EQ(Settings().vesta, "/opt/VESTA/VESTA");
    EXPECT_EQ(Settings().editor, "/opt/ed1");
    EXPECT_EQ(Settings().browser, "firefox");
    // Writing once more shows that the cancelled editor is gone from what a later write would
    // store, not just from the record read above.
    ASSERT_TRUE(Write_Toolbar_Settings(""));
    lines = test_support::Read_Lines(file);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Editor = /opt/ed1"), lines.end());
}

// Browse fills its field; OK takes it, Cancel leaves every setting as it was, tools included.
TEST_F(ToolbarDialogs, ABrowsedProgramIsTakenByOkOnly) {
    const struct {
        const char* what;
        int close_button;
        std::string editor, tool2;
        int tool_count;
    } cases[] = {
        {"OK", 1, "/usr/bin/vi", "/usr/bin/top", 2},
        {"Cancel", 2, "/opt/ed1", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every setting under test is reset for each pass, because the OK case leaves a second
        // tool and another editor behind.
        Settings().editor = "/opt/ed1";
        Settings().tool_count = 1;
        Settings().tools = {Toolbar_Tool{"One", "/opt/t1"}};
        Script({Button_Answer(1040), File_Answer("/usr/bin/vi"), Button_Answer(1035), File_Answer("/usr/bin/top"),
                Button_Answer(c.close_button)});
        Dispatch_Toolbar_Command(Command::Settings);
        EXPECT_EQ(Settings().editor, c.editor);
        EXPECT_EQ(Settings().tool_count, c.tool_count);
        EXPECT_EQ(Settings().tools[0].program, "/opt/t1");
        EXPECT_EQ(Settings().tools[1].program, c.tool2);
        ASSERT_TRUE(Write_Toolbar_Settings(""));
        const std::vector<std::string> lines = test_support::Read_Lines(root_ / "home" / ".vpf" / "tesseron.set");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "  Editor = " + c.editor), lines.end());
        // The prefix ends in a blank, so a longer path that merely begins with /usr/bin/top does
        // not match. The label after it is left open.
        const auto tool2 = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& line) { return line.starts_with("  Tools Defined = /usr/bin/top "); });
        // The line must be present exactly when two tools are expected: found with OK (count 2),
        // absent with Cancel (count 1).
        EXPECT_EQ(tool2 != lines.end(), c.tool_count == 2);
    }
}

// A tool at a path longer than 80 characters, typed or browsed for: the menu entry starts that
// program, and the settings file holds it whole.
TEST_F(ToolbarDialogs, AToolAtALongPathIsKeptWhole) {
    // Three names of 60 characters, their separators and "/tool" make 188 characters on top of
    // root_, which is what carries the path past the 190 asserted below.
    const fs::path folder = root_ / std::string(60, 'd') / std::string(60, 'e') / std::string(60, 'f');
    fs::create_directories(folder);
    const std::string program = (folder / "tool").string();
    Stand_In(program);
    ASSERT_GT(program.size(), 190u);
    const struct {
        const char* what;
        std::deque<Gui::Scripted_Answer> answers;
    } cases[] = {
        {"typed", {Button_Answer(1, {{1005, program}, {1019, "Long tool"}})}},
        {"browsed for", {Button_Answer(1034), File_Answer(program), Button_Answer(1, {{1019, "Long tool"}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().tool_count = 0;
        Settings().tools = {};
        Script(c.answers);
        Dispatch_Toolbar_Command(Command::Settings);
        ASSERT_EQ(Settings().tool_count, 1);
        EXPECT_EQ(Settings().tools[0].program, program);
        // An empty script clears the record, so the launch checked next can only come from the
        // menu command.
        Script({});
        Dispatch_Toolbar_Command(Command::Tool_1);
        // The path is the single argument: no console prefix goes before it, and neither the label
        // nor a cut-off piece follows.
        EXPECT_EQ(Launches(), (std::vector<Vector>{{program}}));
        EXPECT_EQ(Box_Texts("Error Message"), std::vector<std::string>{});
        ASSERT_TRUE(Write_Toolbar_Settings(""));
        const std::vector<std::string> lines = test_support::Read_Lines(root_ / "home" / ".vpf" / "tesseron.set");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "  Tools Defined = " + program + " Text= Long tool"), lines.end());
    }
}

TEST_F(ToolbarDialogs, RunAScriptStartsItBehindThePrefixInTheWorkingDirectory) {
    const std::string script = (root_ / "bin" / "firefox").string();
    Script({Button_Answer(Script_Browse), File_Answer(script), Button_Answer(1)});
    Dispatch_Toolbar_Command(Command::Run_Script);
    // The prefix is split into words while the script's path stays one argument.
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"xterm", "-e", script}}));
    EXPECT_EQ(Gui::Recorded().launch_folders[0] + "/", work_);
    EXPECT_EQ(fs::current_path().string() + "/", work_);
    Script({Button_Answer(1, {{Script_Field, "/no/such/script.sh"}}), Button_Answer(2, {{Script_Field, script}})});
    Dispatch_Toolbar_Command(Command::Run_Script);
    Dispatch_Toolbar_Command(Command::Run_Script);
    // Neither dispatch may start anything. The missing path accounts for the one error box, and
    // cancelling adds none.
    EXPECT_TRUE(Launches().empty());
    EXPECT_EQ(Box_Texts("Error Message"), (std::vector<std::string>{"Program not installed: /no/such/script.sh"}));
}

TEST_F(ToolbarDialogs, TheDimensionDialogWritesTheInstalledFile) {
    // No file: the toolbar's starting values, written as the template with the values typed.
    Script({Button_Answer(1, {{1048, "60000"}, {1052, "0.85"}})});
    Dispatch_Toolbar_Command(Command::Dimensions);
    const std::vector<std::string> written = test_support::Read_Lines(install_ + "refinora.dim");
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[0], "MaxPOINT  =  60000    ! Maximum number of data points per pattern");
    EXPECT_EQ(written[1], "MaxREFLX  =  20000    ! Maximum number of reflections");
    // The typed 0.85 is written with three decimals, while the reflections line above keeps its
    // starting value because nothing was typed for it.
    EXPECT_EQ(written[4], "shorten   =  0.850    ! Control the size of the window corresponding to the wrefx program");
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    // The values are shown again; out-of-range ones are refused and the dialog stays open;
    // Cancel leaves the file as it was.
    const Gui::Scripted_Answer box = Button_Answer(1);
    // Each refused OK is followed by an answer that closes its error box. 0 is below the range,
    // 12345678 above it and abc no number; in the fourth round 100 passes, so the check reaches
    // 1.5, which is over 1.
    Script({Button_Answer(1, {{1049, "0"}}), box, Button_Answer(1, {{1049, "12345678"}}), box, Button_Answer(1, {{1049, "abc"}}), box,
            Button_Answer(1, {{1049, "100"}, {1052, "1.5"}}), box, Button_Answer(2)});
    Dispatch_Toolbar_Command(Command::Dimensions);
    EXPECT_EQ(Box_Texts("Error Message"),
              (std::vector<std::string>{
                  "The maximum number of reflections must be a whole number from 1 to 9999999",
                  "The maximum number of reflections must be a whole number from 1 to 9999999",
                  "The maximum number of reflections must be a whole number from 1 to 9999999",
                  "The fractional size of the window must be a number from 0.1 to 1"}));
    // The valid 100 typed beside the refused 1.5 must not reach the file either.
    EXPECT_EQ(test_support::Read_Lines(install_ + "refinora.dim"), written);
}

TEST_F(ToolbarDialogs, ALocalCopyIsWarnedOfAndAFailedWriteSaid) {
    Touch(work_ + "refinora.dim", "MaxPOINT = 1 !\n");
    // The first answer accepts the dialog, the second closes the warning.
    Script({Button_Answer(1), Button_Answer(1)});
    Dispatch_Toolbar_Command(Command::Dimensions);
    const std::vector<std::string> warnings = Box_Texts("Warning Message");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(work_ + "refinora.dim"), std::string::npos);
    EXPECT_NE(warnings[0].find("which the refinement reads before " + install_ + "refinora.dim"), std::string::npos);
    // The warning does not stop the write: the installed file is created, and the local copy keeps
    // its content.
    EXPECT_TRUE(fs::exists(install_ + "refinora.dim"));
    EXPECT_EQ(test_support::Read_File(work_ + "refinora.dim"), "MaxPOINT = 1 !\n");

    // The installed file cannot be replaced (a full disk): said, the dialog stays open until Cancel.
    fs::remove(work_ + "refinora.dim");
    const std::string installed = test_support::Read_File(install_ + "refinora.dim");
    // OK, then the error box, then Cancel: the last answer is needed because a failed write leaves
    // the dialog open.
    Script({Button_Answer(1), Button_Answer(1), Button_Answer(2)});
    {
        // The inner scope limits the failing writes to this one command.
        test_support::Failing_Writes full;
        // Without this check, a run in which writes still succeed would fail further down with a
        // misleading message.
        ASSERT_TRUE(full.active());
        Dispatch_Toolbar_Command(Command::Dimensions);
    }
    // A failed write must leave the previous content whole, not a cut or empty file.
    EXPECT_EQ(test_support::Read_File(install_ + "refinora.dim"), installed);
    const std::vector<std::string> errors = Box_Texts("Error Message");
    ASSERT_EQ(errors.size(), 1u);
    // Finding the text at position 0 tests the beginning only, since the reason after the colon
    // depends on the system.
    EXPECT_EQ(errors[0].rfind("The dimension file " + install_ + "refinora.dim cannot be written: ", 0), 0u);
    EXPECT_TRUE(Box_Texts("Warning Message").empty());
}

TEST_F(ToolbarDialogs, TheAboutBox) {
    Script({Button_Answer(1)});
    Dispatch_Toolbar_Command(Command::About);
    // The record still lists the dialog as shown once, but closing it must also have unloaded it.
    EXPECT_FALSE(Gui::Dialog_Loaded(About_Dialog_Number));
    EXPECT_EQ(Gui::Recorded().dialogs_shown, (std::vector<int>{About_Dialog_Number}));
}

}  // namespace
