// The cell-limit step of the control file's closing blocks.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// For every refined pattern, phase and limited parameter: a limit row whose parameter is one
// of the phase's refined cell parameters in that pattern takes that parameter's lower and
// upper cell limit (VLIM1, VLIM2). Nothing when NPATT, Nph or Nre is below 1.
void Reset_Cell_Limits(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Output
