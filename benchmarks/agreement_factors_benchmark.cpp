// Agreement factors of one powder pattern of 50,000 points (three excluded regions, peaks over
// half the points): the cycle's sums alone, and the sums with Scor as in the last cycle, whose
// two lines go to scratch files. The counter allocations is the number of memory allocations
// made during one call; the sums must make none, whatever the number of points.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include <unistd.h>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

constexpr int Points = 50000;

// One pattern from 5 to 125 degrees in steps of 0.0024: a sloping background, a peak every
// 0.5 degrees, counting noise; the model is built once.
void Build_Pattern() {
    static bool built = false;
    if (built) return;
    built = true;
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits.MaxPOINT = Points;
    Refinement_Limits.MaxREFLX = 1000;
    Refinement_Limits.MaxPARAM = 100;
    Refinement_Limits.MaxOVERL = 10;
    Job.NPATT = 1;
    Job.NCY = 10;
    Job.N_Refined_Parameters = 40;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.NPTS = Points;
    p.Thmin = 5.0f;
    p.Step = 0.0024f;
    p.Nex = 3;
    p.LowT[0] = 0.0f, p.HighT[0] = 6.0f;
    p.LowT[1] = 60.0f, p.HighT[1] = 61.5f;
    p.LowT[2] = 124.0f, p.HighT[2] = 180.0f;
    unsigned state = 7u;
    auto& a = Pattern_Point_Arrays;
    for (int i = 0; i < Points; ++i) {
        const float x = p.Thmin + float(i) * p.Step;
        const float phase = std::fmod(x, 0.5f) - 0.25f;
        const float peak = 800.0f * std::exp(-phase * phase / 0.002f);
        a.TXV(i, 0) = x;
        a.BK(i, 0) = 200.0f - 0.5f * x;
        a.YC(i, 0) = peak;
        state = state * 1664525u + 1013904223u;
        const float noise = float(state >> 8) / 8388608.0f - 1.0f;
        a.Y(i, 0) = a.BK(i, 0) + peak + 3.0f * std::sqrt(a.BK(i, 0) + peak) * noise;
        a.VAR(i, 0) = std::max(a.Y(i, 0), 1.0f);
        a.KR(i, 0) = peak > 1.0f ? 1 + 1000 * 2 : 0;
        if (peak > 1.0f) ++p.Cycle_Bragg_Points;
        ++p.Cycle_Points;
    }
}

void BM_Agreement_Sums(benchmark::State& state) {
    Build_Pattern();
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Pattern_Agreement_Sums(Process_Job, 1, 1, 0);
        Pattern_Global_Statistics(Process_Job, 1);
        made = Allocations.load() - before;
        const float residual = Pattern_Agreement[0].All.Residual;
        benchmark::DoNotOptimize(residual);
    }
    state.counters["allocations"] = double(made);
    state.counters["points_per_s"] = benchmark::Counter(double(Points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Agreement_Sums)->Unit(benchmark::kMicrosecond);

void BM_Agreement_Sums_With_Scor(benchmark::State& state) {
    Build_Pattern();
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    runtime::Open(7, (dir / ("refinora_agreement_bench_out_" + tag)).string(), options);
    runtime::Open(8, (dir / ("refinora_agreement_bench_sum_" + tag)).string(), options);
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Pattern_Agreement_Sums(Process_Job, 1, Job.NCY, 0);
        made = Allocations.load() - before;
        const float scor = Per_Pattern_Block[0].SCOR;  // a copy: the value itself is not to be touched
        benchmark::DoNotOptimize(scor);
    }
    runtime::Close(7);
    runtime::Close(8);
    std::filesystem::remove(dir / ("refinora_agreement_bench_out_" + tag));
    std::filesystem::remove(dir / ("refinora_agreement_bench_sum_" + tag));
    // The allocations are those of the two written lines, not of the points.
    state.counters["allocations"] = double(made);
    state.counters["Scor"] = Per_Pattern_Block[0].SCOR;
}
BENCHMARK(BM_Agreement_Sums_With_Scor)->Unit(benchmark::kMicrosecond);

}  // namespace
