// The input-data keywords of short reflection lists, the modulation vector and symmetry
// operators typed one per line: HKL, SF_HKL, QVEC and SYMM.
#pragma once

namespace Calculator {

// Runs the branch of the line's keyword (KEYWORD_LINE.INPUT_KEYWORD) when it is one of "HKL",
// "SF_HKL", "SFAC_HKL", "QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC",
// "MODULATION_VECTOR", "SYMM", "SYM", "SYMMETRY_OPERATOR", and returns true; false, with
// nothing done, for any other keyword.
bool REFLECTION_SYMMETRY_KEYWORDS();

// Every whole h k l triple of the line goes to H (HKL) or SF_H (SF_HKL); in keyboard mode the
// line's triples replace the list, in file mode they are appended, 500 at the most.
void Read_HKL_Keyword();
void Read_SF_HKL_Keyword();
void Read_QVEC_Keyword();
// One operator, as text (-x+1/2, y, -z+1/2) or as twelve numbers (rotation row and translation,
// row by row), 200 at the most; its form is kept in SYMM_OP_MATRIX_FORM.
void Read_SYMM_Keyword();

}  // namespace Calculator
