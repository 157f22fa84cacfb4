// Molecules and molecular crystals turned into atom lists: the dispatch to the conversions,
// the atom fields, the crystal's order, failures, and the structure factors of the result.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/molecules/molecule_atom_lists.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Unit_Cell::Cell_Type;

Cell_Type make_cell(Vec3<float> lengths, Vec3<float> angles) {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, c);
    return c;
}

// A placed molecule of four atoms in Z-matrix form: a C-C-O-H fragment.
Molecule_Record zmatrix_molecule() {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 4);
    m.Name = "ethanol fragment";
    m.Coordinate_Type = "Z";
    m.In_Crystal = true;
    m.Connectivity_Set = true;
    m.Angle_Type = "E";
    m.Centre = {0.31f, 0.12f, 0.64f};
    m.Orientation = {25.0f, 40.0f, 70.0f};
    const std::vector<std::string> labels = {"C1", "C2", "O1", "H1"};
    const std::vector<std::string> species = {"C", "C", "O", "H"};
    const std::vector<Vec3<float>> z = {{0, 0, 0}, {1.52f, 0, 0}, {1.43f, 109.5f, 0}, {0.96f, 108.0f, 178.0f}};
    const std::vector<Vec3<int>> refs = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 1, 2}};
    for (std::size_t j = 0; j < 4; ++j) {
        m.Atom_Label[j] = labels[j];
        m.Atom_Species[j] = species[j];
        m.Atom_Coordinates[j] = z[j];
        m.Atom_Connectivity[j] = refs[j];
        m.Atom_Biso[j] = 1.5f + 0.25f * static_cast<float>(j);
        m.Atom_Occupancy[j] = j == 3 ? 0.5f : 1.0f;
    }
    return m;
}

// The molecule after one conversion of a clean start.
Molecule_Record converted(Molecule_Record m, const std::function<void(Molecule_Record&)>& step) {
    Clear_Molecule_Error();
    step(m);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    return m;
}

class Atom_Lists : public ::testing::Test {
protected:
    void SetUp() override { Clear_Molecule_Error(); }
    void TearDown() override { Clear_Molecule_Error(); }
    const Cell_Type cell = make_cell({8.3f, 6.1f, 12.4f}, {90.0f, 98.7f, 90.0f});
};

std::vector<Vec3<float>> coordinates(const Site_Atom_List_Type& list) {
    std::vector<Vec3<float>> x;
    for (const auto& a : list.Atom) x.push_back(a.X);
    return x;
}

// Every pair of molecule form and requested form reaches the conversion that joins them.
TEST_F(Atom_Lists, each_request_runs_the_conversion_between_the_two_forms) {
    const Molecule_Record z = zmatrix_molecule();
    std::map<char, Molecule_Record> forms;
    forms['Z'] = z;
    forms['C'] = converted(z, [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    forms['S'] = converted(forms['C'], [](Molecule_Record& m) { Cartesian_to_Spherical(m); });
    forms['F'] = converted(forms['C'], [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); });

    using Step = std::function<void(Molecule_Record&)>;
    std::map<std::pair<char, char>, Step> direct = {
        {{'F', 'C'}, [&](Molecule_Record& m) { Fractional_to_Cartesian(m, cell); }},
        {{'S', 'C'}, [](Molecule_Record& m) { Spherical_to_Cartesian(m); }},
        {{'Z', 'C'}, [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); }},
        {{'C', 'F'}, [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); }},
        {{'S', 'F'}, [&](Molecule_Record& m) { Spherical_to_Fractional(m, cell); }},
        {{'Z', 'F'}, [&](Molecule_Record& m) { Zmatrix_to_Fractional(m, cell); }},
        {{'C', 'S'}, [](Molecule_Record& m) { Cartesian_to_Spherical(m); }},
        {{'F', 'S'}, [&](Molecule_Record& m) { Fractional_to_Spherical(m, cell); }},
        {{'Z', 'S'}, [](Molecule_Record& m) { Zmatrix_to_Spherical(m); }},
        {{'C', 'Z'}, [&](Molecule_Record& m) { Cartesian_to_Zmatrix(m, nullptr, cell); }},
        {{'F', 'Z'}, [&](Molecule_Record& m) { Fractional_to_Zmatrix(m, cell); }},
        {{'S', 'Z'}, [&](Molecule_Record& m) { Spherical_to_ZMatrix(m, nullptr, cell); }},
    };
    for (const auto& [from, molecule] : forms)
        for (const char to : {'C', 'F', 'S', 'Z'}) {
            SCOPED_TRACE(std::string(1, from) + " to " + to);
            Molecule_Record expected = molecule;
            if (from != to) expected = converted(molecule, direct.at({from, to}));
            Site_Atom_List_Type list;
            Molecule_to_Atom_List(molecule, list, std::string(1, to), cell);
            ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
            ASSERT_EQ(list.N_Atoms, 4);
            EXPECT_EQ(coordinates(list), expected.Atom_Coordinates);
        }
    // Absent code: fractional. A fractional molecule then needs no cell.
    Site_Atom_List_Type list;
    Molecule_to_Atom_List(forms['C'], list, std::nullopt, cell);
    EXPECT_EQ(coordinates(list), forms['F'].Atom_Coordinates);
    Molecule_to_Atom_List(forms['F'], list);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(coordinates(list), forms['F'].Atom_Coordinates);
}

