// Extinction factor of a single-crystal reflection and the absorption of a cylindrical sample.
#include "refinement/setup/extinction_factor.hpp"

#include <algorithm>
#include <cmath>

#include "library/peak_shapes/profile_functions.hpp"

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

namespace {

constexpr double Pi = 3.141592653589793;

// The Gauss-Legendre rule of the profile tables that integrates the transmission of muR: the
// integrand gathers at the rim as muR grows.
int Cylinder_Rule(double muR) {
    const double m = std::fabs(muR);
    return m <= 10.0 ? 2 : m <= 40.0 ? 3 : 4;  // 20, 40 or 60 points a direction
}

}  // namespace

Cylinder_Transmission_Value Cylinder_Transmission_Integral(double muR, double sin_theta) {
    namespace PF = LTMD_Profile_Functions;
    if (!PF::Profile_Tables_Ready) PF::Init_Profile_Constant_Tables();
    const double s = std::clamp(std::fabs(sin_theta), 0.0, 1.0);
    // Beam along +x; the scattered beam leaves along u = (cos 2theta, sin 2theta).
    const double c2 = 1.0 - 2.0 * s * s, s2 = 2.0 * s * std::sqrt(1.0 - s * s);
    const int rule = Cylinder_Rule(muR);
    const int half = PF::Legendre_Rule_Sizes[std::size_t(rule)] / 2;
    const double* node = PF::Legendre_Nodes_Double.data() + PF::Legendre_Rule_Offsets[std::size_t(rule)];
    const double* weight = PF::Legendre_Weights_Double.data() + PF::Legendre_Rule_Offsets[std::size_t(rule)];

    // Chords y = const of the disk. The exit path has square-root points where the exit
    // direction grazes the rim, at y = +-cos 2theta: the y range is split there, and on each
    // piece y = a + (b - a)(1 - cos(pi t))/2 gathers the nodes at both ends. Along a chord,
    // x = w sin(beta) with w = sqrt(1 - y^2) does the same at the rim.
    const double edges[4] = {-1.0, -std::fabs(c2), std::fabs(c2), 1.0};
    double sum = 0.0, slope = 0.0;
    for (int piece = 0; piece < 3; ++piece) {
        const double a = edges[piece], b = edges[piece + 1];
        if (!(b - a > 0.0)) continue;
        for (int i = 0; i < 2 * half; ++i) {
            const double xi = i < half ? -node[i] : node[i - half];
            const double t = 0.5 * (1.0 + xi);
            const double y = a + 0.5 * (b - a) * (1.0 - std::cos(Pi * t));
            const double wy = 0.5 * weight[i < half ? i : i - half] * 0.5 * (b - a) * Pi * std::sin(Pi * t);
            const double w = std::sqrt(std::max(0.0, 1.0 - y * y));
            for (int j = 0; j < 2 * half; ++j) {
                const double beta = 0.5 * Pi * (j < half ? -node[j] : node[j - half]);
                const double wxy = wy * w * std::cos(beta) * 0.5 * Pi * weight[j < half ? j : j - half];
                const double x = w * std::sin(beta);
                const double l_in = x + w;
                const double along = x * c2 + y * s2, across = y * c2 - x * s2;
                const double l_out = std::sqrt(std::max(0.0, 1.0 - across * across)) - along;
                const double L = l_in + l_out;
                const double e = wxy * std::exp(-muR * L);
                sum += e;
                slope -= L * e;
            }
        }
    }
    return {sum / Pi, slope / Pi};
}

Cylinder_Absorption_Set Cylinder_Absorption_Values(float a) {
    Cylinder_Absorption_Set set;
    const float a2 = a * a;
    set.k1 = 1.71133f - 0.0368f * a2;
    set.k2 = -0.0927f - 0.375f * a2;
    set.sin_theta = a;
    for (int j = 0; j < Cylinder_Table_Points; ++j) {
        const Cylinder_Transmission_Value v = Cylinder_Transmission_Integral(j * Cylinder_Table_Step, a);
        set.ln_A[std::size_t(j)] = std::log(v.A);
        set.d_ln_A[std::size_t(j)] = v.dA_dmuR / v.A;
    }
    set.tabulated = true;
    return set;
}

void Cylinder_Absorption_Coefficients(Refinement_Model::Refinement_Job& job, float a) { job.Cylinder_Absorption = Cylinder_Absorption_Values(a); }

float Cylinder_Transmission(const Cylinder_Absorption_Set& set, int iabscor, float mu, float* dlnA_dmu) {
    if (dlnA_dmu) *dlnA_dmu = 0.0f;
    if (iabscor == 2) {
        if (dlnA_dmu) *dlnA_dmu = -(set.k1 + 2.0f * set.k2 * mu);
        return std::exp(-(set.k1 + set.k2 * mu) * mu);
    }
    if (iabscor != 4) return 1.0f;
    const double m = mu;
    const double last = (Cylinder_Table_Points - 1) * Cylinder_Table_Step;
    if (!set.tabulated || !(m >= 0.0 && m <= last)) {
        const Cylinder_Transmission_Value v = Cylinder_Transmission_Integral(m, set.sin_theta);
        if (dlnA_dmu) *dlnA_dmu = v.A > 0.0 ? float(v.dA_dmuR / v.A) : 0.0f;
        return float(v.A);
    }
    // Cubic Hermite interpolation of ln A from its values and slopes at the two nodes around mu.
    const int j = std::min(int(m / Cylinder_Table_Step), Cylinder_Table_Points - 2);
    const double h = Cylinder_Table_Step, t = (m - j * h) / h;
    const double f0 = set.ln_A[std::size_t(j)], f1 = set.ln_A[std::size_t(j + 1)];
    const double g0 = set.d_ln_A[std::size_t(j)] * h, g1 = set.d_ln_A[std::size_t(j + 1)] * h;
    const double t2 = t * t, t3 = t2 * t;
    const double ln_a = (2 * t3 - 3 * t2 + 1) * f0 + (t3 - 2 * t2 + t) * g0 + (-2 * t3 + 3 * t2) * f1 + (t3 - t2) * g1;
    if (dlnA_dmu)
        *dlnA_dmu = float(((6 * t2 - 6 * t) * f0 + (3 * t2 - 4 * t + 1) * g0 + (-6 * t2 + 6 * t) * f1 + (3 * t2 - 2 * t) * g1) / h);
    return float(std::exp(ln_a));
}

}  // namespace Refinement_Setup
