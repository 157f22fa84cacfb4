// Multipole and sp-hybrid form factors against the Fourier transform of their densities
// integrated here over space (radial quadrature times a Gauss-Legendre rule over the sphere),
// their derivatives against central differences, and the stated special cases.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "library/harmonics/harmonics.hpp"
#include "library/messages/messages.hpp"
#include "refinement/calc/multipole_form_factors.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Calc;
using cplx = std::complex<double>;
namespace sh = LTMD_Spherical_Harmonics;

// Checks the multipole and sp-hybrid form factors against a brute-force Fourier transform of the
// densities they stand for. An install overload writes a sample atom into the global Atom and Job
// records, from which the form factor under test takes its parameters. The reference is built from
// the same sample struct by multipole_transform or sp_transform, which split the density into
// radial and angular channels and hand them to transform. Derivatives are compared with
// central_difference, which steps a parameter in the global record, so an install has to come
// before it and before each new case.
constexpr double Pi = 3.141592653589793;
// Bohr radius in angstroms. Dividing an exponent by it gives inverse angstroms, the unit that
// matches r and q here.
constexpr double A0 = 0.52917725;

// A unit direction and its share of the solid angle; the weights of the full rule add up to 4 pi.
struct Sphere_Point {
    std::array<float, 3> u;
    double w;
};
const std::vector<Sphere_Point>& sphere() {
    // Built once, on the first call, and then shared: 48 * 64 = 3072 directions.
    static const std::vector<Sphere_Point> points = [] {
        const int nodes = 48, azimuths = 64;
        std::vector<Sphere_Point> p;
        for (int i = 0; i < nodes; ++i) {
            // Starting guess for the i-th root of the Legendre polynomial of degree 48, running
            // down from x near +1; for i = 0 it is cos(0.0486) = 0.9988.
            double x = std::cos(Pi * (i + 0.75) / (nodes + 0.5));
            double dp = 1.0;
            for (int it = 0; it < 50; ++it) {
                // Derivative of the polynomial from its values at degrees 48 and 47. The roots lie
                // strictly inside (-1, 1), so x * x - 1 does not vanish there.
                dp = nodes * (x * std::legendre(nodes, x) - std::legendre(nodes - 1, x)) / (x * x - 1.0);
                x -= std::legendre(nodes, x) / dp;
            }
            // Gauss-Legendre weight for the polar cosine; over the 48 nodes these sum to 2. It
            // uses dp from the last Newton step, by which time x has settled.
            const double wt = 2.0 / ((1.0 - x * x) * dp * dp);
            // The max keeps a rounding error from putting a negative number under the root.
            const double s = std::sqrt(std::max(0.0, 1.0 - x * x));
            for (int j = 0; j < azimuths; ++j) {
                // Equal steps in azimuth with equal weights 2 pi / 64 suit a periodic integrand;
                // together with the polar weights they give 2 * 2 pi = 4 pi.
                const double f = 2.0 * Pi * j / azimuths;
                p.push_back({{float(s * std::cos(f)), float(s * std::sin(f)), float(x)}, wt * 2.0 * Pi / azimuths});
            }
        }
        return p;
    }();
    return points;
}

// Radial quadrature nodes r_i and Simpson weights (r^2 included) on [0, r_max].
struct Radial_Rule {
    std::vector<double> r, w;
};
// Simpson's rule needs an even n so that the 1, 4, 2, ..., 4, 1 pattern closes; the callers use
// 500, 600 and 3000.
Radial_Rule radial_rule(double r_max, int n = 500) {
    Radial_Rule rule;
    const double h = r_max / n;
    for (int i = 0; i <= n; ++i) {
        const double r = i * h;
        rule.r.push_back(r);
        // Because r * r is folded in here, integrands elsewhere are plain functions of r. The node
        // at r = 0 therefore has weight 0.
        rule.w.push_back((i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0)) * h / 3.0 * r * r);
    }
    return rule;
}

