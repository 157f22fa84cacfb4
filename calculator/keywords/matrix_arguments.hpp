// Keyword arguments that need more than one free-format read: a crystal-system word turned
// into the simplest space group of that system, and the nine elements of a 3x3 matrix written
// with fractions (each element read by Read_Fraction_Field).
#pragma once

#include <string>
#include <string_view>

#include "calculator/shared/number_fields.hpp"
#include "library/maths/arrays.hpp"

namespace Calculator {

// Makes the group of pure rotations of the lowest Laue class of a crystal system, with the
// centring letter of UNIT_CELL_SPG_TEXT where the system has that lattice, the current space
// group. Any word it does not know gives the triclinic "P 1".
void GET_SPG(std::string_view text);

// Reads nine matrix elements row by row from INPUT_LINE into MATRIX, consuming the nine tokens:
// INPUT_LINE keeps the text after the blank that follows the ninth. False, with MATRIX and
// INPUT_LINE unchanged, when fewer than nine tokens stand on the line or a token is no element.
bool GET_MATRIX_COORD(std::string& INPUT_LINE, LTMD::Mat3<float>& MATRIX);
// The same into the current transformation matrix KEYWORD_FLAGS.MAT.
bool GET_MATRIX_COORD(std::string& INPUT_LINE);

}  // namespace Calculator
