// Discrete deviates (Poisson, binomial, negative binomial), permutations, ln Gamma and the
// binomial probability.
#include "library/random/random_generators.hpp"
#include "library/random/random_internal.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTMD_Random_Generators {

using detail::Draw_Positive;
using detail::Set_Error;

namespace {

float Draw() { return Uniform_Random_Draw(); }

// x to the nearest integer, halves away from zero. A count is a 4-byte integer: beyond its range
// the count stops at the largest (or lowest) one instead of wrapping round; no value gives 0.
int Nearest(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.5) return std::numeric_limits<int>::max();
    if (x <= -2147483648.5) return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(x));
}

// Product of draws until it falls below exp(-m).
int Product_Count(float limit) {
    float p = Draw();
    int count = 0;
    while (p >= limit) {
        p *= Draw();
        ++count;
    }
    return count;
}

// (sqrt(m) + N/2)^2 - 0.33 to the nearest integer: the root-transformed normal approximation.
int Root_Transform_Count(float m, float n) {
    const float root = static_cast<float>(std::sqrt(double(m)) + double(n) / 2.0);
    return Nearest(root * root - 0.33f);
}

struct Binomial_Inversion_Setup {
    int mode = 0;
    float p_mode = 0, ratio = 0;
};
thread_local Binomial_Inversion_Setup inversion_kept;

struct Btpe_Setup {
    float q = 0, s = 0, fm = 0, xm = 0, xl = 0, xr = 0, c = 0, laml = 0, lamr = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    float npq = 0, f0 = 0;  // f0 = (1 - q)^n for the inversion branch
    int m = 0;
    bool btpe = false;
};
thread_local Btpe_Setup btpe_kept;

void Btpe_Setup_For(int n, float q) {
    Btpe_Setup& k = btpe_kept;
    k.q = q;
    const float r = 1.0f - q;
    const float nf = static_cast<float>(n);
    k.btpe = nf * q > 30.0f;
    if (!k.btpe) {
        k.f0 = std::pow(r, nf);
        return;
    }
    // Set-up of BTPE: Kachitvichyanukul and Schmeiser, Comm. ACM 31 (1988) 216.
    k.npq = nf * q * r;
    k.fm = nf * q + q;
    k.m = static_cast<int>(k.fm);
    k.p1 = std::floor(2.195f * std::sqrt(k.npq) - 4.6f * r) + 0.5f;
    k.xm = static_cast<float>(k.m) + 0.5f;
    k.xl = k.xm - k.p1;
    k.xr = k.xm + k.p1;
    k.c = 0.134f + 20.5f / (15.3f + static_cast<float>(k.m));
    float a = (k.fm - k.xl) / (k.fm - k.xl * q);
    k.laml = a * (1.0f + 0.5f * a);
    a = (k.xr - k.fm) / (k.xr * r);
    k.lamr = a * (1.0f + 0.5f * a);
    k.p2 = k.p1 * (1.0f + 2.0f * k.c);
    k.p3 = k.p2 + k.c / k.laml;
    k.p4 = k.p3 + k.c / k.lamr;
}

// The Stirling correction term of BTPE's final test, for argument v.
float Stirling(float v) {
    const float v2 = v * v;
    return (13860.0f - (462.0f - (132.0f - (99.0f - 140.0f / v2) / v2) / v2) / v2) / v / 166320.0f;
}