// F = sum_c int dOmega A_c(Omega) int R_c(r) exp(i Q r cos gamma) r^2 dr for density channels
// rho = sum_c R_c(r) A_c(Omega).
struct Channel {
    std::vector<double> radial;                                   // R_c at the rule's nodes
    std::function<double(const std::array<float, 3>&)> angular;  // A_c
};
// Sums over directions outside and radii inside. qhat must be a unit vector, since its product
// with p.u is used as cos gamma.
cplx transform(const Radial_Rule& rule, const std::vector<Channel>& channels, const std::array<float, 3>& qhat,
               double q) {
    cplx total = 0.0;
    std::vector<cplx> phase(rule.r.size());
    for (const Sphere_Point& p : sphere()) {
        const double cg = qhat[0] * p.u[0] + qhat[1] * p.u[1] + qhat[2] * p.u[2];
        // Depends on direction and radius but not on the channel, so it is worked out once per
        // direction, with the radial weight included, and reused by the channels.
        for (size_t i = 0; i < rule.r.size(); ++i) phase[i] = rule.w[i] * std::exp(cplx(0.0, q * rule.r[i] * cg));
        for (const Channel& c : channels) {
            const double a = c.angular(p.u);
            // Saves the radial sum where the angular factor vanishes, as it does for a zero
            // population.
            if (a == 0.0) continue;
            cplx radial = 0.0;
            for (size_t i = 0; i < rule.r.size(); ++i) radial += c.radial[i] * phase[i];
            total += p.w * a * radial;
        }
    }
    return total;
}

// Needs a non-zero vector. The tests pass directions of any length to the form factors, while
// transform wants them normalised.
std::array<float, 3> unit(const std::array<float, 3>& u) {
    const float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    return {u[0] / n, u[1] / n, u[2] / n};
}

// Central difference (real and imaginary parts) of a form factor of atom 1 with respect to its
// parameter e, stepped by h either way.
template <class Form_Factor>
cplx central_difference(Form_Factor form_factor, int e, float h, float s2, const std::array<float, 3>& u) {
    // A reference into the global record, so assigning x changes what the next form factor call
    // sees.
    float& x = Atom[0].Param[size_t(e - 1)];
    const float kept = x;
    float rp = 0, ip = 0, rm = 0, im = 0;
    x = kept + h;
    form_factor(Refinement_Model::Process_Job, 1, s2, u, rp, ip, nullptr, nullptr);
    // Stepped from kept and not from x, because the call may have rewritten the parameter: the
    // sp-hybrid routine stores phases back reduced.
    x = kept - h;
    form_factor(Refinement_Model::Process_Job, 1, s2, u, rm, im, nullptr, nullptr);
    // Restored so that the next parameter is differentiated at the same point.
    x = kept;
    // The difference is taken in double, but the two values are floats, so too small a step h
    // would leave mostly rounding noise.
    return {(double(rp) - rm) / (2.0 * h), (double(ip) - im) / (2.0 * h)};
}

// ---------------------------------------------------------------------------------------------
// Multipoles: parameters 19 .. 50 and the six Slater powers.
struct Multipole_Atom {
    // Entry i is atom parameter 19 + i. Two (population, exponent) pairs come first, then for each
    // order l its 2l + 1 populations from m = -l to l followed by one exponent: 4 + 4 + 6 + 8 + 10
    // = 32.
    std::array<float, 32> p;
    // The first two belong to the spherical terms; powers[l + 1] belongs to order l.
    std::array<int, 6> powers;
};

void install(const Multipole_Atom& m, const char* key = "MULT") {
    // Comes first, as the lines below fill in only what this case needs on top of the defaults.
    Reset_Model_Defaults(Process_Job);
    Atom[0].Typ = key;
    Atom[0].Spc = 1;
    Job.Orbital_Frame_Count = 1;
    Job.Orbital_Frame[0].Radial_Exponents = m.powers;
    // Param is zero-based, so parameter 19 sits at index 18.
    for (int i = 0; i < 32; ++i) Atom[0].Param[size_t(18 + i)] = m.p[size_t(i)];
}

