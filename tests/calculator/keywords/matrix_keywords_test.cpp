// The transformation matrix keywords read through the command-keyword reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Matrix = LTMD::Mat3<float>;

// The check the readers call: the determinant by cofactors, and whether all elements are integers.
void Check_Matrix(const Matrix& m) {
    // Expands along the first row. For the rows 1 1 0, -1 1 0 and 0 0 1 this is 1*(1*1 - 0*0) -
    // 1*(-1*1 - 0*0) + 0 = 2.
    Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = true;
}

// Runs lines through the whole keyword chain with Check_Matrix as the matrix check. State carries
// over from one Read to the next within a test, and many tests rely on it: an accepted line first,
// then one that must change or keep what it left.
class MatrixKeywords : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        ASSERT_TRUE(Register_All_Keyword_Groups());
        Shared_State().KEYWORD_LINE = {};
        // The readers reach the determinant through this pointer; while it is null they report the
        // check as not available and print no determinant.
        Shared_State().ACTIONS.CHECK_MATRICE = Check_Matrix;
    }
    // The shared state outlives the fixture, so the pointer to this file's function is taken out
    // again.
    void TearDown() override { Shared_State().ACTIONS.CHECK_MATRICE = nullptr; }
    // Reads one line as the prompt hands it on and returns what was written on the screen.
    std::string Read(const std::string& line) {
        std::string upper, typed;
        EXPECT_TRUE(Clean_Keyword_Line(line, upper, typed)) << line;
        // Lowered first, so that the expectation below speaks about this line alone.
        Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
        testing::internal::CaptureStdout();
        IDENTIFICATION_KEYWORDS(upper, typed);
        std::string out = testing::internal::GetCapturedStdout();
        // A refused argument does not make the keyword unknown: refusals show in the message and
        // in the keyword's own flag.
        EXPECT_FALSE(Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << line;
        return out;
    }
    // The text must follow two blanks and run to the end of its line, so a message with something
    // added after it does not match.
    static bool Has(const std::string& out, const std::string& text) {
        return out.find("  " + text + "\n") != std::string::npos;
    }
    // A line written as it stands (the error reports have no indentation of their own).
    static bool Has_Plain(const std::string& out, const std::string& text) {
        return out.find(text + "\n") != std::string::npos;
    }
    static void Expect_Matrix(const Matrix& actual, const Matrix& expected, const std::string& what) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(actual[i][j], expected[i][j]) << what << " " << i << j;
    }
    Calculator_Test::Scratch_Folder folder_;
};

// The two leading blanks belong to the message itself; with the two that Has puts in front, the
// screen line starts with four.
const std::string Matrix_Warning = "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ...";
const std::string Incorrect_Way =
    " ... Incorrect way to input the matric. Please enter \"MAN MAT\" keyword for more details.";
const std::string Range_Line = " ... Numor of matrix has to be in the 1-38 range...";

TEST_F(MatrixKeywords, TableEntriesByNameNumberAndLatticeWords) {
    // The second value is the entry number, counted from 1. A pair of lattice letters depends on
    // its order: P A is entry 12 and A P is 13. Names and numbers reach the same entries, so "MATR
    // P A" and "MATR #12" select the same matrix.
    const std::vector<std::pair<std::string, int>> cases = {
        {"MATR I", 1},           {"MAT INV", 1},          {"MATRIX +I", 1},       {"MATR -I", 2},
        {"MATR #12", 12},        {"MATR #38", 38},        {"MATR P R", 8},        {"MATR R P", 9},
        {"MATR R_REVERSE R_OBVERSE", 10},                 {"MATR R_OBV R_REV", 11},
        {"MATR P A", 12},        {"MATR A P", 13},        {"MATR P B", 14},       {"MATR B P", 15},
        {"MATR P C", 16},        {"MATR C P", 17},        {"MATR P F", 18},       {"MATR F P", 19},
        {"MATR P I", 20},        {"mat i p", 21},
    };
    for (const auto& [line, entry] : cases) {
        // The line before has raised the flag, so it is lowered to see this one raise it.
        Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = false;
        const std::string out = Read(line);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR) << line;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, entry) << line;
        // Entries count from 1 and the array from 0: entry 12 is TRANSF_MAT[11].
        Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[static_cast<std::size_t>(entry - 1)], line);
        EXPECT_NE(out.find("  > Matrix determinant: "), std::string::npos) << line;
    }
    // Minus the identity has the determinant (-1)^3 = -1. The number is right-aligned: three
    // blanks before -1.000, four before a positive value of the same length.
    EXPECT_TRUE(Has(Read("MATR -I"), "  > Matrix determinant:   -1.000"));
}

