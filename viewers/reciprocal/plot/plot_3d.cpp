// The 3D view: the points coloured by intensity in depth order, the reciprocal axes of cell 1
// and the lattice lines of the cells, projected along z and drawn off screen into BITMAP_3D;
// and the rotation matrices of the lattice and of the drawn cell 1.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "library/maths/numerics_sorting.hpp"
#include "viewers/reciprocal/plot/plot_pen.hpp"

namespace Halbus {

namespace {

// A Cartesian point as drawn: ((x + tx) s, (y + ty) s).
void Line_3D(const Vector3& a, const Vector3& b)
{
    Halbus_State& state = Shared_State();
    const double s = state.SCALE_FACTOR;
    Pen::Line((a[0] + state.SHIFT_X) * s, (a[1] + state.SHIFT_Y) * s, (b[0] + state.SHIFT_X) * s, (b[1] + state.SHIFT_Y) * s);
}

// Entries 1 to 3 of the axes are used, entry 0 is not: indices (1, 0, -1) give axes[1] - axes[3].
Vector3 Combination(const Cell_Points& axes, long long h, long long k, long long l)
{
    Vector3 p{};
    for (std::size_t i = 0; i < 3; ++i)
        p[i] = float(h) * axes[1][i] + float(k) * axes[2][i] + float(l) * axes[3][i];
    return p;
}

// W (columns a*, b*, c* of cell 1) times CELL_AXES_INV.
Matrix3 Turn_Of(const Cell_Points& axes)
{
    // The axis vectors stand as columns, hence axes[k + 1][i] with the component as the row. If
    // the axes are those that CELL_AXES_INV is the inverse of, the product is the unit matrix, so
    // the result holds just the turn made since then.
    Matrix3 result{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) sum += axes[k + 1][i] * Shared_State().CELL_AXES_INV[k][j];
            result[i][j] = sum;
        }
    return result;
}

}  // namespace

// Draws the points first and the axes and lattice lines over them, so lines are not hidden by
// points in front. SCALE_FACTOR and the shifts must be set before.
void DRAW_PLOT_3D()
{
    Halbus_State& state = Shared_State();
    Pen::On_Picture(state.BITMAP_3D, true, [&state] {
        Pen::Clear();
        Pen::Colour(RGB(255, 255, 255));
        Pen::Solid(true);
        if (state.SHOW_OBSERVED) {
            const int n = int(std::min(std::size_t(std::max(state.N_REFL_3D, 0)), state.POINTS_3D.size()));
            float qmin = std::numeric_limits<float>::max(), qmax = -qmin;
            // The work arrays only grow and can be longer than n after a larger data set, which is
            // why n is passed to the sort separately.
            if (state.PLOT_SCRATCH.depth_keys.size() < std::size_t(n)) {
                state.PLOT_SCRATCH.depth_keys.resize(std::size_t(n));
                state.PLOT_SCRATCH.depth_order.resize(std::size_t(n));
            }
            for (int u = 0; u < n; ++u) {
                // The range includes points that are hidden or below DMIN, so the colours of the
                // others stay the same when points are switched on or off.
                qmin = std::min(qmin, state.POINTS_3D[std::size_t(u)][3]);
                qmax = std::max(qmax, state.POINTS_3D[std::size_t(u)][3]);
                state.PLOT_SCRATCH.depth_keys[std::size_t(u)] = state.POINTS_3D[std::size_t(u)][2];
            }
            const double step = std::fabs(double(qmax) - qmin) / 20.0;
            if (n > 0) LTMD_Numerics::Sort_Index_Real(state.PLOT_SCRATCH.depth_keys, n, state.PLOT_SCRATCH.depth_order);
            const double s = state.SCALE_FACTOR;
            for (int r = 0; r < n; ++r) {
                // The sort returns positions counted from 1. Points are drawn in the order of
                // their z, and a later one covers an earlier one.
                const std::size_t u = std::size_t(state.PLOT_SCRATCH.depth_order[std::size_t(r)] - 1);
                const auto& p = state.POINTS_3D[u];
                // A point without an entry in POINT_VISIBLE counts as hidden; the size is tested
                // before the entry is read.
                if (!(p[4] >= state.DMIN) || u >= state.POINT_VISIBLE.size() || !state.POINT_VISIBLE[u]) continue;
                int bin = 1;
                // With intensities from 0 to 200 the step is 10, and 134 falls in bin 13. The
                // weakest would round to 0 and is lifted to 1.
                if (step > 0.0) bin = std::clamp(Pen::Nint((p[3] - qmin) / step), 1, Intensity_Colour_Count);
                Pen::Colour(state.INTENSITY_COLOURS[std::size_t(bin - 1)]);
                Pen::Circle((p[0] + state.SHIFT_X) * s, (p[1] + state.SHIFT_Y) * s, 0.004 * s, 1.0);
            }
        }
        Pen::Solid(false);
        const int cells = std::clamp(state.N_CELLS, 0, Max_Cells);
        for (int c = 1; c <= cells; ++c) {
            // The axes of cell 1 appear even when its lattice lines are switched off, and the call
            // also renews CELL_ROT_MATRIX.
            if (c == 1) PLOT_SYSTEM_3D(1);
            if (state.DRAW_CELL[std::size_t(c - 1)]) PLOT_RECCELL_3D(c);
        }
    });
}

