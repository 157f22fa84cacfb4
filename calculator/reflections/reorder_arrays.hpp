// Reordering of the loaded reflection list by an index sort of one of its key arrays: every
// per-reflection array moves with its reflection, so one position keeps describing one
// reflection after any number of sorts.
#pragma once

#include <span>
#include <string_view>

namespace Calculator {

// ORDERED(1..n) (1-based positions) lists Z in ascending order; DIRECTION "+" keeps that order,
// "-" reads it from its last entry (descending). Z is one of the list's own key arrays and moves
// once, with the rest. KEY_NAME only names the key in the progress lines, which are written
// (one per 1000 positions and a closing one) when INPUT_STRING begins with "out". n is the
// reflection count HKL_ARRAYS.hkl_count; an ORDERED that is no permutation of 1..n leaves the
// list unchanged.
void SORT_ARRAYS(std::string_view KEY_NAME, std::string_view DIRECTION, std::span<const int> ORDERED,
                 std::span<float> Z, std::string_view INPUT_STRING);

// One array rewritten in the order ORDERED and DIRECTION give (positions 1..n); nothing written.
void ORDERED_REAL_ARRAY(int n, std::span<float> ARRAY, std::span<const int> ORDERED, std::string_view DIRECTION);
void ORDERED_INT_ARRAY(int n, std::span<int> ARRAY, std::span<const int> ORDERED, std::string_view DIRECTION);

}  // namespace Calculator
