// Keyword search in line arrays.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"

using namespace LTMD_Text_Utilities;

namespace {
class Keywords : public ::testing::Test {
protected:
    void SetUp() override { Clear_Text_Utilities_Error(); }
};
}  // namespace

// The line before the CELL line is a comment, or a title whose text holds the keyword word:
// neither stands for the keyword line.
TEST_F(Keywords, NumbersSkipCommentLines) {
    for (const char* first : {"! cell 1 2 3", "TITLE fit of the cell 1"}) {
        SCOPED_TRACE(first);
        const std::vector<std::string> lines = {first, "   CELL 5.1 5.2 5.3 90 90 90"};
        std::array<float, 8> v{};
        std::array<int, 8> iv{};
        int n = 0, pos = 1;
        Find_Keyword_Numbers(lines, pos, 2, "cell", v, iv, n);
        EXPECT_EQ(pos, 2);
        ASSERT_EQ(n, 6);
        const float expected[] = {5.1f, 5.2f, 5.3f, 90, 90, 90};
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[std::size_t(i)], expected[i]);
        std::string text;
        pos = 1;
        Find_Keyword_Numbers_And_Text(lines, pos, 2, "cell", text, v, iv, &n);
        EXPECT_EQ(pos, 2);
        EXPECT_EQ(text, "5.1 5.2 5.3 90 90 90");
        EXPECT_EQ(n, 6);
    }
}

TEST_F(Keywords, CommentCharacterAndBlankLines) {
    const std::vector<std::string> lines = {"", "  # CELL 1 2 3", "  ! cell 4", "cell 7"};
    std::array<float, 4> v{};
    std::array<int, 4> iv{};
    int n = 0, pos = 1;
    Find_Keyword_Numbers(lines, pos, 4, "CELL", v, iv, n, '#');
    EXPECT_EQ(pos, 4);
    EXPECT_FLOAT_EQ(v[0], 7.0f);
    // Without the comment character the "#" line is searched, but it begins with "#", not
    // with the keyword.
    pos = 1;
    Find_Keyword_Numbers(lines, pos, 4, "CELL", v, iv, n);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(n, 1);
}

TEST_F(Keywords, TextInOwnCaseOrLowerCase) {
    const std::vector<std::string> lines = {"Title  My Structure"};
    std::string text;
    int pos = 1;
    Find_Keyword_Text(lines, pos, 1, "TITLE", text);
    EXPECT_EQ(text, "My Structure");
    EXPECT_EQ(pos, 1);

    std::array<float, 4> v{};
    std::array<int, 4> iv{};
    int n = 0;
    text = "old";
    Find_Keyword_Numbers(lines, pos, 1, "TITLE", v, iv, n, std::nullopt, &text);
    EXPECT_EQ(text, "my structure");
    EXPECT_TRUE(Text_Utilities_Error);  // "my" is no number
}

