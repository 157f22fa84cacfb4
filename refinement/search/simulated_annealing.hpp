// The simulated-annealing search for a starting configuration of a phase.
#pragma once

namespace Refinement_Search {

// Searches the phases of `pattern` over the nre search parameters; the model is left holding
// the best configuration, the run files and the solution files are written.
void Simulated_Annealing_Search(int pattern, int nre);

}  // namespace Refinement_Search
