// The 2-D plot's plot area and curves: each profile by its style row, the calculated pattern,
// the excluded pieces, and the refinement profile's calculated and difference curves and
// reflection ticks.
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"
#include "plotter/graphics/graphics_part.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <string_view>

namespace Plotter::Graph2d {

using LTMD_Text_Utilities::Trim_Right;

namespace {

// The colours of the reflection ticks of a "Distance" profile, by reflection code modulo 20
// (entry 1 for 0 and below).
constexpr std::array<Packed_Colour, 20> Distance_Colours{
    65280, 255,    16711680, 65535,   16711935, 16776960, 0,      12092191, 12517376, 60138,
    4079359, 255, 612345,   22222,   4444444,  5555,     111111, 33321,    667211,   88822};

constexpr double Device_Limit = 1.0e7;

bool Kind_Is(const Profile_File_Record& file, std::string_view word) {
    return Trim_Right(std::string_view(file.Kind).substr(0, Profile_Kind_Width)) == word;
}


// A marker's full width follows the character height of its size: 2 size / 1000 of the
// window, as the engine wants it a fraction of the plot area's height.
double Marker_Fraction(int size) {
    const double area = std::max(1e-6, double(Shared_State().Plot_Area_Top) - double(Shared_State().Plot_Area_Bottom));
    return std::max(0.0, double(Font_Height_From_Size(size))) / area;
}

// Copies n values into a buffer that keeps its store.
void Load(std::vector<double>& to, const std::vector<float>& from, int n) {
    to.resize(std::size_t(n));
    const int have = std::min(n, int(from.size()));
    for (int k = 0; k < have; ++k) to[k] = from[k];
    for (int k = have; k < n; ++k) to[k] = 0.0;
}

// Markers at the points; of the points that fall on one pixel only the first gets its marker
// (the others would cover it exactly), which keeps dense patterns cheap.
void Markers(State& s, const std::vector<double>& y, int n, int index, int size, Packed_Colour colour) {
    if (!Has_Markers(index) || n < 1) return;
    const int width = int(s.width), height = int(s.height);
    s.marked.assign(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), std::uint8_t(0));
    s.mx.resize(std::size_t(n));
    s.my.resize(std::size_t(n));
    std::size_t kept = 0;
    for (int k = 0; k < n; ++k) {
        const Graphics::Point p = Graphics::To_Device(s.plot, s.x[k], y[k]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) {
            std::uint8_t& flag = s.marked[std::size_t(p.y) * std::size_t(width) + std::size_t(p.x)];
            if (flag) continue;
            flag = 1;
        }
        s.mx[kept] = s.x[k];
        s.my[kept] = y[k];
        ++kept;
    }
    s.canvas->Set_Colour(To_Graphics_Colour(colour));
    s.canvas->Set_Line(1, Graphics::Line_Style::Solid);
    Graphics::Draw_Markers(s.plot, s.mx.data(), s.my.data(), kept, Marker_Of(index), Marker_Fraction(size));
}

void Line(State& s, const std::vector<double>& y, int n, int type, int pitch, Packed_Colour colour) {
    if (type < 0 || n < 2) return;
    s.canvas->Set_Colour(To_Graphics_Colour(colour));
    s.canvas->Set_Line(std::max(1, pitch), Graph2d_Line_Style(type));
    Graphics::Draw_Line(s.plot, s.x.data(), y.data(), std::size_t(n));
}

// The pieces of the profile's curve inside its excluded regions, drawn again over it.
void Draw_Excluded_Pieces(State& s, int i, bool line) {
    const Prf_Preferences_Record& prf = Shared_State().Plot_Preferences.Prf_Preferences;
    const Profile_File_Record& file = Shared_State().Profile_Files[i - 1];
    if (!prf.Show_Excluded_Regions || file.Excluded_Count <= 0) return;
    const Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[(i - 1) % Profile_Style_Rows];
    const int regions = std::min(file.Excluded_Count, Max_Excluded_Regions);
    for (int j = 1; j <= regions; ++j) {
        int status = -1;
        Excluded_Region_Segment(Shared_State().Profile_Data[i - 1], file, j, Shared_State().Drawn_Xmin, Shared_State().Drawn_Xmax, status);
        if (status != 0) continue;
        const int m = int(Graphics_Part().Segment_X.size());
        Load(s.x, Graphics_Part().Segment_X, m);
        Load(s.y, Graphics_Part().Segment_Y, m);
        Markers(s, s.y, m, row.Marker_Type, row.Marker_Size, prf.Excluded_Colour);
        if (line) Line(s, s.y, m, row.Line_Style, row.Line_Pitch, prf.Excluded_Colour);
    }
}

}  // namespace

