/*
 * Checks how local axes are built from named atoms, how shift models are described, how two
 * vectors become an orthonormal frame, and how a pattern is divided by a model of the incident
 * spectrum. LocalFrames fills two phases that share one atom list; IncidentSpectrum sets the
 * limits, allocates the point arrays and fills one pattern, which the normalisation then changes
 * in place. Expected values come from geometry done by hand, from models written out again here
 * and from figures worked out elsewhere. Both fixtures work on global records, so their SetUp must
 * run before a test touches them.
 */
#include "refinement/setup/local_frames.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using LTMD::Vec3;

using report_test::Lines_Of;

std::string Test_Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The index counts from 0 through the atoms of both phases in turn, so the five atoms of phase 2
// are entries 3 to 7. Only the label and the first three parameters, the position, are set.
void Place_Atom(int i, const char* label, float x, float y, float z) {
    Atom[std::size_t(i)].Atom = label;
    Atom[std::size_t(i)].Param[0] = x;
    Atom[std::size_t(i)].Param[1] = y;
    Atom[std::size_t(i)].Param[2] = z;
}

// Phase 1: three atoms O1, O2, O3 placed elsewhere; phase 2 (orthorhombic 2 x 3 x 4): O1 at
// the origin, O2 at (1/2,0,0), O3 at (1/2,1/2,0), O4 at (1,0,0), Fe at the origin too.
class LocalFrames : public ::testing::Test {
protected:
    // Both phases have atoms O1, O2 and O3, but at different places. A label looked up in phase 1
    // by mistake would give other axes, so the tests also show that the search keeps to the right
    // phase.
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Phase[0].Nat = 3;
        Phase[1].Nat = 5;
        // built as the reading of the control file builds a phase's cell
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({2.0f, 3.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, Phase[1].Cell, "A");
        Place_Atom(0, "O1", 0.3f, 0.7f, 0.1f);
        Place_Atom(1, "O2", 0.9f, 0.2f, 0.4f);
        Place_Atom(2, "O3", 0.1f, 0.1f, 0.8f);
        Place_Atom(3, "O1", 0.0f, 0.0f, 0.0f);
        Place_Atom(4, "O2", 0.5f, 0.0f, 0.0f);
        Place_Atom(5, "O3", 0.5f, 0.5f, 0.0f);
        Place_Atom(6, "O4", 1.0f, 0.0f, 0.0f);
        Place_Atom(7, "Fe", 0.0f, 0.0f, 0.0f);
    }
    test_support::Report_File listing_{7, "local_frames_" + Test_Name() + "_" + std::to_string(::getpid())};
};

