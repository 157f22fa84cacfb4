// Free units, line counts and loading of text files into line arrays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"
#include "platform/runtime/units.hpp"

using namespace LTMD_Text_Utilities;

namespace {

// Data file shared by the tests, with four lines. The expectations below fix its content: "first
// line", "second", a third line that starts with END once leading blanks are dropped, and "after
// the end". Changing it shifts the counts and loaded texts they check.
const std::string Lines_File = std::string(REFINORA_TEST_DATA) + "/text_lines.dat";

// Gives each test a cleared error pair and a scratch directory, then releases every unit except
// standard output. Connected units outlive a test body, and several tests expect unit 1 to be the
// lowest free one, so a unit left open would break the tests that run later.
class TextFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Count_File_Lines can leave the pair as it finds it, so an error from an earlier test
        // would otherwise show up in this one.
        Clear_Text_Utilities_Error();
        dir_ = std::filesystem::temp_directory_path() /
               ("text_files_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Units are closed before the directory is removed, because some platforms refuse to
        // delete a file that is still open.
        for (int u = runtime::Min_Unit; u <= runtime::Max_Unit; ++u)
            if (u != runtime::Output_Unit) runtime::Close(u);
        std::filesystem::remove_all(dir_);
    }
    std::string write_file(const std::string& name, const std::string& contents) {
        const auto path = dir_ / name;
        // Binary mode keeps "\r\n" and "\n" exactly as given. The temporary stream is destroyed at
        // the end of the statement, so the contents are on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(TextFiles, FindFreeUnitSkipsConnectedUnits) {
    int unit = 0;
    Find_Free_Unit(unit);
    EXPECT_EQ(unit, 1);
    for (int u = 1; u <= 4; ++u) ASSERT_TRUE(runtime::Open(u, Lines_File).ok());
    Find_Free_Unit(unit);
    EXPECT_EQ(unit, 5);
    ASSERT_TRUE(runtime::Open(5, Lines_File).ok());
    Find_Free_Unit(unit);
    EXPECT_EQ(unit, 7);  // unit 6 is standard output
}

TEST_F(TextFiles, CountWithAndWithoutStopText) {
    int n = -1;
    Count_File_Lines(Lines_File, n);
    EXPECT_EQ(n, 4);
    Count_File_Lines(Lines_File, n, "END");  // compared after the line's leading blanks, in upper case
    EXPECT_EQ(n, 2);
    // The start of a line is enough for a match: "sec" stops at "second", leaving 1 line before
    // it.
    Count_File_Lines(Lines_File + "   ", n, "sec");  // trailing blanks are not part of the name
    EXPECT_EQ(n, 1);
    // Leading blanks are removed from the line but not from the stop text, so nothing matches and
    // the whole file is counted.
    Count_File_Lines(Lines_File, n, " end");  // the stop text keeps its leading blank
    EXPECT_EQ(n, 4);
    Count_File_Lines(Lines_File, n, "   ");  // an all-blank stop text matches the first line
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(Text_Utilities_Error);
    // The unit is closed again.
    int unit = 0;
    Find_Free_Unit(unit);
    EXPECT_EQ(unit, 1);
}

TEST_F(TextFiles, MissingFile) {
    Set_Text_Utilities_Error("earlier");
    int n = 7;
    // For counting, a missing file is no error: n becomes 0 and the pair is neither set nor
    // cleared. Loading the same name replaces the earlier message and leaves the array alone.
    Count_File_Lines((dir_ / "abc.dat").string(), n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Text_Utilities_Error);  // left as it was
    EXPECT_EQ(Text_Utilities_Error_Message, "earlier");

    std::vector<std::string> lines(2, "untouched");
    const std::string name = (dir_ / "abc.dat").string();
    Load_Lines_From_File(name, 2, lines);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "The file " + name + " does not exist");
    EXPECT_EQ(lines[0], "untouched");
}

