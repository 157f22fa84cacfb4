// The constant-wavelength point profile: YC against the profile formulas evaluated here in
// double precision, every chain factor against central differences of YC with respect to the
// reflection quantity the parameter acts on (position, widths, mixing, shape, asymmetry), the
// normal-matrix terms against w d d sums formed here, the weighting schemes and the edge cases
// of the window, the peak range, the excluded points and calculation-only patterns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/normal_equations.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Calc_Point_Profile_CW;
using Refinement_Cycle::Set_Point_Window;

constexpr int Npar = 60;
constexpr int MaxOverl = 10;
constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180.0;

int Packed_Code(int phase, int w, int h, int k, int l) {
    const int sign = phase <= 8 ? 1 : -1;
    const int q = phase <= 8 ? phase : phase - 8;
    return sign * (q * (1 << 27) + w * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128));
}

// The quantities a reflection routine leaves for reflection k; Write() stores them in the
// model the way the reflection routine does (profile 7: H and eta from HG and HL).
struct Reflection {
    int k = 1;
    int phase = 1;
    double two_theta = 40.0;
    double hg2 = 0.09;   // squared Gaussian width (left width of profile 11)
    double hl = 0.12;    // Lorentzian width (profile 7)
    double hr2 = 0.16;   // profile 11: squared right width
    double lp = 5.0;
    double ff = 120.0;
    double corr = 0.9;
    double dst = 0.02;   // HSS: strain broadening D_st (profile 7)
    float eta_fixed = -1.0f;  // profile 7: GAM set by hand when not negative
    int Slot() const { return (k % MaxOverl) + 1; }
    double I() const { return ff * corr; }
    void Write(int profile) const {
        auto& ra = Reflection_Arrays;
        auto& pa = Parameter_Arrays;
        const int r = k - 1;
        ra.IREFS(r, 0) = Packed_Code(phase, 1, 1, 1, k);
        ra.REFS(r, 1, 0) = float(two_theta);
        ra.REFS(r, 2, 0) = float(lp);
        ra.FF(r, 0) = float(ff);
        ra.CORR(r, 0) = float(corr);
        const float hg = float(std::sqrt(hg2));
        ra.HALFG(r, 0) = hg;
        if (profile == 7) {
            float h = 0.0f, eta = 0.0f;
            Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, float(hl), h, eta);
            ra.REFS(r, 0, 0) = h;
            ra.HALFL(r, 0) = float(hl);
            ra.GAM(r, 0) = eta_fixed >= 0.0f ? eta_fixed : eta;
        } else {
            ra.REFS(r, 0, 0) = hg;
            ra.HALFL(r, 0) = profile == 11 ? float(std::sqrt(hr2)) : 0.0f;
        }
        const int s = Slot() - 1;
        pa.TANN[std::size_t(s)] = float(std::tan(0.5 * two_theta * Deg));
        pa.TANN2[std::size_t(s)] = float(std::tan(two_theta * Deg));
        pa.HSS[std::size_t(s)] = float(dst);
    }
    double Tan() const { return std::tan(0.5 * two_theta * Deg); }
    double Cos() const { return std::cos(0.5 * two_theta * Deg); }
};

struct CW_Point : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {200, 20, Npar, MaxOverl};
        Job.NPATT = 1;
        Job.Nph = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Npar;
        Pattern_Record& p = P();
        p.Pattern_Flag = 1;
        p.Job = 0;
        p.Npr = 5;
        p.Wdt = 12.0f;
        p.AsyLim = 0.0f;
        p.W_PAT = 1.0f;
        p.Iwg = 0;
        p.NPTS = 200;
        p.Thmin = 38.0f;
        p.Step = 0.02f;
        p.Thmax = 38.0f + 199 * 0.02f;
        p.Constant_Step = 1;
        p.Lambda1 = 1.5406f;
        for (int i = 0; i < 200; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
            Pattern_Point_Arrays.Y(i, 0) = 1000.0f + float(i);
            Pattern_Point_Arrays.VAR(i, 0) = 1000.0f + float(i);
        }
        for (int ph = 0; ph < 2; ++ph) {
            PP(ph + 1).Contribution = 1;
            PP(ph + 1).Npr = 5;
            Slot(ph + 1, 1) = 3.0f;  // scale
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& PP(int ph) { return P().Phase[std::size_t(ph - 1)]; }
    static float& Slot(int ph, int s) { return PP(ph).Profile_Value[std::size_t(s - 1)]; }
    static int& Number(int ph, int s) { return PP(ph).Profile_Param_Number[std::size_t(s - 1)]; }
    static float& Dersto(int s, int j) { return Parameter_Arrays.DERSTO(s - 1, j - 1); }
    static float Deriv(int j) { return Parameter_Arrays.DERIV[std::size_t(j - 1)]; }
    static float& YC(int i) { return Pattern_Point_Arrays.YC(i - 1, 0); }

    // YC at x for the window first..last (point 1 is used as the scratch point).
    static double Yc_At(double x, int first, int last) {
        Set_Point_Window(Refinement_Model::Process_Job, 1, first, last);
        Calc_Point_Profile_CW(Refinement_Model::Process_Job, 1, 1, float(x));
        return YC(1);
    }
};

// One tested parameter: its number, what DERSTO holds for it over the reflection's I, and how
// the model's quantities move with it.
struct Parameter_Row {
    std::string name;
    std::function<void(int number)> assign;   // gives the parameter its number in the model
    double dersto_over_I;
    std::function<void(double h)> shift;      // moves the quantities by the parameter's step h
    double h;
    double tolerance = 0.0;                   // 0: the check's own
};

// Every row against central differences of YC at several abscissae around the peak.
void Check_Rows(std::vector<Parameter_Row>& rows, Reflection& refl, int profile, double center,
                const std::vector<double>& offsets, double tolerance = 3.0e-3) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const int number = int(j) + 1;
        rows[j].assign(number);
        Parameter_Arrays.DERSTO(refl.Slot() - 1, number - 1) = float(rows[j].dersto_over_I * refl.I());
    }
    refl.Write(profile);
    for (const Parameter_Row& row : rows) {
        const int number = int(&row - rows.data()) + 1;
        std::vector<double> analytic, numeric;
        double scale = 0.0;
        for (double t : offsets) {
            const double x = center + t;
            CW_Point::Yc_At(x, refl.k, refl.k);
            analytic.push_back(Parameter_Arrays.DERIV[std::size_t(number - 1)]);
            row.shift(row.h);
            refl.Write(profile);
            const double up = CW_Point::Yc_At(x, refl.k, refl.k);
            row.shift(-2.0 * row.h);
            refl.Write(profile);
            const double down = CW_Point::Yc_At(x, refl.k, refl.k);
            row.shift(row.h);
            refl.Write(profile);
            numeric.push_back((up - down) / (2.0 * row.h));
            scale = std::max(scale, std::fabs(numeric.back()));
        }
        EXPECT_GT(scale, 0.0) << row.name;
        for (std::size_t m = 0; m < offsets.size(); ++m)
            EXPECT_NEAR(analytic[m], numeric[m], (row.tolerance > 0.0 ? row.tolerance : tolerance) * scale)
                << "profile " << profile << " " << row.name << " at offset " << offsets[m];
    }
}

// Unit-width pseudo-Voigt in double.
double PV(double eta, double z2) {
    return (1.0 - eta) * 0.93943727869965132 * std::exp(-2.7725887222397811 * z2) +
           eta * 0.63661977236758134 / (1.0 + 4.0 * z2);
}

// --- YC against the profile formula ---------------------------------------------------------

