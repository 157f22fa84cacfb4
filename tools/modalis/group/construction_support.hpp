// modalis: small helpers shared by the files of the little-group construction.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>

#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_exact_operator.hpp"
#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis::Construction {

// One unit of phase (a 24th of a turn) in radians.
inline constexpr double Phase_Unit = std::numbers::pi / 12.0;

// Phases closer than this (in 24ths of a turn) or moduli closer than this count as equal.
inline constexpr float Match_Tolerance = 1.0e-4f;

// The highest position a closure may fill: 48 is the order of the largest point group.
inline constexpr int Max_List_Position = Max_Ops;

// z as modulus and phase in 24ths of a turn, [0, 24); the phase from atan2 is right in every
// quadrant and keeps its accuracy near 0 and 12. Phases within the tolerance below 24 are 0.
inline void Polar_Of(std::complex<double> z, double& modulus, double& phase) {
    modulus = std::abs(z);
    if (modulus == 0.0) {
        phase = 0.0;
        return;
    }
    phase = std::atan2(z.imag(), z.real()) / Phase_Unit;
    if (phase < 0.0) phase += 24.0;
    if (24.0 - phase < double(Match_Tolerance)) phase = 0.0;
}

inline Augmented_Op Unit_Op() {
    Augmented_Op op{};
    for (int i = 0; i < 4; ++i) op[i][i] = 1;
    return op;
}

// A stored (modulus, phase in 24ths) pair as a complex number.
inline std::complex<double> Value_Of(float modulus, float phase) {
    const double a = double(phase) * Phase_Unit;
    return {double(modulus) * std::cos(a), double(modulus) * std::sin(a)};
}

// True when two phases in 24ths agree within the tolerance, taken round the circle (23.99995
// and 0 agree).
inline bool Same_Phase(float a, float b) {
    double d = std::fmod(double(a) - double(b), 24.0);
    if (d > 12.0) d -= 24.0;
    if (d < -12.0) d += 24.0;
    return std::fabs(d) < Match_Tolerance;
}

// Translation column of an augmented operator (in 24ths) as a real translation.
inline Vec3<float> Translation_Of(const Augmented_Op& op) {
    return {float(op[0][3]) / 24.0f, float(op[1][3]) / 24.0f, float(op[2][3]) / 24.0f};
}

inline Mat3<int> Rotation_Of(const Augmented_Op& op) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = op[i][j];
    return r;
}

inline int Determinant_Of(const Augmented_Op& op) { return LTMD_Vector_Geometry::Determinant_3x3_Integer(Rotation_Of(op)); }

// The augmented matrix as the library's exact operator (translation over 24) and back.
inline LTMD_Space_Group_Operations::Exact_Operator Exact_Of(const Augmented_Op& op) {
    return {Rotation_Of(op), {op[0][3], op[1][3], op[2][3]}, 24};
}
inline Augmented_Op Augmented_Of(const LTMD_Space_Group_Operations::Exact_Operator& e) {
    const LTMD_Space_Group_Operations::Exact_Operator d = LTMD_Space_Group_Operations::Over_Denominator(e, 24);
    Augmented_Op op = Unit_Op();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) op[i][j] = d.Rotation[i][j];
        op[i][3] = d.Translation[i];
    }
    return op;
}

// x y as 4 x 4 matrices (y applied first).
inline Augmented_Op Product_Of(const Augmented_Op& x, const Augmented_Op& y) {
    Augmented_Op product{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) product[i][j] += x[i][l] * y[l][j];
    return product;
}

// The generator report of the little group: its heading and one line per generator (the
// element at layer start g).
void Write_Little_Group_Generator_Report(int unit, int count,
                                         const std::array<int, Max_Generators + 1>& starts,
                                         const Augmented_List& elements);

}  // namespace Modalis::Construction
