// The operator-text reader: rows of the grammar, the fractions of its table and in full, the
// caller's text rewritten blank-free and lower case, and rows outside the grammar read as zeros.
#include "calculator/symmetry/symm_parse.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Calculator;

struct Row_Case {
    const char* text;
    std::array<float, 3> row;
    float constant;
};

// Each case is put in all three rows, so that every row index is read the same way.
TEST(Symm_Parse, Rows_Give_Their_Coefficients_And_Constant) {
    const Row_Case cases[] = {
        {"-x+1/2", {-1, 0, 0}, 0.5f},     {"y", {0, 1, 0}, 0.0f},         {"-z", {0, 0, -1}, 0.0f},
        {"X + 1/2", {1, 0, 0}, 0.5f},     {"1/2-x", {-1, 0, 0}, 0.5f},    {"x-y", {1, -1, 0}, 0.0f},
        {"-x+y", {-1, 1, 0}, 0.0f},       {"+2x-y", {2, -1, 0}, 0.0f},    {"y-2x", {-2, 1, 0}, 0.0f},
        {"z+3/2", {0, 0, 1}, 1.5f},       {"x-1/6", {1, 0, 0}, -0.1666667f}, {"z+0.25", {0, 0, 1}, 0.25f},
        {"+1/2", {0, 0, 0}, 0.5f},        {"1/2", {0, 0, 0}, 0.5f},       {"", {0, 0, 0}, 0.0f},
        {"1", {0, 0, 0}, 1.0f},           {"+x", {1, 0, 0}, 0.0f},        {"-y+x+1/4", {1, -1, 0}, 0.25f},
        {"x+1/8", {1, 0, 0}, 0.125f},     {"-x-10/3", {-1, 0, 0}, -10.0f / 3.0f},
        {"-1", {0, 0, 0}, -1.0f},
    };
    for (const Row_Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text_Row<3> text{c.text, c.text, c.text};
        Mat3<float> rot{};
        Vec3<float> trans{};
        GET_OP_ROT_TRANS(text, rot, trans);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(rot[i][j], c.row[j]) << "row " << i;
            EXPECT_FLOAT_EQ(trans[i], c.constant) << "row " << i;
        }
    }
}

TEST(Symm_Parse, Whole_Operator_And_The_Rewritten_Text) {
    Text_Row<3> text{"-X + 1/2", " y", "-z "};
    Mat3<float> rot{};
    rot[0][1] = 7.0f;  // every element is written
    Vec3<float> trans{9.0f, 9.0f, 9.0f};
    GET_OP_ROT_TRANS(text, rot, trans);
    EXPECT_EQ(rot, (Mat3<float>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
    EXPECT_EQ(trans, (Vec3<float>{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(text[0], "-x+1/2");
    EXPECT_EQ(text[1], "y");
    EXPECT_EQ(text[2], "-z");
}

// Rows outside the grammar neither stop the reader nor give a made-up constant.
TEST(Symm_Parse, Rows_Outside_The_Grammar_Read_As_Zeros) {
    for (const char* bad : {"2x", "0.5x", "1/2x", "x+abc", "x+1/0", "x+nan", "x+1/2/3", "xx"}) {
        SCOPED_TRACE(bad);
        Text_Row<3> text{bad, "y", "z"};
        Mat3<float> rot{};
        Vec3<float> trans{};
        GET_OP_ROT_TRANS(text, rot, trans);
        EXPECT_EQ(trans[0], 0.0f);
        EXPECT_TRUE(std::isfinite(rot[0][0]));
        EXPECT_EQ(rot[1][1], 1.0f);
        EXPECT_EQ(rot[2][2], 1.0f);
    }
}

TEST(Symm_Parse, New_String_Deletes_A_Term_With_Its_Sign_And_Digit) {
    struct Case {
        const char* text;
        std::size_t k;
        const char* left;
    } cases[] = {{"x+1/2", 1, "+1/2"}, {"-x+1/2", 2, "+1/2"}, {"+2x-1/4", 3, "-1/4"},
                 {"1/2-y", 5, "1/2"},  {"1/4-2z", 6, "1/4"},  {"x", 0, "x"}};
    for (const Case& c : cases) {
        std::string s = c.text;
        GET_NEW_STRING(s, c.k);
        EXPECT_EQ(s, c.left) << c.text;
    }
}

}  // namespace
