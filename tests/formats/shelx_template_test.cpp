// SHELX instruction template writer, and its files read back by the SHELX reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Writes SHELX instruction files into scratch directories with Write_Shelx_Template and checks the
// text that comes out, from column layout to label cutting, symmetry lines and failures. Some
// files then go back through Extract_Shelx_Cell or Read_Shelx_Structure, so that writer and reader
// are held to the same format. group_of and cubic build the inputs. Success or failure comes
// through the shared Structure_File_Error flag and its message, so a test clears them with
// Clear_Structure_File_Error before it writes and looks at them afterwards.
std::vector<std::string> split(const std::string& text) { return formats_test::Split_Lines(text); }

// Turns a symbol into a group through the shared Space_Group_Error flag. EXPECT is used because an
// ASSERT macro needs a function returning void, so after a bad symbol the failure is recorded and
// g is still returned.
Symmetry_Group_Type group_of(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

// Gives a cell with equal edges, right angles, deviations of 0.0002 on the lengths and 0 on the
// angles. Those deviations are what the ZERR line of the layout test shows, so changing them here
// breaks that expected text.
Cell_Type cubic(float a) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, a, a}, {90, 90, 90}, cell, "A", LTMD::Vec3<float>{0.0002f, 0.0002f, 0.0002f},
                                     LTMD::Vec3<float>{0, 0, 0});
    return cell;
}