TEST_F(Keywords, KeyMatchingRules) {
    struct Case { std::string line, key, text; bool found; };
    const std::vector<Case> cases = {
        {"cellx 5", "cell", "5", true},          // the rest of the word goes with the keyword
        {"cellx 5", "cell ", "", false},         // a trailing blank is part of the key
        {"cell 5", "cell ", "5", true},
        {"cell", "cell ", "", true},             // the line's padding follows the last word
        {"cell 9 ! note", "cell", "9 ! note", true},  // only the first character marks a comment
        // The keyword begins the line: a keyword word further in (the text of a title, the end
        // of another word, a later item) is not taken.
        {"a cell", "cell ", "", false},
        {"xcell 9", "cell", "", false},
        {"TITLE fit of the cell 1", "cell", "", false},
        {"  Cell\tA", "  cell", "", false},      // leading blanks move to the key's end; a tab is no blank
        {"  Cell   A", "  cell", "A", true},
        {"CELL", "cell   ", "", true},           // the key's blanks may all fall in the padding
        {"CeLL" + std::string(300, ' ') + "4", "cell", "4", true},  // a line past 256 characters is read whole
        {"cell", std::string(257, ' ') + "cell", "", false},     // a key longer than any padded line
        // Keys that begin with neither a letter nor a blank, as CIF names do.
        {"_CELL_Length_a 5.1", "_cell_length_a", "5.1", true},  // letters after the first in any case
        {"__cell 7", "_cell", "", false},        // not at the line's start
        {"x _a_b 3", "_b", "", false},
        {"_cel", "_cell", "", false},            // the padding holds no letters
        {"_a", "_a  ", "", true},                // a key's blanks may fall in the padding
        {"(1) x", "(1)", "x", true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = {c.line};
        std::string text = "unset";
        int pos = 1;
        Find_Keyword_Text(lines, pos, 1, c.key, text);
        EXPECT_EQ(text, c.text) << c.line << " / '" << c.key << "'";
        std::string numbers_text;
        int n = 0;
        std::array<float, 2> v{};
        std::array<int, 2> iv{};
        int pos2 = 0;  // a position below 1 starts at line 1
        Find_Keyword_Numbers_And_Text(lines, pos2, 1, c.key, numbers_text, v, iv, &n);
        EXPECT_EQ(pos2, c.found ? 1 : 0) << c.line << " / '" << c.key << "'";
    }
}

// A keyword line past the default line length is read to its end by both number finders.
TEST_F(Keywords, LongKeywordLineIsReadWhole) {
    // "cell" and 60 times " 1.2345": 424 characters.
    std::string line = "cell";
    for (int k = 0; k < 60; ++k) line += " 1.2345";
    ASSERT_EQ(line.size(), 424u);
    std::array<float, 64> many{};
    std::array<int, 64> many_integers{};
    std::string text;
    for (const bool with_text : {false, true}) {
        SCOPED_TRACE(with_text ? "numbers and text" : "numbers");
        int pos = 1, n = 0;
        if (with_text)
            Find_Keyword_Numbers_And_Text(std::vector<std::string>{line}, pos, 1, "cell", text, many, many_integers, &n);
        else
            Find_Keyword_Numbers(std::vector<std::string>{line}, pos, 1, "cell", many, many_integers, n);
        EXPECT_FALSE(Text_Utilities_Error) << Text_Utilities_Error_Message;
        ASSERT_EQ(n, 60);
        for (int k = 0; k < 60; ++k) EXPECT_FLOAT_EQ(many[std::size_t(k)], 1.2345f) << k;
    }
}

TEST_F(Keywords, RangeOutsideTheArraySearchesNothing) {
    const std::vector<std::string> lines = {"cell 1", "cell 2"};
    std::array<float, 2> v{9, 9};
    std::array<int, 2> iv{9, 9};
    int n = 9;
    for (const auto& [start, end] : {std::pair{3, 10}, std::pair{2, 1}}) {
        int pos = start;
        Find_Keyword_Numbers(lines, pos, end, "cell", v, iv, n);
        EXPECT_EQ(pos, start);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(v[0], 0.0f);
    }
    int pos = 2;
    Find_Keyword_Numbers(lines, pos, 50, "cell", v, iv, n);  // end beyond the array is limited
    EXPECT_EQ(pos, 2);
    EXPECT_FLOAT_EQ(v[0], 2.0f);
}

TEST_F(Keywords, FailedNumbersMoveOnlyTheTextFinder) {
    const std::vector<std::string> lines = {"dummy", "SCALE 1.5 abc"};
    std::array<float, 4> v{};
    std::array<int, 4> iv{};
    int n = 0, pos = 1;
    Find_Keyword_Numbers(lines, pos, 2, "scale", v, iv, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Text_Utilities_Error_Message, "The variable cannot be computed as a number in GETNUM");
    EXPECT_EQ(pos, 1);

    std::string text;
    Clear_Text_Utilities_Error();
    Find_Keyword_Numbers_And_Text(lines, pos, 2, "scale", text, v, iv, &n);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(text, "1.5 abc");
    EXPECT_EQ(n, 1);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_EQ(Text_Utilities_Error_Message, "The variable cannot be computed as a number in GETNUM");

    // Without the numeric outputs the text alone is returned and the pair stays clear.
    Clear_Text_Utilities_Error();
    pos = 1;
    Find_Keyword_Numbers_And_Text(lines, pos, 2, "scale", text);
    EXPECT_EQ(text, "1.5 abc");
    EXPECT_FALSE(Text_Utilities_Error);
}

TEST_F(Keywords, ValuesWithSigmas) {
    const std::vector<std::string> lines = {"x 0.1234(5) 0.25", "y", "z 1.5)"};
    std::array<float, 4> v{}, s{};
    int n = 0, pos = 1;
    Find_Keyword_Values_With_Sigmas(lines, pos, 3, "x", v, s, n);
    EXPECT_FALSE(Text_Utilities_Error);
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(v[0], 0.1234f);
    EXPECT_FLOAT_EQ(s[0], 0.0005f);
    EXPECT_FLOAT_EQ(v[1], 0.25f);
    EXPECT_EQ(s[1], 0.0f);

    pos = 2;
    Find_Keyword_Values_With_Sigmas(lines, pos, 3, "y", v, s, n);
    EXPECT_EQ(Text_Utilities_Error_Message, "Blank line");
    EXPECT_EQ(pos, 2);  // unchanged
    pos = 1;
    Find_Keyword_Values_With_Sigmas(lines, pos, 3, "z", v, s, n);
    EXPECT_EQ(Text_Utilities_Error_Message, "Wrong format using Standard values");
    EXPECT_EQ(pos, 1);
}
