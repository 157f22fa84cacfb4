// Fast Fourier transforms on FFTW in double precision, with one kept plan per kind and size.
#include "library/maths/numerics_fft.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace LTMD_Numerics {
namespace {

// The buffers of one complex size, with its two plans (in place).
struct Complex_Plans {
    int size = 0;
    fftw_complex* data = nullptr;
    fftw_plan plus = nullptr;   // FFTW's backward transform has the exponent sign +
    fftw_plan minus = nullptr;

    // Both plans are bound to data's address, so the buffer is allocated first and stays in place
    // as long as they do.
    explicit Complex_Plans(int nn) : size(nn) {
        data = fftw_alloc_complex(std::size_t(nn));
        plus = fftw_plan_dft_1d(nn, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
        minus = fftw_plan_dft_1d(nn, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    ~Complex_Plans() {
        fftw_destroy_plan(plus);
        fftw_destroy_plan(minus);
        fftw_free(data);
    }
    // A copy would hold the same plans and buffer, and both destructors would release them.
    Complex_Plans(const Complex_Plans&) = delete;
    Complex_Plans& operator=(const Complex_Plans&) = delete;
};

// Owns the buffers and plans that Real_Transform merely points to; callers receive t by reference
// and release nothing.
struct Real_Plans {
    Real_Transform t;

    explicit Real_Plans(int n) {
        t.n = n;
        t.real = fftw_alloc_real(std::size_t(n));
        // Real input has a conjugate-symmetric spectrum, so bins 0..n/2 suffice: n = 8 needs 5.
        fftw_complex* spectrum = fftw_alloc_complex(std::size_t(n / 2 + 1));
        t.spectrum = spectrum;
        t.forward_plan = fftw_plan_dft_r2c_1d(n, t.real, spectrum, FFTW_ESTIMATE);
        t.inverse_plan = fftw_plan_dft_c2r_1d(n, spectrum, t.real, FFTW_ESTIMATE);
    }
    ~Real_Plans() {
        // The header holds the plans as void* and so needs no fftw3.h; they regain their type
        // here.
        fftw_destroy_plan(static_cast<fftw_plan>(t.forward_plan));
        fftw_destroy_plan(static_cast<fftw_plan>(t.inverse_plan));
        fftw_free(t.real);
        fftw_free(t.spectrum);
    }
    Real_Plans(const Real_Plans&) = delete;
    Real_Plans& operator=(const Real_Plans&) = delete;
};

// FFTW's planner is not reentrant and the buffers are shared: one lock for both.
std::mutex Plan_Mutex;
// Entries are held by pointer, so a reference handed out earlier stays valid when the vector
// grows. Nothing is removed before program exit.
std::vector<std::unique_ptr<Complex_Plans>> Complex_Cache;
std::vector<std::unique_ptr<Real_Plans>> Real_Cache;

// Linear search by size, planning on a miss. The caller must hold Plan_Mutex, since this may both
// plan and extend the cache.
Complex_Plans& Complex_For(int nn) {
    for (auto& p : Complex_Cache)
        if (p->size == nn) return *p;
    Complex_Cache.push_back(std::make_unique<Complex_Plans>(nn));
    return *Complex_Cache.back();
}

Real_Transform& Real_For(int n) {
    for (auto& p : Real_Cache)
        if (p->t.n == n) return p->t;
    Real_Cache.push_back(std::make_unique<Real_Plans>(n));
    return Real_Cache.back()->t;
}

}  // namespace

void Real_Transform::Forward() { fftw_execute(static_cast<fftw_plan>(forward_plan)); }
void Real_Transform::Inverse() { fftw_execute(static_cast<fftw_plan>(inverse_plan)); }

// The lock moves to the caller and lasts as long as the returned object. The mutex is not
// recursive: work run by With_Real_Transform must not call Complex_FFT or Real_FFT.
std::unique_lock<std::mutex> Lock_Transforms() { return std::unique_lock<std::mutex>(Plan_Mutex); }
Real_Transform& Real_Transform_Of(int n) { return Real_For(n); }

void Complex_FFT(std::span<float> data, int nn, int isign) {
    if (nn < 1 || data.size() < std::size_t(2) * std::size_t(nn)) return;
    std::lock_guard lock(Plan_Mutex);
    Complex_Plans& p = Complex_For(nn);
    for (int k = 0; k < nn; ++k) {
        p.data[k][0] = data[std::size_t(2 * k)];
        p.data[k][1] = data[std::size_t(2 * k + 1)];
    }
    fftw_execute(isign > 0 ? p.plus : p.minus);
    for (int k = 0; k < nn; ++k) {
        data[std::size_t(2 * k)] = float(p.data[k][0]);
        data[std::size_t(2 * k + 1)] = float(p.data[k][1]);
    }
}

// Example with n = 4: 1, 2, 3, 4 packs to 10, -2, -2, -2 (G_0, G_2, then G_1 = -2 - 2i). The
// inverse of that starts with 0.5 * (10 - 2 - 4) = 2, which is n/2 times the first value.
void Real_FFT(std::span<float> data, int n, int isign) {
    if (n < 2 || n % 2 != 0 || data.size() < std::size_t(n)) return;
    With_Real_Transform(n, [&](Real_Transform& t) {
        const int half = n / 2;
        if (isign == 1) {
            std::copy_n(data.begin(), n, t.real);
            t.Forward();
            // FFTW's forward transform has the exponent sign -: the packed spectrum's imaginary
            // parts are FFTW's negated.
            data[0] = float(t.spectrum[0][0]);
            // G_(n/2) is real, so it fits in the slot that the zero imaginary part of G_0 leaves
            // free.
            data[1] = float(t.spectrum[half][0]);
            for (int k = 1; k < half; ++k) {
                data[std::size_t(2 * k)] = float(t.spectrum[k][0]);
                data[std::size_t(2 * k + 1)] = float(-t.spectrum[k][1]);
            }
        } else {
            // The kept buffer still holds values from an earlier call, so the two imaginary parts
            // absent from the packed form are set to zero explicitly.
            t.spectrum[0][0] = data[0], t.spectrum[0][1] = 0.0;
            t.spectrum[half][0] = data[1], t.spectrum[half][1] = 0.0;
            for (int k = 1; k < half; ++k) {
                t.spectrum[k][0] = data[std::size_t(2 * k)];
                // Undoes the sign change of the forward branch, giving back the bins FFTW's own
                // forward transform produced.
                t.spectrum[k][1] = -double(data[std::size_t(2 * k + 1)]);
            }
            t.Inverse();
            // FFTW's inverse gives n times the series; the packed convention is n/2 times.
            for (int j = 0; j < n; ++j) data[std::size_t(j)] = float(0.5 * t.real[j]);
        }
    });
}

}  // namespace LTMD_Numerics
