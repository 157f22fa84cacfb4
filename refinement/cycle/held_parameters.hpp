// Refined parameters that the data of a cycle do not determine: found on the normal matrix,
// held at their values (no shift, no standard deviation) while the others refine, and named.
#pragma once

#include <string>
#include <vector>

#include "refinement/model/cycle_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// A relative pivot (the parameter's normal-matrix column scaled to a unit diagonal, after the
// columns of the parameters kept before it are taken out) below this holds nothing of the
// parameter's own that a standard deviation could measure: the level at which the diagnosis
// calls a deviation unreliable (a matrix summed in single precision carries about seven
// digits, and the deviation grows as one over the root of the pivot). The same in every cycle.
inline constexpr double Dependent_Pivot_Tolerance = Normal_Matrix_Diagnosis::Pivot_Tolerance;

// A diagonal term of the normal matrix below this: the parameter has no derivative.
inline constexpr float No_Derivative_Diagonal = 1.0e-30f;

// The range beyond which a standard deviation of a parameter of that kind means nothing, from
// its symbolic name: 1 for fractional coordinates (a cell edge), occupancies and the domain,
// population and preferred-orientation fractions; 0 for the kinds without such a range.
double Meaningful_Range(const std::string& name);

// The parameters among 1..npar whose column of the normal matrix (column-major, element (i, j)
// at matrix[i + ld * j], 1-based numbers) is zero (diagonal below No_Derivative_Diagonal), or within
// Dependent_Pivot_Tolerance a combination of the columns of the parameters kept before it in
// numbering order, with that combination: the direction in Null_Direction, and in Combination
// the kept parameters it needs, those without which the column would no longer lie within the
// tolerance of the span of the others (a parameter the fit determines when the others of the
// combination are fixed is not part of it). Those in `held` already are left out of the search
// and kept in the result.
std::vector<Held_Parameter> Find_Undetermined_Columns(const float* matrix, long long ld, int npar,
                                                      std::vector<Held_Parameter> held);

// The solver of the normal equations in RJAC/VX (the cycle routine table's Solve).
using Normal_Equation_Solver = void (*)(Refinement_Model::Refinement_Job& job, int npar, float& condition,
                                        Normal_Matrix_Diagnosis* diagnosis);

// Solves the cycle's normal equations (RJAC, VX; npar parameters) through `solve` with the undetermined parameters held: the zero and dependent columns first, then,
// after each solution, the parameters whose standard deviation (scaled by `variance_scale`,
// max(1, Chi2)) exceeds the meaningful range of their kind, until the solution holds no new
// one. A held parameter's row and column are left out of the solution, and its variance in
// RJAC and in the diagnosis is NaN, a deviation that cannot be computed. A held zero column
// or deviation keeps a shift of 0. A dependent parameter is tied to the parameters its column
// is made of, so that no shift goes along the direction they leave undetermined (taken in the
// parameters scaled to a unit diagonal): the others are solved with its column added to theirs
// by the weights of the tie, and it gets their shifts by those weights. Every parameter the data
// do not determine (Undetermined_Numbers: the held ones and those their dependent columns are
// made of) gets a NaN variance. The list of the held parameters goes to `held`. The
// parameters in `at_bounds` (reason At_Bound) are held from the start, outside the search, and
// keep the variance their entry gives.
void Solve_Holding_Undetermined(Refinement_Model::Refinement_Job& job, Normal_Equation_Solver solve, int npar,
                                double variance_scale,
                                float& condition, Normal_Matrix_Diagnosis& diagnosis,
                                std::vector<Held_Parameter>& held,
                                const std::vector<Held_Parameter>& at_bounds = {});

// The names of the parameters, as many to a line as fit in 100 columns after the lead text.
std::vector<std::string> Parameter_Name_Lines(Refinement_Model::Refinement_Job& job, const std::string& lead,
                                              const std::vector<int>& numbers);

// The summary's lines on the standard deviations printed as NaN after the last solution: the
// parameters the diagnosis found without a variance and those held (none: no line).
std::vector<std::string> Summary_Deviation_Lines(Refinement_Model::Refinement_Job& job, int cycle,
                                                 const Normal_Matrix_Diagnosis& diagnosis,
                                                 const std::vector<Held_Parameter>& held);

// The lines that name the parameters the data do not determine, held or dependent, for the
// listing and the screen (those held at their bounds are not among them).
std::vector<std::string> Held_Parameter_Lines(Refinement_Model::Refinement_Job& job, int cycle,
                                              const std::vector<Held_Parameter>& held);

// The lines that name the parameters held at their bounds, with the bound and the value the
// solution with them free gives (none held: no line).
std::vector<std::string> Bound_Hold_Lines(Refinement_Model::Refinement_Job& job, int cycle,
                                          const std::vector<Held_Parameter>& held);

// The lines that name the terms carried away (reason Carried_Away) with their values (none: no
// line).
std::vector<std::string> Carried_Away_Lines(Refinement_Model::Refinement_Job& job, int cycle,
                                            const std::vector<Held_Parameter>& held);

// The numbers of the held parameters and of those their dependent columns are made of, in
// increasing order, each once: the parameters the data do not determine, for the end of the run
// (those held at their bounds or carried away are not among them).
std::vector<int> Undetermined_Numbers(const std::vector<Held_Parameter>& held);

// Whether the parameter of this number is among the held ones (for any reason).
bool Is_Held(const std::vector<Held_Parameter>& held, int number);

}  // namespace Refinement_Cycle
