// Redraw of a powder-pattern plot on a 1200 x 800 screen image: an observed curve of N points,
// 2,000 reflection ticks, axes with labels. The counter allocations is the number of memory
// allocations of one redraw: it must not grow with the number of points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/graphics/plot.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Graphics;

struct Pattern {
    std::vector<double> x, y, ticks;
};

// A pattern from 5 to 125 degrees: a sloping background and a peak at every tick.
Pattern Make_Pattern(int points) {
    Pattern p;
    for (int k = 0; k < 2000; ++k) p.ticks.push_back(5 + 120.0 * (k + 0.5) / 2000);
    p.x.resize(std::size_t(points));
    p.y.resize(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        double t = 5 + 120.0 * i / (points - 1);
        double peak = 0;
        double nearest = std::round((t - 5) / 0.06 - 0.5) * 0.06 + 5.03;
        for (int d = -1; d <= 1; ++d) {
            double u = (t - (nearest + 0.06 * d)) / 0.01;
            peak += 800 * std::exp(-u * u) * (1 + std::sin(nearest * 7));
        }
        p.x[std::size_t(i)] = t;
        p.y[std::size_t(i)] = 200 - t + peak + 20 * std::sin(i * 0.37);
    }
    return p;
}

void Redraw(benchmark::State& state, bool antialiasing) {
    const int points = int(state.range(0));
    Pattern pattern = Make_Pattern(points);
    Image screen = Make_Image(1200, 800);
    Plot plot;
    Graph_Style observed{Graph_Kind::Line, {200, 0, 0, 255}, 1, Line_Style::Solid, Marker_Kind::Plus, 0.01};
    Axis_Style x_axis, y_axis;
    x_axis.title = "2Theta";
    y_axis.title = "Intensity";
    auto draw = [&](Canvas& canvas) {
        Set_Canvas(plot, canvas);
        Set_Area(plot, 0.08, 0.98, 0.1, 0.95);
        Set_Units(plot, 5, 125, -100, 2000);
        Draw_Graph(plot, pattern.x.data(), pattern.y.data(), pattern.x.size(), observed);
        canvas.Set_Colour({0, 120, 0, 255});
        canvas.Set_Line(1, Line_Style::Solid);
        Draw_Ticks(plot, pattern.ticks.data(), pattern.ticks.size(), -80, -20);
        Draw_Axes(plot, x_axis, y_axis);
    };
    Drawing drawing = draw;
    // Warm the buffers and Qt's font caches once.
    Draw_On_Image(screen, drawing, antialiasing);
    long long allocations = 0;
    for (auto _ : state) {
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0xffffffffu);
        long long before = Allocations.load();
        Draw_On_Image(screen, drawing, antialiasing);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.counters["allocations"] = double(allocations);
    state.counters["points"] = double(points);
}

void Redraw_Smooth(benchmark::State& state) { Redraw(state, true); }
void Redraw_Fast(benchmark::State& state) { Redraw(state, false); }

}  // namespace

BENCHMARK(Redraw_Smooth)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Redraw_Fast)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);
