// The operator list of SYMM lines and of the space-group report: its two forms (row texts and
// matrices) brought into agreement, then listed, used for the site report or applied to atoms.
#pragma once

namespace Calculator {

// Converts each operator from the form it was given in, lists the list when WRITE_SYM_OP was
// asked for, and with atoms loaded gives the site report (a space group defined) or applies
// the operators to the atoms (APPLY_OP, no space group).
void DECODE_SYM_OP();
// Matrices of operators 1 to SYMM_OP_count from their texts; the texts stay as they are.
void GET_OP_MAT();
// Texts of operators 1 to SYMM_OP_count from their matrices.
void GET_OP_XYZ();

}  // namespace Calculator
