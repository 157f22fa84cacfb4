// The calculator's reflection-file reader (READ_DATA_FILE, SHELX .hkl branch) on an HKLF 4 file of
// 200,000 reflections: each line read in the fixed layout (3I4,2F8.2,I4), checked and stored
// with its derived quantities (a cell and a wavelength are set). A second case reads the same
// file in free format, a third the same reflections as the reflection loop of an import.cif
// (the CIF branch, which also writes the SHELX-form copy import.HKL next to it). Each case loads
// the file three times. Counters: reflections_per_second, the reading rate;
// first_load_allocations and reload_allocations, the allocations per reflection of the first
// load (it also fills the stored texts of the reflections) and of the last one (the arrays in
// place: what the per-reflection loop itself allocates). benchmarks/compare_reflection_reader.py
// times other programs reading the same files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/allocation_counter.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"

namespace {

using namespace Calculator;

constexpr int Reflections = 200000;

// The folder of the benchmark's files: REFLECTION_FILE_DIR (the comparison script sets it) or the
// temporary folder.
std::filesystem::path Folder() {
    const char* dir = std::getenv("REFLECTION_FILE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// Reflection i has indices spread over -20..20 (the 0 0 0 of the spread is moved to 21 0 0, so
// that no line ends the data early).
void Reflection(int i, int& h, int& k, int& l, double& F2, double& sig, int& code) {
    h = i % 41 - 20;
    k = (i / 41) % 41 - 20;
    l = (i / 1681) % 41 - 20;
    if (h == 0 && k == 0 && l == 0) h = 21;
    F2 = 10.0 + (i % 997);
    sig = 0.5 + (i % 13) * 0.1;
    code = 1 + i % 3;
}

// Writes the file once (through a temporary name, so that a file found is always whole).
template <class Write>
std::filesystem::path Write_Once(const std::filesystem::path& path, Write write) {
    if (std::filesystem::exists(path)) return path;
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream out(part);
        write(out);
    }
    std::filesystem::rename(part, path);
    return path;
}

// The SHELX HKLF 4 file (3I4,2F8.2,I4), ended by its 0 0 0 line.
std::filesystem::path Shelx_File() {
    return Write_Once(Folder() / "calculator_reader_benchmark.hkl", [](std::ofstream& out) {
        char line[64];
        for (int i = 0; i < Reflections; ++i) {
            int h, k, l, code;
            double F2, sig;
            Reflection(i, h, k, l, F2, sig, code);
            std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, F2, sig, code);
            out << line;
        }
        out << "   0   0   0    0.00    0.00   0\n";
    });
}

// The same reflections as the loop of an import.cif (I4,2I5,2F9.2,I5), in a folder of its own.
std::filesystem::path Cif_File() {
    std::filesystem::create_directories(Folder() / "calculator_reader_benchmark_cif");
    return Write_Once(Folder() / "calculator_reader_benchmark_cif" / "import.cif", [](std::ofstream& out) {
        out << "data_import\n_diffrn_radiation_wavelength  0.71073\n_cell_length_a  10.1\n_cell_length_b  11.2\n"
               "_cell_length_c  12.3\n_cell_angle_alpha  90\n_cell_angle_beta  97.5\n_cell_angle_gamma  90\n"
               "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
               "_refln_F_squared_sigma\n_refln_scale_group_code\n";
        char line[64];
        for (int i = 0; i < Reflections; ++i) {
            int h, k, l, code;
            double F2, sig;
            Reflection(i, h, k, l, F2, sig, code);
            std::snprintf(line, sizeof line, "%4d%5d%5d%9.2f%9.2f%5d\n", h, k, l, F2, sig, code);
            out << line;
        }
    });
}

enum class Kind { Fixed, Free, Cif };

void Run(benchmark::State& state, Kind kind) {
    const std::filesystem::path file = kind == Kind::Cif ? Cif_File() : Shelx_File();
    // The CIF branch writes its copy in the current folder: that of its file.
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(file.parent_path());
    DEF_TRANSFORMATION_MATRIX();
    VERNADIN_INIT();
    Shared_State().SETTINGS_DATA.Max_ref = 500000;
    DEALLOCATE_HKL_ARRAYS();
    ALLOCATE_HKL_ARRAYS();
    Shared_State().KEYWORD_FLAGS.HKL_FILE = file.filename().string();
    Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL = kind != Kind::Cif;
    Shared_State().KEYWORD_FLAGS.HKL_FILE_CIF = kind == Kind::Cif;
    Shared_State().SETTINGS_DATA.hkl_free_format = kind == Kind::Free;
    Shared_State().SETTINGS_DATA.hkl_format = "(3I4,2F8.2,I4,6F8.5)";
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.1f, 11.2f, 12.3f, 90.0f, 97.5f, 90.0f};
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    // The screen lines of the reader go to /dev/null, not into the benchmark's table.
    std::fflush(stdout);
    const int saved = dup(1);
    if (!std::freopen("/dev/null", "w", stdout)) state.SkipWithError("no /dev/null");
    long long first = -1, last = 0;
    int stored = 0;
    for (auto _ : state) {
        if (!runtime::Open(HKL_DATA_UNIT, Shared_State().KEYWORD_FLAGS.HKL_FILE).ok()) {
            state.SkipWithError("the reflection file cannot be opened");
            break;
        }
        const long long before = benchmark_support::Allocations.load();
        bool ok = false;
        READ_DATA_FILE(ok);
        last = benchmark_support::Allocations.load() - before;
        if (first < 0) first = last;
        stored = Shared_State().HKL_ARRAYS.hkl_count;
        if (!ok) state.SkipWithError("the load failed");
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::filesystem::current_path(start);
    if (stored != Reflections) state.SkipWithError("not every reflection was stored");
    state.counters["reflections_per_second"] =
        benchmark::Counter(double(Reflections), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["first_load_allocations"] = double(first) / double(Reflections);
    state.counters["reload_allocations"] = double(last) / double(Reflections);
}

void BM_Read_Shelx_Hkl_Fixed(benchmark::State& state) { Run(state, Kind::Fixed); }
void BM_Read_Shelx_Hkl_Free(benchmark::State& state) { Run(state, Kind::Free); }
void BM_Read_Cif_Reflection_Loop(benchmark::State& state) { Run(state, Kind::Cif); }

}  // namespace

BENCHMARK(BM_Read_Shelx_Hkl_Fixed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read_Shelx_Hkl_Free)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read_Cif_Reflection_Loop)->Unit(benchmark::kMillisecond)->Iterations(3);