int Btpe_Draw(int n) {
    const Btpe_Setup& k = btpe_kept;
    const float q = k.q, r = 1.0f - q, nf = static_cast<float>(n);
    const int m = k.m;
    for (;;) {
        const float u = Draw() * k.p4;
        float v = Draw();
        int y;
        if (u <= k.p1) {  // triangular centre: accepted at once
            return static_cast<int>(std::floor(k.xm - k.p1 * v + u));
        }
        if (u <= k.p2) {  // parallelograms
            const float x = k.xl + (u - k.p1) / k.c;
            v = v * k.c + 1.0f - std::fabs(static_cast<float>(m) - x + 0.5f) / k.p1;
            if (v > 1.0f) continue;
            y = static_cast<int>(std::floor(x));
        } else if (u <= k.p3) {  // left exponential tail
            const float x = std::floor(k.xl + std::log(v) / k.laml);
            if (x < 0.0f) continue;
            y = static_cast<int>(x);
            v = v * (u - k.p2) * k.laml;
        } else {  // right exponential tail
            const float x = std::floor(k.xr - std::log(v) / k.lamr);
            if (x > nf) continue;
            y = static_cast<int>(x);
            v = v * (u - k.p3) * k.lamr;
        }
        const int distance = std::abs(y - m);
        if (distance <= 20 || static_cast<float>(distance) >= k.npq / 2.0f - 1.0f) {
            // Explicit evaluation of f(y)/f(m) by the recurrence.
            const float s = q / r;
            const float a = s * (nf + 1.0f);
            float f = 1.0f;
            if (m < y)
                for (int i = m + 1; i <= y; ++i) f *= a / static_cast<float>(i) - s;
            else if (m > y)
                for (int i = y + 1; i <= m; ++i) f /= a / static_cast<float>(i) - s;
            if (v <= f) return y;
            continue;
        }
        // Squeeze on ln f(y)/f(m), then the final test with Stirling's formula.
        const float kd = static_cast<float>(distance);
        const float rho = (kd / k.npq) * ((kd * (kd / 3.0f + 0.625f) + 0.16666667f) / k.npq + 0.5f);
        const float t = -kd * kd / (2.0f * k.npq);
        const float alv = std::log(v);
        if (alv < t - rho) return y;
        if (alv > t + rho) continue;
        const float x1 = static_cast<float>(y + 1), f1 = static_cast<float>(m + 1);
        const float z = static_cast<float>(n + 1 - m), w = static_cast<float>(n - y + 1);
        const float bound = k.xm * std::log(f1 / x1) + (static_cast<float>(n - m) + 0.5f) * std::log(z / w) +
                            static_cast<float>(y - m) * std::log(w * q / (x1 * r)) + Stirling(f1) + Stirling(z) +
                            Stirling(x1) + Stirling(w);
        if (alv <= bound) return y;
    }
}

// Inversion from 0 for a small n q; a search that runs past 110 starts again with a new draw.
int Small_Mean_Draw(int n) {
    const Btpe_Setup& k = btpe_kept;
    const float q = k.q, g = q / (1.0f - q), a = static_cast<float>(n + 1) * g;
    for (;;) {
        float f = k.f0;
        float u = Draw();
        int x = 0;
        while (u >= f) {
            u -= f;
            ++x;
            if (x > 110) break;
            f *= a / static_cast<float>(x) - g;
        }
        if (x <= 110) return x;
    }
}

}  // namespace

void Poisson_Random_Count(float mean, int& count) {
    const float m = mean;
    if (m < 0.0f) {
        count = Nearest(std::trunc(double(m)));
        return;
    }
    int value;
    if (m < 30.0f) {
        count = Product_Count(static_cast<float>(std::exp(-double(m))));
        return;
    }
    if (m < 87.0f) {
        value = Root_Transform_Count(m, detail::Box_Muller_Normal());
    } else if (m < 500.0f) {
        value = Root_Transform_Count(m, detail::Ratio_Of_Uniforms_Normal());
    } else {
        const double n = detail::Box_Muller_Normal();
        value = Nearest(double(m) + std::sqrt(double(m)) * n);
    }
    count = std::max(value, 0);
}

void Poisson_Random_Small_Mean(float mean, int& count) {
    const float limit = std::exp(-mean);
    // From a mean of about 104 on exp(-m) is 0 in single precision: the product of draws never
    // falls below it and the loop would not end. Such a mean takes the normal approximation.
    if (limit == 0.0f) return Poisson_Random_Count(mean, count);
    count = Product_Count(limit);
}

void Poisson_Normal_Approximation(float mean, int method, int kind, int& count) {
    float n = 0.0f;
    Normal_Random_By_Method(method, n);
    int value = 0;
    if (kind <= 0) value = Nearest(mean + n * std::sqrt(mean));
    else if (kind == 1) value = Root_Transform_Count(mean, n);
    count = std::max(value, 0);
}

