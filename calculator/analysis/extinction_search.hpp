// The extinction-rule search: the statistics of the loaded reflections under each of the 33
// reflection conditions, with one table line per condition (SEARCH_EXTI).
#pragma once

#include <string_view>

namespace Calculator {

// The command: the criteria, the table head and one line per rule 1 to 33; a message alone
// when no reflection file was taken.
void SEARCH_EXTI();

// One pass of rule |rule| over the loaded reflections: zeroes and fills the counts and sums of
// EXTI_SEARCH_DATA and sets HKL_search_ok of every visited reflection (true for the class the
// signed rule marks, among the reflections that passed the intensity filter). A rule number 0
// or beyond 33 visits nothing. The search table takes the search zones of each rule; the
// listing of FIND_HKL_LIST asks for whole_zones, every reflection the condition covers.
void SEARCH_HKL_EXTI(int rule, bool whole_zones = false);

// The means, the ratio and the table line of one rule from the counts and sums of
// EXTI_SEARCH_DATA; text is the rule's 32-character entry of HKL_RULE.
void WRITE_HKL_EXTI(int rule, std::string_view text);

}  // namespace Calculator
