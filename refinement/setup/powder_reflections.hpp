// Powder reflection lists of a phase in a pattern: generated from the cell, the symmetry and
// the propagation vectors, or read from the phase's reflection file. Both builders fill, for
// every reflection kept, the packed code, the propagation-vector number, the multiplicity,
// the position, widths and fixed intensity factor, the special-reflection marks and, for
// profile-matching phases, a first intensity; then they sort the phase's block by position.
//
// Pattern and phase are 1-based numbers; a phase's reflections go behind those of the
// lower-numbered phases of the pattern, whose counts must be final. Every error ends the
// program through Show_Stop_Warning with the stop flag set; a return means none.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The squared structure factor A^2 + B^2, times the phase's per-phase factor, of reflection n
// (1-based slot) of phase `phase` in pattern `pattern`: nsym operators, nat atoms, atom_offset
// atoms in the lower-numbered phases, the centring code cen, the reflection's vector v and
// s2 = (sin(theta)/lambda)^2. The job driver sets the pointer of its thread; the first
// intensities of profile-matching phases that carry atoms come from it.
using Structure_Factor_Function = float (*)(Refinement_Model::Refinement_Job& job, int pattern, int n, int phase, int nsym,
                                            int nat, int atom_offset, int cen, const std::array<float, 3>& v, float s2);
inline thread_local Structure_Factor_Function Profile_Matching_Structure_Factor = nullptr;

// The moment factor the generator gives the stored intensity factor of a phase's reflections:
// the number of propagation vectors for a phase whose -k are distinct and that takes the
// effective moment, else 1 (a reflection-list file gives 1).
float Generated_Moment_Factor(const Refinement_Model::Phase_Record& ph);

// Generates the reflection list of phase `phase` in pattern `pattern` (Irf 0 or -1), writes
// the generation report on the listing (unit 7) and sets the phase's Reflection_Count.
// capacity is MaxREFLX of the job.
void Generate_Powder_Reflections(Refinement_Model::Refinement_Job& job, int pattern, int capacity, int phase);

}  // namespace Refinement_Setup
