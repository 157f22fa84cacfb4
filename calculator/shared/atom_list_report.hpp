// The atom-list report: the current atoms in one of five column layouts; with a space group
// known it also stores each atom's site multiplicity and occupancy.
#pragma once

namespace Calculator {

void WRITE_ATOM_LIST();

}  // namespace Calculator
