// The magnetic step of the cycle results: the shifts and range rules of every moment
// description, the domain populations, the helix constraints, the derived moments against
// formulas computed another way in double precision, the guarded cases (zero moment, arc
// cosine argument beyond 1, a vanishing denominator), the positions taken from a
// symmetry-mode phase, and the listing blocks against lines written by gfortran from the same
// formats and values (data/magnetic_results/magnetic_blocks.f90).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/magnetic_results_internal.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Cycle;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "magnetic_results" / name);
}

constexpr double Pi = 3.14159265358979323846;
constexpr std::array<float, 6> Triclinic{5.0f, 6.0f, 7.0f, 80.0f, 100.0f, 110.0f};

struct Magnetic_Step : ::testing::Test {
    std::vector<Logical_Flag> stored;
    int count = 0;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Mode_Vector_Table = {};
        Refinement_Limits = {10, 10, 20, 4};
        Job.NPATT = 1;
        Deallocate_Refinement_Arrays(Process_Job);
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
        Job.R_at = 1.0f;
        Job.R_pr = 1.0f;
        Job.Nre = 0;
        Job.N_Refined_Parameters = 20;
        Per_Pattern_Block[0].Pattern_Flag = 1;
        Phase_Cell(1, Triclinic);
        stored.assign(20, 0);
    }
    void TearDown() override {
        Reset_Model_Defaults(Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Mode_Vector_Table = {};
    }

    static void Phase_Cell(int phase, const std::array<float, 6>& cell) {
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
        pp.Contribution = 1;
        pp.Direct_Cell = cell;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]},
                                         Phase[std::size_t(phase - 1)].Cell);
    }
    // Kind k of atom a refined as parameter n with multiplier m; VX(n) and RJAC(n, n) given.
    static void Refine(int a, int k, int n, float m, float vx, float rjac) {
        Atom_Record& atom = Atom[std::size_t(a - 1)];
        atom.Param_Number[std::size_t(k - 1)] = n;
        atom.Code[std::size_t(k - 1)] = m;
        Parameter_Arrays.VX[std::size_t(n - 1)] = vx;
        Parameter_Arrays.RJAC(n - 1, n - 1) = rjac;
    }
    static float& P(int a, int k) { return Atom[std::size_t(a - 1)].Param[std::size_t(k - 1)]; }

    struct Files {
        std::vector<std::string> listing, summary, rpa;
    };
    // One call for phase 1 (atoms offset+1 .. offset+nat) with every file on a scratch unit.
    Files Run(int nat, bool listing, bool final, int phase = 1, int offset = 0) {
        test_support::Report_File out(7, "magnetic_out");
        test_support::Report_File sum(8, "magnetic_sum");
        test_support::Report_File rpa(2, "magnetic_rpa");
        const int negative = Phase[std::size_t(phase - 1)].Jbt < 0 ? 1 : 0;
        Write_Magnetic_Cycle_Results(Refinement_Model::Process_Job, nat, phase, offset, count, negative, listing, final,
                                     stored);
        return {test_support::Split_Lines(out.Output()), test_support::Split_Lines(sum.Output()),
                test_support::Split_Lines(rpa.Output())};
    }
};

