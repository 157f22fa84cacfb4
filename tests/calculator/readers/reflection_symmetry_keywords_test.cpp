/*
 * Feeds keyword lines for reflections, the modulation vector and symmetry operators to the
 * input-data reader, then checks the text they print and the values they leave in the shared
 * state. Every test begins from the state prepared by the fixture's SetUp, and within a test that
 * state carries over from line to line, so later expectations depend on the lines read before.
 * Where a test needs a fresh start midway, it calls SetUp again itself. Screen text is compared
 * whole where the layout counts and searched for a fragment elsewhere.
 */
#include "calculator/readers/reflection_symmetry_keywords.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/readers/reader_test_support.hpp"

namespace {

using namespace Calculator;
using Triple = std::array<float, 3>;

class ReflectionSymmetryKeywords : public Reader_Test::Input_Data_Test {};

TEST_F(ReflectionSymmetryKeywords, ReflectionsAccumulateInAFileAndWarnWithoutACell) {
    const std::string screen = Screen_Of({"HKL 1 0 0"});
    EXPECT_EQ(screen, "    > HKL:   1.00  0.00  0.00\n   \n     CELL parameters have to be known for d_hkl calculation ...\n   \n");
    // Only the flag is raised, no cell is read: that is enough to silence the warning for the next
    // line.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    // Six numbers make two reflections. With the one read before the cell was known, which is kept
    // despite its warning, the count comes to 3.
    EXPECT_EQ(Screen_Of({"HKL 0.5 -1 2 3 4 5 6"}), "    > HKL:   0.50 -1.00  2.00\n    > HKL:   3.00  4.00  5.00\n");
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL, 3);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[0], (Triple{1, 0, 0}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[1], (Triple{0.5f, -1, 2}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[2], (Triple{3, 4, 5}));
}

TEST_F(ReflectionSymmetryKeywords, AtThePromptEachHklLineReplacesTheList) {
    // SetUp lowers this flag, under which HKL lines accumulate. Raised, it makes the second line
    // start the list again, so the count is 1 and not 2.
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    Screen_Of({"HKL 1 0 0", "HKL 0 2 0"});
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[0], (Triple{0, 2, 0}));
}

TEST_F(ReflectionSymmetryKeywords, StructureFactorReflectionsKeepAListOfTheirOwn) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    // The two kinds of line alternate on purpose: a counter or array shared by both lists would
    // show as a wrong count or a misplaced triple. SF_HKL and SFAC_HKL fill the same list.
    const std::string screen = Screen_Of({"HKL 1 0 0", "SF_HKL 2 2 0", "SFAC_HKL 0 0 4", "HKL 1 1 1"});
    EXPECT_NE(screen.find("    > Structure factor calculation for :   2.00  2.00  0.00\n"), std::string::npos);
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL, 2);
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL_SF, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[0], (Triple{1, 0, 0}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[1], (Triple{1, 1, 1}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SF_H[0], (Triple{2, 2, 0}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SF_H[1], (Triple{0, 0, 4}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SF_HKL);
    SetUp();
    EXPECT_NE(Screen_Of({"SF_HKL 1 0 0"}).find("structure factor calculation ..."), std::string::npos);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SF_HKL);  // set with or without a cell
}

TEST_F(ReflectionSymmetryKeywords, TheFiveHundredAndFirstReflectionIsRefused) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    // The count is set by hand to one below the limit, so the line's first triple takes the last
    // place, H[499], and its second has none left.
    Shared_State().KEYWORD_FLAGS.NB_HKL = 499;
    // The counter is compared with its value before the line, so the check does not rely on it
    // starting at zero.
    const int failed = Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES;
    const std::string screen = Screen_Of({"HKL 1 0 0 2 0 0"});
    // A job whose reflections are not all kept ends with status 1.
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES, failed + 1);
    EXPECT_NE(screen.find("    ! 500 reflections at the most: the last ones of the line are not stored !\n"), std::string::npos);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL, 500);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[499], (Triple{1, 0, 0}));
}

TEST_F(ReflectionSymmetryKeywords, ModulationVectorInEveryNameAndForm) {
    for (const std::string name : {"QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC", "MODULATION_VECTOR"}) {
        SetUp();
        EXPECT_EQ(Screen_Of({name + " 1/2 0 1/3"}), "    > QVEC:   0.50  0.00  0.33\n") << name;
        // The stored value is the full quotient, not the 0.33 shown on the screen.
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.QVEC, (Triple{0.5f, 0.0f, 1.0f / 3.0f})) << name;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_QVEC);
    }
    // No SetUp in between: a second QVEC line replaces the vector of the first.
    Screen_Of({"QVEC 0.5 0 0.25"});
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.QVEC, (Triple{0.5f, 0.0f, 0.25f}));
    // A fraction may carry either sign and may exceed 1 in size: -4/3 is stored as it stands, not
    // brought back into the cell.
    Screen_Of({"QVEC +1/5 0 -4/3"});
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.QVEC, (Triple{0.2f, 0.0f, -4.0f / 3.0f}));
}