TEST_F(MatrixKeywords, TypedMatricesAxesAndFractions) {
    std::string out = Read("MATR A+B -A+B C");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    // A matrix typed on the line is no table entry, which is recorded as 0.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 0);
    // Each axis word fills one row with the factors of a, b and c: -A+B gives -1 1 0.
    Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, "axes");
    EXPECT_TRUE(Has(out, "  > Matrix determinant:    2.000")) << out;

    out = Read("MATR 1/2 1/2 0 -1/2 1/2 0 0 0 1");
    // Copied, because the next Read overwrites MAT. The determinant is 0.5*0.5 + 0.5*0.5 = 0.5.
    const Matrix from_fractions = Shared_State().KEYWORD_FLAGS.MAT;
    EXPECT_TRUE(Has(out, "  > Matrix determinant:    0.500")) << out;
    Read("MATRIX 0.5 0.5 0 -0.5 0.5 0 0 0 1");
    Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, from_fractions, "decimals");
    Expect_Matrix(from_fractions, {{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}}}, "fractions");

    // A fraction outside the table is read whole: 1/20 is a twentieth.
    Read("MATR 1/20 0 0 0 1 0 0 0 1");
    // Taken as 1/2 with a character left over, the element would be 0.5 instead.
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.MAT[0][0], 0.05f);

    // Axes with fractions, the factor before the letter or a divisor after it: a/2+b/2 is half of
    // a plus half of b (never a+b), as 1/2a+1/2b is.
    for (const char* line : {"MATR A/2+B/2 B C", "MATR 1/2A+1/2B B C", "MATR 0.5A+B/2 B C"}) {
        out = Read(line);
        Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, {{{0.5f, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}}}, line);
        EXPECT_TRUE(Has(out, "  > Matrix determinant:    0.500")) << line << "\n" << out;
    }
    Read("MATR -2A/3+B -A/2 C/4");
    // A factor before the letter and a divisor after it combine: -2A/3 is -2/3 of a.
    Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, {{{-2.0f / 3, 1, 0}, {-0.5f, 0, 0}, {0, 0, 0.25f}}}, "divisors");
}

