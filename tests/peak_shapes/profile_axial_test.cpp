// Axial-divergence profile: quadrature tables, geometry cache, rule choice, normalisation,
// unit area, the value against an independent integration of the model and the derivatives
// against central differences of the value, on both sides of 90 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "tests/peak_shapes/profile_test_support.hpp"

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

TEST_F(ProfileAxial, RulesFollowTheRangeInPeakWidths) {
    // One piece when the inflection angle collapses onto the peak (sum-difference form with
    // a2 = 0: P = Q): its rule is the first of at least 6 x 2 |range| / H points, on both sides
    // of 90 degrees (the range lies above the peak beyond 90).
    struct Case {
        double range, H, two_theta0;
        int rule;
    };
    for (const Case c : {Case{0.05, 0.1, 30.0, 6}, Case{0.05, 0.02, 30.0, 40}, Case{0.49, 0.02, 30.0, 300},
                         Case{2.0, 0.01, 30.0, 1000}, Case{-0.05, 0.02, 150.0, 40}, Case{-0.5, 0.05, 120.0, 150}}) {
        const double s = sum_for_range(c.range, c.two_theta0);
        double d0, dh, de, d1, d2, v;
        Axial_Divergence_Profile(0.5, c.H, s, 0.0, c.two_theta0, c.two_theta0, d0, dh, de, d1, d2, v, true, true);
        const auto& G = Last_Axial_Geometry_Double();
        EXPECT_NEAR(c.two_theta0 - G.phi_min, c.range, 1e-9);
        EXPECT_EQ(G.piece_size[0], 0) << c.range << " " << c.H;
        EXPECT_EQ(G.piece_size[1], c.rule) << c.range << " " << c.H;
        EXPECT_EQ(G.nodes, c.rule);
        EXPECT_LE(G.H_low, c.H);
        EXPECT_GT(G.H_high, c.H);
    }
    // Two pieces otherwise, each with its own rule.
    double d0, dh, de, d1, d2, v;
    Axial_Divergence_Profile(0.5, 0.01, 0.02, 0.03, 115.0, 115.0, d0, dh, de, d1, d2, v, true, false);
    const auto& G = Last_Axial_Geometry_Double();
    EXPECT_GT(G.phi_min, 115.0);
    EXPECT_GT(G.piece_size[0], 0);
    EXPECT_GT(G.piece_size[1], 6);
    EXPECT_EQ(G.nodes, G.piece_size[0] + G.piece_size[1]);
    // A width outside the range its rules serve builds the geometry anew, one inside keeps it.
    float f0, fh, fe, f1, f2, fv;
    Axial_Divergence_Profile(0.5f, 0.05f, 0.02f, 0.03f, 20.0f, 20.0f, f0, fh, fe, f1, f2, fv, true, false);
    const Axial_Geometry<float> first = Last_Axial_Geometry_Single();
    Axial_Divergence_Profile(0.5f, 0.0501f, 0.02f, 0.03f, 20.0f, 20.0f, f0, fh, fe, f1, f2, fv, true, false);
    EXPECT_EQ(Last_Axial_Geometry_Single().H_low, first.H_low);
    Axial_Divergence_Profile(0.5f, 0.005f, 0.02f, 0.03f, 20.0f, 20.0f, f0, fh, fe, f1, f2, fv, true, false);
    EXPECT_GT(Last_Axial_Geometry_Single().nodes, first.nodes);
    // At 90 degrees there is no asymmetric range: the plain pseudo-Voigt.
    float p0, ph, pe, pv;
    Axial_Divergence_Profile(0.4f, 0.1f, 0.02f, 0.03f, 90.05f, 90.0f, f0, fh, fe, f1, f2, fv, true, false);
    Pseudo_Voigt_Profile_Derivs(90.05f, 90.0f, 0.4f, 0.1f, p0, ph, pe, pv);
    EXPECT_NEAR(fv, pv, 1e-5f * pv);
    EXPECT_EQ(f1, 0.0f);
    EXPECT_EQ(f2, 0.0f);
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

namespace {

// The model integrated here, independently of the routine's quadrature: the weight of the
// apparent angle delta (radians) between phi_min and 2theta0, written out from the geometry,
// times the pseudo-Voigt, integrated by the midpoint rule in u with delta = 2theta0 + R u^2
// over the whole range (which takes away the weight's 1/sqrt singularity at the peak), and
// divided by the integral of the weight.
struct Reference_Profile {
    std::vector<double> delta, weight;  // degrees; weight times d(delta)
    double norm = 0.0;
    Reference_Profile(const Axial_Args& a, int n = 200000) {
        double P = a.a2, Q = a.a1;
        if (a.sum_difference) {
            P = (a.a1 + a.a2) / 2;
            Q = (a.a1 - a.a2) / 2;
        }
        const double t0 = a.two_theta0 * M_PI / 180.0, c = std::cos(t0);
        const double phi_min = std::acos(std::sqrt(1.0 + (P + Q) * (P + Q)) * c);
        const double phi_infl = std::acos(std::sqrt(1.0 + (Q - P) * (Q - P)) * c);
        const double R = phi_min - t0;
        for (int i = 0; i < n; ++i) {
            const double u = (i + 0.5) / n, d = t0 + R * u * u;
            const double cd = std::cos(d), F = std::abs(c) / std::sqrt(cd * cd - c * c);
            const bool near_peak = std::abs(d - t0) < std::abs(phi_infl - t0);
            const double w = near_peak ? 2.0 * std::min(P, Q) * F / std::abs(cd) : ((P + Q) * F - 1.0) / std::abs(cd);
            delta.push_back(d * 180.0 / M_PI);
            weight.push_back(w * 2.0 * std::abs(R) * u / n);
            norm += weight.back();
        }
    }
    double operator()(const Axial_Args& a, double two_theta) const {
        double sum = 0.0;
        for (std::size_t i = 0; i < delta.size(); ++i) {
            double d0, dh, de, v;
            Pseudo_Voigt_Profile_Derivs(two_theta, delta[i], a.eta, a.H, d0, dh, de, v);
            sum += weight[i] * v;
        }
        return sum / norm;
    }
};

// Peaks over 5 to 175 degrees on both sides of 90, with widths that grow with tan(theta) as a
// diffractometer's do (and a narrow one at low angle), both parametrisations; among them the
// sample and detector ratios 0.02 and 0.03 at 115 and 140 degrees.
std::vector<Axial_Args> Peaks() {
    std::vector<Axial_Args> out;
    for (double tt : {5.0, 12.0, 30.0, 60.0, 85.0, 95.0, 115.0, 140.0, 160.0, 175.0}) {
        const double t = std::tan(tt * M_PI / 360.0);
        const double H = std::sqrt(0.004 * t * t - 0.002 * t + 0.003);
        out.push_back({0.5, H, 0.02, 0.03, tt, false});
        out.push_back({tt < 90 ? 0.0 : 1.0, 0.6 * H, 0.035, 0.01, tt, true});
    }
    out.push_back({0.3, 0.01, 0.02, 0.03, 8.0, false});
    out.push_back({0.8, 0.03, 0.01, 0.04, 140.0, false});
    return out;
}

// The points of a peak: across the pseudo-Voigt and the asymmetric range.
std::vector<double> Points_Of(const Axial_Args& a) {
    const double t0 = a.two_theta0 * M_PI / 180.0;
    const double s = a.sum_difference ? a.a1 : a.a1 + a.a2;  // P + Q
    const double range = std::acos(std::sqrt(1.0 + s * s) * std::cos(t0)) * 180.0 / M_PI - a.two_theta0;
    std::vector<double> x;
    for (int k = -12; k <= 12; ++k) x.push_back(a.two_theta0 + k * a.H / 3.0 + (k + 12) / 24.0 * range);
    return x;
}

}  // namespace

// The value against the model integrated here: within 0.2 % of it across each peak (the
// 6-point rule once used beyond 90 degrees was up to 7 % off near the peak).
TEST_F(ProfileAxial, ValueMatchesTheIntegratedModel) {
    for (const Axial_Args& a : Peaks()) {
        const Reference_Profile ref(a);
        const double peak = ref(a, a.two_theta0);
        for (double x : Points_Of(a)) {
            const double r = ref(a, x);
            EXPECT_NEAR(axial_value(a, x), r, 2e-3 * r + 1e-6 * peak)
                << a.two_theta0 << " H " << a.H << " x " << x << (a.sum_difference ? " sum-difference" : "");
        }
    }
}

// Every derivative against central differences of the value: the asymmetry derivatives within
// 1e-3 of the largest over the peak, in both parametrisations, on both sides of 90 degrees.
// The steps change neither the rules of the pieces nor the branches of the geometry.
TEST_F(ProfileAxial, DerivativesAgreeWithCentralDifferences) {
    for (const Axial_Args& a : Peaks()) {
        const std::vector<double> xs = Points_Of(a);
        const double peak = axial_value(a, a.two_theta0);
        const double h = 1e-5;
        auto at = [&](double Axial_Args::*field, double value, double x) {
            Axial_Args b = a;
            b.*field = value;
            return axial_value(b, x);
        };
        // the rules at both ends of each asymmetry step are those of the peak
        for (double Axial_Args::*field : {&Axial_Args::a1, &Axial_Args::a2}) {
            at(field, a.*field + h, a.two_theta0);
            const auto up = Last_Axial_Geometry_Double().piece_size;
            at(field, a.*field - h, a.two_theta0);
            ASSERT_EQ(Last_Axial_Geometry_Double().piece_size, up) << a.two_theta0;
        }
        std::vector<std::array<double, 10>> rows;
        double largest1 = 0, largest2 = 0;
        for (double x : xs) {
            double d0, dh, de, d1, d2, v;
            Axial_Divergence_Profile(a.eta, a.H, a.a1, a.a2, x, a.two_theta0, d0, dh, de, d1, d2, v, true,
                                     a.sum_difference);
            const double f1 = central_difference([&](double p) { return at(&Axial_Args::a1, p, x); }, a.a1, h);
            const double f2 = central_difference([&](double p) { return at(&Axial_Args::a2, p, x); }, a.a2, h);
            const double fh = central_difference([&](double p) { return at(&Axial_Args::H, p, x); }, a.H, 1e-6 * a.H);
            const double fe = central_difference([&](double p) { return at(&Axial_Args::eta, p, x); }, a.eta, 1e-4);
            rows.push_back({x, d1, f1, d2, f2, dh, fh, de, fe, 0});
            largest1 = std::max({largest1, std::abs(d1), std::abs(f1)});
            largest2 = std::max({largest2, std::abs(d2), std::abs(f2)});
        }
        for (const auto& r : rows) {
            const std::string where = std::to_string(a.two_theta0) + " x " + std::to_string(r[0]) +
                                      (a.sum_difference ? " sum-difference" : "");
            EXPECT_NEAR(r[1], r[2], 1e-3 * largest1) << "a1 " << where;
            EXPECT_NEAR(r[3], r[4], 1e-3 * largest2) << "a2 " << where;
            EXPECT_NEAR(r[5], r[6], 1e-6 * peak / a.H + 1e-5 * std::abs(r[6])) << "H " << where;
            EXPECT_NEAR(r[7], r[8], 1e-6 * peak + 1e-5 * std::abs(r[8])) << "eta " << where;
        }
    }
}

// Single precision: the same value and derivatives to single-precision accuracy (its sums run
// in double); the offsets from the peak, formed in single precision near 2theta0, move the
// value by its slope times a few units of 2theta0's last place.
TEST_F(ProfileAxial, SinglePrecisionFollowsDouble) {
    for (const Axial_Args& a : Peaks()) {
        double largest = 0;
        std::vector<std::array<double, 3>> d;
        for (double x : Points_Of(a)) {
            const float xf = float(x);
            double d0, dh, de, d1, d2, v;
            Axial_Divergence_Profile(a.eta, a.H, a.a1, a.a2, double(xf), a.two_theta0, d0, dh, de, d1, d2, v, true,
                                     a.sum_difference);
            float e0, eh, ee, e1, e2, w;
            Axial_Divergence_Profile(float(a.eta), float(a.H), float(a.a1), float(a.a2), xf, float(a.two_theta0), e0, eh,
                                     ee, e1, e2, w, true, a.sum_difference);
            EXPECT_NEAR(w, v, 1e-4 * v + 5e-7 * a.two_theta0 * std::abs(d0) + 1e-6) << a.two_theta0 << " x " << x;
            d.push_back({d1, e1, 0});
            largest = std::max(largest, std::abs(d1));
            EXPECT_NEAR(e2, d2, 2e-3 * std::abs(d2) + 1e-4 * largest) << a.two_theta0 << " x " << x;
        }
        for (const auto& r : d) EXPECT_NEAR(r[1], r[0], 1e-3 * largest) << a.two_theta0;
    }
}
