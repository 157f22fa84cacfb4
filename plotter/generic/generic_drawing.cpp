// The generic graphics data drawn as a graph: the frame, scales, title and legends of the x-y
// plot and the histogram, the curves in their style records, the bars, the polar markers,
// the pie's segments, and the key.
#include "plotter/generic/generic_drawing.hpp"

#include "plotter/generic/generic_data.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/generic/generic_part.hpp"

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr Graphics::Colour Black{0, 0, 0, 255};
constexpr Graphics::Colour Grid_Grey{170, 170, 170, 255};
// Scale ticks as a fraction of the surface's height, and the gap between a text and what it
// labels.
constexpr double Tick_Fraction = 0.012;
constexpr double Gap_Fraction = 0.006;
constexpr int Scale_Intervals = 8;
// Markers' full width as a fraction of the graph area's height.
constexpr double Marker_Fraction = 0.015;
// The limits' start values: any point of a curve replaces them.
constexpr float Huge = 1.0e36f;
// Arcs of the polar grid and of the pie are drawn in steps of at most this many degrees.
constexpr double Arc_Step = 2.0;

enum class Key_Kind { Lines, Bars, Polar, Pie };

// The plot and the buffers of one drawing, kept in the mode's part from one drawing to the next.
using Drawing_State = Generic_Drawing_Buffers;
Drawing_State& State() { return Generic_Part().Drawing; }

int Curve_Count() { return std::clamp(Generic_Part().Generic_Graphics_Data.Generic_Curve_Count, 0, Generic_Max_Curves); }

// V: the largest of all 40 point counts.
int Largest_Point_Count() {
    const auto& counts = Generic_Part().Generic_Graphics_Data.Generic_Point_Count;
    return std::max(0, *std::max_element(counts.begin(), counts.end()));
}

// The points of curve i (from 1) that the table holds: its count, kept inside the table.
int Rows_Of(const Generic_Table& table, int i, int count) {
    if (i < 1 || i > table.curves || table.values.size() < std::size_t(table.points) * std::size_t(table.curves))
        return 0;
    return std::clamp(count, 0, table.points);
}
// Element (p, i) of a table; 0 outside it, as the rows beyond a curve's count hold.
float Value(const Generic_Table& table, int p, int i) {
    if (Rows_Of(table, i, p) != p || p < 1) return 0.0f;
    return table(p, i);
}
int Points_Of_Curve(int i) {
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    const int c = d.Generic_Point_Count[std::size_t(i - 1)];
    return std::min(Rows_Of(d.Generic_X, i, c), Rows_Of(d.Generic_Y, i, c));
}

