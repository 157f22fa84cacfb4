// The single-crystal extinction correction: the Becker-Coppens angular coefficients, the base
// factor, the empirical models and the Becker-Coppens models against their formulas evaluated
// here in double precision, derivatives against central differences, and the warning path.
#include "refinement/setup/single_crystal_extinction.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Setup::Single_Crystal_Extinction;

constexpr int Slot_Ext1 = 13;

class Extinction_Test : public observed_test::Observed_Test {
protected:
    Extinction_Test() {
        Job.N_Refined_Parameters = 8;
        Phase_Of().Nvk = 0;
        Phase_Of().Minus_K_Distinct = 'N';
        Pair().Jtyp = 1;
        Pair().iPow = 0;
        FF() = 1000.0f;
    }
    static Phase_Record& Phase_Of() { return Refinement_Model::Phase[0]; }
    static Phase_Pattern_Record& Pair() { return Per_Pattern_Block[0].Phase[0]; }
    static float& FF() { return Reflection_Arrays.FF(0, 0); }
    static float& CORR() { return Reflection_Arrays.CORR(0, 0); }
    static float& REFS(int k) { return Reflection_Arrays.REFS(0, k - 1, 0); }
    static float& Ext(int i) { return Pair().Profile_Value[std::size_t(Slot_Ext1 + i - 2)]; }
    static float DERIV(int n) { return Parameter_Arrays.DERIV[std::size_t(n - 1)]; }
    // Ext_i refined as parameter n.
    static void Refine(int i, int n) { Pair().Profile_Param_Number[std::size_t(Slot_Ext1 + i - 2)] = n; }
    static float Run(const std::array<float, 3>& h, float s2, float lambda) {
        Single_Crystal_Extinction(Process_Job, 1, 1, 1, h, s2, lambda);
        return CORR();
    }
    // Central difference of CORR with respect to Ext_i.
    static double Difference(int i, const std::array<float, 3>& h, float s2, float lambda, float step) {
        const float keep = Ext(i);
        Ext(i) = keep + step;
        const double up = Run(h, s2, lambda);
        Ext(i) = keep - step;
        const double down = Run(h, s2, lambda);
        Ext(i) = keep;
        Run(h, s2, lambda);
        return (up - down) / (2.0 * step);
    }
};

// sin(2 theta) of a reflection from s^2 and lambda, through the angle itself.
double Sin_2Theta(double s2, double lambda) { return std::sin(2.0 * std::asin(std::sqrt(s2) * lambda)); }

TEST(BeckerCoppensCoefficients, PolynomialsAndTheirBranch) {
    using namespace Refinement_Setup;
    struct Case {
        float c, AG, BG, AL, BL;
    };
    // A_G = 0.58 + 0.48c + 0.24c^2, B_G = 0.02 - 0.025c, A_L = 0.025 + 0.285c,
    // B_L = 0.15 - 0.2(0.75 - c)^2 for c > 0, -0.45c otherwise.
    for (const Case& k : {Case{0.0f, 0.58f, 0.02f, 0.025f, 0.0f}, Case{0.75f, 1.075f, 0.00125f, 0.23875f, 0.15f},
                          Case{-1.0f, 0.34f, 0.045f, -0.26f, 0.45f}, Case{1.0f, 1.3f, -0.005f, 0.31f, 0.1375f},
                          Case{0.3f, 0.7456f, 0.0125f, 0.1105f, 0.1095f}, Case{-0.4f, 0.4264f, 0.03f, -0.089f, 0.18f}}) {
        EXPECT_NEAR(Becker_Coppens_A_Gaussian(k.c), k.AG, 1e-6) << k.c;
        EXPECT_NEAR(Becker_Coppens_B_Gaussian(k.c), k.BG, 1e-6) << k.c;
        EXPECT_NEAR(Becker_Coppens_A_Lorentzian(k.c), k.AL, 1e-6) << k.c;
        EXPECT_NEAR(Becker_Coppens_B_Lorentzian(k.c), k.BL, 1e-6) << k.c;
    }
    EXPECT_EQ(Extinction_Model_Name(0), "No correction");
    EXPECT_EQ(Extinction_Model_Name(3), "Becker-Coppens Lorentzian");
    EXPECT_EQ(Extinction_Model_Name(7), "");
}

