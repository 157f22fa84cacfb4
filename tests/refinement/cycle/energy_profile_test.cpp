// Energy-dispersive profile: reflection positions and widths against the energy formulas
// evaluated here in double precision, every derivative of a calculated point against central
// differences of YC itself (reflection and point routine run together, for profiles 0, 5, 6
// and 7), the normal-matrix terms against weighted sums formed here, and the routine's edge
// cases (negative widths, a phase that does not contribute, the window edge, a pattern that
// only calculates, the lazy pattern pass).
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/energy_point.hpp"
#include "refinement/cycle/energy_reflection.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Calc_Point_Profile_Energy;
using Refinement_Cycle::Calc_Reflection_Energy;
using Refinement_Cycle::Set_Point_Window;

constexpr double Rad = M_PI / 180.0;
constexpr int Npar = 12;
constexpr int Points = 120;
// Reflection k keeps its working row in slot k % Overl of TANN and DERSTO, so the three
// reflections here take slots 1, 2 and 3 and do not overwrite one another.
constexpr int Overl = 8;
constexpr int Reflections = 3;

// Packs a phase number and three indices into one integer. The offset of 128 keeps each index from
// -128 to 127 inside its own eight bits, so a negative index cannot borrow from its neighbour.
// Phase 1 with (1, 1, 1) gives 134217728 + 129 * 65536 + 129 * 256 + 129 = 142705025.
int Code(int phase, int h, int k, int l) {
    return phase * (1 << 27) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
}