TEST(Shelx_Template, writes_the_layout_of_each_line) {
    test_support::Scratch_Directory dir("shelx_template_layout");
    const std::string file = (dir.path() / "nacl.ins").string();
    Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(1, atoms);
    atoms.Atom[0].Label = "Na1";
    atoms.Atom[0].X = {0.25f, 0.25f, 0.25f};
    atoms.Atom[0].Occ = 1.0f;
    Clear_Structure_File_Error();
    // The blanks after the file name and the title are deliberate input: the file is read back
    // under the unpadded name, and the TITL line must end right after "test".
    Write_Shelx_Template(file + "  ", Shelx_Refinement, "NaCl test  ", 0.71073f, 4, cubic(5.6402f),
                         group_of("P 21 3"), atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // Lengths stand right-aligned in 9 places with 4 decimals, so 5.6402 has three blanks before
    // it, and angles in 7 places with 3 decimals. The 4 passed as an argument opens ZERR. LATT is
    // negative because P 21 3 has no inversion centre.
    const std::string expected =
        "TITL NaCl test\n"
        "CELL  0.71073   5.6402   5.6402   5.6402 90.000 90.000 90.000\n"
        "ZERR   4       0.0002  0.0002  0.0002  0.000  0.000  0.000\n"
        "LATT -1\n";
    const std::string text = test_support::Read_File(file);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    const auto lines = split(text);
    // P 21 3: 12 reduced operators, 11 SYMM lines of 55 characters.
    ASSERT_EQ(lines.size(), 4u + 11u + 9u);
    EXPECT_EQ(lines[4].size(), 55u);
    EXPECT_EQ(lines[4].substr(0, 5), "SYMM ");
    EXPECT_EQ(lines[4].find_first_of("xyz"), std::string::npos);  // capitals
    // These nine lines start at index 15, after 4 header lines and 11 SYMM lines. The atoms were
    // given a label, position and occupancy but no element, so SFAC and UNIT stay bare and the
    // atom line has 0 as its scattering type. The last column is the occupancy plus 10, SHELX's
    // way to hold a parameter fixed: 1.0 becomes 11.00000.
    const std::vector<std::string> tail = {"SFAC ", "UNIT ", "L.S. 10", "FVAR 1.0", "WGHT 0.2", "FMAP 2",
                                           "Na1   0    0.25000    0.25000    0.25000   11.00000", "HKLF 4", "END "};
    for (std::size_t k = 0; k < tail.size(); ++k) EXPECT_EQ(lines[15 + k], tail[k]);
}

// Labels longer than SHELX's 4 characters are cut, and those the cut would merge (C1011 beside
// C101; C1011 and C1012) get the lowest free number in their place, each said in a REM line; the
// file reads back to as many atoms, all apart.
TEST(Shelx_Template, cut_labels_stay_distinct_and_are_told) {
    test_support::Scratch_Directory dir("shelx_template_labels");
    const std::string file = (dir.path() / "labels.ins").string();
    const std::vector<std::string> own = {"C1011", "C101", "C1", "C1012", "Fe1_oct", "c102"};
    Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(int(own.size()), atoms);
    for (std::size_t i = 0; i < own.size(); ++i) {
        atoms.Atom[i].Label = own[i];
        // The x values run 0.1, 0.2 and so on, one per atom, so the check after reading back can
        // tell whether a label ended up on another atom's position.
        atoms.Atom[i].X = {0.1f * float(i + 1), 0.2f, 0.3f};
        atoms.Atom[i].Occ = 1.0f;
    }
    Clear_Structure_File_Error();
    Write_Shelx_Template(file, Shelx_Refinement, "labels", 0.71073f, 4, cubic(10), group_of("P 1"), atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    const auto lines = split(test_support::Read_File(file));
    // C101 and c102 are taken by atoms of their own (SHELX reads labels in capitals).
    const std::vector<std::string> labels = {"C103", "C101", "C1", "C104", "Fe1_", "c102"};
    // C1011 cuts to C101, which is taken, and C102 is taken by c102, so it gets C103. C1012 meets
    // the same two and the C103 just given, so it gets C104. Fe1_oct cuts to Fe1_, which is free
    // and needs no number, yet it is still told because the label changed. C101, C1 and c102 fit
    // and get no REM line.
    const std::vector<std::string> rems = {"REM C1011 is written C103", "REM C1012 is written C104",
                                           "REM Fe1_oct is written Fe1_"};
    const auto fmap = std::find(lines.begin(), lines.end(), "FMAP 2");
    // Stops here if FMAP 2 is not found, as the next loops step on from this iterator and must not
    // start at the end.
    ASSERT_NE(fmap, lines.end());
    for (std::size_t k = 0; k < rems.size(); ++k) EXPECT_EQ(*(fmap + 1 + std::ptrdiff_t(k)), rems[k]);
    // The atoms follow the REM lines in their original order. A label fills 4 places and two
    // blanks follow, so C1 is compared as "C1" and four blanks.
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ((fmap + 1 + std::ptrdiff_t(rems.size() + i))->substr(0, 6), (labels[i] + "    ").substr(0, 4) + "  ");

    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type back;
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, back);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(back.N_Atoms, int(labels.size()));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The reader must give the labels without padding and in the case written: c102 comes back
        // in small letters although it counts as C102 when duplicates are sought.
        EXPECT_EQ(back.Atom[i].Label, labels[i]);
        EXPECT_FLOAT_EQ(back.Atom[i].X[0], 0.1f * float(i + 1));
    }
}

