// Restraints: distances and angles against a Cartesian evaluation of their own, their
// derivatives against central differences of the value, and the normal-equation terms of every
// kind against w Delta J and w J J^T formed here from those differences (with multipliers, a
// parameter shared by two atoms and an atom restrained to its own image).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/restraints.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Angle_Restraint_Terms;
using Refinement_Cycle::Angle_Terms;
using Refinement_Cycle::Distance_Restraint_Terms;
using Refinement_Cycle::Distance_Terms;
using F3 = std::array<float, 3>;

const F3 Lengths = {5.1f, 6.3f, 7.7f};
const F3 Angles = {82.0f, 97.5f, 104.0f};  // triclinic

// Cartesian coordinates of a fractional vector: a along x, b in the xy plane.
std::array<double, 3> Cartesian(const std::array<double, 3>& f) {
    const double d = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(Angles[0] * d), cb = std::cos(Angles[1] * d), cg = std::cos(Angles[2] * d),
                 sg = std::sin(Angles[2] * d);
    const double a = Lengths[0], b = Lengths[1], c = Lengths[2];
    const double cx = c * cb, cy = c * (ca - cb * cg) / sg, cz = std::sqrt(c * c - cx * cx - cy * cy);
    return {a * f[0] + b * cg * f[1] + cx * f[2], b * sg * f[1] + cy * f[2], cz * f[2]};
}

// sign(S) R(|S|) x + t for the codes the tests use, written out: 1 identity, 5 (z, x, y),
// 13 (y, x, -z), 26 (-y, x-y, z), 36 (x, x-y, -z).
std::array<double, 3> Image(int code, const std::array<double, 3>& x, const F3& t) {
    std::array<double, 3> r{};
    switch (std::abs(code)) {
    case 1: r = x; break;
    case 5: r = {x[2], x[0], x[1]}; break;
    case 13: r = {x[1], x[0], -x[2]}; break;
    case 26: r = {-x[1], x[0] - x[1], x[2]}; break;
    case 36: r = {x[0], x[0] - x[1], -x[2]}; break;
    default: ADD_FAILURE() << code;
    }
    const double s = code < 0 ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j) r[std::size_t(j)] = s * r[std::size_t(j)] + t[std::size_t(j)];
    return r;
}

double Cartesian_Distance(const std::array<double, 3>& u, const std::array<double, 3>& v) {
    const auto p = Cartesian(u), q = Cartesian(v);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}
double Cartesian_Angle(const std::array<double, 3>& i, const std::array<double, 3>& j, const std::array<double, 3>& k) {
    const auto a = Cartesian(i), b = Cartesian(j), c = Cartesian(k);
    std::array<double, 3> u{}, v{};
    for (int s = 0; s < 3; ++s) {
        u[std::size_t(s)] = a[std::size_t(s)] - b[std::size_t(s)];
        v[std::size_t(s)] = c[std::size_t(s)] - b[std::size_t(s)];
    }
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return std::acos(dot / (nu * nv)) * 180.0 / 3.14159265358979323846;
}
std::array<double, 3> D(const F3& f) { return {f[0], f[1], f[2]}; }

TEST(Restraint_Terms, DistancesAndDerivativesBySymmetryCode) {
    const F3 xi = {0.12f, 0.34f, 0.56f}, xj = {0.71f, 0.22f, 0.43f};
    const struct {
        int code;
        F3 t;
    } cases[] = {{1, {0, 0, 0}}, {-1, {0, 0, 0}}, {5, {1, 0, 0}}, {-13, {0, 1, 1}}, {26, {0, 0, -1}}, {-36, {1, 1, 0}}};
    for (const auto& c : cases) {
        Distance_Terms d;
        ASSERT_TRUE(Distance_Restraint_Terms(Lengths, Angles, xi, xj, c.code, c.t, d));
        EXPECT_NEAR(d.d, Cartesian_Distance(D(xi), Image(c.code, D(xj), c.t)), 1e-4) << c.code;
        const double h = 1e-4;
        for (int s = 0; s < 3; ++s) {
            auto plus = D(xi), minus = D(xi);
            plus[std::size_t(s)] += h;
            minus[std::size_t(s)] -= h;
            const double di = (Cartesian_Distance(plus, Image(c.code, D(xj), c.t)) -
                               Cartesian_Distance(minus, Image(c.code, D(xj), c.t))) / (2 * h);
            plus = D(xj);
            minus = D(xj);
            plus[std::size_t(s)] += h;
            minus[std::size_t(s)] -= h;
            const double dj = (Cartesian_Distance(D(xi), Image(c.code, plus, c.t)) -
                               Cartesian_Distance(D(xi), Image(c.code, minus, c.t))) / (2 * h);
            EXPECT_NEAR(d.di[std::size_t(s)], di, 1e-3 * std::max(1.0, std::fabs(di))) << c.code << " " << s;
            EXPECT_NEAR(d.dj[std::size_t(s)], dj, 1e-3 * std::max(1.0, std::fabs(dj))) << c.code << " " << s;
        }
    }
    // S = -1 without translation: the inversion image through the origin.
    Distance_Terms d;
    ASSERT_TRUE(Distance_Restraint_Terms(Lengths, Angles, xi, xi, -1, {0, 0, 0}, d));
    EXPECT_NEAR(d.d, Cartesian_Distance(D(xi), {-xi[0], -xi[1], -xi[2]}), 1e-4);
    // Codes without a rotation are refused.
    for (int code : {0, 37, -40}) EXPECT_FALSE(Distance_Restraint_Terms(Lengths, Angles, xi, xj, code, {0, 0, 0}, d));
}