void PLOT_SYSTEM_3D(int cell)
{
    Halbus_State& state = Shared_State();
    if (cell < 1 || cell > Max_Cells) return;
    Pen::On_Picture(state.BITMAP_3D, false, [cell, &state] {
        const Cell_Points& axes = state.CELL_AXES_VIEW[std::size_t(cell - 1)];
        for (std::size_t k = 1; k <= 3; ++k) {
            // Three colours belong to each cell, one for each axis: cell 2 and axis 3 give index 3
            // + 3 - 1 = 5.
            Pen::Colour(state.COLOURS_3D[std::size_t(cell - 1) * 3 + k - 1]);
            Line_3D(Vector3{0, 0, 0}, axes[k]);
        }
    });
    // The matrix is that of cell 1, whichever cell was drawn; a cell number out of range returns
    // before this point.
    GET_ROTCELL();
}

// Draws the lattice in three passes, one for each axis, each line running the full range of its
// index. Ranges of 0 to 1 give four lines a pass, the twelve edges of one cell. The colours are
// those PLOT_SYSTEM_3D gives the same axes.
void PLOT_RECCELL_3D(int cell)
{
    Halbus_State& state = Shared_State();
    if (cell < 1 || cell > Max_Cells) return;
    Pen::On_Picture(state.BITMAP_3D, false, [cell, &state] {
        const std::size_t c = std::size_t(cell - 1);
        const Cell_Points& axes = state.CELL_AXES_VIEW[c];
        const auto& range = state.CELL_RANGES[c];
        // The indices run in a wider integer: a range that ends at the largest int would otherwise
        // overflow its counter and never end.
        const long long h1 = range[0][0], h2 = range[0][1], k1 = range[1][0], k2 = range[1][1], l1 = range[2][0],
                        l2 = range[2][1];
        Pen::Colour(state.COLOURS_3D[c * 3]);
        for (long long l = l1; l <= l2; ++l)
            for (long long k = k1; k <= k2; ++k) Line_3D(Combination(axes, h1, k, l), Combination(axes, h2, k, l));
        Pen::Colour(state.COLOURS_3D[c * 3 + 1]);
        for (long long l = l1; l <= l2; ++l)
            for (long long h = h1; h <= h2; ++h) Line_3D(Combination(axes, h, k1, l), Combination(axes, h, k2, l));
        Pen::Colour(state.COLOURS_3D[c * 3 + 2]);
        for (long long h = h1; h <= h2; ++h)
            for (long long k = k1; k <= k2; ++k) Line_3D(Combination(axes, h, k, l1), Combination(axes, h, k, l2));
    });
}

void GET_ROTMAT() { Shared_State().ROT_MATRIX = Turn_Of(Shared_State().CELL_AXES[0]); }

// Uses the axes as drawn, whereas GET_ROTMAT uses CELL_AXES; both multiply by the same inverse.
void GET_ROTCELL() { Shared_State().CELL_ROT_MATRIX = Turn_Of(Shared_State().CELL_AXES_VIEW[0]); }

}  // namespace Halbus
