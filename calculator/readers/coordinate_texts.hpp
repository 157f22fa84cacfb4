// Coordinates and modulation-vector components written as numbers or fractions ("1/3",
// "-3/4", "10/3", "+1/2"), and the check of a 3x3 transformation matrix.
#pragma once

#include <string>

#include "library/maths/arrays.hpp"

namespace Calculator {

// Reads x, y and z of atom atom_count (already counted, its defaults already set) from
// INPUT_LINE, each a number or a fraction p/q read whole, and, when one or two further fields
// follow, its Biso and then its occupancy (plain numbers). The text is consumed. False, with the
// atom's coordinates unchanged, when fewer than three components stand on the line or one of
// them is neither a number nor a fraction (or is longer than 32 characters); an unreadable Biso
// or occupancy leaves both as the caller set them and also gives false.
bool GET_ATOM_COORD(std::string& INPUT_LINE);
// Reads the three components of QVEC from INPUT_LINE the same way; the text after the third is
// ignored. False, with QVEC unchanged, when a component is missing or unreadable.
bool GET_QVEC_COORD(std::string& INPUT_LINE);
// Sets KEYWORD_FLAGS.MATRIX_IS_INTEGER (every element within 0.001 of its nearest integer) and
// stores the matrix's determinant in KEYWORD_FLAGS.MATRIX_DETERMINANT.
void CHECK_MATRICE(const LTMD::Mat3<float>& matrix);

// One coordinate component: a number, or a fraction p/q with a non-zero q, each read whole; a
// leading "+" is allowed. False, with value unchanged, for any other text.
bool Read_Coordinate_Component(std::string_view text, float& value);

}  // namespace Calculator
