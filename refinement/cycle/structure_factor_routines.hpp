// The squared structure-factor routines the reflection routines of the cycle call, by pattern
// kind: the dispatch by phase kind for constant wavelength, time of flight and energy, the
// nuclear routine for the routine mode. One record, so that a test installs its own routine in
// one place and puts the record back as it found it.
#pragma once

#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/energy_reflection.hpp"
#include "refinement/cycle/routine_mode_reflection.hpp"
#include "refinement/cycle/tof_reflection.hpp"

namespace Refinement_Cycle {

struct Reflection_Structure_Factor_Routines {
    CW_Structure_Factor_Routine CW_Structure_Factor = &Refinement_Calc::Phase_Structure_Factor;
    TOF_Structure_Factor_Routine TOF_Structure_Factor = &Refinement_Calc::Phase_Structure_Factor;
    Energy_Structure_Factor_Routine Energy_Structure_Factor = &Refinement_Calc::Phase_Structure_Factor;
    Routine_Structure_Factor_Function Routine_Structure_Factor = &Nuclear_Structure_Factor_Routine;
};

inline Reflection_Structure_Factor_Routines Structure_Factor_Routines;

}  // namespace Refinement_Cycle
