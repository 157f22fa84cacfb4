// Linear dependence tests and matrix ranks.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Number of singular values strictly above the absolute tolerance; 0 when the
// decomposition fails or the matrix has no columns. The matrix is not changed.
void Matrix_Rank_dp(const LTMD::Matrix<double>& a, double tolerance, int& rank);
void Matrix_Rank_sp(const LTMD::Matrix<float>& a, float tolerance, int& rank);

// Is a(0..na-1) a linear combination of the rows (na = nc) or, failing that, of the columns
// (na = nr) of the leading nr x nc block of b? dependent is true when it is, or when no answer
// was reached (the error pair then says why). Clear the error pair on entry.
void Linear_DependentC(const std::vector<LTMD::Complex_sp>& a, int na,
                       const LTMD::Matrix<LTMD::Complex_sp>& b, int nr, int nc, bool& dependent);
// The same test with the singular values compared with relative_tolerance times the largest
// one (and never with less than the absolute tolerance of the test): for vectors whose
// rounding errors scale with their size, such as sums of many single-precision terms.
void Linear_DependentC(const std::vector<LTMD::Complex_sp>& a, int na,
                       const LTMD::Matrix<LTMD::Complex_sp>& b, int nr, int nc, bool& dependent,
                       double relative_tolerance);
void Linear_DependentI(const std::vector<int>& a, int na, const LTMD::Matrix<int>& b, int nr,
                       int nc, bool& dependent);
void Linear_DependentR(const std::vector<float>& a, int na, const LTMD::Matrix<float>& b, int nr,
                       int nc, bool& dependent);

}  // namespace LTMD_Numerics
