// The space group of a transformed cell: operators rewritten as Q R Q^-1 and Q t for axis
// swaps and non-permutation matrices, the group identified or not, centred cubic groups.
#include "calculator/symmetry/transformed_space_group.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

class Transformed_Space_Group : public Calculator_Test::Report_Test {
  protected:
    void Use(const std::string& symbol, const LTMD::Mat3<float>& matrix) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << symbol;
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        Shared_State().KEYWORD_FLAGS.MAT = matrix;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

const LTMD::Mat3<float> Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const LTMD::Mat3<float> Swap_AB{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};

TEST_F(Transformed_Space_Group, Axis_Swap_Moves_The_Screw_Axis_To_A) {
    Use("P 1 21/c 1", Swap_AB);
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    ASSERT_GE(lines.size(), std::size_t(5));
    EXPECT_EQ(lines[0], "  > New symmetry operators list:");
    EXPECT_EQ(lines[1], "       1  x,y,z");
    EXPECT_EQ(lines[2], "       2  x+1/2,-y,-z+1/2");
    EXPECT_TRUE(Has(lines, "  > New Space group: P 21/c 1 1")) << testing::PrintToString(lines);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 21/c 1 1");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.CAR_SYMOP[1], "x+1/2,-y,-z+1/2");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.CAR_SYMOP_count, 4);
    // The operator list is the new group's: its screw axis along a, x+1/2,-y,-z+1/2 (not the
    // old -x,y+1/2,-z+1/2, which is no operator of P 21/c 1 1).
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    const Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    const LTMD::Mat3<float> two_along_a{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    bool screw_along_a = false;
    for (std::size_t n = 0; n < 4; ++n) {
        screw_along_a = screw_along_a || (sym.SYMM_OP_ROT[n] == two_along_a && sym.SYMM_OP_TRANS[n][0] == 0.5f &&
                                          sym.SYMM_OP_TRANS[n][1] == 0.0f && sym.SYMM_OP_TRANS[n][2] == 0.5f);
        EXPECT_FLOAT_EQ(sym.SYMM_OP_TRANS[n][1], 0.0f) << n;
        EXPECT_EQ(std::string(LTMD_Text_Utilities::Trim_Right(sym.SYMM_OP_STRING[n][1])).find("y+1/2"), std::string::npos);
    }
    EXPECT_TRUE(screw_along_a);
    EXPECT_TRUE(Has(lines, "  -> Reduced set of symmetry operators:"));
}

// Shears and other non-permutation matrices of determinant 1 or -1: the group found is the one
// the operators Q R Q^-1 generate, named as the library's table names that setting.
TEST_F(Transformed_Space_Group, Non_Permutation_Matrices) {
    struct Case {
        const char* symbol;
        LTMD::Mat3<float> matrix;
        const char* expected;
        int it_number;
    };
    const Case cases[] = {
        // c' = a + c keeps the identity as x,y,z and the two-fold axis along b.
        {"P 1 2 1", {{{1, 0, 0}, {0, 1, 0}, {1, 0, 1}}}, "P 1 2 1", 3},
        // a' = a + c keeps the c glide of P 21/c; c' = a + c turns it diagonal (P 21/n).
        {"P 1 21/c 1", {{{1, 0, 1}, {0, 1, 0}, {0, 0, 1}}}, "P 1 21/c 1", 14},
        {"P 1 21/c 1", {{{1, 0, 0}, {0, 1, 0}, {1, 0, 1}}}, "P 1 21/n 1", 14},
        // a' = -b, b' = a: a four-fold turn of the axes leaves P 4/m m m as it is.
        {"P 4/m m m", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, "P 4/m m m", 123},
        // Hexagonal axes turned by 120 degrees (a' = b, b' = -a - b) keep P 6/m m m.
        {"P 6/m m m", {{{0, 1, 0}, {-1, -1, 0}, {0, 0, 1}}}, "P 6/m m m", 191},
        // b' = a + b gives axes at 60 degrees: valid operators, but no tabulated setting; the
        // group they form is installed, named by the old symbol and the new axes.
        {"P 6/m m m", {{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}}, "P 6/m m m (a,a+b,c) (a setting outside the tables)", 191},
    };
    for (const Case& c : cases) {
        Use(c.symbol, c.matrix);
        FIND_NEW_GROUP();
        const std::vector<std::string> lines = Texts();
        EXPECT_TRUE(Has(lines, std::string("  > New Space group: ") + c.expected))
            << c.symbol << "\n" << testing::PrintToString(lines);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.it_number) << c.symbol;
    }
}

TEST_F(Transformed_Space_Group, Identity_Keeps_The_Group_And_Its_Translations) {
    Use("P 61", Identity);
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    EXPECT_TRUE(Has(lines, "  > New Space group: P 61"));
    EXPECT_TRUE(Shared_State().SYMMETRY_DATA.SPG.Hexagonal_Axes);
    bool sixth = false;
    for (int n = 0; n < 6; ++n) sixth = sixth || Shared_State().SYMMETRY_DATA.CAR_SYMOP[n].find("1/6") != std::string::npos;
    EXPECT_TRUE(sixth);
}

TEST_F(Transformed_Space_Group, Group_Not_Identified_Keeps_The_Old_One) {
    // Halving a and doubling b turns the four-fold axis into no crystallographic operator.
    Use("P 4", {{{0.5f, 0, 0}, {0, 2, 0}, {0, 0, 1}}});
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    EXPECT_TRUE(Has(lines, "  > New Space group: can not be deduced from symmetry operators list"));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 75);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 4");
    EXPECT_FALSE(Has(lines, "  -> Reduced set of symmetry operators:"));
}

