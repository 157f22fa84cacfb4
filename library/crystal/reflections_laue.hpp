// Reciprocal asymmetric units of the Laue classes: region tests and representatives.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

// The regions of reciprocal space: eleven Laue classes, three unique axes for 2/m and the
// two trigonal variants -3m1 and -31m.
enum class Laue_Region {
    None, Triclinic, Monoclinic_A, Monoclinic_B, Monoclinic_C, Orthorhombic,
    Tetragonal_4m, Tetragonal_4mmm, Trigonal_3, Trigonal_3m, Trigonal_31m,
    Hexagonal_6m, Hexagonal_6mmm, Cubic_m3, Cubic_m3m
};

// Each region routine returns h when h lies in the region, -h when -h does, 0,0,0 otherwise
// (also for h = 0,0,0). Class texts are left-justified and lowered before comparison.
Vec3<int> Laue_Region_Triclinic(const Vec3<int>& h);
// axis "a", "b" or "c"; absent or blank means "b"; another letter gives 0,0,0.
Vec3<int> Laue_Region_Monoclinic(const Vec3<int>& h, std::optional<std::string_view> axis = std::nullopt);
Vec3<int> Laue_Region_Orthorhombic(const Vec3<int>& h);
Vec3<int> Laue_Region_Tetragonal(const Vec3<int>& h, std::string_view laue_class);  // "4/m", "4/mmm"
Vec3<int> Laue_Region_Trigonal(const Vec3<int>& h, std::string_view laue_class);    // "-3", "-3m", "-31m"
Vec3<int> Laue_Region_Hexagonal(const Vec3<int>& h, std::string_view laue_class);   // "6/m", "6/mmm"
Vec3<int> Laue_Region_Cubic(const Vec3<int>& h, std::string_view laue_class);       // "m-3", "m-3m"

// The region of a group: by IT number 1-230 (monoclinic unique axis from Setting_Choice),
// otherwise by the exact text of Laue_Class; None when neither names a class.
Laue_Region Group_Laue_Region(const Symmetry_Group_Type& group);

// Unique axis letter 'a', 'b' or 'c' named by a monoclinic Setting_Choice ('b' by default).
char Monoclinic_Unique_Axis(std::string_view setting_choice);

// True for a trigonal group of IT number 143-167 given on rhombohedral axes (its threefold
// axis permutes a, b, c). Its indices are taken to the obverse hexagonal cell before the
// regions, which are drawn for hexagonal axes, are applied.
bool Rhombohedral_Axes(const Symmetry_Group_Type& group);

// Obverse hexagonal indices of rhombohedral ones: H = h - k, K = k - l, L = h + k + l
// (International Tables Vol. A, Table 5.1.3.1).
Vec3<int> Rhombohedral_To_Hexagonal_Indices(const Vec3<int>& h);

// h, -h or 0,0,0 by the region of the group's class.
Vec3<int> Reduce_To_Laue_Asymmetric_Unit(const Vec3<int>& h, const Symmetry_Group_Type& group);

// The representative of h: the first image h R (reduced operators, in order) that the
// group's region accepts, or its negative (for -3m only those with l >= 0, where the region
// holds one member of each set); the last image when none is accepted, h itself for a group
// without operators.
Vec3<int> Asymmetric_Unit_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group);

}  // namespace LTMD_REFLECTIONS_UTILITIES
