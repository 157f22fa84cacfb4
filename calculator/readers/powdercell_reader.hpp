// The PowderCELL .CEL structure file: cell, atoms and space group.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Makes the structure of the named .CEL file the current one: the "CELL" line, an optional
// "natom" line, one line per atom (label, atomic number, x, y, z, [occupancy, [Biso]]) and the
// "RGNR" line, whose text builds the space group. Problems are reported and end the reading;
// what was stored before them stays.
void READ_CEL_INPUT_FILE(std::string_view file_name);

// The element symbol (upper case, as the element table writes it) of an atomic number; the
// symbol is left as it was when no element has that number.
void GET_ATOM_TYP(int atomic_number, std::string& ATOMIC_SYMBOL);

}  // namespace Calculator
