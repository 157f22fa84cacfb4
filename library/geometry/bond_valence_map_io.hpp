// The two services the maps take from their neighbours: the distance of two fractional points
// and the grid stream file.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Bond_Valence::detail {

// Distance of two fractional points of the cell, single precision.
inline float Map_Distance(const LTMD::Vec3<float>& x0, const LTMD::Vec3<float>& x1, const LTMD_Unit_Cell::Cell_Type& cell) {
    const LTMD::Mat3<float>& m = cell.Cr_Orth_cel;
    const float d0 = x1[0] - x0[0], d1 = x1[1] - x0[1], d2 = x1[2] - x0[2];
    const float c0 = m[0][0] * d0 + m[0][1] * d1 + m[0][2] * d2;
    const float c1 = m[1][0] * d0 + m[1][1] * d1 + m[1][2] * d2;
    const float c2 = m[2][0] * d0 + m[2][1] * d1 + m[2][2] * d2;
    return std::sqrt(c0 * c0 + c1 * c1 + c2 * c2);
}

// The grid (nx x ny x nz values, first index fastest) as the grid stream file name + ".pgrid".
void Write_Map_Grid(const std::vector<float>& grid, int nx, int ny, int nz, const LTMD_Unit_Cell::Cell_Type& cell,
                    const std::string& title, const std::string& name);

}  // namespace LTMD_Bond_Valence::detail
