// Interpolating cubic splines (Press et al., Numerical Recipes, 2nd ed., section 3.3) and a
// binomial running smoothing of profiles.
#include "library/maths/numerics_splines.hpp"

#include <algorithm>
#include <string>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {
namespace {

// A negative n also passes, so callers test the lower limit of n before they rely on this.
bool holds(const std::vector<float>& v, int n) { return int(v.size()) >= n; }

// Only grows: a longer table keeps its size and the entries beyond n, and added entries are zero.
void lengthen(std::vector<float>& v, int n) {
    if (!holds(v, n)) v.resize(std::size_t(n), 0.0f);
}

// The tridiagonal system of the spline; first_natural/last_natural give zero second
// derivatives at the ends, otherwise (y2(1), u(1)) and (qn, un) are the end rows.
void second_derivatives(const std::vector<float>& xv, const std::vector<float>& yv, int n,
                        float y2_first, float u_first, float qn, float un,
                        std::vector<float>& y2v) {
    // The accessors are 1-based over 0-based storage. y2v must be a different vector from xv and
    // yv, because the forward loop writes y2(i) before it reads y(i).
    auto x = [&xv](int i) { return xv[std::size_t(i - 1)]; };
    auto y = [&yv](int i) { return yv[std::size_t(i - 1)]; };
    auto y2 = [&y2v](int i) -> float& { return y2v[std::size_t(i - 1)]; };
    std::vector<float> uv(std::size_t(n), 0.0f);
    auto u = [&uv](int i) -> float& { return uv[std::size_t(i - 1)]; };

    // Until the back substitution, y2(i) and u(i) are not results but the coefficients of y2(i) =
    // y2(i) * y2(i + 1) + u(i).
    y2(1) = y2_first;
    u(1) = u_first;
    for (int i = 2; i <= n - 1; ++i) {
        // Row i reads sig * y2(i-1) + 2 * y2(i) + (1 - sig) * y2(i+1) = right-hand side; p is its
        // pivot once y2(i-1) is eliminated. With x = 0, 1, 2, y = 0, 1, 0 and natural ends, sig =
        // 0.5, p = 2, y2(2) = -0.25 and u(2) = -3.
        const float sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
        const float p = sig * y2(i - 1) + 2.0f;
        y2(i) = (sig - 1.0f) / p;
        u(i) = (6.0f * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
                    (x(i + 1) - x(i - 1)) -
                sig * u(i - 1)) /
               p;
    }
    // The last row, qn * y2(n-1) + y2(n) = un, must be solved first, since the loop below runs
    // downwards from it. In the example y2(3) = 0, which gives y2(2) = -3.
    y2(n) = (un - qn * u(n - 1)) / (qn * y2(n - 1) + 1.0f);
    for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
}

bool spline_inputs(const std::vector<float>& x, const std::vector<float>& y, int n,
                   const char* name) {
    // Too few points is a silent refusal, whereas short tables set the error pair. The pair is not
    // cleared here, so an earlier error stays visible after a successful call.
    if (n < 2) return false;
    if (!holds(x, n) || !holds(y, n)) {
        Set_Numerics_Error(std::string(" ") + name + ": tables shorter than the number of points");
        return false;
    }
    return true;
}

// Spline value at t; n >= 2 and the tables hold n points.
float evaluate(const std::vector<float>& xv, const std::vector<float>& yv,
               const std::vector<float>& y2v, int n, float t) {
    int klo = 0, khi = n - 1;
    // Bisection keeps klo < khi and ends on neighbours. A t below the table ends on the first
    // interval and one above it on the last. A t equal to an inner knot takes the interval to its
    // right.
    while (khi - klo > 1) {
        const int k = (khi + klo) / 2;
        if (xv[std::size_t(k)] > t)
            khi = k;
        else
            klo = k;
    }
    const float h = xv[std::size_t(khi)] - xv[std::size_t(klo)];
    // a and b are linear weights with a + b = 1. At a knot one is 1 and the other 0, so both cubic
    // terms vanish and the tabulated y is returned. Equal neighbouring x would make h zero.
    const float a = (xv[std::size_t(khi)] - t) / h;
    const float b = (t - xv[std::size_t(klo)]) / h;
    return a * yv[std::size_t(klo)] + b * yv[std::size_t(khi)] +
           ((a * a * a - a) * y2v[std::size_t(klo)] + (b * b * b - b) * y2v[std::size_t(khi)]) *
               (h * h) / 6.0f;
}

// One smoothing pass of profile y into t (both of n >= 6 points).
void smooth_pass(const std::vector<float>& yv, int n, std::vector<float>& tv) {
    auto y = [&yv](int i) { return yv[std::size_t(i - 1)]; };
    auto t = [&tv](int i) -> float& { return tv[std::size_t(i - 1)]; };
    // Each divisor is the sum of the weights present, so a constant profile stays constant: 10 + 5
    // + 1 = 16 here, 26 and 31 for the next two points. tv must not be yv, as later points still
    // read the old values.
    t(1) = (10.0f * y(2) + 5.0f * y(3) + y(4)) / 16.0f;
    t(2) = (10.0f * (y(1) + y(3)) + 5.0f * y(4) + y(5)) / 26.0f;
    t(3) = (10.0f * (y(2) + y(4)) + 5.0f * (y(1) + y(5)) + y(6)) / 31.0f;
    for (int i = 4; i <= n - 3; ++i)
        t(i) = (y(i - 3) + y(i + 3) + 5.0f * (y(i - 2) + y(i + 2)) + 10.0f * (y(i - 1) + y(i + 1))) /
               32.0f;
    t(n - 2) = (10.0f * (y(n - 3) + y(n - 1)) + 5.0f * (y(n - 4) + y(n)) + y(n - 5)) / 31.0f;
    t(n - 1) = (10.0f * (y(n - 2) + y(n)) + 5.0f * y(n - 3) + y(n - 4)) / 26.0f;
    t(n) = (10.0f * y(n - 1) + 5.0f * y(n - 2) + y(n - 3)) / 16.0f;
}

}  // namespace

