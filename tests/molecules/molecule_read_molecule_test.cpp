// Molecule block reader: the four coordinate kinds in plain and extended blocks, read from
// lines in memory and from a unit, and a table of malformed blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/molecules/molecule_orientation.hpp"
#include "library/molecules/molecule_read.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Molecules;
using Lines = std::vector<std::string>;

// Both readers on the same lines: the array reader from line 1 to the last, the unit reader
// from a scratch file.
struct Both {
    Molecule_Record from_lines, from_unit;
    bool lines_error = false, unit_error = false;
    std::string lines_message, unit_message;
    int current = 0;
};

class Read_Molecule_Test : public ::testing::Test {
protected:
    void SetUp() override { Clear_Molecule_Error(); }
    void TearDown() override { Clear_Molecule_Error(); }

    Both read_both(const Lines& lines, int first = 1) {
        Both b;
        b.current = first;
        Read_Molecule(lines, b.current, static_cast<int>(lines.size()), b.from_lines);
        b.lines_error = Molecule_Error;
        b.lines_message = Molecule_Error_Message;

        const auto path = scratch_.path() / "block.lmk";
        {
            std::ofstream out(path);
            for (std::size_t i = static_cast<std::size_t>(std::max(first, 1) - 1); i < lines.size(); ++i)
                out << lines[i] << "\n";
        }
        const int unit = runtime::Free_Unit();
        EXPECT_TRUE(runtime::Open(unit, path.string()).ok());
        Read_Molecule_From_Unit(unit, b.from_unit);
        b.unit_error = Molecule_Error;
        b.unit_message = Molecule_Error_Message;
        runtime::Close(unit);
        return b;
    }

    test_support::Scratch_Directory scratch_{"molecule_read"};
};

void expect_vec(const Vec3<float>& v, float a, float b, float c) {
    EXPECT_FLOAT_EQ(v[0], a);
    EXPECT_FLOAT_EQ(v[1], b);
    EXPECT_FLOAT_EQ(v[2], c);
}

TEST_F(Read_Molecule_Test, plain_cartesian_block_with_comments_and_short_atom_lines) {
    const Lines lines = {
        "TITLE anything before the header",
        "  molecule 3 water cartesian   ! a comment after four words",
        "! a comment line between atoms",
        "O1  O   0.0  0.0  0.0",
        "H1  H   0.9572 0.0 0.0  1  0  0  1.2",
        "",
        "H2  H   -0.24 0.927 0.0  1 2 0 1.3 0.5 ! occupancy",
        "END",
    };
    const Both b = read_both(lines);
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    ASSERT_FALSE(b.unit_error) << b.unit_message;
    EXPECT_EQ(b.from_lines, b.from_unit);
    EXPECT_EQ(b.current, 7);  // the last atom line

    const Molecule_Record& m = b.from_lines;
    EXPECT_EQ(m.Name, "water");
    EXPECT_EQ(m.N_Atoms, 3);
    EXPECT_EQ(m.Coordinate_Type, "C");
    EXPECT_FALSE(m.In_Crystal);
    EXPECT_FALSE(m.Orientation_Matrix_Set);
    EXPECT_TRUE(m.Connectivity_Set);  // every atom refers to earlier ones only
    EXPECT_EQ(m.Atom_Label[0], "O1");
    EXPECT_EQ(m.Atom_Species[1], "H");
    expect_vec(m.Atom_Coordinates[1], 0.9572f, 0.0f, 0.0f);
    EXPECT_EQ(m.Atom_Connectivity[1], (Vec3<int>{1, 0, 0}));
    EXPECT_FLOAT_EQ(m.Atom_Biso[0], 0.5f);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[0], 1.0f);
    EXPECT_FLOAT_EQ(m.Atom_Biso[1], 1.2f);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[1], 1.0f);
    // The blank line is skipped: the atom after it is the third.
    EXPECT_EQ(m.Atom_Label[2], "H2");
    expect_vec(m.Atom_Coordinates[2], -0.24f, 0.927f, 0.0f);
    EXPECT_FLOAT_EQ(m.Atom_Biso[2], 1.3f);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[2], 0.5f);
    EXPECT_EQ(m.Atom_Connectivity[2], (Vec3<int>{1, 2, 0}));
}

