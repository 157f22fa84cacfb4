// LMK writer: the layout of its lines and structures that read back through the LMK reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/molecules/molecule_records.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using Lines = std::vector<std::string>;

Lines split(const std::string& bytes) { return formats_test::Split_Lines(bytes); }

// GoogleTest builds a new fixture object for each test, so a test starts with its own scratch
// directory and, through SetUp, with the error state cleared. That error state is a pair of
// globals shared by the readers and writers, not a member of this class.
class Lmk_Writer : public ::testing::Test {
protected:
    // Structure_File_Error outlives a test. Without this call, an error raised on purpose, as with
    // unit 377 below, would still be set when a later test in the same process expects none.
    void SetUp() override { Clear_Structure_File_Error(); }

    // The lines a writer writes on a unit of a file of the scratch directory.
    Lines written(const std::function<void(int)>& write) {
        // The name is the same in each call, so a later call within a test replaces the earlier
        // file: the header test gets 8 lines, then 3, then 6. The bytes are read before returning,
        // so results from earlier calls stay valid.
        const auto path = (dir_.path() / "out.lmk").string();
        runtime::Whole_File file;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns Lines.
        EXPECT_TRUE(file.Open(path));
        write(file.Unit());
        // The file is read back by its path, so it has to be committed first; reading before this
        // could miss what was written.
        EXPECT_TRUE(file.Commit());
        return split(test_support::Read_File(path));
    }

    // Reads phase 1 of lines as the structure entry would (lines cut at 132).
    static void read_back(Lines lines, Cell_Type& cell, Symmetry_Group_Type& group, Site_Atom_List_Type& atoms) {
        // The lines are a copy, so the caller can still inspect the full ones. The cut comes
        // before the trim: a line of 140 characters loses its last 8, then the blanks this leaves
        // at its end.
        for (auto& l : lines) l = std::string(LTMD_Text_Utilities::Trim_Right(l.substr(0, std::min<std::size_t>(l.size(), 132))));
        Clear_Structure_File_Error();
        // Nothing is asserted here. The error flag was cleared just above, so a caller that checks
        // it afterwards sees the outcome of this read alone.
        Read_LMK_Phase(lines, int(lines.size()), cell, group, atoms);
    }

    static Lines fixture(const std::string& name) {
        File_Lines_List list;
        Read_File_Lines(std::string(REFINORA_TEST_DATA) + "/lmk/" + name, list);
        return list.Line;
    }

    test_support::Scratch_Directory dir_{"lmk_write"};
};

// Sets the label, both symbols and the coordinates; the other fields keep the defaults of the
// type. Those defaults show up in the expected text below as zero Biso and Occ and as the info
// "None", so a changed default breaks the exact comparisons.
Site_Atom_Type atom(const std::string& label, const std::string& chem, Vec3<float> x) {
    Site_Atom_Type a;
    a.Label = label;
    a.Chem_Symbol = chem;
    a.Scatt_Symbol = chem;
    a.X = x;
    return a;
}

// With three right angles and equal edges the reciprocal length is simply 1/a, which lets the
// tensor test work out its expected betas by hand: a = 5 gives a*^2 = 1/25.
Cell_Type cubic(float a) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, a, a}, {90, 90, 90}, cell, "A");
    return cell;
}

