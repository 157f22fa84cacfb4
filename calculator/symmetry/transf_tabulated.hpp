// The tabulated changes of setting and twin laws applied to the current cell, and the two
// fixed rhombohedral/hexagonal transformations.
#pragma once

namespace Calculator {

// Listings of table entries, each with its matrix and the cell it gives; none of them changes
// the current cell.
void TRANSF_TRICLINIC();   // entries 3 to 7
void TRANSF_MONOCLINIC();  // entries 27 to 33, then the examples
void TWIN_HEXA();          // entries 22 to 26
void TWIN_PSEUDO_HEXA();   // entries 27 to 31
void PERMUTATION_ABC();    // entries 3 to 7
// Entry 8 (rhombohedral to hexagonal axes) and entry 9 (back) on the current cell.
void TRANSF_RHOMB_TO_HEX();
void TRANSF_HEX_TO_RHOMB();

}  // namespace Calculator
