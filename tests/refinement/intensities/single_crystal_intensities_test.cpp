// Single-crystal intensities of a rock-salt job read from its control file and intensity file:
// F2 against the structure factors of the phase, the extinction factor and the lambda/2
// harmonic computed here, the normal equations against central differences of the calculated
// intensities, groups of negative observations, the weighting schemes, the twin-domain form
// and the refusal of harmonics without room below the blocks.
#include "refinement/intensities/single_crystal_intensities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_limits.hpp"
#include "tests/refinement/intensities/single_crystal_job_support.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Intensities::Single_Crystal_Intensities;
using Refinement_Intensities::Single_Crystal_Intensities_Domains;

constexpr int Top = sx_job::Max_Reflx;

float& FF(int i) { return Reflection_Arrays.FF(i - 1, 0); }
float& CORR(int i) { return Reflection_Arrays.CORR(i - 1, 0); }
float& FOBS(int i) { return Reflection_Arrays.FOBS(i - 1, 0); }
float& SIGM(int i) { return Reflection_Arrays.SIGM(i - 1, 0); }
float& VX(int k) { return Parameter_Arrays.VX[std::size_t(k - 1)]; }
float& RJAC(int k, int l) {
    auto& m = Parameter_Arrays.RJAC;
    return m[std::size_t(k - 1) + std::size_t(m.Rows) * std::size_t(l - 1)];
}
Phase_Pattern_Record& PP() { return Per_Pattern_Block[0].Phase[0]; }
int Count() { return PP().NrefInt; }

void Clear_Normal_Equations() {
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
}

// The indices of row i, decoded here from the packed code.
std::array<int, 3> Indices(int i) {
    const int v = std::abs(Reflection_Arrays.IREFS(i - 1, 0));
    return {(v / 65536) % 256 - 128, (v / 256) % 256 - 128, v % 256 - 128};
}

// (sin(theta)/lambda)^2 of a cubic cell.
double S2(const std::array<float, 3>& H) {
    return (double(H[0]) * H[0] + double(H[1]) * H[1] + double(H[2]) * H[2]) / (4.0 * double(sx_job::Cell) * sx_job::Cell);
}

// Isotropic empirical extinction: y = (1 + Ext1 0.001 lambda^3 F2 / sin 2theta)^(-1/2).
double Isotropic_Extinction(double F2, double s2, double lambda, double ext1) {
    const double st = std::sqrt(s2) * lambda;
    const double s2t = 2.0 * st * std::sqrt(1.0 - st * st);
    return 1.0 / std::sqrt(1.0 + ext1 * 0.001 * lambda * lambda * lambda * F2 / s2t);
}

// Calculated intensity of every observation of the block (top row first), with the harmonic of
// the k-th marked reflection at the spare row MaxREFLX - Ntotal - k.
// The scale of a row: Sc1 unless a test says otherwise (twin domains).
float (*Row_Scale)(int i) = nullptr;

std::vector<double> Calculated_Intensities() {
    std::vector<double> yc;
    const float x = PP().Profile_Value[34];
    int k = 0;
    double group = 0.0;
    for (int i = Top; i > Top - Count(); --i) {
        double y = FF(i) * CORR(i);
        if (Pattern_Point_Arrays.IWW(i - 1, 0) != 0 && (PP().Profile_Param_Number[34] != 0 || x > 1e-4f)) {
            const int i2 = Top - Count() - (++k);
            y += x * FF(i2) * CORR(i2);
        }
        group += (Row_Scale ? Row_Scale(i) : PP().Profile_Value[0]) * y;
        if (FOBS(i) < PP().Rmub * SIGM(i)) {
            if (FOBS(i) >= 0.0f) group = 0.0;
            continue;
        }
        yc.push_back(group);
        group = 0.0;
    }
    return yc;
}

// The observed value and weight 1/sigma^2 (times `weight`) of every observation, in order.
double Extra_Weight = 1.0;
std::vector<std::array<double, 2>> Observations() {
    std::vector<std::array<double, 2>> out;
    for (int i = Top; i > Top - Count(); --i) {
        if (FOBS(i) < PP().Rmub * SIGM(i)) continue;
        out.push_back({FOBS(i), Extra_Weight / (double(SIGM(i)) * SIGM(i))});
    }
    return out;
}

