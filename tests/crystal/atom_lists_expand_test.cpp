// Expansion of atom lists into the cell and the merge of atoms with peaks.
#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace LTMD_Atom_Lists;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

const Symmetry_Group_Type& Group(const std::string& symbol) {
    static std::map<std::string, Symmetry_Group_Type> groups;
    auto it = groups.find(symbol);
    if (it == groups.end()) {
        Symmetry_Group_Type g;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
        EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
        it = groups.emplace(symbol, std::move(g)).first;
    }
    return it->second;
}

Site_Atom_List_Type OneAtom(const Vec3<float>& x, float occ = 1.0f) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atom[0].Label = "Fe1";
    list.Atom[0].Chem_Symbol = "Fe";
    list.Atom[0].X = x;
    list.Atom[0].Occ = occ;
    list.Atom[0].Multiplicity = 7;
    return list;
}

class Expansion : public ::testing::Test {
protected:
    void SetUp() override { Clear_Atom_Lists_Error(); }
    void TearDown() override { EXPECT_FALSE(Atom_Lists_Error) << Atom_Lists_Error_Message; }
};

// Wyckoff multiplicities of International Tables, Vol. A, for positions of several groups of
// every crystal family; the symmetry module's own Site_Multiplicity is a second, independent count.
TEST_F(Expansion, ImagesInTheCellAreTheWyckoffMultiplicities) {
    const float third = 1.0f / 3.0f;
    struct Case {
        const char* group;
        Vec3<float> x;
        int multiplicity;
        const char* wyckoff;
    };
    const Case cases[] = {
        {"P 1", {0.1f, 0.2f, 0.3f}, 1, "1a"},
        {"P -1", {0.1f, 0.2f, 0.3f}, 2, "2i"},
        {"P -1", {0.0f, 0.0f, 0.0f}, 1, "1a"},
        {"P -1", {0.5f, 0.5f, 0.0f}, 1, "1e"},
        {"P 21/c", {0.11f, 0.23f, 0.37f}, 4, "4e"},
        {"P 21/c", {0.5f, 0.0f, 0.5f}, 2, "2d"},
        {"C 2/c", {0.0f, 0.3f, 0.25f}, 4, "4e"},
        {"C 2/c", {0.11f, 0.23f, 0.37f}, 8, "8f"},
        {"P n m a", {0.1f, 0.25f, 0.3f}, 4, "4c"},
        {"P n m a", {0.0f, 0.0f, 0.0f}, 4, "4a"},
        {"P n m a", {0.11f, 0.23f, 0.37f}, 8, "8d"},
        {"I 4/m m m", {0.0f, 0.0f, 0.0f}, 2, "2a"},
        {"I 4/m m m", {0.0f, 0.0f, 0.3f}, 4, "4e"},
        {"I 4/m m m", {0.1f, 0.1f, 0.0f}, 8, "8h"},
        {"I 4/m m m", {0.11f, 0.23f, 0.37f}, 32, "32o"},
        {"R -3 m", {0.0f, 0.0f, 0.0f}, 3, "3a"},
        {"R -3 m", {0.0f, 0.0f, 0.3f}, 6, "6c"},
        {"R -3 m", {0.1f, -0.1f, 0.3f}, 18, "18h"},
        {"R -3 m", {0.11f, 0.23f, 0.37f}, 36, "36i"},
        {"P 63/m m c", {third, 2.0f * third, 0.25f}, 2, "2c"},
        {"P 63/m m c", {0.1f, 0.2f, 0.25f}, 6, "6h"},
        {"P 63/m m c", {0.11f, 0.23f, 0.37f}, 24, "24l"},
        {"F m -3 m", {0.0f, 0.0f, 0.0f}, 4, "4a"},
        {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8, "8c"},
        {"F m -3 m", {0.0f, 0.25f, 0.25f}, 24, "24d"},
        {"F m -3 m", {0.1f, 0.1f, 0.1f}, 32, "32f"},
        {"F m -3 m", {0.1f, 0.25f, 0.25f}, 48, "48g"},
        {"F m -3 m", {0.11f, 0.23f, 0.37f}, 192, "192l"},
        {"F d -3 m", {0.125f, 0.125f, 0.125f}, 8, "8a (origin 2)"},
        {"F d -3 m", {0.0f, 0.0f, 0.0f}, 16, "16c (origin 2)"},
        {"F d -3 m", {0.1f, 0.1f, 0.3f}, 96, "96g (origin 2)"},
        {"I a -3 d", {0.125f, 0.0f, 0.25f}, 24, "24c"},
        {"I a -3 d", {0.11f, 0.23f, 0.37f}, 96, "96h"},
    };
    for (const Case& c : cases) {
        const Symmetry_Group_Type& g = Group(c.group);
        Site_Atom_List_Type cell;
        Expand_Atoms_To_Unit_Cell(g, OneAtom(c.x), cell, true);
        EXPECT_EQ(cell.N_Atoms, c.multiplicity) << c.group << " " << c.wyckoff;
        EXPECT_EQ(cell.Atom.size(), std::size_t(cell.N_Atoms));
        EXPECT_EQ(LTMD_Space_Group_Operations::Site_Multiplicity(c.x, g), c.multiplicity) << c.group << " " << c.wyckoff;
        // Each image carries the occupancy of the operators that give it: all together g.Multiplicity.
        float occupancy = 0.0f;
        for (const Site_Atom_Type& a : cell.Atom) {
            occupancy += a.Occ;
            for (float v : a.X) {
                EXPECT_GE(v, 0.0f);
                EXPECT_LT(v, 1.0f);
            }
        }
        EXPECT_NEAR(occupancy, float(g.Multiplicity), 1e-3f) << c.group << " " << c.wyckoff;
        if (cell.N_Atoms > 0) {
            EXPECT_NEAR(cell.Atom[0].Occ, float(g.Multiplicity / c.multiplicity), 1e-4f);
        }
    }
}

