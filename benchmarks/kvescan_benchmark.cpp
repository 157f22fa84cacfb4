// kvescan on a realistic job: 80 satellite peaks (2theta, lambda 2.4 A, tolerance 0.1 degrees)
// of an orthorhombic P cell 5.8 x 7.2 x 10.3 A with k = (0.215, 0, 0.34), the positions
// scattered by up to 0.01 degrees; the search runs the 90 special vectors and then the default
// grid (k from 0 to 1 on each axis in 200 divisions, 201^3 points). Timed: the search in
// process and the built program on the same job file.
//
// The counter allocations_per_grid_point is what one search allocates divided by the grid
// points: the loop over the grid should allocate nothing (the result lines at its end and the
// parent list before it are per search).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "benchmarks/console_tool_kit.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

constexpr std::array<float, 6> Cell = {5.8f, 7.2f, 10.3f, 90.0f, 90.0f, 90.0f};
constexpr std::array<float, 3> True_K = {0.215f, 0.0f, 0.34f};
constexpr float Lambda = 2.4f;
constexpr float Tolerance = 0.1f;   // degrees 2theta
constexpr int Satellites = 80;
constexpr double Peak_Separation = 0.06;  // degrees: closer satellites are one peak
constexpr double Position_Noise = 0.01;   // degrees

// The first 80 distinct peak positions (2theta) of the satellites H - k of every parent.
std::vector<double> Satellite_Positions() {
    Kvescan::Reciprocal_Metric g;
    Kvescan::Compute_Reciprocal_Metric(Cell, g);
    std::vector<double> dstar;
    for (int h = -14; h <= 14; ++h)
        for (int k = -14; k <= 14; ++k)
            for (int l = -14; l <= 14; ++l) {
                const float d = Kvescan::Metric_Dstar(g, float(h) - True_K[0], float(k) - True_K[1], float(l) - True_K[2]);
                if (0.5f * Lambda * d < 0.95f) dstar.push_back(d);
            }
    std::sort(dstar.begin(), dstar.end());
    std::vector<double> peaks;
    for (double d : dstar) {
        const double tth = 2.0 * std::asin(0.5 * Lambda * d) * 180.0 / M_PI;
        if (!peaks.empty() && tth - peaks.back() < Peak_Separation) continue;
        peaks.push_back(tth);
        if (int(peaks.size()) == Satellites) break;
    }
    std::mt19937_64 random(4711u);
    for (double& p : peaks) p += Position_Noise * (2.0 * double(random() >> 11) * 0x1.0p-53 - 1.0);
    return peaks;
}

// The job as the plotter writes it (position, intensity, background), default grid.
void Write_Job(const std::string& name) {
    const int unit = runtime::Free_Unit();
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(unit, name, write);
    runtime::Write_Line(unit, "! Input file for KVESCAN");
    runtime::Write_Line(unit, "TITLE Benchmark job: 80 satellites, default k grid");
    runtime::Write_Line(unit, "SPGR    P");
    runtime::Write(unit, "(a,3f10.4,3f9.3)", "CELL  ", Cell);
    runtime::Write(unit, "(a,2f10.5)", "CWTOL ", Lambda, Tolerance);
    runtime::Write(unit, "(a,i5)", "2THETA_LIST  ", Satellites);
    for (double p : Satellite_Positions()) runtime::Write(unit, "(3f15.5)", p, 100.0, 10.0);
    runtime::Close(unit);
}

Benchmark_Support::Scratch_Folder& Folder() {
    static Benchmark_Support::Scratch_Folder folder("kvescan_benchmark");
    static const bool written = [] {
        Write_Job("job.sat");
        return true;
    }();
    (void)written;
    return folder;
}

bool Open_Listing(const char* name) {
    runtime::Close(Kvescan::Listing_Unit);
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    return runtime::Open(Kvescan::Listing_Unit, name, write).ok();
}

void BM_Search_Propagation_Vector(benchmark::State& state) {
    Folder();
    Benchmark_Support::Quiet_Standard_Output quiet;
    Kvescan::State().Sat_File_Name = "job.sat";
    int error = 1;
    if (Open_Listing("job.kup")) Kvescan::Read_Satellite_Input(error);
    if (error == 0) Kvescan::Write_Listing_Header();
    if (error != 0) {
        state.SkipWithError("the job cannot be read");
        return;
    }
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Open_Listing("search.kup");
        state.ResumeTiming();
        const long long before = benchmark_support::Allocations.load();
        Kvescan::Search_Propagation_Vector();
        allocations = benchmark_support::Allocations.load() - before;
    }
    runtime::Close(Kvescan::Listing_Unit);
    const Kvescan::Search_Settings_Record& s = Kvescan::State().Search_Settings;
    double grid = 1.0;
    for (int d : s.K_Divisions) grid *= double(d + 1);
    state.counters["satellites"] = Kvescan::State().Satellite_List.Num_Observations;
    state.counters["parents"] = Kvescan::State().Parent_List.Num_Parents;
    state.counters["grid_points"] = grid;
    state.counters["solutions"] = double(Kvescan::State().Solution_Number);
    state.counters["accepted"] = double(Kvescan::State().Num_Accepted);
    state.counters["allocations_per_call"] = double(allocations);
    state.counters["allocations_per_grid_point"] = double(allocations) / grid;
    const auto& best = Kvescan::State().Best_List;
    if (!best.Best_R.empty()) {
        state.counters["best_R"] = best.Best_R[0];
        state.counters["best_kx"] = best.Best_K[0][0];
        state.counters["best_ky"] = best.Best_K[0][1];
        state.counters["best_kz"] = best.Best_K[0][2];
    }
    // d*(H - k) of every parent at every grid point: the arithmetic the search cannot avoid.
    state.SetItemsProcessed(state.iterations() * (long long)(grid * Kvescan::State().Parent_List.Num_Parents));
}

// The built program on job.sat: banner, reading, search, listing written whole, final prompt
// (answered by the end of its input).
void BM_Kvescan_Program(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        const std::string failure = runtime::Run_Program_To_File({KVESCAN_PROGRAM, "job"}, "job.console");
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_Search_Propagation_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kvescan_Program)->UseRealTime()->Unit(benchmark::kMillisecond);
