// Rotations about the coordinate axes; Cartesian, cylindrical and spherical coordinates.
#include <cmath>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Vector_Geometry {

using LTMD::Mat3;
using LTMD::Vec3;

namespace {

constexpr double to_degrees = 57.29577951308232;
constexpr double to_radians = 0.017453292519943295;
constexpr double pi = 3.141592653589793;

// Each component of w needs all of v, so the result is built apart from the input.
Vec3<float> rotate(const Mat3<float>& r, const Vec3<float>& v) {
    Vec3<float> w;
    for (int i = 0; i < 3; ++i) w[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
    return w;
}

// Only the first character counts: "D", "deg" and "Degrees" all select degrees, while an absent,
// empty or different mode means radians. The empty test must come before front(), which is
// undefined on an empty view.
bool degree_mode(const std::optional<std::string_view>& mode) {
    return mode && !mode->empty() && (mode->front() == 'D' || mode->front() == 'd');
}

// The factor is applied in double and the product rounded to the routine's precision.
template <class T> T radians(T degrees) { return static_cast<T>(static_cast<double>(degrees) * to_radians); }
template <class T> T degrees(T radians) { return static_cast<T>(static_cast<double>(radians) * to_degrees); }

// The angle is a by-value parameter, so converting it in place leaves the caller's variable alone.
template <class T> void cartesian_from_cylindrical(T rho, T phi, T z, Vec3<T>& xyz, bool deg) {
    if (deg) phi = radians(phi);
    xyz = {rho * std::cos(phi), rho * std::sin(phi), z};
}

template <class T> void cylindrical_from_cartesian(const Vec3<T>& xyz, T& rho, T& phi, T& z, bool deg) {
    const T tol = static_cast<T>(Vector_Geometry_Tolerance);
    z = xyz[2];
    // The azimuth is set to 0 only when both x and y are within the tolerance; rho is still
    // computed from them. Otherwise atan2 picks the quadrant: (0, -2, 5) gives rho = 2 and phi =
    // -90 degrees, not 270.
    phi = (std::abs(xyz[1]) > tol || std::abs(xyz[0]) > tol) ? std::atan2(xyz[1], xyz[0]) : T(0);
    rho = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1]);
    if (deg) phi = degrees(phi);
}

// theta is measured from the +z axis and phi from +x towards +y, so theta = 0 puts the point on +z
// whatever phi is.
template <class T> void cartesian_from_spherical(T r, T theta, T phi, Vec3<T>& xyz, bool deg) {
    if (deg) {
        theta = radians(theta);
        phi = radians(phi);
    }
    xyz = {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
}

template <class T> void spherical_from_cartesian(const Vec3<T>& xyz, T& r, T& theta, T& phi, bool deg) {
    const T x = xyz[0], y = xyz[1], z = xyz[2];
    r = std::sqrt(z * z + (y * y + x * x));
    // This guards the division by r. At the origin both angles are set to 0, so they are defined
    // on every path.
    if (r > T(0)) {
        T c = z / r;
        // Rounding can carry z / r just past 1 in size, where acos would return NaN.
        if (std::abs(c) > T(1)) c = c > T(0) ? T(1) : T(-1);
        theta = std::acos(c);
        // A point on the z axis (within the tolerance) has no azimuth.
        const double tol = static_cast<double>(static_cast<T>(Vector_Geometry_Tolerance));
        // The tolerance is on the angle in radians, not on the distance from the axis, so the
        // excluded region widens with r. Both poles are tested: (0, 0, -3) gives c = -1, theta =
        // pi and phi = 0.
        if (static_cast<double>(std::abs(theta)) < tol || std::abs(static_cast<double>(theta) - pi) < tol)
            phi = T(0);
        else
            phi = std::atan2(y, x);
    } else {
        theta = T(0);
        phi = T(0);
    }
    // Conversion comes last because the pole test above compares theta with pi in radians.
    if (deg) {
        theta = degrees(theta);
        phi = degrees(phi);
    }
}

}  // namespace

Vec3<float> Rotate_About_X_Deg(const Vec3<float>& v, float angle) {
    const float c = LTMD_Numerics::Cosine_Deg_Single(angle), s = LTMD_Numerics::Sine_Deg_Single(angle);
    // The second and third columns are the images of the y and z axes, so a positive angle turns y
    // towards z.
    return rotate({{{1, 0, 0}, {0, c, -s}, {0, s, c}}}, v);
}
Vec3<float> Rotate_About_Y_Deg(const Vec3<float>& v, float angle) {
    const float c = LTMD_Numerics::Cosine_Deg_Single(angle), s = LTMD_Numerics::Sine_Deg_Single(angle);
    // The signs of s are placed the other way round from the X and Z matrices, because a positive
    // turn about y takes z towards x: with c = 0 and s = 1, (0, 0, 1) becomes (1, 0, 0).
    return rotate({{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}}, v);
}
Vec3<float> Rotate_About_Z_Deg(const Vec3<float>& v, float angle) {
    const float c = LTMD_Numerics::Cosine_Deg_Single(angle), s = LTMD_Numerics::Sine_Deg_Single(angle);
    // A positive angle turns x towards y: with c = 0 and s = 1, (1, 0, 0) becomes (0, 1, 0).
    return rotate({{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}}, v);
}

void Cartesian_From_Cylindrical(float rho, float phi, float z, Vec3<float>& xyz, std::optional<std::string_view> mode) {
    cartesian_from_cylindrical(rho, phi, z, xyz, degree_mode(mode));
}
void Cartesian_From_Cylindrical_Double(double rho, double phi, double z, Vec3<double>& xyz,
                                       std::optional<std::string_view> mode) {
    cartesian_from_cylindrical(rho, phi, z, xyz, degree_mode(mode));
}
// The outputs are written while xyz is still being read, so phi must not refer to an element of
// xyz.
void Cylindrical_From_Cartesian(const Vec3<float>& xyz, float& rho, float& phi, float& z,
                                std::optional<std::string_view> mode) {
    cylindrical_from_cartesian(xyz, rho, phi, z, degree_mode(mode));
}
void Cylindrical_From_Cartesian_Double(const Vec3<double>& xyz, double& rho, double& phi, double& z,
                                       std::optional<std::string_view> mode) {
    cylindrical_from_cartesian(xyz, rho, phi, z, degree_mode(mode));
}
void Cartesian_From_Spherical(float r, float theta, float phi, Vec3<float>& xyz, std::optional<std::string_view> mode) {
    cartesian_from_spherical(r, theta, phi, xyz, degree_mode(mode));
}
void Cartesian_From_Spherical_Double(double r, double theta, double phi, Vec3<double>& xyz,
                                     std::optional<std::string_view> mode) {
    cartesian_from_spherical(r, theta, phi, xyz, degree_mode(mode));
}
void Spherical_From_Cartesian(const Vec3<float>& xyz, float& r, float& theta, float& phi,
                              std::optional<std::string_view> mode) {
    spherical_from_cartesian(xyz, r, theta, phi, degree_mode(mode));
}
// Squares are formed in double here: (1e-30, 0, 0) keeps r = 1e-30 and theta = pi / 2, whereas in
// single precision its square underflows to 0 and the point is treated as the origin.
void Spherical_From_Cartesian_Double(const Vec3<double>& xyz, double& r, double& theta, double& phi,
                                     std::optional<std::string_view> mode) {
    spherical_from_cartesian(xyz, r, theta, phi, degree_mode(mode));
}

}  // namespace LTMD_Vector_Geometry
