// Structure factors of 100 atoms in P m -3 m (48 operators: 24 reduced ones and the centre at
// the origin) for every unique reflection up to sin(theta)/lambda 0.6, X-rays, a = 12 angstrom.
#include <benchmark/benchmark.h>

#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

struct Setup {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
};

Setup make_setup() {
    Setup s;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P m -3 m", s.group);
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({12.0f, 12.0f, 12.0f}, {90.0f, 90.0f, 90.0f}, cell);
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_SF_Reflections_Sorted(cell, s.group, false, 0.0f, 0.6f, 's', 100000,
                                                                      s.list);
    const char* species[] = {"Fe", "O", "C", "Si", "Na"};
    LTMD_Atom_Lists::Allocate_Atom_List(100, s.atoms);
    unsigned seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    for (int j = 0; j < 100; ++j) {
        auto& a = s.atoms.Atom[static_cast<std::size_t>(j)];
        a.Label = std::string(species[j % 5]) + std::to_string(j + 1);
        a.Chem_Symbol = a.Scatt_Symbol = species[j % 5];
        a.X = {next(), next(), next()};
        a.Occ = 1.0f;
        a.Biso = 0.5f + next();
    }
    return s;
}

void BM_Fcalc_Reflection_List(benchmark::State& state) {
    Setup s = make_setup();
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
    for (auto _ : state) {
        LTMD_Fcalc::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        benchmark::DoNotOptimize(s.list.Ref.data());
    }
    state.counters["reflections"] = s.list.NRef;
    state.counters["operators"] = s.group.Multiplicity;
}
BENCHMARK(BM_Fcalc_Reflection_List)->Unit(benchmark::kMillisecond);

// The same with the fixed tables rebuilt every time (scattering set-up included).
void BM_Fcalc_With_Table_Setup(benchmark::State& state) {
    Setup s = make_setup();
    for (auto _ : state) {
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(s.list, s.atoms, s.group);
        LTMD_Fcalc::Fcalc_Reflection_List(s.atoms, s.group, s.list);
        benchmark::DoNotOptimize(s.list.Ref.data());
    }
}
BENCHMARK(BM_Fcalc_With_Table_Setup)->Unit(benchmark::kMillisecond);

}  // namespace
