// Agreement factors of a powder pattern against the textbook definitions, summed here in double
// precision over the points the test itself selects, and the cases where a denominator is zero.
#include "refinement/setup/agreement_factors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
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
namespace U = Agreement_Undefined;

constexpr int Max_Points = 400;
constexpr int Max_Reflections = 50;

Pattern_Record& Pattern(int n) { return Per_Pattern_Block[std::size_t(n - 1)]; }
float& Y(int i, int n) { return Pattern_Point_Arrays.Y(i - 1, n - 1); }
float& VAR(int i, int n) { return Pattern_Point_Arrays.VAR(i - 1, n - 1); }
float& YC(int i, int n) { return Pattern_Point_Arrays.YC(i - 1, n - 1); }
float& BK(int i, int n) { return Pattern_Point_Arrays.BK(i - 1, n - 1); }
float& TXV(int i, int n) { return Pattern_Point_Arrays.TXV(i - 1, n - 1); }
int& KR(int i, int n) { return Pattern_Point_Arrays.KR(i - 1, n - 1); }

// Points 1..N of pattern n: the observed and calculated values given, one variance for all.
template <std::size_t N>
void Set_Points(int n, const float (&y)[N], const float (&yc)[N], float variance) {
    for (int i = 1; i <= int(N); ++i) {
        Y(i, n) = y[i - 1];
        YC(i, n) = yc[i - 1];
        VAR(i, n) = variance;
    }
}

class AgreementFactors : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = Max_Points;
        Refinement_Limits.MaxREFLX = Max_Reflections;
        Refinement_Limits.MaxPARAM = 20;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 3;
        Job.NCY = 5;
        Allocate_Refinement_Arrays(Process_Job);
        for (auto& r : Pattern_Agreement) r = Pattern_Agreement_Record{};
    }
    void TearDown() override {
        for (int unit : {7, 8}) runtime::Close(unit);
        Deallocate_Refinement_Arrays(Process_Job);
    }
};

// A deterministic noise in [-1, 1).
float Noise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

// A 2theta pattern of npts points from 10 degrees in steps of 0.05: a sloping background,
// three Gaussian peaks, counting noise. KR marks the points within reach of a peak; a few
// points past the peaks carry MaxREFLX (reached by no reflection, outside the count N).
void Synthetic_Pattern(int n, int npts) {
    Pattern_Record& p = Pattern(n);
    p.NPTS = npts;
    p.Thmin = 10.0f;
    p.Step = 0.05f;
    p.Thmax = 10.0f + 0.05f * float(npts - 1);
    p.Constant_Step = 1;
    std::uint32_t state = 12345u + std::uint32_t(n);
    const float centre[3] = {12.0f, 14.5f, 17.25f}, height[3] = {900.0f, 2500.0f, 400.0f};
    for (int i = 1; i <= npts; ++i) {
        const float x = p.Thmin + float(i - 1) * p.Step;
        TXV(i, n) = x;
        BK(i, n) = 120.0f + 4.0f * (x - 10.0f);
        float peaks = 0.0f;
        bool near = false;
        for (int k = 0; k < 3; ++k) {
            const float u = (x - centre[k]) / 0.12f;
            peaks += height[k] * std::exp(-0.5f * u * u);
            near = near || std::fabs(x - centre[k]) < 0.6f;
        }
        YC(i, n) = peaks;
        const float expected = peaks + BK(i, n);
        Y(i, n) = std::round(expected + 2.5f * std::sqrt(expected) * Noise(state));
        VAR(i, n) = std::max(Y(i, n), 1.0f);
        KR(i, n) = near ? (i % 5) + 1 + Max_Reflections * ((i % 5) + 2) : (i % 37 == 0 ? Max_Reflections : 0);
    }
}

// The textbook values over one set of points, in double precision.
struct Textbook {
    double ydif = 0, yobs = 0, ycal = 0, wyobs2 = 0, residual = 0, ynet = 0, wynet2 = 0, deviance = 0,
           inverse = 0, dw = 0;
};

