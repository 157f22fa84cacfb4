// Pseudo-Voigt total width, mixing, normalised shapes and the equivalent Voigt widths.
#include <cfloat>
#include <cmath>

#include "refinement/broadening/broadening_terms.hpp"

namespace Refinement_Broadening {

namespace {

// Fifth-order width polynomial T(hg, hl); h = T^(1/5) (Thompson, Cox & Hastings 1987).
float Width_Polynomial(float hg, float hl) {
    const float g2 = hg * hg;
    const float g3 = g2 * hg;
    const float g4 = g3 * hg;
    const float l2 = hl * hl;
    const float l3 = l2 * hl;
    const float l4 = l3 * hl;
    return g4 * hg + 2.69269f * g4 * hl + 2.42843f * g3 * l2 + 4.47163f * g2 * l3 + 0.07842f * hg * l4 + l4 * hl;
}

// The mixing cubic eta(q) = 1.36603 q - 0.47719 q^2 + 0.11116 q^3, floored at 1.0e-6 so that a
// pure Gaussian still carries a trace of Lorentzian.
float Floored_Mixing(float q) {
    const float eta = ((0.11116f * q - 0.47719f) * q + 1.36603f) * q;
    return eta < 1.0e-6f ? 1.0e-6f : eta;
}

// deta/dq of the mixing cubic.
float Mixing_Slope(float q) { return 1.36603f - (0.95438f - 0.33348f * q) * q; }

// dh/dhg and dh/dhl from the exact derivatives of T, with h given.
void Width_Slopes(float hg, float hl, float h, float& dh_dhg, float& dh_dhl) {
    const float g2 = hg * hg;
    const float g3 = g2 * hg;
    const float l2 = hl * hl;
    const float l3 = l2 * hl;
    const float h2 = h * h;
    const float f = 0.2f / (h2 * h2);
    dh_dhg = f * (5.0f * g3 * hg + 10.77076f * g3 * hl + 7.2852902f * g2 * l2 + 8.94326f * hg * l3 + 0.07842f * l3 * hl);
    dh_dhl = f * (2.69269f * g3 * hg + 4.85686f * g3 * hl + 13.41489f * g2 * l2 + 0.31368f * hg * l3 + 5.0f * l3 * hl);
}

constexpr float Two_Over_Pi = 0.63661975f;
constexpr float Eight_Over_Pi = 2.546479f;
constexpr float Four_Ln2 = 2.7725887f;
constexpr float Gauss_Norm = 0.93943727f;        // 2 sqrt(ln 2 / pi)
constexpr float Gauss_Slope_Norm = 2.6046731f;   // Gauss_Norm x 4 ln 2
constexpr float Gauss_Breadth = 2.1289341f;      // sqrt(pi / ln 2)

}  // namespace

void Pseudo_Voigt_Fwhm_Eta(float hg, float hl, float& h, float& eta) {
    // T is used as computed: the widths passed are never negative.
    h = std::pow(Width_Polynomial(hg, hl), 0.2f);
    eta = Floored_Mixing(hl / h);
}

void Pseudo_Voigt_Fwhm_Eta_By_Mode(int mode, float hg, float hl, float& h, float& q, float* eta, float* dh_dhg,
                                   float* dh_dhl, float* deta_dq) {
    switch (mode) {
        case 0:
            h = std::pow(std::fabs(Width_Polynomial(hg, hl)), 0.2f);
            q = hl / h;
            if (eta) *eta = Floored_Mixing(q);
            break;
        case 1:
            if (dh_dhg && dh_dhl) Width_Slopes(hg, hl, h, *dh_dhg, *dh_dhl);
            break;
        case 2:
            if (deta_dq) *deta_dq = Mixing_Slope(q);
            break;
        default:
            break;
    }
}

void Pseudo_Voigt_Fwhm_Eta_Derivatives(float hg, float hl, float h, float& dh_dhg, float& dh_dhl, float& deta_dhg,
                                       float& deta_dhl) {
    Width_Slopes(hg, hl, h, dh_dhg, dh_dhl);
    const float q = hl / h;
    const float e = Mixing_Slope(q);
    deta_dhg = -e * q * dh_dhg / h;
    deta_dhl = e * (1.0f - q * dh_dhl) / h;
}

float Pseudo_Voigt_Unit_Area(float eta, float x) {
    return eta * Two_Over_Pi / (1.0f + 4.0f * x) + (1.0f - eta) * Gauss_Norm * std::exp(-Four_Ln2 * x);
}

float Pseudo_Voigt_Unit_Area_Slope(float eta, float x) {
    const float d = 1.0f + 4.0f * x;
    return eta * Eight_Over_Pi / (d * d) + (1.0f - eta) * Gauss_Slope_Norm * std::exp(-Four_Ln2 * x);
}

float Pseudo_Voigt_Unit_Area_Deta(float x) {
    return Two_Over_Pi / (1.0f + 4.0f * x) - Gauss_Norm * std::exp(-Four_Ln2 * x);
}

float Pseudo_Voigt_Log_Deta(float pv, float dpv_deta) { return pv >= FLT_MIN ? dpv_deta / pv : 0.0f; }

float Pseudo_Voigt_Unit_Area_Log_Deta(float eta, float x) {
    return Pseudo_Voigt_Log_Deta(Pseudo_Voigt_Unit_Area(eta, x), Pseudo_Voigt_Unit_Area_Deta(x));
}

float Pseudo_Voigt_Unit_Height(float eta, float x) {
    return eta / (1.0f + 4.0f * x) + (1.0f - eta) * std::exp(-Four_Ln2 * x);
}

float Pseudo_Voigt_Unit_Height_Deta(float x) { return 1.0f / (1.0f + 4.0f * x) - std::exp(-Four_Ln2 * x); }

void Pseudo_Voigt_To_Voigt_Widths(float h, float eta, float& hg_v, float& hl_v) {
    // phi: FWHM over integral breadth of the pseudo-Voigt; beta its integral breadth.
    const float phi = 2.0f * (eta / 3.1415927f + (1.0f - eta) / Gauss_Breadth);
    const float beta = h / phi;
    float beta_g = beta;
    float beta_l = 0.0f;
    if (phi - Two_Over_Pi >= 0.0f) {
        beta_g = beta * (0.642f + 1.4187f * std::sqrt(phi - Two_Over_Pi) - 2.2043f * phi + 1.8706f * phi * phi);
        beta_l = beta * (2.0207f - 0.4803f * phi - 1.7756f * phi * phi);
    }
    hg_v = 2.0f * beta_g / Gauss_Breadth;
    hl_v = Two_Over_Pi * beta_l;
}

}  // namespace Refinement_Broadening
