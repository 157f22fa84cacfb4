// The atom fragment (.enl): entries through their symmetry operators, centred on their
// centroid and framed; entries whose numbers are not atoms, operators or entries are refused;
// missing and one-line files change nothing; the scene rotations and their application.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "library/crystal/atom_lists_records.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"
#include "viewers/densitymaps/data/atom_fragment.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;

struct Fragment : ::testing::Test {
    test_support::Scratch_Directory dir{"densmap_fragment", true};
    void SetUp() override {
        Settings_Part().Fourier_Input_Data = {};
        Settings_Part().Map_View_State = {};
        Data_Part().Atom_Fragment = {};
        Settings_Part().Fourier_Input_Data.code_name = "frag";
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f}, Settings_Part().Fourier_Input_Data.cell);
        LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", Settings_Part().Fourier_Input_Data.space_group);
        LTMD_Atom_Lists::Allocate_Atom_List(2, Settings_Part().Fourier_Input_Data.atoms);
        Settings_Part().Fourier_Input_Data.atoms.Atom[0].X = {0.1f, 0.2f, 0.3f};
        Settings_Part().Fourier_Input_Data.atoms.Atom[1].X = {0.5f, 0.5f, 0.5f};
    }
    void TearDown() override {
        Settings_Part().Fourier_Input_Data = {};
        Settings_Part().Map_View_State = {};
        Data_Part().Atom_Fragment = {};
    }
    static void Write(const std::string& text) { std::ofstream("frag.enl") << text; }
    // The operator of P -1 that inverts.
    static int Inversion() {
        const auto& ops = Settings_Part().Fourier_Input_Data.space_group.SYMOP;
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (ops[i].Rotation[0][0] == -1) return int(i) + 1;
        return 0;
    }
};

TEST_F(Fragment, EntriesAreCentredOnTheirCentroidAndFramed) {
    Settings_State& settings = Settings_Part();
    const int inv = Inversion();
    ASSERT_GT(inv, 1);
    Write("! fragment title\n"
          "  1 1 2 2 3\n"
          "2 1 1 1\n"
          "1 " + std::to_string(inv) + " 1 1\n");
    Read_Fragment_File();
    const auto& f = Data_Part().Atom_Fragment;
    ASSERT_TRUE(f.fragment_loaded);
    ASSERT_EQ(f.atom_count, 3);
    EXPECT_EQ(f.entries[0].atom_number, 1);
    EXPECT_EQ(f.entries[0].link_count, 2);
    EXPECT_EQ(f.entries[0].links[1], 3);
    // The identity keeps the atom's coordinates, the inversion turns them.
    EXPECT_NEAR(f.fractional[0][2], 0.3f, 1e-6f);
    EXPECT_NEAR(f.fractional[2][0], -0.1f, 1e-6f);
    // Centroid of the Cartesian positions (orthogonal cell: x a, y b, z c).
    const std::array<double, 3> centroid = {(0.1 + 0.5 - 0.1) * 4 / 3, (0.2 + 0.5 - 0.2) * 5 / 3, (0.3 + 0.5 - 0.3) * 6 / 3};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[std::size_t(a)], centroid[std::size_t(a)], 1e-5);
        double sum = 0;
        for (const auto& p : f.cartesian) sum += p[std::size_t(a)];
        EXPECT_NEAR(sum, 0.0, 1e-5);
    }
    // The view box: the x and y extents widened by a fifth on each side.
    double x0 = 1e9, x1 = -1e9;
    for (const auto& p : f.cartesian) x0 = std::min<double>(x0, p[0]), x1 = std::max<double>(x1, p[0]);
    EXPECT_NEAR(settings.Map_View_State.view_box[0], x0 - 0.2 * (x1 - x0), 1e-5);
    EXPECT_NEAR(settings.Map_View_State.view_box[1], x1 + 0.2 * (x1 - x0), 1e-5);

    // Rotated by the mouse, then recentred: the unrotated positions come back.
    const auto before = f.cartesian;
    settings.Map_View_State.iso_mesh.rotation = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    Apply_Scene_Rotation();
    EXPECT_NEAR(f.cartesian[0][1], before[0][0], 1e-6f);   // R p with the rows as columns
    EXPECT_NEAR(f.cartesian[0][0], -before[0][1], 1e-6f);
    Recentre_Fragment();
    for (std::size_t e = 0; e < 3; ++e)
        for (std::size_t a = 0; a < 3; ++a) EXPECT_NEAR(f.cartesian[e][a], before[e][a], 1e-6f);
}

