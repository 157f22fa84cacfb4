// Time-of-flight reflection preparation and point profile: positions, variances and rates
// against their formulas, the calculated pattern against the back-to-back exponential
// convolution written here in double precision, every derivative against central differences
// of the calculated pattern (a table of parameters per profile), the normal-matrix terms
// against sums formed here, and the edge cases of the two routines.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/cycle/tof_point.hpp"
#include "refinement/cycle/tof_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Calc_Point_Profile_TOF;
using Refinement_Cycle::Calc_Reflection_TOF;

constexpr int Npar = 24;
constexpr int Reflections = 3;
constexpr int MaxREFLX = 20;

int Code(int phase, int h, int k, int l) {
    return phase * (1 << 27) + (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
}

// A parameter of the table: a profile slot (place = false) or a pattern place.
struct Parameter {
    const char* name;
    int index;
    bool place;
    double step;
};

struct TOF_Model : ::testing::Test {
    std::vector<float> xs;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {400, MaxREFLX, Npar + 4, 8};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Npar;
        Job.Codes_Decoded = true;
        Pattern_Record& p = P();
        p.Uni = 1;
        p.Job = 0;
        p.Npr = 9;
        p.Iwg = 0;
        p.W_PAT = 1.0f;
        p.Constant_Step = 0;
        Phase[0].Jbt = 2;  // stored intensities: FF is the one given
        Phase[0].Nsym = 1;
        Phase[0].Cen = 1;
        S().Contribution = 1;
        S().Npr = 9;
        // orthorhombic a = 3.9, b = 4.1, c = 4.3: A, B, C = 1/a^2 ...
        Slot(6) = float(1.0 / (3.9 * 3.9));
        Slot(7) = float(1.0 / (4.1 * 4.1));
        Slot(8) = float(1.0 / (4.3 * 4.3));
        Slot(1) = 0.7f;      // Scale
        Slot(3) = 6.0f;      // Sig-2
        Slot(4) = 30.0f;     // Sig-1
        Slot(5) = 90.0f;     // Sig-0
        Slot(46) = 1.5f;     // Gam-2
        Slot(47) = 2.0f;     // Gam-1
        Slot(48) = 3.0f;     // Gam-0
        Slot(49) = 0.5f;     // LStr
        Slot(14) = 0.02f;    // alph0
        Slot(36) = 0.05f;    // alph1
        Slot(35) = 0.015f;   // beta0
        Slot(37) = 0.02f;    // beta1
        V(1) = 3.0f;         // Zero
        V(2) = 4000.0f;      // Dtt1
        V(3) = -2.0f;        // Dtt2
        // (2,0,0) (1,1,1) (1,1,0) in increasing TOF
        const std::array<std::array<int, 3>, Reflections> hkl{{{2, 0, 0}, {1, 1, 1}, {1, 1, 0}}};
        const float ff[Reflections] = {900.0f, 1500.0f, 600.0f};
        for (int k = 1; k <= Reflections; ++k) {
            Reflection_Arrays.IREFS(k - 1, 0) = Code(1, hkl[k - 1][0], hkl[k - 1][1], hkl[k - 1][2]);
            Reflection_Arrays.FF(k - 1, 0) = ff[k - 1];
            Reflection_Arrays.REFS(k - 1, 2, 0) = 1.0f + 0.1f * float(k);  // Lorentz factor
        }
        Set_Points();
    }
    void TearDown() override {
        runtime::Close(7);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& S() { return P().Phase[0]; }
    static float& Slot(int s) { return S().Profile_Value[std::size_t(s - 1)]; }
    static float& V(int place) { return P().Pattern_Value[std::size_t(place - 1)]; }
    static float& Value_Of(const Parameter& q) { return q.place ? V(q.index) : Slot(q.index); }

    // Points around every peak (from the positions the routine gives), every window the three
    // reflections.
    void Set_Points() {
        int neg_g = 0, neg_l = 0;
        for (int k = 1; k <= Reflections; ++k) Calc_Reflection_TOF(Refinement_Model::Process_Job, k, 1, neg_g, neg_l);
        xs.clear();
        for (int k = 1; k <= Reflections; ++k) {
            const float T = V(1) + Reflection_Arrays.REFS(k - 1, 1, 0) + V(3) * std::pow(Reflection_Arrays.REFS(k - 1, 3, 0), 2.0f);
            for (int j = -30; j <= 40; j += 2) xs.push_back(T + 4.0f * float(j));
        }
        P().NPTS = int(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            Pattern_Point_Arrays.TXV(std::int64_t(i), 0) = xs[i];
            Pattern_Point_Arrays.KR(std::int64_t(i), 0) = 1 + Reflections * MaxREFLX;
            Pattern_Point_Arrays.Y(std::int64_t(i), 0) = 50.0f + float(i % 7);
            Pattern_Point_Arrays.VAR(std::int64_t(i), 0) = 10.0f + float(i % 5);
            Pattern_Point_Arrays.BK(std::int64_t(i), 0) = 5.0f;
        }
    }

    static void Refine(const Parameter& q, int number, float multiplier = 1.0f) {
        if (q.place) {
            P().Pattern_Param_Number[std::size_t(q.index - 1)] = number;
            P().Pattern_Code[std::size_t(q.index - 1)] = multiplier;
        } else {
            S().Profile_Param_Number[std::size_t(q.index - 1)] = number;
            S().Profile_Code[std::size_t(q.index - 1)] = multiplier;
        }
    }

    // One pattern pass as the cycle runs it; YC of every point, and DERIV of every point when
    // `deriv` is given (point-major, Npar each).
    std::vector<double> Pass(std::vector<double>* deriv = nullptr, std::array<int, 2>* flags = nullptr) {
        int neg_g = 0, neg_l = 0;
        for (int k = 1; k <= Reflections; ++k) Calc_Reflection_TOF(Refinement_Model::Process_Job, k, 1, neg_g, neg_l);
        if (flags) *flags = {neg_g, neg_l};
        std::vector<double> yc(xs.size());
        if (deriv) deriv->assign(xs.size() * Npar, 0.0);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, 1, 1, Reflections);
            Calc_Point_Profile_TOF(Refinement_Model::Process_Job, int(i) + 1, 1, xs[i]);
            yc[i] = Pattern_Point_Arrays.YC(std::int64_t(i), 0);
            if (deriv)
                for (int j = 0; j < Npar; ++j) (*deriv)[i * Npar + std::size_t(j)] = Parameter_Arrays.DERIV[std::size_t(j)];
        }
        return yc;
    }

    // Every parameter of the table refined at once (numbers 1, 2, ...); each analytic
    // derivative against the central difference of YC over the points.
    void Check_Derivatives(const std::vector<Parameter>& table, double tolerance = 2.0e-3) {
        for (std::size_t j = 0; j < table.size(); ++j) Refine(table[j], int(j) + 1);
        std::vector<double> deriv;
        Pass(&deriv);
        for (std::size_t j = 0; j < table.size(); ++j) {
            const Parameter& q = table[j];
            float& value = Value_Of(q);
            const float keep = value;
            value = float(keep + q.step);
            const std::vector<double> up = Pass();
            value = float(keep - q.step);
            const std::vector<double> down = Pass();
            value = keep;
            const double h = (double(float(keep + q.step)) - double(float(keep - q.step))) / 2.0;
            double scale = 0.0, worst = 0.0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const double numeric = (up[i] - down[i]) / (2.0 * h);
                scale = std::max(scale, std::fabs(numeric));
                worst = std::max(worst, std::fabs(numeric - deriv[i * Npar + j]));
            }
            EXPECT_GT(scale, 0.0) << q.name << ": the pattern does not move";
            EXPECT_LE(worst, tolerance * scale) << q.name << " largest derivative " << scale;
        }
        Pass();
    }
};

