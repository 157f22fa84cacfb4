// Analysis of the refinement on hand-made constant-wavelength patterns: the effective number of
// reflections against a direct all-pairs count, the parameter classes and SCOR factors against
// their formulas, the expected Rp against its exact expectation under Poisson counting, the
// summary and parameter-file lines against gfortran (data/refinement_analysis/analysis_report.f90),
// the verdicts, and patterns where every divisor of the analysis is zero.
#include "refinement/cycle/refinement_analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Cycle;

constexpr int Points = 2001;  // 10 .. 50 degrees 2theta in steps of 0.02
constexpr float Thmin = 10.0f, Step = 0.02f, Wdt = 4.0f;
constexpr int Max_Reflections = 50;

int Code(int phase, int wavelength) { return (phase << 27) + (wavelength << 24) + (128 << 16) + (128 << 8) + 128; }

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "refinement_analysis" / name);
}

struct Reflection {
    int phase, kind;
    float t, W, d;
};

struct Refinement_Analysis : ::testing::Test {
    std::vector<Reflection> refl;
    std::vector<float> X2{40.0f, 12.0f, 0.0f}, RB{4.0f, 6.0f, 99.0f}, RF{3.0f, 5.0f, 99.0f}, SI{300.0f, 100.0f, 50.0f};

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {Points, Max_Reflections, 20, 8};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 3;
        Job.Rpa = 0;
        Analysis_Noise_Seeds = {12345, 678};
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Job = 0;
        p.NPTS = Points;
        p.Thmin = Thmin;
        p.Step = Step;
        p.Constant_Step = 1;
        p.Wdt = Wdt;
        p.Lambda1 = 1.5406f;
        p.Background_Refined = true;
        p.Nex = 1;
        p.LowT[0] = 44.5f;
        p.HighT[0] = 45.5f;
        p.Pattern_Value[0] = 0.01f;   // Zero
        p.Pattern_Value[1] = 0.002f;  // SyCos
        p.Phase[1].Profile_Value[94] = -0.005f;  // Zero_Ph of phase 2
        p.Phase[1].Profile_Value[96] = 0.001f;   // SySin_Ph of phase 2
        p.SCOR = 1.75f;
        p.Cycle_Bragg_Points = 1000;
        for (int ph = 0; ph < 3; ++ph) p.Phase[std::size_t(ph)].Contribution = 1;
        p.Phase[2].Irf = 4;
        Phase[0].Nsym = 4;
        Phase[1].Nsym = 8;
        p.Phase[0].Cell_Volume = 150.0f;
        p.Phase[1].Cell_Volume = 300.0f;
        auto& ag = Refinement_Setup::Pattern_Agreement[0];
        ag = {};
        ag.All.Rp = 12.5f;
        ag.All.Conventional_Rp = 20.25f;
        ag.All.SumYobs = 1000.0f;
        ag.All.SumYnet = 800.0f;
        ag.Bragg.Chi2 = 2.5f;
        ag.Bragg.Residual = 1100.7f;

        // Phase 1 (x = 0.75): an isolated reflection with its second-wavelength twin, one beside a
        // phase-2 reflection, a pair 0.03 apart of FWHM 0.08, and one in the excluded region.
        refl = {{1, 1, 15.00f, 0.10f, 5.90f}, {1, 2, 15.04f, 0.10f, 5.90f}, {1, 1, 20.00f, 0.10f, 4.43f},
                {2, 1, 20.02f, 0.10f, 4.42f}, {1, 1, 30.00f, 0.08f, 2.97f}, {1, 1, 30.03f, 0.08f, 2.96f},
                {2, 1, 40.00f, 0.12f, 2.25f}, {1, 1, 45.00f, 0.10f, 2.01f}};
        p.Phase[0].Reflection_Count = 6;
        p.Phase[1].Reflection_Count = 2;
        Store_Reflections();
        for (int i = 1; i <= Points; ++i) {
            Pattern_Point_Arrays.TXV(i - 1, 0) = Thmin + float(i - 1) * Step;
            Pattern_Point_Arrays.Y(i - 1, 0) = 0.0f;
            Pattern_Point_Arrays.VAR(i - 1, 0) = 1.0f;
            // YC as the final output leaves it: the Bragg part with the background (10) added.
            Pattern_Point_Arrays.YC(i - 1, 0) = 11.0f + float(i % 7);
            Pattern_Point_Arrays.BK(i - 1, 0) = 10.0f;
        }
        Set_Windows();

