// The four shared primitive display lists (atom sphere, bond cylinder, moment arrow, axis
// arrow), built from GLU quadrics along +x, and the tessellation and arrow proportions they
// follow. Objects call them by name, so a rebuilt primitive changes every object at the next
// frame without recompiling the scene. All builds need the viewer's OpenGL context current.
#pragma once

#include "viewers/structure3d/scene/scene_cell.hpp"

namespace Scenexa {

inline constexpr double Sphere_Radius = 0.3;
inline constexpr double Cylinder_Radius = 0.05;

// The geometry that each list holds, drawn where it is called (into the list being compiled, or
// straight into the frame), with the given tessellation; the moment arrow with the current
// offset and proportions. The builds compile these; drawn directly they show what a list of
// that tessellation must show.
void Draw_Axis_Arrow_Primitive();
void Draw_Bond_Cylinder_Primitive(int slices, int stacks);
void Draw_Moment_Arrow_Primitive(int slices, int stacks);
void Draw_Atom_Sphere_Primitive(int slices);

// (Re)compile one primitive from the current values (the axis arrow has fixed proportions).
void Build_Axis_Arrow_List();
void Build_Bond_Cylinder_List();
void Build_Moment_Arrow_List();
void Build_Atom_Sphere_List();
// Coarse tessellation for dragging; rebuilds sphere, moment arrow and cylinder.
void Set_Fast_Quality();
// The saved tessellation back; rebuilds the same three.
void Restore_Full_Quality();
// n slices (6 to 60, else nothing) for sphere, cylinder and arrow, saved and current; ends fast
// mode and rebuilds the three lists.
void Set_Graphic_Quality(int n);
// Shaft radius n / 100 (n >= 5, else nothing); rebuilds the moment arrow.
void Set_Moment_Shaft_Radius(int n);
// Head radius n / 100 (n >= 5 and not below the shaft radius, else nothing); rebuilds it.
void Set_Moment_Head_Radius(int n);
// Head takes n per cent of the arrow (5 to 95, else nothing); rebuilds it.
void Set_Moment_Head_Length(int n);

}  // namespace Scenexa
