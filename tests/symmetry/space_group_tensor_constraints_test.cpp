// Displacement-tensor constraints of single rotations.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "library/symmetry/space_group.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

struct Case {
    const char* text;
    std::array<int, 6> codes;
    std::array<float, 6> multipliers;
};

// Site-symmetry constraints as International Tables Vol. D, 1.2.4 (and Peterse & Palm, 1966) list them.
const Case Cases[] = {
    {"x,y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
    {"-x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
    {"-x,-y,z+1/2", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 0, 0}},
    {"-x,-y,-z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},
    {"x,-y,z", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 0, 1, 0}},
    {"y,x,-z", {1, 1, 3, 4, 5, 5}, {1, 1, 1, 1, 1, -1}},
    // Four-fold along z: beta11 = beta22, beta12 = beta13 = beta23 = 0.
    {"-y,x,z", {1, 1, 3, 4, 5, 6}, {1, 1, 1, 0, 0, 0}},
    // Three-fold along z on hexagonal axes: beta11 = beta22 = 2 beta12.
    {"-y,x-y,z", {1, 1, 3, 1, 5, 6}, {1, 1, 1, 0.5f, 0, 0}},
    // Three-fold along [111]: beta11 = beta22 = beta33, beta12 = beta13 = beta23.
    {"z,x,y", {1, 1, 1, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
    // Two-fold along a on hexagonal axes: beta22 = 2 beta12, beta23 = 2 beta13.
    {"x-y,-y,-z", {1, 2, 3, 2, 5, 5}, {1, 1, 1, 0.5f, 1, 2}},
};

TEST(DisplacementConstraints, SiteSymmetryTable) {
    for (const Case& c : Cases) {
        std::array<int, 6> codes{};
        std::array<float, 6> mult{};
        sg::Displacement_Constraints_From_Text(c.text, codes, mult);
        EXPECT_FALSE(sg::Space_Group_Error) << c.text << ": " << sg::Space_Group_Error_Message;
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(codes[r], c.codes[r]) << c.text << " component " << r + 1;
            EXPECT_FLOAT_EQ(mult[r], c.multipliers[r]) << c.text << " component " << r + 1;
        }
    }
}

// For every reference rotation and its negative: a tensor built from the free parameters is
// invariant (R beta R^T = beta), and the number of free parameters equals the dimension of the invariant subspace,
// (1/n) sum_k chi(R^k) with the character chi(g) = (tr(g)^2 + tr(g^2)) / 2 of the symmetric square.
TEST(DisplacementConstraints, InvariantTensorsOfAllReferenceRotations) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto mul = [](const sg::Mat3<int>& a, const sg::Mat3<int>& b) {
        sg::Mat3<int> c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
        return c;
    };
    auto trace = [](const sg::Mat3<int>& a) { return a[0][0] + a[1][1] + a[2][2]; };
    const sg::Mat3<int> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const auto& entry : sg::Reference_Rotations) {
        for (int sign : {1, -1}) {
            sg::Mat3<int> r = entry.Rotation;
            for (auto& row : r)
                for (int& v : row) v *= sign;
            std::array<int, 6> codes{};
            std::array<float, 6> mult{};
            sg::Displacement_Constraints(r, codes, mult);
            ASSERT_FALSE(sg::Space_Group_Error) << entry.Symbol;

            int order = 1;
            sg::Mat3<int> p = r;
            double chi_sum = 0.0;
            for (;; ++order) {
                const int t1 = trace(p), t2 = trace(mul(p, p));
                chi_sum += (t1 * t1 + t2) / 2.0;
                if (p == identity) break;
                p = mul(p, r);
            }
            int free = 0;
            std::array<double, 6> value{};
            for (int s = 0; s < 6; ++s)
                if (codes[s] == s + 1 && mult[s] == 1.0f) {
                    ++free;
                    value[s] = u(rng);
                }
            EXPECT_EQ(free, int(std::lround(chi_sum / order))) << entry.Symbol << " sign " << sign;
            std::array<double, 6> beta{};
            for (int s = 0; s < 6; ++s) beta[s] = mult[s] * value[codes[s] - 1];
            const double b[3][3] = {{beta[0], beta[3], beta[4]}, {beta[3], beta[1], beta[5]}, {beta[4], beta[5], beta[2]}};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double s = 0.0;
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l) s += r[i][k] * b[k][l] * r[j][l];
                    EXPECT_NEAR(s, b[i][j], 1e-6) << entry.Symbol << " sign " << sign << " element " << i << j;
                }
        }
    }
}

TEST(DisplacementConstraints, ReadingErrorIsNotKept) {
    std::array<int, 6> codes{};
    std::array<float, 6> mult{};
    // The stray letter stops the reader after the three rotation rows: the two-fold remains.
    sg::Displacement_Constraints_From_Text("-x,-y,zq", codes, mult);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_EQ(codes, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mult, (std::array<float, 6>{1, 1, 1, 1, 0, 0}));
}

}  // namespace