        // Codes: 1, 2 global; 3 scale and 7 U of phase 1; 4 its Pref1; 5 two atom coordinates of
        // phase 1; 6 U of phase 2; 7 also an atom code of phase 2; 8 a propagation vector of
        // phase 2; 9 nowhere.
        p.Pattern_Param_Number[0] = 1;
        p.Pattern_Param_Number[1] = 2;
        p.Phase[0].Profile_Param_Number[0] = 3;
        p.Phase[0].Profile_Param_Number[11] = 4;
        p.Phase[0].Profile_Param_Number[3] = 7;
        p.Phase[1].Profile_Param_Number[2] = 6;
        Phase[0].Nat = 1;
        Phase[1].Nat = 1;
        Atom[0].Param_Number[0] = 5;
        Atom[0].Param_Number[1] = 5;
        Atom[1].Param_Number[3] = 7;
        Phase[1].Nvk = 1;
        Phase[1].Propagation_Vector_Param_Numbers[0] = {0.0f, 8.0f, 0.0f};
    }
    void TearDown() override {
        Analysis_Noise_Seeds = {0, 0};
        Refinement_Setup::Pattern_Agreement[0] = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    void Store_Reflections() {
        auto& r = Reflection_Arrays;
        for (std::size_t k = 0; k < refl.size(); ++k) {
            r.IREFS(k, 0) = Code(refl[k].phase, refl[k].kind);
            r.REFS(k, 0, 0) = refl[k].W;
            r.REFS(k, 1, 0) = refl[k].t;
            r.REFS(k, 3, 0) = refl[k].d;
        }
    }
    // KR of every point: the reflections whose range of Wdt FWHM reaches it; MaxREFLX inside the
    // excluded region.
    void Set_Windows() {
        const Pattern_Record& p = Per_Pattern_Block[0];
        for (int i = 1; i <= p.NPTS; ++i) {
            const float x = Pattern_Point_Arrays.TXV(i - 1, 0);
            int first = 0, last = 0;
            for (std::size_t k = 0; k < refl.size(); ++k) {
                if (std::fabs(x - refl[k].t) > p.Wdt * refl[k].W) continue;
                if (first == 0) first = int(k + 1);
                last = int(k + 1);
            }
            int kr = first + Max_Reflections * last;
            for (int j = 0; j < p.Nex; ++j)
                if (p.LowT[std::size_t(j)] <= x && x <= p.HighT[std::size_t(j)]) kr = Max_Reflections;
            Pattern_Point_Arrays.KR(i - 1, 0) = kr;
        }
    }
    // The corrected position of the text, in double precision.
    static double Position(const Reflection& f) {
        const Pattern_Record& p = Per_Pattern_Block[0];
        const auto& slot = p.Phase[std::size_t(f.phase - 1)].Profile_Value;
        const double rad = std::numbers::pi / 180.0;
        return f.t + p.Pattern_Value[0] + (p.Pattern_Value[1] + slot[95]) * std::cos(0.5 * f.t * rad) + slot[94] +
               (p.Pattern_Value[2] + slot[96]) * std::sin(f.t * rad);
    }
    Refinement_Analysis_Values Analyse(int npar = 9) {
        return Analyse_Refinement(Refinement_Model::Process_Job, 1, Job.Nph, npar, X2, RB, RF, SI);
    }
};

