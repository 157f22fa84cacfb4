// Final integrated intensities on a hand-made pattern whose calculated profile is formed here
// from the unit-area pseudo-Voigt in double precision: the integral of a peak over its window
// against the closed form of the pseudo-Voigt's integral, the observed intensities of a profile
// with one peak doubled against the closed forms of the Bragg and RF factors, the perfect fit
// and the Bragg-free profile (R 0), a calculated-only pattern, a phase with no kept reflection,
// and the weight fractions against S V ATZ / B computed here in double precision.
#include "refinement/output/final_intensities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;

constexpr int Points = 251;  // 20 .. 25 degrees in steps of 0.02
constexpr float Thmin = 20.0f, Step = 0.02f;
constexpr float H = 0.2f, Eta = 0.5f, Wdt = 4.0f;
constexpr float Background = 10.0f;
constexpr float Scale = 0.5f, Lp = 3.0f, Corr = 1.25f;

int Code(int phase, int kind, int h, int k, int l) {
    return (phase << 27) + (kind << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128);
}

double Pseudo_Voigt(double d) {
    const double z2 = d * d / (double(H) * H);
    const double gauss = 2.0 * std::sqrt(std::log(2.0) / std::numbers::pi) / H * std::exp(-4.0 * std::log(2.0) * z2);
    const double lorentz = 2.0 / (std::numbers::pi * H) / (1.0 + 4.0 * z2);
    return (1.0 - Eta) * gauss + Eta * lorentz;
}

// The pseudo-Voigt's integral over |x - P| <= Wdt H.
double Window_Integral() {
    return (1.0 - Eta) * std::erf(2.0 * std::sqrt(std::log(2.0)) * Wdt) + Eta * 2.0 / std::numbers::pi * std::atan(2.0 * Wdt);
}

struct Final_Intensities : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {300, 10, 4, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Pattern_Flag = 1;
        p.Job = 0;  // X-ray powder data
        p.NPTS = Points;
        p.Thmin = Thmin;
        p.Step = Step;
        p.Thmax = Thmin + Step * float(Points - 1);
        p.Constant_Step = 1;
        p.Wdt = Wdt;
        p.AsyLim = 0.0f;
        p.Ymax = 1000.0f;
        p.Npr = 5;
        p.Ioc = 0;
        Phase_Pattern_Record& pp = p.Phase[0];
        pp.Contribution = 1;
        pp.Reflection_Count = 2;
        pp.Profile_Value.fill(0.0f);
        pp.Profile_Value[0] = Scale;
        pp.Profile_Value[16] = Eta;  // the shape's constant term; its 2theta term 0
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = Thmin + float(i) * Step;
            Pattern_Point_Arrays.BK(i, 0) = Background;
            Pattern_Point_Arrays.KR(i, 0) = 1 + Refinement_Limits.MaxREFLX * 2;
        }
        // Half a step off the grid, so that no point sits on the edge of a window.
        Reflection(1, Code(1, 1, 1, 0, 0), 21.01f, 100.0f);
        Reflection(2, Code(1, 1, 1, 1, 0), 24.01f, 50.0f);
        Calculate({1.0, 1.0});
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static void Reflection(int k, int code, float position, float ff) {
        auto& r = Reflection_Arrays;
        r.IREFS(k - 1, 0) = code;
        r.MLT(k - 1, 0) = 6;
        r.REFS(k - 1, 0, 0) = H;
        r.REFS(k - 1, 1, 0) = position;
        r.REFS(k - 1, 2, 0) = Lp;
        r.REFS(k - 1, 3, 0) = 2.0f;
        r.FF(k - 1, 0) = ff;
        r.CORR(k - 1, 0) = Corr;
    }
    // YC the calculated profile with the background; Y the same with peak k scaled by
    // observed[k]; VAR = Y.
    static void Calculate(const std::vector<double>& observed) {
        const int nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
        for (int i = 0; i < Points; ++i) {
            double yc = 0.0, y = 0.0;
            for (int k = 0; k < nref; ++k) {
                const double d = double(Pattern_Point_Arrays.TXV(i, 0)) - Reflection_Arrays.REFS(k, 1, 0);
                if (d * d > double(Wdt * H) * (Wdt * H)) continue;
                const double c = double(Scale) * Lp * Reflection_Arrays.FF(k, 0) * Corr * Pseudo_Voigt(d);
                yc += c;
                y += observed[std::size_t(k)] * c;
            }
            Pattern_Point_Arrays.YC(i, 0) = float(yc + Background);
            Pattern_Point_Arrays.Y(i, 0) = float(y + Background);
            Pattern_Point_Arrays.VAR(i, 0) = float(y + Background);
        }
    }
    static Final_Reflection Integrated(int u) {
        Final_Reflection r;
        EXPECT_TRUE(Prepare_Final_Reflection(Process_Job, 1, 1, u, 0.0f, r));
        Integrate_Final_Reflection(Process_Job, 1, 1, r);
        return r;
    }
};