// One pattern with two phases, of which only the first contributes. Reflections 1 and 2 belong to
// phase 1 and reflection 3 to phase 2. SetUp builds the whole model from defaults, so a test may
// call TearDown and SetUp itself to start each of its cases from the same state.
struct Energy_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {Points, 20, Npar + 4, Overl};
        Job.NPATT = 1;
        Job.Nph = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Npar;
        // Refine and Refine_Place write the parameter number and its multiplier to separate
        // arrays, so the model is marked as having its codes decoded.
        Job.Codes_Decoded = true;
        Pattern_Record& p = P();
        p.Uni = 2;
        p.Job = 0;
        p.Npr = 7;
        p.Wdt = 10.0f;
        p.W_PAT = 1.0f;
        // With weighting 0 the VAR values laid out for the points stand, and the normal-matrix
        // test can form its weights as 1 / VAR.
        p.Iwg = 0;
        p.NPTS = Points;
        p.Pattern_Value[0] = 0.05f;  // Zero
        p.Pattern_Value[1] = 62.0f;  // Dtt1 (keV A)
        p.Pattern_Value[2] = 0.3f;   // Dtt2
        p.Dtt1_Effective = 62.0f;
        for (int ph = 1; ph <= 2; ++ph) {
            // With this kind the FF values given to Set_Reflection survive the reflection routine;
            // a kind that computes its structure factors would overwrite them.
            Phase[std::size_t(ph - 1)].Jbt = 2;  // stored intensities
            Phase[std::size_t(ph - 1)].Nsym = 1;
            Phase[std::size_t(ph - 1)].Cen = 1;
            S(ph).Contribution = 1;
            S(ph).Npr = 7;
            Slot(1) = 0.8f;       // Scale
            Slot(3) = 5.0e-5f;    // U
            Slot(4) = 1.0e-3f;    // V
            Slot(5) = 0.02f;      // W
            Slot(15) = 2.0e-3f;   // X
            Slot(16) = 0.05f;     // Y
            Slot(34) = 4.0e-3f;   // GauSiz
            Slot(2) = 0.3f;       // Bov
        }
        // This has to follow the loop, which sets the contribution of both phases to 1.
        S(2).Contribution = 0;
        // No angle is 90 degrees, so all six reciprocal coefficients differ from zero and the
        // mixed terms take part in every position.
        Set_Cell(4.1, 4.3, 5.2, 91.0, 97.0, 93.0);
        Set_Reflection(1, 1, {1, 1, 1}, 900.0f);
        Set_Reflection(2, 1, {0, 0, 2}, 700.0f);
        Set_Reflection(3, 2, {1, 0, 0}, 500.0f);  // phase 2 does not contribute
    }
    // The structure-factor routine is a process-wide pointer that some tests replace, so it is put
    // back here; otherwise a later test would run with the replacement. The listing unit is closed
    // here too, because a failed ASSERT leaves its test before the test's own Close.
    void TearDown() override {
        Refinement_Cycle::Structure_Factor_Routines.Energy_Structure_Factor = &Refinement_Calc::Phase_Structure_Factor;
        runtime::Close(Listing_Unit);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& S(int ph = 1) { return P().Phase[std::size_t(ph - 1)]; }
    // Slots count from 1 as in the parameter lists, so Slot(3) is Profile_Value[2]. It reaches
    // phase 1 only, and returns a reference so that a test can move the value in place.
    static float& Slot(int s) { return S().Profile_Value[std::size_t(s - 1)]; }
    // Parameter numbers also count from 1: number n is reported in DERIV[n - 1]. The multiplier
    // scales that derivative, so Refine(3, 1, 0.5f) makes DERIV[0] half the derivative with
    // respect to U.
    static void Refine(int slot, int number, float m = 1.0f) {
        S().Profile_Param_Number[std::size_t(slot - 1)] = number;
        S().Profile_Code[std::size_t(slot - 1)] = m;
    }
    // The same for a value of the pattern instead of the phase: place 1 is Zero, 2 is Dtt1 and 3
    // is Dtt2.
    static void Refine_Place(int place, int number, float m = 1.0f) {
        P().Pattern_Param_Number[std::size_t(place - 1)] = number;
        P().Pattern_Code[std::size_t(place - 1)] = m;
    }
    // Takes edges and angles in degrees, forms the direct metric tensor and inverts it by
    // cofactors. The inverse stays in G_star in double precision as the reference for Q, while
    // slots 6 to 11 get the float coefficients that the routines under test read. Moving a slot
    // later does not change G_star.
    static void Set_Cell(double a, double b, double c, double al, double be, double ga) {
        const double ca = std::cos(al * Rad), cb = std::cos(be * Rad), cg = std::cos(ga * Rad);
        const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Taking the indices cyclically gives each cofactor its sign without a separate
                // factor. The rows come from j and the columns from i, which is the transposition
                // the inverse needs. For i = 0, j = 1 the line below forms g21 * g02 - g22 * g01.
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                G_star[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
            }
        // The slots hold the coefficients of h², k², l², kl, hl and hk in 1/d². The off-diagonal
        // elements are doubled because each mixed product occurs twice in the quadratic form.
        const double m[6] = {G_star[0][0], G_star[1][1], G_star[2][2], 2 * G_star[1][2], 2 * G_star[0][2], 2 * G_star[0][1]};
        for (int s = 0; s < 6; ++s) Slot(6 + s) = float(m[s]);
    }
    static void Set_Reflection(int k, int ph, std::array<int, 3> hkl, float ff) {
        Reflection_Arrays.IREFS(k - 1, 0) = Code(ph, hkl[0], hkl[1], hkl[2]);
        Reflection_Arrays.FF(k - 1, 0) = ff;
        // The reflection routine leaves this column as it is, so 1.7 enters each calculated
        // intensity as a plain factor.
        Reflection_Arrays.REFS(k - 1, 2, 0) = 1.7f;  // Lorentz factor with multiplicity
    }
    // Gives 1/d² for the indices v from the double-precision tensor. For (0, 0, 2) in this cell it
    // is about 0.150, so d is about 2.58.
    static double Q(std::array<double, 3> v) {
        double q = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) q += v[std::size_t(i)] * G_star[i][j] * v[std::size_t(j)];
        return q;
    }
    // Runs the reflection routine for every reflection and returns the Gaussian and Lorentzian
    // width flags. One pair of flags goes through all the calls, so a -1 set by any reflection is
    // still there at the end. It must run again after a value changes, because the point routine
    // reads what is stored here.
    static std::array<int, 2> Prepare() {
        int g = 0, l = 0;
        for (int k = 1; k <= Reflections; ++k) Calc_Reflection_Energy(Refinement_Model::Process_Job, k, 1, g, l);
        return {g, l};
    }
    // Columns count from 1: column 1 is the total width, 2 the energy without the zero shift, 3
    // the Lorentz factor and 4 the d spacing.
    static float Refs(int k, int c) { return Reflection_Arrays.REFS(k - 1, c - 1, 0); }
    // The full peak position the point routine uses.
    static double Position(int k) {
        // Column 2 holds only Dtt1 / d, so Zero and Dtt2 / d² are added here. The result depends
        // on the last Prepare and is stale if a cell or position value has moved since.
        const double d = Refs(k, 4);
        return P().Pattern_Value[0] + Refs(k, 2) + P().Pattern_Value[2] / (d * d);
    }
    // Points spread over both reflections of phase 1.
    static void Lay_Out_Points() {
        // Needs a Prepare first, since both ends come from the stored positions. The step is
        // positive only while Position(2) + 4 exceeds Position(1), a condition to keep in mind
        // when changing the cell or the indices.
        const double lo = Position(1) - 2.0, hi = Position(2) + 2.0;
        P().Thmin = float(lo);
        P().Step = float((hi - lo) / (Points - 1));
        // Formed from the rounded float step by the same expression as the points, so Thmax equals
        // the last TXV exactly.
        P().Thmax = float(lo + (Points - 1) * P().Step);
        P().Constant_Step = 1;
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = float(lo + i * P().Step);
            // Counts and variances grow along the pattern, so a weight or residual taken from the
            // wrong point would change the sums.
            Pattern_Point_Arrays.Y(i, 0) = 400.0f + float(i);
            Pattern_Point_Arrays.VAR(i, 0) = 400.0f + float(i);
            Pattern_Point_Arrays.BK(i, 0) = 20.0f;
        }
    }
    // Runs the whole chain for point i, counted from 1, so a value moved just before the call acts
    // on positions, widths and intensities alike. The result is the Bragg part without background.
    // The call also leaves the point's derivatives in DERIV, where the next call replaces them.
    static float Yc_At(int i) {
        Prepare();
        Set_Point_Window(Refinement_Model::Process_Job, 1, 1, Reflections);
        Calc_Point_Profile_Energy(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        return Pattern_Point_Arrays.YC(i - 1, 0);
    }
    inline static double G_star[3][3];
};

