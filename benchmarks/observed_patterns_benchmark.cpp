// Reading one large observed pattern through the observed-pattern reader: 50,000 points in
// four of the layouts users bring most (free-format step scan, X-Y-sigma lines, a GSAS ESD
// bank, a multi-bank time-of-flight bank ended by a 0 0 0 line), each written once to a scratch file and read again for every iteration through the
// driver, tail included. The counter allocations_per_point shows that reading the points
// makes no allocation per line (the few left are those of opening and closing the file).
// benchmarks/observed_pattern_compare.py times numpy.loadtxt on the X-Y-sigma file beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "benchmarks/allocation_counter.hpp"
#include "tests/refinement/process_job_names.hpp"

using benchmark_support::Allocations;

namespace {

using namespace Refinement_Model;
namespace rs = Refinement_Setup;

constexpr int Points = 50000;

// The scratch folder: OBSERVED_PATTERN_DIR when set (benchmarks/observed_pattern_compare.py
// reads the pattern left there), otherwise a folder of this process under the temporary one.
const std::filesystem::path& Work_Directory() {
    static const std::filesystem::path dir = [] {
        const char* given = std::getenv("OBSERVED_PATTERN_DIR");
        auto d = given ? std::filesystem::path(given)
                       : std::filesystem::temp_directory_path() / ("refinora_bench_observed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        Screen_Message_Flavour = Screen_Flavour::Silent;
        return d;
    }();
    return dir;
}

double Intensity(int i) { return 200.0 + 1000.0 * double((i * 7919) % 97) / 97.0; }

// Free format: a Thmin Step Thmax heading, then ten intensities a line.
std::string Free_Format() {
    std::string text = "   5.0000   0.0024 124.9976\n";
    char buffer[32];
    for (int i = 0; i < Points; ++i) {
        std::snprintf(buffer, sizeof buffer, "%8.1f", Intensity(i));
        text += buffer;
        if (i % 10 == 9) text += '\n';
    }
    return text;
}

// X, Y, sigma lines under six heading lines.
std::string Xy_Sigma() {
    std::string text = "Benchmark pattern, written as X Y sigma\nInstrument: laboratory diffractometer\n"
                       "Sample temperature TSAMP 295.5  K\nCounting: 10 s per point\n"
                       "Columns: 2theta  counts  sigma\nEnd of comments\n";
    char buffer[64];
    for (int i = 0; i < Points; ++i) {
        const double y = Intensity(i);
        std::snprintf(buffer, sizeof buffer, "%10.4f %10.2f %8.2f\n", 5.0 + 0.0024 * i, y, std::sqrt(y));
        text += buffer;
    }
    return text;
}

// A GSAS bank of ESD records: five (intensity, sigma) pairs in 80 columns a record.
std::string Gsas_Esd() {
    std::string text = "Benchmark pattern                                                               \n";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "BANK 1 %d %d CONST 500.00 0.24 0 0 ESD", Points, Points / 5);
    std::string bank = buffer;
    bank.resize(80, ' ');
    text += bank + "\n";
    std::string record;
    for (int i = 0; i < Points; ++i) {
        const double y = Intensity(i);
        std::snprintf(buffer, sizeof buffer, "%8.1f%8.1f", y, std::sqrt(y));
        record += buffer;
        if (i % 5 == 4) {
            text += record + "\n";
            record.clear();
        }
    }
    return text;
}

// A multi-bank time-of-flight file: title, fac_y, one bank of time, intensity and sigma lines
// ended by a 0 0 0 line.
std::string Multibank() {
    std::string text = "Benchmark bank T=295.0K\nfac_y 1.0\nBANK 1\n";
    char buffer[64];
    for (int i = 0; i < Points; ++i) {
        const double y = Intensity(i);
        std::snprintf(buffer, sizeof buffer, "%10.2f %10.3f %8.3f\n", 1000.0 + 2.0 * i, y, std::sqrt(y));
        text += buffer;
    }
    return text + "0 0 0\n";
}

void Read_Pattern(benchmark::State& state, int instr, const char* extension, const std::string& text) {
    const std::filesystem::path& dir = Work_Directory();
    const std::string name = std::string("bench") + extension;
    std::ofstream(dir / name, std::ios::binary) << text;
    runtime::Open(7, (dir / "bench.out").string(), {runtime::Status::Replace, runtime::Access::Write});
    if (Arrays_Allocated) Deallocate_Refinement_Arrays(Process_Job);
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits.MaxPOINT = Points + 10;
    Refinement_Limits.MaxREFLX = 8;
    Refinement_Limits.MaxPARAM = 8;
    Refinement_Limits.MaxOVERL = 8;
    Job.NPATT = 1;
    Job.Control_File_Code = "bench";
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Ins = instr;
    p.Data_File_Name = "bench";
    p.Data_File_Extension = extension;
    long long made = 0;
    for (auto _ : state) {
        rs::Reset_Observed_Reader(Process_Job);
        Job_Error = false;
        const long long before = Allocations.load();
        rs::Read_Observed_Patterns(Process_Job, 1);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(p.Ymax);
    }
    if (p.NPTS != Points) state.SkipWithError("the pattern did not read whole");
    state.counters["points"] = double(p.NPTS);
    state.counters["ns_per_point"] =
        benchmark::Counter(double(Points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_point"] = double(made) / double(Points);
    runtime::Close(7);
}

void BM_Free_Format(benchmark::State& state) { Read_Pattern(state, 0, ".dat", Free_Format()); }
void BM_Xy_Sigma(benchmark::State& state) { Read_Pattern(state, 10, ".dat", Xy_Sigma()); }
void BM_Gsas_Esd(benchmark::State& state) { Read_Pattern(state, 12, ".gsa", Gsas_Esd()); }
void BM_Multibank(benchmark::State& state) { Read_Pattern(state, 14, ".dat", Multibank()); }

}  // namespace

BENCHMARK(BM_Free_Format)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xy_Sigma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gsas_Esd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multibank)->Unit(benchmark::kMillisecond);
