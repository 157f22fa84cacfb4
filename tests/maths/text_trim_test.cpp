// The trim family: which characters each named rule drops, at which end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"

using namespace LTMD_Text_Utilities;

namespace {

using Trim_Rule = std::string_view (*)(std::string_view);

// The characters on which the rules differ: blank, tab, NUL, CR, LF, and the non-breaking space
// both as one Latin-1 byte and as its two UTF-8 bytes (which no rule drops).
const std::vector<std::string> Edge_Characters{" ", "\t", std::string(1, '\0'), "\r", "\n", "\xA0", "\xC2\xA0"};

struct Rule_Row {
    const char* name;
    Trim_Rule trim;
    std::string_view left;   // the characters dropped at the start
    std::string_view right;  // the characters dropped at the end
};

const Rule_Row Rules[] = {
    {"Trim_Right", Trim_Right, "", " "},
    {"Trim_Left", Trim_Left, " ", ""},
    {"Trim_Blanks", Trim_Blanks, " ", " "},
    {"Trim_Right_Blanks_And_Tabs", Trim_Right_Blanks_And_Tabs, "", " \t"},
    {"Trim_Left_Blanks_And_Tabs", Trim_Left_Blanks_And_Tabs, " \t", ""},
    {"Trim_Blanks_And_Tabs", Trim_Blanks_And_Tabs, " \t", " \t"},
    {"Trim_Right_Blanks_And_Nul", Trim_Right_Blanks_And_Nul, "", std::string_view(" \0", 2)},
    {"Trim_Line_End", Trim_Line_End, "", " \t\r"},
    {"Trim_Blanks_Tabs_And_Line_Break", Trim_Blanks_Tabs_And_Line_Break, " \t", " \t\r\n"},
    {"Trim_Right_White_Space", Trim_Right_White_Space, "", " \t\r\n"},
    {"Trim_White_Space", Trim_White_Space, " \t\r\n", " \t\r\n"},
};

bool Dropped(std::string_view set, const std::string& c) { return set.find(c.front()) != std::string_view::npos; }

}  // namespace

// Each rule on each edge character, doubled at both ends of a text whose inner blank, tab and
// NUL stay.
TEST(TextTrim, EachRuleDropsExactlyItsCharactersAtItsEnds) {
    const std::string inner = std::string("a \t") + '\0' + "b";
    for (const Rule_Row& rule : Rules) {
        for (const std::string& c : Edge_Characters) {
            const std::string text = c + c + inner + c + c;
            const std::string expected =
                (Dropped(rule.left, c) ? "" : c + c) + inner + (Dropped(rule.right, c) ? "" : c + c);
            EXPECT_EQ(std::string(rule.trim(text)), expected)
                << rule.name << " on character code " << int(static_cast<unsigned char>(c.front()));
        }
    }
}

// A text of nothing but characters a rule drops at both ends trims to nothing; a rule that drops
// at one end only stops at the first character it keeps.
TEST(TextTrim, TextsOfDroppedCharactersOnly) {
    struct Row {
        Trim_Rule trim;
        std::string_view text, expected;
    };
    const Row rows[] = {
        {Trim_Right, "   ", ""},
        {Trim_Left, "   ", ""},
        {Trim_Blanks, "", ""},
        {Trim_Blanks, " \t ", "\t"},
        {Trim_Blanks_And_Tabs, " \t \t", ""},
        {Trim_Right_Blanks_And_Nul, std::string_view(" \0 \0", 4), ""},
        {Trim_Line_End, " \t\r", ""},
        {Trim_Line_End, "\n\r", "\n"},
        {Trim_Blanks_Tabs_And_Line_Break, " \r", ""},
        {Trim_Blanks_Tabs_And_Line_Break, "\r x", "\r x"},
        {Trim_White_Space, "\r\n \t", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.trim(row.text), row.expected) << row.text.size();
}

TEST(TextTrim, OfSetsAndFixedLength) {
    EXPECT_EQ(Trim_Right_Of("x--", "-"), "x");
    EXPECT_EQ(Trim_Left_Of("--x-", "-"), "x-");
    EXPECT_EQ(Fixed_Length("abc", 5), "abc  ");
    EXPECT_EQ(Fixed_Length("abcdef", 4), "abcd");
}
