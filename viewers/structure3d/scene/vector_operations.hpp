// Single-precision 3-vector operations shared by the viewer's modules (the cross product is the
// library's LTMD_Vector_Geometry::Vector_Cross_Product_Real).
#pragma once

#include <array>

namespace Scenexa {

using Vec3f = std::array<float, 3>;

// v divided by its length; every component is divided by the same length, so the zero vector
// gives non-finite components (no caller passes it).
Vec3f Unit_Vector_Real(const Vec3f& v);
// sqrt((x^2 + y^2) + z^2) in single precision.
float Vector_Length_Real(const Vec3f& v);
// (a1 b1 + a2 b2) + a3 b3 in single precision.
float Vector_Dot_Product_Real(const Vec3f& a, const Vec3f& b);

}  // namespace Scenexa