Multipole_Atom sample_multipole() {
    Multipole_Atom m{};
    const std::array<float, 32> p = {0.8f,  3.0f,  0.3f,  5.0f,                                 // A00, Zs1, B00, Zs2
                                     0.2f,  -0.3f, 0.15f, 3.5f,                                 // order 1
                                     0.1f,  0.25f, -0.2f, 0.05f, 0.3f, 4.0f,                    // order 2
                                     -0.1f, 0.2f,  0.05f, 0.15f, -0.25f, 0.1f, 0.12f, 4.5f,     // order 3
                                     0.05f, -0.1f, 0.2f,  0.1f,  0.3f,  -0.15f, 0.08f, 0.1f, -0.2f, 5.0f};
    m.p = p;
    // Orders 1 to 4 get powers 2, 2, 4, 4, none below l - 1; lower powers have a test of their
    // own.
    m.powers = {0, 2, 2, 2, 4, 4};
    return m;
}

cplx multipole_transform(const Multipole_Atom& m, const std::array<float, 3>& u, double q, int nodes = 500) {
    const Radial_Rule rule = radial_rule(30.0, nodes);
    std::vector<Channel> channels;
    // Radial density r^n exp(-z r) scaled to a unit integral. The function itself is normalised,
    // not its square, because a multipole term describes a density and not an orbital.
    const auto slater = [&](int n, double zed) {
        const double z = zed / A0;
        std::vector<double> v;
        double norm = 0.0;
        for (size_t i = 0; i < rule.r.size(); ++i) {
            v.push_back(std::pow(rule.r[i], n) * std::exp(-z * rule.r[i]));
            // rule.w already holds r * r, so this adds up the volume integral without the solid
            // angle.
            norm += rule.w[i] * v.back();
        }
        for (double& x : v) x /= norm;
        return v;
    };
    const auto& p = m.p;
    channels.push_back({slater(m.powers[0], p[1]), [&](const auto& w) { return p[0] * sh::Scaled_Spherical_Harmonic(0, 0, 1, w); }});
    channels.push_back({slater(m.powers[1], p[3]), [&](const auto& w) { return p[2] * sh::Scaled_Spherical_Harmonic(0, 0, 1, w); }});
    int first = 4;
    for (int l = 1; l <= 4; ++l) {
        // Copied for the lambda, which runs inside transform after first has moved on to other
        // orders.
        const int f = first;
        // The exponent follows the 2l + 1 populations: for l = 1 it is p[4 + 3] = p[7], 3.5 in the
        // sample.
        channels.push_back({slater(m.powers[size_t(l + 1)], p[size_t(first + 2 * l + 1)]), [=, &p](const auto& w) {
                                double s = 0.0;
                                for (int mm = -l; mm <= l; ++mm)
                                    s += p[size_t(f + mm + l)] *
                                         sh::Scaled_Spherical_Harmonic(l, std::abs(mm), mm < 0 ? -1 : 1, w);
                                return s;
                            }});
        // Steps over the populations and the exponent: 4, 8, 14, 22 and finally 32, the size of p.
        first += 2 * l + 2;
    }
    return transform(rule, channels, unit(u), q);
}

TEST(Multipole_Form_Factor, Against_Transform_Of_The_Density) {
    const Multipole_Atom m = sample_multipole();
    for (float s : {0.0f, 0.2f, 0.45f})
        for (const std::array<float, 3>& u : {std::array<float, 3>{0, 0, 1}, {0.3f, -0.8f, 0.5f}, {1, 1, -2}}) {
            install(m);
            float fr = 0, fi = 0;
            Multipole_Form_Factor(Refinement_Model::Process_Job, 1, s * s, u, fr, fi);
            // The routine takes s * s while the reference takes q = 4 pi s, so s = 0.45 means s2 =
            // 0.2025 and q = 5.65.
            const cplx expected = multipole_transform(m, u, 4.0 * Pi * s);
            EXPECT_NEAR(fr, expected.real(), 2e-4) << "s " << s;
            EXPECT_NEAR(fi, expected.imag(), 2e-4) << "s " << s;
        }
}

