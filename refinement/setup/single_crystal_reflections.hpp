// Single-crystal reflection list of one phase of a pattern whose intensities are calculated
// rather than read: the symmetry-unique reflections between the pattern's angular limits with
// the satellites of the phase's propagation vectors, stored as an integrated-intensity block.
#pragma once

#include <optional>

#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

// Generates the list of phase `phase` (1..16) in pattern `pattern` (1-based) and writes the
// generation report on the listing (unit 7). max_reflections is MaxREFLX of the job; ub the
// phase's orientation matrix (row i, column j = UB(i, j)) when it has one.
//
// Wavelength: the phase's Lambda in the pattern, or the job's single-crystal Lambda when that
// is not positive. Each phase keeps its own blocks: the generated reflections go behind the
// Reflection_Count of the lower-numbered phases from slot 1 up (sorted by 2theta there, and
// counted as the phase's Reflection_Count), and are copied below the NrefInt of those phases
// from slot MaxREFLX down (code 1, sigma 0.1, counted as the phase's NrefInt and Nobserv).
// The pattern's stored reflections, all phases together, stay below MaxREFLX/2, so the two
// regions never meet; those beyond are dropped without a message. The satellite-list
// overflow and a missing wavelength end the program through Show_Stop_Warning.
// The wavelength a single-crystal calculation runs at: the phase's Lambda in the pattern (from
// its intensity file), or the job's single-crystal Lambda when that is not positive.
float Single_Crystal_Wavelength(const Refinement_Model::Refinement_Job& job, const Refinement_Model::Phase_Pattern_Record& pp);

void Generate_Single_Crystal_Reflections(Refinement_Model::Refinement_Job& job, int pattern, int max_reflections, int phase,
                                         std::optional<Refinement_Model::Real33> ub = std::nullopt);

}  // namespace Refinement_Setup