TEST_F(Magnetic_Step, ShiftsAndRangeRulesOfEachDescription) {
    struct Case {
        int jbt, hel, isy, kind;
        float start, shift, expected;
    };
    const Case cases[] = {
        {1, 0, 0, 12, 0.8f, 0.5f, 0.3f},        // MagPh keeps its fractional part
        {1, 0, 0, 12, -0.8f, -0.5f, -0.3f},     // with its sign
        {1, 0, 0, 7, 350.0f, 20.0f, 370.0f},    // a Cartesian component is not an angle
        {1, 0, 0, 13, 0.2f, 0.1f, 0.2f},        // kinds past 12 are not shifted
        {1, 0, -2, 13, 0.2f, 0.1f, 0.3f},       // ... except for basis coefficients (C7)
        {1, 0, -2, 6, 0.2f, 0.1f, 0.3f},        // C1
        {-1, 0, 0, 7, 350.0f, 20.0f, 10.0f},    // Rphi modulo 360
        {-1, 0, 0, 7, -350.0f, -20.0f, -10.0f}, // keeping its sign
        {-1, 0, 0, 11, 350.0f, 20.0f, 10.0f},   // Itheta
        {-1, 0, 0, 9, 350.0f, 20.0f, 370.0f},   // Im is a modulus
        {-1, 0, 0, 6, 0.0005f, -0.0009f, 0.001f},  // Rm kept at +0.001
        {-1, 0, 0, 12, 0.8f, 0.5f, 0.3f},
        {5, 0, 0, 12, 0.8f, 0.5f, 1.3f},        // P12 is not a phase
        {5, 0, 0, 8, 350.0f, 20.0f, 370.0f},    // P8 is not reduced
        {5, 0, 0, 9, 350.0f, 20.0f, 10.0f},
        {5, 0, 0, 15, 350.0f, 20.0f, 10.0f},    // P15 is shifted and reduced
        {1, 2, 0, 7, 0.5f, -0.5f, 1.0e-4f},     // helical Mi kept at 1e-4
        {1, 2, 0, 8, 350.0f, 20.0f, 10.0f},     // Chi modulo 360
        {1, 2, 0, 12, 0.8f, 0.5f, 1.3f},        // helical MagPh not reduced
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Jbt = c.jbt;
        Phase[0].Hel = c.hel;
        Phase[0].Isy = c.isy;
        Phase[0].Nat = 1;
        Atom[0].Atom = "M1";
        Atom[0].N_t = 1;
        P(1, 6) = P(1, 7) = 1.0f;  // moduli and helical amplitudes away from their floors
        P(1, c.kind) = c.start;
        Refine(1, c.kind, 1, 1.0f, c.shift, 0.0004f);
        Run(1, false, false);
        SCOPED_TRACE("Jbt " + std::to_string(c.jbt) + " Hel " + std::to_string(c.hel) + " Isy " +
                     std::to_string(c.isy) + " kind " + std::to_string(c.kind));
        EXPECT_NEAR(P(1, c.kind), c.expected, 2.0e-5f);
        if (c.expected != c.start) {
            EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[1], P(1, c.kind));  // the reduced value is recorded
            EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[1], 0.02f);
        }
    }
}

TEST_F(Magnetic_Step, SharedParameterRecordedFromPositiveMultiplierAndNonMagneticAtomsSkipped) {
    Job.R_at = 0.5f;
    Phase[0].Jbt = 1;
    Phase[0].Nat = 2;
    Atom[0].N_t = 1;
    Atom[1].N_t = 2;
    P(1, 6) = 1.0f, P(1, 7) = 2.0f, P(2, 6) = 3.0f;
    Refine(1, 6, 1, -1.0f, 0.1f, 0.0004f);
    Refine(1, 7, 1, 1.0f, 0.1f, 0.0004f);
    Refine(2, 6, 1, 1.0f, 0.1f, 0.0004f);
    Run(2, false, false);
    EXPECT_FLOAT_EQ(P(1, 6), 0.95f);
    EXPECT_FLOAT_EQ(P(1, 7), 2.05f);
    EXPECT_FLOAT_EQ(P(2, 6), 3.0f);  // N_t 2: neither shifted nor listed
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[1], 2.05f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[1], 0.02f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[0], 0.05f);
}