TEST_F(Expansion, LabelsMultiplicitiesAndWrappedCoordinates) {
    Site_Atom_List_Type cell;
    Site_Atom_List_Type source = OneAtom({1.0f, -0.25f, 0.3f}, 0.5f);
    source.Atom[0].Active = true;
    source.Atom[0].Biso = 0.7f;
    Expand_Atoms_To_Unit_Cell(Group("P -1"), source, cell, true);
    ASSERT_EQ(cell.N_Atoms, 2);
    EXPECT_EQ(cell.Atom[0].Label, "Fe1");
    EXPECT_EQ(cell.Atom[0].Multiplicity, 7);
    EXPECT_EQ(cell.Atom[0].X[0], 0.0f);  // 1.0 becomes 0
    EXPECT_EQ(cell.Atom[0].X[1], 0.75f);  // -0.25 becomes 0.75
    EXPECT_NEAR(cell.Atom[0].X[2], 0.3f, 1e-6f);
    EXPECT_EQ(cell.Atom[1].Label, "Fe1_2");
    EXPECT_EQ(cell.Atom[1].Multiplicity, 1);
    EXPECT_EQ(cell.Atom[1].Biso, 0.7f);
    EXPECT_NEAR(cell.Atom[1].X[1], 0.25f, 1e-6f);
    EXPECT_NEAR(cell.Atom[1].X[2], 0.7f, 1e-6f);
    EXPECT_EQ(cell.Atom[1].Occ, 0.5f);

    // At the centre of inversion: one image with twice the occupancy.
    Expand_Atoms_To_Unit_Cell(Group("P -1"), OneAtom({0.0f, 0.0f, 0.0f}, 0.5f), cell, true);
    ASSERT_EQ(cell.N_Atoms, 1);
    EXPECT_EQ(cell.Atom[0].Occ, 1.0f);

    // A label of 19 characters leaves room for the "_" only: the label is cut at 20.
    source.Atom[0].Label = "ABCDEFGHIJKLMNOPQRS";
    Expand_Atoms_To_Unit_Cell(Group("P -1"), source, cell, true);
    EXPECT_EQ(cell.Atom[1].Label, "ABCDEFGHIJKLMNOPQRS_");
}

TEST_F(Expansion, InactiveAndMissingAtomsGiveNothing) {
    Site_Atom_List_Type source = OneAtom({0.1f, 0.2f, 0.3f});
    source.Atom[0].Active = false;
    Site_Atom_List_Type cell = OneAtom({0.5f, 0.5f, 0.5f});
    Expand_Atoms_To_Unit_Cell(Group("P 21/c"), source, cell, true);
    EXPECT_EQ(cell.N_Atoms, 0);
    EXPECT_TRUE(cell.Atom.empty());

    Site_Atom_List_Type none;
    Allocate_Atom_List(0, none);
    Expand_Atoms_To_Unit_Cell(Group("P 21/c"), none, cell, true);
    EXPECT_EQ(cell.N_Atoms, 0);

    // A count beyond the array: only the atoms held are expanded.
    source.Atom[0].Active = true;
    source.N_Atoms = 3;
    Expand_Atoms_To_Unit_Cell(Group("P 1"), source, cell, true);
    EXPECT_EQ(cell.N_Atoms, 1);
}

