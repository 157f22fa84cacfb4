// The reduced operator table: the numbering of proper and improper operators on cubic and on
// hexagonal axes (lines from gfortran, data/reduced_operators_lines.f90), and INDX_OP filled
// with screen output off.
#include "calculator/symmetry/reduced_operators.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

// Checks the reduced operator table through its two results: the printed lines and the signed
// operator numbers left in INDX_OP. Use_Group comes first in every test, because
// WRITE_SYMM_OP_REDUCED_SET takes its group from the shared state; the routine then runs and
// Texts() gives back what it printed. A negative number in INDX_OP marks an improper operator, and
// 0 an operator the table does not have.
class Reduced_Operators : public Calculator_Test::Report_Test {
  protected:
    // The fill with 99 makes sure that an expected number was written by this run and is not left
    // over. It stands after the assertion, which on failure leaves only this helper and not the
    // calling test.
    void Use_Group(const std::string& symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << symbol;
        Shared_State().INDX_OP.fill(99);
    }
    // Frames the data rows with four heading lines and one closing blank line, hence the + 5 in
    // the size checks and the first operator at index 4.
    static std::vector<std::string> Table(const std::string& name) {
        std::vector<std::string> lines = {"", "  -> Reduced set of symmetry operators:", "",
                                          "  No.  IT   Symmetry symbol    Rotation part     Associated Translation"};
        for (const std::string& row : Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name))
            lines.push_back(row);
        lines.push_back("");
        return lines;
    }
};

TEST_F(Reduced_Operators, Lists_Proper_And_Improper_Operators) {
    struct Case {
        const char* symbol;
        const char* expected;
        std::vector<int> indices;
    };
    // In P 1 m 1 the mirror is the two-fold rotation along y, number 3, combined with the
    // inversion, so it is stored as -3. Numbers on hexagonal axes start at 25.
    const Case cases[] = {
        {"P 1 21/c 1", "reduced_operators_p21c.txt", {1, 3}},
        {"P 1 m 1", "reduced_operators_pm.txt", {1, -3}},
        {"P 3", "reduced_operators_p3.txt", {25, 26, 27}},
    };
    for (const Case& c : cases) {
        Use_Group(c.symbol);
        WRITE_SYMM_OP_REDUCED_SET();
        EXPECT_EQ(Texts(), Table(c.expected)) << c.symbol;
        for (std::size_t i = 0; i < c.indices.size(); ++i) EXPECT_EQ(Shared_State().INDX_OP[i], c.indices[i]) << c.symbol;
    }
}

TEST_F(Reduced_Operators, Hexagonal_Axes_Use_Only_The_Hexagonal_Numbering) {
    Use_Group("P 6/m m m");
    WRITE_SYMM_OP_REDUCED_SET();
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), std::size_t(12 + 5));
    for (int i = 0; i < 12; ++i) {
        const int index = std::abs(Shared_State().INDX_OP[i]);
        EXPECT_GE(index, 25) << i;
        EXPECT_LE(index, 36) << i;
        // Characters 7 and 8 hold the number between the parentheses, as in "   2: ( 0)".
        const int n = std::stoi(lines[4 + i].substr(7, 2));
        // The printed number restarts at 1 for hexagonal axes, with improper operators 12 further
        // on: 25 is printed as 1, -25 as 13 and -36 as 24.
        EXPECT_EQ(n, index - 24 + (Shared_State().INDX_OP[i] < 0 ? 12 : 0)) << lines[4 + i];
    }
}

TEST_F(Reduced_Operators, Screen_Off_Prints_Nothing_And_Fills_The_Indices) {
    Use_Group("P 1 m 1");
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    WRITE_SYMM_OP_REDUCED_SET();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Shared_State().INDX_OP[0], 1);
    EXPECT_EQ(Shared_State().INDX_OP[1], -3);
}

// A three-fold rotation on hexagonal axes looked up in the cubic table has no entry: the line
// says so and no table is read at entry 0.
TEST_F(Reduced_Operators, Rotation_Found_In_Neither_Table) {
    Use_Group("P 3");
    // Set after Use_Group, so that setting up the group cannot undo it.
    Shared_State().SYMMETRY_DATA.SPG.Hexagonal_Axes = false;
    WRITE_SYMM_OP_REDUCED_SET();
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), std::size_t(3 + 5));
    EXPECT_EQ(Shared_State().INDX_OP[1], 0);
    EXPECT_EQ(lines[5], "   2: ( 0)   ?            -->              ? + {  0.0000  0.0000  0.0000}");
}

}  // namespace
