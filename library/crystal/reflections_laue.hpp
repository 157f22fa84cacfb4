// Reciprocal asymmetric units of the Laue classes: region tests and representatives.
#pragma once

#include <array>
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
// otherwise by the exact text of Laue_Class; None when neither names a class. The text the
// reports show; the representatives come from Group_Reciprocal_Region.
Laue_Region Group_Laue_Region(const Symmetry_Group_Type& group);

// The region that holds one representative of each set of equivalent reflections of a group,
// chosen from the group's own rotations: one of the regions above, tested on the indices
// t = h Indices (the identity; a cyclic exchange of the axes for a unique axis along a or b;
// the obverse hexagonal indices on rhombohedral axes), with Non_Negative[i] requiring t[i] >= 0
// (the part of the region the unique list visits). A group whose rotations none of them fits
// (axes along face diagonals, a change of basis) takes the largest member of each set, in the
// order of h, then k, then l, over the reduced rotations and their negatives. A record without
// operators is chosen by Group_Laue_Region, on its own indices.
struct Reciprocal_Region {
    Laue_Region Region = Laue_Region::None;
    Mat3<int> Indices{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    bool Transformed = false;        // Indices is not the identity
    std::array<bool, 3> Non_Negative{};
    bool Largest_Member = false;     // no region of a class fits the rotations
    int Num_Rotations = 0;           // the rotations of the set when Largest_Member
    std::array<Mat3<int>, 48> Rotations{};
};

Reciprocal_Region Group_Reciprocal_Region(const Symmetry_Group_Type& group);

// h, -h or 0,0,0 by the region (the region's own test, Non_Negative not applied).
Vec3<int> Reduce_To_Region(const Vec3<int>& h, const Reciprocal_Region& region);

// Whether h is the representative of its set: it lies in the region and keeps Non_Negative.
bool Is_Region_Representative(const Vec3<int>& h, const Reciprocal_Region& region);

// Unique axis letter 'a', 'b' or 'c' named by a monoclinic Setting_Choice ('b' by default).
char Monoclinic_Unique_Axis(std::string_view setting_choice);

// True for a trigonal group on rhombohedral axes (its threefold axis permutes a, b, c), by its
// rotations whatever its IT number. Its indices are taken to the obverse hexagonal cell before
// the regions, which are drawn for hexagonal axes, are applied.
bool Rhombohedral_Axes(const Symmetry_Group_Type& group);

// Obverse hexagonal indices of rhombohedral ones: H = h - k, K = k - l, L = h + k + l
// (International Tables Vol. A, Table 5.1.3.1).
Vec3<int> Rhombohedral_To_Hexagonal_Indices(const Vec3<int>& h);

// h, -h or 0,0,0 by the group's region (Group_Reciprocal_Region).
Vec3<int> Reduce_To_Laue_Asymmetric_Unit(const Vec3<int>& h, const Symmetry_Group_Type& group);

// The representative of h: the first image h R (reduced operators, in order) that the
// group's region accepts, or its negative, keeping Non_Negative (for -3m only those with
// l >= 0, where the region holds one member of each set); the last image when none is
// accepted, h itself for a group without operators.
Vec3<int> Asymmetric_Unit_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group);

}  // namespace LTMD_REFLECTIONS_UTILITIES
