// The cross section of the current map along the user's line and the omega scan of the current
// numor: their values, and their curves drawn with titles and scales.
#include "plotter/detector/section_plots.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/maps/density_map.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Plotter {
namespace {

// Row of the total counts in a frame's time, monitor, counts and angles (0-based).
constexpr int Counts_Row = 2;
constexpr Graphics::Colour Curve_Colour{131, 0, 0, 255};
constexpr Graphics::Colour Black{0, 0, 0, 255};
constexpr Graphics::Colour White{255, 255, 255, 255};
constexpr double Area_From = 0.15, Area_To = 0.9;
constexpr double Char_Width = 0.0133, Char_Height = 0.04;
// The section window's picture before the window can tell its size.
constexpr int Section_Width = 500, Section_Height = 350;

// The cell (j, from 0) of an ascending axis that holds v, kept to 0..n-2, and v's fraction across it.
void Locate(const std::vector<float>& a, float v, int& j, float& t) {
    const int n = static_cast<int>(a.size());
    j = 0;
    t = 0.0f;
    if (n < 2) return;
    while (j < n - 2 && !(a[std::size_t(j)] <= v && v <= a[std::size_t(j + 1)])) ++j;
    // A value beyond the last interval belongs to the last cell, one below the first to the first.
    if (v < a[0]) j = 0;
    const float span = a[std::size_t(j + 1)] - a[std::size_t(j)];
    t = span != 0.0f ? std::clamp((v - a[std::size_t(j)]) / span, 0.0f, 1.0f) : 0.0f;
}

void Prepare_Section() {
    auto& state = Detector_Part().Detector_View_State;
    for (int i = 0; i < Section_Point_Count; ++i) {
        const auto& p = state.Section_Points[std::size_t(i)];
        state.Section_Values[std::size_t(i)] = Section_Value_At(p[0], p[1]);
    }
}

// One value per frame of the current numor: its frames, not the view's, which a projection
// makes one and reciprocal space makes the grid's cuts. No numor shown gives no values.
void Prepare_Scan() {
    auto& state = Detector_Part().Detector_View_State;
    std::vector<float>().swap(state.Scan_Series);
    const LTMD_Instrument_Data::Sxtal_Numor_Record* numor = Current_Numor_Record();
    if (numor == nullptr) return;
    const int frames = numor->Num_Frames;
    if (frames <= 0) return;
    state.Scan_Series.assign(std::size_t(frames), 0.0f);
    const auto& values = numor->Per_Frame_Values;
    for (int f = 0; f < frames; ++f) {
        // A frame the numor does not hold counts 0.
        const float c = values.Contains(Counts_Row, f) ? values(Counts_Row, f) : 0.0f;
        float v = c;
        if (state.Intensity_Scale == 1) v = c > 0.0f ? std::log(c) : 0.0f;
        else if (state.Intensity_Scale == 2) v = c > 0.0f ? std::sqrt(c) : 0.0f;
        state.Scan_Series[std::size_t(f)] = v;
    }
}

void Min_Max(const float* v, std::size_t n, double& lo, double& hi) {
    lo = 1e300, hi = -1e300;
    for (std::size_t k = 0; k < n; ++k)
        if (std::isfinite(v[k])) lo = std::min(lo, double(v[k])), hi = std::max(hi, double(v[k]));
    if (lo > hi) lo = hi = 0;
}

// The ends of a curve's intensity axis: a tenth beyond its lowest and highest value, away from
// zero on either side of it, so that a negative value (the logarithm of a count below 1) still
// lies inside the axis.
double Axis_Below(double lowest) { return lowest >= 0.0 ? 0.9 * lowest : 1.1 * lowest; }
double Axis_Above(double highest) { return highest >= 0.0 ? 1.1 * highest : 0.9 * highest; }

// The section window's size as the kit draws it, or the default before it is open.
void Section_Size(int& width, int& height) {
    width = Section_Width, height = Section_Height;
    const int window = Detector_Part().Detector_View_State.Section_Window;
    if (window < 1 || !Gui::Application_Started()) return;
    const Gui::Image& shown = Gui::Render_Graphics_Window(window);
    if (shown.width > 0 && shown.height > 0) width = shown.width, height = shown.height;
}

// The curve's plot and buffers, kept in the detector's part between plots.
Curve_Buffers& Buffers() { return Detector_Part().Section_Buffers; }

// The user ranges of a curve's plot and its three titles.
struct Curve_Frame {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const char* title = "";
    const char* x_title = "";
    const char* y_title = "";
};

// One curve with its titles and scales on the whole of a picture cleared to white.
void Draw_Curve(Graphics::Image& picture, const std::vector<double>& x, const std::vector<double>& y,
                const Curve_Frame& frame) {
    Curve_Buffers& b = Buffers();
    const double x0 = frame.x0, x1 = frame.x1, y0 = frame.y0, y1 = frame.y1;
    std::fill(picture.pixels.begin(), picture.pixels.end(), Graphics::To_Argb(White));
    Graphics::Draw_On_Image(picture, [&](Graphics::Canvas& canvas) {
        if (b.plot.canvas == nullptr) b.plot = Graphics::Make_Plot(canvas);
        Graphics::Set_Canvas(b.plot, canvas);
        Graphics::Set_Area(b.plot, Area_From, Area_To, Area_From, Area_To);
        // An empty range (one frame, a flat curve) is widened so the axes can still be drawn.
        if (!Graphics::Set_Units(b.plot, x0, x1, y0, y1) &&
            !Graphics::Set_Units(b.plot, x0 == x1 ? x0 - 0.5 : x0, x0 == x1 ? x1 + 0.5 : x1, y0 == y1 ? y0 - 0.5 : y0,
                                 y0 == y1 ? y1 + 0.5 : y1))
            Graphics::Set_Units(b.plot, 0, 1, 0, 1);
        const double h = canvas.Height();
        Graphics::Text_Style t;
        t.family = "Courier";
        t.height = Char_Height * h;
        t.align_h = Graphics::Align_H::Centre;
        canvas.Set_Colour(Black);
        const Graphics::Device_Rect r = Graphics::Area_Rect(b.plot);
        t.align_v = Graphics::Align_V::Bottom;
        canvas.Text(0.5 * (r.left + r.right), r.top - 0.5 * t.height, frame.title, t);
        t.align_v = Graphics::Align_V::Bottom;
        canvas.Text(0.5 * (r.left + r.right), h - 0.25 * t.height, frame.x_title, t);
        t.angle = 90;
        t.align_v = Graphics::Align_V::Top;
        canvas.Text(0.25 * t.height, 0.5 * (r.top + r.bottom), frame.y_title, t);
        Graphics::Axis_Style ax, ay;
        ax.title.clear(), ay.title.clear();
        ax.text.family = ay.text.family = "Courier";
        ax.text.height = ay.text.height = Char_Height / (Area_To - Area_From);
        Graphics::Draw_Axes(b.plot, ax, ay);
        Graphics::Graph_Style style;
        style.colour = Curve_Colour;
        Graphics::Draw_Graph(b.plot, x.data(), y.data(), std::min(x.size(), y.size()), style);
    });
}

void Store_Slot(int slot, double x0, double x1, double y0, double y1) {
    Detector_Part().Detector_View_State.Viewports[std::size_t(slot - 1)] = Plot_Viewport{};
    Plot_Viewport_Update bounds;
    bounds.Area_X = bounds.Area_Y = {float(Area_From), float(Area_To)};
    bounds.Range_X = {float(x0), float(x1)};
    bounds.Range_Y = {float(y0), float(y1)};
    Set_Plot_Viewport(slot, bounds);
}

void Plot_Section() {
    auto& state = Detector_Part().Detector_View_State;
    Curve_Buffers& b = Buffers();
    b.x.resize(Section_Point_Count), b.y.resize(Section_Point_Count);
    double x0 = 1e300, x1 = -1e300;
    for (int i = 0; i < Section_Point_Count; ++i) {
        b.x[std::size_t(i)] = state.Section_Points[std::size_t(i)][0];
        b.y[std::size_t(i)] = state.Section_Values[std::size_t(i)];
        x0 = std::min(x0, b.x[std::size_t(i)]), x1 = std::max(x1, b.x[std::size_t(i)]);
    }
    double lo = 0, hi = 0;
    Min_Max(state.Section_Values.data(), state.Section_Values.size(), lo, hi);
    const double y0 = Axis_Below(std::min(0.0, lo)), y1 = Axis_Above(std::max(0.0, hi));
    Store_Slot(Viewport_Cross_Section, x0, x1, y0, y1);
    int width = 0, height = 0;
    Section_Size(width, height);
    Detector_Part().Section_Bitmap = Graphics::Make_Image(width, height);
    Draw_Curve(Detector_Part().Section_Bitmap, b.x, b.y, {x0, x1, y0, y1, "Cross Section", "Pixels", "Intensity"});
    if (state.Section_Window >= 1 && Gui::Application_Started()) Gui::Render_Graphics_Window(state.Section_Window);
}

void Plot_Scan() {
    auto& state = Detector_Part().Detector_View_State;
    Curve_Buffers& b = Buffers();
    const std::size_t n = state.Scan_Series.size();
    b.x.resize(n), b.y.resize(n);
    for (std::size_t f = 0; f < n; ++f) b.x[f] = double(f + 1), b.y[f] = state.Scan_Series[f];
    double lo = 0, hi = 0;
    Min_Max(state.Scan_Series.data(), n, lo, hi);
    const double x0 = 1, x1 = double(n), y0 = Axis_Below(lo), y1 = Axis_Above(hi);
    Store_Slot(Viewport_Omega_Scan, x0, x1, y0, y1);
    state.Data_Window = {float(x0), float(x1), float(y0), float(y1)};
    Create_Detector_Bitmap();
    Draw_Curve(state.Pane_Bitmap, b.x, b.y, {x0, x1, y0, y1, "Omega Scan", "Frames", "Intensity"});
    Put_Detector_Bitmap();
}

}  // namespace

