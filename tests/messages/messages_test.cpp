// Message boxes, listing lines, the fatal error box and the information window (headless flavour).
#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"

namespace {

namespace fs = std::filesystem;
using namespace LTMD_Messages;

// The message library keeps its state in globals: recorded boxes, scripted answers, the error pair
// and the information window. The fixture resets them around each test and opens a fresh listing
// file on a unit of its own. A test writes through that unit first and reads the file back with
// Lines() afterwards.
class Messages : public ::testing::Test {
protected:
    fs::path file;
    int unit = 0;
    void SetUp() override {
        Reset_Headless_Messages();
        Headless_Screen_Unit = 0;
        // The process id and the test name keep apart the files of tests that run at the same
        // time.
        file = fs::temp_directory_path() /
               ("refinora_messages_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lst");
        unit = runtime::Free_Unit();
        // Replace overwrites a file left by an earlier run. If the opening fails, the fatal
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(runtime::Open(unit, file.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    }
    void TearDown() override {
        // Lines() may have closed the unit already, so this can be a second close of the same
        // unit. It comes before the removal of the file.
        runtime::Close(unit);
        fs::remove(file);
        Reset_Headless_Messages();
        Headless_Screen_Unit = 6;
    }
    // Closing the unit first brings buffered lines to the file. The unit stays closed, so call
    // this after the last message that writes to it. Blanks at line ends are kept, and several
    // expectations depend on them.
    std::vector<std::string> Lines() {
        runtime::Close(unit);
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(Messages, BoxesCarryTheKitNumbersAndTitles) {
    Show_Info_Box("info");
    Show_Warning_Box("warn");
    Show_Error_Box("err");
    Show_Question_Box("question?");
    Show_Alert_Box("alert!", "Careful");
    struct Row {
        Box_Kind kind;
        int buttons, icon;
        const char* title;
        const char* text;
    };
    // The error box has the same exclamation icon as the warning box, and the stop icon belongs to
    // the alert. A question without a title gets a blank one, while the three reporting boxes have
    // fixed titles.
    const Row rows[] = {
        {Box_Kind::Information, Buttons_OK, Icon_Information, "Information Message", "info"},
        {Box_Kind::Warning, Buttons_OK, Icon_Exclamation, "Warning Message", "warn"},
        {Box_Kind::Error, Buttons_OK, Icon_Exclamation, "Error Message", "err"},
        {Box_Kind::Question, Buttons_Yes_No, Icon_Question, "", "question?"},
        {Box_Kind::Alert, Buttons_Yes_No, Icon_Stop, "Careful", "alert!"},
    };
    // A fatal assertion, since the loop indexes Recorded_Boxes by the rows of the table.
    ASSERT_EQ(Recorded_Boxes.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Recorded_Boxes[i].kind, rows[i].kind);
        EXPECT_EQ(Recorded_Boxes[i].button_set, rows[i].buttons);
        EXPECT_EQ(Recorded_Boxes[i].icon, rows[i].icon);
        EXPECT_EQ(Recorded_Boxes[i].default_button, 1);
        EXPECT_EQ(Recorded_Boxes[i].title, rows[i].title);
        EXPECT_EQ(Recorded_Boxes[i].text, rows[i].text);
    }
    EXPECT_EQ(Lines().size(), 0u);  // no unit given, nothing written
}

TEST_F(Messages, QuestionTitlesAreCutAtEightyAndKeptApart) {
    // Twenty characters over the limit of 80, so the cut shows in the recorded title as well as in
    // the stored one.
    const std::string long_title(100, 'T');
    Show_Question_Box("first");
    EXPECT_EQ(Recorded_Boxes.back().title, "");
    Show_Question_Box("second", long_title);
    EXPECT_EQ(Recorded_Boxes.back().title, std::string(80, 'T'));
    EXPECT_EQ(Question_Title, std::string(80, 'T'));
    Show_Alert_Box("third", "Stop   ");
    EXPECT_EQ(Recorded_Boxes.back().title, "Stop");  // the kit gets it without trailing blanks
    EXPECT_EQ(Alert_Title, "Stop");
    // The alert in between must not have written over the title of the question.
    EXPECT_EQ(Question_Title, std::string(80, 'T'));  // the two buffers are separate
}

TEST_F(Messages, YesNoAnswersComeFromTheScriptThenTheDefault) {
    // After the reset no dialog has been shown, and the last button reads 0.
    EXPECT_EQ(Last_Dialog_Exit_Button(), 0);
    // Answers are taken from the front, one for each yes/no box: the question gets No, the alert
    // gets Yes, and the third box finds the script empty.
    Scripted_Answers = {Exit_No, Exit_Yes};
    Show_Question_Box("a");
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_No);
    Show_Alert_Box("b");
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_Yes);
    Show_Question_Box("c");
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_Yes);  // nothing scripted: the default button
    Scripted_Answers = {Exit_No};
    Show_Info_Box("ok box");  // an OK box takes no scripted answer
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_Yes);
    // The scripted No is still waiting after the OK box.
    EXPECT_EQ(Scripted_Answers.size(), 1u);
}