// The back-to-back exponentials convoluted with a Gaussian of variance s2, unit area, written
// out in double precision.
double Back_To_Back_Gauss(double delta, double alpha, double beta, double s2) {
    const double n = alpha * beta / (2.0 * (alpha + beta));
    const double u = 0.5 * alpha * (alpha * s2 + 2.0 * delta);
    const double v = 0.5 * beta * (beta * s2 - 2.0 * delta);
    const double y = (alpha * s2 + delta) / std::sqrt(2.0 * s2);
    const double z = (beta * s2 - delta) / std::sqrt(2.0 * s2);
    return n * (std::exp(u) * std::erfc(y) + std::exp(v) * std::erfc(z));
}

TEST_F(TOF_Model, Profile9PositionsRatesAndVarianceFollowTheirFormulas) {
    Pass();
    for (int k = 1; k <= Reflections; ++k) {
        const auto& r = Reflection_Arrays;
        const std::array<int, 3> hkl[3] = {{2, 0, 0}, {1, 1, 1}, {1, 1, 0}};
        const double a = 3.9, b = 4.1, c = 4.3;
        const auto& m = hkl[k - 1];
        const double d = 1.0 / std::sqrt(m[0] * m[0] / (a * a) + m[1] * m[1] / (b * b) + m[2] * m[2] / (c * c));
        EXPECT_NEAR(r.REFS(k - 1, 3, 0), d, 1e-5 * d);
        EXPECT_NEAR(r.REFS(k - 1, 1, 0), 4000.0 * d, 1e-5 * 4000.0 * d);  // without Zero and Dtt2
        EXPECT_NEAR(r.REFS(k - 1, 4, 0), 0.02 + 0.05 / d, 1e-6);
        EXPECT_NEAR(r.REFS(k - 1, 5, 0), 0.015 + 0.02 / std::pow(d, 4), 1e-6);
        const double s2 = 90.0 + (30.0 + 6.0 * d * d) * d * d;
        EXPECT_NEAR(r.HALFG(k - 1, 0), s2, 1e-5 * s2);
        const double hl = 3.0 + 1.5 * d * d + 2.5 * d;
        EXPECT_NEAR(r.HALFL(k - 1, 0), hl, 1e-5 * hl);
        EXPECT_GT(r.GAM(k - 1, 0), 0.0f);
        EXPECT_GT(r.REFS(k - 1, 0, 0), std::sqrt(8.0 * std::log(2.0) * s2));
    }
}

