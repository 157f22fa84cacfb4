// Fourier low-pass filter of a real series and the fast Fourier transforms it rests on.
//
// Conventions (arrays of single-precision reals, element 1 at index 0):
// - Complex_FFT(data, nn, isign): data holds nn complex values as (real, imaginary) pairs and
//   becomes sum_j c_j exp(isign 2 pi i j k / nn), k = 0 .. nn-1; no normalisation. isign > 0
//   gives the exponent sign +, any other value the sign -.
// - Real_FFT(data, n, 1): the n real values become the packed spectrum of the transform with
//   the exponent sign +, G_k = sum_j x_j exp(2 pi i j k / n): element 1 holds G_0, element 2
//   G_(n/2) (both real), elements 2k+1 and 2k+2 the real and imaginary parts of G_k for
//   k = 1 .. n/2-1. Any other isign is the inverse: a packed spectrum becomes the real series
//   times n/2 (forward then inverse returns n/2 times the data).
// The transforms run in double precision on FFTW; the results are rounded to single
// precision once. n (nn) is meant to be a power of two; a real transform needs n even and at
// least 2, and the array must hold n (2 nn) reals, otherwise the data are left unchanged.
#pragma once

#include <span>

namespace Refinement_Cycle {

void Complex_FFT(std::span<float> data, int nn, int isign);
void Real_FFT(std::span<float> data, int n, int isign);

// Smooths y(1..n) in place: the series is zero-padded to m values, m the smallest power of two
// (at least 2) not below trunc(n + 2 pts) and not below n, transformed, weighted by the window
// max(0, 1 - (k pts / m)^2) on the frequencies k = 0 .. m/2 and transformed back; y(n+1..m)
// then hold the smoothed continuation of the padding. pts is the filter width in points; the
// fourth argument is not used. When m exceeds nmax (or the room y has) the program stops with
// "=> Too many points for Fourier filtering!" and nothing is filtered.
void Fourier_Filter(std::span<float> y, int n, float pts, int unused, int nmax);

}  // namespace Refinement_Cycle
