// Records of the refinement cycle that a job holds (refinement_job.hpp): what the cycle loop
// keeps from one cycle to the next, with the conditioning of the last solution, and the job
// clock's state.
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

// What the loop keeps from one cycle to the next within a run (reset at its start).
struct Cycle_Loop_Record {
    std::vector<float> Previous_Shifts;  // the last shift used whole, per parameter
    float Reference_Chi2 = 1.0e38f;      // Chi2 of cycle 1
    float Previous_Chi2 = 1.0e38f;
    bool Negative_Width = false;         // the last pattern computed had a negative width
    int Call_Flag = 0;                   // 0, or 123 for the listing after convergence
    // The conditioning of the last solution, with the inverse in double precision that the
    // standard deviations fall back on (Refined_Parameter_Sigma).
    Normal_Matrix_Diagnosis Conditioning;
};

// Year, month, day of the month, offset from UTC in minutes, hour, minute, second,
// millisecond (the order of the run time's date-and-time values).
using Date_Time_Values = std::array<int, 8>;

// The clock's state between calls. The clock count is the number of milliseconds since the
// local midnight of the day it is read (rate 1000 counts per second), so the days between
// the start and the report are added as whole days of 86400 seconds.
struct Job_Clock_Record {
    std::int32_t Start_Count = 0;
    std::int32_t Rate = 0;
    std::int32_t End_Count = 0;
    Date_Time_Values Job_Date_Time_Values{};  // of the last date taken (0: none yet)
};

}  // namespace Refinement_Cycle
