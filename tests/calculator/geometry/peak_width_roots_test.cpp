// Splitting a pseudo-Voigt width into Gaussian and Lorentzian parts with the root finder: the
// split must recombine to the peak through the forward relations, computed here in double.
#include "calculator/geometry/peak_width_roots.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Calculator;

struct Split {
    float t, HL, HG;
};

Split Split_Peak(float H, float eta) {
    Split s{};
    s.t = ZBRENT([eta](float x) { return FETA(x, eta); }, 0.0f, 1.0f, 1e-6f);
    s.HL = s.t * H;
    const float HL = s.HL;
    s.HG = ZBRENT([H, HL](float x) { return FGAU(x, H, HL); }, 0.0f, H, 1e-6f);
    return s;
}

double Forward_H(double g, double l) {
    return std::pow(std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                        4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5),
                    0.2);
}

double Forward_Eta(double t) { return 1.36603 * t - 0.47719 * t * t + 0.11116 * t * t * t; }

TEST(Peak_Width_Roots, SplitsRecombineToThePeak) {
    struct Case {
        float eta, t, HG;
    };
    for (const Case& c : {Case{0.5f, 0.42216f, 0.075334f}, Case{0.2f, 0.15444f, 0.091678f}, Case{0.8f, 0.74642f, 0.049162f}}) {
        SCOPED_TRACE(c.eta);
        const Split s = Split_Peak(0.1f, c.eta);
        EXPECT_NEAR(s.t, c.t, 2e-5);
        EXPECT_NEAR(s.HG, c.HG, 2e-6);
        EXPECT_NEAR(Forward_H(s.HG, s.HL), 0.1, 2e-6);
        EXPECT_NEAR(Forward_Eta(s.t), c.eta, 2e-6);
    }
}

TEST(Peak_Width_Roots, PureGaussianAndNearlyLorentzianPeaks) {
    EXPECT_EQ(FETA(0.0f, 0.0f), 0.0f);
    const Split gauss = Split_Peak(0.1f, 0.0f);
    EXPECT_EQ(gauss.t, 0.0f);
    EXPECT_NEAR(gauss.HG, 0.1f, 1e-6);
    const Split lorentz = Split_Peak(0.1f, 0.999f);
    EXPECT_GT(lorentz.t, 0.99f);
    EXPECT_LT(lorentz.HG, 0.01f);
    EXPECT_NEAR(Forward_H(lorentz.HG, lorentz.HL), 0.1, 1e-5);
}

TEST(Peak_Width_Roots, EndsAndUnbracketedIntervals) {
    // A value below 3e-8 at x2 returns x2 at once; at x1 smaller still, x1.
    EXPECT_EQ(ZBRENT([](float x) { return x - 2.0f; }, 0.0f, 2.0f, 1e-6f), 2.0f);
    EXPECT_EQ(ZBRENT([](float x) { return x == 0.0f ? 0.0f : 1e-8f; }, 0.0f, 2.0f, 1e-6f), 0.0f);
    // No root in the interval: an estimate comes back, finite, without a message.
    const float r = ZBRENT([](float x) { return x * x + 1.0f; }, 0.0f, 1.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(r));
    // A plain root to the tolerance asked.
    EXPECT_NEAR(ZBRENT([](float x) { return std::cos(x) - x; }, 0.0f, 1.0f, 1e-6f), 0.7390851f, 1e-6);
}

}  // namespace