// Compares whole lines, trailing blanks included, so a change of a column width or of a separator
// shows up here even when the reader would still accept the file.
TEST_F(Lmk_Writer, header_and_atom_lines_follow_the_layout) {
    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P m -3 m", group);
    Site_Atom_List_Type atoms;
    atoms.N_Atoms = 1;
    atoms.Atom = {atom("O1", "O", {0.25f, 0, 0})};
    // The title is passed with three trailing blanks and expected without them in the first line.
    const Lines lines = written([&](int unit) { Write_LMK(unit, cubic(4.0f), group, atoms, "perovskite   "); });
    // ASSERT, since the checks below index the vector up to 7 and would read past its end if lines
    // were lacking. The third line is counted here but its text is not compared.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "TITLE perovskite");
    EXPECT_EQ(lines[1], "!  Automatically generated LMK file (Write_LMK)");
    EXPECT_EQ(lines[3], "Cell  4.00000         4.00000         4.00000         90.00000        90.00000        90.00000       ");
    EXPECT_EQ(lines[4], "!     Space Group # 221");
    EXPECT_EQ(lines[5], "Spgr  P m -3 m            ");
    EXPECT_EQ(lines[6], "!      Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    Charge    Info");
    // The info text is padded to 40 columns: the 4 letters of "None" and 36 blanks.
    EXPECT_EQ(lines[7], "Atom      O1  O     0.25000       0.00000       0.00000       0.00000       0.00000          0.00    0.00   # None" +
                            std::string(36, ' '));

    // Labels Fe1 and O12345: w = 6, three blanks before "Atom" in the header.
    atoms.N_Atoms = 2;
    // Labels are right-justified to the longest one: Fe1 after 7 blanks and O12345 after 4 both
    // end 10 columns behind "Atom". The header moves along with them, from 6 blanks for the short
    // label above to 8 here.
    atoms.Atom = {atom("Fe1", "Fe", {0, 0, 0}), atom("O12345", "O", {0.5f, 0, 0})};
    // An uncertainty counts units of the last decimal written: 0.0002 is 20 units of the fifth
    // decimal, hence 0.00000(20) although the coordinate itself is zero.
    atoms.Atom[0].X_Std = {0.0002f, 0, 0};
    atoms.Atom[0].Vaviru = 123456.0f;  // too wide for F8.2: written whole
    // 99999.99 takes exactly 8 characters. The nearest float is 99999.9921875, which still rounds
    // to two decimals as 99999.99 and does not spill into a ninth column.
    atoms.Atom[0].Charge = 99999.99f;  // the largest that fits
    const Lines two = written([&](int unit) { Write_LMK_Atom_List(atoms, unit); });
    ASSERT_EQ(two.size(), 3u);
    EXPECT_TRUE(two[0].starts_with("!        Atom  Type")) << two[0];
    EXPECT_TRUE(two[1].starts_with("Atom       Fe1  Fe    0.00000(20)   0.00000")) << two[1];
    EXPECT_NE(two[1].find("   123456.00000000 99999.99   #"), std::string::npos) << two[1];
    EXPECT_TRUE(two[2].starts_with("Atom    O12345  O ")) << two[2];

    // An empty list: five header lines without a title, then "!  No atoms ...".
    const Lines empty = written([&](int unit) { Write_LMK(unit, cubic(4.0f), group, Site_Atom_List_Type{}); });
    ASSERT_EQ(empty.size(), 6u);
    EXPECT_EQ(empty[5], "!  No atoms ...");
    // Nothing has cleared the flag since SetUp, so this covers the three writes of the test,
    // including the empty list, which counts as valid input.
    EXPECT_FALSE(Structure_File_Error);
}

// The three atoms differ in U_Type: A holds betas, B holds U_ij and C holds a type that gets no
// tensor line. Each of A and B is followed by its own tensor and, if a cell is given, by the same
// tensor converted to the other convention.
TEST_F(Lmk_Writer, anisotropic_lines_by_u_type) {
    const Cell_Type cell = cubic(5.0f);
    Site_Atom_List_Type atoms;
    atoms.N_Atoms = 3;
    atoms.Atom = {atom("A", "O", {0, 0, 0}), atom("B", "O", {0, 0, 0}), atom("C", "O", {0, 0, 0})};
    atoms.Atom[0].Thermal_Type = "aniso";
    atoms.Atom[0].U_Type = "beta";
    atoms.Atom[0].U = {0.004f, 0.004f, 0.004f, 0, 0, 0};
    atoms.Atom[1].Thermal_Type = "aniso";
    atoms.Atom[1].U_Type = "u_ij";
    atoms.Atom[1].U = {0.01f, 0.01f, 0.01f, 0, 0, 0};
    atoms.Atom[2].Thermal_Type = "aniso";
    atoms.Atom[2].U_Type = "b_ij";  // no anisotropic line
    const Lines lines = written([&](int unit) { Write_LMK_Atom_List(atoms, unit, &cell); });
    // One header, then A with two tensor lines, B with two and C alone: 1 + 3 + 3 + 1 = 8.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "Beta    0.00400       0.00400       0.00400       0.00000       0.00000       0.00000      ");
    // U = beta / (2 pi^2 a*^2) = 0.004 * 25 / 19.739208 = 0.00506606, to six significant digits.
    EXPECT_TRUE(lines[3].starts_with("!U_ij   0.00506606    0.00506606")) << lines[3];
    EXPECT_TRUE(lines[5].starts_with("U_ij   0.01000")) << lines[5];
    EXPECT_TRUE(lines[6].starts_with("!Beta   0.00789568")) << lines[6];  // 0.01 * 19.739208 / 25
    EXPECT_TRUE(lines[4].starts_with("Atom       B"));
    EXPECT_TRUE(lines[7].starts_with("Atom       C"));

    // The conversion needs reciprocal lengths, so without a cell the lines that start with "!"
    // disappear while the stored tensors are still written: 1 header + 3 atoms + 2 tensors = 6.
    const Lines no_cell = written([&](int unit) { Write_LMK_Atom_List(atoms, unit); });
    ASSERT_EQ(no_cell.size(), 6u);
    EXPECT_TRUE(no_cell[2].starts_with("Beta  "));
    EXPECT_TRUE(no_cell[3].starts_with("Atom       B"));
    EXPECT_TRUE(no_cell[4].starts_with("U_ij  "));
}