// Marker index 1 "-none-" draws no markers; 2 "circle" and 3 to 8 "custom1" to "custom6" the
// engine's shapes below.
bool Has_Markers(int index) { return index >= 2 && index <= 8; }
Graphics::Marker_Kind Marker_Of(int index) {
    static constexpr std::array<Graphics::Marker_Kind, 7> kinds{
        Graphics::Marker_Kind::Circle,   Graphics::Marker_Kind::Filled_Circle, Graphics::Marker_Kind::Square,
        Graphics::Marker_Kind::Triangle, Graphics::Marker_Kind::Diamond,       Graphics::Marker_Kind::Plus,
        Graphics::Marker_Kind::Cross};
    return kinds[std::clamp(index, 2, 8) - 2];
}

State& The_State() { return Graphics_Part().Graph2d_Buffers; }

int Point_Count_Of(const Diffraction_Pattern& profile) {
    return std::max(0, std::min({profile.Point_Count, int(profile.X.size()), int(profile.Y.size())}));
}

Graphics::Point Window_To_Device(const State& s, double x, double y) {
    const double w = Shared_State().Window_Width_Units > 0 ? Shared_State().Window_Width_Units : 1.0;
    const double h = Shared_State().Window_Height_Units > 0 ? Shared_State().Window_Height_Units : 1.0;
    return {(x - Shared_State().Window_Origin_X) / w * s.width, (1.0 - (y - Shared_State().Window_Origin_Y) / h) * s.height};
}

