// Run-control and shell keywords: RESET and PAUSE flags, the command of SYST and DIR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calculator/keywords/reading_fixture.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Framed;

class RunControlKeywords : public Calculator_Test::Keyword_Reading_Test {};

TEST_F(RunControlKeywords, ResetAndPauseRaiseTheirFlags) {
    for (const std::string line : {"RESET", "raz", "INITIALIZE all of it", "INIT"}) {
        SetUp();
        EXPECT_EQ(Screen_Of({line}), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_RESET) << line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_PAUSE) << line;
    }
    SetUp();
    Screen_Of({"PAUSE"});
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_PAUSE);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_RESET);
}

struct Command_Case {
    std::vector<std::string> lines;
    std::string command;
    bool flag;
    std::string screen;
};

TEST_F(RunControlKeywords, SystAndDirStoreTheCommandAsTyped) {
    const std::string warning = Framed("  Warning: Argument(s) is(are) mandatory for SYST keyword ...");
    const std::vector<Command_Case> cases = {
        {{"SYST ls -l ./My Data"}, "ls -l ./My Data", true, ""},
        {{"cmd  echo   \"a  b\"  "}, "echo   \"a  b\"", true, ""},
        {{"COMMAND 'It''s'"}, "It's", true, ""},  // the quotes go, '' inside them is one apostrophe
        {{"DOS X"}, "X", true, ""},
        {{"DOS_COMMAND ./run.sh"}, "./run.sh", true, ""},
        {{"SYST = ./run.sh"}, "./run.sh", true, ""},
        {{"DIR"}, "dir", true, ""},
        {{"dir *.Hkl"}, "dir *.Hkl", true, ""},
        {{"DIR ./Data  /w"}, "dir ./Data  /w", true, ""},
        // The warning names SYST whatever the form; a refused line leaves nothing to run, not
        // even the command of an earlier line.
        {{"COMMAND"}, "", false, warning},
        {{"SYST rm -r x", "SYST"}, "", false, warning},
        {{"DIR", "CMD"}, "", false, warning},
        {{"SYST ./first", "DIR"}, "dir", true, ""},
    };
    for (const Command_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SetUp();
        EXPECT_EQ(Screen_Of(c.lines), c.screen);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SYST_COMMAND, c.command);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_SYST, c.flag);
    }
}

// The command is the rest of the line, however many fields it has (more than the 20 the reader
// splits), up to the reader's 256 columns.
TEST_F(RunControlKeywords, SystKeepsTheWholeRestOfTheLine) {
    std::string args;
    for (int i = 0; i < 30; ++i) args += " w" + std::to_string(i);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Read("SYST" + args));
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SYST_COMMAND, args.substr(1));

    const std::string long_line = "SYST " + std::string(300, 'x');
    Screen_Of({long_line});
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SYST_COMMAND, std::string(251, 'x'));
}

}  // namespace
