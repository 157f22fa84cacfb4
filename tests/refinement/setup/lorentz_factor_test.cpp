// The fixed intensity factor of a powder reflection against the Lorentz, polarisation and
// absorption formulas of each geometry, evaluated here in double precision from 2theta.
#include "refinement/setup/lorentz_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "refinement/model/model_records.hpp"
#include "refinement/setup/extinction_factor.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/cylinder_transmission_oracle.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

constexpr double Rad = 3.14159265358979323846 / 180.0;

Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }

// The geometry of a reflection at 2theta (degrees).
struct Angle {
    double two_theta, s, c, s2, p;  // sin, cos, sin^2 of theta, p = cos^2(2 theta)
    explicit Angle(double tt)
        : two_theta(tt), s(std::sin(tt * Rad / 2)), c(std::cos(tt * Rad / 2)), s2(s * s),
          p(std::cos(tt * Rad) * std::cos(tt * Rad)) {}
    double Lorentz() const { return 1.0 / (2.0 * s2 * c); }
};

float Factor(const Angle& a, int k = 1, int phase = 1) {
    return Lorentz_Polarization_Absorption_Factor(Process_Job, phase, 1, float(a.s2), float(a.s), float(a.c), float(a.two_theta),
                                                  k);
}

class LorentzFactor : public ::testing::Test {
protected:
    void SetUp() override {
        Pattern() = Pattern_Record{};
        Pattern().Cor = 0;
    }
};

void Expect_Relative(double expected, float got, const std::string& what) {
    EXPECT_NEAR(got, expected, 2e-5 * std::fabs(expected) + 1e-30) << what;
}

// Plain Lorentz-polarisation of Bragg-Brentano X-rays and of neutrons, without absorption.
TEST_F(LorentzFactor, BraggBrentanoXraysAndNeutrons) {
    Pattern().Cthm = 0.8f;
    for (double tt : {5.0, 30.0, 90.0, 150.0, 175.0}) {
        const Angle a(tt);
        Pattern().Job = 0;
        Expect_Relative(a.Lorentz() * (1.0 + 0.8 * a.p), Factor(a), "X-rays at " + std::to_string(tt));
        Pattern().Job = 1;
        Expect_Relative(a.Lorentz(), Factor(a), "neutrons at " + std::to_string(tt));
        Pattern().Job = 2;  // X-ray calculation
        Expect_Relative(a.Lorentz() * (1.0 + 0.8 * a.p), Factor(a), "X-ray calculation at " + std::to_string(tt));
    }
}

// Every geometry code, X-rays, against its own formula.
TEST_F(LorentzFactor, GeometriesWithAbsorptionAndPolarisation) {
    const double cthm = 0.79, rp = 0.3, mu = 0.4, psd = 20.0;
    struct Case {
        int ilo;
        int iabscor;
        int ins;
        double (*expected)(const Angle&, double cthm, double rp, double mu, double psd);
    };
    const Case cases[] = {
        {1, 0, 0,  // flat plate with a position-sensitive detector: no absorption for a plate
         [](const Angle& a, double c, double, double, double psd) {
             const double h = 1.0 + std::sin(psd * Rad) / std::sin((a.two_theta - psd) * Rad);
             return a.Lorentz() / h * (1.0 + c * a.p);
         }},
        {2, 0, 0,  // transmission through a flat sample
         [](const Angle& a, double c, double rp, double mu, double) {
             const double A = std::exp(-mu / a.c) / a.c;
             const double pol = rp * (1 + c * a.p) / (1 + c) + (1 - rp) * (1 + std::sqrt(c) * a.p) / (1 + std::sqrt(c));
             return A * a.Lorentz() * pol;
         }},
        {-2, 2, 0,  // Debye-Scherrer X-rays, cylinder absorption by the short formula
         [](const Angle& a, double, double rp, double mu, double) {
             const double A = std::exp(-(1.7133 - 0.0368 * a.s2) * mu + (0.0927 + 0.375 * a.s2) * mu * mu);
             return A * a.Lorentz() * ((1 - rp) + a.p * rp);
         }},
        {3, 0, 0,  // synchrotron Debye-Scherrer, no absorption model
         [](const Angle& a, double, double rp, double, double) { return a.Lorentz() * ((1 - rp) + a.p * rp); }},
        {4, 0, 0,  // transmission plate inclined by PSD
         [](const Angle& a, double c, double rp, double mu, double psi) {
             const double out = std::sin((a.two_theta + psi) * Rad), in = std::sin(psi * Rad);
             const double A = (std::exp(-mu / out) - std::exp(-mu / in)) / (1 - in / out);
             const double pol = rp * (1 + c * a.p) / (1 + c) + (1 - rp) * (1 + std::sqrt(c) * a.p) / (1 + std::sqrt(c));
             return A * a.Lorentz() * pol;
         }},
        {0, 0, 4,  // a data format with its own polarisation fraction
         [](const Angle& a, double, double rp, double, double) { return a.Lorentz() * ((1 - rp) + a.p * rp); }},
    };
    for (const Case& k : cases) {
        Pattern() = Pattern_Record{};
        Pattern().Job = 0;
        Pattern().Ilo = k.ilo;
        Pattern().Iabscor = k.iabscor;
        Pattern().Ins = k.ins;
        Pattern().Cthm = float(cthm);
        Pattern().Rpolarz = float(rp);
        Pattern().muR = float(mu);
        Pattern().PSD = float(psd);
        for (double tt : {30.0, 60.0, 120.0}) {
            const Angle a(tt);
            Expect_Relative(k.expected(a, cthm, rp, mu, psd), Factor(a),
                            "Ilo " + std::to_string(k.ilo) + " at " + std::to_string(tt));
        }
    }
}

