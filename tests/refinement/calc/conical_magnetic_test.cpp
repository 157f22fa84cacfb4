// Conical magnetic structure factors: a cone structure against its two parts formed here in
// Cartesian axes, the ferromagnetic component along the cone axis on fundamental reflections and
// the helical component (u + i v) perpendicular to it on satellites, each reduced to its part
// perpendicular to Q by cross products; the orientation limits, the chirality signs, the
// per-phase set-up (phase reduction, warnings), user form-factor tables, and every derivative
// against central differences.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/job_files.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Magnetic_Test;
using Refinement_Calc::Conical_Magnetic_Structure_Factors;

struct Cone_Model : ::testing::Test {
    void SetUp() override { Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f}); }
    void TearDown() override { Tear_Down_Model(); }
    static float F2(const std::array<int, 3>& hkl, int k) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        Reflection_Arrays.IHKL(0, 0) = k;
        const std::array<float, 3> h = Real_Indices(hkl, k);
        const Phase_Record& ph = Phase[0];
        return Conical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen,
                                                  hkl, h, S2(h));
    }
    static std::array<float, 3> Real_Indices(const std::array<int, 3>& hkl, int k) {
        std::array<float, 3> h = {float(hkl[0]), float(hkl[1]), float(hkl[2])};
        if (k > 0)
            for (int i = 0; i < 3; ++i) h[std::size_t(i)] += Phase[0].Propagation_Vectors[std::size_t(k - 1)][std::size_t(i)];
        return h;
    }
};

void Set_Cone_Atom(int j, const std::array<float, 3>& x, float biso, float occ, float mom, float phic, float phase) {
    Set_Atom(j, x, biso, occ);
    auto& p = Atom[std::size_t(j - 1)].Param;
    p[5] = mom;
    p[6] = phic;
    p[7] = phase;
}

