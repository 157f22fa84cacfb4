// Direction of the scattering vector of a reflection and the harmonics of the broadening models.
//
// Symmetry-adapted real spherical harmonics up to order 6 and cubic harmonics up to order 8
// (the expansion of Järvinen (1993), J. Appl. Cryst. 26, 525), with the broadening models' own
// normalisations: coefficients stored in control files refer to these constants, so they must
// not change.
#include <cmath>

#include "library/crystal/unit_cell_conversions.hpp"
#include "refinement/broadening/broadening_terms.hpp"

namespace Refinement_Broadening {

using Refinement_Model::Real3;

float Form_Scalar_Product(const Quadratic_Form& m, const Real3& h, const Real3& v) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            sum += m[std::size_t(i)][std::size_t(j)] *
                   (h[std::size_t(i)] * v[std::size_t(j)] + h[std::size_t(j)] * v[std::size_t(i)]) * 0.5f;
    return sum;
}

Real3 Reflection_Direction(Harmonic_Direction way, float h, float k, float l, float q, const Quadratic_Form& form,
                           const LTMD_Unit_Cell::Cell_Type& cell) {
    const float r = 1.0f / std::sqrt(q);
    switch (way) {
        case Harmonic_Direction::Cartesian: {
            const auto c = LTMD_Unit_Cell::Cartesian_Components("r", {h, k, l}, cell);
            return {c[0] * r, c[1] * r, c[2] * r};
        }
        case Harmonic_Direction::Hexagonal:
            return {std::sqrt(form[0][0]) * (h + 0.5f * k) * r, std::sqrt(form[1][1]) * 0.8660254f * k * r,
                    std::sqrt(form[2][2]) * l * r};
        case Harmonic_Direction::Orthogonal:
            break;
    }
    return {std::sqrt(form[0][0]) * h * r, std::sqrt(form[1][1]) * k * r, std::sqrt(form[2][2]) * l * r};
}

float Harmonic_Value(Harmonic which, const Real3& u, Polar_Axis polar) {
    // With the polar axis y the equatorial pair is (z, x): the formulas below are written for a
    // polar axis p and an equatorial pair (e1, e2).
    const bool y_polar = polar == Polar_Axis::Y;
    const float x = u[0];
    const float y = u[1];
    const float z = u[2];
    const float p = y_polar ? y : z;
    const float e1 = y_polar ? z : x;
    const float e2 = y_polar ? x : y;
    const float p2 = p * p;
    const float c2 = e1 * e1 - e2 * e2;  // x^2 - y^2
    const float s2 = 2.0f * e1 * e2;     // 2 x y
    switch (which) {
        case Harmonic::Y00:
        case Harmonic::K00: return 1.0f;
        case Harmonic::Y20: return (3.0f * p2 - 1.0f) * 0.5f;
        case Harmonic::Y21P: return 2.0f * e1 * p;
        case Harmonic::Y21M: return 2.0f * e2 * p;
        case Harmonic::Y22P: return c2;
        case Harmonic::Y22M: return s2;
        case Harmonic::Y40: return ((35.0f * p2 - 30.0f) * p2 + 3.0f) * 0.125f;
        case Harmonic::Y42P: return 0.77778f * (7.0f * p2 - 1.0f) * c2;
        case Harmonic::Y42M: return 0.77778f * (7.0f * p2 - 1.0f) * s2;
        case Harmonic::Y43P: return 3.0792f * e1 * (e1 * e1 - 3.0f * e2 * e2) * p;
        case Harmonic::Y43M: return 3.0792f * e2 * (3.0f * e1 * e1 - e2 * e2) * p;
        case Harmonic::Y44P: return c2 * c2 - s2 * s2;
        case Harmonic::Y44M: return 2.0f * c2 * s2;
        case Harmonic::Y60: return (((231.0f * p2 - 315.0f) * p2 + 105.0f) * p2 - 5.0f) * 0.0625f;
        case Harmonic::Y63P: return 1.41685f * e1 * (e1 * e1 - 3.0f * e2 * e2) * (11.0f * p2 - 3.0f) * p;
        case Harmonic::Y63M: return 1.41685f * e2 * (3.0f * e1 * e1 - e2 * e2) * (11.0f * p2 - 3.0f) * p;
        case Harmonic::Y64P: return 0.81675f * (11.0f * p2 - 1.0f) * (c2 * c2 - s2 * s2);
        case Harmonic::Y64M: return 0.81675f * (11.0f * p2 - 1.0f) * 2.0f * c2 * s2;
        case Harmonic::Y66P: {
            const float a2 = e1 * e1;
            const float b2 = e2 * e2;
            return c2 * ((a2 - 14.0f * b2) * a2 + b2 * b2);
        }
        case Harmonic::Y66M: {
            const float a2 = e1 * e1;
            const float b2 = e2 * e2;
            return s2 * (3.0f * (a2 * a2 + b2 * b2) - 10.0f * a2 * b2);
        }
        default: break;
    }
    // Cubic harmonics: invariant under the cube's permutations, so the polar axis plays no part.
    const float x2 = x * x;
    const float y2 = y * y;
    const float z2 = z * z;
    const float x4 = x2 * x2;
    const float y4 = y2 * y2;
    const float z4 = z2 * z2;
    const float sum4 = x4 + y4 + z4;
    const float sum6 = x4 * x2 + y4 * y2 + z4 * z2;
    switch (which) {
        case Harmonic::K41: return 2.5f * sum4 - 1.5f;
        case Harmonic::K61: return 21.65625f * sum6 + 8.4375f - 29.53125f * sum4;
        case Harmonic::K62: return 10.392304f * ((x4 - z4) * y2 + (y4 - x4) * z2 + (z4 - y4) * x2);
        case Harmonic::K81: {
            const float sum8 = x4 * x4 + y4 * y4 + z4 * z4;
            return (97.5f * sum8 - 17.5f - 182.0f * sum6 + 105.0f * sum4) / 3.0f;
        }
        default: break;
    }
    return 0.0f;
}

}  // namespace Refinement_Broadening
