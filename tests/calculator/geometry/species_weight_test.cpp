/*
 * Runs ATOMIC_IDENTIFICATION and MOLECULAR_WEIGHT on small made-up contents and checks what they
 * leave in the shared state and on screen. The first call turns species symbols into element-table
 * rows in NUM_ATOM; the second reads those rows with the counts to build the formula, the weight
 * and the electron sum, so the order of the two matters. Counts come either per cell, to be
 * divided by Z_unit, or per formula unit, already in STO. Further cases cover unknown symbols,
 * stale rows, silent runs, an empty content and a zero Z.
 */
#include "calculator/geometry/species_weight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/content_test_support.hpp"

namespace {

using namespace Calculator;

// Fixture whose Content helper writes the species straight into the shared state, so no keyword
// line has to be read before the two routines run.
class SpeciesWeight : public Calculator_Test::Content_Test {
  protected:
    // A content of species with counts; per cell unless `per_formula`, then into STO.
    void Content(const std::vector<std::string>& types, const std::vector<float>& counts, bool per_formula = false) {
        // This count alone marks the end of the content: the helper does not clear TYPE, NUMBER or
        // STO entries beyond it.
        Shared_State().CONTENT_DATA.nb_types = int(types.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            Shared_State().CONTENT_DATA.TYPE[i] = types[i];
            if (per_formula)
                Shared_State().STO[i] = counts[i];
            else
                Shared_State().CONTENT_DATA.NUMBER[i] = counts[i];
        }
        // The two flags are set as opposites. With KEYWORD_SFAC the counts are per cell and get
        // divided by Z_unit; with KEYWORD_CHEM the values in STO are used as they stand.
        Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = per_formula;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = !per_formula;
    }
};

TEST_F(SpeciesWeight, PerCellContentGivesTheFormulaUnitAndTheReport) {
    // With Z_unit 4 the cell counts 24, 48 and 4 become 6, 12 and 1 per formula unit.
    Content({"C", "H", "O"}, {24.0f, 48.0f, 4.0f});
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    const auto lines = Screen([] {
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
    });
    EXPECT_EQ(lines, Calculator_Test::Fixture_Lines("species_weight_cho.txt"));
    EXPECT_FLOAT_EQ(Shared_State().STO[0], 6.0f);
    EXPECT_FLOAT_EQ(Shared_State().STO[1], 12.0f);
    EXPECT_FLOAT_EQ(Shared_State().STO[2], 1.0f);
    // Each label is preceded by a blank, hence the leading one, and a count of 1 is written out as
    // O1.
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, " C6 H12 O1");
    // The sum is 72.066 + 12.0948 + 15.9994 = 100.1602; the tolerance leaves room for float
    // rounding.
    EXPECT_NEAR(Shared_State().CONTENT_DATA.MOLECULE.weight, 6 * 12.011 + 12 * 1.0079 + 15.9994, 1e-4);
    // 6 * 6 + 12 * 1 + 1 * 8 = 56 electrons.
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, 56);
}

TEST_F(SpeciesWeight, SymbolsAreMatchedWholeInAnyCase) {
    struct Case {
        std::string type;
        int row;           // 0: not identified
        std::string after; // TYPE after MOLECULAR_WEIGHT (identified ones only)
    };
    // Leading blanks and letter case do not hinder a match, but a charge or a digit after the
    // symbol does. "FE" ends as "Fe" while "fe" stays "fe", so a lower-case first letter is not
    // raised. "Lw" is known at row 103 and "Lr" is not.
    const std::vector<Case> cases = {
        {"Fe", 26, "Fe"}, {"fe", 26, "fe"}, {"FE", 26, "Fe"}, {"  Fe", 26, "Fe"}, {"D", 201, "D"},
        {"Lw", 103, "Lw"}, {"Lr", 0, ""},   {"Fe3+", 0, ""},  {"C1", 0, ""},      {"Na+", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Content({c.type}, {1.0f}, true);
        // The expected 0 for an unknown symbol can only pass if the routine overwrites this old
        // row.
        Shared_State().CONTENT_DATA.NUM_ATOM[0] = 7;  // left by an earlier content
        const auto lines = Screen([] { ATOMIC_IDENTIFICATION(); });
        EXPECT_EQ(Shared_State().CONTENT_DATA.NUM_ATOM[0], c.row);
        if (c.row == 0) {
            // The message follows an empty line and shows the symbol as it was given. The weight
            // step is skipped for these cases.
            EXPECT_EQ(lines, (std::vector<std::string>{"", "     !!! " + c.type + ": incorrect atomic symbol !!"}));
            continue;
        }
        EXPECT_TRUE(lines.empty());
        (void)Screen([] { MOLECULAR_WEIGHT(); });
        // Trailing blanks are dropped before comparing, so padding of the stored symbol does not
        // count as a difference.
        EXPECT_EQ(Calculator_Test::Without_Trailing_Blanks(Shared_State().CONTENT_DATA.TYPE[0]), c.after);
    }
    // A row number is not an atomic number: row 201 is deuterium with Z 1, and row 150 gives 0.
    EXPECT_EQ(Element_Row_Z(201), 1);
    EXPECT_FLOAT_EQ(Element_Row_Weight(201), 2.0158f);
    EXPECT_EQ(Element_Row_Z(150), 0);
}

// The weights and atomic numbers are those of the calculator's own element table, which differs
// from the library's table for a few elements (Tc 98 there 97, No 259 there 255, D 2.0158 there
// 2.00797).
TEST_F(SpeciesWeight, WeightsComeFromTheCalculatorsElementTable) {
    struct Case {
        std::string type;
        float weight;
        int electrons;
    };
    // With a single species and a count of 1, the molecular weight is the table weight itself and
    // the electron total is the atomic number.
    const std::vector<Case> cases = {
        {"Tc", 98.0f, 43}, {"No", 259.0f, 102}, {"D", 2.0158f, 1}, {"H", 1.0079f, 1}, {"Lw", 260.0f, 103},
    };
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Content({c.type}, {1.0f}, true);
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
        EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.MOLECULE.weight, c.weight);
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, c.electrons);
    }
}

