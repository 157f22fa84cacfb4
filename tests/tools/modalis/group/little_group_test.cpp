/*
 * Builds P 1 at k = 0 and expects success without generators, a working group with no operators or
 * irreps, an empty matrix buffer, and a zero phase between two equal records.
 */
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModalisGroup, ConstructionLeavesTheWorkingGroupEmptyForNow) {
    using namespace Modalis;
    int it = -1, ngen = -1, failure = -1;
    Augmented_List gens{};
    Space_Group_Generators(6, "P 1", it, ngen, gens, failure, false);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(ngen, 0);
    Little_Group_Representations(6, {0.f, 0.f, 0.f}, 0, "GM", "P 1", false);
    EXPECT_EQ(Num_Ops, 0);
    EXPECT_EQ(Num_Irreps, 0);
    EXPECT_TRUE(Irrep_Mat_Mod.empty());
    EXPECT_EQ(Translation_Phase({0.5f, 0.f, 0.f}, gens, 1, gens, 1), 0.0f);
}

}  // namespace
