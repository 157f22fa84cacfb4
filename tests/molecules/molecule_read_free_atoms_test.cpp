// Free-atom block reader: atom lines by their count of numbers, codes lines, and a table of
// malformed blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/molecules/molecule_read.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Atom_Lists::Site_Atom_Type;
using Lines = std::vector<std::string>;

class Read_Free_Atoms_Test : public ::testing::Test {
protected:
    void SetUp() override { Clear_Molecule_Error(); }
    void TearDown() override {
        if (unit_ > 0) runtime::Close(unit_);
        Clear_Molecule_Error();
    }

    // Opens a scratch file of the lines on a free unit.
    int open(const Lines& lines) {
        if (unit_ > 0) runtime::Close(unit_);
        const auto path = scratch_.path() / "atoms.txt";
        {
            std::ofstream out(path);
            for (const auto& l : lines) out << l << "\n";
        }
        unit_ = runtime::Free_Unit();
        EXPECT_TRUE(runtime::Open(unit_, path.string()).ok());
        return unit_;
    }

    // The atoms array as Reset_Molecular_Crystal leaves it.
    static std::vector<Site_Atom_Type> defaults(int n) {
        std::vector<Site_Atom_Type> atoms(static_cast<std::size_t>(n));
        for (auto& a : atoms) LTMD_Atom_Lists::Set_Atom_Defaults(a);
        return atoms;
    }

    test_support::Scratch_Directory scratch_{"molecule_free_atoms"};
    int unit_ = 0;
};

