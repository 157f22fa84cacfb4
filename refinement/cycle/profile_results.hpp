// Shifts of the profile parameters of one phase in one pattern after a cycle: the 1800
// profile slots with their clamps, the propagation vectors, the cell constants with their
// standard deviations and the rebuilt cell record, then the profile blocks of the listing,
// the summary and the parameter file.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// What the job's last call left (Profile_Results_Work, cycle_job_records.hpp).
const Profile_Results_Work& Last_Profile_Results(const Refinement_Model::Refinement_Job& job);

// Treats phase `phase` in pattern `pattern` (both 1-based). `out_of_limits` counts the
// parameters a box limit stopped in this cycle; `listing` writes this cycle's lines to the
// listing file, `final` the summary and parameter-file lines. `stored_this_cycle` has one
// flag per parameter number (parameter n at index n-1, MaxPARAM of them): the first refined
// quantity with a positive multiplier stores VALX, SVALX and DVX of n and sets its flag.
// The phase's propagation vectors move once per cycle: in the call for the first refined
// pattern the phase contributes to.
void Write_Profile_Results(Refinement_Model::Refinement_Job& job, int pattern, int phase, int& out_of_limits,
                           bool listing, bool final, std::span<Refinement_Model::Logical_Flag> stored_this_cycle);

}  // namespace Refinement_Cycle
