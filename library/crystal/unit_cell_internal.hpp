// Small 3x3 helpers shared by the sources of the unit-cell module (not part of its interface).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "library/maths/arrays.hpp"

namespace LTMD_Unit_Cell::detail {

using LTMD::Mat3;
using LTMD::Vec3;

// Smallest (V / abc)^2 = 1 - c1^2 - c2^2 - c3^2 + 2 c1 c2 c3 of a cell: below it the
// single-precision cosines (each good to about 6e-8) cannot tell the cell from a flat one.
// It admits every angle set whose smallest sine exceeds about 0.001 (0.06 degrees).
inline constexpr double Min_Volume_Factor = 1.0e-6;

// A number as it is quoted in the module's messages (shortest %g form: "0", "-5", "1e+25", "nan").
inline std::string shown(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// What SET_CRYSTAL_CELL would refuse in these parameters (its full error message), or an
// empty text for parameters that build a cell (an angle below Right_Angle_Below read as 90,
// unless small_angles_as_right is false: the routines on bare parameters take it as it is).
std::string cell_parameter_fault(const Vec3<float>& lengths, const Vec3<float>& angles,
                                 bool small_angles_as_right = true);

template <class T>
Vec3<T> mat_vec(const Mat3<T>& m, const Vec3<T>& v) {
    Vec3<T> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

template <class T>
Mat3<T> mat_mul(const Mat3<T>& a, const Mat3<T>& b) {
    Mat3<T> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

template <class T>
Mat3<T> transpose(const Mat3<T>& a) {
    Mat3<T> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
    return r;
}

template <class T>
T dot(const Vec3<T>& a, const Vec3<T>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float norm(const Vec3<float>& a) { return std::sqrt(dot(a, a)); }

// Column j of a matrix (the Cartesian components of crystal axis j for Cr_Orth_cel).
inline Vec3<float> column(const Mat3<float>& m, int j) { return {m[0][j], m[1][j], m[2][j]}; }

inline Vec3<float> to_float(const Vec3<int>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

inline Mat3<float> identity() {
    Mat3<float> r{};
    for (int i = 0; i < 3; ++i) r[i][i] = 1.0f;
    return r;
}

// Symmetric metric tensor of three lengths and the cosines of alpha, beta, gamma.
inline Mat3<float> metric(const Vec3<float>& l, float ca, float cb, float cg) {
    Mat3<float> g{};
    g[0][0] = l[0] * l[0];
    g[1][1] = l[1] * l[1];
    g[2][2] = l[2] * l[2];
    g[0][1] = g[1][0] = l[0] * l[1] * cg;
    g[0][2] = g[2][0] = l[0] * l[2] * cb;
    g[1][2] = g[2][1] = l[1] * l[2] * ca;
    return g;
}

}  // namespace LTMD_Unit_Cell::detail
