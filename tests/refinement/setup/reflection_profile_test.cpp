// Reflection positions against Bragg's law from the cell metric, and peak widths against the
// width formulas of each kind of pattern, computed here in double precision.
#include "refinement/setup/reflection_profile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/lorentz_factor.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using Reflection = std::array<float, 3>;

constexpr double Pi = 3.14159265358979323846;
constexpr double Rad = Pi / 180.0;
constexpr int Rows = 12;

Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }
Phase_Pattern_Record& Slots(int phase = 1) { return Pattern().Phase[std::size_t(phase - 1)]; }
float& Slot(int s, int phase = 1) { return Slots(phase).Profile_Value[std::size_t(s - 1)]; }

template <class T>
void Shape(Model_Array<T>& a, int inner) {
    a.assign(std::size_t(Rows * inner), T{});
    a.Rows = Rows;
    a.Inner = inner;
    a.Columns = 1;
    a.Allocated = true;
}

float REFS(int n, int j) { return Reflection_Arrays.REFS(n - 1, j - 1, 0); }
float HALFG(int n) { return Reflection_Arrays.HALFG(n - 1, 0); }
float HALFL(int n) { return Reflection_Arrays.HALFL(n - 1, 0); }
float GAM(int n) { return Reflection_Arrays.GAM(n - 1, 0); }

// The metric slots A..F of a cell from its direct parameters, through the reciprocal cell.
void Set_Cell(double a, double b, double c, double al, double be, double ga, int phase = 1) {
    const double ca = std::cos(al * Rad), cb = std::cos(be * Rad), cg = std::cos(ga * Rad);
    const double sa = std::sin(al * Rad), sb = std::sin(be * Rad), sg = std::sin(ga * Rad);
    const double v = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double as = b * c * sa / v, bs = a * c * sb / v, cs = a * b * sg / v;
    const double cas = (cb * cg - ca) / (sb * sg), cbs = (ca * cg - cb) / (sa * sg), cgs = (ca * cb - cg) / (sa * sb);
    Slot(6, phase) = float(as * as);
    Slot(7, phase) = float(bs * bs);
    Slot(8, phase) = float(cs * cs);
    Slot(9, phase) = float(2 * bs * cs * cas);
    Slot(10, phase) = float(2 * as * cs * cbs);
    Slot(11, phase) = float(2 * as * bs * cgs);
    Slots(phase).Direct_Cell = {float(a), float(b), float(c), float(al), float(be), float(ga)};
}

// d of a monoclinic cell (unique axis b) by the textbook closed form.
double Monoclinic_D(double a, double b, double c, double beta, const Reflection& h) {
    const double sb = std::sin(beta * Rad), cb = std::cos(beta * Rad);
    const double inv = (h[0] * h[0] / (a * a) + h[1] * h[1] * sb * sb / (b * b) + h[2] * h[2] / (c * c) -
                        2 * h[0] * h[2] * cb / (a * c)) /
                       (sb * sb);
    return 1.0 / std::sqrt(inv);
}

// sin(theta)/lambda of v from the metric slots (as the reflection builders compute it).
float S_Of(const Reflection& v, int phase = 1) {
    const double q = Slot(6, phase) * v[0] * v[0] + Slot(7, phase) * v[1] * v[1] + Slot(8, phase) * v[2] * v[2] +
                     Slot(9, phase) * v[1] * v[2] + Slot(10, phase) * v[0] * v[2] + Slot(11, phase) * v[0] * v[1];
    return float(0.5 * std::sqrt(q));
}

// Total width and mixing of the pseudo-Voigt from its Gaussian and Lorentzian widths.
void Tch(double hg, double hl, double& h, double& eta) {
    h = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                     4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                 0.2);
    const double q = hl / h;
    eta = 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
}