// A refined value of the model: a profile slot or an atom slot, with its parameter number.
struct Refined {
    const char* name;
    float* value;
    int number;
    float step;
};

// VX and RJAC of the routine against those formed here from central differences of the
// calculated intensities.
void Expect_Normal_Equations_Match(void (*routine)(int, int), const std::vector<Refined>& params, int npar) {
    const auto obs = Observations();
    std::vector<std::vector<double>> D(params.size());
    for (std::size_t p = 0; p < params.size(); ++p) {
        const float keep = *params[p].value;
        *params[p].value = keep + params[p].step;
        routine(1, npar);
        const auto up = Calculated_Intensities();
        *params[p].value = keep - params[p].step;
        routine(1, npar);
        const auto down = Calculated_Intensities();
        *params[p].value = keep;
        ASSERT_EQ(up.size(), obs.size());
        for (std::size_t j = 0; j < obs.size(); ++j) D[p].push_back((up[j] - down[j]) / (2.0 * params[p].step));
    }
    Clear_Normal_Equations();
    routine(1, npar);
    const auto yc = Calculated_Intensities();
    for (std::size_t p = 0; p < params.size(); ++p) {
        double vx = 0.0, scale = 0.0;
        for (std::size_t j = 0; j < obs.size(); ++j) {
            vx += obs[j][1] * (obs[j][0] - yc[j]) * D[p][j];
            scale += std::fabs(obs[j][1] * (obs[j][0] - yc[j]) * D[p][j]);
        }
        EXPECT_NEAR(VX(params[p].number), vx, 2e-3 * scale + 1e-6) << params[p].name;
        for (std::size_t q = p; q < params.size(); ++q) {
            double m = 0.0;
            for (std::size_t j = 0; j < obs.size(); ++j) m += obs[j][1] * D[p][j] * D[q][j];
            const int a = std::min(params[p].number, params[q].number), b = std::max(params[p].number, params[q].number);
            EXPECT_NEAR(RJAC(a, b), m, 2e-3 * std::sqrt(std::fabs(RJAC(a, a) * RJAC(b, b))) + 1e-9)
                << params[p].name << " x " << params[q].name;
        }
    }
}

struct Single_Crystal_Test : ::testing::Test {
    test_support::Scratch_Directory dir{"sx_intensities", true};
    sx_job::Job_Values values;
    std::vector<sx_job::Observation> rows = sx_job::Reflection_List(0.55f);
    std::vector<std::string> screen;
    void Refine_All() {
        values.scale_code = 11.0f;
        values.b_cl_code = 21.0f;
        values.ext1_code = 31.0f;
        values.half_code = 41.0f;
        values.refined = 4;
    }
    bool Run(const std::function<void()>& check) {
        return sx_job::Run_Job(sx_job::Control_Text(values), rows, check, &screen);
    }
    // The last screen lines, for the message of a job that stopped.
    std::string Tail() const {
        std::string t;
        for (std::size_t j = screen.size() > 8 ? screen.size() - 8 : 0; j < screen.size(); ++j) t += screen[j] + "\n";
        return t;
    }
};

