// Small vector routines of the output writers: magnetic moments from their spherical form,
// a symmetry operator applied to a position, a transformed difference of positions, and the
// moment part of a magnetic operator as a symbol in u, v, w.
#pragma once

#include <string>

#include "library/maths/arrays.hpp"

namespace Refinement_Cycle {

// A moment of modulus m, azimuth phi and polar angle theta (degrees) has the Cartesian
// components w = (m sin(theta) cos(phi), m sin(theta) sin(phi), m cos(theta)).
// out = (w1 - w2 cos(gamma)/sin(gamma), w2/sin(gamma), w3): w along two axes at the angle gamma
// in the plane of the first two Cartesian axes (the first along the first axis) and along the
// third. A gamma whose sine is 0 spans no plane; it is taken as 90, as cells take an angle of 0.
void Spherical_Moment_To_Axes(float m, float phi, float theta, float gamma, LTMD::Vec3<float>& out);

// out(i) = s(i) (M(i,1) w1 + M(i,2) w2 + M(i,3) w3), M[i][j] being row i, column j.
void Spherical_Moment_To_Crystal(float m, float phi, float theta, const LTMD::Mat3<float>& M,
                                 const LTMD::Vec3<float>& s, LTMD::Vec3<float>& out);

// out = R v + k t.
void Apply_Operator_Scaled_Translation(const LTMD::Mat3<float>& R, const LTMD::Vec3<float>& v, LTMD::Vec3<float>& out,
                                       const LTMD::Vec3<float>& t, int k);

// With d = b - a, b becomes the row vector d times M: b(i) = M(1,i) d1 + M(2,i) d2 + M(3,i) d3.
void Cartesian_Difference(const LTMD::Mat3<float>& M, const LTMD::Vec3<float>& a, LTMD::Vec3<float>& b);

// The symbol of k R in u, v, w ("-u,-v,w"), k = e when det R >= 0 and -e when it is negative:
// how an axial vector (a moment) transforms under the operator R combined with the time
// reversal e (1 or -1). The text is cut to `length` characters.
void Magnetic_Rotation_Symbol(const LTMD::Mat3<int>& R, int e, std::string& text, int length);

}  // namespace Refinement_Cycle
