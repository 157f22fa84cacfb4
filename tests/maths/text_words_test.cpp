// Word cutting, quoted splitting, text positions and number reading with GETNUM.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_utilities.hpp"

using namespace LTMD_Text_Utilities;

namespace {
// The message ends with a blank, which a fixed-length message does not keep.
const std::string Not_A_Number = "The variable cannot be computed as a number in GETNUM";
const std::string Digit_Limits = "Limits of digit variable exceeded in GETNUM";
}  // namespace

TEST(CutFirstWord, TakesFirstWordAndLeftAdjustsTheRest) {
    std::string line = "   alpha  beta gamma";
    std::string word = "old";
    int rest = -1, length = -1;
    Cut_First_Word(line, &rest, &word, &length);
    EXPECT_EQ(word, "alpha");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(line, "beta gamma");
    EXPECT_EQ(rest, 10);

    line = "      ";
    Cut_First_Word(line, &rest, &word, &length);
    EXPECT_EQ(word, "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(rest, 0);

    line = "wholeline";  // non-blank to its last column
    Cut_First_Word(line, &rest, &word, &length);
    EXPECT_EQ(word, "wholeline");
    EXPECT_EQ(length, 9);
    EXPECT_EQ(line, "");
    EXPECT_EQ(rest, 0);

    line = "a\tb c";  // a tab is part of the word
    Cut_First_Word(line, nullptr, &word);
    EXPECT_EQ(word, "a\tb");
    Cut_First_Word(line);
    EXPECT_EQ(line, "");
}

TEST(SplitWordsQuoted, KeepsQuotedBlanks) {
    std::array<std::string, 5> dire;
    int n = 0;
    Split_Words_Quoted("TITLE \"my  crystal\" 5", dire, n);
    EXPECT_FALSE(Text_Utilities_Error);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(dire[0], "TITLE");
    EXPECT_EQ(dire[1], "my  crystal");
    EXPECT_EQ(dire[2], "5");

    // A word may follow the closing quote without a blank; inner quotes are ordinary.
    Split_Words_Quoted("\" lead\"next ab\"c", dire, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(dire[0], " lead");
    EXPECT_EQ(dire[1], "next");
    EXPECT_EQ(dire[2], "ab\"c");

    // An empty quoted word ends the splitting.
    Split_Words_Quoted("a \"\" b", dire, n);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(Text_Utilities_Error);

    Split_Words_Quoted("abcdefgh xy", dire, n, 4);
    EXPECT_EQ(dire[0], "abcd");
    EXPECT_EQ(dire[1], "xy");
}

TEST(SplitWordsQuoted, Errors) {
    std::array<std::string, 2> dire;
    int n = 0;
    Split_Words_Quoted("a \"b", dire, n);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "Non balanced quotes!");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(dire[0], "a");

    Split_Words_Quoted("a b c", dire, n);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "Dimension of DIRE exceeded");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(dire[0], "a");
    EXPECT_EQ(dire[1], "b");

    Split_Words_Quoted("x", dire, n);  // clears the pair on entry
    EXPECT_FALSE(Text_Utilities_Error);
    EXPECT_TRUE(Text_Utilities_Error_Message.empty());
}

