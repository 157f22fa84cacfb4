/*
 * Checks the lookup tables that name constants and coefficients, and that the shared state starts
 * without basis functions.
 */
#include "tools/modalis/basis/basis_functions.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModalisBasis, ConstantNamesAndCoefficientSymbols) {
    using namespace Modalis;
    // constant k is named by entry k-1
    const std::pair<int, const char*> cases[] = {{1, "r0"}, {10, "r9"}, {11, "p0"},
                                                 {21, "q0"}, {31, "s0"}, {50, "t9"}};
    // Constants 10 and 11 read entries 9 and 10, where the letter changes, so a table shifted by
    // one fails here.
    for (auto [k, name] : cases) EXPECT_EQ(Constant_Names[k - 1], name) << k;
    EXPECT_EQ(Coefficient_Symbols.size(), static_cast<size_t>(Max_Basis_Functions));
    EXPECT_EQ(State().Basis_Count, 0);
}

}  // namespace