TEST_F(Read_Free_Atoms_Test, atoms_by_count_of_numbers_and_codes) {
    const int unit = open({
        "TITLE passed over",
        "  atoms 5  ! free atoms",
        "Fe12345 FE3+ 0.1 0.2 0.3",
        "O1 O 0.25 0.5 0.125 0.5 1.0",
        "Fe12346_twenty_chars_cut FE 0.7 0.8 0.9",
        "N1 N 0.1 0.2 0.3 0.9 vary 1 2",
        "! codes of N1",
        "   ! and another comment",
        "11 21 31 41 51",
        "S1 S 0.3 0.2 0.1 1.5 0.25 9.75 8.5 VARY",
        "1 2 3",
        "NEXT line after the block",
    });
    auto atoms = defaults(6);
    atoms[0].Scatt_Symbol = "FE3";
    atoms[5].Label = "untouched";
    int n = -1;
    Read_Free_Atom_Block(unit, atoms, n);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(n, 5);

    EXPECT_EQ(atoms[0].Label, "Fe12345");
    EXPECT_EQ(atoms[0].Chem_Symbol, "FE");
    EXPECT_EQ(atoms[0].Scatt_Symbol, "FE3");  // no other field is touched
    EXPECT_EQ(atoms[0].X, (Vec3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(atoms[0].Biso, 0.0f);
    EXPECT_FLOAT_EQ(atoms[0].Occ, 1.0f);

    EXPECT_EQ(atoms[1].X, (Vec3<float>{0.25f, 0.5f, 0.125f}));
    EXPECT_FLOAT_EQ(atoms[1].Biso, 0.5f);
    EXPECT_FLOAT_EQ(atoms[1].Occ, 1.0f);

    EXPECT_EQ(atoms[2].Label, "Fe12346_twenty_chars");  // the label field's 20 characters
    EXPECT_EQ(atoms[2].X, (Vec3<float>{0.7f, 0.8f, 0.9f}));

    EXPECT_FLOAT_EQ(atoms[3].Biso, 0.9f);
    EXPECT_FLOAT_EQ(atoms[3].Occ, 1.0f);  // the numbers after VARY are not read
    EXPECT_EQ(atoms[3].X_Mul, (Vec3<float>{11, 21, 31}));
    EXPECT_FLOAT_EQ(atoms[3].Biso_Mul, 41);
    EXPECT_FLOAT_EQ(atoms[3].Occ_Mul, 51);
    EXPECT_EQ(atoms[3].X_Code, (Vec3<int>{}));

    // Numbers beyond the fifth are ignored.
    EXPECT_FLOAT_EQ(atoms[4].Biso, 1.5f);
    EXPECT_FLOAT_EQ(atoms[4].Occ, 0.25f);
    EXPECT_EQ(atoms[4].X_Mul, (Vec3<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(atoms[4].Biso_Mul, 0);

    EXPECT_EQ(atoms[5].Label, "untouched");
    std::string next;
    ASSERT_TRUE(runtime::Read_Line(unit, next).ok());
    EXPECT_EQ(next, "NEXT line after the block");
}

TEST_F(Read_Free_Atoms_Test, a_count_of_zero_reads_no_atom_line) {
    const int unit = open({"ATOM 0", "O1 O 0 0 0"});
    std::vector<Site_Atom_Type> none;
    int n = -1;
    Read_Free_Atom_Block(unit, none, n);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(n, 0);
    std::string next;
    ASSERT_TRUE(runtime::Read_Line(unit, next).ok());
    EXPECT_EQ(next, "O1 O 0 0 0");
}

// Numbers written with their su give the su as an LMK atom line does; a line of any length is
// read whole (an 87-column line ending 0.345678 crossed the 80-column working width); the
// numbers end at a "!".
TEST_F(Read_Free_Atoms_Test, numbers_with_su_and_long_lines) {
    const std::string long_atom = "O3 O" + std::string(67, ' ') + "0.1 0.2 0.345678";
    ASSERT_EQ(long_atom.size(), 87u);
    const int unit = open({"ATOM 4", "O1 O 0.1234(5) 0.25 -0.3000(12) 1.2(1) 0.5(2)", "O2 O 0.5 0.5 0.5 ! on the centre",
                           long_atom, "O4 O 0.1 0.2 0.3 0.8 1 7.5 junk beyond the fifth number"});
    auto atoms = defaults(4);
    int n = 0;
    Read_Free_Atom_Block(unit, atoms, n);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_EQ(n, 4);
    EXPECT_EQ(atoms[0].X, (Vec3<float>{0.1234f, 0.25f, -0.3f}));
    EXPECT_FLOAT_EQ(atoms[0].X_Std[0], 0.0005f);
    EXPECT_FLOAT_EQ(atoms[0].X_Std[1], 0.0f);
    EXPECT_FLOAT_EQ(atoms[0].X_Std[2], 0.0012f);
    EXPECT_FLOAT_EQ(atoms[0].Biso, 1.2f);
    EXPECT_FLOAT_EQ(atoms[0].Biso_Std, 0.1f);
    EXPECT_FLOAT_EQ(atoms[0].Occ, 0.5f);
    EXPECT_FLOAT_EQ(atoms[0].Occ_Std, 0.2f);
    EXPECT_EQ(atoms[1].X, (Vec3<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(atoms[1].Biso, 0.0f);
    EXPECT_EQ(atoms[2].X, (Vec3<float>{0.1f, 0.2f, 0.345678f}));
    EXPECT_FLOAT_EQ(atoms[3].Occ, 1.0f);
}

TEST_F(Read_Free_Atoms_Test, tabs_separate_words_as_blanks_do) {
    const int unit = open({"ATOM\t1", "Cl1\tCl\t0.1\t0.2\t0.3\t1.2 vary", "\t1\t1\t0"});
    std::vector<Site_Atom_Type> atoms = defaults(1);
    int n = 0;
    Read_Free_Atom_Block(unit, atoms, n);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_EQ(n, 1);
    EXPECT_EQ(atoms[0].Label, "Cl1");
    EXPECT_EQ(atoms[0].Chem_Symbol, "Cl");
    EXPECT_EQ(atoms[0].X, (Vec3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(atoms[0].Biso, 1.2f);
    EXPECT_EQ(atoms[0].X_Mul, (Vec3<float>{1.0f, 1.0f, 0.0f}));
}

TEST_F(Read_Free_Atoms_Test, malformed_blocks) {
    struct Case {
        const char* what;
        Lines lines;
        int room;
        const char* message;
        int count;  // number of free atoms after the failure
    };
    const Case cases[] = {
        {"empty file", {}, 4, "Atoms Information not found in file!", 0},
        {"missing header", {"MOLE 2 m C", "A C 0 0 0"}, 4, "Atoms Information not found in file!", 0},
        {"header alone", {"ATOM"}, 4, "Number of Free atoms not found in file!", 0},
        {"two numbers", {"ATOM 4 5"}, 4, "Number of Free atoms not found in file!", 0},
        {"junk count", {"ATOM four"}, 4, "Number of Free atoms not found in file!", 0},
        {"negative count", {"ATOM -2", "O1 O 0 0 0"}, 4, "Number of Free atoms not found in file!", 0},
        {"oversized count", {"ATOM 3", "O1 O 0 0 0", "O2 O 0 0 0", "O3 O 0 0 0"}, 2,
         "The number of free atoms in the file, 3, exceeds the room of the atom list, 2", 0},
        {"truncated", {"ATOM 3", "O1 O 0 0 0", "O2 O 0 0 0"}, 4, "Free atoms Information was incomplete", 3},
        {"codes line missing", {"ATOM 1", "O1 O 0 0 0 VARY", "! only a comment"}, 4,
         "Error reading the refinement codes of free atoms", 1},
        {"four codes", {"ATOM 1", "O1 O 0 0 0 VARY", "1 2 3 4"}, 4, "Error reading the refinement codes of free atoms", 1},
        {"six codes", {"ATOM 1", "O1 O 0 0 0 VARY", "1 2 3 4 5 6"}, 4, "Error reading the refinement codes of free atoms", 1},
        {"junk codes", {"ATOM 1", "O1 O 0 0 0 VARY", "x y z"}, 4, "Error reading the refinement codes of free atoms", 1},
        // A word among the numbers that is no number: refused with the line, never read as 0.
        {"coordinate written as a fraction", {"ATOM 2", "O1 O 1/2 0.25 0.30 1.2", "O2 O 0 0 0"}, 4,
         "Error reading the free atom: O1, a value that is no number in: O1 O 1/2 0.25 0.30 1.2", 2},
        {"Biso with a decimal comma", {"ATOM 1", "  O1 O 0.5 0.25 0.30 1,2 1"}, 4,
         "Error reading the free atom: O1, a value that is no number in: O1 O 0.5 0.25 0.30 1,2 1", 1},
        {"su without its closing parenthesis", {"ATOM 1", "O1 O 0.1(2 0.25 0.30"}, 4,
         "Error reading the free atom: O1, a value that is no number in: O1 O 0.1(2 0.25 0.30", 1},
        {"coordinate beyond single precision", {"ATOM 2", "O1 O 0 1e39 0", "O2 O 0 0 0"}, 4,
         "Error reading the free atom: O1", 2},
        {"occupancy beyond single precision", {"ATOM 1", "O1 O 0 0 0 0.5 -2e45"}, 4, "Error reading the free atom: O1", 1},
        // Short of the three coordinates: refused, never stored at the origin.
        {"two coordinates", {"ATOM 3", "Fe1 FE 0.1 0.2 0.3", "O1 O 0.5 0.5", "O2 O 0 0 0"}, 4,
         "Error reading the free atom: O1, three coordinates are needed in: O1 O 0.5 0.5", 3},
        {"no coordinates", {"ATOM 1", "O1 O"}, 4, "Error reading the free atom: O1, three coordinates are needed in: O1 O", 1},
        {"two coordinates before VARY", {"ATOM 1", "O1 O 0.5 0.5 vary", "1 1 1"}, 4,
         "Error reading the free atom: O1, three coordinates are needed in: O1 O 0.5 0.5 vary", 1},
    };
    for (const Case& c : cases) {
        const int unit = open(c.lines);
        auto atoms = defaults(c.room);
        const auto before = atoms;
        int n = -1;
        Read_Free_Atom_Block(unit, atoms, n);
        EXPECT_TRUE(Molecule_Error) << c.what;
        EXPECT_EQ(Molecule_Error_Message, c.message) << c.what;
        EXPECT_EQ(n, c.count) << c.what;
        if (c.count == 0) {
            EXPECT_EQ(atoms, before) << c.what;
        }
    }
}

TEST_F(Read_Free_Atoms_Test, an_unconnected_unit_is_a_missing_block) {
    std::vector<Site_Atom_Type> atoms(1);
    int n = 7;
    Read_Free_Atom_Block(runtime::Free_Unit(), atoms, n);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message, "Atoms Information not found in file!");
    EXPECT_EQ(n, 0);
}

}  // namespace
