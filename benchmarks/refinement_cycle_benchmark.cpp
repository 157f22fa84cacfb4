// One refinement cycle of the loop itself: the point pass over a pattern with its reflection
// windows, the clearing, completion and scaling of the normal matrix, the solution and the
// damping, with point and reflection routines that do almost nothing. What it measures is the
// cost the loop adds to the profile routines: per point, and per cycle for the matrix. The
// allocations of a whole run (one cycle) are counted: none of them is per point.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

int g_npar = 0;

// A point adds its observed value and one term per parameter on the diagonal, so that the
// matrix can be solved.
void Point(int i, int n, float) {
    Pattern_Point_Arrays.YC(i - 1, n - 1) = 1.0f;
    const int a = 1 + (i % g_npar);
    Parameter_Arrays.RJAC(a - 1, a - 1) += 1.0f;
    Parameter_Arrays.VX[std::size_t(a - 1)] += 1.0e-6f;
}
void Reflection(int, int, int&, int&) {}
void Order(int, int) {}
void Background(int) {}
void Agreement(int n, int, int) { Refinement_Setup::Pattern_Agreement[std::size_t(n - 1)].All.Residual = 1.0f; }
void Results(int, int) {}

void BM_Refinement_Cycle(benchmark::State& state) {
    const int points = int(state.range(0));
    g_npar = int(state.range(1));
    constexpr int reflections = 2000;
    Reset_Model_Defaults();
    Refinement_Limits = {points, reflections + 1, g_npar, 64};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays();
    Job.NCY = 1;
    Job.Eps = 0.1f;
    Job.Stop_On_Divergence = true;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Job = 0;
    p.Pattern_Flag = 1;
    p.NPTS = points;
    p.Nba = 2;  // background not recomputed: the points with reflections only
    for (int i = 1; i <= points; ++i) {
        Pattern_Point_Arrays.TXV(i - 1, 0) = float(i);
        // Ten reflections a point on average, windows moving along the pattern.
        const int first = std::max(1, (i * reflections) / points - 5);
        const int last = std::min(reflections, first + 10);
        Pattern_Point_Arrays.KR(i - 1, 0) = first + (reflections + 1) * last;
    }
    for (int a = 0; a < g_npar; ++a) Parameter_Arrays.NAMPAR[std::size_t(a)] = "P" + std::to_string(a + 1);
    Job.N_Refined_Parameters = g_npar;

    Refinement_Cycle::Cycle_Routine_Table t = Refinement_Cycle::Default_Cycle_Routines();
    t.Order_Reflections = Order;
    t.Compute_Background = Background;
    t.Reflection_CW = Reflection;
    t.Point_CW = Point;
    t.Agreement_Sums = Agreement;
    t.Cycle_Results = Results;
    Refinement_Cycle::Cycle_Routines = t;
    Screen_Message_Flavour = Screen_Flavour::Silent;

    long long made = 0;
    for (auto _ : state) {
        int end_flag = 0;
        const long long before = Allocations.load();
        Refinement_Cycle::Run_Refinement_Cycles(end_flag, g_npar);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(end_flag);
    }
    state.counters["allocations_per_run"] = double(made);
    state.counters["ns_per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Screen_Message_Flavour = Screen_Flavour::Console;
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
    Deallocate_Refinement_Arrays();
    Refinement_Limits = {};
}

}  // namespace

BENCHMARK(BM_Refinement_Cycle)->Args({3000, 35})->Args({20000, 100})->Unit(benchmark::kMicrosecond);