// Sums of pattern n over the points i for which take(i) is true; the Durbin-Watson numerator
// pairs each taken point with the last non-excluded point before it.
template <class Excluded, class Take>
Textbook Sum_Textbook(int n, Excluded excluded, Take take) {
    Textbook t;
    double d_prev = 0.0;
    bool first = true;
    for (int i = 1; i <= Pattern(n).NPTS; ++i) {
        if (excluded(i)) continue;
        const double y = Y(i, n), b = BK(i, n), c = double(YC(i, n)) + b, var = VAR(i, n);
        const double d = (y - c) / std::sqrt(var);
        const double dw = first ? 0.0 : (d - d_prev) * (d - d_prev);
        first = false;
        d_prev = d;
        if (!take(i)) continue;
        t.ydif += std::fabs(y - c);
        t.yobs += y;
        t.ycal += c;
        t.wyobs2 += y * y / var;
        t.residual += (y - c) * (y - c) / var;
        t.ynet += y - b;
        t.wynet2 += (y - b) * (y - b) / var;
        t.deviance += 2.0 * (y * std::log(y / c) - (y - c));
        t.inverse += 1.0 / c;
        t.dw += dw;
    }
    return t;
}

void Expect_Close(double expected, float got, double relative, const char* what) {
    EXPECT_NEAR(got, expected, relative * std::max(1.0, std::fabs(expected))) << what;
}

void Expect_Set(const Textbook& t, const Agreement_Set& s, int n_points, int p) {
    const double r = 2e-5;
    Expect_Close(t.ydif, s.SumYdif, r, "SumYdif");
    Expect_Close(t.yobs, s.SumYobs, r, "SumYobs");
    Expect_Close(t.ycal, s.SumYcal, r, "SumYcal");
    Expect_Close(t.wyobs2, s.SumwYobsSQ, r, "SumwYobsSQ");
    Expect_Close(t.residual, s.Residual, r, "Residual");
    Expect_Close(t.ynet, s.SumYnet, r, "SumYnet");
    Expect_Close(t.wynet2, s.SumwYnetSQ, r, "Sum(w Ynet**2)");
    Expect_Close(t.deviance, s.Deviance, 1e-3, "Deviance");
    Expect_Close(t.inverse / 6.0, s.Inverse_Calculated, r, "inverse-calculated term");
    Expect_Close(t.dw / t.residual, s.DW_Stat, 1e-4, "DW-Stat.");
    Expect_Close(100.0 * t.ydif / t.yobs, s.Rp, r, "Rp");
    Expect_Close(100.0 * std::sqrt(t.residual / t.wyobs2), s.Rwp, r, "Rwp");
    Expect_Close(100.0 * t.ydif / t.ynet, s.Conventional_Rp, r, "conventional Rp");
    Expect_Close(100.0 * std::sqrt(t.residual / t.wynet2), s.Conventional_Rwp, r, "conventional Rwp");
    const double np = std::abs(n_points - p);
    Expect_Close(np, s.N_P, 0.0, "N-P");
    Expect_Close(100.0 * std::sqrt(np / t.wyobs2), s.Rexp, r, "Rexp");
    Expect_Close(t.residual / np, s.Chi2, 1e-4, "Chi2");
    Expect_Close(2.0 * ((n_points - 1) / np - 3.0902 / std::sqrt(n_points + 2.0)), s.DW_exp, r, "DW-exp");
    Expect_Close(t.deviance / (t.inverse / 6.0 + np), s.Dev_Star, 1e-3, "Dev*");
    Expect_Close((t.residual / np - 1.0) * std::sqrt(np / 2.0), s.N_Sigma_GoF, 1e-3, "N-sigma of the GoF");
    EXPECT_EQ(s.Undefined, 0u);
}

