// Species of a bond-valence atom list: symbols, order, radii, occupancy fractions, refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/geometry/bond_valence.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace {

using namespace LTMD_Bond_Valence;

// An aggregate whose last two members have defaults, so a case can give just label, element and
// charge and gets multiplicity 1 and full occupancy.
struct Atom_In {
    const char* label;
    const char* chem;
    float charge;
    int mult = 1;
    float occ = 1.0f;
};

// Copies the rows into a freshly allocated list and stops there: species are not set, so each test
// calls Set_Species_From_Atoms itself with the options it needs. The uncertainty of the occupancy
// is fixed at 1 percent of its value, so 0.5 gives 0.005, and the occupancy test depends on that
// ratio.
Bond_Valence_Atom_List_Type make_list(const std::vector<Atom_In>& atoms) {
    Bond_Valence_Atom_List_Type list;
    Allocate_Bond_Valence_Atom_List(int(atoms.size()), list);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        auto& a = list.Atoms[i];
        a.Label = atoms[i].label;
        a.Chem_Symbol = atoms[i].chem;
        a.Charge = atoms[i].charge;
        a.Multiplicity = atoms[i].mult;
        a.Occ = atoms[i].occ;
        a.Occ_Std = 0.01f * atoms[i].occ;
    }
    return list;
}

// The error flag and message are global to the library, so they are cleared on both sides of a
// test; an expected refusal would otherwise still be set when the next test starts.
class BondValenceSpecies : public ::testing::Test {
protected:
    void SetUp() override { Clear_Bond_Valence_Error(); }
    void TearDown() override { Clear_Bond_Valence_Error(); }
};

struct Species_Case {
    const char* name;
    std::vector<Atom_In> atoms;
    std::vector<std::string> species;
    int cations;
    // Numbers count from 1 in the sorted species order, not in atom order. In the first case Fe1
    // (+3) is atom 1 but has number 2, because FE+2 sorts before FE+3, and O1 has 4 because anions
    // follow the cations.
    std::vector<int> numbers;  // species number of each atom
};