TEST_F(Lmk_Writer, molex_blocks_follow_the_layout) {
    LTMD_Molecules::Molecular_Crystal_Record crystal;
    crystal.Cell = cubic(10.0f);
    crystal.N_Molecules = 1;
    auto& m = crystal.Molecules.emplace_back();
    // Has to come before the assignments to element 0 below: the per-atom arrays of a newly added
    // molecule need room for one atom first.
    LTMD_Molecules::Reset_Molecule_Arrays(m, 1);
    m.Name = "benzene";
    m.Coordinate_Type = "f";
    m.Angle_Type = "P";
    m.Thermal_Type = "NO";
    m.Centre = {0.5f, 0.25f, 0};
    m.Orientation = {10, 20, -30};
    // Gives codes to the centre alone. The three codes that follow in the written line stay at
    // their defaults and are expected as zeros.
    m.Centre_Code_Numbers = {1, 2, 3};
    m.Atom_Label[0] = "C1";
    m.Atom_Species[0] = "C";
    m.Atom_Coordinates[0] = {0.1f, 0.2f, 0.3f};
    m.Atom_Connectivity[0] = {0, 1, 2};
    m.Atom_Biso[0] = 1.5f;
    m.Atom_Occupancy[0] = 1.0f;
    // No free atoms: no atom block at all, only the molecule.
    const Lines lines = written([&](int unit) { Write_LMK_Molecular_Content(crystal, unit); });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "MOLEX    1  benzene  f");
    // Centre and orientation share one line, with each number right-justified in 11 columns:
    // 0.50000 follows 4 blanks, 10.00000 follows 3 and -30.00000 follows 2.
    EXPECT_EQ(lines[3], "    0.50000    0.25000    0.00000   10.00000   20.00000  -30.00000      P          NO ");
    EXPECT_EQ(lines[4], "         1         2         3         0         0         0   ! Refinemencodes");
    EXPECT_EQ(lines[5], "!Atom   Type        X           Y           Z     N1  N2  N3      Biso        Occ ");
    // The connectivity {0, 1, 2} lands under N1, N2 and N3, between the coordinates and Biso, so
    // exchanging two of these groups in the writer would be noticed.
    EXPECT_EQ(lines[6], "C1                    C        0.10000     0.20000     0.30000   0   1   2     1.50000     1.00000");
}

TEST_F(Lmk_Writer, a_unit_that_is_not_open_is_reported) {
    // No file was opened on unit 377 in this test. The writer has to record the failure in the
    // shared error state and return normally, because its callers look there for it.
    Write_LMK_Atom_List(Site_Atom_List_Type{}, 377);
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_TRUE(Structure_File_Error_Message.starts_with("Error writing the LMK lines on unit 377")) << Structure_File_Error_Message;
}

