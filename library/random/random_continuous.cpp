// Continuous deviates: normal, exponential, Weibull, Cauchy, gamma, chi-square, beta, t,
// generalised inverse Gaussian, multivariate normal and von Mises.
#include "library/random/random_generators.hpp"
#include "library/random/random_internal.hpp"

#include <cmath>

namespace LTMD_Random_Generators {

using detail::Draw_Positive;
using detail::Huge;
using detail::Set_Error;
using detail::Tiny;

namespace {

// Turns uniform draws into deviates of continuous distributions by inversion, rejection and
// ratio-of-uniforms methods. Routines with a costly set-up keep its constants per thread: a call
// with first true must come before calls with first false on that thread, and the parameters must
// stay the same between them. The t routine instead redoes its set-up whenever the degrees of
// freedom change. Routines that check their arguments clear the error state first, and on a
// refused argument they set an error and return without a new deviate.
float Draw() { return Uniform_Random_Draw(); }

// Kept set-up of the gamma-type routines (one set for all of them).
struct Gamma_Setup {
    float b = 0, c = 0;                       // large shape
    float a = 0, p = 0, cs = 0, uf = 0, d = 0;  // small shape
};
// Shared by the gamma and chi-square routines, so alternating two shapes above 1, or two below 1,
// needs first true at each change. The two ranges use separate fields and do not disturb each
// other.
thread_local Gamma_Setup gamma_kept;

struct Beta_Setup {
    // True when b > a: the method works on the ordered pair, and the result is turned back at the
    // end.
    bool swap = false;
    float big = 0, small = 0, d = 0, f = 0, h = 0, t = 0, c = 0;
};
thread_local Beta_Setup beta_kept;

struct T_Setup {
    int m = 0;  // degrees of freedom of the kept set-up; 0 before any
    float s = 0, c = 0, t = 0, e = 0, a = 0;
};
thread_local T_Setup t_kept;

struct Inverse_Gaussian_Setup {
    float a = 0, c = 0, d = 0, f = 0;
};
thread_local Inverse_Gaussian_Setup inverse_gaussian_kept;

struct Von_Mises_Setup {
    // 0 until a set-up succeeds; random_von_Mises refuses to draw while it is 0.
    int nk = 0;
    std::array<float, 21> theta{};  // interval limits theta(0..nk)
    std::array<float, 21> p{};      // p(1..nk), the probability of each interval
};
thread_local Von_Mises_Setup von_mises_kept;

// Gamma deviate of shape s > 1, Best's rejection method XG (Appl. Statist. 27 (1978) 181).
float Gamma_Large(float s, bool first) {
    Gamma_Setup& g = gamma_kept;
    if (first) {
        // b is the mode of the density and c scales the spread of the proposal around it. For s =
        // 2, b = 1 and c = sqrt(5.25) = 2.29.
        g.b = s - 1.0f;
        g.c = std::sqrt(3.0f * s - 0.75f);
    }
    for (;;) {
        float u, w;
        do {
            u = Draw();
            // w becomes a divisor below, so u = 0, which makes it 0, is drawn again.
            w = u * (1.0f - u);
        } while (w <= 0.0f);
        const float y = (u - 0.5f) * g.c / std::sqrt(w);
        const float x = g.b + y;
        if (x <= 0.0f) continue;
        const float v = Draw();
        const float z = 64.0f * w * w * w * v * v;
        // Quick acceptance that spares the logarithms. It also takes z = 0, whose logarithm does
        // not exist.
        if (z <= 0.0f || x - 2.0f * y * y > x * z) return x;
        if (std::log(z) < 2.0f * (g.b * std::log(x / g.b) - y)) return x;
    }
}

// Gamma deviate of shape 0 < s < 1 (Ahrens and Dieter's GS as arranged by Best); false when
// the shape is too small for the set-up.
bool Gamma_Small(float s, bool first, float& deviate) {
    Gamma_Setup& g = gamma_kept;
    if (first) {
        // a splits the range: a power-law proposal below it, an exponential tail above, with p the
        // probability of the lower part. For s = 0.5, a = 0.5 and p = 0.5 / (0.5 + 0.5 * 0.607) =
        // 0.62.
        g.a = 1.0f - s;
        g.p = g.a / (g.a + s * std::exp(-g.a));
        if (s < Tiny) {
            Set_Error("Shape Parameter Value Too Small");
            return false;
        }
        g.cs = 1.0f / s;
        // The value of r at which a (r/p)^(1/s) falls to Tiny; at or below it the deviate is
        // returned as 0 instead of computing the power.
        g.uf = g.p * std::pow(Tiny / g.a, s);
        g.d = g.a * std::log(g.a);
    }
    for (;;) {
        float r;
        // r = 1 would put a zero into the logarithm of the tail branch.
        do r = Draw();
        while (r >= 1.0f);
        float x, w;
        if (r > g.p) {
            x = g.a - std::log((1.0f - r) / (1.0f - g.p));
            w = g.a * std::log(x) - g.d;
        } else if (r > g.uf) {
            x = g.a * std::pow(r / g.p, g.cs);
            w = x;
        } else {
            deviate = 0.0f;
            return true;
        }
        const float t = Draw();
        // A proposal is accepted with probability exp(-w). As 1 - t <= -ln t, the first test
        // accepts without a logarithm; (1 + w) t >= 1 rules acceptance out, so the logarithm is
        // needed only in between. t = 0 is accepted before it could reach the logarithm.
        if (w < 1.0f - t || t <= 0.0f || ((1.0f + w) * t < 1.0f && w < -std::log(t))) {
            deviate = x;
            return true;
        }
    }
}

// Shape-dispatching gamma deviate; false (error pair set) on an invalid shape.
bool Gamma_Any(float s, bool first, float& deviate) {
    if (s <= 0.0f) {
        Set_Error("Shape Parameter Value Must Be Positive");
        return false;
    }
    // Shape 1 is the exponential distribution and needs no set-up. Neither method covers it: b
    // would be 0 in one and a would be 0 in the other, and both are divisors.
    if (s == 1.0f) {
        deviate = -std::log(Draw_Positive());
        return true;
    }
    if (s < 1.0f) return Gamma_Small(s, first, deviate);
    deviate = Gamma_Large(s, first);
    return true;
}

}  // namespace

namespace detail {

// Shared source of uniforms for callers that take a logarithm or divide by the draw; zeros are
// drawn again.
float Draw_Positive() {
    float u;
    do u = Uniform_Random_Draw();
    while (u <= 0.0f);
    return u;
}

float Box_Muller_Normal() {
    // ln 0 has no value: u1 is drawn again while it is 0.
    const float u1 = Draw_Positive();
    const float u2 = Uniform_Random_Draw();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(Two_Pi * u2);
}

float Ratio_Of_Uniforms_Normal() {
    for (;;) {
        const float u = Draw_Positive();
        // v covers plus or minus Ratio_Bound. The acceptance region reaches |v| = sqrt(2/e), about
        // 0.858, so a smaller bound would distort the distribution.
        const float v = (2.0f * Uniform_Random_Draw() - 1.0f) * Ratio_Bound;
        if (-std::log(u) >= v * v / (4.0f * u * u)) return v / u;
    }
}

}  // namespace detail

void Normal_Random_By_Method(int method, float& deviate) {
    // Any method other than 2 or 3 leaves the deviate unchanged.
    if (method == 2) deviate = detail::Box_Muller_Normal();
    else if (method == 3) deviate = detail::Ratio_Of_Uniforms_Normal();
}

// Leva, ACM Trans. Math. Software 18 (1992) 449.
void Normal_Random_Deviate(float& deviate) {
    constexpr float s = 0.449871f, t = -0.386595f, a = 0.19600f, b = 0.25472f;
    constexpr float r1 = 0.27597f, r2 = 0.27846f;
    for (;;) {
        const float u = Draw_Positive();
        const float v = 1.7156f * (Draw() - 0.5f);
        const float x = u - s;
        const float y = std::fabs(v) - t;
        const float q = x * x + y * (a * y - b * x);
        // q < r1 accepts at once and q > r2 rejects at once; only the thin zone between them pays
        // for the exact test with the logarithm.
        if (q < r1 || (q <= r2 && v * v < -4.0f * u * u * std::log(u))) {
            deviate = v / u;
            return;
        }
    }
}

void Exponential_Random_Deviate(float& deviate) { deviate = -std::log(Draw_Positive()); }

void Weibull_Random_Deviate(float shape, float& deviate) {
    // Inversion with unit scale: a uniform of 0.1353 gives -ln u = 2, and shape 2 turns that into
    // 1.414. Shape 1 gives the exponential deviate.
    deviate = std::pow(-std::log(Draw_Positive()), 1.0f / shape);
}

void Cauchy_Random_Deviate(float& deviate) {
    for (;;) {
        const float v1 = 2.0f * (Draw() - 0.5f);
        const float v2 = 2.0f * (Draw() - 0.5f);
        // Keeps points inside the unit disc, where the ratio of the coordinates is Cauchy
        // distributed, and keeps the divisor away from 0.
        if (std::fabs(v2) >= Tiny && v1 * v1 + v2 * v2 < 1.0f) {
            deviate = v1 / v2;
            return;
        }
    }
}

void Gamma_Random_Deviate(float shape, bool first, float& deviate) {
    Clear_Random_Error();
    // Works on a copy, so a refused shape leaves the caller's value as it was.
    float value = deviate;
    if (Gamma_Any(shape, first, value)) deviate = value;
}

void Gamma_Random_Large_Shape(float shape, bool first, float& deviate) {
    Clear_Random_Error();
    // Written as a negation so that a NaN shape is refused too; exactly 1 is refused as well.
    if (!(shape > 1.0f)) {
        Set_Error("Impermissible Shape Parameter Value");
        return;
    }
    deviate = Gamma_Large(shape, first);
}

void Gamma_Random_Small_Shape(float shape, bool first, float& deviate) {
    Clear_Random_Error();
    if (!(shape > 0.0f && shape < 1.0f)) {
        Set_Error("Shape Parameter Value Outside Permitted Range");
        return;
    }
    float value = deviate;
    if (Gamma_Small(shape, first, value)) deviate = value;
}

void Chi_Square_Random_Deviate(int degrees_of_freedom, bool first, float& deviate) {
    Clear_Random_Error();
    float value = 0.0f;
    // Chi-square with n degrees of freedom is twice a gamma deviate of shape n/2: n = 1 takes the
    // small-shape method, n = 2 the exponential, n = 3 the large-shape one. A count of 0 or less
    // fails through the shape check.
    if (Gamma_Any(0.5f * static_cast<float>(degrees_of_freedom), first, value)) deviate = 2.0f * value;
}

// Cheng's log-logistic method, algorithms BB and BC (Comm. ACM 21 (1978) 317).
void Beta_Random_Deviate(float a, float b, bool first, float& deviate) {
    Clear_Random_Error();
    if (a <= 0.0f || b <= 0.0f) {
        Set_Error("Impermissible Shape Parameter Value(s)");
        return;
    }
    Beta_Setup& k = beta_kept;
    if (first) {
        k.swap = b > a;
        k.big = std::max(a, b);
        k.small = std::min(a, b);
        k.d = k.big / k.small;
        k.f = k.big + k.small;
        if (k.small > 1.0f) {
            // The divisor is positive because both shapes exceed 1 here. For shapes 3 and 2: f =
            // 5, h = sqrt((12 - 5) / 3) = 1.53, and t = 1 sends every draw to the logarithmic
            // branch.
            k.h = std::sqrt((2.0f * k.big * k.small - k.f) / (k.f - 2.0f));
            k.t = 1.0f;
        } else {
            k.h = k.small;
            // The value of r at which y = d exp(x) would reach Huge. Draws from there on skip the
            // exponential.
            k.t = 1.0f / (1.0f + std::pow(k.big / (Huge * k.small), k.small));
        }
        k.c = k.big + k.h;
    }
    constexpr float ln4 = 1.3862944f;
    float value;
    for (;;) {
        const float r = Draw();
        float s = Draw();
        s = r * r * s;
        if (r < Tiny || s <= 0.0f) continue;
        if (r < k.t) {
            const float x = std::log(r / (1.0f - r)) / k.h;
            const float y = k.d * std::exp(x);
            const float z = k.c * x + k.f * std::log((1.0f + k.d) / (1.0f + y)) - ln4;
            // Accepts when ln s <= z. Since ln s <= s - 1, the first comparison often settles it,
            // and s - s z > 1 rules acceptance out before the logarithm is taken.
            if (s - 1.0f <= z || (s - s * z <= 1.0f && std::log(s) <= z)) {
                value = y / (1.0f + y);
                break;
            }
        } else if (4.0f * s <= std::pow(1.0f + 1.0f / k.d, k.f)) {
            // With y beyond Huge the ratio y/(1 + y) is 1, and the condition above is the limit of
            // the usual test for growing y.
            value = 1.0f;
            break;
        }
    }
    deviate = k.swap ? 1.0f - value : value;
}

// Kinderman and Monahan's ratio method (ACM Trans. Math. Software 3 (1977) 257). The
// rejection squeeze (3 + x^2) u > e holds only from three degrees of freedom on: below,
// it would reject points under the density.
void T_Random_Deviate(int degrees_of_freedom, float& deviate) {
    Clear_Random_Error();
    const int m = degrees_of_freedom;
    if (m < 1) {
        Set_Error("Impermissible Degrees Of Freedom");
        return;
    }
    T_Setup& k = t_kept;
    // For m = 3: c = -1, t = 4 / 0.75 = 5.33, e = 3 and a = 0.5 * sqrt(3) = 0.87. m starts at 0,
    // which no valid call can match, so the first call on a thread computes the set.
    if (m != k.m) {
        k.m = m;
        k.s = static_cast<float>(m);
        k.c = -0.25f * (k.s + 1.0f);
        k.t = 4.0f / std::pow(1.0f + 1.0f / k.s, k.c);
        k.e = 16.0f / k.t;
        // a bounds the numerator of the ratio. One degree of freedom has its own value because s -
        // 1 would be a zero divisor.
        k.a = m == 1 ? 1.0f
                     : std::pow((1.0f + k.s) / (k.s - 1.0f), k.c) * std::sqrt(2.0f * k.s / (k.s - 1.0f));
    }
    for (;;) {
        const float u = Draw_Positive();
        const float v = Draw();
        const float x = (2.0f * v - 1.0f) * k.a / u;
        const float q = x * x;
        // Quick acceptance without the power; the comparison with (1 + q/s)^c further down is the
        // exact test.
        if (q <= 5.0f - k.t * u) {
            deviate = x;
            return;
        }
        if (m >= 3 && (3.0f + q) * u > k.e) continue;
        if (u <= std::pow(1.0f + q / k.s, k.c)) {
            deviate = x;
            return;
        }
    }
}

void Inverse_Gaussian_Random_Deviate(float h, float b, bool first, float& deviate) {
    Clear_Random_Error();
    if (h < 0.0f || b <= 0.0f) {
        Set_Error("Impermissible Distribution Parameter Values");
        return;
    }
    Inverse_Gaussian_Setup& k = inverse_gaussian_kept;
    if (first) {
        if (h > 4.6116857e18f * b) {
            Set_Error("The Ratio H:B Is Too Small");
            return;
        }
        // The mode of the ratio region's bounds, written so that no square overflows and no
        // difference of near-equal terms cancels: (sqrt(e^2 + b^2) - e)/b = b/(sqrt(e^2 + b^2) + e).
        const float e = h + 1.0f;
        const float ym = b / (std::hypot(e, b) + e);
        if (ym < Tiny) {
            Set_Error("The Value Of B Is Too Small");
            return;
        }
        k.d = (h - 1.0f) / 2.0f;
        k.c = -b / 4.0f;
        // xm is the mode of the density. For h = 1 and b = 1: d = 0, c = -0.25, xm = 1 and ym =
        // 0.236.
        const float xm = (std::hypot(b, h - 1.0f) + (h - 1.0f)) / b;
        k.a = std::pow(xm * ym, -h / 2.0f) * std::exp(-k.c * (1.0f / xm + xm - ym - 1.0f / ym)) * std::sqrt(xm / ym);
        if (!(k.a >= Tiny)) {  // also a bound that cannot be formed (not a number)
            Set_Error("The Value Of H Is Too Large");
            return;
        }
        // Makes the right side of the acceptance test 0 at the mode, its maximum, so that u from
        // (0, 1) covers the region. In the example above f = 0.5.
        k.f = -k.d * std::log(xm) - k.c * (1.0f / xm + xm);
    }
    for (;;) {
        const float u = Draw_Positive();
        const float x = Draw() * k.a / u;
        // x = 0 would break both 1/x and the logarithm in the test.
        if (x <= 0.0f) continue;
        if (std::log(u) < k.c * (1.0f / x + x) + k.f + k.d * std::log(x)) {
            deviate = x;
            return;
        }
    }
}

// Adds F z to the mean, where F is the Cholesky factor and z holds independent normal deviates.
// The factor lives in the caller's storage: it is written when first is true and read back later,
// so it must be kept unchanged between calls.
void Multinormal_Random_Vector(int n, std::span<const float> mean, std::span<const float> covariance,
                               std::span<float> factor, bool first, std::span<float> vector, int& status) {
    Clear_Random_Error();
    if (n < 1) {
        Set_Error("Size Of Vector Is Non Positive");
        return;
    }
    const std::size_t size = static_cast<std::size_t>(n);
    const std::size_t packed = size * (size + 1) / 2;
    // The covariance is read during set-up only, so its size matters only then. A return from here
    // leaves status untouched.
    if (mean.size() < size || vector.size() < size || factor.size() < packed || (first && covariance.size() < packed)) {
        Set_Error("Array Too Small For The Size Of Vector");
        return;
    }
    // 0-based positions of the packed elements (1-based i <= j in the formulas).
    auto cov = [&](int i, int j) { return covariance[static_cast<std::size_t>(j * (j - 1) / 2 + i - 1)]; };
    // The lower triangle is packed by columns: for n = 3, element (3,2) is at (1 * 4) / 2 + 2 = 4.
    auto fac = [&](int j, int i) -> float& {
        return factor[static_cast<std::size_t>((i - 1) * (2 * n - i) / 2 + j - 1)];
    };
    status = 0;
    if (first) {
        // Cholesky factor C = F F', column by column.
        for (int i = 1; i <= n; ++i) {
            double diagonal = cov(i, i);
            for (int k = 1; k < i; ++k) diagonal -= double(fac(i, k)) * fac(i, k);
            // A negative remainder means the matrix is not positive semi-definite. This is
            // reported through status alone, with the factor partly filled and the vector not
            // written; exactly 0 is allowed.
            if (diagonal < 0.0) {
                status = 1;
                return;
            }
            const float pivot = static_cast<float>(std::sqrt(diagonal));
            fac(i, i) = pivot;
            for (int j = i + 1; j <= n; ++j) {
                double off = cov(i, j);
                for (int k = 1; k < i; ++k) off -= double(fac(j, k)) * fac(i, k);
                // A component of zero variance contributes nothing to the later ones.
                fac(j, i) = pivot > 0.0f ? static_cast<float>(off / pivot) : 0.0f;
            }
        }
    }
    for (int i = 0; i < n; ++i) vector[static_cast<std::size_t>(i)] = mean[static_cast<std::size_t>(i)];
    for (int i = 1; i <= n; ++i) {
        float z;
        Normal_Random_Deviate(z);
        // F is lower triangular, so the i-th normal deviate reaches components i to n only.
        for (int j = i; j <= n; ++j) vector[static_cast<std::size_t>(j - 1)] += fac(j, i) * z;
    }
}

void Von_Mises_Kernel_Integral(float a, float b, float& result, double k) {
    const double m = 0.5 * (double(a) + double(b));
    const double h = 0.5 * (double(b) - double(a));
    double sum = 0.0;
    for (std::size_t i = 0; i < Gauss_Legendre_6_Nodes.size(); ++i) {
        // Each tabulated node serves both sides of the midpoint m, and the final factor h scales
        // the sum to the interval's half-width.
        const double x = Gauss_Legendre_6_Nodes[i] * h;
        sum += Gauss_Legendre_6_Weights[i] * (std::exp(k * std::cos(m + x)) + std::exp(k * std::cos(m - x)));
    }
    result = static_cast<float>(h * sum);
}

// Comparison of random numbers over a partition of [0, pi] (Dagpunar, Principles of Random
// Variate Generation, 1988).
void random_von_Mises(float k, bool first, float& deviate) {
    Clear_Random_Error();
    Von_Mises_Setup& v = von_mises_kept;
    constexpr float pi = 3.14159265f;
    if (first) {
        const float nk = k + k + 1.0f;
        // Limits k to below 10, so that at most 20 intervals fit the arrays whose position 0 is
        // the lower limit. The negated comparison refuses NaN as well.
        if (k < 0.0f || !(nk < 21.0f)) {
            Set_Error("Error in argument k for random_von_Mises");
            return;
        }
        v.theta[0] = 0.0f;
        if (k > 0.5f) {
            v.nk = static_cast<int>(nk);
            float sum = 0.0f;
            for (int j = 1; j <= v.nk; ++j) {
                // The limits are placed so that k - k cos(theta) grows by 1 per interval. For k =
                // 1.2 there are 3: up to 1.40, 2.30 and pi, the last set directly because 1 -
                // 3/1.2 is no cosine.
                v.theta[j] = j < v.nk ? std::acos(1.0f - static_cast<float>(j) / k) : pi;
                Von_Mises_Kernel_Integral(v.theta[j - 1], v.theta[j], v.p[j], static_cast<double>(k));
                sum += v.p[j];
            }
            for (int j = 1; j <= v.nk; ++j) v.p[j] /= sum;
        } else {
            v.nk = 1;
            v.p[1] = 1.0f;
            v.theta[1] = pi;
        }
    }
    if (v.nk < 1) {
        Set_Error("Error in argument k for random_von_Mises");
        return;
    }
    float r = Draw();
    int j = 1;
    for (; j <= v.nk; ++j) {
        // Subtracting the probabilities in turn picks the interval in which r falls below 0. With
        // p = 0.5, 0.3, 0.2 and r = 0.6, the remainder is 0.1, then -0.2, so j = 2.
        r -= v.p[j];
        if (r < 0.0f) break;
    }
    if (j > v.nk) {  // rounding left no interval: the last one
        j = v.nk;
        r = 0.0f;
    }
    // The leftover is reused as a uniform position inside the interval: 0.2 / 0.3 = 0.67 in that
    // example.
    r = -r / v.p[j];
    float theta, u, last;
    for (;;) {
        theta = v.theta[j - 1] + r * (v.theta[j] - v.theta[j - 1]);
        // Lies between 0 and 1 within interval j because of how the limits were chosen, and so can
        // be compared with uniforms. It uses the k of this call, which must therefore be the k of
        // the set-up.
        const float lambda = k + 1.0f - static_cast<float>(j) - k * std::cos(theta);
        int n = 1;
        last = lambda;
        for (;;) {
            u = Draw();
            if (u > last) break;
            ++n;
            last = u;
        }
        // Draws continue while they do not rise. The run ends with n odd with probability
        // exp(-lambda), which accepts theta without evaluating an exponential; otherwise a new
        // position is tried in the same interval.
        if (n % 2 == 1) break;
        r = Draw();
    }
    // The last draw is uniform between the previous one and 1, so once rescaled it chooses the
    // sign without another draw: u = 0.9 after 0.4 gives 0.83 - 0.5 > 0, hence +theta.
    deviate = (u - last) / (1.0f - last) - 0.5f < 0.0f ? -theta : theta;
}

}  // namespace LTMD_Random_Generators
