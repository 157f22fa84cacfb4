// What the files of the cycle results share among themselves.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// NPATT within the model's pattern slots.
int Model_View_Pattern_Count(Refinement_Model::Refinement_Job& job);

// The shift rule for atom quantity k (1-based) of atom `atom` (1-based in the shared table)
// with relaxation factor R: Cycle_Shifts(k) = R m VX(n), Cycle_Sigmas(k) = |sqrt|RJAC(n,n)| m|,
// the shift applied (within box limits when the job has them) and VALX, SVALX, DVX of n
// recorded by the first quantity with m > 0. A quantity that an earlier block of the same
// call shifted gets its shift and deviation for the listing but is not moved again. With
// the form-factor clamp a shift above 10 in magnitude is dropped with a warning.
void Shift_Atom_Quantity(Refinement_Model::Refinement_Job& job, int atom, int k, float relaxation,
                         bool form_factor_clamp);

// VALX(n) = value, SVALX(n) = sigma, DVX(n) = shift and the stored flag of n, by the rule of
// Store_Refined_Values.
void Record_Parameter(Refinement_Model::Refinement_Job& job, int n, float multiplier, float value, float sigma,
                      float shift);

}  // namespace Refinement_Cycle
