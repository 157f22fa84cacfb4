// Shifts, corrections and listing of the global parameters of every pattern after a cycle
// (zero point, displacement terms, wavelength, calibration constants, microabsorption,
// background, Laue coefficients), ending each powder pattern with its R factors.
// Write_Pattern_Global_Results itself is declared with the other cycle routines.
#pragma once

#include <array>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

// Shift and standard deviation of each global slot of the job's last pattern treated
// (Pattern_Globals_Work, cycle_job_records.hpp).
const Pattern_Globals_Work& Last_Pattern_Globals(const Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Cycle
