// Every CIF the report writer produces reads back with the library's CIF reader to the
// structure it was written from.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/cif_write.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

const std::filesystem::path Data = std::filesystem::path(REFINORA_TEST_DATA) / "cif_write";

using formats_test::Structure;

// The file's lines as the structure entry hands them to a reader: cut at 132 characters.
std::vector<std::string> working_lines(const std::filesystem::path& path) { return formats_test::Working_Lines(path); }

Structure read_back(const std::filesystem::path& path, int phase = 1) {
    Structure s;
    const std::vector<std::string> lines = working_lines(path);
    Read_Cif_Structure(lines, int(lines.size()), s.cell, s.group, s.atoms, std::nullopt, phase);
    return s;
}

using formats_test::Stored_Atom;

using formats_test::Beta_Of;

// Structures in the library's stored form, as a reader leaves them: occupancies per general
// position, Biso, anisotropic atoms as betas.
Structure monoclinic() {
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1234f, 9.8765f, 11.2233f}, {90.0f, 105.432f, 90.0f}, s.cell, "A",
                                     LTMD::Vec3<float>{0.0005f, 0.0006f, 0.0009f}, LTMD::Vec3<float>{0.0f, 0.007f, 0.0f});
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", s.group);
    s.atoms.N_Atoms = 4;
    s.atoms.Atom = {Stored_Atom(s.group, "Fe1", "Fe3+", {0.1234f, 0.25f, 0.5f}, 1.0f, 0.78957f),
                    Stored_Atom(s.group, "O1", "O", {0.0f, 0.0f, 0.0f}, 1.0f, 1.2f),
                    Stored_Atom(s.group, "Mn1", "Mn", {0.3012f, 0.4f, 0.1f}, 0.25f, 0.0f),
                    Stored_Atom(s.group, "Mn10", "Mn", {0.7012f, 0.1f, 0.3f}, 0.75f, 0.0f)};
    for (int k : {2, 3}) {
        Site_Atom_Type& a = s.atoms.Atom[std::size_t(k)];
        a.Thermal_Type = "aniso";
        a.U_Type = "beta";
        a.U = Beta_Of({0.011f + 0.004f * float(k - 2), 0.012f, 0.013f, 0.0f, 0.002f, 0.0f}, s.cell);
    }
    return s;
}

Structure trigonal_hexagonal_axes() {
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.9134f, 4.9134f, 5.4052f}, {90.0f, 90.0f, 120.0f}, s.cell, "A");
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 32 2 1", s.group);
    s.atoms.N_Atoms = 2;
    s.atoms.Atom = {Stored_Atom(s.group, "Si1", "Si4+", {0.4697f, 0.0f, 0.0f}, 1.0f, 0.55f),
                    Stored_Atom(s.group, "O1", "O2-", {0.4135f, 0.2669f, 0.1191f}, 0.9f, 0.9f)};
    return s;
}

Structure face_centred() {
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.6402f, 5.6402f, 5.6402f}, {90.0f, 90.0f, 90.0f}, s.cell, "A");
    LTMD_Space_Group_Operations::Set_SpaceGroup("F m -3 m", s.group);
    s.atoms.N_Atoms = 2;
    s.atoms.Atom = {Stored_Atom(s.group, "Na1", "Na1+", {0.0f, 0.0f, 0.0f}, 1.0f, 1.6f),
                    Stored_Atom(s.group, "Cl1", "Cl1-", {0.5f, 0.5f, 0.5f}, 0.95f, 1.2f)};
    return s;
}

void expect_same_structure(const Structure& in, const Structure& out) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out.cell.Lengths[i], in.cell.Lengths[i], 1e-4f);
        EXPECT_NEAR(out.cell.Angles[i], in.cell.Angles[i], 1e-3f);
    }
    EXPECT_EQ(out.group.IT_Number, in.group.IT_Number);
    EXPECT_EQ(out.group.HM_Symbol, in.group.HM_Symbol);
    EXPECT_EQ(out.group.Multiplicity, in.group.Multiplicity);
    EXPECT_EQ(out.group.SYMOPSYMB, in.group.SYMOPSYMB);
    ASSERT_EQ(out.atoms.N_Atoms, in.atoms.N_Atoms);
    ASSERT_EQ(out.atoms.Atom.size(), in.atoms.Atom.size());
    for (std::size_t i = 0; i < in.atoms.Atom.size(); ++i) {
        const Site_Atom_Type& a = in.atoms.Atom[i];
        const Site_Atom_Type& b = out.atoms.Atom[i];
        SCOPED_TRACE(a.Label);
        EXPECT_EQ(b.Label, a.Label);
        EXPECT_EQ(b.Scatt_Symbol, a.Scatt_Symbol);
        EXPECT_EQ(b.Chem_Symbol, a.Chem_Symbol);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.X[k], a.X[k], 1e-5f);
        EXPECT_EQ(b.Multiplicity, a.Multiplicity);
        EXPECT_NEAR(b.Occ, a.Occ, 1e-5f * std::max(1.0f, a.Occ));
        EXPECT_EQ(b.Thermal_Type, a.Thermal_Type);
        if (a.Thermal_Type == "isotr") {
            // Uiso is written with five decimals (0.5e-5 at most off) when it has no uncertainty.
            EXPECT_NEAR(b.Biso, a.Biso, 0.5e-5f * 78.96f + 1e-5f);
        } else {
            EXPECT_EQ(b.U_Type, "beta");
            // U is written with five decimals without an uncertainty, four with 0.001.
            const std::array<float, 6> tolerance = Beta_Of({6e-5f, 6e-5f, 6e-5f, 6e-5f, 6e-5f, 6e-5f}, in.cell);
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(b.U[k], a.U[k], std::fabs(tolerance[k]));
        }
    }
}

