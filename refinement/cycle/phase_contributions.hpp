// The phase contribution file (.sub) of one phase in one powder pattern: at every point the
// intensity this phase alone adds to the calculated profile, with the background unless the
// pattern's Ipr is 2, so that the phases can be plotted one by one.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Writes the .sub file of phase `ph` in pattern `n` (both 1-based) from the current model: the
// peaks of the phase's reflections in each point's window, placed and shaped as the point
// routine of the pattern's kind places and shapes them, without derivatives. The model is not
// changed. A file that cannot be opened ends the program through Show_Stop_Warning.
void Write_Phase_Contributions(Refinement_Model::Refinement_Job& job, int n, int ph);

}  // namespace Refinement_Cycle
