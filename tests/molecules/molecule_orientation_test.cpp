// Orientation matrix from angles, against rotation products formed here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/molecules/molecule_orientation.hpp"

namespace {

using namespace LTMD_Molecules;
using D3 = std::array<std::array<double, 3>, 3>;

// Turns degrees into radians; the angles in these tests are in degrees.
constexpr double Deg = 3.14159265358979323846 / 180.0;

// The sum accumulates in c, which therefore has to start from zero. In a product a b applied to a
// column vector, b acts first.
D3 product(const D3& a, const D3& b) {
    D3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
// A positive angle turns x towards y; ry turns z towards x and rx turns y towards z, so the three
// share one right-handed convention.
D3 rz(double t) {
    const double c = std::cos(t * Deg), s = std::sin(t * Deg);
    return D3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
D3 ry(double t) {
    const double c = std::cos(t * Deg), s = std::sin(t * Deg);
    return D3{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
D3 rx(double t) {
    const double c = std::cos(t * Deg), s = std::sin(t * Deg);
    return D3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

void expect_near(const Mat3<float>& m, const D3& expected, double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expected[i][j], tolerance) << what << " (" << i << "," << j << ")";
}

struct Angles {
    float a1, a2, a3;
};
// Besides plain values, the sets hold a tilt of 0, where both z turns fall together, negative
// angles, and angles near or beyond a full half turn.
constexpr Angles Cases[] = {{0, 0, 0},        {0, 90, 0},       {90, 0, 0},      {30, 45, 60},
                            {-120, 170, 15},  {359, 1, -359},   {200, 100, 300}, {12.5f, -33.25f, 77.75f}};

TEST(Orientation_Matrix, polar_angles_give_rz_ry_rz) {
    for (const auto& a : Cases) {
        // Anything that does not begin with a capital E is taken as polar, including an empty
        // text, a blank, an unknown letter and the lower-case e.
        for (const char* letter : {"P", "", " ", "e", "X", "polar"}) {
            Mat3<float> m;
            Orientation_Matrix_From_Angles(letter, a.a1, a.a2, a.a3, m);
            expect_near(m, product(product(rz(a.a1), ry(a.a2)), rz(a.a3)), 2e-6,
                        std::string("polar '") + letter + "' " + std::to_string(a.a1) + " " + std::to_string(a.a2) +
                            " " + std::to_string(a.a3));
        }
    }
}

TEST(Orientation_Matrix, euler_angles_give_rz_rx_minus_beta_rz) {
    for (const auto& a : Cases) {
        for (const char* letter : {"E", "Euler"}) {
            Mat3<float> m;
            Orientation_Matrix_From_Angles(letter, a.a1, a.a2, a.a3, m);
            // The middle turn is about x by the negated angle, so using rx(a2) here would flip the
            // sign of the tilt.
            const D3 expected = product(product(rz(a.a1), rx(-a.a2)), rz(a.a3));
            expect_near(m, expected, 2e-6, "euler " + std::to_string(a.a1));
            // The same matrix as the polar form with the quarter turns about z.
            expect_near(m, product(product(rz(a.a1 + 90.0), ry(a.a2)), rz(a.a3 - 90.0)), 2e-6, "shifted");
        }
    }
}

TEST(Orientation_Matrix, quoted_cases_and_orthogonality) {
    Mat3<float> m;
    Orientation_Matrix_From_Angles("P", 0, 90, 0, m);
    // This is ry(90): its third column (1, 0, 0) says that z is carried onto x.
    expect_near(m, D3{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 1e-7, "polar 0 90 0");
    Orientation_Matrix_From_Angles("E", 0, 90, 0, m);
    expect_near(m, D3{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}, 1e-7, "euler 0 90 0");
    Orientation_Matrix_From_Angles("E", 0, 0, 0, m);
    expect_near(m, D3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1e-7, "euler identity");

    for (const auto& a : Cases) {
        Orientation_Matrix_From_Angles("E", a.a1, a.a2, a.a3, m);
        double det = 0;
        // Expands along the first row with cyclic column indices, which takes care of the
        // alternating signs. A value of +1 excludes a reflection, which the column products below
        // would let through.
        for (int j = 0; j < 3; ++j)
            det += m[0][j] * (m[1][(j + 1) % 3] * m[2][(j + 2) % 3] - m[1][(j + 2) % 3] * m[2][(j + 1) % 3]);
        EXPECT_NEAR(det, 1.0, 1e-6);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Scalar product of columns i and j: 1 for a column with itself and 0 for two
                // different ones.
                double dot = 0;
                for (int k = 0; k < 3; ++k) dot += double(m[k][i]) * m[k][j];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6);
            }
    }
}

TEST(Orientation_Matrix, polar_third_column_is_the_z_axis_direction) {
    Mat3<float> m;
    const float phi = 40.0f, theta = 70.0f;
    // The third angle, 25, must not show in the results: the turn it describes acts first, about
    // z, and leaves the z axis where it is. For 40 and 70 degrees the column is about (0.720,
    // 0.604, 0.342).
    Orientation_Matrix_From_Angles("P", phi, theta, 25.0f, m);
    EXPECT_NEAR(m[0][2], std::sin(theta * Deg) * std::cos(phi * Deg), 1e-6);
    EXPECT_NEAR(m[1][2], std::sin(theta * Deg) * std::sin(phi * Deg), 1e-6);
    EXPECT_NEAR(m[2][2], std::cos(theta * Deg), 1e-6);
}

}  // namespace