// Blank lines among the atom lines (empty, blanks only, a tab, several, before the first atom,
// after a code line) are no atoms: every atom of the count is read, none is invented at the
// origin, and the line left for the next call is the last atom's.
TEST_F(Read_Molecule_Test, blank_lines_between_atoms_are_skipped) {
    struct Case { const char* what; Lines lines; int last_line; };
    const Case cases[] = {
        {"one empty line", {"MOLE 3 bl C", "C1 C 0 0 0", "", "C2 C 1.5 0 0", "C3 C 2 1 0"}, 5},
        {"blanks and a tab", {"MOLE 3 bl C", "C1 C 0 0 0", "   ", "C2 C 1.5 0 0", "\t", "C3 C 2 1 0"}, 6},
        {"before the first atom", {"MOLE 3 bl C", "", "", "C1 C 0 0 0", "C2 C 1.5 0 0", "C3 C 2 1 0"}, 6},
        {"after a code line", {"MOLE 3 bl C", "C1 C 0 0 0 VARY", "1 1 1", "", "C2 C 1.5 0 0", "C3 C 2 1 0"}, 6},
    };
    for (const Case& c : cases) {
        const Both b = read_both(c.lines);
        ASSERT_FALSE(b.lines_error) << c.what << ": " << b.lines_message;
        ASSERT_FALSE(b.unit_error) << c.what << ": " << b.unit_message;
        EXPECT_EQ(b.from_lines, b.from_unit) << c.what;
        EXPECT_EQ(b.current, c.last_line) << c.what;
        const Molecule_Record& m = b.from_lines;
        ASSERT_EQ(m.N_Atoms, 3) << c.what;
        EXPECT_EQ(m.Atom_Label[0], "C1") << c.what;
        EXPECT_EQ(m.Atom_Label[1], "C2") << c.what;
        EXPECT_EQ(m.Atom_Label[2], "C3") << c.what;
        expect_vec(m.Atom_Coordinates[1], 1.5f, 0, 0);
        expect_vec(m.Atom_Coordinates[2], 2, 1, 0);
    }
    // A block whose lines run out after blank lines still fails as one cut short.
    const Both b = read_both({"MOLE 3 bl C", "C1 C 0 0 0", "", "C2 C 1.5 0 0", ""});
    EXPECT_TRUE(b.lines_error);
    EXPECT_EQ(b.lines_message, "Error reading Molecule information!");
    EXPECT_EQ(b.unit_message, b.lines_message);
}

// The name is kept to the length of its field: names that differ after 20 characters stay
// apart, and a longer word is cut at the field's 80 characters.
TEST_F(Read_Molecule_Test, molecule_names_are_kept_whole) {
    const std::string eighty(80, 'n');
    struct Case { std::string header, name; };
    const Case cases[] = {
        {"MOLE 1 benzene_ring_molecule_A C", "benzene_ring_molecule_A"},
        {"MOLE 1 benzene_ring_molecule_B C", "benzene_ring_molecule_B"},
        {"MOLE 1 " + eighty + " C", eighty},
        {"MOLE 1 " + eighty + "xyz C", eighty},
    };
    for (const Case& c : cases) {
        const Both b = read_both({c.header, "C1 C 0 0 0"});
        ASSERT_FALSE(b.lines_error) << b.lines_message;
        ASSERT_FALSE(b.unit_error) << b.unit_message;
        EXPECT_EQ(b.from_lines.Name, c.name);
        EXPECT_EQ(b.from_unit.Name, c.name);
    }
}

