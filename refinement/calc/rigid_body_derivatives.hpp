// Derivatives of a rigid-body phase's structure factors on the group parameters: the gradients
// of the grouped atoms' positions and displacement factors turned into derivatives on group
// origins, angles, internal coordinates and TLS parameters.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Adds the group-parameter derivatives of the current reflection of phase `phase` (atoms
// offset + 1 to offset + nat, groups Phase_Group_Base + 1 to Group_Counter of the model) to
// DERIV, from Rigid_Body_Gradients filled by Rigid_Body_Structure_Factors: the origins
// (P12-P14 of a main group's first atom), the angles (P7, P8, P15 of the first atom; a
// satellite's Theta and Phi belong to its main group, its Chi is its own), the internal
// coordinates (P9-P11 of each atom, by its own coordinate kind; a Z-matrix atom's for its own
// placement from its reference atoms) and the 21 TLS parameters of each TLS group in the
// phase slots of `pattern`. Each addition at a code is m^2 sigma value, sigma the sign of
// that parameter's multiplier. The caller calls it only when derivatives are wanted. No
// result, no messages.
void Rigid_Body_Group_Derivatives(Refinement_Model::Refinement_Job& job, int pattern, int phase, int nat, int offset);

// d(offset)/d(Theta, Phi, Chi, r, theta, phi) of o = r Rz(Phi) Ry(Theta) (sin theta cos(phi+Chi),
// sin theta sin(phi+Chi), cos theta); d[c * 6 + k] is the derivative of component c (0-based)
// with respect to the k-th variable (column by column, leading dimension 6). Radians.
void Spherical_Offset_Derivatives(float Theta, float Phi, float Chi, float r, float theta, float phi,
                                  std::array<float, 18>& d);

// Gradient d of the TLS exponent E = -2 pi^2 s^T U(r) s (s = N^T h', U = T + A L A^T + A S +
// S^T A^T) with respect to the atom's TLS vector r: d = -4 pi^2 s x (L a + S s), a = r x s.
// L as L11 L22 L33 L12 L13 L23, S as S11 S22 S33 S12 S13 S23 S21 S31 S32 (the group's
// tensors); T does not depend on r.
void TLS_Exponent_Position_Gradient(const std::array<float, 3>& h, const Refinement_Model::Real33& N,
                                    const Refinement_Model::Real3& r, const std::array<float, 6>& L,
                                    const std::array<float, 9>& S, Refinement_Model::Real3& d);

}  // namespace Refinement_Calc
