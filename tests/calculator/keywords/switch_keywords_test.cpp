// Expert and debug switches: they act while the line is read, the debug keywords opening and
// closing the debug file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/keywords/reading_fixture.hpp"
#include "tests/support/program_run.hpp"

namespace {

using Calculator::Shared_State;

class SwitchKeywords : public Calculator_Test::Keyword_Reading_Test {};

struct Switch_Case {
    std::vector<std::string> lines;
    bool expert, mode, level_1, level_2, level_3;
    std::string header_level;  // the level line of the debug file; empty: no file written
};

// The header line naming the debug level, or empty when the file is absent.
std::string Header_Level() {
    for (const std::string& line : Calculator_Test::Read_Lines(Calculator::Debug_File_Name))
        if (line.find(". debug level :") != std::string::npos) return line.substr(line.find(':') + 2);
    return {};
}

TEST_F(SwitchKeywords, ModesLevelsAndTheDebugFile) {
    const std::vector<Switch_Case> cases = {
        {{"EXPERT"}, true, false, false, false, false, ""},
        {{"expert_mode"}, true, false, false, false, false, ""},
        {{"EXPERT_ON"}, true, false, false, false, false, ""},
        {{"EXPERT", "USER"}, false, false, false, false, false, ""},
        {{"EXPERT", "USER_MODE", "USER"}, false, false, false, false, false, ""},
        {{"EXPERT", "EXPERT_OFF"}, false, false, false, false, false, ""},
        // Without the expert mode the forms without "&" are read and do nothing.
        {{"DEBUG", "DEBUG_2", "DEBUG_3"}, false, false, false, false, false, ""},
        {{"&DEBUG"}, false, true, true, false, false, "1"},
        {{"'&DEBUG ON'"}, false, true, true, false, false, "1"},
        {{"EXPERT", "DEBUG ON"}, true, true, true, false, false, "1"},  // DEBUG with an argument
        {{"EXPERT", "'DEBUG 2 ON'"}, true, true, false, true, false, "2"},
        {{"&DEBUG_2_ON"}, false, true, false, true, false, "2"},
        {{"'&DEBUG_3 ON'"}, false, true, false, true, true, "3"},
        {{"EXPERT", "DEBUG_3_ON"}, true, true, false, true, true, "3"},
        // Switching levels keeps the file opened by the first keyword, header and all.
        {{"&DEBUG_3", "&DEBUG"}, false, true, true, true, false, "3"},
        {{"&DEBUG", "&DEBUG_2"}, false, true, true, true, false, "1"},
        {{"&DEBUG_OFF"}, false, false, false, false, false, ""},
        {{"&DEBUG_3", "&DEBUG_OFF"}, false, false, false, false, false, "3"},
        {{"&DEBUG", "DEBUG_OFF"}, false, true, true, false, false, "1"},
        {{"EXPERT", "&DEBUG", "'DEBUG OFF'"}, true, false, false, false, false, "1"},
    };
    for (const Switch_Case& c : cases) {
        SCOPED_TRACE(c.lines.front() + " ... " + c.lines.back());
        SetUp();
        std::filesystem::remove(Calculator::Debug_File_Name);
        EXPECT_EQ(Screen_Of(c.lines), "");  // the executor confirms; the reader is silent
        EXPECT_EQ(Shared_State().SETTINGS_DATA.Expert_mode, c.expert);
        EXPECT_EQ(Shared_State().DEBUG.Debug_mode, c.mode);
        EXPECT_EQ(Shared_State().DEBUG.Debug_level_1, c.level_1);
        EXPECT_EQ(Shared_State().DEBUG.Debug_mod_level_2, c.level_2);
        EXPECT_EQ(Shared_State().DEBUG.Debug_mod_level_3, c.level_3);
        EXPECT_EQ(runtime::Is_Connected(Shared_State().DEBUG.debug_unit), c.mode);
        if (runtime::Is_Connected(Shared_State().DEBUG.debug_unit)) (void)runtime::Close(Shared_State().DEBUG.debug_unit);
        EXPECT_EQ(Header_Level(), c.header_level);
    }
}

// A debug file opened again after DEBUG_OFF is a new file with a new header.
TEST_F(SwitchKeywords, DebugAfterDebugOffStartsANewFile) {
    Screen_Of({"&DEBUG_3", "&DEBUG_OFF", "&DEBUG_2"});
    (void)runtime::Close(Shared_State().DEBUG.debug_unit);
    EXPECT_EQ(Header_Level(), "2");
}

// A prompt session of the built program: the trace of level 2 reaches the debug file from the
// line that asked for it until DEBUG_OFF closes it; the quoted form of a switch with blanks
// keeps the file open.
TEST(SwitchKeywordsSession, DebugTraceAtThePrompt) {
    Calculator_Test::Scratch_Folder folder;
    const std::string input = "&debug_2\n'&DEBUG 3 ON'\nsettings all\n&debug_off\nhelp\nquit\n0\n";
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, input), 0);
    const std::string screen = Calculator_Test::Read_File("stdout.txt");
    EXPECT_EQ(screen.find("Unknown"), std::string::npos);
    const std::string debug = Calculator_Test::Read_File(std::string(Calculator::Debug_File_Name));
    EXPECT_NE(debug.find(". debug level : 2"), std::string::npos);
    EXPECT_EQ(debug.find(". debug level : 3"), std::string::npos);
    const std::string trace = " . debug_level 2 :  routine = IDENTIFICATION_KEYWORDS (";
    EXPECT_NE(debug.find(trace + "SETTINGS ALL)"), std::string::npos);
    EXPECT_NE(debug.find(trace + "&DEBUG_OFF)"), std::string::npos);
    EXPECT_EQ(debug.find(trace + "HELP)"), std::string::npos);
}

}  // namespace
