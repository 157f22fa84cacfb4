// Contour lines by marching squares and filled contours by clipping the grid's triangles to
// each band, on a regular grid of values.
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Graphics {
namespace {

// Both kinds of contour walk the grid cell by cell and leave out a cell with a non-finite corner.
// Lines are built in units as separate segments, interpolated linearly along cell edges, and
// mapped to the canvas afterwards. Filled bands paint a cell whole when its corners share a band;
// otherwise they split it into two triangles and clip each to the bands it meets. This check
// guards every public routine here, since values are indexed without bounds checks and the
// coordinate formulas divide by nx - 1 and ny - 1.
bool Usable(const Grid& g) {
    return g.nx >= 2 && g.ny >= 2 && g.values.size() >= std::size_t(g.nx) * std::size_t(g.ny);
}

// The index may be fractional, which is how crossings between grid points are placed: with nx = 5
// over 0..8, i = 1.5 gives 3.
double Grid_X(const Grid& g, double i) { return g.x0 + i * (g.x1 - g.x0) / (g.nx - 1); }
double Grid_Y(const Grid& g, double j) { return g.y0 + j * (g.y1 - g.y0) / (g.ny - 1); }

// A vertex of a piece of the plane with the field's value there.
struct Vertex {
    double x, y, v;
};

// Sutherland-Hodgman against v >= bound (keep_above) or v < bound, the field linear along edges.
int Clip(const Vertex* in, int n, Vertex* out, double bound, bool keep_above) {
    // Clipping a convex piece against one bound adds at most one vertex, so out needs room for n +
    // 1 and must not overlap in.
    int m = 0;
    // A vertex exactly on the bound belongs to the upper side only, in step with band_of, so
    // adjoining bands do not both claim it.
    auto inside = [&](const Vertex& p) { return keep_above ? p.v >= bound : p.v < bound; };
    for (int k = 0; k < n; ++k) {
        const Vertex& a = in[k];
        const Vertex& b = in[(k + 1) % n];
        bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) {
            // One end is inside and the other is not, so the values differ and the divisor is not
            // zero. For values 2 and 6 and a bound of 3, t is 0.25. An infinite bound never gets
            // here, as finite values all lie on its inner side.
            double t = (bound - a.v) / (b.v - a.v);
            out[m++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), bound};
        }
    }
    return m;
}

}  // namespace

void Contour_Segments(const Grid& grid, double level, std::vector<Segment>& out) {
    if (!Usable(grid) || !std::isfinite(level)) return;
    const int nx = grid.nx;
    auto value = [&](int i, int j) { return grid.values[std::size_t(j) * std::size_t(nx) + std::size_t(i)]; };
    for (int j = 0; j + 1 < grid.ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            double v00 = value(i, j), v10 = value(i + 1, j), v11 = value(i + 1, j + 1), v01 = value(i, j + 1);
            if (!std::isfinite(v00) || !std::isfinite(v10) || !std::isfinite(v11) || !std::isfinite(v01)) continue;
            // A corner equal to the level counts as above, so a flat cell at the level gives 15
            // and no line. With level 5 and v00 = 7, v10 = 3, v11 = 2, v01 = 4 the index is 1, and
            // the segment runs from 2/3 up the left edge to the middle of the bottom one.
            int index = (v00 >= level ? 1 : 0) | (v10 >= level ? 2 : 0) | (v11 >= level ? 4 : 0) | (v01 >= level ? 8 : 0);
            if (index == 0 || index == 15) continue;
            // The crossing on each edge: 0 bottom (00-10), 1 right (10-11), 2 top (01-11), 3 left (00-01).
            auto cross = [&](int edge, double& x, double& y) {
                double a, b, t;
                // Edges are interpolated left to right or bottom to top whichever cell asks, so
                // neighbouring cells compute the same point on a shared edge and their segments
                // meet. Only edges whose ends lie on different sides of the level may be passed,
                // or the divisor could be zero.
                switch (edge) {
                case 0: a = v00, b = v10, t = (level - a) / (b - a); x = Grid_X(grid, i + t), y = Grid_Y(grid, j); break;
                case 1: a = v10, b = v11, t = (level - a) / (b - a); x = Grid_X(grid, i + 1), y = Grid_Y(grid, j + t); break;
                case 2: a = v01, b = v11, t = (level - a) / (b - a); x = Grid_X(grid, i + t), y = Grid_Y(grid, j + 1); break;
                default: a = v00, b = v01, t = (level - a) / (b - a); x = Grid_X(grid, i), y = Grid_Y(grid, j + t); break;
                }
            };
            auto add = [&](int e0, int e1) {
                Segment s{};
                cross(e0, s.x0, s.y0);
                cross(e1, s.x1, s.y1);
                out.push_back(s);
            };
            // This matters only for the two saddles. With 9 at 00 and 11, 3 at the others and
            // level 5, the mean 6 is above, so the high corners stay joined and the lines cut off
            // 10 and 01. At level 7 they cut off 00 and 11 instead.
            bool centre_above = (v00 + v10 + v11 + v01) / 4 >= level;
            // An index and its complement share a case, because swapping the high and low sides
            // leaves the line where it is.
            switch (index) {
            case 1: case 14: add(3, 0); break;
            case 2: case 13: add(0, 1); break;
            case 3: case 12: add(3, 1); break;
            case 4: case 11: add(1, 2); break;
            case 6: case 9: add(0, 2); break;
            case 7: case 8: add(3, 2); break;
            case 5:  // 00 and 11 above
                if (centre_above) add(0, 1), add(2, 3);
                else add(3, 0), add(1, 2);
                break;
            case 10:  // 10 and 01 above
                if (centre_above) add(3, 0), add(1, 2);
                else add(0, 1), add(2, 3);
                break;
            default: break;
            }
        }
    }
}

