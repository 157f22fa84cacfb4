// Routines of the readers group that other parts of the group provide; until they are part of
// the build each of these says that it is not available.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Reads x, y and z (numbers or fractions), and Biso and the occupancy when given, of atom
// number atom_count from the text into ATOM_LIST_DATA.
void GET_ATOM_COORD(std::string& INPUT_LINE);

// The 1-based SFAC number of the species symbol; the output is left as it was when no species
// matches.
void GET_ATOM_ORDER(std::string_view ATOM_STRING, int& ATOM_ORDER);

}  // namespace Calculator
