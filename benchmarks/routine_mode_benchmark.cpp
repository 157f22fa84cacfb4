// One pass of a cycle over a constant-wavelength pattern in a routine calculation mode: every
// reflection prepared once (Reflection_Profile_Terms_Routine) and every point calculated with
// its derivatives and normal-equation terms (Profile_Point_Routine). 3000 points from 10 to
// 100 degrees, the reflections of an orthorhombic cell (10, 11, 12 angstrom) in that range
// with stored intensities, 29 refined profile and background parameters; profile 5 and
// profile 7 (without axial divergence). The split between reflections and points and the
// allocations made during the pass are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Points = 3000;
constexpr int Max_Reflections = 2000;

// Packs h, k and l into one byte each, offset by 128 so that negative indices stay positive, under
// two fixed high bits. The indices must lie in -128 to 127, or one carries into its neighbour's
// byte; (1, 0, 2) gives the bytes 129, 128 and 130.
int Code(int h, int k, int l) { return (1 << 27) + (1 << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128); }

// Builds the job in the process-wide records and returns the number of reflections. The slot
// values come first because the reflection list is computed from them; the point windows come last
// because they need the sorted list.
int Build_Job(int npr) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {Points + 10, Max_Reflections, 60, 256};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Pattern_Flag = 1;
    p.Npr = npr;
    p.Lambda1 = p.Lambda2 = 1.5406f;
    p.AsyLim = 40.0f;
    p.Wdt = 10.0f;
    p.NPTS = Points;
    p.Thmin = 10.0f;
    p.Step = 0.03f;
    p.Thmax = p.Thmin + p.Step * float(Points - 1);
    p.Constant_Step = 1;
    p.Bkpos = 50.0f;
    p.Ymax = 1.0e9f;
    p.Background_Recomputed = true;
    p.Pattern_Value[13] = 100.0f;
    Phase[0].Jbt = 2;
    Phase[0].Nsym = 1;
    Phase[0].Cen = 1;
    Phase_Pattern_Record& pp = p.Phase[0];
    pp.Contribution = 1;
    auto slot = [&](int s) -> float& { return pp.Profile_Value[std::size_t(s - 1)]; };
    slot(1) = 1.0f;
    slot(3) = 0.01f;
    slot(4) = -0.005f;
    slot(5) = 0.004f;
    // Slots 6 to 8 hold 1/a^2, 1/b^2 and 1/c^2 of the cell, so 0.01 stands for 10 angstrom.
    slot(6) = 0.01f;
    slot(7) = 1.0f / 121.0f;
    slot(8) = 1.0f / 144.0f;
    slot(14) = 0.03f;
    slot(35) = 0.01f;
    slot(15) = 0.002f;
    slot(16) = 0.02f;
    slot(17) = 0.4f;

    // Reflections of the range in increasing angle.
    struct R { float q; int h, k, l; };
    std::vector<R> list;
    // q is 1/d^2, and Bragg's law at 2theta = 100 degrees gives (2 sin 50 / 1.5406)^2, about
    // 0.989. That allows h up to 9, k up to 10 and l up to 11, so the loop bounds below cut
    // nothing off.
    const float qmax = std::pow(2.0f * std::sin(50.0f * 3.14159265f / 180.0f) / 1.5406f, 2.0f);
    for (int h = 0; h <= 12; ++h)
        for (int k = 0; k <= 12; ++k)
            for (int l = 0; l <= 13; ++l) {
                const float q = slot(6) * float(h * h) + slot(7) * float(k * k) + slot(8) * float(l * l);
                // The test q > 0 drops (0, 0, 0). There is no lower angle limit, so (0, 0, 1) at
                // 7.36 degrees is kept and still reaches the window of the first point.
                if (q > 0.0f && q < qmax) list.push_back({q, h, k, l});
            }
    std::sort(list.begin(), list.end(), [](const R& a, const R& b) { return a.q < b.q; });
    // Reflection numbers count from 1 and must stay below Max_Reflections, since KR is packed and
    // unpacked in that base.
    const int nref = std::min<int>(int(list.size()), Max_Reflections - 1);
    for (int j = 0; j < nref; ++j) {
        Reflection_Arrays.IREFS(j, 0) = Code(list[std::size_t(j)].h, list[std::size_t(j)].k, list[std::size_t(j)].l);
        Reflection_Arrays.FF(j, 0) = 100.0f + float(j % 17);
        Reflection_Arrays.REFS(j, 2, 0) = 1.0f;
    }
    pp.Reflection_Count = nref;

    // Refined: scale, U, V, W, A, B, C, GauSiz, Asy1 .. Asy4, X, Shape1 (or Y), Zero, SyCos,
    // SySin, and twelve background coefficients.
    int number = 0;
    // Numbers run on from 1 without gaps: 14 here, then 15 to 17, then 18 to 29 for the
    // background. Profile 7 refines slot 16 where profile 5 refines slot 17, so both cases have
    // the same number of parameters.
    for (int s : {1, 3, 4, 5, 6, 7, 8, 34, 14, 35, 36, 37, 15, npr == 7 ? 16 : 17}) {
        pp.Profile_Param_Number[std::size_t(s - 1)] = ++number;
        pp.Profile_Code[std::size_t(s - 1)] = 1.0f;
    }
    for (int pl = 1; pl <= 3; ++pl) {
        p.Pattern_Param_Number[std::size_t(pl - 1)] = ++number;
        p.Pattern_Code[std::size_t(pl - 1)] = 1.0f;
    }
    for (int pl = 14; pl < 26; ++pl) {
        p.Pattern_Param_Number[std::size_t(pl - 1)] = ++number;
        p.Pattern_Code[std::size_t(pl - 1)] = 1.0f;
    }
    Job.N_Refined_Parameters = number;

    // Windows of the points: the reflections within Wdt widths (H below 0.3 degrees here).
    std::vector<float> pos(static_cast<std::size_t>(nref), 0.0f);
    for (int j = 0; j < nref; ++j)
        pos[std::size_t(j)] = float(2.0 * std::asin(0.5 * 1.5406 * std::sqrt(list[std::size_t(j)].q)) * 180.0 / 3.14159265358979);
    for (int i = 0; i < Points; ++i) {
        const float x = p.Thmin + float(i) * p.Step;
        Pattern_Point_Arrays.TXV(i, 0) = x;
        Pattern_Point_Arrays.Y(i, 0) = 150.0f;
        Pattern_Point_Arrays.VAR(i, 0) = 150.0f;
        int first = 0, last = 0;
        for (int j = 0; j < nref; ++j)
            if (std::abs(pos[std::size_t(j)] - x) < 3.0f) {
                if (first == 0) first = j + 1;
                last = j + 1;
            }
        // Because the list is sorted, two numbers describe the window. At 10 degrees reflections 1
        // to 6 lie within 3 degrees, which gives 1 + 2000 * 6 = 12001, and 12001 / 2000 returns
        // the 6. A point with no reflection gets 0.
        Pattern_Point_Arrays.KR(i, 0) = first + Max_Reflections * last;
    }
    return nref;
}

