// Constant-wavelength reflection preparation of the refinement cycle (Calc_Reflection_CW,
// declared with the other cycle routines in cycle_routines.hpp): position, Gaussian and
// Lorentzian widths, mixing parameter, squared structure factor, intensity correction and
// the reflection's derivative row, left in the reflection's overlap slot for the point
// routine.
#pragma once

#include "refinement/cycle/cycle_routines.hpp"

namespace Refinement_Cycle {

// The 0-based overlap slot of reflection k (1-based): k mod MaxOVERL. Reflections k and
// k + MaxOVERL share a slot; the windows of Order_Reflections_By_Point never hold both.
int CW_Overlap_Slot(int k);

}  // namespace Refinement_Cycle
