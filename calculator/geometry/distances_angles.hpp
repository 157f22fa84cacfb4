// Distances and angles between atoms named by label (DIST, DIST_X, DIST_PLUS, DIST_DHA, ANG),
// computed in fractional coordinates with the metric of the current cell parameters.
#pragma once

#include "library/maths/arrays.hpp"

namespace Calculator {

// The metric scalar product of B - A and D - C with the current cell parameters.
float SCALAR_PRODUCT(const LTMD::Vec3<float>& A, const LTMD::Vec3<float>& B, const LTMD::Vec3<float>& C,
                     const LTMD::Vec3<float>& D);
// The distance (angstrom) between two fractional points.
void DISTANCE_CALCULATION(const LTMD::Vec3<float>& A, const LTMD::Vec3<float>& B, float& DISTANCE);
// The angle (degrees) at P2 between P2->P1 and P2->P3 when every coordinate of P4 is below -98,
// else the angle between P2->P1 and P3->P4. A cosine within 0.0001 of +1 or -1 is taken as
// exactly that. Returns false, ANGLE untouched, when a segment has no length.
bool ANGLE_CALCULATION(const LTMD::Vec3<float>& P1, const LTMD::Vec3<float>& P2, const LTMD::Vec3<float>& P3,
                       const LTMD::Vec3<float>& P4, float& ANGLE);

// One distance line per stored pair; with DIST_X, DIST_PLUS or DIST_DHA also the point placed
// on the line through the two atoms.
void CALCUL_DISTANCES();
// One angle line per stored angle of three or four atoms.
void CALCUL_ANGLES();

}  // namespace Calculator
