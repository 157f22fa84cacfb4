// The OpenGL state of the graphics area, the view state (zoom, pan, rotation, area size), the
// render settings, and the drawing of one complete frame.
#pragma once

#include <array>
#include <functional>

#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/render/primitives.hpp"

namespace Scenexa {

// One-time OpenGL and view-state set-up, after the context is current.
void Init_GL_State();
// Draws one frame (clear, lamp, projection, cell, axes, objects), swaps, lowers the flags.
void Render_Frame();
// Moves the viewport by the pointer motion (window y grows downwards).
void Pan_View(int x_old, int y_old, int x_new, int y_new);
// The point of the virtual trackball under the pointer, on or inside the unit sphere.
Vec3f Trackball_Point(int x, int y, int width, int height);
// The unit quaternion that turns p_start towards p_now (112.5 degrees per unit chord).
Quaternion Trackball_Rotation(const Vec3f& p_start, const Vec3f& p_now);
// View_Rotation and Work_Rotation back to the identity.
void Reset_Rotation_Matrices();

}  // namespace Scenexa