// Compares what the reflection routine stores with the same formulas written out in double
// precision, for the pseudo-Voigt by widths and for two profiles that use the Gaussian width
// alone.
TEST_F(Energy_Model, PositionsAndWidthsFollowTheEnergyFormulas) {
    for (int npr : {7, 5, 0}) {
        S().Npr = npr;
        P().Npr = npr;  // a phase's profile 0 takes the pattern's
        const auto flags = Prepare();
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], 0);
        const std::array<std::array<double, 3>, 2> hkl{{{1, 1, 1}, {0, 0, 2}}};
        for (int k = 1; k <= 2; ++k) {
            const double q = Q(hkl[std::size_t(k - 1)]), d = 1 / std::sqrt(q), e = 62.0 / d;
            EXPECT_NEAR(Refs(k, 4), d, 1e-5 * d);
            EXPECT_NEAR(Refs(k, 2), e, 2e-5 * e) << npr;
            // In this kind of pattern TANN holds the energy Dtt1 / d of the reflection, not a
            // tangent.
            EXPECT_NEAR(Parameter_Arrays.TANN[std::size_t(k % Overl)], e, 2e-5 * e);
            // The squared Gaussian width is W + GauSiz + V E + U E². For (0, 0, 2), with E about
            // 24.03, that is 0.024 + 0.0240 + 0.0289 = 0.0769, a width of about 0.277.
            const double hg = std::sqrt(0.02 + 4.0e-3 + 1.0e-3 * e + 5.0e-5 * e * e);
            EXPECT_NEAR(Reflection_Arrays.HALFG(k - 1, 0), hg, 1e-5) << npr;
            if (npr == 7) {
                const double hl = 2.0e-3 * e + 0.05;
                // The total width is the fifth root of a mixed sum of fifth powers, and the mixing
                // is a cubic in HL / H. With HL = 0 this gives H = HG and a mixing of 0; with HG =
                // 0 the ratio is 1 and the coefficients add up to 1.
                const double h = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                                              4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                                          0.2);
                const double r = hl / h;
                EXPECT_NEAR(Reflection_Arrays.HALFL(k - 1, 0), hl, 1e-5);
                EXPECT_NEAR(Refs(k, 1), h, 1e-5);
                EXPECT_NEAR(Reflection_Arrays.GAM(k - 1, 0), 1.36603 * r - 0.47719 * r * r + 0.11116 * r * r * r, 1e-5);
            } else {
                EXPECT_NEAR(Refs(k, 1), hg, 1e-5);
            }
            // The temperature factor uses s² = 1 / (4 d²), hence the division of q by 4. With Bov
            // = 0.3 and q about 0.150 it is about 0.978.
            EXPECT_NEAR(Reflection_Arrays.CORR(k - 1, 0), std::exp(-2.0 * 0.3 * q / 4.0), 1e-6);
        }
    }
}

// Each contributing peak adds scale * Lorentz factor * profile * FF * CORR. Reflection 3 is left
// out of the expected sum because its phase does not contribute, although it lies inside the
// window given to the point routine.
TEST_F(Energy_Model, BraggIntensityIsTheSumOfTheNormalisedPeaks) {
    S().Npr = 0;  // Gaussian: the value is written out here
    P().Npr = 0;
    Prepare();
    Lay_Out_Points();
    for (int i : {10, 40, 61, 90}) {
        const double x = Pattern_Point_Arrays.TXV(i - 1, 0);
        double expected = 0;
        for (int k = 1; k <= 2; ++k) {
            const double H = Refs(k, 1), dx = x - Position(k);
            // The cut-off is Wdt = 10 widths, compared here as a square.
            if (dx * dx / (H * H) > 100.0) continue;
            // A Gaussian of full width H at half height, scaled to unit area.
            const double omega = 2.0 * std::sqrt(std::log(2.0) / M_PI) / H * std::exp(-4.0 * std::log(2.0) * dx * dx / (H * H));
            expected += 0.8 * 1.7 * omega * Reflection_Arrays.FF(k - 1, 0) * Reflection_Arrays.CORR(k - 1, 0);
        }
        EXPECT_NEAR(Yc_At(i), expected, 1e-4 * expected + 1e-6) << i;
    }
}

// One refined parameter: where its value lives and how it is made refined.
struct Parameter_Case {
    const char* name;
    // A function returning the reference, not a stored reference, so that it is looked up in the
    // model as rebuilt for the case.
    std::function<float&()> value;
    std::function<void(int number, float multiplier)> refine;
    // DERIV is expected to be this factor times the derivative with respect to the value itself.
    float multiplier = 1.0f;
    // Runs after the setup of the profile, so where both write the same slot the case's value
    // stands.
    std::function<void()> setup = {};
    // The step used is the larger of |value| * step and least. Zero = 0.05 with step 0.01 would
    // move by 0.0005, so its least of 0.005 applies; Scale = 0.8 moves by 0.008.
    float step = 1.0e-2f;   // relative to the value,
    float least = 1.0e-6f;  // at least this much
};