TEST_F(Messages, ListingLinesOfTheThreeReportingBoxes) {
    Show_Info_Box("Refinement converged   ", unit);
    Show_Warning_Box("Low counts", unit);
    // The arguments after the text are the unit, the name of the calling routine and the fatal
    // flag. The name adds a line to the listing, with its trailing blanks cut.
    Show_Error_Box("Singular matrix", unit, "Solve_Normal  ", false);
    Show_Error_Box("No routine", unit);
    // Three lines for the information box, three for the warning, five for the error with a
    // routine name and four for the one without. The blank line after an error comes in both
    // cases, before the routine name if there is one.
    const std::vector<std::string> expected = {
        "  ",                   "  Refinement converged",  "  ",
        " ****",                " **** WARNING: Low counts",  " ****",
        " ****",                " **** ERROR: Singular matrix", " ****", "  ",
        " **** Subroutine: Solve_Normal",
        " ****",                " **** ERROR: No routine",    " ****", "  ",
    };
    EXPECT_EQ(Lines(), expected);
}

TEST_F(Messages, BlankTextsLeaveThePrefixAlone) {
    Show_Info_Box("    ", unit);
    Show_Warning_Box("", unit);
    Show_Error_Box("  ", unit);
    const std::vector<std::string> lines = Lines();
    // Three lines, three lines and four lines. Indexes 1, 4 and 7 are therefore the text lines of
    // the three boxes.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "  ");
    // Trimming applies to the message and not to the finished line, so the blank after the colon
    // stays.
    EXPECT_EQ(lines[4], " **** WARNING: ");
    EXPECT_EQ(lines[7], " **** ERROR: ");
}

TEST_F(Messages, FatalFlagWithoutUnitReturns) {
    Show_Error_Box("fatal but no unit", std::nullopt, "Caller", true);
    ASSERT_EQ(Recorded_Boxes.size(), 1u);
    EXPECT_EQ(Recorded_Boxes[0].text, "fatal but no unit");
    // The fatal flag takes effect only together with a unit. Without one the box is shown and the
    // error pair stays clear, so the caller is not told to stop.
    EXPECT_FALSE(Messages_Error);
}

