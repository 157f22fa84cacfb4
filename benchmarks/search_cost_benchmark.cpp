// One evaluation of the search cost, the search's inner loop (one per trial move): ten atoms in
// P 21/c (two of them anisotropic), 300 integrated intensities, the tabulated structure factors
// and the R factor, and the chi-squared with the scale recomputed. For comparison, the same
// reflections through the refinement's nuclear routine (no derivatives). Counters: time per
// evaluation (the inverse of the moves per second one searched phase allows), per reflection,
// and allocations per evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "tests/refinement/search/search_phase_fixture.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Reflection_Count = 300;

float Set_Up(std::vector<search_fixture::Reflection>& list) {
    list = search_fixture::Set_Up_Phase(Reflection_Count);
    Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflection_Count, 1,
                                                      search_fixture::Monoclinic_Metric().g);
    float cost = 0.0f;
    Refinement_Search::Annealing_Cost_Function(Process_Job, 1, 1, 0, Reflection_Count, 1, 1.0f, cost);
    auto& a = Reflection_Arrays;
    float sum = 0.0f;
    for (int row = 1; row <= Reflection_Count; ++row) {
        const int i = row - 1;
        a.FOBS(i, 0) = 0.9f * a.FF(i, 0) * a.CORR(i, 0) + 1.0f;
        a.SIGM(i, 0) = 0.05f * a.FOBS(i, 0) + 1.0f;
        sum += a.FOBS(i, 0);
    }
    Per_Pattern_Block[0].Phase[0].Nobserv = Reflection_Count;
    return sum;
}

void Report(benchmark::State& state, long long made) {
    state.counters["per_evaluation"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["moves_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_reflection"] = benchmark::Counter(double(Reflection_Count),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    state.counters["allocations"] = double(made);
    state.counters["operators"] = Phase[0].Nsym;
}

void BM_Search_Cost(benchmark::State& state, bool chi2) {
    std::vector<search_fixture::Reflection> list;
    const float sum = Set_Up(list);
    Job.Accept_Negative = chi2;
    Job.Nscalef = chi2 ? 1 : 0;
    Per_Pattern_Block[0].Iwg = chi2 ? 2 : 0;
    float cost = 0.0f;
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        ++Job.Current_Cycle;  // as the searches do before every evaluation
        // A trial move: one coordinate of one atom.
        Atom[3].Param[0] += 1.0e-4f;
        Refinement_Search::Annealing_Cost_Function(Process_Job, 1, 1, 0, Reflection_Count, 1, sum, cost);
        benchmark::DoNotOptimize(cost);
        made = Allocations.load() - before;
    }
    Report(state, made);
    search_fixture::Tear_Down();
}

void BM_Refinement_Structure_Factors(benchmark::State& state) {
    std::vector<search_fixture::Reflection> list;
    Set_Up(list);
    const Phase_Record& ph = Phase[0];
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        float sum = 0.0f;
        for (int row = Reflection_Count; row >= 1; --row) {
            const search_fixture::Reflection& x = search_fixture::Of_Row(list, row);
            sum += Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, row, 1, ph.Nsym, ph.Nat,
                                                              0, ph.Cen, x.H, x.s2);
        }
        benchmark::DoNotOptimize(sum);
        made = Allocations.load() - before;
    }
    Report(state, made);
    search_fixture::Tear_Down();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Search_Cost, r_factor, false);
BENCHMARK_CAPTURE(BM_Search_Cost, chi2_rescaled, true);
BENCHMARK(BM_Refinement_Structure_Factors);
