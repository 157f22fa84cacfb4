// Calculated intensities of Laue patterns (Uni = 10), once per refinement cycle: squared
// structure factors once per generated reflection, reused by every observed reflection linked
// to it (KR), times the scale of the reflection's code and the Laue corrections of its own
// wavelength; one rank-one update of the normal matrix RJAC (upper triangle) and vector VX per
// observation (or group of reflections closed by one observation). Numbers are 1-based.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// The squared structure factor (or magnetic intensity) of reflection index i of phase ph in
// pattern n by the phase kind, with the satellite number (propagation vector, 0 for a
// fundamental) given rather than read from the reflection arrays; derivatives are added into
// DERIV, which the caller clears. Rigid-body (4) and symmetry-mode (+-6) phases go to the
// phase-kind routine; kinds whose structure factors this build lacks stop with a clear
// message; modulated phases (Jbt +-15) and unknown kinds give 0.
float Laue_Intensity_Structure_Factor_Driver(Refinement_Model::Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                                             const std::array<int, 3>& hkl, const std::array<float, 3>& H, float s2,
                                             int satellite);

// One call per cycle for Laue pattern n with npar refined parameters; without twin domains,
// and with them (the reflection code is then the domain number, and there is no spectrum,
// efficiency or generated-reflection list).
void Laue_Intensities(Refinement_Model::Refinement_Job& job, int n, int npar);
void Laue_Intensities_Domains(Refinement_Model::Refinement_Job& job, int n, int npar);

}  // namespace Refinement_Intensities