TEST_F(LocalFrames, AxesFollowTheNamedAtomsOfThePhase) {
    struct Case {
        // The two numbers say which local axes the two directions define. For "3 1 O1 O2 O1 O3",
        // axis 3 is x; O1->O3 is (1/2,1/2,0), which without its x part gives y for axis 1; axis 2
        // is then z, which keeps the frame right-handed. The quoted label in the third case must
        // be read like a plain one.
        const char* line;
        Real33 R;  // R[i][k]: component i of local axis k+1
    };
    // Atom1->Atom2 is along a (x); Atom3->Atom4 adds a component along b (y): normal along z.
    const Case cases[] = {
        {"3 1 O1 O2 O1 O3", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
        {"1 2 O1 O2 O1 O3", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"2 3 \"O1\" O2 O1 O3", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},
        {"1 2 O2 O1 O1 O3", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Real33 R{};
        // The 3 equals the number of atoms in phase 1, which stand ahead of phase 2 in the list;
        // the 2 is the phase, counted from 1.
        Local_Frame_From_Atoms(Process_Job, 3, 2, c.line, R);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(R[std::size_t(i)][std::size_t(k)], c.R[std::size_t(i)][std::size_t(k)], 1e-6);
    }
    // A usable line writes nothing; the listing is kept for the warning.
    EXPECT_EQ(listing_.Output(), "");
}

// A monoclinic cell (5, 6, 7 A, beta 100): the axes are those of the phase's own Cartesian
// frame, in which the density code takes crystal directions to the local axes. Expected columns
// from cctbx (orthogonalization_matrix of the cell, x along a): Atom1->Atom2 (0.2, 0.1, 0.3),
// Atom3->Atom4 (-0.1, 0.3, 0.1).
TEST_F(LocalFrames, AxesOfAnObliqueCellAreThoseOfThePhasesCartesianFrame) {
    // Replaces the orthorhombic cell of SetUp. Along an oblique cell the fractional components can
    // no longer just be scaled by the edges, so a frame that ignored the angle would fail here.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f}, Phase[1].Cell, "A");
    // O1 stays at the origin and O3 is moved there, so the two directions are simply the positions
    // of O2 and O4.
    Place_Atom(4, "O2", 0.2f, 0.1f, 0.3f);
    Place_Atom(5, "O3", 0.0f, 0.0f, 0.0f);
    Place_Atom(6, "O4", -0.1f, 0.3f, 0.1f);
    Real33 R{};
    Local_Frame_From_Atoms(Process_Job, 3, 2, "1 2 O1 O2 O3 O4", R);
    // The first column can be followed by hand: x = 0.2*5 + 0.3*7*cos(100) = 0.6353, y = 0.1*6 =
    // 0.6, z = 0.3*7*sin(100) = 2.0681. Divided by the length 2.2452 this gives 0.2830, 0.2672 and
    // 0.9211.
    const double expected[3][3] = {{0.282983, -0.494820, -0.821629},
                                   {0.267243, 0.863398, -0.427932},
                                   {0.921141, -0.098477, 0.376564}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(R[std::size_t(i)][std::size_t(k)], expected[i][k], 2e-6) << i << k;

    // What the density code computes: local = R^T Cr_Orth_cel crystal. Atom1->Atom2 lies on
    // local x, Atom3->Atom4 in the local xy-plane.
    const auto& c = Phase[1].Cell.Cr_Orth_cel;
    // Takes a direction in fractions of the cell edges to Cartesian components and projects these
    // on the columns of R.
    auto local = [&](const std::array<float, 3>& d) {
        std::array<double, 3> out{};
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) out[k] += double(R[i][k]) * c[i][j] * d[j];
        return out;
    };
    const std::array<double, 3> d1 = local({0.2f, 0.1f, 0.3f}), d2 = local({-0.1f, 0.3f, 0.1f});
    // The signs matter as well as the zeros: a frame with an axis reversed would also put the
    // directions on the axis and in the plane, but pointing the wrong way.
    EXPECT_GT(d1[0], 0.0);
    EXPECT_NEAR(d1[1], 0.0, 1e-5);
    EXPECT_NEAR(d1[2], 0.0, 1e-5);
    EXPECT_NEAR(d2[2], 0.0, 1e-5);
    EXPECT_GT(d2[1], 0.0);
}

TEST_F(LocalFrames, LinesThatGiveNoFrameLeaveTheUnitMatrix) {
    // Each line breaks one condition: two different axis numbers from 1 to 3, four labels found in
    // the phase, and two directions that are neither zero nor parallel. Fe shares the place of O1,
    // and O4 lies on the same line as O2.
    const char* lines[] = {
        "1 1 O1 O2 O1 O3",  // the same axis twice
        "4 1 O1 O2 O1 O3",  // no axis 4
        "0 2 O1 O2 O1 O3",
        "x 2 O1 O2 O1 O3",  // not a number
        "1 2 O1 O2 O1",     // a label short
        "1 2 O1 Fe O1 O3",  // Atom1 and Atom2 at one place
        "1 2 O1 O2 O1 O4",  // both directions along a
        "1 2 O1 O2 O1 Zz",  // no atom Zz in the phase
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Unit 7 still belongs to the fixture's listing on the first pass; it has to be free
        // before a new report file takes it.
        runtime::Close(7);
        test_support::Report_File out{7, "local_frames_bad_" + std::to_string(::getpid())};
        Real33 R{};
        // A mark that must be gone afterwards: the function has to write the whole unit matrix,
        // not merely leave its argument alone.
        R[0][1] = 5.0f;
        Local_Frame_From_Atoms(Process_Job, 3, 2, line, R);
        EXPECT_EQ(R, (Real33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
        // The warning repeats the input line as given, so the user can find it in the control
        // file.
        const std::vector<std::string> expected{
            "",
            "  => WARNING! The given atom information cannot be used for calculating the rotation matrix",
            std::string("     The input line is:") + line + " -> The rotation matrix is fixed to be the unit matrix",
            "",
        };
        EXPECT_EQ(Lines_Of(out.Output()), expected);
    }
}

// The numbers sit at the edges of the accepted ranges: -10 and 114 are still described, while -11,
// 115, -101 and 0 are refused. A refusal is a single line with the number set right in seven
// columns.
TEST_F(LocalFrames, ShiftModelTexts) {
    struct Case {
        int mods;
        const char* first;
        std::size_t lines;
    };
    const char* general = " =>  Shifts of Bragg reflections according to the expressions: ";
    const Case cases[] = {
        {1, " => Uniaxial shifts along a direction [S1,S2,S3] ", 5},
        {-1, " => Uniaxial shifts along a direction [S1,S2,S3] ", 5},
        {2, " =>  Shift of Bragg reflections of the form (Ishif= 2): ", 4},
        {-2, general, 7},
        {-10, general, 7},
        {101, general, 8},
        {114, general, 8},
        {-102, general, 8},
        {0, " ==> Sorry, no shift model available!      0", 1},
        {50, " ==> Sorry, no shift model available!     50", 1},
        {-11, " ==> Sorry, no shift model available!    -11", 1},
        {115, " ==> Sorry, no shift model available!    115", 1},
        {-101, " ==> Sorry, no shift model available!   -101", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mods);
        runtime::Close(7);
        test_support::Report_File out{7, "local_frames_shift_" + std::to_string(::getpid())};
        Write_Shift_Model_Text(c.mods);
        const std::vector<std::string> lines = Lines_Of(out.Output());
        // Asserted before lines are indexed: lines[2] and lines[7] below exist only when the count
        // is right.
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0], c.first);
        if (c.mods <= -2 && c.mods >= -10) {
            EXPECT_EQ(lines[2], "        Shv = -Shift(i) * d^3* Dtt1         *1.E-02   (T.O.F.   space)");
        }
        // The general description with one more line at its end, about the quartic form; its 21
        // parameters are the 6 and 15 in brackets.
        if (c.lines == 8) {
            EXPECT_EQ(lines[7], "     and quartic, D4_HKL, forms. A maximum of 21 (6+15) parameters are refinable ");
        }
    }
}

TEST(OrthonormalFrame, BuildsAFrameOrReportsFailure) {
    struct Case {
        // v is scaled to unit length, w loses its part along v and is scaled too, and u is v x w.
        // In the second case (0,0,3) becomes (0,0,1), (5,0,7) without its z part becomes (1,0,0),
        // and u is (0,1,0). On failure the vectors keep what had been reached by then.
        Vec3<float> v, w;
        int status;
        Vec3<float> v_after, w_after, u_after;
    };
    const Case cases[] = {
        {{2, 0, 0}, {1, 1, 0}, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 3}, {5, 0, 7}, 0, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1e-8f}, {1, 0, 0}, 1, {0, 0, 1e-8f}, {1, 0, 0}, {9, 9, 9}},  // v too short: nothing changes
        {{0, 2, 0}, {0, -4, 0}, 1, {0, 1, 0}, {0, -4, 0}, {0, 0, 0}},       // parallel: u stays v x w
    };
    for (const Case& c : cases) {
        // The nines in u show whether it was written: they survive when v is too short, but
        // parallel vectors leave the zero cross product there.
        Vec3<float> v = c.v, w = c.w, u{9, 9, 9};
        // Neither of the two results, so a call that forgot to set the status would fail.
        int status = -1;
        Orthonormal_Frame_From_Two_Vectors(v, w, u, status);
        EXPECT_EQ(status, c.status);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i], c.v_after[i], 1e-6);
            EXPECT_NEAR(w[i], c.w_after[i], 1e-6);
            EXPECT_NEAR(u[i], c.u_after[i], 1e-6);
        }
    }
}