// The inclined plate where the exit path equals the entry path (2theta = 180 - 2 PSD): the
// limit of the quotient, mu exp(-mu/sin PSD)/sin PSD, and no NaN.
TEST_F(LorentzFactor, InclinedPlateEqualPaths) {
    Pattern().Job = 1;
    Pattern().Ilo = 4;
    Pattern().muR = 0.4f;
    Pattern().PSD = 20.0f;
    const Angle a(140.0);
    const double in = std::sin(20.0 * Rad);
    const float f = Factor(a);
    ASSERT_TRUE(std::isfinite(f));
    EXPECT_NEAR(f, 0.4 * std::exp(-0.4 / in) / in * a.Lorentz(), 1e-3 * f);
}

// Where no diffracted beam leaves the plate the factor is its limit, 0, never negative or
// unbounded: the PSD flat plate at and below 2theta = PSD, the inclined transmission plate at
// and past 2theta + PSD = 180. Just inside, the geometry's own value (hand formulas).
TEST_F(LorentzFactor, PlatesWhereNoBeamLeaves) {
    struct Case {
        int ilo;
        double psd, mu, tt;
        double expected;  // < 0: the geometry's value, computed here
    } cases[] = {
        {1, 20.0, 0.0, 10.0, 0.0},  {1, 20.0, 0.0, 19.9, 0.0},  {1, 20.0, 0.0, 20.0, 0.0},  {1, 20.0, 0.0, 25.0, -1.0},
        {4, 60.0, 1.0, 121.0, 0.0}, {4, 60.0, 1.0, 130.0, 0.0}, {4, 60.0, 1.0, 150.0, 0.0}, {4, 60.0, 1.0, 110.0, -1.0},
    };
    for (const Case& c : cases) {
        Pattern().Job = 1;
        Pattern().Ilo = c.ilo;
        Pattern().PSD = float(c.psd);
        Pattern().muR = float(c.mu);
        const Angle a(c.tt);
        const float f = Factor(a);
        const std::string what = "Ilo " + std::to_string(c.ilo) + " at " + std::to_string(c.tt);
        if (c.expected >= 0.0) {
            EXPECT_EQ(f, 0.0f) << what;
            continue;
        }
        double value = 0.0;
        if (c.ilo == 1) {
            value = a.Lorentz() / (1.0 + std::sin(c.psd * Rad) / std::sin((c.tt - c.psd) * Rad));
        } else {
            const double out = std::sin((c.tt + c.psd) * Rad), in = std::sin(c.psd * Rad);
            value = (std::exp(-c.mu / out) - std::exp(-c.mu / in)) / (1.0 - in / out) * a.Lorentz();
        }
        EXPECT_GT(value, 0.0) << what;
        EXPECT_NEAR(f, value, 1e-4 * value) << what;
    }
}

