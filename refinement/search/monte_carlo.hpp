// The Monte Carlo (or grid) search for a starting configuration of the phases of a pattern.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// For every phase of `pattern` whose reflections are integrated intensities (Irf +-4): Nconfg
// random configurations of the search parameters inside their boxes, judged by RF2 over the
// last Num_Ref reflections of the phase (0 or more than it has: all, counted per phase); the
// Nsolu best kept and reported (screen, .out, .sum), the best one judged again on all its
// reflections and left in the model, the scale factors rescaled when Nscalef is set. Cry -2
// names the run a grid search (banner only). Seeds the generator with Job.Random_Seeds (a
// zero first seed: from the clock, the seeds drawn then recorded in Job.Random_Seeds). Ends
// with Write_Solution_Phase_Block(pattern). A searched phase of a kind without structure
// factors here (Jbt other than 0, 4, +-1, +-5, +-10) stops the run with a message.
void Monte_Carlo_Search(Refinement_Model::Refinement_Job& job, int pattern);

}  // namespace Refinement_Search