TEST_F(CW_Point, BraggIntensityOfTwoOverlappingPhasesFollowsTheFormula) {
    // phase 1 profile 5 with Gaussian asymmetry, phase 2 Gaussian (profile 0), zero and
    // displacement terms of the pattern and of phase 1
    P().AsyLim = 60.0f;
    P().Pattern_Value[0] = 0.013f;   // Zero
    P().Pattern_Value[1] = -0.021f;  // SyCos
    P().Pattern_Value[2] = 0.008f;   // SySin
    Slot(1, 17) = 0.4f;              // Shape1
    Slot(1, 15) = 0.002f;            // X
    Slot(1, 33) = 0.3f;              // xi
    Slot(1, 14) = 0.05f;             // Asy1
    Slot(1, 35) = -0.02f;            // Asy2
    Slot(1, 36) = 0.01f;             // Asy3
    Slot(1, 37) = 0.015f;            // Asy4
    Slot(1, 95) = 0.005f;            // Zero_ph
    P().Npr = 0;  // phase 2 takes the pattern's Gaussian
    PP(2).Npr = 0;
    Slot(2, 1) = 1.7f;
    Reflection a, b;
    a.k = 1;
    a.two_theta = 40.0;
    b.k = 2;
    b.phase = 2;
    b.two_theta = 40.25;
    b.hg2 = 0.05;
    b.ff = 80.0;
    a.Write(5);
    b.Write(0);

    for (double x : {39.3, 39.8, 40.0, 40.1, 40.3, 40.6, 41.2}) {
        double expected = 0.0;
        for (const Reflection* r : {&a, &b}) {
            const bool first = r == &a;
            const double th = 0.5 * r->two_theta * Deg;
            const double P0 = r->two_theta + 0.013 + (first ? 0.005 : 0.0) - 0.021 * std::cos(th) + 0.008 * std::sin(2 * th);
            const double H = std::sqrt(r->hg2);
            const double d = x - P0;
            const double z2 = d * d / (H * H);
            double omega = 0.0;
            double A = 1.0;
            if (first) {
                const double eta = 0.4 + 0.002 * r->two_theta + 0.3 * H;
                omega = PV(eta, z2) / H;
                const double z = d / H;
                const double fa = 2 * z * std::exp(-z * z), fb = fa * (4 * z * z - 3);
                A = 1.0 - ((0.05 * fa - 0.02 * fb) / std::tan(th) + (0.01 * fa + 0.015 * fb) / std::tan(2 * th));
            } else {
                omega = 0.93943727869965132 * std::exp(-2.7725887222397811 * z2) / H;
            }
            const double scale = first ? 3.0 : 1.7;
            expected += omega * A * scale * r->lp * r->ff * r->corr;
        }
        EXPECT_NEAR(Yc_At(x, 1, 2), expected, 1.0e-4 * expected) << "x = " << x;
    }
}

TEST_F(CW_Point, PeakRangeIncludesItsLimitAndAsymmetryItsAngle) {
    // H = 0.5, Wdt = 2: a point exactly two widths away contributes, one a hair further does not
    P().Wdt = 2.0f;
    Reflection r;
    r.hg2 = 0.25;
    r.two_theta = 40.0;
    r.Write(5);
    EXPECT_GT(Yc_At(41.0, 1, 1), 0.0);
    EXPECT_EQ(Yc_At(41.001, 1, 1), 0.0);
    EXPECT_GT(Yc_At(39.0, 1, 1), 0.0);
    // 2theta equal to AsyLim is asymmetric
    P().Wdt = 12.0f;
    Slot(1, 14) = 0.1f;
    P().AsyLim = 39.99f;
    const double symmetric = Yc_At(39.8, 1, 1);
    P().AsyLim = 40.0f;
    EXPECT_GT(std::fabs(Yc_At(39.8, 1, 1) - symmetric), 1.0e-3 * symmetric);
}

TEST_F(CW_Point, EmptyWindowGivesZeroAndOnlyBackgroundDerivatives) {
    P().Nba = 0;
    P().Background_Recomputed = true;
    P().Bkpos = 40.0f;
    P().Pattern_Param_Number[13] = 5;  // B_1, the constant term
    P().Pattern_Param_Number[14] = 6;  // B_2
    Reflection r;
    r.Write(5);
    Number(1, 1) = 1;
    Dersto(r.Slot(), 1) = 1.0f;
    YC(3) = 77.0f;
    Set_Point_Window(Refinement_Model::Process_Job, 1, 0, 0);
    const float x = Pattern_Point_Arrays.TXV(2, 0);
    Calc_Point_Profile_CW(Refinement_Model::Process_Job, 3, 1, x);
    EXPECT_EQ(YC(3), 0.0f);
    EXPECT_EQ(Deriv(1), 0.0f);
    EXPECT_FLOAT_EQ(Deriv(5), 1.0f);
    EXPECT_NEAR(Deriv(6), x / 40.0f - 1.0f, 1.0e-6);
    // the point's residual goes into VX through the background terms only
    const double w = 1.0 / Pattern_Point_Arrays.VAR(2, 0);
    EXPECT_NEAR(Parameter_Arrays.VX[4], w * Pattern_Point_Arrays.Y(2, 0), 1.0e-6);
}

TEST_F(CW_Point, CalculationOnlyPatternFormsYcWithoutNormalTerms) {
    Reflection r;
    r.Write(5);
    Number(1, 1) = 1;
    Dersto(r.Slot(), 1) = 40.0f;
    P().Job = 2;
    const double y = Yc_At(40.05, 1, 1);
    EXPECT_GT(y, 0.0);
    EXPECT_EQ(Deriv(1), 0.0f);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
    for (float v : Parameter_Arrays.RJAC) EXPECT_EQ(v, 0.0f);
    P().Job = -2;
    EXPECT_DOUBLE_EQ(Yc_At(40.05, 1, 1), y);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
}

// --- chain factors against central differences ------------------------------------------------