float Section_Value_At(float x, float y) {
    const Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    const int nc = map.Columns(), nr = map.Rows();
    if (nc < 1 || nr < 1 || map.Values.size() != std::size_t(nc) * std::size_t(nr)) return 0.0f;
    int j = 0, k = 0;
    float t = 0.0f, u = 0.0f;
    Locate(map.Axis_1, x, j, t);
    Locate(map.Axis_2, y, k, u);
    // A map of one column or one row has no neighbour in that direction: the edge stands for it.
    const int j1 = std::min(j + 1, nc - 1), k1 = std::min(k + 1, nr - 1);
    return LTMD_Density_Map::Bilinear_Interpolation(t, u, map.At(j + 1, k + 1), map.At(j + 1, k1 + 1),
                                                     map.At(j1 + 1, k + 1), map.At(j1 + 1, k1 + 1));
}

// For every instrument: the section comes from the map shown, the scan from the frames of
// the numor shown, so that neither ever shows values of an earlier numor.
void Prepare_Section_And_Scan() {
    const int kind = Detector_Part().Detector_View_State.Main_Plot_Kind;
    if (kind == 0) Prepare_Section();
    else if (kind == 1) Prepare_Scan();
}

void Plot_Section_Or_Scan() {
    ++Detector_Part().Section_Plot_Count;
    const int kind = Detector_Part().Detector_View_State.Main_Plot_Kind;
    if (kind == 0) Plot_Section();
    else if (kind == 1) Plot_Scan();
}

void Redraw_Section_Or_Scan() {
    Prepare_Section_And_Scan();
    Plot_Section_Or_Scan();
    Detector_Part().Detector_View_State.Plot_Drawn = true;
}

}  // namespace Plotter