// Inversion from the mode (Kemp, Statistician 35 (1986) 567).
void Binomial_Random_Inversion(int n, float p, bool first, int& count) {
    Binomial_Inversion_Setup& k = inversion_kept;
    if (first) {
        // p = 1 would put the mode at n + 1, beyond the last count.
        k.mode = std::min(static_cast<int>(p * static_cast<float>(n + 1)), n);
        Binomial_Probability(n, p, k.mode, k.p_mode);
        k.ratio = p / (1.0f - p);
    }
    float u = Draw() - k.p_mode;
    if (u < 0.0f) {
        count = k.mode;
        return;
    }
    float pd = k.p_mode, pu = k.p_mode;
    int xd = k.mode, xu = k.mode;
    const float r = k.ratio;
    // Rounding can leave u above the summed probabilities: the search ends at the mode once
    // both directions are exhausted.
    while (xd > 0 || xu < n) {
        if (xd > 0) {
            pd = pd * static_cast<float>(xd) / (static_cast<float>(n - xd + 1) * r);
            --xd;
            u -= pd;
            if (u < 0.0f) {
                count = xd;
                return;
            }
        }
        if (xu < n) {
            ++xu;
            pu = pu * r * static_cast<float>(n - xu + 1) / static_cast<float>(xu);
            u -= pu;
            if (u < 0.0f) {
                count = xu;
                return;
            }
        }
    }
    count = k.mode;
}

void Binomial_Random_Btpe(int n, float p, bool first, int& count) {
    const float q = std::min(p, 1.0f - p);
    if (first) Btpe_Setup_For(n, q);
    const int x = btpe_kept.btpe ? Btpe_Draw(n) : Small_Mean_Draw(n);
    count = p > 0.5f ? n - x : x;
}

void Negative_Binomial_Random_Count(float sk, float p, int& count) {
    Clear_Random_Error();
    if (sk <= 0.0f || p <= 0.0f || p >= 1.0f) {
        Set_Error("impermissible distribution parameter values");
        return;
    }
    int sum = 0;
    float shape = sk;
    if (p > 0.7f) {
        const float lnp = std::log(p);
        const int whole = static_cast<int>(shape);
        for (int i = 1; i <= whole; ++i) sum += static_cast<int>(std::log(Draw_Positive()) / lnp);
        shape -= static_cast<float>(whole);
    }
    if (shape > -87.33655f / std::log(1.0f - p)) {
        Set_Error(" P Is Too Large For This Value Of Sk");
        return;
    }
    float f = std::pow(1.0f - p, shape);
    float u = Draw();
    int g = 0;
    // Once the terms underflow to 0 the rounding residue of u can never be used up.
    while (u >= f && f > 0.0f) {
        ++g;
        u -= f;
        f = f * p * (shape + static_cast<float>(g) - 1.0f) / static_cast<float>(g);
    }
    count = sum + g;
}

void Random_Order_Permutation(std::vector<int>& order, int n) {
    order.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i - 1)] = i;
    for (int i = n; i >= 2; --i) {
        // For i beyond 2^24 the float product can round up to i + 1.
        const int j = std::min(static_cast<int>(Draw() * static_cast<float>(i) + 1.0f), i);
        if (j < i) std::swap(order[static_cast<std::size_t>(i - 1)], order[static_cast<std::size_t>(j - 1)]);
    }
}

void Log_Gamma(double x, double& result) {
    constexpr double pi = 3.141592653589793;
    if (x <= 0.0 && x == std::floor(x)) {
        result = 0.0;
        return;
    }
    auto positive = [](double z) {
        double y = z, f = 1.0;
        while (y <= 10.0) {
            f *= y;
            y += 1.0;
        }
        y -= 0.5;
        const double v = 1.0 / (y * y);
        return 0.9189385332046727 - std::log(f) +
               y * (std::log(y) - 1.0 +
                    ((((0.0005660478426014386 * v - 0.0007685928044064347) * v + 0.002430554511376954) * v -
                      0.04166666666554424) *
                     v));
    };
    // Reflection, as ln |Gamma(x)|: where sin(pi x) < 0 Gamma(x) is negative and ln Gamma(x)
    // itself has no real value.
    if (x < 0.0) result = std::log(pi / std::fabs(std::sin(pi * x))) - positive(1.0 - x);
    else result = positive(x);
}

void Binomial_Probability(int n, float p, int k, float& probability) {
    double a, b, c;
    Log_Gamma(double(n) + 1.0, a);
    Log_Gamma(double(k) + 1.0, b);
    Log_Gamma(double(n - k) + 1.0, c);
    // A term with exponent 0 is 1 even where p or 1 - p is 0 (0 * ln 0 would be undefined).
    const double with_p = k != 0 ? double(k) * double(std::log(p)) : 0.0;
    const double with_q = n - k != 0 ? double(n - k) * double(std::log(1.0f - p)) : 0.0;
    probability = static_cast<float>(std::exp(a - b - c + with_p + with_q));
}

}  // namespace LTMD_Random_Generators
