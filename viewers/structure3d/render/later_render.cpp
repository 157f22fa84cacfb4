// Stand-ins for the primitives and the frame until they are built: they draw and change
// nothing; the trackball gives the sphere's front point and no rotation.
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"

namespace Scenexa {

void Build_Axis_Arrow_List() {}
void Build_Bond_Cylinder_List() {}
void Build_Moment_Arrow_List() {}
void Build_Atom_Sphere_List() {}
void Set_Fast_Quality() {}
void Restore_Full_Quality() {}
void Set_Graphic_Quality(int) {}
void Set_Moment_Shaft_Radius(int) {}
void Set_Moment_Head_Radius(int) {}
void Set_Moment_Head_Length(int) {}

void Init_GL_State() {}
void Render_Frame() {}
void Pan_View(int, int, int, int) {}
Vec3f Trackball_Point(int, int, int, int) { return {0.0f, 0.0f, 1.0f}; }
Quaternion Trackball_Rotation(const Vec3f&, const Vec3f&) { return No_Rotation; }
void Reset_Rotation_Matrices() {}

}  // namespace Scenexa
