// The structure-factor routines of the refinement: one reflection of one pattern for one phase
// per call, with the common argument list every kind of phase shares. Numbers are 1-based
// (pattern, reflection row of the pattern's reflection arrays, phase); atoms of phase ph are
// the global atoms offset+1 .. offset+nat.
#pragma once

#include <array>

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for an ordinary crystal
// structure (Jbt 0 and the nuclear part of +-10), times the phase's Intensity_Factor. Writes
// ASFA/BSFA (unless Irf is 3 or -4, when the stored part is added), PHASEN when asked for, and
// adds dF2/dvalue times the sign of each slot's multiplier to DERIV when derivatives are wanted
// (refined parameters exist, |Cry| < 2, the phase has atom codes). The caller clears DERIV.
float Nuclear_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset, int cen,
                                const std::array<float, 3>& h, float s2);

// The routine of the phase's kind (Jbt): nuclear; the stored FF for Jbt +-2, +-3; kinds whose
// routines are not in this build stop with " Structure factors of phase kind Jbt = <j>: not
// available in this build".
float Phase_Structure_Factor(int pattern, int reflection, int phase, int nsym, int nat, int offset, int cen,
                             const std::array<float, 3>& h, float s2);

}  // namespace Refinement_Calc
