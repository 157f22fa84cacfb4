// Tests of a space group against the selection of the space-group listing (lattice letter,
// Laue class) and of its number against the enantiomorphic, chiral and polar sets.
#pragma once

#include <string>
#include <string_view>

#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

// For a group of the 24 with two origin choices, the choice the group was built in and how to
// ask for the other: "origin choice 2 (SPGR P n n n:1 for origin choice 1)". Empty for any
// other group. A number alone gives choice 1, a symbol without ":1" or ":2" choice 2.
std::string Origin_Choice_Text(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group);

// True when the first character of the Hermann-Mauguin symbol is a lattice letter P, A, B, C,
// I, F or R whose LIST_SG_BRAVAIS switch is on (upper case only).
void TEST_BRAVAIS(std::string_view SPACE_GROUP, bool& OK);
// True when the Laue-class text (trailing blanks ignored) is one of the fourteen classes whose
// LIST_SG_LAUE switch is on; switch 8 accepts both "-31m" and "-3m1".
void TEST_LAUE(std::string_view LAUE, bool& OK);
// The 22 groups of the eleven enantiomorphic pairs.
void TEST_ENANTIO(int number, bool& OK);
// The 65 groups without improper operations.
void TEST_CHIRAL(int number, bool& OK);
// The 68 polar groups, those of the point groups 1, 2, m, mm2, 4, 4mm, 3, 3m, 6 and 6mm.
void TEST_POLAR(int number, bool& OK);

// True when the group in force belongs to another cell: after a change of axes to a new lattice
// (a matrix whose determinant is not +1 or -1) the old group stays until SPGR or SYMM gives
// another, and some of its rotations do not keep the new cell's metric, so its operators are no
// symmetry of this cell (nothing may be written or counted with them).
bool GROUP_OF_ANOTHER_CELL();

}  // namespace Calculator
