// Symmetry constraints of a site on the six anisotropic displacement parameters.
#pragma once

#include <array>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

// Finds which of the components 11, 22, 33, 12, 13, 23 the site symmetry of `position` fixes at
// zero or ties to another, applies these relations to `values` and writes them into `codes` as
// control-file refinement codes (sign times 10 * parameter number + multiplier; 0 = fixed).
// A code with no parameter number yet takes the next one from `counter`. All codes 0: no change.
void GET_ATOMBET_CTR(const LTMD::Vec3<float>& position, std::array<float, 6>& values,
                     const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, int& counter,
                     std::array<float, 6>& codes);

}  // namespace Calculator