TEST_F(MatrixKeywords, RefusedMatricesLeaveTheFlagDown) {
    struct Refusal {
        std::string line;
        std::string message;
    };
    // The message depends on how far the reading gets. Two unknown words are an unknown matrix,
    // while one word, six numbers or ten numbers are a wrong count of arguments. Three words are
    // read as axes and nine as elements, and there a bad one is an incorrect way to input. After
    // the hash sign, -1 is a number outside the range, but X is no number at all.
    const std::vector<Refusal> cases = {
        {"MATR X Y", "  > Unknown matrix !! "},
        {"MATR #39", Range_Line},
        {"MATR #0", Range_Line},
        {"MATR #-1", Range_Line},
        {"MATR #X", Incorrect_Way},
        {"MATR #", Incorrect_Way},
        {"MATR 1 0 0 0 1 0", Matrix_Warning},
        {"MATR Q", Matrix_Warning},
        {"MATR", Matrix_Warning},
        {"MATR 1 0 0 0 1 0 0 0 X", Incorrect_Way},
        {"MATR 1/2 0 0 0 1 0 0 0 1/0", Incorrect_Way},
        {"MATR 1 0 0 0 1 0 0 0 1 1", Matrix_Warning},
        // Axes that do not read whole: a number after the letter, another letter, a constant
        // term, a letter named twice, a factor that is no number.
        {"MATR A2 B C", Incorrect_Way},
        {"MATR A+X B C", Incorrect_Way},
        {"MATR A B+1/2 C", Incorrect_Way},
        {"MATR A+A B C", Incorrect_Way},
        {"MATR A B 1/0C", Incorrect_Way},
        {"MATR A/2/3 B C", Incorrect_Way},
        {"MATR A*2 B C", Incorrect_Way},
    };
    for (const Refusal& c : cases) {
        // Accepted first, so that the flag is up and the current entry is 2: the refused line has
        // to bring both down.
        Read("MATR -I");
        ASSERT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
        const std::string out = Read(c.line);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR) << c.line;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 0) << c.line;
        EXPECT_TRUE(Has(out, c.message)) << c.line << "\n" << out;
        // A refused line must not report a determinant, which would be that of the matrix kept
        // from before.
        EXPECT_EQ(out.find("determinant"), std::string::npos) << c.line;
        Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[1], c.line);  // the matrix of the last accepted line
    }
}

TEST_F(MatrixKeywords, WithoutTheMatrixCheckTheDeterminantIsNotPrinted) {
    Shared_State().ACTIONS.CHECK_MATRICE = nullptr;
    // A leftover value that no check has computed for this line. Printing it would put the word
    // "determinant" on the screen, which the last expectation rules out.
    Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT = 5.0f;
    const std::string out = Read("MATR -I");
    // The missing check does not refuse the line: the matrix is still accepted.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    EXPECT_NE(out.find("CHECK_MATRICE: not available in this build."), std::string::npos) << out;
    EXPECT_EQ(out.find("determinant"), std::string::npos) << out;
}

