// The modulated structure factors of one cycle: 12 atoms with a displacement wave each, in a
// phase of two operators (E and a twofold axis with its displacement matrix and phase factor),
// k = (1/3, 0, 1/2) summed over its 3 x 1 x 2 commensurate cell, 400 main reflections and
// satellites, one reflection per call, with the derivatives of every coordinate, Biso, Occ and
// wave parameter and without them. The counters: time per reflection and allocations per cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/random/random_generators.hpp"
#include "refinement/calc/modulated_structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Atoms = 12;
constexpr int Parameters = 256;
constexpr std::array<float, 3> Lengths = {5.1f, 6.3f, 7.7f};

struct Reflection {
    std::array<float, 3> h;
    float s2;
};

// Reference rotations 1 (E) and 2 (the twofold axis along z) of the cubic half of the table.
std::vector<Reflection> Set_Up(bool derivatives) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {10, 8, Parameters, 4};
    Job.NPATT = 1, Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Job.N_Refined_Parameters = derivatives ? Parameters : 0;
    Phase_Record& ph = Phase[0];
    ph.Jbt = 15, ph.Nsym = 2, ph.Cen = 1, ph.DepMat = 1, ph.Nat = Atoms;
    ph.Intensity_Multiplier = 1, ph.Structure_Factor_Multiplier = 1.0f;
    ph.Cell.Lengths = Lengths;
    ph.Nvk = 1, ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {1.0f / 3.0f, 0.0f, 0.5f};
    ph.Operator_Rotation[0] = 1, ph.Operator_Rotation[1] = 2;
    ph.Operator_Translation[1] = {0.5f, 0.0f, 0.5f};
    ph.Shift_Matrix[0][0] = 1, ph.Shift_Matrix[0][1] = 2, ph.Shift_Phase[0][1] = 0.1f;
    Job.Phase_Setup_Done[0] = true;
    Per_Pattern_Block[0].Scattering_Factor[0].Coefficients = {11.77f, 4.761f, 7.357f, 0.307f, 3.522f,
                                                               15.35f, 2.305f, 76.88f, 1.036f};
    const int seeds[] = {2027, 11};
    LTMD_Random_Generators::Set_Random_Seeds(seeds);
    const auto next = [] { return LTMD_Random_Generators::Uniform_Random_Draw(); };
    int number = 0;
    for (int j = 0; j < Atoms; ++j) {
        Atom_Record& a = Atom[std::size_t(j)];
        for (int m = 0; m < 3; ++m) a.Param[std::size_t(m)] = next();
        a.Param[3] = 0.3f + next(), a.Param[4] = 0.5f + 0.5f * next();
        a.Pattern_Species[0][0] = 1;
        a.Nki = 1, a.Dep[0] = 1, a.Dvek[0] = 1;
        for (int m = 0; m < 7; ++m) a.Param[std::size_t(18 + m)] = 0.1f * (next() - 0.5f);
        for (int m : {0, 1, 2, 3, 4, 18, 19, 20, 21, 22, 23, 24}) {
            a.Param_Number[std::size_t(m)] = derivatives ? ++number : 0;
            a.Code[std::size_t(m)] = derivatives ? 1.0f : 0.0f;
        }
    }
    std::vector<Reflection> list;
    for (int h = -4; h <= 4 && list.size() < 400; ++h)
        for (int k = 0; k <= 4 && list.size() < 400; ++k)
            for (int l = 0; l <= 4 && list.size() < 400; ++l)
                for (int q : {0, 1, -1}) {
                    const std::array<float, 3> v = {float(h) + float(q) / 3.0f, float(k), float(l) + 0.5f * float(q)};
                    const float s2 = 0.25f * (v[0] * v[0] / (Lengths[0] * Lengths[0]) + v[1] * v[1] / (Lengths[1] * Lengths[1]) +
                                              v[2] * v[2] / (Lengths[2] * Lengths[2]));
                    if (s2 > 0.0f && list.size() < 400) list.push_back({v, s2});
                }
    return list;
}

void Cycle(benchmark::State& state, bool derivatives) {
    const std::vector<Reflection> list = Set_Up(derivatives);
    for (const Reflection& r : list)  // the work storage is sized by the first calls
        Refinement_Calc::Modulated_Structure_Factors(Process_Job, 1, 1, 1, 2, Atoms, 0, 1, r.h, r.s2);
    const long long before = Allocations.load();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Reflection& r : list) {
            if (derivatives) std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            sum += Refinement_Calc::Modulated_Structure_Factors(Process_Job, 1, 1, 1, 2, Atoms, 0, 1, r.h, r.s2);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocations_per_cycle"] = double(Allocations.load() - before) / double(state.iterations());
    state.counters["per_reflection"] = benchmark::Counter(double(list.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                                   benchmark::Counter::kInvert);
    Deallocate_Refinement_Arrays(Process_Job);
}

void Modulated_Values(benchmark::State& state) { Cycle(state, false); }
BENCHMARK(Modulated_Values)->Unit(benchmark::kMillisecond);

void Modulated_With_Derivatives(benchmark::State& state) { Cycle(state, true); }
BENCHMARK(Modulated_With_Derivatives)->Unit(benchmark::kMillisecond);

}  // namespace
