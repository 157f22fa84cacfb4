// The 2-D plot's texts and furniture: the title, the scales, the mask over negative numbers,
// the axis titles, the centre target, the frame and the legend.
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace Plotter::Graph2d {

using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr Graphics::Colour Black{0, 0, 0, 255};
// Scale ticks as a fraction of the window's height, and the gap between a text and what it
// labels.
constexpr double Tick_Fraction = 0.012;
constexpr double Gap_Fraction = 0.006;
// At most this many intervals on a scale.
constexpr int Scale_Intervals = 8;

// A text of the style tables: font 1 to 4 (Courier, Helvetica/Arial, Times Roman, Symbol),
// style 1 to 9 (bold and italic as the style's flags say; the engine draws no underline or
// opaque box), size in thousandths of the window (its height 2 size / 1000).
Graphics::Text_Style Text_Of(const State& s, int font, int style, int size) {
    static constexpr std::array<const char*, 4> families{"Courier", "Helvetica", "Times", "Symbol"};
    Graphics::Text_Style t;
    t.family = families[std::clamp(font, 1, 4) - 1];
    t.height = std::max(0.0, double(Font_Height_From_Size(size))) * s.height;
    const int flags = Text_Style_Flags[std::clamp(style, 1, int(Text_Style_Flags.size())) - 1];
    t.bold = (flags & 1) != 0;
    t.italic = (flags & 2) != 0;
    return t;
}

// The axis titles are single bytes (Windows-1252: the micro and angstrom signs); the engine
// takes UTF-8.
std::string Axis_Title_Text(std::string_view text) {
    return LTMD_Text_Utilities::Latin1_To_Utf8(text);
}

// Horizontal place of a title by its position 2 "Left", 3 "Centre", 4 "Right".
void Place_Horizontally(const Graphics::Device_Rect& r, int position, double& x, Graphics::Align_H& align) {
    if (position == 2) x = r.left, align = Graphics::Align_H::Left;
    else if (position == 4) x = r.right, align = Graphics::Align_H::Right;
    else x = 0.5 * (r.left + r.right), align = Graphics::Align_H::Centre;
}

// A title wider than the plot area is drawn in a smaller font, down to half its size; one
// still too wide at half size is cut and ends in "...".
constexpr double Least_Title_Scale = 0.5;

void Fit_Title(Graphics::Canvas& c, std::string& text, Graphics::Text_Style& t, double width) {
    const double full = c.Text_Width(text, t);
    if (!(width > 0) || full <= width) return;
    t.height *= std::max(Least_Title_Scale, width / full);
    if (c.Text_Width(text, t) <= width) return;
    while (!text.empty() && c.Text_Width(text + "...", t) > width) text.pop_back();
    text = std::string(Trim_Right(text)) + "...";
}

struct Scale_Ticks {
    double step = 1;
    std::vector<double> values;
};
Scale_Ticks Ticks_Of(double a, double b) {
    Scale_Ticks t;
    t.step = Graphics::Nice_Step(b - a, Scale_Intervals);
    t.values = Graphics::Tick_Values(std::min(a, b), std::max(a, b), t.step);
    return t;
}

}  // namespace

double Aim_Y_Title(const Graphics::Device_Rect& r, std::string_view code, Graphics::Text_Style& t) {
    using H = Graphics::Align_H;
    if (code[1] == 'V') {
        t.align_h = H::Right;
        t.align_v = code[0] == 'T' ? Graphics::Align_V::Top
                    : code[0] == 'B' ? Graphics::Align_V::Bottom
                                     : Graphics::Align_V::Middle;
    } else if (code[1] == '9') {
        t.angle = 90;
        t.align_v = Graphics::Align_V::Bottom;
        t.align_h = code[0] == 'T' ? H::Right : code[0] == 'B' ? H::Left : H::Centre;
    } else {
        t.angle = -90;
        t.align_v = Graphics::Align_V::Top;
        t.align_h = code[0] == 'T' ? H::Left : code[0] == 'B' ? H::Right : H::Centre;
    }
    return code[0] == 'T' ? r.top : code[0] == 'B' ? r.bottom : 0.5 * (r.top + r.bottom);
}

void Draw_Title(State& s, int n) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    if (g.Title_Position < 2 || g.Title_Position > 4) return;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Text_Style t = Text_Of(s, g.Title_Font, g.Title_Style, g.Title_Size);
    double x = 0;
    Place_Horizontally(r, g.Title_Position, x, t.align_h);
    t.align_v = Graphics::Align_V::Bottom;
    std::string title = Plot_Title_Text(n);
    Fit_Title(*s.canvas, title, t, r.right - r.left);
    s.canvas->Set_Colour(To_Graphics_Colour(g.Title_Colour));
    s.canvas->Text(x, r.top - Gap_Fraction * s.height, title, t);
}

