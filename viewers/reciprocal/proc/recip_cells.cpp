// The reciprocal cells of the 3D view: per cell the origin and its a*, b*, c* in the cell's own
// frame (a* along X, b* in the XY plane), and the matrix from Cartesian to reciprocal-lattice
// coordinates of cell 1.
#include <algorithm>
#include <cmath>

#include "library/maths/vector_products.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

void RECIP_CELL_3D() {
    Halbus_State& state = Shared_State();
    const int cells = std::clamp(state.N_CELLS, 0, Max_Cells);
    for (int i = 0; i < cells; ++i) {
        Matrix3 r = Identity3;
        GET_RECIP_TO_CART({1, 0, 0}, {0, 1, 0}, state.DMIN, state.CELLS[std::size_t(i)], r);
        Cell_Points& points = state.CELL_AXES[std::size_t(i)];
        points[0] = {0, 0, 0};
        for (int axis = 0; axis < 3; ++axis)
            points[std::size_t(axis + 1)] = {r[0][std::size_t(axis)], r[1][std::size_t(axis)], r[2][std::size_t(axis)]};
        if (i == 0) {
            // Without a usable frame (a singular matrix) the previous conversion is kept.
            const float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                              r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                              r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
            if (std::isfinite(det) && std::fabs(det) > 1e-12f) state.CELL_AXES_INV = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(r);
        }
    }
    state.CELL_AXES_VIEW = state.CELL_AXES;
}

}  // namespace Halbus
