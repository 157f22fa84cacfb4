/*
 * Checks how a chemical formula typed as text becomes species and counts in the shared state.
 * NOMBRE_DE_COLONNES counts the words, DECODE_CHEM_STRING splits a one-word formula and stores
 * symbols, counts and flags, and GET_CONTENT writes the counts out as a line of text. STO holds
 * the counts per formula unit and NUMBER the same counts times Z. A formula that is refused must
 * leave the state as it was, which is tested by decoding a good formula first.
 */
#include "calculator/readers/chemical_formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

class ChemicalFormula : public ::testing::Test {
  protected:
    // Also called inside the loops below, where it gives each formula a clean state within a
    // single test.
    void SetUp() override { VERNADIN_INIT(); }
    // Decodes the formula, counting its words as the callers do; what it wrote to the screen.
    static std::string Decode(std::string formula) {
        // The formula is a copy, so the blanks that the decoder inserts are not seen by the
        // caller. Tests that check the rewritten text or the return value call the decoder
        // directly.
        int count = 0;
        NOMBRE_DE_COLONNES(formula, count);
        testing::internal::CaptureStdout();
        DECODE_CHEM_STRING(formula, count);
        return testing::internal::GetCapturedStdout();
    }
    Calculator_Test::Scratch_Folder folder_;
};

struct Species {
    std::string symbol;
    // Per formula unit in the decoding tests; the content-text test at the end uses the same field
    // for atoms per cell.
    float per_unit;
};

struct Formula_Case {
    std::string formula;
    std::vector<Species> species;
};

TEST_F(ChemicalFormula, FormulasGiveSpeciesAndCountsPerFormulaUnit) {
    // A symbol without a number counts as 1, and repeats are added up: CH3COOH gives C 1+1, H 3+1
    // and O 1+1. "No2" is a single element while "C6H5NO2" holds N and O, so the letter case
    // decides.
    const std::vector<Formula_Case> cases = {
        {"C6H12O", {{"C", 6}, {"H", 12}, {"O", 1}}},
        {"C6 H12 O", {{"C", 6}, {"H", 12}, {"O", 1}}},
        {"Fe2O3", {{"Fe", 2}, {"O", 3}}},
        {"Fe0.5Ni0.5", {{"Fe", 0.5f}, {"Ni", 0.5f}}},
        // Symbols by their case: a capital starts each one, a symbol given twice counts once.
        {"NaCl", {{"Na", 1}, {"Cl", 1}}},
        {"CH4", {{"C", 1}, {"H", 4}}},
        {"C6H5NO2", {{"C", 6}, {"H", 5}, {"N", 1}, {"O", 2}}},
        {"No2", {{"No", 2}}},
        {"CH3COOH", {{"C", 2}, {"H", 4}, {"O", 2}}},
        {"H2O C6", {{"H", 2}, {"O", 1}, {"C", 6}}},
        {"C6,H12,O", {{"C", 6}, {"H", 12}, {"O", 1}}},
        {"Abcdefgh2", {{"Abcdef", 2}}},  // a symbol keeps 6 characters
    };
    for (const Formula_Case& c : cases) {
        SetUp();
        Decode(c.formula);
        // An ASSERT, because the loop below reads one slot per expected species and means nothing
        // if the number of types is wrong.
        ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, static_cast<int>(c.species.size())) << c.formula;
        for (std::size_t i = 0; i < c.species.size(); ++i) {
            EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[i], c.species[i].symbol) << c.formula;
            EXPECT_FLOAT_EQ(Shared_State().STO[i], c.species[i].per_unit) << c.formula;
            // The same value as STO only because no Z was given, so Z is 1; with a known Z this is
            // the count per cell.
            EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[i], c.species[i].per_unit) << c.formula;
        }
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
    }
}

TEST_F(ChemicalFormula, OneWordFormulaIsSplitAndTheContentTextRebuilt) {
    std::string formula = "C6H12O";
    // One word, as a caller would have counted it. Both arguments are rewritten by the call: the
    // text gains its blanks and the count becomes 3.
    int count = 1;
    DECODE_CHEM_STRING(formula, count);
    EXPECT_EQ(formula, "C6 H12 O");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, " C   6.00 H  12.00 O   1.00");
    // Z is known as the 1 of one formula unit, marked as assumed so that it is still estimated.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.Z_ASSUMED);
}

TEST_F(ChemicalFormula, AZGivenBeforeStandsAndTheContentFlagsExcludeEachOther) {
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    // Raised beforehand so that the checks below show the decoder lowering them when it raises
    // KEYWORD_CHEM.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
    Decode("C6 H12 O");
    // Z = 4 multiplies each count of the formula: 6 x 4 = 24, 12 x 4 = 48, 1 x 4 = 4.
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 24.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 48.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[2], 4.0f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4.0f);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.Z_ASSUMED);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONT);
}