TEST_F(AgreementFactors, SyntheticPatternMatchesTheTextbookSums) {
    const int n = 2, npts = 300;
    Synthetic_Pattern(n, npts);
    // Two excluded regions on grid points: 13.00-13.50 (points 61-71) and 20.0-30.0 (201-300).
    Pattern(n).Nex = 2;
    Pattern(n).LowT[0] = 13.0f, Pattern(n).HighT[0] = 13.5f;
    Pattern(n).LowT[1] = 20.0f, Pattern(n).HighT[1] = 30.0f;
    auto excluded = [&](int i) { return (i >= 61 && i <= 71) || i >= 201; };
    auto bragg = [&](int i) { return KR(i, n) != 0 && KR(i, n) != Max_Reflections; };
    int counted = 0, counted_bragg = 0;
    for (int i = 1; i <= npts; ++i) {
        if (excluded(i) || KR(i, n) == Max_Reflections) continue;
        ++counted;
        if (KR(i, n) != 0) ++counted_bragg;
    }
    ASSERT_GT(counted_bragg, 20);
    Pattern(n).Cycle_Points = counted;
    Pattern(n).Cycle_Bragg_Points = counted_bragg;
    Job.N_Refined_Parameters = 31;  // P = 10 over three patterns

    Pattern_Agreement_Sums(Process_Job, n, 1, 0);
    Pattern_Global_Statistics(Process_Job, n);

    const Pattern_Agreement_Record& r = Pattern_Agreement[n - 1];
    {
        SCOPED_TRACE("all non-excluded points");
        Expect_Set(Sum_Textbook(n, excluded, [](int) { return true; }), r.All, counted, 10);
    }
    {
        SCOPED_TRACE("points with Bragg contributions");
        Expect_Set(Sum_Textbook(n, excluded, bragg), r.Bragg, counted_bragg, 10);
    }
    // A fit this close has Chi2 near the square of the noise amplitude over three (2.08).
    EXPECT_GT(r.All.Chi2, 1.0f);
    EXPECT_LT(r.All.Chi2, 4.0f);
}

TEST_F(AgreementFactors, ExcludedRegionsByStepOrByTheAbscissaTable) {
    const int n = 1;
    Pattern(n).NPTS = 100;
    Pattern(n).Thmin = 10.0f;
    Pattern(n).Step = 0.02f;
    Pattern(n).Nex = 1;
    Pattern(n).LowT[0] = 10.5f, Pattern(n).HighT[0] = 11.0f;
    std::array<std::array<int, 2>, Max_Excluded_Regions> range{};
    ASSERT_EQ(Excluded_Point_Ranges(Process_Job, n, range), 1);
    EXPECT_EQ(range[0][0], 26);
    EXPECT_EQ(range[0][1], 51);
    // A region ending at Thmin excludes the first point; one ending below it, even within half
    // a step, excludes none (the reflection ordering marks the same points). Limits between
    // points exclude only the points inside; limits on points exclude them.
    Pattern(n).LowT[0] = 0.0f, Pattern(n).HighT[0] = 10.0f;
    Excluded_Point_Ranges(Process_Job, n, range);
    EXPECT_LE(range[0][0], 1);
    EXPECT_EQ(range[0][1], 1);
    Pattern(n).HighT[0] = 9.995f;
    Excluded_Point_Ranges(Process_Job, n, range);
    EXPECT_LT(range[0][1], 1);
    Pattern(n).LowT[0] = 10.509f, Pattern(n).HighT[0] = 10.991f;  // 10.52 .. 10.98
    Excluded_Point_Ranges(Process_Job, n, range);
    EXPECT_EQ(range[0][0], 27);
    EXPECT_EQ(range[0][1], 50);
    Pattern(n).LowT[0] = 10.3f, Pattern(n).HighT[0] = 10.3f;  // one point, 10.30
    Excluded_Point_Ranges(Process_Job, n, range);
    EXPECT_EQ(range[0][0], 16);
    EXPECT_EQ(range[0][1], 16);

    // Without a constant step the regions take the abscissae of TXV in [LowT, HighT]: the
    // point below LowT stays in, a point at HighT or at LowT is out.
    Pattern(n).Constant_Step = 0;
    for (int i = 1; i <= 100; ++i) TXV(i, n) = 10.0f + 0.001f * float(i * i);  // 10.001 .. 20.0
    struct Case {
        float low, high;
        int lo, hi;
    } cases[] = {{10.0205f, 10.04f, 5, 6},         {5.0f, 10.0f, 1, 0},      {19.0f, 25.0f, 95, 100},
                 {12.0f, 11.0f, 1, 0},              {0.0f, 9.0f, 1, 0},       {TXV(4, n), TXV(9, n), 4, 9},
                 {TXV(100, n), 30.0f, 100, 100}};  // wholly below the pattern: no point, not point 1
    for (const Case& c : cases) {
        Pattern(n).LowT[0] = c.low, Pattern(n).HighT[0] = c.high;
        Excluded_Point_Ranges(Process_Job, n, range);
        EXPECT_EQ(range[0][0], c.lo) << c.low;
        EXPECT_EQ(range[0][1], c.hi) << c.high;
        for (int i = 1; i <= 100; ++i)
            EXPECT_EQ(Point_In_Excluded_Region(Process_Job, n, i), TXV(i, n) >= c.low && TXV(i, n) <= c.high)
                << c.low << " " << c.high << " point " << i;
    }

    // A zero step gives no excluded point rather than an undefined conversion.
    Pattern(n).Constant_Step = 1;
    Pattern(n).Step = 0.0f;
    Pattern(n).LowT[0] = 10.0f, Pattern(n).HighT[0] = 10.0f;  // 0/0
    Excluded_Point_Ranges(Process_Job, n, range);
    EXPECT_GT(range[0][0], range[0][1]);
}

