// Fourier smoothing of one profile of N points (window 5 points: a transform of 131,072 values
// for 100,000 points) and the five-point smoothing of the same profile. The counter allocations
// is the number of memory allocations of one smoothing once the work array and the transform's
// plans exist: it must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "plotter/treatment/smoothing.hpp"

using benchmark_support::Allocations;

namespace {

std::vector<float> Pattern(int points) {
    std::vector<float> y(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double t = 5.0 + 120.0 * i / (points - 1);
        const double peak = 800.0 * std::exp(-std::pow(std::fmod(t, 3.0) - 1.5, 2) / 0.01);
        y[static_cast<std::size_t>(i)] = float(200.0 - t + peak + 20.0 * std::sin(i * 0.37));
    }
    return y;
}

void Fourier(benchmark::State& state) {
    const int points = int(state.range(0));
    const std::vector<float> raw = Pattern(points);
    std::vector<float> y = raw;
    Plotter::Smooth_Fourier(Plotter::Section(y), points, 5.0f);  // work array and plans made once
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        y = raw;
        state.ResumeTiming();
        const long long before = Allocations.load();
        Plotter::Smooth_Fourier(Plotter::Section(y), points, 5.0f);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["allocations"] = double(allocations);
    state.counters["transform"] = double(Plotter::Fourier_Work_Size(points, 5.0f) / 2);
}

void Five_Point(benchmark::State& state) {
    const int points = int(state.range(0));
    std::vector<float> y = Pattern(points);
    Plotter::Smooth_Five_Point(Plotter::Section(y));
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Plotter::Smooth_Five_Point(Plotter::Section(y));
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["allocations"] = double(allocations);
}

}  // namespace

BENCHMARK(Fourier)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Five_Point)->Arg(100000)->Unit(benchmark::kMillisecond);
