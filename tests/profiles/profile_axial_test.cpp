// Axial-divergence profile: quadrature tables, geometry cache, rule choice, normalisation,
// unit area and derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/profiles/profile_functions.hpp"
#include "tests/profiles/profile_test_support.hpp"

using namespace LTMD_Profile_Functions;
using Profile_Test_Support::central_difference;
using Profile_Test_Support::integrate_line;

namespace {

struct Axial_Args {
    double eta, H, a1, a2, two_theta0;
    bool sum_difference;
};

double axial_value(const Axial_Args& a, double two_theta) {
    double d0, dh, de, d1, d2, v;
    Axial_Divergence_Profile(a.eta, a.H, a.a1, a.a2, two_theta, a.two_theta0, d0, dh, de, d1, d2, v, true,
                             a.sum_difference);
    return v;
}

class ProfileAxial : public ::testing::Test {
protected:
    void SetUp() override {
        Init_Profile_Constant_Tables();
        Clear_Axial_Geometries();
    }
};

// The range 2theta0 - phi_min (degrees) of the sum P + Q = s at 2theta0 (degrees).
double range_of(double s, double two_theta0) {
    const double t0 = two_theta0 * M_PI / 180.0;
    return two_theta0 - std::acos(std::sqrt(1.0 + s * s) * std::cos(t0)) * 180.0 / M_PI;
}
// The sum P + Q that gives a range r at 2theta0.
double sum_for_range(double r, double two_theta0) {
    const double t0 = two_theta0 * M_PI / 180.0, t = (two_theta0 - r) * M_PI / 180.0;
    return std::sqrt(std::pow(std::cos(t) / std::cos(t0), 2) - 1.0);
}

}  // namespace

TEST_F(ProfileAxial, GaussLegendreTables) {
    EXPECT_TRUE(Profile_Tables_Ready);
    EXPECT_FLOAT_EQ(Legendre_Nodes[0], 0.23861919f);
    EXPECT_FLOAT_EQ(Legendre_Nodes[1], 0.6612094f);
    EXPECT_FLOAT_EQ(Legendre_Nodes[2], 0.9324695f);
    EXPECT_FLOAT_EQ(Legendre_Weights[0], 0.4679139f);
    EXPECT_FLOAT_EQ(Legendre_Weights[1], 0.3607616f);
    EXPECT_FLOAT_EQ(Legendre_Weights[2], 0.1713245f);
    for (int k = 0; k < Legendre_Rule_Count; ++k) {
        const int n = Legendre_Rule_Sizes[k], o = Legendre_Rule_Offsets[k];
        EXPECT_EQ(o + n / 2, k + 1 < Legendre_Rule_Count ? Legendre_Rule_Offsets[k + 1] : Legendre_Table_Size);
        for (int j = 0; j < n / 2; ++j) {
            EXPECT_GT(Legendre_Nodes_Double[o + j], j == 0 ? 0.0 : Legendre_Nodes_Double[o + j - 1]);
            EXPECT_LT(Legendre_Nodes_Double[o + j], 1.0);
            EXPECT_EQ(Legendre_Nodes[o + j], float(Legendre_Nodes_Double[o + j]));
            EXPECT_EQ(Legendre_Weights[o + j], float(Legendre_Weights_Double[o + j]));
        }
        // The n-point rule integrates x^p exactly up to p = 2n - 1 (odd powers vanish by symmetry);
        // check even powers spread over that range.
        for (int p : {0, 2, n / 2 * 2, 2 * n - 2}) {
            double sum = 0.0;
            for (int j = 0; j < n / 2; ++j) sum += 2.0 * Legendre_Weights_Double[o + j] * std::pow(Legendre_Nodes_Double[o + j], p);
            EXPECT_NEAR(sum, 2.0 / (p + 1), 1e-13) << "rule " << n << " power " << p;
        }
    }
}

TEST_F(ProfileAxial, TablesFilledOnFirstAsymmetricUse) {
    // A caller that forgot the set-up call gets the profile, not a silent zero.
    Legendre_Nodes_Double.fill(0.0);
    Legendre_Weights_Double.fill(0.0);
    Profile_Tables_Ready = false;
    double d0, dh, de, d1, d2, v, fresh;
    Axial_Divergence_Profile(0.5, 0.05, 0.02, 0.03, 9.98, 10.0, d0, dh, de, d1, d2, v, true, false);
    EXPECT_TRUE(Profile_Tables_Ready);
    Clear_Axial_Geometries();
    Axial_Divergence_Profile(0.5, 0.05, 0.02, 0.03, 9.98, 10.0, d0, dh, de, d1, d2, fresh, true, false);
    EXPECT_GT(v, 1.0);
    EXPECT_EQ(v, fresh);
}