TEST(Shelx_Template, values_that_fill_or_overflow_their_fields_stay_apart) {
    // An angle of 100 degrees or more fills its 7 places and a length of 10000 overflows its 9:
    // each still stands apart from its neighbour and reads back.
    test_support::Scratch_Directory dir("shelx_template_wide");
    const std::string file = (dir.path() / "wide.ins").string();
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({12345.678f, 7, 8}, {90, 120.5f, 90}, cell, "A");
    Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(1, atoms);
    atoms.Atom[0].Label = "LongLabel";
    atoms.Atom[0].X = {123456.5f, -0.5f, 0.125f};
    atoms.Atom[0].Occ = 0.5f;
    Clear_Structure_File_Error();
    Write_Shelx_Template(file, Shelx_Refinement, "wide", 0.71073f, 1000, cell, group_of("P 1 2/m 1"), atoms);
    ASSERT_FALSE(Structure_File_Error);
    const auto lines = split(test_support::Read_File(file));
    // The first length prints as 12345.6777 and not 12345.6780 because the nearest float to
    // 12345.678 is about 12345.67773. Read back, that text gives the same float within the
    // tolerance of EXPECT_FLOAT_EQ.
    EXPECT_EQ(lines[1], "CELL  0.71073 12345.6777   7.0000   8.0000 90.000 120.500 90.000");
    EXPECT_EQ(lines[2].substr(0, 10), "ZERR  1000");
    std::array<float, 6> values{};
    int z = 0, n = 1;
    Extract_Shelx_Cell(lines, n, 99, values, nullptr, nullptr, &z);
    EXPECT_FLOAT_EQ(values[0], 12345.678f);
    EXPECT_FLOAT_EQ(values[4], 120.5f);
    EXPECT_EQ(z, 1000);
    // The atom is third from the end, with only HKLF 4 and END after it. Counting from the end
    // keeps the check independent of the SYMM and REM lines before it.
    const std::string atom_line = lines[lines.size() - 3];
    // The x value needs 12 characters where a coordinate normally has 11, so the line grows and
    // keeps one blank before the number. The label is cut to Long, and occupancy 0.5 is written as
    // 10.50000.
    EXPECT_EQ(atom_line, "Long  0 123456.50000   -0.50000    0.12500   10.50000");
}

TEST(Shelx_Template, lattice_code_and_operators_by_group_and_job_kind) {
    test_support::Scratch_Directory dir("shelx_template_groups");
    struct Case {
        std::string symbol;
        int job;
        std::string latt;
        int n_symm;
        std::string block;
    };
    // The LATT number follows the centring (P 1, I 2, R 3, F 4, C 7) and is negative without an
    // inversion centre at the origin. SYMM lines leave out the identity and what centring and
    // inversion generate: F m -3 m has 192 operators, 192 / (4 x 2) = 24, less the identity gives
    // 23. Job 9 yields no method line, so HKLF 4 comes straight after UNIT.
    const std::vector<Case> cases = {
        {"P 1", Shelx_Patterson, "LATT -1", 0, "PATT "},   {"P -1", Shelx_Direct_Methods, "LATT  1", 0, "TREF "},
        {"P 1 21/c 1", 9, "LATT  1", 1, "HKLF 4"},         {"C 1 c 1", Shelx_Patterson, "LATT -7", 1, "PATT "},
        {"F m -3 m", Shelx_Refinement, "LATT  4", 23, "L.S. 10"}, {"I 4/m", Shelx_Patterson, "LATT  2", 3, "PATT "},
        {"R -3 m", Shelx_Patterson, "LATT  3", 5, "PATT "},
    };
    Site_Atom_List_Type none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Clear_Structure_File_Error();
        // Every case writes to the same name, so each write must replace the former file whole;
        // lines left from a longer case would upset the SYMM count.
        const std::string file = (dir.path() / "g.ins").string();
        Write_Shelx_Template(file, c.job, "t", 1.5406f, 1, cubic(5), group_of(c.symbol), none);
        EXPECT_FALSE(Structure_File_Error);
        const auto lines = split(test_support::Read_File(file));
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[3], c.latt);
        int n_symm = 0;
        for (const auto& l : lines) n_symm += l.starts_with("SYMM ");
        EXPECT_EQ(n_symm, c.n_symm);
        // Six lines other than SYMM come before the method line: TITL, CELL, ZERR, LATT, SFAC and
        // UNIT. With no SYMM line it is therefore at index 6, and for F m -3 m at 6 + 23 = 29.
        EXPECT_EQ(lines[6 + std::size_t(c.n_symm)], c.block);
        EXPECT_EQ(lines.back(), "END ");
    }
}