TEST_F(AgreementFactors, ExcludedPointsAddNothingAndDurbinWatsonSpansTheGap) {
    const int n = 1;
    Pattern(n).NPTS = 6;
    Pattern(n).Thmin = 1.0f;
    Pattern(n).Step = 1.0f;
    Pattern(n).Nex = 1;
    Pattern(n).LowT[0] = 3.0f, Pattern(n).HighT[0] = 4.0f;  // points 3 and 4
    const float y[6] = {10, 12, 1000, -50, 9, 11}, yc[6] = {8, 11, 0, 0, 10, 12};
    Set_Points(n, y, yc, 4.0f);
    for (int i = 1; i <= 6; ++i) KR(i, n) = 1 + Max_Reflections;
    Pattern_Agreement_Sums(Process_Job, n, 1, 0);
    const Agreement_Set& s = Pattern_Agreement[0].All;
    EXPECT_FLOAT_EQ(s.SumYobs, 42.0f);
    EXPECT_FLOAT_EQ(s.SumYdif, 5.0f);
    EXPECT_FLOAT_EQ(s.Residual, (4.0f + 1.0f + 1.0f + 1.0f) / 4.0f);
    // d = 1, 0.5, -0.5, -0.5: point 5 is paired with point 2.
    EXPECT_FLOAT_EQ(s.DW_Stat, (0.25f + 1.0f + 0.0f) / 1.75f);
}

TEST_F(AgreementFactors, TinyIntensitiesAddNoDevianceButEverythingElse) {
    const int n = 1;
    Pattern(n).NPTS = 3;
    const float y[3] = {5.0f, 1e-11f, 4.0f}, yc[3] = {4.0f, 2.0f, 1e-12f};
    Set_Points(n, y, yc, 1.0f);
    Pattern_Agreement_Sums(Process_Job, n, 1, 0);
    const Agreement_Set& s = Pattern_Agreement[0].All;
    EXPECT_FLOAT_EQ(s.Deviance, 2.0f * (5.0f * std::log(5.0f / 4.0f) - 1.0f));
    EXPECT_FLOAT_EQ(s.SumYdif, 1.0f + 2.0f + 4.0f);
    EXPECT_NEAR(s.Inverse_Calculated, (0.25f + 0.5f + 1e12f) / 6.0f, 1e6f);
    // No point has a Bragg contribution: the "Bragg" set is empty and its ratios undefined.
    EXPECT_EQ(Pattern_Agreement[0].Bragg.SumYobs, 0.0f);
    EXPECT_EQ(Pattern_Agreement[0].Bragg.Rp, 0.0f);
    EXPECT_TRUE(Pattern_Agreement[0].Bragg.Undefined & U::Rp);
}

