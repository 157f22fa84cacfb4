// Copying and deleting a phase of the model. Neither changes Nph: the caller raises it by
// one after a copy and lowers it by one after a deletion. A refusal is only a screen line.
//
// Both work on the same fields: the phase's record, its values in all 80 pattern slots, its
// columns of the run-wide tables kept by phase (mode vectors, special reflections) and its
// atoms. A phase carries every one of its fields, so that a copied or moved phase is
// written back as it was read.
#pragma once

namespace Refinement_Model {

struct Refinement_Job;

// Appends a copy of phase k (1..Nph) in slot Nph + 1 and copies its atoms after the last
// atom of the model. Refused with a screen line when all 16 phase slots are in use or when
// the atoms would not fit in the 830 atom slots.
void Copy_Phase(Refinement_Job& job, const int& k);

// Removes phase k (1..Nph): later phases move one slot down and the atoms after those of
// phase k close the gap. Slot Nph keeps its former content until the caller lowers Nph.
void Delete_Phase_From_Model(Refinement_Job& job, const int& k);

}  // namespace Refinement_Model