class ReflectionProfile : public ::testing::Test {
protected:
    void SetUp() override {
        Pattern() = Pattern_Record{};
        Phase[0] = Phase_Record{};
        Phase[1] = Phase_Record{};
        Job.NPATT = 1;
        Job.Nph = 2;
        Refinement_Limits.MaxREFLX = Rows;
        auto& r = Reflection_Arrays;
        Shape(r.REFS, 6);
        for (Model_Array<float>* a : {&r.HALFG, &r.HALFL, &r.GAM, &r.GGI, &r.CCI, &r.ALFI, &r.BETI, &r.SL_I, &r.DL_I})
            Shape(*a, 1);
        Pattern().Lambda1 = 1.5406f;
        Pattern().Lambda2 = 1.5444f;
        Pattern().Job = 1;
        Slots().Npr = 5;
        Set_Cell(4.0, 4.0, 4.0, 90, 90, 90);
    }

    // Both halves for reflection slot n.
    static Reflection_Position Run(const Reflection& v, int n, int w = 1,
                                   Reflection_Profile_Caller caller = Reflection_Profile_Caller::Generator,
                                   float moment = 1.0f) {
        const float s = S_Of(v);
        const Reflection_Position pos = Set_Reflection_Profile_Position(Process_Job, 1, 1, w, v, s, n - 1);
        if (!pos.Dropped) Set_Reflection_Profile_Widths(Process_Job, 1, 1, w, v, s, n, moment, caller, pos);
        return pos;
    }
};

// Cubic and monoclinic 2theta positions against Bragg's law with d from the cell, with the
// zero and both displacement terms in the full position.
TEST_F(ReflectionProfile, TwoThetaPositionsFollowBraggsLaw) {
    const double lambda = 1.5406;
    Pattern().Pattern_Value[0] = 0.03f;   // Zero
    Pattern().Pattern_Value[1] = -0.05f;  // SyCos
    Pattern().Pattern_Value[2] = 0.02f;   // SySin
    const Reflection cubic[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {3, 2, 1}, {4, 2, 2}};
    for (const auto& h : cubic) {
        const double d = 4.0 / std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        const double tt = 2 * std::asin(lambda / (2 * d)) / Rad;
        const Reflection_Position pos = Run(h, 1);
        ASSERT_FALSE(pos.Dropped);
        EXPECT_NEAR(pos.p, tt, 2e-4) << h[0] << h[1] << h[2];
        const double th = tt / 2 * Rad;
        EXPECT_NEAR(pos.x, 0.03 + 0.02 * std::sin(2 * th) - 0.05 * std::cos(th) + tt, 2e-4);
        EXPECT_NEAR(REFS(1, 2), tt, 2e-4);
        EXPECT_NEAR(REFS(1, 4), d, 1e-5 * d);  // d, not sin^2(theta)
    }
    // Debye-Scherrer geometry: the cosine term goes with cos(2 theta).
    Pattern().Job_Ilo_Switch = true;
    const Reflection_Position pos = Run({1, 1, 1}, 1);
    const double th = std::asin(lambda * std::sqrt(3.0) / 8.0);
    EXPECT_NEAR(pos.x, 0.03 + 0.02 * std::sin(2 * th) - 0.05 * std::cos(2 * th) + 2 * th / Rad, 2e-4);
    Pattern().Job_Ilo_Switch = false;

    const double a = 5.1, b = 6.3, c = 7.2, beta = 104.5;
    Set_Cell(a, b, c, 90, beta, 90);
    const Reflection mono[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {2, 1, -3}, {-2, 3, 1}};
    for (const auto& h : mono) {
        const double d = Monoclinic_D(a, b, c, beta, h);
        const double tt = 2 * std::asin(lambda / (2 * d)) / Rad;
        const Reflection_Position pos = Run(h, 2);
        EXPECT_NEAR(pos.p, tt, 2e-4) << h[0] << h[1] << h[2];
        EXPECT_NEAR(REFS(2, 4), d, 2e-5 * d);
    }
}

