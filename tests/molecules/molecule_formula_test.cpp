// Sum formulas and molecular weights of atom lists, molecular crystals and molecules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/molecules/molecule_formula.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Element_Scattering_Data::CHEM_INFO;

// The element table CHEM_INFO is global and outlives a test, so it is freed on both sides of a
// test. The checks that it is empty after a call rely on starting without a loaded table.
class Formula_Test : public ::testing::Test {
protected:
    void SetUp() override { LTMD_Element_Scattering_Data::Free_Element_Table(); }
    void TearDown() override { LTMD_Element_Scattering_Data::Free_Element_Table(); }
};

// Symbols are stored just as given, including mixed case, blanks and names that are no element,
// because the matching of such text is what the tests examine.
Site_Atom_List_Type atom_list(const std::vector<std::string>& symbols) {
    Site_Atom_List_Type list;
    LTMD_Atom_Lists::Allocate_Atom_List(static_cast<int>(symbols.size()), list);
    for (std::size_t i = 0; i < symbols.size(); ++i) list.Atom[i].Chem_Symbol = symbols[i];
    return list;
}

Molecule_Record molecule(const std::vector<std::string>& species) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, static_cast<int>(species.size()));
    for (std::size_t i = 0; i < species.size(); ++i) m.Atom_Species[i] = species[i];
    return m;
}

// Atomic weight of the table entry of a symbol.
float table_weight(const std::string& symbol) {
    // Loads the table and leaves it loaded for the caller; the fixture frees it at the end of the
    // test.
    LTMD_Element_Scattering_Data::Fill_Element_Table();
    for (const auto& e : CHEM_INFO)
        if (e.Symbol == symbol) return e.Atomic_Weight;
    // No weight is negative, so a symbol that is not in the table cannot pass for a real entry.
    return -1.0f;
}

// Table order is by atomic number, so hydrogen comes before carbon: methane is H4C1.
TEST_F(Formula_Test, formulas_in_table_order_with_weights) {
    struct Case {
        std::vector<std::string> symbols;
        const char* formula;
        double iupac_weight;  // standard atomic weights (IUPAC 2013, abridged), -1 to skip
    };
    // Case is ignored, so fe, FE and Fe add up to Fe3. ZE and D stand behind oxygen in the table,
    // hence H1O1Ze1D1. In the last row nothing matches, not even C1, and the result is an empty
    // formula with weight 0.
    const std::vector<Case> cases = {
        {{"C", "H", "H", "H", "H"}, "H4C1", 16.043},
        {{"h", "H", "c", "C", "C", "C", "C", "C", "h", "H", "H", "H"}, "H6C6", 78.114},
        {{"fe", "FE", "Fe", "o", "O", "O", "O"}, "O4Fe3", 231.533},
        {{"O", "D", "ZE", "H"}, "H1O1Ze1D1", -1},
        {{"Xx", "", "C1", "**"}, "", 0.0},
    };
    for (const auto& c : cases) {
        // Without an empty table at the start of the case, the release check at the end would
        // prove nothing about the call's own loading.
        LTMD_Element_Scattering_Data::Free_Element_Table();
        // Stale text and a stale weight show that the call overwrites its outputs instead of
        // adding to them.
        std::string formula = "old text";
        float weight = -1.0f;
        Formula_Of_Atom_List(atom_list(c.symbols), formula, &weight);
        EXPECT_EQ(formula, c.formula);
        if (c.iupac_weight >= 0) {
            EXPECT_NEAR(weight, c.iupac_weight, 0.01) << c.formula;
        }
        EXPECT_TRUE(CHEM_INFO.empty()) << "the table loaded by the call is released";
    }
    // The weight is the single-precision sum of count x table weight.
    std::string formula;
    float weight = 0.0f;
    // This call comes before table_weight, which loads the table. The expected sum below is added
    // in table order, H, O, Ze, D, since single-precision sums can depend on the order.
    Formula_Of_Atom_List(atom_list({"O", "D", "ZE", "H"}), formula, &weight);
    const float expected = 1.0f * table_weight("H") + 1.0f * table_weight("O") + 1.0f * table_weight("ZE") +
                           1.0f * table_weight("D");
    EXPECT_FLOAT_EQ(weight, expected);
}

