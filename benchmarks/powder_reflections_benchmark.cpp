// Powder reflection lists of a three-phase job on one 2theta pattern (1.5406 A, 5 to 120
// degrees): a cubic phase (F d -3 m, a = 5.431 A), a monoclinic one (P 1 21/c 1,
// 12 x 16 x 19 A, beta 105 degrees, about 5,000 reflections) and a triclinic one (P -1), each
// generated with positions, widths, the fixed intensity factor, the first corrections and
// intensities of profile matching, and sorted by position.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

// Every allocation of the program is counted, so the benchmark shows that the lists allocate
// per phase (group, listing lines) and not per reflection.
using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;

void Make_Phase(int n, const char* symbol, std::array<float, 3> lengths, std::array<float, 3> angles) {
    Phase_Record& ph = Phase[std::size_t(n - 1)];
    ph.Space_Group_Symbol = symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, ph.Cell);
    ph.Jbt = 2;  // profile matching without atoms: corrections and first intensities too
    ph.Nat = 0;
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[std::size_t(n - 1)];
    pp.Irf = 0;
    pp.Npr = 7;
    pp.Contribution = 1;
    auto& v = pp.Profile_Value;
    v[0] = 1.0f;
    v[2] = 0.02f;
    v[3] = -0.01f;
    v[4] = 0.01f;
    v[14] = 0.01f;  // X
    v[15] = 0.02f;  // Y
    const auto& gr = ph.Cell.GR;
    v[5] = gr[0][0];
    v[6] = gr[1][1];
    v[7] = gr[2][2];
    v[8] = 2.0f * gr[1][2];
    v[9] = 2.0f * gr[0][2];
    v[10] = 2.0f * gr[0][1];
}

struct Job_Setup {
    Job_Setup() {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = 6000;
        Refinement_Limits.MaxREFLX = 20000;
        Refinement_Limits.MaxPARAM = 8;
        Refinement_Limits.MaxOVERL = 8;
        Job.NPATT = 1;
        Job.Nph = 3;
        Allocate_Refinement_Arrays(Process_Job);
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        runtime::Open(7, "/dev/null", o);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Job = 0;
        p.Ilo = 0;
        p.Cthm = 0.8f;
        p.Npr = 7;
        p.Lambda1 = p.Lambda2 = 1.5406f;
        p.Wdt = 8.0f;
        p.Thmin = 5.0f;
        p.Step = 0.02f;
        p.Thmax = 120.0f;
        p.Constant_Step = 1;
        p.NPTS = int((p.Thmax - p.Thmin) / p.Step + 1.5f);
        for (int i = 0; i < p.NPTS; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
            Pattern_Point_Arrays.Y(i, 0) = 200.0f;
            Pattern_Point_Arrays.BK(i, 0) = 20.0f;
        }
        Make_Phase(1, "F d -3 m", {5.431f, 5.431f, 5.431f}, {90.0f, 90.0f, 90.0f});
        Make_Phase(2, "P 1 21/c 1", {12.0f, 16.0f, 19.0f}, {90.0f, 105.0f, 90.0f});
        Make_Phase(3, "P -1", {6.1f, 7.2f, 8.3f}, {81.0f, 97.0f, 103.0f});
    }
};

// The job is set up once for every benchmark of the file.
void Set_Up_Job() { static Job_Setup setup; }

void Three_Phase_Job(benchmark::State& state) {
    Set_Up_Job();
    int total = 0;
    const long long before = Allocations.load();
    for (auto _ : state) {
        for (int ph = 1; ph <= 3; ++ph) Refinement_Setup::Generate_Powder_Reflections(Process_Job, 1, Refinement_Limits.MaxREFLX, ph);
        total = 0;
        for (int ph = 0; ph < 3; ++ph) total += Per_Pattern_Block[0].Phase[std::size_t(ph)].Reflection_Count;
        benchmark::DoNotOptimize(Reflection_Arrays.REFS.data());
    }
    state.counters["allocations_per_job"] = double(Allocations.load() - before) / double(state.iterations());
    state.counters["reflections"] = total;
    state.counters["monoclinic"] = Per_Pattern_Block[0].Phase[1].Reflection_Count;
    state.counters["per_reflection_ns"] =
        benchmark::Counter(double(total), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Three_Phase_Job)->Unit(benchmark::kMillisecond);

// The same job with the monoclinic phase given as its four operators under "P -1": generated
// in P -1, each reflection tested against the absences of the listed group.
void Three_Phase_Job_Listed_Monoclinic(benchmark::State& state) {
    Set_Up_Job();
    Phase_Record& ph = Phase[1];
    const Phase_Record kept = ph;
    const std::vector<std::string> operators{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
    ph.Isy = -1;
    ph.Space_Group_Symbol = "P -1";
    LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", ph.Phase_Space_Group, operators, int(operators.size()), "FIX");
    int total = 0;
    for (auto _ : state) {
        for (int p = 1; p <= 3; ++p) Refinement_Setup::Generate_Powder_Reflections(Process_Job, 1, Refinement_Limits.MaxREFLX, p);
        total = 0;
        for (int p = 0; p < 3; ++p) total += Per_Pattern_Block[0].Phase[std::size_t(p)].Reflection_Count;
        benchmark::DoNotOptimize(Reflection_Arrays.REFS.data());
    }
    state.counters["reflections"] = total;
    state.counters["monoclinic"] = Per_Pattern_Block[0].Phase[1].Reflection_Count;
    ph = kept;
}
BENCHMARK(Three_Phase_Job_Listed_Monoclinic)->Unit(benchmark::kMillisecond);

}  // namespace