TEST_F(Single_Crystal_Test, IntensitiesExtinctionHarmonicsAndNormalEquations) {
    Refine_All();
    bool checked = false;
    const bool ran = Run([&] {
        const Phase_Record& ph = Phase[0];
        ASSERT_EQ(Count(), int(rows.size()));
        ASSERT_EQ(PP().Profile_Param_Number[0], 1);
        // The values of the control file again (the cycle has shifted them against dummy data).
        PP().Profile_Value[0] = 1.25f;
        Atom[1].Param[3] = 0.7f;
        PP().Profile_Value[12] = 0.05f;
        PP().Profile_Value[34] = 0.002f;
        Clear_Normal_Equations();
        Single_Crystal_Intensities(1, 4);
        const float ext1 = PP().Profile_Value[12];
        int k = 0;
        for (int i = Top; i > Top - Count(); --i) {
            const auto hkl = Indices(i);
            const std::array<float, 3> H{float(hkl[0]), float(hkl[1]), float(hkl[2])};
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const double f2 = Refinement_Calc::Nuclear_Structure_Factors(1, i, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H, float(S2(H)));
            EXPECT_NEAR(FF(i), f2, 1e-5 * f2) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_NEAR(CORR(i), Isotropic_Extinction(FF(i), S2(H), sx_job::Lambda, ext1), 1e-5);
            ASSERT_NE(Pattern_Point_Arrays.IWW(i - 1, 0), 0);  // every 2h 2k 2l of Fm-3m is allowed
            const int i2 = Top - Count() - (++k);
            const std::array<float, 3> H2{2.0f * H[0], 2.0f * H[1], 2.0f * H[2]};
            const double f22 = Refinement_Calc::Nuclear_Structure_Factors(1, i2, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H2,
                                                                          float(S2(H2)));
            EXPECT_NEAR(FF(i2), f22, 1e-5 * f22);
            EXPECT_NEAR(CORR(i2), Isotropic_Extinction(FF(i2), S2(H2), 0.5 * sx_job::Lambda, ext1), 1e-5);
        }
        const std::vector<Refined> params{{"Sc1", &PP().Profile_Value[0], PP().Profile_Param_Number[0], 1e-3f},
                                          {"B(Cl)", &Atom[1].Param[3], Atom[1].Param_Number[3], 2e-3f},
                                          {"Ext1", &PP().Profile_Value[12], PP().Profile_Param_Number[12], 2e-3f},
                                          {"x-Lambda/2", &PP().Profile_Value[34], PP().Profile_Param_Number[34], 2e-4f}};
        for (const Refined& r : params) ASSERT_GE(r.number, 1) << r.name;
        Expect_Normal_Equations_Match(Single_Crystal_Intensities, params, 4);
        checked = true;
    });
    ASSERT_TRUE(ran) << Tail();
    EXPECT_TRUE(checked);
}

// Groups: the two top rows observed as -1 add their intensities to the row below them, which
// carries the observation; a weak row (0.5 against 3 sigma) is left out; an excluded row (code
// 0) without harmonics calculates 0 and is still fitted.
TEST_F(Single_Crystal_Test, NegativeObservationsGroupWithTheNextRow) {
    values.scale_code = 11.0f;
    values.refined = 1;
    values.ext_model = 0;
    values.half = 0.00005f;  // below the switch: no harmonics
    values.rmub = 3.0f;
    rows = sx_job::Reflection_List(0.45f);
    ASSERT_GE(rows.size(), 6u);
    rows[0].F2 = rows[1].F2 = -1.0f;
    rows[3].F2 = 0.5f;
    rows[4].code = 0;
    rows[4].F2 = 40.0f;
    bool checked = false;
    const bool ran = Run([&] {
        PP().Profile_Value[0] = 1.25f;
        Clear_Normal_Equations();
        Single_Crystal_Intensities(1, 1);
        EXPECT_EQ(FF(Top - 4), 0.0f);
        EXPECT_EQ(CORR(Top - 4), 1.0f);
        // Observations: the group (rows 1-3), row 5 (Yc 0) and the rows from 6 on.
        const auto yc = Calculated_Intensities();
        ASSERT_EQ(yc.size(), rows.size() - 3);
        EXPECT_NEAR(yc[0], 1.25 * (FF(Top) + FF(Top - 1) + FF(Top - 2)), 1e-4 * yc[0]);
        EXPECT_EQ(yc[1], 0.0);
        double vx = 0.0, m = 0.0;
        const auto obs = Observations();
        for (std::size_t j = 0; j < obs.size(); ++j) {
            const double d = yc[j] / 1.25;
            vx += obs[j][1] * (obs[j][0] - yc[j]) * d;
            m += obs[j][1] * d * d;
        }
        EXPECT_NEAR(VX(1), vx, 1e-4 * std::fabs(vx));
        EXPECT_NEAR(RJAC(1, 1), m, 1e-4 * m);
        checked = true;
    });
    ASSERT_TRUE(ran) << Tail();
    EXPECT_TRUE(checked);
}

