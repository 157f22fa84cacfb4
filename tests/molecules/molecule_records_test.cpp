// Molecule and molecular-crystal records: resets and sizing.
#include <gtest/gtest.h>

#include "library/molecules/molecule_records.hpp"

namespace {

using namespace LTMD_Molecules;

// The record is first sized to 10 atoms and given non-default values, so each reset has something
// to clear. Absent, zero and negative counts must all end in the state of a freshly constructed
// record.
TEST(Molecule_Records, reset_without_positive_count_empties_the_whole_record) {
    for (const std::optional<int> n : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{-3}}) {
        Molecule_Record m;
        Reset_Molecule_Arrays(m, 10);
        m.Name = "benzene";
        m.In_Crystal = m.Orientation_Matrix_Set = m.Connectivity_Set = true;
        m.Centre = {0.1f, 0.2f, 0.3f};
        m.Orientation_Matrix[0][0] = 1.0f;
        m.T_Tensor[2] = 0.01f;
        Reset_Molecule_Arrays(m, n);
        EXPECT_EQ(m, Molecule_Record{});
    }
}

TEST(Molecule_Records, reset_with_count_sizes_every_per_atom_array) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 10);
    m.Name = "old";
    // Index 3 is the last element that survives a cut from 10 atoms to 4. A reset that only
    // resized the array would keep the 0.5 there, so the later check for 0.0 proves that kept
    // elements are cleared too.
    m.Atom_Biso[3] = 0.5f;
    Reset_Molecule_Arrays(m, 4);
    EXPECT_EQ(m.N_Atoms, 4);
    EXPECT_TRUE(m.Name.empty());
    for (const std::size_t size :
         {m.Atom_Label.size(), m.Atom_Species.size(), m.Atom_Z.size(), m.Atom_Coordinates.size(),
          m.Atom_Coordinate_Codes.size(), m.Atom_Coordinate_Code_Numbers.size(), m.Atom_Biso.size(),
          m.Atom_Biso_Code.size(), m.Atom_Biso_Code_Number.size(), m.Atom_Occupancy.size(),
          m.Atom_Occupancy_Code.size(), m.Atom_Occupancy_Code_Number.size(), m.Atom_Connectivity.size()})
        EXPECT_EQ(size, 4u);
    EXPECT_EQ(m.Atom_Biso[3], 0.0f);
    EXPECT_EQ(m.Atom_Occupancy[0], 0.0f);
}

TEST(Molecule_Records, crystal_reset_allocates_empty_molecules_and_default_atoms) {
    Molecular_Crystal_Record c;
    Reset_Molecular_Crystal(c, std::nullopt, 2);
    EXPECT_EQ(c.N_Molecules, 2);
    ASSERT_EQ(c.Molecules.size(), 2u);
    EXPECT_EQ(c.Molecules[1].N_Atoms, 0);
    EXPECT_EQ(c.N_Free_Atoms, 0);
    EXPECT_TRUE(c.Free_Atoms.empty());
    // Gives the first molecule atoms of its own, so that the next reset has to discard a filled
    // entry. That call passes no molecule count, which must empty the list.
    Reset_Molecule_Arrays(c.Molecules[0], 5);
    Reset_Molecular_Crystal(c, 3);
    EXPECT_EQ(c.N_Molecules, 0);
    EXPECT_TRUE(c.Molecules.empty());
    ASSERT_EQ(c.Free_Atoms.size(), 3u);
    LTMD_Atom_Lists::Site_Atom_Type defaults;
    LTMD_Atom_Lists::Set_Atom_Defaults(defaults);
    EXPECT_EQ(c.Free_Atoms[2], defaults);
}

TEST(Molecule_Records, error_pair_is_cut_and_cleared) {
    // The flag and message are shared by the whole namespace. Of the 170 characters 150 are kept,
    // and the clearing call also stops the error from reaching later tests in the same process.
    Set_Molecule_Error(std::string(170, 'e'));
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message.size(), 150u);
    Clear_Molecule_Error();
    EXPECT_FALSE(Molecule_Error);
    EXPECT_TRUE(Molecule_Error_Message.empty());
}

}  // namespace
