// Ordering a pattern's reflections by peak position.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Phase code that sorts the reflections of all phases of a pattern as one block.
inline constexpr int All_Phases_Sort_Code = 1000;

// Sorts the block of phase `phase_code` (1..16) of pattern `pattern` (1-based), or with
// All_Phases_Sort_Code all Reflection_Count(1) + ... + Reflection_Count(Nph) reflections of
// the pattern together, in ascending REFS(., 2); equal positions keep their order. Every
// per-reflection array of the pattern moves with the permutation, so each value stays on
// its reflection. max_reflections is MaxREFLX of the job: it bounds the sorting passes.
void Sort_Reflections_By_Position(Refinement_Model::Refinement_Job& job, int pattern, int max_reflections, int phase_code);

}  // namespace Refinement_Setup