TEST_F(TOF_Model, GaussianPatternAgreesWithTheConvolutionWrittenOut) {
    for (int s : {46, 47, 48, 49}) Slot(s) = 0.0f;  // no Lorentzian part
    const std::vector<double> yc = Pass();
    const auto& r = Reflection_Arrays;
    double worst = 0.0, top = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double y = 0.0;
        for (int k = 1; k <= Reflections; ++k) {
            const double d = r.REFS(k - 1, 3, 0);
            const double T = 3.0 + r.REFS(k - 1, 1, 0) - 2.0 * d * d;
            y += 0.7 * r.REFS(k - 1, 2, 0) * r.FF(k - 1, 0) * r.CORR(k - 1, 0) *
                 Back_To_Back_Gauss(xs[i] - T, r.REFS(k - 1, 4, 0), r.REFS(k - 1, 5, 0), r.HALFG(k - 1, 0));
        }
        top = std::max(top, y);
        worst = std::max(worst, std::fabs(y - yc[i]));
    }
    EXPECT_GT(top, 1.0);
    EXPECT_LE(worst, 2e-4 * top);
}

const std::vector<Parameter> Common_Parameters = {
    {"Scale", 1, false, 0.01},  {"Sig-2", 3, false, 0.5},  {"Sig-1", 4, false, 2.0}, {"Sig-0", 5, false, 5.0},
    {"GauSiz", 34, false, 0.5}, {"Gam-2", 46, false, 0.2}, {"Gam-1", 47, false, 0.2}, {"Gam-0", 48, false, 0.3},
    {"LStr", 49, false, 0.1},   {"Zero", 1, true, 0.5},    {"Dtt1", 2, true, 0.3},    {"Dtt2", 3, true, 0.1},
};

TEST_F(TOF_Model, Profile9DerivativesMatchCentralDifferences) {
    std::vector<Parameter> table = Common_Parameters;
    for (Parameter q : {Parameter{"alph0", 14, false, 0.002}, Parameter{"alph1", 36, false, 0.005},
                        Parameter{"beta0", 35, false, 0.001}, Parameter{"beta1", 37, false, 0.002}})
        table.push_back(q);
    Check_Derivatives(table);
}

TEST_F(TOF_Model, Profile13DerivativesMatchCentralDifferences) {
    S().Npr = 13;
    V(9) = 1.1f;        // Lambda: the wavelength is Lambda d
    Slot(14) = 1.5f;    // alpha = 1 / (alph0 + alph1 Lambda d)
    Slot(36) = 0.3f;
    Slot(35) = 20.0f;   // beta = 1 / beta0
    Slot(37) = 30.0f;   // switching constant
    Set_Points();
    std::vector<Parameter> table = Common_Parameters;
    for (Parameter q : {Parameter{"alph0", 14, false, 0.05}, Parameter{"alph1", 36, false, 0.03},
                        Parameter{"beta0", 35, false, 0.5}, Parameter{"beta1", 37, false, 1.0}})
        table.push_back(q);
    Check_Derivatives(table);
}

TEST_F(TOF_Model, Profile7DerivativesMatchCentralDifferences) {
    S().Npr = 7;
    Set_Points();
    Check_Derivatives(Common_Parameters);
    // no exponentials below profile 8, whatever their values
    for (int k = 1; k <= Reflections; ++k) {
        EXPECT_EQ(Reflection_Arrays.REFS(k - 1, 4, 0), 0.0f);
        EXPECT_EQ(Reflection_Arrays.REFS(k - 1, 5, 0), 0.0f);
    }
}

// Profile 10: epithermal and thermal positions and rates joined by the cross-over.
struct TOF_Profile10 : TOF_Model {
    void SetUp() override {
        TOF_Model::SetUp();
        S().Npr = 10;
        Slot(14) = 8.0f;    // alph0: alpha = 1 / ((alph0t - alph1t/d)(1 - c) + (alph0 + alph1 d) c)
        Slot(36) = 4.0f;    // alph1
        Slot(35) = 40.0f;   // beta0
        Slot(37) = 10.0f;   // beta1
        Slot(60) = 14.0f;   // alph0t
        Slot(62) = 3.0f;    // alph1t
        Slot(61) = 60.0f;   // beta0t
        Slot(63) = 15.0f;   // beta1t
        V(4) = -6.0f;       // Zerot
        V(5) = 3990.0f;     // Dtt1t
        V(6) = 12.0f;       // Dtt2t
        V(7) = 0.45f;       // xcross
        V(8) = 6.0f;        // wcross
        Set_Points_10();
    }
    void Set_Points_10() {
        int neg_g = 0, neg_l = 0;
        for (int k = 1; k <= Reflections; ++k) Calc_Reflection_TOF(Refinement_Model::Process_Job, k, 1, neg_g, neg_l);
        xs.clear();
        for (int k = 1; k <= Reflections; ++k) {
            const float T = Reflection_Arrays.REFS(k - 1, 1, 0);
            for (int j = -30; j <= 40; j += 2) xs.push_back(T + 4.0f * float(j));
        }
        for (std::size_t i = 0; i < xs.size(); ++i) Pattern_Point_Arrays.TXV(std::int64_t(i), 0) = xs[i];
    }
};