TEST_F(Extinction_Test, BaseFactorScaleSatellitesAndClusters) {
    // Model 0, time of flight: the per-reflection scale when positive.
    Pair().Jtyp = -1;
    Phase_Of().Ext_Model = 0;
    REFS(6) = 0.5f;
    EXPECT_FLOAT_EQ(Run({1, 0, 0}, 0.1f, 1.0f), 0.5f);
    REFS(6) = 0.0f;
    EXPECT_FLOAT_EQ(Run({1, 0, 0}, 0.1f, 1.0f), 1.0f);
    // A satellite of a phase whose vector count was given negative, with EFF_MOMENT: Nvk.
    Pair().Jtyp = 1;
    Phase_Of().Nvk = 3;
    Phase_Of().Minus_K_Distinct = 'Y';
    Phase_Of().Eff_Moment = true;
    Reflection_Arrays.IHKL(0, 0) = 2;
    EXPECT_FLOAT_EQ(Run({1, 0, 0}, 0.1f, 1.0f), 3.0f);
    Phase_Of().Eff_Moment = false;
    EXPECT_FLOAT_EQ(Run({1, 0, 0}, 0.1f, 1.0f), 1.0f);
    // Zero indices: the base factor whatever the model.
    Phase_Of().Eff_Moment = true;
    for (int model = 0; model <= 4; ++model) {
        Phase_Of().Ext_Model = model;
        Ext(1) = 0.5f;
        Ext(2) = 0.5f;
        EXPECT_FLOAT_EQ(Run({0, 0, 0}, 0.0f, 1.0f), 3.0f) << model;
    }
    // Powder clusters: REFS(r,1) unchanged, without the base factor.
    Phase_Of().Ext_Model = 1;
    REFS(1) = 7.25f;
    for (int ipow : {2, -2}) {
        Pair().iPow = ipow;
        EXPECT_FLOAT_EQ(Run({1, 1, 0}, 0.2f, 1.0f), 7.25f) << ipow;
    }
}

TEST_F(Extinction_Test, IsotropicModelAgainstItsFormulaAndDifferences) {
    Phase_Of().Ext_Model = 1;
    const std::array<float, 3> h{2, 1, 0};
    const float s2 = 0.09f, lambda = 1.2f;
    Ext(1) = 0.0f;
    EXPECT_FLOAT_EQ(Run(h, s2, lambda), 1.0f);
    Ext(1) = -3.0f;
    Job.Warning_Flag = false;
    Run(h, s2, lambda);
    EXPECT_FLOAT_EQ(Ext(1), 1.0e-5f);
    EXPECT_TRUE(Job.Warning_Flag);
    EXPECT_EQ(Job.Warning_Line, " ----> WARNING!: negative Shelx-like extinction term Ext1 set to its bound 1.0E-05");
    for (float e : {0.05f, 0.8f, 4.0f}) {
        Ext(1) = e;
        Refine(1, 3);
        const double x = 0.001 * std::pow(lambda, 3.0) * FF() / Sin_2Theta(s2, lambda);
        const double y = 1.0 / std::sqrt(1.0 + e * x);
        EXPECT_NEAR(Run(h, s2, lambda), y, 2e-6 * y) << e;
        // DERIV = F dy/dExt1 / CORR (base factor 1): dCORR/dExt1 = DERIV CORR / F.
        const double d = Difference(1, h, s2, lambda, 1e-3f * e);
        EXPECT_NEAR(DERIV(3) * CORR() / FF(), d, 2e-3 * std::fabs(d)) << e;
    }
}

TEST_F(Extinction_Test, AnisotropicModelAgainstItsFormulaAndDifferences) {
    Phase_Of().Ext_Model = 4;
    const std::array<float, 3> h{1, -2, 3};
    const float s2 = 0.12f, lambda = 0.9f;
    const std::array<float, 6> e{0.3f, 0.2f, 0.1f, 0.05f, -0.04f, 0.02f};
    for (int i = 1; i <= 6; ++i) {
        Ext(i) = e[std::size_t(i - 1)];
        Refine(i, i);
    }
    for (int jtyp : {0, 1}) {  // t0 = 1e-6 for X-rays, 0.001 for neutrons
        Pair().Jtyp = jtyp;
        const double t0 = jtyp == 0 ? 1e-6 : 1e-3;
        FF() = float(1.0 / t0);  // the same x for both, so that the differences resolve
        const double x = t0 * std::pow(lambda, 3.0) * FF() * (0.25 / s2) / Sin_2Theta(s2, lambda);
        const double m[6] = {1, 4, 9, -2, 3, -6};
        double q = 0;
        for (int i = 0; i < 6; ++i) q += e[std::size_t(i)] * m[i];
        const double y = 1.0 / std::sqrt(1.0 + q * x);
        EXPECT_NEAR(Run(h, s2, lambda), y, 2e-6) << jtyp;
        for (int i = 1; i <= 6; ++i) {
            const double d = Difference(i, h, s2, lambda, 2e-3f);
            EXPECT_NEAR(DERIV(i) * CORR() / FF(), d, 2e-3 * std::fabs(d) + 1e-9) << jtyp << " Ext" << i;
        }
    }
}

