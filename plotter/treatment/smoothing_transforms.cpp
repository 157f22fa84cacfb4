// The five-point and Fourier smoothing, and the transforms of power-of-two sizes (the
// library's, on FFTW in double precision).
#include "plotter/treatment/smoothing.hpp"
#include "plotter/treatment/treatment_part.hpp"

#include "library/maths/numerics_fft.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Plotter {
namespace {

bool Power_Of_Two(long long n) { return n >= 1 && (n & (n - 1)) == 0; }

// The work arrays of the smoothing grow once and are kept between calls, in the group's part.
std::vector<float>& Work() { return Treatment_Part().Smoothing_Work; }

}  // namespace

void Complex_FFT(std::span<float> data, int nn, int sign) {
    if (!Power_Of_Two(nn)) return;
    LTMD_Numerics::Complex_FFT(data, nn, sign);
}

void Real_FFT(std::span<float> data, int n, int sign) {
    if (n < 2 || !Power_Of_Two(n)) return;
    LTMD_Numerics::Real_FFT(data, n, sign > 0 ? 1 : -1);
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
