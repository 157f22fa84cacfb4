// The reflection contributions file (.spr) of a powder pattern: for the points found at the
// positions of the reflections of the profile-matching phase (Jbt 2), the observed and
// calculated intensities and the contribution of each overlapping reflection of that phase
// before its intensity is applied (REFS(3) x CORR x the peak shape at the point).
#pragma once

#include <string>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The file of pattern t: the pattern's name for it (the job code) with the pattern suffix of a
// multi-pattern job and always the ".spr" extension, so that no other file of the job is
// replaced by it.
std::string Reflection_Contributions_File_Name(Refinement_Model::Refinement_Job& job, int pattern);

}  // namespace Refinement_Output