bool Any(const std::array<bool, Generic_Max_Curves>& flags) {
    return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

const Profile_Style_Row& Style_Of(int i) {
    return Shared_State().Plot_Preferences.Profile_Style[std::size_t(Generic_Style_Record(i) - 1)];
}

int Marker_Index(const Profile_Style_Row& row) { return std::clamp(row.Marker_Type, 1, 8); }
bool Marker_Mode_On(const Profile_Style_Row& row) { return Marker_Modes[std::size_t(Marker_Index(row) - 1)] != 0; }

// The texts are single bytes (Latin-1) as the files hold them; the engine takes UTF-8.
std::string Shown_Text(std::string_view text) {
    return LTMD_Text_Utilities::Latin1_To_Utf8(Trim_Right(text));
}

// A text item: the font (1 to 4), style (1 to 9) and size (thousandths of the area: height
// 2 size / 1000 of the surface) of a text setting, its colour selected on the canvas.
Graphics::Text_Style Text_Item(Drawing_State& s, int font, int style, int size, Packed_Colour colour) {
    static constexpr std::array<const char*, 4> families{"Courier", "Helvetica", "Times", "Symbol"};
    Graphics::Text_Style t;
    t.family = families[std::size_t(std::clamp(font, 1, 4) - 1)];
    t.height = std::max(0.0, double(Font_Height_From_Size(size))) * s.plot.canvas->Height();
    const int bits = Text_Style_Flags[std::size_t(std::clamp(style, 1, int(Text_Style_Flags.size())) - 1)];
    t.bold = (bits & 1) != 0;
    t.italic = (bits & 2) != 0;
    s.plot.canvas->Set_Colour(To_Graphics_Colour(colour));
    return t;
}

// Selects the target, clears it to the background and sets the default units; false without
// a target.
bool Begin(Drawing_State& s) {
    if (Generic_Part().Generic_Target == nullptr) return false;
    Graphics::Set_Canvas(s.plot, *Generic_Part().Generic_Target);
    Graphics::Set_Area(s.plot, 0, 1, 0, 1);
    Graphics::Set_Units(s.plot, 0, 1, 0, 1);
    Graphics::Canvas& c = *Generic_Part().Generic_Target;
    c.No_Clip();
    c.Set_Colour(Generic_Part().Generic_Background);
    c.Rectangle(0, 0, c.Width(), c.Height(), true);
    return true;
}

// The user units of the graph. Limits that make no range (equal, reversed when no point was
// seen, not finite) are refused and the default units 0 to 1 stay.
void Set_Generic_Units(Drawing_State& s, double x0, double x1, double y0, double y1) {
    if (!(x0 < x1) || !(y0 < y1)) return;
    Graphics::Set_Units(s.plot, x0, x1, y0, y1);
}

// A centred square inside the area (fractions left, right, bottom, top of the surface), so
// that circles stay round at any window shape.
void Set_Square_Area(Drawing_State& s, double left, double right, double bottom, double top) {
    const double w = s.plot.canvas->Width(), h = s.plot.canvas->Height();
    const double side = std::min((right - left) * w, (top - bottom) * h);
    const double cx = 0.5 * (left + right), cy = 0.5 * (bottom + top);
    const double hx = w > 0 ? 0.5 * side / w : 0, hy = h > 0 ? 0.5 * side / h : 0;
    Graphics::Set_Area(s.plot, cx - hx, cx + hx, cy - hy, cy + hy);
}

// The horizontal place of a text over the area by its justification letter.
void Place(const Graphics::Device_Rect& r, char letter, double& x, Graphics::Align_H& align) {
    if (letter == 'L') x = r.left, align = Graphics::Align_H::Left;
    else if (letter == 'R') x = r.right, align = Graphics::Align_H::Right;
    else x = 0.5 * (r.left + r.right), align = Graphics::Align_H::Centre;
}

// F5: the title above the graph area.
void Draw_Title(Drawing_State& s) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const char letter = Justification_Letters[std::size_t(std::clamp(g.Title_Position, 1, 4) - 1)];
    const std::string text = Shown_Text(Generic_Part().Generic_Graphics_Data.Generic_Title);
    if (letter == 'N' || text.empty()) return;
    Graphics::Text_Style t = Text_Item(s, g.Title_Font, g.Title_Style, g.Title_Size, g.Title_Colour);
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    double x = 0;
    Place(r, letter, x, t.align_h);
    t.align_v = Graphics::Align_V::Bottom;
    s.plot.canvas->Text(x, r.top - 2 * Gap_Fraction * s.plot.canvas->Height(), text, t);
}

struct Ticks {
    double step = 1;
    std::vector<double> values;
};
Ticks Ticks_Of(double a, double b, int intervals = Scale_Intervals) {
    Ticks t;
    t.step = Graphics::Nice_Step(std::fabs(b - a), intervals);
    if (std::isfinite(t.step) && t.step > 0) t.values = Graphics::Tick_Values(std::min(a, b), std::max(a, b), t.step);
    return t;
}

// F8: the frame of the graph, two pixels wide, in black.
void Draw_Frame(Drawing_State& s) {
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Canvas& c = *s.plot.canvas;
    c.Set_Colour(Black);
    c.Set_Line(2, Graphics::Line_Style::Solid);
    c.Rectangle(r.left, r.top, r.right, r.bottom, false);
    c.Set_Line(1, Graphics::Line_Style::Solid);
}

