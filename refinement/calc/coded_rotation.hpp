// The rotation an operator code of the model stands for: an entry of the reference rotation
// table, signed.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "library/symmetry/space_group_rotations.hpp"

namespace Refinement_Calc {

// The signed rotation of the reference table that code c stands for (minus the entry for a
// negative code); 0 or a code beyond the table, which the reader never stores for an operator it
// keeps, gives the zero matrix rather than a read past the table.
inline LTMD::Mat3<int> Coded_Rotation(int code) {
    namespace sg = LTMD_Space_Group_Operations;
    LTMD::Mat3<int> m{};
    if (code == 0 || std::abs(code) > sg::Num_Reference_Rotations) return m;
    m = sg::Reference_Rotations[std::size_t(std::abs(code) - 1)].Rotation;
    if (code < 0)
        for (auto& row : m)
            for (int& x : row) x = -x;
    return m;
}

}  // namespace Refinement_Calc
