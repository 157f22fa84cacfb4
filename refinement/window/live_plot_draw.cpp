#include "refinement/window/live_plot_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/plot.hpp"

namespace Refinement_Window {

namespace {

using Graphics::Canvas;
using Graphics::Point;
using Graphics::Text_Style;

// Text heights as fractions of the image height: the scales' numbers and the titles, and the
// caption line above the plot area.
constexpr double Scale_Text_Height = 0.04;
constexpr double Caption_Text_Height = 0.04;
// The observed points' markers: their full width as a fraction of the image height.
constexpr double Marker_Size = 0.01;
// The scales' ticks as a fraction of the plot area's height.
constexpr double Tick_Length = 0.015;

// The engine's plot and the buffers of one redraw, kept from one picture to the next so that
// a redraw during the cycles allocates nothing per point once they have grown.
struct Drawing_State {
    Graphics::Plot plot;
    std::vector<double> x, y;
    std::vector<Point> points;
    // One flag per pixel: a marker is already centred there.
    std::vector<std::uint8_t> marked;
};

Drawing_State& State() {
    static Drawing_State state;
    return state;
}

// The picture's colours are 24-bit numbers with red in the low byte.
Graphics::Colour Colour_Of(std::uint32_t c) {
    return {std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF), 255};
}

// A range the engine can map: a zoom dragged flat (or a pattern of one level) has equal limits,
// and the starting limits of an empty pattern are kept as they are.
void Usable_Range(double& lo, double& hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0, hi = 1.0;
        return;
    }
    if (lo == hi) {
        const double d = std::max(0.5, std::fabs(lo) * 1.0e-6);
        lo -= d, hi += d;
    }
}

// The points of a marker curve whose centres fall on a pixel no earlier marker of the curve
// holds, into the unit buffers: a dense pattern has tens of points per pixel column, and a
// marker drawn again on the same pixel changes nothing a person sees.
std::size_t Distinct_Marker_Points(Drawing_State& s, const Plot_Curve& curve, std::size_t n) {
    Canvas& c = *s.plot.canvas;
    const int width = int(c.Width()), height = int(c.Height());
    s.marked.resize(std::size_t(width) * std::size_t(height));
    std::fill(s.marked.begin(), s.marked.end(), std::uint8_t(0));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = Graphics::To_Device(s.plot, curve.X[i], curve.Y[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) {
            std::uint8_t& flag = s.marked[std::size_t(p.y) * std::size_t(width) + std::size_t(p.x)];
            if (flag) continue;
            flag = 1;
        }
        s.x[kept] = curve.X[i];
        s.y[kept] = curve.Y[i];
        ++kept;
    }
    return kept;
}

void Draw_Curve(Drawing_State& s, const Plot_Curve& curve, double marker_size) {
    std::size_t n = std::min(curve.X.size(), curve.Y.size());
    if (n == 0) return;
    s.x.resize(n);
    s.y.resize(n);
    Canvas& c = *s.plot.canvas;
    c.Set_Colour(Colour_Of(curve.Colour));
    c.Set_Line(1, Graphics::Line_Style::Solid);
    if (curve.Markers) {
        n = Distinct_Marker_Points(s, curve, n);
        Graphics::Draw_Markers(s.plot, s.x.data(), s.y.data(), n, Graphics::Marker_Kind::Plus, marker_size);
    } else {
        std::copy(curve.X.begin(), curve.X.begin() + std::ptrdiff_t(n), s.x.begin());
        std::copy(curve.Y.begin(), curve.Y.begin() + std::ptrdiff_t(n), s.y.begin());
        Graphics::Draw_Line(s.plot, s.x.data(), s.y.data(), n);
    }
}

// The segments in plot units, clipped to the area, one batch per run of one colour.
void Draw_Segments(Drawing_State& s, const std::vector<Plot_Segment>& lines) {
    Canvas& c = *s.plot.canvas;
    c.Set_Line(1, Graphics::Line_Style::Solid);
    Graphics::Clip_To_Area(s.plot);
    std::size_t k = 0;
    while (k < lines.size()) {
        const std::uint32_t colour = lines[k].Colour;
        s.points.clear();
        for (; k < lines.size() && lines[k].Colour == colour; ++k) {
            const Plot_Segment& l = lines[k];
            const Point a = Graphics::To_Device(s.plot, l.X0, l.Y0), b = Graphics::To_Device(s.plot, l.X1, l.Y1);
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
            s.points.push_back(a);
            s.points.push_back(b);
        }
        c.Set_Colour(Colour_Of(colour));
        c.Segments(s.points.data(), s.points.size());
    }
    Graphics::No_Clip(s.plot);
}

