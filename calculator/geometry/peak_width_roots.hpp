// The root finder of the pattern simulation's peak widths: Brent's method and the two equations
// that split a pseudo-Voigt width H with mixing parameter eta into its Gaussian and Lorentzian
// widths HG and HL.
#pragma once

#include <cmath>

namespace Calculator {

// eta - (1.36603 - 0.47719 x + 0.11116 x x) x: its root in [0, 1] is the Lorentzian fraction
// t = HL / H of the peak with mixing parameter eta.
float FETA(float x, float eta);
// H - S^0.2 with S the fifth-power sum of the widths x (Gaussian) and HL: its root in [0, H] is
// the Gaussian width that, with HL, gives the total width H.
float FGAU(float x, float H, float HL);

// Brent's method on [x1, x2] to the absolute accuracy tol, in single precision: at most 100
// iterations, the last estimate returned when they run out. An interval that does not bracket
// a root is not reported; the estimate reached is returned.
template <class Function>
float ZBRENT(const Function& func, float x1, float x2, float tol) {
    constexpr int Max_Iterations = 100;
    constexpr float Eps = 3.0e-8f;
    float a = x1, b = x2, c = x2, d = 0.0f, e = 0.0f;
    float fa = func(a), fb = func(b);
    float fc = fb;
    for (int iteration = 0; iteration < Max_Iterations; ++iteration) {
        if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const float tol1 = 2.0f * Eps * std::fabs(b) + 0.5f * tol;
        const float xm = 0.5f * (c - b);
        if (std::fabs(xm) < tol1 || std::fabs(fb) < Eps) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const float s = fb / fa;
            float p = 0.0f, q = 0.0f;
            if (std::fabs(a - c) < Eps) {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            } else {
                q = fa / fc;
                const float r = fb / fc;
                p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
                q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
            const float min2 = std::fabs(e * q);
            if (2.0f * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::fabs(d) > tol1)
            b += d;
        else
            b += xm >= 0.0f ? tol1 : -tol1;
        fb = func(b);
    }
    return b;
}

}  // namespace Calculator