// For each profile and parameter the model is rebuilt, the parameter is made number 1, and
// DERIV[0] is compared at sixteen points with differences of YC. Since every evaluation reruns the
// reflection routine, the check covers the rows stored per reflection as well as what the point
// routine makes of them.
TEST_F(Energy_Model, EveryDerivativeOfACalculatedPointAgreesWithCentralDifferences) {
    const auto slot = [](int s) { return std::function<float&()>([s]() -> float& { return Slot(s); }); };
    const auto refine_slot = [](int s) { return std::function<void(int, float)>([s](int n, float m) { Refine(s, n, m); }); };
    const auto place = [](int s) {
        return std::function<float&()>([s]() -> float& { return P().Pattern_Value[std::size_t(s - 1)]; });
    };
    const auto refine_place = [](int s) {
        return std::function<void(int, float)>([s](int n, float m) { Refine_Place(s, n, m); });
    };
    const auto strain = [] {
        Phase[0].Str = 1;
        Phase[0].Strain_Model = 1;
        for (int j = 0; j < 15; ++j) Slot(18 + j) = 0.5f + 0.1f * float(j);
        Slot(33) = 0.3f;  // xi
    };
    // In this profile X acts on the mixing: at 24 keV eta is 0.4 + 0.005 * 24 = 0.52.
    const auto pv = [] { Slot(17) = 0.4f, Slot(15) = 5.0e-3f; };   // eta = Shape1 + X E
    const auto pearson = [] { Slot(17) = 1.8f; };                    // m = Shape1
    const auto shift = [] {
        Phase[0].ModS = 1;  // shift along an axis
        Phase[0].Shift_Axis = {1.0f, 1.0f, 1.0f, 0.2f};
        Slot(38) = 0.02f;
    };

    struct Profile_Cases {
        int npr;
        std::function<void()> setup;
        std::vector<Parameter_Case> cases;
    };
    // These run under every profile. Multipliers of 0.5, -1 and 2 show that both size and sign of
    // the multiplier reach the derivative. Parameters that move a peak strongly need small steps:
    // 1 % of Dtt1 would shift a peak by about 0.25 keV, close to its width, where differences no
    // longer follow the slope, so Dtt1 uses 0.01 %.
    const std::vector<Parameter_Case> common{
        {"Scale", slot(1), refine_slot(1)},
        {"U", slot(3), refine_slot(3), 0.5f},
        {"V", slot(4), refine_slot(4)},
        {"W", slot(5), refine_slot(5)},
        {"GauSiz", slot(34), refine_slot(34)},
        {"A", slot(6), refine_slot(6), 1.0f, {}, 1.0e-3f},
        {"C", slot(8), refine_slot(8), -1.0f, {}, 1.0e-3f},
        {"E", slot(10), refine_slot(10), 1.0f, {}, 1.0e-2f, 2.0e-4f},
        {"F", slot(11), refine_slot(11), 1.0f, {}, 1.0e-2f, 2.0e-4f},
        {"Zero", place(1), refine_place(1), 1.0f, {}, 1.0e-2f, 5.0e-3f},
        {"Dtt1", place(2), refine_place(2), 2.0f, {}, 1.0e-4f},
        {"Dtt2", place(3), refine_place(3), 1.0f, {}, 0.1f},
        {"Bov", slot(2), refine_slot(2), 1.0f, {}, 0.1f},
        {"Strain 3", slot(20), refine_slot(20), 1.0f, strain},
        {"Shift1", slot(38), refine_slot(38), 1.0f, shift, 1.0e-2f, 5.0e-3f},
    };
    std::vector<Profile_Cases> profiles{
        {7, [] {}, common},
        {5, pv, common},
        {0, [] {}, common},
        {6, pearson, common},
    };
    // The indices follow the order of the list above: 0 is profile 7, 1 is profile 5 and 3 is
    // profile 6. Inserting a profile before them would attach these cases to the wrong one.
    profiles[0].cases.push_back({"X", slot(15), refine_slot(15)});
    profiles[0].cases.push_back({"Y", slot(16), refine_slot(16)});
    profiles[0].cases.push_back({"xi", slot(33), refine_slot(33), 1.0f, strain});
    profiles[1].cases.push_back({"Shape1", slot(17), refine_slot(17), 1.0f, pv});
    profiles[1].cases.push_back({"X", slot(15), refine_slot(15), 1.0f, pv});
    profiles[3].cases.push_back({"Shape1", slot(17), refine_slot(17), 1.0f, pearson});

    for (const Profile_Cases& pc : profiles) {
        for (const Parameter_Case& c : pc.cases) {
            // Rebuilding the model keeps the strain, the shift and the refined number of one case
            // from reaching the next.
            TearDown();
            SetUp();
            S().Npr = pc.npr;
            P().Npr = pc.npr;
            pc.setup();
            if (c.setup) c.setup();
            Prepare();
            // Laid out once, before any value is moved, so the points stay fixed while the
            // differences shift the peaks underneath them.
            Lay_Out_Points();
            c.refine(1, c.multiplier);
            double largest = 0;
            std::vector<double> analytic, numeric;
            for (int i = 5; i <= Points - 4; i += 7) {
                Yc_At(i);
                // Must be read before the differences are taken, because each of their evaluations
                // overwrites DERIV.
                analytic.push_back(Parameter_Arrays.DERIV[0]);
                float& v = c.value();
                const float v0 = v;
                const float h = std::max(std::fabs(v0) * c.step, c.least);
                // Richardson's combination of the differences at h and 2h: error of order h^4
                auto difference = [&](float dh) {
                    v = v0 + dh;
                    // The value is read back after the float addition, so the quotient uses the
                    // distance really moved and not the nominal 2 * dh.
                    const double up = Yc_At(i), x_up = v;
                    v = v0 - dh;
                    const double down = Yc_At(i), x_down = v;
                    v = v0;
                    return (up - down) / (x_up - x_down);
                };
                // If the difference at h is f' + c h², the one at 2h is f' + 4 c h², and (4 d1 -
                // d2) / 3 removes the c term.
                const double d1 = difference(h), d2 = difference(2.0f * h);
                numeric.push_back(c.multiplier * (4.0 * d1 - d2) / 3.0);
                largest = std::max(largest, std::fabs(numeric.back()));
            }
            // Without this check a parameter that has no effect would pass, with zeros on both
            // sides.
            EXPECT_GT(largest, 0.0) << "profile " << pc.npr << " " << c.name << " moves nothing";
            // The tolerance is relative to the largest derivative over the points, since a
            // derivative passes through zero near a peak and a relative test there would only
            // measure rounding.
            for (std::size_t j = 0; j < analytic.size(); ++j)
                EXPECT_NEAR(analytic[j], numeric[j], 5e-3 * largest) << "profile " << pc.npr << " " << c.name << " point " << j;
        }
    }
}

