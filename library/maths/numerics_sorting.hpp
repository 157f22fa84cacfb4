// Sorting, partition of text arrays and counting sort of index lists.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Index sorts (quicksort with median-of-three and an explicit stack of 50 entries, straight
// insertion below 7 elements). indx(1..n) receives a permutation of 1..n (1-based values) with
// arr(indx(1)) <= ... <= arr(indx(n)); the keys are not moved and the sort is not stable.
// Both clear the numerics error pair on entry; a stack overflow sets " NSTACK too small in SORT".
// n is bounded by the sizes of arr and indx.
void Sort_Index_Real(std::span<const float> arr, int n, std::span<int> indx);
void Sort_Index_Integer(std::span<const int> arr, int n, std::span<int> indx);

// Strings compare as blank-padded texts of one length, character by character by byte value.
bool Text_Less(const std::string& a, const std::string& b);

// Hoare partition around the first element; marker (1-based) is where the right part begins.
// An empty array is left alone and gives marker 1.
void Partition_Text_Array(std::span<std::string> array, int& marker);
// In-place quicksort of texts built on Partition_Text_Array.
void Sort_Text_Array(std::span<std::string> a);

// Stable counting sort of the 1-based positions in(1..n) by keys(in(i)) into out(1..n); keys
// spread wider than a count table of max(4 n, 65536) entries are sorted by a stable comparison
// sort instead, with the same result. out is left unchanged when n <= 0, and when a position
// lies outside keys, which also sets the error pair.
void Sort_Index_Counting(std::span<const int> keys, int n, std::span<const int> in, std::span<int> out);

// Exchanges. Vectors exchange their common leading components, matrices their common leading block.
void Swap_Integer_Values(int& a, int& b);
void Swap_Real_Values(float& a, float& b);
void Swap_Complex_Values(LTMD::Complex_sp& a, LTMD::Complex_sp& b);
void Swap_Integer_Vectors(std::span<int> a, std::span<int> b);
void Swap_Real_Vectors(std::span<float> a, std::span<float> b);
void Swap_Complex_Vectors(std::span<LTMD::Complex_sp> a, std::span<LTMD::Complex_sp> b);
void Swap_Integer_Matrices(LTMD::Matrix<int>& a, LTMD::Matrix<int>& b);
void Swap_Real_Matrices(LTMD::Matrix<float>& a, LTMD::Matrix<float>& b);
void Swap_Complex_Matrices(LTMD::Matrix<LTMD::Complex_sp>& a, LTMD::Matrix<LTMD::Complex_sp>& b);

// Exchanges where the mask is true.
void Masked_Swap_Real_Values(float& a, float& b, bool mask);
void Masked_Swap_Real_Vectors(std::span<float> a, std::span<float> b, const std::vector<bool>& mask);
void Masked_Swap_Real_Matrices(LTMD::Matrix<float>& a, LTMD::Matrix<float>& b, const LTMD::Matrix<bool>& mask);

}  // namespace LTMD_Numerics
