// Orbital form factors against the Fourier transform of the orbital's density Occ |psi|^2
// integrated here over space (radial quadrature of the normalised radial function times a
// quadrature over the sphere of |sum c_k y_k|^2 exp(i Q.r)), against the closed forms of single
// harmonics, their derivatives against central differences; the Gaunt coefficients against a
// quadrature over the sphere of the library's harmonics; the choice by keyword.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/harmonics/harmonics.hpp"
#include "library/messages/messages.hpp"
#include "refinement/calc/multipole_form_factors.hpp"
#include "refinement/calc/orbital_form_factors.hpp"
#include "refinement/calc/radial_integrals.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Calc;
using cplx = std::complex<double>;
using LTMD_Spherical_Harmonics::Real_Spherical_Harmonic;

constexpr double Pi = 3.141592653589793;
constexpr double A0 = 0.52917725;

// Orbital harmonic k of degree l in the model's order (l,l,+), (l,l,-), ..., (l,0,+).
double orbital_harmonic(int l, int k, const std::array<float, 3>& u) {
    // Integer division pairs the indices: for l = 2, k = 0..4 gives (2,+), (2,-), (1,+), (1,-),
    // (0,+). The last index 2l is even, so m = 0 gets the type +1 and never the vanishing sine
    // harmonic.
    return Real_Spherical_Harmonic(l, l - k / 2, k % 2 == 0 ? 1 : -1, u);
}

// Points and weights of a product rule over the unit sphere: Gauss-Legendre in cos theta (nodes
// by Newton's method on std::legendre), equal steps in phi.
struct Sphere_Point {
    std::array<float, 3> u;
    double w;
};
// The weights add up to 4 pi: the Gauss-Legendre weights sum to 2 and each is spread evenly over
// the azimuths of its ring. nodes must be at least 1, because nodes - 1 is cast to unsigned.
std::vector<Sphere_Point> sphere_rule(int nodes, int azimuths) {
    std::vector<Sphere_Point> p;
    for (int i = 0; i < nodes; ++i) {
        // Starting value close to the i-th root counted from x = +1; with 48 nodes the first is
        // cos(0.0486) = 0.9988. Each root needs a start of its own, otherwise Newton's method
        // could find the same node twice.
        double x = std::cos(Pi * (i + 0.75) / (nodes + 0.5));
        double dp = 1.0;
        for (int it = 0; it < 50; ++it) {
            // Derivative of the Legendre polynomial from its recurrence. The division is sound
            // because the roots lie strictly inside (-1, 1). The value of the last pass is kept
            // for the weight below, where the iteration has settled and dp is the slope at the
            // root.
            dp = nodes * (x * std::legendre(unsigned(nodes), x) - std::legendre(unsigned(nodes - 1), x)) / (x * x - 1.0);
            x -= std::legendre(unsigned(nodes), x) / dp;
        }
        const double wt = 2.0 / ((1.0 - x * x) * dp * dp);
        const double s = std::sqrt(std::max(0.0, 1.0 - x * x));
        // The loop stops before phi = 2 pi, which would count the point at phi = 0 twice. With
        // equal steps, a harmonic cos(m phi) or sin(m phi) with 0 < m < azimuths sums to zero, as
        // its integral does.
        for (int j = 0; j < azimuths; ++j) {
            const double f = 2.0 * Pi * j / azimuths;
            p.push_back({{float(s * std::cos(f)), float(s * std::sin(f)), float(x)}, wt * 2.0 * Pi / azimuths});
        }
    }
    return p;
}
// Enough for exp(i Q.r) with Q r up to about 40.
const std::vector<Sphere_Point>& sphere() {
    // Built on first use and shared by later calls: 48 x 64 = 3072 points, each of which costs a
    // full radial sum in density_transform.
    static const std::vector<Sphere_Point> points = sphere_rule(48, 64);
    return points;
}

