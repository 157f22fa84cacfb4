// Fuzz target: the 3D viewer's scene-file reader (nuclear part and magnetic block).
//
// Input bytes: the file's bytes, written to a scratch file that Read_Scene_File reads with the
// view orientation passed. No OpenGL context is made: the objects' display-list calls then do
// nothing, and what is checked is the scene the reader fills.
//
// Checks: the read returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour); the tables stay within their bounds (24 k-vectors, 384 operators, 24 magnetic
// operators per operator, 24 moment terms per magnetic atom), labels and symbols within 10 and 2
// characters, the view a finite quaternion, the messages bounded, the last polyhedron's hull closed.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

namespace {

// The hull of the last polyhedron built is a closed surface: every edge on two faces that name
// it, and as many vertices less edges plus faces as a sphere has.
void Check_Last_Hull_Closed() {
    using namespace Scenexa;
    const Objects_State& o = Objects_Part();
    if (o.Hull_Error || o.Hull_Faces == nullptr) return;
    long vertices = 0, edges = 0, faces = 0;
    const Hull_Vertex* v = o.Hull_Vertices;
    do {
        ++vertices;
        v = v->next;
    } while (v != o.Hull_Vertices);
    const Hull_Edge* e = o.Hull_Edges;
    do {
        ++edges;
        FUZZ_CHECK(e->faces[0] != nullptr && e->faces[1] != nullptr && e->faces[0] != e->faces[1],
                   "a hull edge without two faces");
        e = e->next;
    } while (e != o.Hull_Edges);
    const Hull_Face* f = o.Hull_Faces;
    do {
        ++faces;
        for (const Hull_Edge* fe : f->edges)
            FUZZ_CHECK(fe != nullptr && (fe->faces[0] == f || fe->faces[1] == f), "a hull face whose edge does not name it");
        f = f->next;
    } while (f != o.Hull_Faces);
    FUZZ_CHECK(vertices - edges + faces == 2, "the hull is not closed: V - E + F = " + std::to_string(vertices - edges + faces));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Scenexa;
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "scene.scn";
    }();
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));

    Quaternion view = No_Rotation;
    Read_Scene_File(file.string(), &view);

    for (float q : view) FUZZ_CHECK(std::isfinite(q), "a finite view");
    FUZZ_CHECK(Io_Part().Scene_Read_Messages.size() <= 200, "bounded messages");
    const auto& d = Objects_Part().Magnetic_Description;
    if (d.k_vectors) FUZZ_CHECK(d.k_vectors->size() <= 24, "at most 24 k-vectors");
    if (d.symmetry_texts) FUZZ_CHECK(d.symmetry_texts->size() <= 384, "at most 384 operators");
    if (d.magnetic_operator_texts)
        for (const auto& row : *d.magnetic_operator_texts)
            FUZZ_CHECK(row.size() <= std::size_t(Max_Magnetic_Operator_Sets), "at most 24 magnetic operators");
    for (const Magnetic_Atom& a : Objects_Part().Magnetic_Atom_List) {
        FUZZ_CHECK(a.moment_terms.size() <= std::size_t(Max_Moment_Terms), "at most 24 moment terms");
        FUZZ_CHECK(a.label.size() <= 10 && a.symbol.size() <= 2, "magnetic label and symbol lengths");
    }
    for (const Scene_Atom& a : Objects_Part().Atom_List) FUZZ_CHECK(a.label.size() <= 10 && a.symbol.size() <= 2, "label and symbol lengths");
    Check_Last_Hull_Closed();
    // The scene emptied as a read begins, its messages released: a run frees what it took, and
    // libFuzzer does not run each input a second time to look for the leak that a scene kept
    // until the next read would look like.
    Clear_Scene();
    std::vector<std::string>().swap(Io_Part().Scene_Read_Messages);
    return 0;
}
