// Pseudo-Voigt widths, mixing and shapes against direct double-precision evaluation, numerical
// integration and finite differences.
#include <cmath>

#include <gtest/gtest.h>

#include "refinement/broadening/broadening_terms.hpp"

namespace {

using namespace Refinement_Broadening;

// The published widths of the fifth-order combination and the mixing cubic, in double.
double Total_Width(double g, double l) {
    return std::pow(std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                        4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5),
                    0.2);
}
double Mixing(double q) { return 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q; }

// Normalised pseudo-Voigt of FWHM h at distance delta, from its two textbook components.
double Profile(double eta, double h, double delta) {
    const double lorentz = 2.0 / (M_PI * h) / (1.0 + 4.0 * delta * delta / (h * h));
    const double gauss = 2.0 * std::sqrt(std::log(2.0) / M_PI) / h * std::exp(-4.0 * std::log(2.0) * delta * delta / (h * h));
    return eta * lorentz + (1.0 - eta) * gauss;
}

TEST(PseudoVoigt, WidthAndMixingAgreeWithDirectEvaluation) {
    struct Case { float hg, hl; };
    for (const Case c : {Case{0.1f, 0.0f}, Case{0.0f, 0.2f}, Case{0.12f, 0.05f}, Case{0.03f, 0.3f}, Case{1.5f, 1.5f}}) {
        float h = 0.0f, eta = 0.0f;
        Pseudo_Voigt_Fwhm_Eta(c.hg, c.hl, h, eta);
        const double hd = Total_Width(c.hg, c.hl);
        EXPECT_NEAR(h, hd, 2e-6 * hd) << c.hg << " " << c.hl;
        EXPECT_NEAR(eta, std::max(1.0e-6, Mixing(c.hl / hd)), 2e-6) << c.hg << " " << c.hl;
    }
    // The floor: a pure Gaussian keeps eta = 1e-6; a pure Lorentzian has eta = 1.
    float h = 0.0f, eta = 0.0f;
    Pseudo_Voigt_Fwhm_Eta(0.2f, 0.0f, h, eta);
    EXPECT_FLOAT_EQ(h, 0.2f);
    EXPECT_EQ(eta, 1.0e-6f);
    Pseudo_Voigt_Fwhm_Eta(0.0f, 0.3f, h, eta);
    EXPECT_FLOAT_EQ(h, 0.3f);
    EXPECT_NEAR(eta, 1.0f, 1e-6f);
}

TEST(PseudoVoigt, ModesWriteOnlyWhatTheyAreGiven) {
    float h = -1.0f, q = -1.0f, eta = -1.0f;
    Pseudo_Voigt_Fwhm_Eta_By_Mode(0, 0.12f, 0.05f, h, q);
    EXPECT_NEAR(h, Total_Width(0.12, 0.05), 1e-6);
    EXPECT_FLOAT_EQ(q, 0.05f / h);
    Pseudo_Voigt_Fwhm_Eta_By_Mode(0, 0.12f, 0.05f, h, q, &eta);
    EXPECT_NEAR(eta, Mixing(q), 1e-6);

    // Mode 1 needs both width derivatives; with one of them nothing is written.
    float a = 7.0f, b = 7.0f;
    Pseudo_Voigt_Fwhm_Eta_By_Mode(1, 0.12f, 0.05f, h, q, nullptr, &a, nullptr);
    Pseudo_Voigt_Fwhm_Eta_By_Mode(1, 0.12f, 0.05f, h, q, nullptr, nullptr, &b);
    EXPECT_EQ(a, 7.0f);
    EXPECT_EQ(b, 7.0f);
    Pseudo_Voigt_Fwhm_Eta_By_Mode(1, 0.12f, 0.05f, h, q, nullptr, &a, &b);
    const double e = 1e-5;
    EXPECT_NEAR(a, (Total_Width(0.12 + e, 0.05) - Total_Width(0.12 - e, 0.05)) / (2 * e), 1e-4);
    EXPECT_NEAR(b, (Total_Width(0.12, 0.05 + e) - Total_Width(0.12, 0.05 - e)) / (2 * e), 1e-4);

    float s = 7.0f;
    Pseudo_Voigt_Fwhm_Eta_By_Mode(2, 0.0f, 0.0f, h, q);
    Pseudo_Voigt_Fwhm_Eta_By_Mode(2, 0.0f, 0.0f, h, q, nullptr, nullptr, nullptr, &s);
    EXPECT_NEAR(s, (Mixing(q + e) - Mixing(q - e)) / (2 * e), 1e-5);
    // Any other mode leaves everything alone.
    float h2 = 5.0f, q2 = 5.0f;
    Pseudo_Voigt_Fwhm_Eta_By_Mode(3, 0.12f, 0.05f, h2, q2, &eta, &a, &b, &s);
    EXPECT_EQ(h2, 5.0f);
    EXPECT_EQ(q2, 5.0f);
}