// Normalised radial function of the model: Slater r^|n| exp(-zeff r) for n < 0, hydrogen-like
// (n, l, Zeff) for n > l; normalised by quadrature.
struct Radial_Function {
    // f carries no normalisation of its own; density_transform divides by the integral of f^2 r^2
    // taken on the same grid. r_max is where that grid ends, so f has to be negligible there.
    std::function<double(double)> f;
    double r_max;
};
Radial_Function radial_function(int n, int l, double zeff) {
    Radial_Function rf;
    if (n < 0) {
        // n is negative here, so the power -n is positive: n = -2 gives r^2 exp(-zeff r). The
        // power does not depend on l, which is why the same n can serve orbitals of different
        // degree.
        rf.f = [=](double r) { return std::pow(r, -n) * std::exp(-zeff * r); };
        // At this radius the exponent zeff r is 60 + 3|n|; n = -1 and zeff = 3 give r_max = 21 and
        // a factor exp(-63). The term in |n| allows for the growth of the power.
        rf.r_max = (60.0 + 3.0 * -n) / zeff;
    } else {
        rf.f = [=](double r) {
            const double rho = 2.0 * zeff * r / (n * A0);
            // Needs n > l: n - l - 1 is cast to unsigned and would wrap to a huge degree
            // otherwise. For n = 4, l = 3 the degree is 0 and the Laguerre factor is 1.
            return std::pow(rho, l) * std::exp(-rho / 2.0) * std::assoc_laguerre(unsigned(n - l - 1), unsigned(2 * l + 1), rho);
        };
        // Here rho = 80 whatever n and zeff are, so the exponential has fallen to exp(-40).
        rf.r_max = 40.0 * n * A0 / zeff;
    }
    return rf;
}

// F(Q) = Occ int |psi|^2 exp(i Q.r) d^3r of psi = R(r) sum_k c_k y_k.
cplx density_transform(int l, int n, double zeff, double occ, const std::vector<cplx>& c,
                       const std::array<float, 3>& qhat, double q) {
    // Only the radial part is normalised in this function. The coefficients c must arrive with sum
    // |c_k|^2 = 1 and qhat as a unit vector, or the result is scaled or taken at the wrong Q.
    Radial_Function rf = radial_function(n, l, zeff);
    // The number of intervals must stay even, as Simpson's rule below works on pairs of intervals.
    const int nr = 400;
    const double h = rf.r_max / nr;
    std::vector<double> r(nr + 1), w(nr + 1);
    double norm = 0.0;
    for (int i = 0; i <= nr; ++i) {
        r[size_t(i)] = i * h;
        const double f = rf.f(r[size_t(i)]);
        // Simpson weights 1, 4, 2, ..., 4, 1 times h/3, already multiplied by f^2 r^2. The same
        // vector therefore yields the norm and, with the exponential, the transform, so both carry
        // the same grid error.
        w[size_t(i)] = (i == 0 || i == nr ? 1.0 : (i % 2 ? 4.0 : 2.0)) * h / 3.0 * f * f * r[size_t(i)] * r[size_t(i)];
        norm += w[size_t(i)];
    }
    cplx total = 0.0;
    for (const Sphere_Point& p : sphere()) {
        cplx psi = 0.0;
        for (int k = 0; k < 2 * l + 1; ++k) psi += c[size_t(k)] * orbital_harmonic(l, k, p.u);
        const double angular = std::norm(psi);
        // Cosine of the angle between Q and r, so that q r cg is the phase Q.r.
        const double cg = qhat[0] * p.u[0] + qhat[1] * p.u[1] + qhat[2] * p.u[2];
        cplx radial = 0.0;
        for (int i = 0; i <= nr; ++i) radial += w[size_t(i)] * std::exp(cplx(0.0, q * r[size_t(i)] * cg));
        total += p.w * angular * radial;
    }
    // At q = 0 the angular integral is 1 for orthonormal harmonics and normalised c, the radial
    // sum equals norm, and F is just occ.
    return occ * total / norm;
}

// One orbital atom (global atom 1) in the model: keyword, parameters 19 on, radial number.
struct Orbital_Atom {
    // amp holds 2l + 1 values and phase 2l, so phase[k - 1] belongs to amp[k]; harmonic 0 has no
    // phase and serves as the reference. A negative radial number selects a Slater power, one
    // above l the hydrogen-like function, and 0 .. l the tabulated coefficients.
    int l;
    float occ;
    std::vector<float> amp, phase;  // amplitudes in the model's order, phases (degrees) of k >= 1
    float zeff;
    int radial;
};

