// Redraw of the plotter's 2-D plot into the main window's bitmap: one refinement profile of N
// points in the default styles (observed markers and line, calculated and difference curves;
// or without the markers), 2,000 reflection ticks of two phases, an excluded region, the
// scales, titles and legend. The counter allocations is the number of memory allocations of
// one redraw: it must not grow with the number of points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "benchmarks/plotter_kit.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "platform/gui/kit_application.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Plotter;

// A pattern from 5 to 125 degrees: a sloping background and a peak at every reflection.
void Load_Refinement_Profile(int points) {
    Reset_Plotter_State();
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    Profile_File_Record& f = Shared_State().Profile_Files[0];
    const int reflections = 2000;
    for (int k = 0; k < reflections; ++k) {
        f.Reflection_Position.push_back(5.0f + 120.0f * (float(k) + 0.5f) / reflections);
        f.Reflection_Phase.push_back(1 + k % 2);
        f.Reflection_Codes.push_back(1);
    }
    f.Phase_Count = 2;
    f.Reflection_Count = reflections;
    f.Kind = "PRF";
    f.File_Name = "pattern.prf";
    f.Excluded_Count = 1;
    f.Excluded_Low[0] = 60.0f;
    f.Excluded_High[0] = 62.0f;
    p.Title = "Benchmark pattern CELL: 8.48 5.40 6.96";
    p.Scattering_Variable = "2theta";
    p.Point_Count = points;
    for (int i = 0; i < points; ++i) {
        const double t = 5 + 120.0 * i / (points - 1);
        const double nearest = std::round((t - 5) / 0.06 - 0.5) * 0.06 + 5.03;
        double peak = 0;
        for (int j = -1; j <= 1; ++j) {
            const double u = (t - (nearest + 0.06 * j)) / 0.01;
            peak += 800 * std::exp(-u * u) * (1 + std::sin(nearest * 7));
        }
        const double background = 200 - t;
        p.X.push_back(float(t));
        p.Y.push_back(float(background + peak + 20 * std::sin(i * 0.37)));
        p.Y_Calc.push_back(float(background + 0.95 * peak));
        p.Variance.push_back(float(background));
    }
    Shared_State().nperfiles = 1;
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 1;
    Shared_State().Plot_X_Title = "2Theta (degrees)";
    Shared_State().Plot_Y_Title = "Intensity (arb. units)";
    Shared_State().Marker_Band_Top = -200.0f;
    Shared_State().Marker_Row_Upper[0] = -20.0f, Shared_State().Marker_Row_Lower[0] = -60.0f;
    Shared_State().Marker_Row_Upper[1] = -80.0f, Shared_State().Marker_Row_Lower[1] = -120.0f;
}

void Redraw(benchmark::State& state) {
    Benchmark_Support::Start_Plotter_Kit();
    const int points = int(state.range(0));
    Load_Refinement_Profile(points);
    // The second argument 0 takes the observed points' markers away (style "-none-").
    if (state.range(1) == 0) Shared_State().Plot_Preferences.Profile_Style[0].Marker_Type = 1;
    // Warm the kept buffers and the fonts' caches once.
    plot_graph2d(1, 5.0f, 125.0f, -450.0f, 2000.0f);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        plot_graph2d(1, 5.0f, 125.0f, -450.0f, 2000.0f);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(Shared_State().Plot_Bitmap.pixels.data());
    }
    state.counters["allocations"] = double(allocations);
    state.counters["points"] = double(points);
}

}  // namespace

BENCHMARK(Redraw)->Args({100000, 1})->Args({10000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
