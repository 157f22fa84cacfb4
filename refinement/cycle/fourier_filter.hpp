// Fourier low-pass filter of a real series and the fast Fourier transforms it rests on.
//
// The transforms are the library's (library/maths/numerics_fft.hpp), under their names here.
#pragma once

#include <span>

#include "library/maths/numerics_fft.hpp"

namespace Refinement_Cycle {

using LTMD_Numerics::Complex_FFT;
using LTMD_Numerics::Real_FFT;

// Smooths y(1..n) in place: the series is zero-padded to m values, m the smallest power of two
// (at least 2) not below trunc(n + 2 pts) and not below n, transformed, weighted by the window
// max(0, 1 - (k pts / m)^2) on the frequencies k = 0 .. m/2 and transformed back; y(n+1..m)
// then hold the smoothed continuation of the padding. pts is the filter width in points; the
// fourth argument is not used. When m exceeds nmax (or the room y has) the program stops with
// "=> Too many points for Fourier filtering!" and nothing is filtered.
void Fourier_Filter(std::span<float> y, int n, float pts, int unused, int nmax);

}  // namespace Refinement_Cycle
