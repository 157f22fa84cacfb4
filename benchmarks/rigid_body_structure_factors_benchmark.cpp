// The rigid-body structure factors of one cycle: a P 21/c phase with two rigid groups of ten
// atoms (a standard group with spherical internal coordinates and a TLS group with Cartesian
// ones) and two free atoms, 500 reflections, one reflection per call as the reflection routines
// call it. Every iteration is a new cycle, so the first call sets the groups up again.
//  - Rigid_Body_Structure_Factors with the derivatives of the group origins, the standard
//    group's angles, the internal coordinates of three of its atoms, TLS parameters, B and Occ
//    of every atom and the free atoms' own parameters, and without derivatives (also once with
//    the set-up left out, which shows what the set-up costs);
//  - Search_Rigid_Body_Structure_Factors on the same phase, one orientation of the standard
//    group per cycle, as a search evaluates its configurations;
//  - Nuclear_Structure_Factors of the same atoms entered as free atoms (the TLS group's atoms
//    anisotropic), with the derivatives of their own parameters and without: the ratio shows
//    the cost of the group frame.
// The counters: time per reflection, allocations per cycle (after the first cycle, and in the
// first cycle of the case in the program: the routines' work storage grows there),
// and how many of the coded quantities the last reflection's derivatives reached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/calc/rigid_body_listing.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/search_rigid_body.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;