void Draw_Excluded(Drawing_State& s, const std::vector<Plot_Rectangle>& regions) {
    if (regions.empty()) return;
    Canvas& c = *s.plot.canvas;
    c.Set_Colour(Colour_Of(Colour_White));
    Graphics::Clip_To_Area(s.plot);
    for (const Plot_Rectangle& r : regions) {
        const Point a = Graphics::To_Device(s.plot, r.X0, r.Y0), b = Graphics::To_Device(s.plot, r.X1, r.Y1);
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
        c.Rectangle(a.x, a.y, b.x, b.y, true);
    }
    Graphics::No_Clip(s.plot);
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The frame, the numbered scales (the x scale along the bottom of the area, where the x axis
// sits), the axis titles and, when the x axis is asked for higher up, its line there.
void Draw_Axes_And_Titles(Drawing_State& s, const Plot_Picture& picture, double image_height) {
    Canvas& c = *s.plot.canvas;
    const double text_fraction = Scale_Text_Height / (Plot_Area_High - Plot_Area_Low);
    Graphics::Axis_Style x_axis, y_axis;
    x_axis.tick_length = y_axis.tick_length = Tick_Length;
    x_axis.text.height = y_axis.text.height = text_fraction;
    if (picture.Axis_Titles && !Blank(picture.Y_Title)) y_axis.title = picture.Y_Title;
    Graphics::Draw_Axes(s.plot, x_axis, y_axis);

    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    const double bottom_y = Graphics::To_Device(s.plot, s.plot.x0, s.plot.y0).y;
    const Point axis = Graphics::To_Device(s.plot, s.plot.x0, picture.X_Axis_At);
    if (std::isfinite(axis.y) && std::fabs(axis.y - bottom_y) >= 1.0 && axis.y > r.top && axis.y < r.bottom) {
        const Point line[2] = {{r.left, axis.y}, {r.right, axis.y}};
        c.Set_Colour(Colour_Of(Colour_Black));
        c.Set_Line(1, Graphics::Line_Style::Solid);
        c.Polyline(line, 2);
    }

    if (picture.Axis_Titles && !Blank(picture.X_Title)) {
        // At the right end of the axis, one row below the scale's numbers.
        Text_Style style;
        style.height = Scale_Text_Height * image_height;
        style.align_h = Graphics::Align_H::Right;
        style.align_v = Graphics::Align_V::Top;
        const double ticks = Graphics::Area_Size(s.plot, Tick_Length);
        c.Set_Colour(Colour_Of(Colour_Black));
        c.Text(r.right, r.bottom + ticks / 2 + 1.6 * style.height, picture.X_Title, style);
    }
}

// The caption above the area, ending at its right edge; a caption wider than the room from the
// image's left edge is drawn smaller so that it is seen whole.
void Draw_Caption(Drawing_State& s, const std::string& caption, double image_height) {
    if (Blank(caption)) return;
    Canvas& c = *s.plot.canvas;
    const Graphics::Device_Rect r = Graphics::Area_Rect(s.plot);
    Text_Style style;
    style.height = Caption_Text_Height * image_height;
    style.align_h = Graphics::Align_H::Right;
    style.align_v = Graphics::Align_V::Bottom;
    const double room = r.right - 0.01 * c.Width();
    // Text widths do not scale exactly with the height (hinting): measure again after each cut.
    for (int k = 0; k < 4 && room > 0; ++k) {
        const double width = c.Text_Width(caption, style);
        if (width <= room) break;
        style.height *= 0.98 * room / width;
    }
    c.Set_Colour(Colour_Of(Colour_Black));
    c.Text(r.right, r.top - 0.3 * style.height, caption, style);
}

// The plot on a canvas: the area and the box's units.
void Set_Up(Drawing_State& s, const Plot_Picture& picture, Canvas& canvas) {
    Graphics::Set_Canvas(s.plot, canvas);
    Graphics::Set_Area(s.plot, Plot_Area_Low, Plot_Area_High, Plot_Area_Low, Plot_Area_High);
    double x0 = picture.Box.X_Min, x1 = picture.Box.X_Max;
    double y0 = picture.Box.Units_Bottom(), y1 = picture.Box.Units_Top();
    Usable_Range(x0, x1);
    Usable_Range(y0, y1);
    if (!Graphics::Set_Units(s.plot, x0, x1, y0, y1)) Graphics::Set_Units(s.plot, 0.0, 1.0, 0.0, 1.0);
}

void Draw_Data(Drawing_State& s, const Plot_Picture& picture, Canvas& canvas) {
    Set_Up(s, picture, canvas);
    const double marker = Marker_Size / (Plot_Area_High - Plot_Area_Low);
    for (const Plot_Curve& curve : picture.Curves) Draw_Curve(s, curve, marker);
    Draw_Segments(s, picture.Lines);
    Draw_Excluded(s, picture.Excluded);
}

void Draw_Frame_And_Texts(Drawing_State& s, const Plot_Picture& picture, Canvas& canvas) {
    Set_Up(s, picture, canvas);
    Draw_Axes_And_Titles(s, picture, canvas.Height());
    Draw_Caption(s, picture.Caption, canvas.Height());
}

}  // namespace

void Draw_Plot_Picture(const Plot_Picture& picture, Graphics::Image& image) {
    if (image.width <= 0 || image.height <= 0) return;
    const std::size_t size = std::size_t(image.width) * std::size_t(image.height);
    image.pixels.resize(size);
    std::fill(image.pixels.begin(), image.pixels.end(), Graphics::To_Argb({255, 255, 255, 255}));
    Drawing_State& s = State();
    // The data without smoothing (a dense pattern gains nothing from it and it triples the
    // cost of its lines), the frame and the texts smoothed.
    Graphics::Draw_On_Image(image, [&](Canvas& canvas) { Draw_Data(s, picture, canvas); }, false);
    Graphics::Draw_On_Image(image, [&](Canvas& canvas) { Draw_Frame_And_Texts(s, picture, canvas); }, true);
}

}  // namespace Refinement_Window
