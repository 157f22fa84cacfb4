// Derivatives of a rigid-body phase's structure factors on the group parameters: the gradients
// of the grouped atoms' positions and displacement factors turned into derivatives on group
// origins, angles, internal coordinates and TLS parameters.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

// What Rigid_Body_Structure_Factors leaves for the derivative step of the current reflection:
// A and B before the intensity factor m, m^2, and per global atom j (1-based, the arrays hold
// Max_Atoms + 2 rows): u_j = w_j f_j, the position sums Xs(k) = sum Re(O) T sin(phi) h'_k and
// Xc(k) = sum Re(O) T cos(phi) h'_k (Xc 0 unless Cen is 1), and for TLS atoms the 21 sums DTc
// and DTs of the TLS exponent derivatives.
struct Rigid_Body_Gradient_Inputs {
    static constexpr int Rows = Refinement_Model::Max_Atoms + 2;
    float A = 0.0f, B = 0.0f, Intensity_Factor = 0.0f;
    std::array<float, Rows> u{};
    std::array<std::array<float, 3>, Rows> Xs{}, Xc{};
    std::array<std::array<float, 21>, Rows> DTc{}, DTs{};
};
inline Rigid_Body_Gradient_Inputs Rigid_Body_Gradients;

// Adds the group-parameter derivatives of the current reflection of phase `phase` to DERIV
// (from Rigid_Body_Gradients, filled by Rigid_Body_Structure_Factors). No result.
void Rigid_Body_Group_Derivatives(int pattern, int phase, int nat, int offset);

// d(offset)/d(Theta, Phi, Chi, r, theta, phi) of o = r Rz(Phi) Ry(Theta) (sin theta cos(phi+Chi),
// sin theta sin(phi+Chi), cos theta); d[c * 6 + k] is the derivative of component c (0-based)
// with respect to the k-th variable (column by column, leading dimension 6). Radians.
void Spherical_Offset_Derivatives(float Theta, float Phi, float Chi, float r, float theta, float phi,
                                  std::array<float, 18>& d);

}  // namespace Refinement_Calc
