// The reflection list of a phase in a powder pattern read from a reflection file (unit 15):
// indices, propagation-vector number and multiplicity of every reflection, with an intensity,
// a structure-factor pair or a structure-factor phase according to the phase's Irf.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Unit of the reflection and integrated-intensity files.
inline constexpr int Reflection_File_Unit = 15;

// Reads the reflection list of phase `phase` in pattern `pattern` (1-based; Irf 1, 2, 3, -2 or
// -3; -2 and -3 read the records of 2 and 3), keeps the reflections inside the pattern's
// range, writes the reading report on the listing (unit 7), sets the phase's
// Reflection_Count and sorts its block. capacity is MaxREFLX of the job. A file that cannot
// be opened or read, a wrong number of propagation vectors and a full list end the program
// through Show_Stop_Warning.
void Read_Reflection_List_File(Refinement_Model::Refinement_Job& job, int pattern, int capacity, int phase);

}  // namespace Refinement_Setup