// Beyond 180 degrees, and at a vanishing angle, a component is dropped before it is counted;
// nothing of the slot is written.
TEST_F(ReflectionProfile, ComponentsOutsideTheAngleRangeAreDropped) {
    Reflection_Arrays.REFS(0, 1, 0) = -7.0f;
    EXPECT_TRUE(Run({6, 0, 0}, 1).Dropped);  // lambda / (2d) > 1
    EXPECT_EQ(REFS(1, 2), -7.0f);
    EXPECT_TRUE(Run({0, 0, 0}, 1).Dropped);
    Pattern().Lambda1 = 1.0e-6f;  // sin^2(theta) below 1e-10
    EXPECT_TRUE(Run({1, 0, 0}, 1).Dropped);
    // Without a scattering vector no kind of pattern has a position (d would be infinite).
    for (int uni : {1, 2, 3, 4}) {
        Pattern().Uni = uni;
        EXPECT_TRUE(Run({0, 0, 0}, 1).Dropped) << uni;
    }
    EXPECT_EQ(REFS(1, 2), -7.0f);
}

// The second component: lambda2 for the position, the second U, V, W for the width.
TEST_F(ReflectionProfile, SecondWavelengthComponent) {
    Pattern().Lambda2_UVW = 1;
    Slot(3) = 0.02f, Slot(4) = -0.01f, Slot(5) = 0.01f;
    Slot(43) = 0.05f, Slot(44) = -0.02f, Slot(45) = 0.03f;
    Slot(34) = 0.001f;  // GauSiz
    const Reflection h{2, 2, 0};
    const double d = 4.0 / std::sqrt(8.0);
    for (int w : {1, 2}) {
        const double lambda = w == 1 ? 1.5406 : 1.5444;
        const double th = std::asin(lambda / (2 * d));
        const double t = std::tan(th), c = std::cos(th);
        const double U = w == 1 ? 0.02 : 0.05, V = w == 1 ? -0.01 : -0.02, W = w == 1 ? 0.01 : 0.03;
        const Reflection_Position pos = Run(h, 3, w);
        EXPECT_NEAR(pos.p, 2 * th / Rad, 2e-4);
        EXPECT_NEAR(REFS(3, 1), std::sqrt(U * t * t + V * t + W + 0.001 / (c * c)), 1e-5) << w;
    }
    // Without the second set both components use the first.
    Pattern().Lambda2_UVW = 0;
    Run(h, 3, 2);
    const double th = std::asin(1.5444 / (2 * d)), t = std::tan(th), c = std::cos(th);
    EXPECT_NEAR(REFS(3, 1), std::sqrt(0.02 * t * t - 0.01 * t + 0.01 + 0.001 / (c * c)), 1e-5);
}