// Slater powers below l - 1 (n = 0 for orders 2, 3 and 4, n = 1 for order 4): the density
// r^n exp(-zeta r) still has a transform of every order, which the recurrence from l - 1 up does
// not reach. Power 0 peaks at r = 0, so the reference needs a finer radial rule.
TEST(Multipole_Form_Factor, Low_Slater_Powers_Against_Transform_Of_The_Density) {
    // In the second set order 2 has power 0 and orders 3 and 4 have power 1, so each is below its
    // l - 1 without all being equal.
    for (const std::array<int, 6>& powers : {std::array<int, 6>{0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 1}}) {
        Multipole_Atom m = sample_multipole();
        m.powers = powers;
        for (float s : {0.15f, 0.4f}) {
            const std::array<float, 3> u = {0.3f, -0.8f, 0.5f};
            install(m);
            float fr = 0, fi = 0;
            Multipole_Form_Factor(Refinement_Model::Process_Job, 1, s * s, u, fr, fi);
            // 3000 steps over 30 angstroms give a spacing of 0.01 instead of the usual 0.06.
            const cplx expected = multipole_transform(m, u, 4.0 * Pi * s, 3000);
            EXPECT_NEAR(fr, expected.real(), 2e-4) << "s " << s << " n4 " << powers[5];
            EXPECT_NEAR(fi, expected.imag(), 2e-4) << "s " << s << " n4 " << powers[5];
        }
    }
}

TEST(Multipole_Form_Factor, Derivatives_Against_Central_Differences) {
    const Multipole_Atom m = sample_multipole();
    install(m);
    const std::array<float, 3> u = {0.5f, 0.2f, -0.7f};
    const float s2 = 0.06f;
    Atom_Derivatives dr{}, di{};
    float fr = 0, fi = 0;
    Multipole_Form_Factor(Refinement_Model::Process_Job, 1, s2, u, fr, fi, &dr, &di);
    for (int e = 19; e <= 50; ++e) {
        const float x = Atom[0].Param[size_t(e - 1)];
        // The step is 1 % of the parameter but at least 0.01, so small populations still move
        // enough: 5.0 is stepped by 0.05 and 0.1 by 0.01.
        const cplx d = central_difference(Multipole_Form_Factor, e, std::max(1e-2f * std::abs(x), 1e-2f), s2, u);
        // The tolerance is absolute for small derivatives and becomes relative for large ones.
        EXPECT_NEAR(dr[size_t(e - 1)], d.real(), 2e-3 * (1 + std::abs(dr[size_t(e - 1)]))) << e;
        EXPECT_NEAR(di[size_t(e - 1)], d.imag(), 2e-3 * (1 + std::abs(di[size_t(e - 1)]))) << e;
    }
    // Without dfi the odd orders still give fi, and nothing odd is derived.
    Atom_Derivatives only{};
    float fr2 = 0, fi2 = 0;
    Multipole_Form_Factor(Refinement_Model::Process_Job, 1, s2, u, fr2, fi2, &only, nullptr);
    // Exact equality is meant: asking for fewer derivatives must not alter the values.
    EXPECT_EQ(fr2, fr);
    EXPECT_EQ(fi2, fi);
    // Parameters 23 to 26 are the block of order 1, three populations and their exponent.
    for (int e = 23; e <= 26; ++e) EXPECT_EQ(only[size_t(e - 1)], 0.0f);
    EXPECT_EQ(only[18], dr[18]);
}