TEST(Shelx_Template, origin_off_the_inversion_centre_ends_the_file_with_the_error_line) {
    test_support::Scratch_Directory dir("shelx_template_origin");
    const std::string file = (dir.path() / "pnnn.ins").string();
    const Symmetry_Group_Type g = group_of("P n n n:1");
    // Makes sure the group really is the case wanted: P n n n has an inversion centre, but in
    // origin choice 1 it is not at the origin, which LATT cannot express.
    ASSERT_EQ(g.Centric_Code, 0);
    Clear_Structure_File_Error();
    Write_Shelx_Template(file, Shelx_Refinement, "pnnn", 1.5406f, 8, cubic(5), g, Site_Atom_List_Type{});
    EXPECT_TRUE(Structure_File_Error);
    const auto lines = split(test_support::Read_File(file));
    // The title, CELL and ZERR lines are already written when the origin is found unsuitable, so
    // the error line takes the place of LATT and nothing follows it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], " ERROR: Origin not at -1 ");
}

TEST(Shelx_Template, unwritable_file_is_reported) {
    test_support::Scratch_Directory dir("shelx_template_unwritable");
    // Two names that cannot be opened: one in a directory that does not exist, and an empty one.
    // For the empty name the message ends at the colon, without the blank that otherwise comes
    // before the name.
    for (const std::string& file : {(dir.path() / "no_such_dir" / "x.ins").string(), std::string()}) {
        Clear_Structure_File_Error();
        Write_Shelx_Template(file, Shelx_Patterson, "t", 1.5406f, 1, cubic(5), group_of("P 1"), Site_Atom_List_Type{});
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, file.empty() ? "Error opening the file:" : "Error opening the file: " + file);
    }
}

TEST(Shelx_Template, template_reads_back_to_the_same_structure) {
    test_support::Scratch_Directory dir("shelx_template_round_trip");
    for (const std::string name : {"p21c.res", "i4m.ins"}) {
        SCOPED_TRACE(name);
        File_Lines_List source;
        Clear_Structure_File_Error();
        Read_File_Lines(std::string(REFINORA_TEST_DATA) + "/shelx/" + name, source);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(source.Line, source.N_Lines, cell, group, atoms);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

        const std::string file = (dir.path() / "back.ins").string();
        Write_Shelx_Template(file, Shelx_Refinement, "round trip", 0.71073f, 4, cell, group, atoms);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        File_Lines_List written;
        Read_File_Lines(file, written);
        Cell_Type cell2;
        Symmetry_Group_Type group2;
        Site_Atom_List_Type atoms2;
        Read_Shelx_Structure(written.Line, written.N_Lines, cell2, group2, atoms2);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

        // Each tolerance is half a unit of the last decimal written: 4 decimals for lengths and
        // their deviations give 5e-5, 3 for angles give 5e-4, and 5 for coordinates and
        // occupancies give 5e-6.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cell2.Lengths[k], cell.Lengths[k], 5e-5);
            EXPECT_NEAR(cell2.Angles[k], cell.Angles[k], 5e-4);
            EXPECT_NEAR(cell2.Lengths_Std[k], cell.Lengths_Std[k], 5e-5);
        }
        EXPECT_EQ(group2.Multiplicity, group.Multiplicity);
        EXPECT_EQ(group2.Centric_Code, group.Centric_Code);
        EXPECT_EQ(group2.Lattice_Type, group.Lattice_Type);
        // The template carries no space group symbol, only LATT and SYMM lines, so the number has
        // to be found again from the operators.
        EXPECT_EQ(group2.IT_Number, group.IT_Number);
        ASSERT_EQ(atoms2.N_Atoms, atoms.N_Atoms);
        for (int i = 0; i < atoms.N_Atoms; ++i) {
            const auto& a = atoms.Atom[std::size_t(i)];
            const auto& b = atoms2.Atom[std::size_t(i)];
            // A plain cut is expected here, which holds only while the fixtures' labels stay
            // distinct in their first 4 characters; otherwise the writer would renumber them.
            EXPECT_EQ(b.Label, a.Label.substr(0, 4));
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.X[k], a.X[k], 5e-6) << a.Label;
            EXPECT_NEAR(b.Occ, a.Occ, 5e-6) << a.Label;
            // The atom line has no column for the multiplicity, so the reader must work it out
            // from the position and the group.
            EXPECT_EQ(b.Multiplicity, a.Multiplicity) << a.Label;
        }
    }
}

}  // namespace