// The pseudo-Voigt from Gaussian and Lorentzian widths, with strain and size terms and the
// resolution file's contributions; Xi sends the strain to one width or the other.
TEST_F(ReflectionProfile, PseudoVoigtWidthsOnTwoTheta) {
    Slots().Npr = 7;
    Phase[0].Str = 2;  // strain and size from the cell-like coefficients
    for (int s = 18; s <= 23; ++s) Slot(s) = 0.5f + 0.1f * float(s - 18);
    for (int s = 51; s <= 56; ++s) Slot(s) = 0.02f + 0.01f * float(s - 51);
    Slot(3) = 0.01f, Slot(4) = -0.005f, Slot(5) = 0.004f, Slot(15) = 0.03f, Slot(16) = 0.02f, Slot(34) = 0.002f;
    Pattern().Res = 1;
    Pattern().Resolution.U_inst[0] = 0.004f, Pattern().Resolution.W_inst[0] = 0.001f;
    Pattern().Resolution.X_inst[0] = 0.01f, Pattern().Resolution.Y_inst[0] = 0.005f;
    const Reflection h{3, 1, 0};
    const float s = S_Of(h);
    const auto form = Refinement_Broadening::Quadratic_Form{
        {{Slot(6), Slot(11), Slot(10)}, {0, Slot(7), Slot(9)}, {0, 0, Slot(8)}}};
    float S = 0, Z = 0;
    Refinement_Broadening::STRAIN(Process_Job, 1, 4, h[0], h[1], h[2], 1, S, 4 * s * s, form);
    Refinement_Broadening::Size_Broadening_Harmonics(Process_Job, 1, 4, 1, h[0], h[1], h[2], 1, Z, 4 * s * s, form);
    ASSERT_GT(S, 0.0f);
    ASSERT_GT(Z, 0.0f);
    const double th = std::asin(1.5406 * s), t = std::tan(th), c = std::cos(th);
    const double ggi = 0.004 * t * t + 0.001, cci = 0.01 * t + 0.005 / c;
    struct Case {
        float xi;
        Reflection_Profile_Caller caller;
    } cases[] = {{0.0f, Reflection_Profile_Caller::Generator},
                 {1.0f, Reflection_Profile_Caller::Generator},
                 {0.4f, Reflection_Profile_Caller::Generator},
                 {0.4f, Reflection_Profile_Caller::Reflection_List}};
    for (const Case& k : cases) {
        Slot(33) = k.xi;
        Run(h, 4, 1, k.caller, 2.0f);
        const bool list = k.caller == Reflection_Profile_Caller::Reflection_List;
        const double gs = list ? S : (1 - k.xi) * (1 - k.xi) * S;
        const double ls = list ? 0.0 : k.xi * std::sqrt(S);
        const double hg = std::sqrt((0.01 + gs) * t * t - 0.005 * t + 0.004 + 0.002 / (c * c) + ggi);
        const double hl = (0.03 + ls) * t + (0.02 + Z) / c + cci;
        double H = 0, eta = 0;
        Tch(hg, hl, H, eta);
        EXPECT_NEAR(HALFG(4), hg, 1e-5 * hg) << k.xi << list;
        EXPECT_NEAR(HALFL(4), hl, 1e-5 * hl) << k.xi << list;
        EXPECT_NEAR(REFS(4, 1), H, 2e-5 * H);
        EXPECT_NEAR(GAM(4), eta, 2e-5);
        EXPECT_NEAR(Reflection_Arrays.GGI(3, 0), ggi, 1e-6);
        // The fixed factor: the reflection's LP times the caller's moment factor.
        const float lp = Lorentz_Polarization_Absorption_Factor(Process_Job, 1, 1, float(std::sin(th) * std::sin(th)),
                                                                float(std::sin(th)), float(c), REFS(4, 2), 1);
        EXPECT_NEAR(REFS(4, 3), 2.0f * lp, 1e-5f * lp);
    }
}

// A negative sum under a square root gives a width of 0.
TEST_F(ReflectionProfile, NegativeWidthSumsGiveZero) {
    Slot(3) = -1.0f, Slot(4) = -1.0f, Slot(5) = -1.0f;
    Run({1, 1, 1}, 5);
    EXPECT_EQ(REFS(5, 1), 0.0f);
    Slots().Npr = 7;
    Run({1, 1, 1}, 5);
    EXPECT_EQ(HALFG(5), 0.0f);
    EXPECT_TRUE(std::isfinite(REFS(5, 1)));
}

// The split pseudo-Voigt: left Par term up to 90 degrees, right one above.
TEST_F(ReflectionProfile, SplitPseudoVoigtSides) {
    Slots().Npr = 11;
    Slot(3) = 0.02f, Slot(4) = -0.01f, Slot(5) = 0.02f;
    Slot(46) = 0.03f, Slot(47) = -0.01f, Slot(48) = 0.03f;
    Slot(41) = 0.001f, Slot(42) = 0.002f;
    Slot(34) = 0.001f;
    for (const Reflection& h : {Reflection{1, 1, 1}, Reflection{3, 3, 1}}) {
        const double th = std::asin(1.5406 * S_Of(h)), t = std::tan(th), c = std::cos(th);
        const bool low = 2 * th / Rad <= 90;
        for (auto caller : {Reflection_Profile_Caller::Generator, Reflection_Profile_Caller::Reflection_List}) {
            const bool list = caller == Reflection_Profile_Caller::Reflection_List;
            Run(h, 6, 1, caller);
            const double left = 0.02 * t * t - 0.01 * t + 0.02 + 0.001 / (c * c) + (low ? 0.001 / (t * t) : 0.0);
            const double right = 0.03 * t * t - 0.01 * t + 0.03 + (list ? 0.0 : 0.001 / (c * c)) +
                                 (low ? 0.0 : 0.002 / (t * t));
            EXPECT_NEAR(REFS(6, 1), std::sqrt(left), 1e-5) << 2 * th / Rad;
            EXPECT_NEAR(HALFL(6), std::sqrt(right), 1e-5) << 2 * th / Rad << list;
        }
    }
}

