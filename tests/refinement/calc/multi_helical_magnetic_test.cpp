// Multi-helical magnetic structure factors: the helix frame, a helix with an incommensurate
// propagation vector against the propagation-vector form written here (Fourier components
// S = (Mr u + i Mi v)/2 exp(-2 pi i MagPh) of every site, turned by the magnetic matrices as axial
// vectors in fractional components, summed with the <j0> form factor, the interaction vector by
// cross products), the centric case, the interaction vector, the atom selection, and every
// derivative against central differences.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"

namespace {

using namespace Magnetic_Test;
using Refinement_Calc::Magnetic_Options;
using Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors;

struct Helix_Model : ::testing::Test {
    void SetUp() override { Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f}); }
    void TearDown() override { Tear_Down_Model(); }
    static float F2(const std::array<float, 3>& h, const Magnetic_Options& o = {}) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        const Phase_Record& ph = Phase[0];
        return Multi_Helical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0,
                                                        ph.Cen, h, S2(h), o);
    }
};

void Set_Helix(int j, float mr, float mi, float chi, float phi, float theta, float magph) {
    auto& p = Atom[std::size_t(j - 1)].Param;
    p[5] = mr;
    p[6] = mi;
    p[7] = chi;
    p[8] = phi;
    p[9] = theta;
    p[11] = magph;
    Atom[std::size_t(j - 1)].Mag = 1;
}

// One atom at the origin of a cubic cell, the identity, a form factor of 1, one vector along c*.
void Single_Helix(float theta) {
    Tear_Down_Model();
    Set_Up_Model({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    auto& rec = Per_Pattern_Block[0].Scattering_Factor[0].Coefficients;
    rec = {};
    rec[6] = 1.0f;
    Set_Operators({{E, {0, 0, 0}}});
    Phase_Record& ph = Phase[0];
    ph.Jbt = 1;
    ph.Hel = 2;
    ph.Cen = 1;
    ph.MagMat = 1;
    ph.Moment_Matrix[0][0] = 1;
    ph.Nat = 1;
    ph.Nvk = 1;
    ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {0.0f, 0.0f, 0.23f};
    ph.Phase_Without_Atom_Codes = true;
    Set_Atom(1, {0, 0, 0}, 0.0f, 1.0f);
    Atom[0].Vek = 1;
    Set_Helix(1, 1.0f, 1.0f, 0.0f, 0.0f, theta, 0.0f);
    Reflection_Arrays.IHKL(0, 0) = 1;
}

TEST_F(Helix_Model, Frame_And_Circular_Helix) {
    // u = (1, 0, 0), v = (0, 1, 0): F = p (1, -i, 0)/2 on a satellite along c* (sigma = +1).
    Single_Helix(0.0f);
    const std::array<float, 3> c_star = {0.0f, 0.0f, 1.23f};
    EXPECT_NEAR(F2(c_star), P * P / 2.0, 1.0e-7);
    const std::array<cplx, 3> along_c = {0.5 * P, cplx(0.0, -0.5 * P), 0.0};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(cplx(Reflection_Arrays.Mhv(c, 0)) - along_c[std::size_t(c)]), 0.0, 1.0e-7);
    // Theta = 90: u = (0, 0, -1), v = (0, 1, 0); along a* only u counts fully, v is perpendicular too.
    Single_Helix(90.0f);
    const std::array<float, 3> a_star = {1.0f, 0.0f, 0.23f};
    F2(a_star);
    const std::array<cplx, 3> turned = {0.0, cplx(0.0, -0.5 * P), -0.5 * P};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(cplx(Reflection_Arrays.Mhv(c, 0)) - turned[std::size_t(c)]), 0.0, 1.0e-6);
}

// Two atoms under P 1 21 1 with a magnetic 2-fold and a phase factor on the second operator.
const std::vector<Operator> P21 = {{E, {0, 0, 0}}, {C2y, {0, 0.5, 0}}};

