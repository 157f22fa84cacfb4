// Reading a symmetry operator written as three row texts (such as -x+1/2, y, -z) into its
// rotation (element (i, j) the coefficient of coordinate j in row i) and its translation.
#pragma once

#include <string>

#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/text_row.hpp"

namespace Calculator {

// Rewrites each row text to its blank-free lower-case form and fills every element of OP_ROT
// and OP_TRANS. A row outside the operator grammar is read as far as it goes: a coefficient
// that is not a single signed digit counts 0, a translation that is not a number counts 0.
void GET_OP_ROT_TRANS(Text_Row<3>& OP_STRING, Mat3<float>& OP_ROT, Vec3<float>& OP_TRANS);
// The coefficient of the letter INPUT_STRING ("x", "y" or "z") in row ROW (1 to 3).
void GET_OP_ROT(std::string_view OP_STRING, int ROW, char INPUT_STRING, Mat3<float>& ROT);
// The constant of row ROW (1 to 3): what is left once the three letter terms are deleted.
void GET_OP_TRANS(std::string_view OP_STRING, int ROW, Vec3<float>& OP_TRANS);
// Deletes the term of the letter at 1-based position K (0: the letter is absent) of NEW_STRING.
void GET_NEW_STRING(std::string& NEW_STRING, std::size_t K);

}  // namespace Calculator
