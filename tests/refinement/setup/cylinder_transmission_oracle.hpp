// The transmission of a cylindrical sample integrated over its cross-section in polar
// coordinates about the axis, independently of the quadrature of the corrections: the
// reference of the absorption tests.
#pragma once

#include <cmath>

namespace cylinder_oracle {

struct Value {
    double A = 0.0;
    double dA_dmuR = 0.0;
};

// A = (1/pi) integral over the unit disk of exp(-muR (l_in + l_out)) for the scattering angle
// two_theta (degrees), beam along +x; r = 1 - v^2 gathers the points at the rim, where the
// integrand lives once muR is large. Midpoint sums in v and phi (1e-4 or better up to muR 10).
inline Value Transmission(double muR, double two_theta, int radial = 400, int around = 800) {
    const double pi = 3.14159265358979323846;
    const double c2 = std::cos(two_theta * pi / 180.0), s2 = std::sin(two_theta * pi / 180.0);
    Value out;
    for (int i = 0; i < radial; ++i) {
        const double v = (i + 0.5) / radial, r = 1.0 - v * v, wr = 2.0 * v / radial * r;
        for (int j = 0; j < around; ++j) {
            const double phi = (j + 0.5) / around * 2.0 * pi;
            const double x = r * std::cos(phi), y = r * std::sin(phi);
            const double l_in = x + std::sqrt(std::fmax(0.0, 1.0 - y * y));
            const double along = x * c2 + y * s2, across = y * c2 - x * s2;
            const double l_out = std::sqrt(std::fmax(0.0, 1.0 - across * across)) - along;
            const double L = l_in + l_out, w = wr * 2.0 * pi / around * std::exp(-muR * L);
            out.A += w;
            out.dA_dmuR -= L * w;
        }
    }
    out.A /= pi;
    out.dA_dmuR /= pi;
    return out;
}

}  // namespace cylinder_oracle
