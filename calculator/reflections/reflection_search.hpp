// Reflection search over the loaded reflection list: given indices (with their equivalents and
// Friedel opposites), the equivalents of given indices, the reflections of positive or negative
// intensity and the observed ones the space group forbids, the reflections of one rule of the
// reflection-condition table, the counts of the list under the current space group and the
// rule table itself. Output files are the ones the reading of the keyword opened on units 31
// (the selection) and 32 (the rest); each search closes the units it used.
#pragma once

#include <string_view>

namespace Calculator {

// FIND_HKL: the reflections REQUESTED_H (or the pattern of REQUESTED_H_STRING with its letter
// places free), with SEARCH_EQUIV their equivalents under the current space group and with
// SEARCH_FRIEDEL the Friedel opposites; one line per reflection found and their statistics.
void SEARCH_HKL();

// EQUIV_HKL: the equivalents of REQUESTED_H under the current space group (Friedel opposites
// included with SEARCH_FRIEDEL); needs no reflection list.
void SEARCH_HKL_EQUIV();

// HKL_POS ("POS"), HKL_NEG ("NEG") and ABSENT_HKL ("ABSENT"): the selected reflections listed
// with the OUT option and written to unit 31 with the WRITE option, their count; unit 31 is
// closed at the end.
void SEARCH_HKL_F2(std::string_view mode);

// FIND_HKL_LIST: the reflections of rule HKL_RULE_NUMOR (its complement for a negative number)
// as SEARCH_HKL_EXTI marks them; listed with HKL_LIST_OUT, written to unit 31 with
// HKL_LIST_WRITE, every other reflection to unit 32 with HKL_LIST_SUPPRESS; counts and the
// intensity statistics of the selection.
void SEARCH_HKL_LIST();

// The reflection counts of the loaded list under the current space group: allowed, violating,
// total, and of each class those above 2 and 3 sigma.
void GET_NUMREF_SPG();

// The table HKL_RULE: rules 1 to 33 with their numbers, each with its complement (-n).
void LIST_EXTI_RULE();

}  // namespace Calculator
