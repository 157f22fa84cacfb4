// Start values of the electron-diffraction settings and plane records that the plane file
// reader keeps from one file to the next.
#include "viewers/reciprocal/proc/halbus_proc.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HalbusEdDefaults, SettingsAndPlanes) {
    Halbus::Halbus_State& state = Halbus::Shared_State();
    EXPECT_FLOAT_EQ(state.CAMERA_CONSTANT, 1.0f);
    EXPECT_FLOAT_EQ(state.ANGULAR_TOLERANCE, 0.5f);
    EXPECT_FLOAT_EQ(state.RECIPROCAL_LENGTH_TOLERANCE, 0.002f);
    EXPECT_EQ(state.MAX_UNINDEXED, 0);
    EXPECT_EQ(state.N_ED_PLANES, 0);
    EXPECT_EQ(state.ED_PLANES.size(), 40u);
    const Halbus::Ed_Plane_Type plane;
    EXPECT_EQ(plane.Cent_Type, 'P');
    EXPECT_FALSE(plane.Selected);
    EXPECT_EQ(plane.Spot_1 + plane.Spot_2, 0);
}

}  // namespace