// Variances and weights of the schemes: conventional (1/sigma^2), the mean variance, sigma^2
// + 0.01 ((2 Yc + Fo)/3)^2, the SHELXL-like scheme with its exponential factor in R, and the
// rescaling by the last Chi2 (Rmuc above 0.9 only).
TEST_F(Single_Crystal_Test, WeightingSchemes) {
    values.scale_code = 11.0f;
    values.refined = 1;
    values.ext_model = 0;
    values.half = 0.0f;
    rows = sx_job::Reflection_List(0.5f);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        rows[j].F2 = 50.0f + 10.0f * float(j);
        rows[j].sigma = 1.0f + 0.25f * float(j % 4);
    }
    struct Case {
        int iwg;
        float c;
        float rmuc;
    };
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, 0.0f, 0.0f}, {2, 0.0f, 0.0f}, {3, 0.0f, 0.0f},
                          {3, -2.0f, 0.0f}, {3, 2.0f, 0.0f}, {2, 0.0f, 1.0f}, {2, 0.0f, 0.9f}};
    int checked = 0;
    const bool ran = Run([&] {
        PP().Profile_Value[0] = 1.25f;
        Pattern_Record& p = Per_Pattern_Block[0];
        for (const Case& k : cases) {
            p.Iwg = k.iwg;
            Weighting_Scheme& w = Reflection_Arrays.WGHT[0];
            const float coef[6] = {0.05f, 0.3f, k.c, 0.2f, 0.5f, 1.0f / 3.0f};
            std::copy(coef, coef + 6, w.Coefficient);
            PP().Rmuc = k.rmuc;
            PP().Chi2_Int = 2.5f;
            Clear_Normal_Equations();
            Single_Crystal_Intensities(1, 1);
            double vx = 0.0, m = 0.0;
            for (int i = Top; i > Top - Count(); --i) {
                const double fo = FOBS(i), sg = SIGM(i), yc = 1.25 * FF(i), d = FF(i);
                const double R = Reflection_Arrays.REFS(i - 1, 3, 0);
                double V = sg * sg, q = 1.0;
                if (k.iwg == 1) V = PP().MeanVariance;
                if (k.iwg == 2) V = sg * sg + 0.01 * std::pow((2.0 * yc + fo) / 3.0, 2);
                if (k.iwg == 3) {
                    const double P = coef[5] * fo + (1.0 - coef[5]) * yc;
                    V = sg * sg + coef[3] + coef[4] * R + std::pow(coef[0] * P, 2) + coef[1] * P;
                    if (k.c < 0) q = 1.0 - std::exp(k.c * R * R);
                    if (k.c > 0) q = std::exp(k.c * R * R);
                }
                if (k.rmuc > 0.9f) V *= 2.5;
                const double w8 = q * p.W_PAT / V;
                vx += w8 * (fo - yc) * d;
                m += w8 * d * d;
            }
            EXPECT_NEAR(VX(1), vx, 2e-4 * std::fabs(vx)) << "Iwg " << k.iwg << " c " << k.c << " Rmuc " << k.rmuc;
            EXPECT_NEAR(RJAC(1, 1), m, 2e-4 * m) << "Iwg " << k.iwg << " c " << k.c << " Rmuc " << k.rmuc;
            ++checked;
        }
    });
    ASSERT_TRUE(ran) << Tail();
    EXPECT_EQ(checked, int(std::size(cases)));
}

// Twin domains: the scale of a row of domain d is Sc1 Frac(d), the last fraction is one less
// the others (a row of it lowers the derivative of the refined fraction), and the pattern
// weight does not enter.
float Domain_Scale(int i) {
    const float sc1 = PP().Profile_Value[0], frac1 = PP().Profile_Value[1];
    return Reflection_Arrays.ICOD(i - 1, 0) == 2 ? sc1 * (1.0f - frac1) : sc1 * frac1;
}

TEST_F(Single_Crystal_Test, TwinDomainFractions) {
    values.scale_code = 11.0f;
    values.ext1_code = 21.0f;
    values.refined = 2;
    values.half = 0.0f;
    rows = sx_job::Reflection_List(0.5f);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        rows[j].F2 = 80.0f;
        rows[j].sigma = 2.0f;
        rows[j].code = j % 3 == 0 ? 2 : 1;
    }
    bool checked = false;
    const bool ran = Run([&] {
        Phase[0].N_Domains = 2;
        PP().Profile_Value[0] = 1.25f;
        PP().Profile_Value[12] = 0.05f;
        // Sc2 holds the fraction of domain 1; it takes the number of Ext1, which is left alone.
        PP().Profile_Value[1] = 0.7f;
        PP().Profile_Param_Number[1] = PP().Profile_Param_Number[12];
        PP().Profile_Param_Number[12] = 0;
        Per_Pattern_Block[0].W_PAT = 3.0f;
        Row_Scale = Domain_Scale;
        const std::vector<Refined> params{{"Sc1", &PP().Profile_Value[0], PP().Profile_Param_Number[0], 1e-3f},
                                          {"Frac1", &PP().Profile_Value[1], PP().Profile_Param_Number[1], 1e-3f}};
        Expect_Normal_Equations_Match(Single_Crystal_Intensities_Domains, params, 2);
        Row_Scale = nullptr;
        checked = true;
    });
    Row_Scale = nullptr;
    ASSERT_TRUE(ran) << Tail();
    EXPECT_TRUE(checked);
}