// Angles in degrees, with derivatives in degrees per fractional coordinate (the unit of the
// target and sigma), against central differences of the Cartesian angle.
TEST(Restraint_Terms, AnglesAndDerivatives) {
    const F3 xi = {0.12f, 0.34f, 0.56f}, xj = {0.31f, 0.22f, 0.43f}, xk = {0.25f, 0.61f, 0.20f};
    const struct {
        int sj, sk;
        F3 tj, tk;
    } cases[] = {{1, 1, {0, 0, 0}, {0, 0, 0}}, {-1, 5, {1, 0, 1}, {0, 0, 0}}, {26, -13, {0, 0, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        Angle_Terms a;
        ASSERT_TRUE(Angle_Restraint_Terms(Lengths, Angles, xi, xj, xk, c.sj, c.tj, c.sk, c.tk, a));
        auto angle = [&](std::array<double, 3> i, std::array<double, 3> j, std::array<double, 3> k) {
            return Cartesian_Angle(i, Image(c.sj, j, c.tj), Image(c.sk, k, c.tk));
        };
        EXPECT_NEAR(a.phi, angle(D(xi), D(xj), D(xk)), 2e-3) << c.sj;
        ASSERT_TRUE(a.derivable);
        const double h = 1e-5;
        for (int atom = 0; atom < 3; ++atom)
            for (int s = 0; s < 3; ++s) {
                std::array<std::array<double, 3>, 3> p = {D(xi), D(xj), D(xk)}, m = p;
                p[std::size_t(atom)][std::size_t(s)] += h;
                m[std::size_t(atom)][std::size_t(s)] -= h;
                const double numeric = (angle(p[0], p[1], p[2]) - angle(m[0], m[1], m[2])) / (2 * h);
                const float analytic = (atom == 0 ? a.di : atom == 1 ? a.dj : a.dk)[std::size_t(s)];
                EXPECT_NEAR(analytic, numeric, 2e-3 * std::max(10.0, std::fabs(numeric))) << atom << " " << s;
            }
    }
    // A straight or a null angle (sin phi = 0) has no derivative: counted as 180 or 0 degrees,
    // no terms and nothing non-finite.
    Angle_Terms a;
    const struct {
        F3 xi, xk;
        float phi;
    } flat[] = {{{0.1f, 0.1f, 0.1f}, {0.3f, 0.3f, 0.3f}, 180.0f}, {{0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.4f}, 0.0f}};
    for (const auto& f : flat) {
        SCOPED_TRACE(f.phi);
        ASSERT_TRUE(Angle_Restraint_Terms(Lengths, Angles, f.xi, {0.2f, 0.2f, 0.2f}, f.xk, 1, {0, 0, 0}, 1, {0, 0, 0}, a));
        EXPECT_NEAR(a.phi, f.phi, 0.05f);
        EXPECT_FALSE(a.derivable);
        EXPECT_EQ(a.di, (F3{0, 0, 0}));
        EXPECT_EQ(a.dj, (F3{0, 0, 0}));
        EXPECT_EQ(a.dk, (F3{0, 0, 0}));
    }
    EXPECT_FALSE(Angle_Restraint_Terms(Lengths, Angles, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, {0.3f, 0.3f, 0.3f},
                                       1, {0, 0, 0}, 1, {0, 0, 0}, a));  // zero bond
}

// The model: one triclinic phase of four atoms whose coordinates carry parameters.
struct Restraint_Model : ::testing::Test {
    static constexpr int Npar = 6;
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 10, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
        Job.N_Refined_Parameters = Npar;
        Phase_Record& ph = Phase[0];
        ph.Nat = 4;
        ph.Dis = ph.Ang = ph.Mom_Constraints = 0;  // Ang is kept over a reset
        ph.Cell.Lengths = Lengths;
        ph.Cell.Angles = Angles;
        const std::array<F3, 4> x = {F3{0.12f, 0.34f, 0.56f}, F3{0.31f, 0.22f, 0.43f}, F3{0.25f, 0.61f, 0.20f},
                                     F3{0.05f, 0.45f, 0.70f}};
        const std::array<const char*, 4> labels = {"Fe1", "O1", "Fe2", "FE3"};
        for (int a = 0; a < 4; ++a) {
            Atom_Record& at = Atom[std::size_t(a)];
            at.Atom = labels[std::size_t(a)];
            for (int s = 0; s < 3; ++s) at.Param[std::size_t(s)] = x[std::size_t(a)][std::size_t(s)];
        }
        // Parameters: x1 (1), y1 (2, multiplier 0.5), z2 (3), x2 and x3 share 4 (x3 with -1),
        // y3 (5); z3 fixed; 6 is left to the moments and the linear restraints.
        Code(0, 0, 1, 1.0f);
        Code(0, 1, 2, 0.5f);
        Code(1, 2, 3, 1.0f);
        Code(1, 0, 4, 1.0f);
        Code(2, 0, 4, -1.0f);
        Code(2, 1, 5, 1.0f);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static void Code(int atom, int slot, int p, float m) {
        Atom[std::size_t(atom)].Param_Number[std::size_t(slot)] = p;
        Atom[std::size_t(atom)].Code[std::size_t(slot)] = m;
    }
    static void Clear_Normal_Equations() {
        for (float& v : Parameter_Arrays.VX) v = 0.0f;
        for (float& v : Parameter_Arrays.RJAC) v = 0.0f;
    }
    // Jacobian of a value with respect to the parameters: each parameter moved by h along its
    // multipliers, the value recomputed by `value`.
    static std::array<double, Npar> Jacobian(const std::function<double()>& value) {
        std::array<double, Npar> j{};
        const double h = 1e-4;
        for (int p = 1; p <= Npar; ++p) {
            auto move = [&](double by) {
                for (int a = 0; a < 4; ++a)
                    for (int s = 0; s < 8; ++s)
                        if (Atom[std::size_t(a)].Param_Number[std::size_t(s)] == p)
                            Atom[std::size_t(a)].Param[std::size_t(s)] += float(by * Atom[std::size_t(a)].Code[std::size_t(s)]);
            };
            move(h);
            const double up = value();
            move(-2 * h);
            const double down = value();
            move(h);
            j[std::size_t(p - 1)] = (up - down) / (2 * h);
        }
        return j;
    }
    // VX = w Delta J and the upper triangle of RJAC = w J J^T.
    static void Expect_Terms(const std::array<double, Npar>& j, double w, double delta, double tolerance) {
        for (int p = 1; p <= Npar; ++p) {
            EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(p - 1)], w * delta * j[std::size_t(p - 1)],
                        tolerance * std::max(1.0, std::fabs(w * delta * j[std::size_t(p - 1)])))
                << p;
            for (int q = p; q <= Npar; ++q)
                EXPECT_NEAR(Parameter_Arrays.RJAC(p - 1, q - 1), w * j[std::size_t(p - 1)] * j[std::size_t(q - 1)],
                            tolerance * std::max(1.0, std::fabs(w * j[std::size_t(p - 1)] * j[std::size_t(q - 1)])))
                    << p << "," << q;
        }
    }
    static F3 X(int atom) {
        const auto& a = Atom[std::size_t(atom - 1)];
        return {a.Param[0], a.Param[1], a.Param[2]};
    }
};

