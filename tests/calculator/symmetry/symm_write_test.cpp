// The operator-text writer: the terms and fractions it writes, numbers outside its table, the
// rows written whole, and texts that the reader reads back to the same operator.
#include "calculator/symmetry/symm_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculator/symmetry/symm_parse.hpp"

namespace {

using namespace Calculator;

struct Row_Case {
    std::array<float, 3> row;
    float constant;
    const char* text;
};

TEST(Symm_Write, Rows_Give_Their_Texts) {
    const Row_Case cases[] = {
        {{1, 0, 0}, 0.0f, "+x"},
        {{-1, 0, 0}, 0.5f, "-x+1/2"},
        {{1, -1, 0}, 0.3333333f, "+x-y+1/3"},
        {{1, -1, 0}, 0.3336f, "+x-y+1/3"},
        {{1, -1, 0}, 0.335f, "+x-y+ 0.335"},
        {{0, 0, 1}, 1.5f, "+z+ 1.500"},
        {{0, 1, 0}, 0.0005f, "+y"},
        {{0, 1, 0}, -0.0005f, "+y"},
        {{2, 0, 0}, 0.0f, "+2x"},
        {{-2, 0, 0}, 0.0f, "-2x"},
        {{1.5f, 0, 0}, 0.0f, "+x"},
        {{0.4f, 0, 0}, 0.0f, ""},
        {{0, 0, 0}, 0.0f, ""},
        {{0, 1, 0}, 0.1f, "+y+ 0.100"},
        {{0, 0, 1}, -0.125f, "+z-0.125"},
        {{0, 0, 1}, 12.25f, "+z+12.250"},
        {{0, 0, -1}, -0.5f, "-z-1/2"},
        // Written whole, not cut at 12 characters.
        {{-2, 2, -2}, -0.5f, "-2x+2y-2z-1/2"},
        // Integral coefficients beyond 2 keep their digit, and numbers beyond the field of 6
        // their value, so that the text reads back.
        {{3, 0, 0}, 0.0f, "+3x"},
        {{0, -4, 0}, 0.0f, "-4y"},
        {{1, 0, 0}, 150.0f, "+x+150.000"},
        {{1, 0, 0}, -25.5f, "+x-25.500"},
    };
    for (const Row_Case& c : cases) {
        Mat3<float> rot{};
        rot[1] = c.row;
        Vec3<float> trans{0.0f, c.constant, 0.0f};
        Text_Row<3> text{"old", "old", "old"};
        GET_OP_STRING(rot, trans, text);
        EXPECT_EQ(text[0], "");
        EXPECT_EQ(text[1], c.text);
        EXPECT_EQ(text[2], "");
    }
}

TEST(Symm_Write, Whole_Operators) {
    Text_Row<3> text;
    GET_OP_STRING(Mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3<float>{0.5f, 0.1f, 0.0f}, text);
    EXPECT_EQ(text, (Text_Row<3>{"+x+1/2", "+y+ 0.100", "+z"}));
    GET_OP_STRING(Mat3<float>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, Vec3<float>{0.5f, 0.0f, 0.5f}, text);
    EXPECT_EQ(text, (Text_Row<3>{"-x+1/2", "+y", "-z+1/2"}));
}

// Every operator of the hexagonal and cubic groups, with every translation of the writer's
// table and some outside it, reads back to itself.
TEST(Symm_Write, Texts_Read_Back_To_The_Same_Operator) {
    const Mat3<float> rotations[] = {
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},  {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, -1}}},
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},    {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},
        {{{2, -1, 0}, {1, 1, 0}, {0, 0, 3}}},
    };
    const float translations[] = {0.0f, 0.5f, -0.5f, 1.0f / 3, 2.0f / 3, 0.25f, -0.75f, 1.0f / 6, 5.0f / 6,
                                  1.5f, 0.125f, -3.2f, 42.0f};
    for (const Mat3<float>& rot : rotations)
        for (const float t : translations) {
            const Vec3<float> trans{t, -t, 0.0f};
            Text_Row<3> text;
            GET_OP_STRING(rot, trans, text);
            Mat3<float> back{};
            Vec3<float> back_t{};
            GET_OP_ROT_TRANS(text, back, back_t);
            SCOPED_TRACE(text[0] + "," + text[1] + "," + text[2]);
            EXPECT_EQ(back, rot);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(back_t[i], trans[i], 1.0e-3f);
        }
}

}  // namespace