// Entries are counted from 1, hence the - 1 wherever they index Param. After the occupation in 19
// and the first amplitude in 20, amplitudes and phases alternate: for l = 1 the amplitudes are 20,
// 21, 23, the phases 22, 24, and zeff is 25.
int amplitude_entry(int k) { return k == 0 ? 20 : 21 + 2 * (k - 1); }
// Valid for k >= 1 only: k = 0 would give 20, the entry of the first amplitude.
int phase_entry(int k) { return 22 + 2 * (k - 1); }

// Starts from the model defaults, so nothing an earlier case wrote survives. Whatever a test sets
// beyond the orbital itself, such as codes or pattern species, must therefore be set after this
// call.
void install(const Orbital_Atom& o) {
    Reset_Model_Defaults(Process_Job);
    Atom_Record& a = Atom[0];
    a.Typ = o.l == 1 ? "DIPO" : o.l == 2 ? "QUAD" : "HXAP";
    a.Spc = 1;
    Job.Orbital_Frame_Count = 1;
    Job.Orbital_Frame[0].Radial_Exponents = {0, o.radial, 0, 0, 0, 0};
    a.Param[18] = o.occ;
    for (int k = 0; k < 2 * o.l + 1; ++k) {
        a.Param[size_t(amplitude_entry(k) - 1)] = o.amp[size_t(k)];
        if (k > 0) a.Param[size_t(phase_entry(k) - 1)] = o.phase[size_t(k - 1)];
    }
    // The exponent follows the last phase: entry 25 for l = 1, 29 for l = 2 and 33 for l = 3.
    a.Param[size_t(21 + 4 * o.l - 1)] = o.zeff;
}

// A degree outside 1 .. 3 calls nothing and leaves fr and fi as they were. With the default null
// pointers only the values are asked for.
void form_factor(int l, float s2, const std::array<float, 3>& u, float& fr, float& fi,
                 Atom_Derivatives* dr = nullptr, Atom_Derivatives* di = nullptr) {
    if (l == 1) P_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, dr, di);
    if (l == 2) D_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, dr, di);
    if (l == 3) F_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, dr, di);
}

// Keeps a message box expected by a test off the screen unit and empties the record, so that the
// boxes counted afterwards are those of that test. The destructor sets the unit back to 6 even
// when an ASSERT leaves the test early.
struct Quiet_Boxes {
    Quiet_Boxes() {
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
    }
    ~Quiet_Boxes() { LTMD_Messages::Headless_Screen_Unit = 6; }
};

// Other tests pick rows by index: 0 for the keyword test, 1 for the tabulated model (only the m =
// 0 amplitude is set) and 2 for scaling and phases, which needs l = 2. Reordering changes what
// they test. The radial numbers here are negative or above l, the two cases radial_function can
// build.
const std::vector<Orbital_Atom> Atoms = {
    {1, 1.0f, {0.3f, -0.8f, 0.5f}, {40.0f, 250.0f}, 3.0f, -1},
    {1, 0.8f, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, 4.0f, 2},
    {2, 1.2f, {0.5f, 0.2f, -0.4f, 0.7f, 0.3f}, {30.0f, 100.0f, -70.0f, 200.0f}, 9.0f, 3},
    {2, 1.0f, {1.0f, 0.0f, 0.4f, 0.0f, -0.2f}, {0.0f, 45.0f, 0.0f, 10.0f}, 5.0f, -2},
    {3, 0.9f, {0.2f, 0.5f, -0.3f, 0.6f, 0.1f, -0.4f, 0.3f}, {20.0f, -50.0f, 80.0f, 120.0f, -160.0f, 300.0f}, 14.0f, 4},
    {3, 1.0f, {0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.2f}, {60.0f, 0.0f, 0.0f, 33.0f, 0.0f, 90.0f}, 6.0f, -3},
    // Slater powers below l: <j4> and <j6> have no closed form (they were taken as 0)
    {2, 1.0f, {0.4f, 0.3f, -0.5f, 0.6f, 0.2f}, {10.0f, 80.0f, -40.0f, 150.0f}, 5.0f, -1},
    {3, 1.0f, {0.3f, -0.2f, 0.5f, 0.4f, -0.1f, 0.6f, 0.2f}, {30.0f, -20.0f, 70.0f, 110.0f, -150.0f, 250.0f}, 6.0f, -1},
    {3, 0.9f, {0.1f, 0.5f, 0.2f, -0.6f, 0.3f, 0.0f, 0.4f}, {0.0f, 35.0f, -60.0f, 90.0f, 0.0f, 200.0f}, 7.0f, -2},
};

