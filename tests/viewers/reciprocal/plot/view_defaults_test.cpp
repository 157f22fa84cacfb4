// The 3D view starts unturned, unshifted and unzoomed.
#include "viewers/reciprocal/plot/halbus_plot.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A state as the program starts with it: the shared one may hold what an earlier test of this
// program drew and turned.
TEST(HalbusViewDefaults, Unturned) {
    const auto fresh = std::make_unique<Halbus::Halbus_State>();
    const Halbus::Halbus_State& state = *fresh;
    EXPECT_EQ(state.CELL_ROT_MATRIX, Halbus::Identity3);
    EXPECT_EQ(state.CELL_AXES_INV, Halbus::Identity3);
    EXPECT_FLOAT_EQ(state.ZOOM_3D, 1.0f);
    EXPECT_FLOAT_EQ(state.SHIFT_X + state.SHIFT_Y, 0.0f);
    EXPECT_TRUE(state.BITMAP_3D.pixels.empty());
    EXPECT_FALSE(state.MODE_2D || state.MODE_3D);
}

}  // namespace
