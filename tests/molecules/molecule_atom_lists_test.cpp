// Molecules and molecular crystals turned into atom lists: the dispatch to the conversions,
// the atom fields, the crystal's order, failures, and the structure factors of the result.
#include "library/molecules/molecule_atom_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/symmetry/space_group.hpp"
#include "molecule_round_trip_support.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Unit_Cell::Cell_Type;

// Builds a cell from lengths and angles in degrees.
Cell_Type make_cell(Vec3<float> lengths, Vec3<float> angles) {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, c);
    return c;
}

// A placed molecule of four atoms in Z-matrix form: a C-C-O-H fragment.
Molecule_Record zmatrix_molecule() {
    Molecule_Record m;
    // Sizes the per-atom arrays for four atoms. It must come before the loop that assigns to them
    // by index.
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
    // Distance, bond angle and torsion angle in degrees. The first atom has none of them, the
    // second a distance and the third a distance and an angle, with zeros in the unused places.
    const std::vector<Vec3<float>> z = {{0, 0, 0}, {1.52f, 0, 0}, {1.43f, 109.5f, 0}, {0.96f, 108.0f, 178.0f}};
    // Reference atoms for the distance, the angle and the torsion, counted from 1, with 0 for
    // none. H1 lies 0.96 from atom 3, at 108 degrees towards atom 1 and with a torsion of 178
    // degrees about that bond relative to atom 2.
    const std::vector<Vec3<int>> refs = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 1, 2}};
    for (std::size_t j = 0; j < 4; ++j) {
        m.Atom_Label[j] = labels[j];
        m.Atom_Species[j] = species[j];
        m.Atom_Coordinates[j] = z[j];
        m.Atom_Connectivity[j] = refs[j];
        // Displacement values differ from atom to atom (1.5, 1.75, 2.0, 2.25), so atoms listed in
        // the wrong order would not pass as equal.
        m.Atom_Biso[j] = 1.5f + 0.25f * static_cast<float>(j);
        m.Atom_Occupancy[j] = j == 3 ? 0.5f : 1.0f;
    }
    return m;
}

// The molecule after one conversion of a clean start.
Molecule_Record converted(Molecule_Record m, const std::function<void(Molecule_Record&)>& step) {
    // The error state is global, so it is cleared first and the check below then speaks of this
    // step alone. The molecule is taken by value, and the caller's copy stays as it was.
    Clear_Molecule_Error();
    step(m);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    return m;
}

// Conversions report failure through a global error flag and message, cleared here around each
// test.
class Atom_Lists : public ::testing::Test {
protected:
    void SetUp() override { Clear_Molecule_Error(); }
    void TearDown() override { Clear_Molecule_Error(); }
    // Monoclinic with beta = 98.7. The oblique angle couples x and z, so a conversion that merely
    // divided by the cell lengths would give other coordinates.
    const Cell_Type cell = make_cell({8.3f, 6.1f, 12.4f}, {90.0f, 98.7f, 90.0f});
};

// Coordinates in list order, so that a whole list can be compared with a molecule's coordinate
// array at once.
std::vector<Vec3<float>> coordinates(const Site_Atom_List_Type& list) {
    std::vector<Vec3<float>> x;
    for (const auto& a : list.Atom) x.push_back(a.X);
    return x;
}

