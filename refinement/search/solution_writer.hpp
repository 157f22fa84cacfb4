// The kept configurations of a search written as control-file phase blocks, one solution file
// (code.so1 .. code.so9) each.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// Writes min(9, Nsolu) files (rows still at a search's unset cost hold no solution and are not
// written), the last kept solution first, each with every phase of the model
// in the control file's phase grammar (head and atom lines as the control-file writer lays them
// out for this job, the Irf column 0) and the atom values of that solution; the model is left
// with the values of solution 1. Code words are formed on a copy of the atom table, so the
// model's parameter numbers and multipliers are unchanged; a multiplier of 10 or more, which a
// code word cannot carry, is refused with a message and no file is written.
void Write_Solution_Phase_Block(Refinement_Model::Refinement_Job& job, int pattern);

}  // namespace Refinement_Search