// With a base factor other than 1 (a time-of-flight reflection's own scale) the intensity
// routine still forms the derivative as DERIV times the scale and CORR, base factor included:
// DERIV CORR / F must be dCORR/dExt for every model, not that divided by the base factor.
TEST_F(Extinction_Test, DerivativesWithABaseFactorOtherThanOne) {
    const std::array<float, 3> h{1, -2, 1};
    const float s2 = 0.11f, lambda = 1.05f;
    Pair().Jtyp = -1;
    REFS(6) = 0.5f;
    REFS(1) = 0.004f;
    REFS(2) = 0.7f;
    REFS(3) = 0.02f;
    for (int model : {1, 2, 3, 4}) {
        Phase_Of().Ext_Model = model;
        const int terms = model == 4 ? 6 : (model == 1 ? 1 : 2);
        const std::array<float, 6> e{0.3f, 0.2f, 0.1f, 0.05f, -0.04f, 0.02f};
        for (int i = 1; i <= 6; ++i) {
            Ext(i) = e[std::size_t(i - 1)];
            Refine(i, i <= terms ? i : 0);
        }
        const float corr = Run(h, s2, lambda);
        ASSERT_TRUE(corr > 0.0f && corr < 0.5f) << model;
        for (int i = 1; i <= terms; ++i) {
            const double d = Difference(i, h, s2, lambda, 1e-2f * std::fabs(Ext(i)));
            EXPECT_NEAR(DERIV(i) * CORR() / FF(), d, 3e-3 * std::fabs(d) + 1e-7) << "model " << model << " Ext" << i;
        }
    }
}

// Becker & Coppens (1974): y = (1 + 2x + A x^2/(1 + B x))^(-1/2), x = (Q F/1.5) a phi,
// a = 1.5 r / w, phi = (1 + a^2/(2 g^2))^(-1/2) (Gaussian) or (1 + a/(1.5 g))^(-1) (Lorentzian).
double Becker_Coppens_y(int model, double Q, double A, double B, double F, double r, double g, double w) {
    const double a = 1.5 * r / w;
    const double phi = model == 2 ? 1.0 / std::sqrt(1.0 + a * a / (2.0 * g * g)) : 1.0 / (1.0 + a / (1.5 * g));
    const double x = Q * F / 1.5 * a * phi;
    return 1.0 / std::sqrt(1.0 + 2.0 * x + A * x * x / (1.0 + B * x));
}

TEST_F(Extinction_Test, BeckerCoppensModelsAgainstTheirFormula) {
    const std::array<float, 3> h{1, 1, 1};
    const float s2 = 0.1f, lambda = 1.1f;
    for (int model : {2, 3}) {
        Phase_Of().Ext_Model = model;
        for (int jtyp : {1, -1}) {
            Pair().Jtyp = jtyp;
            REFS(6) = 0.0f;
            const double sin_t = std::sqrt(double(s2)) * lambda;
            const double w = jtyp == -1 ? std::pow(lambda / sin_t, 2.0) : lambda / Sin_2Theta(s2, lambda);
            REFS(1) = 0.004f;
            const float c = float(std::cos(2.0 * std::asin(sin_t)));
            REFS(2) = model == 2 ? Refinement_Setup::Becker_Coppens_A_Gaussian(c)
                                 : Refinement_Setup::Becker_Coppens_A_Lorentzian(c);
            REFS(3) = model == 2 ? Refinement_Setup::Becker_Coppens_B_Gaussian(c)
                                 : Refinement_Setup::Becker_Coppens_B_Lorentzian(c);
            Ext(1) = 0.7f;
            Ext(2) = 0.4f;
            const double y = Becker_Coppens_y(model, REFS(1), REFS(2), REFS(3), FF(), Ext(1), Ext(2), w);
            EXPECT_NEAR(Run(h, s2, lambda), y, 5e-6) << model << " " << jtyp;
        }
    }
}

