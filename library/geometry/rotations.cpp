// Rotation matrices and the angles of rotation matrices.
#include "library/geometry/rotations.hpp"

#include <algorithm>
#include <cmath>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"

namespace LTMD_Distance_Geometry {

namespace {

constexpr double to_radians = 0.017453292519943295;
constexpr double to_degrees = 57.29577951308232;
constexpr float pi_single = 3.1415927f;

bool in_degrees(const std::optional<std::string_view>& code) {
    return code && !code->empty() && (code->front() == 'D' || code->front() == 'd');
}

float radians(float angle, bool degrees) {
    return degrees ? static_cast<float>(double(angle) * to_radians) : angle;
}

float to_code(float angle, bool degrees) { return degrees ? static_cast<float>(double(angle) * to_degrees) : angle; }

float clamped_acos(float x) { return std::acos(std::clamp(x, -1.0f, 1.0f)); }

float dot(const Vec3<float>& u, const Vec3<float>& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

Vec3<float> apply(const Mat3<float>& a, const Vec3<float>& x) {
    Vec3<float> y;
    for (int i = 0; i < 3; ++i) y[i] = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    return y;
}

// The sum of |m^T m - I| over the nine elements must not exceed 5e-5; a sum that is no number
// (a matrix holding NaN) fails the test too.
bool orthogonal(const Mat3<float>& m) {
    float e = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float s = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
            e += std::fabs(s - (i == j ? 1.0f : 0.0f));
        }
    return e <= 5.0e-5f;
}

}  // namespace

Mat3<float> Rotation_Matrix_X(float angle, std::optional<std::string_view> code) {
    const float t = radians(angle, in_degrees(code)), c = std::cos(t), s = std::sin(t);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

Mat3<float> Rotation_Matrix_Y(float angle, std::optional<std::string_view> code) {
    const float t = radians(angle, in_degrees(code)), c = std::cos(t), s = std::sin(t);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Mat3<float> Rotation_Matrix_Z(float angle, std::optional<std::string_view> code) {
    const float t = radians(angle, in_degrees(code)), c = std::cos(t), s = std::sin(t);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

Mat3<float> Euler_Matrix_From_Angles(float phi, float theta, float chi, std::optional<std::string_view> code) {
    const bool deg = in_degrees(code);
    const float a1 = radians(phi, deg), a2 = radians(theta, deg), a3 = radians(chi, deg);
    const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    const float c3 = std::cos(a3), s3 = std::sin(a3);
    return {{{c1 * c2 * c3 - s1 * s3, -c1 * c2 * s3 - s1 * c3, c1 * s2},
             {s1 * c2 * c3 + c1 * s3, -s1 * c2 * s3 + c1 * c3, s1 * s2},
             {-s2 * c3, s2 * s3, c2}}};
}

void Rotation_Matrix_XYZ(const Vec3<float>& angles, Mat3<float>& m) {
    const float a = radians(angles[0], true), b = radians(angles[1], true), g = radians(angles[2], true);
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const float cc = std::cos(g), sc = std::sin(g);
    m = {{{cb * cc, -cb * sc, sb},
          {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb},
          {sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb}}};
}

void Get_PhiTheChi(const Mat3<float>& m, float& phi, float& theta, float& chi, std::optional<std::string_view> code) {
    Clear_Distance_Geometry_Error();
    if (!orthogonal(m)) {
        Set_Distance_Geometry_Error(" Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
        return;
    }
    float p, t, c;
    // With theta 0 or 180 only phi + chi (or chi - phi) is defined: phi is 0 and chi the signed
    // turn about z, so that the angles rebuild the matrix (Rz(chi) has m21 = sin chi; Ry(180)
    // Rz(chi) has m11 = -cos chi and m12 = sin chi). An arc-cosine would lose the sense of the turn.
    if (std::fabs(m[2][2] - 1.0f) < 1.0e-5f) {
        t = 0.0f;
        p = 0.0f;
        c = std::atan2(m[1][0], m[0][0]);
    } else if (std::fabs(m[2][2] + 1.0f) < 1.0e-5f) {
        t = pi_single;
        p = 0.0f;
        c = std::atan2(m[0][1], -m[0][0]);
    } else {
        t = clamped_acos(m[2][2]);
        p = std::atan2(m[1][2], m[0][2]);
        c = std::atan2(m[2][1], -m[2][0]);
    }
    const bool deg = in_degrees(code);
    phi = to_code(p, deg);
    theta = to_code(t, deg);
    chi = to_code(c, deg);
}

void Get_OmegaChiPhi(const Mat3<float>& m, float& omega, float& chi, float& phi, std::optional<std::string_view> code) {
    Clear_Distance_Geometry_Error();
    if (!orthogonal(m)) {
        Set_Distance_Geometry_Error(" Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
        return;
    }
    float o, c, p;
    if (std::fabs(m[2][2] - 1.0f) < 1.0e-5f) {
        o = 0.0f;
        c = 0.0f;
        p = std::atan2(m[0][1], m[0][0]);
    } else if (std::fabs(m[2][2] + 1.0f) < 1.0e-5f) {
        // Ry(180) Rz(-phi) has m11 = -cos(phi) and m12 = -sin(phi): this phi rebuilds m.
        o = 0.0f;
        c = pi_single;
        p = std::atan2(-m[0][1], -m[0][0]);
    } else {
        o = std::atan2(-m[1][2], m[0][2]);
        c = std::atan2(std::sqrt(m[2][0] * m[2][0] + m[2][1] * m[2][1]), m[2][2]);
        p = std::atan2(-m[2][1], -m[2][0]);
    }
    const bool deg = in_degrees(code);
    omega = to_code(o, deg);
    chi = to_code(c, deg);
    phi = to_code(p, deg);
}

void Orientation_Angles_From_Three_Points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3,
                                          const Mat3<float>& a, float& phi, float& theta, float& chi,
                                          Mat3<float>* frame, std::optional<std::string_view> code) {
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    Vec3<float> z = apply(a, {p1[0] - p3[0], p1[1] - p3[1], p1[2] - p3[2]});
    Vec3<float> w = apply(a, {p2[0] - p3[0], p2[1] - p3[1], p2[2] - p3[2]});
    const float lz = std::sqrt(dot(z, z)), lw = std::sqrt(dot(w, w));
    const auto refuse = [] {
        Set_Distance_Geometry_Error(
            " Error in Orientation_Angles_From_Three_Points ... coincident or collinear points define no frame ");
    };
    if (!(lz > 0.0f) || !(lw > 0.0f)) return refuse();
    for (int i = 0; i < 3; ++i) {
        z[i] /= lz;
        w[i] /= lw;
    }
    Vec3<float> y = Vector_Cross_Product_Real(z, w);
    const float ly = std::sqrt(dot(y, y));
    // Two unit vectors closer to parallel than this give a normal of no defined direction.
    if (!(ly > 1.0e-6f)) return refuse();
    for (float& c : y) c /= ly;
    const Vec3<float> x = Vector_Cross_Product_Real(y, z);
    const Mat3<float> f = {{{x[0], y[0], z[0]}, {x[1], y[1], z[1]}, {x[2], y[2], z[2]}}};
    if (frame) *frame = f;
    Get_PhiTheChi(f, phi, theta, chi, code);
}

void Rotation_Matrix_Between_Vectors(const Vec3<float>& u, const Vec3<float>& v, Mat3<float>& r, Vec3<float>* axis,
                                     float* angle) {
    if (angle) *angle = 0.0f;
    if (axis) *axis = {0.0f, 0.0f, 0.0f};
    const auto largest = [](const Vec3<float>& x) {
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(x[i]) > std::fabs(x[k])) k = i;
        return k;
    };
    const int iu = largest(u), iv = largest(v);
    bool parallel = false;
    if (iu == iv) {
        parallel = std::fabs(v[iv]) <= 1.0e-5f;
        if (!parallel) {
            const float ratio = u[iu] / v[iv];
            parallel = true;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(u[i] - ratio * v[i]) > 1.0e-5f) parallel = false;
        }
    }
    const float lu = std::sqrt(dot(u, u)), lv = std::sqrt(dot(v, v));
    const Mat3<float> unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    if (parallel) {
        r = unit;
        if (u[iu] * v[iv] < 0.0f) {
            // Opposite senses: a half turn about an axis normal to u (u x the axis of its smallest
            // component). The negative unit matrix would turn u onto v too, but it is no rotation:
            // angles read from it (Get_OmegaChiPhi) rebuild another matrix.
            int k = 0;
            for (int i = 1; i < 3; ++i)
                if (std::fabs(u[i]) < std::fabs(u[k])) k = i;
            Vec3<float> e{0.0f, 0.0f, 0.0f};
            e[std::size_t(k)] = 1.0f;
            const Vec3<float> n = LTMD_Vector_Geometry::Vector_Cross_Product_Real(u, e);
            r = LTMD_Unit_Cell::Rotation_Matrix_About_Axis(n, 180.0f);
            if (axis) *axis = n;
            if (angle) *angle = 180.0f;
        }
        return;
    }
    // A zero vector has no direction to turn from or to.
    if (!(lu > 0.0f) || !(lv > 0.0f)) {
        r = unit;
        return;
    }
    const Vec3<float> n = LTMD_Vector_Geometry::Vector_Cross_Product_Real(u, v);
    const float a = LTMD_Numerics::Arccos_Deg_Single(dot(u, v) / lu / lv);
    r = LTMD_Unit_Cell::Rotation_Matrix_About_Axis(n, a);
    if (axis) *axis = n;
    if (angle) *angle = a;
}

void Axis_And_Angle_Of_Rotation(const Mat3<float>& m, Vec3<float>& axis, float& angle) {
    const float c = std::clamp(((m[0][0] - 1.0f) + m[1][1] + m[2][2]) * 0.5f, -1.0f, 1.0f);
    angle = LTMD_Numerics::Arccos_Deg_Single(c);
    const Vec3<float> skew = {m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]};
    // Near c = -1 the arc-cosine magnifies rounding: a half turn held in single precision can come
    // out a few hundredths of a degree short of 180, with a skew part of rounding noise only. A
    // symmetric matrix that is no identity is taken as the half turn it is.
    const bool symmetric = std::sqrt(skew[0] * skew[0] + skew[1] * skew[1] + skew[2] * skew[2]) < 1.0e-4f;
    const bool half_turn = std::fabs(std::fabs(angle) - 180.0f) < 0.001f;
    if (half_turn || (symmetric && c < 0.0f)) {
        if (!half_turn) angle = 180.0f;
        // A half turn is m = 2 n n^T - I: |n_i| = sqrt((m_ii + 1) / 2) and the off-diagonal
        // elements 2 n_i n_j give the relative signs. They are read along the row of the largest
        // diagonal element, whose component cannot vanish, and the sense is then chosen with a
        // positive first component.
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (m[i][i] > m[k][k]) k = i;
        const auto sign = [](float t) { return t < 0.0f ? -1.0f : 1.0f; };
        for (int i = 0; i < 3; ++i) {
            const float root = std::sqrt(std::max(m[i][i] + 1.0f, 0.0f));
            axis[i] = i == k ? root : sign(m[k][i]) * root;
        }
        if (axis[0] < 0.0f)
            for (float& e : axis) e = -e;
        return;
    }
    axis = skew;
}

}  // namespace LTMD_Distance_Geometry
