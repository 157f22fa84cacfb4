// Keyword arguments that need more than one free-format read: a crystal-system word turned
// into the simplest space group of that system, and the nine elements of a 3x3 matrix written
// with fractions. Beside them, the whole-field number reads the matrix, sort, generation and
// value keywords share: a field is a number only when all of it is one.
#pragma once

#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace Calculator {

// A field read as one real (optional sign, digits, decimal point, exponent with E or D) or as
// one integer; the whole field must be the number, and infinities and NaN are refused. On
// failure the target keeps its value.
bool Read_Real_Field(std::string_view field, float& value);
bool Read_Integer_Field(std::string_view field, int& value);
// A matrix element: a fraction of the fraction table ("1/2", "-2/3", "10/9"), any other
// fraction p/q with a non-zero q ("1/20" is 0.05), or a number, each read whole; a leading "+"
// is dropped.
bool Read_Matrix_Element(std::string_view token, float& value);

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