TEST_F(Restraint_Model, DistanceTermsAndStatistics) {
    Distance_Constraint_Record& r = Phase[0].Distance_Constraint[0];
    r.Dist_Atoms = {1, 2};
    r.Dist_Operator = -5;
    r.Dist_Translation = {1.0f, 0.0f, 1.0f};
    r.Dist_Value = 3.0f;
    r.Dist_Sigma = 0.02f;
    // The second one: atom 2 to its own image, both blocks on the same parameters.
    Distance_Constraint_Record& s = Phase[0].Distance_Constraint[1];
    s.Dist_Atoms = {2, 2};
    s.Dist_Operator = 26;
    s.Dist_Translation = {0.0f, 1.0f, 0.0f};
    s.Dist_Value = 4.0f;
    s.Dist_Sigma = 0.05f;
    auto distance = [](const Distance_Constraint_Record& c) {
        return [&c] {
            Distance_Terms d;
            Distance_Restraint_Terms(Lengths, Angles, X(c.Dist_Atoms[0]), X(c.Dist_Atoms[1]), c.Dist_Operator,
                                     c.Dist_Translation, d);
            return double(d.d);
        };
    };
    for (int which = 0; which < 2; ++which) {
        Phase[0].Dis = 1;
        if (which == 1) Phase[0].Distance_Constraint[0] = s;
        const Distance_Constraint_Record& c = Phase[0].Distance_Constraint[0];
        for (float chi2 : {1.5f, 3.0f}) {
            Clear_Normal_Equations();
            Refinement_Cycle::Apply_Geometric_Restraints(Refinement_Model::Process_Job, chi2);
            const double d = distance(c)();
            EXPECT_FLOAT_EQ(c.Dist_Calc, float(d));
            const double w = chi2 / (c.Dist_Sigma * c.Dist_Sigma);
            Expect_Terms(Jacobian(distance(c)), w, c.Dist_Value - d, 2e-3);
            EXPECT_EQ(Phase[0].Restraint_Count[0], 1);
            // The mean of ((Dobs - Dcalc)/sigma)^2, whatever Chi2: the listing takes Chi2 in once.
            const double z = (c.Dist_Value - d) / c.Dist_Sigma;
            EXPECT_NEAR(Phase[0].Restraint_Mean_Weighted[0], z * z, 1e-3 * (1.0 + z * z));
            EXPECT_NEAR(Phase[0].Restraint_Rms[0], std::fabs(c.Dist_Value - d), 1e-5);
        }
    }
    // An atom 0 or a code without a rotation: a warning, not counted, no terms.
    Phase[0].Dis = 2;
    Phase[0].Distance_Constraint[0].Dist_Atoms = {0, 2};
    Phase[0].Distance_Constraint[1] = r;
    Phase[0].Distance_Constraint[1].Dist_Operator = 0;
    Clear_Normal_Equations();
    Screen_Message_Capture screen;
    Refinement_Cycle::Apply_Geometric_Restraints(Refinement_Model::Process_Job, 1.0f);
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{" => Warning distance constraint:   1 not applied!",
                                                        " => Warning distance constraint:   2 not applied!"}));
    EXPECT_EQ(Phase[0].Restraint_Count[0], 0);
    EXPECT_EQ(Phase[0].Restraint_Mean_Weighted[0], 0.0f);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
}