void Begin(State& s, Graphics::Canvas& canvas, float x_min, float x_max, float y_min, float y_max) {
    s.canvas = &canvas;
    s.width = canvas.Width();
    s.height = canvas.Height();
    Graphics::Set_Canvas(s.plot, canvas);
    Graphics::Set_Area(s.plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    // A flat or unreadable range (no profile, one point, a zoom dragged flat) still gets a
    // frame the engine can map.
    auto usable = [](double& lo, double& hi) {
        if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0.0, hi = 1.0;
        if (lo == hi) {
            const double d = std::max(0.5, std::fabs(lo) * 1.0e-6);
            lo -= d, hi += d;
        }
    };
    double x0 = x_min, x1 = x_max, y0 = y_min, y1 = y_max;
    usable(x0, x1);
    usable(y0, y1);
    if (!Graphics::Set_Units(s.plot, x0, x1, y0, y1)) Graphics::Set_Units(s.plot, 0.0, 1.0, 0.0, 1.0);
}

void Draw_Plot_Area(State& s) {
    const Graphics::Point a = Window_To_Device(s, Shared_State().Plot_Area_Left * Shared_State().Window_Width_Units,
                                               Shared_State().Plot_Area_Bottom * Shared_State().Window_Height_Units);
    const Graphics::Point b = Window_To_Device(s, Shared_State().Plot_Area_Right * Shared_State().Window_Width_Units,
                                               Shared_State().Plot_Area_Top * Shared_State().Window_Height_Units);
    s.canvas->Set_Colour(To_Graphics_Colour(Shared_State().Plot_Preferences.Graph2D_Preferences.Foreground_Colour));
    s.canvas->Rectangle(a.x, b.y, b.x, a.y, true);
}

void Draw_Profile(State& s, int i) {
    const Diffraction_Pattern& p = Shared_State().Profile_Data[i - 1];
    const Profile_File_Record& file = Shared_State().Profile_Files[i - 1];
    const Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[(i - 1) % Profile_Style_Rows];
    const Prf_Preferences_Record& prf = Shared_State().Plot_Preferences.Prf_Preferences;
    const int n = Point_Count_Of(p);
    const bool mono = Kind_Is(file, "MONO");
    Load(s.x, p.X, n);
    Load(s.y, p.Y, n);
    Markers(s, s.y, n, row.Marker_Type, row.Marker_Size, row.Marker_Colour);
    if (mono && n > 0) {
        // Error bars y - v .. y + v from the record's variance array.
        Load(s.e, p.Variance, n);
        Graphics::Draw_Error_Bars(s.plot, s.x.data(), s.y.data(), s.e.data(), std::size_t(n),
                                  To_Graphics_Colour(row.Line_Colour), 0.0);
    }
    if (!mono) Line(s, s.y, n, row.Line_Style, row.Line_Pitch, row.Line_Colour);
    if (Shared_State().Profile_Has_Calc[i - 1]) {
        Load(s.e, p.Y_Calc, n);
        Line(s, s.e, n, prf.Ycalc_Line_Style, prf.Ycalc_Pitch, prf.Ycalc_Colour);
    }
    Draw_Excluded_Pieces(s, i, !mono);
}

void Draw_Refinement_Curves(State& s, int p) {
    const Diffraction_Pattern& profile = Shared_State().Profile_Data[p - 1];
    const Profile_File_Record& file = Shared_State().Profile_Files[p - 1];
    const Prf_Preferences_Record& prf = Shared_State().Plot_Preferences.Prf_Preferences;
    const int n = Point_Count_Of(profile);
    const bool mono = Kind_Is(file, "MONO");
    Load(s.x, profile.X, n);
    // The calculated pattern, and the difference around the top of the marker band: markers
    // for a "MONO" profile, a line otherwise.
    auto curve = [&](const std::vector<double>& y, Packed_Colour colour, int type, int pitch, int index, int size) {
        if (mono) Markers(s, y, n, index, size, colour);
        else Line(s, y, n, type, pitch, colour);
    };
    Load(s.e, profile.Y_Calc, n);
    if (Shared_State().Show_Ycalc)
        curve(s.e, prf.Ycalc_Colour, prf.Ycalc_Line_Style, prf.Ycalc_Pitch, prf.Ycalc_Marker_Type,
              prf.Ycalc_Marker_Size);
    if (Shared_State().Show_Ydiff) {
        s.y.resize(std::size_t(n));
        for (int k = 0; k < n; ++k) s.y[k] = double(Shared_State().Marker_Band_Top) + double(profile.Y[k]) - s.e[k];
        curve(s.y, prf.Ydif_Colour, prf.Ydif_Line_Style, prf.Ydif_Pitch, prf.Ydif_Marker_Type, prf.Ydif_Marker_Size);
    }

    if (!Shared_State().Show_Reflections || file.Phase_Count <= 0) return;
    // The ticks of phase q run from the band's top plus its row's upper offset to the top plus
    // its lower offset; a phase beyond the rows has no row and no tick.
    const int count = std::min({file.Reflection_Count, int(file.Reflection_Phase.size()),
                                int(file.Reflection_Position.size())});
    const bool distance = Trim_Right(profile.Scattering_Variable) == "Distance";
    Graphics::Canvas& c = *s.canvas;
    c.Set_Colour(To_Graphics_Colour(prf.Reflection_Colour));
    c.Set_Line(std::max(1, prf.Reflection_Pitch), Graphics::Line_Style::Solid);
    Graphics::Clip_To_Area(s.plot);
    s.points.clear();
    for (int k = 0; k < count; ++k) {
        const int q = file.Reflection_Phase[k];
        if (q < 1 || q > Max_Marker_Rows) continue;
        const double x = file.Reflection_Position[k];
        if (!(x >= std::min(s.plot.x0, s.plot.x1) && x <= std::max(s.plot.x0, s.plot.x1))) continue;
        Graphics::Point top = Graphics::To_Device(s.plot, x, double(Shared_State().Marker_Band_Top) + Shared_State().Marker_Row_Upper[q - 1]);
        Graphics::Point bottom =
            Graphics::To_Device(s.plot, x, double(Shared_State().Marker_Band_Top) + Shared_State().Marker_Row_Lower[q - 1]);
        if (!std::isfinite(top.x) || !std::isfinite(top.y) || !std::isfinite(bottom.y)) continue;
        // Rows far outside the frame are held where a backend can still take the numbers.
        top.y = std::clamp(top.y, -Device_Limit, Device_Limit);
        bottom.y = std::clamp(bottom.y, -Device_Limit, Device_Limit);
        if (distance) {
            const int code = k < int(file.Reflection_Codes.size()) ? file.Reflection_Codes[k] : 0;
            int entry = code % 20;
            if (entry <= 0) entry = 1;
            c.Set_Colour(To_Graphics_Colour(Distance_Colours[entry - 1]));
            const Graphics::Point tick[2] = {top, bottom};
            c.Segments(tick, 2);
        } else {
            s.points.push_back(top);
            s.points.push_back(bottom);
        }
    }
    if (!s.points.empty()) c.Segments(s.points.data(), s.points.size());
    Graphics::No_Clip(s.plot);
}

}  // namespace Plotter::Graph2d

namespace Plotter {

Graphics::Line_Style Graph2d_Line_Style(int type) {
    switch (type) {
    case 1: return Graphics::Line_Style::Dotted;
    case 2: return Graphics::Line_Style::Dashed;
    case 3:
    case 4: return Graphics::Line_Style::Dash_Dot;
    default: return Graphics::Line_Style::Solid;
    }
}

}  // namespace Plotter
