// Atom records and lists: defaults, allocation, copies, Uequiv and species-pair codes.
#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace LTMD_Atom_Lists;

// The error flag and its message are globals that outlive a test, so SetUp clears them and
// TearDown requires that no call raised them, even in tests that never look at the flag. A test
// that raises the error on purpose has to stay off this fixture.
class AtomRecords : public ::testing::Test {
protected:
    void SetUp() override { Clear_Atom_Lists_Error(); }
    void TearDown() override { EXPECT_FALSE(Atom_Lists_Error) << Atom_Lists_Error_Message; }
};

// EXPECT rather than ASSERT lets one run report all the fields that differ.
void ExpectDefaultAtom(const Site_Atom_Type& a) {
    EXPECT_EQ(a.Label, "");
    EXPECT_EQ(a.Chem_Symbol, "");
    EXPECT_EQ(a.Scatt_Symbol, "");
    EXPECT_EQ(a.Wyckoff_Letter, ".");
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.U_Type, "none");
    EXPECT_EQ(a.Thermal_Type, "isotr");
    EXPECT_EQ(a.Info, "None");
    EXPECT_EQ(a.Multiplicity, 0);
    EXPECT_EQ(a.Spare_Int, 0);
    EXPECT_EQ(a.X, (Vec3<float>{}));
    EXPECT_EQ(a.Occ, 0.0f);
    EXPECT_EQ(a.Biso, 0.0f);
    // The outer parentheses keep the comma of the template arguments from splitting the macro's
    // argument list.
    EXPECT_EQ(a.U, (std::array<float, 6>{}));
    EXPECT_EQ(a.U_Code, (std::array<int, 6>{}));
    EXPECT_EQ(a.Uequiv, 0.0f);
    EXPECT_EQ(a.Ind, (std::array<int, 5>{}));
    EXPECT_EQ(a.N_Free, 0);
    EXPECT_EQ(a.Free_Var, (std::array<float, 25>{}));
    EXPECT_EQ(a.Free_Var_Code, (std::array<int, 25>{}));
}

// The values set here differ from the defaults, so a field left over from this atom shows up in
// ExpectDefaultAtom.
Site_Atom_Type FilledAtom() {
    Site_Atom_Type a;
    a.Label = "Fe1";
    a.Chem_Symbol = "Fe";
    a.Scatt_Symbol = "Fe3+";
    a.Wyckoff_Letter = "b";
    a.Active = false;
    a.Spare_Int = 4;
    a.Multiplicity = 8;
    a.X = {0.1f, 0.2f, 0.3f};
    a.X_Code = {1, 2, 3};
    a.Occ = 0.5f;
    a.Biso = 1.2f;
    a.U_Type = "u_ij";
    a.Thermal_Type = "aniso";
    a.U = {0.01f, 0.02f, 0.03f, 0.001f, 0.002f, 0.003f};
    a.Uequiv = 0.02f;
    a.Ind = {1, 2, 3, 4, 5};
    a.N_Free = 2;
    // Index 24 is the last of the 25 entries, so a reset that stops short of the array's end is
    // caught.
    a.Free_Var[24] = 9.0f;
    a.Info = "from a CIF";
    return a;
}

TEST_F(AtomRecords, DefaultsOverwriteEveryFieldOfAnEarlierAtom) {
    Site_Atom_Type a = FilledAtom();
    Set_Atom_Defaults(a);
    ExpectDefaultAtom(a);
}

TEST_F(AtomRecords, AllocationGivesFreshDefaultRecords) {
    Site_Atom_List_Type list;
    // Starts as true so that the check below proves the call writes the flag on success too.
    bool err = true;
    Allocate_Atom_List(0, list, &err);
    EXPECT_FALSE(err);
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atom.empty());

    Allocate_Atom_List(5, list);
    list.Atom[0] = FilledAtom();
    Allocate_Atom_List(3, list, &err);  // a second allocation keeps nothing of the first
    EXPECT_FALSE(err);
    ASSERT_EQ(list.N_Atoms, 3);
    ASSERT_EQ(list.Atom.size(), 3u);
    for (const Site_Atom_Type& a : list.Atom) ExpectDefaultAtom(a);

    Allocate_Atom_List(-2, list, &err);  // a negative count is stored with an empty array
    EXPECT_FALSE(err);
    EXPECT_EQ(list.N_Atoms, -2);
    EXPECT_TRUE(list.Atom.empty());
}