TEST_F(Magnetic_Step, DomainPopulationsRenormalisedAndBounded) {
    Phase[0].Jbt = 1;
    // Three domains, all refined: the last one closes the sum whatever its own shift.
    Phase[0].Domain_Slot = 2;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[1];
    set.N_Domains = 3;
    const float pops[] = {0.3f, 0.3f, 0.4f}, vx[] = {0.01f, 0.02f, 0.03f};
    for (int i = 0; i < 3; ++i) {
        set.Domain[std::size_t(i)].Population[0] = pops[i];
        set.Domain[std::size_t(i)].Population_Code[0] = 1.0f;
        set.Domain[std::size_t(i)].Population_Param_Number[0] = float(i + 1);
        Parameter_Arrays.VX[std::size_t(i)] = vx[i];
        Parameter_Arrays.RJAC(i, i) = 1.0e-4f;
    }
    Run(0, false, false);
    EXPECT_FLOAT_EQ(set.Domain[0].Population[0], 0.31f);
    EXPECT_FLOAT_EQ(set.Domain[1].Population[0], 0.32f);
    EXPECT_NEAR(set.Domain[2].Population[0], 1.0f - 0.31f - 0.32f, 1.0e-6f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[3], 0.43f);  // recorded before the renormalisation

    // Two chiral domains: pop(2, 2) = 1 - pop(1, 1) - pop(2, 1) - pop(1, 2).
    SetUp();
    Phase[0].Jbt = 1;
    Phase[0].Domain_Slot = 1;
    Magnetic_Domain_Set_Record& chiral = Job.Magnetic_Domain_Set[0];
    chiral.N_Domains = 2;
    chiral.Chirality = true;
    chiral.Domain[0].Population = {0.2f, 0.3f};
    chiral.Domain[1].Population = {0.1f, 0.9f};
    Run(0, false, false);
    EXPECT_NEAR(chiral.Domain[1].Population[1], 1.0f - 0.2f - 0.1f - 0.3f, 1.0e-6f);

    // A domain count beyond the room of a set, and a set index beyond the sets: bounded.
    SetUp();
    Phase[0].Jbt = 1;
    Phase[0].Domain_Slot = 3;
    Magnetic_Domain_Set_Record& many = Job.Magnetic_Domain_Set[2];
    many.N_Domains = 1000;
    for (auto& d : many.Domain) d.Population[0] = 0.01f;
    Run(0, false, false);
    EXPECT_NEAR(many.Domain[Max_Domains - 1].Population[0], 1.0f - 0.01f * float(Max_Domains - 1), 1.0e-5f);
    Phase[0].Domain_Slot = 7;
    const Files f = Run(0, true, true);
    EXPECT_EQ(f.listing.size(), 5u);  // the headings only
}

TEST_F(Magnetic_Step, CartesianHelixMadePerpendicularInTheCellMetric) {
    Phase[0].Jbt = 1;
    Phase[0].Hel = 1;
    Phase[0].Nat = 2;
    Atom[0].N_t = 1;
    Atom[1].N_t = 1;
    const double c[3] = {std::cos(80.0 * Pi / 180.0), std::cos(100.0 * Pi / 180.0), std::cos(110.0 * Pi / 180.0)};
    auto dot = [&](int a) {  // R . I with the metric of unit axis vectors
        const double r[3] = {P(a, 6), P(a, 7), P(a, 8)}, i[3] = {P(a, 9), P(a, 10), P(a, 11)};
        const double g[3][3] = {{1, c[2], c[1]}, {c[2], 1, c[0]}, {c[1], c[0], 1}};
        double s = 0.0;
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) s += r[p] * g[p][q] * i[q];
        return s;
    };
    // Atom 1: Rz refined, Iz follows. Atom 2: a zero real part, so that the condition does
    // not depend on Iz (Rx cos(beta) + Ry cos(alpha) + Rz = 0): Iz keeps its value.
    P(1, 6) = 1.2f, P(1, 7) = 0.5f, P(1, 8) = 2.0f, P(1, 9) = 0.3f, P(1, 10) = -0.7f, P(1, 11) = 9.0f;
    Refine(1, 8, 1, 1.0f, 0.0f, 1.0e-4f);
    P(2, 6) = 0.0f, P(2, 7) = 0.0f, P(2, 8) = 0.0f, P(2, 9) = 0.3f, P(2, 10) = 0.2f, P(2, 11) = 5.0f;
    Refine(2, 8, 2, 1.0f, 0.0f, 1.0e-4f);
    Run(2, false, false);
    EXPECT_NEAR(dot(1), 0.0, 1.0e-5);
    EXPECT_FLOAT_EQ(P(2, 11), 5.0f);
    EXPECT_TRUE(std::isfinite(P(2, 11)));
}