TEST_F(TOF_Profile10, PositionAndRatesJoinBothSidesByTheCrossOver) {
    Pass();
    for (int k = 1; k <= Reflections; ++k) {
        const double d = Reflection_Arrays.REFS(k - 1, 3, 0);
        const double u = 6.0 * (0.45 - 1.0 / d);
        const double c = 0.5 * std::erfc(u);
        const double te = 3.0 + 4000.0 * d, tt = -6.0 + 3990.0 * d - 12.0 / d;
        EXPECT_NEAR(Reflection_Arrays.REFS(k - 1, 1, 0), c * te + (1 - c) * tt, 2e-6 * te);
        const double alpha = 1.0 / ((14.0 - 3.0 / d) * (1 - c) + (8.0 + 4.0 * d) * c);
        EXPECT_NEAR(Reflection_Arrays.REFS(k - 1, 4, 0), alpha, 1e-5 * alpha);
    }
    // Far on the epithermal side (c = 1) only the epithermal terms count.
    V(7) = -20.0f;
    Pass();
    const double d = Reflection_Arrays.REFS(0, 3, 0);
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 1, 0), 3.0 + 4000.0 * d, 1e-5 * 4000.0 * d);
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 4, 0), 1.0 / (8.0 + 4.0 * d), 1e-6);
    // and far on the thermal side (c = 0) only the thermal ones
    V(7) = 20.0f;
    Pass();
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 1, 0), -6.0 + 3990.0 * d - 12.0 / d, 1e-5 * 4000.0 * d);
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 5, 0), 1.0 / (60.0 - 15.0 / d), 1e-6);
}

TEST_F(TOF_Profile10, DerivativesMatchCentralDifferences) {
    std::vector<Parameter> table = {
        {"Scale", 1, false, 0.01},   {"Sig-0", 5, false, 5.0},    {"Gam-0", 48, false, 0.3},
        {"Zero", 1, true, 0.5},      {"Dtt1", 2, true, 0.3},      {"Zerot", 4, true, 0.5},
        {"Dtt1t", 5, true, 0.3},     {"Dtt2t", 6, true, 0.5},     {"alph0", 14, false, 0.2},
        {"alph1", 36, false, 0.2},   {"beta0", 35, false, 1.0},   {"beta1", 37, false, 0.5},
        {"alph0t", 60, false, 0.3},  {"alph1t", 62, false, 0.2},  {"beta0t", 61, false, 1.0},
        {"beta1t", 63, false, 0.5},
    };
    Check_Derivatives(table);
}

TEST_F(TOF_Profile10, CrossOverAndCellDerivativesMoveThePositionWidthsAndRates) {
    Check_Derivatives({{"xcross", 7, true, 0.005}, {"wcross", 8, true, 0.2}, {"Cell_A", 6, false, 5e-6},
                       {"Cell_B", 7, false, 5e-6}, {"Cell_C", 8, false, 5e-6}});
}

TEST_F(TOF_Model, CellDerivativesMoveThePositionWidthsAndRates) {
    const std::vector<Parameter> cell = {{"Cell_A", 6, false, 2e-5}, {"Cell_B", 7, false, 2e-5},
                                         {"Cell_C", 8, false, 2e-5}};
    Check_Derivatives(cell);
    for (int npr : {13, 7}) {
        S().Npr = npr;
        if (npr == 13) {
            V(9) = 1.1f;
            Slot(14) = 1.5f, Slot(36) = 0.3f, Slot(35) = 20.0f, Slot(37) = 30.0f;
        }
        Set_Points();
        Check_Derivatives(cell);
    }
}

