/*
 * Checks how a message text becomes a screen line, how a capture collects those lines, and how a
 * stop shows its text, throws and finally yields an exit status. The flavour and the box hook are
 * shared variables, so a test that changes one sets it again before it ends. Captures are local to
 * their test and rely on the Console flavour being in force when they start.
 */
#include "refinement/model/screen_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using Refinement_Model::Screen_Flavour;
using Refinement_Model::Screen_Message_Line;

// Blank or empty text gives two spaces without an arrow, and text that already starts with an
// arrow, with or without a leading blank, gets no second one. Otherwise Console puts " => " in
// front, while Window leaves one blank less after the arrow.
TEST(ScreenMessages, PrefixRuleByFlavour) {
    struct Case {
        const char* text;
        Screen_Flavour flavour;
        const char* line;
    } cases[] = {
        {"   ", Screen_Flavour::Console, "  "},
        {"", Screen_Flavour::Window, "  "},
        {" => Error allocating RJAC   ", Screen_Flavour::Console, " => Error allocating RJAC"},
        {"=>       WARNING: error opening file refinora.dim", Screen_Flavour::Window,
         "=>       WARNING: error opening file refinora.dim"},
        {"                  Standard dimensions are adopted", Screen_Flavour::Console,
         " =>                   Standard dimensions are adopted"},
        {"                  Standard dimensions are adopted", Screen_Flavour::Window,
         " =>                  Standard dimensions are adopted"},
        {"Reading", Screen_Flavour::Console, " => Reading"},
    };
    for (const Case& c : cases) EXPECT_EQ(Screen_Message_Line(c.text, c.flavour), c.line) << c.text;
}

TEST(ScreenMessages, CaptureAndSilentBuild) {
    Refinement_Model::Screen_Message_Capture capture;
    Refinement_Model::Write_Screen_Message("one");
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Silent;
    Refinement_Model::Write_Screen_Message("not shown");
    // The flavour outlives this test, and later captures expect Console lines.
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Console;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], " => one");
}

}  // namespace

namespace {

TEST(ScreenMessages, StopWarningShowsTheTextAndEndsOnlyWhenAsked) {
    Refinement_Model::Screen_Message_Capture capture;
    Refinement_Model::Show_Stop_Warning(" => Only a warning", 0);
    EXPECT_THROW(Refinement_Model::Show_Stop_Warning(" => Fatal condition", 1), Refinement_Model::Refinement_Stop);
    // Both texts are captured, so the second was written before the exception left the call.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[1], " => Fatal condition");
}

TEST(ScreenMessages, StopCarriesItsTextAndStatus) {
    Refinement_Model::Screen_Message_Capture capture;
    try {
        Refinement_Model::Stop_With_Warning(" Singular Matrix!!   ");
        ADD_FAILURE() << "no stop";
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        // Trailing blanks are cut but the leading one stays, which is why the screen line below
        // has two blanks after its arrow.
        EXPECT_EQ(stop.Message, " Singular Matrix!!");
        EXPECT_EQ(stop.Status, 1);
    }
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], " =>  Singular Matrix!!");
}

TEST(ScreenMessages, WindowBuildShowsTheStopInItsBoxBeforeStopping) {
    // Static storage lets the lambda reach the list without a capture; the clear keeps a repeated
    // run from seeing old entries.
    static std::vector<std::string> boxes;
    boxes.clear();
    Refinement_Model::Stop_Warning_Box_Hook = [](std::string_view text) { boxes.emplace_back(text); };
    Refinement_Model::Screen_Message_Capture capture;
    EXPECT_THROW(Refinement_Model::Show_Stop_Warning("REFINORA INTERRUPTED  ", 1), Refinement_Model::Refinement_Stop);
    Refinement_Model::Stop_Warning_Box_Hook = nullptr;
    EXPECT_EQ(boxes, std::vector<std::string>{"REFINORA INTERRUPTED"});
    // With a hook set, the text goes to the box instead of the screen lines.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(ScreenMessages, EndOfAStoppedProgramClosesEveryUnitAndGivesTheStatus) {
    test_support::Scratch_Directory dir("stopped_program_units", true);
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    // The files are opened by bare name and read back under dir.path(), so those names must
    // resolve into the scratch directory.
    ASSERT_TRUE(runtime::Open(7, "listing.out", o).ok());
    ASSERT_TRUE(runtime::Open(499, "last.unit", o).ok());
    runtime::Write_Line(7, " => the last line before the stop");
    runtime::Write_Line(499, "pending");
    // Status 3 differs from the 1 that Stop_With_Warning gives, so a fixed result would not pass.
    EXPECT_EQ(Refinement_Model::End_Stopped_Program(Refinement_Model::Refinement_Stop{"stop", 3}), 3);
    EXPECT_FALSE(runtime::Is_Connected(7));
    EXPECT_FALSE(runtime::Is_Connected(499));
    EXPECT_EQ(test_support::Read_File(dir.path() / "listing.out"), " => the last line before the stop\n");
    EXPECT_EQ(test_support::Read_File(dir.path() / "last.unit"), "pending\n");
}

}  // namespace
