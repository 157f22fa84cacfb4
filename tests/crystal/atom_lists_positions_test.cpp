// Equivalent positions of atom lists in the conventional and primitive cells, with listings.
#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace LTMD_Atom_Lists;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
namespace fs = std::filesystem;

// One number serves both the report file and the routines that write to it; the two must agree for
// Output to see the listing.
constexpr int Unit = 74;

Symmetry_Group_Type Group(const char* symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

// Atoms are stored in the order given, and the tests rely on it when they index sites and labels.
Site_Atom_List_Type Atoms(std::initializer_list<std::pair<const char*, Vec3<float>>> atoms) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(int(atoms.size()), list);
    std::size_t i = 0;
    for (const auto& [label, x] : atoms) {
        list.Atom[i].Label = label;
        // The first two characters are taken as they are, so "O1" stays "O1"; a label of one
        // character such as "A" is simply kept whole.
        list.Atom[i].Chem_Symbol = std::string(label).substr(0, 2);
        list.Atom[i].X = x;
        ++i;
    }
    return list;
}

// The report is optional because only tests that compare a listing open a unit. The cell is a cube
// with an edge of 5 A, and the error flag is cleared around each test since one of them ends with
// it set.
class Positions : public ::testing::Test {
protected:
    std::optional<test_support::Report_File> report;
    LTMD_Unit_Cell::Cell_Type cell;
    void SetUp() override {
        Clear_Atom_Lists_Error();
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, cell);
    }
    void TearDown() override { Clear_Atom_Lists_Error(); }
    // Must run before Output, which dereferences the optional report. The name of the running test
    // goes into the file name, so tests do not share a file. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void OpenUnit() {
        report.emplace(Unit, "atoms_positions_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(report->opened());
    }
    std::string Output() { return report->Output(); }
    // Positions per atom of Fill_Atoms_In_Cell, with room for every operator.
    std::vector<int> Fill(const Symmetry_Group_Type& g, Site_Atom_List_Type& list, bool conventional) {
        Atoms_In_Cell_Type record;
        // Atoms times operators is the most positions there can be, so the record cannot overflow
        // even for general positions.
        Allocate_Atoms_In_Cell(list.N_Atoms, g.Multiplicity, 0.0f, record);
        Fill_Atoms_In_Cell(6, false, conventional, g, list, record);
        std::vector<int> m;
        int total = 0;
        // The fill writes the number of positions of each atom into the Multiplicity of the
        // caller's list; their sum must be the count in the record.
        for (const Site_Atom_Type& a : list.Atom) {
            m.push_back(a.Multiplicity);
            total += a.Multiplicity;
        }
        EXPECT_EQ(record.N_Atoms, total);
        return m;
    }
};

// Covers three situations in P -1: a general position, a negative coordinate, and an atom on the
// inversion centre that gives a single position.
Site_Atom_List_Type FixtureAtoms() {
    Site_Atom_List_Type list = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O1", {-0.1f, 0.0f, 0.0f}}, {"Ca", {0.0f, 0.0f, 0.0f}}});
    list.Atom[0].Charge = 3.0f;
    list.Atom[0].Vaviru = 4.5f;
    list.Atom[1].Charge = -2.0f;
    list.Atom[2].Charge = 2.0f;
    list.Atom[2].Vaviru = -1.25f;
    list.Atom[2].Active = false;  // taken all the same
    return list;
}

TEST_F(Positions, FillListingAndRecordInPMinus1) {
    Site_Atom_List_Type list = FixtureAtoms();
    Atoms_In_Cell_Type record;
    // Three atoms and two operators give six places, but only 2 + 2 + 1 = 5 are filled; the spare
    // one shows that entries past the end are untouched.
    Allocate_Atoms_In_Cell(3, 2, 0.0f, record);
    OpenUnit();
    Fill_Atoms_In_Cell(Unit, true, true, Group("P -1"), list, record);
    // The whole text is compared, so a change of spacing or number format in the listing also
    // needs a new reference file.
    EXPECT_EQ(Output(), test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "atoms_positions_fill_p-1.txt"));
    EXPECT_FALSE(Atom_Lists_Error);
    ASSERT_EQ(record.N_Atoms, 5);
    const char* labels[] = {"Fe1_1", "Fe1_2", "O1_1", "O1_2", "Ca_1"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(record.Labels[i], labels[i]);
    // The first position is not wrapped into the cell: -0.1 stays as it is instead of becoming
    // 0.9.
    EXPECT_EQ(record.Xyz[2], (Vec3<float>{-0.1f, 0.0f, 0.0f}));  // the first position as stored
    EXPECT_EQ(record.Charges[3], -2.0f);
    EXPECT_EQ(record.Moments[4], -1.25f);
    EXPECT_EQ(record.Labels[5], "");  // entries beyond are left as they were
    EXPECT_EQ(list.Atom[0].Multiplicity, 2);
    EXPECT_EQ(list.Atom[1].Multiplicity, 2);
    EXPECT_EQ(list.Atom[2].Multiplicity, 1);
}

