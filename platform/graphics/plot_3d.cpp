// 3D boxes and surfaces projected orthographically into an area, hidden parts removed by
// drawing from the farthest facet to the nearest (the painter's order).
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Graphics {
namespace {

// Points are first scaled to a cube running from -1 to 1 on each axis, then turned into the eye's
// frame by dot products, then scaled and shifted onto the canvas. Fit derives that last step from
// the view and the area alone, so one Projection serves every point of a drawing and the two
// drawing routines compute it once. Depth is measured in the same cube. Nothing here tests
// visibility per pixel: the box picks a line style for its hidden edges, and the surface relies on
// later polygons covering earlier ones.
constexpr double Degree = 3.14159265358979323846 / 180;

// The eye's frame: right and up on the screen, toward the eye along the line of sight.
struct Frame {
    double r[3], u[3], d[3];
};

// The three vectors are perpendicular and of unit length, so a dot product with each gives a
// screen coordinate or depth without distortion. With azimuth 0 and elevation 0 they are (0,1,0),
// (0,0,1) and (1,0,0): the eye sits on the x axis, y runs right and z runs up.
Frame Eye(const View_3D& view) {
    double a = view.azimuth * Degree, e = view.elevation * Degree;
    return {{-std::sin(a), std::cos(a), 0},
            {-std::sin(e) * std::cos(a), -std::sin(e) * std::sin(a), std::cos(e)},
            {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)}};
}

// A point of the box in -1..1 on each axis.
void Normalised(const Box_3D& b, double x, double y, double z, double p[3]) {
    // An empty range maps to 0, the middle of the cube, instead of dividing by zero. Nothing is
    // clamped: in a range of 0..10, 7.5 gives 0.5 and 15 gives 2, which lands outside the box.
    auto n = [](double v, double lo, double hi) { return hi != lo ? 2 * (v - lo) / (hi - lo) - 1 : 0.0; };
    p[0] = n(x, b.x0, b.x1), p[1] = n(y, b.y0, b.y1), p[2] = n(z, b.z0, b.z1);
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The projection of one view into the area: the box's eight corners fit it, centred.
struct Projection {
    Frame frame;
    double scale, cx, cy, sx0, sy0;
};

Projection Fit(const Plot& plot, const View_3D& view) {
    Projection p{Eye(view), 1, 0, 0, 0, 0};
    double lo_x = 1e300, hi_x = -1e300, lo_y = 1e300, hi_y = -1e300;
    for (int k = 0; k < 8; ++k) {
        double c[3] = {k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0};
        double sx = Dot(c, p.frame.r), sy = Dot(c, p.frame.u);
        lo_x = std::min(lo_x, sx), hi_x = std::max(hi_x, sx), lo_y = std::min(lo_y, sy), hi_y = std::max(hi_y, sy);
    }
    Device_Rect r = Area_Rect(plot);
    double w = std::max(hi_x - lo_x, 1e-12), h = std::max(hi_y - lo_y, 1e-12);
    // The smaller ratio makes both directions fit while keeping one scale for the two. Seen along
    // the x axis the corners span 2 by 2, so an area of 400 by 300 gives min(200, 150) = 150.
    p.scale = std::min((r.right - r.left) / w, (r.bottom - r.top) / h);
    p.cx = (r.left + r.right) / 2, p.cy = (r.top + r.bottom) / 2;
    p.sx0 = (lo_x + hi_x) / 2, p.sy0 = (lo_y + hi_y) / 2;
    return p;
}

Point Apply(const Projection& p, const Box_3D& box, double x, double y, double z) {
    double n[3];
    Normalised(box, x, y, z, n);
    // The vertical term is subtracted because device y grows downwards while the frame's up vector
    // points up.
    return {p.cx + p.scale * (Dot(n, p.frame.r) - p.sx0), p.cy - p.scale * (Dot(n, p.frame.u) - p.sy0)};
}

}  // namespace

Point Project_3D(const Plot& plot, const View_3D& view, const Box_3D& box, double x, double y, double z) {
    return Apply(Fit(plot, view), box, x, y, z);
}

double Depth_3D(const View_3D& view, const Box_3D& box, double x, double y, double z) {
    double n[3];
    Normalised(box, x, y, z, n);
    return Dot(n, Eye(view).d);
}

void Draw_Box_3D(Plot& plot, const View_3D& view, const Box_3D& box, Colour colour) {
    if (!plot.canvas) return;
    Projection p = Fit(plot, view);
    auto corner = [&](int k, double out[3]) {
        // The bits of k choose the upper bound on x (1), y (2) and z (4), so corner 5 is (x1, y0,
        // z1).
        out[0] = k & 1 ? box.x1 : box.x0, out[1] = k & 2 ? box.y1 : box.y0, out[2] = k & 4 ? box.z1 : box.z0;
    };
    // The corner farthest from the eye: its three edges are hidden behind the box.
    int far = 0;
    double far_depth = 1e300;
    for (int k = 0; k < 8; ++k) {
        double c[3];
        corner(k, c);
        double d = Depth_3D(view, box, c[0], c[1], c[2]);
        if (d < far_depth) far_depth = d, far = k;
    }
    plot.canvas->Set_Colour(colour);
    // Dotted edges go first so that solid ones are drawn over them where they cross.
    for (int pass = 0; pass < 2; ++pass) {
        plot.canvas->Set_Line(1, pass == 0 ? Line_Style::Dotted : Line_Style::Solid);
        for (int k = 0; k < 8; ++k)
            for (int bit : {1, 2, 4}) {
                // An edge joins two corners that differ in one bit. Taking it only from the end
                // where the bit is clear visits each of the twelve edges once per pass.
                if (k & bit) continue;
                int m = k | bit;
                bool hidden = k == far || m == far;
                if (hidden != (pass == 0)) continue;
                double a[3], b[3];
                corner(k, a), corner(m, b);
                Point line[2] = {Apply(p, box, a[0], a[1], a[2]), Apply(p, box, b[0], b[1], b[2])};
                plot.canvas->Polyline(line, 2);
            }
    }
}

void Draw_Surface_3D(Plot& plot, const View_3D& view, const Box_3D& box, const Grid& grid, Colour line, Colour fill) {
    // The lambdas below index the values unchecked and divide by nx - 1 and ny - 1, so this test
    // has to come first.
    if (!plot.canvas || grid.nx < 2 || grid.ny < 2 || grid.values.size() < std::size_t(grid.nx) * std::size_t(grid.ny))
        return;
    Projection p = Fit(plot, view);
    const int nx = grid.nx, ny = grid.ny;
    auto gx = [&](int i) { return grid.x0 + i * (grid.x1 - grid.x0) / (nx - 1); };
    auto gy = [&](int j) { return grid.y0 + j * (grid.y1 - grid.y0) / (ny - 1); };
    auto gz = [&](int i, int j) { return grid.values[std::size_t(j) * std::size_t(nx) + std::size_t(i)]; };
    std::size_t cells = std::size_t(nx - 1) * std::size_t(ny - 1);
    std::vector<double> depth(cells);
    std::vector<std::size_t> order(cells);
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            std::size_t c = std::size_t(j) * std::size_t(nx - 1) + std::size_t(i);
            double x = (gx(i) + gx(i + 1)) / 2, y = (gy(j) + gy(j + 1)) / 2;
            double z = (gz(i, j) + gz(i + 1, j) + gz(i + 1, j + 1) + gz(i, j + 1)) / 4;
            depth[c] = Depth_3D(view, box, x, y, z);
        }
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
    plot.canvas->Set_Line(1, Line_Style::Solid);
    for (std::size_t c : order) {
        // When the box has height, a NaN or infinite corner value passes through the mean into the
        // depth, and the cell is left as a hole.
        if (!std::isfinite(depth[c])) continue;
        // This undoes the numbering used when depth was filled: with nx = 4 there are three cells
        // to a row, so cell 7 is i = 1, j = 2.
        int i = int(c % std::size_t(nx - 1)), j = int(c / std::size_t(nx - 1));
        Point q[5] = {Apply(p, box, gx(i), gy(j), gz(i, j)), Apply(p, box, gx(i + 1), gy(j), gz(i + 1, j)),
                      Apply(p, box, gx(i + 1), gy(j + 1), gz(i + 1, j + 1)), Apply(p, box, gx(i), gy(j + 1), gz(i, j + 1))};
        // Polygon takes the four corners, while the outline needs the first one repeated to draw
        // its last side. Each outline follows its own fill at once, so that nearer facets cover it
        // too.
        q[4] = q[0];
        plot.canvas->Set_Colour(fill);
        plot.canvas->Polygon(q, 4);
        plot.canvas->Set_Colour(line);
        plot.canvas->Polyline(q, 5);
    }
}

}  // namespace Graphics
