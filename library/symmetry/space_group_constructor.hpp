// The space-group constructor.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Resets `group` and builds it from
//  - a Hermann-Mauguin symbol ("P 21/c", "F d -3 m", "R -3 c:R"), a Hall symbol ("-P 2ybc") or an
//    International Tables number ("14"), the mode being chosen from the table of settings when
//    `mode` is absent; an origin or axes choice ":1", ":2", ":R", ":H" names its tabulated
//    setting, the table's unsuffixed row for ":2" and ":H";
//  - mode "HMS", "HAL" or "ITC" (the tabulated generators of a number or symbol);
//  - mode "GEN": the first generator_count texts of `generators` ("x+1/2,-y,z") closed into a group;
//  - mode "FIX": the texts taken as the complete operator list, the lattice letter in `symbol`.
// Leading blanks of `symbol` are dropped; then only its first 20 characters and the first
// three of `mode` (any case) count.
// `force_hall` acts by its presence: a Hermann-Mauguin symbol of the table is then built from
// that setting's Hall symbol. Fills operators (reduced ones, inverted copies, centred copies),
// their texts, lattice, centring, Laue class, point group, table setting and Wyckoff orbits.
// Failure through the error pair; the record then holds what was filled so far. Without a
// mode, a text that is neither a symbol of the table nor a readable Hall symbol is reported
// as failing both readings, quoted as passed, with the Hall interpreter's reason.
void Set_SpaceGroup(std::string_view symbol, Symmetry_Group_Type& group,
                    std::optional<std::span<const std::string>> generators = std::nullopt,
                    std::optional<int> generator_count = std::nullopt,
                    std::optional<std::string_view> mode = std::nullopt,
                    std::optional<bool> force_hall = std::nullopt);

}  // namespace LTMD_Space_Group_Operations
