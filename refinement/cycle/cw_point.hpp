// Constant-wavelength point profile: the calculated Bragg intensity of one point of a pattern,
// its derivatives with respect to the refined parameters and its terms in the normal equations
// (Calc_Point_Profile_CW, declared with the other cycle routines in cycle_routines.hpp).
#pragma once

#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The reflection window of the point being computed in pattern n (1-based reflections, 0 and 0
// for none), as the pattern pass decodes it from KR before each point. It is held in the
// pattern's record (Point_Window_First, Point_Window_Last); this sets both.
void Set_Point_Window(Refinement_Model::Refinement_Job& job, int n, int first, int last);

// Derivative of the unit-width three-peak sum of profile 4 with respect to: mode 1 the mixing
// parameter eta, 2 the left weight w_l, 3 the right weight w_r, 4 the offset delta (in the
// units of Delta). Reads Delta, H, W_Left, W_Right, Offset and Eta of `state`. Any other mode
// leaves d unchanged. n is the pattern (kept for the call's shape; not read).
void Three_Peak_Derivatives(int n, int mode, const Profile_Work_State& state, float& d);

// The pattern pass of one constant-wavelength pattern n as the cycle runs it: every point not
// excluded gets its window, the reflections are prepared once each in increasing order just
// before the first point that needs them, and the point routine runs; the pattern's point
// counters (Cycle_Points, Cycle_Bragg_Points) count up from where the cycle set them. A point
// without reflections runs the point routine only when the background is refinable. neg_g /
// neg_l go to the reflection routine. The routine pair is the general one (Calc_Reflection_CW and
// Calc_Point_Profile_CW) or the one the pattern's Calculation_Mode chooses.
void Run_Pattern_Point_Pass(Refinement_Model::Refinement_Job& job, int n, int& neg_g, int& neg_l);

}  // namespace Refinement_Cycle
