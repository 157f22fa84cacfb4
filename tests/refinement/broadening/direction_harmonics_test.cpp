// Direction harmonics against the spherical harmonics of scipy (committed reference values),
// and the three ways of taking the direction of a reflection.
#include <cmath>
#include <map>
#include <sstream>

#include "tests/refinement/broadening/broadening_test_support.hpp"

namespace {

using namespace broadening_test;
using Refinement_Broadening::Harmonic;
using Refinement_Broadening::Harmonic_Direction;
using Refinement_Broadening::Harmonic_Value;
using Refinement_Broadening::Polar_Axis;
using Refinement_Broadening::Reflection_Direction;

const std::map<std::string, Harmonic> Names = {
    {"Y00", Harmonic::Y00},   {"Y20", Harmonic::Y20},   {"Y21+", Harmonic::Y21P}, {"Y21-", Harmonic::Y21M},
    {"Y22+", Harmonic::Y22P}, {"Y22-", Harmonic::Y22M}, {"Y40", Harmonic::Y40},   {"Y42+", Harmonic::Y42P},
    {"Y42-", Harmonic::Y42M}, {"Y43+", Harmonic::Y43P}, {"Y43-", Harmonic::Y43M}, {"Y44+", Harmonic::Y44P},
    {"Y44-", Harmonic::Y44M}, {"Y60", Harmonic::Y60},   {"Y63+", Harmonic::Y63P}, {"Y63-", Harmonic::Y63M}, {"Y64+", Harmonic::Y64P},
    {"Y64-", Harmonic::Y64M}, {"Y66+", Harmonic::Y66P}, {"Y66-", Harmonic::Y66M}, {"K41", Harmonic::K41},
    {"K61", Harmonic::K61},   {"K62", Harmonic::K62},   {"K81", Harmonic::K81},
};

TEST(DirectionHarmonics, AgreeWithScipySphericalHarmonics) {
    const auto lines = Data_Lines("direction_harmonics_reference.txt");
    ASSERT_EQ(lines.size(), Names.size() * 19);
    std::map<std::string, int> seen;
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::string name;
        float x, y, z;
        double expected;
        in >> name >> x >> y >> z >> expected;
        ASSERT_TRUE(Names.count(name)) << line;
        ++seen[name];
        // The models' constants have five or six digits.
        EXPECT_NEAR(Harmonic_Value(Names.at(name), {x, y, z}), expected, 5e-5) << line;
    }
    EXPECT_EQ(seen.size(), Names.size());
    EXPECT_FLOAT_EQ(Harmonic_Value(Harmonic::K00, {0.3f, 0.4f, 0.866f}), 1.0f);
}

TEST(DirectionHarmonics, PolarAxisYTakesZAndXAsTheEquatorialPair) {
    // About y, a harmonic takes at (x, y, z) the value it takes about z at (z, x, y).
    const std::array<float, 3> u{0.48f, -0.6f, 0.64f};
    for (const Harmonic h : {Harmonic::Y20, Harmonic::Y22P, Harmonic::Y22M, Harmonic::Y40, Harmonic::Y42P,
                             Harmonic::Y42M, Harmonic::Y44P, Harmonic::Y44M})
        EXPECT_FLOAT_EQ(Harmonic_Value(h, u, Polar_Axis::Y), Harmonic_Value(h, {u[2], u[0], u[1]})) << int(h);
    EXPECT_FLOAT_EQ(Harmonic_Value(Harmonic::Y22P, u, Polar_Axis::Y), u[2] * u[2] - u[0] * u[0]);
    EXPECT_FLOAT_EQ(Harmonic_Value(Harmonic::Y22M, u, Polar_Axis::Y), 2 * u[0] * u[2]);
}

struct Direction_Test : Broadening_Model {};

TEST_F(Direction_Test, ThreeWaysGiveTheUnitScatteringVector) {
    // Cartesian: the reciprocal vector in the cell's frame (x along a, y in the ab-plane);
    // compared with the reciprocal basis computed here from the direct vectors.
    const auto form = Set_Cell(5.1f, 6.3f, 7.7f, 82.0f, 101.0f, 95.0f);
    const double d2r = M_PI / 180.0;
    const auto& cell = Phase1().Cell;
    const double a = 5.1, b = 6.3, c = 7.7, al = 82 * d2r, be = 101 * d2r, ga = 95 * d2r;
    // Direct vectors with a along x and b in the xy-plane.
    const double avec[3] = {a, 0, 0};
    const double bvec[3] = {b * std::cos(ga), b * std::sin(ga), 0};
    const double cx = std::cos(be), cy = (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
    const double cvec[3] = {c * cx, c * cy, c * std::sqrt(1 - cx * cx - cy * cy)};
    const auto cross = [](const double* u, const double* v, double* w) {
        w[0] = u[1] * v[2] - u[2] * v[1], w[1] = u[2] * v[0] - u[0] * v[2], w[2] = u[0] * v[1] - u[1] * v[0];
    };
    double bc[3], ca[3], ab[3];
    cross(bvec, cvec, bc), cross(cvec, avec, ca), cross(avec, bvec, ab);
    const double vol = avec[0] * bc[0] + avec[1] * bc[1] + avec[2] * bc[2];
    const double h = 2, k = -1, l = 3;
    double g[3];
    for (int i = 0; i < 3; ++i) g[i] = (h * bc[i] + k * ca[i] + l * ab[i]) / vol;
    const double q = Q_Of(form, h, k, l);
    EXPECT_NEAR(g[0] * g[0] + g[1] * g[1] + g[2] * g[2], q, 1e-6 * q);
    const auto u = Reflection_Direction(Harmonic_Direction::Cartesian, 2, -1, 3, float(q), form, cell);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[std::size_t(i)], g[i] / std::sqrt(q), 2e-5) << i;

    // Hexagonal axes: the direction is a unit vector with the angle of a* and b* at 60 degrees.
    const auto hex = Set_Cell(3.0f, 3.0f, 5.0f, 90.0f, 90.0f, 120.0f);
    const float qh = float(Q_Of(hex, 1, 1, 2));
    const auto v = Reflection_Direction(Harmonic_Direction::Hexagonal, 1, 1, 2, qh, hex, Phase1().Cell);
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-6f);
    EXPECT_NEAR(v[1] / v[0], std::sqrt(3.0f) / 3.0f, 1e-6f);  // (1,1,0) lies at 30 degrees from a*
    // Orthogonal: each index scaled by its reciprocal length.
    const auto ort = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    const float qo = float(Q_Of(ort, 1, 2, 3));
    const auto w = Reflection_Direction(Harmonic_Direction::Orthogonal, 1, 2, 3, qo, ort, Phase1().Cell);
    EXPECT_NEAR(w[0], 0.25f / std::sqrt(qo), 1e-6f);
    EXPECT_NEAR(w[1], 0.4f / std::sqrt(qo), 1e-6f);
    EXPECT_NEAR(w[2], 0.5f / std::sqrt(qo), 1e-6f);
}

}  // namespace