TEST_F(MatrixKeywords, UserMatricesOfTheSettingsFile) {
    // Without user matrices nothing changes, not even a raised flag.
    Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = true;
    EXPECT_TRUE(Has(Read("USER_MAT 1"), " ... No matrix provided by user in the setting.ini file !"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);

    // User matrix n is table entry 33 + n, counted from 1. The second one therefore sits in
    // TRANSF_MAT[34] and is reported as entry 35, the third in TRANSF_MAT[35] as entry 36.
    Shared_State().SETTINGS_DATA.USER_MAT_count = 3;
    Shared_State().USER_MAT_TEXT[0] = "first";
    Shared_State().USER_MAT_TEXT[1] = "Twin law";
    Shared_State().USER_MAT_TEXT[2] = "twin";
    // Swaps a and b and reverses c: the determinant is 0 - 1*(1*(-1) - 0) + 0 = 1, as expected
    // below.
    Shared_State().TRANSF_MAT[34] = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
    Shared_State().TRANSF_MAT[35] = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The first matrix has a name but no numbers, so it can be found by "$First" and must still be
    // refused.
    Shared_State().USER_MAT_DEFINED = {false, true, true, false, false};  // the settings file gave mat_2 and mat_3
    // A bare number, a hash sign and a plus sign all select the second matrix.
    for (const std::string line : {"USER_MAT 2", "USER_MATR #2", "USER_MATRIX +2"}) {
        const std::string out = Read(line);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR) << line;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 35) << line;
        Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[34], line);
        EXPECT_TRUE(Has(out, "  > Matrix determinant:    1.000")) << out;
    }
    // The name after the dollar sign is compared whole and without regard to case: "TWIN" finds
    // the third matrix, not the second, whose name "Twin law" merely begins with it.
    Read("USER_MAT $TWIN");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 36);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MATRIX_TEXT, "TWIN");
    // The underscore is not taken for the blank of "Twin law", so no name matches.
    EXPECT_TRUE(Has(Read("USER_MAT $twin_law"), " ... Matrix not defined in the setting file !"));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    // The upper bound in the message is USER_MAT_count, set to 3 above.
    EXPECT_TRUE(Has(Read("USER_MAT 4"), " ... Numor of user matrix has to be in the 1- 3 range..."));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    // A matrix the settings file does not define is refused, whatever names it.
    const std::vector<std::pair<std::string, std::string>> undefined = {
        {"USER_MAT #0", " ... Numor of user matrix has to be in the 1- 3 range..."},
        {"USER_MAT ABC", " ... Matrix not defined in the setting file !"},
        {"USER_MAT 1", " ... User matrix #1 is not defined in the setting file (no mat_ line with its nine numbers) !"},
        {"USER_MAT $First", " ... User matrix #1 is not defined in the setting file (no mat_ line with its nine numbers) !"},
    };
    for (const auto& [line, message] : undefined) {
        // Accepted before each refused line, so that the lowered flag, the entry 0 and the kept
        // matrix can be told from leftovers of the case before.
        Read("USER_MAT 2");
        const std::string out = Read(line);
        EXPECT_TRUE(Has(out, message)) << line << "\n" << out;
        EXPECT_EQ(out.find("determinant"), std::string::npos) << line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR) << line;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 0) << line;
        Expect_Matrix(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[34], line);
    }

    // Alone: the matrix in force is kept and checked.
    Read("MATR 3 0 0 0 1 0 0 0 1");
    // The screen text here comes from USER_MAT alone, so the printed 3*1*1 = 3 shows that the kept
    // matrix went through the check again. The entry stays 0 because the matrix was typed.
    const std::string out = Read("USER_MAT");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 0);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.MAT[0][0], 3.0f);
    EXPECT_TRUE(Has(out, "  > Matrix determinant:    3.000")) << out;
}

TEST_F(MatrixKeywords, DiagonalisationMatrix) {
    // Gives the MATR flag and the current entry values that the DIAG lines must leave as they are.
    Read("MATR #12");
    for (const std::string form : {"DIAG", "DIAG_MAT", "DIAG_MATR", "DIAG_MATRIX"}) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT = false;
        // The elements take fractions as MATR does: 2 * 3 * 1/2 = 3.
        const std::string out = Read(form + " 2 0 0 0 3 0 0 0 1/2");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT) << form;
        EXPECT_TRUE(Has(out, "  > Matrix determinant:    3.000")) << out;
    }
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATR);
    // DIAG has its own flag but no entry number. It does store into the same MAT, as the last
    // expectation of this test shows.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 12);
    EXPECT_TRUE(Has(Read("DIAG 1 0 0 0 1 0"), Matrix_Warning));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT);
    // Raises the flag again after the short line and leaves MAT[2][2] at 1, so the next line has
    // something to lower and something to keep.
    Read("DIAG 1 0 0 0 1 0 0 0 1");
    // Nine arguments pass the count, so the bad last one is reported as a reading error and not by
    // the warning about missing arguments.
    EXPECT_TRUE(Has_Plain(Read("DIAG 1 0 0 0 1 0 0 0 Z"), "   >> Error reading file at line: DIAG_MATRIX !"));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.MAT[2][2], 1.0f);
}