TEST_F(ProfileAxial, WithoutAsymmetryItIsThePseudoVoigt) {
    for (float x : {9.5f, 10.0f, 10.02f, 10.3f}) {
        float d0, dh, de, d1 = 1, d2 = 1, v, p0, ph, pe, p;
        Axial_Divergence_Profile(0.4f, 0.1f, 0.02f, 0.03f, x, 10.0f, d0, dh, de, d1, d2, v, false, false);
        Pseudo_Voigt_Profile_Derivs(x, 10.0f, 0.4f, 0.1f, p0, ph, pe, p);
        EXPECT_EQ(v, p);
        EXPECT_EQ(d0, p0);
        EXPECT_EQ(dh, ph);
        EXPECT_EQ(de, pe);
        EXPECT_EQ(d1, 0.0f);
        EXPECT_EQ(d2, 0.0f);
    }
}

TEST_F(ProfileAxial, GeometryCachedPerPeak) {
    float d0, dh, de, d1, d2, v1, v2;
    Axial_Divergence_Profile(0.3f, 0.08f, 0.02f, 0.03f, 9.95f, 10.0f, d0, dh, de, d1, d2, v1, true, false);
    const auto first = Last_Axial_Geometry_Single();
    EXPECT_TRUE(first.valid);
    // a change within 1e-6 keeps the geometry (and its key); only 2theta changes the value
    Axial_Divergence_Profile(0.3f, 0.08f, 0.02f + 5e-7f, 0.03f, 9.95f, 10.0f, d0, dh, de, d1, d2, v2, true, false);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(Last_Axial_Geometry_Single().key_a1, first.key_a1);
    Axial_Divergence_Profile(0.3f, 0.08f, 0.02f, 0.03f, 9.90f, 10.0f, d0, dh, de, d1, d2, v2, true, false);
    EXPECT_NE(v1, v2);
    EXPECT_EQ(Last_Axial_Geometry_Single().phi_min, first.phi_min);
    // 2e-6 recomputes
    Axial_Divergence_Profile(0.3f, 0.08f, 0.02f + 2e-6f, 0.03f, 9.95f, 10.0f, d0, dh, de, d1, d2, v2, true, false);
    EXPECT_EQ(Last_Axial_Geometry_Single().key_a1, 0.02f + 2e-6f);
    EXPECT_NE(Last_Axial_Geometry_Single().g, first.g);
}

TEST_F(ProfileAxial, PeaksOfAWindowKeepTheirGeometries) {
    // Points that alternate between the peaks of a window (and more peaks than the cache
    // holds) get exactly the values of a geometry computed anew for each call.
    struct Peak {
        float two_theta0, a1, a2;
    };
    std::vector<Peak> peaks;
    for (int k = 0; k < Axial_Geometry_Capacity + 6; ++k)
        peaks.push_back({12.0f + 0.05f * float(k), 0.02f + 1.0e-4f * float(k % 3), 0.03f});
    for (const std::size_t window : {std::size_t(3), peaks.size()}) {
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < peaks.size(); ++k) {
                const Peak& p = peaks[(k * 7) % window];
                const float x = p.two_theta0 - 0.03f + 0.01f * float(pass);
                float c[6], f[6];
                Axial_Divergence_Profile(0.4f, 0.06f, p.a1, p.a2, x, p.two_theta0, c[0], c[1], c[2], c[3], c[4], c[5],
                                         true, false);
                static Axial_Geometry_Cache<float> kept;  // a megabyte: not on the stack
                kept = Axial_Geometry_Single;
                Clear_Axial_Geometries();
                Axial_Divergence_Profile(0.4f, 0.06f, p.a1, p.a2, x, p.two_theta0, f[0], f[1], f[2], f[3], f[4], f[5],
                                         true, false);
                Axial_Geometry_Single = kept;
                for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], f[i]) << window << " " << k << " " << i;
            }
    }
}