TEST_F(Formula_Test, empty_inputs_leave_the_table_as_it_was) {
    std::string formula = "x";
    float weight = 3.0f;
    Formula_Of_Atom_List(Site_Atom_List_Type{}, formula, &weight);
    EXPECT_TRUE(formula.empty());
    EXPECT_EQ(weight, 0.0f);
    EXPECT_TRUE(CHEM_INFO.empty());

    // The same rule from the other side: with the table already loaded, calls on an empty molecule
    // and an empty crystal must not free it.
    LTMD_Element_Scattering_Data::Fill_Element_Table();
    Formula_Of_Molecule(Molecule_Record{}, formula, &weight);
    Formula_Of_Molecular_Crystal(Molecular_Crystal_Record{}, formula);
    EXPECT_FALSE(CHEM_INFO.empty());

    // A table loaded by someone else is used and left loaded.
    Formula_Of_Molecule(molecule({"C1", "O2"}), formula, &weight);
    // The 2 in the species O2 belongs to the species name and is not a count, so there is one
    // oxygen.
    EXPECT_EQ(formula, "C1O1");
    EXPECT_EQ(CHEM_INFO.size(), 108u);
}

TEST_F(Formula_Test, molecule_species_become_element_symbols_but_crystal_species_stand_as_they_are) {
    std::string formula;
    Formula_Of_Molecule(molecule({"C12", "Fe3+", "o", "DU"}), formula);
    // C12 and Fe3+ lose their digits and charge and count as C and Fe, while DU adds nothing.
    EXPECT_EQ(formula, "C1O1Fe1");

    Molecular_Crystal_Record crystal;
    Reset_Molecular_Crystal(crystal, 2, 2);
    crystal.Free_Atoms[0].Chem_Symbol = "Na";
    crystal.Free_Atoms[1].Chem_Symbol = "CL";
    crystal.Molecules[0] = molecule({"C12", "C", "H", "Fe3+"});
    // The second molecule has no atoms and contributes nothing.
    float weight = 0.0f;
    Formula_Of_Molecular_Crystal(crystal, formula, &weight);
    // Only the plain C counts as carbon here, as C12 is not reduced to C inside a crystal. Fe3+
    // still counts as iron, which fits a comparison of the first two characters: C1 is no symbol,
    // Fe is one.
    EXPECT_EQ(formula, "H1C1Na1Cl1Fe1");
    EXPECT_NEAR(weight, 1.008 + 12.011 + 22.990 + 35.45 + 55.845, 0.01);

    Molecular_Crystal_Record molecules_only;
    // No free atoms at all, as opposed to a count of zero; the formula then comes from the
    // molecules alone.
    Reset_Molecular_Crystal(molecules_only, std::nullopt, 1);
    molecules_only.Molecules[0] = molecule({"N", "N"});
    Formula_Of_Molecular_Crystal(molecules_only, formula);
    EXPECT_EQ(formula, "N2");

    Molecular_Crystal_Record free_only;
    Reset_Molecular_Crystal(free_only, 1);
    free_only.Free_Atoms[0].Chem_Symbol = "Si";
    Formula_Of_Molecular_Crystal(free_only, formula);
    EXPECT_EQ(formula, "Si1");
    EXPECT_TRUE(CHEM_INFO.empty());
}

TEST_F(Formula_Test, declared_length_large_counts_and_counts_beyond_the_arrays) {
    std::string formula;
    // The last argument limits the length of the text: H4C1 is cut after three characters to H4C,
    // even though this splits a symbol from its count.
    Formula_Of_Atom_List(atom_list({"C", "H", "H", "H", "H"}), formula, nullptr, 3);
    EXPECT_EQ(formula, "H4C");

    Molecule_Record many;
    // One atom more than 100000, so that turning the first into oxygen leaves exactly 100000
    // hydrogens. Turning a second one takes the count down to the five digits of 99999.
    Reset_Molecule_Arrays(many, 100001);
    for (auto& s : many.Atom_Species) s = "H";
    many.Atom_Species[0] = "O";
    // Counts of six digits are written whole, as every other count is.
    Formula_Of_Molecule(many, formula);
    EXPECT_EQ(formula, "H100000O1");
    many.Atom_Species[1] = "O";
    Formula_Of_Molecule(many, formula);
    EXPECT_EQ(formula, "H99999O2");
    Formula_Of_Atom_List(atom_list(std::vector<std::string>(123456, "C")), formula);
    EXPECT_EQ(formula, "C123456");

    // A count that stands beyond the records held counts the records only.
    Site_Atom_List_Type list = atom_list({"C", "O"});
    // N_Atoms claims 40 atoms while two records exist; reading up to N_Atoms would run past the
    // end of the array.
    list.N_Atoms = 40;
    Formula_Of_Atom_List(list, formula);
    EXPECT_EQ(formula, "C1O1");
    Molecule_Record short_arrays = molecule({"N"});
    short_arrays.N_Atoms = 9;
    Formula_Of_Molecule(short_arrays, formula);
    EXPECT_EQ(formula, "N1");
}

}  // namespace