TEST(PseudoVoigt, DerivativesAgreeWithFiniteDifferences) {
    const double e = 1e-5;
    for (const auto& [g, l] : {std::pair{0.12, 0.05}, std::pair{0.02, 0.2}, std::pair{0.3, 0.3}}) {
        const float h = float(Total_Width(g, l));
        float dg = 0, dl = 0, eg = 0, el = 0;
        Pseudo_Voigt_Fwhm_Eta_Derivatives(float(g), float(l), h, dg, dl, eg, el);
        const auto eta = [](double gg, double ll) { return Mixing(ll / Total_Width(gg, ll)); };
        EXPECT_NEAR(dg, (Total_Width(g + e, l) - Total_Width(g - e, l)) / (2 * e), 2e-4);
        EXPECT_NEAR(dl, (Total_Width(g, l + e) - Total_Width(g, l - e)) / (2 * e), 2e-4);
        EXPECT_NEAR(eg, (eta(g + e, l) - eta(g - e, l)) / (2 * e), 2e-3 * std::max(1.0, std::fabs(double(eg))));
        EXPECT_NEAR(el, (eta(g, l + e) - eta(g, l - e)) / (2 * e), 2e-3 * std::max(1.0, std::fabs(double(el))));
    }
}

TEST(PseudoVoigt, ShapesAreTheNormalisedProfileAndItsDerivatives) {
    const float h = 0.37f;
    for (const float eta : {0.0f, 0.3f, 1.0f}) {
        // Unit area: integrate the shape over delta (trapezoids far into the Lorentzian tail,
        // plus the analytic tail of the Lorentzian beyond).
        double area = 0.0;
        const double limit = 400.0 * h, step = h / 400.0;
        for (double d = -limit; d < limit; d += step) {
            const float x0 = float((d / h) * (d / h));
            const float x1 = float(((d + step) / h) * ((d + step) / h));
            area += 0.5 * step * (Pseudo_Voigt_Unit_Area(eta, x0) + Pseudo_Voigt_Unit_Area(eta, x1)) / h;
        }
        area += eta * (1.0 - 2.0 / M_PI * std::atan(2.0 * limit / h));
        EXPECT_NEAR(area, 1.0, 2e-5) << eta;
        for (const double delta : {0.0, 0.05, 0.185, 0.6}) {
            const float x = float((delta / h) * (delta / h));
            EXPECT_NEAR(Pseudo_Voigt_Unit_Area(eta, x) / h, Profile(eta, h, delta), 1e-5 * Profile(eta, h, 0)) << eta;
            const double e = 1e-4;
            if (x < e) continue;  // the central difference in x needs x - e >= 0
            const double slope = -(Profile(eta, h, std::sqrt((x + e) * h * h)) - Profile(eta, h, std::sqrt((x - e) * h * h))) * h / (2 * e);
            EXPECT_NEAR(Pseudo_Voigt_Unit_Area_Slope(eta, x), slope, 1e-4) << eta << " " << delta;
            const double deta = (Profile(eta + 1e-3, h, delta) - Profile(eta - 1e-3, h, delta)) * h / 2e-3;
            EXPECT_NEAR(Pseudo_Voigt_Unit_Area_Deta(x), deta, 1e-5);
        }
        // Half maximum at delta = h/2 (x = 1/4) for both components, height 1 at the peak.
        EXPECT_FLOAT_EQ(Pseudo_Voigt_Unit_Height(eta, 0.0f), 1.0f);
        EXPECT_NEAR(Pseudo_Voigt_Unit_Height(eta, 0.25f), 0.5f, 1e-6f);
        EXPECT_NEAR(Pseudo_Voigt_Unit_Area(eta, 0.25f), 0.5f * Pseudo_Voigt_Unit_Area(eta, 0.0f), 1e-6f);
    }
    EXPECT_NEAR(Pseudo_Voigt_Unit_Height_Deta(0.7f), 1.0 / (1 + 2.8) - std::exp(-4 * std::log(2.0) * 0.7), 1e-7);
}

TEST(PseudoVoigt, EquivalentVoigtWidths) {
    // FWHM ratios of the de Keijser decomposition at eta = 0, 0.5 and 1. At eta = 1 phi is 2/pi,
    // the square-root term vanishes and the Gaussian fit leaves a small negative width,
    // 2 (0.642 - 2.2043 phi + 1.8706 phi^2) / (phi 2.1289341) = -0.00469 (not clamped).
    struct Case { float eta; double hg, hl; };
    for (const Case c : {Case{0.0f, 1.0028, 0.0017}, Case{0.5f, 0.7375, 0.4359}, Case{1.0f, -0.00469, 0.9953}}) {
        float hg = 0, hl = 0;
        Pseudo_Voigt_To_Voigt_Widths(2.0f, c.eta, hg, hl);
        EXPECT_NEAR(hg / 2.0, c.hg, 1e-4) << c.eta;
        EXPECT_NEAR(hl / 2.0, c.hl, 1e-4) << c.eta;
    }
}

}  // namespace