TEST_F(Magnetic_Step, SphericalHelixAnglesWithGuardedArcCosine) {
    struct Case {
        float rtheta, itheta;
        double iphi, itheta_after;
    };
    const double d = double(0.017453292f);
    auto acos_deg = [&](double x) { return std::acos(x) / d; };
    const Case cases[] = {
        {30.0f, 130.0f, 20.0, 120.0},  // |Rtheta - Itheta| = 100: Iphi = Rphi, Itheta = Rtheta + 90
        {60.0f, 80.0f, 20.0 + acos_deg(-std::cos(60 * d) / std::sin(60 * d) * std::cos(80 * d) / std::sin(80 * d)), 80.0},
        {20.0f, 30.0f, 200.0, 30.0},   // -cot(20) cot(30) = -4.8 is kept at -1
        {0.0f, 30.0f, 200.0, 30.0},    // cot(0) infinite: its limit
        {160.0f, 150.0f, 200.0, 150.0},
    };
    for (const Case& c : cases) {
        float iphi = 0.0f, itheta = c.itheta;
        Perpendicular_Spherical_Imaginary(20.0f, c.rtheta, iphi, itheta);
        SCOPED_TRACE(std::to_string(c.rtheta) + " " + std::to_string(c.itheta));
        EXPECT_NEAR(iphi, c.iphi, 1.0e-3);
        EXPECT_NEAR(itheta, c.itheta_after, 1.0e-4);
    }
    // 0 x infinity (Rtheta 90, Itheta 0) gives a finite angle too.
    float iphi = 0.0f, itheta = 0.0f;
    Perpendicular_Spherical_Imaginary(20.0f, 90.0f, iphi, itheta);
    EXPECT_TRUE(std::isfinite(iphi));
    EXPECT_GE(iphi, 20.0f);
    EXPECT_LE(iphi, 200.0f);

    // Through the step: a spherical helix with Rphi refined.
    Phase[0].Jbt = -1;
    Phase[0].Hel = 1;
    Phase[0].Nat = 1;
    Atom[0].N_t = 1;
    P(1, 6) = 2.0f, P(1, 7) = 15.0f, P(1, 8) = 30.0f, P(1, 9) = 1.0f, P(1, 10) = 0.0f, P(1, 11) = 130.0f;
    Refine(1, 7, 1, 1.0f, 5.0f, 1.0e-4f);
    Run(1, false, false);
    EXPECT_FLOAT_EQ(P(1, 10), 20.0f);
    EXPECT_FLOAT_EQ(P(1, 11), 120.0f);
}

// The covariance of three kinds of atom 1: parameters 1, 2, 3 with multipliers (1, 1, -1).
void Set_Covariance(const double v[3][3]) {
    const float m[3] = {1.0f, 1.0f, -1.0f};
    for (int s = 0; s < 3; ++s) {
        Atom[0].Param_Number[std::size_t(5 + s)] = s + 1;
        Atom[0].Code[std::size_t(5 + s)] = m[s];
        for (int t = 0; t < 3; ++t) Parameter_Arrays.RJAC(s, t) = float(v[s][t]);
    }
}

