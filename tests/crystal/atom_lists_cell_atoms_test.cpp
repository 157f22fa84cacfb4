// Atoms of a cell: neighbour capacity, allocation extents, freeing and conversions.
#include "library/crystal/atom_lists.hpp"

#include <gtest/gtest.h>

namespace {

using namespace LTMD_Atom_Lists;

// The error flag of the module outlives a single call, and the last test here leaves it set on
// purpose. Clearing it on both sides of a test keeps such a report from failing the EXPECT_FALSE
// checks of another one.
class CellAtoms : public ::testing::Test {
protected:
    void SetUp() override { Clear_Atom_Lists_Error(); }
    void TearDown() override { Clear_Atom_Lists_Error(); }
};

// The column count of the index table is the neighbour capacity m; the cast lets it be compared
// with unsigned extents without mixing signs.
std::size_t Neighbours(const Atoms_In_Cell_Type& c) { return std::size_t(c.Neighbour_Index.cols); }

TEST_F(CellAtoms, CapacityIsThreeTimesTheClosePackedSphereCount) {
    // 3 nint(0.74048 (d/1.1)^3), e.g. d = 3.0: 0.74048 x 20.285 = 15.02 -> 15 -> 45.
    const struct {
        // Rounding comes before the factor 3, so each capacity is a multiple of 3: d = 2.0 gives
        // 4.45 -> 4 -> 12, whereas rounding last would give 13.
        float d_max;
        int capacity;
    } cases[] = {{0.0f, 0}, {2.0f, 12}, {2.5f, 27}, {3.0f, 45}, {3.5f, 72}, {4.0f, 108}, {5.0f, 210}};
    for (const auto& c : cases) EXPECT_EQ(Neighbour_Capacity(c.d_max), c.capacity) << c.d_max;
}

TEST_F(CellAtoms, ExtentsFollowAtomsAndNeighbours) {
    struct Case {
        int n_asym, n_ops;
        float d_max;
        std::size_t n, m;
    };
    // n is the product of asymmetric atoms and operators, and m is the larger of n and the
    // capacity for d_max. So 4 x 8 = 32 is raised to 45, while 10 x 8 = 80 already exceeds 45.
    const Case cases[] = {
        {4, 8, 3.0f, 32, 45},   // the capacity exceeds the atom count
        {4, 8, 0.0f, 32, 32},   // capacity 0: m equals n
        {10, 8, 3.0f, 80, 80},
        {0, 8, 3.0f, 0, 45},    // no atoms: empty per-atom arrays
    };
    for (const Case& c : cases) {
        Atoms_In_Cell_Type record;
        Allocate_Atoms_In_Cell(c.n_asym, c.n_ops, c.d_max, record);
        EXPECT_FALSE(Atom_Lists_Error);
        EXPECT_EQ(record.N_Atoms, int(c.n));
        EXPECT_EQ(record.Labels.size(), c.n);
        EXPECT_EQ(record.Xyz.size(), c.n);
        EXPECT_EQ(record.Charges.size(), c.n);
        EXPECT_EQ(record.Moments.size(), c.n);
        EXPECT_EQ(record.Free_Vars.size(), c.n);
        EXPECT_EQ(record.Neighbour_Count.size(), c.n);
        EXPECT_EQ(std::size_t(record.Neighbour_Index.rows), c.n);
        // With no atoms the column extents are not checked; only the rows and the flat lists must
        // then be empty.
        if (c.n > 0) {
            EXPECT_EQ(Neighbours(record), c.m);
            EXPECT_EQ(std::size_t(record.Neighbour_Distance.cols), c.m);
            EXPECT_EQ(std::size_t(record.Neighbour_Translation.cols), c.m);
        }
        // The flat lists hold one entry for each pair of atom and neighbour slot, e.g. 32 x 45 =
        // 1440.
        EXPECT_EQ(record.Distance_List.size(), c.n * c.m);
        EXPECT_EQ(record.Distance_Species.size(), c.n * c.m);
    }
}

TEST_F(CellAtoms, SecondAllocationKeepsExtentsAndClears) {
    Atoms_In_Cell_Type record;
    Allocate_Atoms_In_Cell(2, 4, 3.0f, record);
    // Two atoms and four operators give 8 rows and 45 columns, so index 7 and element (7, 44) are
    // the last ones; marking them shows that the clearing reaches the end.
    record.Labels[7] = "Fe1_8";
    record.Neighbour_Distance(7, 44) = 2.5f;
    record.Neighbour_Translation(0, 0) = {1.0f, 0.0f, -1.0f};
    record.Distance_Species[100] = "Fe  O";
    record.Num_Distances = 3;
    // This asks for 20 atoms, but only N_Atoms follows. Afterwards the count exceeds the 8 entries
    // held, so a loop over such a record must be bounded by the array sizes.
    Allocate_Atoms_In_Cell(5, 4, 4.0f, record);
    EXPECT_EQ(record.N_Atoms, 20);
    EXPECT_EQ(record.Labels.size(), 8u);  // the first extents stay
    EXPECT_EQ(Neighbours(record), 45u);
    EXPECT_EQ(record.Labels[7], "");
    EXPECT_EQ(record.Neighbour_Distance(7, 44), 0.0f);
    EXPECT_EQ(record.Neighbour_Translation(0, 0), (Vec3<float>{}));
    EXPECT_EQ(record.Distance_Species[100], "");
    EXPECT_EQ(record.Num_Distances, 3);

    // Freeing empties the arrays but leaves both counts, so N_Atoms says nothing about whether
    // storage exists.
    Free_Atoms_In_Cell(record);
    EXPECT_EQ(record.N_Atoms, 20);
    EXPECT_EQ(record.Num_Distances, 3);
    EXPECT_TRUE(record.Labels.empty() && record.Xyz.empty() && record.Charges.empty() && record.Moments.empty() &&
                record.Free_Vars.empty() && record.Neighbour_Count.empty() && record.Neighbour_Index.empty() &&
                record.Neighbour_Distance.empty() && record.Neighbour_Translation.empty() &&
                record.Distance_List.empty() && record.Distance_Species.empty());
}

TEST_F(CellAtoms, ConversionsBothWays) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(2, list);
    list.Atom[0].Label = "Fe1";
    list.Atom[0].X = {0.1f, 0.2f, 0.3f};
    list.Atom[1].Label = "O12";
    list.Atom[1].X = {0.5f, 0.6f, 0.7f};
    // All 25 values differ from each other, which shows that just the first ten make the round
    // trip.
    for (int k = 0; k < 25; ++k) list.Atom[1].Free_Var[k] = float(k + 1);

