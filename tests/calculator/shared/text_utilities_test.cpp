// The calculator's text routines over tables of cases.
#include "calculator/shared/text_utilities.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace Calculator;

// Runs the text routines over tables of cases held inside each test, so a new case is one more
// row. NOMBRE_DE_COLONNES and CHECK_CHARACTER hand their results back through reference arguments;
// the other routines return them. The checks in the loops are EXPECT ones, so a failing row is
// reported with its text and the rows after it still run. Several rows fix fixed-length behaviour:
// blanks after the text count as fill, and results are cut at a set length.
TEST(TextUtilities, FieldCount) {
    struct Case {
        std::string text;
        int count;
    };
    std::string many;
    // Each turn adds one field and one blank. The first 256000 characters therefore hold 256000 /
    // 2 = 128000 fields, which the last row expects instead of 150000.
    for (int i = 0; i < 150000; ++i) many += "a ";  // 300000 characters
    const Case cases[] = {
        {"", 0},
        {"     ", 0},
        {"  a b  c", 3},
        {"CELL 5.1 5.2 5.3 90 90 90", 7},
        {"\"my long title\" 1 2", 3},          // the quoted part is one field
        {"TITLE \"my long title\" 1 2", 3},    // everything up to the second quote is one field
        {"\"a b c", 3},                        // no closing quote: the rest counts as usual
        {"\" a b", 3},
        {"\"ab\"c d", 2},
        {"a\tb", 1},                           // only the blank separates
        {"a,b c", 2},
        {"a \t b", 3},
        {many, 128000},                        // the count looks at 256000 characters
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that leaves count unset fails.
        int count = -1;
        NOMBRE_DE_COLONNES(c.text, count);
        // Only the first 40 characters go into the message, or a failure of the last row would
        // print 300000.
        EXPECT_EQ(count, c.count) << c.text.substr(0, 40);
    }
}

TEST(TextUtilities, CaseChangesOnlyTheAsciiLetters) {
    // The bytes from \xC9 on lie outside ASCII and must come through both calls unchanged, whether
    // single (\xC9) or in a pair (\xC3\xA9). "_" and "[" sit just outside the letter ranges and
    // test their bounds. A hex escape takes in every hex digit after it, so a letter from a to f
    // must not follow one directly.
    const std::string text = "Mixed Case 123 \xC9t\xE9 \xC3\xA9_z[Z]";
    EXPECT_EQ(L_CASE(text), "mixed case 123 \xC9t\xE9 \xC3\xA9_z[z]");
    EXPECT_EQ(U_CASE(text), "MIXED CASE 123 \xC9T\xE9 \xC3\xA9_Z[Z]");
    // Blanks at the end are kept: four characters in, four out.
    EXPECT_EQ(U_CASE("ab  "), "AB  ");
}

TEST(TextUtilities, RemoveAndClear) {
    struct Case {
        std::string text, substring, removed;
    };
    // Every occurrence goes, not just the first: "xabyab" without "ab" leaves "xy", and "aaaa"
    // loses "aa" twice.
    const Case removals[] = {
        {"a b  c   ", " ", "abc"},      // removing a blank closes up the text
        {" lead", " ", "lead"},
        {"abc", "abc", ""},
        {"xabyab", "ab", "xy"},
        {"aaaa", "aa", ""},
        {"'3I4,2F8.2'", "'", "3I4,2F8.2"},
        {"xab", "ab ", "x"},             // the substring's blank matches the fill after the text
        {"abc", "xyz", "abc"},
        {"", "a", ""},
    };
    for (const Case& c : removals) EXPECT_EQ(REMOVE_CAR(c.text, c.substring), c.removed) << c.text;
    // Here the removed member holds what CLEAR_STRING returns: nothing at all once the substring
    // occurs anywhere, else the text without its trailing blanks. "b " is found in "ab" because
    // the fill after the b supplies the blank.
    const Case clears[] = {
        {"hello world", "lo w", ""},
        {"hello", "xyz", "hello"},
        {"ab", "b ", ""},
        {"ab   ", "ab", ""},
        {"abc  ", "x", "abc"},
    };
    for (const Case& c : clears) EXPECT_EQ(CLEAR_STRING(c.text, c.substring), c.removed) << c.text;
}