TEST_F(SpeciesWeight, IdentificationStopsAtTheFirstUnknownSymbol) {
    Content({"C", "Xx", "O"}, {1.0f, 1.0f, 1.0f}, true);
    // A row left in the third slot, so that the check below shows it being cleared although the
    // search ends at the second species.
    Shared_State().CONTENT_DATA.NUM_ATOM[2] = 5;
    const auto lines = Screen([] { ATOMIC_IDENTIFICATION(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"", "     !!! Xx: incorrect atomic symbol !!"}));
    EXPECT_EQ(Shared_State().CONTENT_DATA.NUM_ATOM[0], 6);
    EXPECT_EQ(Shared_State().CONTENT_DATA.NUM_ATOM[1], 0);
    // The third species is not looked at, and no row of an earlier content is kept for it.
    EXPECT_EQ(Shared_State().CONTENT_DATA.NUM_ATOM[2], 0);
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    MOLECULAR_WEIGHT();
    // Only carbon counts: the species whose row is 0 add nothing to the weight, although their STO
    // is 1.
    EXPECT_NEAR(Shared_State().CONTENT_DATA.MOLECULE.weight, 12.011f, 1e-4);
}

TEST_F(SpeciesWeight, FormulaLabelsFollowTheCountPerFormulaUnit) {
    struct Case {
        float sto;
        std::string label;
    };
    // A count just above an integer is written as that integer (6.004 gives C6), while one just
    // below keeps two decimals (5.996 gives "C 6.00"), so the test is on the part above the whole
    // number and not on the nearest integer. A tiny count ends as C0, and 1500 is shown as "?"
    // where 999 still prints.
    const std::vector<Case> cases = {
        {5.5f, "C 5.50"},  {6.004f, "C6"},    {5.996f, "C 6.00"},   {0.25f, "C 0.25"}, {1500.0f, "?"},
        {1.0f, "C1"},      {0.001f, "C0"},    {12.0f, "C12"},       {12.5f, "C 12.50"}, {120.0f, "C120"},
        {120.5f, "C 120.50"}, {999.0f, "C999"},
    };
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sto);
        Content({"C"}, {c.sto}, true);
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 7.0f;  // a formula content keeps its counts whatever Z is
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, " " + c.label);
        EXPECT_FLOAT_EQ(Shared_State().STO[0], c.sto);
    }
}

TEST_F(SpeciesWeight, ElectronsAreSummedBeforeTheyAreTruncated) {
    struct Case {
        std::vector<std::string> types;
        std::vector<float> sto;
        int electrons;
    };
    // Two hydrogens at 0.5 tell the orders apart: 0.5 + 0.5 = 1, whereas truncating each term
    // first would give 0. For C and N the sum 3 + 3.5 = 6.5 must end as 6, not be rounded up to 7.
    const std::vector<Case> cases = {
        {{"C", "N"}, {0.5f, 0.5f}, 6},
        {{"H", "H"}, {0.5f, 0.5f}, 1},
        {{"C", "H", "O"}, {6.0f, 12.0f, 1.0f}, 56},
    };
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    for (const Case& c : cases) {
        Content(c.types, c.sto, true);
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, c.electrons);
    }
}

TEST_F(SpeciesWeight, SilentRunStillStoresTheFeatures) {
    Content({"C", "H", "O"}, {24.0f, 48.0f, 4.0f});
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    // The CIF blocks do not depend on ON_SCREEN: both must be recorded even though nothing is
    // printed.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    const auto lines = Screen([] {
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, " C6 H12 O1");
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, 56);
    EXPECT_EQ(Calculator_Test::Cif_Blocks(), (std::vector<std::string>{"CHEMICAL_INFORMATION", "CHEMICAL_2"}));
}

TEST_F(SpeciesWeight, EmptyContentAndZeroZGiveNoUndefinedNumbers) {
    // An earlier formula is planted because an empty content does not replace it: the report below
    // still shows Fe2 O3, beside a weight and an electron total of zero.
    Shared_State().CONTENT_DATA.MOLECULE.formula = " Fe2 O3";
    Content({}, {});
    const auto empty = Screen([] { MOLECULAR_WEIGHT(); });
    const std::vector<std::string> expected = {
        "", "            Molecular features", "            ------------------", "",
        "     >> Molecular formula:  Fe2 O3", "", "     >> Molecular weight:     0.00", "",
        "     >> Total number of electrons in the molecule:      0", "",
        "      Atom       Z      Atomic weight    Stoechiometry        % atomic        % weight", ""};
    EXPECT_EQ(empty, expected);

    Content({"C", "O"}, {4.0f, 8.0f});
    // A plain division by this Z would turn the counts 4 and 8 into infinities, which would then
    // spread into the weight and the percentages.
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 0.0f;
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    ATOMIC_IDENTIFICATION();
    MOLECULAR_WEIGHT();
    EXPECT_TRUE(std::isfinite(Shared_State().STO[0]));
    EXPECT_TRUE(std::isfinite(Shared_State().CONTENT_DATA.MOLECULE.weight));
    // The report itself is examined now, so output goes back on and the weight step runs a second
    // time on the same content.
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = true;
    const auto lines = Screen([] { MOLECULAR_WEIGHT(); });
    for (const std::string& line : lines) EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
}

}  // namespace