TEST_F(Read_Molecule_Test, extended_fractional_block_with_tls_tensors_and_codes) {
    const Lines lines = {
        "MOLEX 2 \"ring A\" Fractional",
        "0.25 0.5 0.125   30 45 60  Euler TLS   ! centre, angles, types",
        "! codes next",
        "11 21 31 41 51 61",
        "0.01 0.02 0.03 0.004 0.005 0.006",
        "1 2 3 4 5 6",
        "1.1 1.2 1.3 1.4 1.5 1.6",
        "7 8 9 10 11 12",
        "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9",
        "-1 -2 -3 -4 -5 -6 -7 -8 -9",
        "C1 C 0.1 0.2 0.3 0 0 0 2.0 0.9 vary",
        "! codes of C1",
        "71 81 91 101 111",
        "C2 C 0.2 0.3 0.4 VARY",
        "1 2 3",
    };
    const Both b = read_both(lines);
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    ASSERT_FALSE(b.unit_error) << b.unit_message;
    EXPECT_EQ(b.from_lines, b.from_unit);
    EXPECT_EQ(b.current, 15);
    const Molecule_Record& m = b.from_lines;
    EXPECT_EQ(m.Name, "ring A");
    EXPECT_EQ(m.Coordinate_Type, "F");
    EXPECT_TRUE(m.In_Crystal);
    EXPECT_TRUE(m.Orientation_Matrix_Set);
    EXPECT_EQ(m.Angle_Type, "E");
    EXPECT_EQ(m.Thermal_Type, "TLS");
    expect_vec(m.Centre, 0.25f, 0.5f, 0.125f);
    expect_vec(m.Orientation, 30, 45, 60);
    expect_vec(m.Centre_Codes, 11, 21, 31);
    expect_vec(m.Orientation_Codes, 41, 51, 61);
    Mat3<float> expected;
    Orientation_Matrix_From_Angles("E", 30, 45, 60, expected);
    EXPECT_EQ(m.Orientation_Matrix, expected);
    EXPECT_FLOAT_EQ(m.T_Tensor[5], 0.006f);
    EXPECT_FLOAT_EQ(m.T_Codes[0], 1);
    EXPECT_FLOAT_EQ(m.L_Tensor[3], 1.4f);
    EXPECT_FLOAT_EQ(m.L_Codes[5], 12);
    // Row by row: the fourth number is S21.
    EXPECT_FLOAT_EQ(m.S_Tensor[0][1], 0.2f);
    EXPECT_FLOAT_EQ(m.S_Tensor[1][0], 0.4f);
    EXPECT_FLOAT_EQ(m.S_Tensor[2][2], 0.9f);
    EXPECT_FLOAT_EQ(m.S_Codes[2][0], -7);
    expect_vec(m.Atom_Coordinate_Codes[0], 71, 81, 91);
    EXPECT_FLOAT_EQ(m.Atom_Biso_Code[0], 101);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy_Code[0], 111);
    EXPECT_FLOAT_EQ(m.Atom_Biso[0], 2.0f);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[0], 0.9f);
    expect_vec(m.Atom_Coordinates[1], 0.2f, 0.3f, 0.4f);
    expect_vec(m.Atom_Coordinate_Codes[1], 1, 2, 3);
    EXPECT_FLOAT_EQ(m.Atom_Biso_Code[1], 0);
}

TEST_F(Read_Molecule_Test, extended_spherical_block_with_t_and_s_only) {
    const Lines lines = {
        "molex 2 tetra s",
        "0 0 0 10 20 30 polar T-S",
        "0 0 0 0 0 0",
        "0.01 0.02 0.03 0 0 0",
        "0 0 0 0 0 0",
        "1 0 0 0 1 0 0 0 1",
        "0 0 0 0 0 0 0 0 0",
        "P1 P 0 0 0",
        "O1 O 1.5 109.47 0",
    };
    const Both b = read_both(lines);
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    EXPECT_EQ(b.from_lines, b.from_unit);
    const Molecule_Record& m = b.from_lines;
    EXPECT_EQ(m.Coordinate_Type, "S");
    EXPECT_EQ(m.Angle_Type, "P");
    EXPECT_EQ(m.Thermal_Type, "T-S");
    EXPECT_FLOAT_EQ(m.T_Tensor[2], 0.03f);
    EXPECT_FLOAT_EQ(m.S_Tensor[1][1], 1.0f);
    Mat3<float> expected;
    Orientation_Matrix_From_Angles("P", 10, 20, 30, expected);
    EXPECT_EQ(m.Orientation_Matrix, expected);
    expect_vec(m.Atom_Coordinates[1], 1.5f, 109.47f, 0.0f);
}