TEST_F(Restraint_Model, AngleTerms) {
    Phase[0].Ang = 1;
    Angle_Constraint_Record& r = Phase[0].Angle_Constraint[0];
    r.Angle_Atoms = {1, 2, 3};
    r.Angle_Operators = {1, -1};
    r.Angle_Translations = {0, 0, 0, 1, 1, 1};
    r.Angle_Value = 100.0f;
    r.Angle_Sigma = 0.5f;
    // The angle in double through Cartesian coordinates: atom 3 through -x + (1, 1, 1).
    auto angle = [] {
        const F3 k = X(3);
        return Cartesian_Angle(D(X(1)), D(X(2)), {1.0 - k[0], 1.0 - k[1], 1.0 - k[2]});
    };
    Clear_Normal_Equations();
    Refinement_Cycle::Apply_Geometric_Restraints(Refinement_Model::Process_Job, 2.0f);
    const double phi = angle();
    EXPECT_NEAR(r.Angle_Calc, phi, 2e-3);
    // Weights and derivatives both per degree: w Delta J with J in degrees.
    Expect_Terms(Jacobian(angle), 2.0 / 0.25, 100.0 - phi, 5e-3);
    EXPECT_EQ(Phase[0].Restraint_Count[1], 1);
}

// Moments: "Fe" acts on Fe1 and Fe2 (not on FE3, and not on atoms without a moment), each with
// its own term; in a magnetic phase on |M| in the metric of unit axes, otherwise on slot 6.
TEST_F(Restraint_Model, MomentTerms) {
    Phase[0].Mom_Constraints = 1;
    Phase[0].Moment_Constraint[0] = {"Fe", 4.5f, 0.1f};
    for (int a = 0; a < 4; ++a) {
        Atom[std::size_t(a)].N_t = a == 1 ? 2 : 1;
        Atom[std::size_t(a)].Param[5] = 3.0f + float(a);
        Atom[std::size_t(a)].Param[6] = 1.0f;
        Atom[std::size_t(a)].Param[7] = -0.5f;
    }
    Code(0, 5, 6, 1.0f);   // M1 of Fe1
    Code(2, 6, 6, -0.5f);  // M2 of Fe2 on the same parameter
    for (int jbt : {1, 0}) {
        Phase[0].Jbt = jbt;
        auto moment = [jbt](int atom) {
            const auto& p = Atom[std::size_t(atom - 1)].Param;
            if (jbt == 0) return double(p[5]);
            const double d = 3.14159265358979323846 / 180.0;
            const double ca = std::cos(Angles[0] * d), cb = std::cos(Angles[1] * d), cg = std::cos(Angles[2] * d);
            const double m1 = p[5], m2 = p[6], m3 = p[7];
            return std::sqrt(m1 * m1 + m2 * m2 + m3 * m3 + 2 * m1 * m2 * cg + 2 * m1 * m3 * cb + 2 * m2 * m3 * ca);
        };
        Clear_Normal_Equations();
        Refinement_Cycle::Apply_Geometric_Restraints(Refinement_Model::Process_Job, 1.0f);
        EXPECT_EQ(Phase[0].Restraint_Count[2], 2) << jbt;
        // Sum of the two atoms' terms.
        const double w = 1.0 / 0.01;
        const auto j1 = Jacobian([&] { return moment(1); });
        const auto j3 = Jacobian([&] { return moment(3); });
        const double d1 = 4.5 - moment(1), d3 = 4.5 - moment(3);
        EXPECT_NEAR(Parameter_Arrays.VX[5], w * (d1 * j1[5] + d3 * j3[5]), 1e-2 * std::max(1.0, std::fabs(w * d1 * j1[5]))) << jbt;
        EXPECT_NEAR(Parameter_Arrays.RJAC(5, 5), w * (j1[5] * j1[5] + j3[5] * j3[5]), 1e-2 * w) << jbt;
        EXPECT_NEAR(Phase[0].Restraint_Rms[2], std::sqrt((d1 * d1 + d3 * d3) / 2), 1e-4) << jbt;
    }
}

