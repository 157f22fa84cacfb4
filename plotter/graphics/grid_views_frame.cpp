// The grid views' shared steps: their plot and buffers, texts in the kit's fonts, the affine
// projection of a 3-D box and the axes drawn along its edges.
#include "library/maths/text_state.hpp"
#include "plotter/graphics/grid_views_draw.hpp"
#include "plotter/graphics/graphics_part.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Plotter::Grid_Views {
namespace {

// Turns a 3-D box into picture coordinates and draws labelled axes along its edges, using one plot
// and one set of buffers shared by the grid views. Begin has to run first, since it attaches the
// canvas and plot area that the projection and the axis drawing read. Make_Projector then reduces
// the view to an origin and three steps, Axis_Edges picks the edges by depth and picture position,
// and Draw_Axis_3D places ticks, numbers and title along each. A projector keeps no link to the
// plot or view, so it must be rebuilt when either changes.
constexpr std::array<const char*, 4> Families{"Courier", "Helvetica", "Times", "Symbol"};
// Ticks and the gap between a number and its tick, as fractions of the canvas height.
constexpr double Tick_Fraction = 0.01;
// Used twice: between a tick and its number, and again between the numbers and the title.
constexpr double Gap_Fraction = 0.006;
constexpr int Axis_Intervals = 6;

// Moves a by f times b; with a unit vector as b, f is a distance in device units.
Graphics::Point Add(Graphics::Point a, Graphics::Point b, double f) { return {a.x + f * b.x, a.y + f * b.y}; }

}  // namespace

State& The_State() { return Graphics_Part().Grid_View_Buffers; }

// Out-of-range codes are clamped, not rejected: font 0 gives Courier, font 7 gives Symbol. A
// negative height becomes 0. Angle and alignment keep their defaults for the caller to set.
Graphics::Text_Style Text_Of(int font, int style, double height) {
    Graphics::Text_Style t;
    t.family = Families[std::clamp(font, 1, 4) - 1];
    t.height = std::max(0.0, height);
    const int flags = Text_Style_Flags[std::clamp(style, 1, static_cast<int>(Text_Style_Flags.size())) - 1];
    t.bold = (flags & 1) != 0;
    t.italic = (flags & 2) != 0;
    return t;
}

Graphics::Text_Style Kit_Font(int kit_font, double height_fraction, const Graphics::Canvas& canvas) {
    return Text_Of(std::clamp(kit_font - 100, 1, 4), 1, height_fraction * canvas.Height());
}

std::string Utf8_Of(const std::string& text) {
    return LTMD_Text_Utilities::Latin1_To_Utf8(text);
}

