// Structure factors of rigid-body phases (Jbt 4) with derivatives on atom and group parameters.
#pragma once

#include <array>

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for rigid-body phase
// `phase`, with the common argument list of the structure-factor routines. Sets the phase's
// groups up at the first call of a cycle; writes ASFA/BSFA, PHASEN when asked for, and adds
// the derivatives to DERIV (cleared by the caller).
float Rigid_Body_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset, int cen,
                                   const std::array<float, 3>& h, float s2);

}  // namespace Refinement_Calc