TEST_F(Magnetic_Step, CartesianModulusAndSigmaAgainstTheCellMetric) {
    const double v[3][3] = {{4.0e-4, 1.0e-4, -5.0e-5}, {1.0e-4, 9.0e-4, 2.0e-4}, {-5.0e-5, 2.0e-4, 2.5e-4}};
    Set_Covariance(v);
    const double mult[3] = {1.0, 1.0, -1.0};
    const double c[3] = {std::cos(80.0 * Pi / 180.0), std::cos(100.0 * Pi / 180.0), std::cos(110.0 * Pi / 180.0)};
    auto modulus = [&](const std::array<double, 3>& r) {
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + 2 * r[0] * r[1] * c[2] + 2 * r[0] * r[2] * c[1] +
                         2 * r[1] * r[2] * c[0]);
    };
    const std::array<double, 3> r{1.2, -0.7, 2.1};
    std::array<double, 3> jac{};
    for (int s = 0; s < 3; ++s) {
        auto hi = r, lo = r;
        hi[std::size_t(s)] += 1.0e-6;
        lo[std::size_t(s)] -= 1.0e-6;
        jac[std::size_t(s)] = (modulus(hi) - modulus(lo)) / 2.0e-6;
    }
    double var = 0.0;
    for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t) var += jac[std::size_t(s)] * mult[s] * mult[t] * v[s][t] * jac[std::size_t(t)];

    const Cell_Cosines q{float(c[0]), float(c[1]), float(c[2])};
    const Covariance_3 cov = Kind_Covariance(Refinement_Model::Process_Job, Atom[0], 6);
    const Moment_Modulus got = Cartesian_Moment_Modulus({1.2f, -0.7f, 2.1f}, cov, Phase[0].Cell, q);
    EXPECT_NEAR(got.M, modulus(r), 1.0e-5 * modulus(r));
    EXPECT_NEAR(got.sM, std::sqrt(var), 1.0e-4 * std::sqrt(var));
    EXPECT_FALSE(got.Negative_Variance);

    // A zero moment has no defined deviation: 0, not a division by zero.
    const Moment_Modulus zero = Cartesian_Moment_Modulus({0.0f, 0.0f, 0.0f}, cov, Phase[0].Cell, q);
    EXPECT_EQ(zero.M, 0.0f);
    EXPECT_EQ(zero.sM, 0.0f);

    // A negative quadratic form: its magnitude is used, with the screen line.
    Parameter_Arrays.RJAC(0, 0) = Parameter_Arrays.RJAC(1, 1) = Parameter_Arrays.RJAC(2, 2) = -1.0e-3f;
    const Moment_Modulus negative = Cartesian_Moment_Modulus(
        {1.2f, -0.7f, 2.1f}, Kind_Covariance(Refinement_Model::Process_Job, Atom[0], 6), Phase[0].Cell, q);
    EXPECT_TRUE(negative.Negative_Variance);
    EXPECT_TRUE(std::isfinite(negative.sM));
    EXPECT_GT(negative.sM, 0.0f);
    Phase[0].Jbt = 1;
    Phase[0].Nat = 1;
    Atom[0].N_t = 1;
    P(1, 6) = 1.2f, P(1, 7) = -0.7f, P(1, 8) = 2.1f;
    Screen_Message_Capture screen;
    Run(1, false, false);
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("Something is going wrong in magnetic moment!"), std::string::npos);
}