// Every structure a phase of a fixture holds, written and read back, is the same structure:
// cell, group and atoms as far as the format carries them (values to the digits written).
TEST_F(Lmk_Writer, fixtures_read_back_to_the_same_structure) {
    // The phase is counted from 1 within the file, so phases.lmk serves three cases with one
    // source text.
    struct Case {
        std::string file;
        int phase;
    };
    for (const Case& c : std::vector<Case>{{"spinel.lmk", 1}, {"phases.lmk", 1}, {"phases.lmk", 2}, {"phases.lmk", 3},
                                           {"symm_ops.lmk", 1}}) {
        SCOPED_TRACE(c.file + " phase " + std::to_string(c.phase));
        const Lines source = fixture(c.file);
        // Declared inside the loop, so that values left by the previous fixture cannot stand in
        // for something this read failed to set.
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Clear_Structure_File_Error();
        Read_LMK_Phase(source, int(source.size()), cell, group, atoms, std::nullopt, c.phase);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

        // A title that names structure keywords ("cell", "spgr", "atom") is no keyword line.
        for (const char* title : {"round trip", "unit cell, spgr and atom sites of the round trip"}) {
            SCOPED_TRACE(title);
            // Written from the structure that was just read, not from the fixture text. The
            // comparison is therefore between two parsed structures, and comments or spacing of
            // the fixture play no part.
            const Lines lines = written([&](int unit) { Write_LMK(unit, cell, group, atoms, title); });
            Cell_Type cell2;
            Symmetry_Group_Type group2;
            Site_Atom_List_Type atoms2;
            read_back(lines, cell2, group2, atoms2);
            ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

            for (int k = 0; k < 3; ++k) {
                // The tolerance is relative: for an edge of 8 A it is 4e-5, wider than the 5e-6
                // that rounding to five decimals can cost.
                EXPECT_NEAR(cell2.Lengths[k], cell.Lengths[k], 5e-6 * cell.Lengths[k]);
                EXPECT_NEAR(cell2.Angles[k], cell.Angles[k], 5e-6 * cell.Angles[k]);
                EXPECT_NEAR(cell2.Lengths_Std[k], cell.Lengths_Std[k], 1e-9);
            }
            EXPECT_EQ(group2.IT_Number, group.IT_Number);
            EXPECT_EQ(group2.HM_Symbol, group.HM_Symbol);
            EXPECT_EQ(group2.Multiplicity, group.Multiplicity);
            // The same operators (a symbol may build them in another order).
            auto ops = group.SYMOPSYMB, ops2 = group2.SYMOPSYMB;
            std::sort(ops.begin(), ops.end());
            std::sort(ops2.begin(), ops2.end());
            EXPECT_EQ(ops2, ops);
            // ASSERT, because the loop indexes both lists by the count of the first one.
            ASSERT_EQ(atoms2.N_Atoms, atoms.N_Atoms);
            for (int i = 0; i < atoms.N_Atoms; ++i) {
                const auto& a = atoms.Atom[std::size_t(i)];
                const auto& b = atoms2.Atom[std::size_t(i)];
                SCOPED_TRACE(a.Label);
                EXPECT_EQ(b.Label, a.Label);
                EXPECT_EQ(b.Chem_Symbol, a.Chem_Symbol);
                EXPECT_EQ(b.Scatt_Symbol, a.Scatt_Symbol);
                // The atom line has no column for the multiplicity, so equality here means the
                // reader worked it out again from the group and the position it had read.
                EXPECT_EQ(b.Multiplicity, a.Multiplicity);
                for (int k = 0; k < 3; ++k) {
                    // Half a unit of the fifth decimal, the largest error of rounding: 0.123456 is
                    // written as 0.12346 and comes back 4e-6 too large.
                    EXPECT_NEAR(b.X[k], a.X[k], 5e-6);
                    EXPECT_NEAR(b.X_Std[k], a.X_Std[k], 1e-9);
                }
                EXPECT_NEAR(b.Biso, a.Biso, 5e-6);
                EXPECT_NEAR(b.Biso_Std, a.Biso_Std, 1e-9);
                EXPECT_NEAR(b.Occ, a.Occ, 5e-6);
                EXPECT_FLOAT_EQ(b.Charge, a.Charge);
                EXPECT_FLOAT_EQ(b.Vaviru, a.Vaviru);
                EXPECT_EQ(b.Thermal_Type, a.Thermal_Type);
                EXPECT_EQ(b.U_Type, a.U_Type);
                for (std::size_t k = 0; k < 6; ++k) {
                    // Five decimals without an uncertainty, the digits of the uncertainty with one.
                    const float tol = a.U_Std[k] > 0 ? a.U_Std[k] : 5e-6f;
                    EXPECT_NEAR(b.U[k], a.U[k], tol);
                    // An uncertainty written with two digits is off by at most half a unit in 10,
                    // or 5 percent: 0.00105 may come back as 0.0010 or 0.0011. The added 1e-9
                    // gives a zero uncertainty some tolerance too.
                    EXPECT_NEAR(b.U_Std[k], a.U_Std[k], 0.05f * a.U_Std[k] + 1e-9f);
                }
                // The info text comes back after the blank that follows "#".
                EXPECT_EQ(b.Info, " " + a.Info);
            }

            // The atom block alone reads back through the atom-range reader.
            const Lines block = written([&](int unit) { Write_LMK_Atom_List(atoms, unit, &cell); });
            Site_Atom_List_Type list;
            // The list is allocated for the known number of atoms before the read, since this
            // reader is handed an existing list and neither a cell nor a group.
            LTMD_Atom_Lists::Allocate_Atom_List(atoms.N_Atoms, list);
            Read_LMK_Atoms(block, 1, int(block.size()), list);
            ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
            ASSERT_EQ(list.N_Atoms, atoms.N_Atoms);
            for (int i = 0; i < atoms.N_Atoms; ++i) {
                const auto& a = atoms.Atom[std::size_t(i)];
                const auto& b = list.Atom[std::size_t(i)];
                EXPECT_EQ(b.Label, a.Label);
                // Unlike the phase reader above, which has to give back the stored U_Type, this
                // one is expected to say "beta" for an anisotropic atom and "none" for the others.
                EXPECT_EQ(b.U_Type, a.Thermal_Type == "aniso" ? "beta" : "none");
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.X[k], a.X[k], 5e-6);
            }
        }
    }
}

