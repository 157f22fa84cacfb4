// The engine's areas, units and transforms, and its lines, markers, fills, text, bands, graphs,
// error bars and keys.
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Graphics {
namespace {

// Maps data in plot units to device coordinates and draws it on the canvas the Plot points to.
// Update folds area, units and transforms into a scale and offset per axis; the setters call it,
// and To_Device and To_Units rely on its result, so a field written directly leaves the mapping
// stale. The data drawing calls convert their points, deal with those that have no finite place,
// draw clipped to the area and lift the clip again. They share scratch buffers in the Plot, so one
// Plot serves one drawing call at a time.
constexpr double Not_A_Number = std::numeric_limits<double>::quiet_NaN();
// Device coordinates far outside any surface are held here, so that a backend never meets
// numbers it cannot represent.
constexpr double Device_Limit = 1e7;

// A log axis has no place for zero or negative values: they become NaN, which To_Device passes on
// and the drawing calls catch with isfinite.
double Transformed(Transform t, double v) {
    if (t == Transform::Log10) return v > 0 ? std::log10(v) : Not_A_Number;
    return v;
}

double Untransformed(Transform t, double v) { return t == Transform::Log10 ? std::pow(10.0, v) : v; }

// Must run after any change to the canvas, area, units or transforms. Area fractions count up from
// the bottom while device y counts down, so y_scale is negative for rising units. With a height of
// 200, area y from 0.1 to 0.9 and units 0 to 10, bottom is 180, top is 20, y_scale is -16 and
// y_offset 180, so y = 5 lands at 100.
void Update(Plot& plot) {
    // Without a canvas the surface counts as 1 by 1.
    double w = plot.canvas ? plot.canvas->Width() : 1, h = plot.canvas ? plot.canvas->Height() : 1;
    double left = plot.area.x0 * w, right = plot.area.x1 * w;
    double bottom = (1 - plot.area.y0) * h, top = (1 - plot.area.y1) * h;
    double tx0 = Transformed(plot.x_transform, plot.x0), tx1 = Transformed(plot.x_transform, plot.x1);
    double ty0 = Transformed(plot.y_transform, plot.y0), ty1 = Transformed(plot.y_transform, plot.y1);
    plot.x_scale = (right - left) / (tx1 - tx0);
    plot.x_offset = left - plot.x_scale * tx0;
    plot.y_scale = (top - bottom) / (ty1 - ty0);
    plot.y_offset = bottom - plot.y_scale * ty0;
}

// Equal ends are refused because Update divides by their difference. Descending ranges pass and
// give a reversed axis; a log axis needs both ends above zero.
bool Valid_Range(Transform t, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == b) return false;
    if (t == Transform::Log10) return a > 0 && b > 0;
    return true;
}

// Clamping does not remove a NaN, so callers test isfinite first.
double Held(double v) { return std::clamp(v, -Device_Limit, Device_Limit); }

}  // namespace

// The plot keeps a pointer, so the canvas must outlive its use here.
Plot Make_Plot(Canvas& canvas) {
    Plot plot;
    plot.canvas = &canvas;
    Update(plot);
    return plot;
}

// The scales depend on the canvas's size, so they are worked out anew. The same call is needed
// when the current canvas changes size, since Area_Rect reads the size afresh but To_Device does
// not.
void Set_Canvas(Plot& plot, Canvas& canvas) {
    plot.canvas = &canvas;
    Update(plot);
}

