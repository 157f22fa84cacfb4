/*
 * Checks the keyword table that VERNADIN_INIT puts into the shared state against a list of names
 * kept here as one text and cut at its commas. Table positions count from 0 and help indices from
 * 1, and in four runs the two orders differ, so Help_Index_Of is compared with the position
 * outside the runs and with the expected sequence inside them. The fixture fills the tables before
 * each test, and the last test alters the help selection and fills them a second time to see it
 * restored.
 */
#include "calculator/shell/keyword_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The keyword list as the documentation of the shared modules gives it, copied as it stands.
const char* const Documented_List =
    "ABSENT_HKL, ABSORPTION, ACTA, ANG, APPLY_OP, ATOM, ATOM_LIST, BARY, BEAM, CELL, CHEM, CONN, CONT, "
    "CREATE_ACE, CREATE_CEL, CREATE_LMK, CREATE_SCN, CREATE_INS, CREATE_REPORT, CREATE_SOLVE, CREATE_TIDY, "
    "D_HKL, D_STAR, DATA_ATOMIC_DENSITY, DATA_ATOMIC_RADIUS, DATA_ATOMIC_WEIGHT, DATA_NEUTRONS, DATA_XRAYS, "
    "DIAG_MAT, DIR_ANG, DIST, DIST_DHA, EDIT, EQUIV_HKL, EXIT, FILE, FIND_HKL, FIND_HKL_LIST, FRIEDEL, "
    "GEN_HKL, HEADER, HEX_RHOMB, HKL, HKL_NEG, HKL_POS, INSIDE, LIST_EXTI, LIST_KEYS, LIST_LAUE, LIST_MATR, "
    "LIST_SG, MAG, MAN, MAN_HTML, MATMUL, MATR, OBV_REV, MENDEL, MERGE, MONOCLINIC, NEWS, NIGGLI, P4P, "
    "PAUSE, PERMUT, Q_HKL, QVEC, READ_CEL, READ_CIF, READ_FACES, READ_INS, READ_NREPORT, READ_RCF, "
    "READ_TIDY_OUT, REC_ANG, REF_ABS_CRYSALIS, REF_D8_VENTURE_CU, REF_D8_VENTURE_MO, REF_APEX, REF_DENZO, "
    "REF_EVAL, REF_KCCD, REF_SADABS, REF_SUPERNOVA, REF_X2S, REF_XCALIBUR, RESET, RINT, RHOMB_HEX, "
    "SEARCH_EXTI, SEARCH_SPGR, SET, SETTING, SFAC, SF_HKL, SG, SG_ALL, SG_EXTI, SG_INFO, SG_SUB, SHANNON, "
    "SHELL, SHIFT_2TH, SITE_INFO, SIZE, SORT, STAR_K, STL, SYMM, SYST, THERM, THERM_SHELX, THETA, TITL, "
    "TRANSLATION, TRANSMISSION, UB_MATRIX, USER_MAT, TRICLINIC, TWIN_HEXA, TWIN_PSEUDO_HEXA, TWO_THETA, "
    "UNIT, WAVE, WEB, WRITE_ADP, WRITE_BEAM, WRITE_CELL, WRITE_CHEM, WRITE_DEVICE, WRITE_QVEC, "
    "WRITE_SYM_OP, WRITE_WAVE, WRITE_ZUNIT, X_WAVE, ZUNIT, WRITE_SG";

// Returns the names in list order. Each piece of the literal ends in a comma and a blank, so after
// the cut a name has at most one blank in front, and the last name is returned although no comma
// follows it.
std::vector<std::string> Documented_Names() {
    std::vector<std::string> names;
    std::istringstream in(Documented_List);
    for (std::string name; std::getline(in, name, ',');) {
        // The test for an empty name comes first because front() on an empty string is undefined.
        if (!name.empty() && name.front() == ' ') name.erase(0, 1);
        names.push_back(name);
    }
    return names;
}

class CalculatorKeywordNames : public ::testing::Test {
  protected:
    void SetUp() override { VERNADIN_INIT(); }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(CalculatorKeywordNames, TableHoldsTheDocumentedListInItsOrder) {
    const std::vector<std::string> names = Documented_Names();
    // Both sizes are asserted, not just expected, so that the indexed comparisons below cannot run
    // past an end.
    ASSERT_EQ(names.size(), 137u);
    ASSERT_EQ(Shared_State().HELP_STRING.size(), 137u);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Shared_State().HELP_STRING[i], names[i]) << "entry " << i + 1;
    EXPECT_EQ(Shared_State().HELP_STRING.back(), "WRITE_SG");
    // A set drops duplicates, so an unchanged count proves that no keyword is listed twice and a
    // lookup by name has one answer.
    EXPECT_EQ(std::set<std::string>(Shared_State().HELP_STRING.begin(), Shared_State().HELP_STRING.end()).size(), 137u);
    std::size_t longest = 0;
    for (const std::string& name : Shared_State().HELP_STRING) longest = std::max(longest, name.size());
    // The length constant has to equal the longest name exactly. That name is DATA_ATOMIC_DENSITY
    // with 19 characters, so a longer keyword needs the constant changed as well.
    EXPECT_EQ(longest, Keyword_Name_Length);
    EXPECT_EQ(Shared_State().HELP_STRING[23], "DATA_ATOMIC_DENSITY");
    EXPECT_EQ(Shared_State().HELP_STRING[23].size(), 19u);
}