namespace {

constexpr int Group_Size = 10;
constexpr int Atoms = 2 * Group_Size + 2;
constexpr int Reflection_Count = 500;
constexpr int Parameters = 256;
// The TLS tensors T, L, S of a phase sit in its pattern record's profile slots 98 to 118.
constexpr std::size_t TLS_Slot = 97;

struct Reflection {
    std::array<float, 3> h;
    float s2;
};

int Number = 0;  // running parameter number of the coded quantities

void Code_Atom(int atom, int slot) {
    Atom_Record& a = Atom[std::size_t(atom - 1)];
    a.Param_Number[std::size_t(slot - 1)] = ++Number;
    a.Code[std::size_t(slot - 1)] = 1.0f;
}

void Code_TLS(int slot) {
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    pp.Profile_Param_Number[TLS_Slot + std::size_t(slot - 1)] = ++Number;
    pp.Profile_Code[TLS_Slot + std::size_t(slot - 1)] = 1.0f;
}

void Put_Atom(int atom, const char* label, const char* type, int species, float b, float occ, int kind) {
    Atom_Record& a = Atom[std::size_t(atom - 1)];
    a = Atom_Record{};
    a.Atom = label;
    a.Typ = type;
    a.Pattern_Species[0][0] = species;
    a.Param[3] = b;
    a.Param[4] = occ;
    a.Mag = kind;
}

// First atom of a group: P6 the option, P7 THETA, P8 PHI, P12-P14 the origin, P15 CHI.
void Group_Head(int atom, float option, float theta, float phi, const std::array<float, 3>& origin, float chi) {
    auto& p = Atom[std::size_t(atom - 1)].Param;
    p[5] = option;
    p[6] = theta;
    p[7] = phi;
    for (std::size_t m = 0; m < 3; ++m) p[11 + m] = origin[m];
    p[14] = chi;
}

// The phase: atom 1 a free anisotropic iron, atoms 2-11 the standard group C1..C10 (spherical
// internal coordinates r, theta, phi), atoms 12-21 the TLS group N1..N10 (Cartesian internal
// coordinates), atom 22 a free isotropic oxygen. With `derivatives` the quantities named above
// are coded. Returns the first 500 reflections by increasing s^2 (absences included: the
// routine does not know them).
std::vector<Reflection> Set_Up(bool derivatives) {
    Reset_Model_Defaults(Process_Job);
    Refinement_Model::Process_Job.Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
    Refinement_Limits = {10, Reflection_Count, Parameters, 10};
    Job.NPATT = 1;
    Job.Nph = 1;
    Job.Cry = 0;
    Job.Rpa = 0;
    Job.Current_Cycle = 1;
    Allocate_Refinement_Arrays(Process_Job);
    // No screen or listing output: the banner counts as written, the .ort file too.
    Screen_Message_Sink = [](std::string_view) {};
    Refinement_Calc::Rigid_Body_Banner_Written = true;
    Refinement_Calc::Ort_File_Written = true;

    Phase_Record& ph = Phase[0];
    ph.Jbt = 4;
    ph.Isy = 0;
    ph.Space_Group_Symbol = "P 21/c";
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", ph.Phase_Space_Group);
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    RCF_Reader::Read_Magnetic_Symmetry_Block(Process_Job, 1, "P 21/c");
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({9.1f, 10.3f, 11.7f}, {90.0f, 104.5f, 90.0f}, ph.Cell);
    ph.Cr_Orth_Matrix = ph.Cell.Cr_Orth_cel;
    ph.Orth_Cr_Matrix = ph.Cell.Orth_Cr_cel;
    ph.Nat = Atoms;
    ph.Phase_Without_Atom_Codes = false;

    Pattern_Record& pat = Per_Pattern_Block[0];
    const std::array<std::array<float, 9>, 3> coefficients = {
        {{2.31f, 20.84f, 1.02f, 10.21f, 1.589f, 0.569f, 0.865f, 51.65f, 0.216f},
         {12.21f, 0.006f, 3.132f, 9.893f, 2.013f, 28.99f, 1.166f, 0.583f, -11.53f},
         {11.77f, 4.761f, 7.357f, 0.307f, 3.522f, 15.35f, 2.305f, 76.88f, 1.036f}}};
    for (std::size_t j = 0; j < 3; ++j) pat.Scattering_Factor[j].Coefficients = coefficients[j];
    pat.Scattering_Factor[2].Dfp = -1.13f;
    pat.Scattering_Factor[2].Dfpp = 3.2f;
    pat.Scattering_Factor[0].Atomic_Number = 6;
    pat.Scattering_Factor[1].Atomic_Number = 7;
    pat.Scattering_Factor[2].Atomic_Number = 26;
    pat.Species_Count = 3;

    Put_Atom(1, "FE", "FE", 3, 0.4f, 0.5f, 0);
    auto& fe = Atom[0].Param;
    fe[0] = 0.2141f;
    fe[1] = 0.0873f;
    fe[2] = 0.4412f;
    const std::array<float, 6> beta = {0.0041f, 0.0032f, 0.0019f, 0.0005f, -0.0004f, 0.0003f};
    for (std::size_t m = 0; m < 6; ++m) fe[12 + m] = beta[m];
    Atom[0].N_t = 2;

    // Standard group: r, theta, phi of a puckered ring with substituents (angstrom, radians).
    for (int k = 0; k < Group_Size; ++k) {
        static const char* const labels[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10"};
        const int atom = 2 + k;
        Put_Atom(atom, labels[k], "C", 1, 0.8f + 0.05f * float(k), 1.0f - 0.02f * float(k), 0);
        auto& p = Atom[std::size_t(atom - 1)].Param;
        p[8] = k == 0 ? 0.0f : 1.39f + 0.11f * float(k % 4);
        p[9] = 0.4f + 0.23f * float(k);
        p[10] = -1.3f + 0.61f * float(k);
    }
    Group_Head(2, 1.0f, 0.7f, -1.2f, {0.31f, 0.23f, 0.17f}, 0.4f);

    // TLS group: Cartesian offsets from its origin (angstrom).
    for (int k = 0; k < Group_Size; ++k) {
        static const char* const labels[] = {"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "N10"};
        const int atom = 12 + k;
        Put_Atom(atom, labels[k], "N", 2, 0.6f + 0.07f * float(k), 1.0f - 0.03f * float(k), 1);
        auto& p = Atom[std::size_t(atom - 1)].Param;
        p[8] = 1.2f * float(k % 3) - 1.1f + 0.05f * float(k);
        p[9] = 0.9f * float((k + 1) % 4) - 1.3f;
        p[10] = 0.7f * float(k % 5) - 1.4f;
    }
    Group_Head(12, 5.0f, 2.1f, 0.6f, {0.62f, 0.44f, 0.81f}, -0.9f);
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    const std::array<float, 21> tls = {0.021f,  0.034f,  0.027f,  0.004f,  -0.003f, 0.002f,  0.0031f,
                                       0.0022f, 0.0040f, 0.0005f, -0.0007f, 0.0003f, 0.0011f, 0.0003f,
                                       -0.0014f, 0.0006f, -0.0009f, 0.0003f, -0.0005f, 0.0008f, 0.0002f};
    for (std::size_t l = 0; l < tls.size(); ++l) pp.Profile_Value[TLS_Slot + l] = tls[l];

    Put_Atom(22, "OW", "O", 2, 1.1f, 0.8f, 0);
    auto& ow = Atom[21].Param;
    ow[0] = 0.0712f;
    ow[1] = 0.5521f;
    ow[2] = 0.2384f;

    Number = 0;
    if (derivatives) {
        for (const int atom : {1, 22})
            for (int slot = 1; slot <= 5; ++slot) Code_Atom(atom, slot);
        for (int slot = 13; slot <= 18; ++slot) Code_Atom(1, slot);
        for (const int slot : {12, 13, 14, 7, 8, 15}) Code_Atom(2, slot);  // origin and angles
        for (const int atom : {3, 4, 5})
            for (int slot = 9; slot <= 11; ++slot) Code_Atom(atom, slot);  // internal coordinates
        for (const int slot : {12, 13, 14}) Code_Atom(12, slot);
        for (int slot = 1; slot <= 12; ++slot) Code_TLS(slot);  // T and L
        for (const int slot : {13, 17, 19}) Code_TLS(slot);     // three terms of S
        for (int atom = 2; atom <= 21; ++atom) {
            Code_Atom(atom, 4);
            Code_Atom(atom, 5);
        }
    }
    Job.N_Refined_Parameters = Number;

    std::vector<Reflection> list;
    const Real33& N = ph.Orth_Cr_Matrix;
    for (int h = -9; h <= 9; ++h)
        for (int k = -9; k <= 9; ++k)
            for (int l = 0; l <= 9; ++l) {
                // s^2 = |N^T h|^2 / 4
                const std::array<float, 3> x = {float(h), float(k), float(l)};
                float s = 0.0f;
                for (std::size_t j = 0; j < 3; ++j) {
                    float v = 0.0f;
                    for (std::size_t i = 0; i < 3; ++i) v += N[i][j] * x[i];
                    s += v * v;
                }
                if (s > 0.0f) list.push_back({x, 0.25f * s});
            }
    std::sort(list.begin(), list.end(), [](const Reflection& a, const Reflection& b) { return a.s2 < b.s2; });
    list.resize(Reflection_Count);
    return list;
}

void Tear_Down() {
    Screen_Message_Sink = nullptr;
    Refinement_Model::Process_Job.Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

using Routine = float (*)(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int,
                          const std::array<float, 3>&, float);

// One cycle: every reflection once, DERIV cleared before each call as the caller does.
float Cycle(Routine routine, const std::vector<Reflection>& list) {
    const Phase_Record& ph = Phase[0];
    float sum = 0.0f;
    for (int r = 0; r < Reflection_Count; ++r) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        const Reflection& x = list[std::size_t(r)];
        sum += routine(Refinement_Model::Process_Job, 1, r + 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.h, x.s2);
    }
    return sum;
}

// The library runs a case more than once (the first run estimates the iterations); the
// allocations of a case's first cycle are those of its first run in the program.
std::map<std::string, long long> First_Cycle_Allocations;

// Runs `cycle` as the benchmark's iteration after a first cycle (the work storage grows to the
// phase then) and sets the counters.
template <class Body>
void Measure(benchmark::State& state, const std::string& name, Body cycle) {
    const long long start = Allocations.load();
    cycle();
    const long long first = Allocations.load() - start;
    First_Cycle_Allocations.emplace(name, first);
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        benchmark::DoNotOptimize(cycle());
        made = Allocations.load() - before;
    }
    state.counters["per_reflection"] = benchmark::Counter(double(Reflection_Count),
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    // Derivative slots the last reflection reached: every coded quantity when the codes work.
    int reached = 0;
    for (int k = 0; k < Job.N_Refined_Parameters; ++k) reached += Parameter_Arrays.DERIV[std::size_t(k)] != 0.0f;
    state.counters["operators"] = Phase[0].Nsym;
    state.counters["cen"] = Phase[0].Cen;
    state.counters["parameters"] = Job.N_Refined_Parameters;
    state.counters["derivatives_reached"] = reached;
    state.counters["allocations"] = double(made);
    state.counters["first_cycle_allocations"] = double(First_Cycle_Allocations[name]);
}

void BM_Rigid_Body_Structure_Factors(benchmark::State& state, bool derivatives, bool new_cycle) {
    const std::vector<Reflection> list = Set_Up(derivatives);
    const std::string name = std::string(derivatives ? "derivatives" : "plain") + (new_cycle ? "" : " without set-up");
    Measure(state, name, [&] {
        if (new_cycle) ++Job.Current_Cycle;  // the first call of the cycle sets the groups up
        return Cycle(Refinement_Calc::Rigid_Body_Structure_Factors, list);
    });
    Tear_Down();
}

// A search's evaluation: the standard group turned a little, a new cycle number, every
// reflection once.
void BM_Search_Rigid_Body_Structure_Factors(benchmark::State& state) {
    const std::vector<Reflection> list = Set_Up(false);
    float& theta = Atom[1].Param[6];
    const float start = theta;
    int configuration = 0;
    Measure(state, "search", [&] {
        theta = start + 0.01f * float(++configuration % 7);
        ++Job.Current_Cycle;
        return Cycle(Refinement_Calc::Search_Rigid_Body_Structure_Factors, list);
    });
    Tear_Down();
}

// The same atoms as free atoms: the groups are set up once, then every grouped atom keeps its
// position, B and Occ and loses its group quantities; the TLS group's atoms are anisotropic.
// With `derivatives` x, y, z, B, Occ of every atom and the betas of the anisotropic ones are
// coded, what a refinement of the free atoms would refine.
void BM_Nuclear_Structure_Factors(benchmark::State& state, bool derivatives) {
    const std::vector<Reflection> list = Set_Up(false);
    Cycle(Refinement_Calc::Rigid_Body_Structure_Factors, list);
    Phase[0].Jbt = 0;
    const std::array<float, 6> beta = {0.0052f, 0.0038f, 0.0027f, 0.0006f, -0.0005f, 0.0004f};
    for (int atom = 2; atom <= 21; ++atom) {
        Atom_Record& a = Atom[std::size_t(atom - 1)];
        for (std::size_t m = 5; m < a.Param.size(); ++m) a.Param[m] = 0.0f;
        a.Mag = 0;
        a.N_t = atom >= 12 ? 2 : 0;
        if (a.N_t == 2)
            for (std::size_t m = 0; m < 6; ++m) a.Param[12 + m] = beta[m];
    }
    Number = 0;
    if (derivatives)
        for (int atom = 1; atom <= Atoms; ++atom) {
            for (int slot = 1; slot <= 5; ++slot) Code_Atom(atom, slot);
            if (Atom[std::size_t(atom - 1)].N_t == 2)
                for (int slot = 13; slot <= 18; ++slot) Code_Atom(atom, slot);
        }
    Job.N_Refined_Parameters = Number;
    Measure(state, derivatives ? "nuclear derivatives" : "nuclear plain",
            [&] { return Cycle(Refinement_Calc::Nuclear_Structure_Factors, list); });
    Tear_Down();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Rigid_Body_Structure_Factors, plain, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rigid_Body_Structure_Factors, derivatives, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rigid_Body_Structure_Factors, plain_without_setup, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rigid_Body_Structure_Factors, derivatives_without_setup, true, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_Rigid_Body_Structure_Factors)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Nuclear_Structure_Factors, derivatives, true)->Unit(benchmark::kMicrosecond);
