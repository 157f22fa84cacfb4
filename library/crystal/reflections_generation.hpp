// Reflection lists of a cell and a space group within a range of sin(theta)/lambda.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

// Index limits: Hkl_Limits[i][0] the lowest and Hkl_Limits[i][1] the highest value of index i.
using Hkl_Limits = std::array<std::array<int, 2>, 3>;

// Every generator drops 0,0,0, reflections outside [smin, smax] and systematically absent ones,
// and stores index triples with their multiplicity and sin(theta)/lambda. The largest indices
// scanned are nint(2 smax a + 1), nint(2 smax b + 1), nint(2 smax c + 1). When the store is
// full before the scan ends, the scan stops there, num equals the capacity and the error pair
// says so.
//
// Refused, with num = 0 (an empty list) and the error pair saying why: a limit that is NaN, an
// infinite upper limit of sin(theta)/lambda (unless explicit limits give the box), d-spacing
// limits that are not positive, a cell whose lengths or reciprocal metric are not finite and
// positive, and an index box beyond the limits below. A range that merely holds no reflection
// is no error.

// Largest index box a generator scans: at most Max_Box_Triples index triples, no index beyond
// Max_Box_Index in size. A 100 angstrom cell to sin(theta)/lambda 1 scans 403^3 = 6.5e7 triples
// in the all-reflection generators, a 500 angstrom cell to 0.5 1003^3 = 1.01e9; every count
// then fits a 32-bit integer.
inline constexpr long long Max_Box_Triples = 1LL << 30;
inline constexpr int Max_Box_Index = 1 << 20;

// One representative of each set of equivalents (the one in the region of the group's Laue
// class), smin = min(value1, value2), smax = max(value1, value2), in scan order (h slowest,
// l fastest). With friedel false in an acentric group h and -h are sets of their own unless a
// rotation joins them: each representative is then followed by its mate. The capacity is the
// size of reflex.
void Generate_Reflection_List(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel, float value1,
                              float value2, int& num, std::span<Hkl_Entry_Type> reflex);

// As Generate_Reflection_List, sorted by increasing sin(theta)/lambda unless no_order is true.
// Code 'r' or 'R': the values are d-spacings (angstrom), smin = 1/(2 dmax), smax = 1/(2 dmin).
void Generate_Unique_Reflections_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                        float value1, float value2, char code, int& num,
                                        std::span<Hkl_Entry_Type> reflex, std::optional<bool> no_order = std::nullopt);
void Generate_Unique_Hkl_Entries_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                        float value1, float value2, char code, int& num,
                                        std::span<Hkl_Entry_Type> reflex, std::optional<bool> no_order = std::nullopt);

// The same into a structure-factor list (refilled), with capacity maxref.
void Generate_Unique_SF_Reflections_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                           float value1, float value2, char code, int maxref, Hkl_Set_Type& list,
                                           std::optional<bool> no_order = std::nullopt);

// Every allowed reflection with smin <= sin(theta)/lambda <= smax, multiplicities without the
// Friedel flag. The box is hlim when given, else symmetric about 0 from the cell. ord names the
// loop order: index ord[0] runs fastest, ord[2] slowest (default 3,2,1: l fastest); an ord that
// is not a permutation of 1,2,3 stores nothing and sets the error pair.
void Generate_All_Hkl_Entries(const Cell_Type& cell, const Symmetry_Group_Type& group, float smin, float smax,
                              int& num, std::span<Hkl_Entry_Type> reflex,
                              std::optional<Vec3<int>> ord = std::nullopt,
                              std::optional<Hkl_Limits> hlim = std::nullopt);
// The same into a structure-factor list, in a store of (2 hmax + 1)(2 kmax + 1)(2 lmax + 1)
// records of the cell box.
void Generate_All_Reflections(const Cell_Type& cell, const Symmetry_Group_Type& group, float smin, float smax,
                              int& num, Hkl_Set_Type& list, std::optional<Vec3<int>> ord = std::nullopt,
                              std::optional<Hkl_Limits> hlim = std::nullopt);

}  // namespace LTMD_REFLECTIONS_UTILITIES
