/*
 * Calls the argument routines directly, without the keyword reader. GET_SPG turns a crystal-system
 * word and the cell's centring into a space group, GET_MATRIX_COORD takes nine elements off the
 * front of a line, and the two field readers convert a single word. Where a reading is refused,
 * the tests require its target to keep the old value. GET_SPG works through Shared_State, which
 * the fixture brings to its start-up values before a test.
 */
#include "calculator/keywords/matrix_arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

class MatrixArguments : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
    }
    Calculator_Test::Scratch_Folder folder_;
};

struct Spg_Case {
    std::string word;
    std::string centring;  // the unit cell's space-group text
    std::string symbol;
    int number;  // International Tables number of the group built
};

TEST_F(MatrixArguments, CrystalSystemWordsGiveTheSimplestGroupOfTheCentring) {
    // Words match in either case, in English, French or short form, but not by a mere beginning:
    // "cubes" falls back to P 1. A centring the system has no entry for falls back to P, so
    // "Hexagonal" with "R -3" gives P 6. For ortho the A, B and C centrings share number 21 and
    // differ in the symbol.
    const std::vector<Spg_Case> cases = {
        {"MONO", "C 1 2/c 1", "C 2", 5},     {"MONO", "?", "P 2", 3},
        {"monoclinique", "?", "P 2", 3},     {"Hexagonal", "R -3", "P 6", 168},
        {"hexa", "F", "P 6", 168},           {"cubic", "F m -3 m", "F 2 3", 196},
        {"CUB", "I", "I 2 3", 197},          {"cubique", "P", "P 2 3", 195},
        {"ortho", "R", "P 2 2 2", 16},       {"ORTHORHOMBIQUE", "F", "F 2 2 2", 22},
        {"orthorhombic", "I", "I 2 2 2", 23}, {"ortho", "C", "C 2 2 2", 21},
        {"ortho", "B", "B 2 2 2", 21},       {"ortho", "A", "A 2 2 2", 21},
        {"TETRAG", "I 41/a", "I 4", 79},     {"tetragonal", "P", "P 4", 75},
        {"trig", "R", "R 3", 146},           {"TRIGONAL", "P", "P 3", 143},
        {"tric", "P", "P 1", 1},             {"triclinic", "C", "P 1", 1},
        {"", "?", "P 1", 1},                 {"cubes", "F", "P 1", 1},
        {"MONO", "c", "P 2", 3},  // a lower-case centring letter selects nothing
        {" mono", "C", "P 1", 1},  // leading blanks are part of the word
    };
    for (const Spg_Case& c : cases) {
        // Set again for each case, so that an expected P 1 must have been written by GET_SPG and
        // is not left from the case before.
        Shared_State().SYMMETRY_DATA.SPG_symbol = "P 21/c";
        Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = c.centring;
        GET_SPG(c.word);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, c.symbol) << c.word << " / " << c.centring;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.number) << c.word << " / " << c.centring;
    }
}

struct Matrix_Case {
    std::string line;
    LTMD::Mat3<float> matrix;
    // What must remain of the line once the nine elements are taken off; blanks inside it are
    // kept.
    std::string rest;
};