// F9: the x axis at y = at (held inside the area) with its tick marks and numbers.
void Draw_X_Axis(Drawing_State& s, double at) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Canvas& c = *s.plot.canvas;
    double y = Graphics::To_Device(s.plot, s.plot.x0, at).y;
    y = std::isfinite(y) ? std::clamp(y, r.top, r.bottom) : r.bottom;
    const Graphics::Text_Style t0 = Text_Item(s, g.XScale_Font, g.XScale_Style, g.XScale_Size, g.XScale_Colour);
    const Ticks ticks = Ticks_Of(s.plot.x0, s.plot.x1);
    const double length = Tick_Fraction * c.Height();
    s.points.clear();
    for (const double v : ticks.values) {
        const double x = Graphics::To_Device(s.plot, v, at).x;
        s.points.push_back({x, y});
        s.points.push_back({x, y - length});
    }
    c.Set_Line(1, Graphics::Line_Style::Solid);
    if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    Graphics::Text_Style t = t0;
    t.align_h = Graphics::Align_H::Centre;
    t.align_v = Graphics::Align_V::Top;
    for (const double v : ticks.values)
        c.Text(Graphics::To_Device(s.plot, v, at).x, y + Gap_Fraction * c.Height(), Graphics::Tick_Label(v, ticks.step), t);
}

// F10: the y axis at x = at (held inside the area) with its tick marks and numbers.
void Draw_Y_Axis(Drawing_State& s, double at) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Canvas& c = *s.plot.canvas;
    double x = Graphics::To_Device(s.plot, at, s.plot.y0).x;
    x = std::isfinite(x) ? std::clamp(x, r.left, r.right) : r.left;
    Graphics::Text_Style t = Text_Item(s, g.YScale_Font, g.YScale_Style, g.YScale_Size, g.YScale_Colour);
    const Ticks ticks = Ticks_Of(s.plot.y0, s.plot.y1);
    const double length = Tick_Fraction * c.Height();
    s.points.clear();
    for (const double v : ticks.values) {
        const double y = Graphics::To_Device(s.plot, at, v).y;
        s.points.push_back({x, y});
        s.points.push_back({x + length, y});
    }
    c.Set_Line(1, Graphics::Line_Style::Solid);
    if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    t.align_h = Graphics::Align_H::Right;
    t.align_v = Graphics::Align_V::Middle;
    s.y_numbers_width = 0;
    for (const double v : ticks.values) {
        const std::string label = Graphics::Tick_Label(v, ticks.step);
        c.Text(x - Gap_Fraction * c.Height(), Graphics::To_Device(s.plot, at, v).y, label, t);
        s.y_numbers_width = std::max(s.y_numbers_width, c.Text_Width(label, t));
    }
}

// F6 and F7: the x legend below the x numbers, the y legend beside the y numbers at the top,
// centre or bottom of the frame, horizontal ("V"), reading downwards ("R") or upwards ("9").
void Draw_Legends(Drawing_State& s) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Canvas& c = *s.plot.canvas;
    const double gap = Gap_Fraction * c.Height();

    const char letter = Justification_Letters[std::size_t(std::clamp(g.XLabel_Position, 1, 4) - 1)];
    const std::string x_text = Shown_Text(Generic_Part().Generic_Graphics_Data.Generic_X_Legend);
    if (letter != 'N' && !x_text.empty()) {
        const double numbers = std::max(0.0, double(Font_Height_From_Size(g.XScale_Size))) * c.Height();
        Graphics::Text_Style t = Text_Item(s, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size, g.XLabel_Colour);
        double x = 0;
        Place(r, letter, x, t.align_h);
        t.align_v = Graphics::Align_V::Top;
        c.Text(x, r.bottom + 2 * gap + numbers, x_text, t);
    }

    const std::string_view code =
        Y_Legend_Position_Codes[std::size_t(std::clamp(g.YLabel_Orientation, 1, 10) - 1)];
    const std::string y_text = Shown_Text(Generic_Part().Generic_Graphics_Data.Generic_Y_Legend);
    if (code == "--" || y_text.empty()) return;
    Graphics::Text_Style t = Text_Item(s, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size, g.YLabel_Colour);
    const double x = r.left - 2 * gap - s.y_numbers_width;
    const double y = Graph2d::Aim_Y_Title(r, code, t);
    c.Text(x, y, y_text, t);
}