TEST(Orbital_Form_Factors, Against_Transform_Of_The_Density) {
    // The vectors are deliberately of different lengths, the last about 2.29: the routines must
    // use the direction alone, while the reference receives it normalised as qhat.
    const std::vector<std::array<float, 3>> directions = {{0, 0, 1}, {0.6f, -0.3f, 0.74f}, {-1, 2, 0.5f}};
    for (const Orbital_Atom& o : Atoms) {
        std::vector<cplx> c(size_t(2 * o.l + 1));
        for (int k = 0; k < 2 * o.l + 1; ++k)
            c[size_t(k)] = double(o.amp[size_t(k)]) * std::exp(cplx(0.0, k ? o.phase[size_t(k - 1)] * Pi / 180.0 : 0.0));
        double norm = 0.0;
        for (const cplx& x : c) norm += std::norm(x);
        // The amplitudes in the table are not normalised: the first row has 0.09 + 0.64 + 0.25 =
        // 0.98. The transform needs unit norm, and the model is expected to divide it out by
        // itself.
        for (cplx& x : c) x /= std::sqrt(norm);
        for (float s : {0.0f, 0.25f, 0.6f})
            for (const auto& u : directions) {
                // Installed afresh for each point because the routines write reduced phases back
                // into Param.
                install(o);
                float fr = 0, fi = 0;
                // The routine takes s^2 with s = sin(theta)/lambda, the transform takes Q = 4 pi
                // s: s = 0.25 goes in as 0.0625 on one side and as 3.1416 on the other.
                form_factor(o.l, s * s, u, fr, fi);
                const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                const std::array<float, 3> qhat = {float(u[0] / len), float(u[1] / len), float(u[2] / len)};
                const cplx expected = density_transform(o.l, o.radial, o.zeff, o.occ, c, qhat, 4.0 * Pi * s);
                EXPECT_NEAR(fr, expected.real(), 2e-4) << "l " << o.l << " n " << o.radial << " s " << s;
                // Products of two harmonics of the same degree are even under inversion, so the
                // sine part of the transform cancels. The quadrature shows this to its own
                // accuracy; the routine must return an exact zero.
                EXPECT_NEAR(expected.imag(), 0.0, 1e-5);
                EXPECT_EQ(fi, 0.0f);
            }
    }
}

TEST(Orbital_Form_Factors, Single_Harmonics_And_Spherical_Average) {
    // Slater power 1 radial function: the closed forms of the single m = 0 harmonics.
    const float s2 = 0.09f, zeff = 3.5f;
    std::array<float, 4> j{}, dj{};
    // j[i] receives the integral of order 2i up to order 6. The last argument is Q for s = 0.3,
    // which must agree with s2 = 0.09 above.
    Slater_Radial_Integrals(1, 6, zeff, float(4.0 * Pi * 0.3), j, dj);
    struct Row {
        int l;
        std::array<float, 3> u;
        double expected;
    };
    // For l = 1 the factor of j[1] is -2 P2(cos theta): -2 along the axis, where P2 = 1, and +1 in
    // the plane, where P2 = -1/2. The l = 2 row uses a vector of length 2, which must not change
    // the result.
    const Row rows[] = {
        {1, {0, 0, 1}, j[0] - 2.0 * j[1]},
        {1, {0.6f, 0.8f, 0}, j[0] + j[1]},
        {2, {0, 0, 2}, j[0] - 10.0 / 7.0 * j[1] + 18.0 / 7.0 * j[2]},
        {3, {0, 0, 1}, j[0] - 4.0 / 3.0 * j[1] + 18.0 / 11.0 * j[2] - 100.0 / 33.0 * j[3]},
    };
    for (const Row& row : rows) {
        Orbital_Atom o{row.l, 0.7f, std::vector<float>(size_t(2 * row.l + 1), 0.0f),
                       std::vector<float>(size_t(2 * row.l), 0.0f), zeff, -1};
        // An amplitude of 2 rather than 1 also shows that the norm is divided out: without it the
        // result would be four times too large.
        o.amp.back() = 2.0f;  // (l,0,+) alone
        install(o);
        float fr = 0, fi = 0;
        form_factor(row.l, s2, row.u, fr, fi);
        EXPECT_NEAR(fr, 0.7 * row.expected, 2e-6) << "l " << row.l;
        // u = 0: the spherical average Occ <j0>, whatever the orbital.
        form_factor(row.l, s2, {0, 0, 0}, fr, fi);
        EXPECT_NEAR(fr, 0.7 * j[0], 2e-6);
    }
}

