// Drawing a 3D mesh with fixed-function OpenGL into the context that is current.
#pragma once

#include "platform/gui/view3d.hpp"

namespace Gui::View3d_Detail {

// Clears to the background and draws the whole mesh from the camera into a viewport of
// width x height pixels. Needs a current OpenGL 2.1 (compatibility) context.
void Draw_Scene(const Mesh& mesh, const Camera& camera, const Scene_Look& look, int width,
                int height);

}  // namespace Gui::View3d_Detail
