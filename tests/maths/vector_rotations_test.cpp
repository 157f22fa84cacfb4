// Axis rotations and Cartesian / cylindrical / spherical conversions.
#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "library/maths/vector_geometry.hpp"

using namespace LTMD_Vector_Geometry;

namespace {
// The tolerance decides when a point counts as lying on the axis, so a value left over from one
// test would change the angles in the next. Hence the reset on both sides of each test.
class VectorRotations : public ::testing::Test {
protected:
    void SetUp() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
    void TearDown() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
};
constexpr double pi = std::numbers::pi;

// The tolerance is absolute and applies to each component by itself, not to the length of the
// difference.
void expect_near(const Vec3<float>& a, const Vec3<float>& b, float tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}
}  // namespace

TEST_F(VectorRotations, AxisRotations) {
    // The vector turns, not the axes: y' = 2 cos 30 - 3 sin 30 = 1.7320508 - 1.5 and z' = 2 sin 30
    // + 3 cos 30 = 1 + 2.5980762.
    expect_near(Rotate_About_X_Deg({1, 2, 3}, 30), {1, 0.2320508f, 3.5980762f}, 1e-6f);
    // Here x' = z and z' = -x. The signs follow the cycle x to y, y to z, z to x, which the two
    // unit vectors below also check.
    expect_near(Rotate_About_Y_Deg({1, 2, 3}, 90), {3, 2, -1}, 1e-6f);
    expect_near(Rotate_About_Z_Deg({1, 2, 3}, 90), {-2, 1, 3}, 1e-6f);
    expect_near(Rotate_About_X_Deg({0, 1, 0}, 90), {0, 0, 1}, 1e-7f);  // y turns to z
    expect_near(Rotate_About_Y_Deg({0, 0, 1}, 90), {1, 0, 0}, 1e-7f);  // z turns to x
    // A rotation keeps the length and the angle's inverse undoes it.
    const Vec3<float> v{0.3f, -1.7f, 2.2f};
    for (float a : {-170.0f, -33.3f, 12.5f, 271.0f}) {
        expect_near(Rotate_About_Z_Deg(Rotate_About_Z_Deg(v, a), -a), v, 2e-6f);
        expect_near(Rotate_About_X_Deg(Rotate_About_X_Deg(v, a), -a), v, 2e-6f);
        const Vec3<float> w = Rotate_About_Y_Deg(v, a);
        EXPECT_NEAR(std::hypot(w[0], w[1], w[2]), std::hypot(v[0], v[1], v[2]), 1e-5f);
    }
}

TEST_F(VectorRotations, SphericalFromCartesianSpecialPoints) {
    struct Case { Vec3<float> xyz; const char* mode; float r, theta, phi; };
    // Theta is measured from +z and phi lies between -180 and 180 degrees. Codes starting with d
    // or D give degrees. The others here, including "x" and the empty string, give radians, as
    // does leaving the argument out (nullptr in this table).
    const Case cases[] = {
        {{0, 0, 0}, nullptr, 0, 0, 0},
        {{0, 0, -5}, nullptr, 5, float(pi), 0},
        {{0, 0, -5}, "deg", 5, 180, 0},
        {{1e-6f, 1e-6f, 5}, nullptr, 5, 0, 0},
        {{0, 1, 0}, "Degrees", 1, 90, 90},
        {{0, 1, 0}, "rad", 1, float(pi / 2), float(pi / 2)},
        {{0, 1, 0}, "x", 1, float(pi / 2), float(pi / 2)},
        {{0, 1, 0}, "", 1, float(pi / 2), float(pi / 2)},
        {{-1, -1, 0}, "d", std::sqrt(2.0f), 90, -135},
    };
    for (const Case& c : cases) {
        // None of the expected values is -1, so an output left unwritten shows up.
        float r = -1, theta = -1, phi = -1;
        if (c.mode)
            Spherical_From_Cartesian(c.xyz, r, theta, phi, c.mode);
        else
            Spherical_From_Cartesian(c.xyz, r, theta, phi);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_NEAR(theta, c.theta, 1e-5f) << (c.mode ? c.mode : "-");
        EXPECT_NEAR(phi, c.phi, 1e-5f) << (c.mode ? c.mode : "-");
        double rd, td, pd;
        // Widening a float to double is exact, so both precisions convert the same point.
        const Vec3<double> xyzd{c.xyz[0], c.xyz[1], c.xyz[2]};
        if (c.mode)
            Spherical_From_Cartesian_Double(xyzd, rd, td, pd, c.mode);
        else
            Spherical_From_Cartesian_Double(xyzd, rd, td, pd);
        EXPECT_NEAR(rd, c.r, 1e-6);
        EXPECT_NEAR(td, c.theta, 1e-5);
        EXPECT_NEAR(pd, c.phi, 1e-5);
    }
}