TEST_F(TOF_Model, NormalMatrixAndVectorAreTheWeightedSums) {
    const std::vector<Parameter> table = {Common_Parameters[0], Common_Parameters[3], Common_Parameters[9],
                                          {"alph0", 14, false, 0.0}};
    for (std::size_t j = 0; j < table.size(); ++j) Refine(table[j], int(j) + 1);
    std::fill(Parameter_Arrays.RJAC.data(), Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size(), 0.0f);
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::vector<double> deriv;
    const std::vector<double> yc = Pass(&deriv);
    const int m = int(table.size());
    for (int a = 0; a < m; ++a) {
        double vx = 0.0;
        std::vector<double> row(std::size_t(m), 0.0);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double w = 1.0 / Pattern_Point_Arrays.VAR(std::int64_t(i), 0);
            const double r = Pattern_Point_Arrays.Y(std::int64_t(i), 0) - yc[i] - 5.0;
            vx += w * r * deriv[i * Npar + std::size_t(a)];
            for (int b = a; b < m; ++b)
                row[std::size_t(b)] += w * deriv[i * Npar + std::size_t(a)] * deriv[i * Npar + std::size_t(b)];
        }
        EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(a)], vx, 1e-3 * std::fabs(vx) + 1e-6) << a;
        for (int b = a; b < m; ++b)
            EXPECT_NEAR(Parameter_Arrays.RJAC(a, b), row[std::size_t(b)], 1e-3 * std::fabs(row[std::size_t(b)]) + 1e-6)
                << a << "," << b;
    }
}

TEST_F(TOF_Model, CalculationJobGetsThePatternOnly) {
    Refine(Common_Parameters[0], 1);
    P().Job = 2;
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    std::vector<double> deriv;
    const std::vector<double> yc = Pass(&deriv);
    double top = 0.0;
    for (double y : yc) top = std::max(top, y);
    EXPECT_GT(top, 1.0);
    for (double d : deriv) EXPECT_EQ(d, 0.0);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
}

TEST_F(TOF_Model, OnlyNegativeWidthsAreReplacedAndReported) {
    const std::filesystem::path listing = std::filesystem::temp_directory_path() / "tof_profile_listing.out";
    ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    // a zero variance stays 0; HL of exactly 0.001 counts as no Lorentzian part
    Slot(3) = Slot(4) = Slot(5) = 0.0f;
    Slot(46) = Slot(47) = Slot(49) = 0.0f;
    Slot(48) = 0.001f;
    std::array<int, 2> flags{};
    Pass(nullptr, &flags);
    EXPECT_EQ(flags, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 0.0f);
    EXPECT_EQ(Reflection_Arrays.GAM(0, 0), 0.0f);
    EXPECT_EQ(Reflection_Arrays.REFS(0, 0, 0), 0.0f);
    // negative ones: 1e-10, both flags and one listing line each
    Slot(5) = -50.0f;
    Slot(48) = -4.0f;
    Pass(nullptr, &flags);
    EXPECT_EQ(flags, (std::array<int, 2>{-1, -1}));
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 1.0e-10f);
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
    runtime::Close(7);
    std::ifstream in(listing);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find(" => Square of Gaussian-FWHM <0 : -50.000 for phase no.    1 at TOF:"), std::string::npos) << s;
    EXPECT_NE(s.find(" Fixing to HG=1.0e-10"), std::string::npos);
    EXPECT_NE(s.find(" => Lorentzian-FWHM <0 :  -4.000 for phase no.    1 at TOF:"), std::string::npos) << s;
    EXPECT_NE(s.find(" Fixing to HL=1.0e-10"), std::string::npos);
    std::filesystem::remove(listing);
}

TEST_F(TOF_Model, EmptyWindowStillGetsBackgroundTermsWhenTheBackgroundIsRefinable) {
    P().Background_Recomputed = true;
    P().Nba = 0;
    P().Bkpos = 20000.0f;
    P().Pattern_Param_Number[13] = 1;  // constant background term
    Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, 1, 0, 0);
    std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
    Calc_Point_Profile_TOF(Refinement_Model::Process_Job, 1, 1, xs[0]);
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), 0.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 1.0f);
    EXPECT_NE(Parameter_Arrays.VX[0], 0.0f);
}

}  // namespace

