// The keyword (LMK) file of a refined phase and the bond-valence run on it: distances,
// angles, restraints and bond-valence sums computed in process from the file read back.
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// <code>_<phase>, the stem of the phase's keyword file and of the files of its run.
std::string Phase_Keyword_Stem(Refinement_Model::Refinement_Job& job, int phase);

// Writes the keyword file of the phase (cell, group, atoms with their uncertainties and the
// bond-valence instructions) to `name`, whole. False when the phase's group is unknown (the file
// then holds the two lines that say so) or the file cannot be written.
bool Write_Phase_Keyword_File(Refinement_Model::Refinement_Job& job, int phase, const std::string& name);

}  // namespace Refinement_Output