TEST_F(VectorRotations, CylindricalFromCartesian) {
    float rho, phi, z;
    Cylindrical_From_Cartesian({1e-6f, -1e-6f, 7}, rho, phi, z);
    EXPECT_NEAR(rho, 1.4142e-6f, 1e-10f);
    // The plain arc tangent would give -pi/4, but the point is within the default tolerance of
    // 1e-5 of the axis and gets an azimuth of exactly 0. Rho is still reported as it is.
    EXPECT_EQ(phi, 0.0f);
    EXPECT_EQ(z, 7.0f);
    Cylindrical_From_Cartesian({-1, 0, 0}, rho, phi, z);
    // The negative x axis gives +pi, not -pi.
    EXPECT_FLOAT_EQ(phi, float(pi));
    Cylindrical_From_Cartesian({-1, 0, 0}, rho, phi, z, "D");
    EXPECT_FLOAT_EQ(phi, 180.0f);
    double rd, pd, zd;
    Cylindrical_From_Cartesian_Double({0, -2, 1}, rd, pd, zd, "deg");
    EXPECT_DOUBLE_EQ(pd, -90.0);
    EXPECT_DOUBLE_EQ(rd, 2.0);
    // With a larger tolerance a point near the axis has no azimuth.
    Set_Tolerance_3D(0.001f);
    Cylindrical_From_Cartesian({0.0005f, 0.0005f, 1}, rho, phi, z);
    EXPECT_EQ(phi, 0.0f);
    Reset_Tolerance_3D();
    Cylindrical_From_Cartesian({0.0005f, 0.0005f, 1}, rho, phi, z);
    EXPECT_FLOAT_EQ(phi, float(pi / 4));
}

TEST_F(VectorRotations, RoundTripsThroughBothSystems) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(-4.0, 4.0);
    for (int t = 0; t < 200; ++t) {
        const Vec3<double> p{d(gen), d(gen), d(gen)};
        const char* mode = (t % 2) ? "deg" : nullptr;
        // Odd turns work in degrees, even ones in radians. The same option must go to both
        // directions, or the angles would be read back in the wrong unit.
        auto opt = mode ? std::optional<std::string_view>(mode) : std::nullopt;
        double r, theta, phi, rho, z;
        Vec3<double> q;
        Spherical_From_Cartesian_Double(p, r, theta, phi, opt);
        Cartesian_From_Spherical_Double(r, theta, phi, q, opt);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-12);
        Cylindrical_From_Cartesian_Double(p, rho, phi, z, opt);
        Cartesian_From_Cylindrical_Double(rho, phi, z, q, opt);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-12);

        const Vec3<float> pf{float(p[0]), float(p[1]), float(p[2])};
        float rf, tf, ff, hf, zf;
        Vec3<float> qf;
        Spherical_From_Cartesian(pf, rf, tf, ff, opt);
        Cartesian_From_Spherical(rf, tf, ff, qf, opt);
        // Single precision gets 1e-5 where double gets 1e-12, for coordinates up to 4 in size.
        expect_near(qf, pf, 1e-5f);
        Cylindrical_From_Cartesian(pf, hf, ff, zf, opt);
        Cartesian_From_Cylindrical(hf, ff, zf, qf, opt);
        expect_near(qf, pf, 1e-5f);
    }
}
