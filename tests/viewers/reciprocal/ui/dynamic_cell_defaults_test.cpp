// The dynamic cell's sliders start at the normal divisor and no reflection is picked.
#include "viewers/reciprocal/ui/halbus_program.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HalbusUiDefaults, DivisorsAndPicks) {
    Halbus::Halbus_State& state = Halbus::Shared_State();
    for (float divisor : state.DYN_DIVISOR) EXPECT_FLOAT_EQ(divisor, 100.0f);
    EXPECT_EQ(state.HKL_PICKED, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(state.HKL_CURSOR, (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(state.MOUSE_DOWN);
}

}  // namespace