// Every pair of molecule form and requested form reaches the conversion that joins them.
TEST_F(Atom_Lists, each_request_runs_the_conversion_between_the_two_forms) {
    const Molecule_Record z = zmatrix_molecule();
    // The same molecule in the four forms. The spherical and fractional ones are made from the
    // Cartesian one, so the three share the rounding of the first step.
    std::map<char, Molecule_Record> forms;
    forms['Z'] = z;
    forms['C'] = converted(z, [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    forms['S'] = converted(forms['C'], [](Molecule_Record& m) { Cartesian_to_Spherical(m); });
    forms['F'] = converted(forms['C'], [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); });

    using Step = std::function<void(Molecule_Record&)>;
    // Keyed by the form held and the form requested: four forms and three targets each give twelve
    // entries. The pairs with equal letters are missing because they need no conversion. A new
    // coordinate form would need entries here in both directions, or at() throws.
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
            // With equal letters the molecule must come out as it went in.
            if (from != to) expected = converted(molecule, direct.at({from, to}));
            Site_Atom_List_Type list;
            Molecule_to_Atom_List(molecule, list, std::string(1, to), cell);
            ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
            ASSERT_EQ(list.N_Atoms, 4);
            // Exact equality of floats is meant. The list must come from the same conversion
            // routine as the entry in the table, since another route to the same form could differ
            // in the last digits.
            EXPECT_EQ(coordinates(list), expected.Atom_Coordinates);
        }
    // Absent code: fractional. A fractional molecule then needs no cell.
    Site_Atom_List_Type list;
    // No code is given, so the result must match the fractional form although the molecule is
    // Cartesian.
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
    // The pairs with F on one side, plus the absent code, which asks for fractional coordinates
    // and so needs the cell too.
    for (const Case& k : {Case{&c, "F"}, Case{&s, "F"}, Case{&z, "F"}, Case{&f, "C"}, Case{&f, "S"}, Case{&f, "Z"},
                          Case{&c, nullptr}}) {
        SCOPED_TRACE(std::string(k.molecule->Coordinate_Type) + " to " + (k.code ? k.code : "(absent)"));
        Site_Atom_List_Type list;
        // The list starts with three atoms, so the checks below show that a refused request
        // empties it and does not just leave it alone.
        LTMD_Atom_Lists::Allocate_Atom_List(3, list);
        // Kept to show that a failing call leaves the molecule as it was.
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
    // An unknown code differs from an absent one: it asks for no conversion, needs no cell and
    // raises no error, and the atoms keep their Cartesian coordinates. The code " f" shows that
    // skipping blanks does not make lower case valid.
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
    EXPECT_EQ(coordinates(list),
              converted(c, [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); }).Atom_Coordinates);
    // A molecule in no known form is listed as it is.
    Molecule_Record unknown = c;
    unknown.Coordinate_Type = "Q";
    // No cell is passed although fractional coordinates are asked for. With an unknown starting
    // form no conversion is chosen, so the missing cell is not an error.
    Molecule_to_Atom_List(unknown, list, "F");
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(coordinates(list), c.Atom_Coordinates);
}

