// The end of the cycle results: the general linear restraints, the out-of-limits report, the
// global Chi2 lines, the phase R-factors and the Fourier smoothing of filtered backgrounds.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

void Write_Cycle_Closing(Refinement_Model::Refinement_Job& job, int c);

}  // namespace Refinement_Cycle