TEST_F(BondValenceSpecies, SymbolsOrderAndNumbers) {
    // Charges are rounded to whole numbers before the symbol is built: 4.5 gives +5, -0.5 gives -1
    // and -1.5 gives -2. B+3 comes before BA+2, which agrees with plain character order, where '+'
    // precedes the letters.
    const std::vector<Species_Case> cases = {
        {"cations sorted, anions after",
         {{"Fe1", "Fe", 3.0f}, {"Fe2", "Fe", 2.0f}, {"O1", "O", -2.0f}, {"Li1", "Li", 1.0f}},
         {"FE+2", "FE+3", "LI+1", "O-2"},
         3,
         {2, 1, 4, 3}},
        {"case of the symbol does not matter", {{"a", "fe", 3.0f}, {"b", "Fe", 3.0f}, {"c", "O", -2.0f}}, {"FE+3", "O-2"}, 1, {1, 1, 2}},
        {"halves away from zero", {{"a", "Nb", 4.5f}, {"b", "Cl", -0.5f}, {"c", "O", -1.5f}}, {"NB+5", "CL-1", "O-2"}, 1, {1, 2, 3}},
        {"one-letter elements sort before two-letter ones", {{"a", "Ba", 2.0f}, {"b", "B", 3.0f}, {"c", "O", -2.0f}}, {"B+3", "BA+2", "O-2"}, 2, {2, 1, 3}},
        {"two anions", {{"a", "S", -2.0f}, {"b", "Zn", 2.0f}, {"c", "F", -1.0f}}, {"ZN+2", "F-1", "S-2"}, 1, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Bond_Valence_Error();
        auto list = make_list(c.atoms);
        Set_Species_From_Atoms(list);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        EXPECT_EQ(list.Species_Symbols, c.species);
        EXPECT_EQ(list.Cation_Count, c.cations);
        EXPECT_EQ(list.Anion_Count, int(c.species.size()) - c.cations);
        EXPECT_EQ(list.Species_Count, int(c.species.size()));
        for (std::size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(list.Atoms[i].Ind[0], c.numbers[i]) << i;
    }
}

TEST_F(BondValenceSpecies, RefusalsLeaveTheSpeciesAsTheyWere) {
    struct Refusal {
        const char* name;
        std::vector<Atom_In> atoms;
        std::string message;
    };
    // In the first case Fe1 is valid and only the second atom fails (0.4 rounds to 0), so it also
    // shows that no symbol is kept from atoms accepted before the refusal.
    const std::vector<Refusal> cases = {
        {"charge rounding to 0", {{"Fe1", "Fe", 3.0f}, {"X1", "O", 0.4f}},
         " The Atom X1                  has not charge"},
        {"charge 0", {{"Zr1", "Zr", 0.0f}}, " The Atom Zr1                 has not charge"},
        {"charge of two digits", {{"U1", "U", 10.0f}}, " The Atom U1                  has a charge beyond 9 in magnitude"},
        {"negative charge of two digits", {{"Q1", "N", -12.0f}}, " The Atom Q1                  has a charge beyond 9 in magnitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Bond_Valence_Error();
        // A valid set-up comes first, so that the refused call has species symbols it could
        // damage.
        auto list = make_list({{"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}});
        Set_Species_From_Atoms(list);
        ASSERT_FALSE(Bond_Valence_Error);
        const auto before = list.Species_Symbols;
        auto atoms = c.atoms;
        // The same list is allocated again rather than built anew by make_list: this resets the
        // counts to 0 but keeps the old symbols, and the two checks at the end of the loop rely on
        // exactly that.
        Allocate_Bond_Valence_Atom_List(int(atoms.size()), list);
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            list.Atoms[i].Label = atoms[i].label;
            list.Atoms[i].Chem_Symbol = atoms[i].chem;
            list.Atoms[i].Charge = atoms[i].charge;
        }
        Set_Species_From_Atoms(list);
        EXPECT_TRUE(Bond_Valence_Error);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        EXPECT_EQ(list.Species_Symbols, before);
        EXPECT_EQ(list.Species_Count, 0);  // counts of the new allocation
    }
}

// n distinct species: cations of charge 1 to 9 over six elements, then O-2 last.
std::vector<Atom_In> many_species(int n) {
    // Six elements with nine charges give 54 distinct cations, so n may run from 1 to 55. Beyond
    // that the resize below would add records with null labels instead of new species.
    static const char* elements[] = {"Na", "K", "Rb", "Cs", "Ba", "Sr"};
    std::vector<Atom_In> atoms;
    for (const char* e : elements)
        for (int q = 1; q <= 9; ++q) atoms.push_back({e, e, float(q)});
    atoms.resize(std::size_t(n - 1));
    atoms.push_back({"O1", "O", -2.0f});
    return atoms;
}

TEST_F(BondValenceSpecies, FiftySpeciesAtMost) {
    // With n = 50 the list holds 49 cations and O-2, which just fits. With 51 there are 50
    // cations, so the final O1 is the atom that overflows and the one named in the message.
    auto list = make_list(many_species(Max_Species));
    Set_Species_From_Atoms(list);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    EXPECT_EQ(list.Species_Count, Max_Species);
    // O1 is the only anion and therefore sorts last, so its number equals the species count.
    EXPECT_EQ(list.Atoms.back().Ind[0], Max_Species);

    auto over = make_list(many_species(Max_Species + 1));
    Set_Species_From_Atoms(over);
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(Bond_Valence_Error_Message, " More than 50 different species in the atom list, from atom O1");
    EXPECT_EQ(over.Species_Count, 0);
    EXPECT_TRUE(over.Species_Symbols.empty());
    // Number 0 means no species. Even the 50 atoms that would have fitted must not keep a number
    // after the refusal.
    for (const auto& a : over.Atoms) EXPECT_EQ(a.Ind[0], 0);
}

TEST_F(BondValenceSpecies, RadiiByOption) {
    float ionic_fe3 = 0, covalent_fe = 0, covalent_o = 0;
    LTMD_Element_Scattering_Data::Element_Ionic_Radius("FE", 3, ionic_fe3);
    LTMD_Element_Scattering_Data::Element_Covalent_Radius("FE", covalent_fe);
    LTMD_Element_Scattering_Data::Element_Covalent_Radius("O-2 ", covalent_o);
    // The variable starts at 0, so this stops the test if the look-up supplied no radius to
    // compare with.
    ASSERT_GT(ionic_fe3, 0.01f);
    struct Radius_Case {
        const char* name;
        std::optional<bool> covalent, soft;
        std::vector<float> radii;  // FE+3, TI+9, LI+1, O-2, SE-1
    };
    const std::vector<Radius_Case> cases = {
        {"ionic radii and the anion list", std::nullopt, std::nullopt, {ionic_fe3, 0.8f, -1, 1.40f, 1.80f}},
        {"covalent radii", true, std::nullopt, {covalent_fe, -1, -1, covalent_o, -1}},
        {"effective radii of the ion table", true, true, {1.26f, 1.0f, 1.31f, 1.33f, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = make_list({{"Fe1", "Fe", 3.0f}, {"Ti1", "Ti", 9.0f}, {"Li1", "Li", 1.0f}, {"O1", "O", -2.0f}, {"Se1", "Se", -1.0f}});
        Set_Species_From_Atoms(list, std::nullopt, std::nullopt, c.covalent, c.soft);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        ASSERT_EQ(list.Species_Symbols, (std::vector<std::string>{"FE+3", "LI+1", "TI+9", "O-2", "SE-1"}));
        // The radii of a case are listed in atom order, while the species are sorted: LI+1 is
        // species index 1 but takes entry 2, and TI+9 is index 2 but takes entry 1.
        const std::vector<int> order = {0, 2, 1, 3, 4};  // radii of the case in species order
        for (std::size_t k = 0; k < order.size(); ++k) {
            const float expected = c.radii[std::size_t(order[k])];
            // A negative entry marks a radius that the case leaves unchecked.
            if (expected >= 0) {
                EXPECT_FLOAT_EQ(list.Species_Radii[k], expected) << list.Species_Symbols[k];
            }
        }
    }
}

TEST_F(BondValenceSpecies, EffectiveRadiusLookUp) {
    struct Case {
        const char* symbol;
        float radius;
    };
    // LI+1 is tabulated; DU-1 has radius 0; I-1 and CS+1 hold their radii in rows without the
    // other values; NA+1 holds none; XX+1 is absent.
    for (const Case& c : {Case{"LI+1", 1.31f}, Case{"LI+1   ", 1.31f}, Case{"DU-1", 1.0f}, Case{"I-1", 2.13f},
                          Case{"CS+1", 2.46f}, Case{"NA+1", 1.0f}, Case{"XX+1", 1.0f}, Case{"li+1", 1.0f},
                          Case{" LI+1", 1.0f}}) {
        // Starts from a value that no case expects, so a look-up that left its output untouched
        // would fail.
        float r = -5;
        // Trailing blanks do not affect the match, but case and a leading blank do: "li+1" and "
        // LI+1" get the same 1.0 as the absent XX+1. A tabulated radius of 0 also comes back as
        // 1.0.
        Ion_Effective_Radius(c.symbol, r);
        EXPECT_FLOAT_EQ(r, c.radius) << c.symbol;
    }
}

TEST_F(BondValenceSpecies, OccupancyFractionsAndCellTotal) {
    // Without the general multiplicity the fraction is the occupancy.
    auto plain = make_list({{"A", "Li", 1.0f, 4, 0.5f}, {"O", "O", -2.0f, 2, 1.0f}});
    Set_Species_From_Atoms(plain);
    EXPECT_FLOAT_EQ(plain.Atoms[0].Free_Var[0], 0.5f);
    EXPECT_FLOAT_EQ(plain.Atoms[0].Free_Var[1], 0.005f);
    // The total sums multiplicity times fraction: 4 x 0.5 + 2 x 1.0 = 4.
    EXPECT_FLOAT_EQ(plain.Cell_Atom_Total, 4.0f);

    // Occupancies on the scale of the general position, relative to atom 1.
    auto scaled = make_list({{"A", "Li", 1.0f, 4, 0.5f}, {"B", "Li", 1.0f, 8, 1.0f}, {"O", "O", -2.0f, 2, 0.125f}});
    // With general multiplicity 8 each occupancy becomes occ x 8 / mult, divided by the same value
    // for atom 1. Atom 1 gives 0.5 x 8 / 4 = 1, B gives 1 x 8 / 8 = 1 and O gives 0.125 x 8 / 2 =
    // 0.5. The uncertainty scales alike: 0.00125 x 8 / 2 = 0.005.
    Set_Species_From_Atoms(scaled, 8, 35.0f);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    EXPECT_FLOAT_EQ(scaled.Atoms[0].Free_Var[0], 1.0f);
    EXPECT_FLOAT_EQ(scaled.Atoms[1].Free_Var[0], 1.0f);
    EXPECT_FLOAT_EQ(scaled.Atoms[2].Free_Var[0], 0.5f);
    EXPECT_FLOAT_EQ(scaled.Atoms[2].Free_Var[1], 0.005f);
    EXPECT_FLOAT_EQ(scaled.Cell_Atom_Total, 4.0f + 8.0f + 1.0f);
    EXPECT_FLOAT_EQ(scaled.Tolerance, 35.0f);

    // Divisions by a zero multiplicity or a zero first occupancy are refused.
    auto no_mult = make_list({{"A", "Li", 1.0f, 4, 0.5f}, {"B", "O", -2.0f, 0, 1.0f}});
    Set_Species_From_Atoms(no_mult, 8);
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(Bond_Valence_Error_Message, " The Atom B                   has no site multiplicity");
    // Cleared so that the next check can only pass through a new refusal.
    Clear_Bond_Valence_Error();
    // Atom 1 is the reference for the scaling, so its zero occupancy would be the divisor for the
    // whole list.
    auto empty_first = make_list({{"A", "Li", 1.0f, 4, 0.0f}, {"B", "O", -2.0f, 2, 1.0f}});
    Set_Species_From_Atoms(empty_first, 8);
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(empty_first.Species_Count, 0);
}

TEST_F(BondValenceSpecies, AllocationAndRelease) {
    Bond_Valence_Atom_List_Type list;
    Deallocate_Bond_Valence_Atom_List(list);  // never allocated: counts only
    EXPECT_EQ(list.Atom_Count, 0);
    Allocate_Bond_Valence_Atom_List(3, list);
    EXPECT_EQ(list.Atoms.size(), 3u);
    // Marks an old record, to show that a larger allocation does not carry it over.
    list.Atoms[0].Label = "kept?";
    Allocate_Bond_Valence_Atom_List(5, list);  // always n default records
    ASSERT_EQ(list.Atoms.size(), 5u);
    EXPECT_EQ(list.Atoms[0].Label, "");
    EXPECT_FLOAT_EQ(list.Tolerance, 20.0f);
    Allocate_Bond_Valence_Atom_List(-2, list);
    EXPECT_TRUE(list.Atoms.empty());
    // The count is stored as given although no records exist, so Atom_Count and Atoms.size() can
    // differ; the calls below exercise that difference.
    EXPECT_EQ(list.Atom_Count, -2);
    Set_Species_From_Atoms(list);  // a negative count holds no atoms: nothing to do, no error
    list.Atom_Count = 0;
    Set_Species_From_Atoms(list);
    EXPECT_FALSE(Bond_Valence_Error);
    // A count beyond the records held is refused rather than read past.
    list.Atom_Count = 4;
    Set_Species_From_Atoms(list);
    EXPECT_TRUE(Bond_Valence_Error);
}

}  // namespace
