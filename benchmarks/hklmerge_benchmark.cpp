// hklmerge on 400,000 reflections of two data sets: a cubic crystal (P m -3 n, a = 50 A, to
// sin(theta)/lambda 0.5, about 37 observations of each unique reflection) and a monoclinic one
// (P 1 21/c 1, 25.1 x 30.3 x 37.9 A, beta 100.5, to 0.6, about 8), Mo K-alpha. Timed: reading
// the reflection file in the free format (1) and the fixed format (0), the ordering by
// two-theta, the averaging of equivalents, and the built program on the whole job.
//
// Every observation is a lattice point drawn at random inside the sphere, absences included;
// its true intensity depends only on its class of equivalents (a Wilson-like draw from the
// smallest equivalent index), with 5 % noise. The counter allocations_per_reflection counts
// what one call allocates, divided by the reflections: the per-reflection loops should keep it
// near zero.
//
// `hklmerge_benchmark --write-data DIR` writes the two data sets (<name>.hkl free format,
// <name>.fix fixed format, <name>.hkm control file) into DIR and exits: the comparison with
// gemmi (benchmarks/hklmerge_compare.py) merges those files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "benchmarks/console_tool_kit.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace {

namespace fs = std::filesystem;
using Hklmerge::Mat3;
using Hklmerge::Vec3;

constexpr int Observations = Hklmerge::Max_Reflections;
constexpr float Wavelength = 0.71073f;
constexpr float Wilson_B = 3.0f;  // angstrom^2: the fall-off of the mean intensity with s

struct Data_Set {
    const char* name;
    const char* symbol;
    Vec3<float> lengths;
    Vec3<float> angles;
    float s_max;  // sin(theta)/lambda limit
};

const std::array<Data_Set, 2> Data_Sets = {{
    {"cubic", "P m -3 n", {50.0f, 50.0f, 50.0f}, {90.0f, 90.0f, 90.0f}, 0.5f},
    {"monoclinic", "P 1 21/c 1", {25.1f, 30.3f, 37.9f}, {90.0f, 100.5f, 90.0f}, 0.6f},
}};

struct Observation {
    Vec3<int> h;
    float intensity, sigma;
};

double Unit_Draw(std::mt19937_64& random) { return double(random() >> 11) * 0x1.0p-53; }

// A value in (0, 1) fixed by the class of equivalents (splitmix64 of the smallest member).
double Class_Draw(const Vec3<int>& key) {
    std::uint64_t x = (std::uint64_t(std::uint32_t(key[0] + 512)) << 40) ^
                      (std::uint64_t(std::uint32_t(key[1] + 512)) << 20) ^ std::uint64_t(std::uint32_t(key[2] + 512));
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return (double(x >> 11) + 0.5) * 0x1.0p-53;
}

// The smallest (lexicographic) index of the equivalents of h, Friedel mates included.
Vec3<int> Class_Key(const Vec3<int>& h, const Hklmerge::Symmetry_Group_Type& group) {
    std::array<Vec3<int>, 2 * LTMD_Space_Group_Operations::Max_Operators> list{};
    int n = 0;
    LTMD_REFLECTIONS_UTILITIES::Equivalent_Reflections_List(h, group, true, n, list);
    return *std::min_element(list.begin(), list.begin() + std::max(n, 1));
}

// The lattice points with 0 < sin(theta)/lambda <= s_max (|h| <= 2 s_max a bounds each index).
std::vector<Vec3<int>> Points_In_Sphere(const Data_Set& set, const Hklmerge::Cell_Type& cell) {
    std::array<int, 3> bound{};
    for (std::size_t a = 0; a < 3; ++a) bound[a] = int(2.0f * set.s_max * set.lengths[a]) + 1;
    std::vector<Vec3<int>> points;
    for (int h = -bound[0]; h <= bound[0]; ++h)
        for (int k = -bound[1]; k <= bound[1]; ++k)
            for (int l = -bound[2]; l <= bound[2]; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(
                    {float(h), float(k), float(l)}, cell);
                if (s <= set.s_max) points.push_back({h, k, l});
            }
    return points;
}

std::vector<Observation> Make_Observations(const Data_Set& set) {
    Hklmerge::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(set.lengths, set.angles, cell);
    Hklmerge::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(set.symbol, group);
    const std::vector<Vec3<int>> points = Points_In_Sphere(set, cell);
    std::mt19937_64 random(20240613u);
    std::vector<Observation> out;
    out.reserve(Observations);
    for (int n = 0; n < Observations; ++n) {
        const Vec3<int>& h = points[std::size_t(random() % points.size())];
        const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real({float(h[0]), float(h[1]), float(h[2])},
                                                                               cell);
        const double u = std::max(Class_Draw(Class_Key(h, group)), 1.0e-4);
        const double mean = 4000.0 * std::exp(-2.0 * Wilson_B * double(s) * double(s));
        const double true_intensity = mean * -std::log(u) + 2.0;
        const double noise = Unit_Draw(random), spread = Unit_Draw(random);
        out.push_back({h, float(true_intensity * (1.0 + 0.1 * (noise - 0.5))),
                       float((0.03 * true_intensity + 1.5) * (0.8 + 0.4 * spread))});
    }
    return out;
}

