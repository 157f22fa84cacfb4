// Writing a symmetry operator (rotation and translation) as three row texts such as +x+1/2,
// -y and +z, which the operator reader reads back.
#pragma once

#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/text_row.hpp"

namespace Calculator {

// Terms in the order x, y, z, then the translation (a table fraction or the number with three
// decimals). Every coefficient and translation is written whole: a row may be longer than 12
// characters.
void GET_OP_STRING(const Mat3<float>& OP_ROT, const Vec3<float>& OP_TRANS, Text_Row<3>& OP_STRING);

}  // namespace Calculator
