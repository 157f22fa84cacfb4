// Solution of the normal equations of a refinement cycle: the inverse of the normal matrix
// and the parameter shifts in one Gauss-Jordan pass, with its condition number and, on
// request, what the inverse in double precision tells of the matrix's conditioning.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include "refinement/model/cycle_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {



// Inverts the leading n x n block of the normal matrix (column-major, element (i, j) at
// matrix[i + leading_dimension * j], both 0-based) and solves it for the right-hand side
// vector (n elements) in the same pass. The matrix is taken as a general square matrix:
// its rows are scaled by their largest element, then eliminated in double precision with
// partial pivoting by row order (ties keep the earliest row). On return the matrix holds
// the full inverse (both triangles), the vector the solution, and condition the product of
// the infinity norms of the matrix and of its inverse. n = 1 gives 1/a, b/a and 1; n < 1
// leaves both alone and gives 0. A pivot below 1.0e-37 writes the singular-matrix line to
// the listing and the screen and ends the program through Show_Stop_Warning.
// With a diagnosis, it also receives the inverse in double precision, the diagonal of the
// matrix and the correlations and pivots above (Variance_Scale is set to 1).
void Solve_Normal_Equations(Refinement_Model::Refinement_Job& job, float* matrix, float* vector, int n,
                            float& condition, std::int64_t leading_dimension,
                            Normal_Matrix_Diagnosis* diagnosis = nullptr);

// The same on the model's arrays: RJAC (MaxPARAM x MaxPARAM) and VX.
void Solve_Normal_Equations(Refinement_Model::Refinement_Job& job, int n, float& condition,
                            Normal_Matrix_Diagnosis* diagnosis = nullptr);

// The standard deviation of refined parameter n (1-based) from the scaled inverse in RJAC:
// the root of its variance when that is positive; otherwise, when a diagnosis of the same
// solution holds n, the root of the variance in double precision when that is positive;
// otherwise NaN, a deviation that cannot be computed (never the root of |variance|). A zero
// variance of a parameter that no diagnosis holds gives 0.
float Refined_Parameter_Sigma(Refinement_Model::Refinement_Job& job, int n, const Normal_Matrix_Diagnosis* diagnosis);

}  // namespace Refinement_Cycle