void Write_Lines(const fs::path& file, const std::vector<Observation>& data, const char* format, bool end_line) {
    const int unit = runtime::Free_Unit();
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(unit, file.string(), write);
    for (const Observation& o : data) runtime::Write(unit, format, o.h, o.intensity, o.sigma);
    if (end_line) runtime::Write_Line(unit, "   0   0   0");
    runtime::Close(unit);
}

void Write_Control_File(const fs::path& file, const Data_Set& set) {
    const int unit = runtime::Free_Unit();
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(unit, file.string(), write);
    runtime::Write_Line(unit, std::string("Benchmark data set ") + set.name + ", 400000 reflections");
    runtime::Write_Line(unit, std::string("INPFIL ") + set.name + ".hkl");
    runtime::Write_Line(unit, std::string("OUTFIL ") + set.name);
    runtime::Write(unit, "(a,3f9.4,3f9.3)", "CELL ", set.lengths, set.angles);
    runtime::Write_Line(unit, std::string("SPGR ") + set.symbol);
    runtime::Write(unit, "(a,f8.5)", "WAVE ", Wavelength);
    runtime::Write_Line(unit, "HKL_T 1");
    runtime::Close(unit);
}

void Write_Data_Set(const Data_Set& set, const fs::path& folder) {
    const std::vector<Observation> data = Make_Observations(set);
    Write_Lines(folder / (std::string(set.name) + ".hkl"), data, "(3i4,2f12.2)", false);
    Write_Lines(folder / (std::string(set.name) + ".fix"), data, "(3i4,2f8.2)", true);
    Write_Control_File(folder / (std::string(set.name) + ".hkm"), set);
}

// The scratch folder of the run, with both data sets written once.
Benchmark_Support::Scratch_Folder& Folder() {
    static Benchmark_Support::Scratch_Folder folder("hklmerge_benchmark");
    static const bool written = [] {
        for (const Data_Set& set : Data_Sets) Write_Data_Set(set, folder.path());
        return true;
    }();
    (void)written;
    return folder;
}

// The settings of a run of the data set, as its control file gives them.
void Start_Run(const Data_Set& set, int hkl_type) {
    Hklmerge::Reset_Run_State();
    LTMD_Numerics::Set_Comparison_Tolerance(Hklmerge::Default_Epsilon);
    Hklmerge::Reduction_Settings& s = Hklmerge::State().Settings;
    s.Cell_Lengths = set.lengths;
    s.Cell_Angles = set.angles;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(s.Cell_Lengths, s.Cell_Angles, s.Cell);
    s.Cell_Given = true;
    s.Wavelength = Wavelength;
    s.Wave_Given = true;
    s.Hkl_Type = hkl_type;
    s.Space_Group_Symbol = set.symbol;
}

void Read_File(const std::string& name) {
    runtime::Open(Hklmerge::Input_Unit, name);
    Hklmerge::State().Reflections.Number_Of_Reflections = 0;
    Hklmerge::Read_Reflection_File();
    runtime::Close(Hklmerge::Input_Unit);
}

void Open_Output_Files() {
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    for (auto [unit, name] : {std::pair{Hklmerge::Listing_Unit, "bench.out"}, std::pair{Hklmerge::Rej_Unit, "bench.rej"}}) {
        runtime::Close(unit);
        runtime::Open(unit, name, write);
    }
}

void Close_Output_Files() {
    runtime::Close(Hklmerge::Listing_Unit);
    runtime::Close(Hklmerge::Rej_Unit);
}

// The data set read and ordered, the group built: the table as the averaging finds it.
bool Prepare_Ordered_Table(benchmark::State& state, const Data_Set& set) {
    Folder();
    Start_Run(set, 1);
    try {
        Read_File(std::string(set.name) + ".hkl");
        Hklmerge::Order_By_Two_Theta();
    } catch (const Hklmerge::Run_Stopped&) {
        state.SkipWithError("the run stopped while reading or ordering");
        return false;
    }
    LTMD_Space_Group_Operations::Set_SpaceGroup(set.symbol, Hklmerge::State().Space_Group);
    return true;
}

void Per_Reflection_Counters(benchmark::State& state, long long allocations) {
    const int n = Hklmerge::State().Reflections.Number_Of_Reflections;
    state.counters["reflections"] = n;
    state.counters["allocations_per_call"] = double(allocations);
    state.counters["allocations_per_reflection"] = n > 0 ? double(allocations) / n : 0.0;
    state.SetItemsProcessed(state.iterations() * n);
}

