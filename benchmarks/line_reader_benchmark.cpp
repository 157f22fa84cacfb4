// The bounded line reader alone, on a file of 3,000,006 X-Y-sigma lines (about 93 MB, the size
// of the largest patterns users bring), against the plain loops of the C and C++ libraries on
// the same file in the same run: getdelim for the C stream reader, std::getline for the stream
// reader, and the run-time's Read_Line on a unit (the reader under every formatted read).
// BM_Bounded_Against_Getdelim reads the file with both in turn in each iteration and prints
// their ratio (bounded / getdelim) as the counter "ratio", of the thread's processor time (on a
// busy machine the wall time of either read is mostly that of the other programs); its own
// time is that of both reads.
// LINE_READER_FILE names another file to read instead of the one written here.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/units.hpp"
#include "benchmarks/allocation_counter.hpp"

namespace {

namespace fs = std::filesystem;

constexpr long Lines = 3000000;

// The file: six heading lines, then lines of "x y sigma" as a diffractometer writes them.
const std::string& File_Name() {
    static const std::string name = [] {
        if (const char* given = std::getenv("LINE_READER_FILE")) return std::string(given);
        const fs::path path = fs::temp_directory_path() / ("refinora_bench_lines_" + std::to_string(::getpid()) + ".xys");
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return std::string();
        std::fputs("Benchmark pattern, written as X Y sigma\nInstrument: laboratory diffractometer\n"
                   "Sample temperature TSAMP 295.5  K\nCounting: 10 s per point\n"
                   "Columns: 2theta  counts  sigma\nEnd of comments\n",
                   out);
        for (long i = 0; i < Lines; ++i) {
            const double y = 200.0 + 1000.0 * double((i * 7919) % 97) / 97.0;
            std::fprintf(out, "%10.4f %10.2f %8.2f\n", 5.0 + 0.00004 * double(i), y, std::sqrt(y));
        }
        std::fclose(out);
        std::atexit([] { fs::remove(File_Name()); });
        return path.string();
    }();
    return name;
}

// Bytes of the lines read (line ends not counted), so that every loop shows it read them all.
long long Read_Bounded(std::FILE* in, std::string& line) {
    long long bytes = 0;
    while (runtime::Read_Bounded_Line(in, line, runtime::Longest_Line) != runtime::Line_Read::End)
        bytes += static_cast<long long>(line.size());
    return bytes;
}

long long Read_Getdelim(std::FILE* in, char*& buffer, std::size_t& capacity) {
    long long bytes = 0;
    for (ssize_t n; (n = ::getdelim(&buffer, &capacity, '\n', in)) >= 0;)
        bytes += n - (n > 0 && buffer[n - 1] == '\n' ? 1 : 0);
    return bytes;
}

void Count(benchmark::State& state, long long bytes, long long allocations) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["allocations_per_line"] = double(allocations) / double(Lines + 6) / double(state.iterations());
}

void BM_Read_Bounded_Line(benchmark::State& state) {
    std::string line;
    long long bytes = 0, allocations = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(File_Name().c_str(), "rb");
        const long long before = benchmark_support::Allocations.load();
        bytes = Read_Bounded(in, line);
        allocations += benchmark_support::Allocations.load() - before;
        std::fclose(in);
    }
    Count(state, bytes, allocations);
}

void BM_Getdelim(benchmark::State& state) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    long long bytes = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(File_Name().c_str(), "rb");
        bytes = Read_Getdelim(in, buffer, capacity);
        std::fclose(in);
    }
    std::free(buffer);
    Count(state, bytes, 0);
}

double Thread_Seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_Bounded_Against_Getdelim(benchmark::State& state) {
    std::string line;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    double bounded = 0.0, plain = 0.0;
    for (auto _ : state) {
        const double t0 = Thread_Seconds();
        std::FILE* in = std::fopen(File_Name().c_str(), "rb");
        benchmark::DoNotOptimize(Read_Getdelim(in, buffer, capacity));
        std::fclose(in);
        const double t1 = Thread_Seconds();
        in = std::fopen(File_Name().c_str(), "rb");
        benchmark::DoNotOptimize(Read_Bounded(in, line));
        std::fclose(in);
        const double t2 = Thread_Seconds();
        plain += t1 - t0;
        bounded += t2 - t1;
    }
    std::free(buffer);
    state.counters["ratio"] = bounded / plain;
}

void BM_Read_Bounded_Line_Stream(benchmark::State& state) {
    std::string line;
    long long bytes = 0, allocations = 0;
    for (auto _ : state) {
        std::ifstream in(File_Name(), std::ios::binary);
        bytes = 0;
        const long long before = benchmark_support::Allocations.load();
        while (runtime::Read_Bounded_Line(in, line, runtime::Longest_Line) != runtime::Line_Read::End)
            bytes += static_cast<long long>(line.size());
        allocations += benchmark_support::Allocations.load() - before;
    }
    Count(state, bytes, allocations);
}

void BM_Std_Getline(benchmark::State& state) {
    std::string line;
    long long bytes = 0;
    for (auto _ : state) {
        std::ifstream in(File_Name(), std::ios::binary);
        bytes = 0;
        while (std::getline(in, line)) bytes += static_cast<long long>(line.size());
    }
    Count(state, bytes, 0);
}

void BM_Unit_Read_Line(benchmark::State& state) {
    std::string line;
    long long bytes = 0, allocations = 0;
    for (auto _ : state) {
        runtime::Open(30, File_Name(), {runtime::Status::Old, runtime::Access::Read});
        bytes = 0;
        const long long before = benchmark_support::Allocations.load();
        while (runtime::Read_Line(30, line).ok()) bytes += static_cast<long long>(line.size());
        allocations += benchmark_support::Allocations.load() - before;
        runtime::Close(30);
    }
    Count(state, bytes, allocations);
}

}  // namespace

BENCHMARK(BM_Read_Bounded_Line)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Getdelim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bounded_Against_Getdelim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Bounded_Line_Stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std_Getline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unit_Read_Line)->Unit(benchmark::kMillisecond);