// The two-term cylinder formula within its range (muR up to 1) agrees with the integral over
// the cross-section to 1.5 %.
TEST_F(LorentzFactor, TwoTermCylinderWithinItsRange) {
    Pattern().Job = 1;
    Pattern().Ilo = 0;
    Pattern().Iabscor = 2;
    for (double tt : {20.0, 90.0, 150.0, 178.0})
        for (double mu : {0.3, 0.7, 1.0}) {
            Pattern().muR = float(mu);
            const Angle a(tt);
            const double A = cylinder_oracle::Transmission(mu, tt).A;
            EXPECT_NEAR(Factor(a), A * a.Lorentz(), 0.015 * A * a.Lorentz()) << "muR " << mu << " 2theta " << tt;
        }
}

// The second wavelength takes 2nd-muR; muR below 1e-6 means no absorption.
TEST_F(LorentzFactor, SecondComponentAbsorption) {
    Pattern().Job = 1;
    Pattern().Ilo = 2;
    Pattern().muR = 0.0f;
    Pattern().Second_muR = 0.5f;
    const Angle a(50.0);
    Expect_Relative(a.Lorentz(), Factor(a, 1), "first component, no absorption");
    Expect_Relative(std::exp(-0.5 / a.c) / a.c * a.Lorentz(), Factor(a, 2), "second component");
}

// Iabscor 4: the transmission of the cylinder at each reflection's angle, against its integral
// over the cross-section, for muR up to 10 on both sides of 90 degrees.
TEST_F(LorentzFactor, CylinderTransmission) {
    Pattern().Job = 1;
    Pattern().Ilo = 0;
    Pattern().Iabscor = 4;
    for (double tt : {20.0, 70.0, 150.0}) {
        const Angle a(tt);
        for (double mu : {0.3, 1.0, 3.0, 4.5, 10.0}) {
            Pattern().muR = float(mu);
            const double A = cylinder_oracle::Transmission(mu, tt).A;
            EXPECT_NEAR(Factor(a), A * a.Lorentz(), 1e-3 * A * a.Lorentz()) << "muR " << mu << " 2theta " << tt;
        }
    }
    // The per-reflection values leave the job's set (a time-of-flight bank's) alone.
    Cylinder_Absorption_Coefficients(Process_Job, 0.9f);
    const auto bank = Cylinder_Absorption.ln_A;
    Factor(Angle(20.0));
    EXPECT_EQ(Cylinder_Absorption.ln_A, bank);
}

// A beam longer than the sample: scaled by sin(theta)/sin(Sent0/2) below the angle.
TEST_F(LorentzFactor, IlluminatedFraction) {
    Pattern().Job = 0;
    Pattern().Ilo = 0;
    Pattern().Sent0 = 40.0f;
    const double half = std::sin(20.0 * Rad);
    for (double tt : {10.0, 30.0, 40.0, 41.0, 100.0}) {
        const Angle a(tt);
        const double z = half >= a.s ? a.s / half : 1.0;
        Expect_Relative(a.Lorentz() * z * (1 + Pattern().Cthm * a.p), Factor(a), "2theta " + std::to_string(tt));
    }
    Pattern().Job = 1;  // neutrons: no illuminated-fraction term
    Expect_Relative(Angle(10.0).Lorentz(), Factor(Angle(10.0)), "neutrons");
}

// No Lorentz factor: neutrons give exactly the user correction.
TEST_F(LorentzFactor, NoLorentzCorrection) {
    Pattern().Job = 1;
    Pattern().Ilo = -1;
    EXPECT_EQ(Factor(Angle(33.0)), 1.0f);
    Pattern().Cor = 1;
    Pattern().Cor_Points = 2;
    Pattern().Cor_Abscissa[0] = 10.0f;
    Pattern().Cor_Abscissa[1] = 50.0f;
    Pattern().Cor_Value[0] = 1.0f;
    Pattern().Cor_Value[1] = 3.0f;
    EXPECT_NEAR(Factor(Angle(30.0)), 2.0f, 1e-6f);
}

