// Site multiplicity, occupancy, orbits, sub-orbits and site stabilisers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

Symmetry_Group_Type group_of(std::string_view symbol) {
    Symmetry_Group_Type g;
    Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(Space_Group_Error) << symbol << ": " << Space_Group_Error_Message;
    return g;
}

class Orbits : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }
};

TEST_F(Orbits, MultiplicityAndOccupancy) {
    struct Case {
        const char* group;
        Vec3<float> point;
        int multiplicity;
        float occupancy;
    };
    const std::vector<Case> cases = {
        {"P 1", {0.1f, 0.2f, 0.3f}, 1, 1.0f},
        {"P -1", {0.0f, 0.0f, 0.0f}, 1, 0.5f},
        {"P -1", {0.5f, 0.0f, 0.5f}, 1, 0.5f},
        {"P -1", {0.1f, 0.2f, 0.3f}, 2, 1.0f},
        {"C 2/m", {0.1f, 0.2f, 0.3f}, 8, 1.0f},
        {"C 2/m", {0.1f, 0.0f, 0.3f}, 4, 0.5f},
        {"F m -3 m", {0.0f, 0.0f, 0.0f}, 4, 4.0f / 192.0f},
        {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8, 8.0f / 192.0f},
        {"F d -3 m", {0.125f, 0.125f, 0.125f}, 8, 8.0f / 192.0f},
        {"P 63/m m c", {1.0f / 3.0f, 2.0f / 3.0f, 0.25f}, 2, 2.0f / 24.0f},
        // Outside the cell: the same site as inside.
        {"P -1", {1.0f, 0.0f, -1.0f}, 1, 0.5f},
        // Within 0.001 of the special position: counted as on it.
        {"P -1", {0.0004f, 0.0f, 0.0f}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        const Symmetry_Group_Type g = group_of(c.group);
        LTMD_Numerics::Set_Comparison_Tolerance(0.3f);
        EXPECT_EQ(Site_Multiplicity(c.point, g), c.multiplicity) << c.group;
        EXPECT_FLOAT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
        EXPECT_FLOAT_EQ(Site_Occupancy_Factor(c.point, g), c.occupancy) << c.group;
        EXPECT_FLOAT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
    }
}

TEST_F(Orbits, OrbitPositionsAndSwitches) {
    const Symmetry_Group_Type g = group_of("C 2/m");
    std::array<Vec3<float>, 192> pos{};
    std::array<int, 192> idx{};
    int n = 0;
    Orbit_Positions({0.1f, 0.2f, 0.3f}, g, n, pos, std::span<int>(idx));
    EXPECT_EQ(n, 8);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 2);
    EXPECT_NEAR(pos[1][0], 0.9f, 1e-6f);  // -x,y,-z brought into the cell (single precision, via x + 10)
    EXPECT_NEAR(pos[1][2], 0.7f, 1e-6f);
    Orbit_Positions({0.1f, 0.2f, 0.3f}, g, n, pos, std::nullopt, true);
    EXPECT_EQ(n, 4);

    // Centred box: 0.5 and above go down by 1, the first position included.
    const Symmetry_Group_Type p1 = group_of("P -1");
    Orbit_Positions({0.5f, 0.2f, 0.7f}, p1, n, pos, std::nullopt, std::nullopt, true);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(pos[0][0], -0.5f);
    EXPECT_FLOAT_EQ(pos[0][2], -0.3f);
    EXPECT_NEAR(pos[1][1], -0.2f, 1e-6f);

    // Orbit_Positions compares with the current tolerance: 0.0004 off the centre is a new point.
    Orbit_Positions({0.0004f, 0.0f, 0.0f}, p1, n, pos);
    EXPECT_EQ(n, 2);

    // Arrays too small for the orbit: bounded, reported.
    std::array<Vec3<float>, 3> small{};
    Orbit_Positions({0.1f, 0.2f, 0.3f}, g, n, small);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(n, 3);
}

TEST_F(Orbits, SubOrbitsUnderAnOperatorList) {
    const Symmetry_Group_Type g = group_of("P 2/m");  // x,y,z; -x,y,-z; -x,-y,-z; x,-y,z
    std::array<Vec3<float>, 192> pos{};
    std::array<int, 192> sub{};
    int n = 0;
    const std::array<int, 3> identity_only = {1, 0, 0};
    Orbit_With_Operator_Map({0.1f, 0.2f, 0.3f}, g, identity_only, n, pos, sub);
    ASSERT_EQ(n, 4);
    EXPECT_EQ((std::vector<int>(sub.begin(), sub.begin() + 5)), (std::vector<int>{1, 2, 3, 4, 0}));
    // The subgroup {1, 2}: two orbits of two points.
    const std::array<int, 3> twofold = {1, 2, 0};
    Orbit_With_Operator_Map({0.1f, 0.2f, 0.3f}, g, twofold, n, pos, sub);
    EXPECT_EQ((std::vector<int>(sub.begin(), sub.begin() + 4)), (std::vector<int>{1, 1, 2, 2}));

    // Own lattice by default: C-centred copies are one position.
    const Symmetry_Group_Type c = group_of("C 2/m");
    Orbit_With_Operator_Map({0.1f, 0.2f, 0.3f}, c, identity_only, n, pos, sub);
    EXPECT_EQ(n, 4);
    Orbit_With_Operator_Map({0.1f, 0.2f, 0.3f}, c, identity_only, n, pos, sub, true);
    EXPECT_EQ(n, 8);
}

TEST_F(Orbits, SiteStabiliser) {
    std::array<int, 48> idx{};
    std::array<Vec3<float>, 48> tr{};
    int n = 0;
    const Symmetry_Group_Type p2 = group_of("P 1 2 1");
    Site_Stabilizer_With_Translations({0.5f, 0.3f, 0.5f}, p2, n, idx, tr);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(tr[1], (Vec3<float>{1.0f, 0.0f, 1.0f}));
    // On the twofold axis at x = 1: the image needs the translation (2,0,0).
    Site_Stabilizer_With_Translations({1.0f, 0.3f, 0.0f}, p2, n, idx, tr);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(tr[1], (Vec3<float>{2.0f, 0.0f, 0.0f}));
    Site_Stabilizer_With_Translations({0.1f, 0.3f, 0.2f}, p2, n, idx, tr);
    EXPECT_EQ(n, 1);

    // The origin of F m -3 m: 48 operators of the point group m-3m, ordered by translation.
    const Symmetry_Group_Type fm3m = group_of("F m -3 m");
    Site_Stabilizer_With_Translations({0.0f, 0.0f, 0.0f}, fm3m, n, idx, tr);
    EXPECT_EQ(n, 48);
    EXPECT_FALSE(Space_Group_Error);
    // A list shorter than the stabiliser: bounded and reported.
    std::array<int, 8> few{};
    std::array<Vec3<float>, 8> few_t{};
    Site_Stabilizer_With_Translations({0.0f, 0.0f, 0.0f}, fm3m, n, few, few_t);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(n, 8);
}

}  // namespace
