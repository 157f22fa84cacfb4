// Jacobi eigensolver for symmetric 3x3 matrices.
#pragma once

#include "library/maths/arrays.hpp"

namespace LTMD_Vector_Geometry {

// Eigenvalues and unit eigenvectors (column k for eigenvalue k) of a symmetric 3x3 matrix
// by cyclic Jacobi sweeps in single precision. Only the upper triangle of a is read. The
// eigenvalues are not sorted. Clears the error pair; after 50 sweeps without convergence it
// sets the pair and returns the last iterate.
void Eigen_Symmetric_3x3_Jacobi(const LTMD::Mat3<float>& a, LTMD::Vec3<float>& eigenvalues,
                                LTMD::Mat3<float>& eigenvectors);

}  // namespace LTMD_Vector_Geometry