void Draw_Y_Scale(State& s) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    const Scale_Ticks ticks = Ticks_Of(s.plot.y0, s.plot.y1);
    const double length = Tick_Fraction * s.height;
    Graphics::Canvas& c = *s.canvas;
    c.Set_Colour(To_Graphics_Colour(g.YScale_Colour));
    c.Set_Line(1, Graphics::Line_Style::Solid);
    s.points.clear();
    for (const double v : ticks.values) {
        const double y = Graphics::To_Device(s.plot, s.plot.x0, v).y;
        s.points.push_back({r.left, y});
        s.points.push_back({r.left + length, y});
    }
    if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    Graphics::Text_Style t = Text_Of(s, g.YScale_Font, g.YScale_Style, g.YScale_Size);
    t.align_h = Graphics::Align_H::Right;
    t.align_v = Graphics::Align_V::Middle;
    s.y_numbers_width = 0;
    for (const double v : ticks.values) {
        const std::string label = Graphics::Tick_Label(v, ticks.step);
        c.Text(r.left - Gap_Fraction * s.height, Graphics::To_Device(s.plot, s.plot.x0, v).y, label, t);
        s.y_numbers_width = std::max(s.y_numbers_width, c.Text_Width(label, t));
    }
}

void Draw_Negative_Mask(State& s) {
    if (!Shared_State().Prf_Loaded || !Shared_State().Plot_Preferences.Prf_Preferences.Hide_Negative_Values) return;
    // The window height of intensity 0; when it lies above the frame's bottom the numbers from
    // just below the frame up to just below 0 are covered.
    const double h = Shared_State().Window_Height_Units, w = Shared_State().Window_Width_Units;
    const double zero = Graphics::To_Device(s.plot, s.plot.x0, 0.0).y;
    if (!std::isfinite(zero) || s.height <= 0) return;
    const double g = (1.0 - zero / s.height) * h;
    if (!(g > Shared_State().Plot_Area_Bottom * h)) return;
    const Graphics::Point a = Window_To_Device(s, Shared_State().Window_Origin_X, Shared_State().Window_Origin_Y + 0.9 * Shared_State().Plot_Area_Bottom * h);
    const Graphics::Point b = Window_To_Device(s, Shared_State().Window_Origin_X + Shared_State().Plot_Area_Left * w, Shared_State().Window_Origin_Y + 0.9 * g);
    s.canvas->Set_Colour(To_Graphics_Colour(Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour));
    s.canvas->Rectangle(a.x, std::max(b.y, -1.0e7), b.x, a.y, true);
}

void Draw_X_Scale(State& s) {
    // The x scale runs along the frame's bottom edge (the x axis at the lower y limit).
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    const Scale_Ticks ticks = Ticks_Of(s.plot.x0, s.plot.x1);
    const double length = Tick_Fraction * s.height;
    Graphics::Canvas& c = *s.canvas;
    c.Set_Colour(To_Graphics_Colour(g.XScale_Colour));
    c.Set_Line(1, Graphics::Line_Style::Solid);
    s.points.clear();
    for (const double v : ticks.values) {
        const double x = Graphics::To_Device(s.plot, v, s.plot.y0).x;
        s.points.push_back({x, r.bottom});
        s.points.push_back({x, r.bottom - length});
    }
    if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    Graphics::Text_Style t = Text_Of(s, g.XScale_Font, g.XScale_Style, g.XScale_Size);
    t.align_h = Graphics::Align_H::Centre;
    t.align_v = Graphics::Align_V::Top;
    for (const double v : ticks.values)
        c.Text(Graphics::To_Device(s.plot, v, s.plot.y0).x, r.bottom + Gap_Fraction * s.height,
               Graphics::Tick_Label(v, ticks.step), t);
}

