// Operator tables from generators, translations reduced modulo 24, and inverses.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;

using Modalis_Group_Test::Op;

Augmented_Op Unit() { return Op(Modalis_Group_Test::Unit); }

TEST(ModalisOperatorTables, GroupFromGenerators) {
    // Records count from 1. With no generators the closure still has to write the identity into
    // record 1, and n starts at -1 so that the 1 must come from the call.
    Augmented_List table{};
    std::array<int, Max_Generators + 1> starts{};
    int n = -1;
    Generate_Group_From_Generators(starts, 0, n, table);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(table[1], Unit());

    // 4/mmm from 2z, 2x, 2xy (the diagonal) and -1: orders 2, 4, 8, 16
    table = {};
    // Generators are handed over from the end of the table downwards, the first in record 48 and
    // the fourth in 45, while the group grows upwards from record 1.
    table[48] = Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}});
    table[47] = Op({{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}});
    table[46] = Op({{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}});
    table[45] = Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}});
    Generate_Group_From_Generators(starts, 4, n, table);
    EXPECT_EQ(n, 16);
    // Entry g of starts is the first record that generator g adds. The orders before the four
    // steps are 1, 2, 4 and 8, so the layers begin at 2, 3, 5 and 9.
    EXPECT_EQ((std::vector<int>(starts.begin() + 1, starts.begin() + 5)), (std::vector<int>{2, 3, 5, 9}));
    // The count of 16 alone would not show a repeated operator, so the rotation parts are compared
    // pair by pair.
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j < i; ++j) {
            bool same = true;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) same = same && table[std::size_t(i)][r][c] == table[std::size_t(j)][r][c];
            EXPECT_FALSE(same) << i << " " << j;
        }
}

TEST(ModalisOperatorTables, TranslationsModuloTwentyFour) {
    Augmented_List source{}, target{};
    // Translations are whole 24ths and must land in 0 to 23 even when negative: -6 becomes 18, 24
    // becomes 0, and -30 becomes 18 after adding 48.
    source[1] = Op({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {-6, 24, 5});
    source[2] = Op({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {-30, 48, 23});
    source[3] = Op({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {1, 1, 1});
    Copy_Operators_Mod24(source, target, 2);
    EXPECT_EQ(target[1][0][3], 18);
    EXPECT_EQ(target[1][1][3], 0);
    EXPECT_EQ(target[1][2][3], 5);
    EXPECT_EQ(target[2][0][3], 18);
    EXPECT_EQ(target[2][1][3], 0);
    EXPECT_EQ(target[2][2][3], 23);
    EXPECT_EQ(target[2][0][0], -1);
    EXPECT_EQ(target[3], Augmented_Op{});  // only records 1 to n
}

// Every 3x3 matrix with entries -1, 0, 1 and determinant +-1 (the rotations of all lattices in
// their conventional settings among them): A A^-1 = A^-1 A = 1 with the translation 0.
TEST(ModalisOperatorTables, InverseOfEveryUnimodularMatrixWithSmallEntries) {
    int checked = 0;
    // There are 3^9 = 19683 such matrices. The nine base-3 digits of code are the entries, with
    // digits 0, 1, 2 standing for -1, 0, 1.
    for (int code = 0; code < 19683; ++code) {
        Mat3<int> r{};
        int c = code;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                r[i][j] = c % 3 - 1;
                c /= 3;
            }
        const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                        r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        // An integer matrix has an integer inverse only if its determinant is 1 or -1.
        if (det != 1 && det != -1) continue;
        Augmented_List t{};
        t[4] = Op(r, {5, -7, 12});
        Invert_Affine_Operator(t, 4, t, 9);
        // The product is formed in both orders, and the comparison with the unit covers the
        // translation column too, so a wrong inverse translation also fails.
        Augmented_Product(t, 4, t, 9, t, 10);
        Augmented_Product(t, 9, t, 4, t, 11);
        ASSERT_EQ(t[10], Unit()) << code;
        ASSERT_EQ(t[11], Unit()) << code;
        ++checked;
    }
    // Keeps the test from passing emptily if the determinant filter let almost nothing through.
    EXPECT_GT(checked, 3000);
}

TEST(ModalisOperatorTables, SingularRotationIsRefused) {
    Augmented_List t{};
    t[2] = Op({{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}});
    Modalis_Group_Test::Expect_Fatal([&] { Invert_Affine_Operator(t, 2, t, 3); }, "determinant 0");
    // diag(2, 1, 1) can be inverted over the reals, but its inverse holds 1/2, which an integer
    // operator cannot store.
    t[2] = Op({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    Modalis_Group_Test::Expect_Fatal([&] { Invert_Affine_Operator(t, 2, t, 3); }, "determinant 2");
}

}  // namespace
