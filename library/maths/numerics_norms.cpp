// Norms, metric products and table search.
#include "library/maths/numerics_norms.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace LTMD_Numerics {

// Three-class scaled sum of squares after MINPACK's enorm (More, Garbow & Hillstrom,
// ANL-80-74, 1980), with the single-precision thresholds rdwarf and rgiant.
float Vector_Norm_Overflow_Safe(int n, std::span<const float> x) {
    constexpr float small_limit = 3.834e-20f;
    constexpr float large_limit = 1.304e19f;
    if (n <= 0) return 0.0f;
    // Dividing by n keeps the plain sum s2 finite: n squares, each below (1.304e19 / n)^2, add up
    // to less than 1.7e38, under the single-precision maximum of about 3.4e38. An n larger than x
    // only narrows this middle class.
    const float ag = large_limit / float(n);
    const std::size_t count = std::min(std::size_t(n), x.size());
    float s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float xabs = std::abs(x[i]);
        if (xabs > small_limit && xabs < ag) {
            s2 += xabs * xabs;
        } else if (xabs > small_limit) {
            // Large components are summed as squares of ratios to the largest so far, and a new
            // maximum rescales the old sum. With n = 2, 3e19 gives s1 = 1; then 4e19 gives r =
            // 0.75 and s1 = 1.5625, so the norm is 4e19 * 1.25 = 5e19.
            if (xabs > x1max) {
                const float r = x1max / xabs;
                s1 = 1.0f + s1 * r * r;
                x1max = xabs;
            } else {
                const float r = xabs / x1max;
                s1 += r * r;
            }
        } else if (xabs > x3max) {
            const float r = x3max / xabs;
            s3 = 1.0f + s3 * r * r;
            x3max = xabs;
        } else if (xabs != 0.0f) {
            const float r = xabs / x3max;
            s3 += r * r;
        }
    }
    // Beside a large component the small ones are below single-precision resolution, so s3 is
    // dropped. Dividing s2 by x1max twice avoids forming x1max squared, which could overflow.
    if (s1 != 0.0f) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0.0f) {
        // The larger of s2 and x3max is factored out, so x3max is never squared on its own, which
        // would underflow.
        if (s2 >= x3max) return std::sqrt(s2 * (1.0f + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

namespace {

// Being nonzero, it differs from the length 0 that an empty vector with a 0 x 0 matrix gives.
constexpr float Shape_Mismatch = std::numeric_limits<float>::min();

// The sign tests come first because a negative dimension would turn into a huge unsigned number.
bool square_of(const LTMD::Matrix<float>& g, std::size_t n) {
    return g.rows >= 0 && g.cols >= 0 && std::size_t(g.rows) == n && std::size_t(g.cols) == n;
}

// u . G v in single precision; the caller has checked the shapes.
template <class U, class V>
float metric_dot(std::span<const U> u, std::span<const V> v, const LTMD::Matrix<float>& g) {
    const int n = int(v.size());
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        // w is component i of G v, built along row i, so G need not be symmetric.
        float w = 0.0f;
        for (int j = 0; j < n; ++j) w += g(i, j) * float(v[std::size_t(j)]);
        sum += float(u[std::size_t(i)]) * w;
    }
    return sum;
}

template <class T>
float metric_length(std::span<const T> v, const LTMD::Matrix<float>& g) {
    if (!square_of(g, v.size())) return Shape_Mismatch;
    return std::sqrt(metric_dot(v, v, g));
}

template <class T>
float metric_product(std::span<const T> u, std::span<const T> v, const LTMD::Matrix<float>& g) {
    if (u.size() != v.size() || !square_of(g, v.size())) return Shape_Mismatch;
    return metric_dot(u, v, g);
}

template <class T>
int table_interval_index(std::span<const T> t, int n, T x) {
    // Clamps n to 0..size, raising negatives to 0 before the unsigned conversion.
    n = int(std::min<std::size_t>(std::size_t(std::max(n, 0)), t.size()));
    if (n == 0) return 0;
    // Negated so that a NaN x ends here with 1.
    if (!(x > t[0])) return 1;
    if (!(x < t[std::size_t(n - 1)])) return n;
    // Bisection keeps t(lo) < x <= t(hi), 1-based; positions 0 and n + 1 are imaginary ends that
    // mid never reaches. For t = 1, 3, 5, 7 and x = 5, mid = 2 sets lo = 2, mid = 3 sets hi = 3,
    // and the result is 2.
    int lo = 0;
    int hi = n + 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (t[std::size_t(mid - 1)] < x) lo = mid;
        else hi = mid;
    }
    return lo;
}

template <class T, class Better>
int index_of_extremum(std::span<const T> a, Better better) {
    // The strict comparison keeps the first of equals: 4, 7, 7 gives 2 for the maximum. A later
    // NaN is never chosen, but a leading one is never displaced.
    std::size_t best = 0;
    for (std::size_t i = 1; i < a.size(); ++i)
        if (better(a[i], a[best])) best = i;
    return int(best) + 1;
}

template <class T>
bool within_bounds(int n, const LTMD::Matrix<T>& limits, std::span<const T> v) {
    if (n <= 0 || limits.rows < 2) return true;
    const std::size_t count = std::min({std::size_t(n), std::size_t(limits.cols), v.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const int c = int(i);
        // written as the bounds holding, so that a NaN component (which compares false) is outside
        if (!(limits(0, c) <= v[i] && v[i] <= limits(1, c))) return false;
    }
    return true;
}

}  // namespace

float Metric_Length_Integer(std::span<const int> h, const LTMD::Matrix<float>& g) { return metric_length(h, g); }
float Metric_Length_Real(std::span<const float> v, const LTMD::Matrix<float>& g) { return metric_length(v, g); }
float Metric_Dot_Integer(std::span<const int> u, std::span<const int> v, const LTMD::Matrix<float>& g) {
    return metric_product(u, v, g);
}
float Metric_Dot_Real(std::span<const float> u, std::span<const float> v, const LTMD::Matrix<float>& g) {
    return metric_product(u, v, g);
}

std::vector<float> Wrap_To_Unit_Interval(std::span<const float> x) {
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The shift makes trunc act as floor down to -10: -0.25 becomes 9.75, then 0.75.
        const float shifted = x[i] + 10.0f;
        y[i] = shifted - std::trunc(shifted);
    }
    return y;
}

int Table_Interval_Index_N(std::span<const float> t, int n, float x) { return table_interval_index(t, n, x); }
int Table_Interval_Index(std::span<const float> t, float x) { return table_interval_index(t, int(t.size()), x); }
// Integers are compared as int, so neighbours above 2^24, which single precision would merge, stay
// distinct.
int Integer_Table_Interval_Index_N(std::span<const int> t, int n, int k) { return table_interval_index(t, n, k); }
int Integer_Table_Interval_Index(std::span<const int> t, int k) {
    return table_interval_index(t, int(t.size()), k);
}

int Index_Of_Max_Integer(std::span<const int> a) { return index_of_extremum(a, std::greater<int>()); }
int Index_Of_Max_Real(std::span<const float> a) { return index_of_extremum(a, std::greater<float>()); }
int Index_Of_Min_Integer(std::span<const int> a) { return index_of_extremum(a, std::less<int>()); }
int Index_Of_Min_Real(std::span<const float> a) { return index_of_extremum(a, std::less<float>()); }

bool Integer_Vector_Within_Bounds(int n, const LTMD::Matrix<int>& limits, std::span<const int> v) {
    return within_bounds(n, limits, v);
}
bool Vector_Within_Bounds(int n, const LTMD::Matrix<float>& limits, std::span<const float> v) {
    return within_bounds(n, limits, v);
}
bool Double_Vector_Within_Bounds(int n, const LTMD::Matrix<double>& limits, std::span<const double> v) {
    return within_bounds(n, limits, v);
}

}  // namespace LTMD_Numerics