// After a free N_Atoms still says 4 while Atom holds nothing, so the count is no bound for
// indexing; Atom.size() is.
TEST_F(AtomRecords, FreeingKeepsTheCount) {
    Site_Atom_List_Type list;
    Free_Atom_List(list);  // nothing allocated: nothing happens
    EXPECT_EQ(list.N_Atoms, 0);
    Allocate_Atom_List(4, list);
    Free_Atom_List(list);
    EXPECT_EQ(list.N_Atoms, 4);
    EXPECT_TRUE(list.Atom.empty());
}

// The target starts with seven records and must end with two. Changing the target afterwards and
// finding the source as it was proves that the two lists share no storage.
TEST_F(AtomRecords, CopyIsIndependentAndBoundedByTheSourceArray) {
    Site_Atom_List_Type source, target;
    Allocate_Atom_List(2, source);
    source.Atom[1] = FilledAtom();
    Allocate_Atom_List(7, target);
    Copy_Atom_List(source, target);
    ASSERT_EQ(target.N_Atoms, 2);
    ASSERT_EQ(target.Atom.size(), 2u);
    EXPECT_EQ(target.Atom[1].Label, "Fe1");
    EXPECT_EQ(target.Atom[1].Wyckoff_Letter, "b");
    target.Atom[1].Label = "O1";
    target.Atom[1].X[0] = 0.9f;
    EXPECT_EQ(source.Atom[1].Label, "Fe1");
    EXPECT_EQ(source.Atom[1].X[0], 0.1f);

    // A source whose array was freed still counts its atoms: the copy has that many default
    // records and reads nothing beyond the source's array.
    Free_Atom_List(source);
    Copy_Atom_List(source, target);
    ASSERT_EQ(target.N_Atoms, 2);
    ASSERT_EQ(target.Atom.size(), 2u);
    ExpectDefaultAtom(target.Atom[1]);
}

TEST_F(AtomRecords, MagneticListsAndTheirDefaults) {
    Magnetic_Site_List_Type list;
    Create_Magnetic_Site_List(2, list);
    EXPECT_EQ(list.N_Atoms, 2);
    // Without the trailing arguments the option counts as unset and the direction falls back to
    // the third axis; the later call with 3 and {1, 0, 0} replaces both.
    EXPECT_FALSE(list.Option_Set);
    EXPECT_EQ(list.Option_Value, 0);
    EXPECT_EQ(list.Direction, (Vec3<float>{0.0f, 0.0f, 1.0f}));
    ASSERT_EQ(list.Atom.size(), 2u);
    for (const Magnetic_Atom_Type& a : list.Atom) {
        // Here the defaults part from those of Site_Atom_Type: multiplicity is 1 instead of 0, and
        // Info is empty instead of "None".
        EXPECT_EQ(a.Multiplicity, 1);
        EXPECT_EQ(a.Chi_Type, "none");
        EXPECT_EQ(a.Info, "");
        EXPECT_EQ(a.Wyckoff_Letter, ".");
        EXPECT_EQ(a.Thermal_Type, "isotr");
        EXPECT_EQ(a.N_Coef, 0);
    }

    list.Atom[0].Rk[11] = {1.0f, 2.0f, 3.0f};
    list.Atom[0].Coef_BasF[3][4] = 0.5f;
    list.Atom[0].Chi_Type = "aniso";
    list.Atom[0].Multiplicity = 4;
    Set_Magnetic_Atom_Defaults(list.Atom[0]);
    EXPECT_EQ(list.Atom[0].Rk[11], (Vec3<float>{}));
    EXPECT_EQ(list.Atom[0].Coef_BasF[3][4], 0.0f);
    EXPECT_EQ(list.Atom[0].Chi_Type, "none");
    EXPECT_EQ(list.Atom[0].Multiplicity, 1);

    Create_Magnetic_Site_List(1, list, 3, Vec3<float>{1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(list.Option_Set);
    EXPECT_EQ(list.Option_Value, 3);
    EXPECT_EQ(list.Direction, (Vec3<float>{1.0f, 0.0f, 0.0f}));
    Free_Magnetic_Site_List(list);
    EXPECT_EQ(list.N_Atoms, 1);
    EXPECT_TRUE(list.Atom.empty());
}

// With three right angles the trace is the plain sum of the first three values: (0.01 + 0.02 +
// 0.03) / 3 = 0.02 and 0.12 / 3 = 0.04. The unequal edges 5, 6 and 7 must not enter the result.
TEST_F(AtomRecords, UequivIsAThirdOfTheCartesianTrace) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, cell);
    Site_Atom_List_Type list;
    Allocate_Atom_List(2, list);
    list.Atom[0].U = {0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f};
    list.Atom[1].U = {0.04f, 0.04f, 0.04f, 0.0f, 0.0f, 0.0f};
    list.Atom[1].U_Type = "beta";  // not looked at
    Set_Atom_List_Uequiv(cell, list);
    EXPECT_NEAR(list.Atom[0].Uequiv, 0.02f, 1e-7f);
    EXPECT_NEAR(list.Atom[1].Uequiv, 0.04f, 1e-7f);

    list.N_Atoms = 5;  // a count beyond the array touches only the atoms held
    Set_Atom_List_Uequiv(cell, list);
    EXPECT_EQ(list.Atom.size(), 2u);
}