TEST_F(Final_Intensities, CalculatedIntensityIsThePeakIntegralOverItsWindow) {
    for (int u : {1, 2}) {
        const Final_Reflection r = Integrated(u);
        const double F = double(Scale) * Lp * Reflection_Arrays.FF(u - 1, 0) * Corr;
        EXPECT_NEAR(r.Icalc / (F * Window_Integral()), 1.0, 3.0e-3) << u;
        EXPECT_NEAR(r.Iobs / r.Icalc, 1.0, 1.0e-5) << u;
        EXPECT_EQ(r.First_Point, int((r.Position - Wdt * H - Thmin) / Step + 1.5f));
        EXPECT_EQ(r.Mult, 6);
        EXPECT_FLOAT_EQ(r.Eta, Eta);
        EXPECT_FLOAT_EQ(r.Fc, std::sqrt(r.Icalc / (Lp * Scale)));
    }
}

TEST_F(Final_Intensities, DoubledPeakGivesTheClosedFormsOfBraggAndRf) {
    Calculate({2.0, 1.0});
    EXPECT_NEAR(Integrated(1).Iobs / Integrated(1).Icalc, 2.0, 1.0e-5);
    const Phase_Intensity_Sums s = Walk_Phase_Reflections(Process_Job, 1, 1, 0.0f);
    EXPECT_EQ(s.Kept, 2);
    const double I1 = 100.0, I2 = 50.0, F1 = std::sqrt(I1), F2 = std::sqrt(I2);
    EXPECT_NEAR(Final_Tables.Bragg_R[0][0], 100.0 * I1 / (2.0 * I1 + I2), 2.0e-3);
    EXPECT_NEAR(Final_Tables.Rf[0][0], 100.0 * (std::sqrt(2.0) - 1.0) * F1 / (std::sqrt(2.0) * F1 + F2), 2.0e-3);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].R_Bragg, Final_Tables.Bragg_R[0][0]);
    // the observed squared structure factor of a structural phase: FF / rho, rho = sqrt(C / O)
    EXPECT_NEAR(Reflection_Arrays.FOBS(0, 0) / (100.0 * std::sqrt(2.0)), 1.0, 1.0e-5);
    EXPECT_GT(Final_Tables.Bragg_Chi2[0][0], 0.0f);
}

TEST_F(Final_Intensities, PerfectFitAndBraggFreeProfileGiveZeroR) {
    Walk_Phase_Reflections(Process_Job, 1, 1, 0.0f);
    EXPECT_NEAR(Final_Tables.Bragg_R[0][0], 0.0f, 1.0e-3);
    // every calculated point equal to the background: each ratio is 1, Iobs = Icalc
    for (int i = 0; i < Points; ++i) {
        Pattern_Point_Arrays.YC(i, 0) = Background;
        Pattern_Point_Arrays.Y(i, 0) = Background + 5.0f * float(i % 3);
    }
    const Final_Reflection r = Integrated(1);
    EXPECT_FLOAT_EQ(r.Iobs, r.Icalc);
    Walk_Phase_Reflections(Process_Job, 1, 1, 0.0f);
    EXPECT_FLOAT_EQ(Final_Tables.Bragg_R[0][0], 0.0f);
    EXPECT_FLOAT_EQ(Final_Tables.Rf[0][0], 0.0f);
}

