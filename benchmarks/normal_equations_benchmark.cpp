// One solution of the normal equations, as every cycle does it: a symmetric positive-definite
// matrix of n parameters (35 and 100, the sizes of the engine's two reference jobs, and 300)
// inverted in place with the solution of its right-hand side. The matrix is copied back before
// each solve, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "refinement/cycle/normal_equations.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

void BM_Solve_Normal_Equations(benchmark::State& state) {
    const int n = int(state.range(0));
    // A = B^T B + n I of a fixed pseudo-random B: well conditioned, like a damped normal matrix.
    std::vector<double> b(std::size_t(n) * std::size_t(n));
    std::uint32_t seed = 12345u;
    for (double& v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = double(seed >> 8) / double(1u << 24) - 0.5;
    }
    std::vector<float> a(std::size_t(n) * std::size_t(n));
    std::vector<float> rhs(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        rhs[std::size_t(i)] = float(i % 7) - 3.0f;
        for (int j = 0; j < n; ++j) {
            double s = i == j ? double(n) : 0.0;
            for (int k = 0; k < n; ++k) s += b[std::size_t(k * n + i)] * b[std::size_t(k * n + j)];
            a[std::size_t(i * n + j)] = float(s);
        }
    }
    std::vector<float> work_a = a, work_b = rhs;
    float condition = 0.0f;
    Refinement_Cycle::Solve_Normal_Equations(Refinement_Model::Process_Job, work_a.data(), work_b.data(), n, condition,
                                             n);  // first call sizes the work
    long long made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work_a = a;
        work_b = rhs;
        state.ResumeTiming();
        const long long before = Allocations.load();
        Refinement_Cycle::Solve_Normal_Equations(Refinement_Model::Process_Job, work_a.data(), work_b.data(), n,
                                                 condition, n);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(work_b.data());
    }
    state.counters["condition"] = condition;
    state.counters["allocations"] = double(made);
}

}  // namespace

BENCHMARK(BM_Solve_Normal_Equations)->Arg(35)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
