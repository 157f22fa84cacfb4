// Final integrated intensities on a hand-made pattern whose calculated profile is formed here
// from the unit-area pseudo-Voigt in double precision: the integral of a peak over its window
// against the closed form of the pseudo-Voigt's integral, the observed intensities of a profile
// with one peak doubled against the closed forms of the Bragg and RF factors, the perfect fit
// and the Bragg-free profile (R 0), a calculated-only pattern, a phase with no kept reflection,
// and the weight fractions against S V ATZ / B computed here in double precision.
#include "refinement/output/final_intensities.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// d f_j / d x_k by central differences of relative step 1e-6, in double precision.
template <class F>
std::vector<std::vector<double>> Numerical_Jacobian(F f, const std::vector<double>& x) {
    const std::size_t m = f(x).size();
    std::vector<std::vector<double>> J(m, std::vector<double>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) {
        std::vector<double> up = x, down = x;
        const double h = 1.0e-6 * std::max(std::fabs(x[k]), 1.0e-12);
        up[k] += h;
        down[k] -= h;
        const std::vector<double> a = f(up), b = f(down);
        for (std::size_t j = 0; j < m; ++j) J[j][k] = (a[j] - b[j]) / (2.0 * h);
    }
    return J;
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
    double W = 0.0;
    double w[5] = {};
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
        W += w[p];
    }
    std::vector<float> fraction(16), sigma(16);
    Compute_Weight_Fractions(Process_Job, 1, fraction, sigma);
    // The deviations by a numerical Jacobian of the fractions in S and V, independent ones.
    std::vector<double> x, variance;
    std::vector<int> phase_of;
    for (int p = 0; p < 5; ++p) {
        if (w[p] == 0.0) continue;
        x.insert(x.end(), {double(rows[p].S), double(rows[p].V)});
        variance.insert(variance.end(), {double(rows[p].varS), double(rows[p].varV)});
        phase_of.push_back(p);
    }
    const auto fractions_of = [&](const std::vector<double>& v) {
        std::vector<double> f(phase_of.size());
        double total = 0.0;
        for (std::size_t j = 0; j < f.size(); ++j) {
            const Row& r = rows[phase_of[j]];
            f[j] = v[2 * j] * v[2 * j + 1] * r.atz / (r.B < 1.0e-4f ? 1.0 : r.B);
            total += f[j];
        }
        for (double& value : f) value *= 100.0 / total;
        return f;
    };
    const std::vector<std::vector<double>> J = Numerical_Jacobian(fractions_of, x);
    for (std::size_t j = 0; j < phase_of.size(); ++j) {
        const int p = phase_of[j];
        const double f = 100.0 * w[p] / W;
        double v = 0.0;
        for (std::size_t k = 0; k < x.size(); ++k) v += J[j][k] * J[j][k] * variance[k];
        EXPECT_NEAR(fraction[std::size_t(p)], f, 1.0e-4 * std::max(1.0, f)) << p;
        EXPECT_NEAR(sigma[std::size_t(p)], std::sqrt(v), 1.0e-3 * std::sqrt(v) + 1.0e-6) << p;
    }
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Brind, 1.0f);
    EXPECT_FLOAT_EQ(fraction[1], 0.0f);
    EXPECT_FLOAT_EQ(fraction[3], 0.0f);
}

// Two phases whose scales are refined together (parameters 1 and 2, multipliers 1 and 2,
// correlated -0.6) and whose volumes have their own variances: the deviations follow
// J C J^T with the covariance of (S1, S2, V1, V2) built here and J by differences, and the two
// fractions, which sum to 100, have the same deviation. The same whether the codes are
// decoded (number and multiplier) or codewords again, as after the control file is written
// back (Rcf 1, sequential runs), where the deviations came out 0.
TEST_F(Final_Intensities, WeightFractionDeviationsPropagateTheScaleCovariance) {
    for (const bool decoded : {true, false}) {
        SCOPED_TRACE(decoded ? "decoded codes" : "codewords");
        Job.Nph = 2;
        Job.Codes_Decoded = decoded;
        const double S[2] = {2.0e-3, 5.0e-4}, V[2] = {320.0, 160.0}, Z[2] = {950.0, 400.0};
        const double sS[2] = {2.0e-5, 1.0e-5}, varV[2] = {4.0e-4, 1.0e-4}, rho = -0.6;
        const float multiplier[2] = {1.0f, 2.0f};
        for (int p = 0; p < 2; ++p) {
            Phase[std::size_t(p)].Jbt = 0;
            Phase[std::size_t(p)].ATZ = float(Z[p]);
            Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[std::size_t(p)];
            pp.Contribution = 1;
            pp.Profile_Value[0] = float(S[p]);
            pp.Cell_Volume = float(V[p]);
            pp.Brind = 1.0f;
            pp.Scale_Variance = float(sS[p] * sS[p]);
            pp.Volume_Variance = float(varV[p]);
            pp.Profile_Param_Number[0] = decoded ? p + 1 : 0;
            pp.Profile_Code[0] = decoded ? multiplier[p] : float(10 * (p + 1)) + multiplier[p];
        }
        // RJAC holds the covariance of the refined parameters; a scale is its multiplier times one.
        auto& rjac = Parameter_Arrays.RJAC;
        ASSERT_GE(rjac.Rows, 2);
        const double cov = rho * sS[0] * sS[1];
        rjac(0, 0) = float(sS[0] * sS[0]);
        rjac(1, 1) = float(sS[1] * sS[1] / 4.0);
        rjac(0, 1) = rjac(1, 0) = float(cov / (1.0 * 2.0));

        std::vector<float> fraction(16), sigma(16);
        Compute_Weight_Fractions(Process_Job, 1, fraction, sigma);
        const auto fractions_of = [&](const std::vector<double>& x) {
            const double w1 = x[0] * x[2] * Z[0], w2 = x[1] * x[3] * Z[1];
            return std::vector<double>{100.0 * w1 / (w1 + w2), 100.0 * w2 / (w1 + w2)};
        };
        const std::vector<double> x{S[0], S[1], V[0], V[1]};
        const double C[4][4] = {{sS[0] * sS[0], cov, 0, 0}, {cov, sS[1] * sS[1], 0, 0}, {0, 0, varV[0], 0}, {0, 0, 0, varV[1]}};
        const std::vector<std::vector<double>> J = Numerical_Jacobian(fractions_of, x);
        for (int p = 0; p < 2; ++p) {
            double v = 0.0;
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) v += J[std::size_t(p)][std::size_t(a)] * C[a][b] * J[std::size_t(p)][std::size_t(b)];
            EXPECT_NEAR(fraction[std::size_t(p)], fractions_of(x)[std::size_t(p)], 1.0e-3) << p;
            EXPECT_NEAR(sigma[std::size_t(p)], std::sqrt(v), 1.0e-3 * std::sqrt(v)) << p;
        }
        EXPECT_NEAR(sigma[0], sigma[1], 1.0e-4f * sigma[0]);
    }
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
