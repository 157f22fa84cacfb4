// Peak search in a density map: local maxima in the asymmetric unit, refined by a quadric fitted
// to the logarithm of the values around them, kept once per symmetry-equivalent set.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maps/density_map.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Density_Map {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// One peak: x, y, z in [0, 1) and the map value at its grid point.
using Map_Peak = std::array<float, 4>;

// Finds up to peak_count peaks (in: wanted, out: found) into peaks, whose size is the list's
// capacity; the list is zeroed first. Clears the error pair; a wanted count below 1 or above the
// capacity sets it (the search then finds nothing, or stops at the capacity). Thresholds from
// 1000 down to 0 in steps of 10 of the map scaled to a largest magnitude of 1000; with
// absolute_values, holes count as peaks. Peaks closer than 0.25 angstrom to a symmetry image
// of a listed peak are dropped. A map of zero magnitude finds nothing.
void Search_Map_Peaks(const Density_Map& map, const Symmetry_Group_Type& group, const Cell_Type& cell,
                      int& peak_count, std::span<Map_Peak> peaks, std::optional<bool> absolute_values = std::nullopt);

// Position of the stationary point of a quadric fitted to ln(max(1, value)) over the 19-point
// stencil about grid point (i, j, k), counted from 1 as listings number them; offsets beyond
// one grid step are not taken. Coordinates in [0, 1), those within 0.001 of 0 or 1 set to 0.
Vec3<float> Refine_Peak_Position(const Integer_Map& map, int i, int j, int k);

// Brings the candidate into the asymmetric unit and adds it to the list unless it lies within
// 0.25 angstrom of a symmetry image of a listed peak. A list already at its capacity (the size
// of peaks) or a count outside 0..capacity sets the error pair and adds nothing.
void Add_Unique_Peak(const Map_Peak& candidate, const Symmetry_Group_Type& group, const Cell_Type& cell,
                     int& peak_count, std::span<Map_Peak> peaks);

}  // namespace LTMD_Density_Map