TEST_F(ChemicalFormula, WrongFormulasChangeNothing) {
    struct Case {
        std::string formula;
        int messages;  // how many times the wrong-formula message appears
    };
    const std::vector<Case> cases = {
        {"6C", 2},           // one word that begins with a digit: the split and the decoding say so
        {"C6 12", 1},        // a second word that begins with a digit
        {"C6 H1.2.3", 1},    // a count that is no number
        {"C1 -H2", 1},       // "-" is numeric: a word cannot begin with it
        {"C-2H4", 1},        // a negative count: no weight, density, F000 or mu below zero
        {"C6 H-12 O", 1},
        {"C1 H1 N1 O1 S1 P1 F1 B1 K1 V1 I1 U1 W1 Y1 Ca1 Mg1 Na1 Li1 Be1 Al1 Si1", 1},  // 21 words
        {"c6h12o", 1},       // no capital starts a symbol: its case cannot tell the elements
        {"Na cl", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string kept_formula = "C6 H12 O";
        // Decodes a good formula first, so that there are species, counts and a content text for
        // the wrong one to damage.
        Decode(kept_formula);
        // The good decode left the flags the other way round. Swapping them shows that a refused
        // formula neither raises KEYWORD_CHEM nor lowers KEYWORD_CONT.
        Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
        int count = 0;
        std::string formula = c.formula;
        NOMBRE_DE_COLONNES(formula, count);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(DECODE_CHEM_STRING(formula, count)) << c.formula;
        const std::string screen = testing::internal::GetCapturedStdout();
        // Picks the formulas with a minus inside a word, "C-2H4" and "C6 H-12 O", which also get
        // the message about a negative count. "C1 -H2" is left out because its minus begins a
        // word.
        if (c.formula.find("-") != std::string::npos && c.formula.find(" -") == std::string::npos)
            EXPECT_NE(screen.find("in the formula is negative"), std::string::npos) << screen;
        std::size_t found = 0;
        // Each search starts one character after the last hit, so repeated messages are all
        // counted; "6C" must give two.
        for (std::size_t at = screen.find("WRONG CHEMICAL FORMULA"); at != std::string::npos;
             at = screen.find("WRONG CHEMICAL FORMULA", at + 1))
            ++found;
        EXPECT_EQ(found, static_cast<std::size_t>(c.messages)) << c.formula << "\n" << screen;
        EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 3) << c.formula;
        EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[0], "C") << c.formula;
        EXPECT_FLOAT_EQ(Shared_State().STO[0], 6.0f) << c.formula;
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, " C   6.00 H  12.00 O   1.00") << c.formula;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM) << c.formula;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONT) << c.formula;
    }
}

TEST_F(ChemicalFormula, InsertBlankLeavesAFormulaThatBeginsWithADigit) {
    std::string text = "6C";
    // Not the true word count, on purpose: finding 7 again afterwards proves that the refused call
    // did not write to it.
    int count = 7;
    testing::internal::CaptureStdout();
    INSERT_BLANK(text, count);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "     ... WRONG CHEMICAL FORMULA ...\n   \n");
    EXPECT_EQ(text, "6C");
    EXPECT_EQ(count, 7);
}

TEST_F(ChemicalFormula, ContentTextShowsAtomsPerCellInSixColumns) {
    struct Case {
        std::vector<Species> species;
        std::string text;
    };
    // Each entry is a blank, the symbol, a blank and the count with two decimals, padded to six
    // columns: 2 becomes "  2.00". 1000.00 needs seven columns and is written in full.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"Ti", 2}, {"O", 4}}, " Ti   2.00 O   4.00"},
        {{{"C", 1000}, {"H", -100}, {"N", 999.99f}}, " C 1000.00 H -100.00 N 999.99"},
        // A count too wide for six columns is written whole (a protein in a large cell).
        {{{"C", 12345.5f}, {"O", 100000}}, " C 12345.50 O 100000.00"},
    };
    for (const Case& c : cases) {
        // The state is not reset between cases, so the slots of an earlier one remain. The last
        // case has two species after one with three, and the N left in the third slot must not
        // appear in the text.
        Shared_State().CONTENT_DATA.nb_types = static_cast<int>(c.species.size());
        for (std::size_t i = 0; i < c.species.size(); ++i) {
            Shared_State().CONTENT_DATA.TYPE[i] = c.species[i].symbol;
            Shared_State().CONTENT_DATA.NUMBER[i] = c.species[i].per_unit;
        }
        GET_CONTENT();
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, c.text);
    }
}

}  // namespace
