// Redraw of the plotter's contour map of a pattern series into the main window's bitmap: P
// patterns of N points (a sloping background and peaks that move and grow with the pattern),
// the grid built once by the grid check, then drawn as contour lines (kind 1) or in the custom
// colour bands with their key (kind 5). The counter allocations is the number of memory
// allocations of one redraw once the kept buffers have grown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "benchmarks/plotter_kit.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "platform/gui/kit_application.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Plotter;

void Load_Series(int patterns, int points) {
    Reset_Plotter_State();
    for (int p = 1; p <= patterns; ++p) {
        Diffraction_Pattern& d = Shared_State().Profile_Data[std::size_t(p - 1)];
        d.Point_Count = points;
        for (int i = 0; i < points; ++i) {
            const double t = 5 + 120.0 * i / (points - 1);
            double y = 200 - t;
            for (int k = 0; k < 20; ++k) {
                const double centre = 10 + 5.5 * k + 0.01 * p * (k % 3);
                const double u = (t - centre) / 0.15;
                y += (300 + 5 * p * (k % 4)) * std::exp(-u * u);
            }
            d.X.push_back(float(t));
            d.Y.push_back(float(y));
        }
        d.X_Min = d.X.front(), d.X_Max = d.X.back();
        d.Sample_Temperature = float(10 + p);
    }
    Shared_State().nperfiles = patterns;
    Shared_State().Present_Xspace = "2theta";
    Shared_State().Plot_X_Title = "2Theta (degrees)";
    bool failed = true;
    std::string message;
    Check_Patterns_For_Grid_Plot(4.0f, 126.0f, 1, patterns, failed, message);
    if (failed) std::abort();
}

void Contour(benchmark::State& state) {
    Benchmark_Support::Start_Plotter_Kit();
    const int patterns = int(state.range(0)), points = int(state.range(1));
    Load_Series(patterns, points);
    Shared_State().Plot_Preferences.Contour2D_Preferences.Graph_Type = int(state.range(2));
    Draw_Contour_Plot(patterns, 4.0f, 126.0f, 1, patterns);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Draw_Contour_Plot(patterns, 4.0f, 126.0f, 1, patterns);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(Shared_State().Plot_Bitmap.pixels.data());
    }
    state.counters["allocations"] = double(allocations);
    state.counters["cells"] = double(patterns - 1) * double(points - 1);
}

}  // namespace

BENCHMARK(Contour)->Args({200, 3000, 5})->Args({200, 3000, 1})->Unit(benchmark::kMillisecond);