class Cif_Write_Read_Back : public ::testing::Test {
protected:
    void SetUp() override { Clear_Structure_File_Error(); }
    void TearDown() override { Clear_Structure_File_Error(); }
    test_support::Scratch_Directory dir_{"cif_write_read_back"};
};

// What gemmi and cctbx should read from a file written from the structure.
test_support::Cif_Read_Back packages_expectation(const Structure& in) {
    test_support::Cif_Read_Back e;
    for (std::size_t i = 0; i < 3; ++i) {
        e.cell[i] = in.cell.Lengths[i];
        e.cell[3 + i] = in.cell.Angles[i];
    }
    for (int k = 0; k < in.group.Multiplicity; ++k) e.operators.push_back(in.group.SYMOPSYMB[std::size_t(k)]);
    for (const Site_Atom_Type& a : in.atoms.Atom) {
        const double u = a.Thermal_Type == "aniso"
                             ? LTMD_Unit_Cell::Equivalent_Isotropic_U(in.cell, LTMD_Unit_Cell::U_From_Beta(a.U, in.cell))
                             : a.Biso / 78.95683520871486;
        e.atoms.push_back({a.Label, a.X[0], a.X[1], a.X[2], u});
    }
    return e;
}

TEST_F(Cif_Write_Read_Back, every_kind_reads_back_to_the_same_cell_group_and_atoms) {
    struct Case {
        std::string what;
        Structure (*structure)();
    };
    const std::vector<Case> cases = {{"P 21/c with anisotropic atoms", monoclinic},
                                     {"P 32 2 1 on hexagonal axes, ions", trigonal_hexagonal_axes},
                                     {"F m -3 m, 192 operators", face_centred}};
    for (const Case& c : cases) {
        for (int kind : {Cif_Report_Single_Crystal, Cif_Report_Powder, Cif_Report_Structure_Only}) {
            SCOPED_TRACE(c.what + ", kind " + std::to_string(kind));
            const Structure in = c.structure();
            const auto first = dir_.path() / "first.cif";
            Write_Cif_Structure_Report(first.string(), kind, "phase_1", in.cell, in.group, in.atoms);
            ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
            const Structure out = read_back(first);
            ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
            expect_same_structure(in, out);
            // gemmi and cctbx read the same cell, group and atoms (U or Ueq) from the file.
            const auto read_back_check = test_support::Check_Cif_Read_Back(first, packages_expectation(in));
            EXPECT_EQ(read_back_check.status, 0) << read_back_check.output;

            // What was read, written and read again, writes the same file: nothing drifts from one
            // round to the next. (The first round may move the volume's last digit: the cell read
            // back is built from the written digits.)
            const auto second = dir_.path() / "second.cif";
            Write_Cif_Structure_Report(second.string(), kind, "phase_1", out.cell, out.group, out.atoms);
            const Structure again = read_back(second);
            expect_same_structure(in, again);
            const auto third = dir_.path() / "third.cif";
            Write_Cif_Structure_Report(third.string(), kind, "phase_1", again.cell, again.group, again.atoms);
            EXPECT_EQ(test_support::Read_File(third), test_support::Read_File(second));
            EXPECT_NEAR(again.cell.Volume, in.cell.Volume, 2e-4f * in.cell.Volume);
        }
    }
}

// A block code with blanks or control characters is written as one word, so that gemmi and
// cctbx read the file (a "data_Si diamond" line stops them) and find the structure in the block
// of that name.
TEST_F(Cif_Write_Read_Back, block_codes_with_blanks_give_a_block_the_packages_read) {
    const std::vector<std::pair<std::string, std::string>> codes = {{"Si diamond", "Si_diamond"},
                                                                    {" \tphase 1 at 300 K\r", "phase_1_at_300_K"}};
    for (const auto& [code, block] : codes) {
        for (int kind : {Cif_Report_Single_Crystal, Cif_Report_Structure_Only}) {
            SCOPED_TRACE(block + ", kind " + std::to_string(kind));
            const Structure in = monoclinic();
            const auto path = dir_.path() / "coded.cif";
            Write_Cif_Structure_Report(path.string(), kind, code, in.cell, in.group, in.atoms);
            ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
            test_support::Cif_Read_Back expected = packages_expectation(in);
            expected.block = block;
            const auto check = test_support::Check_Cif_Read_Back(path, expected);
            EXPECT_EQ(check.status, 0) << check.output;
        }
    }
}

TEST_F(Cif_Write_Read_Back, written_cifs_kept_beside_the_tests_read_back) {
    for (const char* name : {"structure_only_p21c.cif", "single_crystal_p21c.cif", "powder_hexagonal_ions.cif",
                             "structure_only_rock_salt.cif"}) {
        SCOPED_TRACE(name);
        Clear_Structure_File_Error();
        const Structure s = read_back(Data / name);
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_GT(s.atoms.N_Atoms, 0);
        EXPECT_GT(s.group.Multiplicity, 0);
        EXPECT_GT(s.cell.Volume, 0.0f);
    }
}

}  // namespace