// The background is the one the calculated profile adds: a background curve read from a file
// enters through its refined scale (here 2) and shift (here 5), not as BK itself.
TEST_F(AgreementFactors, BackgroundIsThePointBackgroundOfTheCycle) {
    const int n = 1;
    Pattern(n).NPTS = 4;
    Pattern(n).Thmin = 20.0f;
    Pattern(n).Step = 1.0f;
    Pattern(n).Nba = 1;
    Pattern(n).Nba_Sign = 1;
    Pattern(n).Pattern_Value[13] = 2.0f;  // a
    Pattern(n).Pattern_Value[14] = 5.0f;  // b
    for (int i = 1; i <= 4; ++i) {
        TXV(i, n) = 20.0f + float(i - 1);
        BK(i, n) = 10.0f * float(i);
        Y(i, n) = 100.0f;
        YC(i, n) = 50.0f;
        VAR(i, n) = 100.0f;
    }
    Pattern_Agreement_Sums(Process_Job, n, 1, 0);
    const Agreement_Set& s = Pattern_Agreement[0].All;
    // b_i = 2 * 10 i + 5 = 25, 45, 65, 85.
    EXPECT_FLOAT_EQ(s.SumYnet, 400.0f - 220.0f);
    EXPECT_FLOAT_EQ(s.SumYcal, 200.0f + 220.0f);
}