// The derivatives of both models are F d(ln CORR)/dExt, as the empirical models give them (the
// intensity routine multiplies them by the scale and CORR): DERIV CORR / F against central
// differences of CORR, for weak and strong extinction and every angular coefficient A the
// models give (the A term of dy/dx carries its factor x).
TEST_F(Extinction_Test, BeckerCoppensDerivatives) {
    const float s2 = 0.15f, lambda = 1.3f;
    Refine(1, 1);
    Refine(2, 2);
    for (int model : {2, 3})
        for (const auto& [h, q, A] : {std::tuple{std::array<float, 3>{2, 0, 0}, 0.003f, 0.0f},
                                      std::tuple{std::array<float, 3>{2, 0, 0}, 0.003f, 0.6f},
                                      std::tuple{std::array<float, 3>{1, 1, 0}, 0.0003f, 1.2f},
                                      std::tuple{std::array<float, 3>{1, 1, 1}, 0.03f, 0.9f}}) {
            Phase_Of().Ext_Model = model;
            REFS(1) = q;
            REFS(2) = A;
            REFS(3) = 0.02f;
            Ext(1) = 0.9f;
            Ext(2) = 0.35f;
            const float y = Run(h, s2, lambda);
            ASSERT_TRUE(y > 0.0f && y < 1.0f);
            for (int i : {1, 2}) {
                const double d = Difference(i, h, s2, lambda, 1e-3f);
                EXPECT_NEAR(DERIV(i) * CORR() / FF(), d, 3e-3 * std::fabs(d))
                    << "model " << model << " Ext" << i << " A " << A << " y " << y;
            }
        }
}

// The derivatives where a Gaussian refinement of both terms goes (urea, Mo K-alpha, the 110
// reflection with an F^2 of the strongest, 4 times it and a tenth of it): the start (half the
// domain term, the mosaic term too large), the values the first cycles reach (the mosaic term
// 10 times too small, the domain term near its bound or twice the true), the true values and
// each term at its bound 1e-5. DERIV CORR / F against central differences of CORR at each.
TEST_F(Extinction_Test, BeckerCoppensDerivativesWhereARefinementGoes) {
    Phase_Of().Ext_Model = 2;
    Pair().Jtyp = 0;
    Refine(1, 1);
    Refine(2, 2);
    const double lambda = 0.71073, volume = 5.565 * 5.565 * 4.684, d = 5.565 / std::sqrt(2.0);
    const float s2 = float(0.25 / (d * d));
    const double sin_2t = Sin_2Theta(s2, lambda), c = std::cos(2.0 * std::asin(std::sqrt(double(s2)) * lambda));
    REFS(1) = float(2000.0 * std::pow(lambda, 3.0) / (volume * volume * sin_2t));
    REFS(2) = Refinement_Setup::Becker_Coppens_A_Gaussian(float(c));
    REFS(3) = Refinement_Setup::Becker_Coppens_B_Gaussian(float(c));
    const std::array<float, 3> h{1, 1, 0};
    for (float f2 : {1013.0f, 4052.0f, 101.3f})
        for (auto [r, g] : {std::pair{0.0065f, 0.004f}, std::pair{0.00925f, 0.000334f}, std::pair{0.026f, 0.0046f},
                            std::pair{0.013f, 0.0023f}, std::pair{0.0058f, 1.0e-5f}, std::pair{1.0e-5f, 0.0024f},
                            std::pair{0.026f, 0.00115f}}) {
            FF() = f2;
            Ext(1) = r;
            Ext(2) = g;
            const float y = Run(h, s2, float(lambda));
            EXPECT_NEAR(y, Becker_Coppens_y(2, REFS(1), REFS(2), REFS(3), f2, r, g, lambda / sin_2t), 2e-6);
            for (int i : {1, 2}) {
                const double diff = Difference(i, h, s2, float(lambda), (Ext(i) < 1.0e-4f ? 0.5f : 0.01f) * Ext(i));
                EXPECT_NEAR(DERIV(i) * CORR() / FF(), diff, 2e-3 * std::fabs(diff) + 1e-3)
                    << "F2 " << f2 << " Ext1 " << r << " Ext2 " << g << " y " << y << " Ext" << i;
            }
        }
}