TEST(FindTextPositions, ListsEveryStart) {
    struct Case { std::string string, text; std::vector<int> expected; };
    const std::vector<Case> cases = {
        {"abcab", "ab", {1, 4}},
        {"aaaa", "aa", {1, 2, 3}},
        {"ab", "b ", {2}},
        {"abc", "abcd", {}},
        {"abc  ", "", {1, 2, 3}},
        {"   ", "a", {}},
        {"aBab", "ab", {3}},
    };
    for (const auto& c : cases) {
        std::array<int, 8> pos{};
        int n = -1;
        Find_Text_Positions(c.string, c.text, pos, n);
        ASSERT_EQ(n, int(c.expected.size())) << c.string << " / " << c.text;
        for (int i = 0; i < n; ++i) EXPECT_EQ(pos[std::size_t(i)], c.expected[std::size_t(i)]);
    }
    // A positions array too small for every match holds the first ones.
    std::array<int, 2> small{};
    int n = 0;
    Find_Text_Positions("aaaaa", "a", small, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(small[1], 2);
}

TEST(GETNUM, ReadsEveryWord) {
    std::array<float, 6> v{};
    std::array<int, 6> iv{};
    int n = 0;
    GETNUM(" 12  -3.5 1.5e-2 4E+2 ", v, iv, n);
    EXPECT_FALSE(Text_Utilities_Error);
    ASSERT_EQ(n, 4);
    EXPECT_FLOAT_EQ(v[0], 12.0f);
    EXPECT_FLOAT_EQ(v[1], -3.5f);
    EXPECT_FLOAT_EQ(v[2], 0.015f);
    EXPECT_FLOAT_EQ(v[3], 400.0f);
    EXPECT_EQ(iv[0], 12);
    EXPECT_EQ(iv[1], -3);
    EXPECT_EQ(iv[2], 1);
    EXPECT_EQ(iv[3], 4);
    EXPECT_EQ(v[4], 0.0f);
}

TEST(GETNUM, SingleWordTable) {
    struct Case { const char* word; float value; int integer; };
    const Case cases[] = {
        {"1.5E2", 150.0f, 1},   // the exponent never scales the integer part
        {"2E", 2.0f, 2},        // empty exponent
        {"-2147483648", -2147483648.0f, INT_MIN},  // the 4-byte range holds it
        {"2147483647", 2147483648.0f, INT_MAX},
        {".25", 0.25f, 0},
        {"-0.0012", -0.0012f, 0},
        {"123.", 123.0f, 123},
        {"5e-1", 0.5f, 5},
        {"99999999999.", 1.0e11f, 2147483647},  // a real's integer part saturates at the 4-byte range
        {"-3E9", -3.0e9f, -3},
        {"3.4028235E38", 3.4028235e38f, 3},     // the largest single-precision number
    };
    for (const auto& c : cases) {
        std::array<float, 2> v{};
        std::array<int, 2> iv{};
        int n = 0;
        GETNUM(c.word, v, iv, n);
        EXPECT_FALSE(Text_Utilities_Error) << c.word;
        ASSERT_EQ(n, 1) << c.word;
        EXPECT_FLOAT_EQ(v[0], c.value) << c.word;
        EXPECT_EQ(iv[0], c.integer) << c.word;
    }
}

// Every value is the nearest single-precision number to the decimal text, as strtof gives it
// (summing digits times powers of ten in single precision lands a unit off, "0.05" below 0.05f).
TEST(GETNUM, ValuesAreCorrectlyRounded) {
    std::vector<std::string> words = {"0.05", "0.1", "3.14159265358979", "123456789", "1e-45", "2.5E-3",
                                      "-0.3", "16777217", "7.0E-39", "340282356779733661637539395458142568447"};
    std::uint64_t state = 12345;
    auto next = [&state] { return (state = state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33; };
    for (int i = 0; i < 3000; ++i) {
        std::string w = (next() % 4 == 0) ? "-" : "";
        const int digits = 1 + int(next() % 12), point = int(next() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point) w += '.';
            w += char('0' + next() % 10);
        }
        if (next() % 2) w += "E" + std::string(next() % 2 ? "-" : "") + std::to_string(next() % 40);
        words.push_back(w);
    }
    for (const std::string& w : words) {
        std::array<float, 1> v{};
        std::array<int, 1> iv{};
        int n = 0;
        GETNUM(w, v, iv, n);
        ASSERT_FALSE(Text_Utilities_Error) << w;
        ASSERT_EQ(n, 1) << w;
        EXPECT_EQ(v[0], std::strtof(w.c_str(), nullptr)) << w;
    }
    // Below the range: zero with the sign, as strtof gives it.
    for (const std::string w : {"1E-60", "-1E-50", "0.0000000000000000000000000000000000000000000000000001"}) {
        std::array<float, 1> v{};
        std::array<int, 1> iv{};
        int n = 0;
        GETNUM(w, v, iv, n);
        EXPECT_FALSE(Text_Utilities_Error) << w;
        EXPECT_EQ(v[0], std::strtof(w.c_str(), nullptr)) << w;
        EXPECT_EQ(std::signbit(v[0]), w[0] == '-') << w;
    }
}

TEST(GETNUM, ErrorsKeepWhatWasRead) {
    struct Case { const char* line; const std::string* message; int count; };
    const Case cases[] = {
        {"+5", &Not_A_Number, 0},
        {"1,2", &Not_A_Number, 0},
        {"1.2.3", &Not_A_Number, 0},  // a second decimal point makes no number
        {"7 1E2.5", &Not_A_Number, 1},
        {"3 x", &Not_A_Number, 1},
        {"1\t2", &Not_A_Number, 0},
        {"1-2", &Digit_Limits, 0},
        {"1E2E3", &Digit_Limits, 0},
        {"4 1E-2-", &Digit_Limits, 1},
        // No digit before the exponent: no number, not 0.
        {"-", &Not_A_Number, 0},
        {"-.", &Not_A_Number, 0},
        {".", &Not_A_Number, 0},
        {"E", &Not_A_Number, 0},
        {"2 E5", &Not_A_Number, 1},
        {"-E2", &Not_A_Number, 0},
    };
    for (const auto& c : cases) {
        std::array<float, 4> v{};
        std::array<int, 4> iv{};
        int n = -1;
        GETNUM(c.line, v, iv, n);
        EXPECT_TRUE(Text_Utilities_Error) << c.line;
        EXPECT_EQ(Text_Utilities_Error_Message, *c.message) << c.line;
        EXPECT_EQ(n, c.count) << c.line;
        for (std::size_t i = std::size_t(c.count); i < v.size(); ++i) EXPECT_EQ(v[i], 0.0f) << c.line;
    }
    // Reals beyond single precision come back infinite with the sign, and integers beyond the
    // 4-byte range saturated, without error, for the callers that test them.
    std::array<float, 2> v{};
    std::array<int, 2> iv{};
    int n = 0;
    for (const auto& [w, expected] : std::vector<std::pair<std::string, float>>{
             {"1E39", HUGE_VALF}, {"-3E45", -HUGE_VALF}, {"3.40282357E38", HUGE_VALF}, {"0.001E50", HUGE_VALF}}) {
        GETNUM(w, v, iv, n);
        EXPECT_FALSE(Text_Utilities_Error) << w;
        EXPECT_EQ(n, 1) << w;
        EXPECT_EQ(v[0], expected) << w;
    }
    GETNUM("3000000000", v, iv, n);
    EXPECT_FALSE(Text_Utilities_Error);
    EXPECT_EQ(v[0], 3.0e9f);
    EXPECT_EQ(iv[0], INT_MAX);
}

TEST(GETNUM, MoreWordsThanRoomStopsAtTheArrays) {
    std::array<float, 2> v{};
    std::array<int, 3> iv{};
    int n = 0;
    GETNUM("1 2 3", v, iv, n);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_EQ(iv[2], 0);
}
