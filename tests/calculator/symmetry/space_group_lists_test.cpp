// The Laue-class table against lines written by gfortran, the cubic index note, and the MOVE
// instruction with its shift table and setting orders.
#include "calculator/symmetry/space_group_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/symmetry/symmetry_test_support.hpp"

namespace {

using namespace Calculator;

// Checks three routines that depend on the space group, with everything the fixture needs taken
// from Report_Test. LIST_LAUE_CLASS and TEST_HKL_EQUIV_CONDITION write to the log, while
// GET_MOVE_STRING returns its text through the argument, reads the group from the shared state and
// must leave the log empty.
class Space_Group_Lists : public Calculator_Test::Report_Test {};

TEST_F(Space_Group_Lists, LaueTableMatchesFortranLayout) {
    LIST_LAUE_CLASS();
    const std::vector<std::string> expected = Calculator_Test::Symmetry_Data_Lines("laue_table.txt");
    ASSERT_EQ(expected.size(), 16u);
    EXPECT_EQ(Log(), expected);
}

TEST_F(Space_Group_Lists, CubicIndexNote) {
    struct Case {
        int number;
        std::vector<std::string> lines;
    };
    // The numbers sit on the borders: 195 and 230 are the first and last cubic groups, 194 is the
    // last one before them, and the wording changes between 206 and 207.
    const std::vector<Case> cases = {
        {1, {}},
        {194, {}},
        {195, {"   ", "     > h,k,l cyclically permutable !!", "   "}},
        {206, {"   ", "     > h,k,l cyclically permutable !!", "   "}},
        {207, {"   ", "     > h,k,l permutable.", "   "}},
        {230, {"   ", "     > h,k,l permutable.", "   "}},
    };
    for (const Case& c : cases) {
        TEST_HKL_EQUIV_CONDITION(c.number);
        EXPECT_EQ(Log(), c.lines) << c.number;
    }
}

TEST_F(Space_Group_Lists, MoveInstruction) {
    struct Case {
        int number;
        const char* setting;  // overrides the setting choice when not null
        std::string move;
    };
    // Group 43 has the shifts 0.25, 0.25, 1.00, and the setting moves them with the axes: "cab"
    // puts the 1.00 first, "bca" puts it second. Groups 14 and 19 get 1.00 on all three axes.
    const std::vector<Case> cases = {
        {14, nullptr, "MOVE     1.00  1.00  1.00  -1"},
        {43, nullptr, "MOVE     0.25  0.25  1.00  -1"},
        {43, "cab", "MOVE     1.00  0.25  0.25  -1"},
        {43, "bca", "MOVE     0.25  1.00  0.25  -1"},
        {98, nullptr, "MOVE     1.00  0.50  0.25  -1"},
        {210, nullptr, "MOVE     0.25  0.25  0.25  -1"},
        {19, nullptr, "MOVE     1.00  1.00  1.00  -1"},
    };
    for (const Case& c : cases) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(std::to_string(c.number), Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.number);
        // Replaces the setting text alone, after the group is set up, so that the order of the
        // shifts can follow only from Setting_Choice.
        if (c.setting) Shared_State().SYMMETRY_DATA.SPG.Setting_Choice = c.setting;
        // The old content has to be replaced completely, not appended to or kept.
        std::string move = "stale";
        GET_MOVE_STRING(move);
        EXPECT_EQ(move.size(), 32u);
        // The instruction has 29 characters and is padded with three blanks to the fixed length of
        // 32.
        EXPECT_EQ(move, c.move + std::string(32 - c.move.size(), ' ')) << c.number << " " << (c.setting ? c.setting : "");
    }
    EXPECT_TRUE(Log().empty());
}

}  // namespace
