// Pattern background: the interpolation between background points and the polynomial that the
// file reader and the point and polynomial routines share.
#pragma once

#include <span>
#include <vector>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns::background_detail {

// Gives Background at least Point_Count entries (new ones 0), keeping what it holds.
void Ensure_Background(Diffraction_Pattern& pattern);

// Interpolates between the points (bx[i], by[i]), which must be non-empty and of equal length;
// the closing point (X_Max, last value) is appended to the copies when the last abscissa does
// not exceed X_Max. Pattern points at or before the first abscissa take the first value, those
// at or beyond the last (X_Max included) the last value. Background must hold Point_Count
// entries.
void Interpolate_Points(Diffraction_Pattern& pattern, std::vector<float> bx, std::vector<float> by);

// c[0] + c[1] t + ... + c[m-1] t^(m-1), each power an integer power of t (t^0 = 1 for t = 0).
float Polynomial_Value(std::span<const float> c, float t);

}  // namespace LTMD_Diffraction_Patterns::background_detail