// A pure Gaussian pseudo-Voigt is subnormal from about 5.6 widths out to 6.1, where d ln PV /
// d eta, its value over a subnormal PV, would overflow: every derivative there stays finite.
TEST_F(Energy_Model, PureGaussianPseudoVoigtFarOutLeavesEveryDerivativeFinite) {
    S().Npr = 5;
    P().Npr = 5;
    Slot(17) = 0.0f;  // eta = Shape1 + X E = 0
    Slot(15) = 0.0f;
    Prepare();
    Lay_Out_Points();
    // Slots for Scale, U, W, X and Shape1; X and Shape1 are the two that act on the mixing.
    const int numbers[] = {1, 3, 5, 15, 17};
    for (int j = 0; j < 5; ++j) Refine(numbers[j], j + 1);
    Refine_Place(1, 6);
    Refine_Place(2, 7);
    const float H = Refs(1, 1);
    for (const double widths : {-5.9, 5.65, 5.8, 6.05}) {
        SCOPED_TRACE(widths);
        const float x = float(Position(1) + widths * H);
        Pattern_Point_Arrays.TXV(9, 0) = x;
        Yc_At(10);
        const float delta = x - float(Position(1));
        const float pv = Refinement_Broadening::Pseudo_Voigt_Unit_Area(0.0f, (delta / H) * (delta / H));
        // Guards the premise of the test: the profile value must be above zero yet below the
        // smallest normal float, about 1.18e-38. At 5.8 widths it is about 3e-41.
        ASSERT_GT(pv, 0.0f);
        ASSERT_LT(pv, FLT_MIN) << "the point is not where PV is subnormal";
        for (int j = 0; j < Npar; ++j)
            EXPECT_TRUE(std::isfinite(Parameter_Arrays.DERIV[std::size_t(j)])) << "derivative " << j + 1;
        EXPECT_TRUE(std::isfinite(Pattern_Point_Arrays.YC(9, 0)));
    }
}

// Forms the gradient and the matrix in double precision from the DERIV left by each point, and
// compares them with what the point routine added to VX and RJAC.
TEST_F(Energy_Model, NormalMatrixIsTheWeightedSumOfDerivativeProducts) {
    Prepare();
    Lay_Out_Points();
    Refine(1, 1);
    Refine(3, 2);
    Refine(6, 3);
    Refine_Place(1, 4);
    Refine(16, 5);
    // Limits the accumulation to the five parameters refined above, which are also the only ones
    // summed here.
    Job.N_Refined_Parameters = 5;
    // Both arrays are added to point by point, so they have to start from zero.
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
    std::array<double, 5> vx{};
    std::array<std::array<double, 5>, 5> rjac{};
    // Repeated because the parameters were made refined after the first call, which only served
    // the point layout; the derivative rows must be stored for the new numbers.
    Prepare();
    for (int i = 1; i <= Points; ++i) {
        Set_Point_Window(Refinement_Model::Process_Job, 1, 1, Reflections);
        Calc_Point_Profile_Energy(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        const double w = 1.0 / Pattern_Point_Arrays.VAR(i - 1, 0);
        // YC holds the Bragg part alone, so the background is subtracted separately to get the
        // residual.
        const double r = Pattern_Point_Arrays.Y(i - 1, 0) - Pattern_Point_Arrays.YC(i - 1, 0) -
                         Refinement_Broadening::Point_Background(Process_Job, i, 1);
        for (int a = 0; a < 5; ++a) {
            vx[std::size_t(a)] += r * w * Parameter_Arrays.DERIV[std::size_t(a)];
            // Only the upper triangle, b >= a, is formed and compared.
            for (int b = a; b < 5; ++b)
                rjac[std::size_t(a)][std::size_t(b)] += w * Parameter_Arrays.DERIV[std::size_t(a)] * Parameter_Arrays.DERIV[std::size_t(b)];
        }
    }
    for (int a = 0; a < 5; ++a) {
        EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(a)], vx[std::size_t(a)], 1e-4 * std::fabs(vx[std::size_t(a)]) + 1e-6) << a;
        for (int b = a; b < 5; ++b)
            EXPECT_NEAR(Parameter_Arrays.RJAC(a, b), rjac[std::size_t(a)][std::size_t(b)],
                        1e-4 * std::fabs(rjac[std::size_t(a)][std::size_t(b)]) + 1e-6)
                << a << " " << b;
    }
}

