// Fourier low-pass filter and the real and complex transforms, on FFTW in double precision.
#include "refinement/cycle/fourier_filter.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

// One FFTW plan with the buffers it was made for. FFTW's planner is not reentrant and plans are
// worth keeping: each kind and size is planned once (FFTW_ESTIMATE, so planning never touches
// the data) and reused through copies into its own buffers.
enum class Kind { Real_Forward, Real_Inverse, Complex_Plus, Complex_Minus };

struct Plan {
    Kind kind;
    int size;  // real length n, or number of complex values nn
    double* real = nullptr;
    fftw_complex* spectrum = nullptr;
    fftw_plan plan = nullptr;

    Plan(Kind k, int n) : kind(k), size(n) {
        const bool real_kind = k == Kind::Real_Forward || k == Kind::Real_Inverse;
        const std::size_t complex_count = real_kind ? std::size_t(n / 2 + 1) : std::size_t(n);
        spectrum = fftw_alloc_complex(complex_count);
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

std::mutex Plan_Mutex;
std::vector<std::unique_ptr<Plan>> Plans;

// The plan of a kind and size; the caller holds Plan_Mutex for as long as it uses the buffers.
Plan& Plan_For(Kind kind, int size) {
    for (auto& p : Plans)
        if (p->kind == kind && p->size == size) return *p;
    Plans.push_back(std::make_unique<Plan>(kind, size));
    return *Plans.back();
}

// FFTW's forward transform has the exponent sign -; the packed spectrum of these routines has
// the sign +, so its imaginary parts are FFTW's negated.
void Pack_Spectrum(const fftw_complex* s, int n, std::span<float> out) {
    out[0] = float(s[0][0]);
    out[1] = float(s[n / 2][0]);
    for (int k = 1; k < n / 2; ++k) {
        out[std::size_t(2 * k)] = float(s[k][0]);
        out[std::size_t(2 * k + 1)] = float(-s[k][1]);
    }
}

void Unpack_Spectrum(std::span<const float> in, int n, fftw_complex* s) {
    s[0][0] = in[0], s[0][1] = 0.0;
    s[n / 2][0] = in[1], s[n / 2][1] = 0.0;
    for (int k = 1; k < n / 2; ++k) {
        s[k][0] = in[std::size_t(2 * k)];
        s[k][1] = -double(in[std::size_t(2 * k + 1)]);
    }
}

// The number of values of the padded transform: the smallest power of two, at least 2, not
// below trunc(n + 2 pts) (formed in single precision) and not below n, so that no value of the
// series is left outside the transform whatever the window. 0 when it cannot be represented.
long long Padded_Size(int n, float pts) {
    const float target = float(n) + 2.0f * pts;
    long long m = 2;
    const double limit = std::isnan(target) ? double(n) : std::max(std::trunc(double(target)), double(n));
    while (double(m) < limit) {
        if (m > (1LL << 40)) return 0;
        m *= 2;
    }
    return m;
}

}  // namespace

void Complex_FFT(std::span<float> data, int nn, int isign) {
    if (nn < 1 || data.size() < std::size_t(2) * std::size_t(nn)) return;
    std::lock_guard lock(Plan_Mutex);
    Plan& p = Plan_For(isign > 0 ? Kind::Complex_Plus : Kind::Complex_Minus, nn);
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

void Real_FFT(std::span<float> data, int n, int isign) {
    if (n < 2 || n % 2 != 0 || data.size() < std::size_t(n)) return;
    std::lock_guard lock(Plan_Mutex);
    if (isign == 1) {
        Plan& p = Plan_For(Kind::Real_Forward, n);
        std::copy_n(data.begin(), n, p.real);
        fftw_execute(p.plan);
        Pack_Spectrum(p.spectrum, n, data);
    } else {
        // FFTW's inverse gives n times the series; the convention here is n/2 times.
        Plan& p = Plan_For(Kind::Real_Inverse, n);
        Unpack_Spectrum(data, n, p.spectrum);
        fftw_execute(p.plan);
        for (int j = 0; j < n; ++j) data[std::size_t(j)] = float(0.5 * p.real[j]);
    }
}

void Fourier_Filter(std::span<float> y, int n, float pts, int /*unused*/, int nmax) {
    if (n < 0) n = 0;
    const long long padded = Padded_Size(n, pts);
    if (padded == 0 || padded > nmax || std::size_t(padded) > y.size()) {
        Refinement_Model::Show_Stop_Warning("=> Too many points for Fourier filtering!", 1);
        return;
    }
    const int m = int(padded);
    const int mo2 = m / 2;
    std::fill(y.begin() + n, y.begin() + m, 0.0f);

    std::lock_guard lock(Plan_Mutex);
    Plan& forward = Plan_For(Kind::Real_Forward, m);
    Plan& inverse = Plan_For(Kind::Real_Inverse, m);
    std::copy_n(y.begin(), m, forward.real);
    fftw_execute(forward.plan);
    fftw_complex* s = forward.spectrum;

    // The window on the packed spectrum, with the divisor m/2 that the inverse's factor m/2 takes
    // back out; once a factor has fallen to 1e-8 or below every higher frequency is cleared.
    const float cnst = (pts / float(m)) * (pts / float(m));
    const double zero_factor = 1.0 / double(float(mo2));
    s[0][0] *= zero_factor, s[0][1] *= zero_factor;
    float factor = 1.0f;
    for (int k = 1; k < mo2; ++k) {
        if (std::fabs(factor) <= 1.0e-8f) {
            s[k][0] = s[k][1] = 0.0;
            continue;
        }
        factor = std::max(0.0f, (1.0f - cnst * float(k) * float(k)) / float(mo2));
        s[k][0] *= double(factor), s[k][1] *= double(factor);
    }
    const double highest = std::max(0.0f, (1.0f - 0.25f * pts * pts) / float(mo2));
    s[mo2][0] *= highest, s[mo2][1] *= highest;

    std::copy_n(&s[0][0], 2 * (mo2 + 1), &inverse.spectrum[0][0]);
    fftw_execute(inverse.plan);
    for (int j = 0; j < m; ++j) y[std::size_t(j)] = float(0.5 * inverse.real[j]);
}

}  // namespace Refinement_Cycle
