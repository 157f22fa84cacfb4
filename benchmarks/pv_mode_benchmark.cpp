// One profile pass of the pseudo-Voigt calculation modes on a constant-wavelength pattern of
// 3,000 points and about 450 reflections with 35 refined profile parameters: every reflection
// prepared once (Reflection_Profile_Terms_CW) and every point computed with its derivatives
// and its normal-equation terms (Profile_Point_Pseudo_Voigt), in the order the cycle runs
// them. Reported separately: the reflections alone, the points alone, and the points without
// axial divergence (the symmetric profile). The allocations counter shows the passes allocate
// nothing once the work rows exist.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/pv_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Points = 3000;

// Packs a reflection into one int: h, k and l take a byte each after adding 128, so each must lie
// in -128..127, t takes the three bits above them and phase the bits from 27 up. For example phase
// 1, t 1 and (1, 0, 2) store bytes 129, 128 and 130 and give 159481986.
int Pack(int phase, int t, int h, int k, int l) {
    return phase * (1 << 27) + t * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
}

struct Job_Set_Up {
    int nref = 0;
    std::vector<float> x;
};

// An orthorhombic phase of stored intensities, reflections sorted by 2theta up to 110 degrees.
Job_Set_Up Build(bool axial) {
    Reset_Model_Defaults(Process_Job);
    // Set before the allocation, which follows these limits. The 600 is also the cap on the
    // reflection list and the base in which KR packs a window, so the three must change together.
    Refinement_Limits = {Points, 600, 40, 64};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Lambda1 = 1.5406f;
    p.Lambda2 = 1.5444f;
    p.Ratio = 0.0f;
    p.AsyLim = 40.0f;
    p.Wdt = 8.0f;
    p.W_PAT = 1.0f;
    Phase[0].Jbt = 2;
    Phase_Pattern_Record& s = p.Phase[0];
    s.Contribution = 1;
    const float a = 8.0f, b = 9.0f, c = 10.0f;
    float* v = s.Profile_Value.data();
    v[0] = 0.001f;
    v[2] = 0.02f;
    v[3] = -0.01f;
    v[4] = 0.01f;
    // The same 1/a², 1/b², 1/c² give q below, so the generated reflection list agrees with the
    // cell held in the profile values.
    v[5] = 1 / (a * a);
    v[6] = 1 / (b * b);
    v[7] = 1 / (c * c);
    v[13] = 0.03f;
    v[14] = 0.02f;
    v[15] = 0.03f;
    v[34] = 0.01f;
    // Only the two values change with axial; slots 41 and 42 stay numbered, so the symmetric run
    // still has 35 parameters and the timings remain comparable.
    v[40] = axial ? 0.03f : 0.0f;
    v[41] = axial ? 0.02f : 0.0f;
    // 35 refined parameters: the profile slots in use and the pattern's zero and systematic terms.
    const int slots[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 33, 34, 35, 36, 37, 41, 42};
    int number = 0;
    // Slots are 1-based, so slot 41 is v[40]. The 21 slots, 4 pattern places and 10 places from 14
    // to 23 number the parameters 1 to 35 without gaps, within the limit of 40.
    for (int sl : slots) {
        s.Profile_Param_Number[std::size_t(sl - 1)] = ++number;
        s.Profile_Code[std::size_t(sl - 1)] = 1.0f;
    }
    for (int place : {1, 2, 3, 9}) {
        p.Pattern_Param_Number[std::size_t(place - 1)] = ++number;
        p.Pattern_Code[std::size_t(place - 1)] = 1.0f;
    }
    p.Bkpos = 60.0f;
    p.Background_Recomputed = true;
    for (int place = 14; place <= 23; ++place) {
        p.Pattern_Param_Number[std::size_t(place - 1)] = ++number;
        p.Pattern_Code[std::size_t(place - 1)] = 1.0f;
    }
    Job.N_Refined_Parameters = number;

    struct R {
        float tt;
        int h, k, l;
    };
    std::vector<R> list;
    for (int h = 0; h < 12; ++h)
        for (int k = 0; k < 12; ++k)
            for (int l = 0; l < 12; ++l) {
                if (h + k + l == 0) continue;
                const float q = h * h / (a * a) + k * k / (b * b) + l * l / (c * c);
                // Bragg's law with d = 1/sqrt(q): st is sin(theta). For (1, 0, 0), q = 1/64 and st
                // = 0.0963, which gives 2theta of about 11.05 degrees.
                const float st = 1.5406f * std::sqrt(q) / 2;
                // Theta of 55 degrees is the 110 degree limit in 2theta, and the test also keeps
                // the asin argument below 1. Within it h, k and l reach at most 8, 9 and 10, so
                // the loops to 11 lose nothing.
                if (st >= std::sin(55.0f * 3.14159265f / 180.0f)) continue;
                list.push_back({2 * std::asin(st) * 57.29578f, h, k, l});
            }
    // The window search below only moves forward through the reflections, so it relies on
    // ascending positions.
    std::sort(list.begin(), list.end(), [](const R& x, const R& y) { return x.tt < y.tt; });
    list.resize(std::min<std::size_t>(list.size(), 600));
    Job_Set_Up j;
    j.nref = int(list.size());
    for (int r = 0; r < j.nref; ++r) {
        Reflection_Arrays.IREFS(r, 0) = Pack(1, 1, list[std::size_t(r)].h, list[std::size_t(r)].k, list[std::size_t(r)].l);
        Reflection_Arrays.FF(r, 0) = 100.0f + float(r % 17) * 50.0f;
        Reflection_Arrays.REFS(r, 2, 0) = 1.0f;
    }
    // Prepare once for the widths, then the window of every point.
    for (int r = 1; r <= j.nref; ++r) {
        int g = 0, l = 0;
        Refinement_Cycle::Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, r, 1, g, l);
    }
    j.x.resize(Points);
    p.NPTS = Points;
    // Reflection numbers are 1-based here. first is kept from point to point and only advances,
    // past reflections whose upper edge lies below x; last is searched again from first at each
    // point.
    int first = 1;
    for (int i = 0; i < Points; ++i) {
        const float x = 5.0f + 105.0f * float(i) / float(Points - 1);
        j.x[std::size_t(i)] = x;
        Pattern_Point_Arrays.TXV(i, 0) = x;
        Pattern_Point_Arrays.Y(i, 0) = 100.0f;
        Pattern_Point_Arrays.VAR(i, 0) = 100.0f;
        const auto reach = [&](int r) { return p.Wdt * Reflection_Arrays.REFS(r - 1, 0, 0); };
        while (first <= j.nref && Reflection_Arrays.REFS(first - 1, 1, 0) + reach(first) < x) ++first;
        int last = first - 1;
        while (last + 1 <= j.nref && Reflection_Arrays.REFS(last, 1, 0) - reach(last + 1) <= x) ++last;
        // Packs the window into one int, 0 meaning no reflection in reach. Window 12 to 15 gives
        // 12 + 600 * 15 = 9012, from which 9012 % 600 = 12 and 9012 / 600 = 15 come back.
        Pattern_Point_Arrays.KR(i, 0) = last >= first ? first + 600 * last : 0;
    }
    return j;
}

