// Radial integrals <j_L>(k) = int R(r)^2 j_L(k r) r^2 dr of normalised orbital radial functions
// (hydrogen-like, Slater-type, or the tabulated seven-coefficient approximation of a pattern's
// magnetic species) for the even orders L = 0, 2, ..., with their derivatives with respect to
// the function's radial parameter. Element i of the result holds <j_2i>.
#pragma once

#include <span>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

inline constexpr float Bohr_Radius = 0.52917725f;  // angstrom

// Hydrogen-like function of quantum numbers n, l and effective charge zeff at k (inverse
// angstroms); dfj holds the derivatives with respect to zeff. Orders 0, 2, ..., lmax as far as
// the arrays reach. n <= l stops the run with " Invalid n in hydrogen-like radial function",
// zeff <= 0 with "Zeff smaller or equal zero in hydrogen-like radial function".
void Hydrogen_Like_Radial_Integrals(int n, int l, int lmax, float zeff, float k, std::span<float> fj,
                                    std::span<float> dfj);

// The integral over r of r^(N+2) exp(-z r) j_L(k r): the library's closed form where it exists
// (L <= N + 1), by quadrature above, where the closed form's recurrence does not reach.
double Slater_Transform(int N, int L, float z, float k);

// Slater-type function r^n exp(-zeta r) (zeta in inverse angstroms); dfj holds the derivatives
// with respect to zeta. Every order is computed, also those of a power below the order's half
// (<j4>, <j6> of power 1), which have no closed form. A negative n or a zeta that is not
// positive gives zeros.
void Slater_Radial_Integrals(int n, int lmax, float zeta, float k, std::span<float> fj, std::span<float> dfj);

// <j0>, s2 <j2>, s2 <j4>, s2 <j6> of species `species` (1-based) of pattern `pattern` from the
// pattern's coefficient records (A exp(-a s2) + B exp(-b s2) + C exp(-c s2) + D); values beyond
// the fourth and every derivative are 0. A pattern or species outside the model's tables gives
// all zeros.
void Tabulated_Radial_Integrals(Refinement_Model::Refinement_Job& job, int pattern, int species, float s2,
                                std::span<float> values, std::span<float> derivatives);

}  // namespace Refinement_Calc
