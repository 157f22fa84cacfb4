// Text module state, case conversion, blank removal and set comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"

using namespace LTMD_Text_Utilities;

TEST(TextState, ClearResetsThePair) {
    Set_Text_Utilities_Error("something failed");
    ASSERT_TRUE(Text_Utilities_Error);
    Clear_Text_Utilities_Error();
    EXPECT_FALSE(Text_Utilities_Error);
    EXPECT_TRUE(Text_Utilities_Error_Message.empty());
}

TEST(TextState, CaseConvertsAsciiLettersOnly) {
    // "\xe9" is a Latin-1 e-acute: one byte outside ASCII, passes unchanged.
    const std::string text = "abc 1\xe9 zZ[`{@";
    EXPECT_EQ(Upper_Case_Copy(text), "ABC 1\xe9 ZZ[`{@");
    EXPECT_EQ(Lower_Case_Copy(text), "abc 1\xe9 zz[`{@");
    EXPECT_EQ(Upper_Case_Copy(text).size(), text.size());

    std::string s = "MiXeD Case";
    Upper_Case_In_Place(s);
    EXPECT_EQ(s, "MIXED CASE");
    Lower_Case_In_Place(s);
    EXPECT_EQ(s, "mixed case");
    std::string blank = "     ";
    Lower_Case_In_Place(blank);
    EXPECT_EQ(blank, "     ");
}

TEST(TextState, RemoveBlanksKeepsTabsAndOrder) {
    EXPECT_EQ(Remove_Blanks("  a b  c   "), "abc");
    EXPECT_EQ(Remove_Blanks(" a\tb "), "a\tb");
    EXPECT_EQ(Remove_Blanks("    "), "");
}

TEST(TextState, StringSetsEqual) {
    const std::vector<std::string> a = {"x,y,z", "-x,-y,z"};
    const std::vector<std::string> b = {"-x,-y,z", "x,y,z", "x,y,-z"};
    EXPECT_TRUE(String_Sets_Equal(a, 2, b, 2));
    EXPECT_FALSE(String_Sets_Equal(a, 2, b, 3));
    EXPECT_TRUE(String_Sets_Equal(a, 0, b, 0));
    EXPECT_TRUE(String_Sets_Equal(a, -1, b, -1));
    // Different declared element lengths never compare equal, even with no elements.
    EXPECT_FALSE(String_Sets_Equal(a, 0, b, 0, 20, 30));
    EXPECT_TRUE(String_Sets_Equal(a, 2, b, 2, 20, 20));
    // One-directional: repeated elements are not matched one to one.
    const std::vector<std::string> aa = {"A", "A"}, ab = {"A", "B"};
    EXPECT_TRUE(String_Sets_Equal(aa, 2, ab, 2));
    EXPECT_FALSE(String_Sets_Equal(ab, 2, aa, 2));
    // Trailing blanks do not count; case does.
    const std::vector<std::string> c = {"x,y,z  "}, d = {"x,y,z"}, e = {"X,Y,Z"};
    EXPECT_TRUE(String_Sets_Equal(c, 1, d, 1));
    EXPECT_FALSE(String_Sets_Equal(d, 1, e, 1));
    // Counts beyond the arrays are bounded by their sizes.
    EXPECT_TRUE(String_Sets_Equal(a, 5, b, 5));
}

TEST(TextState, Latin1BytesBecomeTheirUtf8Pairs) {
    // The micro and angstrom signs of axis titles, against Python's latin-1 -> utf-8 encoding.
    EXPECT_EQ(Latin1_To_Utf8("2Theta"), "2Theta");
    EXPECT_EQ(Latin1_To_Utf8("\xB5m"), "\xC2\xB5m");
    EXPECT_EQ(Latin1_To_Utf8("d (\xC5)"), "d (\xC3\x85)");
    EXPECT_EQ(Latin1_To_Utf8("\xFF"), "\xC3\xBF");
    EXPECT_EQ(Latin1_To_Utf8(""), "");
}

TEST(TextState, Utf8CheckAgreesWithAStrictDecoder) {
    // Each verdict is that of Python's bytes.decode("utf-8") in its strict mode.
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true}, {"Durand", true}, {"\xC3\xA9t\xC3\xA9", true},
        {"2\xE2\x80\x93" "3", true},          // an en dash
        {"\xE5\xBC\xA0\xE4\xBC\x9F", true},  // two CJK letters
        {"\xF0\x9F\x98\x80", true},            // a four-byte letter
        {"\xE9l\xE8ve", false},                 // Latin-1 bytes
        {"\xC0\xAF", false},                    // an overlong slash
        {"\xED\xA0\x80", false},               // a surrogate
        {"\xE2\x80", false},                    // cut short
        {"\xF4\x90\x80\x80", false},          // past U+10FFFF
        {"\x80", false},                         // a lone continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(LTMD_Text_Utilities::Is_Valid_Utf8(c.text), c.valid) << c.text;
}