void Spline_Second_Derivatives(const std::vector<float>& x, const std::vector<float>& y, int n,
                               float yp1, float ypn, std::vector<float>& y2) {
    if (!spline_inputs(x, y, n, "Spline_Second_Derivatives")) return;
    lengthen(y2, n);
    const std::size_t m = std::size_t(n - 1);
    float y2_first = 0.0f, u_first = 0.0f, qn = 0.0f, un = 0.0f;
    // The zeros set above already describe a natural end. A given slope yields the row y2(1) =
    // -0.5 * y2(2) + u_first; with h = 1, a rise of 1 and yp1 = 0, u_first is 3.
    if (!(yp1 > 1.0e30f)) {
        const float h = x[1] - x[0];
        y2_first = -0.5f;
        u_first = (3.0f / h) * ((y[1] - y[0]) / h - yp1);
    }
    if (!(ypn > 1.0e30f)) {
        const float h = x[m] - x[m - 1];
        qn = 0.5f;
        un = (3.0f / h) * (ypn - (y[m] - y[m - 1]) / h);
    }
    second_derivatives(x, y, n, y2_first, u_first, qn, un, y2);
}

void Spline_Second_Derivatives_Fixed_Ends(const std::vector<float>& x, const std::vector<float>& y,
                                          int n, std::vector<float>& y2) {
    if (!spline_inputs(x, y, n, "Spline_Second_Derivatives_Fixed_Ends")) return;
    lengthen(y2, n);
    // With u(1) = 0 the first row is y2(1) = -0.5 * y2(2), and with un = 0 the last is y2(n) =
    // -0.5 * y2(n-1).
    second_derivatives(x, y, n, -0.5f, 0.0f, 0.5f, 0.0f, y2);
}

void Evaluate_Cubic_Spline(const std::vector<float>& x, const std::vector<float>& y,
                           const std::vector<float>& y2, int n, float t, float& s) {
    if (!spline_inputs(x, y, n, "Evaluate_Cubic_Spline")) return;
    // spline_inputs covers only x and y, so y2 needs its own test. On refusal s keeps its old
    // value.
    if (!holds(y2, n)) {
        Set_Numerics_Error(" Evaluate_Cubic_Spline: tables shorter than the number of points");
        return;
    }
    s = evaluate(x, y, y2, n, t);
}

void Spline_Bin_Differences(const std::vector<float>& x, const std::vector<float>& y, int n,
                            const std::vector<float>& y2, std::vector<float>& d) {
    if (!spline_inputs(x, y, n, "Spline_Bin_Differences")) return;
    if (!holds(y2, n)) {
        Set_Numerics_Error(" Spline_Bin_Differences: tables shorter than the number of points");
        return;
    }
    lengthen(d, n);
    for (int i = 0; i < n; ++i) {
        // The last point has no step to its right: for n = 5, i = 4 uses k = 3. The outer halves
        // of the first and last bins lie outside the table and use extrapolated cubics.
        const int k = i < n - 1 ? i : n - 2;
        const float h = x[std::size_t(k + 1)] - x[std::size_t(k)];
        const float lo = evaluate(x, y, y2, n, x[std::size_t(i)] - 0.5f * h);
        const float hi = evaluate(x, y, y2, n, x[std::size_t(i)] + 0.5f * h);
        d[std::size_t(i)] = (hi - lo) / h;
    }
}

void Smooth_Binomial_Neighbours(std::vector<float>& y, int n, int passes,
                                std::vector<float>* ys) {
    // Nothing is copied on this return, so a separate ys is left as it was, not filled with y.
    if (passes < 1 || n < 6) return;
    if (!holds(y, n)) {
        Set_Numerics_Error(" Smooth_Binomial_Neighbours: profile shorter than the number of points");
        return;
    }
    // Every pass reads the profile as it was at the start of the pass.
    std::vector<float> current(y.begin(), y.begin() + n), next(std::size_t(n), 0.0f);
    for (int p = 0; p < passes; ++p) {
        smooth_pass(current, n, next);
        // Swapping makes the new profile the input of the next pass; the old one can be
        // overwritten because smooth_pass sets all n points.
        current.swap(next);
    }
    std::vector<float>& out = ys ? *ys : y;
    lengthen(out, n);
    // Only the first n entries are replaced; anything beyond them in the output stays.
    std::copy(current.begin(), current.end(), out.begin());
}

}  // namespace LTMD_Numerics
