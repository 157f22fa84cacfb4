// The magnetic structure factors of one cycle: 8 magnetic atoms (moments as Fourier
// coefficients along the axes, and in spherical form), four operators of P 21 21 21 with their
// magnetic matrices, k = (1/2, 0, 0), 400 satellites, one reflection per call as the reflection
// routines call it, with the derivatives of every magnetic atom slot (x .. MagPh: 96
// parameters) and without them. The counters: time per reflection and allocations per cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Atoms = 8;
constexpr int Reflection_Count = 400;
// Capacity of the parameter arrays; Set_Up numbers 8 x 12 = 96 parameters, which must stay within
// it.
constexpr int Parameters = 128;

struct Reflection {
    std::array<float, 3> h;
    // (sin theta / lambda)^2, that is 1/(4 d^2).
    float s2;
};

// Reference rotation index of a proper rotation.
int Code_Of(const LTMD::Mat3<int>& m) {
    namespace sg = LTMD_Space_Group_Operations;
    // Codes are one-based, so each can carry a sign; Set_Up uses that for the magnetic matrices.
    for (int i = 0; i < 24; ++i)
        if (sg::Reference_Rotations[std::size_t(i)].Rotation == m) return i + 1;
    return 1;
}

// Fills the global model and returns the reflections by increasing s2. The sign of jbt selects how
// the moment slots are filled. The caller must deallocate the arrays when it is done.
std::vector<Reflection> Set_Up(int jbt) {
    // The reset comes first, otherwise it would undo the settings that follow.
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {10, Reflection_Count, Parameters, 10};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Phase_Record& ph = Phase[0];
    ph.Jbt = jbt;
    ph.Isy = 1;
    ph.Cen = 1;
    ph.MagMat = 1;
    ph.Nvk = 1;
    ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    ph.K_Is_Minus_K_Vector[0] = 1;
    ph.Intensity_Multiplier = 1;
    ph.Structure_Factor_Multiplier = 1.0f;
    const float a = 5.3f, b = 6.1f, c = 7.4f;
    ph.Cell.Lengths = {a, b, c};
    ph.Cell.Angles = {90.0f, 90.0f, 90.0f};
    // The diagonal form holds only because all three cell angles are 90 degrees.
    ph.Cell.Orth_Cr_cel = {{{1.0f / a, 0, 0}, {0, 1.0f / b, 0}, {0, 0, 1.0f / c}}};
    // The identity and the twofold axes along z, y and x; the translations below follow the same
    // order.
    const std::array<LTMD::Mat3<int>, 4> r = {LTMD::Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                              LTMD::Mat3<int>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
                                              LTMD::Mat3<int>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
                                              LTMD::Mat3<int>{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}};
    const std::array<Real3, 4> t = {Real3{0, 0, 0}, Real3{0.5f, 0, 0.5f}, Real3{0, 0.5f, 0.5f}, Real3{0.5f, 0.5f, 0}};
    ph.Nsym = 4;
    for (std::size_t j = 0; j < 4; ++j) {
        const int code = Code_Of(r[j]);
        ph.Operator_Rotation[j] = code;
        ph.Operator_Translation[j] = t[j];
        ph.Moment_Matrix[0][j] = j == 1 || j == 3 ? -code : code;
    }
    ph.Nat = Atoms;
    Pattern_Record& pat = Per_Pattern_Block[0];
    pat.Scattering_Factor[0].Coefficients = {0.4220f, 17.684f, 0.5948f, 6.005f, 0.0043f, -0.609f, -0.0219f, 0, 0};
    std::uint32_t seed = 2024u;
    auto next = [&seed] {
        // Unsigned arithmetic wraps modulo 2^32. The top 24 bits fit a float exactly, so draws lie
        // in [0, 1). Adding or moving a draw changes every later atom value.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    int number = 0;
    for (int j = 0; j < Atoms; ++j) {
        Atom_Record& at = Atom[std::size_t(j)];
        for (int m = 0; m < 3; ++m) at.Param[std::size_t(m)] = next();
        at.Param[3] = 0.3f + next();
        at.Param[4] = 0.5f + 0.5f * next();
        if (jbt > 0) {
            // Six components, each in [-1.5, 1.5).
            for (int m = 5; m < 11; ++m) at.Param[std::size_t(m)] = 3.0f * next() - 1.5f;
        } else {
            // Two triples of a modulus and two angles in degrees: the first modulus lies in [1,
            // 3), the second in [0, 1).
            at.Param[5] = 1.0f + 2.0f * next(), at.Param[6] = 360.0f * next(), at.Param[7] = 180.0f * next();
            at.Param[8] = next(), at.Param[9] = 360.0f * next(), at.Param[10] = 180.0f * next();
        }
        at.Param[11] = 0.5f * next();
        at.N_t = 1;
        at.Mag = 1;
        at.Vek = 1;
        at.Pattern_Species[0][1] = 1;
        for (int m = 0; m < 12; ++m) {
            // Numbers run on across atoms: atom j takes 12 j + 1 to 12 j + 12, so slot 3 of atom 2
            // gets 28 and the last slot of the last atom gets 96.
            at.Param_Number[std::size_t(m)] = ++number;
            at.Code[std::size_t(m)] = 1.0f;
        }
    }
    ph.Phase_Without_Atom_Codes = false;
    Job.N_Refined_Parameters = number;
    std::vector<Reflection> list;
    for (int h = -8; h <= 8; ++h)
        for (int k = -8; k <= 8; ++k)
            for (int l = 0; l <= 8; ++l) {
                // h + k is never zero along the first axis, so s2 stays positive and no origin
                // test is needed. For h = k = l = 0, x = 0.5 and s2 is about 0.0022.
                const float x = float(h) + 0.5f;
                const float s2 = 0.25f * (x * x / (a * a) + float(k * k) / (b * b) + float(l * l) / (c * c));
                list.push_back({{x, float(k), float(l)}, s2});
            }
    std::sort(list.begin(), list.end(), [](const Reflection& p, const Reflection& q) { return p.s2 < q.s2; });
    // The loops yield 17 x 17 x 9 = 2601 candidates, so this only shortens the list, keeping the
    // smallest s2.
    list.resize(Reflection_Count);
    for (int i = 0; i < Reflection_Count; ++i) Reflection_Arrays.IHKL(i, 0) = 1;
    return list;
}

void BM_Magnetic_Structure_Factors(benchmark::State& state, int jbt, bool derivatives) {
    const std::vector<Reflection> list = Set_Up(jbt);
    // Set_Up always numbers the parameters; a zero count here is what distinguishes the run
    // without derivatives.
    if (!derivatives) Job.N_Refined_Parameters = 0;
    const Phase_Record& ph = Phase[0];
    auto cycle = [&] {
        // Cleared once per cycle, so the phase setup is requested again in every timed cycle and
        // not just in the warm-up.
        Job.Phase_Setup_Done.fill(false);
        float sum = 0.0f;
        for (int r = 0; r < Reflection_Count; ++r) {
            // Each reflection starts from zero derivatives. The fill also runs without
            // derivatives, so both variants carry its cost.
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const Reflection& x = list[std::size_t(r)];
            sum += Refinement_Calc::Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, r + 1, 1, ph.Nsym,
                                                               ph.Nat, 0, ph.Cen, x.h, x.s2);
        }
        return sum;
    };
    // An untimed first cycle keeps one-time storage growth out of the timings and the allocation
    // count.
    cycle();
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        benchmark::DoNotOptimize(cycle());
        // Overwritten each time, so the counter reports the last cycle and not a sum.
        made = Allocations.load() - before;
    }
    // The inverted rate gives time per reflection: cycle time divided by 400.
    state.counters["per_reflection"] = benchmark::Counter(double(Reflection_Count),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    state.counters["parameters"] = derivatives ? Job.N_Refined_Parameters : 0;
    state.counters["allocations"] = double(made);
    // The model is global, so it is released and reset before the next benchmark sets up its own.
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Magnetic_Structure_Factors, axes_derivatives, 1, true);
BENCHMARK_CAPTURE(BM_Magnetic_Structure_Factors, axes_no_derivatives, 1, false);
BENCHMARK_CAPTURE(BM_Magnetic_Structure_Factors, spherical_derivatives, -1, true);