TEST_F(Atom_Lists, conversions_from_or_to_fractional_need_the_cell) {
    const Molecule_Record z = zmatrix_molecule();
    const Molecule_Record c = converted(z, [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    const Molecule_Record s = converted(c, [](Molecule_Record& m) { Cartesian_to_Spherical(m); });
    const Molecule_Record f = converted(c, [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); });
    struct Case {
        const Molecule_Record* molecule;
        const char* code;
    };
    for (const Case& k : {Case{&c, "F"}, Case{&s, "F"}, Case{&z, "F"}, Case{&f, "C"}, Case{&f, "S"}, Case{&f, "Z"},
                          Case{&c, nullptr}}) {
        SCOPED_TRACE(std::string(k.molecule->Coordinate_Type) + " to " + (k.code ? k.code : "(absent)"));
        Site_Atom_List_Type list;
        LTMD_Atom_Lists::Allocate_Atom_List(3, list);
        const Molecule_Record before = *k.molecule;
        Molecule_to_Atom_List(*k.molecule, list, k.code ? std::optional<std::string_view>(k.code) : std::nullopt);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, "You need the Cell_Type on this routine");
        EXPECT_EQ(list.N_Atoms, 0);
        EXPECT_TRUE(list.Atom.empty());
        EXPECT_EQ(*k.molecule, before);
    }
    // Z from C without a cell: Cartesian_to_Zmatrix runs without one (atom 1 is at the origin).
    Site_Atom_List_Type list;
    Molecule_to_Atom_List(c, list, "Z");
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(list.N_Atoms, 4);
}

TEST_F(Atom_Lists, letters_other_than_the_four_capitals_convert_nothing) {
    const Molecule_Record c = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    for (const char* code : {" f", "f", "X", "", "   "}) {
        SCOPED_TRACE(std::string("'") + code + "'");
        Site_Atom_List_Type list;
        Molecule_to_Atom_List(c, list, code);
        EXPECT_FALSE(Molecule_Error);
        EXPECT_EQ(coordinates(list), c.Atom_Coordinates);
    }
    // Leading blanks are skipped: " F" asks for fractional coordinates.
    Site_Atom_List_Type list;
    Molecule_to_Atom_List(c, list, "  F", cell);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(coordinates(list), converted(c, [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); }).Atom_Coordinates);
    // A molecule in no known form is listed as it is.
    Molecule_Record unknown = c;
    unknown.Coordinate_Type = "Q";
    Molecule_to_Atom_List(unknown, list, "F");
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(coordinates(list), c.Atom_Coordinates);
}

TEST_F(Atom_Lists, atoms_carry_the_molecule_values) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 3);
    m.Coordinate_Type = "F";
    const std::vector<std::string> species = {"C1", "Fe2+", "O"};
    for (std::size_t j = 0; j < 3; ++j) {
        m.Atom_Label[j] = "Atom_" + std::to_string(j + 1);
        m.Atom_Species[j] = species[j];
        m.Atom_Z[j] = static_cast<int>(10 + j);
        m.Atom_Coordinates[j] = {0.1f * float(j), 0.2f, 0.3f};
        m.Atom_Coordinate_Codes[j] = {1.0f, 0.5f, -1.0f};
        m.Atom_Coordinate_Code_Numbers[j] = {4, 5, 6};
        m.Atom_Occupancy[j] = 0.75f;
        m.Atom_Occupancy_Code[j] = 2.0f;
        m.Atom_Occupancy_Code_Number[j] = 7;
        m.Atom_Biso[j] = 1.25f;
        m.Atom_Biso_Code[j] = 3.0f;
        m.Atom_Biso_Code_Number[j] = 8;
    }
    Site_Atom_List_Type list;
    Molecule_to_Atom_List(m, list);
    ASSERT_FALSE(Molecule_Error);
    ASSERT_EQ(list.N_Atoms, 3);
    const std::vector<std::string> chem = {"C", "Fe", "O"};
    for (std::size_t j = 0; j < 3; ++j) {
        Site_Atom_Type expected;
        LTMD_Atom_Lists::Set_Atom_Defaults(expected);
        expected.Label = m.Atom_Label[j];
        expected.Chem_Symbol = chem[j];
        expected.Scatt_Symbol = species[j];
        expected.Spare_Int = m.Atom_Z[j];
        expected.Multiplicity = 1;
        expected.X = m.Atom_Coordinates[j];
        expected.X_Mul = m.Atom_Coordinate_Codes[j];
        expected.X_Code = m.Atom_Coordinate_Code_Numbers[j];
        expected.Occ = 0.75f;
        expected.Occ_Mul = 2.0f;
        expected.Occ_Code = 7;
        expected.Biso = 1.25f;
        expected.Biso_Mul = 3.0f;
        expected.Biso_Code = 8;
        EXPECT_EQ(list.Atom[j], expected) << "atom " << j + 1;
    }
}

