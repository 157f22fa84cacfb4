// Fourier low-pass filter of a real series, on the library's transforms (FFTW in double
// precision).
#include "refinement/cycle/fourier_filter.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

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

    LTMD_Numerics::With_Real_Transform(m, [&](LTMD_Numerics::Real_Transform& t) {
    std::copy_n(y.begin(), m, t.real);
    t.Forward();
    auto* s = t.spectrum;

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

    t.Inverse();
    for (int j = 0; j < m; ++j) y[std::size_t(j)] = float(0.5 * t.real[j]);
    });
}

}  // namespace Refinement_Cycle