TEST(Multipole_Form_Factor, Special_Cases) {
    Multipole_Atom m{};
    m.powers = {0, 0, 1, 2, 3, 4};
    m.p[0] = 0.7f;
    m.p[4] = 0.5f;  // populations with every exponent 0 contribute nothing
    install(m);
    // Starts from 9 so that the zeros below must have been written by the call.
    float fr = 9, fi = 9;
    Atom_Derivatives dr{}, di{};
    Multipole_Form_Factor(Refinement_Model::Process_Job, 1, 0.1f, {0, 0, 1}, fr, fi, &dr, &di);
    EXPECT_EQ(fr, 0.0f);
    EXPECT_EQ(fi, 0.0f);
    for (int e = 19; e <= 50; ++e) EXPECT_EQ(dr[size_t(e - 1)] + di[size_t(e - 1)], 0.0f);
    // Only A(00+) with its exponent, at s2 = 0: 4 pi A(00+) y00.
    m.p[1] = 2.0f;
    install(m);
    Multipole_Form_Factor(Refinement_Model::Process_Job, 1, 0.0f, {0.3f, 0.4f, 0.5f}, fr, fi);
    // At s2 = 0 the phase factor is 1 and the radial integral is 1, which leaves the constant
    // harmonic times 4 pi. The population in p[4] still has exponent 0, so fi stays zero.
    EXPECT_NEAR(fr, 4.0 * Pi * 0.7 * sh::Scaled_Spherical_Harmonic(0, 0, 1, {0, 0, 1}), 1e-6);
    EXPECT_EQ(fi, 0.0f);
    // Order 2 population m = -2 uses the sine harmonic, m = +2 the cosine one: at phi = 45
    // degrees in the xy plane the cosine harmonic of order 2 vanishes.
    Multipole_Atom q{};
    q.powers = {0, 0, 0, 2, 0, 0};
    q.p[13] = 4.0f;  // Zed(2)
    const std::array<float, 3> diagonal = {1, 1, 0};
    // Entries 8 and 12 are the first and last populations of order 2, m = -2 and m = +2.
    for (int which : {8, 12}) {
        Multipole_Atom t = q;
        t.p[size_t(which)] = 1.0f;
        install(t);
        Multipole_Form_Factor(Refinement_Model::Process_Job, 1, 0.05f, diagonal, fr, fi);
        // Negative although the harmonic is positive along this direction: order 2 enters the
        // transform with a factor i^2 = -1.
        if (which == 8) EXPECT_LT(fr, -1e-3f);  // sine type: y(2,2,-) = max at 45 degrees
        else EXPECT_NEAR(fr, 0.0f, 1e-6f);
    }
}

// ---------------------------------------------------------------------------------------------
// sp hybrids: Occ, A(11+), A(11-), Phi(11-), A(10+), Phi(10+), A(00+), Phi(00+), Zeff(p), Zeff(s)
// and np, ns, radial model.
struct Sp_Atom {
    // Entry i is atom parameter 19 + i, which puts the three phases, in degrees, at parameters 22,
    // 24 and 26.
    std::array<float, 10> p;
    // In the reference a negative third value selects Slater functions and the others
    // hydrogen-like ones.
    std::array<int, 3> model;
};

void install(const Sp_Atom& s) {
    Reset_Model_Defaults(Process_Job);
    Atom[0].Typ = "DISP";
    Atom[0].Spc = 1;
    Job.Orbital_Frame_Count = 1;
    // The three model values share the array that holds the Slater powers of a multipole atom.
    Job.Orbital_Frame[0].Radial_Exponents = {s.model[0], s.model[1], s.model[2], 0, 0, 0};
    for (int i = 0; i < 10; ++i) Atom[0].Param[size_t(18 + i)] = s.p[size_t(i)];
}

// Scales f so that the integral of f^2 r^2 is 1. These are orbital amplitudes, hence the square,
// unlike the densities in multipole_transform.
std::vector<double> normalised(const Radial_Rule& rule, const std::function<double(double)>& f) {
    std::vector<double> v;
    double norm = 0.0;
    for (size_t i = 0; i < rule.r.size(); ++i) {
        v.push_back(f(rule.r[i]));
        norm += rule.w[i] * v.back() * v.back();
    }
    for (double& x : v) x /= std::sqrt(norm);
    return v;
}

