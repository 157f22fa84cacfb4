// Phase R-factors of one constant-wavelength pattern of 3,000 points and 500 pseudo-Voigt
// reflections (one phase), as the cycle results ask for them every cycle: the observed profile
// apportioned among the reflections and the Bragg and RF factors. The counter allocations is
// the number of memory allocations made during one call: the screen lines of the pattern and
// the phase only, none per reflection or per point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;

constexpr int Points = 3000;
constexpr int Reflections = 500;

void Build_Pattern() {
    static bool built = false;
    if (built) return;
    built = true;
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {Points, Reflections, 40, 40};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Pattern_Flag = 1;
    p.NPTS = Points;
    p.Thmin = 10.0f;
    p.Step = 0.04f;
    p.Constant_Step = 1;
    p.Wdt = 8.0f;
    p.Npr = 5;
    p.Ymax = 5000.0f;
    Phase_Pattern_Record& pp = p.Phase[0];
    pp.Contribution = 1;
    pp.Reflection_Count = Reflections;
    pp.Profile_Value.fill(0.0f);
    pp.Profile_Value[0] = 1.0f;
    pp.Profile_Value[16] = 0.4f;
    auto& r = Reflection_Arrays;
    for (int k = 0; k < Reflections; ++k) {
        r.IREFS(k, 0) = (1 << 27) + (1 << 24) + ((k % 20 + 128) << 16) + (128 << 8) + 128;
        r.REFS(k, 0, 0) = 0.08f + 0.0005f * float(k);
        r.REFS(k, 1, 0) = 11.0f + 0.23f * float(k);
        r.REFS(k, 2, 0) = 1.0f;
        r.FF(k, 0) = 100.0f + float(k % 7) * 30.0f;
        r.CORR(k, 0) = 1.0f;
    }
    auto& a = Pattern_Point_Arrays;
    for (int i = 0; i < Points; ++i) {
        const float x = p.Thmin + float(i) * p.Step;
        const float peak = 1000.0f * (1.0f + std::cos(x * 3.0f)) + 1.0f;
        a.TXV(i, 0) = x;
        a.BK(i, 0) = 100.0f;
        a.YC(i, 0) = peak;
        a.Y(i, 0) = 100.0f + 1.1f * peak;
        a.KR(i, 0) = 1 + Reflections * 2;
    }
}

void BM_Phase_R_Factors(benchmark::State& state) {
    Build_Pattern();
    Screen_Message_Sink = [](std::string_view) {};
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Refinement_Cycle::Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
        made = Allocations.load() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(made);
    state.counters["reflections"] = Reflections;
    Screen_Message_Sink = nullptr;
}
BENCHMARK(BM_Phase_R_Factors)->Unit(benchmark::kMicrosecond);

}  // namespace