// Each coordinate kind, in a plain and in an extended block, with a connectivity that also
// holds for a Z-matrix.
TEST_F(Read_Molecule_Test, four_coordinate_kinds_in_both_forms) {
    struct Kind {
        const char* word;
        const char* letter;
    };
    const Kind kinds[] = {{"Cartesian", "C"}, {"frac", "F"}, {"spherical", "S"}, {"z-matrix", "Z"}};
    for (const Kind& k : kinds) {
        for (const bool extended : {false, true}) {
            Lines lines = {std::string(extended ? "MOLEX" : "MOLE") + " 4 tetra " + k.word};
            if (extended) {
                lines.push_back("0.5 0.25 0.75  15 25 35  P NO");
                lines.push_back("0 0 0 1 2 3");
            }
            lines.push_back("P1 P 0 0 0");
            lines.push_back("O1 O 1.54 0 0 1");
            lines.push_back("O2 O 1.54 109.47 0 1 2");
            lines.push_back("O3 O 1.54 109.47 120 1 2 3 0.8 0.75");
            const Both b = read_both(lines);
            const std::string what = std::string(k.word) + (extended ? " extended" : " plain");
            ASSERT_FALSE(b.lines_error) << what << ": " << b.lines_message;
            ASSERT_FALSE(b.unit_error) << what << ": " << b.unit_message;
            EXPECT_EQ(b.from_lines, b.from_unit) << what;
            EXPECT_EQ(b.current, static_cast<int>(lines.size())) << what;
            const Molecule_Record& m = b.from_lines;
            EXPECT_EQ(m.Coordinate_Type, k.letter) << what;
            EXPECT_EQ(m.In_Crystal, extended) << what;
            EXPECT_EQ(m.Orientation_Matrix_Set, extended) << what;
            EXPECT_TRUE(m.Connectivity_Set) << what;
            expect_vec(m.Atom_Coordinates[3], 1.54f, 109.47f, 120.0f);
            EXPECT_EQ(m.Atom_Connectivity[3], (Vec3<int>{1, 2, 3})) << what;
            EXPECT_FLOAT_EQ(m.Atom_Biso[3], 0.8f);
            EXPECT_FLOAT_EQ(m.Atom_Occupancy[3], 0.75f);
            if (extended) {
                expect_vec(m.Centre, 0.5f, 0.25f, 0.75f);
                expect_vec(m.Orientation_Codes, 1, 2, 3);
            }
        }
    }
}

TEST_F(Read_Molecule_Test, angle_and_thermal_type_words) {
    struct Case {
        const char* angle;
        const char* thermal;
        const char* angle_type;
        const char* thermal_type;
        int lines_after_codes;
    };
    const Case cases[] = {
        {"polar", "NO", "P", "NO", 0}, {"Euler", "t--", "E", "T--", 2},
        {"e", "-L-", "E", "-L-", 2},    {"X", "notls", "P", "NOT", 0},
    };
    for (const Case& c : cases) {
        Lines lines = {"MOLEX 1 m C", std::string("0 0 0 0 0 0 ") + c.angle + " " + c.thermal, "0 0 0 0 0 0"};
        for (int k = 0; k < c.lines_after_codes; ++k) lines.push_back("0 0 0 0 0 0");
        lines.push_back("C1 C 0 0 0");
        const Both b = read_both(lines);
        ASSERT_FALSE(b.lines_error) << c.angle << " " << b.lines_message;
        EXPECT_EQ(b.from_lines.Angle_Type, c.angle_type) << c.angle;
        EXPECT_EQ(b.from_lines.Thermal_Type, c.thermal_type) << c.thermal;
        EXPECT_EQ(b.from_lines.Atom_Label[0], "C1") << c.thermal;
        EXPECT_EQ(b.from_lines, b.from_unit);
    }
}

TEST_F(Read_Molecule_Test, zmatrix_torsions_and_references) {
    const Lines lines = {
        "MOLE 5 chain Z",
        "C1 C 0 0 0",
        "C2 C 1.54 0 0 0 0 0",
        "C3 C 1.54 109.5 0 2 1 0",
        "C4 C 1.54 109.5 190 3 2 1",
        "C5 C 1.54 109.5 -550 4 3 2",
    };
    const Both b = read_both(lines);
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    ASSERT_FALSE(b.unit_error) << b.unit_message;
    EXPECT_EQ(b.from_lines, b.from_unit);
    const Molecule_Record& m = b.from_lines;
    EXPECT_TRUE(m.Connectivity_Set);
    EXPECT_EQ(m.Atom_Connectivity[1], (Vec3<int>{1, 0, 0}));  // the second atom refers to the first
    EXPECT_FLOAT_EQ(m.Atom_Coordinates[3][2], -170.0f);
    EXPECT_FLOAT_EQ(m.Atom_Coordinates[4][2], -190.0f);  // one step only
    EXPECT_EQ(m.Atom_Connectivity[4], (Vec3<int>{4, 3, 2}));

    const Lines large = {"MOLE 2 m Z", "A1 C 0 0 0", "A2 C 1 0 550"};
    const Both c = read_both(large);
    ASSERT_FALSE(c.lines_error);
    EXPECT_FLOAT_EQ(c.from_lines.Atom_Coordinates[1][2], 190.0f);
    EXPECT_FLOAT_EQ(c.from_unit.Atom_Coordinates[1][2], 190.0f);
}