// N - P with P = NPAR div NPATT; no more points than P leaves every statistic of the set
// undefined (stored 0 with its bit), whichever set it is.
TEST_F(AgreementFactors, ParametersPerPatternAndNMinusP) {
    constexpr std::uint32_t statistics = U::N_P | U::Rexp | U::Chi2 | U::DW_exp | U::Dev_Star | U::N_Sigma_GoF;
    struct Case {
        int parameters, patterns, points, bragg_points, p;
        float np, bragg_np;
        bool all_short, bragg_short;
    } cases[] = {{10, 3, 50, 40, 3, 47.0f, 37.0f, false, false}, {8, 1, 5, 5, 8, 0.0f, 0.0f, true, true},
                 {8, 1, 9, 8, 8, 1.0f, 0.0f, false, true},        {0, 1, 7, 7, 0, 7.0f, 7.0f, false, false},
                 {7, 0, 10, 3, 7, 3.0f, 0.0f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Job.N_Refined_Parameters = c.parameters;
        Job.NPATT = c.patterns;
        EXPECT_EQ(Parameters_Per_Pattern(Process_Job), c.p);
        Pattern(1).Cycle_Points = c.points;
        Pattern(1).Cycle_Bragg_Points = c.bragg_points;
        Pattern_Agreement[0].All.SumwYobsSQ = Pattern_Agreement[0].Bragg.SumwYobsSQ = 100.0f;
        Pattern_Agreement[0].All.Rwp = Pattern_Agreement[0].Bragg.Rwp = 10.0f;
        Pattern_Global_Statistics(Process_Job, 1);
        const Pattern_Agreement_Record& r = Pattern_Agreement[0];
        EXPECT_EQ(r.All.N_P, c.np);
        EXPECT_EQ(r.Bragg.N_P, c.bragg_np);
        EXPECT_EQ(r.All.Undefined & statistics, c.all_short ? statistics : 0u);
        EXPECT_EQ(r.Bragg.Undefined & statistics, c.bragg_short ? statistics : 0u);
        if (c.bragg_short) {
            EXPECT_EQ(r.Bragg.Chi2, 0.0f);
            EXPECT_EQ(r.Bragg.Rexp, 0.0f);
        }
    }
}

// Every value whose denominator is zero is stored as 0 with its bit set; nothing non-finite
// is stored.
TEST_F(AgreementFactors, ZeroDenominatorsStoreZeroAndFlagIt) {
    auto all_finite = [](const Agreement_Set& s) {
        for (float v : {s.SumYdif, s.SumYobs, s.SumYcal, s.SumwYobsSQ, s.Residual, s.SumYnet, s.SumwYnetSQ,
                        s.Deviance, s.Inverse_Calculated, s.DW_Stat, s.Rp, s.Rwp, s.Conventional_Rp,
                        s.Conventional_Rwp, s.N_P, s.Rexp, s.Chi2, s.DW_exp, s.Dev_Star, s.N_Sigma_GoF})
            if (!std::isfinite(v)) return false;
        return true;
    };
    struct Case {
        const char* what;
        int npts;
        float y, yc, bk, var;
        int points;  // N
        std::uint32_t all_bits;
    } cases[] = {
        {"no points", 0, 0, 0, 0, 1, 0,
         U::DW_Stat | U::Rp | U::Rwp | U::Conventional_Rp | U::Conventional_Rwp | U::N_P | U::Rexp | U::Chi2 |
             U::DW_exp | U::Dev_Star | U::N_Sigma_GoF},
        {"net intensity zero", 4, 50, 10, 50, 4, 10, U::Conventional_Rp | U::Conventional_Rwp},
        {"N equal to P", 4, 50, 10, 30, 4, 2, U::N_P | U::Rexp | U::Chi2 | U::DW_exp | U::Dev_Star | U::N_Sigma_GoF},
        {"zero variance", 4, 50, 10, 30, 0, 10,
         U::Residual | U::SumwYobsSQ | U::SumwYnetSQ | U::Rwp | U::Conventional_Rwp | U::DW_Stat | U::Rexp |
             U::Chi2 | U::N_Sigma_GoF},
        {"zero calculated intensity", 4, 50, 0, 0, 4, 10, U::Inverse_Calculated | U::Dev_Star},
    };
    Job.N_Refined_Parameters = 2;
    Job.NPATT = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern(1).NPTS = c.npts;
        Pattern(1).Cycle_Points = c.points;
        for (int i = 1; i <= 4; ++i) {
            Y(i, 1) = c.y;
            YC(i, 1) = c.yc;
            BK(i, 1) = c.bk;
            VAR(i, 1) = c.var;
            KR(i, 1) = 0;
        }
        Pattern_Agreement_Sums(Process_Job, 1, 5, 0);  // the last cycle: Scor too
        Pattern_Global_Statistics(Process_Job, 1);
        const Pattern_Agreement_Record& r = Pattern_Agreement[0];
        EXPECT_EQ(r.All.Undefined, c.all_bits);
        EXPECT_TRUE(all_finite(r.All));
        EXPECT_TRUE(all_finite(r.Bragg));
        // No point has Bragg contributions: Scor divides by a zero Residual.
        EXPECT_TRUE(r.Scor_Undefined);
        EXPECT_EQ(Pattern(1).SCOR, 0.0f);
        const Agreement_Set& a = r.All;
        const std::pair<std::uint32_t, float> flagged[] = {
            {U::Residual, a.Residual}, {U::SumwYobsSQ, a.SumwYobsSQ}, {U::SumwYnetSQ, a.SumwYnetSQ},
            {U::Inverse_Calculated, a.Inverse_Calculated}, {U::DW_Stat, a.DW_Stat}, {U::Rp, a.Rp},
            {U::Rwp, a.Rwp}, {U::Conventional_Rp, a.Conventional_Rp}, {U::Conventional_Rwp, a.Conventional_Rwp},
            {U::N_P, a.N_P}, {U::Rexp, a.Rexp}, {U::Chi2, a.Chi2}, {U::DW_exp, a.DW_exp}, {U::Dev_Star, a.Dev_Star},
            {U::N_Sigma_GoF, a.N_Sigma_GoF}};
        for (const auto& [bit, value] : flagged)
            if (a.Undefined & bit) {
                EXPECT_EQ(value, 0.0f) << "bit " << bit;
            }
    }
}