TEST_F(Expansion, PrimitiveOperatorSets) {
    const struct {
        const char* group;
        int full, primitive;
    } cases[] = {
        {"I 4/m m m", 32, 16},  // centre at the origin: the reduced set doubled
        {"F m -3 m", 192, 48},
        {"C 2", 4, 2},          // acentric: the reduced set
        {"P n n n:1", 8, 8},    // centre away from the origin: the reduced set doubled too
    };
    for (const auto& c : cases) {
        const Symmetry_Group_Type& g = Group(c.group);
        Site_Atom_List_Type cell;
        Expand_Atoms_To_Unit_Cell(g, OneAtom({0.11f, 0.23f, 0.37f}), cell, true);
        EXPECT_EQ(cell.N_Atoms, c.full) << c.group;
        Expand_Atoms_To_Unit_Cell(g, OneAtom({0.11f, 0.23f, 0.37f}), cell, false);
        EXPECT_EQ(cell.N_Atoms, c.primitive) << c.group;
    }
    EXPECT_EQ(Group("P n n n:1").Centric_Code, 0);
}

TEST_F(Expansion, ImagesAcrossACellFaceAreOnePosition) {
    // x = 2e-6 and its inverted image -2e-6 wrap to 2e-6 and 0.999998: one position modulo the
    // lattice, as 0.5 + 2e-6 and 0.5 - 2e-6 inside the cell are; the occupancy of the kept
    // image counts both operators. Images farther apart than the tolerance stay two.
    struct Case {
        Vec3<float> x;
        int images;
        float occupancy;
    };
    const Case cases[] = {
        {{0.000002f, 0.0f, 0.0f}, 1, 2.0f},
        {{0.999998f, 0.5f, 0.0f}, 1, 2.0f},
        {{0.500002f, 0.0f, 0.0f}, 1, 2.0f},
        {{0.0001f, 0.0f, 0.0f}, 2, 1.0f},
    };
    for (const Case& c : cases) {
        Site_Atom_List_Type cell;
        Expand_Atoms_To_Unit_Cell(Group("P -1"), OneAtom(c.x), cell, true);
        ASSERT_EQ(cell.N_Atoms, c.images) << c.x[0];
        EXPECT_FLOAT_EQ(cell.Atom[0].Occ, c.occupancy) << c.x[0];
    }
}

class Peaks : public ::testing::Test {
protected:
    LTMD_Unit_Cell::Cell_Type cell;
    void SetUp() override {
        Clear_Atom_Lists_Error();
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, cell);
    }
    void TearDown() override { Clear_Atom_Lists_Error(); }
    static LTMD::Matrix<float> PeakArray(std::initializer_list<std::array<float, 4>> peaks) {
        LTMD::Matrix<float> m(4, int(peaks.size()));
        int j = 0;
        for (const auto& p : peaks) {
            for (int r = 0; r < 4; ++r) m(r, j) = p[r];
            ++j;
        }
        return m;
    }
};

TEST_F(Peaks, NoAtomsGivesThePeaksAlone) {
    Site_Atom_List_Type none, merged;
    Allocate_Atom_List(0, none);
    const auto peaks = PeakArray({{0.1f, 0.2f, 0.3f, 5.5f}, {0.0f, 0.0f, 0.0f, 2.0f}});
    Combine_Atoms_With_Peaks(cell, none, 2, peaks, Group("P -1"), merged);
    EXPECT_FALSE(Atom_Lists_Error);
    ASSERT_EQ(merged.N_Atoms, 2);
    EXPECT_EQ(merged.Atom[0].Label, "Pk_1");
    EXPECT_EQ(merged.Atom[1].Label, "Pk_2");
    EXPECT_EQ(merged.Atom[0].Chem_Symbol, "**");
    EXPECT_EQ(merged.Atom[0].Occ, 5.5f);
    EXPECT_EQ(merged.Atom[0].Multiplicity, 2);  // general position of P -1
    EXPECT_EQ(merged.Atom[1].Multiplicity, 1);  // the centre
    EXPECT_TRUE(merged.Atom[1].Active);
    EXPECT_EQ(merged.Atom[1].Info, "None");
}