TEST_F(MatrixKeywords, OrientationMatrixOrders) {
    const std::string values = " 1 2 3 4 5 6 7 8 9";
    // The first three numbers typed go down the first column, and this is also the order used when
    // no tenth argument is given.
    const Matrix by_columns = {{{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}};
    const Matrix by_rows = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    // The tenth argument selects the order: the digit word starting 1121 keeps the columns, while
    // the one starting 1112 and p4p, in either case, fill by rows.
    const std::vector<std::pair<std::string, Matrix>> accepted = {
        {"UB_MATRIX" + values, by_columns},
        {"UB_MAT" + values + " 112131122232132333", by_columns},
        {"UB_MAT" + values + " 111213212223313233", by_rows},
        {"UB_MAT" + values + " p4p", by_rows},
    };
    for (const auto& [line, expected] : accepted) {
        // Zeroed so that the values found afterwards come from this line.
        Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX = {};
        Read(line);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX) << line;
        Expect_Matrix(Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX, expected, line);
    }
    for (const std::string& line : {"UB_MAT" + values + " XYZ", "UB_MAT" + values + " P4P 1"}) {
        Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX = {};
        // An unknown order word, or an eleventh argument, is refused without a message: the
        // lowered flag is the one sign of it.
        EXPECT_EQ(Read(line), "") << line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX) << line;
        // The first number typed is 1, so a 0 here shows that the values were not stored before
        // the refusal.
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX[0][0], 0.0f) << line;
    }
    EXPECT_TRUE(Has(Read("UB_MAT 1 2 3"), Matrix_Warning));
    EXPECT_TRUE(Has_Plain(Read("UB_MAT 1 2 3 4 5 6 7 8 X"), "   >> Error reading file at line: UB_MATRIX !"));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
}

TEST_F(MatrixKeywords, TranslationAndItsSign) {
    struct Shift {
        std::string line;
        // The shift along the three axes, then the sign, which is 1 or -1.
        std::array<float, 4> vector;
    };
    // The sign is 1 when left out. A given fourth number is reduced to a sign: 2 becomes 1, while
    // 0 and -1 give -1. The fifth word, JUNK, is ignored.
    const std::vector<Shift> cases = {
        {"TRANSLATION 0.5 0 0", {0.5f, 0, 0, 1}},  {"MOVE 0 0 0 -1", {0, 0, 0, -1}},
        {"TRANS 0 0 0 0", {0, 0, 0, -1}},          {"TRANSLATE 0.1 0.2 0.3 2 JUNK", {0.1f, 0.2f, 0.3f, 1}},
    };
    for (const Shift& c : cases) {
        Read(c.line);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION) << c.line;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR[i], c.vector[i]) << c.line << i;
    }
}

// A rejected line, after an accepted one, lowers the flag (it moves nothing) and keeps the
// last accepted shift; the next accepted line raises the flag again.
TEST_F(MatrixKeywords, RejectedTranslationLowersItsFlag) {
    const std::array<float, 4> accepted = {0.1f, 0.2f, 0.3f, 1.0f};
    // Too few numbers, a fraction and plain words. Unlike the matrix elements, a shift does not
    // take 1/2.
    for (const char* rejected : {"MOVE 1 2", "MOVE 1/2 0 0", "TRANSLATION a b c"}) {
        SCOPED_TRACE(rejected);
        // Raises the flag and stores the shift again for each case, so the two checks after the
        // rejected line do not depend on the case before.
        Read("TRANSLATE 0.1 0.2 0.3");
        ASSERT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION);
        const std::string screen = Read(rejected);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION);
        EXPECT_FALSE(screen.empty());  // the reader's own warning
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR[i], accepted[i]) << i;
    }
    // Back to the start-up values, so the refusal is also seen with no accepted shift before it.
    // The message names TRANSLATION although MOVE was typed.
    VERNADIN_INIT();
    EXPECT_TRUE(Has(Read("MOVE 1 2"), "  Warning: 3 arguments are mandatory for TRANSLATION keyword ..."));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION);
}

TEST_F(MatrixKeywords, ListingKeywordsRaiseTheirFlags) {
    // Reading the line prints nothing; what the test looks for is the raised flag.
    EXPECT_EQ(Read("MATMUL 1 2"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MATMUL);
    for (const std::string form : {"LST_MAT", "LST_MATR", "LST_MATRIX", "LIST_MAT", "LIST_MATR", "LIST_MATRIX",
                                   "LIST_TRANSFORMATION_MATRIX"}) {
        // Lowered for each form, or the first one would hide a later form that raises nothing.
        Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_MATR = false;
        Read(form);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_MATR) << form;
    }
}