// The candidates the grouping pass tests against a reference: every later reflection within
// the two-theta window of each group's first member (the table is ordered by two-theta).
double Window_Candidates() {
    const Hklmerge::Reflection_Table& t = Hklmerge::State().Reflections;
    const auto begin = t.Two_Theta.begin(), end = begin + t.Number_Of_Reflections;
    double tests = 0.0;
    for (int k = 0; k < Hklmerge::State().Results.Number_Of_Groups; ++k) {
        const auto first = begin + (Hklmerge::State().Groups.Group_First[std::size_t(k)] - 1);
        const auto last = std::upper_bound(first, end, *first + Hklmerge::Two_Theta_Window);
        tests += double(last - first - 1);
    }
    return tests;
}

long long Allocations_Now() { return benchmark_support::Allocations.load(); }

void BM_Read_Reflection_File(benchmark::State& state) {
    const Data_Set& set = Data_Sets[std::size_t(state.range(0))];
    const int format = int(state.range(1));
    state.SetLabel(std::string(set.name) + (format == 1 ? " free format" : " (3i4,2f8.2)"));
    Folder();
    Start_Run(set, format);
    const std::string file = std::string(set.name) + (format == 1 ? ".hkl" : ".fix");
    Benchmark_Support::Quiet_Standard_Output quiet;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations_Now();
        try {
            Read_File(file);
        } catch (const Hklmerge::Run_Stopped&) {
            state.SkipWithError("the run stopped while reading");
            break;
        }
        allocations = Allocations_Now() - before;
    }
    Per_Reflection_Counters(state, allocations);
}

void BM_Order_By_Two_Theta(benchmark::State& state) {
    const Data_Set& set = Data_Sets[std::size_t(state.range(0))];
    state.SetLabel(set.name);
    Folder();
    Start_Run(set, 1);
    Benchmark_Support::Quiet_Standard_Output quiet;
    try {
        Read_File(std::string(set.name) + ".hkl");
    } catch (const Hklmerge::Run_Stopped&) {
        state.SkipWithError("the run stopped while reading");
        return;
    }
    const Hklmerge::Reflection_Table as_read = Hklmerge::State().Reflections;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Hklmerge::State().Reflections = as_read;
        state.ResumeTiming();
        const long long before = Allocations_Now();
        Hklmerge::Order_By_Two_Theta();
        allocations = Allocations_Now() - before;
    }
    Per_Reflection_Counters(state, allocations);
}

// Arguments: data set; listing (1: the listing and rejection files written as the program does,
// 0: their units left unconnected, so that the lines are built but nothing is written, which
// times the averaging apart from the output of its listing).
void BM_Average_Equivalents(benchmark::State& state) {
    const Data_Set& set = Data_Sets[std::size_t(state.range(0))];
    const bool listing = state.range(1) != 0;
    state.SetLabel(std::string(set.name) + " " + set.symbol + (listing ? " with listing" : " listing not written"));
    Benchmark_Support::Quiet_Standard_Output quiet;
    if (!Prepare_Ordered_Table(state, set)) return;
    Hklmerge::Group_Table& g = Hklmerge::State().Groups;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the symmetry phase leaves for the averaging, and listing files of this pass only.
        std::fill(g.Group_Of.begin(), g.Group_Of.end(), 0);
        std::fill(g.Group_First.begin(), g.Group_First.end(), 0);
        std::fill(g.Group_Last.begin(), g.Group_Last.end(), 0);
        if (listing) Open_Output_Files();
        else Close_Output_Files();
        state.ResumeTiming();
        const long long before = Allocations_Now();
        try {
            Hklmerge::Average_Equivalents();
        } catch (const Hklmerge::Run_Stopped&) {
            state.SkipWithError("the run stopped while averaging");
            break;
        }
        allocations = Allocations_Now() - before;
    }
    Close_Output_Files();
    Per_Reflection_Counters(state, allocations);
    const Hklmerge::Averaging_Results& r = Hklmerge::State().Results;
    const double tests = Window_Candidates();
    state.counters["candidate_tests"] = tests;
    // The whole pass per candidate test: the equivalence tests dominate it.
    if (tests > 0)
        state.counters["time_per_candidate_test"] =
            benchmark::Counter(tests, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["groups"] = r.Number_Of_Groups;
    state.counters["absences"] = r.Number_Of_Absences;
    state.counters["R_int"] = r.R_Internal;
    state.counters["R_w"] = r.R_Weighted;
}

// The built program on the job of the control file <name>.hkm, from the banner to the
// closing prompt (answered by the end of its input).
void BM_Hklmerge_Program(benchmark::State& state) {
    const Data_Set& set = Data_Sets[std::size_t(state.range(0))];
    state.SetLabel(set.name);
    Folder();
    for (auto _ : state) {
        const std::string failure =
            runtime::Run_Program_To_File({HKLMERGE_PROGRAM, set.name}, std::string(set.name) + ".console");
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["reflections"] = Observations;
}

}  // namespace

BENCHMARK(BM_Read_Reflection_File)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order_By_Two_Theta)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Average_Equivalents)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hklmerge_Program)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0) {
        const fs::path folder = argv[2];
        std::error_code ec;
        fs::create_directories(folder, ec);
        for (const Data_Set& set : Data_Sets) Write_Data_Set(set, folder);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
