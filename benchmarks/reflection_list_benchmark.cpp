// Reflection lists of F m -3 m (a = 10 angstrom) up to sin(theta)/lambda = 1.0: the sorted
// unique list (with multiplicities) and the list of every allowed reflection; the unique lists
// of a monoclinic group (half the box scanned) and of a group on rhombohedral axes (the whole
// box, the region tested on hexagonal indices), the unique list of an acentric orthorhombic
// group without Friedel's law (each h followed by -h), and the representatives that merging
// asks for, one reflection at a time.
#include <benchmark/benchmark.h>

#include <vector>

#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_REFLECTIONS_UTILITIES;

struct Setup {
    Symmetry_Group_Type group;
    Cell_Type cell;
    Setup(const char* symbol, const Vec3<float>& lengths, const Vec3<float>& angles) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, cell);
    }
};

const Setup& Fm3m() {
    static const Setup s("F m -3 m", {10, 10, 10}, {90, 90, 90});
    return s;
}

const Setup& P21c() {
    static const Setup s("P 1 21/c 1", {7, 9, 11}, {90, 104, 90});
    return s;
}

const Setup& P212121() {
    static const Setup s("P 21 21 21", {7, 9, 11}, {90, 90, 90});
    return s;
}

const Setup& R3mR() {
    static const Setup s("R -3 m:R", {8, 8, 8}, {70, 70, 70});
    return s;
}

void Unique_Sorted(benchmark::State& state, const Setup& s, bool friedel = true) {
    const int capacity = Reflections_In_Shell_Estimate(1.0f, s.cell.Volume, std::nullopt, s.group.Multiplicity);
    std::vector<Hkl_Entry_Type> reflex(static_cast<std::size_t>(capacity));
    int num = 0;
    for (auto _ : state) {
        Generate_Unique_Reflections_Sorted(s.cell, s.group, friedel, 0.0f, 1.0f, 's', num, reflex);
        benchmark::DoNotOptimize(reflex.data());
    }
    state.counters["reflections"] = num;
}

void Unique_Sorted_P21c(benchmark::State& state) { Unique_Sorted(state, P21c()); }
BENCHMARK(Unique_Sorted_P21c)->Unit(benchmark::kMillisecond);

void Unique_Sorted_P212121_No_Friedel(benchmark::State& state) { Unique_Sorted(state, P212121(), false); }
BENCHMARK(Unique_Sorted_P212121_No_Friedel)->Unit(benchmark::kMillisecond);

void Unique_Sorted_R3mR(benchmark::State& state) { Unique_Sorted(state, R3mR()); }
BENCHMARK(Unique_Sorted_R3mR)->Unit(benchmark::kMillisecond);

// The representative of each reflection of a 21^3 box of F m -3 m.
void Representatives_Fm3m(benchmark::State& state) {
    const Setup& s = Fm3m();
    for (auto _ : state) {
        int sum = 0;
        for (int h = -10; h <= 10; ++h)
            for (int k = -10; k <= 10; ++k)
                for (int l = -10; l <= 10; ++l) sum += Asymmetric_Unit_Reflection({h, k, l}, s.group)[0];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reflections"] = 21 * 21 * 21;
}
BENCHMARK(Representatives_Fm3m)->Unit(benchmark::kMillisecond);

void Unique_Sorted_Fm3m(benchmark::State& state) { Unique_Sorted(state, Fm3m()); }
BENCHMARK(Unique_Sorted_Fm3m)->Unit(benchmark::kMillisecond);

void All_Reflections_Fm3m(benchmark::State& state) {
    const Setup& s = Fm3m();
    Hkl_Set_Type list;
    int num = 0;
    for (auto _ : state) {
        Generate_All_Reflections(s.cell, s.group, 0.0f, 1.0f, num, list);
        benchmark::DoNotOptimize(list.Ref.data());
    }
    state.counters["reflections"] = num;
}
BENCHMARK(All_Reflections_Fm3m)->Unit(benchmark::kMillisecond);

}  // namespace