TEST_F(ProfileAxial, RuleFollowsTheAsymmetricRange) {
    struct Case {
        double range;
        int rule;
    };
    // integer part of 1000 x range: 6 -> 6 points, 50 -> 60 points, above 800 -> 1000 points
    for (const Case c : {Case{0.0061, 6}, Case{0.05, 60}, Case{0.5, 600}, Case{0.9, 1000}, Case{3.0, 1000}}) {
        const double two_theta0 = 30.0;
        const double s = sum_for_range(c.range, two_theta0);
        double d0, dh, de, d1, d2, v;
        // sum-difference form: P + Q = a1
        Axial_Divergence_Profile(0.5, 0.1, s, 0.3 * s, 30.0, two_theta0, d0, dh, de, d1, d2, v, true, true);
        EXPECT_EQ(Last_Axial_Geometry_Double().rule_size, c.rule) << c.range;
        EXPECT_NEAR(two_theta0 - Last_Axial_Geometry_Double().phi_min, c.range, 1e-9);
        EXPECT_NEAR(range_of(s, two_theta0), c.range, 1e-9);
    }
    // beyond 90 degrees the range lies above the peak and the 6-point rule serves
    double d0, dh, de, d1, d2, v;
    Axial_Divergence_Profile(0.5, 0.1, 0.02, 0.01, 120.0, 120.0, d0, dh, de, d1, d2, v, true, false);
    EXPECT_GT(Last_Axial_Geometry_Double().phi_min, 120.0);
    EXPECT_EQ(Last_Axial_Geometry_Double().rule_size, 6);
}

TEST_F(ProfileAxial, NormalisationIsTheIntegralOfTheWeight) {
    // g = (1/2P) x integral over [phi_min, 2theta0] of the weight; the integrable 1/sqrt
    // singularity at 2theta0 is removed by phi = 2theta0 - u^2.
    struct Case {
        double a1, a2, two_theta0;
        bool sum_difference;
    };
    for (const Case c : {Case{0.03, 0.01, 20.0, false}, Case{0.01, 0.03, 20.0, false}, Case{0.02, 0.02, 35.0, false},
                         Case{0.05, 0.02, 8.0, true}, Case{0.01, 0.04, 60.0, false}}) {
        double d0, dh, de, d1, d2, v;
        Axial_Divergence_Profile(0.5, 0.1, c.a1, c.a2, c.two_theta0, c.two_theta0, d0, dh, de, d1, d2, v, true,
                                 c.sum_difference);
        const auto& G = Last_Axial_Geometry_Double();
        const double P = G.P, Q = G.Q, t0 = c.two_theta0 * M_PI / 180.0, cc = std::cos(t0);
        const double phi_min = G.phi_min * M_PI / 180.0, phi_infl = G.phi_infl * M_PI / 180.0;
        auto weight = [&](double phi) {
            const double cd = std::cos(phi), F = std::abs(cc) / std::sqrt(cd * cd - cc * cc);
            return phi < phi_infl ? ((P + Q) * F - 1.0) / cd : 2.0 * std::min(P, Q) * F / cd;
        };
        const double umax = std::sqrt(t0 - phi_min);
        const int n = 400000;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double u = (i + 0.5) * umax / n;
            sum += weight(t0 - u * u) * 2.0 * u;
        }
        const double g = sum * umax / n / (2.0 * P);
        EXPECT_NEAR(G.g, g, 2e-4 * g) << c.a1 << " " << c.a2 << " " << c.two_theta0;
    }
}

TEST_F(ProfileAxial, UnitAreaAndShiftToLowAngles) {
    for (const Axial_Args a : {Axial_Args{0.0, 0.05, 0.02, 0.03, 10.0, false}, Axial_Args{1.0, 0.1, 0.04, 0.02, 25.0, false},
                               Axial_Args{0.5, 0.02, 0.05, 0.01, 5.0, true}, Axial_Args{0.3, 0.2, 0.01, 0.01, 150.0, false}}) {
        const double area = integrate_line([&](double x) { return axial_value(a, x); }, a.two_theta0, a.H, 20000);
        EXPECT_NEAR(area, 1.0, 1e-4) << a.eta << " " << a.two_theta0;
        // centre of mass below the peak under 90 degrees, above it beyond
        const double moment =
            integrate_line([&](double x) { return (x - a.two_theta0) * axial_value(a, x) * (std::abs(x - a.two_theta0) < 5.0); },
                           a.two_theta0, a.H, 20000);
        if (a.two_theta0 < 90.0)
            EXPECT_LT(moment, 0.0);
        else
            EXPECT_GT(moment, 0.0);
        float d0, dh, de, d1, d2, vf;
        Axial_Divergence_Profile(float(a.eta), float(a.H), float(a.a1), float(a.a2), float(a.two_theta0 - 0.01),
                                 float(a.two_theta0), d0, dh, de, d1, d2, vf, true, a.sum_difference);
        const double vd = axial_value(a, double(float(a.two_theta0 - 0.01)));
        EXPECT_NEAR(vf, vd, 2e-4 * vd);
    }
}