TEST_F(Restraint_Model, LinearRestraints) {
    auto& valx = Parameter_Arrays.VALX;
    for (int p = 0; p <= Npar; ++p) valx[std::size_t(p)] = 0.1f * float(p);
    Job.NLI = 0;
    Job.Linear_Restraint_Sum = 5.0f;
    Refinement_Cycle::Apply_Linear_Restraints(Refinement_Model::Process_Job, 1.0f);
    EXPECT_EQ(Job.Linear_Restraint_Sum, 0.0f);

    // 2 P2 - P4 + P2 (the same parameter twice) = 0.5 +- 0.1, and a restraint on fixed
    // parameters only (numbers 0 and beyond NPAR), which adds to the sum and nothing else.
    Job.NLI = 2;
    Linear_Restraint_Record& r = Job.Linear_Restraint[0];
    r.N_Coeff = 3;
    r.Restraint_Coeff = {2.0f, -1.0f, 1.0f};
    r.Param_Number = {2, 4, 2};
    r.Restraint_Value = 0.5f;
    r.Restraint_Sigma = 0.1f;
    Linear_Restraint_Record& f = Job.Linear_Restraint[1];
    f.N_Coeff = 2;
    f.Restraint_Coeff = {1.0f, 1.0f};
    f.Param_Number = {0, 9};
    f.Restraint_Value = 1.0f;
    f.Restraint_Sigma = 0.5f;
    Clear_Normal_Equations();
    Refinement_Cycle::Apply_Linear_Restraints(Refinement_Model::Process_Job, 2.0f);
    const double value = 2 * 0.2 - 0.4 + 0.2;
    EXPECT_NEAR(r.Restraint_Calc, value, 1e-6);
    const double fixed = valx[0] + valx[9 <= Npar ? 9 : 9];  // VALX holds 0 .. MaxPARAM
    EXPECT_NEAR(f.Restraint_Calc, fixed, 1e-6);
    const double w = 2.0 / 0.01, wf = 2.0 / 0.25;
    const double delta = 0.5 - value;
    EXPECT_NEAR(Job.Linear_Restraint_Sum, w * delta * delta + wf * (1.0 - fixed) * (1.0 - fixed), 1e-3);
    std::array<double, Npar> j{};
    j[1] = 3.0;
    j[3] = -1.0;
    Expect_Terms(j, w, delta, 1e-5);
}

}  // namespace
