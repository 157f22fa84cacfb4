// Singular-value decomposition.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// A = U diag(w) V^T for an m x n matrix a: on return a holds U (m x n), w the n singular
// values (non-negative, unsorted) and v the n x n orthogonal V itself. w must have n elements
// and v n rows and n columns. Clears the error pair on entry; sets it on a shape mismatch
// (nothing changed) or when a singular value fails to converge in 500 passes.
void SVDcmp_dp(LTMD::Matrix<double>& a, std::vector<double>& w, LTMD::Matrix<double>& v);
void SVDcmp_sp(LTMD::Matrix<float>& a, std::vector<float>& w, LTMD::Matrix<float>& v);

}  // namespace LTMD_Numerics
