// Magnetic structure factors of phases with Hel = 2: every magnetic atom carries a helix of two
// amplitudes Mr and Mi along the unit vectors u and v of a frame set by three angles, with the
// Fourier component S = 1/2 (Mr u + i Mi v) exp(-2 pi i MagPh).
#pragma once

#include <array>

#include "refinement/calc/magnetic_options.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// F2 = Intensity_Factor x |F_perp|^2, Mhv(1:3, reflection) = Amplitude_Factor x F, the
// interaction vector in options.interaction when asked for, and, when derivatives are wanted,
// the derivatives of F2 times each slot's full multiplier added to DERIV (cleared by the
// caller). Slots: 1-3 x, y, z, 4 Biso, 5 Occ, 6 Mr, 7 Mi, 8 Chi, 9 Phi, 10 Theta (degrees),
// 12 MagPh (cycles), 13-18 beta11..beta23.
float Multi_Helical_Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                               int phase, int nsym, int nat, int offset, int cen,
                                               const std::array<float, 3>& h, float s2,
                                               const Magnetic_Options& options = {});

}  // namespace Refinement_Calc