TEST_F(Positions, BuildListingInPMinus1) {
    Equivalent_Positions_List_Type positions;
    OpenUnit();
    Build_Equivalent_Positions_List(Group("P -1"), cell, FixtureAtoms(), positions, Unit);
    EXPECT_EQ(Output(), test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "atoms_positions_build_p-1.txt"));
    ASSERT_EQ(positions.N_Atoms, 3);
    ASSERT_EQ(positions.Sites.size(), 3u);
    EXPECT_EQ(positions.Sites[0].N_Positions, 2);
    EXPECT_EQ(positions.Sites[0].Chem_Symbol, "Fe");
    EXPECT_EQ(positions.Sites[0].Labels, (std::vector<std::string>{"Fe1_1", "Fe1_2"}));
    EXPECT_EQ(positions.Sites[2].N_Positions, 1);
}

TEST_F(Positions, EmptyListFillsNothing) {
    Site_Atom_List_Type none;
    Allocate_Atom_List(0, none);
    Atoms_In_Cell_Type record;
    // A stale count on a record without arrays: the fill must reset it to 0 even though there is
    // nothing to store.
    record.N_Atoms = 9;
    OpenUnit();
    Fill_Atoms_In_Cell(Unit, true, false, Group("P -1"), none, record);
    EXPECT_EQ(Output(), "\n     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL \n     =========================================== \n\n\n\n");
    EXPECT_EQ(record.N_Atoms, 0);
    Equivalent_Positions_List_Type positions;
    // Filled with three sites first, so that the next call has to remove old contents and not
    // merely add none.
    Build_Equivalent_Positions_List(Group("P -1"), cell, FixtureAtoms(), positions);
    Build_Equivalent_Positions_List(Group("P -1"), cell, none, positions);
    EXPECT_EQ(positions.N_Atoms, 0);
    EXPECT_TRUE(positions.Sites.empty());
}

// The primitive count is the conventional one divided by the number of lattice points: 2 for I, 4
// for F, 3 for R in hexagonal axes and 1 for P. For example 32 / 2 = 16 and 6 / 3 = 2.
TEST_F(Positions, ConventionalAndPrimitiveCounts) {
    const struct {
        const char* group;
        Vec3<float> x;
        int conventional, primitive;
    } cases[] = {
        {"I 4/m m m", {0.11f, 0.23f, 0.37f}, 32, 16},
        {"I 4/m m m", {0.0f, 0.0f, 0.3f}, 4, 2},
        {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8, 2},
        {"R -3 m", {0.0f, 0.0f, 0.3f}, 6, 2},
        {"P n n n:1", {0.11f, 0.23f, 0.37f}, 8, 8},  // centre off the origin: its inverted copies count too
        {"F d -3 m:1", {0.11f, 0.23f, 0.37f}, 192, 48},
        {"F d -3 m:1", {0.0f, 0.0f, 0.0f}, 8, 2},
    };
    for (const auto& c : cases) {
        const Symmetry_Group_Type g = Group(c.group);
        Site_Atom_List_Type list = Atoms({{"X1", c.x}});
        EXPECT_EQ(Fill(g, list, true), std::vector<int>{c.conventional}) << c.group;
        // The same list is filled again, so its Multiplicity must be replaced rather than added
        // to.
        EXPECT_EQ(Fill(g, list, false), std::vector<int>{c.primitive}) << c.group;
        Equivalent_Positions_List_Type positions;
        Build_Equivalent_Positions_List(g, cell, list, positions);
        // This routine has no switch for the cell and works in the conventional one, so its count
        // is held against that column alone.
        EXPECT_EQ(positions.Sites[0].N_Positions, c.conventional) << c.group;
    }
}

