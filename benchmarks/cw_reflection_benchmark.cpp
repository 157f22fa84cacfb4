// One cycle's reflection work of a constant-wavelength pattern: the preparation of ~500
// reflections of a pseudo-Voigt phase (position, widths, strain, correction and a derivative
// row of 35 refined parameters; the stored intensities keep the structure factors out of the
// timing), and the reflection window of each of 3,000 points. Both report their allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

// 3,000 points at a step of 0.04 degrees from 10 reach 10 + 0.04 x 2999 = 129.96 degrees.
constexpr int Points = 3000;
constexpr int Npar = 35;
constexpr int Reflections = 500;

// Packs the indices into bytes, l lowest, then k, then h, each raised by 128 so that negative
// values fit. An index must stay within -128 .. 127 or it carries into its neighbour: (1, 0, 2)
// gives the bytes 129, 128 and 130. The bits from 24 up start at 1 and are raised by the caller
// for the second wavelength.
int Code(int h, int k, int l) { return (1 << 27) + (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128); }

// An orthorhombic phase (a 8.48, b 5.40, c 6.96) on 10 .. 130 degrees, its reflections in order
// of position, 35 profile and pattern quantities refined.
int Build_Model() {
    // The defaults come first because the settings below overwrite them. The limits and the
    // pattern and phase counts are in place before the arrays are allocated, and the array
    // elements are written only after that.
    Reset_Model_Defaults(Process_Job);
    Screen_Message_Flavour = Screen_Flavour::Silent;
    Refinement_Limits = {Points, 2000, 60, 200};
    Job.NPATT = 1;
    Job.Nph = 1;
    Job.Codes_Decoded = true;
    Job.N_Refined_Parameters = Npar;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Ioc = 0, p.Ppl = 0;  // no listings
    p.Npr = 7, p.Lambda1 = 1.5406f, p.Lambda2 = 1.5444f, p.Ratio = 0.5f, p.AsyLim = 40.0f, p.Wdt = 8.0f;
    p.Thmin = 10.0f, p.Step = 0.04f, p.Thmax = 10.0f + 0.04f * (Points - 1), p.NPTS = Points, p.Constant_Step = 1;
    for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + 0.04f * float(i);
    Phase[0].Jbt = 2, Phase[0].Str = 1, Phase[0].Strain_Model = 8;
    Phase_Pattern_Record& s = p.Phase[0];
    s.Contribution = 1, s.Npr = 7;
    // The last three values are 1/a^2, 1/b^2 and 1/c^2. They go into the profile slots 6 to 8 and
    // are used again below to work out q, so a changed cell stays consistent between the model and
    // its reflection list.
    const float value[] = {1.2f, 0.3f, 0.014f, -0.012f, 0.004f, 1.0f / (8.48f * 8.48f), 1.0f / (5.4f * 5.4f),
                           1.0f / (6.96f * 6.96f)};
    const int slot[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i) s.Profile_Value[std::size_t(slot[i] - 1)] = value[i];
    s.Profile_Value[14] = 0.01f, s.Profile_Value[15] = 0.08f, s.Profile_Value[32] = 0.2f;  // X, Y, xi
    int number = 0;
    // These are 1-based slot numbers, hence the sl - 1. The 23 slots take the parameter numbers 1
    // to 23, and the three pattern places below carry on with 24 to 26, so no two quantities share
    // a number.
    for (int sl : {1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19, 20, 33, 34, 35, 36, 37, 41, 42, 51}) {
        s.Profile_Param_Number[std::size_t(sl - 1)] = ++number;
        s.Profile_Code[std::size_t(sl - 1)] = 1.0f;
    }
    for (int place = 1; place <= 3; ++place) {
        p.Pattern_Param_Number[std::size_t(place - 1)] = ++number;
        p.Pattern_Code[std::size_t(place - 1)] = 1.0f;
    }
    // Reflections in order of Q, as many as fall below 130 degrees for both wavelengths.
    struct R { float q; int h, k, l; };
    // Static storage keeps the 4000 records off the stack. Only the first n entries count, and n
    // restarts at 0 in each call, so what an earlier call left behind is not read.
    static R list[4000];
    int n = 0;
    for (int h = 0; h <= 12; ++h)
        for (int k = 0; k <= 8; ++k)
            for (int l = 0; l <= 10; ++l) {
                // The indices are never negative here, so the sum is 0 only for (0, 0, 0), which
                // has no diffraction angle.
                if (h + k + l == 0) continue;
                const float q = value[5] * h * h + value[6] * k * k + value[7] * l * l;
                // This is sin^2(theta) = q lambda^2 / 4 for the longer wavelength, which gives the
                // larger angle, so a reflection that passes also fits for the shorter one. For (1,
                // 0, 2) q is 0.0965 and s2 0.0575, a 2 theta of about 27.8 degrees; the limit is
                // sin^2(65) = 0.821.
                const float s2 = q * 1.5444f * 1.5444f / 4.0f;
                // The index ranges give at most 13 x 9 x 11 - 1 = 1286 candidates, so the bound of
                // 4000 only matters if they are widened.
                if (s2 > std::pow(std::sin(65.0f / 57.29578f), 2.0f) || n >= 4000) continue;
                list[n++] = {q, h, k, l};
            }
    std::sort(list, list + n, [](const R& a, const R& b) { return a.q < b.q; });
    int count = 0;
    for (int i = 0; i < n && count < Reflections; ++i) {
        // Both wavelengths of one hkl are stored next to each other, the second with 1 << 24 added
        // to its code. The cap of 500 is even, so it does not split a pair.
        for (int w = 1; w <= 2 && count < Reflections; ++w) {
            Reflection_Arrays.IREFS(count, 0) = Code(list[i].h, list[i].k, list[i].l) + (w - 1) * (1 << 24);
            Reflection_Arrays.FF(count, 0) = 100.0f;
            Reflection_Arrays.REFS(count, 2, 0) = 1.0f;
            ++count;
        }
    }
    s.Reflection_Count = count;
    return count;
}

void BM_Calc_Reflection_CW(benchmark::State& state) {
    const int nref = Build_Model();
    int g = 0, l = 0;
    // An untimed pass comes first, so that memory obtained on first use is not counted as an
    // allocation of the timed passes.
    for (int k = 1; k <= nref; ++k) Refinement_Cycle::Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        for (int k = 1; k <= nref; ++k) Refinement_Cycle::Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
        // Overwritten in each iteration, so the counter reports the last pass and not a sum.
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(Parameter_Arrays.DERSTO.data());
    }
    state.counters["reflections"] = nref;
    state.counters["allocations"] = double(made);
    // The rate is nref times the iterations over the elapsed time, and inverting it gives seconds
    // per reflection: 500 reflections in 1 ms come out as 2e-6.
    state.counters["per_reflection_ns"] =
        benchmark::Counter(double(nref), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Deallocate_Refinement_Arrays(Process_Job);
}

void BM_Order_Reflections_By_Point(benchmark::State& state) {
    const int nref = Build_Model();
    int g = 0, l = 0;
    // Build_Model does not fill in the reflection positions, so the reflection pass has to run
    // before the ordering that depends on them.
    for (int k = 1; k <= nref; ++k) Refinement_Cycle::Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, Points);
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, Points);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(Pattern_Point_Arrays.KR.data());
    }
    state.counters["reflections"] = nref;
    state.counters["allocations"] = double(made);
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace

BENCHMARK(BM_Calc_Reflection_CW)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Order_Reflections_By_Point)->Unit(benchmark::kMicrosecond);