void BM_Routine_Mode_Pattern_Pass(benchmark::State& state) {
    const int npr = int(state.range(0));
    const int nref = Build_Job(npr);
    int gauss = 0, lorentz = 0;
    double reflection_seconds = 0.0, point_seconds = 0.0;
    long long made = 0, passes = 0;
    // Walks the points in increasing angle and prepares reflections just ahead of the points that
    // need them. VX and RJAC are cleared so that every pass starts from the same zeros. The
    // clearing and the background lie outside both timers, so the two split times do not add up to
    // the full pass.
    auto pass = [&](bool timed) {
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
        Refinement_Cycle::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
        int prepared = 0;
        for (int i = 1; i <= Points; ++i) {
            const int kr = Pattern_Point_Arrays.KR(i - 1, 0);
            const int last = (kr / Max_Reflections) % Max_Reflections;
            const auto t0 = std::chrono::steady_clock::now();
            // prepared only moves forward, so each reflection is prepared once per pass. The first
            // point prepares six; a point whose window brings in nothing new leaves t1 - t0 close
            // to zero.
            while (prepared < last)
                Refinement_Cycle::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, ++prepared, 1, gauss,
                                                                   lorentz);
            const auto t1 = std::chrono::steady_clock::now();
            Refinement_Cycle::Profile_Point_Routine(Refinement_Model::Process_Job, i, 1,
                                                    Pattern_Point_Arrays.TXV(i - 1, 0));
            const auto t2 = std::chrono::steady_clock::now();
            if (timed) {
                reflection_seconds += std::chrono::duration<double>(t1 - t0).count();
                point_seconds += std::chrono::duration<double>(t2 - t1).count();
            }
        }
    };
    pass(false);  // sizes the work lists
    for (auto _ : state) {
        const long long before = Allocations.load();
        pass(true);
        made += Allocations.load() - before;
        ++passes;
        benchmark::DoNotOptimize(Parameter_Arrays.RJAC.data());
    }
    state.counters["reflections"] = nref;
    state.counters["parameters"] = Job.N_Refined_Parameters;
    // If the loop never ran, passes is 0, and the maximum keeps the division defined.
    state.counters["reflection_ms"] = 1e3 * reflection_seconds / double(std::max(1LL, passes));
    state.counters["point_ms"] = 1e3 * point_seconds / double(std::max(1LL, passes));
    state.counters["allocations"] = double(made) / double(std::max(1LL, passes));
    // The counters above read Job, so the release and the reset come after them. The next argument
    // then builds its job afresh.
    Deallocate_Refinement_Arrays(Process_Job);
    Reset_Model_Defaults(Process_Job);
}

}  // namespace

BENCHMARK(BM_Routine_Mode_Pattern_Pass)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);
