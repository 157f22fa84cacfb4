// Refined parameters with a physical lower bound, and the cycle's step kept within it: a
// parameter at its bound that the step would take beyond is held there (the data want a value
// the model cannot take), and a step that would take a parameter beyond its bound, or far down
// towards it, is shortened. The value is never put back in silence, so every cycle computes
// with the value that it lists.
#pragma once

#include <string>
#include <vector>

#include "refinement/cycle/held_parameters.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// One refined quantity with a lower bound. The cycle shifts its value by Step_Factor times the
// solution VX(Number) of the normal equations.
struct Bounded_Parameter {
    int Number = 0;  // 1-based parameter number
    float Value = 0.0f;
    float Step_Factor = 0.0f;
    float Bound = 0.0f;
};

// At its bound: within 1 % of it, or below it (a start value of 0).
bool At_Its_Bound(const Bounded_Parameter& b);

// The bounded quantities of the job among the parameters 1..npar: the extinction terms of the
// integrated-intensity phases, Ext1 of the Shelx-like isotropic model and Ext1 and Ext2 of the
// Becker-Coppens models (bound Refinement_Setup::Smallest_Extinction_Term).
std::vector<Bounded_Parameter> Bounded_Parameters(Refinement_Model::Refinement_Job& job, int npar);

// Solve_Holding_Undetermined, with every parameter at its bound that the solution would take
// beyond held there (reason At_Bound, with the deviation, the bound and the value of the
// solution that had it free); also one that the data leave undetermined at its bound.
void Solve_Within_Bounds(Refinement_Model::Refinement_Job& job, Normal_Equation_Solver solve, int npar,
                         double variance_scale, float& condition, Normal_Matrix_Diagnosis& diagnosis,
                         std::vector<Held_Parameter>& held, const std::vector<Bounded_Parameter>& bounded);

// The lines of the end of a run whose last cycle held parameters at their bounds or shortened
// their shifts towards them (Cycle_Loop_State.Pushing_At_Bounds; none: no line), for the
// listing, the screen and the summary.
std::vector<std::string> Bound_End_Lines(Refinement_Model::Refinement_Job& job);

// A bounded term falls at most to this fraction of its value in one cycle. Its effect grows
// with the term as a product does (an extinction term scales the path of the beam), and a
// linearised step taken far down from it lands where the fit is another, far off the
// minimum: from there the next step jumps back, and the cycles swing between the two.
inline constexpr float Smallest_Fraction_Kept = 0.5f;

// Shortens the shift of every bounded parameter that is not held where it would take it below
// Smallest_Fraction_Kept of its value, or below its bound, so that it stops there; their
// numbers go to `limited`. The other shifts stay as the solution gives them.
void Limit_Step_At_Bounds(Refinement_Model::Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                          const std::vector<Held_Parameter>& held, std::vector<int>& limited);

}  // namespace Refinement_Cycle
