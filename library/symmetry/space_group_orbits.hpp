// Orbits, site stabilisers and site multiplicity.
#pragma once

#include <optional>
#include <span>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Number of distinct positions of the point in the unit cell, centring included. Images are
// compared modulo the group's own lattice with the comparison tolerance set to 0.001; the
// tolerance is the library default (1e-5) on return.
int Site_Multiplicity(const Vec3<float>& point, const Symmetry_Group_Type& group);

// Site_Multiplicity over the general multiplicity: 1 for a general position, 1/2, 1/4, ...
float Site_Occupancy_Factor(const Vec3<float>& point, const Symmetry_Group_Type& group);

// The orbit of the point: the point itself first, then each new image in the order of the
// operator that first gives it, brought into [0,1). Images are compared modulo integer
// translations, or modulo the group's lattice when own_lattice is passed; with centred_box
// passed, coordinates of 0.5 or more are lowered by 1. operator_indices (1-based) receives the
// operator of each position. The outputs hold as many positions as their spans allow; an orbit
// that does not fit sets the error pair and keeps the positions that fit.
void Orbit_Positions(const Vec3<float>& point, const Symmetry_Group_Type& group, int& count,
                     std::span<Vec3<float>> positions, std::optional<std::span<int>> operator_indices = std::nullopt,
                     std::optional<bool> own_lattice = std::nullopt, std::optional<bool> centred_box = std::nullopt);

// The orbit (modulo the group's lattice, or integer translations when all_points is passed) and
// its split under the subgroup whose operator numbers (1-based, a 0 ends the list) are given:
// positions with the same sub-orbit number form one orbit of the subgroup.
void Orbit_With_Operator_Map(const Vec3<float>& point, const Symmetry_Group_Type& group,
                             std::span<const int> operator_list, int& count, std::span<Vec3<float>> positions,
                             std::span<int> sub_orbit, std::optional<bool> all_points = std::nullopt);

// The operators that leave the point in place, identity first, each with the lattice
// translation T it needs: R x + t + T = x within 0.0004 (T the nearest integer vector, so a
// point outside the cell or at 1.0 finds its whole stabiliser). Ordered by T (first component
// slowest), then by operator number, for T of components -1, 0, 1; entries with larger
// components follow in operator order.
void Site_Stabilizer_With_Translations(const Vec3<float>& point, const Symmetry_Group_Type& group, int& count,
                                       std::span<int> operator_indices, std::span<Vec3<float>> translations);

}  // namespace LTMD_Space_Group_Operations
