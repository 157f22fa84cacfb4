// The Niggli report against lines written by gfortran: a reduced cell, the same cell with its
// axes in another order, and a cell the reduction refuses.
#include "calculator/symmetry/niggli.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/symmetry_test_support.hpp"

namespace {

using namespace Calculator;

class Niggli : public Calculator_Test::Report_Test {
  protected:
    std::vector<std::string> Run(const std::array<float, 6>& cell) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = cell;
        NIGGLI_CELL_LTMD();
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, cell);  // the current cell is never changed
        return Log();
    }
};

TEST_F(Niggli, ReducedAndUnreducedCells) {
    std::vector<std::string> expected = Calculator_Test::Symmetry_Data_Lines("niggli_report.txt");
    ASSERT_EQ(expected.size(), 8u);

    expected.push_back("      >> Original cell WAS the Niggli one !");
    EXPECT_EQ(Run({3, 4, 5, 90, 90, 90}), expected);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.NIGGLI_PARAM, (std::array<float, 6>{3, 4, 5, 90, 90, 90}));

    expected.back() = "      >> Original cell WAS NOT the Niggli one !";
    EXPECT_EQ(Run({5, 4, 3, 90, 90, 90}), expected);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.NIGGLI_PARAM, (std::array<float, 6>{3, 4, 5, 90, 90, 90}));
}

TEST_F(Niggli, SmallAngleDifferencesStillReduced) {
    // Within 0.05 degrees of the reduced angle the given cell counts as reduced.
    const std::vector<std::string> lines = Run({3, 4, 5, 90, 90, 90.04f});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "      >> Original cell WAS the Niggli one !");
}

TEST_F(Niggli, RefusedCellIsNotCalledReduced) {
    // Angles that span no cell: the reduction fails and leaves the parameters as given.
    const std::vector<std::string> lines = Run({3, 4, 5, 10, 10, 170});
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find("WAS the Niggli one"), std::string::npos) << line;
    EXPECT_NE(lines.back().find("Niggli reduction failed"), std::string::npos) << lines.back();
}

}  // namespace