// Time of flight: the position law, the Gaussian variance and Lorentzian width, and the
// decay constants of profiles 9 and 13.
TEST_F(ReflectionProfile, TimeOfFlightWidthsAndDecay) {
    Pattern().Uni = 1;
    Pattern().Pattern_Value[0] = 5.0f;     // Zero
    Pattern().Pattern_Value[1] = 7000.0f;  // Dtt1
    Pattern().Pattern_Value[2] = -2.0f;    // Dtt2
    Pattern().Dtt1_i = 10.0f;
    Pattern().Pattern_Value[8] = 1.8f;     // 2 sin(theta_bank)
    Slots().Npr = 9;
    Slot(3) = 1.0f, Slot(4) = 20.0f, Slot(5) = 3.0f;                    // Sig-2, Sig-1, Sig-0
    Slot(46) = 0.5f, Slot(47) = 2.0f, Slot(48) = 0.1f, Slot(49) = 0.3f;  // Gam-2, Gam-1, Gam-0, LStr
    Slot(34) = 0.2f;                                                     // GauSiz
    Slot(14) = 0.05f, Slot(35) = 0.03f, Slot(36) = 0.4f, Slot(37) = 0.002f;  // alph0 beta0 alph1 beta1
    Pattern().Resolution.Sig0_i = 1.0f;
    Pattern().Resolution.Alpha0_i = 0.01f;
    const Reflection h{1, 1, 0};
    const double d = 4.0 / std::sqrt(2.0);
    const double dtt1 = 7010.0;
    for (int pattern_npr : {9, 13, 5}) {
        Pattern().Npr = pattern_npr;
        Reflection_Arrays.REFS(6, 4, 0) = -1.0f;
        Reflection_Arrays.REFS(6, 5, 0) = -1.0f;
        const Reflection_Position pos = Run(h, 7);
        EXPECT_NEAR(pos.p, dtt1 * d, 1e-2);
        EXPECT_NEAR(pos.x, 5.0 - 2.0 * d * d + dtt1 * d, 1e-2);
        EXPECT_NEAR(REFS(7, 4), d, 1e-5);
        const double sigma2 = 3.0 + 1.0 + ((1.0 + 0.2) * d * d + 20.0) * d * d;
        const double hg = std::sqrt(5.5451775 * sigma2);
        const double hl = 0.1 + (2.0 + 0.3) * d + 0.5 * d * d;
        double H = 0, eta = 0;
        Tch(hg, hl, H, eta);
        EXPECT_NEAR(HALFG(7), sigma2, 1e-5 * sigma2);
        EXPECT_NEAR(HALFL(7), hl, 1e-5 * hl);
        EXPECT_NEAR(REFS(7, 1), H, 1e-5 * H);
        if (pattern_npr == 9) {
            EXPECT_NEAR(REFS(7, 5), 0.06 + 0.4 / d, 1e-6);
            EXPECT_NEAR(REFS(7, 6), 0.03 + 0.002 / std::pow(d, 4), 1e-6);
        } else if (pattern_npr == 13) {
            EXPECT_NEAR(REFS(7, 5), 1.0 / (0.06 + 0.4 * 1.8 * d), 1e-5);
            EXPECT_NEAR(REFS(7, 6), 1.0 / 0.03, 1e-3);
        } else {
            EXPECT_EQ(REFS(7, 5), -1.0f);  // other profiles leave the decay constants alone
            EXPECT_EQ(REFS(7, 6), -1.0f);
        }
        EXPECT_NEAR(REFS(7, 3), 0.5 * 1.8 * std::pow(d, 4), 1e-4);  // the time-of-flight Lorentz factor
    }
    // Below profile 8 the decay coefficients count as 0; no division by a zero sum.
    Slots().Npr = 5;
    Pattern().Npr = 13;
    Run(h, 7);
    EXPECT_TRUE(std::isfinite(REFS(7, 5)) && std::isfinite(REFS(7, 6)));
    // Profile 7 writes zero decay constants.
    Slots().Npr = 7;
    Run(h, 7);
    EXPECT_EQ(REFS(7, 5), 0.0f);
    EXPECT_EQ(REFS(7, 6), 0.0f);
}

