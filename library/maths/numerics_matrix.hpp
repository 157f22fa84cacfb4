// Triangular parts, traces, hypotenuse, outer product and points along a segment.
#pragma once

#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Hypotenuse_dp(double a, double b);
float Hypotenuse_sp(float a, float b);

// P(i, j) = x(i) * y(j); the result has size(x) rows and size(y) columns.
LTMD::Matrix<double> Outer_Product_dp(const std::vector<double>& x, const std::vector<double>& y);
LTMD::Matrix<float> Outer_Product_sp(const std::vector<float>& x, const std::vector<float>& y);

}  // namespace LTMD_Numerics
