// The current transformation matrix: its printout, its inverse and the transformed cell with
// the uncertainties of the new lengths.
#pragma once

namespace Calculator {

// The title of the table entry the matrix came from (when there is one), the matrix and its
// determinant; stores the determinant in MATRIX_DETERMINANT and whether every element is
// integral (within 0.001) in MATRIX_IS_INTEGER.
void WRITE_MATRICE();
// Stores the determinant of MAT and, when |det| >= 1.0e-4, its inverse MAT_INV and the
// transpose MAT_INV_T. A singular matrix is reported and leaves the inverses as they were;
// the result tells whether the inverses belong to MAT.
bool GET_MATRICE_INVERSE_TRANSPOSEE();
// The cell of the new axes (rows of MAT) with the uncertainties of the new lengths, printed
// with the new volume; replaces the current cell when the settings ask for it and no listing
// of tabulated matrices is running. MATRIX_DETERMINANT must hold the determinant of MAT.
void TRANSF_CELL_PARAMETERS();
// True while one of the listings of tabulated matrices (TRICLINIC, MONOCLINIC, PERMUT,
// TWIN_HEXA, TWIN_PSEUDO_HEXA) is in force: a transformation then replaces neither the cell
// nor the coordinates.
bool Transformation_Listing_Active();

}  // namespace Calculator