// Pattern 1 with points at x = 0.5, 1.0, ..., intensities 100 + 10 i and variances 50 + i.
class IncidentSpectrum : public ::testing::Test {
protected:
    static constexpr int Points = 8;
    // The limits and the number of patterns must be set before the allocation, which takes its
    // sizes from them. Eight points fit in the 16 allowed. The values run from x = 0.5, y = 100,
    // variance 50 to x = 4, y = 170, variance 57.
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = 16;
        Refinement_Limits.MaxREFLX = 4;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Per_Pattern_Block[0].NPTS = Points;
        for (int i = 0; i < Points; ++i) {
            // Here point and pattern are both counted from 0, unlike the pattern number 1 given to
            // the normalisation.
            Pattern_Point_Arrays.TXV(i, 0) = 0.5f * float(i + 1);
            Pattern_Point_Arrays.Y(i, 0) = 100.0f + 10.0f * float(i);
            Pattern_Point_Arrays.VAR(i, 0) = 50.0f + float(i);
        }
    }
    // Some tests call this and SetUp again between cases to get a fresh pattern, so the pair must
    // work more than once within a test.
    void TearDown() override { Deallocate_Refinement_Arrays(Process_Job); }
    // Coefficients go to Cor_Value and their standard deviations to Cor_Abscissa, at the same
    // index. s must be at least as long as c, because the loop runs over c. Kind 1 is the power
    // series and kind 2 the Maxwellian.
    void Model(int kind, std::vector<double> c, std::vector<double> s) {
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Cor_Variable = kind;
        p.Cor_Points = int(c.size());
        for (std::size_t k = 0; k < c.size(); ++k) {
            p.Cor_Value[k] = float(c[k]);
            p.Cor_Abscissa[k] = float(s[k]);
        }
    }
};