// The rows every single-width profile shares: scale, an intensity parameter, the widths, the
// positions (pattern, phase, cell, propagation vector, shift block, own block).
std::vector<Parameter_Row> Common_Rows(Reflection& r, int profile) {
    std::vector<Parameter_Row> rows;
    auto slot_number = [](int s) { return [s](int j) { CW_Point::PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
    auto zero_shift = [](double h) { CW_Point::P().Pattern_Value[0] += float(h); };
    rows.push_back({"Scale", slot_number(1), 1.0 / 3.0, [](double h) { CW_Point::Slot(1, 1) += float(h); }, 1.0e-3});
    // an atom parameter: DERSTO holds d(F2 CORR)/dp; here p moves F2 by one
    rows.push_back({"F2", [](int) {}, 1.0 / r.ff, [&r](double h) { r.ff += h; }, 0.1});
    rows.push_back({"U", slot_number(3), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
    rows.push_back({"GauSiz", slot_number(34), 1.0 / (r.Cos() * r.Cos()),
                    [&r](double h) { r.hg2 += h / (r.Cos() * r.Cos()); }, 2.0e-4});
    rows.push_back({"Own HG2", [](int j) {
                        CW_Point::PP(1).Profile_Param_Number[100] = j;
                    },
                    1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
    rows.push_back({"Zero", [](int j) { CW_Point::P().Pattern_Param_Number[0] = j; }, 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Zero_ph", slot_number(95), 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Shift1", slot_number(38), 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Shift block", slot_number(64), 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Own position", [](int j) { CW_Point::PP(1).Profile_Param_Number[102] = j; }, 1.0, zero_shift,
                    1.0e-3});
    rows.push_back({"Cell A", slot_number(6), 2.0, zero_shift, 1.0e-3});
    rows.push_back({"k_x", [](int j) { Phase[0].Propagation_Vector_Param_Numbers[0][0] = float(j); }, 2.0, zero_shift,
                    1.0e-3});
    (void)profile;
    return rows;
}

struct Profile_Case {
    int profile;
    bool asymmetry;
};

class Single_Width_Profiles : public CW_Point, public ::testing::WithParamInterface<Profile_Case> {};

TEST_P(Single_Width_Profiles, ChainFactorsAreDerivativesOfYc) {
    const Profile_Case pc = GetParam();
    P().Npr = pc.profile;
    PP(1).Npr = pc.profile;
    Phase[0].Nvk = 1;
    Phase[0].ModS = 1;
    // an own block of five parameters in slots 101 .. 105
    Reflection_Arrays.SPEC_REF(0, 0) = 1;
    Reflection_Arrays.ICOD(0, 0) = 101;
    Reflection r;
    r.k = 1;
    r.two_theta = 40.0;
    r.hg2 = 0.09;
    if (pc.asymmetry) {
        P().AsyLim = 80.0f;
        Slot(1, 14) = 0.05f;
        Slot(1, 35) = -0.03f;
        Slot(1, 36) = 0.02f;
        Slot(1, 37) = 0.01f;
    }
    std::vector<Parameter_Row> rows = Common_Rows(r, pc.profile);
    auto slot_number = [](int s) { return [s](int j) { PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
    auto slot_shift = [](int s, double f = 1.0) { return [s, f](double h) { Slot(1, s) += float(f * h); }; };
    if (pc.asymmetry) {
        const double t1 = r.Tan(), t2 = std::tan(r.two_theta * Deg);
        rows.push_back({"Asy1", slot_number(14), -1.0 / t1, slot_shift(14), 1.0e-3});
        rows.push_back({"Asy2", slot_number(35), -1.0 / t1, slot_shift(35), 1.0e-3});
        rows.push_back({"Asy3", slot_number(36), -1.0 / t2, slot_shift(36), 1.0e-3});
        rows.push_back({"Asy4", slot_number(37), -1.0 / t2, slot_shift(37), 1.0e-3});
    }
    switch (pc.profile) {
    case 5:
        Slot(1, 17) = 0.4f;
        Slot(1, 15) = 0.003f;
        Slot(1, 33) = 0.2f;
        rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3});
        rows.push_back({"X", slot_number(15), r.two_theta, slot_shift(15), 2.0e-5});
        rows.push_back({"xi", slot_number(33), std::sqrt(r.hg2), slot_shift(33), 2.0e-3});
        break;
    case 6:
        // m = 4.43 lies halfway between two nodes of the ratio tables, where the slope of the
        // interpolated ratio (what central differences see) equals the tabulated derivative
        Slot(1, 17) = 1.805f;
        Slot(1, 15) = 0.05f;
        Slot(1, 16) = 0.4f;
        // The ratio tables are rounded to six decimals, so differences of the interpolated
        // ratio follow its tabulated derivative to about 1e-4 of d ln(value) / dm, a few per
        // cent of the exponent's derivative near the peak, where it is small.
        rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3, 2.0e-2});
        rows.push_back({"X", slot_number(15), 100.0 / r.two_theta, slot_shift(15), 4.0e-4, 2.0e-2});
        rows.push_back({"Y", slot_number(16), 1.0e4 / (r.two_theta * r.two_theta), slot_shift(16), 4.0e-3, 2.0e-2});
        break;
    case 4:
        Slot(1, 17) = 0.3f;   // eta
        Slot(1, 15) = 0.15f;  // w_l
        Slot(1, 16) = 0.1f;   // Y of w_r
        Slot(1, 41) = 0.005f; // S_L: offset S_L tan theta (rad -> degrees), 0.1 degree
        Slot(1, 42) = 0.1f;   // D_L: w_r = Y + D_L tan theta
        rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3});
        rows.push_back({"X", slot_number(15), 1.0, slot_shift(15), 1.0e-3});
        rows.push_back({"Y", slot_number(16), 1.0, slot_shift(16), 1.0e-3});
        rows.push_back({"S_L", slot_number(41), 1.0, slot_shift(41), 1.0e-4});
        rows.push_back({"D_L", slot_number(42), 1.0, slot_shift(42), 1.0e-3});
        break;
    default: break;
    }
    Check_Rows(rows, r, pc.profile, 40.0, {-0.9, -0.45, -0.2, -0.05, 0.0, 0.12, 0.3, 0.6, 1.1});
}

INSTANTIATE_TEST_SUITE_P(Profiles, Single_Width_Profiles,
                         ::testing::Values(Profile_Case{0, false}, Profile_Case{1, false}, Profile_Case{2, false},
                                           Profile_Case{3, false}, Profile_Case{5, false}, Profile_Case{5, true},
                                           Profile_Case{6, false}, Profile_Case{6, true}, Profile_Case{4, false},
                                           Profile_Case{4, true}, Profile_Case{0, true}),
                         [](const ::testing::TestParamInfo<Profile_Case>& i) {
                             return "Profile" + std::to_string(i.param.profile) + (i.param.asymmetry ? "Asymmetric" : "");
                         });

TEST_F(CW_Point, SplitPseudoVoigtChainFactorsOnBothSides) {
    for (const bool asymmetric : {false, true}) {
        SCOPED_TRACE(asymmetric ? "asymmetric" : "symmetric");
        PP(1).Npr = 11;
        Slot(1, 17) = 0.3f;    // Shape1 (left eta)
        Slot(1, 15) = 0.002f;  // X
        Slot(1, 33) = 0.15f;   // xi
        Slot(1, 49) = 0.6f;    // Etar0
        Slot(1, 50) = 0.001f;  // Xr
        if (asymmetric) {
            P().AsyLim = 80.0f;
            Slot(1, 14) = 0.04f;
            Slot(1, 37) = 0.02f;
        }
        Reflection r;
        r.hg2 = 0.06;
        r.hr2 = 0.14;
        auto slot_number = [](int s) { return [s](int j) { PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
        auto slot_shift = [](int s) { return [s](double h) { Slot(1, s) += float(h); }; };
        std::vector<Parameter_Row> rows;
        rows.push_back({"U left", slot_number(3), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        rows.push_back({"U second", slot_number(43), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        rows.push_back({"Ur", slot_number(46), 1.0, [&r](double h) { r.hr2 += h; }, 2.0e-4});
        rows.push_back({"strain", slot_number(18), 1.0,
                        [&r](double h) {
                            r.hg2 += h;
                            r.hr2 += h;
                        },
                        2.0e-4});
        rows.push_back({"GauSiz", slot_number(34), 1.0,
                        [&r](double h) {
                            r.hg2 += h;
                            r.hr2 += h;
                        },
                        2.0e-4});
        // the first further width term widens the left side below 90 degrees
        rows.push_back({"further 1", slot_number(41), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        rows.push_back({"Zero", [](int j) { P().Pattern_Param_Number[0] = j; }, 1.0,
                        [](double h) { P().Pattern_Value[0] += float(h); }, 1.0e-3});
        rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3});
        rows.push_back({"X", slot_number(15), r.two_theta, slot_shift(15), 2.0e-5});
        rows.push_back({"xi", slot_number(33), std::sqrt(r.hg2), slot_shift(33), 2.0e-3});
        rows.push_back({"Etar0", slot_number(49), 1.0, slot_shift(49), 1.0e-3});
        rows.push_back({"Xr", slot_number(50), r.two_theta, slot_shift(50), 2.0e-5});
        if (asymmetric) {
            rows.push_back({"Asy1", slot_number(14), -1.0 / r.Tan(), slot_shift(14), 1.0e-3});
            rows.push_back({"Asy4", slot_number(37), -1.0 / std::tan(r.two_theta * Deg), slot_shift(37), 1.0e-3});
        }
        // Delta = 0 takes the left side
        Check_Rows(rows, r, 11, 40.0, {-0.7, -0.3, -0.1, 0.0, 0.08, 0.25, 0.5, 0.9});
        for (int s = 1; s <= 60; ++s) Number(1, s) = 0;
        P().Pattern_Param_Number[0] = 0;
    }
}

TEST_F(CW_Point, ProfileSevenChainFactorsAreDerivativesOfYc) {
    for (const bool asymmetric : {false, true}) {
        SCOPED_TRACE(asymmetric ? "Gaussian asymmetry" : "symmetric");
        PP(1).Npr = 7;
        Phase[0].Size_Model = 1;
        Slot(1, 33) = 0.35f;  // xi
        Reflection_Arrays.SPEC_REF(0, 0) = 1;
        Reflection_Arrays.ICOD(0, 0) = 101;
        if (asymmetric) {
            P().AsyLim = 80.0f;
            Slot(1, 14) = 0.04f;
            Slot(1, 35) = 0.02f;
            Slot(1, 36) = -0.01f;
            Slot(1, 37) = 0.02f;
        }
        Reflection r;
        r.hg2 = 0.05;
        r.hl = 0.1;
        r.dst = 0.03;
        const double t = r.Tan(), c = r.Cos(), xi = 0.35, D = r.dst;
        auto slot_number = [](int s) { return [s](int j) { PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
        auto own_number = [](int o) { return [o](int j) { PP(1).Profile_Param_Number[std::size_t(100 + o)] = j; }; };
        auto zero_shift = [](double h) { P().Pattern_Value[0] += float(h); };
        std::vector<Parameter_Row> rows;
        rows.push_back({"Scale", slot_number(1), 1.0 / 3.0, [](double h) { Slot(1, 1) += float(h); }, 1.0e-3});
        rows.push_back({"U", slot_number(3), t * t, [&r, t](double h) { r.hg2 += h * t * t; }, 2.0e-4});
        rows.push_back({"W second", slot_number(45), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        rows.push_back({"GauSiz", slot_number(34), 1.0 / (c * c), [&r, c](double h) { r.hg2 += h / (c * c); }, 2.0e-4});
        // strain: HG^2 = ... + D^2 (1 - xi)^2 tan^2, HL = ... + xi D tan; DERSTO = I tan d(D^2) / 2
        rows.push_back({"strain", slot_number(18), 1.0,
                        [&r, t, xi, D](double h) {
                            const double dd2 = 2.0 * h / t;  // the change of D^2
                            r.hg2 += (1 - xi) * (1 - xi) * t * t * dd2;
                            r.hl += xi * t * dd2 / (2.0 * D);
                        },
                        1.0e-4});
        rows.push_back({"xi", slot_number(33), t * D,
                        [&r, t, D](double h) {
                            // moves xi itself: HG^2 by d/dxi of D^2 (1 - xi)^2 tan^2, HL by D tan
                            const double xi0 = Slot(1, 33);
                            const double xi1 = xi0 + h;
                            r.hg2 += D * D * t * t * ((1 - xi1) * (1 - xi1) - (1 - xi0) * (1 - xi0));
                            r.hl += D * t * h;
                            Slot(1, 33) = float(xi1);
                        },
                        1.0e-2});
        rows.push_back({"X", slot_number(15), 1.0, [&r, t](double h) { r.hl += h * t; }, 2.0e-4});
        rows.push_back({"Y", slot_number(16), 1.0 / c, [&r, c](double h) { r.hl += h / c; }, 2.0e-4});
        rows.push_back({"LorSiz", slot_number(51), 1.0 / c, [&r, c](double h) { r.hl += h / c; }, 2.0e-4});
        rows.push_back({"Zero", [](int j) { P().Pattern_Param_Number[0] = j; }, 1.0, zero_shift, 1.0e-3});
        rows.push_back({"Cell B", slot_number(7), 2.0, zero_shift, 1.0e-3});
        rows.push_back({"own HG2", own_number(0), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        rows.push_back({"own HL", own_number(1), 1.0, [&r](double h) { r.hl += h; }, 2.0e-4});
        rows.push_back({"own position", own_number(2), 1.0, zero_shift, 1.0e-3});
        rows.push_back({"own U", own_number(3), t * t, [&r, t](double h) { r.hg2 += h * t * t; }, 2.0e-4});
        rows.push_back({"own size", own_number(4), 1.0 / c, [&r, c](double h) { r.hl += h / c; }, 2.0e-4});
        if (asymmetric) {
            const double t2 = std::tan(r.two_theta * Deg);
            auto slot_shift = [](int s) { return [s](double h) { Slot(1, s) += float(h); }; };
            rows.push_back({"Asy1", slot_number(14), -1.0 / t, slot_shift(14), 1.0e-3});
            rows.push_back({"Asy2", slot_number(35), -1.0 / t, slot_shift(35), 1.0e-3});
            rows.push_back({"Asy3", slot_number(36), -1.0 / t2, slot_shift(36), 1.0e-3});
            rows.push_back({"Asy4", slot_number(37), -1.0 / t2, slot_shift(37), 1.0e-3});
        }
        Check_Rows(rows, r, 7, 40.0, {-0.8, -0.35, -0.12, 0.0, 0.1, 0.27, 0.55, 1.0});
        for (int s = 1; s <= 110; ++s) Number(1, s) = 0;
        P().Pattern_Param_Number[0] = 0;
        Slot(1, 33) = 0.35f;
    }
}

TEST_F(CW_Point, ProfileTwelveChainFactorsAreDerivativesOfYc) {
    PP(1).Npr = 12;
    Slot(1, 17) = 0.35f;
    Slot(1, 15) = 0.002f;
    Slot(1, 33) = 0.25f;
    P().AsyLim = 80.0f;
    Slot(1, 14) = 0.03f;
    Slot(1, 37) = 0.02f;
    Reflection r;
    r.hg2 = 0.07;
    auto slot_number = [](int s) { return [s](int j) { PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
    auto slot_shift = [](int s) { return [s](double h) { Slot(1, s) += float(h); }; };
    auto zero_shift = [](double h) { P().Pattern_Value[0] += float(h); };
    std::vector<Parameter_Row> rows;
    rows.push_back({"V", slot_number(4), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
    rows.push_back({"strain", slot_number(20), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
    rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3});
    rows.push_back({"X", slot_number(15), r.two_theta, slot_shift(15), 2.0e-5});
    rows.push_back({"xi", slot_number(33), std::sqrt(r.hg2), slot_shift(33), 2.0e-3});
    rows.push_back({"Zero", [](int j) { P().Pattern_Param_Number[0] = j; }, 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Lambda", [](int j) { P().Pattern_Param_Number[8] = j; }, 1.0, zero_shift, 1.0e-3});
    rows.push_back({"Cell F", slot_number(11), 2.0, zero_shift, 1.0e-3});
    rows.push_back({"Asy1", slot_number(14), -1.0 / r.Tan(), slot_shift(14), 1.0e-3});
    rows.push_back({"Asy4", slot_number(37), -1.0 / std::tan(r.two_theta * Deg), slot_shift(37), 1.0e-3});
    Check_Rows(rows, r, 12, 40.0, {-0.8, -0.3, -0.1, 0.0, 0.1, 0.3, 0.7});
}

TEST_F(CW_Point, AxialDivergenceWidthsAndLengthsAreDerivativesOfYc) {
    // S_L and D_L of profiles 7 and 12, with the reflection's own additions SL_I and DL_I
    for (const int profile : {7, 12}) {
        SCOPED_TRACE(profile);
        PP(1).Npr = profile;
        P().AsyLim = 80.0f;
        Slot(1, 17) = 0.4f;
        Slot(1, 41) = 0.02f;
        Slot(1, 42) = 0.015f;
        Reflection_Arrays.SL_I(0, 0) = 0.005f;
        Reflection_Arrays.DL_I(0, 0) = 0.004f;
        Reflection r;
        r.two_theta = 25.0;
        r.hg2 = 0.04;
        r.hl = 0.05;
        auto slot_number = [](int s) { return [s](int j) { PP(1).Profile_Param_Number[std::size_t(s - 1)] = j; }; };
        auto slot_shift = [](int s) { return [s](double h) { Slot(1, s) += float(h); }; };
        std::vector<Parameter_Row> rows;
        rows.push_back({"W", slot_number(5), 1.0, [&r](double h) { r.hg2 += h; }, 2.0e-4});
        if (profile == 12) rows.push_back({"Shape1", slot_number(17), 1.0, slot_shift(17), 1.0e-3});
        const std::vector<double> offsets{-1.2, -0.6, -0.25, -0.1, 0.0, 0.1, 0.3};
        Check_Rows(rows, r, profile, 25.0, offsets);
        // The axial-divergence profile gives the S_L and D_L derivatives of the value it
        // computes, and takes the position's through the pseudo-Voigt alone (the asymmetric
        // range also moves with the position, here by a few per cent of the derivative).
        std::vector<Parameter_Row> axial;
        axial.push_back({"S_L", slot_number(41), 1.0, slot_shift(41), 2.0e-4, 2.0e-3});
        axial.push_back({"D_L", slot_number(42), 1.0, slot_shift(42), 2.0e-4, 2.0e-3});
        axial.push_back({"Zero", [](int j) { P().Pattern_Param_Number[0] = j; }, 1.0,
                         [](double h) { P().Pattern_Value[0] += float(h); }, 1.0e-3});
        for (int s = 1; s <= 60; ++s) Number(1, s) = 0;
        Check_Rows(axial, r, profile, 25.0, offsets, 3.0e-2);
        P().Pattern_Param_Number[0] = 0;
        for (int s = 1; s <= 60; ++s) Number(1, s) = 0;
    }
}

TEST_F(CW_Point, ParameterOfTwoRolesTakesTheLaterOne) {
    // U (earlier) and Shape1 (later) with one number: the Shape1 factor applies
    Slot(1, 17) = 0.4f;
    Reflection r;
    r.Write(5);
    Number(1, 17) = 2;
    Dersto(r.Slot(), 2) = float(r.I());
    Yc_At(40.1, 1, 1);
    const float shape_only = Deriv(2);
    Number(1, 3) = 2;
    Yc_At(40.1, 1, 1);
    EXPECT_FLOAT_EQ(Deriv(2), shape_only);
    Number(1, 17) = 0;
    Yc_At(40.1, 1, 1);
    EXPECT_NE(Deriv(2), shape_only);
}

TEST_F(CW_Point, ProfileSevenEdgeFactors) {
    PP(1).Npr = 7;
    Slot(1, 33) = 0.3f;
    Reflection r;
    r.hg2 = 0.05;
    r.hl = 0.08;
    r.dst = 0.0;  // no strain broadening: the strain keeps its Gaussian term only
    r.Write(7);
    const float I = float(r.I());
    Number(1, 3) = 1;   // U
    Number(1, 18) = 2;  // a strain parameter
    Number(1, 51) = 3;  // LorSiz
    Number(1, 1) = 4;   // scale
    for (int j : {1, 2, 3}) Dersto(r.Slot(), j) = I;
    Dersto(r.Slot(), 4) = I;
    Phase[0].Size_Model = 0;  // size_flag: the size parameters take the factor 1
    Yc_At(40.1, 1, 1);
    const double t = r.Tan();
    EXPECT_NEAR(Deriv(2), Deriv(1) * 2.0 * (1 - 0.3) * (1 - 0.3) * t, 1.0e-5 * std::fabs(Deriv(1)));
    EXPECT_FLOAT_EQ(Deriv(3), Deriv(4));
    // Omega A at most 1.0e-10 adds nothing, not even for the scale
    Reflection far;
    far.hg2 = 0.0004;
    far.hl = 0.0;
    far.eta_fixed = 0.0f;
    far.Write(7);
    P().Wdt = 20.0f;
    const double yc = Yc_At(40.0 + 0.08, 1, 1);  // 4 widths from the peak: Gaussian below 1e-10
    EXPECT_LT(yc, 1.0e-6);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(Deriv(j), 0.0f) << j;
}

TEST_F(CW_Point, UnacceptablePearsonExponentStops) {
    PP(1).Npr = 6;
    Slot(1, 17) = 0.5f;
    Reflection r;
    r.Write(6);
    Screen_Message_Capture capture;
    EXPECT_THROW(Yc_At(40.0, 1, 1), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines().back().find("Pearson VII M-value unacceptable!"), std::string::npos);
}

// --- normal matrix ------------------------------------------------------------------------------

TEST_F(CW_Point, NormalMatrixIsTheWeightedSumOfDerivativeProducts) {
    // two reflections of two phases, a refined background constant, several parameters
    P().Npr = 0;
    PP(2).Npr = 0;
    Slot(1, 17) = 0.5f;
    P().Nba = 0;
    P().Background_Recomputed = true;
    P().Bkpos = 40.0f;
    P().Pattern_Value[13] = 20.0f;
    P().Pattern_Param_Number[13] = 9;
    P().W_PAT = 0.7f;
    Reflection a, b;
    b.k = 2;
    b.phase = 2;
    b.two_theta = 40.3;
    a.Write(5);
    b.Write(0);
    Number(1, 1) = 1;
    Number(1, 3) = 2;
    Number(1, 17) = 3;
    Number(2, 1) = 4;
    Number(2, 4) = 5;
    P().Pattern_Param_Number[0] = 7;  // Zero, shared
    for (const Reflection* r : {&a, &b}) {
        const float I = float(r->I());
        for (int j : {1, 2, 3, 4, 5, 7}) Dersto(r->Slot(), j) = I * (0.5f + 0.1f * float(j));
    }
    for (int i = 0; i < 200; ++i) Pattern_Point_Arrays.BK(i, 0) = 20.0f;
    std::vector<double> vx(Npar, 0.0), m(Npar * Npar, 0.0), vx_abs(Npar, 0.0), m_abs(Npar * Npar, 0.0);
    for (int i = 80; i <= 130; i += 3) {
        const float x = Pattern_Point_Arrays.TXV(i - 1, 0);
        Set_Point_Window(Refinement_Model::Process_Job, 1, 1, 2);
        Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, x);
        const double r = double(Pattern_Point_Arrays.Y(i - 1, 0)) - YC(i) - 20.0;
        const double w = 0.7 / Pattern_Point_Arrays.VAR(i - 1, 0);
        for (int p = 1; p <= Npar; ++p) {
            vx[std::size_t(p - 1)] += w * r * Deriv(p);
            vx_abs[std::size_t(p - 1)] += std::fabs(w * r * Deriv(p));
            for (int q = p; q <= Npar; ++q) {
                m[std::size_t(p - 1 + Npar * (q - 1))] += w * Deriv(p) * Deriv(q);
                m_abs[std::size_t(p - 1 + Npar * (q - 1))] += std::fabs(w * Deriv(p) * Deriv(q));
            }
        }
        EXPECT_NE(Deriv(9), 0.0f);
    }
    for (int p = 1; p <= Npar; ++p) {
        EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(p - 1)], vx[std::size_t(p - 1)],
                    1.0e-5 * vx_abs[std::size_t(p - 1)] + 1.0e-9)
            << p;
        for (int q = 1; q <= Npar; ++q) {
            const float got = Parameter_Arrays.RJAC(p - 1, q - 1);
            if (q < p) {
                EXPECT_EQ(got, 0.0f) << p << "," << q;  // only the upper triangle is formed
            } else {
                const double want = m[std::size_t(p - 1 + Npar * (q - 1))];
                EXPECT_NEAR(got, want, 1.0e-5 * m_abs[std::size_t(p - 1 + Npar * (q - 1))] + 1.0e-12) << p << "," << q;
            }
        }
    }
}

TEST_F(CW_Point, WeightingSchemes) {
    Reflection r;
    r.Write(5);
    Number(1, 1) = 1;
    Dersto(r.Slot(), 1) = float(r.I() / 3.0);
    const int i = 101;
    const float x = Pattern_Point_Arrays.TXV(i - 1, 0);
    Pattern_Point_Arrays.Y(i - 1, 0) = 900.0f;
    Pattern_Point_Arrays.VAR(i - 1, 0) = 250.0f;
    Pattern_Point_Arrays.BK(i - 1, 0) = 30.0f;
    Pattern_Point_Arrays.IWW(i - 1, 0) = 4;
    P().Variance_Ratio = 2.0f;
    Reflection_Arrays.WGHT[0].Coefficient[0] = 0.1f;
    Reflection_Arrays.WGHT[0].Coefficient[1] = 0.5f;
    Reflection_Arrays.WGHT[0].Coefficient[3] = 3.0f;
    Reflection_Arrays.WGHT[0].Coefficient[5] = 0.25f;
    struct Case {
        int iwg;
        std::function<double(double yc, double y, double var)> weight;
    };
    const std::vector<Case> cases = {
        {0, [](double, double, double var) { return 1.0 / var; }},
        {1, [](double yc, double, double) { return 1.0 / (std::fabs(yc / 4.0) * 2.0); }},
        // unit weights: the point weighs 1/VAR, which the pattern reader set to 1
        {2, [](double, double, double var) { return 1.0 / var; }},
        {3, [](double yc, double y, double var) {
             const double g = 0.25 * y + 0.75 * yc;
             return 1.0 / (var + 0.01 * g * g + 0.5 * g + 3.0);
         }},
        {7, [](double, double, double var) { return 1.0 / var; }},
    };
    for (const Case& c : cases) {
        Pattern_Point_Arrays.VAR(i - 1, 0) = 250.0f;
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
        P().Iwg = c.iwg;
        Set_Point_Window(Refinement_Model::Process_Job, 1, 1, 1);
        Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, x);
        const double yb = YC(i), yc = yb + 30.0;
        const double w = c.weight(yc, 900.0, 250.0);
        EXPECT_NEAR(Parameter_Arrays.RJAC(0, 0), w * Deriv(1) * Deriv(1), 1.0e-5 * w * Deriv(1) * Deriv(1))
            << "Iwg " << c.iwg;
        EXPECT_NEAR(Parameter_Arrays.VX[0], w * (900.0 - yc) * Deriv(1), 1.0e-4 * std::fabs(w * (900.0 - yc) * Deriv(1)))
            << "Iwg " << c.iwg;
        if (c.iwg == 1) {
            EXPECT_NEAR(Pattern_Point_Arrays.VAR(i - 1, 0), std::fabs(yc / 4.0) * 2.0, 1.0e-3);
        } else {
            EXPECT_EQ(Pattern_Point_Arrays.VAR(i - 1, 0), 250.0f);
        }
    }
    // a point without variance carries no weight (nothing infinite enters the matrix)
    P().Iwg = 0;
    Pattern_Point_Arrays.VAR(i - 1, 0) = 0.0f;
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
    Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, x);
    EXPECT_GT(YC(i), 0.0f);
    EXPECT_EQ(Parameter_Arrays.VX[0], 0.0f);
    EXPECT_EQ(Parameter_Arrays.RJAC(0, 0), 0.0f);
}

TEST_F(CW_Point, StoredBackgroundCurveCoefficientsAreDerivativesOfTheBackground) {
    P().Nba = 1;
    P().Nba_Sign = 1;
    for (int i = 0; i < 200; ++i) Pattern_Point_Arrays.BK(i, 0) = 50.0f + 10.0f * std::sin(0.1f * float(i));
    float* value = P().Pattern_Value.data();
    value[13] = 1.2f;    // a
    value[14] = 5.0f;    // b
    value[15] = 0.001f;  // c
    value[16] = 0.03f;   // d
    for (int k = 0; k < 4; ++k) P().Pattern_Param_Number[std::size_t(13 + k)] = k + 1;
    for (int i : {20, 57, 143}) {
        const float x = Pattern_Point_Arrays.TXV(i - 1, 0);
        Set_Point_Window(Refinement_Model::Process_Job, 1, 0, 0);
        Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, x);
        for (int k = 0; k < 4; ++k) {
            const float v0 = value[13 + k];
            const float h = k == 2 ? 1.0e-4f : 1.0e-3f;
            value[13 + k] = v0 + h;
            const double up = Refinement_Broadening::Point_Background(Process_Job, i, 1);
            value[13 + k] = v0 - h;
            const double down = Refinement_Broadening::Point_Background(Process_Job, i, 1);
            value[13 + k] = v0;
            const double numeric = (up - down) / (2.0 * double(h));
            EXPECT_NEAR(Deriv(k + 1), numeric, 2.0e-3 * std::max(1.0, std::fabs(numeric))) << "point " << i << " k " << k;
        }
    }
}

TEST_F(CW_Point, NormalEquationsOfThePointsRecoverTheModel) {
    // Two overlapping reflections calculated from a known model make the observed pattern; from
    // a perturbed start, cycles of normal equations formed by the point routine (the reflection
    // quantities and their stored derivatives set here as a reflection routine would) recover
    // scale, the squared width, the zero and the mixing of the first phase.
    P().AsyLim = 80.0f;
    Slot(1, 14) = 0.03f;  // Asy1, not refined
    Slot(1, 17) = 0.4f;
    Reflection a, b;
    b.k = 2;
    b.two_theta = 40.35;
    b.ff = 70.0;
    const int first = 60, last = 140;
    auto write = [&] {
        a.Write(5);
        b.Write(5);
    };
    write();
    for (int i = first; i <= last; ++i) {
        Pattern_Point_Arrays.Y(i - 1, 0) = float(Yc_At(Pattern_Point_Arrays.TXV(i - 1, 0), 1, 2));
        Pattern_Point_Arrays.VAR(i - 1, 0) = std::max(Pattern_Point_Arrays.Y(i - 1, 0), 1.0f);
        Pattern_Point_Arrays.BK(i - 1, 0) = 0.0f;
    }
    const double true_scale = 3.0, true_hg2 = a.hg2, true_shape = 0.4;
    Slot(1, 1) = 2.6f;
    a.hg2 = b.hg2 = 0.11;
    P().Pattern_Value[0] = 0.02f;
    Slot(1, 17) = 0.5f;
    Number(1, 1) = 1;                  // scale
    Number(1, 5) = 2;                  // W: HG^2 of both reflections
    P().Pattern_Param_Number[0] = 3;   // Zero
    Number(1, 17) = 4;                 // Shape1
    Job.N_Refined_Parameters = 4;
    auto& pa = Parameter_Arrays;
    for (int cycle = 0; cycle < 12; ++cycle) {
        write();
        for (const Reflection* r : {&a, &b}) {
            const float I = float(r->I());
            Dersto(r->Slot(), 1) = I / Slot(1, 1);
            Dersto(r->Slot(), 2) = I;
            Dersto(r->Slot(), 3) = I;
            Dersto(r->Slot(), 4) = I;
        }
        std::fill(pa.VX.begin(), pa.VX.end(), 0.0f);
        std::fill(pa.RJAC.begin(), pa.RJAC.end(), 0.0f);
        for (int i = first; i <= last; ++i) {
            Set_Point_Window(Refinement_Model::Process_Job, 1, 1, 2);
            Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        }
        for (int p = 1; p <= 4; ++p)
            for (int q = 1; q < p; ++q) pa.RJAC(p - 1, q - 1) = pa.RJAC(q - 1, p - 1);
        float condition = 0.0f;
        Refinement_Cycle::Solve_Normal_Equations(Refinement_Model::Process_Job, 4, condition);
        Slot(1, 1) += pa.VX[0];
        a.hg2 += pa.VX[1];
        b.hg2 += pa.VX[1];
        P().Pattern_Value[0] += pa.VX[2];
        Slot(1, 17) += pa.VX[3];
    }
    EXPECT_NEAR(Slot(1, 1), true_scale, 1.0e-4 * true_scale);
    EXPECT_NEAR(a.hg2, true_hg2, 1.0e-4 * true_hg2);
    EXPECT_NEAR(P().Pattern_Value[0], 0.0, 2.0e-5);
    EXPECT_NEAR(Slot(1, 17), true_shape, 1.0e-4);
}

// --- the pattern pass ---------------------------------------------------------------------------

TEST_F(CW_Point, PatternPassSkipsExcludedPointsAndCountsThePoints) {
    // no reflection reaches any point: the pass runs the point routine only where the
    // background is refinable, never the reflection routine
    const int maxreflx = Refinement_Limits.MaxREFLX;
    P().NPTS = 10;
    for (int i = 0; i < 10; ++i) {
        Pattern_Point_Arrays.KR(i, 0) = i < 3 ? maxreflx : 0;
        Pattern_Point_Arrays.YC(i, 0) = 5.0f;
    }
    P().Background_Recomputed = false;
    int neg_g = 0, neg_l = 0;
    Refinement_Cycle::Run_Pattern_Point_Pass(Refinement_Model::Process_Job, 1, neg_g, neg_l);
    EXPECT_EQ(P().Cycle_Points, 7);
    EXPECT_EQ(P().Cycle_Bragg_Points, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Pattern_Point_Arrays.YC(i, 0), 5.0f);
    P().Background_Recomputed = true;
    P().Cycle_Points = 0;
    Refinement_Cycle::Run_Pattern_Point_Pass(Refinement_Model::Process_Job, 1, neg_g, neg_l);
    EXPECT_EQ(P().Cycle_Points, 7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Pattern_Point_Arrays.YC(i, 0), i < 3 ? 5.0f : 0.0f) << i;
}

// --- the pseudo-Voigt in a block pass ------------------------------------------------------------

// What a point of the block pass left: its YC and its derivative row.
struct Block_Point {
    float yc = 0.0f;
    std::vector<float> deriv;
};
std::vector<Block_Point> Block_Points;

void Reflections_Written_By_Hand(Refinement_Job&, int, int, int&, int&) {}

void Point_Of_The_Block(Refinement_Job& job, int i, int n, float x) {
    Calc_Point_Profile_CW(job, i, n, x);
    Block_Point& b = Block_Points[std::size_t(i - 1)];
    b.yc = Pattern_Point_Arrays.YC(i - 1, 0);
    const float* row = Refinement_Cycle::Point_Derivative_Row(job);
    b.deriv.assign(row, row + Npar);
}

// Runs the block pass over the 200 points, then the point routine alone at each point (with the
// window of its reflections set anew): every point's YC and derivatives must have the same bits.
// The number of points with a positive YC.
int Block_Pass_Against_The_Point_Routine(int reflections) {
    Block_Points.assign(200, {});
    int neg_g = 0, neg_l = 0;
    Refinement_Cycle::Run_Point_Blocks(Refinement_Model::Process_Job, 1, 1, neg_g, neg_l,
                                       Reflections_Written_By_Hand, Point_Of_The_Block);
    int contributing = 0;
    for (int i = 1; i <= 200; ++i) {
        const Block_Point& b = Block_Points[std::size_t(i - 1)];
        if (b.deriv.size() != std::size_t(Npar)) {
            ADD_FAILURE() << "point " << i << " not computed";
            continue;
        }
        Set_Point_Window(Refinement_Model::Process_Job, 1, 1, reflections);
        Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        const float& yc = Pattern_Point_Arrays.YC(i - 1, 0);
        EXPECT_EQ(0, std::memcmp(&b.yc, &yc, sizeof(float))) << "YC of point " << i << ": " << b.yc << " " << yc;
        EXPECT_EQ(0, std::memcmp(b.deriv.data(), Parameter_Arrays.DERIV.data(), Npar * sizeof(float)))
            << "derivatives of point " << i;
        contributing += yc > 0.0f;
    }
    return contributing;
}

// In a block pass the pseudo-Voigt reflections come from the window kernel over the block's
// points, and every profile reads its reflections' position sines and cosines (and profile 7
// its width and mixing derivatives) from the block's slots: every point's YC and derivatives
// are the bits the point routine gives on its own; the axial-divergence profiles (7 and 12)
// likewise from the library's window entry. Overlapping reflections: asymmetric, mixed, a
// narrow pure Gaussian whose tails pass through the subnormal range within the window, and two
// reflections of the two phases at one angle whose axial geometries are within the geometry
// cache's tolerance of each other (S_L 5e-7 apart), so that the cache's answer depends on the
// order in which the reflections are first met.
TEST_F(CW_Point, BlockPassIsThePointRoutineBitForBit) {
    P().AsyLim = 80.0f;
    Slot(1, 14) = 0.05f;
    Slot(1, 35) = -0.03f;
    Slot(1, 36) = 0.02f;
    Slot(1, 37) = 0.01f;
    Slot(1, 17) = 0.4f;
    Slot(1, 15) = 0.003f;
    Slot(1, 33) = 0.2f;
    Slot(2, 17) = 0.0f;  // phase 2: pure Gaussian under profile 5
    Slot(1, 41) = 0.02f;  // axial S_L and D_L of profiles 7 and 12
    Slot(1, 42) = 0.01f;
    Slot(2, 41) = 0.02f + 5.0e-7f;
    Slot(2, 42) = 0.01f;
    P().Pattern_Value[0] = 0.013f;
    P().Pattern_Value[1] = 0.004f;  // displacement terms: the position's sines and cosines
    P().Pattern_Value[2] = -0.002f;
    const int numbers[] = {1, 3, 6, 14, 15, 17, 33, 34, 35, 95, 41, 42};
    for (int j = 0; j < int(std::size(numbers)); ++j) {
        Number(1, numbers[j]) = j + 1;
        Number(2, numbers[j]) = j + 1;
    }
    struct Peak {
        int phase;
        double two_theta, hg2, hl;
    };
    const Peak peaks[] = {{1, 38.9, 0.01, 0.02},
                          {2, 39.4, 0.0009, 0.01},
                          {1, 40.1, 0.02, 0.05},
                          {2, 40.35, 0.0016, 0.0},
                          {1, 41.3, 0.04, 0.08},
                          {1, 39.4, 0.0009, 0.01}};
    constexpr int reflections = int(std::size(peaks));
    const int maxreflx = Refinement_Limits.MaxREFLX;
    for (int i = 0; i < 200; ++i) Pattern_Point_Arrays.KR(i, 0) = 1 + reflections * maxreflx;
    for (const int profile : {5, 7, 12}) {
        SCOPED_TRACE(profile);
        P().Npr = profile;
        PP(1).Npr = profile;
        PP(2).Npr = profile;
        for (int k = 1; k <= reflections; ++k) {
            Reflection r;
            r.k = k;
            r.phase = peaks[k - 1].phase;
            r.two_theta = peaks[k - 1].two_theta;
            r.hg2 = peaks[k - 1].hg2;
            r.hl = peaks[k - 1].hl;
            r.ff = 100.0 + 10.0 * k;
            r.Write(profile);
            for (int j = 1; j <= int(std::size(numbers)); ++j) Dersto(r.Slot(), j) = float(0.5 + 0.1 * j + 0.01 * k);
        }
        EXPECT_GT(Block_Pass_Against_The_Point_Routine(reflections), 150);
    }
}

// The parameter numbers of the profile-7 phase of the block-pass tests, in the order of their
// derivative columns.
const int Seven_Numbers[] = {1, 3, 6, 14, 15, 16, 18, 33, 35, 41, 42, 51, 95};

// Phase 1 under profile 7 with axial divergence, its widths, asymmetry and axial lengths and the
// parameter numbers above; phase 2 contributes nothing.
void Profile_Seven_Phase() {
    CW_Point::P().AsyLim = 80.0f;
    CW_Point::P().Npr = 7;
    CW_Point::Slot(1, 14) = 0.05f;
    CW_Point::Slot(1, 35) = -0.03f;
    CW_Point::Slot(1, 15) = 0.01f;
    CW_Point::Slot(1, 16) = 0.005f;
    CW_Point::Slot(1, 33) = 0.2f;
    CW_Point::Slot(1, 41) = 0.02f;
    CW_Point::Slot(1, 42) = 0.01f;
    CW_Point::PP(1).Npr = 7;
    CW_Point::PP(2).Contribution = 0;
    for (int j = 0; j < int(std::size(Seven_Numbers)); ++j) CW_Point::Number(1, Seven_Numbers[j]) = j + 1;
}

// Profile 7 in a block pass keeps each reflection's point terms over its window's points. Two
// passes over the same block, the reflections changed in between (intensities, widths and their
// stored derivative rows): each pass gives every point's YC and derivatives as the point routine
// does on its own, with the stored rows read and roles (strain, Y, size, the cell) the other
// test leaves out, so that no term kept from the first pass reaches the second (a narrow
// reflection's terms over all its points are kept by the first pass and still in its slot).
TEST_F(CW_Point, ProfileSevenBlockPassFormsItsKeptTermsAgainInTheNextPass) {
    Profile_Seven_Phase();
    Slot(1, 36) = 0.02f;
    Slot(1, 37) = 0.01f;
    constexpr int reflections = 5;
    const int maxreflx = Refinement_Limits.MaxREFLX;
    for (int i = 0; i < 200; ++i) Pattern_Point_Arrays.KR(i, 0) = 1 + reflections * maxreflx;
    std::vector<float> first_pass;
    for (const double change : {1.0, 0.8}) {
        SCOPED_TRACE(change);
        for (int k = 1; k <= reflections; ++k) {
            Reflection r;
            r.k = k;
            r.two_theta = 38.6 + 0.65 * k;
            // the first so narrow that its reach fits in one run of kept terms
            r.hg2 = k == 1 ? 0.0004 * change : 0.01 * change * k;
            r.hl = k == 1 ? 0.004 * change : 0.03 * change;
            r.ff = 100.0 * change + 10.0 * k;
            r.Write(7);
            for (int j = 1; j <= int(std::size(Seven_Numbers)); ++j)
                Dersto(r.Slot(), j) = float(change * (0.5 + 0.1 * j + 0.01 * k));
            Refinement_Cycle::Store_Reflection_Row(Refinement_Model::Process_Job, 1, k, 1, r.Slot(), 0);
        }
        EXPECT_GT(Block_Pass_Against_The_Point_Routine(reflections), 100);
        if (first_pass.empty()) {
            for (const Block_Point& b : Block_Points) first_pass.push_back(b.yc);
        } else {
            int changed = 0;
            for (int i = 0; i < 200; ++i) changed += Block_Points[std::size_t(i)].yc != first_pass[std::size_t(i)];
            EXPECT_GT(changed, 100);
        }
    }
}

// The reflections of the next test, written as its reflection routine prepares them: reflection
// k of profile 7 and its DERSTO row, stored unless it is `Unstored_Reflection`. Parameters 1
// (the scale) and 15 to 20 carry no role: a row holds two runs of them.
int Unstored_Reflection = 0;
double Reflection_Spacing = 0.25;  // degrees between consecutive reflections

void Reflection_Of_Profile_Seven(Refinement_Job& job, int k, int, int&, int&) {
    Reflection r;
    r.k = k;
    r.two_theta = 38.5 + Reflection_Spacing * k;
    r.hg2 = 0.002 * (1 + k % 4);
    r.hl = 0.03;
    r.ff = 100.0 + 10.0 * k;
    r.Write(7);
    for (int j = 1; j <= Npar; ++j) Parameter_Arrays.DERSTO(r.Slot() - 1, j - 1) = 0.0f;
    for (int j = 1; j <= int(std::size(Seven_Numbers)); ++j)
        Parameter_Arrays.DERSTO(r.Slot() - 1, j - 1) = float(0.5 + 0.1 * j + 0.01 * k);
    for (int j = 15; j <= 20; ++j) Parameter_Arrays.DERSTO(r.Slot() - 1, j - 1) = float(0.3 - 0.02 * j + 0.01 * k);
    Parameter_Arrays.DERSTO(r.Slot() - 1, 0) = float(2.0 + 0.1 * k);
    if (k != Unstored_Reflection) Refinement_Cycle::Store_Reflection_Row(job, 1, k, 1, r.Slot(), 0);
}

// Profile 7's block pass forms the points' rows from the reflections' stored rows a few points
// at a time, adding each reflection's terms to all of them at once. The normal equations it
// adds point after point must be those of the point routine run point after point outside a
// block, bit for bit, for any thread count: with every reflection's row stored; with one
// reflection whose row is not (its points write their rows directly, after the terms kept
// for the reflections before it); with background terms on a parameter a reflection also
// moves and two background places sharing one parameter (added after the reflections' terms);
// with points of no weight between the others (not recorded, their terms dropped); and with
// more reflections in the block than the overlap ring holds, so that the block prepares them
// as its points come and a slot's stored row is replaced while the block's points are formed;
// and with reflections spread over the whole pattern, the last past its last point, so that
// its window and its kept run end at the block's end and runs start and end inside tiles.
TEST_F(CW_Point, ProfileSevenBlockSumsAreThePointPassBitForBit) {
    Profile_Seven_Phase();
    P().Nba = 0;
    P().Background_Recomputed = true;
    P().Bkpos = 40.0f;
    const int maxreflx = Refinement_Limits.MaxREFLX;
    struct Case {
        const char* name;
        int reflections;
        double spacing;     // between consecutive reflections, degrees
        int unstored;       // the reflection whose row is not stored (0: none)
        bool background;    // background terms on parameters 2 and 24
        bool weightless;    // every seventh point without weight
    };
    const Case cases[] = {{"stored rows", 7, 0.25, 0, false, false},
                          {"one reflection without a stored row", 7, 0.25, 4, false, false},
                          {"background after the reflections", 7, 0.25, 0, true, false},
                          {"points of no weight", 7, 0.25, 4, true, true},
                          {"more reflections than the ring holds", 14, 0.04, 0, true, false},
                          {"the last reflection's window cut at the block's end", 7, 0.5, 0, true, false}};
    const std::size_t matrix = Parameter_Arrays.RJAC.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // each point's window: the reflections within 4.3 spacings of it (at most 9, fewer than
        // the ring's 10 slots; a reflection 0.04 degrees from the next is replaced in its slot
        // a few points after its last point)
        Reflection_Spacing = c.spacing;
        for (int i = 0; i < 200; ++i) {
            const double u = (Pattern_Point_Arrays.TXV(i, 0) - 38.5) / c.spacing;
            const int first = std::clamp(int(std::ceil(u - 4.3)), 1, c.reflections);
            const int last = std::clamp(int(std::floor(u + 4.3)), 1, c.reflections);
            Pattern_Point_Arrays.KR(i, 0) = first + last * maxreflx;
            Pattern_Point_Arrays.VAR(i, 0) = c.weightless && i % 7 == 3 ? 0.0f : 1000.0f + float(i);
        }
        P().Pattern_Param_Number[13] = c.background ? 24 : 0;  // B_1 and B_2 share a number
        P().Pattern_Param_Number[14] = c.background ? 24 : 0;
        P().Pattern_Param_Number[15] = c.background ? 2 : 0;   // B_3 on a reflection's parameter
        Unstored_Reflection = c.unstored;
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
        Refinement_Cycle::Clear_Reflection_Rows(Refinement_Model::Process_Job);
        int neg_g = 0, neg_l = 0;
        Refinement_Cycle::Run_Point_Pass(Refinement_Model::Process_Job, 1, neg_g, neg_l, Reflection_Of_Profile_Seven,
                                         Calc_Point_Profile_CW);
        const std::vector<float> vx(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end());
        const std::vector<float> rjac(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end());
        EXPECT_NE(vx[19], 0.0f);
        EXPECT_NE(vx[12], 0.0f);
        EXPECT_EQ(vx[23] != 0.0f, c.background);
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
            std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
            Refinement_Cycle::Clear_Reflection_Rows(Refinement_Model::Process_Job);
            Refinement_Cycle::Run_Point_Blocks(Refinement_Model::Process_Job, 1, threads, neg_g, neg_l,
                                               Reflection_Of_Profile_Seven, Calc_Point_Profile_CW,
                                               Refinement_Cycle::Point_Sums::Point_Order_Column_Weighted);
            EXPECT_EQ(0, std::memcmp(vx.data(), Parameter_Arrays.VX.data(), vx.size() * sizeof(float)));
            EXPECT_EQ(0, std::memcmp(rjac.data(), Parameter_Arrays.RJAC.data(), matrix * sizeof(float)));
        }
    }
}

// --- three-peak derivatives ---------------------------------------------------------------------

TEST(Three_Peak_Derivatives, AreDerivativesOfTheThreePeakSum) {
    Refinement_Cycle::Profile_Work_State s;
    s.H = 0.3f;
    s.Eta = 0.4f;
    s.W_Left = 0.2f;
    s.W_Right = 0.15f;
    s.Offset = 0.1f;
    auto sum = [](double eta, double wl, double wr, double off, double delta, double H) {
        const double b = delta / H, c = b + off / H, f = b - off / H;
        return wl * PV(eta, c * c) + (1 - wl - wr) * PV(eta, b * b) + wr * PV(eta, f * f);
    };
    for (double delta : {-0.5, -0.2, -0.05, 0.0, 0.07, 0.25, 0.6}) {
        s.Delta = float(delta);
        const double e = s.Eta, wl = s.W_Left, wr = s.W_Right, o = s.Offset, H = s.H, h = 1.0e-5;
        const std::array<double, 4> numeric = {
            (sum(e + h, wl, wr, o, delta, H) - sum(e - h, wl, wr, o, delta, H)) / (2 * h),
            (sum(e, wl + h, wr, o, delta, H) - sum(e, wl - h, wr, o, delta, H)) / (2 * h),
            (sum(e, wl, wr + h, o, delta, H) - sum(e, wl, wr - h, o, delta, H)) / (2 * h),
            (sum(e, wl, wr, o + h, delta, H) - sum(e, wl, wr, o - h, delta, H)) / (2 * h)};
        for (int mode = 1; mode <= 4; ++mode) {
            float d = -99.0f;
            Refinement_Cycle::Three_Peak_Derivatives(1, mode, s, d);
            EXPECT_NEAR(d, numeric[std::size_t(mode - 1)], 1.0e-4 * std::max(1.0, std::fabs(numeric[std::size_t(mode - 1)])))
                << "mode " << mode << " delta " << delta;
        }
        float d = -99.0f;
        Refinement_Cycle::Three_Peak_Derivatives(1, 5, s, d);
        EXPECT_EQ(d, -99.0f);
    }
}

}  // namespace