// Fractions of the surface; non-finite values count as 0 and the ends are sorted, so an axis is
// reversed through its units, not its area.
void Set_Area(Plot& plot, double x0, double x1, double y0, double y1) {
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    x0 = unit(x0), x1 = unit(x1), y0 = unit(y0), y1 = unit(y1);
    plot.area = {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
    Update(plot);
}

// Both axes are checked before anything is stored, so a refusal leaves the plot as it was.
bool Set_Units(Plot& plot, double x0, double x1, double y0, double y1) {
    if (!Valid_Range(plot.x_transform, x0, x1) || !Valid_Range(plot.y_transform, y0, y1)) return false;
    plot.x0 = x0, plot.x1 = x1, plot.y0 = y0, plot.y1 = y1;
    Update(plot);
    return true;
}

// The new transforms are checked against the units in force. To go from a linear range of -5 to 5
// to a log axis, set a positive range first, or this returns false and changes nothing.
bool Set_Transforms(Plot& plot, Transform x, Transform y) {
    if (!Valid_Range(x, plot.x0, plot.x1) || !Valid_Range(y, plot.y0, plot.y1)) return false;
    plot.x_transform = x, plot.y_transform = y;
    Update(plot);
    return true;
}

Device_Rect Area_Rect(const Plot& plot) {
    double w = plot.canvas ? plot.canvas->Width() : 1, h = plot.canvas ? plot.canvas->Height() : 1;
    return {plot.area.x0 * w, (1 - plot.area.y1) * h, plot.area.x1 * w, (1 - plot.area.y0) * h};
}

Point To_Device(const Plot& plot, double x, double y) {
    return {plot.x_offset + plot.x_scale * Transformed(plot.x_transform, x),
            plot.y_offset + plot.y_scale * Transformed(plot.y_transform, y)};
}

// The inverse of To_Device: the linear step is undone first, then the transform.
void To_Units(const Plot& plot, Point device, double& x, double& y) {
    x = Untransformed(plot.x_transform, (device.x - plot.x_offset) / plot.x_scale);
    y = Untransformed(plot.y_transform, (device.y - plot.y_offset) / plot.y_scale);
}

// Needs a canvas; the drawing calls test for one before they come here.
void Clip_To_Area(Plot& plot) {
    Device_Rect r = Area_Rect(plot);
    plot.canvas->Clip(r.left, r.top, r.right, r.bottom);
}

// Removes the clip altogether; a clip the caller had set before a drawing call is not restored.
void No_Clip(Plot& plot) { plot.canvas->No_Clip(); }

// Turns a fraction of the area's height into device units: 0.02 of an area 400 high is 8.
double Area_Size(const Plot& plot, double fraction) {
    Device_Rect r = Area_Rect(plot);
    return fraction * (r.bottom - r.top);
}

// Thins dense data to at most four points per run within a device column, which keeps the drawn
// extent of the curve. A point without a finite place ends the line, and the next finite one
// starts another; a lone point between two gaps draws nothing. x need not be sorted, since coming
// back to a column just opens a new run.
void Draw_Line(Plot& plot, const double* x, const double* y, std::size_t count) {
    if (!plot.canvas || count < 2) return;
    std::vector<Point>& out = plot.points;
    out.clear();
    Clip_To_Area(plot);
    // The current run of points inside one device column: its first and last points and its
    // extremes, with their indices so that they are drawn in the order they came.
    bool in_run = false;
    double column = 0;
    Point first{}, last{}, low{}, high{};
    std::size_t first_i = 0, last_i = 0, low_i = 0, high_i = 0;
    auto end_run = [&] {
        if (!in_run) return;
        out.push_back(first);
        if (last_i != first_i) {
            // The extremes go out in index order, and one that is also the first or last point is
            // not repeated. Heights 5, 6, 2, 3, 9, 4 in one column leave 5, 2, 9, 4.
            std::size_t a = std::min(low_i, high_i), b = std::max(low_i, high_i);
            const Point& pa = a == low_i ? low : high;
            const Point& pb = b == low_i ? low : high;
            if (a != first_i && a != last_i) out.push_back(pa);
            if (b != a && b != first_i && b != last_i) out.push_back(pb);
            out.push_back(last);
        }
        in_run = false;
    };
    auto end_line = [&] {
        end_run();
        if (out.size() >= 2) plot.canvas->Polyline(out.data(), out.size());
        out.clear();
    };
    for (std::size_t i = 0; i < count; ++i) {
        Point p = To_Device(plot, x[i], y[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            end_line();
            continue;
        }
        p = {Held(p.x), Held(p.y)};
        double c = std::floor(p.x);
        if (in_run && c == column) {
            last = p, last_i = i;
            if (p.y < low.y) low = p, low_i = i;
            if (p.y > high.y) high = p, high_i = i;
        } else {
            end_run();
            in_run = true;
            column = c;
            first = last = low = high = p;
            first_i = last_i = low_i = high_i = i;
        }
    }
    end_line();
    No_Clip(plot);
}

void Draw_Markers(Plot& plot, const double* x, const double* y, std::size_t count, Marker_Kind kind, double size) {
    if (!plot.canvas) return;
    Device_Rect r = Area_Rect(plot);
    double s = Area_Size(plot, size);
    Clip_To_Area(plot);
    for (std::size_t i = 0; i < count; ++i) {
        Point p = To_Device(plot, x[i], y[i]);
        // The margin s keeps markers whose centre lies just outside but whose edge reaches in; the
        // clip trims them. The test is written negated so that a NaN, which fails each comparison,
        // is skipped too.
        if (!(p.x >= r.left - s && p.x <= r.right + s && p.y >= r.top - s && p.y <= r.bottom + s)) continue;
        plot.canvas->Marker(p.x, p.y, kind, s);
    }
    No_Clip(plot);
}

// Corners without a finite place are dropped and their neighbours joined, where Draw_Line would
// break.
void Fill_Polygon(Plot& plot, const double* x, const double* y, std::size_t count) {
    if (!plot.canvas || count < 3) return;
    std::vector<Point>& out = plot.points;
    out.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Point p = To_Device(plot, x[i], y[i]);
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back({Held(p.x), Held(p.y)});
    }
    Clip_To_Area(plot);
    plot.canvas->Polygon(out.data(), out.size());
    No_Clip(plot);
}

void Draw_Ticks(Plot& plot, const double* x, std::size_t count, double y0, double y1) {
    if (!plot.canvas) return;
    std::vector<Point>& out = plot.points;
    out.clear();
    // Only the y of these two points is used; plot.x0 merely supplies an x that is valid on either
    // transform.
    Point a = To_Device(plot, plot.x0, y0), b = To_Device(plot, plot.x0, y1);
    if (!std::isfinite(a.y) || !std::isfinite(b.y)) return;
    for (std::size_t i = 0; i < count; ++i) {
        double px = To_Device(plot, x[i], y0).x;
        if (!std::isfinite(px)) continue;
        px = Held(px);
        out.push_back({px, Held(a.y)});
        out.push_back({px, Held(b.y)});
    }
    Clip_To_Area(plot);
    plot.canvas->Segments(out.data(), out.size());
    No_Clip(plot);
}

namespace {
// Works on a copy, so the caller's style keeps its height as a fraction.
Text_Style Scaled(const Plot& plot, Text_Style style) {
    style.height = Area_Size(plot, style.height);
    return style;
}
}  // namespace

// Sets no clip, so labels may stand outside the area.
void Draw_Text(Plot& plot, double x, double y, const std::string& text, const Text_Style& style) {
    if (!plot.canvas) return;
    Point p = To_Device(plot, x, y);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    plot.canvas->Text(Held(p.x), Held(p.y), text, Scaled(plot, style));
}

// The position is a fraction of the whole surface, with fy = 1 at the top, yet the text height
// still follows the area.
void Draw_Surface_Text(Plot& plot, double fx, double fy, const std::string& text, const Text_Style& style) {
    if (!plot.canvas) return;
    plot.canvas->Text(fx * plot.canvas->Width(), (1 - fy) * plot.canvas->Height(), text, Scaled(plot, style));
}

Band Band_From_Device(const Plot& plot, Point start, Point end) {
    Device_Rect r = Area_Rect(plot);
    // A non-finite coordinate is replaced by the left edge, or the top edge for y, before
    // clamping, because clamping would let a NaN through.
    auto hold_x = [&](double v) { return std::clamp(std::isfinite(v) ? v : r.left, r.left, r.right); };
    auto hold_y = [&](double v) { return std::clamp(std::isfinite(v) ? v : r.top, r.top, r.bottom); };
    Band band;
    band.device = {std::min(hold_x(start.x), hold_x(end.x)), std::min(hold_y(start.y), hold_y(end.y)),
                   std::max(hold_x(start.x), hold_x(end.x)), std::max(hold_y(start.y), hold_y(end.y))};
    double ax, ay, bx, by;
    To_Units(plot, {band.device.left, band.device.bottom}, ax, ay);
    To_Units(plot, {band.device.right, band.device.top}, bx, by);
    // Sorted again in units, since on a reversed axis the left edge holds the larger value.
    band.x0 = std::min(ax, bx), band.x1 = std::max(ax, bx);
    band.y0 = std::min(ay, by), band.y1 = std::max(ay, by);
    return band;
}

// Going through device coordinates holds the band to the area: on units 0 to 10, an x1 of 20 comes
// back as 10.
Band Band_From_Units(const Plot& plot, double x0, double y0, double x1, double y1) {
    return Band_From_Device(plot, To_Device(plot, x0, y0), To_Device(plot, x1, y1));
}

void Draw_Graph(Plot& plot, const double* x, const double* y, std::size_t count, const Graph_Style& style) {
    if (!plot.canvas || count == 0) return;
    plot.canvas->Set_Colour(style.colour);
    plot.canvas->Set_Line(style.line_width, style.line_style);
    switch (style.kind) {
    case Graph_Kind::Line: Draw_Line(plot, x, y, count); break;
    case Graph_Kind::Markers: Draw_Markers(plot, x, y, count, style.marker, style.marker_size); break;
    case Graph_Kind::Line_And_Markers:
        Draw_Line(plot, x, y, count);
        Draw_Markers(plot, x, y, count, style.marker, style.marker_size);
        break;
    case Graph_Kind::Histogram: {
        // Steps: xs in values[0, 2n), ys in values[2n, 4n).
        std::vector<double>& v = plot.values;
        // The steps go in plot.values because Draw_Line clears plot.points. x and y must not point
        // into plot.values, which is overwritten here before they are read.
        v.assign(4 * count, 0.0);
        double* sx = v.data();
        double* sy = v.data() + 2 * count;
        for (std::size_t i = 0; i < count; ++i) {
            // Edges lie midway between neighbours, and the outer ones mirror the nearest half gap:
            // x of 1, 2, 4 gives edges 0.5, 1.5, 3, 5. A single point gets a step one unit wide.
            // Neighbouring steps share an edge, so the line joining them rises vertically.
            double left = count == 1 ? x[i] - 0.5 : i == 0 ? x[0] - (x[1] - x[0]) / 2 : (x[i - 1] + x[i]) / 2;
            double right = count == 1 ? x[i] + 0.5 : i + 1 == count ? x[i] + (x[i] - x[i - 1]) / 2 : (x[i] + x[i + 1]) / 2;
            sx[2 * i] = left, sx[2 * i + 1] = right;
            sy[2 * i] = sy[2 * i + 1] = y[i];
        }
        Draw_Line(plot, sx, sy, 2 * count);
        break;
    }
    }
}

void Draw_Error_Bars(Plot& plot, const double* x, const double* y, const double* error, std::size_t count,
                     Colour colour, double cap) {
    if (!plot.canvas) return;
    std::vector<Point>& out = plot.points;
    out.clear();
    double half = Area_Size(plot, cap) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        double e = std::fabs(error[i]);
        Point lo = To_Device(plot, x[i], y[i] - e), hi = To_Device(plot, x[i], y[i] + e);
        // lo.x and hi.x come from the same x, so one test serves both. A bar whose upper end has
        // no finite place is left out whole.
        if (!std::isfinite(lo.x) || !std::isfinite(hi.y)) continue;
        // For y = 2 and an error of 3 the lower end is -1, so the bar runs down to the area's
        // bottom edge.
        if (!std::isfinite(lo.y)) lo.y = Area_Rect(plot).bottom;  // below a log axis's reach
        lo = {Held(lo.x), Held(lo.y)}, hi = {Held(hi.x), Held(hi.y)};
        // Three segments per bar, six points: the stem, the lower cap and the upper cap.
        out.push_back(lo), out.push_back(hi);
        out.push_back({lo.x - half, lo.y}), out.push_back({lo.x + half, lo.y});
        out.push_back({hi.x - half, hi.y}), out.push_back({hi.x + half, hi.y});
    }
    plot.canvas->Set_Colour(colour);
    plot.canvas->Set_Line(1, Line_Style::Solid);
    Clip_To_Area(plot);
    plot.canvas->Segments(out.data(), out.size());
    No_Clip(plot);
}