// The model of each kind written out here term by term.
double Power_Series(const std::vector<double>& c, double x) {
    double P = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) P += c[k] * std::pow(x, double(k));
    return P;
}
// Maxwellian c1 + c2 exp(-c3/x^2)/x^5 and the terms c4 exp(-c5 x^2), c6 exp(-c7 x^2), ...
double Maxwellian(const std::vector<double>& c, double x) {
    // Needs at least three coefficients and an x other than 0.
    double P = c[0] + c[1] * std::exp(-c[2] / (x * x)) / std::pow(x, 5.0);
    // Takes coefficients in pairs and stops when the last has no partner: with four of them k = 3
    // fails 4 < 4, so the fourth is left out.
    for (std::size_t k = 3; k + 1 < c.size(); k += 2) P += c[k] * std::exp(-c[k + 1] * x * x);
    return P;
}
// Variance of the model from the coefficient deviations, with the derivatives taken by central
// differences of the model itself (not the reader's analytic derivatives).
double Model_Variance(double (*model)(const std::vector<double>&, double), const std::vector<double>& c,
                      const std::vector<double>& s, double x) {
    // Adds the squares of derivative times deviation, which treats the coefficients as
    // independent. For the constant 2 with deviation 0.5 the derivative is 1 and the variance
    // 0.25.
    double S = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The step grows with the coefficient but never falls below 1e-6, so a coefficient of zero
        // still gets a usable difference.
        const double h = 1e-6 * std::max(1.0, std::abs(c[k]));
        std::vector<double> up = c, down = c;
        up[k] += h;
        down[k] -= h;
        const double dk = (model(up, x) - model(down, x)) / (2.0 * h);
        S += dk * dk * s[k] * s[k];
    }
    return S;
}