TEST_F(Read_Molecule_Test, cartesian_references_that_break_the_rule_only_clear_connectivity) {
    for (const char* atom3 : {"C3 C 1 1 0 3 1 0", "C3 C 1 1 0 4 1 0", "C3 C 1 1 0 1 0 0", "C3 C 1 1 0 -1 2 0"}) {
        const Lines lines = {"MOLE 3 m C", "C1 C 0 0 0", "C2 C 1 0 0 1", atom3};
        const Both b = read_both(lines);
        ASSERT_FALSE(b.lines_error) << atom3;
        EXPECT_FALSE(b.from_lines.Connectivity_Set) << atom3;
        EXPECT_FALSE(b.from_unit.Connectivity_Set) << atom3;
    }
}

TEST_F(Read_Molecule_Test, a_second_call_finds_the_next_block) {
    const Lines lines = {"MOLE 1 first C", "A1 C 0 0 0", "ATOM 0", "MOLE 1 second Z", "B1 O 0 0 0"};
    int current = 1;
    Molecule_Record m;
    Read_Molecule(lines, current, 5, m);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(m.Name, "first");
    EXPECT_EQ(current, 2);
    ++current;
    Read_Molecule(lines, current, 5, m);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(m.Name, "second");
    EXPECT_EQ(current, 5);
    ++current;
    Read_Molecule(lines, current, 5, m);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message, "Not found Molecule");
    EXPECT_EQ(current, 6);
    EXPECT_EQ(m, Molecule_Record{});

    // The last line bounds the search, and a last line beyond the array is the array's end.
    current = 1;
    Read_Molecule(lines, current, 3, m);
    ASSERT_FALSE(Molecule_Error);
    current = 3;
    Read_Molecule(lines, current, 4, m);  // the header is the last line: no atom line follows
    EXPECT_EQ(Molecule_Error_Message, "Error reading Molecule information!");
    EXPECT_EQ(current, 5);
    current = 4;
    Read_Molecule(lines, current, 1000, m);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(m.Name, "second");
    current = -7;
    Read_Molecule(lines, current, 1000, m);
    EXPECT_EQ(m.Name, "first");
}

TEST_F(Read_Molecule_Test, an_earlier_error_is_cleared_on_entry) {
    Set_Molecule_Error("left over");
    const Both b = read_both({"MOLE 1 m C", "A C 0 0 0"});
    EXPECT_FALSE(b.lines_error);
    EXPECT_FALSE(b.unit_error);
}