// Layered samples: the layers of lower-numbered phases attenuate, the own layer absorbs itself.
TEST_F(LorentzFactor, LayeredSample) {
    Pattern().Job = 0;
    Pattern().Ilo = 5;
    Pattern().Phase[0].Rmua = 0.02f;
    Pattern().Phase[1].Rmua = 0.05f;
    Pattern().Phase[2].Rmua = 1.0e-6f;
    const Angle a(40.0);
    const double pol = 1.0;  // Ilo 5 has no polarisation branch
    const double t1 = (1 - std::exp(-2 * 0.02 / a.s)) / (2 * 0.02);
    const double t2 = std::exp(-2 * 0.02 / a.s) * (1 - std::exp(-2 * 0.05 / a.s)) / (2 * 0.05);
    const double t3 = std::exp(-2 * 0.02 / a.s) * std::exp(-2 * 0.05 / a.s);  // own layer below 1e-5: no factor
    Expect_Relative(t1 * a.Lorentz() * pol, Factor(a, 1, 1), "phase 1");
    Expect_Relative(t2 * a.Lorentz() * pol, Factor(a, 1, 2), "phase 2");
    Expect_Relative(t3 * a.Lorentz() * pol, Factor(a, 1, 3), "phase 3");
    Pattern().Job = 1;  // neutrons: no layer absorption
    Expect_Relative(a.Lorentz(), Factor(a, 1, 2), "neutrons");
}

// Grazing incidence on layers, and its limit without an incidence angle.
TEST_F(LorentzFactor, GrazingLayerGeometry) {
    Pattern().Job = 0;
    Pattern().Ilo = 6;
    Pattern().Sent0 = 4.0f;
    Pattern().Phase[0].Rmua = 0.0f;
    const Angle a(60.0);
    const double sg = 2.0 * Rad, th = 30.0 * Rad;
    const double top = 2 * a.s * std::tan(sg) / (a.s2 - std::tan(sg) * std::tan(sg) * a.c * a.c);
    const double bottom = (1 / std::sin(sg + th) + 1 / std::sin(th - sg)) * std::sin(sg);
    // Sent0 > 0 with Ilo 6 is not an illuminated-fraction geometry: Z = 1.
    Expect_Relative(a.Lorentz() * (1 + Pattern().Cthm * a.p) * top / bottom, Factor(a), "grazing");
    Pattern().Sent0 = 0.0f;
    const float f = Factor(a);
    EXPECT_TRUE(std::isfinite(f));
    Expect_Relative(a.Lorentz() * (1 + Pattern().Cthm * a.p), f, "no incidence angle: limit 1");
}

// Time of flight: (1/2) b d^4 C; energy: d^2 without the user correction.
TEST_F(LorentzFactor, TimeOfFlightAndEnergy) {
    Pattern().Uni = 1;
    Pattern().Pattern_Value[8] = 2.0f * float(std::sin(72.5 * Rad));
    Pattern().Cor = 2;
    Pattern().Cor_Kind = 1;
    Pattern().Cor_Points = 3;
    Pattern().Cor_Value[0] = 1.0f;
    Pattern().Cor_Value[1] = 1.0e-4f;
    Pattern().Cor_Value[2] = 1.0e-9f;
    const double d = 1.7, tof = 8000.0;
    const double C = 1.0 + 1.0e-4 * tof + 1.0e-9 * tof * tof;
    const double expected = std::sin(72.5 * Rad) * std::pow(d, 4) * C;
    EXPECT_NEAR(Lorentz_Polarization_Absorption_Factor(Process_Job, 1, 1, float(d), 0, 0, float(tof), 1), expected, 1e-5 * expected);
    EXPECT_NEAR(Tof_Lorentz_Factor(Process_Job, 1, float(d), float(tof)), expected, 1e-5 * expected);
    Pattern().Uni = 2;
    EXPECT_NEAR(Lorentz_Polarization_Absorption_Factor(Process_Job, 1, 1, float(d), 0, 0, 30.0f, 1), d * d, 1e-6);
}

