/*
 * Drives a typed line through Clean_Keyword_Line and IDENTIFICATION_KEYWORDS and checks what lands
 * in the shared KEYWORD_LINE: the keyword, the arguments in upper case and as typed, their count
 * and the unknown flag. The registry and the line record are shared state, so the fixture resets
 * both before a test and empties the registry after it. FILE is the one form the fixture
 * registers, so a word such as DIST has to come back as unknown. The last two tests use no fixture
 * and call the cleaning and the registration directly.
 */
#include "calculator/keywords/keyword_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;

int g_file_reads = 0;
// A reader with no effect on the line record, so what the tests find there comes from the
// splitting alone.
void Read_File_Keyword() { ++g_file_reads; }

class KeywordLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A form that is already registered is refused, so the registry has to be empty before
        // FILE goes in.
        Calculator::Clear_Keyword_Forms();
        static const Calculator::Keyword_Form forms[] = {{"FILE", Read_File_Keyword}};
        ASSERT_TRUE(Calculator::Register_Keyword_Forms(forms));
        g_file_reads = 0;
        Shared_State().KEYWORD_LINE = Calculator::Keyword_Line{};
    }
    void TearDown() override { Calculator::Clear_Keyword_Forms(); }
    // The line as the loop hands it on: cleaned, left-adjusted, upper-cased.
    static void Read(const std::string& line) {
        std::string upper, typed;
        // On failure ASSERT_TRUE leaves Read but not the test that called it.
        ASSERT_TRUE(Calculator::Clean_Keyword_Line(line, upper, typed)) << line;
        // Lowered before the reader runs, so a flag found raised afterwards belongs to this line.
        Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        Calculator::IDENTIFICATION_KEYWORDS(upper, typed);
    }
    Calculator_Test::Scratch_Folder folder_;
};

// The lists upper and typed need the same length, because the check walks both with the size of
// upper.
struct Split_Case {
    std::string line;
    std::string keyword;
    int nb_arg;
    std::vector<std::string> upper;
    std::vector<std::string> typed;
    bool unknown;
};

TEST_F(KeywordLineTest, SplitsTheKeywordAndItsArgumentsAsTyped) {
    // An equals sign followed by a blank is dropped, as in "FILE= X.HKL", but "FILE=X.HKL" stays
    // one word and is unknown. END, EXIT and QUIT are known without being registered, and are
    // matched whole: ENDS is not END. A line starting with a comma or slash has an empty keyword,
    // and the sign itself becomes the first argument.
    const std::vector<Split_Case> cases = {
        {"FILE X.HKL", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"FILE  X.HKL", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"FILE = X.HKL", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"FILE= X.HKL", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"file ./Data/My.hkl", "FILE", 1, {"./DATA/MY.HKL"}, {"./Data/My.hkl"}, false},
        {"FILE 'X.HKL'", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"FILE 'a b'", "FILE", 2, {"A", "B"}, {"a", "b"}, false},
        // Primes of atom labels are part of the labels; quotes around a word are not (DIST and
        // CONN are keywords of other readers: none of this one's).
        {"DIST C13' C14'", "DIST", 2, {"C13'", "C14'"}, {"C13'", "C14'"}, true},
        {"CONN O24'' 2.5", "CONN", 2, {"O24''", "2.5"}, {"O24''", "2.5"}, true},
        {"DIST 'C13'' C14'", "DIST", 2, {"C13'", "C14"}, {"C13'", "C14"}, true},
        {"FILE=X.HKL", "FILE=X.HKL", 0, {}, {}, true},
        {"FILE X.HKL ! a comment", "FILE", 1, {"X.HKL"}, {"X.HKL"}, false},
        {"END", "END", 0, {}, {}, false},
        {"EXIT now", "EXIT", 1, {"NOW"}, {"now"}, false},
        {"QUIT", "QUIT", 0, {}, {}, false},
        {"ENDS", "ENDS", 0, {}, {}, true},
        {", x", "", 2, {",", "X"}, {",", "x"}, true},
        {"/ x", "", 2, {"/", "X"}, {"/", "x"}, true},
    };
    for (const Split_Case& c : cases) {
        SCOPED_TRACE(c.line);
        Read(c.line);
        EXPECT_EQ(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, c.keyword);
        EXPECT_EQ(Shared_State().KEYWORD_LINE.NB_ARG, c.nb_arg);
        EXPECT_EQ(Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD, c.unknown);
        for (std::size_t i = 0; i < c.upper.size(); ++i) {
            EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[i], c.upper[i]);
            EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[i], c.typed[i]);
        }
        // Slots beyond the expected arguments must be blank, or a longer line read earlier would
        // show through: "FILE=X.HKL" has none and follows a DIST line with two.
        for (std::size_t i = c.upper.size(); i < Shared_State().KEYWORD_LINE.ARG_STRING.size(); ++i) EXPECT_TRUE(Shared_State().KEYWORD_LINE.ARG_STRING[i].empty());
    }
}

