// Small single-precision vector and matrix steps shared by the diffractometer sources.
#pragma once

#include <cmath>

#include "library/maths/arrays.hpp"
#include "library/maths/numerics_trig.hpp"

namespace LTMD_Diffractometer_Angles::detail {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Arcsin_Deg_Single;
using LTMD_Numerics::Arctan2_Deg_Single;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Numerics::Tangent_Deg_Single;

inline constexpr double Rad_To_Deg = 57.29577951308232;
inline constexpr double Deg_To_Rad = 0.017453292519943295;

inline float Dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float Norm(const Vec3<float>& a) { return std::sqrt(Dot(a, a)); }

inline Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}
// m^T v
inline Vec3<float> Times_Transposed(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    return r;
}
inline Mat3<float> Times(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> c{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) c[i][k] = a[i][0] * b[0][k] + a[i][1] * b[1][k] + a[i][2] * b[2][k];
    return c;
}
inline Mat3<float> Transposed(const Mat3<float>& a) {
    Mat3<float> t{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) t[i][k] = a[k][i];
    return t;
}
inline Vec3<float> Scaled(const Vec3<float>& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }
inline float Sign_Of(float x) { return x < 0.0f ? -1.0f : 1.0f; }

// A wavelength that can give a Bragg angle: positive and finite.
inline bool Usable_Wavelength(float lambda) { return lambda > 0.0f && std::isfinite(lambda); }

// The Bragg angle theta (degrees) of a scattering vector v at wavelength lambda, sin(theta) =
// lambda |v| / 2. The status the angle routines report: 0, 1 for a vector too short
// (|v| <= 1e-4), 2 when lambda |v| / 2 exceeds 1; theta is set only with status 0.
inline int Bragg_Theta_Of_Vector(float lambda, const Vec3<float>& v, float& theta) {
    const float length = Norm(v);
    if (!(length > 1.0e-4f)) return 1;
    if (!Usable_Wavelength(lambda)) return 2;
    const float s = 0.5f * lambda * length;
    if (std::abs(s) > 1.0f) return 2;
    theta = Arcsin_Deg_Single(s);
    return 0;
}

// Omega(omega) X(chi) Phi(phi): phi frame to laboratory.
Mat3<float> Setting_Matrix(float omega, float chi, float phi);

}  // namespace LTMD_Diffractometer_Angles::detail
