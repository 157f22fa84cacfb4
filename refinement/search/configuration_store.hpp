// The store of the best configurations of a search (SOLUC by parameter number, with their
// costs), loading the best one back into the model, and random configurations.
//
// SOLUC(c, k) of Parameter_Arrays holds the value of parameter number c in the k-th kept
// configuration (index (c - 1, k - 1)); only leading carriers are stored, the partners follow
// from them when a row is loaded.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// Costs of the kept configurations, rank 1 the best ([0] unused).
inline auto& Solution_Costs = Refinement_Model::Process_Job.Solution_Costs;

// Rows of the store in use: Job.Nsolu bounded to 0..Max_Solutions. A search that asks for more
// keeps the Max_Solutions best (Store_Configuration says so on the screen when it stores a
// phase's configuration number 1).
int Kept_Solution_Count(Refinement_Model::Refinement_Job& job);

// Stores the phase's current configuration as row `rank` (1..Max_Solutions) with its cost; the
// rows rank..Kept_Solution_Count()-1 move one down first, the last one is lost. With `listing`
// not 0 the stored values are shown on the screen (configuration number 1 without a heading).
void Store_Configuration(Refinement_Model::Refinement_Job& job, int pattern, int rank, int configuration, int phase, int offset, int nat, float cost,
                         int listing);
// Loads row 1 into the phase: each leading carrier takes its stored value, its partners follow
// by their multipliers.
void Set_Configuration_Parameters(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat);
// Draws each leading atom quantity and phase-pattern parameter uniformly inside its box (the
// library's uniform generator, seeded by the caller); partners follow. Domain populations are
// not drawn.
void Set_Random_Configuration(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int nat);

// Seeds the random numbers of a search from the job's seed array. A search seeded from the
// clock takes one seed from it, puts it into every place of the array and reports it on the
// listing, so that the control file written at the end carries it as Seed_Random and the run
// can be repeated from it.
void Seed_Search_Random_Numbers(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Search
