// Flipping ratios of polarised-neutron single-crystal reflections for phases whose
// magnetisation density is described atom by atom by form-factor models ("MPOL" radial sums,
// or the orbital and multipole models of Orbital_Form_Factor_Options).
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The calculated flipping ratio R = I+/I- of reflection `reflection` (1-based slot) of `phase`
// in `pattern`, with the frame's common arguments (cen = 1 forms the sine sums). Stores |FM|^2
// (after the scale) in BK at row MaxPOINT - MaxREFLX + reflection, FN in GGI/CCI and FM in
// ASFA/BSFA (each times cen), the phase of FM in FHASEN when the pattern's Fou is set, and adds
// dR/dp times the sign of each parameter's multiplier to DERIV for the selected scale factor,
// the phase's extinction parameters and the form-factor parameters 19..64 of atoms with
// N_type >= 4, when parameters are refined and |Job| of the first pattern is below 2.
// A vanishing I- (below 1e-10: no nuclear and no magnetic scattering) gives R = 1 and no
// derivatives.
float Orbital_Model_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                      int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

}  // namespace Refinement_Calc