    Atoms_In_Cell_Type record;
    Allocate_Atoms_In_Cell(2, 1, 0.0f, record);
    Atom_List_To_Atoms_In_Cell(list, record);
    // Set after the conversion, so that these values can only come from the record when they
    // appear as Charge and Vaviru on the way back.
    record.Charges = {3.0f, -2.0f};
    record.Moments = {4.5f, 0.0f};

    Site_Atom_List_Type back;
    Allocate_Atom_List(2, back);
    // Planted values separate what the way back overwrites from what it keeps: Occ and Biso must
    // return to 1 and 0, while the Wyckoff letter and Free_Var[10] must survive. The source list
    // has 11 in that last place, so a copy running past ten would show.
    back.Atom[1].Occ = 0.3f;
    back.Atom[1].Biso = 1.5f;
    back.Atom[1].Wyckoff_Letter = "a";
    back.Atom[1].Free_Var[10] = 7.0f;
    Atoms_In_Cell_To_Atom_List(record, back);
    EXPECT_FALSE(Atom_Lists_Error);
    ASSERT_EQ(back.N_Atoms, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Atom[i].Label, list.Atom[i].Label);
        EXPECT_EQ(back.Atom[i].X, list.Atom[i].X);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(back.Atom[i].Free_Var[k], list.Atom[i].Free_Var[k]);
        EXPECT_EQ(back.Atom[i].Occ, 1.0f);
        EXPECT_EQ(back.Atom[i].Biso, 0.0f);
        EXPECT_EQ(back.Atom[i].Multiplicity, 1);
    }
    EXPECT_EQ(back.Atom[0].Chem_Symbol, "Fe");
    EXPECT_EQ(back.Atom[1].Chem_Symbol, "O1");  // the first two characters of the label
    EXPECT_EQ(back.Atom[0].Charge, 3.0f);
    EXPECT_EQ(back.Atom[0].Vaviru, 4.5f);
    EXPECT_EQ(back.Atom[1].Wyckoff_Letter, "a");   // other fields are kept
    EXPECT_EQ(back.Atom[1].Free_Var[10], 7.0f);
}

TEST_F(CellAtoms, ShortTargetsAreFilledAsFarAsTheyGoAndReported) {
    Atoms_In_Cell_Type record;
    Allocate_Atoms_In_Cell(3, 1, 0.0f, record);
    Site_Atom_List_Type list;
    Allocate_Atom_List(2, list);  // room for two of the three
    Atoms_In_Cell_To_Atom_List(record, list);
    EXPECT_TRUE(Atom_Lists_Error);
    // The count is that of the record, not of the atoms stored, so after this error N_Atoms is
    // larger than the array.
    EXPECT_EQ(list.N_Atoms, 3);
    EXPECT_EQ(list.Atom.size(), 2u);

    // Without this the flag would still be set from the first conversion, and the check after the
    // second would prove nothing.
    Clear_Atom_Lists_Error();
    Allocate_Atom_List(5, list);
    Atom_List_To_Atoms_In_Cell(list, record);
    EXPECT_TRUE(Atom_Lists_Error);
    EXPECT_EQ(record.Labels.size(), 3u);
}

}  // namespace