cplx sp_transform(const Sp_Atom& s, const std::array<float, 3>& u, double q) {
    const bool slater = s.model[2] < 0;
    const int np = s.model[0], ns = s.model[1];
    const double zp = s.p[8], zs = s.p[9];
    // Ends the range where the slower exponential has dropped to about exp(-40). For np = 3, ns =
    // 2 with charges 4.5 and 3 that is 40 * 2 * 0.529 / 3 = 14.1 angstroms, where both functions
    // reach that exponent. The hydrogen-like range is scaled by ns alone, so a new sample with a
    // large np and a small p charge needs this looked at.
    const Radial_Rule rule = radial_rule(slater ? 40.0 / std::min(zp, zs) : 40.0 * ns * A0 / std::min(zp, zs), 600);
    const auto hydrogen = [](int n, int l, double z) {
        return [=](double r) {
            const double rho = 2.0 * z * r / (n * A0);
            // The Laguerre degree n - l - 1 must not be negative: n = 2, l = 1 gives degree 0. The
            // Slater sample with np = 1 does not get here, since the conditional below evaluates
            // just the chosen branch.
            return std::pow(rho, l) * std::exp(-rho / 2.0) * std::assoc_laguerre(n - l - 1, 2 * l + 1, rho);
        };
    };
    const std::vector<double> rp = normalised(
        rule, slater ? std::function<double(double)>([=](double r) { return std::pow(r, np) * std::exp(-zp * r); })
                     : hydrogen(np, 1, zp));
    const std::vector<double> rs = normalised(
        rule, slater ? std::function<double(double)>([=](double r) { return std::pow(r, ns) * std::exp(-zs * r); })
                     : hydrogen(ns, 0, zs));
    const double deg = Pi / 180.0;
    // The harmonics are orthonormal, so the norm of the hybrid is the root of the summed squared
    // amplitudes and the phases do not enter.
    const double n = std::sqrt(s.p[1] * s.p[1] + s.p[2] * s.p[2] + s.p[4] * s.p[4] + s.p[6] * s.p[6]);
    // Amplitudes may be negative: a exp(i phi) rather than std::polar, which wants a modulus.
    const auto coefficient = [&](float amplitude, float phase) { return amplitude / n * std::exp(cplx(0.0, phase * deg)); };
    // The coefficient a carries no phase; it is the reference against which the other three phases
    // are measured.
    const cplx a = s.p[1] / n, b = coefficient(s.p[2], s.p[3]), c = coefficient(s.p[4], s.p[5]);
    const cplx d = coefficient(s.p[6], s.p[7]);
    // The s part of the orbital; beta below is the p part. Both are angular factors only, their
    // radial functions being rs and rp.
    const auto alpha = [=](const std::array<float, 3>& w) { return d * double(sh::Real_Spherical_Harmonic(0, 0, 1, w)); };
    const auto beta = [=](const std::array<float, 3>& w) {
        return a * double(sh::Real_Spherical_Harmonic(1, 1, 1, w)) + b * double(sh::Real_Spherical_Harmonic(1, 1, -1, w)) +
               c * double(sh::Real_Spherical_Harmonic(1, 0, 1, w));
    };
    // Squaring alpha Rs + beta Rp gives three products, |alpha|^2 Rs^2, |beta|^2 Rp^2 and 2
    // Re(alpha* beta) Rs Rp, and so three channels. The mixed one is odd under inversion and is
    // the source of the imaginary part.
    std::vector<double> ss, pp, sp;
    for (size_t i = 0; i < rule.r.size(); ++i) {
        ss.push_back(rs[i] * rs[i]);
        pp.push_back(rp[i] * rp[i]);
        sp.push_back(rs[i] * rp[i]);
    }
    const std::vector<Channel> channels = {
        {ss, [=](const auto& w) { return std::norm(alpha(w)); }},
        {pp, [=](const auto& w) { return std::norm(beta(w)); }},
        {sp, [=](const auto& w) { return 2.0 * (std::conj(alpha(w)) * beta(w)).real(); }}};
    // The occupancy scales the result as a whole and stays out of the norm.
    return double(s.p[0]) * transform(rule, channels, unit(u), q);
}

