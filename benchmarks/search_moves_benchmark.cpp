// Moves per second of the simulated annealing on rigid-body problems read from control files
// (tests/refinement/search/data, written by make_molecule_solution.py): p-nitrotoluene (10
// atoms, 242 reflections) and a cimetidine-sized chain (17 atoms, 282 reflections), one rigid
// body with a torsion in P 1 21/c 1. The job runs through the real reader and run set-up; in
// place of the search the benchmark then times
//   - BM_Cost_Per_Move: one trial move as the annealing makes it (the cycle number advanced, one
//     group angle moved, the cost over all reflections), the inner loop of the search;
//   - BM_Annealing_Run: the whole annealing of the control file (its schedule), reporting the
//     cost evaluations it made per second, with the Metropolis bookkeeping and the reports.
// The dimension file holds MaxPOINT above atoms x reflections, the size of the search's table.
// benchmarks/compare_search_fox.sh sets these beside another program's moves per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "refinement/search/simulated_annealing.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

benchmark::State* Current_State = nullptr;
long long Evaluations = 0;
double Seconds = 0.0;

// The per-move loop, in place of the annealing: the model is as the search finds it.
void Time_Cost_Per_Move(Refinement_Model::Refinement_Job&, int pattern, int) {
    benchmark::State& state = *Current_State;
    const Refinement_Intensities::Intensity_Block block = Refinement_Intensities::Phase_Intensity_Block(Process_Job, pattern, 1);
    float sum = 0.0f;
    for (int i = block.first; i <= block.last; ++i) sum += Reflection_Arrays.FOBS(i - 1, pattern - 1);
    // As the annealing does before its moves: the reflection terms tabulated once.
    Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job,
        pattern, 1, 0, block.last, block.first,
        Refinement_Search::Search_Reciprocal_Metric(Per_Pattern_Block[std::size_t(pattern - 1)].Phase[0]));
    float cost = 0.0f;
    float step = 1.0e-3f;
    for (auto _ : state) {
        ++Job.Current_Cycle;  // as the search does before every evaluation: the group is set up again
        Atom[0].Param[6] += step;  // THETA of the group
        step = -step;
        Refinement_Search::Annealing_Cost_Function(Process_Job, pattern, 1, 0, block.last, block.first, sum, cost);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["reflections"] = double(block.last - block.first + 1);
    state.counters["atoms"] = double(Phase[0].Nat);
}

// The whole annealing of the control file, timed from inside the job.
void Time_Annealing(Refinement_Model::Refinement_Job&, int pattern, int nre) {
    const auto t0 = std::chrono::steady_clock::now();
    Refinement_Search::Simulated_Annealing_Search(Process_Job, pattern, nre);
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The search counts its evaluations in the cycle number, from 0 for the searched phase.
    Evaluations += Job.Current_Cycle;
}

// Runs the job of `rcf` (with `intensities`) in a scratch directory with `search` in place of
// the annealing; false when the job stopped.
bool Run_Job(const std::string& rcf, const std::string& intensities, void (*search)(Refinement_Model::Refinement_Job&, int, int)) {
    const fs::path data = fs::path(SOLUTION_DATA);
    const fs::path dir = fs::temp_directory_path() / ("refinora_search_moves_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    fs::copy_file(data / rcf, "bench.rcf", fs::copy_options::overwrite_existing);
    fs::copy_file(data / intensities, "bench.int", fs::copy_options::overwrite_existing);
    std::ofstream("refinora.dim") << "MaxPOINT = 10000 !\nMaxREFLX = 600 !\nMaxPARAM = 50 !\nMaxOVERL = 50 !\n";

    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    Refinement_Intensities::Install_Intensity_Routines();
    Refinement_Cycle::Job_Routines.Simulated_Annealing = search;
    Refinement_Cycle::Job_Routines.Final_Results = [](Refinement_Model::Refinement_Job&, int) {};
    bool stopped = false;
    {
        Screen_Message_Capture quiet;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>("bench").has_value();
    }
    Refinement_Cycle::Job_Routines = saved;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return !stopped;
}

void BM_Cost_Per_Move(benchmark::State& state, const char* rcf, const char* intensities) {
    Current_State = &state;
    if (!Run_Job(rcf, intensities, Time_Cost_Per_Move)) state.SkipWithError("the job stopped");
    state.counters["moves_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    Current_State = nullptr;
}

void BM_Annealing_Run(benchmark::State& state, const char* rcf, const char* intensities) {
    Evaluations = 0;
    Seconds = 0.0;
    for (auto _ : state)
        if (!Run_Job(rcf, intensities, Time_Annealing)) {
            state.SkipWithError("the job stopped (is the annealing of this build a placeholder?)");
            break;
        }
    state.counters["evaluations"] = double(Evaluations) / double(std::max<long long>(1, state.iterations()));
    state.counters["moves_per_second"] = Seconds > 0.0 ? double(Evaluations) / Seconds : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Cost_Per_Move, nitrotoluene_10_atoms, "molecule_anneal.rcf", "molecule_solution.int");
BENCHMARK_CAPTURE(BM_Cost_Per_Move, chain_17_atoms, "bench_17atoms_anneal.rcf", "bench_17atoms.int");
BENCHMARK_CAPTURE(BM_Annealing_Run, nitrotoluene_10_atoms, "molecule_anneal.rcf", "molecule_solution.int")
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Annealing_Run, chain_17_atoms, "bench_17atoms_anneal.rcf", "bench_17atoms.int")
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
