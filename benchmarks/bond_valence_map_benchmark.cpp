// Bond-valence-sum and bond-valence-energy maps of Li+ in a 50-atom oxide on a 0.2 A grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace LTMD_Bond_Valence;

// A rock-salt arrangement of 5 x 5 x 2 sites 2.1 A apart in a P 1 cell of 10.5 x 10.5 x 4.2 A:
// anions O2- where i + j + k is odd, cations alternately Li+ and Fe3+ elsewhere (25 and 25).
struct Oxide {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    Bond_Valence_Atom_List_Type list;
};

// The cell and group are set first, then the 50 atom slots are allocated, because the loop writes
// into them by index. The object returned is complete, and each benchmark builds it once, outside
// the timed loop.
Oxide make_oxide() {
    Oxide o;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({10.5f, 10.5f, 4.2f}, {90, 90, 90}, o.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", o.group);
    Allocate_Bond_Valence_Atom_List(50, o.list);
    // n numbers every site, while cation counts the cations alone: the short-circuit && below
    // leaves it untouched on an anion. Its values 0 to 24 therefore give 13 Li and 12 Fe.
    int n = 0, cation = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 2; ++k, ++n) {
                auto& a = o.list.Atoms[std::size_t(n)];
                const bool anion = (i + j + k) % 2 == 1;
                const bool li = !anion && (cation++ % 2 == 0);
                a.Chem_Symbol = anion ? "O" : li ? "Li" : "Fe";
                // Labels carry the site number counted from 1, so they are unique: the first four
                // sites are Li1, O2, O3 and Fe4.
                a.Label = a.Chem_Symbol + std::to_string(n + 1);
                a.Scatt_Symbol = a.Chem_Symbol;
                a.Charge = anion ? -2.0f : li ? 1.0f : 3.0f;
                a.Multiplicity = 1;
                a.Occ = 1.0f;
                // Fractions of the cell edges: one step in i is 10.5 / 5 = 2.1 A and one in k is
                // 4.2 / 2 = 2.1 A.
                a.X = {i / 5.0f, j / 5.0f, k / 2.0f};
            }
    // These calls work from the filled list, so they must follow the loop.
    Set_Species_From_Atoms(o.list);
    Set_Bond_Valence_Tables(o.list);
    Set_Bvel_Tables(o.list);
    return o;
}

// Grid divisions for a step of 0.2 A.
int divisions(float length) { return int(std::lround(length / 0.2f)); }

class In_Scratch_Directory {
public:
    In_Scratch_Directory() : old_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() / "refinora_bond_valence_map_benchmark";
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    // The old folder is entered again before the scratch folder is deleted, so the process is
    // never left in a folder that is gone.
    ~In_Scratch_Directory() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path old_, dir_;
};

void BM_BondValenceSumMap50Atoms(benchmark::State& state) {
    // Must come before the map call, which writes its files under the relative name "bench".
    In_Scratch_Directory scratch;
    Oxide o = make_oxide();
    // 10.5 / 0.2 = 52.5 rounds away from zero to 53, and 4.2 / 0.2 gives 21, so the map has 53 x
    // 53 x 21 = 58,989 points.
    const int nx = divisions(10.5f), ny = divisions(10.5f), nz = divisions(4.2f);
    for (auto _ : state) {
        Compute_BVS_Map({o.list, o.group, o.cell, "bench", nx, ny, nz, "LI+1", 5.0f});
        benchmark::DoNotOptimize(Bond_Valence_Error);
    }
    // Counts grid points as items, so the report gives points per second; the cast makes the
    // product 64-bit.
    state.SetItemsProcessed(state.iterations() * int64_t(nx) * ny * nz);
    state.counters["points"] = double(nx) * ny * nz;
}

void BM_BondValenceEnergyMap50Atoms(benchmark::State& state) {
    In_Scratch_Directory scratch;
    Oxide o = make_oxide();
    const int nx = divisions(10.5f), ny = divisions(10.5f), nz = divisions(4.2f);
    float volume = 0, e_min = 0;
    int n_points = 0;
    for (auto _ : state) {
        // The three results are overwritten on each pass; these extra arguments are what sets this
        // case apart from the grid-file-only one below.
        Compute_BVEL_Map({o.list, o.group, o.cell, "bench", nx, ny, nz, "LI+1", 5.0f}, 0.5f, &volume, &e_min, &n_points,
                         true);
        benchmark::DoNotOptimize(e_min);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(nx) * ny * nz);
    state.counters["points"] = double(nx) * ny * nz;
}

// The same without the text map file: the grid walk and the grid file alone.
void BM_BondValenceEnergyMap50AtomsGridFileOnly(benchmark::State& state) {
    In_Scratch_Directory scratch;
    Oxide o = make_oxide();
    const int nx = divisions(10.5f), ny = divisions(10.5f), nz = divisions(4.2f);
    for (auto _ : state) {
        Compute_BVEL_Map({o.list, o.group, o.cell, "bench", nx, ny, nz, "LI+1", 5.0f});
        benchmark::DoNotOptimize(Bond_Valence_Error);
    }
    // Same grid and same item count as the case above, so the difference between the two rates is
    // the cost of the extra output.
    state.SetItemsProcessed(state.iterations() * int64_t(nx) * ny * nz);
}

}  // namespace

BENCHMARK(BM_BondValenceSumMap50Atoms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BondValenceEnergyMap50Atoms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BondValenceEnergyMap50AtomsGridFileOnly)->Unit(benchmark::kMillisecond);
