// Single-crystal reflection lists of a Cry 4 job (0.71073 A): a triclinic phase (P -1,
// 13 x 13.5 x 14 A, 2theta to 50 degrees, about 8,700 unique reflections, near the 9,999 the
// default 20,000 slots hold) and a monoclinic one with a propagation vector (P 1 21/c 1,
// 7 x 8 x 9 A, k = (1/2, 0, 0), its satellites tested against the ones already stored), each
// generated, stored, sorted and copied into the intensity block.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/single_crystal_reflections.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;

// The job, set up once: one pattern of 2theta 0 to 50 degrees, its listing thrown away.
struct Job_Setup {
    Job_Setup() {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {100, 20000, 8, 8};
        Job.NPATT = 1, Job.Nph = 2, Job.Cry = 4;
        Allocate_Refinement_Arrays(Process_Job);
        runtime::Open(7, "/dev/null", {runtime::Status::Replace, runtime::Access::Write});
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0, p.Thmin = 0.0f, p.Thmax = 50.0f;
        const struct {
            const char* symbol;
            LTMD_Unit_Cell::Vec3<float> lengths, angles;
        } phases[] = {{"P -1", {13.0f, 13.5f, 14.0f}, {90.0f, 90.0f, 90.0f}},
                      {"P 1 21/c 1", {7.0f, 8.0f, 9.0f}, {90.0f, 104.0f, 90.0f}}};
        for (std::size_t n = 0; n < 2; ++n) {
            Phase[n].Space_Group_Symbol = phases[n].symbol;
            LTMD_Space_Group_Operations::Set_SpaceGroup(phases[n].symbol, Phase[n].Phase_Space_Group);
            LTMD_Unit_Cell::SET_CRYSTAL_CELL(phases[n].lengths, phases[n].angles, Phase[n].Cell);
            p.Phase[n].Contribution = 1;
            p.Phase[n].Lambda = 0.71073f;
        }
        Phase[1].Nvk = 1;
        Phase[1].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        Phase[1].Minus_K_Distinct = 'N';
    }
};

void Set_Up_Job() { static Job_Setup setup; }

void Run(benchmark::State& state, int phase) {
    Set_Up_Job();
    // Each list is timed alone: the other phase keeps no slots.
    for (auto& pp : Per_Pattern_Block[0].Phase) pp.Reflection_Count = pp.NrefInt = 0;
    const long long before = Allocations.load();
    for (auto _ : state) {
        Refinement_Setup::Generate_Single_Crystal_Reflections(Process_Job, 1, Refinement_Limits.MaxREFLX, phase);
        benchmark::DoNotOptimize(Reflection_Arrays.REFS.data());
    }
    state.counters["allocations_per_list"] = double(Allocations.load() - before) / double(state.iterations());
    state.counters["reflections"] = Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Reflection_Count;
}

void Triclinic_List(benchmark::State& state) { Run(state, 1); }
BENCHMARK(Triclinic_List)->Unit(benchmark::kMillisecond);

void Monoclinic_List_With_Satellites(benchmark::State& state) { Run(state, 2); }
BENCHMARK(Monoclinic_List_With_Satellites)->Unit(benchmark::kMillisecond);

}  // namespace