// Lines are loaded whole by default; a caller's shorter length cuts them and says so.
TEST_F(TextFiles, LoadKeepsLongLinesWholeAndReadsCrLf) {
    const std::string long_line(300, 'x');
    const std::string path = write_file("long.txt", "a\r\n" + long_line + "\r\nlast  \n");
    int n = 0;
    Count_File_Lines(path, n);
    // The newline that ends the last line does not start a fourth one.
    EXPECT_EQ(n, 3);
    std::vector<std::string> lines(static_cast<std::size_t>(n));
    Load_Lines_From_File(path, n, lines);
    EXPECT_FALSE(Text_Utilities_Error) << Text_Utilities_Error_Message;
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], long_line);
    EXPECT_EQ(lines[2], "last");
    struct Case { std::size_t length; bool cut; };
    // The 300-character line is cut at 256 and at 10 but fits 300 exactly. The uncut case comes
    // last, so it also shows that a successful load clears the error left by the cut before it.
    for (const Case c : {Case{256, true}, Case{10, true}, Case{300, false}}) {
        SCOPED_TRACE(c.length);
        lines.assign(3, "old");
        Load_Lines_From_File(path, 2, lines, c.length);
        EXPECT_EQ(lines[1], long_line.substr(0, c.length));
        EXPECT_EQ(lines[2], "old");  // beyond n: untouched
        EXPECT_EQ(Text_Utilities_Error, c.cut);
        if (c.cut)
            EXPECT_EQ(Text_Utilities_Error_Message, "Line 2 of the file " + path + " is longer than " +
                                                        std::to_string(c.length) + " characters and was cut");
    }
}

// Readers of fixed columns load whole lines and drop what stands past their last column.
TEST_F(TextFiles, CutLinesDropsWhatStandsPastTheWidth) {
    struct Case { std::string line; std::string cut; };
    const std::vector<Case> cases = {
        {"", ""},
        {"short", "short"},
        {"exactly10!", "exactly10!"},
        {"eleven char", "eleven cha"},
        {"ends in a blank", "ends in a"},  // cut at a blank: the blank is dropped
        {"abcdefgh  " + std::string(5, 'z'), "abcdefgh"},  // the blanks before the cut too
        {std::string(300, 'x'), std::string(10, 'x')},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    Cut_Lines(lines, 10);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].cut) << cases[i].line;
    // Cutting here is no error, unlike a load with a length that is too short.
    EXPECT_FALSE(Text_Utilities_Error);
}

// A directory is no file: both routines set the pair, neither reads it as empty or missing.
TEST_F(TextFiles, DirectoryIsReportedAsNotOpened) {
    const std::string name = dir_.string();
    int n = 7;
    Count_File_Lines(name, n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "The file " + name + " cannot be opened");
    // Cleared so that the checks below prove the load sets the pair itself.
    Clear_Text_Utilities_Error();
    std::vector<std::string> lines(1, "untouched");
    Load_Lines_From_File(name, 1, lines);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "The file " + name + " cannot be opened");
    EXPECT_EQ(lines[0], "untouched");
}

TEST_F(TextFiles, LoadFailsCleanlyOnShortFileOrSmallArray) {
    std::vector<std::string> lines(6, "old");
    Load_Lines_From_File(Lines_File, 6, lines);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_NE(Text_Utilities_Error_Message.find("ends after 4 lines"), std::string::npos);
    EXPECT_EQ(lines[3], "after the end");
    // The file fills elements 0 to 3; the requested elements past its end are blanked and do not
    // keep "old".
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");

    std::vector<std::string> two(2);
    // Three lines are requested for an array of two: the call reports an error, yet the two lines
    // that fit are loaded.
    Load_Lines_From_File(Lines_File, 3, two);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(two[0], "first line");
    EXPECT_EQ(two[1], "second");
}

TEST_F(TextFiles, NoFreeUnitIsReportedNotACrash) {
    for (int u = runtime::Min_Unit; u <= runtime::Max_Unit; ++u)
        if (u != runtime::Output_Unit) {
            ASSERT_TRUE(runtime::Open(u, Lines_File).ok()) << u;
        }
    int unit = 0;
    Find_Free_Unit(unit);
    // With every unit taken the result is -1, which is no valid unit. Counting and loading each
    // need a free unit of their own, so both fail below even though the file exists.
    EXPECT_EQ(unit, -1);
    int n = 9;
    Count_File_Lines(Lines_File, n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Text_Utilities_Error);
    std::vector<std::string> lines(1, "old");
    Load_Lines_From_File(Lines_File, 1, lines);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(lines[0], "old");
}