TEST_F(MatrixArguments, MatrixElementsAreFractionsOrNumbersReadWhole) {
    // Elements may be signed, fractions, decimals or numbers with an E or D exponent: 2D0 is 2.
    // Read by its first characters, 1/20 would come out as 1/2.
    const std::vector<Matrix_Case> cases = {
        {"1/2 0 0 0 1 0 0 0 -1/3", {{{0.5f, 0, 0}, {0, 1, 0}, {0, 0, -1.0f / 3.0f}}}, ""},
        {"+1/2 2/3 0.25 -10/9 1 -1 0 0 1", {{{0.5f, 2.0f / 3.0f, 0.25f}, {-10.0f / 9.0f, 1, -1}, {0, 0, 1}}}, ""},
        // Fractions outside the table are read whole, never by their first characters.
        {"1/20 10/3 -3/16 0 1 0 0 0 1", {{{0.05f, 10.0f / 3.0f, -3.0f / 16.0f}, {0, 1, 0}, {0, 0, 1}}}, ""},
        {"  1   0 0 0 1 0 0 0 1 TAIL  WORDS", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "TAIL  WORDS"},
        {"1.5E0 2D0 -.5 0 1 0 0 0 1", {{{1.5f, 2.0f, -0.5f}, {0, 1, 0}, {0, 0, 1}}}, ""},
    };
    for (const Matrix_Case& c : cases) {
        // A copy, because GET_MATRIX_COORD shortens the line it is given.
        std::string line = c.line;
        LTMD::Mat3<float> m{};
        ASSERT_TRUE(GET_MATRIX_COORD(line, m)) << c.line;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(m[i][j], c.matrix[i][j]) << c.line << " " << i << j;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

TEST_F(MatrixArguments, ABadOrMissingElementChangesNothing) {
    // In all but the empty line the first eight elements are good. A routine that stored them one
    // by one would already have put 0.5 into MAT[0][0] before it met the bad or missing ninth.
    const std::vector<std::string> lines = {
        "1/2 0 0 0 1 0 0 0",        // eight tokens
        "1/2 0 0 0 1 0 0 0 X",      // a word
        "1/2 0 0 0 1 0 0 0 1/0",    // a zero denominator
        "1/2 0 0 0 1 0 0 0 1//2",   // two slashes
        "1/2 0 0 0 1 0 0 0 0.5ABC", // a number with a tail
        "1/2 0 0 0 1 0 0 0 NAN",    // not a number
        "1/2 0 0 0 1 0 0 0 1E99",   // beyond the single-precision range
        "",
    };
    for (const std::string& text : lines) {
        // Sevens occur in none of the lines, so a seven found afterwards is an untouched element.
        Shared_State().KEYWORD_FLAGS.MAT = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
        std::string line = text;
        EXPECT_FALSE(GET_MATRIX_COORD(line)) << text;
        // A refused line is not shortened either, so the caller still has the full text.
        EXPECT_EQ(line, text);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT[2][2], 7.0f) << text;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT[0][0], 7.0f) << text;
    }
}

TEST_F(MatrixArguments, FieldsAreNumbersOnlyWhenAllOfThemIsOne) {
    struct Real_Case {
        std::string field;
        bool ok;
        float value;
    };
    const std::vector<Real_Case> reals = {
        {"1.5", true, 1.5f}, {"+2", true, 2.0f},      {"-0.25", true, -0.25f}, {"1D2", true, 100.0f},
        {"3.", true, 3.0f},  {".5", true, 0.5f},      {"1.5X", false, 9.0f},   {"1/2", false, 9.0f},
        {"", false, 9.0f},   {"++1", false, 9.0f},    {"inf", false, 9.0f},    {"1,2", false, 9.0f},
    };
    for (const Real_Case& c : reals) {
        // The refused rows expect 9 as their value, so one comparison covers both the converted
        // number and the untouched variable.
        float v = 9.0f;
        EXPECT_EQ(Read_Real_Field(c.field, v), c.ok) << c.field;
        EXPECT_FLOAT_EQ(v, c.value) << c.field;
    }
    int n = 5;
    EXPECT_TRUE(Read_Integer_Field("12", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(Read_Integer_Field("+3", n));
    EXPECT_EQ(n, 3);
    // Nothing is rounded or cut: 1.5 does not become 1, nor 12A 12, and 99999999999 does not fit a
    // 32-bit int. After the three refusals n still holds the 3 of the last good field.
    EXPECT_FALSE(Read_Integer_Field("1.5", n));
    EXPECT_FALSE(Read_Integer_Field("12A", n));
    EXPECT_FALSE(Read_Integer_Field("99999999999", n));
    EXPECT_EQ(n, 3);
}

}  // namespace
