// Fast Fourier transforms of single-precision series, run in double precision on FFTW.
//
// Conventions (arrays of single-precision reals, element 1 at index 0):
// - Complex_FFT(data, nn, isign): data holds nn complex values as (real, imaginary) pairs and
//   becomes sum_j c_j exp(isign 2 pi i j k / nn), k = 0 .. nn-1; no normalisation. isign > 0
//   gives the exponent sign +, any other value the sign -.
// - Real_FFT(data, n, 1): the n real values become the packed spectrum of the transform
//   with the exponent sign +, G_k = sum_j x_j exp(2 pi i j k / n): element 1 holds G_0,
//   element 2 G_(n/2) (both real), elements 2k+1 and 2k+2 the real and imaginary parts of G_k
//   for k = 1 .. n/2-1. Any other isign is the inverse: a packed spectrum becomes the real
//   series times n/2 (forward then inverse returns n/2 times the data).
// The results are rounded to single precision once. A real transform needs n even and at least
// 2, a complex one nn at least 1, and the array must hold n (2 nn) reals; otherwise the data are
// left unchanged. Plans are made once per kind and size (FFTW_ESTIMATE, so planning never
// touches the data) and kept; the transforms may be called from several threads.
#pragma once

#include <mutex>
#include <span>

namespace LTMD_Numerics {

void Complex_FFT(std::span<float> data, int nn, int isign);
void Real_FFT(std::span<float> data, int n, int isign);

// The double-precision buffers of the real transforms of one size n (even, at least 2), for a
// filter that works on the unpacked spectrum: Forward takes real[0..n-1] to spectrum[0..n/2]
// (FFTW's sign -, unscaled), Inverse takes spectrum[0..n/2] back to real (n times the series)
// and overwrites the spectrum.
struct Real_Transform {
    int n = 0;
    double* real = nullptr;
    double (*spectrum)[2] = nullptr;
    void* forward_plan = nullptr;
    void* inverse_plan = nullptr;
    void Forward();
    void Inverse();
};
// The lock of every transform's buffers, and the buffers of size n (made on first use) for a
// caller that holds it.
std::unique_lock<std::mutex> Lock_Transforms();
Real_Transform& Real_Transform_Of(int n);

// Runs work(Real_Transform&) with the buffers of size n (even, at least 2; any other n runs
// nothing) while no other thread uses them.
template <class Work>
void With_Real_Transform(int n, Work&& work) {
    if (n < 2 || n % 2 != 0) return;
    const std::unique_lock<std::mutex> lock = Lock_Transforms();
    work(Real_Transform_Of(n));
}

}  // namespace LTMD_Numerics