TEST(Orbital_Form_Factors, Derivatives_Against_Central_Differences) {
    const std::array<float, 3> u = {0.4f, -0.7f, 0.59f};
    const float s2 = 0.12f;
    for (const Orbital_Atom& o : Atoms) {
        if (o.radial >= 0 && o.radial <= o.l) continue;
        install(o);
        Atom_Derivatives dr{}, di{};
        float fr = 0, fi = 0;
        // The value must be the same, bit for bit, whether or not derivatives are requested; the
        // second call without pointers checks this.
        form_factor(o.l, s2, u, fr, fi, &dr, &di);
        float plain = 0;
        form_factor(o.l, s2, u, plain, fi);
        EXPECT_EQ(plain, fr);
        for (float v : di) EXPECT_EQ(v, 0.0f);
        const int last = 21 + 4 * o.l;
        // F does not change when the amplitudes are all multiplied by one factor, so by Euler's
        // theorem for a function of degree 0 this sum must vanish. It tests the derivative of the
        // normalisation, which a single amplitude's difference shows less directly.
        float moment = 0.0f;  // sum_j A_j dF/dA_j
        for (int e = 19; e <= last; ++e) {
            const float x = Atom[0].Param[size_t(e - 1)];
            // One percent of the parameter, but at least 0.01, so that zero amplitudes and phases
            // still move: 0.3 steps by 0.01, a phase of 250 degrees by 2.5.
            const float h = std::max(1e-2f * std::abs(x), 1e-2f);
            Atom[0].Param[size_t(e - 1)] = x + h;
            float fp = 0, fm = 0, dummy = 0;
            form_factor(o.l, s2, u, fp, dummy);
            Atom[0].Param[size_t(e - 1)] = x - h;
            form_factor(o.l, s2, u, fm, dummy);
            // Put back from the saved copy, not by adding h: the calls may have stored a reduced
            // phase, and rounding would drift from entry to entry.
            Atom[0].Param[size_t(e - 1)] = x;
            EXPECT_NEAR(dr[size_t(e - 1)], (fp - fm) / (2 * h), 2e-3 * (1.0f + std::abs(dr[size_t(e - 1)])))
                << "l " << o.l << " entry " << e;
            // Above 20 the amplitudes sit at even distances from 21. The exponent does too (25 -
            // 21 = 4 for l = 1), so e < last is needed to keep it out of the sum.
            const bool amplitude = e == 20 || (e >= 21 && e < last && (e - 21) % 2 == 0);
            if (amplitude) moment += x * dr[size_t(e - 1)];
        }
        EXPECT_NEAR(moment, 0.0f, 1e-5f);
        for (int e = last + 1; e <= 64; ++e) EXPECT_EQ(dr[size_t(e - 1)], 0.0f);
    }
}

