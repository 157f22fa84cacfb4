// Small integer linear systems.
#pragma once

#include <array>

#include "library/maths/arrays.hpp"

namespace LTMD_Vector_Geometry {

// A x = b for a small integer matrix A and a real right side b, solved in parametric form:
// x(i) = x0(i) + mu(i) lambda(free(i)), with free(i) = 0 for a fixed variable and
// free(i) = k (1-based) when variable i depends on the parameter carried by variable k.
// Each solver clears the error pair and starts from x0 = 0, mu = 1, free = 0; on failure it
// sets the pair and leaves the outputs in that state. Singular systems are reduced to the
// smaller solvers; the family found is then tested against every equation, so a system
// without solution (a screw axis or a glide plane with its intrinsic part left in b) sets the
// pair ("Inconsistent ...") and is never returned as solved. Vector_Geometry_Tolerance
// decides whether the right side of an equation without coefficients counts as zero, and how
// far (relative to the size of its terms) an equation may miss. A plane whose three
// coefficients are all non-zero has no form with one parameter per variable: it sets the pair
// with "Inconsistent case ax+by+cz=t (1x3)" although it has solutions.
void Solve_Integer_System_1x2(const std::array<int, 2>& a, float t, std::array<float, 2>& x0,
                              std::array<float, 2>& mu, std::array<int, 2>& free);
void Solve_Integer_System_1x3(const LTMD::Vec3<int>& a, float t, LTMD::Vec3<float>& x0, LTMD::Vec3<float>& mu,
                              LTMD::Vec3<int>& free);
void Solve_Integer_System_2x2(const std::array<std::array<int, 2>, 2>& a, const std::array<float, 2>& b,
                              std::array<float, 2>& x0, std::array<float, 2>& mu, std::array<int, 2>& free);
void Solve_Integer_System_2x3(const std::array<std::array<int, 3>, 2>& a, const std::array<float, 2>& b,
                              LTMD::Vec3<float>& x0, LTMD::Vec3<float>& mu, LTMD::Vec3<int>& free);
void Solve_Integer_System_3x3(const LTMD::Mat3<int>& a, const LTMD::Vec3<float>& b, LTMD::Vec3<float>& x0,
                              LTMD::Vec3<float>& mu, LTMD::Vec3<int>& free);

}  // namespace LTMD_Vector_Geometry