namespace {

// A structure-factor routine standing in for the atoms: F2 = F0 (1 + g^2) for reflection k
// with its derivative with respect to g as parameter Atom_Number.
float Atom_Value = 0.3f;
constexpr int Atom_Number = 20;
float Atom_Structure_Factor(Refinement_Model::Refinement_Job&, int, int k, int, int, int, int, int,
                            const std::array<float, 3>&, float) {
    const float f0 = 500.0f * float(k);
    Parameter_Arrays.DERIV[Atom_Number - 1] += f0 * 2.0f * Atom_Value;
    return f0 * (1.0f + Atom_Value * Atom_Value);
}

struct TOF_Atoms : TOF_Model {
    void SetUp() override {
        TOF_Model::SetUp();
        saved = Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor;
        Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor = Atom_Structure_Factor;
        Phase[0].Jbt = 0;
    }
    void TearDown() override {
        Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor = saved;
        TOF_Model::TearDown();
    }
    Refinement_Cycle::TOF_Structure_Factor_Routine saved = nullptr;
};

TEST_F(TOF_Atoms, AtomShiftAndOwnBlockDerivativesMatchCentralDifferences) {
    // the second reflection has its own block of five values at slots 200 .. 204
    Reflection_Arrays.SPEC_REF(1, 0) = 1;
    Reflection_Arrays.ICOD(1, 0) = 200;
    const float own[5] = {40.0f, 2.0f, 3.0f, 5.0f, 0.8f};
    for (int j = 0; j < 5; ++j) Slot(200 + j) = own[j];
    // axial peak shift along c*
    Phase[0].ModS = 1;
    Phase[0].Shift_Axis = {0.0f, 0.0f, 1.0f, Slot(8)};
    Slot(38) = 6.0f;
    Set_Points();
    Check_Derivatives({{"Scale", 1, false, 0.01}, {"Shift1", 38, false, 0.5}, {"o1", 200, false, 4.0},
                       {"o2", 201, false, 0.3}, {"o3", 202, false, 0.5}, {"o4", 203, false, 1.0},
                       {"o5", 204, false, 0.1}});
    // the atom parameter: the structure factor's own derivative passes with the peak's factor only
    std::vector<double> deriv;
    Pass(&deriv);
    const float keep = Atom_Value;
    Atom_Value = keep + 0.01f;
    const std::vector<double> up = Pass();
    Atom_Value = keep - 0.01f;
    const std::vector<double> down = Pass();
    Atom_Value = keep;
    double worst = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double numeric = (up[i] - down[i]) / 0.02;
        scale = std::max(scale, std::fabs(numeric));
        worst = std::max(worst, std::fabs(numeric - deriv[i * Npar + Atom_Number - 1]));
    }
    EXPECT_GT(scale, 0.0);
    EXPECT_LE(worst, 2e-3 * scale);
}

TEST_F(TOF_Model, DerivativesEnterWithTheFullMultiplier) {
    // Sig-0 moved by a parameter with multiplier -0.5: the derivative is -0.5 dYC/dSig-0.
    const Parameter sig0{"Sig-0", 5, false, 5.0};
    Check_Derivatives({sig0});
    std::vector<double> unit;
    Pass(&unit);
    Refine(sig0, 1, -0.5f);
    std::vector<double> half;
    Pass(&half);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(half[i * Npar], -0.5 * unit[i * Npar], 1e-6 + 1e-5 * std::fabs(unit[i * Npar]));
}

}  // namespace

namespace {

TEST_F(TOF_Model, StrainAndXiDerivativesMatchCentralDifferences) {
    // quartic strain of the orthorhombic Laue class, shared between sigma^2 and HL by xi
    P().Dtt1_Effective = 4000.0f;
    Phase[0].Str = 1;
    Phase[0].Strain_Model = 3;
    Slot(18) = 4.0f, Slot(19) = 3.0f, Slot(20) = 2.0f;
    Slot(33) = 0.3f;
    Set_Points();
    Pass();
    EXPECT_GT(Parameter_Arrays.HSS[1], 1.0f);  // the strain width is there
    Check_Derivatives({{"Strain1", 18, false, 0.4}, {"Strain2", 19, false, 0.3}, {"Strain3", 20, false, 0.2},
                       {"xi", 33, false, 0.03}, {"Sig-0", 5, false, 5.0}});
}

}  // namespace

namespace {

// The stand-alone pattern pass gives every point what the point routine gives it on the
// point's own window; excluded points are left, points without reflections run only with a
// refinable background, and each reflection is prepared once.
TEST_F(TOF_Model, PatternPassRunsEveryPointOnItsOwnWindow) {
    const std::vector<double> expected = Pass();
    for (std::size_t i = 0; i < xs.size(); ++i) Pattern_Point_Arrays.YC(std::int64_t(i), 0) = -5.0f;
    Pattern_Point_Arrays.KR(3, 0) = MaxREFLX;  // excluded
    Pattern_Point_Arrays.KR(0, 0) = 0;         // no reflection
    P().Cycle_Points = 2;
    P().Cycle_Bragg_Points = 1;
    // Reflections prepared by the pass start from other widths: the pass must prepare them.
    for (int k = 1; k <= Reflections; ++k) Reflection_Arrays.REFS(k - 1, 0, 0) = 1.0e4f;
    int g = 0, l = 0;
    Refinement_Cycle::Run_TOF_Pattern_Pass(Refinement_Model::Process_Job, 1, g, l);
    const int n = int(xs.size());
    EXPECT_EQ(P().Cycle_Points, 2 + n - 1);
    EXPECT_EQ(P().Cycle_Bragg_Points, 1 + n - 2);
    EXPECT_EQ(Pattern_Point_Arrays.YC(3, 0), -5.0f);
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), -5.0f);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        if (i == 3) continue;
        EXPECT_NEAR(Pattern_Point_Arrays.YC(std::int64_t(i), 0), expected[i], 1e-5 * std::fabs(expected[i]) + 1e-6) << i;
    }
    P().Background_Recomputed = true;
    Refinement_Cycle::Run_TOF_Pattern_Pass(Refinement_Model::Process_Job, 1, g, l);
    EXPECT_EQ(Pattern_Point_Arrays.YC(0, 0), 0.0f);
    EXPECT_EQ(Pattern_Point_Arrays.YC(3, 0), -5.0f);
}