// F1 to F10 after the limits: the graph area, its units, frame, axes, title and legends.
void Draw_Common_Frame(Drawing_State& s, float xmin, float xmax, float ylow, float yhigh) {
    Graphics::Set_Area(s.plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    Set_Generic_Units(s, xmin, xmax, ylow, yhigh);
    Draw_Frame(s);
    Draw_X_Axis(s, ylow);
    Draw_Y_Axis(s, xmin);
    Draw_Title(s);
    Draw_Legends(s);
}

// Key step: when any curve asks for a key, one entry per data set with the curve names (a pie:
// one per segment, its share in per cent after its name), in the key area.
void Draw_Key(Drawing_State& s, Key_Kind kind, int sets, const std::vector<double>& shares = {}) {
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    if (!Any(d.Generic_Show_Key) || sets < 1) return;
    s.key.resize(std::size_t(sets));
    for (int i = 1; i <= sets; ++i) {
        const Profile_Style_Row& row = Style_Of(i);
        Graphics::Key_Entry& entry = s.key[std::size_t(i - 1)];
        entry.text = Shown_Text(d.Generic_Curve_Name[std::size_t(i - 1)]);
        Graphics::Graph_Style& g = entry.style;
        g = Graphics::Graph_Style{};
        g.marker_size = 0.04;
        switch (kind) {
        case Key_Kind::Lines: {
            const bool markers = (d.Generic_Markers[std::size_t(i - 1)] || d.Generic_Scatter[std::size_t(i - 1)]) &&
                                 Marker_Mode_On(row);
            const bool line = !d.Generic_Scatter[std::size_t(i - 1)] && row.Line_Style >= 0;
            g.kind = line && markers ? Graphics::Graph_Kind::Line_And_Markers
                     : markers       ? Graphics::Graph_Kind::Markers
                                     : Graphics::Graph_Kind::Line;
            g.colour = To_Graphics_Colour(line ? row.Line_Colour : row.Marker_Colour);
            g.line_width = std::max(1, row.Line_Pitch);
            g.line_style = Graph2d_Line_Style(row.Line_Style);
            g.marker = Graph2d::Marker_Of(Marker_Index(row));
            break;
        }
        case Key_Kind::Polar:
            g.kind = Graphics::Graph_Kind::Markers;
            g.colour = To_Graphics_Colour(row.Marker_Colour);
            g.marker = Marker_Mode_On(row) ? Graph2d::Marker_Of(Marker_Index(row)) : Graphics::Marker_Kind::Dot;
            break;
        case Key_Kind::Bars:
        case Key_Kind::Pie:
            g.kind = Graphics::Graph_Kind::Markers;
            g.colour = To_Graphics_Colour(row.Line_Colour);
            g.marker = Graphics::Marker_Kind::Filled_Square;
            break;
        }
        if (kind == Key_Kind::Pie && std::size_t(i - 1) < shares.size())
            entry.text += " " + std::to_string(std::lround(shares[std::size_t(i - 1)])) + "%";
    }
    const Graph2D_Preferences_Record& p = Shared_State().Plot_Preferences.Graph2D_Preferences;
    Graphics::Set_Area(s.plot, Generic_Key_Left, Generic_Key_Right, Generic_Key_Bottom, Generic_Key_Top);
    Graphics::Text_Style t = Text_Item(s, p.Legend_Font, p.Legend_Style, p.Legend_Size, From_Graphics_Colour(Black));
    // The key's texts are sized as fractions of its area's height.
    t.height = std::max(0.0, double(Font_Height_From_Size(p.Legend_Size))) / (Generic_Key_Top - Generic_Key_Bottom);
    Graphics::Draw_Key(s.plot, s.key, 0.0, 1.0, t);
}

// A closed polygon through device points, filled and outlined.
void Fill_And_Outline(Graphics::Canvas& c, const std::vector<Graphics::Point>& points, Graphics::Colour fill) {
    if (points.size() < 3) return;
    c.Set_Colour(fill);
    c.Polygon(points.data(), points.size());
    c.Set_Colour(Black);
    c.Set_Line(1, Graphics::Line_Style::Solid);
    c.Polyline(points.data(), points.size());
    const Graphics::Point closing[2] = {points.back(), points.front()};
    c.Polyline(closing, 2);
}

// A circle about a device centre.
void Circle(Drawing_State& s, Graphics::Point centre, double radius) {
    s.points.clear();
    const int steps = int(std::ceil(360.0 / Arc_Step));
    for (int k = 0; k <= steps; ++k) {
        const double a = 2 * std::numbers::pi * k / steps;
        s.points.push_back({centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)});
    }
    s.plot.canvas->Polyline(s.points.data(), s.points.size());
}

}  // namespace

