// Agreement factors of a Laue phase, with its listing, profile, bad-reflection and
// structure-factor export lines, and the correction file of the last intensity calculation.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

inline constexpr const char* Correction_File_Name = "correction_file.inf";

// Phase `phase` of Laue pattern `pattern` (1-based). Mode 2 (every cycle) forms the factors
// silently; mode 1 (final output) writes the listing, summary, profile (Prf), bad-reflection
// and export (Fou) lines and correction_file.inf. `plot` goes to the live plot.
void Write_Laue_Agreement_Factors(Refinement_Model::Refinement_Job& job, int pattern, int phase, int mode, int plot);

// correction_file.inf from Laue_Correction_List, in ascending order of Lambda.
void Write_Correction_File(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Intensities
