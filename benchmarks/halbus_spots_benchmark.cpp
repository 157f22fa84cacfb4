// The reciprocal-space visualiser's spot work: the cell search over clouds of 500 to 6000 spots
// of a triclinic cell (vectors up to 0.4 per angstrom, as for measured angle sets), and the
// lattice lists of a plane and of a volume. The counters give the spots, the listed vectors and
// the allocations of one call, which do not grow with the points.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using namespace Halbus;

// The search reports on the console; the benchmark sends those lines to /dev/null while it runs.
class Quiet_Stdout {
public:
    Quiet_Stdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet_Stdout() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_ = -1;
};

void Set_Cell() {
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.1f, 6.3f, 7.7f}, {78.0f, 85.0f, 96.0f}, Shared_State().CELLS[0]);
    Shared_State().N_CELLS = 1;
}

// The spots of the lattice nearest the origin, as many as asked for, with a small deterministic
// jitter.
void Make_Spots(int wanted) {
    Halbus_State& state = Shared_State();
    Set_Cell();
    state.POINTS_3D.clear();
    const auto& b = state.CELLS[0].BL_M;  // Cartesian reciprocal vectors: columns of B
    for (int shell = 1; int(state.POINTS_3D.size()) < wanted; ++shell) {
        state.POINTS_3D.clear();
        const float radius = 0.1f * float(shell);
        for (int h = -20; h <= 20; ++h)
            for (int k = -20; k <= 20; ++k)
                for (int l = -20; l <= 20; ++l) {
                    if (!(h || k || l)) continue;
                    std::array<float, 5> p{};
                    for (int i = 0; i < 3; ++i)
                        p[std::size_t(i)] = b[std::size_t(i)][0] * float(h) + b[std::size_t(i)][1] * float(k) +
                                            b[std::size_t(i)][2] * float(l) +
                                            0.0004f * std::sin(float(h * 7 + k * 13 + l * 29 + i));
                    if (std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) <= radius) state.POINTS_3D.push_back(p);
                }
    }
    state.POINTS_3D.resize(std::size_t(wanted));
    state.N_REFL_3D = wanted;
    state.POINT_VISIBLE.assign(state.POINTS_3D.size(), true);
    state.POINT_INDICES.assign(state.POINTS_3D.size(), {});
    state.ED_DATA = false;
    state.DMIN = 2.5f;
}

void BM_Cell_Search(benchmark::State& state) {
    Make_Spots(int(state.range(0)));
    bool ok = false;
    long long allocations = 0;
    {
        Quiet_Stdout quiet;
        for (auto _ : state) {
            Set_Cell();
            const long long before = benchmark_support::Allocations.load();
            SEARCH_SHORTEST_VECTORS(ok);
            allocations = benchmark_support::Allocations.load() - before;
        }
    }
    state.counters["spots"] = double(Shared_State().N_REFL_3D);
    state.counters["found"] = ok ? 1.0 : 0.0;
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_Cell_Search)->Arg(500)->Arg(2000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_Plane_List(benchmark::State& state) {
    Set_Cell();
    const float dmin = 1.0f / float(state.range(0));
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchmark_support::Allocations.load();
        LIST_REFLEC_PLANE({1, 0, 0}, {0, 1, 1}, dmin);
        allocations = benchmark_support::Allocations.load() - before;
    }
    state.counters["points"] = double(Shared_State().HKL_PLANE.NRef);
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_Plane_List)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_Volume_List(benchmark::State& state) {
    Set_Cell();
    Shared_State().DMIN = 1.0f / float(state.range(0));
    Shared_State().HKL_OBS = {};
    Shared_State().HKL_CALC = {};
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchmark_support::Allocations.load();
        LIST_REFLEC_3D();
        allocations = benchmark_support::Allocations.load() - before;
    }
    state.counters["points"] = double(Shared_State().HKL_PLANE.NRef);
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_Volume_List)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
