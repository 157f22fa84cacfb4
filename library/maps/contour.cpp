// Contour lines of a two-dimensional grid (CONREC).
#include "library/maps/contour.hpp"

#include <algorithm>

namespace LTMD_Density_Map {

// Linear interpolation to height 0, since h already has the level subtracted. With heights -1 and
// 3 at c = 0 and 1 it gives (3 * 0 + 1 * 1) / 4 = 0.25. The two heights must differ, or the
// division is by zero; the case table asks for a crossing only on sides whose ends have opposite
// signs.
float Contour_Side_Crossing(int p1, int p2, const std::array<double, 5>& h, const std::array<float, 5>& c) {
    const auto a = std::size_t(p1), b = std::size_t(p2);
    return float((h[b] * double(c[a]) - h[a] * double(c[b])) / (h[b] - h[a]));
}

void Contour_Grid_Lines(const Contour_Grid& grid, std::span<const float> z, int& point_count,
                        std::span<Contour_Point> points) {
    const LTMD::Matrix<float>& d = grid.d;
    const int ilb = grid.ilb, iub = grid.iub, jlb = grid.jlb, jub = grid.jub;
    const std::span<const float> x = grid.x, y = grid.y;
    // An empty z has to leave here, because z[0] and z[nc - 1] are read for each cell below.
    if (jlb >= jub || iub < ilb || z.empty()) return;
    const int ni = iub - ilb + 1, nj = jub - jlb + 1;
    if (d.rows < ni || d.cols < nj || int(x.size()) < ni || int(y.size()) < nj) return;
    // The cap of 2^30 keeps the conversion to int and the later point_count + 2 in range; a larger
    // array is used only up to that many points.
    const int capacity = int(std::min<std::size_t>(points.size(), 1u << 30));
    if (point_count < 0 || point_count > capacity) return;
    const int nc = int(z.size());
    // Heights over the level in double: corner differences, their sum and the crossing's
    // products overflow single precision for values near its limit (about 3.4e38).
    std::array<double, 5> h{};
    // Slot 0 is the cell centre and slots 1-4 are the corners, in the same numbering as h and sh.
    std::array<float, 5> xh{}, yh{};
    std::array<int, 5> sh{};
    // corners 1-4 of a cell: (i, j), (i+1, j), (i+1, j+1), (i, j+1)
    static constexpr std::array<int, 5> Di = {0, 0, 1, 1, 0}, Dj = {0, 0, 0, 1, 1};
    for (int j = jub - 1; j >= jlb; --j) {
        for (int i = ilb; i <= iub - 1; ++i) {
            std::array<float, 5> corner{};
            for (int m = 1; m <= 4; ++m) corner[std::size_t(m)] = d(i - ilb + Di[std::size_t(m)], j - jlb + Dj[std::size_t(m)]);
            const float dmin = std::min({corner[1], corner[2], corner[3], corner[4]});
            const float dmax = std::max({corner[1], corner[2], corner[3], corner[4]});
            // Relies on z being increasing, so that its ends bound the levels. The negated test
            // also skips a cell whose dmin or dmax is NaN.
            if (!(dmax >= z[0] && dmin <= z[std::size_t(nc - 1)])) continue;
            for (int k = 0; k < nc; ++k) {
                const float level = z[std::size_t(k)];
                // A level equal to dmin or dmax is kept, so contours that only touch a corner or
                // run along a side still reach the case table.
                if (level < dmin || level > dmax) continue;
                for (int m = 1; m <= 4; ++m) {
                    const auto mm = std::size_t(m);
                    h[mm] = double(corner[mm]) - double(level);
                    xh[mm] = x[std::size_t(i - ilb + Di[mm])];
                    yh[mm] = y[std::size_t(j - jlb + Dj[mm])];
                }
                // The centre has no grid value of its own; it takes the mean height of the four
                // corners.
                h[0] = 0.25 * (h[1] + h[2] + h[3] + h[4]);
                xh[0] = float(0.5 * (double(x[std::size_t(i - ilb)]) + x[std::size_t(i - ilb + 1)]));
                yh[0] = float(0.5 * (double(y[std::size_t(j - jlb)]) + y[std::size_t(j - jlb + 1)]));
                for (int m = 0; m <= 4; ++m) {
                    const auto mm = std::size_t(m);
                    // The signs are exact, without a tolerance: 0 means that the contour passes
                    // through the vertex itself.
                    sh[mm] = h[mm] > 0.0 ? 1 : (h[mm] < 0.0 ? -1 : 0);
                }
                for (int m = 1; m <= 4; ++m) {
                    // Triangle m joins corner m, the centre and the next corner; after corner 4
                    // comes corner 1.
                    const int m1 = m, m2 = 0, m3 = m == 4 ? 1 : m + 1;
                    // Corners 0, 0, 4, 4 at level 1 have heights -1, -1, 3, 3 and centre 1.
                    // Triangle 1 then has signs -1, 1, -1, which read entry [0][2][0] = 7, a
                    // segment between the two sides that meet at the centre.
                    const int kase = Contour_Case_Table[std::size_t(sh[std::size_t(m1)] + 1)]
                                                       [std::size_t(sh[std::size_t(m2)] + 1)]
                                                       [std::size_t(sh[std::size_t(m3)] + 1)];
                    if (kase == 0) continue;
                    auto vertex = [&](int p) { return std::array<float, 2>{xh[std::size_t(p)], yh[std::size_t(p)]}; };
                    auto cross = [&](int a, int b) {
                        return std::array<float, 2>{Contour_Side_Crossing(a, b, h, xh), Contour_Side_Crossing(a, b, h, yh)};
                    };
                    std::array<float, 2> p{}, q{};
                    // Cases 1-3 run along a side of the triangle, 4-6 from a vertex to the
                    // opposite side, and 7-9 between two sides.
                    switch (kase) {
                        case 1: p = vertex(m1); q = vertex(m2); break;
                        case 2: p = vertex(m2); q = vertex(m3); break;
                        case 3: p = vertex(m3); q = vertex(m1); break;
                        case 4: p = vertex(m1); q = cross(m2, m3); break;
                        case 5: p = vertex(m2); q = cross(m3, m1); break;
                        case 6: p = vertex(m3); q = cross(m1, m2); break;
                        case 7: p = cross(m1, m2); q = cross(m2, m3); break;
                        case 8: p = cross(m2, m3); q = cross(m3, m1); break;
                        default: p = cross(m3, m1); q = cross(m1, m2); break;
                    }
                    // Room for both ends is tested at once, so points holds whole pairs only. A
                    // capacity of 0 or 1 makes the limit negative and drops each segment.
                    if (point_count > capacity - 2) continue;  // array full: the segment is dropped
                    points[std::size_t(point_count)] = {p[0], p[1], float(k + 1)};
                    points[std::size_t(point_count + 1)] = {q[0], q[1], float(k + 1)};
                    point_count += 2;
                }
            }
        }
    }
}

}  // namespace LTMD_Density_Map