TEST_F(KeywordLineTest, LongWordsAreCutAndTheRestBecomesArguments) {
    // The keyword takes 32 characters, so 40 letters leave 8, which become the first argument.
    const std::string word(40, 'K');
    Read(word);
    EXPECT_EQ(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, std::string(32, 'K'));
    ASSERT_EQ(Shared_State().KEYWORD_LINE.NB_ARG, 1);
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[0], std::string(8, 'K'));

    // An argument holds 64 characters in both copies; 70 letters lose their last 6 here.
    Read("FILE " + std::string(70, 'a'));
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[0], std::string(64, 'A'));
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[0], std::string(64, 'a'));
}

TEST_F(KeywordLineTest, QuotedKeywordWordHoldsBlanks) {
    // Inside the quotes a blank does not end the keyword word.
    Read("\"DEBUG ON\"");
    EXPECT_EQ(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, "DEBUG ON");
}

TEST_F(KeywordLineTest, HostileLinesAreBoundedWithAMessage) {
    // Fields F0 to F999: the twentieth and last one kept is F19, in slot 19.
    std::string many = "FILE";
    for (int i = 0; i < 1000; ++i) many += " F" + std::to_string(i);
    std::string binary = "FILE ";
    // An exclamation mark would start a comment and cut off the bytes after it, so it is left out;
    // so are the zero byte and the line feed.
    for (int c = 1; c < 256; ++c)
        if (c != '\n' && c != '!') binary += static_cast<char>(c);
    const std::vector<std::string> lines = {
        many,                                  // 1,000 fields
        "FILE " + std::string(5000, 'x'),      // overlong: the reader sees 256 characters
        binary,                                // every byte value
        "FILE \"unbalanced quote",             // opening quote without its end
        "'unbalanced keyword word",            // a keyword word that never closes
    };
    for (const std::string& line : lines) {
        testing::internal::CaptureStdout();
        Read(line);
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_LE(Shared_State().KEYWORD_LINE.NB_ARG, Calculator::Max_Keyword_Arguments);
        EXPECT_LE(Shared_State().KEYWORD_LINE.INPUT_KEYWORD.size(), 32u);
        for (const std::string& a : Shared_State().KEYWORD_LINE.ARG_STRING) EXPECT_LE(a.size(), 64u);
        // Compares addresses to pick out the line of 1,000 fields, the one for which the message
        // is checked.
        if (&line == &lines.front()) {
            EXPECT_NE(screen.find("only the first 20 are read"), std::string::npos) << screen;
            EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[19], "F19");
        }
    }
}

// Cleaning returns false when nothing is left to read. An exclamation mark starts a comment at
// whatever column it stands, a hash sign only in the first column: after two blanks it is ordinary
// text.
TEST(KeywordLoopCleaning, CommentsAndBlankLines) {
    std::string upper, typed;
    EXPECT_FALSE(Calculator::Clean_Keyword_Line("", upper, typed));
    EXPECT_FALSE(Calculator::Clean_Keyword_Line("     ", upper, typed));
    EXPECT_FALSE(Calculator::Clean_Keyword_Line("! comment", upper, typed));
    EXPECT_FALSE(Calculator::Clean_Keyword_Line("# comment", upper, typed));
    EXPECT_FALSE(Calculator::Clean_Keyword_Line("   ! text after blanks", upper, typed));
    ASSERT_TRUE(Calculator::Clean_Keyword_Line("  # not a comment", upper, typed));
    EXPECT_EQ(upper, "# NOT A COMMENT");
    ASSERT_TRUE(Calculator::Clean_Keyword_Line("cell 5 5 5 ! cubic", upper, typed));
    EXPECT_EQ(upper, "CELL 5 5 5");
    EXPECT_EQ(typed, "cell 5 5 5");
}

TEST(KeywordRegistry, RefusesAFormTwice) {
    Calculator::Clear_Keyword_Forms();
    static const Calculator::Keyword_Form forms[] = {{"DIST", Read_File_Keyword}};
    EXPECT_TRUE(Calculator::Register_Keyword_Forms(forms));
    // The same table again: DIST is already taken, so the call returns false.
    EXPECT_FALSE(Calculator::Register_Keyword_Forms(forms));
    Calculator::Clear_Keyword_Forms();
}

}  // namespace
