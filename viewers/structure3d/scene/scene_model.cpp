// Quaternion arithmetic of the view orientation.
#include "viewers/structure3d/scene/scene_model.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"

namespace Scenexa {

namespace {
// Builds, combines and applies rotations held as quaternions with the scalar part first and angles
// in degrees. An axis and angle become a quaternion, products chain such turns, and the result
// goes to a matrix or straight onto a vector. Nothing here renormalises a quaternion, so callers
// must keep it at unit length.
Vec3f Vector_Part(const Quaternion& q) { return {q[1], q[2], q[3]}; }
}  // namespace

// The order matters: the product turns by b first, then by a. Two quarter turns about z, each
// (0.7071, 0, 0, 0.7071), give (0, 0, 0, 1), a half turn.
Quaternion Quaternion_Multiply(const Quaternion& a, const Quaternion& b) {
    const Vec3f va = Vector_Part(a);
    const Vec3f vb = Vector_Part(b);
    const Vec3f cross = LTMD_Vector_Geometry::Vector_Cross_Product_Real(va, vb);
    Quaternion r{};
    r[0] = a[0] * b[0] - Vector_Dot_Product_Real(va, vb);
    for (int i = 0; i < 3; ++i) r[i + 1] = a[0] * vb[i] + b[0] * va[i] + cross[i];
    return r;
}

Quaternion Quaternion_From_Axis_Angle(float angle, const Vec3f& axis) {
    const float n = Vector_Length_Real(axis);
    if (!(n >= 1e-8f)) return No_Rotation;
    const float half = angle / 2.0f;
    const float s = LTMD_Numerics::Sine_Deg_Single(half);
    return {LTMD_Numerics::Cosine_Deg_Single(half), s * axis[0] / n, s * axis[1] / n, s * axis[2] / n};
}

void Axis_Angle_From_Quaternion(const Quaternion& q, float& angle, Vec3f& axis) {
    // Rounding can push the scalar part just past 1, where acos would return NaN.
    const float q0 = std::clamp(q[0], -1.0f, 1.0f);
    angle = 2.0f * static_cast<float>(std::acos(static_cast<double>(q0)) * 180.0 / 3.14159265358979323846);
    const float s = LTMD_Numerics::Sine_Deg_Single(angle / 2.0f);
    // With no turn the axis is undefined, so the near-zero vector part is returned instead of
    // dividing by zero.
    if (std::fabs(s) <= 1e-10f) {
        axis = Vector_Part(q);
    } else {
        axis = {q[1] / s, q[2] / s, q[3] / s};
    }
}

Matrix4f Quaternion_To_Matrix(const Quaternion& q) {
    const float q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
    // Stored column by column, as OpenGL reads it: a quarter turn about z gives (0, 1, 0, 0)
    // first, the image of x.
    return {1.0f - 2.0f * (q2 * q2 + q3 * q3), 2.0f * (q1 * q2 + q0 * q3), 2.0f * (q1 * q3 - q0 * q2), 0.0f,
            2.0f * (q1 * q2 - q0 * q3), 1.0f - 2.0f * (q1 * q1 + q3 * q3), 2.0f * (q2 * q3 + q0 * q1), 0.0f,
            2.0f * (q1 * q3 + q0 * q2), 2.0f * (q2 * q3 - q0 * q1), 1.0f - 2.0f * (q1 * q1 + q2 * q2), 0.0f,
            0.0f, 0.0f, 0.0f, 1.0f};
}

Vec3f Quaternion_Rotate_Vector(const Quaternion& q, const Vec3f& v) {
    const Quaternion p = Quaternion_Multiply(q, {0.0f, v[0], v[1], v[2]});
    // The conjugate is the inverse only at unit length; a quaternion of length 2 would also
    // stretch v by 4.
    const Quaternion r = Quaternion_Multiply(p, {q[0], -q[1], -q[2], -q[3]});
    return Vector_Part(r);
}

}  // namespace Scenexa