void Draw_Axis_Titles(State& s) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Graphics::Canvas& c = *s.canvas;
    const double gap = Gap_Fraction * s.height;

    // The y title beside the y numbers: at the top, centre or bottom of the frame, horizontal
    // ("V"), reading downwards ("R", Rot-) or upwards ("9", Rot+).
    if (g.YLabel_Orientation >= 2 && g.YLabel_Orientation <= 10) {
        static constexpr std::array<const char*, 9> codes{"TV", "TR", "T9", "CV", "CR", "C9", "BV", "BR", "B9"};
        const std::string_view code = codes[g.YLabel_Orientation - 2];
        Graphics::Text_Style t = Text_Of(s, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size);
        const double x = r.left - 2 * gap - s.y_numbers_width;
        const double y = Aim_Y_Title(r, code, t);
        c.Set_Colour(To_Graphics_Colour(g.YLabel_Colour));
        c.Text(x, y, Axis_Title_Text(Trim_Right(Shared_State().Plot_Y_Title)), t);
    }

    // The x title below the x numbers.
    if (g.XLabel_Position >= 2 && g.XLabel_Position <= 4) {
        Graphics::Text_Style t = Text_Of(s, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size);
        const Graphics::Text_Style numbers = Text_Of(s, g.XScale_Font, g.XScale_Style, g.XScale_Size);
        double x = 0;
        Place_Horizontally(r, g.XLabel_Position, x, t.align_h);
        t.align_v = Graphics::Align_V::Top;
        c.Set_Colour(To_Graphics_Colour(g.XLabel_Colour));
        c.Text(x, r.bottom + 2 * gap + 1.2 * numbers.height, Axis_Title_Text(Trim_Right(Shared_State().Plot_X_Title)), t);
    }
}

void Draw_Centre_Target(State& s) {
    if (!Shared_State().Centre_Target) return;
    const double w = Shared_State().Window_Width_Units, h = Shared_State().Window_Height_Units;
    const double ox = Shared_State().Window_Origin_X, oy = Shared_State().Window_Origin_Y;
    Graphics::Canvas& c = *s.canvas;
    c.Set_Colour(Black);
    c.Set_Line(1, Graphics::Line_Style::Solid);
    const Graphics::Point cross[4] = {
        Window_To_Device(s, ox + 0.5 * w, oy + Shared_State().Plot_Area_Bottom * h),
        Window_To_Device(s, ox + 0.5 * w, oy + Shared_State().Plot_Area_Top * h),
        Window_To_Device(s, ox + Shared_State().Plot_Area_Left * w, oy + 0.5 * h),
        Window_To_Device(s, ox + Shared_State().Plot_Area_Right * w, oy + 0.5 * h)};
    c.Segments(cross, 4);
    // Two boxes round the centre (600, 400) of the 1200 x 800 window.
    for (const auto& box : {std::array<double, 4>{500, 320, 700, 480}, std::array<double, 4>{400, 240, 800, 560}}) {
        const Graphics::Point a = Window_To_Device(s, ox + box[0], oy + box[1]);
        const Graphics::Point b = Window_To_Device(s, ox + box[2], oy + box[3]);
        c.Rectangle(a.x, b.y, b.x, a.y, false);
    }
}

void Draw_Frame(State& s) {
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    s.canvas->Set_Colour(Black);
    s.canvas->Set_Line(2, Graphics::Line_Style::Solid);
    s.canvas->Rectangle(r.left, r.top, r.right, r.bottom, false);
    s.canvas->Set_Line(1, Graphics::Line_Style::Solid);
}

void Draw_Legend(State& s, int n, bool texts) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    // No legend for more than 32 loaded profiles, nor for a position without a place.
    if (g.Legend_Position < 2 || g.Legend_Position > 4 || Shared_State().nperfiles > 32) return;
    static constexpr std::array<double, 3> places{0.18, 0.7, 0.87};
    const double w = Shared_State().Window_Width_Units, h = Shared_State().Window_Height_Units;
    Graphics::Canvas& c = *s.canvas;
    Graphics::Text_Style t = Text_Of(s, g.Legend_Font, g.Legend_Style, g.Legend_Size);
    t.align_h = Graphics::Align_H::Left;
    t.align_v = Graphics::Align_V::Middle;
    const double sample = 0.025 * s.width, gap = Gap_Fraction * s.height;
    for (int i = 1; i <= n; ++i) {
        const Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[(i - 1) % Profile_Style_Rows];
        const Graphics::Point at = Window_To_Device(s, Shared_State().Window_Origin_X + places[g.Legend_Position - 2] * w,
                                                    Shared_State().Window_Origin_Y + (0.8 - 0.02 * (i - 1)) * h);
        c.Set_Colour(To_Graphics_Colour(row.Line_Colour));
        if (texts) {
            c.Text(at.x + sample + gap, at.y, std::string(Trim_Right(Shared_State().Profile_Files[i - 1].File_Name)), t);
            continue;
        }
        c.Set_Line(1, Graphics::Line_Style::Solid);
        const Graphics::Point line[2] = {at, {at.x + sample, at.y}};
        c.Polyline(line, 2);
        if (Has_Markers(row.Marker_Type)) {
            c.Set_Colour(To_Graphics_Colour(row.Marker_Colour));
            c.Marker(at.x + 0.5 * sample, at.y, Marker_Of(row.Marker_Type), 0.6 * t.height);
        }
    }
}

}  // namespace Plotter::Graph2d