// Profile 10: at 1/d = x-cross the position lies halfway between the epithermal and the
// thermal conversion laws; the decay constants follow the same crossover.
TEST_F(ReflectionProfile, TimeOfFlightCrossover) {
    Pattern().Uni = 1;
    Pattern().Npr = 10;
    Slots().Npr = 10;
    Set_Cell(2.0, 2.0, 2.0, 90, 90, 90);
    const Reflection h{1, 0, 0};  // d = 2, 1/d = 0.5
    auto& v = Pattern().Pattern_Value;
    v[0] = 3.0f, v[1] = 6000.0f, v[3] = 8.0f, v[4] = 5900.0f, v[5] = 40.0f, v[6] = 0.5f, v[7] = 12.0f;
    Slot(14) = 0.1f, Slot(36) = 0.2f, Slot(60) = 0.3f, Slot(62) = 0.05f;
    Slot(35) = 0.02f, Slot(37) = 0.01f, Slot(61) = 0.04f, Slot(63) = 0.02f;
    const Reflection_Position pos = Run(h, 8);
    EXPECT_NEAR(pos.ne, 0.5f, 1e-6f);
    const double epi = 3.0 + 6000.0 * 2, thermal = 8.0 + 5900.0 * 2 - 40.0 / 2;
    EXPECT_NEAR(pos.p, 0.5 * (epi + thermal), 1e-2);
    EXPECT_NEAR(pos.x, pos.p, 1e-3);
    EXPECT_NEAR(REFS(8, 5), 1.0 / (0.5 * (0.1 + 0.2 * 2) + 0.5 * (0.3 - 0.05 / 2)), 1e-5);
    EXPECT_NEAR(REFS(8, 6), 1.0 / (0.5 * (0.02 + 0.01 * 2) + 0.5 * (0.04 - 0.02 / 2)), 1e-4);
}

// Energy-dispersive, Q and S patterns.
TEST_F(ReflectionProfile, EnergyQAndSPatterns) {
    Slot(3) = 1.0e-6f, Slot(4) = 1.0e-4f, Slot(5) = 0.01f, Slot(15) = 0.002f, Slot(16) = 0.03f, Slot(34) = 0.001f;
    const Reflection h{2, 1, 1};
    const double d = 4.0 / std::sqrt(6.0), two_s = 1.0 / d;
    Pattern().Uni = 2;
    Pattern().Pattern_Value[1] = 60.0f;  // StE1
    Pattern().Pattern_Value[2] = 0.5f;   // StE2
    const Reflection_Position pos = Run(h, 9);
    const double p = 60.0 * two_s;
    EXPECT_NEAR(pos.p, p, 1e-4);
    EXPECT_NEAR(pos.x, 0.5 * two_s * two_s + p, 1e-4);
    EXPECT_NEAR(REFS(9, 1), std::sqrt(0.001 + 0.01 + (1e-4 + 1e-6 * p) * p), 1e-6);
    EXPECT_NEAR(REFS(9, 3), d * d, 1e-5);
    Slots().Npr = 7;
    Run(h, 9);
    const double hg = std::sqrt(0.01 + 0.001 + (1e-4 + 1e-6 * p) * p), hl = 0.03 + 0.002 * p;
    EXPECT_NEAR(HALFG(9), hg, 1e-6);
    EXPECT_NEAR(HALFL(9), hl, 1e-6);
    Slots().Npr = 5;
    for (int uni : {3, 4}) {
        Pattern().Uni = uni;
        const Reflection_Position q = Run(h, 10);
        const double f = uni == 3 ? 2 * Pi : 1.0;
        EXPECT_NEAR(q.p, f * two_s, 1e-5);
        EXPECT_NEAR(REFS(10, 1), std::fabs(f * (0.001 + 0.01 + (1e-4 + 0.0 + 1e-6 * two_s) * two_s)), 1e-6);
        EXPECT_NEAR(REFS(10, 4), d, 1e-6);
        EXPECT_TRUE(std::isfinite(REFS(10, 3)));
    }
    Pattern().Lambda1 = 0.0f;  // no wavelength: no angle, no factor
    Run(h, 10);
    EXPECT_EQ(REFS(10, 3), 1.0f);
}