// Malformed blocks: message of each reader, the line the array reader stopped at, and what
// the molecule holds after the failure.
TEST_F(Read_Molecule_Test, malformed_blocks) {
    struct Case {
        const char* what;
        Lines lines;
        const char* lines_message;  // the unit reader's differs only where given below
        const char* unit_message;
        int stop_line;
        int atoms_sized;
    };
    const char* header_lines = "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found!";
    const char* header_unit = "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file!";
    const char* ran_out = "Error reading Molecule information!";
    const char* position = "Error reading the position and angles of the molecule: m";
    const Case cases[] = {
        {"empty", {}, "Not found Molecule", "Molecule not found in file!", 1, 0},
        {"no header", {"ATOM 3", "MOL 2 m C"}, "Not found Molecule", "Molecule not found in file!", 3, 0},
        {"three words", {"MOLE 2 m"}, header_lines, header_unit, 1, 0},
        {"five words", {"MOLE 2 m C extra", "A C"}, header_lines, header_unit, 1, 0},
        {"eleven words", {"MOLE 2 m C 1 2 3 4 5 6 7 8"}, header_lines, header_unit, 1, 0},
        {"zero atoms", {"MOLE 0 m C ! none"}, "Error reading the number of atoms in a molecule: MOLE 0 m C", nullptr, 1, 0},
        {"junk count", {"MOLE two m C"}, "Error reading the number of atoms in a molecule: MOLE two m C", nullptr, 1, 0},
        {"real count", {"MOLE 2.5 m C"}, "Error reading the number of atoms in a molecule: MOLE 2.5 m C", nullptr, 1, 0},
        {"count overflow", {"MOLE 99999999999 m C"}, "Error reading the number of atoms in a molecule: MOLE 99999999999 m C", nullptr, 1, 0},
        {"unknown type", {"MOLE 2 m quartz", "A C"}, "Coordinates Type for Molecule Unknown!", nullptr, 1, 2},
        {"truncated atoms", {"MOLE 3 m C", "A1 C 0 0 0", "A2 C 1 0 0"}, ran_out, nullptr, 4, 3},
        {"truncated position", {"MOLEX 1 m C", "! only a comment"}, ran_out, nullptr, 3, 1},
        {"position of seven words", {"MOLEX 1 m C", "0 0 0 0 0 0 P"}, position, nullptr, 2, 1},
        {"position with junk", {"MOLEX 1 m C", "0 x 0 0 0 0 P NO"}, position, nullptr, 2, 1},
        {"five codes", {"MOLEX 1 m C", "0 0 0 0 0 0 P NO", "1 2 3 4 5"}, position, nullptr, 3, 1},
        {"eleven codes", {"MOLEX 1 m C", "0 0 0 0 0 0 P NO", "1 2 3 4 5 6 7 8 9 10 11"}, position, nullptr, 3, 1},
        {"codes missing", {"MOLEX 1 m C", "0 0 0 0 0 0 P NO"}, ran_out, nullptr, 3, 1},
        {"short T", {"MOLEX 1 m C", "0 0 0 0 0 0 P T", "0 0 0 0 0 0", "1 2 3 4 5"},
         "Error reading the tensor T of the molecule: m", nullptr, 4, 1},
        {"short T codes", {"MOLEX 1 m C", "0 0 0 0 0 0 P T", "0 0 0 0 0 0", "1 2 3 4 5 6", "1"},
         "Error reading the codes of tensor T of the molecule: m", nullptr, 5, 1},
        {"short L", {"MOLEX 1 m C", "0 0 0 0 0 0 P -L", "0 0 0 0 0 0", "1 2 3 4 5 6 7"},
         "Error reading the tensor L of the molecule: m", nullptr, 4, 1},
        {"short L codes", {"MOLEX 1 m C", "0 0 0 0 0 0 P -L", "0 0 0 0 0 0", "1 2 3 4 5 6", ""},
         "Error reading the codes of the tensor L of the molecule: m", nullptr, 5, 1},
        {"short S", {"MOLEX 1 m C", "0 0 0 0 0 0 P --S", "0 0 0 0 0 0", "1 2 3 4 5 6 7 8"},
         "Error reading the tensor S of the molecule: m", nullptr, 4, 1},
        {"S codes missing", {"MOLEX 1 m C", "0 0 0 0 0 0 P --S", "0 0 0 0 0 0", "1 2 3 4 5 6 7 8 9"}, ran_out,
         nullptr, 5, 1},
        {"bad S codes", {"MOLEX 1 m C", "0 0 0 0 0 0 P --S", "0 0 0 0 0 0", "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9 10"},
         "Error reading the code of tensor S of the molecule: m", nullptr, 5, 1},
        {"VARY alone", {"MOLE 1 m C", "A1 C VARY"}, "Error reading Molecule information (II)!", nullptr, 2, 1},
        {"nine numbers", {"MOLE 1 m C", "A1 C 1 2 3 0 0 0 0.5 1 9"}, "Error reading the atoms in the molecule: m",
         nullptr, 2, 1},
        {"twenty numbers", {"MOLE 1 m C", "A1 C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},
         "Error reading the atoms in the molecule: m", nullptr, 2, 1},
        {"more words than the word list", {"MOLE 1 m C", "A1 C 1 2 3 4 5 6 7 8 9 10 VARY", "1 2 3"},
         "Error reading the atoms in the molecule: m", nullptr, 2, 1},
        // A word among the numbers that is no number: refused with the line, never read as 0.
        {"coordinate written as a fraction", {"MOLE 1 m F", "C1 C 1/2 0.25 0.30"},
         "Error reading the atoms in the molecule: m, a value that is no number in: C1 C 1/2 0.25 0.30", nullptr, 2, 1},
        {"decimal commas", {"MOLE 1 m F", "C1 C 0,5 0,25 0,30"},
         "Error reading the atoms in the molecule: m, a value that is no number in: C1 C 0,5 0,25 0,30", nullptr, 2, 1},
        {"Biso with a decimal comma", {"MOLE 1 m C", "C1 C 0.5 0.25 0.30 0 0 0 1,5 1"},
         "Error reading the atoms in the molecule: m, a value that is no number in: C1 C 0.5 0.25 0.30 0 0 0 1,5 1",
         nullptr, 2, 1},
        {"su without its closing parenthesis", {"MOLE 1 m F", "C1 C 0.1234(5 0.2 0.3"},
         "Error reading the atoms in the molecule: m, a value that is no number in: C1 C 0.1234(5 0.2 0.3", nullptr, 2, 1},
        {"text after the su", {"MOLE 1 m F", "C1 C 0.1(2)x 0.2 0.3 vary", "1 1 1"},
         "Error reading the atoms in the molecule: m, a value that is no number in: C1 C 0.1(2)x 0.2 0.3 vary", nullptr, 2,
         1},
        {"coordinate beyond single precision", {"MOLE 1 m C", "A1 C 0 2E99 0"},
         "Error reading the atoms in the molecule: m", nullptr, 2, 1},
        {"position beyond single precision", {"MOLEX 1 m C", "0 0 1E60 0 0 0 P NO"}, position, nullptr, 2, 1},
        {"tensor beyond single precision", {"MOLEX 1 m C", "0 0 0 0 0 0 P T", "0 0 0 0 0 0", "1 2 3 4E50 5 6"},
         "Error reading the tensor T of the molecule: m", nullptr, 4, 1},
        {"four codes", {"MOLE 1 m C", "A1 C 0 0 0 vary", "1 2 3 4"},
         "Error reading the refinement codes of atoms in the molecule: m", nullptr, 3, 1},
        {"codes line missing", {"MOLE 1 m C", "A1 C 0 0 0 VARY", "! no codes"},
         "Error reading the refinement codes of atoms in the molecule: m", nullptr, 4, 1},
        {"Z third atom without N2", {"MOLE 3 m Z", "A C", "B C 1", "C C 1 90 0 1 0 0"},
         "The Z-matrix connectivity is wrong: 1 90 0 1 0 0", nullptr, 4, 3},
        {"Z fourth atom refers to itself", {"MOLE 4 m Z", "A C", "B C 1", "C C 1 90 0 2 1", "D C 1 90 60 4 2 1"},
         "The Z-matrix connectivity is wrong: 1 90 60 4 2 1", nullptr, 5, 4},
        {"Z fourth atom without N3", {"MOLE 4 m Z", "A C", "B C 1", "C C 1 90 0 2 1", "D C 1 90 60 3 2 VARY", "1 2 3"},
         "The Z-matrix connectivity is wrong: 1 90 60 3 2", nullptr, 5, 4},
        {"Z negative reference", {"MOLE 3 m Z", "A C", "B C 1", "C C 1 90 0 -1 1 0"},
         "The Z-matrix connectivity is wrong: 1 90 0 -1 1 0", nullptr, 4, 3},
        {"Z first atom with a reference", {"MOLE 2 m Z", "A C 0 0 0 1"},
         "The Z-matrix connectivity is wrong: 0 0 0 1", nullptr, 2, 2},
    };
    for (const Case& c : cases) {
        const Both b = read_both(c.lines);
        EXPECT_TRUE(b.lines_error) << c.what;
        EXPECT_TRUE(b.unit_error) << c.what;
        EXPECT_EQ(b.lines_message, c.lines_message) << c.what;
        EXPECT_EQ(b.unit_message, c.unit_message ? c.unit_message : c.lines_message) << c.what;
        EXPECT_EQ(b.current, c.stop_line) << c.what;
        EXPECT_EQ(b.from_lines.N_Atoms, c.atoms_sized) << c.what;
        EXPECT_EQ(b.from_lines, b.from_unit) << c.what;
    }
}

TEST_F(Read_Molecule_Test, truncated_block_keeps_the_atoms_read) {
    const Both b = read_both({"MOLE 3 m C", "A1 C 0 0 0", "A2 O 1 0 0"});
    ASSERT_TRUE(b.lines_error);
    EXPECT_EQ(b.from_lines.Name, "m");
    EXPECT_EQ(b.from_lines.Atom_Label[1], "A2");
    EXPECT_TRUE(b.from_lines.Atom_Label[2].empty());
}

// A block short of its count followed by the next molecule: the next header is no atom of the
// first block, which fails there as one that ran out of lines.
TEST_F(Read_Molecule_Test, truncated_block_stops_at_the_next_header) {
    const Lines lines = {"MOLE 3 m C", "A1 C 0 0 0", "A2 O 1 0 0", "molecule 2 n C", "B1 N 0 0 0", "B2 N 1.1 0 0"};
    const Both b = read_both(lines);
    ASSERT_TRUE(b.lines_error);
    ASSERT_TRUE(b.unit_error);
    EXPECT_EQ(b.lines_message, "Error reading Molecule information!");
    EXPECT_EQ(b.unit_message, b.lines_message);
    EXPECT_EQ(b.current, 4);
    EXPECT_EQ(b.from_lines.Atom_Label[1], "A2");
    EXPECT_TRUE(b.from_lines.Atom_Label[2].empty());
    EXPECT_EQ(b.from_lines, b.from_unit);
}

// Tabs separate words as blanks do: a tab-separated block reads as the same block with blanks,
// not as atoms whose label is the whole line and whose coordinates are zero.
TEST_F(Read_Molecule_Test, tabs_separate_words_as_blanks_do) {
    const Lines blanks = {"MOLEX 2 w C", "0.1 0.2 0.3 10 20 30 E NO", "1 0 0 0 0 0",
                          "O1 O 0 0 0.5 0 0 0 1.5 vary", "0 0 1", "H1 H 0.96 0.2 0.3 1 0 0"};
    Lines tabs;
    for (std::string line : blanks) {
        std::replace(line.begin(), line.end(), ' ', '\t');
        tabs.push_back("\t" + line);
    }
    const Both a = read_both(blanks), b = read_both(tabs);
    ASSERT_FALSE(a.lines_error) << a.lines_message;
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    ASSERT_FALSE(b.unit_error) << b.unit_message;
    EXPECT_EQ(b.from_lines, a.from_lines);
    EXPECT_EQ(b.from_unit, a.from_unit);
    EXPECT_EQ(b.from_lines.Atom_Label[1], "H1");
    expect_vec(b.from_lines.Atom_Coordinates[1], 0.96f, 0.2f, 0.3f);
}

// Numbers written with their su read as their values, as an LMK atom line reads them; a line
// longer than any working width is read whole, so a number across column 150 keeps its digits.
TEST_F(Read_Molecule_Test, numbers_with_su_and_long_lines) {
    const std::string long_atom = "C3 C" + std::string(137, ' ') + "0.1 0.2 0.345678";
    ASSERT_EQ(long_atom.find("0.345678"), 149u);  // column 150 is the number's first digit
    const Both b = read_both({"MOLE 3 m F", "C1 C 0.1234(5) 0.2000(4) 0.3000(6)",
                              "C2 C 0.5 0.25 -0.30 0 0 0 1.52(3) 0.75(12) vary", "1 1 0", long_atom});
    ASSERT_FALSE(b.lines_error) << b.lines_message;
    ASSERT_FALSE(b.unit_error) << b.unit_message;
    EXPECT_EQ(b.from_lines, b.from_unit);
    const Molecule_Record& m = b.from_lines;
    expect_vec(m.Atom_Coordinates[0], 0.1234f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(m.Atom_Biso[0], 0.5f);
    expect_vec(m.Atom_Coordinates[1], 0.5f, 0.25f, -0.3f);
    EXPECT_FLOAT_EQ(m.Atom_Biso[1], 1.52f);
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[1], 0.75f);
    expect_vec(m.Atom_Coordinate_Codes[1], 1, 1, 0);
    expect_vec(m.Atom_Coordinates[2], 0.1f, 0.2f, 0.345678f);
}

TEST_F(Read_Molecule_Test, a_huge_count_never_claims_memory_beyond_the_lines_read) {
    const Both b = read_both({"MOLE 2000000000 big C", "A1 C 0 0 0", "A2 O 1 0 0"});
    ASSERT_TRUE(b.lines_error);
    EXPECT_EQ(b.lines_message, "Error reading Molecule information!");
    EXPECT_EQ(b.from_lines.N_Atoms, Max_Presized_Atoms);
    EXPECT_EQ(b.from_lines.Atom_Connectivity.size(), static_cast<std::size_t>(Max_Presized_Atoms));
    EXPECT_EQ(b.from_lines.Atom_Label[1], "A2");
    EXPECT_EQ(b.from_lines, b.from_unit);
}

TEST_F(Read_Molecule_Test, a_block_beyond_the_presized_count_is_read_whole) {
    const int n = Max_Presized_Atoms + 3;
    Lines lines = {"MOLE " + std::to_string(n) + " big C"};
    for (int i = 1; i <= n; ++i) lines.push_back("A" + std::to_string(i) + " C " + std::to_string(i) + " 0 0");
    int current = 1;
    Molecule_Record m;
    Read_Molecule(lines, current, static_cast<int>(lines.size()), m);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(m.N_Atoms, n);
    EXPECT_EQ(m.Atom_Occupancy.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(m.Atom_Label[static_cast<std::size_t>(n - 1)], "A" + std::to_string(n));
    EXPECT_FLOAT_EQ(m.Atom_Coordinates[static_cast<std::size_t>(n - 1)][0], static_cast<float>(n));
    EXPECT_FLOAT_EQ(m.Atom_Occupancy[static_cast<std::size_t>(n - 1)], 1.0f);
}

}  // namespace
