// Sampling of the loaded map: the display grid, oblique and plane sections, the value under the
// pointer, and the coordinate conversions they use.
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Densmap {

namespace {

constexpr float Tol = Sampling_Tolerance;

float Zeroed(float value) { return std::fabs(value) <= Tol ? 0.0f : value; }

Point3 Times(const LTMD::Mat3<float>& m, const Point3& p) {
    return {Zeroed(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z), Zeroed(m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z),
            Zeroed(m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z)};
}

float Component(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Fractional axes (0 x, 1 y, 2 z) of the horizontal, vertical and depth directions of a view.
std::array<int, 3> Section_Axes(int view_axis) {
    switch (view_axis) {
    case 2: return {1, 2, 0};
    case 3: return {2, 0, 1};
    default: return {0, 1, 2};
    }
}

// Brings a display coordinate into [0, 1]: ends within the tolerance are snapped, one period
// is added or taken off, and a value still outside (a limit beyond -1 or 2) is wrapped into the
// cell like any periodic coordinate.
float Into_Cell(float w) {
    // A coordinate that is no number (limits or steps of a damaged map file) has no place in
    // the cell: it is taken at the origin, so that the grid stays defined.
    if (!std::isfinite(w)) return 0.0f;
    if (std::fabs(w) <= Tol) return 0.0f;
    if (std::fabs(w - 1.0f) <= Tol) return 1.0f;
    if (w < 0.0f) w += 1.0f;
    if (w > 1.0f) w -= 1.0f;
    if (w < 0.0f || w > 1.0f) w -= std::floor(w);
    return w;
}

// (c + 10) less its integer part.
float Fraction_Part(float c) {
    const float shifted = c + 10.0f;
    float w = shifted - std::trunc(shifted);
    if (w < 0.0f || w >= 1.0f) w -= std::floor(w);
    return w;
}

// The cell of w in [0, 1] on an axis of n intervals: the lowest k in 1..n with (k-1)/n < w <=
// k/n, or k = 1 at w = 0; lower corner k (0-based k - 1), upper corner k + 1 wrapped, fraction t.
struct Cell_Position {
    int lower = 0, upper = 0;  // 0-based grid indices
    float t = 0.0f;
};

Cell_Position Find_Cell(float w, int n, bool zero_small) {
    int k = static_cast<int>(std::ceil(w * float(n)));
    k = std::clamp(k, 1, n);
    float t = (w - float(k - 1) / float(n)) * float(n);
    if (zero_small && std::fabs(t) <= Tol) t = 0.0f;
    return {k - 1, k == n ? 0 : k, t};
}

float Density_At(int i0, int j0, int k0) {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    return Data_Part().Loaded_Density_Map.density[std::size_t(i0) +
                                      std::size_t(g[0]) * (std::size_t(j0) + std::size_t(g[1]) * std::size_t(k0))];
}

float Trilinear(const Point3& fractional, bool zero_small) {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    const Cell_Position cx = Find_Cell(fractional.x, g[0], zero_small);
    const Cell_Position cy = Find_Cell(fractional.y, g[1], zero_small);
    const Cell_Position cz = Find_Cell(fractional.z, g[2], zero_small);
    float value = 0.0f;
    for (int a = 0; a < 2; ++a) {
        const float wx = a ? cx.t : 1.0f - cx.t;
        const int ix = a ? cx.upper : cx.lower;
        for (int b = 0; b < 2; ++b) {
            const float wy = b ? cy.t : 1.0f - cy.t;
            const int iy = b ? cy.upper : cy.lower;
            for (int c = 0; c < 2; ++c) {
                const float wz = c ? cz.t : 1.0f - cz.t;
                value += Density_At(ix, iy, c ? cz.upper : cz.lower) * wx * wy * wz;
            }
        }
    }
    return value;
}

}  // namespace

bool Map_Loaded() {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    if (g[0] < 1 || g[1] < 1 || g[2] < 1) return false;
    return Data_Part().Loaded_Density_Map.density.size() == std::size_t(g[0]) * std::size_t(g[1]) * std::size_t(g[2]);
}

namespace {

// The section grid holds at least points_h x points_v values (grown, never shrunk, so the
// caller's zeroing keeps its meaning).
void Ensure_Section_Grid(int points_h, int points_v) {
    auto& sv = Data_Part().Section_View;
    const std::size_t need = std::size_t(points_h) * std::size_t(points_v);
    if (sv.section_grid.size() < need) sv.section_grid.resize(need, 0.0f);
    sv.points_h = points_h;
    sv.points_v = points_v;
}

float Plane_Step(float low, float high) {
    const float step = std::fabs(high - low) / float(Plane_Section_Points - 1);
    return step <= Tol ? 1.0f : step;
}

}  // namespace

Point3 Fractional_To_Cartesian(const Point3& fractional) { return Times(Settings_Part().Fourier_Input_Data.cell.Cr_Orth_cel, fractional); }

Point3 Cartesian_To_Fractional(const Point3& cartesian) { return Times(Settings_Part().Fourier_Input_Data.cell.Orth_Cr_cel, cartesian); }

namespace {
struct Plane_Frame {
    Point3 u, v, w;
};
Plane_Frame Frame_Of_Plane() {
    constexpr double to_rad = 3.14159265358979323846 / 180.0;
    const double phi = Settings_Part().Map_View_State.plane_angles[0] * to_rad, theta = Settings_Part().Map_View_State.plane_angles[1] * to_rad;
    const float cp = float(std::cos(phi)), sp = float(std::sin(phi)), ct = float(std::cos(theta)),
                st = float(std::sin(theta));
    return {{cp * ct, sp * ct, -st}, {-sp, cp, 0.0f}, {cp * st, sp * st, ct}};
}
float Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Point3 Rotate_To_Plane_Frame(const Point3& cartesian) {
    const Plane_Frame f = Frame_Of_Plane();
    return {Dot(cartesian, f.u), Dot(cartesian, f.v), Dot(cartesian, f.w)};
}

Point3 Rotate_From_Plane_Frame(const Point3& plane) {
    const Plane_Frame f = Frame_Of_Plane();
    return {f.u.x * plane.x + f.v.x * plane.y + f.w.x * plane.z, f.u.y * plane.x + f.v.y * plane.y + f.w.y * plane.z,
            f.u.z * plane.x + f.v.z * plane.y + f.w.z * plane.z};
}

void Fill_Display_Grid() {
    Settings_State& settings = Settings_Part();
    auto& map = Data_Part().Loaded_Density_Map;
    const auto& g = settings.Fourier_Input_Data.grid;
    const auto& lim = settings.Map_View_State.map_limits;
    const auto& step = settings.Map_View_State.map_steps;
    const bool ok = Map_Loaded() && map.display_grid.size() == std::size_t(g[0] + 1) * std::size_t(g[1] + 1) *
                                                                   std::size_t(g[2] + 1);
    if (ok) {
        const int gx = g[0] + 1, gy = g[1] + 1, gz = g[2] + 1;
        const bool whole_cell = std::fabs(lim[0]) <= Tol && std::fabs(lim[1] - 1.0f) <= Tol &&
                                std::fabs(lim[2]) <= Tol && std::fabs(lim[3] - 1.0f) <= Tol &&
                                std::fabs(lim[4]) <= Tol && std::fabs(lim[5] - 1.0f) <= Tol;
        std::size_t at = 0;
        for (int k = 1; k <= gz; ++k)
            for (int j = 1; j <= gy; ++j)
                for (int i = 1; i <= gx; ++i, ++at) {
                    if (whole_cell) {
                        map.display_grid[at] = Density_At(i == gx ? 0 : i - 1, j == gy ? 0 : j - 1, k == gz ? 0 : k - 1);
                    } else {
                        const Point3 p{Into_Cell(float(i - 1) * step[0] + lim[0]),
                                       Into_Cell(float(j - 1) * step[1] + lim[2]),
                                       Into_Cell(float(k - 1) * step[2] + lim[4])};
                        map.display_grid[at] = Trilinear(p, true);
                    }
                }
    }
    float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
    if (ok)
        for (float value : map.display_grid) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    map.density_min = low;
    map.density_max = high;
    const auto& angles = settings.Fourier_Input_Data.cell.Angles;
    if (std::fabs(angles[2] - 90.0f) > Tol) map.oblique_axis[0] = 1;
    if (std::fabs(angles[0] - 90.0f) > Tol) map.oblique_axis[1] = 1;
    if (std::fabs(angles[1] - 90.0f) > Tol) map.oblique_axis[2] = 1;
}

std::array<int, 2> Add_Oblique_Layer(int layer) {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    const auto& view = Settings_Part().Map_View_State;
    const std::array<int, 3> ax = Section_Axes(view.view_axis);
    const int n_h = g[std::size_t(ax[0])], n_v = g[std::size_t(ax[1])], n_d = g[std::size_t(ax[2])];
    const int points_h = 2 * n_h + 1, points_v = 2 * n_v + 1;
    if (!Map_Loaded() || layer < 1 || layer > n_d + 1) return {std::max(points_h, 0), std::max(points_v, 0)};
    Ensure_Section_Grid(points_h, points_v);
    auto& sv = Data_Part().Section_View;
    const int depth_index = layer == n_d + 1 ? 0 : layer - 1;

    // The Cartesian depth of the layer.
    const float d = float(layer - 1) * sv.view_steps[2] + sv.view_limits[4];
    Point3 f{};
    float* fc[3] = {&f.x, &f.y, &f.z};
    *fc[ax[0]] = sv.view_limits[0];
    *fc[ax[1]] = sv.view_limits[2];
    *fc[ax[2]] = d;
    const float depth = Component(Fractional_To_Cartesian(f), ax[2]);

    for (int j = 1; j <= points_v; ++j) {
        const float F = float(j - 1) * sv.plot_box_steps[1] + view.view_box[2];
        for (int i = 1; i <= points_h; ++i) {
            const float E = float(i - 1) * sv.plot_box_steps[0] + view.view_box[0];
            Point3 c{};
            switch (view.view_axis) {
            case 2: c = {depth, E, F}; break;
            case 3: c = {F, depth, E}; break;
            default: c = {E, F, depth}; break;
            }
            const Point3 fr = Cartesian_To_Fractional(c);
            const Cell_Position ch = Find_Cell(Fraction_Part(Component(fr, ax[0])), n_h, false);
            const Cell_Position cv = Find_Cell(Fraction_Part(Component(fr, ax[1])), n_v, false);
            int idx[3];
            const auto rho = [&](int h, int v) {
                idx[ax[0]] = h;
                idx[ax[1]] = v;
                idx[ax[2]] = depth_index;
                return Density_At(idx[0], idx[1], idx[2]);
            };
            const float t = ch.t, s = cv.t;
            const float value = (1 - t) * (1 - s) * rho(ch.lower, cv.lower) + (1 - t) * s * rho(ch.lower, cv.upper) +
                                t * (1 - s) * rho(ch.upper, cv.lower) + t * s * rho(ch.upper, cv.upper);
            const bool take = view.sum_sign == Sum_Sign::All || (view.sum_sign == Sum_Sign::Positive && value >= 0.0f) ||
                              (view.sum_sign == Sum_Sign::Negative && value < 0.0f);
            if (take) sv.section_grid[std::size_t(i - 1) + std::size_t(points_h) * std::size_t(j - 1)] += value;
        }
    }
    return {points_h, points_v};
}

void Sample_Plane_Section() {
    if (!Map_Loaded()) return;
    const auto& view = Settings_Part().Map_View_State;
    Ensure_Section_Grid(Plane_Section_Points, Plane_Section_Points);
    auto& grid = Data_Part().Section_View.section_grid;
    const auto& win = view.plane_window;
    const float u_step = Plane_Step(win[0], win[1]), v_step = Plane_Step(win[2], win[3]);
    float w_low = view.plane_offset, w_high = view.plane_offset;
    if (view.layer_sum_on) {
        w_low = view.plane_offset - std::fabs(view.sum_entered[0]);
        w_high = view.plane_offset + std::fabs(view.sum_entered[1]);
    }
    float slice_step = std::fabs(w_high - w_low) / float(Plane_Slab_Slices - 1);
    if (slice_step <= Tol) slice_step = 1.0f;
    const Plane_Frame frame = Frame_Of_Plane();
    for (int s = 1; s <= Plane_Slab_Slices; ++s) {
        // The last slice of a slab lands on w_high only up to rounding: half a step of slack
        // keeps it, while a lone slice (step 1.0 over no width) still stops after the first.
        const float w = float(s - 1) * slice_step + w_low;
        if (w > w_high + 0.5f * slice_step) break;
        for (int k = 1; k <= Plane_Section_Points; ++k) {
            const float v = float(k - 1) * v_step + win[2];
            for (int j = 1; j <= Plane_Section_Points; ++j) {
                const float u = float(j - 1) * u_step + win[0];
                const Point3 c{frame.u.x * u + frame.v.x * v + frame.w.x * w, frame.u.y * u + frame.v.y * v + frame.w.y * w,
                               frame.u.z * u + frame.v.z * v + frame.w.z * w};
                const Point3 fr = Cartesian_To_Fractional(c);
                const Point3 cell{Fraction_Part(fr.x), Fraction_Part(fr.y), Fraction_Part(fr.z)};
                grid[std::size_t(j - 1) + std::size_t(Plane_Section_Points) * std::size_t(k - 1)] += Trilinear(cell, true);
            }
        }
    }
}

float Interpolate_Section_Value(float h, float v) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& sv = Data_Part().Section_View;
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    const std::array<int, 3> ax = Section_Axes(view.view_axis);
    int count_h = 0, count_v = 0;
    float start_h = 0, start_v = 0, step_h = 1, step_v = 1;
    if (view.plane_mode) {
        count_h = count_v = Plane_Section_Points;
        start_h = view.plane_window[0];
        start_v = view.plane_window[2];
        step_h = Plane_Step(view.plane_window[0], view.plane_window[1]);
        step_v = Plane_Step(view.plane_window[2], view.plane_window[3]);
    } else if (view.view_axis >= 1 && view.view_axis <= 3 &&
               Data_Part().Loaded_Density_Map.oblique_axis[std::size_t(view.view_axis - 1)] == 1) {
        count_h = 2 * g[std::size_t(ax[0])] + 1;
        count_v = 2 * g[std::size_t(ax[1])] + 1;
        start_h = view.view_box[0];
        start_v = view.view_box[2];
        step_h = sv.plot_box_steps[0];
        step_v = sv.plot_box_steps[1];
    } else {
        count_h = g[std::size_t(ax[0])] + 1;
        count_v = g[std::size_t(ax[1])] + 1;
        start_h = sv.view_limits[0];
        start_v = sv.view_limits[2];
        step_h = sv.view_steps[0];
        step_v = sv.view_steps[1];
    }
    if (count_h < 2 || count_v < 2 || sv.section_grid.size() < std::size_t(count_h) * std::size_t(count_v)) return 0.0f;
    // The cell of the point on one axis and the fraction inside it; a point outside the
    // section is held at its edge (the section grid is not periodic). A point near a node keeps
    // its own fraction: the bilinear value is continuous across the nodes, and moving the point
    // onto the node would show that node's value instead of the point's.
    const auto locate = [](float x, float start, float step, int count, int& cell, float& t) {
        if (!(std::fabs(step) > 0.0f)) {
            cell = 0, t = 0.0f;
            return;
        }
        const float f = (x - start) / step;
        cell = std::clamp(static_cast<int>(std::floor(f)), 0, count - 2);
        t = std::clamp(f - float(cell), 0.0f, 1.0f);
    };
    int i = 0, j = 0;
    float th = 0, tv = 0;
    locate(h, start_h, step_h, count_h, i, th);
    locate(v, start_v, step_v, count_v, j, tv);
    const auto S = [&](int a, int b) { return sv.section_grid[std::size_t(a) + std::size_t(count_h) * std::size_t(b)]; };
    return (1 - th) * (1 - tv) * S(i, j) + (1 - th) * tv * S(i, j + 1) + th * (1 - tv) * S(i + 1, j) +
           th * tv * S(i + 1, j + 1);
}

float Depth_Colour_Index(float z, float z_low, float z_high) {
    if (!(std::fabs(z_high - z_low) > 0.0f)) return 95.0f;
    return std::min(95.0f, ((z - z_low) * 83.0f - (z - z_high) * 95.0f) / (z_high - z_low));
}

}  // namespace Densmap