TEST(TextUtilities, Replacements) {
    struct Case {
        std::string text, CAR1, CAR2, result;
    };
    const std::string long_text = std::string(300, 'x') + "_";
    // In the source "\\_" is the two characters backslash and underscore. Trailing blanks are
    // dropped from the result, so "a," with the comma turned into two blanks gives "a", while the
    // same blanks inside "1  2  3" stay.
    const Case cases[] = {
        {"a_b_c", "_", "\\_", "a\\_b\\_c"},             // CAR2 holds CAR1: through a marker
        {"a_b/c_d", "_", "\\_", "a\\_b/c\\_d"},
        {"a_b/c!d_", "_", "\\_", "a\\_b/c!d\\_"},
        {"R -3 c::R", "::R", ":R", "R -3 c:R"},
        {"P 1:1 2", "::R", ":R", "P 1:1 2"},
        {"1,2,3", ",", "  ", "1  2  3"},
        {"a,", ",", "  ", "a"},
        {"aXbX", "X", "XX", "aXXbXX"},
        {"a.b", ".", "./", "a./b"},                      // the marker is in neither text nor CAR2
        {"a b", " ", "x", "a b"},                        // a blank CAR1 replaces nothing
        {"abc", "", "x", "abc"},
        {long_text, "_", "-", std::string(300, 'x') + "-"},  // a text longer than 256 keeps its length
    };
    // Both routines must give the same result for every row, including those where CAR2 holds
    // CAR1.
    for (const Case& c : cases) {
        EXPECT_EQ(REPLACE_CAR(c.text, c.CAR1, c.CAR2), c.result) << c.text << " " << c.CAR1;
        EXPECT_EQ(REPLACE_CAR1(c.text, c.CAR1, c.CAR2), c.result) << c.text << " " << c.CAR1;
    }
    // The result is cut at the declared length.
    EXPECT_EQ(REPLACE_CAR("aaaa", "a", "bb", 6), "bbbbbb");
    // The full result would be the four characters a\_b; a length of 3 drops the b.
    EXPECT_EQ(REPLACE_CAR("a_b", "_", "\\_", 3), "a\\_");
    // REPLACE_CAR2 with a CAR2 that holds CAR1 ends when the text is full.
    EXPECT_EQ(REPLACE_CAR2("a", "a", "ba", 8), "bbbbbbbb");
    // The semicolon holds no comma, so nothing new to replace appears. In the call above, each
    // replacement brings a fresh a: "ba", "bba" and so on, until eight b's leave no place for it.
    EXPECT_EQ(REPLACE_CAR2("x,y,z", ",", ";"), "x;y;z");
}

TEST(TextUtilities, ReflectionFileFormat) {
    struct Case {
        std::string format, result;
    };
    // The result has at most 32 characters, both parentheses included: 30 nines fill it exactly,
    // and 31 leave out the closing one. In the row with 39 nines the quoted text has 41
    // characters; the cut at 32 keeps the quote and 31 nines, and without the quote "(" and the
    // nines make 32 again.
    const Case cases[] = {
        {"3I4,2F8.2", "(3I4,2F8.2)"},
        {"'3I4,2F8.2'", "(3I4,2F8.2)"},
        {"\"3I4,2F8.2\"", "(3I4,2F8.2)"},
        {"('3I4,2F8.2')", "(3I4,2F8.2)"},
        {"(3I4,2F8.2)   ", "(3I4,2F8.2)"},
        {"(3I4,2(F8.2,1X),I4)", "(3I4,2F8.2,1X,I4)"},    // inner parentheses go too
        {std::string(30, '9'), "(" + std::string(30, '9') + ")"},
        {std::string(31, '9'), "(" + std::string(31, '9')},  // 32 characters: no room for ")"
        {"'" + std::string(39, '9') + "'", "(" + std::string(31, '9')},  // cut at 32 first
        {"", "()"},
    };
    for (const Case& c : cases) EXPECT_EQ(VERIF_HKL_FORMAT(c.format), c.result) << c.format;
}

