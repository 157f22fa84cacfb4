// Extinction factors of a polarised-neutron single-crystal reflection: one factor for each of
// the three intensity terms I+ = |FN|^2 + w (|FM|^2 + P), I- = |FN|^2 - w (P - |FM|^2) and
// I3 = w (1 - w) |FM|^2, P = 2 (Re FN Re FM + Im FN Im FM), w = GAM of the reflection.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

struct Polarised_Extinction {
    float y_plus = 1.0f, y_minus = 1.0f, y_3 = 1.0f;
    // Derivatives of y+, y-, y3 with respect to the phase's extinction parameters Ext1..Ext6.
    std::array<float, 6> e_plus{}, e_minus{}, e_3{};
    // dy+/dRe FM, dy+/dIm FM, dy-/dRe FM, dy-/dIm FM, dy3/dRe FM, dy3/dIm FM.
    std::array<float, 6> g{};
};

// The factors of reflection `reflection` (1-based slot) of `phase` in `pattern` by the phase's
// extinction model (1 Shelx-like isotropic, 2 and 3 Becker-Coppens Gaussian and Lorentzian,
// 4 Shelx-like anisotropic) with the phase's parameters and wavelength in the pattern. f holds
// Re FN, Im FN, Re FM, Im FM. Factors of 1 and zero derivatives for the reflection 000, for
// data whose origin code |iPow| is 2 or more, for other models, and where sin(2 theta) is not
// positive (the wavelength does not reach the reflection).
Polarised_Extinction Polarised_Extinction_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                                  int phase, const std::array<float, 3>& h, float s2,
                                                  const std::array<float, 4>& f);

}  // namespace Refinement_Calc