// In P 1 (no image but the peak itself) an atom and a peak are matched through the nearest
// lattice image: 0.25 A in the 5 A cell is 0.05 of an edge.
TEST_F(Peaks, MatchAcrossCellFaces) {
    struct Case {
        Vec3<float> atom, peak;
        bool matched;
    };
    const Case cases[] = {
        {{0.001f, 0.3f, 0.3f}, {0.999f, 0.3f, 0.3f}, true},         // 0.01 A across the face x = 0
        {{0.999f, 0.999f, 0.999f}, {0.001f, 0.001f, 0.001f}, true},  // across the corner
        {{0.02f, 0.5f, 0.5f}, {-0.02f, 0.5f, 0.5f}, true},           // a peak given outside the cell
        {{0.5f, 0.01f, 0.5f}, {0.5f, 1.02f, 0.5f}, true},            // 0.05 A, peak beyond y = 1
        {{0.001f, 0.5f, 0.5f}, {0.95f, 0.5f, 0.5f}, false},          // 0.255 A
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.56f}, false},            // 0.3 A inside the cell
    };
    for (const Case& c : cases) {
        Site_Atom_List_Type atoms, merged;
        Allocate_Atom_List(1, atoms);
        atoms.Atom[0].Label = "Fe1";
        atoms.Atom[0].Chem_Symbol = "Fe";
        atoms.Atom[0].X = c.atom;
        Combine_Atoms_With_Peaks(cell, atoms, 1, PeakArray({{c.peak[0], c.peak[1], c.peak[2], 7.0f}}), Group("P 1"),
                                 merged);
        ASSERT_EQ(merged.N_Atoms, c.matched ? 1 : 2) << c.atom[0] << " " << c.peak[0];
        EXPECT_EQ(merged.Atom[0].Chem_Symbol, c.matched ? " 1" : "Fe") << c.atom[0] << " " << c.peak[0];
    }
}

TEST_F(Peaks, AtomsOnPeaksComeFirstWithThePeakNumber) {
    Site_Atom_List_Type atoms;
    Allocate_Atom_List(4, atoms);
    const char* labels[] = {"Fe1", "O1", "O2", "Ca1"};
    const Vec3<float> xs[] = {{0.1f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.51f, 0.5f, 0.5f}, {0.001f, 0.3f, 0.3f}};
    for (int i = 0; i < 4; ++i) {
        atoms.Atom[i].Label = labels[i];
        atoms.Atom[i].Chem_Symbol = "Xx";
        atoms.Atom[i].X = xs[i];
    }
    atoms.Atom[3].Active = false;  // copied like the others
    // Peak 1 sits on O1 and O2 (0.05 A from O2), peak 2 and peak 5 (as the image -x of
    // (-0.1, -0.1, -0.1)) near Fe1, peak 3 on nothing; peak 4 at x = 0.999 lies 0.01 A from
    // Ca1 across the cell face and is taken for it.
    const auto peaks = PeakArray({{0.5f, 0.5f, 0.5f, 1.0f},
                                  {0.11f, 0.1f, 0.1f, 2.0f},
                                  {0.3f, 0.7f, 0.2f, 3.0f},
                                  {0.999f, 0.3f, 0.3f, 4.0f},
                                  {-0.1f, -0.1f, -0.1f, 5.0f}});
    Site_Atom_List_Type merged;
    Combine_Atoms_With_Peaks(cell, atoms, 5, peaks, Group("P -1"), merged);
    ASSERT_EQ(merged.N_Atoms, 6);  // four atoms, peaks 2 and 3 as pseudo-atoms
    const char* expected_labels[] = {"Fe1", "O1", "O2", "Ca1", "Pk_5", "Pk_6"};
    const char* expected_chem[] = {" 5", " 1", " 1", " 4", "**", "**"};
    const float expected_occ[] = {0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 3.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(merged.Atom[i].Label, expected_labels[i]) << i;
        EXPECT_EQ(merged.Atom[i].Chem_Symbol, expected_chem[i]) << i;
        EXPECT_EQ(merged.Atom[i].Occ, expected_occ[i]) << i;
    }
    EXPECT_FALSE(merged.Atom[3].Active);
    EXPECT_EQ(merged.Atom[5].X, (Vec3<float>{0.3f, 0.7f, 0.2f}));  // peaks keep their coordinates

    // A count beyond the peaks the array holds is cut there and reported.
    Combine_Atoms_With_Peaks(cell, atoms, 9, peaks, Group("P -1"), merged);
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(merged.N_Atoms, 6);
}

}  // namespace