// An entry whose atom or operator is not in the input, or whose numbers cannot be read, refuses
// the whole file with a box naming its line, and the fragment read before stays; link counts
// and links beyond what the line or the file holds are clipped.
TEST_F(Fragment, NumbersOutsideTheListsAreRefused) {
    Data_State& data = Data_Part();
    const struct {
        const char* name;
        std::string line;
        std::string message;   // empty: read, with this atom number and link count
        int atom_number;
        int link_count;
    } rows[] = {
        {"atom 0", "0 1 0", "line 3: atom 0 is not in the input's atom list (1 to 2)", 0, 0},
        {"atom beyond the list", "3 1 0", "line 3: atom 3 is not in the input's atom list (1 to 2)", 0, 0},
        {"operator beyond the group", "1 9 0", "line 3: operator 9 is not one of the space group's (1 to 2)", 0, 0},
        {"operator 0", "1 0 0", "line 3: operator 0 is not one of the space group's (1 to 2)", 0, 0},
        {"junk", "one two three", "line 3: an atom number, an operator number and a link count are expected", 0, 0},
        {"links beyond 10", "1 1 12 1 1 1 1 1 1 1 1 1 1 1 1", "", 1, 10},
        {"link count beyond the numbers", "1 1 5 1", "", 1, 1},
        {"link to no entry", "1 1 2 1 7", "", 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        data.Atom_Fragment = {};
        LTMD_Messages::Recorded_Boxes.clear();
        if (!row.message.empty()) {
            Write("! title\n2 1 0\n");   // the fragment shown before
            Read_Fragment_File();
            ASSERT_TRUE(data.Atom_Fragment.fragment_loaded);
            Write("! title\n\n" + row.line + "\n");   // line 3, after a blank line
            Read_Fragment_File();
            ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "Fragment file frag.enl, " + row.message);
            // The fragment read before is kept whole.
            EXPECT_TRUE(data.Atom_Fragment.fragment_loaded);
            ASSERT_EQ(data.Atom_Fragment.atom_count, 1);
            EXPECT_EQ(data.Atom_Fragment.entries[0].atom_number, 2);
            continue;
        }
        Write("! title\n2 1 0\n" + row.line + "\n");
        Read_Fragment_File();
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        ASSERT_EQ(data.Atom_Fragment.atom_count, 2);
        EXPECT_EQ(data.Atom_Fragment.entries[1].atom_number, row.atom_number);
        EXPECT_EQ(data.Atom_Fragment.entries[1].link_count, row.link_count);
    }
    // More entry lines than the lines less one: the last is not read.
    Write("1 1 0\n2 1 0\n");
    Read_Fragment_File();
    ASSERT_EQ(data.Atom_Fragment.atom_count, 1);
    EXPECT_EQ(data.Atom_Fragment.entries[0].atom_number, 1);
}

// Blank lines and comments are no entries: a fragment of one atom with a blank last line, or a
// second comment, is that atom alone, centred on it; its box opens around it (2 angstrom on
// each side), so that the view has room for the atom's surface.
TEST_F(Fragment, OneAtomIsFramedAroundItselfWhateverBlankLinesFollow) {
    Settings_State& settings = Settings_Part();
    const char* const files[] = {
        "! fragment\n2 1 0\n",
        "! fragment\n2 1 0\n\n",
        "! fragment\n\n  \n2 1 0\n\n\n",
        "! fragment\n! a second comment\n2 1 0\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Data_Part().Atom_Fragment = {};
        Write(file);
        Read_Fragment_File();
        const auto& f = Data_Part().Atom_Fragment;
        ASSERT_TRUE(f.fragment_loaded);
        ASSERT_EQ(f.atom_count, 1);
        // Atom 2 at (0.5, 0.5, 0.5) of the 4 x 5 x 6 cell.
        EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[0], 2.0f, 1e-5f);
        EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[1], 2.5f, 1e-5f);
        EXPECT_NEAR(settings.Map_View_State.iso_mesh.centre[2], 3.0f, 1e-5f);
        EXPECT_EQ(settings.Map_View_State.view_box, (std::array<float, 4>{-2.0f, 2.0f, -2.0f, 2.0f}));
    }
}

TEST_F(Fragment, MissingOrOneLineFilesKeepTheOldFragment) {
    Data_State& data = Data_Part();
    data.Atom_Fragment.fragment_loaded = true;
    data.Atom_Fragment.atom_count = 7;
    Read_Fragment_File();  // no file
    EXPECT_TRUE(data.Atom_Fragment.fragment_loaded);
    EXPECT_EQ(data.Atom_Fragment.atom_count, 7);
    data.Atom_Fragment.fragment_loaded = false;
    Write("! only a title\n");
    Read_Fragment_File();
    EXPECT_FALSE(data.Atom_Fragment.fragment_loaded);
    EXPECT_EQ(data.Atom_Fragment.atom_count, 7);
}

TEST(Scene_Rotation, QuarterTurnsAboutEachAxis) {
    const struct {
        std::array<float, 3> (*turn)(float, const std::array<float, 3>&);
        std::array<float, 3> in, out;
    } rows[] = {
        {Scene_Rotate_Z, {1, 0, 0}, {0, -1, 0}},
        {Scene_Rotate_X, {0, 1, 0}, {0, 0, -1}},
        {Scene_Rotate_Y, {1, 0, 0}, {0, 0, 1}},
        {Scene_Rotate_Z, {0, 0, 2}, {0, 0, 2}},
    };
    for (const auto& row : rows) {
        const auto p = row.turn(90.0f, row.in);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(p[std::size_t(a)], row.out[std::size_t(a)], 1e-6f);
    }
    // A turn and its opposite cancel; lengths are kept.
    const auto q = Scene_Rotate_X(-33.0f, Scene_Rotate_X(33.0f, {0.3f, -1.2f, 2.0f}));
    EXPECT_NEAR(q[1], -1.2f, 1e-5f);
    EXPECT_NEAR(q[2], 2.0f, 1e-5f);
}

}  // namespace
