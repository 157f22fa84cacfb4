// The direct cell and its reciprocal-metric coefficients A..F computed another way than the
// refinement does (from the 3 x 3 metric and its inverse by cofactors), as the tests' oracle.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace cell_oracle {

using Six = std::array<double, 6>;
using M33 = std::array<std::array<double, 3>, 3>;

inline M33 Inverse(const M33& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    M33 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
    return r;
}

inline double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Coefficients A..F of a direct cell: the inverse of the direct metric.
inline Six Coefficients_Of(const Six& cell) {
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = std::cos(Radians(cell[3])), cb = std::cos(Radians(cell[4])), cg = std::cos(Radians(cell[5]));
    const M33 g{{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}}};
    const M33 r = Inverse(g);
    return {r[0][0], r[1][1], r[2][2], 2 * r[1][2], 2 * r[0][2], 2 * r[0][1]};
}

// The direct cell of coefficients A..F: the inverse of the reciprocal metric.
inline Six Cell_Of(const Six& x) {
    const M33 r{{{x[0], x[5] / 2, x[4] / 2}, {x[5] / 2, x[1], x[3] / 2}, {x[4] / 2, x[3] / 2, x[2]}}};
    const M33 g = Inverse(r);
    const double a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), c = std::sqrt(g[2][2]);
    const double to_degrees = 180.0 / std::numbers::pi;
    return {a, b, c, std::acos(g[1][2] / (b * c)) * to_degrees, std::acos(g[0][2] / (a * c)) * to_degrees,
            std::acos(g[0][1] / (a * b)) * to_degrees};
}

// The volume of a direct cell.
inline double Volume_Of(const Six& c) {
    const double ca = std::cos(Radians(c[3])), cb = std::cos(Radians(c[4])), cg = std::cos(Radians(c[5]));
    return c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

}  // namespace cell_oracle
