#include "tools/modalis/report/irreps_report.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModalisReport, LetterTablesAndEmptyRegistry) {
    using namespace Modalis;
    ASSERT_EQ(Translation_Letters.size(), Fraction_Texts.size());
    EXPECT_EQ(Fraction_Texts[0], "1/2");  // "p"
    EXPECT_EQ(Phase_Letters.size(), 20u);
    EXPECT_EQ(Phase_Letters.find_first_of("ijl"), std::string_view::npos);
    Write_Little_Group_Irreps();
    EXPECT_EQ(Num_Phases, 0);
    int count = -1;
    std::vector<int> positions{7};
    Find_Sign_Positions("x-y+z", count, positions);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(positions.empty());
}

}  // namespace