TEST_F(Magnetic_Step, SphericalComponentsAndSigmasAgainstAxisDecomposition) {
    const double v[3][3] = {{4.0e-4, 1.0e-4, 0.0}, {1.0e-4, 4.0, 0.5}, {0.0, 0.5, 2.25}};  // Rm, phi, theta (deg)
    Set_Covariance(v);
    const double mult[3] = {1.0, 1.0, -1.0};
    const LTMD_Unit_Cell::Cell_Type& cell = Phase[0].Cell;
    // Components along the unit axis vectors e_s = a_s / |a_s| (columns of the crystal-to-
    // orthonormal matrix): solve u = sum_s M_s e_s by Cramer's rule in double precision.
    auto components = [&](double m, double phi, double theta) {
        const double r = Pi / 180.0;
        const double u[3] = {m * std::sin(theta * r) * std::cos(phi * r), m * std::sin(theta * r) * std::sin(phi * r),
                             m * std::cos(theta * r)};
        double e[3][3];
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 3; ++s) e[i][s] = double(cell.Cr_Orth_cel[std::size_t(i)][std::size_t(s)]) / cell.Lengths[std::size_t(s)];
        auto det = [](const double a[3][3]) {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                   a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        std::array<double, 3> out{};
        for (int s = 0; s < 3; ++s) {
            double b[3][3];
            for (int i = 0; i < 3; ++i)
                for (int t = 0; t < 3; ++t) b[i][t] = t == s ? u[i] : e[i][t];
            out[std::size_t(s)] = det(b) / det(e);
        }
        return out;
    };
    const double x0[3] = {3.2, 40.0, 65.0};
    const auto expected = components(x0[0], x0[1], x0[2]);
    const Crystal_Components got = Spherical_Crystal_Components(
        3.2f, 40.0f, 65.0f, Kind_Covariance(Refinement_Model::Process_Job, Atom[0], 6), cell);
    for (int s = 0; s < 3; ++s) {
        std::array<double, 3> jac{};
        for (int p = 0; p < 3; ++p) {
            double hi[3] = {x0[0], x0[1], x0[2]}, lo[3] = {x0[0], x0[1], x0[2]};
            hi[p] += 1.0e-5;
            lo[p] -= 1.0e-5;
            jac[std::size_t(p)] = (components(hi[0], hi[1], hi[2])[std::size_t(s)] - components(lo[0], lo[1], lo[2])[std::size_t(s)]) / 2.0e-5;
        }
        double var = 0.0;
        for (int p = 0; p < 3; ++p)
            for (int t = 0; t < 3; ++t) var += jac[std::size_t(p)] * mult[p] * mult[t] * v[p][t] * jac[std::size_t(t)];
        SCOPED_TRACE(s);
        EXPECT_NEAR(got.M[std::size_t(s)], expected[std::size_t(s)], 2.0e-5 * 3.2);
        EXPECT_NEAR(got.sM[std::size_t(s)], std::sqrt(var), 1.0e-3 * std::sqrt(var) + 1.0e-6);
    }
    // A zero modulus: the derivative by the modulus is 0, everything finite.
    const Crystal_Components zero = Spherical_Crystal_Components(
        0.0f, 40.0f, 65.0f, Kind_Covariance(Refinement_Model::Process_Job, Atom[0], 6), cell);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(zero.M[std::size_t(s)], 0.0f);
        EXPECT_TRUE(std::isfinite(zero.sM[std::size_t(s)]));
    }
}

