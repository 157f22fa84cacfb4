#include "calculator/shared/global_data.hpp"

#include <gtest/gtest.h>

#include "tests/calculator/calculator_test_support.hpp"

namespace {

TEST(CalculatorGlobalData, StartsWithNoAtomsAndNoSpaceGroup) {
    EXPECT_EQ(Calculator::ATOM_LIST_DATA.atom_count, 0);
    EXPECT_EQ(Calculator::SYMMETRY_DATA.SPG_symbol, "ZZZ");
}

}  // namespace