TEST_F(Messages, FatalStopWritesTheStopLinesAndLeavesTheEndToTheCaller) {
    // A second output unit with a line pending in its buffer: the routine leaves it open and
    // the program goes on; the caller, told by the error pair, ends the program.
    const fs::path other = file.string() + ".other";
    // The fixture's unit is already connected, so this must be a different number.
    const int other_unit = runtime::Free_Unit();
    ASSERT_TRUE(runtime::Open(other_unit, other.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    runtime::Write_Line(other_unit, "pending line");
    Show_Error_Box("Cannot go on", unit, "Refine_Cycle", true);
    EXPECT_TRUE(Messages_Error);
    EXPECT_EQ(Messages_Error_Message, "Cannot go on");
    // A fatal error must not close units that belong to others. The pending line reaches its file
    // through the explicit close that follows.
    EXPECT_TRUE(runtime::Is_Connected(other_unit));
    runtime::Close(other_unit);
    // The line before the stop message is truly empty, unlike the two-blank line above the routine
    // name.
    const std::vector<std::string> expected = {
        " ****", " **** ERROR: Cannot go on", " ****", "  ", " **** Subroutine: Refine_Cycle", "",
        " **** The Program Will Stop Here.",
    };
    EXPECT_EQ(Lines(), expected);
    std::ifstream in(other);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "pending line");
    // TearDown removes the fixture's own file but knows nothing of this second one.
    fs::remove(other);
    Reset_Headless_Messages();
    EXPECT_FALSE(Messages_Error);
    EXPECT_TRUE(Messages_Error_Message.empty());
}

TEST_F(Messages, HeadlessScreenShowsEachBox) {
    // Sends the screen text to the test's file, where Lines() can read it. The boxes below are
    // given no unit themselves, so no listing lines mix with the screen lines.
    Headless_Screen_Unit = unit;
    Show_Error_Box("Bad file");
    Scripted_Answers = {Exit_No};
    Show_Question_Box("Overwrite?", "Save");
    Append_Info_Window_Line("Report line   ", 1);
    // A yes/no box also shows its choices and the answer taken from the script. The window line
    // appears without a title and without its trailing blanks.
    const std::vector<std::string> expected = {" [Error Message] Bad file", " [Save] Overwrite? (Yes/No): No",
                                               "Report line"};
    EXPECT_EQ(Lines(), expected);
}

TEST_F(Messages, InfoWindowOpensOnFirstLineWithItsModeAndCloses) {
    // An odd height makes the rounding visible: 1081/2 = 540.5 becomes 541, where integer division
    // would give 540.
    Headless_Screen_Height = 1081;
    EXPECT_FALSE(Info_Window_Open);
    Append_Info_Window_Line("Space group P 21/c   ", 1);
    EXPECT_TRUE(Info_Window_Open);
    const int handle = Info_Window_Handle;
    EXPECT_GT(handle, 0);
    EXPECT_EQ(Info_Window.height, 541);  // half the screen height, to the nearest integer
    EXPECT_TRUE(Info_Window.editor);
    EXPECT_FALSE(Info_Window.entry_field);
    Append_Info_Window_Line("second", 0);  // the mode is read only on opening
    EXPECT_FALSE(Info_Window.entry_field);
    EXPECT_EQ(Info_Window_Handle, handle);
    // Each line has its trailing blanks cut and ends in a carriage return and line feed, the last
    // one included.
    EXPECT_EQ(Info_Window.text, "Space group P 21/c\r\nsecond\r\n");
    Close_Info_Window();
    EXPECT_FALSE(Info_Window_Open);
    // -1 marks that no window is open. A later window gets a handle different from the closed one.
    EXPECT_EQ(Info_Window_Handle, -1);
    Close_Info_Window();  // nothing open: only the reset
    EXPECT_EQ(Info_Window_Handle, -1);
    Append_Info_Window_Line("new window");
    EXPECT_TRUE(Info_Window.entry_field);  // absent mode counts as 0
    EXPECT_NE(Info_Window_Handle, handle);
    // A new window starts empty, and the two earlier lines do not come back.
    EXPECT_EQ(Info_Window.text, "new window\r\n");
    Close_Info_Window();
    // Mode 1 gave an editor without an entry field and mode 0 an entry field. Mode 7 opens a
    // window with no editor, so the line has nowhere to go and is dropped without an error.
    Append_Info_Window_Line("lost", 7);  // no editor: the window stays empty
    EXPECT_TRUE(Info_Window_Open);
    EXPECT_FALSE(Info_Window.editor);
    EXPECT_EQ(Info_Window.text, "");
    // The height is a global, so the odd value must not stay for later tests.
    Headless_Screen_Height = 1080;
}

// The window flavour takes over the showing of every box and of the information window; the
// titles, the listing lines to the caller's unit and the window's open mark stay the module's.
struct Window_Calls {
    // One entry for each hook call, in the order of the calls. The prefix names the hook, so a
    // single comparison checks both order and arguments.
    std::vector<std::string> calls;
};
// At namespace scope, so the lambdas below can reach it without capturing anything.
Window_Calls window_calls;

TEST_F(Messages, WindowFlavourShowsTheBoxesAndKeepsTheListingLines) {
    // Starts from an empty list even when the test is repeated within one process.
    window_calls = {};
    // The text arrives as a view, so it is copied into a string before it is stored beyond the
    // call.
    Window_Flavour.Info = [](std::string_view t) { window_calls.calls.push_back("info:" + std::string(t)); };
    Window_Flavour.Warning = [](std::string_view t) { window_calls.calls.push_back("warning:" + std::string(t)); };
    Window_Flavour.Error = [](std::string_view t) { window_calls.calls.push_back("error:" + std::string(t)); };
    // The value returned by the hook becomes the last exit button, in place of a scripted answer.
    Window_Flavour.Question = [](std::string_view t, std::string_view title) {
        window_calls.calls.push_back("question:" + std::string(title) + ":" + std::string(t));
        return Exit_No;
    };
    Window_Flavour.Alert = [](std::string_view t, std::string_view title) {
        window_calls.calls.push_back("alert:" + std::string(title) + ":" + std::string(t));
        return Exit_Yes;
    };
    // The opening flag is true for the line that opens the window. The mode is the one the window
    // was opened with, so the second line below reports 1 although its call passes 0.
    Window_Flavour.Append_Line = [](std::string_view line, bool opening, int mode) {
        window_calls.calls.push_back("line:" + std::string(opening ? "open" : "add") + std::to_string(mode) + ":" +
                                     std::string(line));
    };
    Window_Flavour.Close_Info_Window = [] { window_calls.calls.push_back("close"); };

    Show_Info_Box("all well", unit);
    Show_Warning_Box("careful");
    Show_Error_Box("broken", unit, "Reader");
    // The title is cut to 80 characters before it reaches the hook.
    Show_Question_Box("go on?", std::string(100, 'q'));
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_No);
    Show_Alert_Box("really?");
    EXPECT_EQ(Last_Dialog_Exit_Button(), Exit_Yes);
    Append_Info_Window_Line("first   ", 1);
    Append_Info_Window_Line("second", 0);
    Close_Info_Window();
    Close_Info_Window();  // not open any more: the window is not asked again
    // The hooks are global. With the empty set back in place, the boxes of later tests are
    // recorded again instead of going to these lambdas.
    Window_Flavour = Window_Message_Routines{};

    const std::vector<std::string> expected = {"info:all well",
                                               "warning:careful",
                                               "error:broken",
                                               "question:" + std::string(80, 'q') + ":go on?",
                                               "alert::really?",
                                               "line:open1:first",
                                               "line:add1:second",
                                               "close"};
    EXPECT_EQ(window_calls.calls, expected);
    // With the hooks in place nothing goes through the headless recording.
    EXPECT_TRUE(Recorded_Boxes.empty());
    EXPECT_FALSE(Info_Window_Open);
    const std::vector<std::string> lines = Lines();
    // Only the two calls that were given a unit leave lines: three for the information box and
    // five for the error with its routine name. The warning had no unit and appears nowhere in the
    // file.
    const std::vector<std::string> listing = {"  ",        "  all well",         "  ",
                                              " ****",     " **** ERROR: broken", " ****",
                                              "  ",        " **** Subroutine: Reader"};
    EXPECT_EQ(lines, listing);
}

}  // namespace