void Generic_Plot_XY() {
    Drawing_State& s = State();
    if (!Begin(s)) return;
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    const int n = Curve_Count();
    float xmin = Huge, xmax = -Huge, ylow = Huge, yhigh = -Huge;
    for (int i = 1; i <= n; ++i)
        for (int j = 1, m = Points_Of_Curve(i); j <= m; ++j) {
            const float x = d.Generic_X(j, i), y = d.Generic_Y(j, i);
            xmin = std::min(xmin, x), xmax = std::max(xmax, x);
            ylow = std::min(ylow, y), yhigh = std::max(yhigh, y);
        }
    if (Any(d.Generic_Error_Bars)) {
        // Widened by the largest error of the whole table, curves without error bars too.
        float e = 0.0f;
        for (const float v : d.Generic_Error.values) e = std::max(e, std::fabs(v));
        ylow -= e, yhigh += e;
    }
    Draw_Common_Frame(s, xmin, xmax, ylow, yhigh);

    Graphics::Canvas& c = *s.plot.canvas;
    for (int i = 1; i <= n; ++i) {
        const Profile_Style_Row& row = Style_Of(i);
        const int m = Points_Of_Curve(i);
        s.x.resize(std::size_t(m));
        s.y.resize(std::size_t(m));
        for (int j = 1; j <= m; ++j) s.x[std::size_t(j - 1)] = d.Generic_X(j, i), s.y[std::size_t(j - 1)] = d.Generic_Y(j, i);
        const bool scatter = d.Generic_Scatter[std::size_t(i - 1)];
        const bool markers = (d.Generic_Markers[std::size_t(i - 1)] || scatter) && Marker_Mode_On(row);
        if (!scatter && row.Line_Style >= 0) {
            c.Set_Colour(To_Graphics_Colour(row.Line_Colour));
            c.Set_Line(std::max(1, row.Line_Pitch), Graph2d_Line_Style(row.Line_Style));
            Graphics::Draw_Line(s.plot, s.x.data(), s.y.data(), std::size_t(m));
        }
        if (markers) {
            c.Set_Colour(To_Graphics_Colour(row.Marker_Colour));
            c.Set_Line(1, Graphics::Line_Style::Solid);
            Graphics::Draw_Markers(s.plot, s.x.data(), s.y.data(), std::size_t(m), Graph2d::Marker_Of(Marker_Index(row)),
                                   Marker_Fraction);
        }
        if (d.Generic_Error_Bars[std::size_t(i - 1)]) {
            // The third value is the bar's whole length, centred on the point.
            const int rows = std::min(m, Rows_Of(d.Generic_Error, i, m));
            s.e.assign(std::size_t(m), 0.0);
            for (int j = 1; j <= rows; ++j) s.e[std::size_t(j - 1)] = 0.5 * double(d.Generic_Error(j, i));
            Graphics::Draw_Error_Bars(s.plot, s.x.data(), s.y.data(), s.e.data(), std::size_t(m),
                                      To_Graphics_Colour(row.Line_Colour));
        }
    }
    Draw_Key(s, Key_Kind::Lines, n);
}