// Values whose value(su) text fills its 14 columns (negative ones with uncertainties of two
// digits, as a 20 A cell gives for beta, coordinates to 1e-7) and spins and charges that fill
// or pass F8.2: every one is written apart from its neighbours and the file reads back whole.
TEST_F(Lmk_Writer, values_that_fill_their_columns_stay_apart_and_read_back) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({20.123f, 21.456f, 22.789f}, {90, 90, 90}, cell, "A", Vec3<float>{0.002f, 0.002f, 0.003f},
                                     Vec3<float>{0, 0, 0});
    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21 21 21", group);
    Site_Atom_List_Type atoms;
    atoms.N_Atoms = 2;
    // With its uncertainty of 0.0000012, the first coordinate of O1 becomes -0.1234567(12): 10
    // characters for the number and 4 for the bracket, exactly the 14 columns.
    atoms.Atom = {atom("C1", "C", {0.12345f, 0.23456f, 0.34567f}), atom("O1", "O", {-0.1234567f, 0.7654321f, -0.0012345f})};
    Site_Atom_Type& c1 = atoms.Atom[0];
    c1.X_Std = {0.00006f, 0.00007f, 0.00008f};
    c1.Occ = 1.0f;
    c1.Thermal_Type = "aniso";
    c1.U_Type = "beta";
    // The fourth beta with its uncertainty gives -0.0000613(18), again 14 characters, and the
    // fifth is negative and just as wide. The pair would run together if the writer relied on
    // padding alone to separate columns.
    c1.U = {0.001170f, 0.001072f, 0.000988f, -0.0000613f, -0.0000529f, -0.000044f};
    c1.U_Std = {0.000019f, 0.000017f, 0.000015f, 0.0000018f, 0.0000017f, 0.000012f};
    c1.Vaviru = -1234.56f;  // fills F8.2
    c1.Charge = -9999.99f;  // fills it too
    Site_Atom_Type& o1 = atoms.Atom[1];
    o1.X_Std = {0.0000012f, 0.0000018f, 0.0000015f};
    o1.Biso = -12.346f;
    o1.Biso_Std = 0.012f;
    o1.Occ = 0.5f;
    o1.Occ_Std = 0.0001f;
    o1.Vaviru = 2.5e6f;  // beyond F8.2
    o1.Charge = -2.0f;
    const Lines lines = written([&](int unit) { Write_LMK(unit, cell, group, atoms); });
    // Checked before read_back, which clears the flag and would hide an error of the writer.
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // A ")-" could come only from two values that touch, as in (18)-0.0000529. Split at blanks,
    // they would be one word and the values after them would move up a place.
    for (const std::string& l : lines) EXPECT_EQ(l.find(")-"), std::string::npos) << l;

    Cell_Type cell2;
    Symmetry_Group_Type group2;
    Site_Atom_List_Type atoms2;
    read_back(lines, cell2, group2, atoms2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(atoms2.N_Atoms, 2);
    for (int i = 0; i < 2; ++i) {
        const auto& a = atoms.Atom[std::size_t(i)];
        const auto& b = atoms2.Atom[std::size_t(i)];
        SCOPED_TRACE(a.Label);
        for (int k = 0; k < 3; ++k) {
            // Half a unit of the seventh decimal is 5e-8; the rest allows for single precision. A
            // writer that kept five decimals for O1 would miss this by far.
            EXPECT_NEAR(b.X[k], a.X[k], 6e-8);
            EXPECT_NEAR(b.X_Std[k], a.X_Std[k], 1e-9);
        }
        EXPECT_NEAR(b.Biso, a.Biso, 1e-5);
        EXPECT_NEAR(b.Biso_Std, a.Biso_Std, 1e-6);
        EXPECT_NEAR(b.Occ_Std, a.Occ_Std, 1e-9);
        EXPECT_FLOAT_EQ(b.Vaviru, a.Vaviru);
        EXPECT_FLOAT_EQ(b.Charge, a.Charge);
        EXPECT_EQ(b.Thermal_Type, a.Thermal_Type);
        for (std::size_t k = 0; k < 6; ++k) {
            // Much tighter than for the fixtures, because the two-digit uncertainties keep every
            // digit given above: 0.001170 with 0.000019 is written to the sixth decimal, so no
            // rounding is left to allow for.
            EXPECT_NEAR(b.U[k], a.U[k], 1e-9) << k;
            EXPECT_NEAR(b.U_Std[k], a.U_Std[k], 1e-9) << k;
        }
    }
}

