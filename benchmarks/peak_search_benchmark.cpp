// The plotter's automatic peak search of a pattern of 20,000 points with 200 pseudo-Voigt peaks
// on a curved background: resampling through the spline, the smoothed derivative, background
// points, candidates, filters and the writing of peak.aps (into a temporary folder).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "plotter/shared/fit_tables.hpp"
#include "plotter/treatment/peak_search.hpp"

namespace {

using namespace Plotter;

// Needs at least two points, since the step divides by points - 1; with 20,000 the samples run
// from 5 to 125 about 0.006 apart, both ends included.
Diffraction_Pattern Pattern_With_Peaks(int points, int peaks) {
    Diffraction_Pattern p;
    const double x0 = 5.0, x1 = 125.0;
    for (int i = 0; i < points; ++i) {
        const double x = x0 + (x1 - x0) * i / (points - 1);
        // Falls from 292.6 at x = 5 to 175 at x = 125 without turning, its minimum lying at 187.5.
        double y = 300.0 - 1.5 * x + 0.004 * x * x;
        for (int k = 0; k < peaks; ++k) {
            const double centre = x0 + (x1 - x0) * (k + 0.5) / peaks;
            // t counts in full widths at half height: at t = 0.5 the Gaussian and the Lorentzian
            // are both 0.5, whatever the mix. With 200 peaks the centres are 0.6 apart, five
            // widths.
            const double t = (x - centre) / 0.12;
            const double height = 500.0 + 400.0 * std::sin(k * 0.7);
            y += height * (0.5 * std::exp(-4.0 * std::log(2.0) * t * t) + 0.5 / (1.0 + 4.0 * t * t));
        }
        p.X.push_back(float(x));
        p.Y.push_back(float(y));
    }
    p.Point_Count = points;
    p.File_Name = "benchmark.dat";
    return p;
}

void Search_Peaks(benchmark::State& state) {
    const int points = int(state.range(0)), peaks = int(state.range(1));
    const Diffraction_Pattern p = Pattern_With_Peaks(points, peaks);
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "peak_search_benchmark";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // Clears settings left by earlier use, so that the count of peaks depends on this pattern
    // alone.
    Peak_Search::Reset_Search_Settings();
    int found = 0;
    for (auto _ : state) {
        Peak_Search::Auto_Search_Result result;
        Peak_Search::Search_Background_And_Peaks(p, 5.0f, 125.0f, " ", result);
        found = result.Count;
        benchmark::DoNotOptimize(result.Position.data());
    }
    state.counters["peaks_found"] = double(found);
    // Leaves the folder before removing it, so that the process does not stand in a deleted
    // directory.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(Search_Peaks)->Args({20000, 200})->Unit(benchmark::kMillisecond);
