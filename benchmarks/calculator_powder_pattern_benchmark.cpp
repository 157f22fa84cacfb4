// The calculator's powder-pattern simulation (CREATE_DIFFRACTION_PATTERN) for X-rays from 5 to
// 125 degrees 2theta at the start-up step of 0.01 degrees (12,000 points) over a list of 3,000
// reflections in ascending 2theta, with the start-up resolution function; a second case adds the
// particle-size broadening, which decomposes the width at every point. Both write the XY and PRF
// files into a folder of their own (opening a file looks through its folder's names). Counters: points_per_second and allocations_per_point, the
// allocations of one simulation over its points (each point writes two lines).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "calculator/analysis/powder_pattern.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"

namespace {

using namespace Calculator;

constexpr int Reflection_Count = 3000;
constexpr float First = 5.0f, Last = 125.0f;

void Run(benchmark::State& state, bool particle_size) {
    const std::filesystem::path start = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "pattern_benchmark_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no folder for the pattern files");
        return;
    }
    std::filesystem::current_path(folder);
    VERNADIN_INIT();
    Shared_State().KEYWORD_FLAGS.PARTICLE_SIZE_GIVEN = particle_size;
    Shared_State().KEYWORD_FLAGS.PARTICLE_SIZE = 500.0f;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    list.NRef = Reflection_Count;
    list.Ref.resize(Reflection_Count);
    std::vector<float> bragg(Reflection_Count), ii(Reflection_Count);
    for (int j = 0; j < Reflection_Count; ++j) {
        list.Ref[std::size_t(j)].Hkl = {j % 7, j % 5, j % 3};
        bragg[std::size_t(j)] = 6.0f + 118.0f * float(j) / float(Reflection_Count);
        ii[std::size_t(j)] = 1.0f + float((j * 37) % 200);
    }
    const float step = Shared_State().SETTINGS_DATA.X_Pattern.step;
    const double points = double((Last - First) / step);
    std::fflush(stdout);
    const int saved = dup(1);
    if (!std::freopen("/dev/null", "w", stdout)) state.SkipWithError("no /dev/null");
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchmark_support::Allocations.load();
        CREATE_DIFFRACTION_PATTERN("x-rays", 1.5406f, First, Last, list, bragg, ii);
        allocations = benchmark_support::Allocations.load() - before;
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::filesystem::current_path(start);
    std::filesystem::remove_all(folder);
    state.counters["points_per_second"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocations_per_point"] = double(allocations) / points;
}

void BM_Pattern(benchmark::State& state) { Run(state, false); }
void BM_Pattern_Particle_Size(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_Pattern)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pattern_Particle_Size)->Unit(benchmark::kMillisecond)->Iterations(3);
