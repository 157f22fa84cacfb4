// Solution of the normal equations of a refinement cycle: the inverse of the normal matrix
// and the parameter shifts in one Gauss-Jordan pass, with its condition number and, on
// request, what the inverse in double precision tells of the matrix's conditioning.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Refinement_Cycle {

// A correlation of a pair of refined parameters (numbers 1-based, first < second).
struct Correlated_Pair {
    int First = 0, Second = 0;
    double Correlation = 0.0;
};

// The conditioning of the last solution. Correlations come from the inverse V in double
// precision: V(i,j) / sqrt(V(i,i) V(j,j)) for variances of one sign (both negative only in a
// matrix that rounding has made indefinite, where the sign of V(i,i) is taken so that the
// value is that of the direction the data do not determine); a pair of opposite signs has
// none. The relative pivot of parameter i, 1 / (A(i,i) V(i,i)), is 1 minus the squared
// multiple correlation of i with all the others, whatever the scale of the parameters.
struct Normal_Matrix_Diagnosis {
    static constexpr double Correlation_Limit = 0.99;
    // A relative pivot below this leaves fewer than four of the seven digits that a matrix
    // summed in single precision carries: the variance of that parameter means nothing.
    static constexpr double Pivot_Tolerance = 1.0e-4;
    static constexpr int Listed_Pairs = 10;

    int N = 0;
    std::vector<double> Inverse;   // N x N, column-major: the inverse before any scaling
    std::vector<double> Diagonal;  // the matrix's diagonal before the inversion
    double Variance_Scale = 1.0;   // the factor the caller applies to the inverse (RJAC)
    // Pairs above the limit, the most correlated first (at most Listed_Pairs of them), and
    // how many there are in all; without any, the three most correlated pairs.
    std::vector<Correlated_Pair> Pairs;
    int Pairs_Above_Limit = 0;
    std::vector<int> Undetermined;  // parameters whose variance is not positive
    std::vector<int> Weak;          // other parameters with a relative pivot below the tolerance
    bool Near_Singular = false;     // a pair above the limit, or a parameter in Undetermined or Weak

    // The variance of parameter n (1-based) with the caller's scale; NaN outside 1..N.
    double Variance(int n) const;
    double Covariance(int i, int j) const;
};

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
void Solve_Normal_Equations(float* matrix, float* vector, int n, float& condition,
                            std::int64_t leading_dimension, Normal_Matrix_Diagnosis* diagnosis = nullptr);

// The same on the model's arrays: RJAC (MaxPARAM x MaxPARAM) and VX.
void Solve_Normal_Equations(int n, float& condition, Normal_Matrix_Diagnosis* diagnosis = nullptr);

// The standard deviation of refined parameter n (1-based) from the scaled inverse in RJAC:
// the root of its variance when that is positive; otherwise, when a diagnosis of the same
// solution holds n, the root of the variance in double precision when that is positive;
// otherwise NaN, a deviation that cannot be computed (never the root of |variance|). A zero
// variance of a parameter that no diagnosis holds gives 0.
float Refined_Parameter_Sigma(int n, const Normal_Matrix_Diagnosis* diagnosis);

}  // namespace Refinement_Cycle
