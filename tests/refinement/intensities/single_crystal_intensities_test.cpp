// Single-crystal intensities of a rock-salt job read from its control file and intensity file:
// F2 against the structure factors of the phase, the extinction factor and the lambda/2
// harmonic computed here, the normal equations against central differences of the calculated
// intensities, groups of negative observations, the weighting schemes, the twin-domain form
// and the refusal of harmonics without room below the blocks. Magnetic intensities with chiral
// fractions and magnetic domains against the structure factors summed over the atoms.
#include "refinement/intensities/single_crystal_intensities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/setup/domain_report.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"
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
void Expect_Normal_Equations_Match(void (*routine)(Refinement_Job&, int, int), const std::vector<Refined>& params, int npar) {
    const auto obs = Observations();
    std::vector<std::vector<double>> D(params.size());
    for (std::size_t p = 0; p < params.size(); ++p) {
        const float keep = *params[p].value;
        *params[p].value = keep + params[p].step;
        routine(Process_Job, 1, npar);
        const auto up = Calculated_Intensities();
        *params[p].value = keep - params[p].step;
        routine(Process_Job, 1, npar);
        const auto down = Calculated_Intensities();
        *params[p].value = keep;
        ASSERT_EQ(up.size(), obs.size());
        for (std::size_t j = 0; j < obs.size(); ++j) D[p].push_back((up[j] - down[j]) / (2.0 * params[p].step));
    }
    Clear_Normal_Equations();
    routine(Process_Job, 1, npar);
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
        Single_Crystal_Intensities(Process_Job, 1, 4);
        const float ext1 = PP().Profile_Value[12];
        int k = 0;
        for (int i = Top; i > Top - Count(); --i) {
            const auto hkl = Indices(i);
            const std::array<float, 3> H{float(hkl[0]), float(hkl[1]), float(hkl[2])};
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const double f2 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, i, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H, float(S2(H)));
            EXPECT_NEAR(FF(i), f2, 1e-5 * f2) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_NEAR(CORR(i), Isotropic_Extinction(FF(i), S2(H), sx_job::Lambda, ext1), 1e-5);
            ASSERT_NE(Pattern_Point_Arrays.IWW(i - 1, 0), 0);  // every 2h 2k 2l of Fm-3m is allowed
            const int i2 = Top - Count() - (++k);
            const std::array<float, 3> H2{2.0f * H[0], 2.0f * H[1], 2.0f * H[2]};
            const double f22 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, i2, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H2,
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
        Single_Crystal_Intensities(Process_Job, 1, 1);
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
            Single_Crystal_Intensities(Process_Job, 1, 1);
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
        Single_Crystal_Intensities(Process_Job, 1, 1);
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
            Single_Crystal_Intensities(Process_Job, 1, 0);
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
            Single_Crystal_Intensities(Process_Job, 1, 0);
        } catch (const Refinement_Model::Refinement_Stop&) {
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

// Magnetic single-crystal intensities with chiral fractions and magnetic domains: a P1 phase of
// two atoms with Fourier moments R - iI along the cell axes and k = (0.31, 0, 0.17), whose
// satellites are the observations. The calculated values against the squared magnetic
// interaction vector summed here from the atoms, F = sum (q/2) occ <j0> exp(-B s^2)
// exp(2 pi i (H.r + phi)) (R - i eps I), for each chirality eps = +-1 and each domain
// (moments D (R - i eps I), positions D r + t); the normal-equation terms of the chiral
// fraction, a population and a moment against central differences of those sums; and the
// domain contribution rows of the first cycle.
namespace {

using namespace Refinement_Model;

struct Magnetic_Atom {
    std::array<float, 3> x;
    float biso, occ;
    std::array<float, 7> moment;  // R (3), I (3), MagPh
};
const Magnetic_Atom Magnetic_Atoms[2] = {{{0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f, {3.3f, 0.4f, 1.1f, 0.3f, 2.7f, -0.6f, 0.13f}},
                                         {{0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f, {-1.9f, 2.4f, 0.5f, 1.2f, -0.2f, 1.8f, -0.21f}}};
const std::array<float, 3> K_Vector = {0.31f, 0.0f, 0.17f};
const std::array<std::array<int, 3>, 3> Satellites = {{{1, 0, 0}, {0, 1, 1}, {1, -1, 2}}};
constexpr int Magnetic_Parameters = 12;
constexpr int Chiral_Number = 9, Population_Number = 10, Second_Population_Number = 11;

struct Single_Crystal_Magnetic : ::testing::Test {
    void SetUp() override {
        using namespace Magnetic_Test;
        Tear_Down_Model();  // whatever a job of the tests above left allocated
        Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f});
        Set_Operators({{E, {0, 0, 0}}});
        Phase_Record& ph = Phase[0];
        ph.Jbt = 1;
        ph.Cen = 1;
        ph.MagMat = 1;
        ph.Moment_Matrix[0][0] = Rotation_Code(E);
        ph.Nat = 2;
        ph.Minus_K_Distinct = 'N';
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {K_Vector[0], K_Vector[1], K_Vector[2]};
        for (int j = 0; j < 2; ++j) {
            const Magnetic_Atom& m = Magnetic_Atoms[j];
            Set_Atom(j + 1, m.x, m.biso, m.occ);
            auto& p = Atom[std::size_t(j)].Param;
            for (std::size_t c = 0; c < 7; ++c) p[5 + c] = m.moment[c];
            Atom[std::size_t(j)].Mag = 1;
            Atom[std::size_t(j)].Vek = 1;
        }
        Code_Slots({{1, 6}});  // R_x of atom 1, parameter 1
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        pp.Irf = 4;
        pp.NrefInt = 3;
        pp.Lambda = 1.0f;
        pp.Rmua = 1.0f;
        pp.Profile_Value[0] = 2.0f;  // Sc1
        const auto& gr = ph.Cell.GR;
        const float metric[6] = {gr[0][0], gr[1][1], gr[2][2], 2 * gr[1][2], 2 * gr[0][2], 2 * gr[0][1]};
        for (int s = 0; s < 6; ++s) pp.Profile_Value[std::size_t(5 + s)] = metric[s];
        Per_Pattern_Block[0].W_PAT = 1.0f;
        auto& a = Reflection_Arrays;
        for (int r = 0; r < 3; ++r) {
            const int i = Refinement_Limits.MaxREFLX - r;  // the block runs down from the top
            const auto& h = Satellites[std::size_t(r)];
            a.IREFS(i - 1, 0) = 65536 * (h[0] + 128) + 256 * (h[1] + 128) + (h[2] + 128);
            a.IHKL(i - 1, 0) = 1;
            a.ICOD(i - 1, 0) = 1;
            a.FOBS(i - 1, 0) = 1.5f + 0.5f * float(r);
            a.SIGM(i - 1, 0) = 0.1f;
        }
    }
    void TearDown() override {
        Job.Magnetic_Domain_Set[0] = {};
        Magnetic_Test::Tear_Down_Model();
    }

    static std::array<float, 3> H_Of(int r) {
        const auto& h = Satellites[std::size_t(r)];
        return {float(h[0]) + K_Vector[0], float(h[1]) + K_Vector[1], float(h[2]) + K_Vector[2]};
    }
    // The routine's pass; FF of the three rows, from the top of the block down.
    static std::array<double, 3> Run() {
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        Refinement_Intensities::Single_Crystal_Intensities(Process_Job, 1, Magnetic_Parameters);
        std::array<double, 3> ff{};
        for (int r = 0; r < 3; ++r) ff[std::size_t(r)] = Reflection_Arrays.FF(Refinement_Limits.MaxREFLX - r - 1, 0);
        return ff;
    }
};

// |M_perp|^2 of satellite r summed over the atoms, for one chirality and one domain: moments
// D (R - i eps I), and positions D r + t when the domain has a translation t.
double Direct_Intensity(int r, double eps, const Int33* D = nullptr, const std::array<float, 3>* t = nullptr) {
    using namespace Magnetic_Test;
    const std::array<float, 3> H = Single_Crystal_Magnetic::H_Of(r);
    const double s2 = Magnetic_Test::S2(H);  // of the phase's cell, not the rock-salt one above
    CVec F{};
    for (int j = 0; j < 2; ++j) {
        const auto& p = Atom[std::size_t(j)].Param;
        Vec x{p[0], p[1], p[2]};
        CVec m{cplx(p[5], -eps * p[8]), cplx(p[6], -eps * p[9]), cplx(p[7], -eps * p[10])};
        if (D) {
            Vec xd{};
            CVec md{};
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    xd[std::size_t(a)] += (*D)[std::size_t(a)][std::size_t(b)] * x[std::size_t(b)];
                    md[std::size_t(a)] += double((*D)[std::size_t(a)][std::size_t(b)]) * m[std::size_t(b)];
                }
            if (t) {
                for (int a = 0; a < 3; ++a) xd[std::size_t(a)] += (*t)[std::size_t(a)];
                x = xd;
            }
            m = md;
        }
        const double phase = Two_Pi * (H[0] * x[0] + H[1] * x[1] + H[2] * x[2] + p[11]);
        const cplx f = 0.5 * P * p[4] * J0(Fe3_J0, s2) * std::exp(-p[3] * s2) * std::exp(cplx(0.0, phase));
        for (int c = 0; c < 3; ++c) F[std::size_t(c)] += f * m[std::size_t(c)];
    }
    return Perpendicular_Squared(Axes_To_Cartesian(F), Cartesian_Q(H));
}

// VX of parameter `number` from the three observations, given the derivative of each
// calculated value: sum w (Fo - Yc) dYc/dp with w = 1/sigma^2 and Yc = Sc1 F2.
double Expected_VX(const std::array<double, 3>& f2, const std::array<double, 3>& df2) {
    double vx = 0.0;
    for (int r = 0; r < 3; ++r) {
        const int i = Refinement_Limits.MaxREFLX - r;
        const double w = 1.0 / std::pow(double(Reflection_Arrays.SIGM(i - 1, 0)), 2);
        vx += w * (Reflection_Arrays.FOBS(i - 1, 0) - 2.0 * f2[std::size_t(r)]) * 2.0 * df2[std::size_t(r)];
    }
    return vx;
}

TEST_F(Single_Crystal_Magnetic, ChiralFractionMixesBothChiralities) {
    Phase[0].Chiral_Fractions_Given = true;
    auto& pp = Per_Pattern_Block[0].Phase[0];
    float& c = pp.Profile_Value[std::size_t(Refinement_Intensities::Slot_Chiral_Fraction - 1)];
    c = 0.3f;
    pp.Profile_Param_Number[std::size_t(Refinement_Intensities::Slot_Chiral_Fraction - 1)] = Chiral_Number;
    const auto direct = [&](double fraction) {
        std::array<double, 3> v{};
        for (int r = 0; r < 3; ++r) v[std::size_t(r)] = (1 - fraction) * Direct_Intensity(r, 1.0) + fraction * Direct_Intensity(r, -1.0);
        return v;
    };
    const std::array<double, 3> ff = Run();
    const std::array<double, 3> ref = direct(0.3);
    for (int r = 0; r < 3; ++r) {
        ASSERT_GT(std::fabs(Direct_Intensity(r, 1.0) - Direct_Intensity(r, -1.0)), 1e-3 * ref[std::size_t(r)]) << r;
        EXPECT_NEAR(ff[std::size_t(r)], ref[std::size_t(r)], 2e-5 * ref[std::size_t(r)]) << r;
    }
    // d/dc = I2 - I1; d/dR_x from central differences of the direct sums
    std::array<double, 3> dc{}, dm{};
    for (int r = 0; r < 3; ++r) dc[std::size_t(r)] = Direct_Intensity(r, -1.0) - Direct_Intensity(r, 1.0);
    float& rx = Atom[0].Param[5];
    const float keep = rx, h = 1e-3f;
    rx = keep + h;
    const auto up = direct(0.3);
    rx = keep - h;
    const auto down = direct(0.3);
    rx = keep;
    for (int r = 0; r < 3; ++r) dm[std::size_t(r)] = (up[std::size_t(r)] - down[std::size_t(r)]) / (2.0 * h);
    Run();
    const double vc = Expected_VX(ref, dc), vm = Expected_VX(ref, dm);
    EXPECT_NEAR(Parameter_Arrays.VX[Chiral_Number - 1], vc, 1e-4 * std::fabs(vc) + 1e-6);
    EXPECT_NEAR(Parameter_Arrays.VX[0], vm, 1e-3 * std::fabs(vm) + 1e-6);
}

TEST_F(Single_Crystal_Magnetic, DomainsSumTheirPopulations) {
    // Two domains: the identity, and a 4-fold about c with a translation; then the same with
    // second populations, whose domains take the opposite chirality.
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    const Int33 D1 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, D2 = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const std::array<float, 3> t1{0, 0, 0}, t2{0.25f, 0.1f, 0.5f};
    for (const bool second : {false, true}) {
        set = {};
        set.N_Domains = 2;
        set.Translations = true;
        set.Chirality = second;
        set.Domain[0].Matrix = D1;
        set.Domain[1].Matrix = D2;
        set.Domain[1].Translation = t2;
        set.Domain[0].Population = {0.45f, second ? 0.15f : 0.0f};
        set.Domain[1].Population = {0.3f, second ? 0.1f : 0.0f};
        set.Domain[0].Population_Param_Number = {float(Population_Number), second ? float(Second_Population_Number) : 0.0f};
        Phase[0].Domain_Slot = 1;
        const auto& d0 = set.Domain[0].Population;
        const auto& d1 = set.Domain[1].Population;
        const auto direct = [&]() {
            std::array<double, 3> v{};
            for (int r = 0; r < 3; ++r) {
                v[std::size_t(r)] = d0[0] * Direct_Intensity(r, 1.0, &D1, &t1) + d1[0] * Direct_Intensity(r, 1.0, &D2, &t2);
                if (second)
                    v[std::size_t(r)] += d0[1] * Direct_Intensity(r, -1.0, &D1, &t1) + d1[1] * Direct_Intensity(r, -1.0, &D2, &t2);
            }
            return v;
        };
        const std::array<double, 3> ff = Run();
        const std::array<double, 3> ref = direct();
        for (int r = 0; r < 3; ++r) {
            ASSERT_GT(std::fabs(Direct_Intensity(r, 1.0, &D1, &t1) - Direct_Intensity(r, 1.0, &D2, &t2)), 1e-3 * ref[std::size_t(r)]);
            EXPECT_NEAR(ff[std::size_t(r)], ref[std::size_t(r)], 2e-5 * ref[std::size_t(r)]) << r << " " << second;
        }
        // The refined first population: its partner (the last population, or the last second
        // one) is one minus the others.
        std::array<double, 3> dp{}, dq{};
        for (int r = 0; r < 3; ++r) {
            const double last = second ? Direct_Intensity(r, -1.0, &D2, &t2) : Direct_Intensity(r, 1.0, &D2, &t2);
            dp[std::size_t(r)] = Direct_Intensity(r, 1.0, &D1, &t1) - last;
            dq[std::size_t(r)] = Direct_Intensity(r, -1.0, &D1, &t1) - last;
        }
        const double vp = Expected_VX(ref, dp);
        EXPECT_NEAR(Parameter_Arrays.VX[Population_Number - 1], vp, 1e-4 * std::fabs(vp) + 1e-6) << second;
        if (second) {
            const double vq = Expected_VX(ref, dq);
            EXPECT_NEAR(Parameter_Arrays.VX[Second_Population_Number - 1], vq, 1e-4 * std::fabs(vq) + 1e-6);
        }
    }
}

// In the first cycle of a pattern whose Hkl is 10 every reflection adds a row to the domain
// contribution file: H, the calculated value and each domain's intensity.
TEST_F(Single_Crystal_Magnetic, FirstCycleWritesTheDomainContributions) {
    test_support::Scratch_Directory dir("sx_magnetic_domains", true);
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    const Int33 D1 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, D2 = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    set.N_Domains = 2;
    set.Domain[0].Matrix = D1;
    set.Domain[1].Matrix = D2;
    set.Domain[0].Population = {0.6f, 0.0f};
    set.Domain[1].Population = {0.4f, 0.0f};
    Phase[0].Domain_Slot = 1;
    Job.Control_File_Code = "sxmag";
    Per_Pattern_Block[0].Hkl = 10;
    Process_Job.Domain_Contributions = {};
    Refinement_Setup::Write_Magnetic_Domain_Report(Process_Job, 1, 1);
    for (int cycle : {1, 2}) {
        Job.Current_Cycle = cycle;
        Run();
    }
    ASSERT_EQ(Refinement_Setup::Write_Domain_Contribution_File(Process_Job), "");
    Process_Job.Domain_Contributions = {};
    std::vector<std::array<double, 6>> rows;
    for (const std::string& line : test_support::Read_Lines("sxmag_mdom.hkl")) {
        std::istringstream in(line);
        std::array<double, 6> v{};
        std::string rest;
        if (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] && !(in >> rest)) rows.push_back(v);
    }
    ASSERT_EQ(rows.size(), 3u);  // the first cycle only
    for (int r = 0; r < 3; ++r) {
        const std::array<float, 3> H = H_Of(r);
        const double i1 = Direct_Intensity(r, 1.0, &D1), i2 = Direct_Intensity(r, 1.0, &D2);  // no translations
        const auto& v = rows[std::size_t(r)];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[std::size_t(c)], H[std::size_t(c)], 0.006) << r;
        EXPECT_NEAR(v[3], 0.6 * i1 + 0.4 * i2, 1e-4) << r;
        EXPECT_NEAR(v[4], i1, 1e-4) << r;
        EXPECT_NEAR(v[5], i2, 1e-4) << r;
    }
}

}  // namespace