TEST(Orbital_Form_Factors, Amplitude_Scale_Phase_Reduction_And_Zero_Norm) {
    const std::array<float, 3> u = {0.2f, 0.5f, -0.8f};
    Orbital_Atom o = Atoms[2];
    install(o);
    float f0 = 0, fi = 0;
    form_factor(2, 0.1f, u, f0, fi);
    // The negative factor turns the sign of psi as a whole, which |psi|^2 cannot show.
    for (float factor : {3.0f, -0.5f}) {
        Orbital_Atom scaled = o;
        for (float& a : scaled.amp) a *= factor;
        install(scaled);
        float f = 0;
        form_factor(2, 0.1f, u, f, fi);
        EXPECT_NEAR(f, f0, 1e-6f * (1.0f + std::abs(f0)));
    }
    // Phases stored back reduced, with their sign.
    o.phase = {370.0f, -370.0f, 720.0f, -30.0f};
    install(o);
    form_factor(2, 0.1f, u, f0, fi);
    // Param[21], [23], [25] and [27] are entries 22, 24, 26 and 28, the phases of harmonics 1 to
    // 4. Whole turns are dropped towards zero: 370 becomes 10 and -370 becomes -10, not 350.
    EXPECT_FLOAT_EQ(Atom[0].Param[21], 10.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[23], -10.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[25], 0.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[27], -30.0f);
    // All amplitudes zero: the message, zeros everywhere, the phases still reduced.
    Quiet_Boxes quiet;
    o.amp.assign(5, 0.0f);
    o.phase = {400.0f, 0.0f, 0.0f, 0.0f};
    install(o);
    Atom_Derivatives dr, di;
    // Filled with nonzero values so that the zeros checked below prove that the early exit writes
    // its outputs and does not just leave them.
    dr.fill(5.0f);
    di.fill(5.0f);
    float fr = 9;
    fi = 9;
    form_factor(2, 0.1f, u, fr, fi, &dr, &di);
    EXPECT_EQ(fr, 0.0f);
    EXPECT_EQ(fi, 0.0f);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(dr[size_t(i)] + di[size_t(i)], 0.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[21], 40.0f);
    // ASSERT rather than EXPECT, since the next line reads element 0 and must not run on an empty
    // record.
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "Zero norm of an orbital, nothing is calculated");
}

TEST(Orbital_Form_Factors, Tabulated_Radial_Model) {
    // Radial number 0 .. l takes the pattern's coefficients of the atom's magnetic species.
    Orbital_Atom o = Atoms[1];
    o.radial = 1;
    install(o);
    // The sign marks a magnetic species and the size is its number counted from 1: -2 names
    // species 2, the element Scattering_Factor[1] filled below.
    Atom[0].Pattern_Species[0][1] = -2;
    Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[1];
    e.Coefficients = {0.4f, 12.0f, 0.5f, 4.0f, 0.1f, 1.0f, 0.0f, 0.0f, 0.0f};
    e.Radial_Coefficients[0] = {1.5f, 9.0f, 0.7f, 3.0f, 0.1f, 1.0f, 0.0f};
    const float s2 = 0.05f;
    std::array<float, 2> j{}, dj{};
    // The reference integrals come from the library itself, so this test covers the choice of
    // species and the use of the integrals, not their values.
    Tabulated_Radial_Integrals(Refinement_Model::Process_Job, 1, 2, s2, j, dj);
    float fr = 0, fi = 0;
    P_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, {0, 0, 1}, fr, fi);
    EXPECT_NEAR(fr, 0.8f * (j[0] - 2.0f * j[1]), 1e-6f);
    // An entry that names no magnetic species (not negative) gives zero integrals.
    Atom[0].Pattern_Species[0][1] = 3;
    P_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, {0, 0, 1}, fr, fi);
    EXPECT_EQ(fr, 0.0f);
}

// int y_k y_k' y_LM dOmega with the library's harmonics; 16 nodes and 32 azimuths integrate the
// products (degree 12 at most) exactly.
double sphere_gaunt(int l, int k, int kp, int L, int M, int type) {
    // Sixteen Gauss nodes are exact up to degree 31 in cos theta and 32 equal steps up to order 31
    // in phi, well above the 3 + 3 + 6 = 12 reached here. A larger l or L needs this margin
    // checked again.
    static const std::vector<Sphere_Point> rule = sphere_rule(16, 32);
    double s = 0.0;
    for (const Sphere_Point& p : rule)
        s += p.w * orbital_harmonic(l, k, p.u) * orbital_harmonic(l, kp, p.u) * Real_Spherical_Harmonic(L, M, type, p.u);
    return s;
}