void Generic_Plot_Histogram() {
    Drawing_State& s = State();
    if (!Begin(s)) return;
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    const int n = Curve_Count();
    // Over the whole tables: the zero rows of shorter curves take part.
    float xmin = Huge, xmax = -Huge, ylow = Huge, yhigh = -Huge;
    for (const float v : d.Generic_X.values) xmin = std::min(xmin, v), xmax = std::max(xmax, v);
    for (const float v : d.Generic_Y.values) ylow = std::min(ylow, v), yhigh = std::max(yhigh, v);
    ylow = std::min(ylow, 0.0f);
    Draw_Common_Frame(s, xmin, xmax, ylow, yhigh);

    // V values per set, in V equal slots across the x range; the sets' bars side by side in
    // each slot, from 0 to the value.
    const int v_count = Largest_Point_Count();
    if (v_count < 1 || n < 1) {
        Draw_Key(s, Key_Kind::Bars, n);
        return;
    }
    Graphics::Canvas& c = *s.plot.canvas;
    const double slot = (s.plot.x1 - s.plot.x0) / v_count, bar = 0.8 * slot / n;
    for (int i = 1; i <= n; ++i) {
        const Graphics::Colour colour = To_Graphics_Colour(Style_Of(i).Line_Colour);
        for (int j = 1; j <= v_count; ++j) {
            const double left = s.plot.x0 + (j - 1) * slot + 0.1 * slot + (i - 1) * bar;
            const double bx[5] = {left, left + bar, left + bar, left, left};
            const double value = Value(d.Generic_Y, j, i);
            const double by[5] = {0.0, 0.0, value, value, 0.0};
            c.Set_Colour(colour);
            Graphics::Fill_Polygon(s.plot, bx, by, 4);
            c.Set_Colour(Black);
            c.Set_Line(1, Graphics::Line_Style::Solid);
            Graphics::Draw_Line(s.plot, bx, by, 5);
        }
    }
    Draw_Key(s, Key_Kind::Bars, n);
}

