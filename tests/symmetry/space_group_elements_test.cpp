// Tests of symmetry-element symbols (examples of International Tables A, Chapter 11.1) and of
// the check of generator texts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override { Clear_Space_Group_Error(); }
};

std::string symbol_of(const char* text) {
    std::string s = "junk";
    Symmetry_Element_Symbol_From_Text(text, s);
    EXPECT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
    return s;
}

TEST_F(ElementTest, SymbolsOfOperations) {
    const std::pair<const char*, const char*> cases[] = {
        {"x,y,z", "1"},
        {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
        {"x,y,z+1", "t (0,0,1)"},
        {"-x,-y,-z", "-1 0,0,0"},
        {"-x+1/2,-y,-z+1/2", "-1 1/4,0,1/4"},
        {"-x,y+1/2,-z", "2 (0,1/2,0) 0,y,0"},
        {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
        {"-x,y+1/2,-z+1/2", "2 (0,1/2,0) 0,y,1/4"},
        {"-x+1/2,-y,z", "2 1/4,0,z"},
        {"y,x,-z", "2 x,x,0"},
        {"-y,-x,-z+1/2", "2 x,-x,1/4"},
        {"z,x,y", "3+ x,x,x"},
        {"y,z,x", "3- x,x,x"},
        {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
        {"-y,x,z", "4+ 0,0,z"},
        {"y,-x,z", "4- 0,0,z"},
        {"y-1/2,-x+1/2,z", "4- 0,1/2,z"},
        {"-y,x,z+1/4", "4+ (0,0,1/4) 0,0,z"},
        {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
        {"-y,x,-z+1/4", "-4- 0,0,z; 0,0,1/8"},
        {"-y,x-y,z", "3+ 0,0,z"},
        {"-y,x-y,z+1/3", "3+ (0,0,1/3) 0,0,z"},
        {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
        {"y,-x+y,z", "6- 0,0,z"},
        {"x,y,-z", "m x,y,0"},
        {"x,y,-z+1/2", "m x,y,1/4"},
        {"x+1/2,y,-z", "a x,y,0"},
        {"x,-y+1/2,z+1/2", "c x,1/4,z"},
        {"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"},
        {"x-1/2,y,-z", "g (-1/2,0,0) x,y,0"},
        {"-x+y,y,z", "m x,2x,z"},
        {"y+1/4,x+1/4,z+1/4", "d (1/4,1/4,1/4) x,x,z"},
        {"-x+1/4,y+1/4,z+1/4", "d (0,1/4,1/4) 1/8,y,z"},
        {"-y,-x,z+1/2", "c x,-x,z"},
    };
    for (const auto& [text, symbol] : cases) EXPECT_EQ(symbol_of(text), symbol) << text;
}

TEST_F(ElementTest, NoCrystallographicRotationAndCuts) {
    std::string s = "junk";
    Symmetry_Element_Symbol({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, s);
    EXPECT_EQ(s, "");
    EXPECT_FALSE(Space_Group_Error);
    Symmetry_Operator_Type op;
    Read_Operator_Text("-x,-y,z+1/2", 1, op.Rotation, &op.Translation);
    Symmetry_Element_Symbol_From_Operator(op, s, 9);
    EXPECT_EQ(s, "2 (0,0,1/");
    // A reading error stays in the error pair; the symbol comes from what was read.
    Symmetry_Element_Symbol_From_Text("x,y,w", s);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " Invalid character... w in operator string");
    EXPECT_EQ(s, "");
}

TEST_F(ElementTest, ParametricPoints) {
    struct Case {
        Vec3<float> x0, m;
        Vec3<int> ip;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0.25f, 0}, {1, 0, 1}, {1, 0, 3}, "x,1/4,z"},
        {{0, 0.25f, 0.5f}, {1, 1, -1}, {1, 1, 3}, "x,x+1/4,-z+1/2"},
        {{0, 0, 0}, {0.5f, 1, 0}, {2, 2, 0}, "y,2y,0"},
        {{-0.5f, 1, 0}, {0, 0, 0}, {0, 0, 0}, "-1/2,1,0"},
        {{0, 0, 0}, {2, 1, 1}, {1, 2, 4}, "2x,y,"},
    };
    for (const Case& c : cases) {
        std::string t;
        Parametric_Point_Text(c.x0, c.m, c.ip, t);
        EXPECT_EQ(t, c.text);
    }
}

TEST_F(ElementTest, GeneratorChecks) {
    struct Case {
        const char* text;
        bool valid;
        const char* symbol;
        const char* message;
    };
    const Case cases[] = {
        {"x,y,z+1/2", true, "1  [undet. loc.]", ""},
        {"1/2-x,y,-z", true, "2 or 21  [undet. loc.]", ""},
        {"-x+1/2, y-1/2, 1/2+z", true, "m or g  [undet. loc.]", ""},
        {"-y,x-y,z+1/3", true, "3 or 31/32  [undet. loc.]", ""},
        {"X-Y,X,Z", true, "6 or 61,62,...  [undet. loc.]", ""},
        {"-y,x,-z", true, "-4  [undet. loc.]", ""},
        {"-x,-y,-z", true, "-1  [undet. loc.]", ""},
        {"x,x,z", false, "previous  [undet. loc.]",
         "The matrix corresponding to a generator has a determinant with absolute value different of 1.0"},
        {"x/2,y,z", false, "1  [undet. loc.]", "The matrix corresponding to a generator has non-integer values!"},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        std::string symbol = "previous";
        Operator_Element_Symbol(c.text, valid, &symbol);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(symbol, c.symbol) << c.text;
        EXPECT_EQ(Space_Group_Error, !c.valid) << c.text;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.text;
        bool alone = !c.valid;
        Operator_Element_Symbol(c.text, alone);
        EXPECT_EQ(alone, c.valid) << c.text;
    }
}

// Every operator of every Hall setting gets a symbol whose kind agrees with its rotation type,
// and a screw or glide part is written exactly when the intrinsic translation is not a lattice
// vector of the primitive cell.
TEST_F(ElementTest, EveryHallOperatorIsNamed) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    int named = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("O ", 0) != 0) continue;
        std::istringstream s(line.substr(2));
        Mat3<int> r;
        Vec3<float> t;
        for (auto& row : r)
            for (int& e : row) s >> e;
        for (float& c : t) {
            int k;
            s >> k;
            c = float(k) / 24.0f;
        }
        std::string symbol;
        Symmetry_Element_Symbol(r, t, symbol);
        const int type = Rotation_Type_From_Matrix(r);
        ASSERT_FALSE(symbol.empty()) << line;
        std::string head = symbol.substr(0, symbol.find(' '));
        if (type == 1) {
            EXPECT_TRUE(head == "1" || head == "t") << line << " -> " << symbol;
        } else if (type == -2) {
            EXPECT_NE(std::string("mabcndg").find(head), std::string::npos) << line << " -> " << symbol;
        } else {
            while (!head.empty() && (head.back() == '+' || head.back() == '-')) head.pop_back();
            EXPECT_EQ(head, std::to_string(type)) << line << " -> " << symbol;
        }
        // The intrinsic part of a proper rotation: (1/n) sum of W^k t.
        if (type >= 2) {
            Vec3<float> tt = t;
            Mat3<int> p = r;
            for (int k = 1; k < type; ++k) {
                for (int i = 0; i < 3; ++i) tt[i] += float(p[i][0]) * t[0] + float(p[i][1]) * t[1] + float(p[i][2]) * t[2];
                Mat3<int> q{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int m = 0; m < 3; ++m) q[i][j] += p[i][m] * r[m][j];
                p = q;
            }
            const bool screw = std::fabs(tt[0]) + std::fabs(tt[1]) + std::fabs(tt[2]) > 1e-3f;
            EXPECT_EQ(symbol.find('(') != std::string::npos, screw) << line << " -> " << symbol;
        }
        ++named;
    }
    EXPECT_GT(named, 4000);
}

}  // namespace
