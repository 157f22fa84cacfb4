// Restraints of the least-squares problem: linear combinations of refined parameters,
// interatomic distances and bond angles, and magnitudes of magnetic moments, each with a
// target and a standard deviation. Each adds w (target - value)^2 to the quantity minimised,
// with the weight w = Chi2 / sigma^2 of the current cycle, through its terms in VX and the
// upper triangle of RJAC (the cycle completes the matrix).
//
// A distance or angle restraint relates atoms through symmetry codes S: x' = sign(S) R(|S|) x
// + t, R(1..24) the proper rotations of m-3m and R(25..36) those of 6/mmm (the reference
// rotations of the space-group tables).
#pragma once

#include <array>

namespace Refinement_Cycle {

// Apply_Linear_Restraints and Apply_Geometric_Restraints are declared with the cycle's
// routines (cycle_routines.hpp); the distance, angle and moment restraints of every phase are
// the latter.

// The distance from x_i to the image sign(S) R(|S|) x_j + t in the metric of the cell
// (lengths in angstrom, angles in degrees), with the derivatives of the distance with respect
// to the fractional coordinates of atom i and of atom j. false for a code 0 or beyond 36.
struct Distance_Terms {
    float d = 0.0f;
    std::array<float, 3> di{}, dj{};
};
bool Distance_Restraint_Terms(const std::array<float, 3>& lengths, const std::array<float, 3>& angles,
                              const std::array<float, 3>& xi, const std::array<float, 3>& xj, int code,
                              const std::array<float, 3>& t, Distance_Terms& out);

// The angle (degrees) at the image of atom j between the bonds to atom i and to the image of
// atom k, with its derivatives in degrees per fractional coordinate of each of the three atoms.
// At 0 and 180 degrees the angle has no derivative: the vectors are 0 and `derivable` false.
// false for a symmetry code 0 or beyond 36, or a bond of zero length.
struct Angle_Terms {
    float phi = 0.0f;
    bool derivable = false;
    std::array<float, 3> di{}, dj{}, dk{};
};
bool Angle_Restraint_Terms(const std::array<float, 3>& lengths, const std::array<float, 3>& angles,
                           const std::array<float, 3>& xi, const std::array<float, 3>& xj,
                           const std::array<float, 3>& xk, int code_j, const std::array<float, 3>& tj, int code_k,
                           const std::array<float, 3>& tk, Angle_Terms& out);

}  // namespace Refinement_Cycle
