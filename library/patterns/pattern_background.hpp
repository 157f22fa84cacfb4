// Pattern background: estimated from the intensities, read from a file of points or
// polynomial coefficients, or set from points and polynomials given by the caller.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Background by iterated clipping over the points with lower <= X <= upper (X_Min and X_Max when
// absent): the intensities are clipped at m + 2 (m - ymin), then each of the iterations lowers
// every value to the mean of its half_width neighbours on each side when that is smaller (the
// ends padded with the first and last values). Background is 0 outside the range; it is sized
// to Point_Count when it holds fewer entries. A half_width below 1 leaves the clipped values.
// Clears the error pair; failures: no points, no point or a single point between the limits,
// points between the limits not contiguous.
void Estimate_Background_In_Range(Diffraction_Pattern& pattern, int iterations, int half_width,
                                  std::optional<float> lower = std::nullopt, std::optional<float> upper = std::nullopt);

// Background from a text file of two numbers per data line (blank lines and lines holding "!" or
// "#" are skipped). Mode "POL" (any case): the first numbers are the coefficients of the powers
// 0, 1, ... of X / 50 - 1. Mode "INT": the lines are points (abscissa, value) in increasing
// order of abscissa, interpolated linearly and held flat beyond the first and up to X_Max after
// the last; the points past the last one keep their background. Clears the error pair;
// failures leave Background as it was: missing or unreadable file, a data line without two
// numbers, a file without data lines, points out of order, a mode other than the two.
void Read_Background_File(std::string_view file_name, std::string_view mode, Diffraction_Pattern& pattern);

// Linear interpolation between the n background points (abscissae[i], values[i]), as mode "INT"
// of Read_Background_File: flat at the first value up to the first point, flat at the last one
// up to X_Max. Points of the pattern with no background abscissa strictly above them keep their
// Background. n is limited to the entries both arrays hold; below 1 nothing changes. Background
// is sized to Point_Count when it holds fewer entries. The error pair is not touched.
void Set_Background_From_Points(Diffraction_Pattern& pattern, std::span<const float> values,
                                std::span<const float> abscissae, int n);

// Background(i) = sum over k of coefficients[k] (X(i) / x0 - 1)^k for the first m coefficients
// (limited to those given); Background is allocated afresh for Point_Count values. The error pair
// is not touched except for x0 = 0, which has no polynomial: then it is set and Background
// keeps what it held.
void Set_Background_Polynomial(Diffraction_Pattern& pattern, float x0, std::span<const float> coefficients, int m);

}  // namespace LTMD_Diffraction_Patterns
