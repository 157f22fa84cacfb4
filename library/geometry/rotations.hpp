// Rotation matrices, Euler and diffractometer angles, local frames and rotation axes.
#pragma once

#include <optional>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Distance_Geometry {

using LTMD::Mat3;
using LTMD::Vec3;

// Angles are in degrees when the optional code is given and begins with "D" or "d", in radians
// otherwise. All arithmetic is single precision; the factors between degrees and radians are
// applied in double precision and rounded.

// Right-handed rotations about x, y and z: Rz(t) has rows (c, -s, 0), (s, c, 0), (0, 0, 1).
Mat3<float> Rotation_Matrix_X(float angle, std::optional<std::string_view> code = std::nullopt);
Mat3<float> Rotation_Matrix_Y(float angle, std::optional<std::string_view> code = std::nullopt);
Mat3<float> Rotation_Matrix_Z(float angle, std::optional<std::string_view> code = std::nullopt);

// Rz(phi) Ry(theta) Rz(chi).
Mat3<float> Euler_Matrix_From_Angles(float phi, float theta, float chi,
                                     std::optional<std::string_view> code = std::nullopt);

// m = Rx(a1) Ry(a2) Rz(a3), the three angles always in degrees.
void Rotation_Matrix_XYZ(const Vec3<float>& angles, Mat3<float>& m);

// The Euler angles of an orthogonal matrix, m = Rz(phi) Ry(theta) Rz(chi) for theta strictly
// between 0 and 180 degrees. For theta 0 or 180 (|m33 -+ 1| < 1e-5) phi is 0 and chi, in
// (-180, 180], is the signed turn about z that rebuilds m with it. Both extraction routines
// clear the error pair on entry; a matrix with sum |m^T m - I| above 5e-5, or one holding a
// value that is no number, sets it and leaves the angles as they were.
void Get_PhiTheChi(const Mat3<float>& m, float& phi, float& theta, float& chi,
                   std::optional<std::string_view> code = std::nullopt);

// The angles of m = Rz(-omega) Ry(chi) Rz(-phi). For chi 0 or 180 omega is 0; phi is then chosen
// so that the product gives m back.
void Get_OmegaChiPhi(const Mat3<float>& m, float& omega, float& chi, float& phi,
                     std::optional<std::string_view> code = std::nullopt);

// Euler angles of the frame with z along a (p1 - p3), y normal to the plane of the three points
// (along z x a (p2 - p3)) and x = y x z; a takes the points to Cartesian components
// (Cr_Orth_cel for fractional points). The frame, columns x, y, z, is returned when asked for.
// Coincident or collinear points have no frame: the error pair is set and the outputs are left
// as they were.
void Orientation_Angles_From_Three_Points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3,
                                          const Mat3<float>& a, float& phi, float& theta, float& chi,
                                          Mat3<float>* frame = nullptr,
                                          std::optional<std::string_view> code = std::nullopt);

// The rotation r that turns the direction of u onto that of v, about the axis u x v (not
// normalised) by the angle between them in degrees. Parallel vectors give the unit matrix with
// axis and angle 0, and so does a zero vector; vectors of opposite senses give the half turn
// about u x e (not normalised), e the axis of the smallest component of u, with angle 180.
void Rotation_Matrix_Between_Vectors(const Vec3<float>& u, const Vec3<float>& v, Mat3<float>& r,
                                     Vec3<float>* axis = nullptr, float* angle = nullptr);

// The angle (degrees, 0 to 180) of a rotation matrix and an axis: (m23 - m32, m31 - m13,
// m12 - m21), which is -2 sin(angle) n for a right-handed rotation about the unit vector n; for
// a half turn, where that vanishes (within 0.001 degree of 180, or a matrix symmetric to 1e-4
// whose angle exceeds 90 degrees, then reported as 180), the axis sqrt(m_ii + 1) with the signs of
// the off-diagonal elements, the first component positive unless it is 0.
void Axis_And_Angle_Of_Rotation(const Mat3<float>& m, Vec3<float>& axis, float& angle);

}  // namespace LTMD_Distance_Geometry
