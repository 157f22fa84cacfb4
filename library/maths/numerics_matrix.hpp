// Triangular parts, traces, hypotenuse, outer product and points along a segment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Hypotenuse_dp(double a, double b);
float Hypotenuse_sp(float a, float b);

// P(i, j) = x(i) * y(j); the result has size(x) rows and size(y) columns.
LTMD::Matrix<double> Outer_Product_dp(const std::vector<double>& x, const std::vector<double>& y);
LTMD::Matrix<float> Outer_Product_sp(const std::vector<float>& x, const std::vector<float>& y);

// Lower (upper) triangle, diagonal included, of the leading block of a, returned as an n x n
// matrix; elements outside a stay zero.
LTMD::Matrix<int> Lower_Triangle_Integer(const LTMD::Matrix<int>& a, int n);
LTMD::Matrix<float> Lower_Triangle_Real(const LTMD::Matrix<float>& a, int n);
LTMD::Matrix<int> Upper_Triangle_Integer(const LTMD::Matrix<int>& a, int n);
LTMD::Matrix<float> Upper_Triangle_Real(const LTMD::Matrix<float>& a, int n);

// Sum of a(i, i) for i up to min(rows, columns); 0 for an empty matrix.
int Integer_Matrix_Trace(const LTMD::Matrix<int>& a);
float Real_Matrix_Trace(const LTMD::Matrix<float>& a);
LTMD::Complex_sp Complex_Matrix_Trace(const LTMD::Matrix<LTMD::Complex_sp>& a);

// The traces of fixed-size matrices (rotation parts of symmetry operators).
template <std::size_t R, std::size_t C>
int Integer_Matrix_Trace(const std::array<std::array<int, C>, R>& a) {
    std::uint32_t sum = 0;  // wraps like a 4-byte register instead of overflowing
    for (std::size_t i = 0; i < R && i < C; ++i) sum += std::uint32_t(a[i][i]);
    return static_cast<int>(sum);
}
template <std::size_t R, std::size_t C>
float Real_Matrix_Trace(const std::array<std::array<float, C>, R>& a) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < R && i < C; ++i) sum += a[i][i];
    return sum;
}

// n points evenly spaced from p1 to p2, both included: column k of points holds point k (x in
// row 1, y in row 2). The whole array is zeroed first; it stays zero when n < 2 or the end points
// are not more than 1.0e-4 apart. Only the columns the array holds are written.
void Points_Along_Segment_2D(const std::array<float, 2>& p1, const std::array<float, 2>& p2, int n,
                             LTMD::Matrix<float>& points);

}  // namespace LTMD_Numerics