void Two_Helix_Model(char doubled) {
    Set_Operators(P21);
    Phase_Record& ph = Phase[0];
    ph.Jbt = 1;
    ph.Hel = 2;
    ph.Cen = 1;
    ph.MagMat = 1;
    ph.Moment_Matrix[0][0] = 1;
    ph.Moment_Matrix[0][1] = -Rotation_Code(C2y);  // time-reversed 2y: -R
    ph.Moment_Phase[0][1] = 0.17f;
    ph.Nat = 2;
    ph.Minus_K_Distinct = doubled;
    ph.Nvk = doubled == 'Y' ? 2 : 1;
    ph.Propagation_Vectors[0] = {0.31f, 0.0f, 0.17f};
    ph.Propagation_Vectors[1] = {-0.31f, 0.0f, -0.17f};
    Set_Atom(1, {0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f);
    Set_Atom(2, {0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f);
    Set_Helix(1, 2.3f, 1.7f, 25.0f, 40.0f, 70.0f, 0.13f);
    Set_Helix(2, 1.9f, 1.9f, -35.0f, 110.0f, 35.0f, -0.21f);
    for (std::size_t m = 0; m < 6; ++m) Atom[1].Param[12 + m] = std::array<float, 6>{0.004f, 0.003f, 0.002f, 0.0005f, -0.0004f, 0.0003f}[m];
    for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Vek = doubled == 'Y' ? -1 : 1;
}

// Rz(phi) Ry(theta) Rz(chi) as a matrix product; its first two columns are u and v.
std::array<Vec, 2> Frame(double chi, double phi, double theta) {
    const double d = Two_Pi / 360.0;
    using M3 = std::array<Vec, 3>;
    const auto rz = [](double a) { return M3{Vec{std::cos(a), -std::sin(a), 0}, Vec{std::sin(a), std::cos(a), 0}, Vec{0, 0, 1}}; };
    const M3 ry = {Vec{std::cos(theta * d), 0, std::sin(theta * d)}, Vec{0, 1, 0}, Vec{-std::sin(theta * d), 0, std::cos(theta * d)}};
    const auto mul = [](const M3& a, const M3& b) {
        M3 c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[std::size_t(i)][std::size_t(j)] += a[std::size_t(i)][std::size_t(k)] * b[std::size_t(k)][std::size_t(j)];
        return c;
    };
    const M3 e = mul(mul(rz(phi * d), ry), rz(chi * d));
    return {Vec{e[0][0], e[1][0], e[2][0]}, Vec{e[0][1], e[1][1], e[2][1]}};
}

// F of the physical moment distribution at Q = h: each site R r + t carries the component
// M_j S e^{-2 pi i phi_j} (the vector k) or its conjugate (the vector -k), M_j acting on the
// fractional components of the axial vector S.
CVec Reference_F(const std::array<float, 3>& h, bool conjugate) {
    const Phase_Record& ph = Phase[0];
    const auto& cell = ph.Cell;
    const double s2 = S2(h);
    CVec f{};
    for (int n = 0; n < ph.Nat; ++n) {
        const auto& p = Atom[std::size_t(n)].Param;
        const auto uv = Frame(p[7], p[8], p[9]);
        CVec s{};
        for (int c = 0; c < 3; ++c)
            s[std::size_t(c)] = 0.5 * (p[5] * uv[0][std::size_t(c)] + cplx(0.0, p[6]) * uv[1][std::size_t(c)]) *
                                std::exp(cplx(0.0, -Two_Pi * p[11]));
        // Fractional components of S.
        CVec frac{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) frac[std::size_t(i)] += double(cell.Orth_Cr_cel[i][j]) * s[std::size_t(j)];
        const double pre = P * p[4] * J0(Fe3_J0, s2) * std::exp(-p[3] * s2);
        for (std::size_t j = 0; j < P21.size(); ++j) {
            const Matrix& r = P21[j].r;
            const double sign = j == 1 ? -1.0 : 1.0;
            Vec site{}, hj{};
            for (int i = 0; i < 3; ++i) {
                site[std::size_t(i)] = P21[j].t[std::size_t(i)];
                for (int k = 0; k < 3; ++k) {
                    site[std::size_t(i)] += r[std::size_t(i)][std::size_t(k)] * double(p[std::size_t(k)]);
                    hj[std::size_t(i)] += double(h[std::size_t(k)]) * r[std::size_t(k)][std::size_t(i)];
                }
            }
            const double beta = p[12] * hj[0] * hj[0] + p[13] * hj[1] * hj[1] + p[14] * hj[2] * hj[2] +
                                2.0 * (p[15] * hj[0] * hj[1] + p[16] * hj[0] * hj[2] + p[17] * hj[1] * hj[2]);
            CVec m{};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) m[std::size_t(i)] += sign * r[std::size_t(i)][std::size_t(k)] * frac[std::size_t(k)];
            const cplx turn = std::exp(cplx(0.0, -Two_Pi * ph.Moment_Phase[0][j]));
            const double qr = Two_Pi * (h[0] * site[0] + h[1] * site[1] + h[2] * site[2]);
            for (int i = 0; i < 3; ++i) {
                cplx component = m[std::size_t(i)] * turn;
                if (conjugate) component = std::conj(component);
                f[std::size_t(i)] += pre * std::exp(-beta) * std::exp(cplx(0.0, qr)) * component;
            }
        }
    }
    // Back to Cartesian axes.
    CVec out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[std::size_t(i)] += double(cell.Cr_Orth_cel[i][j]) * f[std::size_t(j)];
    return out;
}

TEST_F(Helix_Model, Incommensurate_Helix_Agrees_With_The_Propagation_Vector_Form) {
    Two_Helix_Model('Y');
    const std::vector<std::array<float, 3>> bases = {{0, 0, 0}, {1, 0, 0}, {1, 2, 3}, {-2, 1, 1}, {0, 3, -2}};
    for (int k : {1, 2}) {
        Reflection_Arrays.IHKL(0, 0) = k;
        const Real3& kv = Phase[0].Propagation_Vectors[std::size_t(k - 1)];
        for (const auto& b : bases) {
            const std::array<float, 3> h = {b[0] + kv[0], b[1] + kv[1], b[2] + kv[2]};
            const double expected = Perpendicular_Squared(Reference_F(h, k == 2), Cartesian_Q(h));
            const float f2 = F2(h);
            EXPECT_NEAR(f2, expected, 2.0e-5 * std::max(1.0, expected)) << k << ": " << b[0] << b[1] << b[2];
        }
    }
}

TEST_F(Helix_Model, Centric_Interaction_Vector_And_Selection) {
    Two_Helix_Model('Y');
    Reflection_Arrays.IHKL(0, 0) = 1;
    const Real3& kv = Phase[0].Propagation_Vectors[0];
    const std::array<float, 3> h = {1 + kv[0], 2 + kv[1], 3 + kv[2]};
    // The interaction vector: its unit-axis components are those of Q x (F x Q)/Q^2, its
    // squared modulus F2.
    std::array<std::complex<float>, 3> p{};
    Magnetic_Options o;
    o.interaction = &p;
    const float f2 = F2(h, o);
    CVec f{};
    for (int c = 0; c < 3; ++c) f[std::size_t(c)] = cplx(Reflection_Arrays.Mhv(c, 0));
    const Vec q = Cartesian_Q(h);
    const double qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const Vec u = {q[0] / qn, q[1] / qn, q[2] / qn};
    const CVec expected = Cartesian_To_Axes(Cross(u, Cross(Axes_To_Cartesian(f), u)));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(cplx(p[std::size_t(c)]) - expected[std::size_t(c)]), 0.0, 1.0e-5);
    CVec pc{};
    for (int c = 0; c < 3; ++c) pc[std::size_t(c)] = cplx(p[std::size_t(c)]);
    EXPECT_NEAR(Perpendicular_Squared(Axes_To_Cartesian(pc), q), f2, 1.0e-5 * f2);

    // Centric: F is real and Mi has no effect.
    Phase[0].Cen = 2;
    const float centric = F2(h);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Reflection_Arrays.Mhv(c, 0).imag(), 0.0f);
    for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Param[6] *= 3.0f;
    EXPECT_FLOAT_EQ(F2(h), centric);
    Phase[0].Cen = 1;

    // Atom selection: N_t 0 and 2 are nuclear; Vek rules with and without the opposites.
    struct Row {
        int n_t, vek;
        char doubled;
        int k;
        bool contributes;
    };
    const std::vector<Row> rows = {{1, 0, 'N', 1, true},   {0, 0, 'N', 1, false}, {2, 1, 'N', 1, false},
                                   {1, 2, 'N', 1, false},  {1, 1, 'N', 1, true},  {1, -1, 'N', 2, true},
                                   {1, -1, 'N', 3, false}, {1, -1, 'Y', 3, true}, {1, -1, 'Y', 2, false}, {1, -2, 'Y', 4, true}};
    Atom[1].Param[4] = 0.0f;  // only the first atom scatters
    for (const Row& r : rows) {
        Phase[0].Minus_K_Distinct = r.doubled;
        Phase[0].Nvk = r.doubled == 'Y' ? 4 : 3;
        Atom[0].N_t = r.n_t;
        Atom[0].Vek = r.vek;
        Reflection_Arrays.IHKL(0, 0) = r.k;
        EXPECT_EQ(F2(h) > 0.0f, r.contributes) << r.n_t << " " << r.vek << " " << r.doubled << r.k;
    }
}

