// Profile derivative accumulation: the derivative of one reflection's contribution to a point
// with respect to every refined parameter, DERSTO(s, j) x Iw x C_j, added to DERIV. DERSTO
// holds the derivative of the reflection quantity parameter j acts on (times |F|^2 and the
// corrections); C_j converts that quantity's change into the change of the profile value.
//
// The chain factors are the derivatives of the logarithm of the reflection's contribution,
// Omega(P, H, eta, S_L, D_L) x A, where A = 1 - S is the asymmetry factor of the Gaussian
// odd terms (A held at its floor 1.0e-4 has no derivative).
#pragma once

#include "refinement/cycle/profile_functions.hpp"

namespace Refinement_Cycle {

// Profile 7 (pseudo-Voigt of separate Gaussian and Lorentzian widths HALFG(k), HALFL(k) with
// axial divergence): n pattern, k reflection, s overlap slot (1-based), b0 the first profile
// slot of the reflection's own parameter block (0: none); Iw the reflection's weight at the
// point, Omega the profile value, Fa and Fb the asymmetry odd terms, A the asymmetry factor;
// size_flag: the nine Lorentzian size parameters take the factor 1. `state` is the profile
// state the point routine passed to Profile_Function_Value for this reflection (Delta, H,
// Asymmetry and the five derivatives of the value).
void Accumulate_Derivatives_Profile7(int n, int k, int s, int b0, float Iw, float Omega, float Fa, float Fb, float A,
                                     bool size_flag, const Profile_Work_State& state);

// Profile 12 (pseudo-Voigt of one width H with axial divergence): as above, for the phase ph
// of the reflection; S the asymmetry sum (A = 1 - S unless floored).
void Accumulate_Derivatives_Profile12(int n, int ph, int s, int b0, float Iw, float Omega, float Fa, float Fb,
                                      float S, float A, const Profile_Work_State& state);

}  // namespace Refinement_Cycle