TEST_F(Magnetic_Step, PositionsFollowTheSymmetryModePhaseNamedForIt) {
    struct Case {
        const char* name;
        bool copied;
    };
    const Case cases[] = {{"distorted magph2", true}, {"magph2 parent", true}, {"only magph", false}, {"magph3", false}};
    for (const Case& c : cases) {
        SetUp();
        Job.Nph = 3;
        Job.Modes_Used = true;
        Phase[0].Nat = 0;
        Phase[1].Nat = 1;
        Phase[1].Jbt = 6;
        Phase[1].Phase_Name = c.name;
        Phase[1].N_vector_modes = 1;
        Phase[2].Nat = 1;
        Phase[2].Jbt = 1;
        Phase_Cell(3, Triclinic);
        Atom[0].Atom = "Fe1";
        P(1, 1) = 0.1f, P(1, 2) = 0.2f, P(1, 3) = 0.3f;
        Atom[1].Atom = "Fe1";
        Atom[1].N_t = 1;
        Mode_Vector_Table.Rows = 1;
        Mode_Vector_Table.Columns = 3;
        Mode_Vector_Table.Entry.assign(3, Mode_Vector_Record{});
        Mode_Vector_Record& mv = Mode_Vector_Table.At(1, 2);
        mv.Nm = 1, mv.Atm = "Fe1", mv.Vx = 1.0f, mv.Vy = 0.0f, mv.Vz = 0.5f, mv.Coeff = 0.5f;
        Per_Pattern_Block[0].Phase[1].Profile_Value[97] = 0.2f;  // amplitude 1 of phase 2
        Run(1, false, false, 3, 1);
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(P(2, 1), c.copied ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(P(2, 2), c.copied ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(P(2, 3), c.copied ? 0.35f : 0.0f);
    }
}

TEST_F(Magnetic_Step, FlagsChooseTheFiles) {
    Phase[0].Jbt = 1;
    Phase[0].Nat = 1;
    Phase[0].Atom_Line_Level = 2;
    Atom[0].Atom = "M1";
    Atom[0].N_t = 1;
    P(1, 6) = 1.0f;
    Refine(1, 6, 1, 1.0f, 0.5f, 1.0e-4f);
    // Sho = 1, intermediate cycle: nothing written, the shift applied.
    Files f = Run(1, false, false);
    EXPECT_TRUE(f.listing.empty() && f.summary.empty() && f.rpa.empty());
    EXPECT_FLOAT_EQ(P(1, 6), 1.5f);
    // Final cycle with Rpa = 0: no parameter-file lines; with Rpa = 1 MOMR, SIGM, MOMI, SIGM.
    f = Run(1, true, true);
    EXPECT_TRUE(f.rpa.empty());
    EXPECT_FALSE(f.summary.empty());
    Job.Rpa = 1;
    f = Run(1, true, true);
    ASSERT_EQ(f.rpa.size(), 4u);
    EXPECT_EQ(f.rpa[0].substr(0, 11), "MOMR M1    ");
    EXPECT_EQ(f.rpa[2].substr(0, 5), "MOMI ");
    // A vector equivalent to -k: no imaginary lines.
    Atom[0].Vek = 1;
    Phase[0].K_Is_Minus_K_Vector[0] = 1;
    f = Run(1, true, true);
    EXPECT_EQ(f.rpa.size(), 2u);
}

// The listing blocks with the hand-set values of magnetic_blocks.f90.
struct Magnetic_Blocks : Magnetic_Step {
    Magnetic_Atom_Results r;
    void SetUp() override {
        Magnetic_Step::SetUp();
        Job.Rpa = 1;
        Phase[0].Nat = 2;
        Atom[0].Atom = "M1";
        Atom[1].Atom = "M2";
        for (int a = 1; a <= 2; ++a)
            for (int k = 1; k <= 15; ++k) P(a, k) = 0.1f * float(k) + 0.01f * float(a);
        for (int k = 6; k <= 15; ++k) {
            r.Shift[std::size_t(k)] = 0.001f * float(k);
            r.Sigma[std::size_t(k)] = 0.00456f * float(k);
        }
    }
    template <class F> static Files Written(F write) {
        test_support::Report_File out(7, "magnetic_blocks_out");
        test_support::Report_File sum(8, "magnetic_blocks_sum");
        test_support::Report_File rpa(2, "magnetic_blocks_rpa");
        write();
        return {test_support::Split_Lines(out.Output()), test_support::Split_Lines(sum.Output()),
                test_support::Split_Lines(rpa.Output())};
    }
};

TEST_F(Magnetic_Blocks, ComponentsAlongTheAxesWithDomainsAndRestraints) {
    Phase[0].Jbt = 1;
    Magnetic_Domain_Set_Record set;
    set.N_Domains = 2;
    set.Chirality = true;
    Domain_Population_Results d;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            set.Domain[std::size_t(i - 1)].Population[std::size_t(j - 1)] = 0.1f * float(i) + 0.2f * float(j);
            d.Shift[std::size_t(i - 1)][std::size_t(j - 1)] = 0.01f * float(i) + 0.001f * float(j);
            d.Sigma[std::size_t(i - 1)][std::size_t(j - 1)] = 0.002f * float(i) + 0.0001f * float(j);
        }
    Phase[0].Restraint_Count[2] = 3;
    Phase[0].Restraint_Mean_Weighted[2] = 0.456f;
    Phase[0].Restraint_Rms[2] = 0.0789f;
    Job.Current_Chi2 = 1.234f;
    Job.Weighted_Residual_Sum = 4000.0f;
    const Files f = Written([&] {
        List_Domain_Populations(set, d, true, true);
        List_Magnetic_Headings(Refinement_Model::Process_Job, 1, 0, true, true);
        Magnetic_Atom_Results m1 = r;
        m1.Imaginary = true;
        m1.M = 3.5f, m1.sM = 0.00123f, m1.Mi = 1.25f, m1.sMi = 0.0456f;
        List_Magnetic_Atom(Refinement_Model::Process_Job, 1, 1, 0, m1, true, true);
        Magnetic_Atom_Results m2 = r;
        m2.M = 4.5f, m2.sM = 1.5f;  // written as computed
        List_Magnetic_Atom(Refinement_Model::Process_Job, 1, 2, 0, m2, true, true);
        List_Moment_Restraints(Refinement_Model::Process_Job, 1, true, true);
    });
    EXPECT_EQ(f.listing, Fixture("cart_listing.txt"));
    EXPECT_EQ(f.summary, Fixture("cart_summary.txt"));
    EXPECT_EQ(f.rpa, Fixture("cart_rpa.txt"));
}

TEST_F(Magnetic_Blocks, SphericalFormWithImaginaryPart) {
    Phase[0].Jbt = -1;
    r.Imaginary = true;
    r.Real_Components = {1.1f, 2.2f, 3.3f};
    r.Real_Sigmas = {0.011f, 0.022f, 0.033f};
    r.Imag_Components = {0.4f, 0.5f, 0.6f};
    r.Imag_Sigmas = {0.004f, 0.005f, 0.006f};
    const Files f = Written([&] {
        List_Magnetic_Headings(Refinement_Model::Process_Job, 1, 1, true, true);
        List_Magnetic_Atom(Refinement_Model::Process_Job, 1, 1, 1, r, true, true);
    });
    EXPECT_EQ(f.listing, Fixture("sph_listing.txt"));
    EXPECT_EQ(f.summary, Fixture("sph_summary.txt"));
    EXPECT_EQ(f.rpa, Fixture("sph_rpa.txt"));
}

TEST_F(Magnetic_Blocks, HelicalBasisAndUserDefinedDescriptions) {
    struct Case {
        int jbt, hel, isy, negative;
        const char* stem;
    };
    // The headings are those of the atom blocks whatever the sign of Jbt: a Cartesian phase with
    // Hel 2 lists and heads Mr, Mi, Chi, Phi, Theta (it was headed Mx, My, Mz, M, sM), a
    // spherical one with Isy -2 its basis coefficients.
    const Case cases[] = {{-1, 2, 0, 1, "hel"},   {1, 2, 0, 0, "hel"},  {1, 0, -2, 0, "basis"},
                          {-1, 0, -2, 1, "basis"}, {5, 0, 0, 0, "user"}};
    for (const Case& c : cases) {
        Phase[0].Jbt = c.jbt;
        Phase[0].Hel = c.hel;
        Phase[0].Isy = c.isy;
        Phase[0].N_Bas = 10;
        Phase[0].Coefficient_Kind = {0, 1, 0, 0, 1, 1, 0, 1, 0, 1};
        const Files f = Written([&] {
            List_Magnetic_Headings(Refinement_Model::Process_Job, 1, c.negative, true, true);
            List_Magnetic_Atom(Refinement_Model::Process_Job, 1, 1, c.negative, r, true, true);
        });
        SCOPED_TRACE(std::string(c.stem) + " Jbt " + std::to_string(c.jbt));
        EXPECT_EQ(f.listing, Fixture(std::string(c.stem) + "_listing.txt"));
        EXPECT_EQ(f.summary, Fixture(std::string(c.stem) + "_summary.txt"));
        EXPECT_TRUE(f.rpa.empty());
    }
}

}  // namespace
