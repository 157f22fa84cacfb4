// Isosurface mesh of a 128^3 density map: eight Gaussian atoms, one level at the map's
// average plus four standard deviations, triangles and polygons, vertex array of the viewer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "library/maps/isosurface.hpp"

namespace {

using namespace LTMD_Density_Map;

// 2 x 2 x 2 Gaussian atoms (sigma 0.06 of the cell) on a 128^3 grid.
const Density_Map& Atom_Map() {
    static const Density_Map map = [] {
        const int n = 128;
        Density_Map m(n, n, n, 0.0f);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    float v = 0.0f;
                    const float x = float(i) / n, y = float(j) / n, z = float(k) / n;
                    // nearest atom along each axis at (a + 0.5) / 2
                    const float dx = x * 2 - std::floor(x * 2) - 0.5f, dy = y * 2 - std::floor(y * 2) - 0.5f,
                                dz = z * 2 - std::floor(z * 2) - 0.5f;
                    v = std::exp(-(dx * dx + dy * dy + dz * dz) / 4.0f / (2 * 0.06f * 0.06f));
                    m(i, j, k) = v;
                }
        return m;
    }();
    return map;
}

void Mesh(benchmark::State& state, const char* mode) {
    const Density_Map& map = Atom_Map();
    float hi, lo, avg, sig;
    Density_Map_Statistics(map, hi, lo, avg, sig);
    const std::vector<float> levels = {avg + 4.0f * sig};
    std::vector<Mesh_Vertex> vertices(Mesh_Vertex_Capacity);
    std::vector<int> counts;
    for (auto _ : state) {
        Map_Isosurface_Mesh(map, levels, mode, counts, vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = counts[0];
    state.counters["cells/s"] = benchmark::Counter(131.0 * 131.0 * 131.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Isosurface_Triangles_128(benchmark::State& state) { Mesh(state, "TR"); }
void BM_Isosurface_Polygons_128(benchmark::State& state) { Mesh(state, "TT"); }
BENCHMARK(BM_Isosurface_Triangles_128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Isosurface_Polygons_128)->Unit(benchmark::kMillisecond);

}  // namespace
