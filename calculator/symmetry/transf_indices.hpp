// The given reflection indices and the atoms under the current matrix, the TRANSLATION and
// INSIDE moves of the atoms.
#pragma once

#include <array>

namespace Calculator {

// Prints each given reflection (KEYWORD_FLAGS.H) beside MAT times it; nothing is stored.
void TRANSF_HKL();
// Inverts the current matrix, prints the coordinate matrix and, for each atom, the coordinates
// (MAT^-1)^T x into NEW_ATOM_COORD (and into ATOM_COORD when the settings ask for it).
void TRANSF_COORD();
// The coordinate matrix MAT_INV_T and the three equations it gives.
void WRITE_ATOMIC_MATRIX();
// s x + t for every atom, with t and s of TRANSL_VECTOR.
void TRANSL_COORD();
// Brings every atom's coordinates into [0, 1) and lists the atoms.
void INSIDE_UNIT_CELL();
// Brings each of the three coordinates into [0, 1).
void INSIDE_COORD(std::array<float, 3>& COORD);

}  // namespace Calculator
