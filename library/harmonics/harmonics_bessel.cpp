// Spherical Bessel functions by backward recurrence, and the Bessel transform of Slater-type
// radial functions.
#include "library/harmonics/harmonics.hpp"

#include <algorithm>
#include <cmath>

namespace LTMD_Spherical_Harmonics {

namespace {

// Secant iteration on the order n for Bessel_Order_Magnitude(n, a) = target, from n0 and
// n0 + 5 (Zhang and Jin, Computation of Special Functions, 1996, MSTA1/MSTA2).
int Secant_Order(double a, int n0, double target) {
    // f is the gap between the estimated exponent at n and the target, so its zero is the wanted
    // order. n0 must be positive, because Bessel_Order_Magnitude divides by n and takes its
    // logarithm.
    double f0 = Bessel_Order_Magnitude(n0, a) - target;
    int n1 = n0 + 5;
    double f1 = Bessel_Order_Magnitude(n1, a) - target;
    int nn = n1;
    for (int it = 0; it < 20; ++it) {
        // Secant step n1 - f1 (n1 - n0) / (f1 - f0), divided through by f1 and cut to a whole
        // order. The search ends when the cut value repeats n1, or after 20 steps.
        nn = static_cast<int>(n1 - (n1 - n0) / (1.0 - f0 / f1));
        const double f = Bessel_Order_Magnitude(nn, a) - target;
        if (nn == n1) break;
        n0 = n1;
        f0 = f1;
        n1 = nn;
        f1 = f;
    }
    return nn;
}

}  // namespace

// A result d means |J_n(x)| is about 10^-d, so it grows as the function shrinks: n = 10, x = 1
// gives 0.90 + 8.66 = 9.56, for a J of about 2.6e-10.
double Bessel_Order_Magnitude(int n, double x) {
    return 0.5 * std::log10(6.28 * n) - n * std::log10(1.36 * x / n);
}

int Start_Order_For_Magnitude(double x, int mp) {
    const double a = std::fabs(x);
    return Secant_Order(a, static_cast<int>(1.1 * a) + 1, mp);
}

int Start_Order_For_Precision(double x, int n, int mp) {
    const double a = std::fabs(x);
    const double half = 0.5 * mp;
    const double e = Bessel_Order_Magnitude(n, a);
    // J_n is not yet small here, so the start is the order where the function has dropped to
    // 10^-mp. Otherwise the target lies half of mp decades below J_n itself: mp = 15 and e = 20
    // aim at 27.5. The 10 added orders are a margin.
    if (e <= half) return Secant_Order(a, static_cast<int>(1.1 * a) + 1, mp) + 10;
    return Secant_Order(a, n, half + e) + 10;
}

void Spherical_Bessel_Functions(int n, double x, int& highest, std::vector<double>& j, std::vector<double>& dj) {
    n = std::max(n, 0);
    j.assign(static_cast<std::size_t>(n) + 1, 0.0);
    dj.assign(static_cast<std::size_t>(n) + 1, 0.0);
    highest = n;
    // The limits at the origin are set directly, since the formulas below divide by x.
    if (std::fabs(x) <= 1.0e-30) {
        j[0] = 1.0;
        if (n >= 1) dj[1] = 1.0 / 3.0;
        return;
    }
    j[0] = std::sin(x) / x;
    dj[0] = (std::cos(x) - std::sin(x) / x) / x;
    if (n < 1) return;
    j[1] = (j[0] - std::cos(x)) / x;
    if (n >= 2) {
        // The recurrence overwrites j[0] and j[1] with unscaled values, so the direct ones are
        // kept for the scaling.
        const double direct0 = j[0], direct1 = j[1];
        int m = Start_Order_For_Magnitude(x, 200);
        if (m < n) highest = m;
        else m = Start_Order_For_Precision(x, n, 15);
        // The recurrence is linear, so the tiny seed only puts a common factor on all orders.
        // Going downwards keeps rounding errors from swamping the small high orders.
        double f = 0.0, f0 = 0.0, f1 = 1.0e-100;
        for (int k = m; k >= 0; --k) {
            f = (2.0 * k + 3.0) * f1 / x - f0;
            if (k <= highest) j[static_cast<std::size_t>(k)] = f;
            f0 = f1;
            f1 = f;
        }
        // Scale by whichever directly computed value is the larger.
        const double scale = std::fabs(direct0) > std::fabs(direct1) ? direct0 / f : direct1 / f0;
        for (int k = 0; k <= highest; ++k) j[static_cast<std::size_t>(k)] *= scale;
    }
    // Uses j_k' = j_(k-1) - (k + 1) j_k / x, so it must follow the scaling.
    for (int k = 1; k <= highest; ++k)
        dj[static_cast<std::size_t>(k)] = j[static_cast<std::size_t>(k - 1)] - (k + 1.0) * j[static_cast<std::size_t>(k)] / x;
}

float Slater_Bessel_Transform(int N, int L, float zeta, float k) {
    if (N < -1 || L < 0 || L > N + 1) return 0.0f;
    const float g = k * k + zeta * zeta;
    float factorial = 1.0f;
    for (int i = 2; i <= L; ++i) factorial *= static_cast<float>(i);
    // With a = L! (2k/g)^L the integral is a/g for N = L - 1. The loop below raises N by one per
    // pass from the two lowest cases: L = 0, k = 0 gives 1/zeta^2, 2/zeta^3, then 6/zeta^4.
    const float a = factorial * std::pow(2.0f * k / g, static_cast<float>(L));
    float before = a / g;                                              // I(L - 1)
    if (N == L - 1) return before;
    float current = 2.0f * zeta * static_cast<float>(L + 1) * a / (g * g);  // I(L)
    for (int n = L + 1; n <= N; ++n) {
        const float next = (2.0f * zeta * static_cast<float>(n + 1) * current -
                            static_cast<float>((n + L + 1) * (n - L)) * before) / g;
        before = current;
        current = next;
    }
    return current;
}

}  // namespace LTMD_Spherical_Harmonics
