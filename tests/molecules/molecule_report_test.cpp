// Molecule, free-atom and molecular-crystal reports against layouts written column by column
// by gfortran (data/molecule_report.f90).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "library/crystal/unit_cell_record.hpp"
#include "library/molecules/molecule_report.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace LTMD_Molecules;
using LTMD_Atom_Lists::Site_Atom_Type;

// Output unit of the fixture's report, which stays open for the whole test. Further reports opened
// during a test therefore take Unit + 1 and Unit + 2.
constexpr int Unit = 31;

std::string fixture(const char* name) { return test_support::Read_File(fs::path(REFINORA_TEST_DATA) / name); }

// Opens a new report for each test and hands back its text through Output(). The report is
// optional because its unit and file name are only supplied in SetUp.
class Molecule_Report_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the file name, so tests of this fixture do not share
        // an output file.
        report.emplace(Unit, "molecule_report_" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written to a
        // unit that did not open.
        ASSERT_TRUE(report->opened());
    }
    std::string Output() { return report->Output(); }
    std::optional<test_support::Report_File> report;
};

// Fills one atom by its zero-based index i. Reset_Molecule_Arrays must have sized the arrays
// beforehand, as the assignments do not grow them. The references in n count atoms from 1: {2, 1,
// 0} on index 2 names the two atoms before it.
void set_atom(Molecule_Record& m, int i, const char* label, const char* species, Vec3<float> x, Vec3<int> n,
              float biso = 0.0f, float occ = 0.0f) {
    const auto a = static_cast<std::size_t>(i);
    m.Atom_Label[a] = label;
    m.Atom_Species[a] = species;
    m.Atom_Coordinates[a] = x;
    m.Atom_Connectivity[a] = n;
    m.Atom_Biso[a] = biso;
    m.Atom_Occupancy[a] = occ;
}

Molecule_Record placed_molecule() {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 5);
    m.Name = "benzene ring";
    m.Coordinate_Type = "C";
    m.In_Crystal = true;
    m.Angle_Type = "E";
    m.Thermal_Type = "TLS";
    set_atom(m, 0, "ZE1", "ZE", {4, 0, 0}, {0, 0, 0}, 0.5f, 1.0f);
    set_atom(m, 1, "C1", "C", {2, 0, 0}, {1, 0, 0}, 1.25f, 0.5f);
    // The molecule report prints five decimals (1.53 appears as 1.53000), so 0.000004 rounds to
    // zero here, and its negative in the next atom tests the sign of a rounded zero. The
    // 13-character label tests the label column.
    set_atom(m, 2, "VeryLongLabel", "C", {-1.25f, 0.5f, 0.000004f}, {2, 1, 0}, 2.0f, 1.0f);
    set_atom(m, 3, "Neg", "H", {-0.000004f, -2.5f, 3.125f}, {3, 2, 1}, 0.0f, 0.25f);
    // Stretches the columns with a coordinate of 1.0e8 and a five-digit reference. The references
    // 12345 and -1 name no atom of this five-atom molecule; they are there only to be printed.
    set_atom(m, 4, "Wide", "zE", {1.0e8f, 0.0f, -1234.5f}, {12345, -1, 4}, 99.0f, 1.0f);
    // These codes are tiny but not zero, so an exact comparison with zero and one with a tolerance
    // could treat this atom differently. The expected text fixes the result.
    m.Atom_Coordinate_Codes[2] = {0.000001f, 0.0f, -0.000009f};
    m.Atom_Occupancy_Code[3] = 0.5f;
    m.Atom_Coordinate_Codes[4] = {11, 21, 31};
    m.Atom_Biso_Code[4] = -41;
    m.Atom_Occupancy_Code[4] = 51;
    m.Centre = {0.25f, 0.5f, -0.125f};
    m.Centre_Codes = {1, 0, 2};
    m.Orientation = {90, 0, -45};
    m.Orientation_Codes = {0, 3, 0};
    m.T_Tensor = {0.01f, 0.02f, 0.03f, 0.004f, -0.005f, 0.006f};
    m.T_Codes = {1, 2, 3, 4, 5, 6};
    m.L_Tensor = {1.5f, 2.5f, 3.5f, 0, 0, -0.1f};
    // All nine elements differ, so a report that swapped rows and columns would not match.
    m.S_Tensor = {{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}}};
    m.S_Codes = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    m.Orientation_Matrix = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    return m;
}

