// The library's message routines in their console flavour: the lines they write on standard
// output or on a unit, the answer they read and the fatal error.
#include "library/messages/messages_console.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;

class Console_Messages : public ::testing::Test {
protected:
    std::streambuf* kept_input = nullptr;
    std::istringstream input;
    void SetUp() override {
        LTMD_Messages::Install_Console_Messages();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Message_Answer = "?";
        kept_input = std::cin.rdbuf(input.rdbuf());
    }
    void TearDown() override {
        std::cin.rdbuf(kept_input);
        LTMD_Messages::Console_Flavour = {};
    }
    // What the calls write on standard output.
    template <class F>
    std::string Output_Of(F&& calls) {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        calls();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(Console_Messages, LinesOnStandardOutput) {
    struct Case {
        const char* what;
        void (*call)();
        const char* output;
    };
    const Case cases[] = {
        // the text as passed, trailing blanks included
        {"info", [] { LTMD_Messages::Show_Info_Box("Reading the file  "); }, " => Reading the file  \n"},
        {"error, text only", [] { LTMD_Messages::Show_Error_Box("No atoms!   "); }, " => Message Error: No atoms!\n"},
        {"error, not fatal",
         [] { LTMD_Messages::Show_Error_Box("bad orbital", std::nullopt, "Orbital_Density  ", false); },
         " => Error in Subroutine: Orbital_Density\n => Message Error: bad orbital\n"},
        {"alert", [] { LTMD_Messages::Show_Alert_Box("  Careful!   "); }, "  Careful!\n"},
        {"window line, blank", [] { LTMD_Messages::Append_Info_Window_Line("   "); }, "  \n"},
        {"window line, = first", [] { LTMD_Messages::Append_Info_Window_Line("==> done  "); }, "==> done\n"},
        {"window line, = second", [] { LTMD_Messages::Append_Info_Window_Line(" = done  "); }, " = done\n"},
        {"window line, letter", [] { LTMD_Messages::Append_Info_Window_Line("Cycle 3  "); }, " =>Cycle 3\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Output_Of(c.call), c.output) << c.what;
    // no box of the headless flavour is shown or recorded meanwhile
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// A unit given takes the lines; the information box without a unit goes to standard output
// even when the screen lines of the program go to its log file.
TEST_F(Console_Messages, UnitTakesTheLines) {
    test_support::Scratch_Directory dir("console_messages_unit", true);
    const int unit = runtime::Free_Unit();
    ASSERT_TRUE(runtime::Open(unit, "listing.txt", {runtime::Status::Replace, runtime::Access::Write}).ok());
    const int kept_screen = Refinement_Console::Screen_Unit;
    Refinement_Console::Screen_Unit = unit;
    const std::string out = Output_Of([unit] {
        LTMD_Messages::Show_Info_Box("to the unit", unit);
        LTMD_Messages::Show_Error_Box("wrong", unit, "Routine", false);
        LTMD_Messages::Show_Info_Box("to the screen");
    });
    Refinement_Console::Screen_Unit = kept_screen;
    runtime::Close(unit);
    EXPECT_EQ(out, " => to the screen\n");
    EXPECT_EQ(test_support::Read_File("listing.txt"),
              " => to the unit\n => Error in Subroutine: Routine\n => Message Error: wrong\n");
}

TEST_F(Console_Messages, QuestionKeepsTheFirstCharacterOfTheAnswer) {
    input.str("yes please\n\n");
    EXPECT_EQ(Output_Of([] { LTMD_Messages::Show_Question_Box(" Go on? "); }), " \n Go on? ");
    EXPECT_EQ(LTMD_Messages::Message_Answer, "y");
    // without a text: the one-blank line, then the answer line (here a bare Enter)
    EXPECT_EQ(Output_Of([] { LTMD_Messages::Show_Question_Box(""); }), " \n");
    EXPECT_EQ(LTMD_Messages::Message_Answer, "");
    // at the end of the input the answer is blank
    LTMD_Messages::Message_Answer = "x";
    (void)Output_Of([] { LTMD_Messages::Show_Question_Box("Again? "); });
    EXPECT_EQ(LTMD_Messages::Message_Answer, "");
}

// The fatal error box prompts for Enter and sets the library's error pair, whether a unit is
// given or not; the caller then ends the program as a stop does (status 1).
void End_If_Fatal() {
    if (!LTMD_Messages::Messages_Error) std::exit(4);
    std::exit(Refinement_Model::End_Stopped_Program(Refinement_Model::Refinement_Stop{LTMD_Messages::Messages_Error_Message}));
}

TEST_F(Console_Messages, FatalErrorStopsAfterEnter) {
    test_support::Scratch_Directory dir("console_messages_fatal", true);
    EXPECT_EXIT(
        {
            std::freopen("stdout.txt", "w", stdout);
            input.str("\n");
            LTMD_Messages::Show_Error_Box("cannot go on", std::nullopt, std::nullopt, true);
            End_If_Fatal();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(test_support::Read_File("stdout.txt"),
              " => Message Error: cannot go on\n => Fatal error: the program stops here.\n"
              " => Press <enter> to finish \n");

    EXPECT_EXIT(
        {
            std::freopen("stdout.txt", "w", stdout);
            const int unit = runtime::Free_Unit();
            if (!runtime::Open(unit, "listing.txt", {runtime::Status::Replace, runtime::Access::Write}).ok()) std::exit(3);
            LTMD_Messages::Show_Error_Box("cannot go on", unit, "Job", true);
            End_If_Fatal();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(test_support::Read_File("stdout.txt"), " => Press <enter> to finish \n");
    EXPECT_EQ(test_support::Read_File("listing.txt"),
              " => Error in Subroutine: Job\n => Message Error: cannot go on\n => Fatal error: the program stops here.\n");
}

TEST_F(Console_Messages, FatalErrorLeavesTheProgramRunningWithTheErrorPairSet) {
    input.str("\n");
    (void)Output_Of([] { LTMD_Messages::Show_Error_Box("cannot go on   ", std::nullopt, std::nullopt, true); });
    EXPECT_TRUE(LTMD_Messages::Messages_Error);
    EXPECT_EQ(LTMD_Messages::Messages_Error_Message, "cannot go on");
    (void)Output_Of([] { LTMD_Messages::Show_Error_Box("not fatal"); });
    LTMD_Messages::Reset_Headless_Messages();
    EXPECT_FALSE(LTMD_Messages::Messages_Error);
}

}  // namespace
