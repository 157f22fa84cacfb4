// Neighbour searches of a 300-atom structure in P 1 21/c 1 (1200 atoms in the cell) to 3.2 A:
// the search with standard uncertainties, the plain search and the table fill, and the full
// loop over partners, operators and lattice translations that the searches prune, for scale.
// benchmarks/distance_search_compare.py times gemmi's neighbour searches on the same structure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using LTMD::Vec3;

struct Setup {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
};

// Atom i (1-based) at frac(0.5 + i alpha) with alpha = (1/g, 1/g^2, 1/g^3), g = 1.2207440846
// (a low-discrepancy sequence, so that the atoms spread evenly: some 18 A^3 per atom, as in a
// molecular crystal). The comparison script builds the same coordinates.
Setup make_setup() {
    Setup s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({25.1f, 28.3f, 31.8f}, {90.0f, 101.0f, 90.0f}, s.cell, std::nullopt,
                                     Vec3<float>{0.002f, 0.002f, 0.003f}, Vec3<float>{0.0f, 0.01f, 0.0f});
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", s.group);
    LTMD_Atom_Lists::Allocate_Atom_List(300, s.atoms);
    const double alpha[3] = {0.8191725133961645, 0.6710436067037893, 0.5497004779019703};
    for (int i = 1; i <= 300; ++i) {
        auto& a = s.atoms.Atom[std::size_t(i - 1)];
        a.Label = "C" + std::to_string(i);
        for (int c = 0; c < 3; ++c) {
            const double v = 0.5 + double(i) * alpha[c];
            a.X[c] = float(v - std::floor(v));
            a.X_Std[c] = 0.0004f;
        }
    }
    return s;
}

long long neighbours() {
    long long n = 0;
    for (int i = 0; i < LTMD_Distance_Geometry::Coordination_Table.NAT_TABLE; ++i)
        n += LTMD_Distance_Geometry::Coordination_Table.COORD_NUM[std::size_t(i)];
    return n;
}

void BM_Distance_Search_With_Uncertainties(benchmark::State& state) {
    const Setup s = make_setup();
    for (auto _ : state) {
        LTMD_Distance_Geometry::Write_Restraints_File(3.2f, 0.0f, s.cell, s.group, s.atoms);
        benchmark::DoNotOptimize(LTMD_Distance_Geometry::Coordination_Table.DIST.data.data());
    }
    state.counters["neighbours"] = double(neighbours());
}
BENCHMARK(BM_Distance_Search_With_Uncertainties)->Unit(benchmark::kMillisecond);

void BM_Search_Distances_And_Angles(benchmark::State& state) {
    const Setup s = make_setup();
    for (auto _ : state) {
        LTMD_Distance_Geometry::Search_Distances_And_Angles(3.2f, 0.0f, s.cell, s.group, s.atoms);
        benchmark::DoNotOptimize(LTMD_Distance_Geometry::Coordination_Table.DIST.data.data());
    }
    state.counters["neighbours"] = double(neighbours());
}
BENCHMARK(BM_Search_Distances_And_Angles)->Unit(benchmark::kMillisecond);

void BM_Fill_Coordination_Table(benchmark::State& state) {
    const Setup s = make_setup();
    int slots = 0;
    LTMD_Distance_Geometry::Allocate_Coordination_Table(300, s.group.Multiplicity, 3.2f, slots);
    for (auto _ : state) {
        LTMD_Distance_Geometry::Fill_Coordination_Table(slots + 1, 3.2f, s.cell, s.group, s.atoms);
        benchmark::DoNotOptimize(LTMD_Distance_Geometry::Coordination_Table.DIST.data.data());
    }
    state.counters["neighbours"] = double(neighbours());
}
BENCHMARK(BM_Fill_Coordination_Table)->Unit(benchmark::kMillisecond);

// The unpruned loop: every partner, operator and translation of -2..2 cells with the plane test
// first, as the search would run without its bounds (no uncertainties, no table).
void BM_Full_Loop_For_Scale(benchmark::State& state) {
    const Setup s = make_setup();
    const Vec3<float> sp = {1.0f / s.cell.RLengths[0], 1.0f / s.cell.RLengths[1], 1.0f / s.cell.RLengths[2]};
    const float dmax = 3.2f;
    const int m = 2;  // nint(3.2 / 25.1 + 1.5)
    long long found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < 300; ++i) {
            const Vec3<float> x0 = s.atoms.Atom[std::size_t(i)].X;
            for (int j = 0; j < 300; ++j)
                for (int k = 0; k < s.group.Multiplicity; ++k) {
                    const Vec3<float> y = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(
                        s.group.SYMOP[std::size_t(k)], s.atoms.Atom[std::size_t(j)].X);
                    for (int t1 = -m; t1 <= m; ++t1)
                        for (int t2 = -m; t2 <= m; ++t2)
                            for (int t3 = -m; t3 <= m; ++t3) {
                                const Vec3<float> x = {y[0] + float(t1), y[1] + float(t2), y[2] + float(t3)};
                                if (std::abs(x[0] - x0[0]) * sp[0] > dmax || std::abs(x[1] - x0[1]) * sp[1] > dmax ||
                                    std::abs(x[2] - x0[2]) * sp[2] > dmax)
                                    continue;
                                const auto& mm = s.cell.Cr_Orth_cel;
                                const Vec3<float> d = {x[0] - x0[0], x[1] - x0[1], x[2] - x0[2]};
                                float r2 = 0.0f;
                                for (int r = 0; r < 3; ++r) {
                                    const float v = mm[r][0] * d[0] + mm[r][1] * d[1] + mm[r][2] * d[2];
                                    r2 += v * v;
                                }
                                found += r2 <= dmax * dmax && r2 >= 1e-6f;
                            }
                }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["neighbours"] = double(found);
}
BENCHMARK(BM_Full_Loop_For_Scale)->Unit(benchmark::kMillisecond);

}  // namespace
