// Redraw of the refinement window's live plot on a 1200 x 800 pane: a pattern of N points
// (observed markers, calculated and difference curves), 2,000 reflection marks of two phases, an
// excluded region, the scales, titles and caption. The counter allocations is the number of
// memory allocations of one redraw: it must not grow with the number of points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/live_plot_draw.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Window;

// A pattern from 5 to 125 degrees: a sloping background and a peak at every reflection.
Plot_Data Make_Pattern(int points) {
    Plot_Data d;
    const int reflections = 2000;
    for (int k = 0; k < reflections; ++k) d.Reflections.push_back({5.0f + 120.0f * (float(k) + 0.5f) / reflections, 1 + k % 2});
    for (int i = 0; i < points; ++i) {
        const double t = 5 + 120.0 * i / (points - 1);
        const double nearest = std::round((t - 5) / 0.06 - 0.5) * 0.06 + 5.03;
        double peak = 0;
        for (int j = -1; j <= 1; ++j) {
            const double u = (t - (nearest + 0.06 * j)) / 0.01;
            peak += 800 * std::exp(-u * u) * (1 + std::sin(nearest * 7));
        }
        const double background = 200 - t;
        d.X.push_back(float(t));
        d.Observed.push_back(float(background + peak + 20 * std::sin(i * 0.37)));
        d.Calculated.push_back(float(0.95 * peak));
        d.Background.push_back(float(background));
    }
    d.Range_Low = 5.0f;
    d.Range_High = 125.0f;
    d.Excluded_Low = {60.0f};
    d.Excluded_High = {62.0f};
    d.Phases = 2;
    d.Chi2 = 3.5f;
    d.File_Part = "pattern.dat";
    return d;
}

void Redraw(benchmark::State& state) {
    const int points = int(state.range(0));
    const Plot_Data data = Make_Pattern(points);
    Plot_Picture picture = Build_Plot_Picture(data, Compute_Plot_Box(data), false);
    picture.Caption = Plot_Caption(data, 7);
    Graphics::Image pane = Graphics::Make_Image(1200, 800);
    // Warm the kept buffers and Qt's font caches once.
    Draw_Plot_Picture(picture, pane);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Draw_Plot_Picture(picture, pane);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(pane.pixels.data());
    }
    state.counters["allocations"] = double(allocations);
    state.counters["points"] = double(points);
    state.counters["marks"] = double(picture.Lines.size());
}

}  // namespace

BENCHMARK(Redraw)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);
