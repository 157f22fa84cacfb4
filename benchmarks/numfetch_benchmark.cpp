// What numfetch adds to the library's numor conversions, on numors held in memory (the readers
// and the single-numor conversions are in numor_pattern_benchmark.cpp):
// - the grouping of 2,000 numors: blocks of 10 ("-add N 10"), temperature windows of +/- 0.55 K
//   over a ramp of 0.1 K per numor ("-add T 0.55"), all in one ("-add");
// - the output files of a job on P02 numors of 3,200 cells, written into an empty folder: one
//   pattern file per numor (no -add) for 500 and 2,000 numors, 200 files of 10 added numors, one
//   file of all 2,000;
// - the P03 image and pattern of 10 and 40 added numors of 4 frames of 128 x 128 cells.
// allocations_per_numor is what one call allocates divided by the numors it handles: the
// per-numor loops should not allocate (per output file, a name and a pattern are expected).
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "benchmarks/console_tool_kit.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/patterns/pattern_record.hpp"
#include "library/messages/messages.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace {

using LTMD_Instrument_Data::Powder_Numor_Record;

constexpr int Numors = 2000;
constexpr int P02_Cells = 3200;
constexpr int P03_Frames = 4;

enum Grouping { One_Per_Numor, Blocks_Of_10, Temperature_Windows, All_In_One };
constexpr const char* Grouping_Name[] = {"one file per numor", "-add N 10", "-add T 0.55", "-add"};

// Numor 100001 + j at 10 K + 0.1 K j, frame 1 of P02_Cells counts.
const std::vector<Powder_Numor_Record>& P02_Numors() {
    static const std::vector<Powder_Numor_Record> list = [] {
        std::vector<Powder_Numor_Record> l(Numors);
        for (int j = 0; j < Numors; ++j) {
            Powder_Numor_Record& r = l[std::size_t(j)];
            LTMD_Instrument_Data::Init_Powder_Numor(r, 3, P02_Cells, 1);
            r.Numor = 100001 + j;
            r.Instrument = "P02";
            r.Title = "synthetic ramp";
            r.Wavelength = 1.594f;
            r.Scan_Values = {5.0f, 0.05f, 0.0f};
            r.Monitor = 1.0e5f;
            r.Count_Time = 60.0f;
            r.Temperatures = {10.0f + 0.1f * float(j), 10.0f + 0.1f * float(j), 10.0f + 0.1f * float(j)};
            r.Per_Frame_Values(0, 0) = 60000.0f;
            r.Per_Frame_Values(1, 0) = 1.0e5f;
            r.Per_Frame_Values(2, 0) = 1.0e6f;
            std::span<float> c = r.Counts.Column(0);
            for (int i = 0; i < P02_Cells; ++i) c[std::size_t(i)] = float((i * 7 + j * 13) % 900 + 100);
        }
        return l;
    }();
    return list;
}

// P03 numors of P03_Frames frames 0.25 degrees apart, the scans of successive numors 0.05
// degrees apart.
const std::vector<Powder_Numor_Record>& P03_Numors(int n) {
    static std::vector<Powder_Numor_Record> list;
    if (int(list.size()) == n) return list;
    list.assign(std::size_t(n), {});
    for (int j = 0; j < n; ++j) {
        Powder_Numor_Record& r = list[std::size_t(j)];
        LTMD_Instrument_Data::Init_Powder_Numor(r, 4, Numfetch::P03_Frame_Pixels, P03_Frames);
        r.Numor = 200001 + j;
        r.Instrument = "P03";
        r.Title = "synthetic silicon";
        r.Wavelength = 1.5f;
        r.Temperatures = {300.0f, 300.0f, 300.0f};
        for (int f = 0; f < P03_Frames; ++f) {
            r.Per_Frame_Values(0, f) = 1000.0f;
            r.Per_Frame_Values(1, f) = 5.0e4f + float(f);
            r.Per_Frame_Values(3, f) = 160.0f + 0.05f * float(j % 5) + 0.25f * float(f);
            std::span<float> c = r.Counts.Column(f);
            for (int v = 0; v < Numfetch::P03_Frame_Pixels; ++v) c[std::size_t(v)] = float((v * 5 + f * 11 + j) % 700 + 50);
        }
    }
    return list;
}

Benchmark_Support::Scratch_Folder& Folder() {
    static Benchmark_Support::Scratch_Folder folder("numfetch_benchmark");
    return folder;
}

