// The 3D view starts unturned, unshifted and unzoomed.
#include "viewers/reciprocal/plot/halbus_plot.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HalbusViewDefaults, Unturned) {
    EXPECT_EQ(Halbus::CELL_ROT_MATRIX, Halbus::Identity3);
    EXPECT_EQ(Halbus::CELL_AXES_INV, Halbus::Identity3);
    EXPECT_FLOAT_EQ(Halbus::ZOOM_3D, 1.0f);
    EXPECT_FLOAT_EQ(Halbus::SHIFT_X + Halbus::SHIFT_Y, 0.0f);
    EXPECT_TRUE(Halbus::BITMAP_3D.pixels.empty());
    EXPECT_FALSE(Halbus::MODE_2D || Halbus::MODE_3D);
}

}  // namespace
