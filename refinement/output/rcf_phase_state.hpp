// What the phase head and the atom blocks of the control-file writer share: the running
// indices into the harmonic-shape and orbital-frame records, which the atoms of all phases
// take in turn, and the factors the written coordinates of a phase are multiplied by.
#pragma once

#include <array>
#include "refinement/model/output_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {


// One state for the whole file; the head of phase 1 sets it back to its start.
RCF_Phase_Block_State& RCF_Block_State(Refinement_Model::Refinement_Job& job);

// The factors of X, Y, Z, Biso and Occ of phase `phase`: 1, except the coordinate along the
// stacking axis of a layered phase, which is written in angstroms (times that cell length).
std::array<float, 5> RCF_Coordinate_Factors(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Output