// Both the intensity and its variance are compared at all eight points with a model evaluated
// separately in double precision. The tolerances are relative, since the arrays hold single
// precision.
TEST_F(IncidentSpectrum, IntensitiesAndVariancesFollowTheModel) {
    struct Case {
        const char* what;
        int kind;
        std::vector<double> c, s;
        std::vector<double> model_c;  // the coefficients the model uses
    };
    const Case cases[] = {
        {"constant 2", 1, {2.0}, {0.5}, {2.0}},
        {"cubic", 1, {1.5, 0.2, -0.03, 0.004}, {0.1, 0.02, 0.003, 0.0004}, {1.5, 0.2, -0.03, 0.004}},
        {"Maxwellian", 2, {0.8, 3.0, 0.6}, {0.05, 0.1, 0.02}, {0.8, 3.0, 0.6}},
        {"Maxwellian and one term", 2, {0.8, 3.0, 0.6, 0.4, 0.25}, {0.05, 0.1, 0.02, 0.01, 0.0},
         {0.8, 3.0, 0.6, 0.4, 0.25}},
        // an even count: the fourth coefficient has no partner and is not used
        {"Maxwellian, even count", 2, {0.8, 3.0, 0.6, 0.4}, {0.05, 0.1, 0.02, 0.01}, {0.8, 3.0, 0.6}},
        {"Maxwellian and two terms, even count", 2, {0.8, 3.0, 0.6, 0.4, 0.25, 0.3, 0.1, 9.0},
         {0.05, 0.1, 0.02, 0.01, 0.0, 0.02, 0.0, 1.0}, {0.8, 3.0, 0.6, 0.4, 0.25, 0.3, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The normalisation overwrites Y and VAR, so without a fresh pattern the second case would
        // divide intensities that are already divided.
        TearDown();
        SetUp();
        Model(c.kind, c.c, c.s);
        EXPECT_EQ(Normalise_By_Incident_Spectrum(Process_Job, 1), 0);
        for (int i = 0; i < Points; ++i) {
            // The same numbers as SetUp stores, worked out again because the arrays no longer hold
            // them after the call.
            const double x = 0.5 * (i + 1), y = 100.0 + 10.0 * i, v = 50.0 + i;
            const double P = c.kind == 1 ? Power_Series(c.model_c, x) : Maxwellian(c.model_c, x);
            // Drops the deviation of a coefficient without a partner. In the last case that
            // coefficient is 9.0 with deviation 1.0, large enough to show if the function used it.
            const std::vector<double> used_s(c.s.begin(), c.s.begin() + long(c.model_c.size()));
            const double S = Model_Variance(c.kind == 1 ? Power_Series : Maxwellian, c.model_c, used_s, x);
            EXPECT_NEAR(Pattern_Point_Arrays.Y(i, 0), y / P, 1e-5 * std::abs(y / P)) << "point " << i;
            // first-order propagation: var(y/P) = VAR/P^2 + y^2 var(P)/P^4
            const double var = v / (P * P) + y * y * S / (P * P * P * P);
            EXPECT_NEAR(Pattern_Point_Arrays.VAR(i, 0), var, 1e-4 * std::abs(var) + 1e-6) << "point " << i;
        }
    }
}

TEST_F(IncidentSpectrum, ConstantTwoHalvesTheIntensities) {
    Model(1, {2.0}, {0.5});
    Normalise_By_Incident_Spectrum(Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(0, 0), 50.0f);
    // 50/4 + 100^2 0.5^2 / 2^4
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(0, 0), 168.75f);
}

// y = 100 with VAR 100; expected variances of y/P from numpy (first-order propagation, checked by
// a Monte Carlo of y/P with normal y and coefficients: 31.5; 2.37, 15.4, 62.1; 66.0).
TEST_F(IncidentSpectrum, VariancesMatchAnIndependentPropagation) {
    struct Case {
        const char* what;
        int kind;
        std::vector<double> c, s;
        // y and var are the results expected after the division, starting from 100 and 100. For
        // the constant 2 with deviation 0.1 they are 100/2 = 50 and 100/4 + 100^2 * 0.01 / 16 =
        // 31.25.
        double x, y, var;
    };
    const Case cases[] = {
        {"constant 2 +- 0.1", 1, {2.0}, {0.1}, 1.0, 50.0, 31.25},
        {"Maxwellian at 1", 2, {1.0, 100.0, 1.0}, {0.05, 0.0, 0.5}, 1.0, 2.6463465, 1.7293937},
        {"Maxwellian at 2", 2, {1.0, 100.0, 1.0}, {0.05, 0.0, 0.5}, 2.0, 29.122662, 15.318404},
        {"Maxwellian at 3", 2, {1.0, 100.0, 1.0}, {0.05, 0.0, 0.5}, 3.0, 73.085854, 61.743345},
        {"Maxwellian and one term", 2, {0.8, 3.0, 0.6, 0.4, 0.25}, {0.05, 0.1, 0.02, 0.01, 0.03}, 1.5,
         75.159596, 65.673911},
        {"Maxwellian and one term at 0.5", 2, {0.8, 3.0, 0.6, 0.4, 0.25}, {0.05, 0.1, 0.02, 0.01, 0.03}, 0.5,
         10.116656, 1.6229213},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Limits the pattern to the one point set below; the other points of SetUp are then out of
        // play.
        Per_Pattern_Block[0].NPTS = 1;
        Pattern_Point_Arrays.TXV(0, 0) = float(c.x);
        Pattern_Point_Arrays.Y(0, 0) = 100.0f;
        Pattern_Point_Arrays.VAR(0, 0) = 100.0f;
        Model(c.kind, c.c, c.s);
        EXPECT_EQ(Normalise_By_Incident_Spectrum(Process_Job, 1), 0);
        EXPECT_NEAR(Pattern_Point_Arrays.Y(0, 0), c.y, 1e-5 * c.y);
        EXPECT_NEAR(Pattern_Point_Arrays.VAR(0, 0), c.var, 1e-4 * c.var);
    }
}

TEST_F(IncidentSpectrum, PointsWhereTheModelCannotDivideAreKept) {
    // P = 1 - x is 0 at x = 1 (point 2); x = 0 makes the Maxwellian undefined; y = 0 has no S/y.
    Model(1, {1.0, -1.0}, {0.1, 0.1});
    // The result counts the points that could not be divided. From x = 1.5 on the model is
    // negative, yet those points are not counted: only the zero at x = 1 is.
    EXPECT_EQ(Normalise_By_Incident_Spectrum(Process_Job, 1), 1);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(1, 0), 110.0f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(1, 0), 51.0f);
    // The neighbour at x = 0.5 is still divided: P = 0.5 turns 100 into 200.
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(0, 0), 200.0f);

    TearDown();
    SetUp();
    // Two separate cases in one pattern: point 4 gets x = 0, where the model has no value, and
    // point 5 keeps x = 2.5 but has no intensity.
    Pattern_Point_Arrays.TXV(3, 0) = 0.0f;
    Pattern_Point_Arrays.Y(4, 0) = 0.0f;
    Model(2, {0.8, 3.0, 0.6}, {0.05, 0.1, 0.02});
    EXPECT_EQ(Normalise_By_Incident_Spectrum(Process_Job, 1), 1);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(3, 0), 130.0f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(3, 0), 53.0f);
    const double P = Maxwellian({0.8, 3.0, 0.6}, 2.5);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(4, 0), 0.0f);
    // With y = 0 the share of the coefficients vanishes and just VAR / P^2 is left, with VAR = 54
    // at this point. The point counts as divided, so the result above is 1 and not 2.
    EXPECT_NEAR(Pattern_Point_Arrays.VAR(4, 0), 54.0 / (P * P), 1e-4);
    // No infinity or NaN may stay in the arrays, where it would spread into later sums.
    for (int i = 0; i < Points; ++i) {
        EXPECT_TRUE(std::isfinite(Pattern_Point_Arrays.Y(i, 0)));
        EXPECT_TRUE(std::isfinite(Pattern_Point_Arrays.VAR(i, 0)));
    }
}

// Kinds other than 1 and 2 mean no correction: nothing is counted and nothing changes. The pattern
// therefore needs no new SetUp between the three kinds, and a change made by one would show in the
// next.
TEST_F(IncidentSpectrum, OtherKindsLeaveThePattern) {
    for (int kind : {0, 3, -1}) {
        Model(kind, {2.0}, {0.5});
        EXPECT_EQ(Normalise_By_Incident_Spectrum(Process_Job, 1), 0);
        EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(0, 0), 100.0f);
        EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(0, 0), 50.0f);
    }
}

}  // namespace
