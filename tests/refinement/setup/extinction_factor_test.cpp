// Extinction factor and its derivatives, and the cylinder absorption coefficients.
#include "refinement/setup/extinction_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Refinement_Setup;

// The extinction factor written out in double precision from its definition.
double Reference_Y(double F2, const Extinction_Record& r, double e1, double e2, int model) {
    const double f = 1.5 * e1 / r.w;
    double h = 0.0;
    if (model == 1) h = 1.0 / std::sqrt(1.0 + f * f / (2.0 * e2 * e2));
    if (model == 2) h = 1.0 / (1.0 + f / (1.5 * e2));
    const double x = r.q * F2 * e1 * h / r.w;
    return 1.0 / std::sqrt(1.0 + 2.0 * x + r.A * x * x / (1.0 + r.B * x));
}

TEST(ExtinctionFactor, NoExtinctionCases) {
    const Extinction_Record r{0.8f, 0.6f, 0.3f, 0.2f};
    struct Case {
        float ext1, ext2;
        int model;
    } cases[] = {{0.0f, 0.5f, 1}, {0.0f, 0.5f, 2}, {0.4f, 0.5f, 0}, {0.4f, 0.5f, 3}, {0.4f, 0.5f, -1},
                 {0.4f, 0.0f, 1}, {0.4f, 0.0f, 2}};
    for (const Case& c : cases) {
        float y = -1, d1 = -1, d2 = -1;
        Extinction_Factor(120.0f, r, c.ext1, c.ext2, c.model, y, &d1, &d2);
        EXPECT_EQ(y, 1.0f) << c.model << " " << c.ext1 << " " << c.ext2;
        if (c.ext1 != 0.0f) {
            EXPECT_EQ(d1, 0.0f);
            EXPECT_EQ(d2, 0.0f);
        }
        EXPECT_TRUE(std::isfinite(d1) && std::isfinite(d2));
    }
    // A zero width gives no extinction argument, never a NaN.
    float y = 0;
    Extinction_Factor(120.0f, Extinction_Record{0.8f, 0.0f, 0, 0}, 0.4f, 0.5f, 1, y);
    EXPECT_EQ(y, 1.0f);
}

TEST(ExtinctionFactor, PlainFormWithoutAandB) {
    const Extinction_Record r{0.7f, 0.9f, 0.0f, 0.0f};
    for (int model : {1, 2}) {
        float y = 0;
        Extinction_Factor(50.0f, r, 0.3f, 0.4f, model, y);
        const double f = 1.5 * 0.3 / 0.9;
        const double h = model == 1 ? 1.0 / std::sqrt(1.0 + f * f / (2.0 * 0.16)) : 1.0 / (1.0 + f / 0.6);
        const double x = 0.7 * 50.0 * 0.3 * h / 0.9;
        EXPECT_NEAR(y, 1.0 / std::sqrt(1.0 + 2.0 * x), 1e-6) << model;
    }
}

// Analytic derivatives against central differences of the double-precision definition; either
// derivative alone is computed as well as both.
TEST(ExtinctionFactor, DerivativesAgainstFiniteDifferences) {
    const Extinction_Record records[] = {{0.8f, 0.6f, 0.3f, 0.2f}, {1.3f, 1.1f, 0.0f, 0.0f}, {0.5f, 0.4f, 1.2f, 0.7f}};
    for (const auto& r : records) {
        for (int model : {1, 2}) {
            for (float e1 : {0.0f, 0.05f, 0.4f}) {
                const float e2 = 0.35f, F2 = 80.0f;
                float y = 0, d1 = 0, d2 = 0, only1 = 0, only2 = 0, y1 = 0, y2 = 0;
                Extinction_Factor(F2, r, e1, e2, model, y, &d1, &d2);
                Extinction_Factor(F2, r, e1, e2, model, y1, &only1, nullptr);
                Extinction_Factor(F2, r, e1, e2, model, y2, nullptr, &only2);
                const double h = 1e-5;
                const double n1 = (Reference_Y(F2, r, e1 + h, e2, model) - Reference_Y(F2, r, e1 - h, e2, model)) / (2 * h);
                const double n2 = (Reference_Y(F2, r, e1, e2 + h, model) - Reference_Y(F2, r, e1, e2 - h, model)) / (2 * h);
                EXPECT_NEAR(y, Reference_Y(F2, r, e1, e2, model), 1e-5);
                EXPECT_NEAR(d1, n1, 1e-4 * (1 + std::fabs(n1))) << "model " << model << " Ext1 " << e1;
                EXPECT_NEAR(d2, n2, 1e-4 * (1 + std::fabs(n2))) << "model " << model << " Ext1 " << e1;
                EXPECT_EQ(only1, d1);
                EXPECT_EQ(only2, d2);
            }
        }
    }
}

TEST(CylinderAbsorption, CoefficientsAtZero) {
    Cylinder_Absorption_Coefficients(0.0f);
    const auto& k = Cylinder_Absorption.k;
    EXPECT_NEAR(k[0], 1.71133f, 1e-6f);
    EXPECT_NEAR(k[1], -0.0927f, 1e-6f);
    EXPECT_NEAR(k[2], 1.697653f, 1e-6f);
    EXPECT_NEAR(k[3], -0.04582f, 2e-5f);
    EXPECT_NEAR(k[5], 0.003045f, 1e-7f);
    EXPECT_NEAR(k[6], 0.01433902f, 1e-7f);
    EXPECT_NEAR(k[9], -0.00381535f, 1e-7f);
}

// Each call replaces the job's set; the per-reflection values leave it alone.
TEST(CylinderAbsorption, JobSetAndTransmission) {
    Cylinder_Absorption_Coefficients(0.6f);
    const Cylinder_Absorption_Set bank = Cylinder_Absorption;
    const Cylinder_Absorption_Set other = Cylinder_Absorption_Values(0.2f);
    EXPECT_EQ(Cylinder_Absorption.k, bank.k);
    EXPECT_NE(other.k, bank.k);
    EXPECT_NEAR(bank.k[0], 1.71133 - 0.0368 * 0.36, 1e-6);
    EXPECT_NEAR(bank.k[1], -0.0927 - 0.375 * 0.36, 1e-6);
    const float mu = 0.7f;
    EXPECT_NEAR(Cylinder_Transmission(bank, 2, mu), std::exp(-(bank.k[0] + bank.k[1] * mu) * mu), 1e-6);
    EXPECT_EQ(Cylinder_Transmission(bank, 1, mu), 1.0f);
    EXPECT_NEAR(Cylinder_Transmission(bank, 4, 3.0f), bank.k[6], 1e-7);
    // The two branches of the long formula meet closely at muR = 3.
    EXPECT_NEAR(Cylinder_Transmission(bank, 4, 2.9999f), Cylinder_Transmission(bank, 4, 3.0f), 2e-3);
    for (float m : {0.1f, 1.0f, 2.0f, 5.0f, 10.0f}) {
        const float t = Cylinder_Transmission(bank, 4, m);
        EXPECT_GT(t, 0.0f);
        EXPECT_LT(t, 1.0f);
    }
}

}  // namespace
