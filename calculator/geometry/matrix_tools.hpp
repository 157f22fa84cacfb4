// Two 3 x 3 matrix tools of the prompt: the product of two typed matrices and the
// eigenvalues and eigenvectors of the current matrix.
#pragma once

namespace Calculator {

// MATMUL: asks for two matrices, row by row, and prints both and their product.
void MULTI_MATRIX();
// DIAG: eigenvalues and unit eigenvectors of the symmetric matrix of MAT's upper triangle.
void DIAG_MATRICE();

}  // namespace Calculator