// The magnetic part of a nuclear-and-magnetic phase goes to the pattern's own store, never to
// the tail of the background.
float Unit_F2(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int, const std::array<float, 3>&,
              float) {
    return 1.0f;
}

TEST_F(TOF_Model, MagneticPartGoesToItsOwnStoreNotToTheBackground) {
    const auto saved = Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor;
    Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor = &Unit_F2;
    for (int jbt : {10, -15}) {
        Phase[0].Jbt = jbt;
        for (std::int64_t i = 0; i < Pattern_Point_Arrays.BK.Rows; ++i) Pattern_Point_Arrays.BK(i, 0) = 5.0f;
        P().Magnetic_F2.assign(3, 9.0f);
        int g = 0, l = 0;
        Calc_Reflection_TOF(Refinement_Model::Process_Job, 1, 1, g, l);
        ASSERT_GE(P().Magnetic_F2.size(), std::size_t(MaxREFLX)) << jbt;
        EXPECT_EQ(P().Magnetic_F2[0], 0.0f) << jbt;
        EXPECT_EQ(P().Magnetic_F2[1], 9.0f) << jbt;  // another reflection's entry is untouched
        EXPECT_EQ(Reflection_Arrays.FF(0, 0), 1.0f) << jbt;
        for (std::int64_t i = 0; i < Pattern_Point_Arrays.BK.Rows; ++i) EXPECT_EQ(Pattern_Point_Arrays.BK(i, 0), 5.0f);
    }
    Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor = saved;
}

// The width and mixing derivatives against central differences of the total width and the
// mixing written out here (Thompson, Cox & Hastings), in double precision.
TEST(TOF_Width_Derivatives, AgreeWithCentralDifferencesOfTheWidthAndMixing) {
    const auto width = [](double hg, double hl) {
        return std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                            4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                        0.2);
    };
    const auto mixing = [&](double hg, double hl) {
        const double q = hl / width(hg, hl);
        return 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
    };
    const auto hg_of = [](double s2) { return std::sqrt(8.0 * std::log(2.0) * s2); };
    struct Case {
        double sigma2, hl;
    } cases[] = {{40.0, 3.0}, {90.0, 20.0}, {4.0, 30.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma2);
        const double hg = hg_of(c.sigma2), H = width(hg, c.hl);
        const Refinement_Cycle::Tch_Width_Terms t =
            Refinement_Cycle::Tch_Width_Derivatives(float(c.sigma2), float(c.hl), float(H));
        const double e = 1e-4;
        const double dh_dhg = (width(hg * (1 + e), c.hl) - width(hg * (1 - e), c.hl)) / (2 * e * hg);
        const double dh_dhl = (width(hg, c.hl * (1 + e)) - width(hg, c.hl * (1 - e))) / (2 * e * c.hl);
        const double deta_ds2 =
            (mixing(hg_of(c.sigma2 * (1 + e)), c.hl) - mixing(hg_of(c.sigma2 * (1 - e)), c.hl)) / (2 * e * c.sigma2);
        const double deta_dhl = (mixing(hg, c.hl * (1 + e)) - mixing(hg, c.hl * (1 - e))) / (2 * e * c.hl);
        const double deta_dhg = (mixing(hg * (1 + e), c.hl) - mixing(hg * (1 - e), c.hl)) / (2 * e * hg);
        EXPECT_NEAR(t.dH_dHG, dh_dhg, 1e-4 * std::fabs(dh_dhg) + 1e-6);
        EXPECT_NEAR(t.dH_dHL, dh_dhl, 1e-4 * std::fabs(dh_dhl) + 1e-6);
        EXPECT_NEAR(t.deta_dsigma2, deta_ds2, 1e-3 * std::fabs(deta_ds2) + 1e-7);
        EXPECT_NEAR(t.deta_dHL, deta_dhl, 1e-3 * std::fabs(deta_dhl) + 1e-7);
        EXPECT_NEAR(t.eta_factor * t.dH_dHG, deta_dhg, 1e-3 * std::fabs(deta_dhg) + 1e-7);
    }
    // Without a Lorentzian part, or without a width, the Gaussian alone sets H.
    for (const auto& [s2, hl, h] : {std::tuple{40.0f, 0.001f, 15.0f}, std::tuple{0.0f, 3.0f, 3.0f},
                                    std::tuple{40.0f, 3.0f, 0.0f}}) {
        const Refinement_Cycle::Tch_Width_Terms t = Refinement_Cycle::Tch_Width_Derivatives(s2, hl, h);
        EXPECT_EQ(t.dH_dHG, 1.0f);
        EXPECT_EQ(t.dH_dHL + t.deta_dsigma2 + t.deta_dHL + t.eta_factor, 0.0f);
    }
}

// --- the back-to-back profile in a block pass -------------------------------------------------------