// Help order is the list order but for four alphabetical runs; outside them a keyword's help
// index is its position in the list.
TEST_F(CalculatorKeywordNames, HelpIndicesFollowTheHelpOrder) {
    // A run gives consecutive help indices from first onward: MENDEL has 57, MERGE 58, and so on
    // up to OBV_REV with 62.
    struct Run {
        int first;
        std::vector<std::string> keywords;
    };
    const Run runs[] = {
        {57, {"MENDEL", "MERGE", "MONOCLINIC", "NEWS", "NIGGLI", "OBV_REV"}},
        {77, {"REF_APEX", "REF_D8_VENTURE_CU", "REF_D8_VENTURE_MO", "REF_EVAL", "REF_DENZO"}},
        {117, {"TRICLINIC", "TWIN_HEXA", "TWIN_PSEUDO_HEXA", "TWO_THETA", "UB_MATRIX", "UNIT", "USER_MAT"}},
        {132, {"WRITE_SG", "WRITE_SYM_OP", "WRITE_WAVE", "WRITE_ZUNIT", "X_WAVE", "ZUNIT"}},
    };
    // With 138 slots the indices 1 to 137 can be used directly, and slot 0 stays idle. Slots are
    // marked by help index but tested by list position, which works because each run only reorders
    // names within the same range of places.
    std::vector<bool> in_run(138, false);
    for (const Run& run : runs)
        for (std::size_t i = 0; i < run.keywords.size(); ++i) in_run[static_cast<std::size_t>(run.first) + i] = true;
    std::set<int> seen;
    for (std::size_t i = 0; i < Shared_State().HELP_STRING.size(); ++i) {
        const int index = Help_Index_Of(Shared_State().HELP_STRING[i]);
        seen.insert(index);
        if (!in_run[i + 1]) {
            EXPECT_EQ(index, static_cast<int>(i) + 1) << Shared_State().HELP_STRING[i];
        }
    }
    for (const Run& run : runs)
        for (std::size_t i = 0; i < run.keywords.size(); ++i)
            EXPECT_EQ(Help_Index_Of(run.keywords[i]), run.first + static_cast<int>(i)) << run.keywords[i];
    // With 137 distinct values, a smallest of 1 and a largest of 137, each help index is used
    // exactly once.
    EXPECT_EQ(seen.size(), 137u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 137);

    struct Named {
        int index;
        int expected;
    };
    // The named constants must agree with the lookup, inside the runs too. WRITE_SG is last in the
    // list but has help index 132.
    for (const Named& n : {Named{Shared_State().HELP_INDEX.ABSENT_HKL, 1}, Named{Shared_State().HELP_INDEX.CELL, 10}, Named{Shared_State().HELP_INDEX.DIST_DHA, 32},
                           Named{Shared_State().HELP_INDEX.MATR, 56}, Named{Shared_State().HELP_INDEX.RESET, 87}, Named{Shared_State().HELP_INDEX.WAVE, 124},
                           Named{Shared_State().HELP_INDEX.OBV_REV, 62}, Named{Shared_State().HELP_INDEX.MENDEL, 57}, Named{Shared_State().HELP_INDEX.ZUNIT, 137},
                           Named{Shared_State().HELP_INDEX.WRITE_SG, 132}})
        EXPECT_EQ(n.index, n.expected);
    // The table itself keeps list order: OBV_REV is the 57th entry although its help index is 62.
    EXPECT_EQ(Shared_State().HELP_STRING[56], "OBV_REV");
    EXPECT_EQ(Shared_State().HELP_STRING[57], "MENDEL");
}

// An unknown name gives 0, which cannot be mistaken for a keyword because help indices start at 1.
// Case and leading blanks count.
TEST_F(CalculatorKeywordNames, LookupIgnoresTrailingBlanksOnly) {
    EXPECT_EQ(Help_Index_Of("CELL               "), 10);
    EXPECT_EQ(Help_Index_Of("cell"), 0);
    EXPECT_EQ(Help_Index_Of(" CELL"), 0);
    EXPECT_EQ(Help_Index_Of("HKL_ABSENT"), 0) << "aliases are not in the table";
    EXPECT_EQ(Help_Index_Of(""), 0);
}

TEST_F(CalculatorKeywordNames, ResetRestoresTheHelpSelectionAndTheKeyList) {
    // The selection and the key list are both moved away from their start values, so that the
    // checks after the second VERNADIN_INIT cannot pass by leftovers from SetUp.
    Shared_State().KEYWORD_FLAGS.NB_HELP = 2;
    Shared_State().KEYWORD_FLAGS.HELP_ARG[0] = "WAVE";
    Shared_State().KEYWORD_FLAGS.HELP_ARG[1] = "CELL";
    Shared_State().KEYWORD_FLAGS.WRITE_KEYS.fill(false);
    Shared_State().KEYWORD_FLAGS.WRITE_KEYS[9] = true;
    VERNADIN_INIT();
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HELP, 137);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HELP_ARG == Shared_State().HELP_STRING);
    for (bool write : Shared_State().KEYWORD_FLAGS.WRITE_KEYS) EXPECT_TRUE(write);
}

}  // namespace
