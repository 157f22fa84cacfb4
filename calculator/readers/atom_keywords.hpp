// The ATOM input-data keyword: one atom appended to the atom list per line.
#pragma once

namespace Calculator {

// Runs the ATOM branch when the line's keyword (KEYWORD_LINE.INPUT_KEYWORD) is "ATOM" or
// "ATM" and returns true; false, with nothing done, for any other keyword.
bool ATOM_KEYWORDS();

// Appends the atom of the line: label, species, x, y, z (numbers, fractions, numbers with an
// esd in parentheses), optional Biso and occupancy. Label and species are kept as typed (8 and
// 4 characters). A line with fewer than five arguments, an unreadable number or a full list
// adds nothing.
void Read_ATOM_Keyword();

}  // namespace Calculator