// A large cell (40 x 45 x 50 A) has betas of a few 1e-5: written with their significant digits
// they give back the U_ij they came from, and labels that differ past five characters stay two
// atoms (Fe1_oct, Fe1_oc2).
TEST_F(Lmk_Writer, small_betas_and_long_labels_survive_a_round_trip) {
    Cell_Type cell;
    // The angle of 100 degrees makes the reciprocal edges differ from 1/a and 1/c, so the round
    // trip also depends on the angle being written and read correctly.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({40.0f, 45.0f, 50.0f}, {90, 100, 90}, cell, "A");
    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", group);
    Site_Atom_List_Type atoms;
    atoms.N_Atoms = 2;
    // The labels are the same in their first six characters and differ in the seventh.
    atoms.Atom = {atom("Fe1_oct", "Fe", {0.1f, 0.2f, 0.3f}), atom("Fe1_oc2", "Fe", {0.2f, 0.3f, 0.4f})};
    // The test starts from U_ij and derives the betas, because an error in a tiny beta looks
    // harmless until it is converted back. The components of 0.0002 and 0.0004 are the hard ones:
    // 0.0002 becomes a beta of about 2e-6, which five decimals would turn into zero.
    const std::vector<LTMD_Unit_Cell::Tensor6> u = {{0.0200f, 0.0250f, 0.0150f, 0.0030f, -0.0020f, 0.0010f},
                                                     {0.0120f, 0.0110f, 0.0130f, -0.0004f, 0.0006f, 0.0002f}};
    for (std::size_t i = 0; i < 2; ++i) {
        atoms.Atom[i].Occ = 1.0f;
        atoms.Atom[i].Thermal_Type = "aniso";
        atoms.Atom[i].U_Type = "beta";
        atoms.Atom[i].U = LTMD_Unit_Cell::Beta_From_U(u[i], cell);
    }
    const Lines lines = written([&](int unit) { Write_LMK(unit, cell, group, atoms); });
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    Cell_Type cell2;
    Symmetry_Group_Type group2;
    Site_Atom_List_Type atoms2;
    read_back(lines, cell2, group2, atoms2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(atoms2.N_Atoms, 2);
    EXPECT_EQ(atoms2.Atom[0].Label, "Fe1_oct");
    EXPECT_EQ(atoms2.Atom[1].Label, "Fe1_oc2");
    for (std::size_t i = 0; i < 2; ++i) {
        // Uses the cell read back, not the original, so the cell and the betas in the file have to
        // agree with each other.
        const auto back = LTMD_Unit_Cell::U_From_Beta(atoms2.Atom[i].U, cell2);
        // Going back to U multiplies a beta by 1 / (2 pi^2 c*^2), about 123 for the 50 A edge.
        // Holding U to 1e-6 thus needs that beta to about 8e-9, well beyond five decimals.
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(back[k], u[i][k], 1e-6) << atoms2.Atom[i].Label << " U " << k;
    }
}

}  // namespace
