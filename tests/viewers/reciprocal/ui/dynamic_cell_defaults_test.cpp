// The dynamic cell's sliders start at the normal divisor and no reflection is picked.
#include "viewers/reciprocal/ui/halbus_program.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HalbusUiDefaults, DivisorsAndPicks) {
    for (float divisor : Halbus::DYN_DIVISOR) EXPECT_FLOAT_EQ(divisor, 100.0f);
    EXPECT_EQ(Halbus::HKL_PICKED, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Halbus::HKL_CURSOR, (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(Halbus::MOUSE_DOWN);
}

}  // namespace
