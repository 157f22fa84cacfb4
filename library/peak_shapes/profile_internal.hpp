// Helpers shared by the peak-shape sources: erfc kernels and the scaled exponential integral.
#pragma once

#include <cmath>
#include <complex>

namespace LTMD_Profile_Functions::Profile_Internal {

inline constexpr double euler_gamma = 0.5772156649015328;
inline constexpr double pi = 3.141592653589793;
inline constexpr double sqrt_pi = 1.7724538509055159;
inline constexpr double two_over_pi = 0.6366197723675814;
inline constexpr double one_over_pi = 0.3183098861837907;
// sigma^2 = c H^2 turns a Gaussian FWHM into its variance: c = 1 / (8 ln 2).
inline constexpr double fwhm_to_variance = 0.18033688011112042;

// 2/sqrt(pi) as the single-precision time-of-flight profiles take it in erfc'(y) = -(2/sqrt(pi)) exp(-y^2).
inline constexpr double nr_two_over_sqrt_pi = 1.128379167096;

// The exponent of the Numerical Recipes erfc approximation (Chebyshev fit, fractional error
// below 1.2e-7): for z >= 0 and t = 1 / (1 + z/2), erfc(z) = t exp(-z^2 + nr_erfc_exponent(t)).
inline double nr_erfc_exponent(double t) {
    return -1.26551223 +
           t * (1.00002368 +
                t * (0.37409196 +
                     t * (0.09678418 +
                          t * (-0.18628806 +
                               t * (0.27886807 + t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 + t * 0.17087277))))))));
}

// exp(z) E1(z) by the series below |z| = 10 (20 on the left half-plane) and the continued
// fraction above.
std::complex<double> scaled_e1(std::complex<double> z);

}  // namespace LTMD_Profile_Functions::Profile_Internal
