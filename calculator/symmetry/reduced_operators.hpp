// The reduced operator set of the current space group in the numbering of the general
// positions of Pm-3m or P6/mmm.
#pragma once

namespace Calculator {

// Fills INDX_OP for the reduced operators of the current group and, with screen output on,
// lists each with its number, symmetry symbol, rotation and translation.
void WRITE_SYMM_OP_REDUCED_SET();

}  // namespace Calculator
