// Triangular parts, traces, hypotenuse, outer product and points along a segment.
#include "library/maths/numerics_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTMD_Numerics {

namespace {

// sqrt(a^2 + b^2) without overflow or underflow of the squares. std::hypot scales as it
// must: a subnormal pair keeps its length in either order (1e-310, 1e-309), and an
// infinite side gives +inf even beside a NaN.
template <class T>
T hypotenuse(T a, T b) {
    return std::hypot(a, b);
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

template <class T, class Keep>
LTMD::Matrix<T> triangle(const LTMD::Matrix<T>& a, int n, Keep keep) {
    LTMD::Matrix<T> t(std::max(n, 0), std::max(n, 0));
    const int c = std::min({n, a.rows, a.cols});
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < c; ++j)
            if (keep(i, j)) t(i, j) = a(i, j);
    return t;
}

bool on_or_below(int i, int j) { return j <= i; }
bool on_or_above(int i, int j) { return i <= j; }

template <class T, class Sum>
Sum trace(const LTMD::Matrix<T>& a, Sum sum) {
    const int m = std::min(a.rows, a.cols);
    for (int i = 0; i < m; ++i) sum += Sum(a(i, i));
    return sum;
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

LTMD::Matrix<int> Lower_Triangle_Integer(const LTMD::Matrix<int>& a, int n) { return triangle(a, n, on_or_below); }
LTMD::Matrix<float> Lower_Triangle_Real(const LTMD::Matrix<float>& a, int n) { return triangle(a, n, on_or_below); }
LTMD::Matrix<int> Upper_Triangle_Integer(const LTMD::Matrix<int>& a, int n) { return triangle(a, n, on_or_above); }
LTMD::Matrix<float> Upper_Triangle_Real(const LTMD::Matrix<float>& a, int n) { return triangle(a, n, on_or_above); }

int Integer_Matrix_Trace(const LTMD::Matrix<int>& a) {
    return static_cast<int>(trace(a, std::uint32_t(0)));  // wraps instead of overflowing
}
float Real_Matrix_Trace(const LTMD::Matrix<float>& a) { return trace(a, 0.0f); }
LTMD::Complex_sp Complex_Matrix_Trace(const LTMD::Matrix<LTMD::Complex_sp>& a) {
    return trace(a, LTMD::Complex_sp(0.0f, 0.0f));
}

void Points_Along_Segment_2D(const std::array<float, 2>& p1, const std::array<float, 2>& p2, int n,
                             LTMD::Matrix<float>& points) {
    constexpr float min_length = 1.0e-4f;
    std::fill(points.data.begin(), points.data.end(), 0.0f);
    if (n <= 1 || points.rows < 1) return;
    const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= min_length) return;

    auto store = [&](int column, float x, float y) {  // column 1-based
        if (column > points.cols) return;
        points(0, column - 1) = x;
        if (points.rows > 1) points(1, column - 1) = y;
    };
    store(1, x1, y1);
    // Interior point k + 1 lies at the fraction k / (n - 1) of the way from P1 to P2; a nearly
    // horizontal segment keeps y1 and a nearly vertical one x1. Each point is interpolated on
    // its own: steps added one after the other drift by their rounding (points of a short
    // segment near x = 2000 came out 16 steps short), and solving for the point as the meeting
    // of the line with a circle about P1 cancels in single precision once the coordinates are
    // large beside the segment (points of a short segment near (2000, 100) fell onto its ends).
    const bool horizontal = std::abs(dy) <= min_length;
    const bool vertical = !horizontal && std::abs(dx) <= min_length;
    const float intervals = float(n - 1);
    for (int k = 1; k <= n - 2; ++k) {
        const float f = float(k) / intervals;
        store(k + 1, vertical ? x1 : x1 + f * dx, horizontal ? y1 : y1 + f * dy);
    }
    store(n, x2, y2);
}

}  // namespace LTMD_Numerics