// Between them the entries cover radial models 0, 1 and -1, negative amplitudes and phases beyond
// 180 degrees. The special cases start from the first entry and rely on its occupancy of 1.
const std::vector<Sp_Atom> Sp_Atoms = {
    {{1.0f, 0.6f, 0.3f, 40.0f, -0.5f, 100.0f, 0.55f, 30.0f, 3.0f, 2.5f}, {2, 2, 0}},
    {{0.8f, 0.2f, -0.7f, 250.0f, 0.4f, -60.0f, 0.5f, 200.0f, 4.0f, 3.0f}, {3, 3, 1}},
    {{1.2f, 0.5f, 0.1f, 10.0f, 0.7f, 80.0f, -0.4f, 45.0f, 3.5f, 2.0f}, {1, 2, -1}},
    // Hydrogen-like s and p functions of different principal numbers: the cross term takes
    // each function with its own.
    {{1.0f, 0.4f, 0.5f, 70.0f, 0.3f, 20.0f, 0.6f, -40.0f, 4.5f, 3.0f}, {3, 2, 0}},
    {{0.9f, 0.3f, -0.4f, 120.0f, 0.6f, 35.0f, 0.5f, 60.0f, 3.0f, 5.0f}, {2, 4, 1}},
};

TEST(Sp_Hybrid_Form_Factor, Against_Transform_Of_The_Density) {
    for (const Sp_Atom& s : Sp_Atoms)
        for (float st : {0.0f, 0.15f, 0.4f})
            for (const std::array<float, 3>& u : {std::array<float, 3>{0, 0, 1}, {0.6f, 0.2f, -0.5f}}) {
                install(s);
                float fr = 0, fi = 0;
                Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, st * st, u, fr, fi);
                const cplx expected = sp_transform(s, u, 4.0 * Pi * st);
                EXPECT_NEAR(fr, expected.real(), 2e-4) << "model " << s.model[2] << " s " << st;
                EXPECT_NEAR(fi, expected.imag(), 2e-4) << "model " << s.model[2] << " s " << st;
            }
}

TEST(Sp_Hybrid_Form_Factor, Derivatives_Against_Central_Differences) {
    const std::array<float, 3> u = {0.3f, -0.6f, 0.7f};
    const float s2 = 0.05f;
    for (const Sp_Atom& s : Sp_Atoms) {
        install(s);
        Atom_Derivatives dr{}, di{};
        float fr = 0, fi = 0;
        Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, s2, u, fr, fi, &dr, &di);
        // Covers the ten entries, phases included; with a 1 % step a phase of 250 is moved by 2.5
        // degrees.
        for (int e = 19; e <= 28; ++e) {
            const float x = Atom[0].Param[size_t(e - 1)];
            const cplx d = central_difference(Sp_Hybrid_Form_Factor, e, std::max(1e-2f * std::abs(x), 1e-2f), s2, u);
            EXPECT_NEAR(dr[size_t(e - 1)], d.real(), 2e-3 * (1 + std::abs(dr[size_t(e - 1)])))
                << "model " << s.model[2] << " entry " << e;
            EXPECT_NEAR(di[size_t(e - 1)], d.imag(), 2e-3 * (1 + std::abs(di[size_t(e - 1)])))
                << "model " << s.model[2] << " entry " << e;
        }
    }
}

// The phase derivatives are small beside the values (fi of order 0.1, its change per degree
// of order 1e-3), so they are checked apart, against central differences of one degree and a
// tolerance relative to the difference itself: a wrong sign on one of the terms (the A(11+)
// term of Phi(00+)) leaves the derivative of the right size but not of the right value.
TEST(Sp_Hybrid_Form_Factor, Phase_Derivatives_Against_Central_Differences) {
    const std::array<std::array<float, 3>, 2> directions = {std::array<float, 3>{0.3f, -0.6f, 0.7f}, {0.8f, 0.5f, 0.1f}};
    for (const Sp_Atom& s : Sp_Atoms)
        for (float s2 : {0.05f, 0.25f})
            for (const std::array<float, 3>& u : directions) {
                install(s);
                Atom_Derivatives dr{}, di{};
                float fr = 0, fi = 0;
                Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, s2, u, fr, fi, &dr, &di);
                // Phi(11-), Phi(10+) and Phi(00+), in degrees, so the derivatives are per degree
                // too.
                for (int e : {22, 24, 26}) {
                    const cplx d = central_difference(Sp_Hybrid_Form_Factor, e, 1.0f, s2, u);  // one degree
                    const double cr = d.real(), ci = d.imag();
                    // The 2e-6 floor leaves room for float rounding when a derivative is close to
                    // zero. One degree is 0.01745 rad, and the h^2/6 error of the difference,
                    // about 5e-5 relative for a simple sine, is well inside 2e-3.
                    EXPECT_NEAR(dr[size_t(e - 1)], cr, 2e-6 + 2e-3 * std::abs(cr))
                        << "model " << s.model[2] << " s2 " << s2 << " entry " << e;
                    EXPECT_NEAR(di[size_t(e - 1)], ci, 2e-6 + 2e-3 * std::abs(ci))
                        << "model " << s.model[2] << " s2 " << s2 << " entry " << e;
                }
            }
}

