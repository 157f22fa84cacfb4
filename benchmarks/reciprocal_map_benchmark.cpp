// The detector mode's h, k, l grid of one numor: every pixel of every frame turned into
// (h, k, l) by the library's detector geometry and binned, averaged and hole-filled. A flat
// detector of N x N pixels at 488 mm and an omega scan of F frames 0.2 degrees apart, with
// counts that vary over the pixels; the grid is built anew in each iteration, as switching to
// reciprocal space does.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/detector/detector_part.hpp"

namespace {

using namespace Plotter;

bool Hold_Numor(int n, int frames) {
    LTMD_Instrument_Data::Current_Instrm_Set = true;
    LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, n, n, 2);
    LTMD::Mat3<float> ub{};
    ub[0][0] = 0.2f, ub[1][1] = 0.25f, ub[2][2] = 0.125f;
    LTMD_Instrument_Data::Set_Current_UB_Matrix(1.2f, ub);
    if (LTMD_Instrument_Data::Instrument_Data_Error) return false;
    LTMD_Instrument_Data::Sxtal_Numor_Record numor;
    // Per frame: time, monitor, total counts and two angles, omega first.
    LTMD_Instrument_Data::Init_Sxtal_Numor(numor, 5, n * n, frames);
    numor.Num_Angles = 2;
    numor.Numor = 1;
    numor.Scan_Type = "omega";
    numor.Angles = {0.0f, 0.0f, 20.0f, 40.0f, 0.0f};
    for (int f = 0; f < frames; ++f) {
        numor.Per_Frame_Values(3, f) = 20.0f + 0.2f * float(f);
        for (int p = 0; p < n * n; ++p) numor.Counts(p, f) = float((p * 7 + f * 13) % 97);
    }
    Detector_Part().Detector_Data_Set.Numors = {numor};
    Detector_Part().Detector_Data_Set.Numor_Count = 1;
    Detector_Part().Detector_Data_Set.Data_Loaded = true;
    Detector_Part().Detector_View_State.Current_Numor = 1;
    Detector_Part().Detector_View_State.Detector_Columns = Detector_Part().Detector_View_State.Detector_Rows = n;
    return true;
}

void BM_Build_Reciprocal_Map_Grid(benchmark::State& state) {
    const int n = int(state.range(0)), frames = int(state.range(1));
    if (!Hold_Numor(n, frames)) {
        state.SkipWithError("the detector geometry or UB matrix was refused");
        return;
    }
    // The build reports its box and steps on standard output: sent to /dev/null while timing,
    // then standard output is given back to the benchmark's report.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO), null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (auto _ : state) {
        Build_Reciprocal_Map_Grid();
        benchmark::DoNotOptimize(Detector_Part().Reciprocal_Map_Grid.Intensity.data());
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(null);
    if (Detector_Part().Reciprocal_Map_Grid.Intensity.empty() || !Shared_State().Fault_Log.empty()) {
        std::fprintf(stderr, "%s\n", Shared_State().Fault_Log.empty() ? "(no fault logged)" : Shared_State().Fault_Log.front().c_str());
        state.SkipWithError("no grid was built");
    }
    state.counters["pixels"] = double(n) * n * frames;
    state.counters["cells"] = double(Detector_Part().Reciprocal_Map_Grid.Intensity.size());
}

}  // namespace

BENCHMARK(BM_Build_Reciprocal_Map_Grid)->Args({64, 20})->Args({128, 40})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
