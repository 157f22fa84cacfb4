// Merging of the loaded reflection list: equivalent reflections grouped under the Laue class of
// the current space group, the internal agreement R_int, completeness, the Friedel pairs of an
// acentric group and the merged reflection file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

// One merged reflection: the representative indices, the weighted mean F2 and its sigma, the
// number of observations merged and the theta of the first of them.
struct Merged_Reflection {
    std::array<int, 3> hkl{};
    float F2 = 0.0f, sig_F2 = 0.0f;
    int n = 0;
    float Theta = 0.0f;
};

// Counts and agreement factors of one merge. possible is the number of reflections the group
// allows up to stl_max (0 without a cell); completeness = (unique - absent) / possible.
struct Merge_Statistics {
    int observations = 0, unique = 0, multiple = 0, absent = 0, possible = 0;
    double R_int = 0.0, R_sigma = 0.0, completeness = 0.0;
    float stl_max = 0.0f;
};

// Merges the loaded reflections under the Laue class of group (every reflection with its
// equivalents and Friedel opposites). Means are weighted by 1/sigma^2; R_int = sum |F2 - <F2>|
// / sum |F2| over the groups of two or more observations; R_sigma = sum sigma(<F2>) /
// sum |<F2>| over all unique reflections. The merged list comes in the order of the first
// observation of each group. The possible count needs CRYSTAL_CELL (built from PARAM here
// when with_cell is true).
Merge_Statistics Merge_Equivalent_Reflections(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                              bool with_cell, std::vector<Merged_Reflection>* merged = nullptr);

// Unique acentric reflections of which both Friedel classes (h and -h under the point group)
// were measured; pairs_2sig counts them among the observations with F2 above 2 sigma only.
struct Friedel_Count {
    int pairs = 0, pairs_2sig = 0;
};
Friedel_Count Count_Friedel_Pairs(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group);

// The name of the merged file: the reflection file's stem (folder kept) and "_merged.hkl".
std::string Merged_File_Name();

// mode empty: sorts the list by theta, merges it and prints the counts and agreement factors;
// "merge": then writes the merged file (CALCUL_MERGE_HKL). Needs a loaded reflection file, a
// space group, a cell and a wavelength; each missing one is said and ends the call.
void CALCUL_GLOBAL_RINT(std::string_view mode);
// The valid Friedel pairs of the loaded reflections, all and with F2 above 2 sigma; only for an
// acentric space group. Same needs as CALCUL_GLOBAL_RINT.
void GET_FRIEDEL_PAIRS_NUMBER();
// Sorts the list by theta, merges it and writes the merged reflections in SHELX HKLF 4 layout
// (3I4,2F8.2, fields widened for large values, ending with 0 0 0) to Merged_File_Name(), whole.
void CALCUL_MERGE_HKL();

}  // namespace Calculator