TEST_F(Final_Intensities, CalculatedOnlyPatternTakesTheCalculatedIntensity) {
    Per_Pattern_Block[0].Job = 2;
    Screen_Message_Capture screen;
    const Final_Reflection r = Integrated(1);
    EXPECT_FLOAT_EQ(r.Icalc, Scale * Lp * 100.0f * Corr);
    EXPECT_FLOAT_EQ(r.Iobs, r.Icalc);
    EXPECT_FLOAT_EQ(r.Sigma, 0.0f);
    Walk_Phase_Reflections(Process_Job, 1, 1, 0.0f);
    EXPECT_FLOAT_EQ(Final_Tables.Bragg_R[0][0], 0.0f);
    EXPECT_FLOAT_EQ(Final_Tables.Sum_Iobs[0][0], 1.0f);
    EXPECT_TRUE(screen.Lines().empty());
}

TEST_F(Final_Intensities, PhaseWithoutKeptReflectionWarnsAndGoesOn) {
    Per_Pattern_Block[0].Thmax = 21.0f;  // both reflections lie beyond the range
    Screen_Message_Capture screen;
    const Phase_Intensity_Sums s = Walk_Phase_Reflections(Process_Job, 1, 1, 0.0f);
    EXPECT_EQ(s.Kept, 0);
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_EQ(screen.Lines()[0], " => Sum(Iobs)=0: have you really reflections?");
    EXPECT_FLOAT_EQ(Final_Tables.Bragg_R[0][0], 0.0f);
    EXPECT_FLOAT_EQ(Final_Tables.Sum_Iobs[0][0], 1.0f);
}

TEST_F(Final_Intensities, ExcludedRegionAndLastPointWindow) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Nex = 1;
    p.LowT[0] = 20.9f;
    p.HighT[0] = 21.2f;
    p.Dum_Factor = 1.0f;
    Final_Reflection r;
    EXPECT_FALSE(Prepare_Final_Reflection(Process_Job, 1, 1, 1, 0.0f, r));
    // a reflection on the last point: its window ends there, half the peak is counted
    Reflection_Arrays.REFS(1, 1, 0) = p.Thmax;
    ASSERT_TRUE(Prepare_Final_Reflection(Process_Job, 1, 1, 2, 0.0f, r));
    EXPECT_EQ(r.Last_Point, Points);
    Integrate_Final_Reflection(Process_Job, 1, 1, r);
    const double F = double(Scale) * Lp * 50.0 * Corr;
    EXPECT_NEAR(r.Icalc / F, 0.5 * Window_Integral() + Pseudo_Voigt(0.0) * Step / 2.0, 0.01);
    EXPECT_TRUE(std::isfinite(r.Sigma));
}

