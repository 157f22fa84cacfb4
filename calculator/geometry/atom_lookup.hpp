// Atoms named by label, optionally with a symmetry code "_$n": the label of a stored distance
// pair or angle turned into fractional coordinates.
#pragma once

#include <string_view>

#include "library/maths/arrays.hpp"

namespace Calculator {

// Label K of entry N (both counted from 1) of the distance tables (INPUT_STRING "dist", K 1 or
// 2) or of the angle tables ("ang", K 1 to 4). The atom of that label (the last one when
// several carry it, letter case ignored) is taken from the atom list; a code "_$n" applies
// operator n of the operator list, without bringing the point back into the cell. On success
// LOOKUP_COORD is written and OK set true; on failure a framed message names the missing
// operator or atom and OK is not touched. The whole label and the whole operator number count;
// an operator number below 1, above the operator count or unreadable is refused.
void GET_LABEL_ATOM_COORD(std::string_view INPUT_STRING, int N, int K, bool& OK);

// The same lookup for a label given directly ("Fe1", "O2_$3"): true with `x` written, or false
// with the framed message and `x` untouched.
bool Label_Atom_Coord(std::string_view label, LTMD::Vec3<float>& x);

}  // namespace Calculator