TEST_F(ReflectionSymmetryKeywords, OperatorsAsTextAndAsNumbersKeepTheirForm) {
    // Text operators are stored in lower case, each component padded with blanks to 12 characters.
    // The twelve numbers are read as three rows of four, a rotation row followed by its
    // translation: -1 0 0 0.5 gives the row (-1, 0, 0) and the shift 0.5.
    EXPECT_EQ(Screen_Of({"SYMM -X+1/2, Y, -Z+1/2", "SYM X,Y,Z", "SYMMETRY_OPERATOR -1 0 0 0.5 0 1 0 0 0 0 -1 1/2"}), "");
    const Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    // Both names are references to the shared state, so the checks after the fourth SYMM line see
    // its effect.
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    ASSERT_EQ(S.SYMM_OP_count, 3);
    EXPECT_EQ(S.SYMM_OP_STRING[0][0], "-x+1/2      ");
    EXPECT_EQ(S.SYMM_OP_STRING[0][1], "y           ");
    EXPECT_EQ(S.SYMM_OP_STRING[0][2], "-z+1/2      ");
    EXPECT_EQ(S.SYMM_OP_STRING[1][0], "x           ");
    EXPECT_EQ(S.SYMM_OP_STRING[1][2], "z           ");
    EXPECT_EQ(S.SYMM_OP_ROT[2][0], (Triple{-1, 0, 0}));
    EXPECT_EQ(S.SYMM_OP_ROT[2][1], (Triple{0, 1, 0}));
    EXPECT_EQ(S.SYMM_OP_ROT[2][2], (Triple{0, 0, -1}));
    EXPECT_EQ(S.SYMM_OP_TRANS[2], (Triple{0.5f, 0, 0.5f}));
    EXPECT_FALSE(K.SYMM_OP_MATRIX_FORM[0]);
    EXPECT_FALSE(K.SYMM_OP_MATRIX_FORM[1]);
    EXPECT_TRUE(K.SYMM_OP_MATRIX_FORM[2]);
    EXPECT_TRUE(K.KEYWORD_SYMM);
    // These two flags follow the latest line, while SYMM_OP_MATRIX_FORM keeps the form of each
    // operator by its index.
    EXPECT_TRUE(K.SYMM_MATRIX_FORM);
    EXPECT_FALSE(K.SYMM_TEXT_FORM);
    Screen_Of({"SYMM x, -y, z"});
    EXPECT_TRUE(K.SYMM_TEXT_FORM);
    EXPECT_FALSE(K.SYMM_MATRIX_FORM);
    EXPECT_FALSE(K.SYMM_OP_MATRIX_FORM[3]);
}

TEST_F(ReflectionSymmetryKeywords, TheTwoHundredAndFirstOperatorLineIsRefused) {
    Shared_State().SYMMETRY_DATA.SYMM_OP_count = Max_Symm_Op - 1;
    Screen_Of({"SYMM x,y,z"});
    ASSERT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, Max_Symm_Op);
    const int failed = Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES;
    const std::string screen = Screen_Of({"SYMM -x,-y,-z"});
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES, failed + 1);  // status 1 for a job
    EXPECT_EQ(screen, "   \n    ! 200 symmetry operators at the most: this SYMM line is not stored !\n   \n");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, Max_Symm_Op);
    // The last place still holds x from the accepted line; -x here would mean that the refused
    // line had overwritten it.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[Max_Symm_Op - 1][0], "x           ");
}

TEST_F(ReflectionSymmetryKeywords, MalformedLinesStoreNothing) {
    struct Case {
        std::string line;
        std::string message;
    };
    // A line is stored whole or not at all when a value is unreadable: in HKL 1 0 0 2 0 b the
    // first triple is valid, yet the count must stay 0. A zero denominator, as in 1/0, counts as
    // unreadable too.
    const std::vector<Case> cases = {
        {"HKL", "  Warning: 3 arguments are mandatory for HKL keyword ..."},
        {"HKL 1 0", "  Warning: 3 arguments are mandatory for HKL keyword ..."},
        {"HKL 1 0 a", "Error reading file at line: HKL !"},
        {"HKL 1 0 0 2 0 b", "Error reading file at line: HKL !"},
        {"SF_HKL 1", "  Warning: 3 arguments are mandatory for SFAC_HKL keyword ..."},
        {"SF_HKL 1 1 1/0", "Error reading file at line: SFAC_HKL !"},
        {"QVEC 0.5", "  Warning: 3 arguments are mandatory for QVEC keyword ..."},
        {"QVEC 0.5 0 q", "Error reading file at line: QVEC !"},
        {"QVEC 1/2 0 1/q", "Error reading file at line: QVEC !"},
        {"SYMM", "  Warning: Argument(s) is(are) mandatory for SYMM keyword ..."},
        {"SYMM -1 0 0 0 0 1 0 0 0 0 -1", "Error reading file at line: SYMM !"},  // eleven numbers
        {"SYMM -1 0 0 0 0 1 0 0 0 0 -1 a", "Error reading file at line: SYMM !"},
        {"SYMM -x+1/2 y", "Error reading file at line: SYMM !"},  // two components
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so that a value stored by mistake is reported for
        // its own line only.
        SetUp();
        const std::string screen = Screen_Of({c.line});
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.line << "\n" << screen;
        const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        EXPECT_EQ(K.NB_HKL, 0) << c.line;
        EXPECT_EQ(K.NB_HKL_SF, 0) << c.line;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 0) << c.line;
        EXPECT_FALSE(K.KEYWORD_QVEC || K.KEYWORD_SYMM || K.KEYWORD_SF_HKL) << c.line;
    }
}

}  // namespace
