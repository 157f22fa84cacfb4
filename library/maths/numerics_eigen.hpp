// Symmetric and Hermitian eigenproblems.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Tridiagonal form used below: d[i] the diagonal, e[i] the element in row i, column i-1
// (e[0] = 0). Output vectors shorter than n are lengthened to n.

// Householder reduction of the leading n x n block of a (lower triangle read) to (d, e);
// a is overwritten with intermediate values.
void Tridiagonalize_Householder(LTMD::Matrix<float>& a, int n, std::vector<float>& d,
                                std::vector<float>& e);
// As above, and a is replaced by the orthogonal Q with A = Q T Q^T.
void Tridiagonalize_Householder_Vectors(LTMD::Matrix<float>& a, int n, std::vector<float>& d,
                                        std::vector<float>& e);

// QL iteration with implicit shifts on (d, e): eigenvalues (unsorted) in d, e destroyed.
// Clears the error pair on entry; reports non-convergence after 40 sweeps.
void TQLI1(std::vector<float>& d, std::vector<float>& e, int n);
// The same, rotating rows 0..n-1 of z (Q of the reduction, or the identity) into eigenvectors
// held as columns.
void TQLI2(std::vector<float>& d, std::vector<float>& e, int n, LTMD::Matrix<float>& z);

// Selection sort of d[0..n-1] into decreasing order; with io = 1 the columns of v follow.
void Sort_Eigenvalues_Descending(std::vector<float>& d, LTMD::Matrix<float>& v, int n, int io);

// Eigenvalues (decreasing) and, when eigenvectors is given, unit eigenvectors as columns of
// the leading n x n block of a real symmetric matrix (lower triangle read).
void Diagonalize_SYMM(const LTMD::Matrix<float>& a, int n, std::vector<float>& eigenvalues,
                      LTMD::Matrix<float>* eigenvectors = nullptr);
// The same for a Hermitian matrix, solved as the real symmetric problem of order 2n. The
// eigenvectors are orthonormal in the complex sense, <z_k, z_l> = delta_kl, also within the
// eigenspace of a repeated eigenvalue.
void Diagonalize_HERM(const LTMD::Matrix<LTMD::Complex_sp>& a, int n,
                      std::vector<float>& eigenvalues,
                      LTMD::Matrix<LTMD::Complex_sp>* eigenvectors = nullptr);

}  // namespace LTMD_Numerics