// A negative domain or mosaic term (the cycles keep them above their bound: a control file gives
// it) is set to its bound 1e-5, as the Shelx-like model sets its Ext1, and the warning line of
// the pattern says which.
TEST_F(Extinction_Test, NegativeBeckerCoppensTermsAreHeldPositive) {
    REFS(1) = 0.003f;
    REFS(2) = 0.5f;
    REFS(3) = 0.01f;
    for (int model : {2, 3})
        for (int term : {1, 2}) {
            Phase_Of().Ext_Model = model;
            Ext(1) = term == 1 ? -0.0102f : 0.5f;
            Ext(2) = term == 2 ? -0.3f : 0.4f;
            Job.Warning_Flag = false;
            const float y = Run({1, 0, 0}, 0.1f, 1.0f);
            EXPECT_FLOAT_EQ(Ext(term), 1.0e-5f) << model << " Ext" << term;
            EXPECT_TRUE(std::isfinite(y) && y > 0.0f && y <= 1.0f);
            EXPECT_TRUE(Job.Warning_Flag);
            EXPECT_EQ(Job.Warning_Line, " ----> WARNING!: negative Becker-Coppens extinction term Ext" +
                                            std::to_string(term) + " set to its bound 1.0E-05");
        }
}

// A vanishing mosaic term or domain term leaves a finite factor and finite derivatives.
TEST_F(Extinction_Test, BeckerCoppensLimitsStayFinite) {
    Refine(1, 1);
    Refine(2, 2);
    REFS(1) = 0.003f;
    REFS(2) = 0.5f;
    REFS(3) = 0.01f;
    for (int model : {2, 3})
        for (auto [r, g] : {std::pair{0.0f, 0.0f}, std::pair{0.5f, 0.0f}, std::pair{0.0f, 0.5f}}) {
            Phase_Of().Ext_Model = model;
            Ext(1) = r;
            Ext(2) = g;
            const float y = Run({1, 0, 0}, 0.1f, 1.0f);
            EXPECT_TRUE(std::isfinite(y) && y > 0.0f && y <= 1.0f) << model << " " << r << " " << g;
            EXPECT_TRUE(std::isfinite(DERIV(1)) && std::isfinite(DERIV(2)));
        }
    // At a mosaic term of 0 with a domain term the factor is 1 and the Ext2 slope is its limit,
    // not 0 (which held both terms of a refinement started there): against the one-sided
    // difference of CORR from 0. The domain term does nothing there: its slope is 0.
    for (int model : {2, 3}) {
        Phase_Of().Ext_Model = model;
        Ext(1) = 0.5f;
        Ext(2) = 0.0f;
        const float y0 = Run({1, 0, 0}, 0.1f, 1.0f);
        const double slope = DERIV(2) * CORR() / FF();
        EXPECT_FLOAT_EQ(y0, 1.0f);
        EXPECT_EQ(DERIV(1), 0.0f);
        const float step = 1.0e-4f;
        Ext(2) = step;
        const double forward = (double(Run({1, 0, 0}, 0.1f, 1.0f)) - y0) / step;
        EXPECT_LT(slope, 0.0) << model;
        EXPECT_NEAR(slope, forward, 0.02 * std::fabs(forward)) << model;
    }
}

TEST_F(Extinction_Test, ReflectionOutsideTheLimitingSphereKeepsTheBaseFactor) {
    for (int model : {1, 2, 3, 4}) {
        Phase_Of().Ext_Model = model;
        Ext(1) = 0.5f;
        Ext(2) = 0.5f;
        Job.Warning_Flag = false;
        Job.Warning_Line.clear();
        // sin(theta) = sqrt(1.0) * 1.5 = 1.5
        EXPECT_FLOAT_EQ(Run({1, -2, 3}, 1.0f, 1.5f), 1.0f) << model;
        EXPECT_TRUE(Job.Warning_Flag);
        EXPECT_EQ(Job.Warning_Line,
                  " ----> WARNING!: Extinction correction fixed to 1.0 for reflection:     1.00   -2.00    3.00  "
                  "Check cell parameters !!!");
        EXPECT_LE(Job.Warning_Line.size(), 120u);
    }
}

}  // namespace