void Generic_Plot_Polar() {
    Drawing_State& s = State();
    if (!Begin(s)) return;
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    const int n = Curve_Count();
    float r = -Huge;
    for (const float v : d.Generic_X.values) r = std::max(r, v);
    // A largest radius that is not positive is refused: the default radius 1 stays.
    const double radius = std::isfinite(r) && r > 0 ? double(r) : 1.0;
    Set_Square_Area(s, 0.1, 0.8, 0.1, 0.8);
    Graphics::Set_Units(s.plot, -radius, radius, -radius, radius);
    Draw_Title(s);

    // Polar axes: circles at the radius scale's ticks and at the largest radius, spokes every
    // 30 degrees, the radii numbered along the 0-degree spoke and the angles round the edge.
    Graphics::Canvas& c = *s.plot.canvas;
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Point centre = Graphics::To_Device(s.plot, 0, 0);
    const double scale = Graphics::To_Device(s.plot, radius, 0).x - centre.x;
    const Ticks ticks = Ticks_Of(0, radius, 4);
    c.Set_Line(1, Graphics::Line_Style::Dotted);
    c.Set_Colour(Grid_Grey);
    for (const double v : ticks.values)
        if (v > 0 && v < radius) Circle(s, centre, v / radius * scale);
    for (int a = 0; a < 360; a += 30) {
        const double t = a * std::numbers::pi / 180;
        const Graphics::Point spoke[2] = {centre, {centre.x + scale * std::cos(t), centre.y - scale * std::sin(t)}};
        c.Polyline(spoke, 2);
    }
    c.Set_Line(1, Graphics::Line_Style::Solid);
    c.Set_Colour(Black);
    Circle(s, centre, scale);
    Graphics::Text_Style t = Text_Item(s, g.XScale_Font, g.XScale_Style, g.XScale_Size, g.XScale_Colour);
    t.align_h = Graphics::Align_H::Centre;
    t.align_v = Graphics::Align_V::Top;
    const double gap = Gap_Fraction * c.Height();
    for (const double v : ticks.values)
        if (v <= radius) c.Text(centre.x + v / radius * scale, centre.y + gap, Graphics::Tick_Label(v, ticks.step), t);
    t.align_v = Graphics::Align_V::Middle;
    for (int a = 0; a < 360; a += 30) {
        const double u = a * std::numbers::pi / 180, far = scale + 4 * gap;
        t.align_h = std::cos(u) > 0.1 ? Graphics::Align_H::Left : std::cos(u) < -0.1 ? Graphics::Align_H::Right
                                                                                      : Graphics::Align_H::Centre;
        c.Text(centre.x + far * std::cos(u), centre.y - far * std::sin(u), std::to_string(a), t);
    }

    // Each curve as markers: the first number of a point is its radius, the second its angle
    // in degrees.
    for (int i = 1; i <= n; ++i) {
        const Profile_Style_Row& row = Style_Of(i);
        if (!Marker_Mode_On(row)) continue;
        const int m = Points_Of_Curve(i);
        s.x.resize(std::size_t(m));
        s.y.resize(std::size_t(m));
        for (int j = 1; j <= m; ++j) {
            const double rho = d.Generic_X(j, i), theta = double(d.Generic_Y(j, i)) * std::numbers::pi / 180;
            s.x[std::size_t(j - 1)] = rho * std::cos(theta);
            s.y[std::size_t(j - 1)] = rho * std::sin(theta);
        }
        c.Set_Colour(To_Graphics_Colour(row.Marker_Colour));
        c.Set_Line(1, Graphics::Line_Style::Solid);
        Graphics::Draw_Markers(s.plot, s.x.data(), s.y.data(), std::size_t(m), Graph2d::Marker_Of(Marker_Index(row)),
                               Marker_Fraction);
    }
    Draw_Key(s, Key_Kind::Polar, n);
}

void Generic_Plot_PieChart() {
    Drawing_State& s = State();
    if (!Begin(s)) return;
    const Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    const int segments = Rows_Of(d.Generic_Y, 1, d.Generic_Point_Count[0]);
    Set_Square_Area(s, 0.2, 0.8, 0.2, 0.8);
    Graphics::Set_Units(s.plot, -1, 1, -1, 1);
    Draw_Title(s);

    // Segment i spans 360 Y(i) / sum degrees, counter-clockwise from 90 degrees (the top).
    // A segment of no positive value has no share.
    double sum = 0;
    for (int i = 1; i <= segments; ++i) sum += std::max(0.0f, d.Generic_Y(i, 1));
    std::vector<double>& shares = s.e;
    shares.assign(std::size_t(segments), 0.0);
    Graphics::Canvas& c = *s.plot.canvas;
    const Graphics::Point centre = Graphics::To_Device(s.plot, 0, 0);
    const double radius = Graphics::To_Device(s.plot, 1, 0).x - centre.x;
    double start = 90.0;
    for (int i = 1; i <= segments && sum > 0; ++i) {
        const double value = std::max(0.0f, d.Generic_Y(i, 1));
        if (!(value > 0)) continue;
        shares[std::size_t(i - 1)] = 100.0 * value / sum;
        const double span = 360.0 * value / sum;
        const int steps = std::max(1, int(std::ceil(span / Arc_Step)));
        s.points.clear();
        s.points.push_back(centre);
        for (int k = 0; k <= steps; ++k) {
            const double a = (start + span * k / steps) * std::numbers::pi / 180;
            s.points.push_back({centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)});
        }
        Fill_And_Outline(c, s.points, To_Graphics_Colour(Style_Of(i).Line_Colour));
        start += span;
    }
    Draw_Key(s, Key_Kind::Pie, segments, shares);
}

}  // namespace Plotter
