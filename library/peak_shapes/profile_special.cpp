// Complementary error function, its derivative and the scaled exponential integral.
#include <array>
#include <cmath>
#include <complex>

#include "library/peak_shapes/profile_functions.hpp"
#include "library/peak_shapes/profile_internal.hpp"

namespace LTMD_Profile_Functions {

using namespace Profile_Internal;

// Numerical Recipes in Fortran, 2nd ed., section 6.2 (erfcc). The single-precision member
// rounds the constants to single precision and computes in single precision.
double Complementary_Error_Function_DP(double x) {
    const double z = std::abs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double r = t * std::exp(-z * z + nr_erfc_exponent(t));
    return x < 0.0 ? 2.0 - r : r;  // a NaN compares false and stays unreflected
}

float Complementary_Error_Function_SP(float x) {
    const float z = std::abs(x);
    const float t = 1.0f / (1.0f + 0.5f * z);
    const float p =
        -1.26551223f +
        t * (1.00002368f +
             t * (0.37409196f +
                  t * (0.09678418f +
                       t * (-0.18628806f +
                            t * (0.27886807f + t * (-1.13520398f + t * (1.48851587f + t * (-0.82215223f + t * 0.17087277f))))))));
    const float r = t * std::exp(-z * z + p);
    return x < 0.0f ? 2.0f - r : r;
}

double Erfc_Derivative_DP(double x) { return -1.128379167096 * std::exp(-x * x); }
float Erfc_Derivative_SP(float x) { return -1.1283792f * std::exp(-x * x); }

namespace Profile_Internal {

namespace {

// 1 / z without the infinity and NaN handling of the run-time complex division; the
// arguments here are never zero, infinite or NaN.
inline std::complex<double> reciprocal(std::complex<double> z) {
    const double inverse = 1.0 / (z.real() * z.real() + z.imag() * z.imag());
    return {z.real() * inverse, -z.imag() * inverse};
}

// Series E1(z) = -gamma - log z + z sum_{m>=0} (-z)^m / ((m+1)! (m+1)), Abramowitz & Stegun
// 5.1.11.
std::complex<double> e1_series(std::complex<double> z) {
    // k_m = m / (m + 1)^2, the ratio of successive terms over -z
    static constexpr auto k = [] {
        std::array<double, 251> t{};
        for (int m = 1; m <= 250; ++m) t[m] = double(m) / (double(m + 1) * double(m + 1));
        return t;
    }();
    const double zr = z.real(), zi = z.imag();
    double rr = 1.0, ri = 0.0, sr = 1.0, si = 0.0;
    for (int m = 1; m <= 250; ++m) {
        const double tr = -(rr * zr - ri * zi) * k[m];
        const double ti = -(rr * zi + ri * zr) * k[m];
        rr = tr;
        ri = ti;
        sr += rr;
        si += ri;
        // tested every other term: at most one more, smaller, term is added
        if ((m & 1) == 0 && rr * rr + ri * ri <= 1.0e-30 * (sr * sr + si * si)) break;
    }
    const std::complex<double> e1 = -euler_gamma - std::log(z) + z * std::complex<double>(sr, si);
    return std::exp(z) * e1;
}

// exp(z) E1(z) = 1/(z + 1 - 1/(z + 3 - 4/(z + 5 - 9/(z + 7 - ...)))) by the modified Lentz
// method (Numerical Recipes, 2nd ed., section 6.3): on the right half-plane it converges in a
// few tens of levels and keeps full precision where the series cancels.
std::complex<double> e1_fraction_lentz(std::complex<double> z) {
    std::complex<double> b = z + 1.0;
    std::complex<double> c(1.0e300, 0.0);
    std::complex<double> d = reciprocal(b);
    std::complex<double> h = d;
    for (int i = 1; i <= 400; ++i) {
        const double a = -double(i) * double(i);
        b += 2.0;
        d = reciprocal(a * d + b);
        c = b + a * reciprocal(c);
        const std::complex<double> step = c * d;
        h *= step;
        if (std::norm(step - 1.0) <= 1.0e-32) break;
    }
    return h;
}

// exp(z) E1(z) ~ sum_k (-1)^k k! / z^(k+1) (A&S 5.1.51), summed to its smallest term; used
// only near the negative real axis beyond |z| = 50, where the error of the truncated
// series and the exponentially small term exp(z) missing from it are both below 1e-15.
std::complex<double> e1_asymptotic(std::complex<double> z) {
    const std::complex<double> inverse = reciprocal(z);
    std::complex<double> term = inverse, sum = inverse;
    double previous = std::norm(term);
    for (int k = 1; k < 200; ++k) {
        const std::complex<double> next = -term * inverse * double(k);
        const double size = std::norm(next);
        if (size >= previous) break;
        term = next;
        sum += term;
        previous = size;
        if (size <= 1.0e-34 * std::norm(sum)) break;
    }
    return sum;
}

}  // namespace

// The series loses about exp(|z| + Re z) of its relative precision to cancellation and the
// continued fraction converges at a rate set by Re sqrt(z), whose square is (|z| + Re z)/2:
// the fraction serves where |z| + Re z >= 10, the series below, with the asymptotic series
// for the far negative half-axis where the series would take too many terms. Relative error
// below 1e-13 over the plane. On the negative real axis the value above the cut is taken
// (the imaginary part -pi exp(z)).
std::complex<double> scaled_e1(std::complex<double> z) {
    const double a = std::sqrt(std::norm(z));  // no hypot: |z| stays far from overflow here
    if (a == 0.0) return {1.0e300, 0.0};
    if (a + z.real() >= 10.0) return e1_fraction_lentz(z);
    if (a < 50.0) return e1_series(z);
    return e1_asymptotic(z);
}

}  // namespace Profile_Internal

void Scaled_Exponential_Integral(std::complex<double>& result, const std::complex<double>& z) {
    result = scaled_e1(z);
}

}  // namespace LTMD_Profile_Functions
