// Solution of the normal equations of a refinement cycle: the inverse of the normal matrix
// and the parameter shifts in one Gauss-Jordan pass, with its condition number.
#pragma once

#include <cstdint>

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
void Solve_Normal_Equations(float* matrix, float* vector, int n, float& condition,
                            std::int64_t leading_dimension);

// The same on the model's arrays: RJAC (MaxPARAM x MaxPARAM) and VX.
void Solve_Normal_Equations(int n, float& condition);

}  // namespace Refinement_Cycle