// The four molecules of molecule_report_free.txt.
std::vector<Molecule_Record> loose_molecules() {
    // The list has its final size from the start, so the references z, x, f and c into it stay
    // valid while the molecules are filled.
    std::vector<Molecule_Record> list(4);
    Molecule_Record& z = list[0];
    Reset_Molecule_Arrays(z, 3);
    z.Name = "chain";
    z.Coordinate_Type = "z";
    set_atom(z, 0, "DU1", "DU", {0, 0, 0}, {0, 0, 0}, 0.5f, 1.0f);
    set_atom(z, 1, "N1", "N", {1.47f, 0, 0}, {1, 0, 0}, 0.5f, 1.0f);
    // A Z-matrix row: distance 1.53, angle 109.5 and torsion -170, not Cartesian x, y, z.
    set_atom(z, 2, "C1", "C", {1.53f, 109.5f, -170.0f}, {2, 1, 0}, 0.5f, 1.0f);
    z.Atom_Occupancy_Code[2] = 1.0f;  // no codes line outside a crystal
    z.Orientation_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Molecule_Record& x = list[1];
    Reset_Molecule_Arrays(x, 1);
    x.Name = "odd";
    x.Coordinate_Type = "X";
    set_atom(x, 0, "Q1", "Q", {1, 2, 3}, {0, 0, 0});
    Molecule_Record& f = list[2];
    // Without a count the molecule has no atoms, which tests a report that has a name and type but
    // no atom rows.
    Reset_Molecule_Arrays(f);
    f.Name = "empty";
    f.Coordinate_Type = "f";
    Molecule_Record& c = list[3];
    Reset_Molecule_Arrays(c, 2);
    c.Name = "loose";
    c.Coordinate_Type = "C";
    set_atom(c, 0, "Z1", "ZE", {3, 0, 0}, {0, 0, 0});
    set_atom(c, 1, "D1", "DU", {9, 9, 9}, {0, 0, 0});
    return list;
}

std::vector<Site_Atom_Type> free_atoms() {
    std::vector<Site_Atom_Type> atoms(3);
    // Defaults go in first, so fields not assigned below, such as the Biso of the second atom,
    // still have a defined value in the report.
    for (auto& a : atoms) LTMD_Atom_Lists::Set_Atom_Defaults(a);
    atoms[0].Label = "O1";
    atoms[0].Chem_Symbol = "O";
    atoms[0].X = {0.25f, 0.5f, 0.125f};
    atoms[0].Occ = 1.0f;
    atoms[0].Biso = 0.5f;
    atoms[1].Label = "VeryLongLabel_123";
    atoms[1].Chem_Symbol = "Ca";
    atoms[1].X = {-0.3333f, 1.5f, 12.0f};
    atoms[1].Occ = 0.25f;
    atoms[2].Label = "Fe";
    atoms[2].Chem_Symbol = "FE";
    // -0.00004 vanishes when rounded to four decimals but not to five, while 123456.0 tests the
    // width of the same column group.
    atoms[2].X = {123456.0f, 0.0f, -0.00004f};
    atoms[2].Occ = 0.5f;
    atoms[2].Biso = 2.5f;
    return atoms;
}

TEST_F(Molecule_Report_Test, molecule_in_a_crystal_with_tensors_and_codes) {
    Write_Molecule_Report(placed_molecule(), Unit);
    EXPECT_EQ(Output(), fixture("molecule_report_placed.txt"));
}

TEST_F(Molecule_Report_Test, molecules_without_crystal_information) {
    for (const auto& m : loose_molecules()) Write_Molecule_Report(m, Unit);
    EXPECT_EQ(Output(), fixture("molecule_report_free.txt"));
}

TEST_F(Molecule_Report_Test, free_atoms_and_an_empty_list) {
    const auto atoms = free_atoms();
    Write_Free_Atoms_Report(atoms, 3, Unit);
    // The same three atoms are passed with a count of 0, so the count and not the length of the
    // list must decide that no rows are printed.
    Write_Free_Atoms_Report(atoms, 0, Unit);
    EXPECT_EQ(Output(), fixture("free_atoms_report.txt"));
}

TEST_F(Molecule_Report_Test, counts_beyond_the_arrays_are_bounded) {
    const auto atoms = free_atoms();
    // The span holds two atoms against a count of 50. The heading must give 2, and the third atom,
    // labelled Fe, must not appear although it lies just behind the span in memory.
    Write_Free_Atoms_Report(std::span(atoms).first(2), 50, Unit);
    Molecule_Record m = loose_molecules()[0];
    // Only three atoms back this count. The molecule heading still prints 40, unlike the free-atom
    // heading, which prints the bounded number, but the rows must stop at the arrays' end.
    m.N_Atoms = 40;  // a count the arrays do not back
    Write_Molecule_Report(m, Unit);
    const std::string out = Output();
    EXPECT_NE(out.find(" => Number of Free Atoms:    2\n"), std::string::npos);
    EXPECT_EQ(out.find("Fe  "), std::string::npos);
    EXPECT_NE(out.find("  C1      C        1.53000"), std::string::npos);
    EXPECT_NE(out.find("Number of atoms:  40"), std::string::npos);
}

