// The ATOM input-data keyword: one atom appended to the atom list per line.
#pragma once

#include <string_view>

namespace Calculator {

// The ATOM branch (ATOM, ATM) of the input-data reader, on the line it split into KEYWORD_LINE:
// appends the atom of the line: label, species, x, y, z (numbers, fractions, numbers with an
// esd in parentheses), optional Biso and occupancy. Label and species are kept as typed (8 and
// 4 characters). A line with fewer than five arguments, an unreadable number or a full list
// adds nothing.
void LMK_ATOM(std::string_view READ_LINE);

// The atoms of the list, read before the current space group was built or under another one,
// take their site multiplicity in it and the SHELX occupancy that goes with their site
// occupancy (site occupancy x site multiplicity / general multiplicity), as an atom typed after
// the group does. Nothing changes without a built group, or for a control file's atoms, whose
// occupancies are the file's own.
void Place_Atoms_In_Group();

}  // namespace Calculator
