// Cubic splines and smoothing.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// A spline is the tables x (strictly increasing), y and y2 (second derivatives) of n points.
// Output tables shorter than n are lengthened; input tables shorter than n are refused through
// the error pair. The spline routines need n >= 2 and do nothing below it.

// Second derivatives of the interpolating spline with end slopes yp1, ypn; a slope above 1e30
// asks for a natural end (zero second derivative).
void Spline_Second_Derivatives(const std::vector<float>& x, const std::vector<float>& y, int n,
                               float yp1, float ypn, std::vector<float>& y2);
// The same with the end conditions 2 y2(1) + y2(2) = 0 and y2(n-1) + 2 y2(n) = 0.
void Spline_Second_Derivatives_Fixed_Ends(const std::vector<float>& x, const std::vector<float>& y,
                                          int n, std::vector<float>& y2);

// s = spline value at t; outside [x(1), x(n)] the end cubics are extrapolated.
void Evaluate_Cubic_Spline(const std::vector<float>& x, const std::vector<float>& y,
                           const std::vector<float>& y2, int n, float t, float& s);

// d(i) = mean slope of the spline over a bin of one table step centred on x(i) (the last
// point uses the step of the one before it).
void Spline_Bin_Differences(const std::vector<float>& x, const std::vector<float>& y, int n,
                            const std::vector<float>& y2, std::vector<float>& d);

// Running smoothing with the weights 1, 5, 10 of the neighbours at distances 3, 2, 1 (the
// point itself has weight 0; missing neighbours at the ends are dropped from the divisor).
// In place without ys; with ys the passes go to ys and y is left unchanged. Needs n >= 6.
void Smooth_Binomial_Neighbours(std::vector<float>& y, int n, int passes,
                                std::vector<float>* ys = nullptr);

}  // namespace LTMD_Numerics
