// The constant-wavelength point routine over one pattern of 3,000 points with 500 reflections of
// one phase and 35 refined parameters (scale, widths, shape, cell, zero and 24 structure
// parameters, every derivative non-zero): the profile alone (a calculation job), and with the
// derivatives and the normal-matrix terms (a refinement job), for the pseudo-Voigt (profile 5)
// and the Thompson-Cox-Hastings pseudo-Voigt with axial divergence (profile 7), refinement jobs
// under conventional (Iwg 0) and unit (Iwg 2) weights. The counter
// allocations is the number of memory allocations made during one pass; it must be 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;

constexpr int Points = 3000;
constexpr int Reflections = 500;
constexpr int Parameters = 35;
constexpr int Overlap = 64;

void Build_Pattern(int profile) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {Points, Reflections + 1, 100, Overlap};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Job.N_Refined_Parameters = Parameters;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.NPTS = Points;
    p.Thmin = 10.0f;
    p.Step = 0.04f;
    p.Thmax = 10.0f + float(Points - 1) * 0.04f;
    p.Constant_Step = 1;
    p.Npr = profile;
    p.Wdt = 8.0f;
    p.W_PAT = 1.0f;
    p.AsyLim = 30.0f;
    Phase_Pattern_Record& pp = p.Phase[0];
    pp.Contribution = 1;
    pp.Npr = profile;
    pp.Profile_Value[0] = 2.0f;
    pp.Profile_Value[16] = 0.4f;
    pp.Profile_Value[13] = 0.02f;  // Asy1
    pp.Profile_Value[40] = 0.02f;  // S_L
    pp.Profile_Value[41] = 0.015f; // D_L
    // parameter numbers: scale, U, V, W, X, Y, Shape1, the six cell terms, pattern Zero; the
    // rest act on F2 only
    const int slots[] = {1, 3, 4, 5, 15, 16, 17, 6, 7, 8, 9, 10, 11};
    int number = 0;
    for (int s : slots) pp.Profile_Param_Number[std::size_t(s - 1)] = ++number;
    p.Pattern_Param_Number[0] = ++number;
    auto& ra = Reflection_Arrays;
    auto& pa = Parameter_Arrays;
    const int code = 1 << 27 | 1 << 24 | 129 << 16 | 129 << 8 | 129;
    for (int k = 0; k < Reflections; ++k) {
        const float tt = 11.0f + 117.0f * float(k) / float(Reflections);
        const float th = 0.5f * tt * 0.017453292f;
        const float hg2 = 0.004f * std::tan(th) * std::tan(th) - 0.002f * std::tan(th) + 0.006f;
        const float hl = 0.03f * std::tan(th) + 0.02f / std::cos(th);
        float h = 0, eta = 0;
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(std::sqrt(hg2), hl, h, eta);
        ra.IREFS(k, 0) = code;
        ra.REFS(k, 0, 0) = profile == 7 ? h : std::sqrt(hg2);
        ra.REFS(k, 1, 0) = tt;
        ra.REFS(k, 2, 0) = 1.0f / (std::sin(th) * std::sin(2 * th));
        ra.HALFG(k, 0) = std::sqrt(hg2);
        ra.HALFL(k, 0) = hl;
        ra.GAM(k, 0) = eta;
        ra.FF(k, 0) = 50.0f + float(k % 17);
        ra.CORR(k, 0) = 1.0f;
    }
    for (int s = 0; s < Overlap; ++s) {
        pa.TANN[std::size_t(s)] = 0.3f;
        pa.TANN2[std::size_t(s)] = 0.6f;
        pa.HSS[std::size_t(s)] = 0.01f;
        for (int j = 0; j < Parameters; ++j) pa.DERSTO(s, j) = 1.0f + 0.01f * float(j);
    }
    // windows of Wdt widths, as the reflection ordering packs them
    auto& pts = Pattern_Point_Arrays;
    const int maxreflx = Refinement_Limits.MaxREFLX;
    for (int i = 0; i < Points; ++i) {
        const float x = p.Thmin + float(i) * p.Step;
        pts.TXV(i, 0) = x;
        pts.Y(i, 0) = 100.0f;
        pts.VAR(i, 0) = 100.0f;
        int first = 0, last = 0;
        for (int k = 0; k < Reflections; ++k)
            if (std::fabs(x - ra.REFS(k, 1, 0)) <= p.Wdt * ra.REFS(k, 0, 0)) {
                if (first == 0) first = k + 1;
                last = k + 1;
            }
        pts.KR(i, 0) = last * maxreflx + first;
    }
}

void Pass() {
    auto& pts = Pattern_Point_Arrays;
    const int maxreflx = Refinement_Limits.MaxREFLX;
    for (int i = 1; i <= Points; ++i) {
        const int K = pts.KR(i - 1, 0);
        Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, 1, K % maxreflx, (K / maxreflx) % maxreflx);
        Refinement_Cycle::Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, pts.TXV(i - 1, 0));
    }
}

void BM_CW_Point_Pass(benchmark::State& state) {
    const int profile = int(state.range(0));
    const bool refine = state.range(1) != 0;
    Build_Pattern(profile);
    Per_Pattern_Block[0].Job = refine ? 0 : 2;
    Per_Pattern_Block[0].Iwg = int(state.range(2));
    Pass();  // work buffers grown once per job
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        Pass();
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(Pattern_Point_Arrays.YC.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(made);
    state.counters["points"] = Points;
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace

BENCHMARK(BM_CW_Point_Pass)
    ->ArgNames({"profile", "refine", "iwg"})
    ->Args({5, 0, 0})
    ->Args({5, 1, 0})
    ->Args({5, 1, 2})
    ->Args({7, 0, 0})
    ->Args({7, 1, 0})
    ->Args({7, 1, 2})
    ->Unit(benchmark::kMillisecond);
