// The calculator's re-indexing of a reflection file (TRANSF_HKL_FILE) on a SHELX file of 200,000
// reflections: read line by line in the fixed layout, multiplied by the current matrix, written
// whole. Two matrices: an integral one (one output file) and the rhombohedral-to-primitive one,
// whose thirds split the reflections into three files. The counter lines_per_second is the
// reading rate; benchmarks/calculator_reflection_file_compare.py times the same job done by numpy.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/transf_hkl_file.hpp"

namespace {

using namespace Calculator;

constexpr int Reflections = 200000;

// The file of the benchmark in the folder given by REFLECTION_FILE_DIR (the comparison script
// sets it) or in the temporary folder: reflection i has indices spread over -20..20.
std::filesystem::path Reflection_File() {
    const char* dir = std::getenv("REFLECTION_FILE_DIR");
    const std::filesystem::path path = std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
                                       "calculator_benchmark.hkl";
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path);
    char line[64];
    for (int i = 0; i < Reflections; ++i) {
        const int h = i % 41 - 20, k = (i / 41) % 41 - 20, l = (i / 1681) % 41 - 20;
        std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, 10.0 + (i % 997), 0.5 + (i % 13) * 0.1,
                      1 + i % 3);
        out << line;
    }
    return path;
}

void Run(benchmark::State& state, int matrix, bool integral) {
    const std::filesystem::path file = Reflection_File();
    DEF_TRANSFORMATION_MATRIX();
    VERNADIN_INIT();
    Shared_State().KEYWORD_FLAGS.HKL_FILE = file.string();
    Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = file.string();
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[std::size_t(matrix)];
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = integral;
    // The screen lines of the routine go to /dev/null, not into the benchmark's table.
    std::fflush(stdout);
    const int saved = dup(1);
    if (!std::freopen("/dev/null", "w", stdout)) state.SkipWithError("no /dev/null");
    for (auto _ : state) TRANSF_HKL_FILE();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    state.counters["lines_per_second"] = benchmark::Counter(double(Reflections), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Transform_Reflection_File_Integral(benchmark::State& state) { Run(state, 2, true); }    // a, -c, b
void BM_Transform_Reflection_File_Fractional(benchmark::State& state) { Run(state, 8, false); }  // R to P

}  // namespace

BENCHMARK(BM_Transform_Reflection_File_Integral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform_Reflection_File_Fractional)->Unit(benchmark::kMillisecond);