void Begin(State& s, Graphics::Canvas& canvas) {
    // The plot is made once, while it has no canvas; later drawings keep it and only rebind canvas
    // and area.
    if (s.plot.canvas == nullptr) s.plot = Graphics::Make_Plot(canvas);
    Graphics::Set_Canvas(s.plot, canvas);
    Graphics::Set_Area(s.plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
}

// Projects four corners: the box's origin and the far end of each edge leaving it. Each step
// therefore spans a whole edge, and a fraction of 1 lands on the opposite face.
Projector Make_Projector(const Graphics::Plot& plot, const Graphics::View_3D& view, const Graphics::Box_3D& box) {
    Projector p;
    p.box = box;
    p.origin = Graphics::Project_3D(plot, view, box, box.x0, box.y0, box.z0);
    const Graphics::Point px = Graphics::Project_3D(plot, view, box, box.x1, box.y0, box.z0);
    const Graphics::Point py = Graphics::Project_3D(plot, view, box, box.x0, box.y1, box.z0);
    const Graphics::Point pz = Graphics::Project_3D(plot, view, box, box.x0, box.y0, box.z1);
    p.step_x = {px.x - p.origin.x, px.y - p.origin.y};
    p.step_y = {py.x - p.origin.x, py.y - p.origin.y};
    p.step_z = {pz.x - p.origin.x, pz.y - p.origin.y};
    p.depth0 = Graphics::Depth_3D(view, box, box.x0, box.y0, box.z0);
    p.depth_x = Graphics::Depth_3D(view, box, box.x1, box.y0, box.z0) - p.depth0;
    p.depth_y = Graphics::Depth_3D(view, box, box.x0, box.y1, box.z0) - p.depth0;
    p.depth_z = Graphics::Depth_3D(view, box, box.x0, box.y0, box.z1) - p.depth0;
    return p;
}

namespace {
// Fractions of the box along its three axes (a flat axis counts as its middle).
void Fractions(const Graphics::Box_3D& b, double x, double y, double z, double& fx, double& fy, double& fz) {
    // Not clamped, so values outside the box project outside it. The test avoids dividing by zero;
    // on a flat axis both corners coincide, so its step is zero and the 0.5 shifts nothing.
    auto f = [](double v, double lo, double hi) { return hi != lo ? (v - lo) / (hi - lo) : 0.5; };
    fx = f(x, b.x0, b.x1), fy = f(y, b.y0, b.y1), fz = f(z, b.z0, b.z1);
}
}  // namespace

Graphics::Point Project(const Projector& p, double x, double y, double z) {
    double fx = 0, fy = 0, fz = 0;
    Fractions(p.box, x, y, z, fx, fy, fz);
    return {p.origin.x + fx * p.step_x.x + fy * p.step_y.x + fz * p.step_z.x,
            p.origin.y + fx * p.step_x.y + fy * p.step_y.y + fz * p.step_z.y};
}

double Depth(const Projector& p, double x, double y, double z) {
    double fx = 0, fy = 0, fz = 0;
    Fractions(p.box, x, y, z, fx, fy, fz);
    return p.depth0 + fx * p.depth_x + fy * p.depth_y + fz * p.depth_z;
}

// Fills only the end points a and b; range, title and number settings remain the caller's. Because
// depth is affine, comparing two corners settles which whole edge is nearer. Equal depths choose
// the y0 or x0 side.
void Axis_Edges(const Projector& p, Axis_3D& x, Axis_3D& y, Axis_3D& z) {
    const Graphics::Box_3D& b = p.box;
    // The x axis on the bottom edge at the y end nearer the eye, the y axis at the nearer x end.
    const double y_near = Depth(p, b.x0, b.y1, b.z0) > Depth(p, b.x0, b.y0, b.z0) ? b.y1 : b.y0;
    const double x_near = Depth(p, b.x1, b.y0, b.z0) > Depth(p, b.x0, b.y0, b.z0) ? b.x1 : b.x0;
    x.a[0] = b.x0, x.a[1] = y_near, x.a[2] = b.z0;
    x.b[0] = b.x1, x.b[1] = y_near, x.b[2] = b.z0;
    y.a[0] = x_near, y.a[1] = b.y0, y.a[2] = b.z0;
    y.b[0] = x_near, y.b[1] = b.y1, y.b[2] = b.z0;
    // The z axis on the vertical edge that lies leftmost in the picture.
    double best = 1e300;
    for (const double cx : {b.x0, b.x1})
        for (const double cy : {b.y0, b.y1}) {
            // The bottom corners suffice: going up to z1 shifts all four by the same step.
            const double left = Project(p, cx, cy, b.z0).x;
            // The tolerance keeps the first corner visited when two project to the same x, so
            // rounding noise does not decide between them.
            if (left < best - 1e-9) {
                best = left;
                z.a[0] = z.b[0] = cx, z.a[1] = z.b[1] = cy;
            }
        }
    z.a[2] = b.z0, z.b[2] = b.z1;
}

void Draw_Axis_3D(State& s, const Projector& p, const Axis_3D& axis, const Graphics::Text_Style& numbers,
                  const Graphics::Text_Style& title, Graphics::Colour colour) {
    Graphics::Canvas& c = *s.plot.canvas;
    const Graphics::Box_3D& b = p.box;
    const Graphics::Point a = Project(p, axis.a[0], axis.a[1], axis.a[2]);
    const Graphics::Point e = Project(p, axis.b[0], axis.b[1], axis.b[2]);
    // Outward: from the picture of the box's centre to the edge's middle.
    const Graphics::Point centre = Project(p, 0.5 * (b.x0 + b.x1), 0.5 * (b.y0 + b.y1), 0.5 * (b.z0 + b.z1));
    Graphics::Point out{0.5 * (a.x + e.x) - centre.x, 0.5 * (a.y + e.y) - centre.y};
    const double length = std::hypot(out.x, out.y);
    // An edge whose middle falls on the projected centre has no outward direction, so a fixed one
    // avoids dividing by zero.
    out = length > 1e-9 ? Graphics::Point{out.x / length, out.y / length} : Graphics::Point{0, 1};
    const double tick = Tick_Fraction * c.Height(), gap = Gap_Fraction * c.Height();

    Graphics::Text_Style t = numbers;
    t.angle = axis.number_angle;
    // Anchors the text on its side facing the box, so it grows away from the edge. As out has
    // length 1, at least one component passes 0.3: (0.8, 0.6) gives Left and Top, (0.1, 0.99)
    // gives Centre and Top.
    t.align_h = out.x < -0.3 ? Graphics::Align_H::Right : out.x > 0.3 ? Graphics::Align_H::Left : Graphics::Align_H::Centre;
    t.align_v = out.y > 0.3 ? Graphics::Align_V::Top : out.y < -0.3 ? Graphics::Align_V::Bottom : Graphics::Align_V::Middle;
    c.Set_Colour(colour);
    c.Set_Line(1, Graphics::Line_Style::Solid);
    // How far the axis furniture extends from the edge; without numbers the title still clears the
    // ticks.
    double reach = tick + gap;
    // An empty, reversed, NaN or infinite range draws no ticks or numbers, but the title below is
    // still placed.
    if (axis.hi > axis.lo && std::isfinite(axis.hi - axis.lo)) {
        const double step = Graphics::Nice_Step(axis.hi - axis.lo, Axis_Intervals);
        // Overwrites the shared buffer, so a caller must not keep its own points there across this
        // call.
        s.points.clear();
        for (const double v : Graphics::Tick_Values(axis.lo, axis.hi, step)) {
            // For lo 10, hi 30 and v 15 this is 0.25, a quarter of the way from a to e;
            // interpolating in the picture is exact because the projection is affine.
            const double f = (v - axis.lo) / (axis.hi - axis.lo);
            const Graphics::Point at{a.x + f * (e.x - a.x), a.y + f * (e.y - a.y)};
            s.points.push_back(at);
            s.points.push_back(Add(at, out, tick));
            if (!axis.numbers) continue;
            const std::string label = Graphics::Tick_Label(v, step);
            const Graphics::Point place = Add(at, out, tick + gap);
            c.Text(place.x, place.y, label, t);
            // Estimates the label's extent along out and keeps the largest. With out (0.6, 0.8),
            // width 50 and height 10 it adds 30 + 8 = 38 beyond tick and gap.
            reach = std::max(reach, tick + gap + std::abs(out.x) * c.Text_Width(label, t) + std::abs(out.y) * t.height);
        }
        if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    }
    if (axis.title.empty()) return;
    Graphics::Text_Style tt = title;
    tt.align_h = t.align_h;
    tt.align_v = t.align_v;
    const Graphics::Point at{a.x + axis.title_at * (e.x - a.x), a.y + axis.title_at * (e.y - a.y)};
    // On a canvas 1000 high without numbers, reach is 10 + 6 = 16; a title of height 20 then sits
    // 16 + 6 + 6 = 28 from the edge.
    const Graphics::Point place = Add(at, out, reach + gap + 0.3 * tt.height);
    c.Text(place.x, place.y, Utf8_Of(axis.title), tt);
}

}  // namespace Plotter::Grid_Views
