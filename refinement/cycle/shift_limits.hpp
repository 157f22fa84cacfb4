// Shifts within the box limits of the control file's limits block, and the per-cycle report
// of the parameters that a limit stopped.
#pragma once

#include <span>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Applies `shift` (relaxation factor x multiplier x VX(n) of the quantity) to `value` for
// parameter number n (1-based). Without box limits for n the value moves by the shift. The
// first quantity of n in the cycle is tested against VLIM1(n) < value + shift < VLIM2(n)
// (strict): a value that would leave the box is set to the limit, counted in `count` and
// listed in JPOUT (-n lower, +n upper). Later quantities of n in the cycle move by their own
// multiplier times the parameter's applied shift (the first quantity's applied shift divided
// by its multiplier), untested. IANA(n) and SHF(n) keep the cycle's state; the caller clears
// IANA at the start of each cycle.
void Apply_Shift_Within_Limits(Refinement_Model::Refinement_Job& job, float& value, float shift, float multiplier,
                               int n, int& count);

// The out-of-limits report of the cycle: JPOUT(1..count) to the listing (unit 7) and, when
// last_cycle, to the summary (unit 8). npar bounds the entries read.
void Write_Out_Of_Limits_Report(Refinement_Model::Refinement_Job& job, bool last_cycle, int count, int npar);

// The shift rule of every global and profile quantity with parameter number n (0: not
// refined) and multiplier m: the deviation |sqrt(|RJAC(n,n)|) m| and the shift
// relax x m x VX(n), applied within the box limits when the job has them (Nre not 0 and n
// within the refined parameters), added otherwise. A number the parameter arrays do not hold
// is taken as not refined.
struct Refined_Shift {
    float Shift = 0.0f;
    float Sigma = 0.0f;
};
Refined_Shift Shift_Refined_Quantity(Refinement_Model::Refinement_Job& job, float& value, int n, float m, float relax,
                                     int& out_of_limits);

// The first quantity of parameter n met in the cycle with m > 0 stores VALX(n) = value,
// SVALX(n) = |sigma| and DVX(n) = shift and sets its flag. A parameter refined only through
// negative multipliers takes the values of the first of them, so that its final value and
// deviation are never left at what an earlier cycle, or nothing, stored.
void Store_Refined_Values(Refinement_Model::Refinement_Job& job, std::span<Refinement_Model::Logical_Flag> stored,
                          int n, float m, float value, const Refined_Shift& r);

}  // namespace Refinement_Cycle