TEST(Orbital_Form_Factors, Gaunt_Coefficients) {
    // The stated values (order index: (l,l,+) 0, (l,l,-) 1, ... (l,0,+) 2l).
    struct Row {
        int l, k, kp, L, M, type;
        float g;
    };
    // The azimuthal parts decide which entries vanish. For l = 1, cos(phi) sin(phi) is sin(2
    // phi)/2, so the pair (0, 1) couples to (2,2,-) and gives 0 with (2,0,+), as the row before
    // last states.
    const Row rows[] = {
        {1, 0, 0, 0, 0, 1, 0.2820948f},   {1, 0, 0, 2, 2, 1, 0.2185097f},  {1, 0, 0, 2, 0, 1, -0.1261566f},
        {1, 1, 1, 2, 2, 1, -0.2185097f},  {1, 1, 1, 2, 0, 1, -0.1261566f}, {1, 2, 2, 2, 0, 1, 0.2523133f},
        {1, 0, 1, 2, 2, -1, 0.2185097f},  {1, 0, 2, 2, 1, 1, 0.2185097f},  {1, 1, 2, 2, 1, -1, 0.2185097f},
        {2, 0, 0, 4, 4, 1, 0.2384136f},   {2, 4, 4, 2, 0, 1, 0.1802238f},  {2, 4, 4, 4, 0, 1, 0.2417955f},
        {2, 2, 4, 4, 1, 1, 0.2207281f},   {3, 0, 0, 6, 6, 1, 0.2548006f},  {3, 0, 2, 6, 5, 1, 0.1801712f},
        {3, 6, 6, 2, 0, 1, 0.1682088f},   {3, 6, 6, 4, 0, 1, 0.1538699f},  {3, 6, 6, 6, 0, 1, 0.2370879f},
        {1, 0, 1, 2, 0, 1, 0.0f},         {2, 0, 1, 4, 3, 1, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(Orbital_Gaunt_Coefficient(r.l, r.k, r.kp, r.L, r.M, r.type), r.g, 2e-7f)
            << r.l << " " << r.k << " " << r.kp << " " << r.L << " " << r.M << " " << r.type;
    // Every coefficient against the quadrature of the library's single-precision harmonics.
    for (int l = 1; l <= 3; ++l)
        for (int k = 0; k < 2 * l + 1; ++k)
            for (int kp = 0; kp < 2 * l + 1; ++kp)
                for (int L = 0; L <= 2 * l; L += 2)
                    for (int M = 0; M <= L; ++M)
                        for (int type : {1, -1}) {
                            // For M = 0 there is no sine harmonic. The loop over L takes even
                            // values only, because a product of two harmonics of the same degree
                            // has no odd part.
                            if (M == 0 && type == -1) continue;
                            EXPECT_NEAR(Orbital_Gaunt_Coefficient(l, k, kp, L, M, type),
                                        sphere_gaunt(l, k, kp, L, M, type), 5e-7)
                                << l << " " << k << " " << kp << " " << L << " " << M << " " << type;
                        }
    // Arguments outside the table return 0: degree 4 is not covered, and k = 3 exceeds the last
    // index 2l = 2 of l = 1.
    EXPECT_EQ(Orbital_Gaunt_Coefficient(4, 0, 0, 0, 0, 1), 0.0f);
    EXPECT_EQ(Orbital_Gaunt_Coefficient(1, 3, 0, 0, 0, 1), 0.0f);
}

TEST(Orbital_Form_Factors, Options_By_Keyword) {
    const std::array<float, 3> u = {0.3f, 0.1f, 0.9f};
    const float s2 = 0.08f;
    install(Atoms[0]);
    // Nonzero codes mark entries 19 to 25 as refined. Clearing Code[20] afterwards, entry 21,
    // makes the one derivative that must come back as zero although the model's own is kept for
    // comparison.
    for (int e = 19; e <= 25; ++e) Atom[0].Code[size_t(e - 1)] = float(10 * e + 1);
    Atom[0].Code[20] = 0.0f;  // A(11-) not refined
    float fr = 0, fi = 0, f_model = 0, fi_model = 0;
    Atom_Derivatives dr{}, di{}, model_dr{}, model_di{};
    P_Orbital_Form_Factor(Refinement_Model::Process_Job, 1, 1, s2, u, f_model, fi_model, &model_dr, &model_di);
    Orbital_Form_Factor_Options(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, &dr, &di);
    EXPECT_FLOAT_EQ(fr, 0.269542f * f_model);
    EXPECT_EQ(fi, 0.0f);
    for (int e = 19; e <= 25; ++e)
        EXPECT_FLOAT_EQ(dr[size_t(e - 1)], e == 21 ? 0.0f : 0.269542f * model_dr[size_t(e - 1)]) << e;
    // Only one derivative vector: it comes back cleared and nothing is derived.
    dr.fill(3.0f);
    // Derivatives are formed only when both vectors are given, so a caller that passes one gets
    // zeros in it and still the full value.
    Orbital_Form_Factor_Options(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, &dr, nullptr);
    EXPECT_FLOAT_EQ(fr, 0.269542f * f_model);
    for (float v : dr) EXPECT_EQ(v, 0.0f);
    // Keywords with no model here: the preset values, scaled.
    for (const char* key : {"OCTU", "    ", "MPOL"}) {
        Atom[0].Typ = key;
        fr = 0.0f;
        fi = 0.0f;
        dr.fill(3.0f);
        di.fill(3.0f);
        Orbital_Form_Factor_Options(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, &dr, &di);
        EXPECT_EQ(fr, 0.0f);
        EXPECT_EQ(fi, 0.0f);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(dr[size_t(i)] + di[size_t(i)], 0.0f);
    }
    Reset_Model_Defaults(Process_Job);
}

TEST(Orbital_Form_Factors, Options_Hand_On_To_Multipoles_And_Hybrids) {
    // "MULT": odd orders give fi; unrefined 19..32 are cleared, 33 on are kept.
    Reset_Model_Defaults(Process_Job);
    Atom_Record& a = Atom[0];
    a.Spc = 1;
    Job.Orbital_Frame_Count = 1;
    Job.Orbital_Frame[0].Radial_Exponents = {0, 2, 2, 2, 4, 4};
    for (int e = 19; e <= 50; ++e) a.Param[size_t(e - 1)] = 0.1f + 0.01f * float(e);
    for (int e : {20, 22, 26, 32, 40, 50}) a.Param[size_t(e - 1)] = 4.0f;  // exponents
    // Every third entry is left unrefined, on both sides of the limit at 32, so that the clearing
    // and the keeping are both exercised.
    for (int e = 19; e <= 50; ++e) a.Code[size_t(e - 1)] = e % 3 == 0 ? 0.0f : 1.0f;
    const std::array<float, 3> u = {0.2f, -0.5f, 0.8f};
    const float s2 = 0.07f;
    struct Row {
        const char* key;
        void (*model)(Refinement_Model::Refinement_Job&, int, float, const Real3&, float&, float&, Atom_Derivatives*,
                      Atom_Derivatives*);
    };
    for (const Row& row : {Row{"MULT", Multipole_Form_Factor}, Row{"DISP", Sp_Hybrid_Form_Factor}}) {
        a.Typ = row.key;
        // The second letter tells the two keywords apart. The element is set on each pass, so the
        // result does not depend on the order of the rows.
        Job.Orbital_Frame[0].Radial_Exponents[2] = row.key[1] == 'I' ? -1 : 2;  // DISP: Slater functions
        float fr = 0, fi = 0, mr = 0, mi = 0;
        Atom_Derivatives dr{}, di{}, mdr{}, mdi{};
        row.model(Refinement_Model::Process_Job, 1, s2, u, mr, mi, &mdr, &mdi);
        Orbital_Form_Factor_Options(Refinement_Model::Process_Job, 1, 1, s2, u, fr, fi, &dr, &di);
        EXPECT_FLOAT_EQ(fr, 0.269542f * mr) << row.key;
        EXPECT_FLOAT_EQ(fi, 0.269542f * mi) << row.key;
        // Guards the comparison of the imaginary parts, which would also hold if both sides were
        // zero.
        EXPECT_NE(fi, 0.0f) << row.key;
        for (int e = 19; e <= 50; ++e) {
            // Entries 21, 24, 27 and 30 must be cleared; 33, 36 and so on up to 48 are equally
            // unrefined but keep the scaled derivative.
            const bool cleared = e <= 32 && e % 3 == 0;
            EXPECT_FLOAT_EQ(dr[size_t(e - 1)], cleared ? 0.0f : 0.269542f * mdr[size_t(e - 1)]) << row.key << " " << e;
            EXPECT_FLOAT_EQ(di[size_t(e - 1)], cleared ? 0.0f : 0.269542f * mdi[size_t(e - 1)]) << row.key << " " << e;
        }
    }
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