// The effective number of reflections counted directly: every counted reflection against every
// first-wavelength reflection (no point windows), with the fractions of the phases.
TEST_F(Refinement_Analysis, EffectiveReflectionsAndParameterCounts) {
    const Refinement_Analysis_Values a = Analyse();
    const double x[3] = {0.75, 0.25, 50.0};
    const double level[3] = {1.0, 0.5, 0.25};
    double enref[3] = {}, enref_ph[2][3] = {}, width = 0.0;
    int counted = 0, nref[2] = {};
    for (const Reflection& f : refl) {
        const double P = Position(f);
        if (f.kind != 1 || (44.5 <= P && P <= 45.5)) continue;
        ++counted;
        width += f.W;
        ++nref[f.phase - 1];
        for (int l = 0; l < 3; ++l) {
            double A = 0.0, B = 0.0;
            for (const Reflection& g : refl) {
                if (g.kind != 1 || std::fabs(Position(g) - P) > level[l] * f.W) continue;
                A += x[g.phase - 1];
                if (g.phase == f.phase) B += x[g.phase - 1];
            }
            enref[l] += x[f.phase - 1] / std::max(1.0, A);
            enref_ph[f.phase - 1][l] += x[f.phase - 1] / std::max(1.0, B);
        }
    }
    EXPECT_EQ(a.Counted, counted);
    EXPECT_EQ(a.First, 1);
    EXPECT_EQ(a.Last, 7);
    for (int l = 0; l < 3; ++l) {
        EXPECT_NEAR(a.Enref[std::size_t(l)], enref[l], 1e-6) << l;
        for (int ph = 0; ph < 2; ++ph) EXPECT_NEAR(a.Phase[std::size_t(ph)].Enref[std::size_t(l)], enref_ph[ph][l], 1e-6);
    }
    // The hand count of the layout: the close pair of phase 1 halves at p = 1 and 1/2 only.
    EXPECT_FLOAT_EQ(a.Enref[0], 3.0f);
    EXPECT_FLOAT_EQ(a.Enref[2], 3.5f);
    EXPECT_EQ(a.Phase[0].Nref, nref[0]);
    EXPECT_EQ(a.Phase[1].Nref, nref[1]);
    EXPECT_NEAR(a.Average_Fwhm, width / counted, 1e-6);
    EXPECT_NEAR(a.Fwhm_Per_Step, width / counted / Step, 1e-4);
    EXPECT_FLOAT_EQ(a.Phase[0].Sharpest_Fwhm, 0.08f);
    EXPECT_FLOAT_EQ(a.Phase[0].Sharpest_Position, 30.0f);
    EXPECT_FLOAT_EQ(a.Phase[1].Sharpest_Position, 20.02f);
    EXPECT_FLOAT_EQ(a.Rw, 4.5f);
    EXPECT_FLOAT_EQ(a.RFw, 3.5f);

    // Parameter classes: 1, 2 global; 3, 7 (first met in a profile slot), 6 and the vector
    // code 8 profile; the Pref1 code 4 and the atom code 5 intensity; 9 nowhere.
    EXPECT_EQ(a.Ng, 2);
    EXPECT_EQ(a.Np, 4);
    EXPECT_EQ(a.Nint, 2);
    EXPECT_TRUE(a.Preferred_Orientation);
    EXPECT_EQ(a.Class, (std::vector<int>{1, 1, 2, 4, 4, 2, 2, 3, 0}));
    EXPECT_EQ(a.Uses, (std::vector<int>{1, 1, 1, 1, 2, 1, 2, 1, 0}));
    EXPECT_EQ(a.Other_Kind, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(a.Phase[0].Nprofp, 2);
    EXPECT_EQ(a.Phase[0].Nintdp, 2);
    EXPECT_EQ(a.Phase[1].Nprofp, 2);
    EXPECT_EQ(a.Phase[1].Nintdp, 0);

    // Ratios, degrees of freedom and SCOR factors from their formulas.
    const double chi2 = 2.5;
    EXPECT_NEAR(a.Optimistic, enref[2] / 2.0, 1e-6);
    EXPECT_NEAR(a.Pessimistic, enref[0] / 2.0, 1e-6);
    EXPECT_NEAR(a.Eclectic, enref[1] / 2.0, 1e-6);
    const int G = int(2 - 1000 + 4 + 1100.7);
    EXPECT_EQ(a.Scott_G, G);
    for (int l = 0; l < 3; ++l) {
        for (int ph = 0; ph < 2; ++ph) {
            const Analysis_Phase_Values& p = a.Phase[std::size_t(ph)];
            const int nintdp = ph == 0 ? 2 : 0;
            const double dof = std::max(1.0, enref_ph[ph][l] - nintdp);
            EXPECT_NEAR(p.Ratio[std::size_t(l)], enref_ph[ph][l] / std::max(1, nintdp), 1e-6);
            EXPECT_NEAR(p.DoF[std::size_t(l)], dof, 1e-6);
            EXPECT_NEAR(p.Chi2_Int[std::size_t(l)], X2[std::size_t(ph)] / dof, 1e-5);
            EXPECT_NEAR(p.Scor[std::size_t(l)], std::sqrt(X2[std::size_t(ph)] / dof / chi2), 1e-5);
        }
        const double scott = std::fabs(G / (enref[l] - 2.0) + 1.0);
        EXPECT_NEAR(a.Scott[std::size_t(l)], scott, 1e-4);
        EXPECT_NEAR(a.Scor_Expected[std::size_t(l)], std::sqrt(scott / chi2), 1e-5);
    }
    EXPECT_NEAR(a.Scor_Pawley, std::sqrt(width / counted / Step), 1e-5);
    // The distinct-kind code adds 4, the eclectic ratio 1; the grade of Rw 4.5 and Chi2 2.5 is 10.
    EXPECT_EQ(a.Warnings, 5);
    EXPECT_EQ(a.G1, 10);
    EXPECT_EQ(a.G2, 0);
    // A phase of integrated intensities takes no part in the tables.
    EXPECT_EQ(a.Phase[2].DoF, (std::array<float, 3>{}));
    EXPECT_EQ(a.Phase[2].Scor, (std::array<float, 3>{}));
}

// Time of flight (P = t + Zero + Dtt2 d^2 + Zero_i) and energy (P = t + Zero + StE2/d^2): the
// shifts move the reflection at 40 into the excluded region 44.5 .. 45.5 and the one at 45 out
// of it, so the count stays 6 while the last counted reflection becomes the eighth.
TEST_F(Refinement_Analysis, CorrectedPositionsOfTimeOfFlightAndEnergy) {
    struct Case {
        int uni;
        float dtt2, zero_i;
    };
    for (const Case c : {Case{1, 4.0f / 5.0625f, 0.99f}, Case{2, 4.99f * 5.0625f, 0.0f}}) {
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = c.uni;
        p.Dtt2_Effective = c.dtt2;
        p.Resolution.Zero_i = c.zero_i;
        p.Dtt1_Effective = 5000.0f;
        const Refinement_Analysis_Values a = Analyse();
        EXPECT_EQ(a.Counted, 6) << c.uni;
        EXPECT_EQ(a.Last, 8) << c.uni;
        EXPECT_EQ(a.Phase[0].Nref, 5) << c.uni;
        EXPECT_EQ(a.Phase[1].Nref, 1) << c.uni;
    }
}

// With no observed counts the simulated noise is 0, so the whole report is fixed.
TEST_F(Refinement_Analysis, SummaryAndParameterFileMatchGfortran) {
    Job.Rpa = 1;
    test_support::Report_File summary(8, "analysis_sum");
    test_support::Report_File parameters(2, "analysis_rpa");
    ASSERT_TRUE(summary.opened() && parameters.opened());
    Write_Refinement_Analysis(Refinement_Model::Process_Job, 1, Job.Nph, 9, X2, RB, RF, SI);
    EXPECT_EQ(test_support::Split_Lines(summary.Output()), Fixture("report_summary.txt"));
    EXPECT_EQ(test_support::Split_Lines(parameters.Output()), Fixture("report_parameters.txt"));
}

TEST_F(Refinement_Analysis, NoParameterFileWithoutRpa) {
    for (int rpa : {0, -1}) {
        Job.Rpa = rpa;
        test_support::Report_File summary(8, "analysis_sum_norpa");
        test_support::Report_File parameters(2, "analysis_rpa_norpa");
        Write_Refinement_Analysis(Refinement_Model::Process_Job, 1, Job.Nph, 9, X2, RB, RF, SI);
        EXPECT_FALSE(summary.Output().empty());
        EXPECT_TRUE(parameters.Output().empty()) << rpa;
    }
}

// Expected Rp: D = sum |Y - c/r| with c a Poisson count of mean Y r, r = Y/VAR, over the
// counted points. Its expectation sum E|Y - P(Y r)/r| is summed exactly over the Poisson
// probabilities; the drawn value lies within four standard deviations of it.
TEST_F(Refinement_Analysis, ExpectedRpFromPoissonNoise) {
    struct Case {
        double var_factor;  // VAR = factor x Y
    };
    for (const Case c : {Case{1.0}, Case{2.0}, Case{0.5}}) {
        double sum_y = 0.0, mean = 0.0, variance = 0.0;
        for (int i = 1; i <= Points; ++i) {
            const float y = 4.0f + float(i % 20);  // 4 .. 23 counts: the exact Poisson regime
            Pattern_Point_Arrays.Y(i - 1, 0) = y;
            Pattern_Point_Arrays.VAR(i - 1, 0) = float(c.var_factor) * y;
            if (Pattern_Point_Arrays.KR(i - 1, 0) == Max_Reflections) continue;  // excluded region
            sum_y += y;
            const double r = 1.0 / c.var_factor, m = y * r;
            double e1 = 0.0, e2 = 0.0, pk = std::exp(-m);
            for (int k = 0; k < 400; ++k) {
                const double dev = std::fabs(y - k / r);
                e1 += pk * dev;
                e2 += pk * dev * dev;
                pk *= m / (k + 1);
            }
            mean += e1;
            variance += e2 - e1 * e1;
        }
        Refinement_Setup::Pattern_Agreement[0].All.SumYobs = float(sum_y);
        Refinement_Setup::Pattern_Agreement[0].All.SumYnet = float(0.5 * sum_y);
        const Refinement_Analysis_Values a = Analyse();
        const double expected = 100.0 * mean / sum_y, sigma = 100.0 * std::sqrt(variance) / sum_y;
        EXPECT_NEAR(a.Expected_Rp, expected, 4.0 * sigma) << c.var_factor;
        EXPECT_NEAR(a.Expected_cRp, 2.0 * a.Expected_Rp, 1e-3 * a.Expected_Rp);
        EXPECT_NEAR(a.Rp_Ratio, 12.5 / a.Expected_Rp, 1e-4);
    }
    // The same seeds draw the same noise.
    EXPECT_EQ(Analyse().Expected_Rp, Analyse().Expected_Rp);
}

// The verdict lines that end the report, for one phase of many resolved reflections (eclectic
// ratio 12 / Nint) and no shared codes.
TEST_F(Refinement_Analysis, Verdicts) {
    Job.Nph = 1;
    refl.clear();
    for (int k = 0; k < 12; ++k) refl.push_back({1, 1, 12.0f + 3.0f * float(k), 0.1f, 2.0f});
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 12;
    Per_Pattern_Block[0].Phase[1].Reflection_Count = 0;
    Per_Pattern_Block[0].Nex = 0;
    Store_Reflections();
    Set_Windows();
    Atom[1].Param_Number = {};
    Phase[1].Nvk = 0;
    struct Case {
        float chi2, rb;
        bool shared;  // code 7 used by a profile slot and by an atom
        bool pref;    // Pref1 refined (code 4) in a job of Job 1
        std::vector<std::string> tail;
    };
    const std::string good = " => Your refinement seems to be very good!";
    const std::string rather_good = " => Your refinement seems to be rather good!";
    const std::string improved = " => Your refinement could still be improved!";
    const std::vector<Case> cases = {
        {2.0f, 4.0f, false, false, {good}},
        {3.0f, 4.0f, false, false, {improved}},
        {4.0f, 4.0f, false, false, {rather_good}},
        {2.0f, 6.0f, false, false, {improved}},
        {2.0f, 10.0f, false, false,
         {" => Chi-square is LOW but the HIGH R-Bragg factor can be due to",
          "    a bad structural model and/or a rather poor statistic"}},
        {4.0f, 20.0f, false, false,
         {" => Your Chi-square is NOT HIGH but the model could be improved", "    if the statistic is good enough!"}},
        // One warning drops "very good" but not the other verdicts.
        {0.5f, 4.0f, false, false, {"  number of parameters"}},
        {2.0f, 4.0f, false, true, {"  Are you really dealing with a preferred orientation problem?"}},
        {4.0f, 4.0f, false, true, {"  Are you really dealing with a preferred orientation problem?", rather_good}},
        {12.0f, 6.0f, false, false,
         {"  the residuals are dominated by systematic errors in profile.", "  Try to improve the peak shape model!"}},
        {12.0f, 9.0f, false, false,
         {"  Reduced Chi-square and average R-Bragg are TOO HIGH", "  the model should be improved  "}},
        {2.0f, 4.0f, true, false,
         {" => WARNING!!!  Parameter:    7 -> correlation of distinct kind",
          " => Please, check carefully what are you doing!"}},
    };
    for (const Case& c : cases) {
        Refinement_Setup::Pattern_Agreement[0].Bragg.Chi2 = c.chi2;
        RB = {c.rb, 0.0f, 0.0f};
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Phase[0].Profile_Param_Number[3] = c.shared ? 7 : 0;
        Atom[0].Param_Number[3] = c.shared ? 7 : 0;
        p.Phase[0].Profile_Param_Number[11] = c.pref ? 4 : 0;
        p.Job = c.pref ? 1 : 0;
        test_support::Report_File summary(8, "analysis_verdict");
        Write_Refinement_Analysis(Refinement_Model::Process_Job, 1, 1, 7, X2, RB, RF, SI);
        const std::vector<std::string> lines = test_support::Split_Lines(summary.Output());
        ASSERT_GE(lines.size(), c.tail.size());
        const std::vector<std::string> tail(lines.end() - std::ptrdiff_t(c.tail.size()), lines.end());
        EXPECT_EQ(tail, c.tail) << c.chi2 << " " << c.rb << " " << c.shared << c.pref;
        const bool very_good = std::find(lines.begin(), lines.end(), good) != lines.end();
        EXPECT_EQ(very_good, &c == &cases[0]) << c.chi2 << " " << c.rb;
    }
    // Chi2 0.5 with Rw 4: one warning and the grade 10, whose line needs no warning at all.
    Refinement_Setup::Pattern_Agreement[0].Bragg.Chi2 = 0.5f;
    RB = {4.0f, 0.0f, 0.0f};
    Per_Pattern_Block[0].Job = 0;
    Per_Pattern_Block[0].Phase[0].Profile_Param_Number[3] = 0;
    Atom[0].Param_Number[3] = 0;
    const Refinement_Analysis_Values a = Analyse_Refinement(Refinement_Model::Process_Job, 1, 1, 7, X2, RB, RF, SI);
    EXPECT_EQ(a.Warnings, 1);
    EXPECT_EQ(a.G1, 10);
}

// Zero divisors everywhere: no reflections, no sums, no Chi2, no step, points without
// variance. Every value stays finite and the report is written whole.
TEST_F(Refinement_Analysis, GuardedDivisions) {
    for (Phase_Pattern_Record& pp : Per_Pattern_Block[0].Phase) pp.Reflection_Count = 0;
    Per_Pattern_Block[0].Step = 0.0f;
    Per_Pattern_Block[0].Lambda1 = 0.0f;
    for (int i = 1; i <= Points; ++i) {
        Pattern_Point_Arrays.Y(i - 1, 0) = float(i % 3);
        Pattern_Point_Arrays.VAR(i - 1, 0) = i % 2 == 0 ? 0.0f : -1.0f;
    }
    Refinement_Setup::Pattern_Agreement[0] = {};
    SI = {0.0f, 0.0f, 0.0f};
    Phase[0].Nsym = 0;
    Per_Pattern_Block[0].Phase[0].Cell_Volume = 0.0f;
    const Refinement_Analysis_Values a = Analyse();
    EXPECT_EQ(a.Counted, 0);
    EXPECT_EQ(a.First, 0);
    auto finite = [](float v) { return std::isfinite(v); };
    for (float v : {a.Rw, a.RFw, a.Expected_Rp, a.Expected_cRp, a.Rp_Ratio, a.Average_Fwhm, a.Fwhm_Per_Step,
                    a.Optimistic, a.Pessimistic, a.Eclectic, a.Scor_Pawley})
        EXPECT_TRUE(finite(v));
    for (std::size_t l = 0; l < 3; ++l) {
        EXPECT_TRUE(finite(a.Scott[l]) && finite(a.Scor_Expected[l]) && finite(a.Enref[l]));
        for (const Analysis_Phase_Values& p : a.Phase)
            EXPECT_TRUE(finite(p.Scor[l]) && finite(p.Chi2_Int[l]) && finite(p.DoF[l]) && finite(p.Fraction));
    }
    EXPECT_EQ(a.Expected_Rp, 0.0f);
    EXPECT_EQ(a.Average_Fwhm, 0.0f);
    EXPECT_EQ(a.Phase[0].DoF[0], 1.0f);  // at least one degree of freedom

    test_support::Report_File summary(8, "analysis_guarded");
    Write_Refinement_Analysis(Refinement_Model::Process_Job, 1, Job.Nph, 9, X2, RB, RF, SI);
    const std::string text = summary.Output();
    EXPECT_EQ(text.find("NaN"), std::string::npos);
    EXPECT_EQ(text.find("Inf"), std::string::npos);
    EXPECT_NE(text.find(" => Total number of \"independent\" reflections:      0"), std::string::npos);
    EXPECT_NE(text.find(" => ANALYSIS OF CORRELATED PARAMETERS"), std::string::npos);
}

TEST(Value_In_Range, EndsIncludedAndNotANumber) {
    EXPECT_TRUE(Value_In_Range(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(Value_In_Range(2.0f, 1.0f, 2.0f));
    EXPECT_FALSE(Value_In_Range(2.5f, 1.0f, 2.0f));
    EXPECT_FALSE(Value_In_Range(std::nanf(""), 1.0f, 2.0f));
}

}  // namespace
