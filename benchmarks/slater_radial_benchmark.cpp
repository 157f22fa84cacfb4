// Radial integrals of Slater-type densities for the multipole and orbital form factors: the
// closed form (order at most power + 1) against the quadrature that serves the orders above,
// one call per reflection's scattering-vector length.
#include <benchmark/benchmark.h>

#include <array>

#include "refinement/calc/radial_integrals.hpp"

namespace {

void Scattering_Lengths(benchmark::State& state, int power, int order) {
    std::array<float, 64> k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = 0.2f + 0.15f * static_cast<float>(i);
    for (auto _ : state) {
        double sum = 0.0;
        for (float q : k) sum += Refinement_Calc::Slater_Transform(power, order, 7.5f, q);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(k.size()));
}

// Order 4 of power 4: the closed form's recurrence.
void BM_Slater_Closed_Form(benchmark::State& state) { Scattering_Lengths(state, 4, 4); }
// Order 4 of power 1: below the recurrence's reach, by quadrature.
void BM_Slater_Quadrature(benchmark::State& state) { Scattering_Lengths(state, 1, 4); }

BENCHMARK(BM_Slater_Closed_Form);
BENCHMARK(BM_Slater_Quadrature);

}  // namespace