// A flipping ratio of a nuclear-and-magnetic phase is fitted as calculated: no extinction, no
// scale, so the scale factor gets no derivative (and a purely nuclear crystal flips nothing).
TEST_F(Single_Crystal_Test, FlippingRatiosTakeNoScaleOrExtinction) {
    values.scale_code = 11.0f;
    values.refined = 1;
    values.half = 0.0f;
    for (auto& r : rows) r.F2 = 1.2f, r.sigma = 0.05f;
    bool checked = false;
    const bool ran = Run([&] {
        Phase[0].Jbt = 10;
        PP().Itypdata = 2;
        Clear_Normal_Equations();
        Single_Crystal_Intensities(1, 1);
        for (int i = Top; i > Top - Count(); --i) {
            EXPECT_EQ(CORR(i), 1.0f);
            EXPECT_FLOAT_EQ(FF(i), 1.0f);
        }
        EXPECT_EQ(VX(1), 0.0f);
        EXPECT_EQ(RJAC(1, 1), 0.0f);
        Phase[0].Jbt = 0;
        PP().Itypdata = 0;
        checked = true;
    });
    ASSERT_TRUE(ran) << Tail();
    EXPECT_TRUE(checked);
}

// A phase whose reflections are not integrated intensities (|Irf| not 4) is left alone, unless
// the job is a simulation (Cry 4), which takes every phase.
TEST_F(Single_Crystal_Test, OnlyIntensityPhasesUnlessSimulating) {
    values.half = 0.0f;
    bool checked = false;
    const bool ran = Run([&] {
        const int cry = Job.Cry;
        struct Case {
            int irf, cry;
            bool computed;
        };
        for (const Case& c : {Case{0, cry, false}, Case{2, cry, false}, Case{-4, cry, true}, Case{2, 4, true}}) {
            PP().Irf = c.irf;
            Job.Cry = c.cry;
            FF(Top) = -7.0f;
            Single_Crystal_Intensities(1, 0);
            EXPECT_EQ(FF(Top) != -7.0f, c.computed) << "Irf " << c.irf << " Cry " << c.cry;
        }
        Job.Cry = cry;
        PP().Irf = 4;
        checked = true;
    });
    ASSERT_TRUE(ran) << Tail();
    EXPECT_TRUE(checked);
}

// Harmonics need spare rows below all blocks of the pattern: without them the run stops with
// a message before any row is written.
TEST_F(Single_Crystal_Test, HarmonicsWithoutRoomAreRefused) {
    bool stopped_in_hook = false;
    const bool ran = Run([&] {
        // A second phase of the pattern (not an intensity phase) fills the rows below the first.
        Job.Nph = 2;
        Per_Pattern_Block[0].Phase[1].Irf = 0;
        Per_Pattern_Block[0].Phase[1].NrefInt = Top - Count() - 3;
        const float before = FF(Top - Count() - 1);
        try {
            Single_Crystal_Intensities(1, 0);
        } catch (const sx_job::Stopped&) {
            stopped_in_hook = true;
        }
        EXPECT_EQ(FF(Top - Count() - 1), before);
        Job.Nph = 1;
        Per_Pattern_Block[0].Phase[1].NrefInt = 0;
    });
    EXPECT_TRUE(ran) << Tail();
    EXPECT_TRUE(stopped_in_hook);
    bool said = false;
    for (const std::string& line : screen) said |= line.find("No room for the lambda/2 harmonics of phase  1") != std::string::npos;
    EXPECT_TRUE(said) << Tail();
}

}  // namespace