// A layered phase: broadening of the reflections off the stacking axis, and the order as the
// intensity factor of the reflections along it that the order divides.
TEST_F(ReflectionProfile, LayeredPhase) {
    Phase[0].Layer_Axis = 3;
    Phase[0].Layer_Order = 4;
    Set_Cell(3.0, 3.0, 20.0, 90, 90, 90);
    Slots().Npr = 7;
    Slot(5) = 0.01f;
    const double lambda = 1.5406;
    struct Case {
        Reflection h;
        float factor;
        bool broadened;
    } cases[] = {{{0, 0, 8}, 4.0f, false}, {{0, 0, 6}, 1.0f, false}, {{1, 0, 2}, 1.0f, true}, {{1, 1, 0}, 1.0f, true}};
    for (const Case& k : cases) {
        const float s = S_Of(k.h);
        const double th = std::asin(lambda * s), c = std::cos(th);
        Run(k.h, 11);
        const double L = k.broadened ? k.h[2] * (1.0 / 400.0) / (2.0 * s) : 0.0;
        const double layer = L * (360.0 / Pi) * lambda / c;
        EXPECT_NEAR(HALFG(11), std::sqrt(0.01 + layer * layer), 1e-5) << k.h[0] << k.h[1] << k.h[2];
        const float lp = Lorentz_Polarization_Absorption_Factor(Process_Job, 1, 1, float(std::sin(th) * std::sin(th)),
                                                                float(std::sin(th)), float(c), REFS(11, 2), 1);
        EXPECT_NEAR(REFS(11, 3), k.factor * lp, 1e-5 * k.factor * lp);
    }
}

// A slot outside the pattern's arrays is never written.
TEST_F(ReflectionProfile, SlotOutsideTheArraysIsRefused) {
    const Reflection h{1, 0, 0};
    const float s = S_Of(h);
    const Reflection_Position pos = Set_Reflection_Profile_Position(Process_Job, 1, 1, 1, h, s, 0);
    EXPECT_NO_THROW(Set_Reflection_Profile_Widths(Process_Job, 1, 1, 1, h, s, Rows + 1, 1.0f, Reflection_Profile_Caller::Generator, pos));
    EXPECT_NO_THROW(Set_Reflection_Profile_Widths(Process_Job, 1, 1, 1, h, s, 0, 1.0f, Reflection_Profile_Caller::Generator, pos));
    // Nor are the widths of a dropped component.
    Reflection_Arrays.REFS(0, 0, 0) = -3.0f;
    const Reflection far{6, 0, 0};
    const Reflection_Position dropped = Set_Reflection_Profile_Position(Process_Job, 1, 1, 1, far, S_Of(far), 0);
    ASSERT_TRUE(dropped.Dropped);
    Set_Reflection_Profile_Widths(Process_Job, 1, 1, 1, far, S_Of(far), 1, 1.0f, Reflection_Profile_Caller::Generator, dropped);
    EXPECT_EQ(REFS(1, 1), -3.0f);
}

}  // namespace
