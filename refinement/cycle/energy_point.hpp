// Energy-dispersive point profile (Calc_Point_Profile_Energy, declared with the other cycle
// routines in cycle_routines.hpp): the calculated Bragg intensity of one point, its derivatives
// with respect to the refined parameters and its terms in the normal equations.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The pattern pass of one energy-dispersive pattern n: every point not excluded gets its
// window, the reflections are prepared once each in increasing order just before the first
// point that needs them, and the point routine runs; a point without reflections runs the point
// routine only when the background is refinable. The pattern's point counters (Cycle_Points,
// Cycle_Bragg_Points) count up from where they stand. neg_g / neg_l go to the reflection routine.
void Run_Energy_Pattern_Pass(Refinement_Model::Refinement_Job& job, int n, int& neg_g, int& neg_l);

}  // namespace Refinement_Cycle