TEST_F(Energy_Model, NegativeWidthsAreReplacedFlaggedAndListed) {
    const std::filesystem::path listing = std::filesystem::temp_directory_path() / "energy_profile_listing.out";
    ASSERT_TRUE(runtime::Open(Listing_Unit, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    Slot(5) = -1.0f;   // W: HG^2 < 0
    Slot(16) = -1.0f;  // Y: HL < 0
    int g = 0, l = 0;
    // Called directly with the test's own flags, because Prepare starts from fresh ones and would
    // hide whether a flag persists.
    Calc_Reflection_Energy(Refinement_Model::Process_Job, 1, 1, g, l);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 1.0e-10f);
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
    // the replaced Lorentzian width is also the one the total width and mixing are formed from
    float h = 0.0f, eta = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(1.0e-10f, 1.0e-10f, h, eta);
    EXPECT_FLOAT_EQ(Refs(1, 1), h);
    // (both floors give no width at all: the mixing stays finite)
    EXPECT_TRUE(std::isfinite(Reflection_Arrays.GAM(0, 0)));
    // a later reflection with good widths leaves the flags set
    Slot(5) = 0.02f, Slot(16) = 0.05f;
    Calc_Reflection_Energy(Refinement_Model::Process_Job, 2, 1, g, l);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(l, -1);
    // a width of exactly zero is kept, not replaced
    for (int sl : {3, 4, 5, 34}) Slot(sl) = 0.0f;
    // The routine sets the flags but does not clear them, as the second reflection showed, so they
    // are reset by hand before the zero-width case.
    g = l = 0;
    Calc_Reflection_Energy(Refinement_Model::Process_Job, 1, 1, g, l);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 0.0f);
    // Closed before the file is read, so that everything written has reached it.
    runtime::Close(Listing_Unit);
    std::ifstream in(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(listing);
    // One line for each replaced width. The reflection with good widths and the width of exactly
    // zero write nothing.
    ASSERT_EQ(lines.size(), 2u);
    // Still the energy printed by the first call, since the slots changed afterwards affect only
    // widths.
    const std::string position = runtime::Format("(f8.3)", Refs(1, 2));
    EXPECT_EQ(lines[0], " => Square of FWHM(G) < 0 at 2theta: " + position + " for phase no.    1 -> Fixing to HG=1.0e-10");
    EXPECT_EQ(lines[1], " => Lorentzian FWHM < 0 at Energy: " + position + " for phase no.    1 -> Fixing to HL=1.0e-10");
}

TEST_F(Energy_Model, APhaseThatDoesNotContributeLeavesItsReflectionAlone) {
    Job.N_Refined_Parameters = Npar;
    Refine(1, 1);
    Prepare();
    // Marker values are put into each place the routine would write for a contributing reflection;
    // finding them unchanged shows that it left early.
    const int s = 3 % Overl;
    Reflection_Arrays.REFS(2, 0, 0) = 7.0f;
    Reflection_Arrays.HALFG(2, 0) = 8.0f;
    Parameter_Arrays.DERSTO(s, 0) = 9.0f;
    Parameter_Arrays.TANN[std::size_t(s)] = 10.0f;
    Parameter_Arrays.DERIV[3] = 1.0f;
    int g = 0, l = 0;
    Calc_Reflection_Energy(Refinement_Model::Process_Job, 3, 1, g, l);
    EXPECT_EQ(Refs(3, 1), 7.0f);
    EXPECT_EQ(Reflection_Arrays.HALFG(2, 0), 8.0f);
    EXPECT_EQ(Reflection_Arrays.FF(2, 0), 500.0f);
    EXPECT_EQ(Parameter_Arrays.DERSTO(s, 0), 9.0f);
    EXPECT_EQ(Parameter_Arrays.TANN[std::size_t(s)], 10.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[3], 0.0f);  // DERIV is cleared all the same
    // and the point routine does not add it
    Lay_Out_Points();
    for (int i = 1; i <= Points; i += 11) {
        // The window holds only reflection 3, so whatever appears in YC would come from the phase
        // that does not contribute.
        Set_Point_Window(Refinement_Model::Process_Job, 1, 3, 3);
        Calc_Point_Profile_Energy(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        EXPECT_EQ(Pattern_Point_Arrays.YC(i - 1, 0), 0.0f);
    }
}

TEST_F(Energy_Model, APeakReachesExactlyWdtWidths) {
    // Lorentzian of width 0.5 at 20 keV exactly: x = 22 is Wdt = 4 widths away
    S().Npr = 1;
    P().Wdt = 4.0f;
    P().Pattern_Value[0] = 0.0f;
    P().Pattern_Value[2] = 0.0f;
    Prepare();
    // Written over the prepared values so that the distance is exact in float: (22 - 20) / 0.5 =
    // 4, whose square equals Wdt² = 16. Yc_At cannot be used here, because it would prepare the
    // reflection again and lose these numbers.
    Reflection_Arrays.REFS(0, 0, 0) = 0.5f;
    Reflection_Arrays.REFS(0, 1, 0) = 20.0f;
    Set_Point_Window(Refinement_Model::Process_Job, 1, 1, 1);
    Calc_Point_Profile_Energy(Refinement_Model::Process_Job, 1, 1, 22.0f);
    // A unit-area Lorentzian four widths out: 2 / (0.5 π) / 65, about 0.0196.
    const double omega = 2.0 / (M_PI * 0.5) / (1.0 + 4.0 * 16.0);
    EXPECT_NEAR(Pattern_Point_Arrays.YC(0, 0),
                0.8 * 1.7 * omega * Reflection_Arrays.FF(0, 0) * Reflection_Arrays.CORR(0, 0), 1e-4);
    // The limit itself is included, while the next float above 22 is already outside and gives
    // exactly zero.
    Calc_Point_Profile_Energy(Refinement_Model::Process_Job, 1, 1, std::nextafter(22.0f, 30.0f));
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), 0.0f);
}

TEST_F(Energy_Model, APatternThatOnlyCalculatesGetsYcAlone) {
    Refine(1, 1);
    Refine(3, 2);
    Prepare();
    Lay_Out_Points();
    const float var = Pattern_Point_Arrays.VAR(60, 0);
    const float expected = Yc_At(61);
    // The evaluation that gave the expected value ran as a refined pattern and added to both
    // arrays, so they are cleared before the calculating runs.
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
    P().Iwg = 1;  // a weighting that would rewrite VAR
    for (int job : {2, -3}) {
        P().Job = job;
        EXPECT_EQ(Yc_At(61), expected);
    }
    EXPECT_GT(expected, 0.0f);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
    for (float v : Parameter_Arrays.RJAC) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
    EXPECT_EQ(Pattern_Point_Arrays.VAR(60, 0), var);
}