TEST_F(Atom_Lists, empty_molecule_and_stale_errors) {
    Site_Atom_List_Type list;
    LTMD_Atom_Lists::Allocate_Atom_List(2, list);
    Set_Molecule_Error("left from an earlier call");
    Molecule_to_Atom_List(Molecule_Record{}, list);
    EXPECT_FALSE(Molecule_Error);  // cleared on entry
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atom.empty());

    // An earlier failure does not make a good conversion fail.
    Set_Molecule_Error("left from an earlier call");
    Molecule_to_Atom_List(zmatrix_molecule(), list, "F", cell);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(list.N_Atoms, 4);

    Molecule_Record bad = zmatrix_molecule();
    bad.Atom_Connectivity[3] = {3, 1, 0};
    const Molecule_Record before = bad;
    Molecule_to_Atom_List(bad, list, "F", cell);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: H1");
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_EQ(bad, before);

    Molecule_Record unplaced = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    unplaced.In_Crystal = false;
    Molecule_to_Atom_List(unplaced, list, "F", cell);
    EXPECT_EQ(Molecule_Error_Message, "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
    EXPECT_TRUE(list.Atom.empty());

    Molecule_Record short_arrays = zmatrix_molecule();
    short_arrays.Atom_Biso.pop_back();
    Molecule_to_Atom_List(short_arrays, list, "Z");
    EXPECT_EQ(Molecule_Error_Message,
              "Error in Molecule_to_Atom_List: the per-atom arrays do not match the number of atoms");
    EXPECT_TRUE(list.Atom.empty());
}

Site_Atom_Type free_atom(const std::string& label, const std::string& element, Vec3<float> x, float biso) {
    Site_Atom_Type a;
    LTMD_Atom_Lists::Set_Atom_Defaults(a);
    a.Label = label;
    a.Chem_Symbol = element;
    a.Scatt_Symbol = element;
    a.X = x;
    a.Occ = 1.0f;
    a.Biso = biso;
    a.Multiplicity = 4;
    return a;
}

Molecular_Crystal_Record crystal_of(const Cell_Type& cell, std::vector<Site_Atom_Type> free,
                                    std::vector<Molecule_Record> molecules) {
    Molecular_Crystal_Record c;
    Reset_Molecular_Crystal(c, static_cast<int>(free.size()), static_cast<int>(molecules.size()));
    c.Cell = cell;
    c.Free_Atoms = std::move(free);
    c.Molecules = std::move(molecules);
    return c;
}

TEST_F(Atom_Lists, crystal_lists_free_atoms_then_the_placed_molecules) {
    Molecule_Record five = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    Molecule_Record four = zmatrix_molecule();
    four.In_Crystal = false;
    Molecule_Record empty;
    empty.In_Crystal = true;
    const Molecular_Crystal_Record crystal =
        crystal_of(cell,
                   {free_atom("Na1", "Na", {0.1f, 0.2f, 0.3f}, 0.8f), free_atom("Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.9f),
                    free_atom("O9", "O", {0.7f, 0.1f, 0.9f}, 1.1f)},
                   {four, five, empty});
    Site_Atom_List_Type list;
    Set_Molecule_Error("left from an earlier call");
    Molecular_Crystal_to_Atom_List(crystal, list);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_EQ(list.N_Atoms, 7);
    ASSERT_EQ(list.Atom.size(), 7u);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(list.Atom[j], crystal.Free_Atoms[j]);
    Site_Atom_List_Type alone;
    Molecule_to_Atom_List(five, alone, "F", cell);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(list.Atom[3 + j], alone.Atom[j]);

    const Molecular_Crystal_Record nothing = crystal_of(cell, {}, {four, empty});
    Molecular_Crystal_to_Atom_List(nothing, list);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atom.empty());
}

TEST_F(Atom_Lists, a_failing_molecule_leaves_the_atoms_built_before_it) {
    Molecule_Record good = zmatrix_molecule();
    Molecule_Record bad = zmatrix_molecule();
    bad.Atom_Connectivity[3] = {3, 3, 1};
    const Molecular_Crystal_Record crystal =
        crystal_of(cell, {free_atom("Na1", "Na", {0.1f, 0.2f, 0.3f}, 0.8f)}, {good, bad, good});
    Site_Atom_List_Type list;
    Molecular_Crystal_to_Atom_List(crystal, list);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message,
              "Error in Zmatrix_to_Cartesian: the reference atoms coincide or lie on one line for atom: H1");
    ASSERT_EQ(list.N_Atoms, 5);
    ASSERT_EQ(list.Atom.size(), 5u);
    EXPECT_EQ(list.Atom[0], crystal.Free_Atoms[0]);
    Site_Atom_List_Type alone;
    Molecule_to_Atom_List(good, alone, "F", cell);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(list.Atom[1 + j], alone.Atom[j]);
}

}  // namespace