// In a block pass the back-to-back reflections come from the window kernel over each block's
// points: YC, the normal vector and the normal matrix have the bits of the pass that calls the
// point routine point by point, with and without the Lorentzian part, on one and on three
// threads. 390 points (two blocks) with windows of two or three reflections, so that a
// reflection's window ends within a block, at a block's end and where the next point's window
// starts after it. `model` is set up for profile 9 or 10; profile 10's stored position is the
// peak's.
void Expect_Block_Pass_Bits(TOF_Model& model, bool profile10) {
    for (std::size_t j = 0; j < Common_Parameters.size(); ++j) TOF_Model::Refine(Common_Parameters[j], int(j) + 1);
    TOF_Model::Refine({"alph0", 14, false, 0.0}, 13);
    TOF_Model::Refine({"beta1", 37, false, 0.0}, 14);
    std::vector<float>& xs = model.xs;
    auto Slot = TOF_Model::Slot;
    auto V = TOF_Model::V;
    const float gammas[4] = {Slot(46), Slot(47), Slot(48), Slot(49)};
    for (const bool lorentzian : {false, true}) {
        SCOPED_TRACE(lorentzian ? "Lorentzian part" : "Gaussian convolution");
        for (int g = 0; g < 4; ++g) Slot(46 + g) = lorentzian ? gammas[g] : 0.0f;
        model.Set_Points();
        std::vector<float> peaks;
        for (int k = 1; k <= Reflections; ++k) {
            const float stored = Reflection_Arrays.REFS(k - 1, 1, 0), d = Reflection_Arrays.REFS(k - 1, 3, 0);
            peaks.push_back(profile10 ? stored : V(1) + stored + V(3) * std::pow(d, 2.0f));
        }
        xs.clear();
        for (int k = 1; k <= Reflections; ++k)
            for (int j = -50; j < 80; ++j) xs.push_back(peaks[std::size_t(k - 1)] + 2.5f * float(j));
        TOF_Model::P().NPTS = int(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const int near = int(i / 130) + 1;  // the peak the point lies about
            const int first = std::max(1, near - (i % 130 < 40 ? 1 : 0)), last = std::min(Reflections, near + 1);
            Pattern_Point_Arrays.TXV(std::int64_t(i), 0) = xs[i];
            Pattern_Point_Arrays.KR(std::int64_t(i), 0) = first + last * MaxREFLX;
            Pattern_Point_Arrays.Y(std::int64_t(i), 0) = 50.0f + float(i % 7);
            Pattern_Point_Arrays.VAR(std::int64_t(i), 0) = 10.0f + float(i % 5);
        }
        // YC, VX and the upper triangle of RJAC after a pass (threads 0: point by point)
        auto pass = [&](int threads) {
            std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
            std::fill(Parameter_Arrays.RJAC.data(), Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size(), 0.0f);
            Refinement_Cycle::Clear_Reflection_Rows(Refinement_Model::Process_Job);
            int neg_g = 0, neg_l = 0;
            if (threads == 0)
                Refinement_Cycle::Run_Point_Pass(Refinement_Model::Process_Job, 1, neg_g, neg_l, Calc_Reflection_TOF,
                                                 Calc_Point_Profile_TOF);
            else
                Refinement_Cycle::Run_Point_Blocks(Refinement_Model::Process_Job, 1, threads, neg_g, neg_l,
                                                   Calc_Reflection_TOF, Calc_Point_Profile_TOF,
                                                   Refinement_Cycle::Point_Sums::Point_Order_Column_Weighted);
            std::vector<float> all;
            for (std::size_t i = 0; i < xs.size(); ++i) all.push_back(Pattern_Point_Arrays.YC(std::int64_t(i), 0));
            all.insert(all.end(), Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.begin() + Npar);
            for (int b = 0; b < Npar; ++b)
                for (int a = 0; a <= b; ++a) all.push_back(Parameter_Arrays.RJAC(a, b));
            return all;
        };
        const std::vector<float> point_by_point = pass(0);
        EXPECT_GT(std::count_if(point_by_point.begin() + std::ptrdiff_t(xs.size()), point_by_point.end(),
                                [](float v) { return v != 0.0f; }),
                  Npar);
        for (const int threads : {1, 3}) {
            const std::vector<float> blocks = pass(threads);
            ASSERT_EQ(blocks.size(), point_by_point.size());
            for (std::size_t q = 0; q < blocks.size(); ++q)
                ASSERT_EQ(0, std::memcmp(&blocks[q], &point_by_point[q], sizeof(float)))
                    << (q < xs.size() ? "YC of point " : "normal sums entry ")
                    << (q < xs.size() ? q : q - xs.size()) << " on " << threads << " threads: " << blocks[q]
                    << ", point by point " << point_by_point[q];
        }
    }
}

TEST_F(TOF_Model, BlockPassGivesThePointPassBits) { Expect_Block_Pass_Bits(*this, false); }

TEST_F(TOF_Profile10, BlockPassGivesThePointPassBits) { Expect_Block_Pass_Bits(*this, true); }

}  // namespace
