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
    // Its effect saturates as it grows (the Becker-Coppens terms: the mosaic term Ext2 drops out
    // of the angular factor, and the domain term Ext1 tends to a product bounded by Ext2).
    bool Saturates = false;
    float Multiplier = 0.0f;  // of its code: the value moves by Multiplier times the shift VX
};

// At its bound: within 1 % of it, or below it (a start value of 0).
bool At_Its_Bound(const Bounded_Parameter& b);

// The bounded quantities of the job among the parameters 1..npar: the extinction terms of the
// integrated-intensity phases, Ext1 of the Shelx-like isotropic model and Ext1 and Ext2 of the
// Becker-Coppens models (bound Refinement_Setup::Smallest_Extinction_Term; the latter saturate).
std::vector<Bounded_Parameter> Bounded_Parameters(Refinement_Model::Refinement_Job& job, int npar);

// Solve_Holding_Undetermined, with every parameter at its bound that the solution would take
// beyond held there (reason At_Bound, with the deviation, the bound and the value of the
// solution that had it free, its whole shift taken); also one that the data leave undetermined
// at its bound.
void Solve_Within_Bounds(Refinement_Model::Refinement_Job& job, Normal_Equation_Solver solve, int npar,
                         double variance_scale, float& condition, Normal_Matrix_Diagnosis& diagnosis,
                         std::vector<Held_Parameter>& held, const std::vector<Bounded_Parameter>& bounded);

// What a cycle's solution wants for a bounded parameter that it did not hold (as solved: before
// the damping of oscillating shifts and the limits of its step): the value with its whole shift
// and the standard deviation of the value. Read from RJAC and VX as the solution leaves them
// (the inverse not yet scaled by variance_scale).
struct Wanted_Value {
    int Number = 0;
    double Value = 0.0;
    double Deviation = 0.0;
};
std::vector<Wanted_Value> Wanted_Values(Refinement_Model::Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                                        const std::vector<Held_Parameter>& held, double variance_scale);

// The bounded parameters that push against their bounds: held at them (At_Bound in `held`) or
// their step shortened towards them (`limited`), while the solution wants them further below
// the value they stop at than their standard deviation. A term whose wanted value lies within its
// deviation of the bound sits where the data put it, and does not count.
std::vector<int> Pushing_Beyond_Deviation(const std::vector<Bounded_Parameter>& bounded,
                                          const std::vector<Held_Parameter>& held, const std::vector<int>& limited,
                                          const std::vector<Wanted_Value>& wanted, double variance_scale);

// Marks in had_derivative (per parameter, grown to npar) every parameter with a derivative in
// the cycle's normal matrix: RJAC as the cycle formed it, before its solution.
void Note_Derivatives(Refinement_Model::Refinement_Job& job, int npar, std::vector<char>& had_derivative);

// The saturating terms whose rise was shortened (`raised`, by Limit_Rise_Of_Saturating_Terms)
// while the solution wants them above the value they stop at by more than their standard
// deviation: the steps carry them up. One whose deviation covers the rise does not count (the
// data barely see it there, the cycles have converged on it).
std::vector<int> Rising_Beyond_Deviation(const std::vector<Bounded_Parameter>& bounded, const std::vector<int>& raised,
                                         const std::vector<Wanted_Value>& wanted);

// The bounded parameters held for no derivative (reason No_Derivative in `held`) that an
// earlier cycle of the run gave one (had_derivative, as Note_Derivatives left it before this
// cycle): the steps carried them where their effect no longer shows, so their reason becomes
// Carried_Away and their value goes to Held_At. Their numbers are returned.
std::vector<int> Mark_Carried_Away(const std::vector<Bounded_Parameter>& bounded, std::vector<Held_Parameter>& held,
                                   const std::vector<char>& had_derivative);

// The lines of the end of a run whose last cycle pushed parameters against their bounds
// (Cycle_Loop_State.Pushing_At_Bounds) or found terms carried away (Carried_Away); none: no
// line. For the listing, the screen and the summary.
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

// A term whose effect saturates rises at most to this factor of its value in one cycle (of its
// bound, from below it). Its derivative falls as it grows: a linearised step taken far up lands
// where the term no longer acts, the derivative vanishes, and no later cycle brings it back
// (the mosaic term of a Becker-Coppens model went from 0.004 to 17000 in two cycles of a
// refinement whose structure was not yet near the fit).
inline constexpr float Largest_Rise_Factor = 2.0f;

// Shortens the shift of every saturating bounded parameter that is not held where it would take
// it above Largest_Rise_Factor times its value, so that it stops there; their numbers go to
// `raised`.
void Limit_Rise_Of_Saturating_Terms(Refinement_Model::Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                                    const std::vector<Held_Parameter>& held, std::vector<int>& raised);

}  // namespace Refinement_Cycle