// Scor against closed forms. Residuals alternating in sign throughout: A + R^2 is the sum of
// d^2 over the taking points but the last. Equal residuals d = 1 over m taking points: each
// point after the first adds t = s/(s+2), s = sqrt(4 pi), to one run, so R = (m-1) t and
// A = (m-1)(1 - t^2).
TEST_F(AgreementFactors, ScorOfAlternatingAndOfOneSignedResiduals) {
    const int n = 1, npts = 12;
    Pattern(n).NPTS = npts;
    auto fill = [&](auto delta) {
        for (int i = 1; i <= npts; ++i) {
            VAR(i, n) = float(i);
            YC(i, n) = 100.0f;
            BK(i, n) = 10.0f;
            Y(i, n) = 110.0f + delta(i) * std::sqrt(VAR(i, n));
            KR(i, n) = i == 1 ? 0 : 3 + Max_Reflections * 4;  // point 1 never takes part
        }
    };
    test_support::Report_File listing(7, "agree_scor_out"), summary(8, "agree_scor_sum");

    fill([](int i) { return (i % 2 ? 1.0f : -1.0f) * (0.5f + 0.1f * float(i)); });
    Pattern_Agreement_Sums(Process_Job, n, 5, 0);
    double expected = 0.0, residual = 0.0;
    for (int i = 2; i <= npts; ++i) {
        const double d = 0.5 + 0.1 * i;
        residual += d * d;
        if (i < npts) expected += d * d;
    }
    EXPECT_NEAR(Pattern(n).SCOR, std::sqrt(expected / residual), 1e-5);
    EXPECT_NEAR(Pattern_Agreement[0].Bragg.Residual, residual, 1e-4);

    fill([](int) { return 1.0f; });
    Pattern_Agreement_Sums(Process_Job, n, 1, Final_Pass_Marker);
    const double s = std::sqrt(4.0 * 3.14159265358979), t = s / (s + 2.0), m = npts - 1;
    const double sum = (m - 1) * (1 - t * t) + (m - 1) * (m - 1) * t * t;
    EXPECT_NEAR(Pattern(n).SCOR, std::sqrt(sum / m), 1e-5);
    EXPECT_FALSE(Pattern_Agreement[0].Scor_Undefined);

    // Written each time: the summary line and the listing block.
    const auto sum_lines = report_test::Lines_Of(summary.Output());
    ASSERT_EQ(sum_lines.size(), 2u);
    EXPECT_EQ(sum_lines[1], " => Scor:" + runtime::Format("(f7.4)", Pattern(n).SCOR));
    const auto out = report_test::Lines_Of(listing.Output());
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[7], "");
    EXPECT_EQ(out[8], "");
    EXPECT_EQ(out[9], "   Standard deviations have to be multiplied by:" + runtime::Format("(f7.4)", Pattern(n).SCOR));
    EXPECT_EQ(out[10], "   (correlated residuals) See references:");
    EXPECT_EQ(out[13], "");
}

TEST_F(AgreementFactors, ScorOnlyInTheLastCycleOrTheFinalPass) {
    const int n = 1;
    Synthetic_Pattern(n, 80);
    Pattern(n).SCOR = 7.0f;
    test_support::Report_File listing(7, "agree_scor_when_out"), summary(8, "agree_scor_when_sum");
    struct Case {
        int cycle, marker;
        bool computed;
    } cases[] = {{1, 0, false}, {4, 122, false}, {5, 0, true}, {2, Final_Pass_Marker, true}};
    for (const Case& c : cases) {
        Pattern(n).SCOR = 7.0f;
        Pattern_Agreement_Sums(Process_Job, n, c.cycle, c.marker);
        EXPECT_EQ(Pattern(n).SCOR != 7.0f, c.computed) << c.cycle << " " << c.marker;
    }
    EXPECT_EQ(report_test::Lines_Of(summary.Output()).size(), 2u);
}

// A pattern long enough for its points' terms to be formed over several ranges: the ranges
// taken in reverse order or each on its own thread give every sum, every value derived from
// them and Scor bit for bit as on one thread, and those still match the textbook sums; the
// excluded regions and the points without Bragg contribution straddle the ranges' ends.
void Reverse_Ranges(int count, int chunk, const std::function<void(int, int)>& work) {
    for (int begin = (count - 1) / chunk * chunk; begin >= 0; begin -= chunk) work(begin, std::min(count, begin + chunk));
}
void Thread_Per_Range(int count, int chunk, const std::function<void(int, int)>& work) {
    std::vector<std::thread> threads;
    for (int begin = 0; begin < count; begin += chunk)
        threads.emplace_back([&work, begin, count, chunk] { work(begin, std::min(count, begin + chunk)); });
    for (std::thread& t : threads) t.join();
}