// Structure factors by phase kind, counted per reflection for the pattern pass.
std::vector<int> Structure_Factor_Calls;
float Counting_Structure_Factor(Refinement_Model::Refinement_Job&, int, int reflection, int, int, int, int, int,
                                const std::array<float, 3>&, float s2) {
    // Counts only reflections that the vector has room for, so a test must size it before the
    // calls. The value returned, 1000 s², lets a test recognise both the routine and the s² it was
    // given.
    if (reflection >= 1 && std::size_t(reflection) <= Structure_Factor_Calls.size()) ++Structure_Factor_Calls[std::size_t(reflection - 1)];
    return 1000.0f * s2;
}

TEST_F(Energy_Model, StructureFactorsFollowThePhaseKind) {
    Refinement_Cycle::Structure_Factor_Routines.Energy_Structure_Factor = &Counting_Structure_Factor;
    Structure_Factor_Calls.assign(Reflections, 0);
    struct Kind {
        int jbt;
        bool computed;
        bool kept;
    };
    // Kinds 0 and 4 call the routine, 2 and -3 keep the stored value, and 1 and 10 end with zero.
    for (const Kind& kind : {Kind{0, true, false}, Kind{4, true, false}, Kind{2, false, true}, Kind{-3, false, true},
                             Kind{1, false, false}, Kind{10, false, false}}) {
        Phase[0].Jbt = kind.jbt;
        Reflection_Arrays.FF(0, 0) = 900.0f;
        Structure_Factor_Calls.assign(Reflections, 0);
        int g = 0, l = 0;
        Calc_Reflection_Energy(Refinement_Model::Process_Job, 1, 1, g, l);
        EXPECT_EQ(Structure_Factor_Calls[0], kind.computed ? 1 : 0) << kind.jbt;
        // For (1, 1, 1) the computed value is 1000 * 0.1726 / 4, about 43, so with a tolerance of
        // 0.9 the three outcomes of 43, 900 and 0 cannot be confused.
        const float expected = kind.computed ? 1000.0f * 0.25f * float(Q({1, 1, 1})) : kind.kept ? 900.0f : 0.0f;
        EXPECT_NEAR(Reflection_Arrays.FF(0, 0), expected, 1e-3f * 900.0f) << kind.jbt;
    }
}

TEST_F(Energy_Model, PatternPassPreparesEachReflectionOnceBeforeItsFirstPoint) {
    Refinement_Cycle::Structure_Factor_Routines.Energy_Structure_Factor = &Counting_Structure_Factor;
    Phase[0].Jbt = 0;
    Prepare();
    Lay_Out_Points();
    // Cleared after Prepare, which calls the counting routine itself.
    Structure_Factor_Calls.assign(Reflections, 0);
    const int maxreflx = Refinement_Limits.MaxREFLX;
    // points 1-9: no reflection; 10-60: reflection 1; 61-120: reflections 1 and 2; point 30 excluded
    for (int i = 1; i <= Points; ++i) {
        // KR packs the window as first + last * maxreflx. With a maxreflx of 20, the window 1 to 2
        // is stored as 41, 1 to 1 as 21 and an empty one as 0.
        const int first = i < 10 ? 0 : 1, last = i < 10 ? 0 : (i < 61 ? 1 : 2);
        Pattern_Point_Arrays.KR(i - 1, 0) = first + last * maxreflx;
    }
    // A first reflection of 0 with a last of 1 marks the point as excluded, unlike the plain 0 of
    // a point without reflections.
    Pattern_Point_Arrays.KR(29, 0) = maxreflx;
    Pattern_Point_Arrays.YC(29, 0) = -5.0f;
    Pattern_Point_Arrays.YC(0, 0) = -5.0f;
    // Starting from non-zero counts shows that the pass adds to them and does not reset them.
    P().Cycle_Points = 3;
    P().Cycle_Bragg_Points = 1;
    int g = 0, l = 0;
    Refinement_Cycle::Run_Energy_Pattern_Pass(Refinement_Model::Process_Job, 1, g, l);
    // Reflections 1 and 2 are prepared once although many points share them, and reflection 3,
    // which is in no window, is not prepared at all.
    EXPECT_EQ(Structure_Factor_Calls, (std::vector<int>{1, 1, 0}));
    // The nine points without a reflection count here and the excluded one does not: 3 + 119 =
    // 122. The Bragg count takes only points 10 to 120 without point 30, so 1 + 110 = 111.
    EXPECT_EQ(P().Cycle_Points, 3 + Points - 1);
    EXPECT_EQ(P().Cycle_Bragg_Points, 1 + Points - 10);
    EXPECT_EQ(Pattern_Point_Arrays.YC(29, 0), -5.0f);  // excluded point keeps its value
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), -5.0f);   // no reflection and a fixed background: not run
    // with a refinable background the empty points run too
    P().Background_Recomputed = true;
    Refinement_Cycle::Run_Energy_Pattern_Pass(Refinement_Model::Process_Job, 1, g, l);
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), 0.0f);
    // every point of the pass equals the point routine run on its own window
    const float in_pass = Pattern_Point_Arrays.YC(70, 0);
    // Point 71 had the window 1 to 2 in the pass, so the same window is set by hand for the
    // comparison.
    Set_Point_Window(Refinement_Model::Process_Job, 1, 1, 2);
    Calc_Point_Profile_Energy(Refinement_Model::Process_Job, 71, 1, Pattern_Point_Arrays.TXV(70, 0));
    EXPECT_EQ(Pattern_Point_Arrays.YC(70, 0), in_pass);
}

