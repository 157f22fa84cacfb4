// Gaussian, Lorentzian and pseudo-Voigt peaks: closed forms, cut-off, unit area and derivatives.
#include <gtest/gtest.h>

#include <cmath>

#include "library/peak_shapes/profile_functions.hpp"
#include "tests/peak_shapes/profile_test_support.hpp"

using namespace LTMD_Profile_Functions;
using Profile_Test_Support::central_difference;
using Profile_Test_Support::integrate_line;

namespace {

// Checks the Gaussian, Lorentzian and mixed peaks in double and single precision against formulas
// written out in the tests. This wrapper drops the three derivatives and returns the value alone,
// so that lambdas can vary one argument for integrate_line and central_difference. The derivative
// test then holds the analytic outputs against differences of that same value. The output order is
// derivative by position, by width, by eta, then the value; swapping two would still compile.
double pv(double x, double x0, double eta, double H) {
    double a, b, c, v;
    Pseudo_Voigt_Profile_Derivs(x, x0, eta, H, a, b, c, v);
    return v;
}

}  // namespace

TEST(ProfilePseudoVoigt, ClosedForms) {
    const double ln2 = std::log(2.0);
    for (double H : {0.01, 0.3, 2.0}) {
        for (double m : {-5.9, -1.0, -0.5, 0.0, 0.2, 3.0}) {
            const double x = 10.0 + m * H;
            double gx, gh, g, lx, lh, l;
            Gaussian_Profile_Derivs(x, 10.0, H, gx, gh, g);
            Lorentzian_Profile_Derivs(x, 10.0, H, lx, lh, l);
            const double d = x - 10.0;
            // Gaussian of FWHM H; Lorentzian of FWHM H (unit area both)
            const double ge = 2.0 * std::sqrt(ln2 / M_PI) / H * std::exp(-4.0 * ln2 * d * d / (H * H));
            const double le = 2.0 / (M_PI * H) / (1.0 + 4.0 * d * d / (H * H));
            // At m = -5.9 the Gaussian is only about 1e-42, so the absolute 1e-14 decides there;
            // nearer the centre the relative term does.
            EXPECT_NEAR(g, ge, 1e-12 * ge / H + 1e-14);
            EXPECT_NEAR(l, le, 1e-12 * le);
            float gxf, ghf, gf;
            // The centre moves to 0 because floats near 10 lie about 1e-6 apart, which would spoil
            // an offset such as 0.2 * 0.01 = 0.002.
            Gaussian_Profile_Derivs(float(d), 0.0f, float(H), gxf, ghf, gf);  // d exact in single
            EXPECT_NEAR(gf, ge, 2e-5 * ge + 1e-6 / H);
        }
    }
    // half maximum at +-H/2
    double a, b, g0, gh, l0, lh;
    Gaussian_Profile_Derivs(0.0, 0.0, 1.0, a, b, g0);
    Gaussian_Profile_Derivs(0.5, 0.0, 1.0, a, b, gh);
    Lorentzian_Profile_Derivs(0.0, 0.0, 1.0, a, b, l0);
    Lorentzian_Profile_Derivs(-0.5, 0.0, 1.0, a, b, lh);
    EXPECT_NEAR(gh / g0, 0.5, 1e-12);
    EXPECT_NEAR(lh / l0, 0.5, 1e-12);
}

TEST(ProfilePseudoVoigt, GaussianCutOffAtSixWidthsLorentzianNot) {
    for (float x : {6.01f, -6.01f, 50.0f}) {
        float dx, dh, g, lx, lh, l, px, ph, pe, p;
        Gaussian_Profile_Derivs(x, 0.0f, 1.0f, dx, dh, g);
        // Exactly 0 shows a cut and not mere underflow: at 6.01 widths the formula gives about
        // 3e-44, which a subnormal float can still hold.
        EXPECT_EQ(g, 0.0f);
        EXPECT_EQ(dx, 0.0f);
        EXPECT_EQ(dh, 0.0f);
        Lorentzian_Profile_Derivs(x, 0.0f, 1.0f, lx, lh, l);
        EXPECT_GT(l, 0.0f);
        Pseudo_Voigt_Profile_Derivs(x, 0.0f, 0.25f, 1.0f, px, ph, pe, p);
        // With the Gaussian at 0 the mixture eta L + (1 - eta) G leaves 0.25 L, and its eta
        // derivative L - G leaves L.
        EXPECT_FLOAT_EQ(p, 0.25f * l);
        EXPECT_FLOAT_EQ(pe, l);
    }
    double dx, dh, g;
    Gaussian_Profile_Derivs(5.99, 0.0, 1.0, dx, dh, g);
    EXPECT_GT(g, 0.0);
}

TEST(ProfilePseudoVoigt, UnitArea) {
    for (double eta : {0.0, 0.3, 1.0})
        for (double H : {1e-3, 0.1, 5.0}) {
            // Scaling the substitution by H gives a peak of width 1e-3 the same sampling as one of
            // width 5.
            const double area = integrate_line([&](double x) { return pv(x, 20.0, eta, H); }, 20.0, H);
            EXPECT_NEAR(area, 1.0, 1e-4) << eta << " " << H;
        }
}

TEST(ProfilePseudoVoigt, DerivativesAgreeWithCentralDifferences) {
    for (double eta : {0.0, 0.5, 1.0})
        for (double H : {1e-3, 0.1, 5.0})
            for (double m : {-4.0, -1.0, -0.3, 0.0, 0.45, 2.0, 7.0}) {
                const double x = 30.0 + m * H;
                double dx, dh, de, v;
                Pseudo_Voigt_Profile_Derivs(x, 30.0, eta, H, dx, dh, de, v);
                const double fx = central_difference([&](double p) { return pv(x, p, eta, H); }, 30.0, 1e-5 * H);
                const double fh = central_difference([&](double w) { return pv(x, 30.0, eta, w); }, H, 1e-5 * H);
                // The profile is linear in eta, so a coarse step adds no truncation error. At eta
                // 0 and 1 the step leaves [0, 1], which works only while eta is not clamped.
                const double fe = central_difference([&](double e) { return pv(x, 30.0, e, H); }, eta, 1e-3);
                // Size of a slope: height of order 1/H over width H. It keeps the tolerance above
                // zero at m = 0, where the position derivative vanishes.
                const double unit = 1.0 / (H * H);
                EXPECT_NEAR(dx, fx, 1e-6 * unit + 1e-6 * std::abs(fx)) << eta << " " << H << " " << m;
                EXPECT_NEAR(dh, fh, 1e-6 * unit + 1e-6 * std::abs(fh)) << eta << " " << H << " " << m;
                EXPECT_NEAR(de, fe, 1e-6 / H) << eta << " " << H << " " << m;
                float dxf, dhf, def, vf;
                Pseudo_Voigt_Profile_Derivs(float(x), 30.0f, float(eta), float(H), dxf, dhf, def, vf);
                // x - x0 is rounded in single precision: compare where it is exact
                if (m == 0.0) {
                    EXPECT_NEAR(vf, v, 1e-6 * v);
                    EXPECT_NEAR(dhf, dh, 1e-5 * unit);
                }
            }
}