class LongPatternAgreement : public AgreementFactors {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = 7000;
        Refinement_Limits.MaxREFLX = Max_Reflections;
        Refinement_Limits.MaxPARAM = 20;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Job.NCY = 5;
        Allocate_Refinement_Arrays(Process_Job);
        for (auto& r : Pattern_Agreement) r = Pattern_Agreement_Record{};
    }
};

TEST_F(LongPatternAgreement, RangesInAnyOrderOrOnThreadsKeepEveryBit) {
    const int n = 1, npts = 6500;
    Synthetic_Pattern(n, npts);
    // Peaks everywhere (the synthetic ones lie near the start): a calculated profile, stretches
    // of points with and without Bragg contributions, residuals in runs of one sign of 40
    // points, so that the points at the ends of the ranges of points (2048, 4096, 6144) sit
    // within runs.
    std::uint32_t state = 777u;
    for (int i = 1; i <= npts; ++i) {
        const float u = std::sin(0.013f * float(i)) * 300.0f;
        YC(i, n) = std::max(u, 0.0f) + 5.0f;
        const float sign = (i / 40) % 2 ? 1.0f : -1.0f;
        Y(i, n) = std::round(YC(i, n) + BK(i, n) + sign * (3.0f + 5.0f * std::fabs(Noise(state))));
        VAR(i, n) = std::max(Y(i, n), 1.0f);
        KR(i, n) = (i / 300) % 7 != 0 ? 1 + Max_Reflections * 2 : (i % 41 == 0 ? Max_Reflections : 0);
    }
    // Points 2040-2060 excluded (across the end of a range) and 3000-3010.
    const float x0 = Pattern(n).Thmin, step = Pattern(n).Step;
    Pattern(n).Nex = 2;
    Pattern(n).LowT[0] = x0 + 2039.0f * step, Pattern(n).HighT[0] = x0 + 2059.0f * step;
    Pattern(n).LowT[1] = x0 + 2999.0f * step, Pattern(n).HighT[1] = x0 + 3009.0f * step;
    test_support::Report_File listing(7, "agree_ranges_out"), summary(8, "agree_ranges_sum");

    auto bits = [](const Agreement_Set& s) {
        std::vector<std::uint32_t> b;
        for (float v : {s.SumYdif, s.SumYobs, s.SumYcal, s.SumwYobsSQ, s.Residual, s.SumYnet, s.SumwYnetSQ,
                        s.Deviance, s.Inverse_Calculated, s.Rp, s.Rwp, s.Conventional_Rp, s.Conventional_Rwp,
                        s.DW_Stat})
            b.push_back(std::bit_cast<std::uint32_t>(v));
        b.push_back(s.Undefined);
        return b;
    };
    Pattern_Agreement_Sums(Process_Job, n, 5, 0);
    const Pattern_Agreement_Record serial = Pattern_Agreement[0];
    const float serial_scor = Pattern(n).SCOR;
    ASSERT_GT(serial_scor, 0.0f);
    for (const Range_Runner runner : {Reverse_Ranges, Thread_Per_Range}) {
        Pattern(n).SCOR = 0.0f;
        Pattern_Agreement_Sums(Process_Job, n, 5, 0, runner);
        EXPECT_EQ(bits(Pattern_Agreement[0].All), bits(serial.All));
        EXPECT_EQ(bits(Pattern_Agreement[0].Bragg), bits(serial.Bragg));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Pattern(n).SCOR), std::bit_cast<std::uint32_t>(serial_scor));
    }
    auto excluded = [](int i) { return (i >= 2040 && i <= 2060) || (i >= 3000 && i <= 3010); };
    const Textbook all = Sum_Textbook(n, excluded, [](int) { return true; });
    Expect_Close(all.residual, serial.All.Residual, 1e-4, "Residual");
    Expect_Close(all.deviance, serial.All.Deviance, 1e-3, "Deviance");
    Expect_Close(all.dw / all.residual, serial.All.DW_Stat, 1e-3, "DW-Stat.");
    const Textbook bragg =
        Sum_Textbook(n, excluded, [&](int i) { return KR(i, n) != 0 && KR(i, n) != Max_Reflections; });
    Expect_Close(bragg.ycal, serial.Bragg.SumYcal, 1e-4, "Bragg SumYcal");
}

}  // namespace