TEST_F(AtomRecords, SpeciesPairCodes) {
    struct Case {
        const char* label1;
        const char* label2;
        const char* code;
    };
    // A species is the label up to its "_", or the whole label without one, cut to 4 characters.
    // The first is padded to 4 and the second keeps no trailing blanks: "Cu" and "Oxygen_3" give
    // "Cu  " + "Oxyg", while "_1" has an empty species and leaves four blanks.
    const Case cases[] = {
        {"Fe_1", "O_12", "Fe  O"},
        {"Cu", "Oxygen_3", "Cu  Oxyg"},
        {"_1", "O_2", "    O"},
        {"Mn3+_2", "Ca", "Mn3+Ca"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Species_Pair_Code(c.label1, c.label2), c.code) << c.label1 << " " << c.label2;
}

// The first four characters of the code are one species and the rest the other, and both orders
// count: O_2 with Fe_1 fits "Fe  O" crosswise. Species are compared whole, not as prefixes. Unlike
// Species_Pair_Code, which takes "Ca" as it stands, matching refuses a label without "_".
TEST_F(AtomRecords, LabelsMatchSpeciesPairsInEitherOrder) {
    const std::string fe_o = Species_Pair_Code("Fe_1", "O_12");
    struct Case {
        const char* label1;
        const char* label2;
        std::string pair;
        bool match;
    };
    const Case cases[] = {
        {"O_2", "Fe_1", fe_o, true},            // crosswise
        {"Fe_3", "O_4", fe_o, true},
        {"Fe_3", "Fe_4", fe_o, false},
        {"O", "Fe_1", fe_o, false},             // a label without "_"
        {"O_1", "Os_2", "Os  Os", false},       // O is not Os, though a leading part of it
        {"Os_1", "Os_2", "Os  Os", true},
        {"O_1", "Fe_1", "Os  Fe", false},
        {"F_1", "F_2", "Fe  Fe", false},        // F is not Fe
        {"Fe_1", "Fe_2", "Fe  Fe", true},
        {"F_1", "F_2", Species_Pair_Code("F_1", "F_2"), true},
        {"Oxygen_1", "Fe_2", Species_Pair_Code("Oxygen_1", "Fe_2"), true},  // compared through 4 characters
        {"Fe_1", "O_1", "Fe  O   ", true},      // a code given with its trailing blanks
    };
    for (const Case& c : cases)
        EXPECT_EQ(Labels_Match_Species_Pair(c.label1, c.label2, c.pair), c.match)
            << c.label1 << " " << c.label2 << " [" << c.pair << "]";
}

// The element of a type or label, as the dispersion tables key it: ion types are their element.
TEST(AtomSpecies, ChemicalSymbolOfIonsAndLabels) {
    // Leading blanks are skipped, and a digit, sign, quote or "_" ends the symbol. The case is
    // normalised, so "CL3" gives Cl, while "C12" stops at the digit and gives C.
    const std::pair<const char*, const char*> rows[] = {
        {"Fe3+", "Fe"}, {"O2-", "O"}, {"O-2", "O"}, {"FE+3", "Fe"}, {"CL3", "Cl"}, {"C12", "C"},
        {"h", "H"},     {" Si4+", "Si"}, {"", ""},  {"S", "S"},     {"Mn'", "Mn"}, {"N_a", "N"},
    };
    for (const auto& [type, element] : rows) EXPECT_EQ(Chemical_Symbol_Of(type), element) << type;
}

// A plain TEST, because AtomRecords would fail in TearDown if the flag stayed raised. The 203
// characters passed in are cut to 150, and the final clear also leaves the globals unset for later
// tests.
TEST(AtomListsError, ClearingAndTheMessageLength) {
    Set_Atom_Lists_Error(std::string(200, 'x') + "   ");
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(Atom_Lists_Error_Message.size(), 150u);
    Clear_Atom_Lists_Error();
    EXPECT_FALSE(Atom_Lists_Error);
    EXPECT_EQ(Atom_Lists_Error_Message, "");
}

}  // namespace
