// Polyhedron volume, circumcentre and plane.
#pragma once

#include "library/maths/arrays.hpp"

namespace LTMD_Vector_Geometry {

// Volume of the convex polyhedron whose first n vertices are the columns of the 3 x n array
// `vertices`, cut into pyramids with apex at `centre`, a point inside it: one pyramid per face,
// over the whole polygon of a face with four or more coplanar vertices (hexagonal prisms and
// antiprisms included). Clears the error pair; sets it and returns 0 for fewer than 4 vertices
// or an array with fewer than n columns.
float Convex_Polyhedron_Volume(int n, const LTMD::Matrix<float>& vertices, const LTMD::Vec3<float>& centre);

// Centre of the circle through three points (n = 3) or of the sphere fitted by linear least
// squares to n >= 4 points (columns of the 3 x n array), and the mean of the points. Clears
// the error pair; on failure (n >= 4 points flat to the rounding of their coordinates
// included) sets it and returns (0, 0, 0) for both.
void Centroid_Of_Points(int n, const LTMD::Matrix<float>& points, LTMD::Vec3<float>& centre,
                        LTMD::Vec3<float>& mean);

// Plane a x + b y + c z + d = 0 through three points, (a, b, c) = (p2 - p1) x (p3 - p1), not
// normalised; three points on a line give a = b = c = d = 0.
void Plane_From_Three_Points(const LTMD::Vec3<float>& p1, const LTMD::Vec3<float>& p2, const LTMD::Vec3<float>& p3,
                             float& a, float& b, float& c, float& d);

}  // namespace LTMD_Vector_Geometry
