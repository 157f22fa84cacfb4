// LU factorisation, inversion and back-substitution.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Row permutations below hold 1-based row numbers: perm[j-1] is the row exchanged with row j
// at elimination step j (j itself when there was no exchange).

// Gaussian elimination with implicit (row-scaled) partial pivoting, in place: P A = L U with
// U on and above the diagonal and the multipliers of the unit lower L below it. d is the
// parity of the exchanges. A zero row leaves a untouched; a pivot not above 1e-20 is replaced
// by 1e-20 and the factorisation stops; both set singular. A non-square matrix is singular,
// and so is one with a NaN or infinite entry (left untouched, d = 1).
// perm, when given, is lengthened to n if shorter.
void LU_Decomposition(LTMD::Matrix<float>& a, float& d, bool& singular,
                      std::vector<int>* perm = nullptr);

// ainv = a^-1 through the factors of a copy (a and ainv may be the same matrix). On a
// singular result (including |det| not above 1e-36) ainv holds the copy as far as it was
// factorised. A NaN or infinite entry makes the result singular with ainv = a. Entries of perm
// for steps not reached are 0.
void Invert_Matrix_LU(const LTMD::Matrix<float>& a, LTMD::Matrix<float>& ainv, bool& singular,
                      std::vector<int>* perm = nullptr);

// Determinant of the leading n x n block; 0 when singular.
void Determinant_NxN_Real(const LTMD::Matrix<float>& a, int n, float& det);
// Determinant of the real 2n x 2n form of the leading n x n block, that is |det A|^2.
void Determinant_NxN_Complex(const LTMD::Matrix<LTMD::Complex_sp>& a, int n, float& det);

// Solves A x = b in place from the factors and permutation of LU_Decomposition; n is the
// number of rows of a.
void LU_Back_Substitution(const LTMD::Matrix<float>& a, const std::vector<int>& perm,
                          std::vector<float>& b);

// Replaces the leading n x n block of a by its inverse: Gauss-Jordan elimination with full
// pivoting. A singular block (a pivot not above n times the single-precision epsilon times the
// block's largest entry, rows (1,2) and (2,4) for instance) or one with an entry that is not
// finite is left as it was and sets the error pair.
void Invert_Matrix_Full_Pivot(LTMD::Matrix<float>& a, int n);

}  // namespace LTMD_Numerics