// Walks the points in order and prepares reflections up to the end of each point's window just
// before that point is computed. prepared restarts at 0, so every pass prepares them anew; a KR of
// 0 decodes to last = 0 and prepares nothing.
void Cycle_Pass(const Job_Set_Up& j, bool reflections, bool points) {
    int prepared = 0;
    for (int i = 1; i <= Points; ++i) {
        const int kr = Pattern_Point_Arrays.KR(i - 1, 0);
        const int last = (kr / 600) % 600;
        if (reflections)
            while (prepared < last) {
                int g = 0, l = 0;
                Refinement_Cycle::Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, ++prepared, 1, g, l);
            }
        if (points)
            Refinement_Cycle::Profile_Point_Pseudo_Voigt(Refinement_Model::Process_Job, i, 1, j.x[std::size_t(i - 1)]);
    }
}

void Run(benchmark::State& state, bool axial, bool reflections, bool points) {
    const Job_Set_Up j = Build(axial);
    // This pass runs both parts whatever the flags, so a points-only run finds its reflection
    // terms already filled in.
    Cycle_Pass(j, true, true);  // the work rows exist from here on
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Cycle_Pass(j, reflections, points);
        // Overwritten in each iteration, so the counter reports the last pass rather than a sum.
        made = Allocations.load() - before;
        benchmark::ClobberMemory();
    }
    state.counters["reflections"] = j.nref;
    state.counters["parameters"] = Job.N_Refined_Parameters;
    state.counters["allocations"] = double(made);
    // The arrays belong to the shared job, and the next benchmark's Build allocates them again.
    Deallocate_Refinement_Arrays(Process_Job);
}

void BM_PV_Profile_Pass(benchmark::State& state) { Run(state, true, true, true); }
void BM_PV_Reflections(benchmark::State& state) { Run(state, true, true, false); }
void BM_PV_Points(benchmark::State& state) { Run(state, true, false, true); }
void BM_PV_Points_Symmetric(benchmark::State& state) { Run(state, false, false, true); }

}  // namespace

BENCHMARK(BM_PV_Profile_Pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PV_Reflections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PV_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PV_Points_Symmetric)->Unit(benchmark::kMillisecond);
