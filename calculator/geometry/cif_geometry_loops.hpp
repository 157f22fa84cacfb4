// Rows of the CIF bond and angle loops, made from the distance and angle lines of the
// connectivity listing. The loop headings are written by the CIF writer (keys "DIST" and "ANG");
// these routines append one row per line to the CIF output.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "calculator/keywords/keyword_loop.hpp"  // CIF_OUTPUT_UNIT

namespace Calculator {

// Labels are written whole, in 4 columns at least: the listing shows 5 characters of a label,
// and the atom numbers that open a distance line give the whole labels of the atom list (the
// listing's label when the number names no atom of the list, or one whose label the shown text
// does not begin). One bond row from a distance line: origin label, neighbour label, distance,
// the neighbour's
// site symmetry "n_klm" ("." for the atom itself) and the publication flag "?". A line that
// lacks its parentheses, the translation's commas or a readable distance gives no row. A
// symmetry code that cannot be told (operator text of no operator of the group, translation
// outside -5..4) is written "?".
void WRITE_DIST_CIF(std::string_view line);

// One angle row from an angle line: the three labels, the angle text as the listing printed it,
// the site symmetries of the two outer atoms and the publication flag "?". positions is the
// listing's line under the group's angle lines, which gives the two outer atoms' positions;
// distance_lines are the lines of the central atom's distance block. Each outer atom gets the
// code of the distance line with its label and position, made as for the bond rows ("." for
// the atom itself, "n_klm"), or "?" when it cannot be told (no such line, a positions line
// that names other atoms, a code the bond row could not tell either). The labels are the whole
// ones of those distance lines; an outer atom whose lines are of atoms with different labels
// is written "?". A line without its three parenthesised labels and the colon gives no row.
void WRITE_ANG_CIF(std::string_view line, std::string_view positions, std::span<const std::string> distance_lines);

// A label for a CIF row: whole (a CIF label must name its atom_site row), blank-filled to 4
// columns when shorter.
std::string Cif_Label_Column(std::string_view label);

// Sets number to the 1-based index of the operator of the current group whose text equals the
// text (trailing blanks aside); number is left unchanged when none does.
void GET_SYM_OP_NB(std::string_view text, int& number);

}  // namespace Calculator
