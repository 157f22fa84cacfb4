// The console program's jobs: the whole job of the bundled example (ten cycles on 5501 points)
// and a sequential series of 20 data files, with the share of each stage of a job as counters:
// reading and set-up (from the start of the job to the first cycle), the cycles and the
// end-of-run output.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "refinement/console/console_screen.hpp"
#include "refinement/console/sequential_mode.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bundled example beside this source; a relative source name is relative to the build
// directory of the benchmark, which is the program's own directory.
fs::path Example_Directory() {
    fs::path source(__FILE__);
    if (source.is_relative()) source = fs::read_symlink("/proc/self/exe").parent_path() / source;
    return fs::weakly_canonical(source.parent_path() / ".." / "examples" / "pbso4");
}
const fs::path Example = Example_Directory();

// Time spent in the cycles and in the end-of-run output, summed over the jobs of a run.
double Cycle_Seconds = 0.0, Output_Seconds = 0.0;
Refinement_Cycle::Job_Routine_Table Timed_Base;

void Timed_Cycles(Refinement_Model::Refinement_Job&, int& end_flag, int npar) {
    const auto t = Clock::now();
    Timed_Base.Refinement_Cycles(Refinement_Model::Process_Job, end_flag, npar);
    Cycle_Seconds += std::chrono::duration<double>(Clock::now() - t).count();
}

void Timed_Output(Refinement_Model::Refinement_Job& job, int max_phases) {
    const auto t = Clock::now();
    Timed_Base.Final_Results(job, max_phases);
    Output_Seconds += std::chrono::duration<double>(Clock::now() - t).count();
}

// A scratch directory with the example as job "bench" and, for a series, its data as
// ser1.dat ... ser<n>.dat; the screen is silent and standard output goes to /dev/null.
class Job_Directory {
public:
    explicit Job_Directory(int series) : dir_(fs::temp_directory_path() / ("refinora_refx_bench_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        fs::copy_file(Example / "pbso4.rcf", "bench.rcf");
        fs::copy_file(Example / "pbso4.dat", "bench.dat");
        for (int n = 1; n <= series; ++n) fs::copy_file(Example / "pbso4.dat", "ser" + std::to_string(n) + ".dat");
        Refinement_Output::Install_Final_Output_Routines();
        Timed_Base = Refinement_Cycle::Job_Routines;
        Refinement_Cycle::Job_Routines.Refinement_Cycles = Timed_Cycles;
        Refinement_Cycle::Job_Routines.Final_Results = Timed_Output;
        Refinement_Model::Screen_Message_Flavour = Refinement_Model::Screen_Flavour::Silent;
        std::fflush(stdout);
        saved_stdout_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~Job_Directory() {
        std::fflush(stdout);
        ::dup2(saved_stdout_, 1);
        ::close(saved_stdout_);
        Refinement_Console::Close_All_Units();
        Refinement_Cycle::Job_Routines = Timed_Base;
        Refinement_Model::Screen_Message_Flavour = Refinement_Model::Screen_Flavour::Console;
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_, old_;
    int saved_stdout_ = -1;
};

void Report_Shares(benchmark::State& state, double total) {
    state.counters["read_setup_share"] = total > 0 ? (total - Cycle_Seconds - Output_Seconds) / total : 0.0;
    state.counters["cycles_share"] = total > 0 ? Cycle_Seconds / total : 0.0;
    state.counters["output_share"] = total > 0 ? Output_Seconds / total : 0.0;
}

// Each iteration starts from the example's control file in a directory of `files` data files
// and times `run` (one job, or a whole series) with Sequential_Mode set as the run needs.
template <class Run>
void Measure(benchmark::State& state, int files, int sequential, Run run) {
    Job_Directory dir(files);
    Cycle_Seconds = Output_Seconds = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        fs::copy_file(Example / "pbso4.rcf", "bench.rcf", fs::copy_options::overwrite_existing);
        const auto t = Clock::now();
        Refinement_Setup::Sequential_Mode = sequential;
        run();
        total += std::chrono::duration<double>(Clock::now() - t).count();
    }
    Refinement_Setup::Sequential_Mode = 0;
    Report_Shares(state, total);
}

void BM_Example_Job(benchmark::State& state) {
    Measure(state, 0, 0, [] {
        Refinement_Console::Prepare_Console_Job(Refinement_Model::Process_Job, "bench", "bench", "");
        Refinement_Cycle::Run_Refinement_Job(Refinement_Model::Process_Job, 0);
    });
}
BENCHMARK(BM_Example_Job)->Unit(benchmark::kMillisecond);

void BM_Sequential_Series_20(benchmark::State& state) {
    Measure(state, 20, 1, [] { Refinement_Console::Run_Sequential_Mode(Refinement_Model::Process_Job, "bench ser 1 20 nnnnnn", false); });
    state.counters["files"] = 20;
}
BENCHMARK(BM_Sequential_Series_20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
