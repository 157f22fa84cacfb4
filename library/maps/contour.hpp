// Contour lines of a two-dimensional grid by the CONREC method (Bourke 1987): each cell split
// into four triangles about its centre, at most one segment per triangle and level.
#pragma once

#include <array>
#include <span>

#include "library/maps/density_map.hpp"

namespace LTMD_Density_Map {

// CONREC case of a triangle, indexed [s1 + 1][s0 + 1][s3 + 1] by the signs (-1, 0, +1) of the
// heights at its first vertex, the centre and its third vertex (contour_data.cpp, generated).
extern const std::array<std::array<std::array<int, 3>, 3>, 3> Contour_Case_Table;

// One stored point: x, y and the level number (1..nc) as a real.
using Contour_Point = std::array<float, 3>;
inline constexpr int Contour_Point_Capacity = 150000;

// The grid that is contoured: d(i - ilb, j - jlb) holds the value at (x[i - ilb], y[j - jlb])
// for i in ilb..iub, j in jlb..jub.
struct Contour_Grid {
    const LTMD::Matrix<float>& d;
    int ilb = 0, iub = 0, jlb = 0, jub = 0;
    std::span<const float> x, y;
};

// Segments of the contours of the grid at the levels z (increasing; z.size() levels) appended
// to points as pairs of columns from point_count on; point_count is advanced. Cells are
// visited from the top row down, left to right. A segment that does not fit into the points
// array (whose size is the capacity) is dropped. Bounds that do not match the sizes of d, x or
// y, or a point count outside the array, store nothing.
void Contour_Grid_Lines(const Contour_Grid& grid, std::span<const float> z, int& point_count,
                        std::span<Contour_Point> points);

// (h(p2) c(p1) - h(p1) c(p2)) / (h(p2) - h(p1)): where the level crosses side p1-p2 (0 the
// centre, 1-4 the corners); an abscissa with c = xh, an ordinate with c = yh. Heights in
// double, so that no product or difference overflows.
float Contour_Side_Crossing(int p1, int p2, const std::array<double, 5>& h, const std::array<float, 5>& c);

}  // namespace LTMD_Density_Map
