// Building a scene from its file, as Open does: a 300-atom molecular crystal in P 1 21/c 1 in a
// box of two cells along each axis (1200 positions in the cell), with bonds by species and the
// coordination polyhedra around one atom kind, read and built by the viewer's own routines (no
// OpenGL context, so no display lists are compiled: the time is the reading, the positions, the
// bond search and the hulls). A second case reads the same atoms as a molecule (no images).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

namespace {

// Atom i at frac(0.5 + i alpha), alpha = (1/g, 1/g^2, 1/g^3) with g = 1.2207440846: a
// low-discrepancy sequence, so that the atoms spread evenly (some 18 A^3 per atom); every tenth
// is an oxygen, the rest carbons.
std::string Scene_Text(bool molecule) {
    std::string text = "TITLE benchmark scene\nCELL 25.1 28.3 31.8 90 101 90\nSPACEG P 1 21/c 1\n";
    text += molecule ? "MOLECULE\n" : "BOX -0.05 1.95 -0.05 1.95 -0.05 1.95\n";
    const double alpha[3] = {0.8191725133961645, 0.6710436067037893, 0.5497004779019703};
    char line[160];
    for (int i = 1; i <= 300; ++i) {
        double x[3];
        for (int c = 0; c < 3; ++c) {
            const double v = 0.5 + double(i) * alpha[c];
            x[c] = v - std::floor(v);
        }
        if (molecule)
            for (double& v : x) v *= 10.0;
        std::snprintf(line, sizeof line, "ATOM %s%d %s %.5f %.5f %.5f RADIUS 0.3\n", i % 10 ? "C" : "O", i,
                      i % 10 ? "C" : "O", x[0], x[1], x[2]);
        text += line;
    }
    text += "CONN C C 1.0 2.2\nCONN C O 1.0 2.4\n";
    if (!molecule) text += "POLY O10 COLOR 0.2 0.2 1 0.5\n";
    return text;
}

void Read_Scene(benchmark::State& state, bool molecule) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / (molecule ? "scene_benchmark_molecule.scn" : "scene_benchmark.scn");
    std::ofstream(file) << Scene_Text(molecule);
    std::size_t positions = 0;
    for (auto _ : state) {
        Scenexa::Read_Scene_File(file.string());
        benchmark::DoNotOptimize(objects.Atom_List.data());
    }
    for (const auto& a : objects.Atom_List) positions += a.cell_positions.size();
    state.counters["atoms"] = double(objects.Atom_List.size());
    state.counters["positions"] = double(positions);
    Scenexa::Delete_All_Atoms();
    Scenexa::Delete_All_Bond_Definitions();
    Scenexa::Clear_Polyhedra_Definitions();
    std::filesystem::remove(file);
}

void BM_Scene_Crystal(benchmark::State& state) { Read_Scene(state, false); }
void BM_Scene_Molecule(benchmark::State& state) { Read_Scene(state, true); }

BENCHMARK(BM_Scene_Crystal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene_Molecule)->Unit(benchmark::kMillisecond);

}  // namespace