TEST_F(Positions, CloseImagesMergeAndNumbersGrowDigits) {
    Equivalent_Positions_List_Type positions;
    // P -1: x and its image -x, compared with the nearest lattice image; across a cell face
    // 0.0005 and 0.9995 are 0.001 apart.
    struct Case {
        Vec3<float> x;
        int n;
    };
    // The cases bracket the merging distance: 0.0019 is still one position, 0.0022 is two. For x =
    // 0.50095 the image is 0.49905. In the last case each axis differs by 0.0006, and 3 x 0.0006 =
    // 0.0018 stays below the limit.
    const Case cases[] = {
        {{0.50095f, 0.5f, 0.5f}, 1},    // 0.0019 apart
        {{0.5011f, 0.5f, 0.5f}, 2},     // 0.0022 apart
        {{0.0005f, 0.5f, 0.5f}, 1},     // 0.0005 and 0.9995
        {{0.0f, 0.0f, 0.999996f}, 1},   // 0.999996 and 0.000004
        {{0.9989f, 0.5f, 0.5f}, 2},     // 0.9989 and 0.0011, 0.0022 apart
        {{0.0003f, 0.0003f, 0.9997f}, 1},  // near the origin: 0.0018 summed
    };
    for (const Case& c : cases) {
        Site_Atom_List_Type list = Atoms({{"A", c.x}});
        // The same result object is used in each pass, so a call must not keep positions from the
        // one before.
        Build_Equivalent_Positions_List(Group("P -1"), cell, list, positions);
        EXPECT_EQ(positions.Sites[0].N_Positions, c.n) << c.x[0] << " " << c.x[2];
    }
    // The site on the cell face is one position for both routines.
    Site_Atom_List_Type face = Atoms({{"Ob", {0.0f, 0.0f, 0.999996f}}});
    EXPECT_EQ(Fill(Group("P -1"), face, true), std::vector<int>{1});

    Build_Equivalent_Positions_List(Group("F m -3 m"), cell, Atoms({{"Fe1", {0.11f, 0.23f, 0.37f}}}), positions);
    // A general position of this group gives 192 images, exactly the number a site can keep, as
    // the next test shows; it must fit without an error. Labels number from 1, so index 9 carries
    // "_10".
    ASSERT_EQ(positions.Sites[0].N_Positions, 192);
    EXPECT_EQ(positions.Sites[0].Labels[9], "Fe1_10");
    EXPECT_EQ(positions.Sites[0].Labels[99], "Fe1_100");
    EXPECT_EQ(positions.Sites[0].Xyz.size(), 192u);
    EXPECT_FALSE(Atom_Lists_Error);
}

TEST_F(Positions, FullStoresAreBoundedAndReported) {
    // A record with room for one entry where P -1 gives two.
    Site_Atom_List_Type list = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}});
    Atoms_In_Cell_Type record;
    Allocate_Atoms_In_Cell(1, 1, 0.0f, record);
    // The second position finds no room and is dropped with an error. N_Atoms then counts what was
    // stored, 1, while the Multiplicity of the list still tells how many positions were found, 2.
    Fill_Atoms_In_Cell(6, false, true, Group("P -1"), list, record);
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(record.N_Atoms, 1);
    EXPECT_EQ(record.Labels.size(), 1u);
    EXPECT_EQ(list.Atom[0].Multiplicity, 2);

    // A hand-made operator list of 200 translations along a: 200 distinct positions, 192 kept.
    Clear_Atom_Lists_Error();
    // Built by hand because no space group has more than 192 operators in its conventional cell,
    // so a symbol could not overflow the store.
    Symmetry_Group_Type g;
    g.Multiplicity = 200;
    g.Num_Ops = 200;
    g.Centric_Code = 1;
    g.Lattice_Type = "P";
    g.SYMOP.resize(200);
    for (int k = 0; k < 200; ++k) {
        g.SYMOP[k].Rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        // Neighbouring translations differ by 1/200 = 0.005, also from 0.995 across the face to 0.
        // That is more than the 0.0022 already kept apart above, so none of the 200 merge and the
        // limit is really reached.
        g.SYMOP[k].Translation = {float(k) / 200.0f, 0.0f, 0.0f};
    }
    Equivalent_Positions_List_Type positions;
    Build_Equivalent_Positions_List(g, cell, list, positions);
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(positions.Sites[0].N_Positions, 192);
    EXPECT_EQ(positions.Sites[0].Labels.size(), 192u);
}

}  // namespace
