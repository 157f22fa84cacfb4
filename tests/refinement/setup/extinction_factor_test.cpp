// Extinction factor and its derivatives, and the absorption of a cylindrical sample against
// its integral over the cross-section.
#include "refinement/setup/extinction_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/cylinder_transmission_oracle.hpp"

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

// The two-term form of Iabscor 2 at a = sin(theta) = 0 and 0.6.
TEST(CylinderAbsorption, TwoTermCoefficients) {
    Cylinder_Absorption_Coefficients(Refinement_Model::Process_Job, 0.0f);
    EXPECT_NEAR(Cylinder_Absorption.k1, 1.71133f, 1e-6f);
    EXPECT_NEAR(Cylinder_Absorption.k2, -0.0927f, 1e-6f);
    const Cylinder_Absorption_Set bank = Cylinder_Absorption_Values(0.6f);
    EXPECT_NEAR(bank.k1, 1.71133 - 0.0368 * 0.36, 1e-6);
    EXPECT_NEAR(bank.k2, -0.0927 - 0.375 * 0.36, 1e-6);
    const float mu = 0.7f;
    float slope = 0.0f;
    EXPECT_NEAR(Cylinder_Transmission(bank, 2, mu, &slope), std::exp(-(bank.k1 + bank.k2 * mu) * mu), 1e-6);
    EXPECT_NEAR(slope, -(bank.k1 + 2.0 * bank.k2 * mu), 1e-6);
    EXPECT_EQ(Cylinder_Transmission(bank, 1, mu, &slope), 1.0f);
    EXPECT_EQ(slope, 0.0f);
}

// The transmission of Iabscor 4 and its derivative against the integral over the sample's
// cross-section (polar coordinates, in the test), over muR 0 to 10 and 2theta 5 to 175: the
// direct integral and the job's table (the bank angle of a time-of-flight pattern), at the
// table's nodes and between them, and beyond the table.
TEST(CylinderAbsorption, TransmissionMatchesTheDiskIntegral) {
    for (double two_theta : {5.0, 20.0, 45.0, 90.0, 135.0, 160.0, 175.0}) {
        const float a = float(std::sin(two_theta * 3.14159265358979323846 / 360.0));
        Cylinder_Absorption_Coefficients(Refinement_Model::Process_Job, a);
        const Cylinder_Absorption_Set& bank = Cylinder_Absorption;
        for (double muR : {0.0, 0.3, 1.0, 2.0, 2.95, 3.0, 4.37, 5.0, 7.0, 10.0, 12.5}) {
            const cylinder_oracle::Value ref = cylinder_oracle::Transmission(muR, two_theta);
            const Cylinder_Transmission_Value v = Cylinder_Transmission_Integral(muR, a);
            EXPECT_NEAR(v.A, ref.A, 5e-4 * ref.A) << "muR " << muR << " 2theta " << two_theta;
            EXPECT_NEAR(v.dA_dmuR, ref.dA_dmuR, 1e-3 * std::fabs(ref.dA_dmuR)) << "muR " << muR << " 2theta " << two_theta;
            float slope = 0.0f;
            const float t = Cylinder_Transmission(bank, 4, float(muR), &slope);
            EXPECT_NEAR(t, ref.A, 5e-4 * ref.A) << "table, muR " << muR << " 2theta " << two_theta;
            EXPECT_NEAR(slope, ref.dA_dmuR / ref.A, 1e-3 * std::fabs(ref.dA_dmuR / ref.A) + 1e-6)
                << "table, muR " << muR << " 2theta " << two_theta;
        }
    }
    // No absorption transmits everything; the per-angle values leave the job's set alone.
    EXPECT_NEAR(Cylinder_Transmission_Integral(0.0, 0.3).A, 1.0, 1e-12);
    const Cylinder_Absorption_Set kept = Cylinder_Absorption;
    Cylinder_Absorption_Values(0.2f);
    EXPECT_EQ(Cylinder_Absorption.ln_A, kept.ln_A);
}

}  // namespace
