// The direct and reciprocal cell: volume, reciprocal cell, the four cell matrices and the
// library's cell record from the current cell parameters, with the cell report; and the display
// of the UB orientation matrix.
#pragma once

#include <string_view>

namespace Calculator {

// Computes everything derived from PARAM. With the mode "out" (trailing blanks ignored) it also
// prints the cell report (when ON_SCREEN is on), appends the cell blocks to the CIF output (when
// that output is on) and shows the UB matrix read from a file. A cell that cannot be inverted is
// refused with " => Bad cell parameters!" and the cell flag goes off.
void VOLUME_CALCULATION(std::string_view mode);
// The UB matrix row by row, then the direct and reciprocal cells deduced from it.
void WRITE_UB_MATRIX();

}  // namespace Calculator