// The options of a job as the parser leaves them, and the numors as the retrieval leaves them.
void Start_Job(Grouping grouping, int numors = Numors) {
    Folder();
    Numfetch::Reset_Numfetch_Options();
    Numfetch::Install_Numfetch_Messages();
    Numfetch::State().Log_Unit = -1;
    Numfetch::State().Buffer_List_Unit = -1;
    Numfetch::State().Instrument_Name = "P02";
    Numfetch::State().Powder_Instrument = true;
    Numfetch::State().Code_Name = "bench";
    Numfetch::State().Add_Numors = grouping != One_Per_Numor;
    Numfetch::State().Add_Block_Size = grouping == Blocks_Of_10 ? 10 : 0;
    Numfetch::State().Add_Temperature_Window = grouping == Temperature_Windows ? 0.55f : 0.0f;
    Numfetch::State().Powder_Numors.assign(P02_Numors().begin(), P02_Numors().begin() + numors);
    Numfetch::State().Numors_Read = numors;
}

void Per_Numor_Counters(benchmark::State& state, long long allocations, int numors) {
    state.counters["numors"] = numors;
    state.counters["output_files"] = Numfetch::State().Output_File_Count;
    state.counters["allocations_per_call"] = double(allocations);
    state.counters["allocations_per_numor"] = double(allocations) / numors;
    state.SetItemsProcessed(state.iterations() * numors);
}

void BM_Group_Numors(benchmark::State& state) {
    const Grouping grouping = Grouping(state.range(0));
    state.SetLabel(Grouping_Name[grouping]);
    Start_Job(grouping);
    Benchmark_Support::Quiet_Standard_Output quiet;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchmark_support::Allocations.load();
        try {
            Numfetch::Group_Numors();
        } catch (const Numfetch::Numfetch_Stop&) {
            state.SkipWithError("the grouping stopped the job");
            break;
        }
        allocations = benchmark_support::Allocations.load() - before;
    }
    Per_Numor_Counters(state, allocations, Numors);
}

void BM_Write_Output_Files(benchmark::State& state) {
    const Grouping grouping = Grouping(state.range(0));
    const int numors = int(state.range(1));
    state.SetLabel(std::string("P02, ") + Grouping_Name[grouping]);
    Start_Job(grouping, numors);
    Benchmark_Support::Quiet_Standard_Output quiet;
    Numfetch::Group_Numors();
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Folder().Enter_Empty("output");
        state.ResumeTiming();
        const long long before = benchmark_support::Allocations.load();
        Numfetch::Write_Output_Files();
        allocations = benchmark_support::Allocations.load() - before;
    }
    Per_Numor_Counters(state, allocations, numors);
    state.counters["time_per_output_file"] = benchmark::Counter(
        Numfetch::State().Output_File_Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pattern_points"] = Numfetch::State().Output_Pattern.Point_Count;
    if (LTMD_Instrument_Data::Instrument_Data_Error)
        state.SkipWithError(LTMD_Instrument_Data::Instrument_Data_Error_Message.c_str());
}

void BM_P03_Added_Numors(benchmark::State& state) {
    const int n = int(state.range(0));
    state.SetLabel("P03, " + std::to_string(n) + " numors of " + std::to_string(P03_Frames) + " frames");
    Folder().Enter_Empty("p03");
    Numfetch::Reset_P03_Tables();
    const std::vector<Powder_Numor_Record>& numors = P03_Numors(n);
    const std::vector<bool> active(std::size_t(n), true);
    const std::array<bool, Numfetch::Excluded_Detector_Size> excluded{};
    Benchmark_Support::Quiet_Standard_Output quiet;
    long long allocations = 0;
    int points = 0;
    for (auto _ : state) {
        LTMD_Diffraction_Patterns::Diffraction_Pattern pattern;
        const long long before = benchmark_support::Allocations.load();
        Numfetch::Build_P03_Image_And_Pattern(numors, n, active, excluded, pattern);
        allocations = benchmark_support::Allocations.load() - before;
        points = pattern.Point_Count;
        benchmark::DoNotOptimize(pattern.Y.data());
    }
    if (LTMD_Instrument_Data::Instrument_Data_Error)
        state.SkipWithError(LTMD_Instrument_Data::Instrument_Data_Error_Message.c_str());
    state.counters["numors"] = n;
    state.counters["pattern_points"] = points;
    state.counters["allocations_per_call"] = double(allocations);
    state.counters["allocations_per_numor"] = double(allocations) / n;
    state.SetItemsProcessed(state.iterations() * n * P03_Frames * Numfetch::P03_Frame_Pixels);
}

}  // namespace

BENCHMARK(BM_Group_Numors)->Arg(Blocks_Of_10)->Arg(Temperature_Windows)->Arg(All_In_One)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_Output_Files)
    ->Args({One_Per_Numor, 500})
    ->Args({One_Per_Numor, Numors})
    ->Args({Blocks_Of_10, Numors})
    ->Args({All_In_One, Numors})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P03_Added_Numors)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
