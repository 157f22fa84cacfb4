// Extinction factor of a single-crystal reflection and the cylinder absorption coefficients.
#include "refinement/setup/extinction_factor.hpp"

#include <cmath>

namespace Refinement_Setup {

void Extinction_Factor(float F2, const Extinction_Record& record, float Ext1, float Ext2, int model, float& y,
                       float* dy_dExt1, float* dy_dExt2) {
    y = 1.0f;
    if (dy_dExt1) *dy_dExt1 = 0.0f;
    if (dy_dExt2) *dy_dExt2 = 0.0f;
    // Only the two mosaic models extinguish. A zero width w or a zero Ext2 leaves no extinction
    // argument (the mosaic term vanishes in the limit Ext2 -> 0): y = 1, as for Ext1 = 0.
    if (model != 1 && model != 2) return;
    if (record.w == 0.0f || Ext2 == 0.0f) return;
    const float f = 1.5f * Ext1 / record.w;
    const float g = 1.5f * Ext2;
    float h = 0.0f;
    float omega = 0.0f;
    if (model == 1) {
        h = 1.0f / std::sqrt(1.0f + f * f / (2.0f * Ext2 * Ext2));
        omega = f * h / (2.0f * Ext2 * Ext2);
    } else {
        h = 1.0f / (1.0f + f / g);
        omega = 1.0f / g;
    }
    // x = q F2 Ext1 h / w, kept as Ext1 times its factor so that the Ext1 derivative needs no
    // division by Ext1.
    const float x_per_ext1 = record.q * F2 * h / record.w;
    const float x = x_per_ext1 * Ext1;
    const float bx = 1.0f + record.B * x;
    const float D = 1.0f + 2.0f * x + record.A * x * x / bx;
    if (!(D > 0.0f) || !std::isfinite(D)) return;  // outside the formula's domain: no extinction
    y = 1.0f / std::sqrt(D);
    if (!dy_dExt1 && !dy_dExt2) return;
    // dy/dx = -(y^3 / 2) dD/dx, dD/dx = 2 + A x (2 + B x) / (1 + B x)^2.
    const float y_prime = -y * y * y * (1.0f + 0.5f * record.A * x * (2.0f + record.B * x) / (bx * bx));
    if (dy_dExt1) *dy_dExt1 = x_per_ext1 * y_prime * (1.0f - f * h * omega);
    if (dy_dExt2) *dy_dExt2 = y_prime * 1.5f * omega * x * h * f / g;
}

Cylinder_Absorption_Set Cylinder_Absorption_Values(float a) {
    Cylinder_Absorption_Set set;
    auto& k = set.k;
    const float a2 = a * a;
    const float r = std::sqrt(a);
    k[0] = 1.71133f - 0.0368f * a2;
    k[1] = -0.0927f - 0.375f * a2;
    k[2] = 1.697653f;
    k[3] = (25.99978f - 0.01911f * std::sqrt(r)) * std::exp(-0.024514f * a) - 26.0456f + 0.109561f * r;
    k[4] = (0.871081f * a * r - 0.2327f * a2 - 0.39499f) * a + (1.219077f * a * r - 0.02489f - 1.31268f * a2);
    k[5] = 0.018167f * a + 0.003045f - 0.03305f * a2;
    k[6] = (((0.1002088f - 0.0336778f * a) * a - 0.0877629f) * a + 0.11075504f) * a + 0.01433902f;
    k[7] = (0.013869f - 0.01249f * a) * std::exp(3.27094f * a) +
           (13.77317f * a + 0.337894f) / std::pow(1.0f + 11.53544f * a, 1.555039f);
    k[8] = 1.163198f - 0.13576f * r + 1.933433f / std::pow(1.0f + 23.12967f * a, 1.686715f);
    k[9] = 0.00044365f - 0.004259f / std::pow(1.0f + 0.41051f * a, 148.4202f);
    return set;
}

void Cylinder_Absorption_Coefficients(float a) { Cylinder_Absorption = Cylinder_Absorption_Values(a); }

float Cylinder_Transmission(const Cylinder_Absorption_Set& set, int iabscor, float mu) {
    const auto& k = set.k;
    if (iabscor == 2) return std::exp(-(k[0] + k[1] * mu) * mu);
    if (iabscor != 4) return 1.0f;
    if (mu < 3.0f) return std::exp(-mu * (k[2] + mu * (k[3] + mu * (k[4] + mu * k[5]))));
    return k[9] + (k[6] - k[9]) / std::pow(1.0f + (mu - 3.0f) * k[7], k[8]);
}

}  // namespace Refinement_Setup