// The correction table: inside, before the first point, beyond the last point, one point,
// none, equal abscissae; the polynomial; a table of pairs is not applied.
TEST_F(LorentzFactor, UserCorrection) {
    Pattern().Cor = 1;
    Pattern().Cor_Points = 3;
    const float x[] = {10, 20, 40}, y[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        Pattern().Cor_Abscissa[std::size_t(i)] = x[i];
        Pattern().Cor_Value[std::size_t(i)] = y[i];
    }
    // Entries after the table hold other values: they must not be read.
    Pattern().Cor_Abscissa[3] = 0.0f;
    Pattern().Cor_Value[3] = 1000.0f;
    const struct {
        float z, c;
    } table[] = {{15, 1.5f}, {20, 2.0f}, {30, 3.0f}, {5, 0.5f}, {50, 5.0f}, {40, 4.0f}};
    for (const auto& t : table) EXPECT_NEAR(Intensity_Correction_Value(Process_Job, 1, t.z), t.c, 1e-5f) << t.z;
    Pattern().Cor_Points = 1;
    EXPECT_EQ(Intensity_Correction_Value(Process_Job, 1, 33.0f), 1.0f);
    Pattern().Cor_Points = 0;
    EXPECT_EQ(Intensity_Correction_Value(Process_Job, 1, 33.0f), 1.0f);
    Pattern().Cor_Points = 2;
    Pattern().Cor_Abscissa[1] = 10.0f;  // two equal abscissae
    EXPECT_TRUE(std::isfinite(Intensity_Correction_Value(Process_Job, 1, 33.0f)));

    Pattern().Cor = 2;
    Pattern().Cor_Kind = 1;
    Pattern().Cor_Points = 1;
    Pattern().Cor_Value[0] = 2.5f;
    EXPECT_EQ(Intensity_Correction_Value(Process_Job, 1, 7.0f), 2.5f);
    Pattern().Cor_Points = 3;
    Pattern().Cor_Value[1] = 0.5f;
    Pattern().Cor_Value[2] = 0.25f;
    EXPECT_NEAR(Intensity_Correction_Value(Process_Job, 1, 2.0f), 2.5f + 1.0f + 1.0f, 1e-6f);
    Pattern().Cor_Kind = 2;
    EXPECT_EQ(Intensity_Correction_Value(Process_Job, 1, 2.0f), 1.0f);
    Pattern().Cor = 0;
    Pattern().Cor_Kind = 1;
    EXPECT_EQ(Intensity_Correction_Value(Process_Job, 1, 2.0f), 1.0f);
}

// The factor of a reflection from its stored d-spacing and position, as the cycles compute it
// again where a reflection has moved: 1 / (2 sin^2 cos) of the Bragg angle of d at constant
// wavelength (with the X-ray polarisation), (1/2) b d^4 in time of flight and d^2 in energy,
// evaluated here in double precision; none for a d with no Bragg angle or no d at all.
TEST_F(LorentzFactor, FactorFromTheStoredSpacing) {
    struct Case {
        const char* what;
        int uni, job;
        double d;
    };
    const double lambda = 1.594;
    const Case cases[] = {
        {"neutrons, (1 4 6) of corundum", 0, 1, 0.8274},
        {"X-rays, low angle", 0, 0, 3.21},
        {"time of flight", 1, -1, 1.71},
        {"energy", 2, 0, 1.69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern() = Pattern_Record{};
        Pattern().Uni = c.uni;
        Pattern().Job = c.job;
        Pattern().Cthm = 0.8f;
        Pattern().Lambda1 = Pattern().Lambda2 = float(lambda);
        Pattern().Pattern_Value[8] = 2.0f * float(std::sin(72.5 * Rad));
        double expected = c.d * c.d;
        if (c.uni == 1) expected = std::sin(72.5 * Rad) * std::pow(c.d, 4);
        if (c.uni == 0) {
            const double s = lambda / (2 * c.d), cc = std::sqrt(1 - s * s), p = (1 - 2 * s * s) * (1 - 2 * s * s);
            expected = (c.job == 0 ? 1 + 0.8 * p : 1.0) / (2 * s * s * cc);
        }
        float factor = -1.0f;
        ASSERT_TRUE(Reflection_Intensity_Factor(Process_Job, 1, 1, 1, float(c.d), 50.0f, factor));
        EXPECT_NEAR(factor, expected, 2e-5 * expected);
    }
    Pattern() = Pattern_Record{};
    Pattern().Job = 1;
    Pattern().Lambda1 = 1.594f;
    float factor = 2.5f;
    EXPECT_FALSE(Reflection_Intensity_Factor(Process_Job, 1, 1, 1, 0.5f, 150.0f, factor));  // beyond 180 degrees
    EXPECT_FALSE(Reflection_Intensity_Factor(Process_Job, 1, 1, 1, 0.0f, 0.0f, factor));
    EXPECT_EQ(factor, 2.5f);
}

}  // namespace