// Labels that differ only after their sixth character (C10A_ring1, C10A_ring2) print whole in
// both reports, in a crystal and outside one, with the coordinates still read from the row.
TEST_F(Molecule_Report_Test, long_labels_print_whole) {
    for (const bool in_crystal : {true, false}) {
        Molecule_Record m;
        Reset_Molecule_Arrays(m, 2);
        m.Name = "ring";
        m.Coordinate_Type = "C";
        m.In_Crystal = in_crystal;
        set_atom(m, 0, "C10A_ring1", "C", {0, 0, 0}, {0, 0, 0}, 0.5f, 1.0f);
        set_atom(m, 1, "C10A_ring2", "C", {1.4f, 0, 0}, {1, 0, 0}, 0.5f, 1.0f);
        Write_Molecule_Report(m, Unit);
    }
    std::vector<Site_Atom_Type> atoms(2);
    for (auto& a : atoms) LTMD_Atom_Lists::Set_Atom_Defaults(a);
    atoms[0].Label = "Fe12345";
    atoms[0].Chem_Symbol = "FE";
    atoms[1].Label = "O_water_12345";
    atoms[1].Chem_Symbol = "O";
    atoms[1].X = {0.1f, 0.2f, 0.3f};
    Write_Free_Atoms_Report(atoms, 2, Unit);
    const std::string out = Output();
    // The rows in order: label, species and first coordinate as words of the line.
    struct Row { const char* label; const char* species; double x; };
    // The ring labels come twice because the molecule is reported once in a crystal and once
    // outside it; the free atoms follow.
    const Row rows[] = {{"C10A_ring1", "C", 0.0}, {"C10A_ring2", "C", 1.4},  {"C10A_ring1", "C", 0.0},
                        {"C10A_ring2", "C", 1.4}, {"Fe12345", "FE", 0.0},   {"O_water_12345", "O", 0.1}};
    std::size_t at = 0;
    for (const Row& r : rows) {
        // Each search starts behind the previous match, so a repeated label is found in the second
        // report and the order of rows is checked as well. The added blank demands that the label
        // ends there.
        at = out.find(std::string(r.label) + " ", at);
        ASSERT_NE(at, std::string::npos) << r.label;
        std::istringstream line(out.substr(at, out.find('\n', at) - at));
        std::string label, species;
        // If the line ended after the species, x would keep -1 and fail against every expected
        // coordinate, including 0.0.
        double x = -1;
        line >> label >> species >> x;
        EXPECT_EQ(label, r.label);
        EXPECT_EQ(species, r.species) << r.label;
        EXPECT_NEAR(x, r.x, 1e-5) << r.label;
        ++at;
    }
}

// The crystal report is its heading and the cell, space-group, free-atom and molecule reports
// in order, with their blank lines.
TEST_F(Molecule_Report_Test, molecular_crystal_assembles_its_reports) {
    Molecular_Crystal_Record crystal;
    // Sets the counts to 3 free atoms and 2 molecules. The assignments below replace only the
    // contents, so they must supply exactly that many entries.
    Reset_Molecular_Crystal(crystal, 3, 2);
    crystal.Free_Atoms = free_atoms();
    crystal.Molecules[0] = placed_molecule();
    crystal.Molecules[1] = loose_molecules()[0];
    Write_Molecular_Crystal_Report(crystal, Unit);
    const std::string got = Output();

    std::string cell, group;
    {
        // The inner block ends this report before the next one reuses the same unit and file name.
        test_support::Report_File part(Unit + 1, "molecule_report_parts");
        LTMD_Unit_Cell::Write_Cell_Report(crystal.Cell, Unit + 1);
        cell = part.Output();
    }
    {
        test_support::Report_File part(Unit + 1, "molecule_report_parts");
        LTMD_Space_Group_Operations::Write_Space_Group_Report(crystal.Space_Group, Unit + 1);
        group = part.Output();
    }
    const std::string free = fixture("free_atoms_report.txt");
    // The fixture file holds the three-atom report followed by the empty one. Cutting at the
    // second heading, including the blank line before it, leaves the first report alone.
    const std::string three_atoms = free.substr(0, free.find(" \n => Number of Free Atoms:    0"));
    const std::string loose = fixture("molecule_report_free.txt");
    // Keeps only the first of the four molecules, the one stored in crystal.Molecules[1].
    const std::string chain = loose.substr(0, loose.find("\n\n =>  MOLECULE of name :  odd"));
    const std::string expected = "\n\n      Molecular Crystal Information  \n      ----------------------------- \n \n" +
                                 cell + " \n \n" + group + " \n" + " \n" + three_atoms + " \n" + " \n" +
                                 fixture("molecule_report_placed.txt") + " \n" + " \n" + chain + " \n";
    EXPECT_EQ(got, expected);

    // Without free atoms or molecules the report ends after the space group and its blank line.
    Reset_Molecular_Crystal(crystal);
    test_support::Report_File bare(Unit + 2, "molecule_report_bare");
    Write_Molecular_Crystal_Report(crystal, Unit + 2);
    // The cell and group texts captured earlier are reused, which relies on the reset leaving the
    // same default cell and space group as before.
    EXPECT_EQ(bare.Output(),
              "\n\n      Molecular Crystal Information  \n      ----------------------------- \n \n" + cell + " \n \n" +
                  group + " \n");
}

}  // namespace