// Every form of the matrix, sort and shell, generation, value and displacement groups, fed
// lines no user should type: the readings refuse or store, and nothing reads past the fields.
TEST_F(MatrixKeywords, HostileArgumentsOfEveryFormOfTheseGroups) {
    const std::vector<std::string> forms = {
        "MAT", "MATR", "MATRIX", "USER_MAT", "DIAG", "DIAG_MATRIX", "MATMUL", "LIST_MATR", "UB_MAT", "UB_MATRIX",
        "TRANSLATION", "MOVE", "SHELL", "SD7", "&SD7", "ST25", "&ST25", "SORT", "GEN_HKL", "GENERATE_HKL_LIST",
        "PDP", "&PATTERN_CU", "GEN_SAT", "STL", "DSTAR", "2TH", "TH", "Q_HKL", "D_HKL", "THERM", "ADP_SHELX",
        "TRANSMISSION", "SHIFT_2TH", "2THETA_SHIFT",
    };
    std::string twenty_slashes, twenty_long, many;
    // As many fields as a line can hold, each with a zero denominator.
    for (int i = 0; i < 20; ++i) twenty_slashes += " 1/0";
    // Longer than the 64 characters of an argument. Even cut to 64 digits the number is near 1E64,
    // far beyond a float's largest value of about 3.4E38.
    for (int i = 0; i < 20; ++i) twenty_long += " " + std::string(70, '9');
    for (int i = 0; i < 1000; ++i) many += " =";
    // Besides the strings built above: no argument, lone signs and unfinished options, numbers out
    // of range or in foreign notations, control and non-ASCII bytes, an open quote, and 22 fields
    // where 20 are kept.
    const std::vector<std::string> arguments = {
        "",
        twenty_slashes,
        twenty_long,
        many,
        " # $ + - / = MAX= SIZE= OUT_ 1E999 -1E999 NAN INF 0x10 1,2 1/2/3 --1",
        " \x01\x02\xff\xfe 1 2 3 4 5 6 7 8 9",
        " \"unbalanced quote 1 2 3",
        " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22",
    };
    Shared_State().SETTINGS_DATA.USER_MAT_count = 99;  // more than the table holds: the count is bounded
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    // Both input modes are run. Nothing is reset between the lines, so counts and values can build
    // up over the whole run.
    for (bool keyboard : {true, false}) {
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = keyboard;
        // The screen text is dropped, but Read still fails the test if a form is not known to the
        // chain.
        for (const std::string& form : forms)
            for (const std::string& argument : arguments) (void)Read(form + argument);
    }
    // Looked at once, after the last line, so a count that crept up over many lines would show
    // here.
    EXPECT_LE(Shared_State().KEYWORD_FLAGS.NB_SHELL, 100);
    EXPECT_LE(Shared_State().KEYWORD_FLAGS.NB_SORT, 100);
    EXPECT_LE(Shared_State().KEYWORD_FLAGS.NB_THERM_VALUES, 20);
    EXPECT_LE(Shared_State().KEYWORD_FLAGS.NB_STL_VALUE, 20);
    // 1E999 or a long row of nines stored as a float would be infinite, and NAN not a number, so a
    // finite value shows that neither was taken over.
    for (const auto& row : Shared_State().KEYWORD_FLAGS.MAT)
        for (float m : row) EXPECT_TRUE(std::isfinite(m));
    EXPECT_TRUE(std::isfinite(Shared_State().KEYWORD_FLAGS.GEN_HKL_MAX));
    EXPECT_TRUE(std::isfinite(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_CONSTANT));
}

}  // namespace
