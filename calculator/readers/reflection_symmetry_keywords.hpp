// The input-data keywords of short reflection lists, the modulation vector and symmetry
// operators typed one per line: HKL, SF_HKL, QVEC and SYMM.
#pragma once

#include <string_view>

namespace Calculator {

// The branches of the input-data reader, each working on the line it split into KEYWORD_LINE.
// Every whole h k l triple of the line goes to H (HKL) or SF_H (SF_HKL, SFAC_HKL); in keyboard
// mode the line's triples replace the list, in file mode they are appended, 500 at the most.
void LMK_HKL(std::string_view READ_LINE);
void LMK_SF_HKL(std::string_view READ_LINE);
// QVEC, Q_VEC, Q_VECTOR, KVEC, K_VEC, K_VECTOR, MOD_VEC, MODULATION_VECTOR.
void LMK_QVEC(std::string_view READ_LINE);
// SYMM, SYM, SYMMETRY_OPERATOR: one operator, as text (-x+1/2, y, -z+1/2) or as twelve numbers
// (rotation row and translation, row by row), 200 at the most; its form is kept in
// SYMM_OP_MATRIX_FORM.
void LMK_SYMM(std::string_view READ_LINE);

}  // namespace Calculator
