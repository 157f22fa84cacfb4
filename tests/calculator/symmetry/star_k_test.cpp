// The star of the modulation vector, k' = k R: the lines against gfortran's (data/
// symm_layouts.f90), repeated vectors, centring translations and the empty list.
#include "calculator/symmetry/star_k.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "tests/calculator/symmetry/symm_test_support.hpp"

namespace {

using namespace Calculator;

class Star_K : public Symm_Test::Symm_Fixture {};

// The fifth operator -x,-y,-z gives the vector of the third and adds no line.
TEST_F(Star_K, Four_Fold_Star_Matches_The_Fortran_Lines) {
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.5f, 0.25f, 0.0f};
    Add_Text_Operator("x", "y", "z");
    Add_Text_Operator("-y", "x", "z");
    Add_Text_Operator("-x", "-y", "z");
    Add_Text_Operator("y", "-x", "z");
    Add_Text_Operator("-x", "-y", "-z");
    GET_OP_MAT();
    STAR_K();
    EXPECT_EQ(Log(), Symm_Test::Expected_Log("star_lines.txt"));
}

// On hexagonal axes every member of the star of the K point (1/3, 1/3, 0) under P 6 keeps the
// length of the vector in the reciprocal metric (h^2 + hk + k^2 the same); k R does, R k not.
TEST_F(Star_K, Hexagonal_Star_Keeps_The_Reciprocal_Length) {
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {1.0f / 3, 1.0f / 3, 0.0f};
    Add_Text_Operator("x", "y", "z");
    Add_Text_Operator("-y", "x-y", "z");
    Add_Text_Operator("-x+y", "-x", "z");
    Add_Text_Operator("-x", "-y", "z");
    Add_Text_Operator("y", "-x+y", "z");
    Add_Text_Operator("x-y", "x", "z");
    GET_OP_MAT();
    STAR_K();
    int members = 0;
    for (const std::string& line : Log()) {
        const std::size_t open = line.find(" = [");
        if (open == std::string::npos) continue;
        ++members;
        float h = 0, k = 0, l = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + open + 4, "%f %f %f", &h, &k, &l), 3) << line;
        EXPECT_NEAR(h * h + h * k + k * k, 1.0f / 3, 1.0e-4f) << line;
    }
    EXPECT_EQ(members, 6);
}

TEST_F(Star_K, Translations_Play_No_Part_And_Empty_List) {
    STAR_K();
    EXPECT_EQ(Log(), (std::vector<std::string>{"", "   * Qvect :   0.0000  0.0000  0.0000", "", "    > K star:", "", ""}));
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.0f, 0.0f, 0.0f};
    Add_Text_Operator("x", "y", "z");
    Add_Text_Operator("x+1/2", "y+1/2", "z");
    Add_Text_Operator("-x", "-y", "-z");
    GET_OP_MAT();
    STAR_K();
    std::vector<std::string> members;
    for (const std::string& line : Log())
        if (line.find(" = [") != std::string::npos) members.push_back(line);
    EXPECT_EQ(members, std::vector<std::string>{"            K1   = [  0.00000  0.00000  0.00000]"});
}

TEST_F(Star_K, Labels_Keep_The_Equals_Sign_In_One_Column) {
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.1f, 0.0f, 0.0f};
    // Operators 1 to 99 the identity, the 10th and the 100th x scaled: new members at 1, 10, 100.
    for (int n = 0; n < 100; ++n) Add_Text_Operator("x", "y", "z");
    Add_Text_Operator("x", "y", "z");
    Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[9] = Text_Row<3>{"-x", "y", "z"};
    Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[99] = Text_Row<3>{"+2x", "y", "z"};
    GET_OP_MAT();
    STAR_K();
    std::vector<std::string> members;
    for (const std::string& line : Log())
        if (line.find(" = [") != std::string::npos) members.push_back(line.substr(0, 20));
    EXPECT_EQ(members, (std::vector<std::string>{"            K1   = [", "            K10  = [",
                                                 "            K100 = ["}));
}

}  // namespace
