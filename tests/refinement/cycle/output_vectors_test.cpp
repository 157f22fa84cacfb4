// The vector routines of the output writers against values worked out by hand: moments of
// (m, phi, theta) = (2, 30, 60) have w = (1.5, sqrt(3)/2, 1), and the magnetic symbols follow
// the sign of the determinant and the time reversal.
#include "refinement/cycle/output_vectors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Refinement_Cycle;
using V = LTMD::Vec3<float>;
using M = LTMD::Mat3<float>;
using I = LTMD::Mat3<int>;

void Expect_Near(const V& got, const V& want, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[std::size_t(i)], want[std::size_t(i)], 2e-6f) << what << " " << i;
}

TEST(Output_Vectors, SphericalMoments) {
    const V w{1.5f, 0.8660254f, 1.0f};
    struct Case {
        float gamma;
        V out;
    };
    // gamma = 120: cos = -1/2, sin = sqrt(3)/2, so out = (1.5 + 0.5, 1, 1); gamma 0 spans no
    // plane and is taken as 90.
    for (const Case& c : {Case{90.0f, w}, Case{120.0f, {2.0f, 1.0f, 1.0f}}, Case{0.0f, w}}) {
        V out{};
        Spherical_Moment_To_Axes(2.0f, 30.0f, 60.0f, c.gamma, out);
        Expect_Near(out, c.out, "gamma " + std::to_string(c.gamma));
    }
    const M unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const M skew{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
    V out{};
    Spherical_Moment_To_Crystal(2.0f, 30.0f, 60.0f, unit, {1, 1, 1}, out);
    Expect_Near(out, w, "unit");
    // theta = 0: w = (0, 0, m), so out(i) = s(i) M(i,3) m, row i of M.
    Spherical_Moment_To_Crystal(2.0f, 30.0f, 0.0f, skew, {1, 2, 3}, out);
    Expect_Near(out, {6.0f, 24.0f, 60.0f}, "theta 0");
    Spherical_Moment_To_Crystal(2.0f, 30.0f, 60.0f, skew, {1, 0.5f, 2}, out);
    Expect_Near(out, {1.5f + 2 * 0.8660254f + 3, 0.5f * (6 + 5 * 0.8660254f + 6), 2 * (10.5f + 8 * 0.8660254f + 10)},
                "general");
}

TEST(Output_Vectors, OperatorAndDifference) {
    const M three{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};  // -y, x-y, z
    const V v{0.1f, 0.2f, 0.3f}, t{0.5f, 0.0f, 0.25f};
    V out{};
    Apply_Operator_Scaled_Translation(three, v, out, t, 0);
    Expect_Near(out, {-0.2f, -0.1f, 0.3f}, "k 0");
    Apply_Operator_Scaled_Translation(three, v, out, t, -1);
    Expect_Near(out, {-0.7f, -0.1f, 0.05f}, "k -1");
    Apply_Operator_Scaled_Translation(three, v, out, t, 2);
    Expect_Near(out, {0.8f, -0.1f, 0.8f}, "k 2");

    // d = (1, 2, 3); b = d M uses the columns of M: (1 + 0 + 12, 2 + 2 + 0, 0 + 6 + 3).
    const M m{{{1, 2, 0}, {0, 1, 3}, {4, 0, 1}}};
    V b{2, 3, 4};
    Cartesian_Difference(m, {1, 1, 1}, b);
    Expect_Near(b, {13, 4, 9}, "difference");
    V same{0.3f, -0.2f, 0.7f};
    Cartesian_Difference(m, same, same);
    Expect_Near(same, {0, 0, 0}, "a = b");
}

TEST(Output_Vectors, MagneticRotationSymbols) {
    struct Case {
        I r;
        int e;
        std::string symbol;
    };
    const std::vector<Case> cases = {
        {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 1, "u,v,w"},     // inversion: det -1
        {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, -1, "-u,-v,-w"}, // inversion with time reversal
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, -1, "-u,-v,-w"},    // identity with time reversal
        {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 1, "-u,-v,w"},    // twofold axis along c
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 1, "-u,-v,w"},     // mirror normal to c
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1, "u,v,-w"},     // the same with time reversal
        {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 1, "-v,u-v,w"},   // threefold axis
        {{{{0, 1, 0}, {-1, 1, 0}, {0, 0, -1}}}, 1, "-v,u-v,w"},   // -3: det -1, the threefold's symbol
    };
    for (const Case& c : cases) {
        std::string text;
        Magnetic_Rotation_Symbol(c.r, c.e, text, 40);
        EXPECT_EQ(text, c.symbol) << c.symbol;
    }
    std::string cut;
    Magnetic_Rotation_Symbol(cases[3].r, 1, cut, 4);
    EXPECT_EQ(cut, "-u,-");
}

}  // namespace
