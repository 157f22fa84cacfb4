// Direct discrete Fourier transforms in double precision and a direct form of the Fourier
// low-pass filter, written from the definitions, as the reference of the fast transforms.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace fourier_test {

using Complex = std::complex<double>;

// sum_j c_j exp(sign 2 pi i j k / n), the angle reduced modulo n so the table stays exact.
inline std::vector<Complex> Direct_DFT(const std::vector<Complex>& c, int sign) {
    const int n = int(c.size());
    std::vector<Complex> roots(static_cast<std::size_t>(n > 0 ? n : 1));
    for (int t = 0; t < n; ++t) roots[std::size_t(t)] = std::polar(1.0, double(sign) * 2.0 * M_PI * t / n);
    std::vector<Complex> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        Complex s = 0.0;
        for (int j = 0; j < n; ++j) s += c[std::size_t(j)] * roots[std::size_t((long(j) * k) % n)];
        out[std::size_t(k)] = s;
    }
    return out;
}

// The smallest power of two, at least 2, not below trunc(n + 2 pts) nor below n.
inline int Padded_Length(int n, float pts) {
    const double target = std::max(std::trunc(double(float(n) + 2.0f * pts)), double(n));
    int m = 2;
    while (m < target) m *= 2;
    return m;
}

// The low-pass filter on y(1..n) zero-padded to m values: window max(0, 1 - (k pts / m)^2) on
// the frequencies k = 1 .. m/2 - 1 (cleared from the frequency after the first whose weight
// over m/2 falls to 1e-8), max(0, 1 - pts^2 / 4) on m/2, 1 on k = 0. Returns the m smoothed values.
inline std::vector<double> Direct_Filter(const std::vector<double>& y, float pts) {
    const int n = int(y.size());
    const int m = Padded_Length(n, pts);
    const int mo2 = m / 2;
    std::vector<Complex> c(static_cast<std::size_t>(m), 0.0);
    for (int j = 0; j < n; ++j) c[std::size_t(j)] = y[std::size_t(j)];
    std::vector<Complex> g = Direct_DFT(c, +1);
    const double q = double(pts) / m;
    std::vector<double> w(static_cast<std::size_t>(mo2 + 1), 0.0);
    w[0] = 1.0;
    bool cleared = false;
    for (int k = 1; k < mo2; ++k) {
        if (cleared) break;
        w[std::size_t(k)] = std::max(0.0, 1.0 - q * q * k * k);
        cleared = w[std::size_t(k)] / mo2 <= 1.0e-8;
    }
    w[std::size_t(mo2)] = std::max(0.0, 1.0 - 0.25 * double(pts) * pts);
    // Synthesis from the Hermitian spectrum, with the sign opposite to the analysis.
    std::vector<Complex> full(static_cast<std::size_t>(m));
    for (int k = 0; k <= mo2; ++k) full[std::size_t(k)] = w[std::size_t(k)] * g[std::size_t(k)];
    for (int k = mo2 + 1; k < m; ++k) full[std::size_t(k)] = std::conj(full[std::size_t(m - k)]);
    std::vector<Complex> x = Direct_DFT(full, -1);
    std::vector<double> out(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) out[std::size_t(j)] = x[std::size_t(j)].real() / m;
    return out;
}

}  // namespace fourier_test
