// The closure step, the translation phase and the character positions.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;

using Modalis_Group_Test::Op;
using Modalis_Group_Test::Unit;

const Mat3<int> Four_Z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
const Mat3<int> Two_Z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const Mat3<int> Two_X{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

TEST(ModalisClosure, FourFoldFromTheIdentity) {
    Augmented_List list{};
    list[1] = Op(Unit);
    list[48] = Op(Four_Z, {0, 0, 6});  // a 4_1 screw, parked where generators wait
    int next = 2;
    Extend_Group_By_Generator(list, 48, list, next, 2);
    EXPECT_EQ(next, 5);
    // identity, s, s^2, s^3 with translations accumulated (6, 12, 18 in 24ths)
    Augmented_Op s2{}, s3{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) s2[i][j] += list[48][i][l] * list[48][l][j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) s3[i][j] += s2[i][l] * list[48][l][j];
    EXPECT_EQ(list[2], list[48]);
    EXPECT_EQ(list[3], s2);
    EXPECT_EQ(list[4], s3);
    EXPECT_EQ(list[4][2][3], 18);
}

TEST(ModalisClosure, ScrewClosesAtOrderTwoAndAKnownRotationAddsNothing) {
    Augmented_List list{};
    list[1] = Op(Unit);
    list[40] = Op(Two_Z, {0, 0, 12});
    int next = 2;
    Extend_Group_By_Generator(list, 40, list, next, 2);
    EXPECT_EQ(next, 3);  // s^2 = {1|0,0,1} has the identity's rotation
    const Augmented_List before = list;
    list[41] = Op(Two_Z, {12, 0, 0});
    Extend_Group_By_Generator(list, 41, list, next, 3);
    EXPECT_EQ(next, 3);
    for (int p = 0; p <= 40; ++p) EXPECT_EQ(list[std::size_t(p)], before[std::size_t(p)]) << p;
    // a second generator doubles the group layer by layer: H, sH
    list[42] = Op(Two_X);
    Extend_Group_By_Generator(list, 42, list, next, 3);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(list[4][0][0], -1);  // 2x 2z = 2y
    EXPECT_EQ(list[4][1][1], 1);
}

// A generator whose powers never repeat (no crystallographic rotation) would need more than
// 48 positions; the run ends instead of writing past the list.
TEST(ModalisClosure, MoreThanFortyEightElementsIsFatal) {
    Augmented_List list{};
    list[1] = Op(Unit);
    list[48] = Op({{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}});
    int next = 2;
    Modalis_Group_Test::Expect_Fatal([&] { Extend_Group_By_Generator(list, 48, list, next, 2); }, "more than 48");
}

TEST(ModalisClosure, TranslationPhaseInTwentyFourths) {
    struct Row {
        Vec3<float> k;
        Vec3<int> ta, tb;
        float phase;
    };
    const std::vector<Row> rows = {
        {{0.5f, 0.0f, 0.0f}, {6, 0, 0}, {6, 0, 0}, 0.0f},          // equal translations
        {{0.5f, 0.0f, 0.0f}, {0, 0, 0}, {12, 0, 0}, 18.0f},       // -6 gives 18
        {{0.0f, 0.0f, 0.5f}, {0, 0, 12}, {0, 0, 0}, 6.0f},
        {{0.0f, 0.0f, 0.99999792f}, {0, 0, 24}, {0, 0, 0}, 0.0f},  // 23.99995 is 0
        {{0.0f, 0.0f, 0.27f}, {0, 0, 24}, {0, 0, 0}, 6.48f},       // incommensurate: not an integer
        {{0.25f, 0.25f, 0.25f}, {-30, 6, 0}, {0, 0, 0}, 18.0f},    // -6 again, from two components
    };
    for (const Row& row : rows) {
        Augmented_List a{}, b{};
        a[3] = Op(Unit, row.ta);
        b[7] = Op(Unit, row.tb);
        EXPECT_NEAR(Translation_Phase(row.k, a, 3, b, 7), row.phase, 1e-4);
    }
}

TEST(ModalisClosure, CharacterPositions) {
    std::vector<int> positions(5, 9);
    int count = -1;
    Character_Positions("x,y;z;;w", ';', positions, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(positions, (std::vector<int>{4, 6, 7, 0, 0}));
    Character_Positions("", ';', positions, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(positions, (std::vector<int>(5, 0)));
    std::vector<int> grow;
    Character_Positions(";;;", ';', grow, count);
    EXPECT_EQ(grow, (std::vector<int>{1, 2, 3}));
}

}  // namespace