TEST_F(Atom_Lists, atoms_carry_the_molecule_values) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 3);
    // Already in the default target form, so the call needs no cell and the coordinates must
    // arrive unchanged.
    m.Coordinate_Type = "F";
    // The scattering symbol keeps the species as written, while the chemical symbol is its leading
    // letters: "Fe2+" gives "Fe" and "C1" gives "C".
    const std::vector<std::string> species = {"C1", "Fe2+", "O"};
    for (std::size_t j = 0; j < 3; ++j) {
        m.Atom_Label[j] = "Atom_" + std::to_string(j + 1);
        m.Atom_Species[j] = species[j];
        // Distinct numbers 10, 11 and 12, to be found again in Spare_Int. They need not fit the
        // species.
        m.Atom_Z[j] = static_cast<int>(10 + j);
        m.Atom_Coordinates[j] = {0.1f * float(j), 0.2f, 0.3f};
        // Multipliers, code numbers and values all differ from one another, so a field copied to
        // the wrong place shows up.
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
        // Starting from the defaults makes the comparison of whole atoms cover the fields not set
        // below: the conversion must leave those at their defaults.
        LTMD_Atom_Lists::Set_Atom_Defaults(expected);
        expected.Label = m.Atom_Label[j];
        expected.Chem_Symbol = chem[j];
        expected.Scatt_Symbol = species[j];
        expected.Spare_Int = m.Atom_Z[j];
        // Molecule atoms get a multiplicity of 1, without regard to symmetry.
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
    // Two atoms to begin with, so that the emptying by an empty molecule can be seen.
    LTMD_Atom_Lists::Allocate_Atom_List(2, list);
    Set_Molecule_Error("left from an earlier call");
    // A molecule without atoms is no error, and needs neither a code nor a cell.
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
    // The fourth atom needs three reference atoms, and its torsion reference is 0 here.
    bad.Atom_Connectivity[3] = {3, 1, 0};
    const Molecule_Record before = bad;
    Molecule_to_Atom_List(bad, list, "F", cell);
    EXPECT_TRUE(Molecule_Error);
    // The message is that of the conversion which failed, passed on unchanged, with the label of
    // the atom at fault.
    EXPECT_EQ(Molecule_Error_Message, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: H1");
    // The list held four atoms from the good call before, so a failure discards old contents as
    // well.
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_EQ(bad, before);

    Molecule_Record unplaced = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    // Fractional coordinates depend on the molecule's centre and orientation in the crystal.
    // Without a placement the conversion refuses, even though the cell is given.
    unplaced.In_Crystal = false;
    Molecule_to_Atom_List(unplaced, list, "F", cell);
    EXPECT_EQ(Molecule_Error_Message,
              "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
    EXPECT_TRUE(list.Atom.empty());

    Molecule_Record short_arrays = zmatrix_molecule();
    // One displacement value short of four atoms. Asking for Z from a Z-matrix runs no conversion,
    // so the complaint comes from the listing routine's own check.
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
    // Differs from the 1 given to molecule atoms, so a free atom that was rebuilt instead of
    // copied would not compare equal.
    a.Multiplicity = 4;
    return a;
}

Molecular_Crystal_Record crystal_of(const Cell_Type& cell, std::vector<Site_Atom_Type> free,
                                    std::vector<Molecule_Record> molecules) {
    Molecular_Crystal_Record c;
    // The sizes are read here, before the vectors are moved from. The arrays made by the reset are
    // then replaced by ones of the same length, so counts and arrays agree.
    Reset_Molecular_Crystal(c, static_cast<int>(free.size()), static_cast<int>(molecules.size()));
    c.Cell = cell;
    c.Free_Atoms = std::move(free);
    c.Molecules = std::move(molecules);
    return c;
}

TEST_F(Atom_Lists, crystal_lists_free_atoms_then_the_placed_molecules) {
    // The names do not count atoms: this molecule has four atoms and is the one that gets listed,
    // converted from Cartesian form.
    Molecule_Record five = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    Molecule_Record four = zmatrix_molecule();
    // Left out of the list for not being placed. It stands first among the molecules, so skipping
    // it must not leave a gap before the next one.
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
    // Three free atoms and the four of the placed molecule. The unplaced and the empty molecule
    // add nothing.
    ASSERT_EQ(list.N_Atoms, 7);
    ASSERT_EQ(list.Atom.size(), 7u);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(list.Atom[j], crystal.Free_Atoms[j]);
    Site_Atom_List_Type alone;
    // The crystal lists its molecules in fractional coordinates of its own cell, so the result
    // must equal a separate call with code F.
    Molecule_to_Atom_List(five, alone, "F", cell);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(list.Atom[3 + j], alone.Atom[j]);

    // No free atoms, an unplaced molecule and an empty one: the list comes out empty, without an
    // error, and loses its seven earlier atoms.
    const Molecular_Crystal_Record nothing = crystal_of(cell, {}, {four, empty});
    Molecular_Crystal_to_Atom_List(nothing, list);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(list.N_Atoms, 0);
    EXPECT_TRUE(list.Atom.empty());
}

TEST_F(Atom_Lists, a_failing_molecule_leaves_the_atoms_built_before_it) {
    Molecule_Record good = zmatrix_molecule();
    Molecule_Record bad = zmatrix_molecule();
    // The same atom serves as distance and angle reference, so no angle is defined. This reaches a
    // different refusal from the missing reference in the test above.
    bad.Atom_Connectivity[3] = {3, 3, 1};
    const Molecular_Crystal_Record crystal =
        crystal_of(cell, {free_atom("Na1", "Na", {0.1f, 0.2f, 0.3f}, 0.8f)}, {good, bad, good});
    Site_Atom_List_Type list;
    Molecular_Crystal_to_Atom_List(crystal, list);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message,
              "Error in Zmatrix_to_Cartesian: the reference atoms coincide or lie on one line for atom: H1");
    // One free atom and the four of the first molecule. Work stops at the failing molecule, so the
    // good one after it is not listed. A single molecule that fails leaves an empty list instead.
    ASSERT_EQ(list.N_Atoms, 5);
    ASSERT_EQ(list.Atom.size(), 5u);
    EXPECT_EQ(list.Atom[0], crystal.Free_Atoms[0]);
    Site_Atom_List_Type alone;
    Molecule_to_Atom_List(good, alone, "F", cell);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(list.Atom[1 + j], alone.Atom[j]);
}

// ---------------------------------------------------------------------------------------
// Structure factors of a molecular crystal against the same atoms entered directly, their
// fractional coordinates placed here in double precision from the designed molecules.

namespace rt = round_trip;

// The coordinates stay in double until this point and are rounded to single once, when stored.
// Fields not given here, the multiplicity among them, keep their defaults.
Site_Atom_Type entered(const std::string& label, const std::string& element, const rt::Vec3d& x, float occ,
                       float biso) {
    Site_Atom_Type a;
    LTMD_Atom_Lists::Set_Atom_Defaults(a);
    a.Label = label;
    a.Chem_Symbol = element;
    a.Scatt_Symbol = element;
    a.X = {static_cast<float>(x[0]), static_cast<float>(x[1]), static_cast<float>(x[2])};
    a.Occ = occ;
    a.Biso = biso;
    return a;
}

// Reflections within a fixed index box, up to smax in sin(theta)/lambda. The box must be wide
// enough for the limit: a larger smax would silently lose reflections outside it.
LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type reflections(const Cell_Type& c, float smax) {
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    for (int h = -6; h <= 6; ++h)
        for (int k = -5; k <= 5; ++k)
            for (int l = -7; l <= 7; ++l) {
                LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type r;
                r.Hkl = {h, k, l};
                // Symmetry equivalents are listed one by one, so each entry counts once.
                r.Mult = 1;
                r.Stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(r.Hkl, c);
                // The lower limit drops the reflection 0 0 0.
                if (r.Stl > 0.0f && r.Stl <= smax) list.Ref.push_back(r);
            }
    // The count is kept apart from the vector and must be set by hand after filling it.
    list.NRef = static_cast<int>(list.Ref.size());
    return list;
}

TEST_F(Atom_Lists, crystal_gives_the_structure_factors_of_the_same_atoms_entered_directly) {
    // The same cell twice: in double for the atoms placed here, and in single below for the
    // library.
    const rt::Monoclinic parameters{9.8, 7.3, 11.6, 107.3};
    const Cell_Type mono = make_cell({9.8f, 7.3f, 11.6f}, {90.0f, 107.3f, 90.0f});
    std::vector<Molecule_Record> molecules;
    Site_Atom_List_Type direct;
    direct.Atom = {entered("Na1", "Na", {0.1, 0.2, 0.3}, 1.0f, 0.8f),
                   entered("Cl1", "Cl", {0.45, 0.05, 0.62}, 1.0f, 1.0f)};
    // Copied while the list holds just the two free atoms. Later additions to the direct list must
    // not reach the crystal's free atoms.
    std::vector<Site_Atom_Type> free = direct.Atom;
    // Appends the designed atoms of one molecule, placed in double precision. Centre, occupancy
    // and displacement are read from the record, so the record must be complete before the call.
    // The rotation is passed separately and has to repeat the angles given to place().
    const auto add_direct = [&](const rt::Test_Molecule& t, const std::vector<rt::Vec3d>& frame_xyz,
                                const rt::Mat3d& rotation, const Molecule_Record& m) {
        for (std::size_t j = 0; j < t.xyz.size(); ++j)
            direct.Atom.push_back(entered(t.labels[j], t.species[j],
                                          rt::placed(parameters, rotation, m.Centre, frame_xyz[j]), m.Atom_Occupancy[j],
                                          m.Atom_Biso[j]));
    };
    const auto place = [](Molecule_Record& m, const char* type, Vec3<float> angles, Vec3<float> centre) {
        m.In_Crystal = true;
        m.Angle_Type = type;
        m.Orientation = angles;
        m.Centre = centre;
    };

    // A Z-matrix placed by Euler angles.
    const rt::Test_Molecule sulfate = rt::sulfate();
    Molecule_Record z = rt::zmatrix_record(sulfate);
    place(z, "E", {-145.0f, 28.0f, 64.0f}, {0.27f, 0.61f, 0.13f});
    molecules.push_back(z);
    // A Z-matrix holds distances and angles but no frame of its own. The designed coordinates are
    // therefore brought to the standard frame before the rotation is applied.
    add_direct(sulfate, rt::standard_frame(sulfate.xyz), rt::euler_rotation(-145.0, 28.0, 64.0), z);

    // A molecule not placed in the crystal is left out.
    Molecule_Record loose = rt::zmatrix_record(rt::chain());
    molecules.push_back(loose);

    // Cartesian coordinates in the molecule's own frame, placed by polar angles.
    const rt::Test_Molecule benzene = rt::benzene();
    Molecule_Record c = rt::zmatrix_record(benzene);
    c.Coordinate_Type = "C";
    // Overwrites the Z-matrix values from zmatrix_record. The type letter set above and these
    // numbers must change together.
    for (std::size_t j = 0; j < benzene.xyz.size(); ++j)
        c.Atom_Coordinates[j] = {float(benzene.xyz[j][0]), float(benzene.xyz[j][1]), float(benzene.xyz[j][2])};
    place(c, "P", {33.0f, 71.0f, -118.0f}, {0.7f, 0.2f, 0.4f});
    molecules.push_back(c);
    // The coordinates are given in the molecule's own frame, so they go to the rotation as
    // designed, without standard_frame.
    add_direct(benzene, benzene.xyz, rt::polar_rotation(33.0, 71.0, -118.0), c);

    // Spherical coordinates, with a half-occupied atom.
    const rt::Test_Molecule nitrile = rt::acetonitrile();
    Molecule_Record s = rt::zmatrix_record(nitrile);
    s.Coordinate_Type = "S";
    for (std::size_t j = 0; j < nitrile.xyz.size(); ++j) {
        const rt::Vec3d& x = nitrile.xyz[j];
        const double r = rt::norm(x);
        // Distance, angle from +z and azimuth, in degrees. The division by r needs a molecule with
        // no atom at the origin.
        s.Atom_Coordinates[j] = {float(r), float(std::acos(x[2] / r) / rt::Deg),
                                 float(std::atan2(x[1], x[0]) / rt::Deg)};
    }
    // Must come before add_direct, which copies the occupancy from the record.
    s.Atom_Occupancy[2] = 0.5f;
    place(s, "P", {10.0f, 20.0f, 30.0f}, {0.1f, 0.8f, 0.9f});
    molecules.push_back(s);
    add_direct(nitrile, nitrile.xyz, rt::polar_rotation(10.0, 20.0, 30.0), s);

    // Fractional coordinates, taken as they are.
    const rt::Test_Molecule chain = rt::chain();
    Molecule_Record f = rt::zmatrix_record(chain);
    f.Coordinate_Type = "F";
    // The orientation is zero here, while the coordinates come from a rotation by (-20, 50, 75) in
    // the next lines. They must be taken as they stand, with no second placement.
    place(f, "P", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Remembers where the chain begins in the direct list, so that its coordinates can be read
    // back from there.
    const std::size_t first_chain_atom = direct.Atom.size();
    add_direct(chain, chain.xyz, rt::polar_rotation(-20.0, 50.0, 75.0), f);
    // Copies the very floats of the direct list, so for this molecule no rounding separates the
    // two descriptions. It has to follow add_direct, which computes them.
    for (std::size_t j = 0; j < chain.xyz.size(); ++j) f.Atom_Coordinates[j] = direct.Atom[first_chain_atom + j].X;
    molecules.push_back(f);
    direct.N_Atoms = static_cast<int>(direct.Atom.size());

    const Molecular_Crystal_Record crystal = crystal_of(mono, free, molecules);
    Site_Atom_List_Type list;
    Molecular_Crystal_to_Atom_List(crystal, list);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_EQ(list.N_Atoms, direct.N_Atoms);
    // Two free atoms, then sulfate, benzene, acetonitrile and the chain: 34 in all. The count also
    // guards the loop below, which walks both lists with one index.
    ASSERT_EQ(list.N_Atoms, 2 + 5 + 12 + 6 + 9);
    const rt::Mat3d a = parameters.to_cartesian();
    for (std::size_t j = 0; j < list.Atom.size(); ++j) {
        SCOPED_TRACE(direct.Atom[j].Label);
        EXPECT_EQ(list.Atom[j].Label, direct.Atom[j].Label);
        EXPECT_EQ(list.Atom[j].Chem_Symbol, direct.Atom[j].Chem_Symbol);
        // The difference is widened to double before subtracting and then taken through the cell
        // matrix. The bound is thus a true distance, and an error along a long axis weighs as much
        // as one along a short axis.
        const rt::Vec3d offset = rt::times(a, rt::sub(rt::widen(list.Atom[j].X), rt::widen(direct.Atom[j].X)));
        EXPECT_LT(rt::norm(offset), 1e-5);  // angstrom
    }

    // The lambda runs on the spot, so the group can be constant although Set_SpaceGroup fills it
    // through a reference.
    const auto group = [] {
        LTMD_Space_Group_Operations::Symmetry_Group_Type g;
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", g);
        return g;
    }();
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error);
    for (const char* mode : {"XRA", "NUC"}) {
        SCOPED_TRACE(mode);
        auto by_molecules = reflections(mono, 0.45f);
        // A copy made before anything is calculated, so both lists hold the same reflections in
        // the same order and can be compared by index.
        auto by_hand = by_molecules;
        // Guards against a comparison that passes because few or no reflections were generated.
        ASSERT_GT(by_molecules.NRef, 300);
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(by_molecules, list, group, mode);
        LTMD_Fcalc::Fcalc_Reflection_List(list, group, by_molecules, mode);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
        // The tables are built from the atom list and the reflections about to be used, so they
        // are set up again before the second calculation.
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(by_hand, direct, group, mode);
        LTMD_Fcalc::Fcalc_Reflection_List(direct, group, by_hand, mode);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
        float largest = 0.0f;
        // The bound is relative to the strongest reflection. With a largest amplitude of 100 the
        // parts may differ by 0.002. A bound relative to each reflection would fail on weak ones,
        // where large contributions cancel.
        for (const auto& r : by_hand.Ref) largest = std::max(largest, r.F_Calc);
        ASSERT_GT(largest, 0.0f);
        for (int i = 0; i < by_hand.NRef; ++i) {
            const auto& m = by_molecules.Ref[static_cast<std::size_t>(i)];
            const auto& h = by_hand.Ref[static_cast<std::size_t>(i)];
            // Real and imaginary parts are compared separately, so a wrong phase is caught even
            // where the amplitudes agree.
            EXPECT_NEAR(m.A, h.A, 2e-5f * largest) << h.Hkl[0] << " " << h.Hkl[1] << " " << h.Hkl[2];
            EXPECT_NEAR(m.B, h.B, 2e-5f * largest) << h.Hkl[0] << " " << h.Hkl[1] << " " << h.Hkl[2];
        }
    }
}

}  // namespace
