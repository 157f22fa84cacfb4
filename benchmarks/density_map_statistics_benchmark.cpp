// Statistics of a whole density map (maximum, minimum, average, standard deviation), the pass the
// Fourier-map viewer makes over every point of each map it reads: 128^3 and 256^3 maps of normal
// values. The allocations counter shows the pass allocates nothing.
#include <benchmark/benchmark.h>

#include <random>

#include "benchmarks/allocation_counter.hpp"
#include "library/maps/density_map.hpp"

namespace {

using namespace LTMD_Density_Map;
using benchmark_support::Allocations;

Density_Map Normal_Map(int n) {
    Density_Map m(n, n, n);
    std::mt19937 engine(12345);
    std::normal_distribution<float> normal(1.0f, 0.3f);
    for (float& v : m.values) v = normal(engine);
    return m;
}

void Statistics(benchmark::State& state) {
    const Density_Map map = Normal_Map(int(state.range(0)));
    float hi = 0, lo = 0, avg = 0, sig = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Density_Map_Statistics(map, hi, lo, avg, sig);
        allocations = Allocations.load() - before;
        benchmark::DoNotOptimize(sig);
    }
    state.counters["allocations"] = double(allocations);
    state.counters["points/s"] =
        benchmark::Counter(double(map.values.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Statistics)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