void Draw_Contours(Plot& plot, const Grid& grid, const std::vector<double>& levels, const Graph_Style& style) {
    if (!plot.canvas || !Usable(grid)) return;
    std::vector<Segment> segments;
    for (double level : levels) Contour_Segments(grid, level, segments);
    std::vector<Point>& out = plot.points;
    out.clear();
    for (const Segment& s : segments) {
        Point a = To_Device(plot, s.x0, s.y0), b = To_Device(plot, s.x1, s.y1);
        // Segments reads the points in pairs, so both ends are added or neither; a single one
        // would shift the pairing of all that follow.
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))
            out.push_back(a), out.push_back(b);
    }
    plot.canvas->Set_Colour(style.colour);
    plot.canvas->Set_Line(style.line_width, style.line_style);
    Clip_To_Area(plot);
    plot.canvas->Segments(out.data(), out.size());
    No_Clip(plot);
}

void Draw_Filled_Contours(Plot& plot, const Grid& grid, const std::vector<double>& levels,
                          const std::vector<Colour>& colours) {
    // The levels must be sorted for the binary search in band_of. Equal neighbours are allowed and
    // simply make a band that receives no area.
    if (!plot.canvas || !Usable(grid) || colours.size() != levels.size() + 1 || !std::is_sorted(levels.begin(), levels.end()))
        return;
    Canvas& c = *plot.canvas;
    const double infinity = std::numeric_limits<double>::infinity();
    const std::size_t bands = colours.size();
    auto band_of = [&](double v) {
        // The band is the number of levels not above v: with levels 1, 2, 3, a value of 0.5 gives
        // 0, 2 gives 2 and 9 gives 3, the last colour.
        return std::size_t(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
    };
    auto value = [&](int i, int j) { return grid.values[std::size_t(j) * std::size_t(grid.nx) + std::size_t(i)]; };
    // This starts one past the last band, so the first piece painted always sets its colour.
    std::size_t current = bands;  // the colour set last
    auto fill = [&](const Vertex* p, int n, std::size_t band) {
        Point d[8];
        for (int k = 0; k < n; ++k) d[k] = To_Device(plot, p[k].x, p[k].y);
        // A piece with any vertex the axes cannot show, such as x <= 0 on a log axis, is dropped
        // whole. The test precedes the colour change, so current still matches the canvas.
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(d[k].x) || !std::isfinite(d[k].y)) return;
        if (band != current) c.Set_Colour(colours[band]), current = band;
        c.Polygon(d, std::size_t(n));
    };
    // The early return lies above this line, so the clip is always undone at the end.
    Clip_To_Area(plot);
    for (int j = 0; j + 1 < grid.ny; ++j) {
        for (int i = 0; i + 1 < grid.nx; ++i) {
            Vertex q[4] = {{Grid_X(grid, i), Grid_Y(grid, j), value(i, j)},
                           {Grid_X(grid, i + 1), Grid_Y(grid, j), value(i + 1, j)},
                           {Grid_X(grid, i + 1), Grid_Y(grid, j + 1), value(i + 1, j + 1)},
                           {Grid_X(grid, i), Grid_Y(grid, j + 1), value(i, j + 1)}};
            if (!std::isfinite(q[0].v) || !std::isfinite(q[1].v) || !std::isfinite(q[2].v) || !std::isfinite(q[3].v)) continue;
            std::size_t b0 = band_of(q[0].v);
            // Interpolated values stay between those of the corners, so a cell whose corners share
            // a band cannot leave it and needs no clipping.
            if (band_of(q[1].v) == b0 && band_of(q[2].v) == b0 && band_of(q[3].v) == b0) {
                fill(q, 4, b0);  // the whole cell in one band
                continue;
            }
            // Two triangles over which the field is linear, each clipped to every band it meets.
            Vertex triangles[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            for (auto& t : triangles) {
                double lo = std::min({t[0].v, t[1].v, t[2].v}), hi = std::max({t[0].v, t[1].v, t[2].v});
                // With levels 1, 2, 3 and corners 0.5, 1.5 and 2.5, this visits bands 0, 1 and 2.
                for (std::size_t band = band_of(lo); band <= band_of(hi) && band < bands; ++band) {
                    double below = band == 0 ? -infinity : levels[band - 1];
                    double above = band == levels.size() ? infinity : levels[band];
                    // A triangle grows to at most four vertices after the first clip and five
                    // after the second, within these arrays and the one in fill.
                    Vertex a[8], b[8];
                    int n = Clip(t, 3, a, below, true);
                    n = n >= 3 ? Clip(a, n, b, above, false) : 0;
                    if (n >= 3) fill(b, n, band);
                }
            }
        }
    }
    No_Clip(plot);
}

}  // namespace Graphics
