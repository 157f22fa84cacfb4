// Reflection lists of F m -3 m (a = 10 angstrom) up to sin(theta)/lambda = 1.0: the sorted
// unique list (with multiplicities) and the list of every allowed reflection.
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
    Setup() {
        LTMD_Space_Group_Operations::Set_SpaceGroup("F m -3 m", group);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({10, 10, 10}, {90, 90, 90}, cell);
    }
};

const Setup& Fm3m() {
    static const Setup s;
    return s;
}

void Unique_Sorted_Fm3m(benchmark::State& state) {
    const Setup& s = Fm3m();
    const int capacity = Reflections_In_Shell_Estimate(1.0f, s.cell.Volume, std::nullopt, s.group.Multiplicity);
    std::vector<Hkl_Entry_Type> reflex(static_cast<std::size_t>(capacity));
    int num = 0;
    for (auto _ : state) {
        Generate_Unique_Reflections_Sorted(s.cell, s.group, true, 0.0f, 1.0f, 's', num, reflex);
        benchmark::DoNotOptimize(reflex.data());
    }
    state.counters["reflections"] = num;
}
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
