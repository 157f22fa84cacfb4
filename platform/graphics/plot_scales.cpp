// Scales: nice tick steps, tick values and labels, and the axes drawn round an area.
#include "platform/graphics/plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Graphics {

// Takes the smallest of 1, 2, 5 or 10 times a power of ten that is not below range /
// max_intervals. A range of 7 in 5 intervals gives raw 1.4, magnitude 1 and the step 2. A zero or
// non-finite range gives 1, as it has no usable logarithm.
double Nice_Step(double range, int max_intervals) {
    range = std::fabs(range);
    if (!std::isfinite(range) || range == 0) return 1;
    if (max_intervals < 1) max_intervals = 1;
    double raw = range / max_intervals;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // The slack accepts a multiple that rounding has left a hair under raw; without it the step
    // would jump to the next size.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw * (1 - 1e-9)) return m * magnitude;
    return 10 * magnitude;
}

// Gives the multiples of step between the two ends in rising order: 0.3 to 1.1 by 0.2 starts at k
// = 2 and gives 0.4, 0.6, 0.8 and 1.0. The ends may come in either order.
std::vector<double> Tick_Values(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (lo > hi) std::swap(lo, hi);
    step = std::fabs(step);
    // Written as !(step > 0) so that a NaN step is refused too. The limit on the count keeps a
    // tiny step from filling memory.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(step > 0) || (hi - lo) / step > 10000) return ticks;
    double k = std::ceil(lo / step - 1e-9);
    // Multiplying k afresh keeps rounding errors from adding up along the axis, and the slack
    // keeps a tick that falls on an end. Values next to zero become exactly 0, which Tick_Label
    // tests for.
    for (double v = k * step; v <= hi + step * 1e-9; v = (++k) * step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

std::string Tick_Label(double value, double step) {
    char buf[48];
    step = std::fabs(step);
    if (value == 0) return "0";
    if (step >= 1e-4 && std::fabs(value) < 1e7 && step > 0) {
        // The slack matters at powers of ten: a logarithm a hair below -3 would floor to -4 and
        // add a decimal.
        int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    } else {
        std::snprintf(buf, sizeof buf, "%g", value);
    }
    return buf;
}

namespace {

struct Tick {
    double value;
    bool major;
    std::string label;
};

// The ticks of one axis: nice linear steps, or decades (with minor ticks 2..9) on a log axis
// that spans at least one whole decade.
std::vector<Tick> Axis_Ticks(Transform transform, double a, double b, int max_intervals) {
    std::vector<Tick> ticks;
    double lo = std::min(a, b), hi = std::max(a, b);
    if (transform == Transform::Log10) {
        // The first and last whole decades inside the range: 3 to 2000 gives k0 = 1 and k1 = 3. A
        // range such as 3 to 50 holds just one power of ten and falls through to linear steps.
        int k0 = int(std::ceil(std::log10(lo) - 1e-9)), k1 = int(std::floor(std::log10(hi) + 1e-9));
        if (k1 > k0 && k1 - k0 < 300) {
            // Division rounded up: 12 decades in at most 5 intervals gives (12 + 4) / 5 = 3, a
            // label at every third decade.
            int every = std::max(1, (k1 - k0 + max_intervals - 1) / std::max(max_intervals, 1));
            // Starts one decade early for the minor ticks below the first power of ten: from lo =
            // 3 these are 3 to 9.
            for (int k = k0 - 1; k <= k1; ++k) {
                double decade = std::pow(10.0, k);
                if (decade >= lo * (1 - 1e-9) && decade <= hi * (1 + 1e-9) && (k - k0) % every == 0)
                    ticks.push_back({decade, true, Tick_Label(decade, decade)});
                if (every == 1)
                    for (int m = 2; m <= 9; ++m) {
                        double v = m * decade;
                        if (v >= lo && v <= hi) ticks.push_back({v, false, ""});
                    }
            }
            return ticks;
        }
    }
    double step = Nice_Step(hi - lo, max_intervals);
    for (double v : Tick_Values(lo, hi, step))
        if (transform == Transform::Linear || v > 0) ticks.push_back({v, true, Tick_Label(v, step)});
    return ticks;
}

}  // namespace

// Overwrites plot.points as its scratch buffer and leaves the canvas with the y axis colour and a
// solid line of width 1. The frame is drawn once, in the x axis colour.
void Draw_Axes(Plot& plot, const Axis_Style& x_axis, const Axis_Style& y_axis) {
    if (!plot.canvas) return;
    Canvas& c = *plot.canvas;
    Device_Rect r = Area_Rect(plot);
    std::vector<Point>& out = plot.points;

    // X: ticks inward from the bottom and top edges, labels below.
    c.Set_Colour(x_axis.colour);
    c.Set_Line(1, Line_Style::Solid);
    c.Rectangle(r.left, r.top, r.right, r.bottom, false);
    std::vector<Tick> xt = Axis_Ticks(plot.x_transform, plot.x0, plot.x1, x_axis.max_intervals);
    double xl = Area_Size(plot, x_axis.tick_length);
    out.clear();
    for (const Tick& t : xt) {
        double px = To_Device(plot, t.value, plot.y0).x;
        double len = t.major ? xl : xl / 2;
        // Device y grows downwards, so subtracting from the bottom edge points into the area.
        // Segments reads the points in pairs, hence four points for each tick.
        out.push_back({px, r.bottom}), out.push_back({px, r.bottom - len});
        out.push_back({px, r.top}), out.push_back({px, r.top + len});
    }
    c.Segments(out.data(), out.size());
    Text_Style xs = x_axis.text;
    xs.height = Area_Size(plot, x_axis.text.height);
    xs.align_h = Align_H::Centre;
    xs.align_v = Align_V::Top;
    xs.angle = 0;
    if (x_axis.labels)
        for (const Tick& t : xt)
            if (!t.label.empty()) c.Text(To_Device(plot, t.value, plot.y0).x, r.bottom + xl / 2, t.label, xs);
    if (!x_axis.title.empty()) c.Text((r.left + r.right) / 2, r.bottom + xl / 2 + 1.6 * xs.height, x_axis.title, xs);

    // Y: ticks inward from the left and right edges, labels to the left.
    c.Set_Colour(y_axis.colour);
    std::vector<Tick> yt = Axis_Ticks(plot.y_transform, plot.y0, plot.y1, y_axis.max_intervals);
    double yl = Area_Size(plot, y_axis.tick_length);
    out.clear();
    for (const Tick& t : yt) {
        double py = To_Device(plot, plot.x0, t.value).y;
        double len = t.major ? yl : yl / 2;
        out.push_back({r.left, py}), out.push_back({r.left + len, py});
        out.push_back({r.right, py}), out.push_back({r.right - len, py});
    }
    c.Segments(out.data(), out.size());
    Text_Style ys = y_axis.text;
    ys.height = Area_Size(plot, y_axis.text.height);
    ys.align_h = Align_H::Right;
    ys.align_v = Align_V::Middle;
    ys.angle = 0;
    // The title must clear the longest label, so the labels are measured as they are drawn. With
    // labels off this stays 0 and the title moves in towards the frame.
    double widest = 0;
    if (y_axis.labels)
        for (const Tick& t : yt) {
            if (t.label.empty()) continue;
            c.Text(r.left - yl / 2, To_Device(plot, plot.x0, t.value).y, t.label, ys);
            widest = std::max(widest, c.Text_Width(t.label, ys));
        }
    if (!y_axis.title.empty()) {
        ys.align_h = Align_H::Centre;
        ys.align_v = Align_V::Bottom;
        ys.angle = 90;
        c.Text(r.left - yl / 2 - widest - 0.4 * ys.height, (r.top + r.bottom) / 2, y_axis.title, ys);
    }
}

}  // namespace Graphics
