// Shifts, corrections and listing of the global parameters of every pattern after a cycle
// (zero point, displacement terms, wavelength, calibration constants, microabsorption,
// background, Laue coefficients), ending each powder pattern with its R factors.
// Write_Pattern_Global_Results itself is declared with the other cycle routines.
#pragma once

#include <array>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

// Shift and standard deviation of global slot k (1-based, index k-1) of the last pattern
// treated; the listing reads them.
struct Pattern_Globals_Work {
    std::array<float, Refinement_Model::Pattern_Parameter_Slots> Cycle_Shifts{};
    std::array<float, Refinement_Model::Pattern_Parameter_Slots> Cycle_Sigmas{};
};

const Pattern_Globals_Work& Last_Pattern_Globals();

}  // namespace Refinement_Cycle
