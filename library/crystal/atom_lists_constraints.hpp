// Symmetry constraints of a symmetric second-rank tensor attached to an atomic site.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "library/crystal/atom_lists_records.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Atom_Lists {

// Most operators a site stabiliser can hold.
inline constexpr int Max_Stabilizer_Operators = 48;

// Ties and zeros that the site symmetry at x imposes on a tensor of components 11, 22, 33, 12,
// 13, 23 (displacement or susceptibility). Components with a code below 1 and a multiplier
// above 0.01 first get new codes from counter; the fixed test tensor ((17,7,3),(7,13,5),
// (3,5,11)) averaged over the stabiliser shows which components are equal, related or zero,
// and the tensor's values, codes and multipliers are rewritten to obey that. The stabiliser is
// the first n_stab operator numbers (1-based, identity first) of stab when both are given,
// otherwise the operators that leave x in place. With unit the codes, the pattern, the
// multipliers and the averaged tensor are listed. Returns the six-letter pattern ("abcdef"
// for no constraint, "aac000" on a fourfold axis along c, ...). A stabiliser list longer than
// 48 or than stab holds is cut there, and operator numbers outside the group are left out;
// both are reported through the error pair.
std::string Tensor_Site_Constraints(const Vec3<float>& x, std::array<float, 6>& tensor,
                                    const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, int& counter,
                                    std::array<int, 6>& codes, std::array<float, 6>& multipliers,
                                    std::optional<int> n_stab = std::nullopt,
                                    std::optional<std::span<const int>> stab = std::nullopt,
                                    std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Atom_Lists
