// Named point lists and the setting change when storage cannot be obtained.
#include <gtest/gtest.h>

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/geometry/setting_change.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/failing_allocator.hpp"

using namespace LTMD_Distance_Geometry;

namespace {
class PointListAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::Reset_Failing_Allocator();
        Clear_Distance_Geometry_Error();
    }
    void TearDown() override {
        test_support::Reset_Failing_Allocator();
        Clear_Distance_Geometry_Error();
    }
};
}  // namespace

TEST_F(PointListAllocation, AFailedArrayIsReportedAndTheOthersStayAllocatedAndCleared) {
    Named_Point_List_Type list;
    list.Num_Points = 7;
    int status = 0;
    // The names are obtained, the classes are not, the coordinates are.
    test_support::Allocations_Before_Failure = 1;
    Allocate_Named_Point_List(5, list, status);
    test_support::Reset_Failing_Allocator();
    EXPECT_EQ(status, Allocation_Failed);
    EXPECT_EQ(list.Point_Names.size(), 5u);
    EXPECT_TRUE(list.Point_Integers.empty());
    EXPECT_EQ(list.Point_Coordinates.size(), 5u);
    EXPECT_EQ(list.Num_Points, 0);
    // A later call obtains the missing array and keeps the others.
    Allocate_Named_Point_List(9, list, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.Point_Names.size(), 5u);
    EXPECT_EQ(list.Point_Integers.size(), 9u);
}

TEST_F(PointListAllocation, SettingChangeWithoutItsWorkingList) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", group);
    Cell_Atoms_List_Type cell_atoms;
    cell_atoms.N_Atoms = 1;
    cell_atoms.Sites.resize(1);
    for (int k = 0; k < 48; ++k) {
        cell_atoms.Sites[0].Labels.push_back("X_" + std::to_string(k + 1));
        cell_atoms.Sites[0].Xyz.push_back({0.01f * float(k), 0.1f, 0.2f});
    }
    cell_atoms.Sites[0].N_Positions = 48;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(2, atoms);
    // A 2 x 2 x 2 cell: n_max = int(2 x 48 x 8) = 768 points, a working list of some 20 kB and more
    // per array; allocations of that size fail.
    test_support::Fail_Allocations_From = 8000;
    Change_Setting_SG(group, cell_atoms, {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, {0, 0, 0}, atoms);
    test_support::Reset_Failing_Allocator();
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, " Error allocating PL for      768 values");
    EXPECT_EQ(atoms.N_Atoms, 0);
    EXPECT_TRUE(atoms.Atom.empty());
}
