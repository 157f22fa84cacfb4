// The scene values that belong to no object family: the view orientation with its quaternion
// arithmetic, the molecule mode and the largest bond distance of the bonds by symbol.
//
// Where the rest of a scene lives (one owner each, filled by the reader only through the
// owner's operations):
//   unit cell, space group, box, change flags      scene/scene_cell.hpp
//   background colour, view and render settings    render/frame.hpp
//   moment-arrow offset, primitive lists           render/primitives.hpp
//   atoms                                          objects/atoms.hpp
//   bond definitions                               objects/bonds.hpp
//   polyhedron definitions                         objects/polyhedra.hpp
//   magnetic description                           objects/magnetic_description.hpp
//   magnetic atoms                                 objects/magnetic_atoms.hpp
#pragma once

#include <array>

#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

// A quaternion: scalar part first, then the vector part; (1, 0, 0, 0) is no rotation.
using Quaternion = std::array<float, 4>;
// A 4 x 4 matrix stored column after column, as OpenGL takes it (element [4 * column + row]).
using Matrix4f = std::array<float, 16>;

inline constexpr Quaternion No_Rotation{1.0f, 0.0f, 0.0f, 0.0f};

// a x b: scalar a0 b0 - A.B, vector a0 B + b0 A + A x B.
Quaternion Quaternion_Multiply(const Quaternion& a, const Quaternion& b);
// The rotation by angle (degrees) about the axis (any length); an axis shorter than 1e-8 gives
// no rotation.
Quaternion Quaternion_From_Axis_Angle(float angle, const Vec3f& axis);
// Angle in degrees (2 acos q0) and axis (q1, q2, q3) / sin(angle / 2), or (q1, q2, q3) itself
// when that sine is at most 1e-10. q0 is clamped to [-1, 1] so that a quaternion drifted by
// rounding still gives a finite angle.
void Axis_Angle_From_Quaternion(const Quaternion& q, float& angle, Vec3f& axis);
// The 4 x 4 rotation matrix of q, column after column.
Matrix4f Quaternion_To_Matrix(const Quaternion& q);
// The vector part of q (0, v) q-bar: v turned by q.
Vec3f Quaternion_Rotate_Vector(const Quaternion& q, const Vec3f& v);

}  // namespace Scenexa