TEST_F(Helix_Model, Derivatives_Against_Central_Differences) {
    Two_Helix_Model('Y');
    std::vector<Coded_Slot> slots;
    for (int j = 1; j <= 2; ++j)
        for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) slots.push_back({j, s, s == 3 ? -0.5f : (s == 9 ? 2.0f : 1.0f)});
    Code_Slots(slots);
    const Int33 d = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Real3 t = {0.25f, 0.0f, 0.5f};
    struct Row {
        std::string name;
        int cen, k;
        bool domain, chiral;
    };
    const std::vector<Row> rows = {{"acentric k", 1, 1, false, false}, {"acentric -k, chiral", 1, 2, false, true},
                                   {"centric", 2, 1, false, false},    {"domain with translation", 1, 1, true, false},
                                   {"centric domain, chiral", 2, 2, true, true}};
    for (const Row& r : rows) {
        Phase[0].Cen = r.cen;
        Reflection_Arrays.IHKL(0, 0) = r.k;
        Magnetic_Options o;
        o.opposite_chirality = r.chiral;
        if (r.domain) {
            o.domain = &d;
            o.translation = &t;
        }
        const Real3& kv = Phase[0].Propagation_Vectors[std::size_t(r.k - 1)];
        for (const std::array<float, 3>& b : std::vector<std::array<float, 3>>{{1, 2, 3}, {-2, 1, 1}}) {
            const std::array<float, 3> h = {b[0] + kv[0], b[1] + kv[1], b[2] + kv[2]};
            Check_Derivatives(slots, [&] { return F2(h, o); }, r.name);
        }
    }
    // A zero occupancy and a zero amplitude keep their derivatives (no division by them).
    Phase[0].Cen = 1;
    Reflection_Arrays.IHKL(0, 0) = 1;
    Atom[0].Param[4] = 0.0f;
    Atom[1].Param[5] = 0.0f;
    const Real3& kv = Phase[0].Propagation_Vectors[0];
    const std::array<float, 3> h = {1 + kv[0], 2 + kv[1], 3 + kv[2]};
    Check_Derivatives(slots, [&] { return F2(h); }, "zero Occ and Mr");
    // The set-up reduces a refined phase to its fractional part, keeping its sign.
    Atom[0].Param[11] = 1.25f;
    F2(h);
    EXPECT_FLOAT_EQ(Atom[0].Param[11], 0.25f);
    Atom[0].Param[11] = -1.25f;
    F2(h);
    EXPECT_FLOAT_EQ(Atom[0].Param[11], -0.25f);
}

}  // namespace
