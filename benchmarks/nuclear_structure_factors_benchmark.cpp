// The nuclear structure factors of one cycle: 30 atoms, 500 reflections, one reflection per call
// as the reflection routines call it, with the derivatives of every coordinate, Biso and Occ
// (and the betas of ten anisotropic atoms: 210 parameters) and without them. Groups: P 21 21 21
// (four operators summed, sine terms) and P 4/n m m (eight operators, centre at the origin, only
// cosine terms). The counters: time per reflection and allocations per cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Atoms = 30;
constexpr int Reflection_Count = 500;
constexpr int Parameters = 256;

struct Reflection {
    std::array<float, 3> h;
    float s2;
};

// The model of one phase of `symbol` (cell 9.1 x 10.3 x 11.7 angstrom) with pseudo-random atoms,
// and its first 500 reflections by increasing s^2 (absences included: the routine does not
// know them).
std::vector<Reflection> Set_Up(const char* symbol) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {10, Reflection_Count, Parameters, 10};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Phase_Record& ph = Phase[0];
    ph.Jbt = 0;
    ph.Isy = 0;
    ph.Space_Group_Symbol = symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    RCF_Reader::Read_Magnetic_Symmetry_Block(Process_Job, 1, symbol);
    ph.Nat = Atoms;
    Pattern_Record& pat = Per_Pattern_Block[0];
    const std::array<float, 9> oxygen = {3.049f, 13.28f, 2.287f, 5.701f, 1.546f, 0.324f, 0.867f, 32.91f, 0.251f};
    const std::array<float, 9> iron = {11.77f, 4.761f, 7.357f, 0.307f, 3.522f, 15.35f, 2.305f, 76.88f, 1.036f};
    pat.Scattering_Factor[0].Coefficients = oxygen;
    pat.Scattering_Factor[1].Coefficients = iron;
    pat.Scattering_Factor[1].Dfp = -1.13f;
    pat.Scattering_Factor[1].Dfpp = 3.2f;
    std::uint32_t seed = 2024u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    int number = 0;
    for (int j = 0; j < Atoms; ++j) {
        Atom_Record& a = Atom[std::size_t(j)];
        for (int m = 0; m < 3; ++m) a.Param[std::size_t(m)] = next();
        a.Param[3] = 0.3f + next();
        a.Param[4] = 0.5f + 0.5f * next();
        a.Pattern_Species[0][0] = j % 3 == 0 ? 2 : 1;
        const bool aniso = j % 3 == 1;
        a.N_t = aniso ? 2 : 0;
        if (aniso)
            for (int m = 0; m < 6; ++m) a.Param[std::size_t(12 + m)] = m < 3 ? 0.002f + 0.002f * next() : 0.0005f * next();
        for (int m = 0; m < 18; ++m) {
            if (m >= 5 && (m < 12 || !aniso)) continue;
            a.Param_Number[std::size_t(m)] = ++number;
            a.Code[std::size_t(m)] = 1.0f;
        }
    }
    ph.Phase_Without_Atom_Codes = false;
    Job.N_Refined_Parameters = number;
    std::vector<Reflection> list;
    for (int h = -9; h <= 9; ++h)
        for (int k = -9; k <= 9; ++k)
            for (int l = 0; l <= 9; ++l) {
                const float s2 = 0.25f * (float(h * h) / 82.81f + float(k * k) / 106.09f + float(l * l) / 136.89f);
                if (s2 > 0.0f) list.push_back({{float(h), float(k), float(l)}, s2});
            }
    std::sort(list.begin(), list.end(), [](const Reflection& a, const Reflection& b) { return a.s2 < b.s2; });
    list.resize(Reflection_Count);
    return list;
}

void BM_Nuclear_Structure_Factors(benchmark::State& state, const char* symbol, bool derivatives) {
    const std::vector<Reflection> list = Set_Up(symbol);
    if (!derivatives) Job.N_Refined_Parameters = 0;
    const Phase_Record& ph = Phase[0];
    auto cycle = [&] {
        float sum = 0.0f;
        for (int r = 0; r < Reflection_Count; ++r) {
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const Reflection& x = list[std::size_t(r)];
            sum += Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, r + 1, 1, ph.Nsym,
                                                              ph.Nat, 0, ph.Cen, x.h, x.s2);
        }
        return sum;
    };
    cycle();  // the work storage grows to the phase once
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        benchmark::DoNotOptimize(cycle());
        made = Allocations.load() - before;
    }
    state.counters["per_reflection"] = benchmark::Counter(double(Reflection_Count),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    state.counters["operators"] = ph.Nsym;
    state.counters["parameters"] = derivatives ? Job.N_Refined_Parameters : 0;
    state.counters["allocations"] = double(made);
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, P212121_plain, "P 21 21 21", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, P212121_derivatives, "P 21 21 21", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, P4nmm_plain, "P 4/n m m", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, P4nmm_derivatives, "P 4/n m m", true)->Unit(benchmark::kMicrosecond);
