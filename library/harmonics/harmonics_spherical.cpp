// Associated Legendre functions, real spherical harmonics and their density normalisation.
#include "library/harmonics/harmonics.hpp"

#include <cmath>
#include <vector>

#include "library/maths/error_pair.hpp"

namespace LTMD_Spherical_Harmonics {

namespace {

constexpr float Sqrt_Pi = 1.7724539f;
constexpr double Degree = 0.017453292519943295;

// Normalisation of y_lm: sqrt((2l+1)/(4 pi)) for m = 0, sqrt((2l+1) (l-m)!/(2 pi (l+m)!)) for
// m > 0, the factorial ratio in double precision by successive division.
float Normalisation(int l, int m) {
    if (m == 0) return std::sqrt(static_cast<float>(2 * l + 1)) / (2.0f * Sqrt_Pi);
    double ratio = 1.0;
    for (int i = l - m + 1; i <= l + m; ++i) ratio /= static_cast<double>(i);
    // The ratio falls below the single-precision range from l + m of about 34 on (1/40! for
    // l = m = 20): the root is taken before the value is rounded to single.
    return static_cast<float>(std::sqrt(2.0 * (2 * l + 1) * ratio) / (2.0 * double(Sqrt_Pi)));
}

// The recurrence of Associated_Legendre in either precision.
template <class T>
T Legendre(int l, int m, T x) {
    if (m < 0 || m > l || std::fabs(x) > T(1)) return T(0);
    T pmm = T(1);
    const T root = std::sqrt((T(1) - x) * (T(1) + x));
    for (int i = 1; i <= m; ++i) pmm *= -T(2 * i - 1) * root;
    if (l == m) return pmm;
    T pm1 = x * T(2 * m + 1) * pmm;
    for (int lp = m + 2; lp <= l; ++lp) {
        const T next = (x * T(2 * lp - 1) * pm1 - T(lp + m - 1) * pmm) / T(lp - m);
        pmm = pm1;
        pm1 = next;
    }
    return pm1;
}

// The n-point Gauss-Legendre rule on [-1, 1] by Newton's iteration on P_n (Numerical Recipes
// gauleg), for the normalisation integrals.
template <int n>
struct Gauss_Rule {
    std::array<double, n> x{}, w{};
    Gauss_Rule() {
        for (int i = 0; i < (n + 1) / 2; ++i) {
            double z = std::cos(3.141592653589793 * (i + 0.75) / (n + 0.5)), dp = 0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1, p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1);
                const double step = p1 / dp;
                z -= step;
                if (std::fabs(step) < 1e-16) break;
            }
            x[i] = -z;
            x[n - 1 - i] = z;
            w[i] = w[n - 1 - i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

// Integral over theta in [0, pi] of |P_l^m(cos theta)| sin theta: the integrand is smooth in
// theta, so it is integrated exactly enough between its sign changes (located by sampling and
// bisection) with a 24-point rule on each segment.
double Absolute_Legendre_Integral(int l, int m) {
    static const Gauss_Rule<24> rule;
    constexpr double pi = 3.141592653589793;
    auto f = [&](double t) { return Legendre<double>(l, m, std::cos(t)) * std::sin(t); };
    std::vector<double> limits{0.0};
    constexpr int samples = 4000;
    // P_l^m(cos theta) changes sign at its l - m roots inside (0, pi).
    auto g = [&](double t) { return Legendre<double>(l, m, std::cos(t)); };
    for (int s = 0; s < samples; ++s) {
        double a = pi * s / samples, b = pi * (s + 1) / samples;
        double ga = g(a);
        if ((ga < 0) == (g(b) < 0)) continue;
        for (int it = 0; it < 200 && b - a > 1e-16; ++it) {
            const double c = 0.5 * (a + b), gc = g(c);
            if ((gc < 0) == (ga < 0)) a = c, ga = gc;
            else b = c;
        }
        limits.push_back(0.5 * (a + b));
    }
    limits.push_back(pi);
    double total = 0;
    for (std::size_t i = 0; i + 1 < limits.size(); ++i) {
        const double mid = 0.5 * (limits[i] + limits[i + 1]), half = 0.5 * (limits[i + 1] - limits[i]);
        double segment = 0;
        for (int k = 0; k < 24; ++k) segment += rule.w[k] * f(mid + half * rule.x[k]);
        total += std::fabs(segment * half);
    }
    return total;
}

Density_Table Compute_Density_Table() {
    constexpr double pi = 3.141592653589793;
    Density_Table table{};
    for (int l = 0; l <= 10; ++l) {
        for (int m = 0; m <= l; ++m) {
            double c = m == 0 ? std::sqrt((2 * l + 1) / (4 * pi)) : 0.0;
            if (m > 0) {
                double ratio = 1.0;
                for (int i = l - m + 1; i <= l + m; ++i) ratio /= i;
                c = std::sqrt((2 * l + 1) * ratio / (2 * pi));
            }
            // The integral over phi of |cos m phi| (or |sin m phi|) is 4 for m > 0, 2 pi for m = 0.
            const double azimuth = m == 0 ? 2 * pi : 4.0;
            const double absolute = c * azimuth * Absolute_Legendre_Integral(l, m);
            const double target = l == 0 ? 1.0 : 2.0;
            table[0][m][l] = target / absolute;
            if (m > 0) table[1][m][l] = target / absolute;
        }
    }
    return table;
}

}  // namespace

void Clear_Harmonics_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Harmonics_Error, Harmonics_Error_Message); }

const Density_Table& Density_Normalisation_Table() {
    static const Density_Table table = Compute_Density_Table();
    return table;
}

float Associated_Legendre(int l, int m, float x) { return Legendre<float>(l, m, x); }

float Real_Spherical_Harmonic(int l, int m, int type, const LTMD::Vec3<float>& u) {
    if (l == 0 && m == 0) return 0.28209478f;
    if (m < 0 || m > l) return 0.0f;
    LTMD::Vec3<float> v = u;
    const float length2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (std::fabs(length2 - 1.0f) > 2.0e-5f) {
        if (length2 <= 1.0e-5f) return 0.0f;
        const float length = std::sqrt(length2);
        for (float& c : v) c /= length;
    }
    // At the poles the azimuth is taken as 0.
    float phi = std::atan2(v[1], v[0]);
    if (std::fabs(v[2] - 1.0f) < 1.0e-5f || std::fabs(v[2] + 1.0f) < 1.0e-5f) phi = 0.0f;
    const float mphi = static_cast<float>(m) * phi;
    const float t = type >= 1 ? std::cos(mphi) : std::sin(mphi);
    return t * Associated_Legendre(l, m, v[2]) * Normalisation(l, m);
}

float Real_Spherical_Harmonic_Angles(int l, int m, int type, float theta, float phi) {
    if (m < 0 || m > l) return 0.0f;
    const float x = static_cast<float>(std::cos(double(theta) * Degree));
    const double mphi = static_cast<double>(m) * double(phi) * Degree;
    const float t = static_cast<float>(type >= 1 ? std::cos(mphi) : std::sin(mphi));
    return t * Associated_Legendre(l, m, x) * Normalisation(l, m);
}

float Scaled_Spherical_Harmonic(int l, int m, int type, const LTMD::Vec3<float>& u) {
    if (l < 0 || m < 0 || l > 10 || m > 10 || m > l) return 0.0f;
    const double factor = Density_Normalisation_Table()[type >= 1 ? 0 : 1][m][l];
    return static_cast<float>(Real_Spherical_Harmonic(l, m, type, u) * factor);
}

}  // namespace LTMD_Spherical_Harmonics
