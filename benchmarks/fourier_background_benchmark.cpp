// One Fourier smoothing of a filtered background, as each cycle runs it per pattern: the
// residual of N points blanked, filtered through a padded real transform of 2N + 2 x window
// values and added to the background. Patterns of 3,000, 20,000 and 30,000 points (the last
// one's padded series of 65,536 values is the largest the standard point limit admits).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

void BM_Fourier_Smooth_Pattern(benchmark::State& state) {
    const int n = int(state.range(0));
    const float window = 30.0f;
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {n, 20, 30, 10};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.NPTS = n;
    p.Thmin = 5.0f;
    p.Step = 0.01f;
    p.Constant_Step = 1;
    p.Nba = 2;
    p.Nba_Sign = -1;
    p.Background_Filter_Window = window;
    p.Nex = 2;
    p.LowT[0] = 0.0f, p.HighT[0] = 6.0f;
    p.LowT[1] = 50.0f, p.HighT[1] = 52.0f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i);
        Pattern_Point_Arrays.TXV(i, 0) = 5.0f + 0.01f * t;
        Pattern_Point_Arrays.BK(i, 0) = 200.0f;
        Pattern_Point_Arrays.YC(i, 0) = 500.0f * std::exp(-0.5f * std::pow(std::fmod(t, 300.0f) - 150.0f, 2.0f) / 9.0f);
        Pattern_Point_Arrays.Y(i, 0) = 230.0f + 20.0f * std::sin(0.001f * t) + 1.05f * Pattern_Point_Arrays.YC(i, 0);
    }
    const int work = 4 * (int(std::lround(window)) + n);
    Refinement_Cycle::Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1,
                                             work);  // first call plans the transforms and sizes the work
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Refinement_Cycle::Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, work);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(Pattern_Point_Arrays.BK.data());
    }
    state.counters["allocations"] = double(made);
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

}  // namespace

BENCHMARK(BM_Fourier_Smooth_Pattern)->Arg(3000)->Arg(20000)->Arg(30000)->Unit(benchmark::kMicrosecond);