TEST(Sp_Hybrid_Form_Factor, Special_Cases_And_Failures) {
    // Pure p orbital at s2 = 0: fr = Occ, fi = 0.
    Sp_Atom s = Sp_Atoms[0];
    // Without A(00+) there is no s part, hence no odd mixed term and no fi; the norm adjusts, so
    // fr at s2 = 0 is the occupancy.
    s.p[6] = 0.0f;
    install(s);
    float fr = 0, fi = 0;
    Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, 0.0f, {0.2f, 0.3f, 0.9f}, fr, fi);
    EXPECT_NEAR(fr, 1.0f, 1e-5f);
    EXPECT_EQ(fi, 0.0f);
    // Phases stored back reduced.
    s = Sp_Atoms[0];
    // One full turn too many, the same in the negative sense, and two exact turns: the call must
    // store 10, -10 and 0, keeping the sign.
    s.p[3] = 370.0f;
    s.p[5] = -370.0f;
    s.p[7] = 720.0f;
    install(s);
    Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, 0.1f, {0, 0, 1}, fr, fi);
    EXPECT_FLOAT_EQ(Atom[0].Param[21], 10.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[23], -10.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[25], 0.0f);
    // Zero norm: the box, zeros.
    LTMD_Messages::Headless_Screen_Unit = 0;
    // Emptied first so that the count below refers to this call alone.
    LTMD_Messages::Recorded_Boxes.clear();
    // The four amplitudes; the phases and exponents stay, so the zero norm is the one irregular
    // input.
    for (int i : {1, 2, 4, 6}) s.p[size_t(i)] = 0.0f;
    install(s);
    Atom_Derivatives dr, di;
    // Filled with a non-zero value to show that the failing call clears the derivative arrays
    // itself, in all 64 entries and not just the ten it owns.
    dr.fill(2.0f);
    di.fill(2.0f);
    Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, 0.1f, {0, 0, 1}, fr, fi, &dr, &di);
    EXPECT_EQ(fr, 0.0f);
    EXPECT_EQ(fi, 0.0f);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(dr[size_t(i)] + di[size_t(i)], 0.0f);
    // An ASSERT, since the next line reads the first box.
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "Zero norm of an orbital, nothing is calculated");
    LTMD_Messages::Headless_Screen_Unit = 6;
    // Hydrogen-like functions with np = 1 (a p function needs n >= 2) or ns = 1 stop the run.
    for (std::array<int, 3> model : {std::array<int, 3>{1, 2, 0}, {2, 1, 0}}) {
        Sp_Atom bad = Sp_Atoms[0];
        bad.model = model;
        install(bad);
        // Created before the call so that the message printed ahead of the stop is caught.
        Screen_Message_Capture capture;
        EXPECT_THROW(Sp_Hybrid_Form_Factor(Refinement_Model::Process_Job, 1, 0.1f, {0, 0, 1}, fr, fi),
                     Refinement_Model::Refinement_Stop);
        ASSERT_FALSE(capture.Lines().empty());
        EXPECT_NE(capture.Lines().back().find("Invalid n in hydrogen-like radial function"), std::string::npos);
    }
    // The last install left an invalid radial model in the global records; the reset keeps it from
    // reaching later tests.
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
