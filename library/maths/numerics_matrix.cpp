// Triangular parts, traces, hypotenuse, outer product and points along a segment.
#include "library/maths/numerics_matrix.hpp"

#include <cmath>
#include <limits>

namespace LTMD_Numerics {

namespace {

// Scaled form of sqrt(a^2 + b^2) (Numerical Recipes, 2nd ed., section 2.6, pythag):
// the larger magnitude is factored out so neither square can overflow.
template <class T>
T hypotenuse(T a, T b) {
    const T p = std::abs(a);
    const T q = std::abs(b);
    if (p > q) {
        const T r = q / p;
        return p * std::sqrt(T(1) + r * r);
    }
    if (q < std::numeric_limits<T>::min()) return T(0);
    const T r = p / q;
    return q * std::sqrt(T(1) + r * r);
}

template <class T>
LTMD::Matrix<T> outer_product(const std::vector<T>& x, const std::vector<T>& y) {
    const int m = int(x.size());
    const int n = int(y.size());
    LTMD::Matrix<T> p(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) p(i, j) = x[std::size_t(i)] * y[std::size_t(j)];
    return p;
}

}  // namespace

double Hypotenuse_dp(double a, double b) { return hypotenuse(a, b); }
float Hypotenuse_sp(float a, float b) { return hypotenuse(a, b); }

LTMD::Matrix<double> Outer_Product_dp(const std::vector<double>& x, const std::vector<double>& y) {
    return outer_product(x, y);
}
LTMD::Matrix<float> Outer_Product_sp(const std::vector<float>& x, const std::vector<float>& y) {
    return outer_product(x, y);
}

}  // namespace LTMD_Numerics
