/*
 * Checks the quaternion helpers against known rotations and against each other. Quaternions hold
 * the scalar part first, then x, y and z, and angles are in degrees. Axis and angle are turned
 * into a quaternion and back, products are compared with known turns, and the matrix form must
 * move a vector exactly as the direct rotation does, within rounding. Later tests build their
 * input with the axis-angle function that the first one checks.
 */
#include "viewers/structure3d/scene/scene_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Scenexa::Quaternion;
using Scenexa::Vec3f;

// Compares the components with their signs. A quaternion and its negative describe the same
// rotation but do not pass as equal here.
void Expect_Quaternion_Near(const Quaternion& got, const Quaternion& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << "component " << i;
}

TEST(Structure3dQuaternions, AxisAngleBuildsUnitRotation) {
    // A quaternion holds the cosine and sine of half the angle, so a 90 degree turn has sqrt(0.5)
    // in both the scalar part and the axis part.
    const float c45 = static_cast<float>(std::sqrt(0.5));
    // The axis length does not matter; an axis shorter than 1e-8 gives no rotation.
    Expect_Quaternion_Near(Scenexa::Quaternion_From_Axis_Angle(90.0f, {0.0f, 0.0f, 2.0f}), {c45, 0.0f, 0.0f, c45});
    Expect_Quaternion_Near(Scenexa::Quaternion_From_Axis_Angle(37.0f, {0.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f, 0.0f});
    Expect_Quaternion_Near(Scenexa::Quaternion_From_Axis_Angle(37.0f, {5e-9f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f, 0.0f});
    Expect_Quaternion_Near(Scenexa::Quaternion_From_Axis_Angle(180.0f, {1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f, 0.0f});
}

TEST(Structure3dQuaternions, AxisAngleRoundTrip) {
    // Values that no correct result contains, so the call must overwrite both outputs even when
    // there is no rotation.
    float angle = -1.0f;
    Vec3f axis{9.0f, 9.0f, 9.0f};
    Scenexa::Axis_Angle_From_Quaternion({1.0f, 0.0f, 0.0f, 0.0f}, angle, axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, (Vec3f{0.0f, 0.0f, 0.0f}));
    Expect_Quaternion_Near(Scenexa::Quaternion_From_Axis_Angle(angle, axis), {1.0f, 0.0f, 0.0f, 0.0f});

    // The axes have length 1 because the way back returns a unit axis; a longer one would not
    // compare equal.
    const struct { float angle; Vec3f axis; } rows[] = {
        {90.0f, {0.0f, 0.0f, 1.0f}}, {30.0f, {1.0f, 0.0f, 0.0f}}, {123.0f, {0.6f, 0.0f, -0.8f}}};
    for (const auto& row : rows) {
        Scenexa::Axis_Angle_From_Quaternion(Scenexa::Quaternion_From_Axis_Angle(row.angle, row.axis), angle, axis);
        EXPECT_NEAR(angle, row.angle, 1e-3);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(axis[i], row.axis[i], 1e-5);
    }
    // A scalar part drifted just past 1 by rounding still gives a finite angle.
    Scenexa::Axis_Angle_From_Quaternion({1.0000001f, 0.0f, 0.0f, 0.0f}, angle, axis);
    // The arc cosine of a number above 1 is NaN, so the scalar part has to be limited before the
    // angle is taken.
    EXPECT_TRUE(std::isfinite(angle));
}

TEST(Structure3dQuaternions, MultiplyIdentityAndComposition) {
    const Quaternion q{0.5f, 0.5f, -0.5f, 0.5f};
    Expect_Quaternion_Near(Scenexa::Quaternion_Multiply(Scenexa::No_Rotation, q), q);
    Expect_Quaternion_Near(Scenexa::Quaternion_Multiply(q, Scenexa::No_Rotation), q);
    // Two quarter turns about z make a half turn.
    const Quaternion quarter = Scenexa::Quaternion_From_Axis_Angle(90.0f, {0.0f, 0.0f, 1.0f});
    // Half of 180 degrees is 90, so the scalar part is 0 and the z part 1.
    Expect_Quaternion_Near(Scenexa::Quaternion_Multiply(quarter, quarter), {0.0f, 0.0f, 0.0f, 1.0f});
    // Hamilton's rules: i j = k, j i = -k.
    const Quaternion i{0, 1, 0, 0}, j{0, 0, 1, 0};
    Expect_Quaternion_Near(Scenexa::Quaternion_Multiply(i, j), {0, 0, 0, 1});
    Expect_Quaternion_Near(Scenexa::Quaternion_Multiply(j, i), {0, 0, 0, -1});
}

TEST(Structure3dQuaternions, MatrixAndVectorRotationAgree) {
    const auto identity = Scenexa::Quaternion_To_Matrix(Scenexa::No_Rotation);
    // In a 4 x 4 matrix stored flat, indices 0, 5, 10 and 15 form the diagonal.
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(identity[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;

    const Quaternion quarter_z = Scenexa::Quaternion_From_Axis_Angle(90.0f, {0.0f, 0.0f, 1.0f});
    const Vec3f turned = Scenexa::Quaternion_Rotate_Vector(quarter_z, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(turned[0], 0.0f, 1e-6);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6);
    EXPECT_NEAR(turned[2], 0.0f, 1e-6);

    // The matrix (column after column) turns a vector as the quaternion does, for any rotation.
    const Quaternion q = Scenexa::Quaternion_From_Axis_Angle(71.0f, {1.0f, 2.0f, -0.5f});
    const auto m = Scenexa::Quaternion_To_Matrix(q);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    // Indices 3, 7 and 11 are the bottom row and 12 to 14 the translation; a pure rotation leaves
    // them at 0.
    for (int k : {3, 7, 11, 12, 13, 14}) EXPECT_FLOAT_EQ(m[k], 0.0f) << k;
    const Vec3f v{0.3f, -1.2f, 2.0f};
    const Vec3f by_quaternion = Scenexa::Quaternion_Rotate_Vector(q, v);
    for (int row = 0; row < 3; ++row) {
        // With columns stored one after another, neighbours in a row are 4 apart: row 1 reads
        // m[1], m[5] and m[9].
        const float by_matrix = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2];
        EXPECT_NEAR(by_matrix, by_quaternion[row], 1e-5) << row;
    }
}

}  // namespace
