// The atom-list report: the current atoms in one of five column layouts; with a space group
// known it also stores each atom's site multiplicity and occupancy.
#pragma once

namespace Calculator {

// The Occ(%) entry of a control-file structure whose first atom has no occupancy: the scale
// of every occupancy is then undefined, and the text takes the place of the number.
inline constexpr const char* Occupancy_Not_Defined = "not defined";

void WRITE_ATOM_LIST();

}  // namespace Calculator