TEST_F(Transformed_Space_Group, Centred_Cubic_Group_Uses_Every_Operator) {
    Use("F m -3 m", Identity);
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    EXPECT_TRUE(Has(lines, "  > New Space group: F m -3 m")) << testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "  ! Only the first  48 operators are kept in the operator texts"));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.CAR_SYMOP_count, 48);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 192);
}

TEST_F(Transformed_Space_Group, Singular_Matrix_Rewrites_Nothing) {
    Use("P 1 21/c 1", {{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    EXPECT_TRUE(Has(lines, "  !!! matrix determinant equal to zero !!!")) << testing::PrintToString(lines);
    EXPECT_FALSE(Has(lines, "  > New symmetry operators list:"));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.CAR_SYMOP_count, 0);
}

TEST_F(Transformed_Space_Group, Group_Never_Built_Lists_No_Operator) {
    Shared_State().SYMMETRY_DATA.SPG = {};
    Shared_State().KEYWORD_FLAGS.MAT = Identity;
    FIND_NEW_GROUP();
    const std::vector<std::string> lines = Texts();
    ASSERT_GE(lines.size(), std::size_t(3));
    EXPECT_EQ(lines[0], "  > New symmetry operators list:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  > New Space group: can not be deduced from symmetry operators list");
}

// Groups and matrices of determinant +1 or -1 with the group gemmi finds for the same change of
// basis (data/transformed_groups.py): IT number and symbol, or no group for both.
TEST_F(Transformed_Space_Group, Agrees_With_Gemmi_Change_Of_Basis) {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "transformed_groups.txt");
    std::string row;
    int rows = 0;
    while (std::getline(in, row)) {
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
        ASSERT_EQ(fields.size(), std::size_t(4)) << row;
        std::istringstream numbers(fields[1]);
        LTMD::Mat3<float> m{};
        for (auto& line : m)
            for (float& v : line) numbers >> v;
        Use(fields[0], m);
        FIND_NEW_GROUP();
        const std::vector<std::string> lines = Texts();
        const int expected = std::stoi(fields[2]);
        if (expected == 0) {
            // No tabulated setting: the group of the rewritten operators, of the old group's type
            // (or its enantiomorph, for axes of the other hand), named by the old symbol and axes.
            const auto named = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.starts_with("  > New Space group: ") && line.ends_with(" (a setting outside the tables)");
            });
            EXPECT_NE(named, lines.end()) << row << "\n" << testing::PrintToString(lines);
            EXPECT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << row;
            EXPECT_GT(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, 0) << row;
        } else {
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, expected) << row;
            EXPECT_TRUE(Has(lines, "  > New Space group: " + fields[3])) << row << "\n" << testing::PrintToString(lines);
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
