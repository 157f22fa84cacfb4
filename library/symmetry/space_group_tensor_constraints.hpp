// Symmetry constraints that one site-symmetry rotation imposes on a displacement tensor.
#pragma once

#include <array>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Constraints of the rotation R on beta11, beta22, beta33, beta12, beta13, beta23 from
// R beta R^T = beta: component r equals multipliers[r] times free parameter codes[r] (codes
// 1-based; code r with multiplier 1 is free, with multiplier 0 fixed at zero; -1 unsettled).
// Clears the error pair; an unsettled component sets it.
void Displacement_Constraints(const Mat3<int>& rotation, std::array<int, 6>& codes,
                              std::array<float, 6>& multipliers);

// The same for an operator text; its translation plays no part and a reading error is not kept.
void Displacement_Constraints_From_Text(std::string_view text, std::array<int, 6>& codes,
                                        std::array<float, 6>& multipliers);

}  // namespace LTMD_Space_Group_Operations
