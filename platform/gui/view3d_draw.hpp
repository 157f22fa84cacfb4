// Drawing a 3D mesh with fixed-function OpenGL into the context that is current.
#pragma once

#include "platform/gui/view3d.hpp"

#include <vector>

namespace Gui::View3d_Detail {

// The mesh turned into the arrays OpenGL draws from, built once per mesh so that turning the
// view or moving a light redraws without rebuilding: per object, the triangles of each
// material with their flat and their smooth normals, the facet edges with their colours and
// the line strips.
struct Prepared_Run {
    int material = 0;
    bool transparent = false;
    std::vector<float> positions, flat_normals, smooth_normals;
};
struct Prepared_Object {
    std::vector<Prepared_Run> runs;
    std::vector<float> edge_positions, edge_colours;
    std::vector<std::vector<float>> strips;
};
struct Prepared_Mesh {
    std::vector<Prepared_Object> objects;
    bool has_bounds = false;
    Vec3 low, high;
};
Prepared_Mesh Prepare_Mesh(const Mesh& mesh);

// Clears to the background and draws the mesh (prepared from it) from the camera into a
// viewport of width x height pixels. Needs a current OpenGL 2.1 (compatibility) context.
void Draw_Scene(const Mesh& mesh, const Prepared_Mesh& prepared, const Camera& camera,
                const Scene_Look& look, int width, int height);

}  // namespace Gui::View3d_Detail