TEST_F(ProfileAxial, EqualParametersBranchIsContinuous) {
    double d0, dh, de, d1, d2, v_equal, v_near;
    Axial_Divergence_Profile(0.5, 0.05, 0.02, 0.02, 9.97, 10.0, d0, dh, de, d1, d2, v_equal, true, false);
    EXPECT_EQ(Last_Axial_Geometry_Double().phi_infl, 10.0);  // collapsed onto the peak
    Axial_Divergence_Profile(0.5, 0.05, 0.02, 0.02 + 1.2e-5, 9.97, 10.0, d0, dh, de, d1, d2, v_near, true, false);
    EXPECT_LT(Last_Axial_Geometry_Double().phi_infl, 10.0);
    EXPECT_NEAR(v_near, v_equal, 1e-3 * v_equal);
}

TEST_F(ProfileAxial, DerivativesAgreeWithCentralDifferences) {
    // The asymmetry derivatives are those of the exact integral (its closed-form
    // normalisation); they match differences of the quadrature where its rule resolves the
    // peak. The last two cases (a 10-point rule under a peak of 0.005 degree, and the 6-point
    // rule beyond 90 degrees) check the width and mixing derivatives only.
    const Axial_Args cases[] = {{0.0, 0.05, 0.02, 0.03, 10.0, false}, {1.0, 0.08, 0.03, 0.01, 12.0, false},
                                {0.5, 0.02, 0.04, 0.015, 6.0, true},  {0.4, 0.3, 0.01, 0.02, 40.0, false},
                                {0.5, 0.005, 0.005, 0.01, 20.0, false}, {0.6, 0.1, 0.02, 0.01, 140.0, true}};
    for (const auto& a : cases) {
        const bool resolved = &a - cases < 4;
        const double low = a.two_theta0 < 90.0 ? -1.0 : 1.0;
        for (double m : {-2.0, -0.5, 0.0, 0.5, 3.0}) {
            const double x = a.two_theta0 + low * (m + 0.5) * a.H;
            double d0, dh, de, d1, d2, v;
            Axial_Divergence_Profile(a.eta, a.H, a.a1, a.a2, x, a.two_theta0, d0, dh, de, d1, d2, v, true,
                                     a.sum_difference);
            const double peak = axial_value(a, a.two_theta0);
            auto with = [&](double Axial_Args::*field, double value) {
                Axial_Args b = a;
                b.*field = value;
                return axial_value(b, x);
            };
            const double fh = central_difference([&](double p) { return with(&Axial_Args::H, p); }, a.H, 1e-5 * a.H);
            const double fe = central_difference([&](double p) { return with(&Axial_Args::eta, p); }, a.eta, 1e-4);
            // steps above the 1e-6 within which the geometry of the last peak is reused
            const double f1 = central_difference([&](double p) { return with(&Axial_Args::a1, p); }, a.a1, 1e-5);
            const double f2 = central_difference([&](double p) { return with(&Axial_Args::a2, p); }, a.a2, 1e-5);
            const double f0 =
                central_difference([&](double p) { return with(&Axial_Args::two_theta0, p); }, a.two_theta0, 1e-5);
            EXPECT_NEAR(dh, fh, 1e-6 * peak / a.H + 1e-5 * std::abs(fh)) << a.two_theta0 << " " << m;
            EXPECT_NEAR(de, fe, 1e-6 * peak + 1e-5 * std::abs(fe)) << a.two_theta0 << " " << m;
            if (!resolved) continue;
            EXPECT_NEAR(d1, f1, 0.02 * peak / a.a1 + 0.02 * std::abs(f1)) << "a1 " << a.two_theta0 << " " << m;
            EXPECT_NEAR(d2, f2, 0.02 * peak / a.a2 + 0.02 * std::abs(f2)) << "a2 " << a.two_theta0 << " " << m;
            EXPECT_NEAR(d0, f0, 0.02 * peak / a.H + 0.02 * std::abs(f0)) << "2theta0 " << a.two_theta0 << " " << m;
        }
    }
}