TEST(TextUtilities, Answers) {
    struct Case {
        std::string text;
        bool yes, no;
    };
    // The two answers are not opposites: "true", "2", " y" and the empty text are neither yes nor
    // no. A caller must not read a false ANSWER_YES as a no.
    const Case cases[] = {
        {"", false, false},  {"1", true, false},   {"y", true, false},     {"Y", true, false},
        {"yes", true, false}, {"0", false, true},  {"n", false, true},     {"N", false, true},
        {"no", false, true}, {"true", false, false}, {"false", false, false}, {" y", false, false},
        {"2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ANSWER_YES(c.text), c.yes) << "'" << c.text << "'";
        EXPECT_EQ(ANSWER_NO(c.text), c.no) << "'" << c.text << "'";
    }
}

TEST(TextUtilities, CharacterClasses) {
    struct Case {
        std::string character;
        bool alpha, numeric;
    };
    // Only the first character decides: "5x" is numeric and "x5" alpha. Some characters, such as
    // "+" and the blank, belong to neither class, and so does an empty text.
    const Case cases[] = {
        {"a", true, false},  {"Z", true, false},  {"(", true, false},  {")", true, false},
        {",", true, false},  {"!", true, false},  {"?", true, false},  {"#", true, false},
        {";", true, false},  {"_", true, false},  {"/", true, false},  {"\\", true, false},
        {".", false, true},  {"-", false, true},  {"0", false, true},  {"9", false, true},
        {"+", false, false}, {" ", false, false}, {"*", false, false}, {"=", false, false},
        {":", false, false}, {"'", false, false}, {"\"", false, false}, {"[", false, false},
        {"\t", false, false}, {"", false, false}, {"5x", false, true}, {"x5", true, false},
    };
    for (const Case& c : cases) {
        // Both start as the opposite of what is expected, so an output the routine does not write
        // fails the check.
        bool alpha = !c.alpha, numeric = !c.numeric;
        CHECK_CHARACTER(c.character, alpha, numeric);
        EXPECT_EQ(alpha, c.alpha) << "'" << c.character << "'";
        EXPECT_EQ(numeric, c.numeric) << "'" << c.character << "'";
    }
}

TEST(TextUtilities, SignsAndMultiples) {
    EXPECT_EQ(SIGNE_REAL(0.0f), 1.0f);
    // Negative zero counts as positive, so the result follows the comparison with zero and not the
    // sign bit.
    EXPECT_EQ(SIGNE_REAL(-0.0f), 1.0f);
    EXPECT_EQ(SIGNE_REAL(-1.0e-30f), -1.0f);
    EXPECT_EQ(SIGNE_REAL(2.5f), 1.0f);
    EXPECT_EQ(SIGNE_INT(-3), -1.0f);
    EXPECT_EQ(SIGNE_INT(0), 1.0f);
    EXPECT_EQ(SIGNE_INT(7), 1.0f);
    struct Case {
        int N, M;
        bool multiple;
    };
    // A zero M cannot go through the % operator, which is undefined for it; 0 counts as a multiple
    // of 0 and 5 does not. INT_MIN with -1 is a case of its own too, as the quotient does not fit
    // in an int.
    const Case cases[] = {
        {-6, 3, true}, {7, 2, false}, {6, -3, true}, {-7, -2, false}, {0, 5, true},
        {0, 0, true},  {5, 0, false}, {INT_MIN, -1, true}, {INT_MIN, 2, true}, {INT_MAX, -1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(MULTIPLE(c.N, c.M), c.multiple) << c.N << " " << c.M;
}

}  // namespace
