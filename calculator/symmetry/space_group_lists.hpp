// The Laue-class table of LIST_LAUE and the space-group tests of the space-group report: the
// index-permutation note of cubic groups and the SHELXL MOVE instruction that inverts a
// structure. The LIST_SG listing and the selection tests are in calculator/shared.
#pragma once

#include <string>

namespace Calculator {

// The fourteen Laue classes, numbered as the "laue_n" arguments of LIST_SG select them.
void LIST_LAUE_CLASS();
// For a cubic group (195 and above) the note on the permutations of h, k, l that its
// reflections allow; nothing for other numbers.
void TEST_HKL_EQUIV_CONDITION(int number);
// The MOVE instruction (32 characters) that inverts a structure in the current space group;
// the shifts follow the axis order of the group's setting choice.
void GET_MOVE_STRING(std::string& MOVE_STRING);

}  // namespace Calculator