// A structure-factor routine standing in for the atoms: F2 = F0 (1 + g^2) for reflection k,
// with its derivative with respect to g added as parameter 1 when g is refined.
float Atom_Value = 0.3f;
// Kept at namespace scope, like the value above, because the routine is installed as a plain
// function pointer and can carry no state of its own.
bool Atom_Refined = false;
float Atom_F2(Refinement_Model::Refinement_Job&, int, int k, int, int, int, int, int, const std::array<float, 3>&,
              float) {
    const float f0 = 400.0f * float(k);
    // Added, not assigned, since DERIV collects the contributions of a reflection. For reflection
    // 1 with g = 0.3 the value is 400 * 1.09 = 436 and the derivative 400 * 0.6 = 240.
    if (Atom_Refined) Parameter_Arrays.DERIV[0] += f0 * 2.0f * Atom_Value;
    return f0 * (1.0f + Atom_Value * Atom_Value);
}

// The rows the structure factors and the background give an energy-dispersive point: an atom
// parameter (through the stand-in above, corrected and spread by the profile) and the
// background coefficients of the polynomial and of a background curve from a file, against
// central differences of the calculated point (Bragg part plus background).
TEST_F(Energy_Model, AtomAndBackgroundRowsAgreeWithCentralDifferences) {
    struct Case {
        const char* name;
        int npr;
        int nba, sign;        // background kind
        int place;            // pattern place refined, 0 for the atom parameter
        float step;
    };
    const Case cases[] = {
        {"atom, profile 7", 7, 0, 1, 0, 1.0e-2f},  {"atom, profile 5", 5, 0, 1, 0, 1.0e-2f},
        {"polynomial 1", 7, 0, 1, 14, 1.0e-2f},   {"polynomial 3", 7, 0, 1, 16, 1.0e-2f},
        {"curve scale", 7, 1, 1, 14, 1.0e-2f},    {"curve offset", 7, 1, 1, 15, 1.0e-2f},
        {"curve shift", 7, 1, 1, 17, 2.0e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        S().Npr = P().Npr = c.npr;
        if (c.npr == 5) Slot(17) = 0.4f;
        Phase[0].Jbt = 0;
        // Has to follow SetUp, because the TearDown above puts the standard routine back.
        Refinement_Cycle::Structure_Factor_Routines.Energy_Structure_Factor = &Atom_F2;
        Prepare();
        Lay_Out_Points();
        P().Pattern_Flag = 1;
        P().Ymax = 1.0e6f;
        P().Bkpos = float(0.5 * (P().Thmin + P().Thmax));
        P().Nba = c.nba;
        P().Nba_Sign = c.sign;
        // Place 14 gets 30, place 15 gets 15 and place 16 gets 10; for a curve from a file the
        // next block replaces the first four.
        for (int k = 1; k <= 6; ++k) P().Pattern_Value[std::size_t(12 + k)] = 30.0f / float(k);
        if (c.nba == 1) {
            P().Pattern_Value[13] = 1.2f, P().Pattern_Value[14] = 3.0f;
            P().Pattern_Value[15] = 0.0f, P().Pattern_Value[16] = 0.05f;
            // The curve has to slope: on the flat background laid out before, a shift along the
            // axis would change nothing and its derivative would be zero.
            for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.BK(i, 0) = 20.0f + 0.3f * float(i);
        }
        Refinement_Cycle::Set_Background_Flags(Refinement_Model::Process_Job);
        float& value = c.place == 0 ? Atom_Value : P().Pattern_Value[std::size_t(c.place - 1)];
        Atom_Refined = c.place == 0;
        Atom_Value = 0.3f;
        if (c.place != 0) Refine_Place(c.place, 1);
        Job.N_Refined_Parameters = 1;
        const auto point = [&](int i) {
            // The background is computed again for each evaluation, so that a moved coefficient
            // acts on the point; it is then added to YC, which holds only the Bragg part.
            Refinement_Cycle::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
            return double(Yc_At(i)) + Refinement_Broadening::Point_Background(Process_Job, i, 1);
        };
        double largest = 0;
        std::vector<double> analytic, numeric;
        for (int i = 5; i <= Points - 4; i += 7) {
            point(i);
            analytic.push_back(Parameter_Arrays.DERIV[0]);
            const float v0 = value;
            const float h = std::max(std::fabs(v0) * c.step, 1.0e-4f);
            value = v0 + h;
            const double up = point(i), x_up = value;
            value = v0 - h;
            const double down = point(i), x_down = value;
            value = v0;
            // Plain central differences are enough for the atom case: F2 is quadratic in the
            // parameter, so they are exact apart from rounding.
            numeric.push_back((up - down) / (x_up - x_down));
            largest = std::max(largest, std::fabs(numeric.back()));
        }
        EXPECT_GT(largest, 0.0) << "moves nothing";
        for (std::size_t j = 0; j < analytic.size(); ++j) EXPECT_NEAR(analytic[j], numeric[j], 5e-3 * largest) << "point " << j;
    }
    // These two outlive the fixture, so they are put back by hand.
    Atom_Value = 0.3f;
    Atom_Refined = false;
}

}  // namespace
