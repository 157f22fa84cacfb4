// Structure factors of a structure described by symmetry-mode amplitudes (phase kind Jbt +-6):
// each atom sits at its reference position plus the sum over the modes given for it of
// amplitude x coefficient x polarisation vector; the refined quantities are the amplitudes.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for a symmetry-mode
// phase, with the common argument list and the results of Nuclear_Structure_Factors (ASFA, BSFA,
// FHASEN, DERIV) for the atoms at their displaced positions. The displaced positions and the
// derivatives of the positions with respect to the refined amplitudes are formed once per phase
// and cycle (Job.Mode_Setup_Done). A position component with its own refinement code takes its
// derivative directly; the others pass it to the refined amplitudes that move them.
float Symmetry_Mode_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                      int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

}  // namespace Refinement_Calc