// Weight fractions of four phases: a magnetic one (no fraction), one with a Brindley
// coefficient of 0 (taken as 1, in the model too), one not contributing, and two structural
// ones with variances of scale and volume.
TEST_F(Final_Intensities, WeightFractionsFollowScaleVolumeAndMass) {
    Job.Nph = 5;
    struct Row { int jbt; int contribution; float S, V, atz, B, varS, varV; };
    const Row rows[] = {
        {0, 1, 2.0e-3f, 320.0f, 950.0f, 0.0f, 1.0e-10f, 4.0e-4f},
        {1, 1, 5.0e-2f, 320.0f, 950.0f, 1.0f, 0.0f, 0.0f},
        {4, 1, 1.0e-3f, 160.0f, 400.0f, 0.8f, 4.0e-10f, 1.0e-4f},
        {0, 0, 1.0e-3f, 160.0f, 400.0f, 1.0f, 0.0f, 0.0f},
        {10, 1, 3.0e-4f, 500.0f, 2000.0f, 1.2f, 9.0e-12f, 0.0f},
    };
    double W = 0.0, E = 0.0;
    double w[5] = {}, e[5] = {};
    for (int p = 0; p < 5; ++p) {
        const Row& r = rows[p];
        Phase[std::size_t(p)].Jbt = r.jbt;
        Phase[std::size_t(p)].ATZ = r.atz;
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[std::size_t(p)];
        pp.Contribution = r.contribution;
        pp.Profile_Value[0] = r.S;
        pp.Cell_Volume = r.V;
        pp.Brind = r.B;
        pp.Scale_Variance = r.varS;
        pp.Volume_Variance = r.varV;
        if (r.jbt == 1 || r.contribution == 0) continue;
        const double B = r.B < 1.0e-4f ? 1.0 : r.B;
        w[p] = double(r.S) * r.V * r.atz / B;
        e[p] = r.varS / (double(r.S) * r.S) + r.varV / (double(r.V) * r.V);
        W += w[p];
        E += w[p] * w[p] * e[p];
    }
    std::vector<float> fraction(16), sigma(16);
    Compute_Weight_Fractions(Process_Job, 1, fraction, sigma);
    for (int p = 0; p < 5; ++p) {
        const double f = 100.0 * w[p] / W;
        EXPECT_NEAR(fraction[std::size_t(p)], f, 1.0e-4 * std::max(1.0, f)) << p;
        EXPECT_NEAR(sigma[std::size_t(p)], std::sqrt(std::fabs(e[p] + E / (W * W))) * f, 1.0e-4 * std::max(1.0, f)) << p;
    }
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Brind, 1.0f);
    EXPECT_FLOAT_EQ(fraction[1], 0.0f);
    EXPECT_FLOAT_EQ(fraction[3], 0.0f);
}

}  // namespace

namespace {

// Time of flight: the window widens by the exponential tails ln 4 / alpha and ln 4 / beta, the
// listing's Gaussian width is the FWHM sqrt(8 ln 2 sigma^2) of the stored variance, and the
// position carries Dtt2 d^2 and the zero (except for profile 10).
TEST_F(Final_Intensities, TimeOfFlightWindowAndWidths) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Uni = 1;
    p.Constant_Step = 0;
    p.Thmax = 1.0e6f;
    p.Dtt2_Effective = 0.5f;
    auto& ra = Reflection_Arrays;
    ra.REFS(0, 4, 0) = 2.0f;   // alpha
    ra.REFS(0, 5, 0) = 0.25f;  // beta
    ra.HALFG(0, 0) = 0.01f;    // sigma^2
    ra.GAM(0, 0) = 0.3f;
    struct Case { int npr; float position; };
    for (const Case c : {Case{9, 21.01f + 0.5f * 4.0f + 0.05f}, Case{10, 21.01f}}) {
        p.Npr = c.npr;
        Final_Reflection r;
        ASSERT_TRUE(Prepare_Final_Reflection(Process_Job, 1, 1, 1, 0.05f, r));
        EXPECT_FLOAT_EQ(r.Position, c.position) << c.npr;
        EXPECT_FLOAT_EQ(r.HwG, std::sqrt(8.0f * std::log(2.0f) * 0.01f)) << c.npr;
        EXPECT_FLOAT_EQ(r.Sigma2_G, 0.01f);
        EXPECT_FLOAT_EQ(r.Eta, 0.3f);
        // the first point from the left tail, the last from the right one
        const float left = Wdt * (H + std::log(4.0f) / 2.0f), right = Wdt * (H + std::log(4.0f) / 0.25f);
        const float* x = &Pattern_Point_Arrays.TXV(0, 0);
        int first = 1, last = 1;
        for (int i = 1; i <= Points; ++i) {
            if (x[i - 1] <= r.Position - left) first = i;
            if (x[i - 1] <= r.Position + right) last = i;
        }
        EXPECT_NEAR(r.First_Point, first, 1) << c.npr;
        EXPECT_NEAR(r.Last_Point, std::min(last, Points), 1) << c.npr;
    }
}

}  // namespace