void Draw_Key(Plot& plot, const std::vector<Key_Entry>& entries, double fx, double fy, const Text_Style& text) {
    if (!plot.canvas || entries.empty()) return;
    Canvas& c = *plot.canvas;
    Device_Rect r = Area_Rect(plot);
    Text_Style style = Scaled(plot, text);
    // The caller's alignment is overridden, since the rows below place text by its left edge and
    // middle.
    style.align_h = Align_H::Left;
    style.align_v = Align_V::Middle;
    double h = style.height, row = 1.5 * h, sample = 3 * h, pad = 0.5 * h;
    double widest = 0;
    for (const Key_Entry& e : entries) widest = std::max(widest, c.Text_Width(e.text, style));
    double left = r.left + fx * (r.right - r.left), top = r.top + (1 - fy) * (r.bottom - r.top);
    // The last row needs no spacing after it, hence the row - h taken off. With h = 10 and three
    // entries the height is 5 + 45 + 5 - 5 = 50, and the last text, centred at 40, ends one pad
    // above the frame.
    double right = left + pad + sample + pad + widest + pad, bottom = top + pad + row * double(entries.size()) + pad - (row - h);
    c.Set_Colour({255, 255, 255, 255});
    c.Rectangle(left, top, right, bottom, true);
    c.Set_Colour({0, 0, 0, 255});
    c.Set_Line(1, Line_Style::Solid);
    c.Rectangle(left, top, right, bottom, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Graph_Style& g = entries[i].style;
        double y = top + pad + h / 2 + row * double(i);
        double x0 = left + pad, x1 = x0 + sample;
        c.Set_Colour(g.colour);
        c.Set_Line(g.line_width, g.line_style);
        if (g.kind != Graph_Kind::Markers) {
            Point line[2] = {{x0, y}, {x1, y}};
            c.Polyline(line, 2);
        }
        // Sized by the area as in Draw_Markers, so the sample matches the graph.
        if (g.kind == Graph_Kind::Markers || g.kind == Graph_Kind::Line_And_Markers)
            c.Marker((x0 + x1) / 2, y, g.marker, Area_Size(plot, g.marker_size));
        // Back to black, as the sample has left the entry's colour set.
        c.Set_Colour({0, 0, 0, 255});
        c.Text(x1 + pad, y, entries[i].text, style);
    }
}

}  // namespace Graphics
