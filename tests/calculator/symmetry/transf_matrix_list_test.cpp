// The list of tabulated and user matrices; an entry's block against lines written by gfortran
// (data/transf_lines.f90).
#include "calculator/symmetry/transf_matrix_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;
using Transf_Test::Fixture;

// The log lines of entry n's block, from its title to its determinant.
std::vector<std::string> Entry_Block(const std::vector<std::string>& lines, int n) {
    const std::string title = "#" + std::to_string(n) + ":";
    for (std::size_t i = 0; i + 6 < lines.size(); ++i)
        if (lines[i].rfind("    ", 0) == 0 && lines[i].find(title) != std::string::npos &&
            lines[i].find(title) <= 6)
            return {lines.begin() + std::ptrdiff_t(i), lines.begin() + std::ptrdiff_t(i + 7)};
    return {};
}

struct Transf_Matrix_List : Transf_Test::Transf_Fixture {};

TEST_F(Transf_Matrix_List, EntriesWithInversesAndDeterminants) {
    Shared_State().SETTINGS_DATA.USER_MAT_count = 0;
    // The matrix in force before the listing: entry 3 (a, -c, b), with its inverse.
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.MAT = Shared_State().TRANSF_MAT[2];
    K.MAT_INV = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    K.MAT_INV_T = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    K.MATRIX_DETERMINANT = 1.0f;
    const auto mat = K.MAT, inv = K.MAT_INV, inv_t = K.MAT_INV_T;
    const auto lines = Logged(WRITE_LIST_MATRICE);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "    > List of transformation matrices implemented in VERNADIN:");
    const auto heads = [](const std::string& l) { return l.find("Direct matrix:") != std::string::npos; };
    const auto titles = std::count_if(lines.begin(), lines.end(), heads);
    EXPECT_EQ(titles, 33);

    auto block = Entry_Block(lines, 3);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[0], "     #3: a b c  ==>  a -c  b");
    EXPECT_EQ(std::vector<std::string>(block.begin() + 1, block.end()), Fixture("transf_list_entry3.txt"));
    EXPECT_EQ(Entry_Block(lines, 9)[0], "     #9: R      ==>  P");
    struct Det {
        int entry;
        const char* text;
    };
    for (const Det d : {Det{8, " 3.00"}, Det{9, " 0.33"}, Det{2, "-1.00"}}) {
        block = Entry_Block(lines, d.entry);
        ASSERT_EQ(block.size(), 7u) << d.entry;
        EXPECT_EQ(block[6], std::string("            > det = ") + d.text) << d.entry;
    }
    // The listing leaves the matrix in force as it found it, for the steps that follow it.
    EXPECT_EQ(K.MAT, mat);
    EXPECT_EQ(K.MAT_INV, inv);
    EXPECT_EQ(K.MAT_INV_T, inv_t);
    EXPECT_EQ(K.MATRIX_DETERMINANT, 1.0f);
}

TEST_F(Transf_Matrix_List, UserMatricesAndASingularOne) {
    Shared_State().SETTINGS_DATA.USER_MAT_count = 3;
    Shared_State().TRANSF_MAT[34] = {{{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}};  // user matrix 2: singular
    const auto lines = Logged(WRITE_LIST_MATRICE);
    EXPECT_EQ(Entry_Block(lines, 34)[0], "    #34: user matrix #1");
    const auto block = Entry_Block(lines, 36);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[0], "    #36: user matrix #3");
    // The singular entry shows its matrix alone, never the inverse of the entry before it.
    const auto singular = std::find(lines.begin(), lines.end(), "    !!! matrix determinant equal to zero !!!");
    ASSERT_NE(singular, lines.end());
    const auto after = std::vector<std::string>(singular + 1, singular + 8);
    EXPECT_EQ(after[0], "   ");
    EXPECT_EQ(after[1], "    #35: user matrix #2");
    EXPECT_EQ(after[4], "       1.00000   0.00000   0.00000");
    EXPECT_EQ(after[6], "       1.00000   0.00000   0.00000");
}

}  // namespace
