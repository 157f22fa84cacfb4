// Stand-ins for the convex hull and the polyhedra until they are built: they build and draw
// nothing; the hull's steps make no records.
#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"

namespace Scenexa {

// Gives the hull and polyhedra functions bodies that ignore their arguments, so calling code links
// and runs without geometry. Functions that return a hull record give null, and the numeric and
// logical tests give fixed answers that say nothing about the points passed in. Build_Polyhedra is
// the one that writes to its outputs.
void chull3D(std::span<const Vec3f>, const Colour4&, bool, const Colour3&, float) {}
void Hull_Clear() {}
void Hull_Read_Points(std::span<const Vec3f>) {}
void Hull_Seed() {}
void Hull_Insert_Points() {}
void Hull_Add_Point(Hull_Vertex*) {}
// Null comes back whatever edge and vertex are passed, so a caller has to test the result before
// following it.
Hull_Face* Hull_Attach_Face(Hull_Edge*, Hull_Vertex*) { return nullptr; }
void Hull_Tidy(Hull_Vertex*&) {}
Hull_Face* Hull_Make_Triangle(Hull_Vertex*, Hull_Vertex*, Hull_Vertex*, Hull_Face*) { return nullptr; }
float Hull_Signed_Volume(const Hull_Face*, const Hull_Vertex*) { return 0.0f; }
bool Hull_Collinear(const Hull_Vertex*, const Hull_Vertex*, const Hull_Vertex*) { return false; }
Hull_Vertex* Hull_New_Vertex() { return nullptr; }
Hull_Edge* Hull_New_Edge() { return nullptr; }
Hull_Face* Hull_New_Face() { return nullptr; }

void Add_Polyhedra_Definition(std::string_view, bool, std::optional<Colour4>, std::optional<bool>,
                              std::optional<Colour3>, std::optional<float>) {}
void Clear_Polyhedra_Definitions() {}
void Draw_Polyhedra() {}
void Compile_Polyhedra_Placement(Polyhedra_Definition&) {}
void Compile_All_Polyhedra_Placements() {}
void Rebuild_Polyhedra_Master_List() {}
void Remove_Polyhedra_Definition(int) {}
void Build_Polyhedra(std::string_view, std::vector<Polyhedron_Set>& sets, bool& found, bool, const Colour3&, float,
                     std::optional<Colour4>) {
    // Clearing drops sets left from an earlier call, so a reused vector cannot show old polyhedra.
    sets.clear();
    found = false;
}

}  // namespace Scenexa
