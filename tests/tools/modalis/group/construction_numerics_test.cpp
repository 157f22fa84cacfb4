// Modulus and phase of complex values, products and comparison of augmented operators.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;

TEST(ModalisNumerics, ModulusAndPhaseInEveryQuadrant) {
    struct Row {
        std::complex<float> z;
        float modulus, phase;
    };
    const float h = float(std::sqrt(0.5));
    const std::vector<Row> rows = {
        {{0.0f, 0.0f}, 0.0f, 0.0f},   {{1.0f, 0.0f}, 1.0f, 0.0f},   {{-1.0f, 0.0f}, 1.0f, 12.0f},
        {{0.0f, -1.0f}, 1.0f, 18.0f}, {{0.0f, 1.0f}, 1.0f, 6.0f},   {{h, h}, 1.0f, 3.0f},
        {{-h, -h}, 1.0f, 15.0f},      {{0.5f, -0.8660254f}, 1.0f, 20.0f},
        {{0.01f, -0.01f}, 0.01414214f, 21.0f},  // a small modulus keeps the sign of its phase
        {{1.0f, -1e-7f}, 1.0f, 0.0f},           // just below a full turn is 0
        {{-1.0f, -1e-7f}, 1.0f, 12.0f},
    };
    for (const Row& row : rows) {
        float m = -1.0f, p = -1.0f;
        Modulus_And_Phase(row.z, m, p);
        EXPECT_NEAR(m, row.modulus, 1e-6) << row.z;
        EXPECT_NEAR(p, row.phase, 1e-4) << row.z;
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 24.0f);
    }
    // round trip against the polar form on a fine grid of phases
    for (int i = 0; i < 2400; ++i) {
        const double phase = i / 100.0;
        const std::complex<double> z = std::polar(0.7, phase * std::numbers::pi / 12.0);
        float m = 0.0f, p = 0.0f;
        Modulus_And_Phase(std::complex<float>(z), m, p);
        EXPECT_NEAR(m, 0.7, 1e-6);
        double d = std::fmod(double(p) - phase + 36.0, 24.0) - 12.0;
        EXPECT_NEAR(d, 0.0, 1e-4) << phase;
    }
}

using Modalis_Group_Test::Op;

TEST(ModalisNumerics, ProductWithTheInverseIsTheUnitMatrix) {
    Augmented_List a{};
    a[0] = Op({{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {8, 16, 4});  // 3-fold screw, hexagonal axes
    Invert_Affine_Operator(a, 0, a, 1);
    Augmented_Product(a, 0, a, 1, a, 2);
    Augmented_Op unit{};
    for (int i = 0; i < 4; ++i) unit[i][i] = 1;
    EXPECT_EQ(a[2], unit);
    Augmented_Product(a, 1, a, 0, a, 1);  // the result may overwrite an operand
    EXPECT_EQ(a[1], unit);
    // translations add without reduction: {1|t}{1|t} = {1|2t}
    a[5] = Op({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {18, -30, 24});
    Augmented_Product(a, 5, a, 5, a, 6);
    EXPECT_EQ(a[6][0][3], 36);
    EXPECT_EQ(a[6][1][3], -60);
    EXPECT_EQ(a[6][2][3], 48);
}

TEST(ModalisNumerics, SameLeadingBlock) {
    Augmented_List a{}, b{};
    a[3] = Op({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 12, 0});
    b[9] = Op({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {24, 12, -24});  // differs by a lattice translation
    EXPECT_TRUE(Same_Leading_Block(3, a, 3, b, 9));
    EXPECT_FALSE(Same_Leading_Block(4, a, 3, b, 9));
    EXPECT_TRUE(Same_Leading_Block(0, a, 3, b, 1));
    b[9][2][2] = 1;
    EXPECT_FALSE(Same_Leading_Block(3, a, 3, b, 9));
}

}  // namespace
