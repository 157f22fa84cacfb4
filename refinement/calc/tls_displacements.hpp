// TLS displacements of a rigid-body atom: the Cartesian tensor U from its group's T, L and S
// and its position in the group, the reciprocal-space tensor of the Debye-Waller exponent, and
// the derivatives of that exponent with respect to the group's 21 TLS parameters.
//
// Units: T in Angstrom^2, L in radian^2, S in radian x Angstrom, r in Angstrom (Cartesian,
// relative to the TLS centre). T and L are given as 11 22 33 12 13 23; S as
// S11 S22 S33 S12 S13 S23 S21 S31 S32, a full matrix, S(i,j) = <lambda_i t_j> (Schomaker &
// Trueblood, Acta Cryst. B24 (1968) 63).
//
// N is the phase's Orth_Cr matrix (Cartesian to fractional, x = N r, row i column j). The
// Cartesian reciprocal vector of indices h is then s = N^T h, so that h . x = s . r; the
// exponent is Q = 2 pi^2 s^T U s = 2 pi^2 h^T B h with B = N U N^T (U* of International
// Tables Vol. C 8.7.1, the inverse of the U_C = A U* A^T of the output's axis analysis).
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

// 2 pi^2 in double precision: the factor between B and the betas of the exponent.
inline constexpr double Two_Pi_Squared = 19.739208802178716;

// Number of TLS parameters of a group.
inline constexpr int TLS_Parameter_Count = 21;

// U = T + A L A^T + A S + S^T A^T with A = ((0, z, -y), (-z, 0, x), (y, -x, 0)) (rows),
// r = (x, y, z): the displacement t + lambda x r of a small rigid motion. S is used as given
// (not symmetrised, its trace kept: the trace does not change U).
Refinement_Model::Real33 TLS_Displacement_Tensor(const Refinement_Model::Real3& r, const std::array<float, 6>& T,
                                                 const std::array<float, 6>& L, const std::array<float, 9>& S);

// B = N U N^T (symmetric when U is).
Refinement_Model::Real33 TLS_Reciprocal_Tensor(const Refinement_Model::Real33& U, const Refinement_Model::Real33& N);

// The six betas 2 pi^2 (B11, B22, B33, B12, B13, B23) of the exponent, as the .ort file
// lists them.
std::array<float, 6> TLS_Betas(const Refinement_Model::Real33& B);

// Q = 2 pi^2 h'^T B h' for rotated indices h', formed in double and kept in single precision;
// the Debye-Waller factor is exp(-Q).
float TLS_Exponent(const Refinement_Model::Real33& B, const std::array<float, 3>& h);

// Derivatives d(1) .. d(21) (d[0] .. d[20]) of E = -Q with respect to the group's TLS
// parameters T11 T22 T33 T12 T13 T23, L11 L22 L33 L12 L13 L23, S11 S22 S33 S12 S13 S23
// S21 S31 S32, for rotated indices h', matrix N and the atom's TLS vector (x, y, z).
// S22 is not a free parameter: the group set-up replaces it by -(S11 + S33) every cycle, so
// a change of S11 or S33 changes S22 with it and E does not depend on parameter 14 (its
// derivative is 0). Single precision, straight-line, no state.
void TLS_Exponent_Derivatives(const std::array<float, 3>& h, const Refinement_Model::Real33& N, float x, float y,
                              float z, std::array<float, TLS_Parameter_Count>& d);

}  // namespace Refinement_Calc