// Three atoms, no symmetry, a cone axis at Phi 35, Theta 60; an augmented list (k, -k).
void Three_Atom_Cone() {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 5;
    ph.Nsym = 0;
    ph.Cen = 1;
    ph.Nat = 3;
    ph.Nvk = 2;
    ph.Minus_K_Distinct = 'Y';
    ph.Propagation_Vectors[0] = {0.0f, 0.137f, 0.0f};
    ph.Propagation_Vectors[1] = {0.0f, -0.137f, 0.0f};
    Set_Cone_Atom(1, {0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f, 4.1f, 32.0f, 0.11f);
    Set_Cone_Atom(2, {0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f, 3.6f, 47.0f, -0.23f);
    Set_Cone_Atom(3, {0.3311f, 0.7093f, 0.0912f}, 0.52f, 0.8f, 2.2f, 71.0f, 0.37f);
    Atom[0].Param[8] = 35.0f;
    Atom[0].Param[9] = 60.0f;
}

// The cone structure in Cartesian axes: on a fundamental reflection the axial moments
// Mom cos(psi) e, on a satellite the rotating ones (Mom sin(psi)/2)(u + i v) with the atom's
// phase sigma P8; the squared part perpendicular to Q.
double Reference_F2(const std::array<int, 3>& hkl, const std::array<float, 3>& h, double sigma, bool satellite) {
    const Phase_Record& ph = Phase[0];
    const double d = Two_Pi / 360.0;
    const double phi = Atom[0].Param[8] * d, theta = Atom[0].Param[9] * d;
    const Vec e = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    // Any orthonormal pair perpendicular to the axis.
    const Vec any = {0.3, -0.8, 0.5};
    const double along = any[0] * e[0] + any[1] * e[1] + any[2] * e[2];
    Vec u = {any[0] - along * e[0], any[1] - along * e[1], any[2] - along * e[2]};
    const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u) c /= un;
    const Vec v = {e[1] * u[2] - e[2] * u[1], e[2] * u[0] - e[0] * u[2], e[0] * u[1] - e[1] * u[0]};
    const double s2 = S2(h);
    CVec f{};
    for (int n = 0; n < ph.Nat; ++n) {
        const auto& p = Atom[std::size_t(n)].Param;
        const double b = P * p[4] * J0(Fe3_J0, s2) * std::exp(-p[3] * s2);
        const double psi = p[6] * d;
        const double arg = Two_Pi * (hkl[0] * p[0] + hkl[1] * p[1] + hkl[2] * p[2] + (satellite ? sigma * p[7] : 0.0));
        const cplx w = b * p[5] * std::exp(cplx(0.0, arg));
        for (int c = 0; c < 3; ++c)
            f[std::size_t(c)] += satellite ? 0.5 * w * std::sin(psi) * cplx(u[std::size_t(c)], v[std::size_t(c)])
                                           : w * std::cos(psi) * e[std::size_t(c)];
    }
    return Perpendicular_Squared(f, Cartesian_Q(h));
}

TEST_F(Cone_Model, Agrees_With_Its_Ferromagnetic_And_Helical_Parts) {
    Three_Atom_Cone();
    Phase[0].Phase_Without_Atom_Codes = true;
    const std::vector<std::array<int, 3>> indices = {{1, 0, 0}, {0, 1, 1}, {1, 2, 3}, {-2, 1, 1}, {0, 3, -2}};
    // u = 0 fundamental; u = 1 the given vector (-P8); u = 2 its opposite (+P8); with u = 2
    // equivalent to its opposite, -P8 again; a list of one vector (not augmented) takes +P8.
    struct Row {
        int nvk;
        char doubled;
        int u;
        bool equivalent;
        double sigma;
    };
    const std::vector<Row> rows = {{2, 'Y', 0, false, -1.0}, {2, 'Y', 1, false, -1.0}, {2, 'Y', 2, false, 1.0},
                                   {2, 'Y', 2, true, -1.0},  {1, 'N', 1, false, 1.0},  {1, 'N', 1, true, -1.0}};
    for (const Row& r : rows) {
        Phase[0].Nvk = r.nvk;
        Phase[0].Minus_K_Distinct = r.doubled;
        Phase[0].K_Is_Minus_K_Vector[std::size_t(std::max(r.u, 1) - 1)] = r.equivalent ? 1 : 0;
        for (const auto& hkl : indices) {
            const std::array<float, 3> h = Real_Indices(hkl, r.u);
            const double expected = Reference_F2(hkl, h, r.sigma, r.u != 0);
            EXPECT_NEAR(F2(hkl, r.u), expected, 2.0e-5 * std::max(1.0, expected)) << r.u << " " << hkl[0] << hkl[1] << hkl[2];
        }
        Phase[0].K_Is_Minus_K_Vector = {};
    }
}

TEST_F(Cone_Model, Orientation_Limits_Set_Up_And_Form_Factors) {
    // One atom of a cubic cell, the cone axis along c, a form factor of 1.
    Tear_Down_Model();
    Set_Up_Model({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    auto& rec = Per_Pattern_Block[0].Scattering_Factor;
    rec[0].Coefficients = {};
    rec[0].Coefficients[6] = 1.0f;
    Phase_Record& ph = Phase[0];
    ph.Jbt = -5;
    ph.Nat = 1;
    ph.Cen = 1;
    ph.Nvk = 1;
    ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {0.0f, 0.0f, 0.2f};
    ph.Phase_Without_Atom_Codes = true;
    Set_Cone_Atom(1, {0, 0, 0}, 0.0f, 1.0f, 2.0f, 30.0f, 0.0f);
    const double m2 = std::pow(P * 2.0, 2);
    const double c2 = std::pow(std::cos(30.0 * Two_Pi / 360.0), 2), sin2 = 1.0 - c2;
    struct Row {
        std::array<int, 3> hkl;
        int u;
        double f2;
    };
    // Along the axis: no fundamental intensity, the satellite factor 1/2; across it 1 and 1/4;
    // h = (1, 0, -0.8) between them: (1 + cos^2)/4 with cos^2 = 0.64/1.64.
    for (const Row& r : std::vector<Row>{{{0, 0, 1}, 0, 0.0},
                                         {{0, 0, 1}, 1, 0.5 * m2 * sin2},
                                         {{1, 0, 0}, 0, m2 * c2},
                                         {{1, 0, -1}, 1, 0.25 * (1.0 + 0.64 / 1.64) * m2 * sin2}})
        EXPECT_NEAR(F2(r.hkl, r.u), r.f2, 1.0e-6) << r.hkl[0] << r.hkl[2] << " " << r.u;
    // A cone of zero angle has no rotating part.
    Atom[0].Param[6] = 0.0f;
    EXPECT_EQ(F2({1, 0, 0}, 1), 0.0f);
    Atom[0].Param[6] = 30.0f;

    // User tables: with Nsc = -2, record 2 is a table (0.8 at s = 0 down to 0.2 at s = 1),
    // record 3 uses the coefficients.
    Per_Pattern_Block[0].Nsc = -2;
    rec[1].N_Points = 2;
    rec[1].Point_X[1] = 2000.0f;
    rec[1].Point_Y[0] = 0.8f;
    rec[1].Point_Y[1] = 0.2f;
    rec[2].Coefficients = rec[0].Coefficients;
    rec[2].Coefficients[6] = 0.5f;
    Atom[0].Pattern_Species[0][1] = 2;
    const double s = 0.5 * std::sqrt(1.0 / 16.0);
    EXPECT_NEAR(F2({1, 0, 0}, 0), m2 * c2 * std::pow(0.8 - 0.6 * s, 2), 1.0e-6);
    Atom[0].Pattern_Species[0][1] = 3;
    EXPECT_NEAR(F2({1, 0, 0}, 0), m2 * c2 * 0.25, 1.0e-6);
    Atom[0].Pattern_Species[0][1] = 0;  // no magnetic record: nothing
    EXPECT_EQ(F2({1, 0, 0}, 0), 0.0f);
    Atom[0].Pattern_Species[0][1] = 1;
    Per_Pattern_Block[0].Nsc = 0;

    // The set-up reduces a refined phase to its fractional part and warns, once, of a centre
    // or operators; the result is that of the plain cone.
    const float plain = F2({1, 0, 0}, 1);
    Atom[0].Param[7] = 1.3f;
    Atom[0].Param_Number[7] = 1;
    Atom[0].Code[7] = 1.0f;
    test_support::Report_File listing(Listing_Unit, "conical_listing");
    ASSERT_TRUE(listing.opened());
    Job.Phase_Setup_Done[0] = false;
    const std::array<int, 3> hkl = {1, 0, 0};
    const std::array<float, 3> h = Real_Indices(hkl, 1);
    const float warned =
        Conical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 1, 0, 2, hkl, h, S2(h));
    Conical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 1, 0, 2, hkl, h, S2(h));
    EXPECT_NEAR(Atom[0].Param[7], 0.3f, 1.0e-6f);
    EXPECT_NEAR(warned, plain, 1.0e-6f);
    EXPECT_EQ(listing.Output(), " Warning! ICENT should be equal to 1\n Warning! NSYM should be equal to 0\n");
    Atom[0].Param[7] = -1.3f;
    F2(hkl, 1);
    EXPECT_NEAR(Atom[0].Param[7], -0.3f, 1.0e-6f);
    Atom[0].Param_Number[7] = 0;
    Atom[0].Param[7] = 1.3f;
    F2(hkl, 1);
    EXPECT_EQ(Atom[0].Param[7], 1.3f);
}

TEST_F(Cone_Model, Derivatives_Against_Central_Differences) {
    Three_Atom_Cone();
    std::vector<Coded_Slot> slots;
    for (int j = 1; j <= 3; ++j)
        for (int s = 1; s <= (j == 1 ? 10 : 8); ++s) slots.push_back({j, s, s == 2 ? -0.5f : (s == 7 ? 2.0f : 1.0f)});
    Code_Slots(slots);
    for (int u : {0, 1, 2})
        for (const std::array<int, 3>& hkl : std::vector<std::array<int, 3>>{{1, 2, 3}, {-2, 1, 1}})
            Check_Derivatives(slots, [&] { return F2(hkl, u); }, "u = " + std::to_string(u));
    // A zero occupancy and moment still have finite derivatives (no division by them).
    Atom[1].Param[4] = 0.0f;
    Atom[2].Param[5] = 0.0f;
    Check_Derivatives(slots, [&] { return F2({1, 2, 3}, 1); }, "zero occupancy and moment");
}

}  // namespace

namespace {

// The dispatch gives the conical routine the integer indices of a satellite.
TEST_F(Cone_Model, Dispatch_Recovers_The_Integer_Indices) {
    Three_Atom_Cone();
    Phase[0].Phase_Without_Atom_Codes = true;
    for (int u : {0, 1, 2}) {
        const std::array<int, 3> hkl = {-2, 1, 1};
        const float direct = F2(hkl, u);
        Job.Phase_Setup_Done[0] = false;
        const std::array<float, 3> h = Real_Indices(hkl, u);
        EXPECT_FLOAT_EQ(
            Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 0, 3, 0, 1, h, S2(h)),
            direct)
            << u;
    }
}

}  // namespace
