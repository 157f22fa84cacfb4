// The five-point and Fourier smoothing and the real and complex transforms, on FFTW in double
// precision.
#include "plotter/treatment/smoothing.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Plotter {
namespace {

// One FFTW plan with the buffers it was made for. Plans are made once per kind and size
// (FFTW_ESTIMATE, so planning never touches the data) and kept; the data are copied into their
// buffers. The plotter runs on one thread.
enum class Kind { Real_Forward, Real_Inverse, Complex_Plus, Complex_Minus };

struct Plan {
    Kind kind;
    int size;  // real length n, or number of complex values nn
    double* real = nullptr;
    fftw_complex* spectrum = nullptr;
    fftw_plan plan = nullptr;

    Plan(Kind k, int n) : kind(k), size(n) {
        const bool real_kind = k == Kind::Real_Forward || k == Kind::Real_Inverse;
        spectrum = fftw_alloc_complex(real_kind ? std::size_t(n / 2 + 1) : std::size_t(n));
        if (real_kind) real = fftw_alloc_real(std::size_t(n));
        switch (k) {
            case Kind::Real_Forward: plan = fftw_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE); break;
            case Kind::Real_Inverse: plan = fftw_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE); break;
            case Kind::Complex_Plus: plan = fftw_plan_dft_1d(n, spectrum, spectrum, FFTW_BACKWARD, FFTW_ESTIMATE); break;
            case Kind::Complex_Minus: plan = fftw_plan_dft_1d(n, spectrum, spectrum, FFTW_FORWARD, FFTW_ESTIMATE); break;
        }
    }
    ~Plan() {
        if (plan) fftw_destroy_plan(plan);
        fftw_free(real);
        fftw_free(spectrum);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;
};

std::vector<std::unique_ptr<Plan>>& Plans() {
    static std::vector<std::unique_ptr<Plan>> plans;
    return plans;
}

Plan& Plan_For(Kind kind, int size) {
    for (auto& p : Plans())
        if (p->kind == kind && p->size == size) return *p;
    Plans().push_back(std::make_unique<Plan>(kind, size));
    return *Plans().back();
}

bool Power_Of_Two(long long n) { return n >= 1 && (n & (n - 1)) == 0; }

// The work arrays of the smoothing grow once and are kept between calls.
std::vector<float>& Work() {
    static std::vector<float> work;
    return work;
}

}  // namespace

void Complex_FFT(std::span<float> data, int nn, int sign) {
    if (!Power_Of_Two(nn) || data.size() < std::size_t(2) * std::size_t(nn)) return;
    // FFTW's backward transform has the exponent sign +.
    Plan& p = Plan_For(sign > 0 ? Kind::Complex_Plus : Kind::Complex_Minus, nn);
    for (int k = 0; k < nn; ++k) {
        p.spectrum[k][0] = data[std::size_t(2 * k)];
        p.spectrum[k][1] = data[std::size_t(2 * k + 1)];
    }
    fftw_execute(p.plan);
    for (int k = 0; k < nn; ++k) {
        data[std::size_t(2 * k)] = float(p.spectrum[k][0]);
        data[std::size_t(2 * k + 1)] = float(p.spectrum[k][1]);
    }
}

void Real_FFT(std::span<float> data, int n, int sign) {
    if (n < 2 || !Power_Of_Two(n) || data.size() < std::size_t(n)) return;
    const int half = n / 2;
    if (sign > 0) {
        Plan& p = Plan_For(Kind::Real_Forward, n);
        std::copy_n(data.begin(), n, p.real);
        fftw_execute(p.plan);
        // FFTW's forward transform has the exponent sign -: the imaginary parts are negated.
        data[0] = float(p.spectrum[0][0]);
        data[1] = float(p.spectrum[half][0]);
        for (int k = 1; k < half; ++k) {
            data[std::size_t(2 * k)] = float(p.spectrum[k][0]);
            data[std::size_t(2 * k + 1)] = float(-p.spectrum[k][1]);
        }
    } else {
        Plan& p = Plan_For(Kind::Real_Inverse, n);
        p.spectrum[0][0] = data[0], p.spectrum[0][1] = 0.0;
        p.spectrum[half][0] = data[1], p.spectrum[half][1] = 0.0;
        for (int k = 1; k < half; ++k) {
            p.spectrum[k][0] = data[std::size_t(2 * k)];
            p.spectrum[k][1] = -double(data[std::size_t(2 * k + 1)]);
        }
        fftw_execute(p.plan);
        // FFTW's inverse gives n times the series, the packed convention n/2 times.
        for (int j = 0; j < n; ++j) data[std::size_t(j)] = float(0.5 * p.real[j]);
    }
}

void Smooth_Five_Point(Real_Section values) {
    const int n = values.extent;
    if (n < 5 || values.data == nullptr) return;
    std::vector<float>& v = Work();
    if (v.size() < std::size_t(n)) v.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = values[i];
    for (int l = 2; l < n - 2; ++l) {
        const std::size_t i = std::size_t(l);
        values[l] = (12.0f * (v[i - 1] + v[i + 1]) - 3.0f * v[i - 2] + 17.0f * v[i] - 3.0f * v[i + 2]) / 35.0f;
    }
}

long long Fourier_Work_Size(int n, float pts) {
    // A window below 0 or not a number counts as 0, so that the values always fit in the first
    // half of the work array.
    const float window = pts > 0.0f ? pts : 0.0f;
    const float target = 2.0f * float(std::max(n, 0)) + 2.0f * window;
    long long m = 2;
    if (double(target) > double(Max_Fourier_Work)) return 0;
    const long long nmin = static_cast<long long>(target);
    while (m < nmin) m *= 2;
    return m;
}

void Smooth_Fourier(Real_Section values, int n, float pts) {
    // A single value has no neighbour to take the end copies from: nothing is smoothed.
    if (values.data == nullptr || n < 2 || n > values.extent || !std::isfinite(pts)) return;
    const long long size = Fourier_Work_Size(n, pts);
    if (size == 0) return;
    const int m = int(size);
    const int half = m / 2;
    std::vector<float>& w = Work();
    if (w.size() < std::size_t(m)) w.resize(std::size_t(m));
    std::fill(w.begin(), w.begin() + m, 0.0f);
    for (int i = 0; i < n; ++i) w[std::size_t(i)] = values[i];
    const float c = (pts / float(m)) * (pts / float(m));
    const std::span<float> work(w.data(), std::size_t(m));
    Real_FFT(work, half, +1);
    w[0] /= float(half);
    // Once a factor has come out at 1e-8 or below every higher pair is cleared; the pairs
    // beyond the transform's own n/2 - 1 hold zeros.
    float f = 1.0f;
    for (int j = 1; j < half; ++j) {
        const std::size_t re = std::size_t(2 * j), im = re + 1;
        if (std::fabs(f) <= 1.0e-8f) {
            w[re] = w[im] = 0.0f;
            continue;
        }
        f = std::max(0.0f, (1.0f - float(j) * float(j) * c) / float(half));
        w[re] *= f;
        w[im] *= f;
    }
    w[1] *= std::max(0.0f, (1.0f - 0.25f * pts * pts) / float(half));
    Real_FFT(work, half, -1);
    // The inverse gives half/2 times the filtered series and the window divided by half: the
    // factor 2 brings the zero-frequency gain back to 1.
    for (int j = 1; j < n - 1; ++j) values[j] = 2.0f * w[std::size_t(j)];
    values[0] = values[1];
    values[n - 1] = values[n - 2];
}

}  // namespace Plotter
