// Phase R-factors on a hand-made pattern whose calculated profile is formed here from the
// normalised pseudo-Voigt in double precision: a perfect fit gives zero, an observed profile
// with one peak doubled gives the closed forms R_B = 100 I1 / (2 I1 + I2) and R_F =
// 100 (sqrt 2 - 1) F1 / (sqrt 2 F1 + F2), and stored intensities of |Jbt| 2 phases follow the
// observed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Write_Phase_R_Factors;

constexpr int Points = 251;         // 20 .. 25 degrees in steps of 0.02
constexpr float Thmin = 20.0f, Step = 0.02f;
constexpr float H = 0.2f, Eta = 0.5f, Wdt = 4.0f;
constexpr float Background = 10.0f;

int Code(int phase, int wavelength, int h, int k, int l) {
    return (phase << 27) + (wavelength << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128);
}

// The pseudo-Voigt of unit area and FWHM H at distance d from its centre.
double Pseudo_Voigt(double d) {
    const double z2 = d * d / (double(H) * H);
    const double gauss = 2.0 * std::sqrt(std::log(2.0) / std::numbers::pi) / H * std::exp(-4.0 * std::log(2.0) * z2);
    const double lorentz = 2.0 / (std::numbers::pi * H) / (1.0 + 4.0 * z2);
    return (1.0 - Eta) * gauss + Eta * lorentz;
}

struct Phase_R_Factors : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {300, 10, 4, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Pattern_Flag = 1;
        p.Uni = 0;
        p.NPTS = Points;
        p.Thmin = Thmin;
        p.Step = Step;
        p.Constant_Step = 1;
        p.Wdt = Wdt;
        p.AsyLim = 0.0f;  // no asymmetry
        p.Ymax = 1000.0f;
        p.Npr = 5;
        Phase_Pattern_Record& pp = p.Phase[0];
        pp.Contribution = 1;
        pp.Reflection_Count = 2;
        pp.Profile_Value[0] = 1.0f;   // scale
        pp.Profile_Value.fill(0.0f);
        pp.Profile_Value[0] = 1.0f;   // scale
        pp.Profile_Value[16] = Eta;   // Shape1; X, Y and the Lorentzian strain 0
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = Thmin + float(i) * Step;
            Pattern_Point_Arrays.BK(i, 0) = Background;
            Pattern_Point_Arrays.KR(i, 0) = 1 + Refinement_Limits.MaxREFLX * 2;
        }
        // Off the point grid by half a step, so that no point sits on the edge of a window.
        Reflection(1, Code(1, 1, 1, 0, 0), 21.01f, 100.0f);
        Reflection(2, Code(1, 1, 1, 1, 0), 24.01f, 50.0f);
        Calculate();
        Observe({1.0, 1.0});
        Refinement_Cycle::Cycle_Routines.Intensity_Agreement = [](Refinement_Model::Refinement_Job&, int n, int ph, int mode, int option) {
            Calls().push_back(std::to_string(n) + " " + std::to_string(ph) + " " + std::to_string(mode) + " " +
                              std::to_string(option));
        };
        Calls().clear();
    }
    void TearDown() override {
        Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static void Reflection(int k, int code, float position, float ff) {
        auto& r = Reflection_Arrays;
        r.IREFS(k - 1, 0) = code;
        r.REFS(k - 1, 0, 0) = H;
        r.REFS(k - 1, 1, 0) = position;
        r.REFS(k - 1, 2, 0) = 1.0f;
        r.FF(k - 1, 0) = ff;
        r.CORR(k - 1, 0) = 1.0f;
    }
    // The calculated profile of every reflection within its window, and YC their sum.
    static std::vector<std::vector<double>>& Contribution() {
        static std::vector<std::vector<double>> c;
        return c;
    }
    static void Calculate() {
        const int nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
        Contribution().assign(std::size_t(nref), std::vector<double>(Points, 0.0));
        for (int i = 0; i < Points; ++i) {
            double yc = 0.0;
            for (int k = 0; k < nref; ++k) {
                const double d = double(Pattern_Point_Arrays.TXV(i, 0)) - Reflection_Arrays.REFS(k, 1, 0);
                if (d * d > double(Wdt * H) * (Wdt * H)) continue;
                Contribution()[std::size_t(k)][std::size_t(i)] = Reflection_Arrays.FF(k, 0) * Pseudo_Voigt(d);
                yc += Contribution()[std::size_t(k)][std::size_t(i)];
            }
            Pattern_Point_Arrays.YC(i, 0) = float(yc);
        }
    }
    // Y = background + sum of factor_k x the calculated contribution of reflection k.
    static void Observe(const std::vector<double>& factor) {
        for (int i = 0; i < Points; ++i) {
            double y = Background;
            for (std::size_t k = 0; k < factor.size(); ++k) y += factor[k] * Contribution()[k][std::size_t(i)];
            Pattern_Point_Arrays.Y(i, 0) = float(y);
        }
    }
    static float Rb() { return Per_Pattern_Block[0].Phase[0].R_Bragg; }
    // The new F2 of the two reflections of a |Jbt| 2 phase from the one-point profile
    // omega(k, i) (reflection k, point i, 0-based) summed in the order of the points in reach.
    template <class Omega> static std::vector<float> Expected_F2(Omega omega) {
        std::vector<float> expected(2);
        const auto& txv = Pattern_Point_Arrays.TXV;
        for (int k = 0; k < 2; ++k) {
            const float P = Reflection_Arrays.REFS(k, 1, 0);
            float Sc = 0.0f, So = 0.0f;
            for (int i = 0; i < Points; ++i) {
                if (Pattern_Point_Arrays.KR(i, 0) == 0) continue;
                const float delta = txv(i, 0) - P;
                if (delta * delta / (H * H) > Wdt * Wdt) continue;
                const float step = i + 1 < Points ? txv(i + 1, 0) - txv(i, 0) : txv(i, 0) - txv(i - 1, 0);
                const float w = omega(k, i) * step;
                Sc += w;
                const float yc = Pattern_Point_Arrays.YC(i, 0);
                So += std::fabs(yc) > 1.0e-6f * Per_Pattern_Block[0].Ymax
                          ? w * (Pattern_Point_Arrays.Y(i, 0) - Background) / yc
                          : w;
            }
            const float ff = Reflection_Arrays.FF(k, 0);
            expected[std::size_t(k)] = (ff * So) / (ff * Sc) * ff;
        }
        return expected;
    }
    // The R-factor pass gives the two reflections' new F2 bit for bit and a phase R-factor.
    static void Expect_Pass_Gives(const std::vector<float>& expected) {
        Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(Reflection_Arrays.FF(k, 0)),
                      std::bit_cast<std::uint32_t>(expected[std::size_t(k)]))
                << Reflection_Arrays.FF(k, 0) << " " << expected[std::size_t(k)];
        EXPECT_GT(Rb(), 1.0f);
    }
};

TEST_F(Phase_R_Factors, PerfectFitGivesZero) {
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_NEAR(Rb(), 0.0f, 1.0e-3f);
    ASSERT_EQ(screen.Lines().size(), 4u);
    EXPECT_EQ(screen.Lines()[0], "    => ---------> Pattern#       1");
    EXPECT_EQ(screen.Lines()[1], "    => Phase:       1");
    EXPECT_NE(screen.Lines()[2].find(" =>    Bragg R-factor:"), std::string::npos);
}

TEST_F(Phase_R_Factors, OneDoubledPeakGivesTheClosedForms) {
    Observe({2.0, 1.0});
    test_support::Report_File listing(7, "phase_r_factors_doubled");
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, true, 0);
    const double I1 = 100.0, I2 = 50.0;
    const double rb = 100.0 * I1 / (2 * I1 + I2);
    const double rf = 100.0 * (std::sqrt(2.0) - 1.0) * std::sqrt(I1) / (std::sqrt(2.0 * I1) + std::sqrt(I2));
    EXPECT_NEAR(Rb(), rb, 1.0e-3);

    EXPECT_EQ(listing.Output(), "\n => ---------> Pattern#  1\n => Phase:  1\n =>    Bragg R-factor:  40.0    \n"
                                " =>    RF-factor     :  19.5    \n");
    ASSERT_EQ(screen.Lines().size(), 4u);
    const std::string& rf_line = screen.Lines()[3];
    EXPECT_NEAR(std::stod(rf_line.substr(rf_line.size() - 16)), rf, 1.0e-3);
    // Stored intensities are untouched for a structural phase.
    EXPECT_FLOAT_EQ(Reflection_Arrays.FF(0, 0), 100.0f);
}

TEST_F(Phase_R_Factors, StoredIntensitiesFollowTheObservedOnes) {
    Phase[0].Jbt = 2;
    // A second-wavelength twin of reflection 1 takes its new F2, not its own ratio.
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 3;
    Reflection(2, Code(1, 1, 1, 1, 0), 24.61f, 50.0f);
    Reflection(3, Code(1, 2, 1, 0, 0), 22.81f, 100.0f);
    Calculate();
    Observe({2.0, 1.0, 3.0});
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_NEAR(Reflection_Arrays.FF(0, 0), 200.0f, 0.01f);
    EXPECT_NEAR(Reflection_Arrays.FF(1, 0), 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.FF(2, 0), Reflection_Arrays.FF(0, 0));
}

TEST_F(Phase_R_Factors, ExcludedRegionLeavesTheReflectionOut) {
    Observe({2.0, 1.0});
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Nex = 1;
    p.LowT[0] = 20.9f;
    p.HighT[0] = 21.1f;
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_NEAR(Rb(), 0.0f, 1.0e-3f);  // only the well-fitted reflection 2 counts
    // With the margin factor of Dum 3 the region widens by the window: reflection 2's centre
    // is still outside, so the result is the same; a region next to reflection 1 now takes it.
    p.LowT[0] = 21.5f;
    p.HighT[0] = 21.6f;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_GT(Rb(), 1.0f);
    p.Dum_Factor = 1.0f;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_NEAR(Rb(), 0.0f, 1.0e-3f);
}

TEST_F(Phase_R_Factors, PatternsAndPhasesThatTakeNoPart) {
    struct Case {
        const char* what;
        int pattern_flag, contribution, irf, cry;
        std::size_t listing_lines;
        std::vector<std::string> agreement;
    };
    const std::vector<Case> cases{
        {"excluded pattern: nothing at all", 0, 1, 0, 0, 0, {}},
        {"phase not in the pattern: pattern line only", 1, 0, 0, 0, 2, {}},
        {"integrated intensities: handed on with mode 0", 1, 1, -4, 0, 2, {"1 1 0 7"}},
        {"Cry 4: every phase handed on", 1, 0, 0, 4, 2, {"1 1 0 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        Per_Pattern_Block[0].Pattern_Flag = c.pattern_flag;
        Per_Pattern_Block[0].Phase[0].Contribution = c.contribution;
        Per_Pattern_Block[0].Phase[0].Irf = c.irf;
        Job.Cry = c.cry;
        test_support::Report_File listing(7, "phase_r_factors_none");
        Screen_Message_Capture screen;
        Write_Phase_R_Factors(Refinement_Model::Process_Job, true, 7);
        const std::string text = listing.Output();
        EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), c.listing_lines);
        EXPECT_EQ(Calls(), c.agreement);
    }
}

// The points' observed and calculated counts are read as they stand when a phase's reflections
// are taken: a phase of integrated intensities between two profile phases may write the
// pattern's points (here its agreement routine doubles the first peak's observed counts); the
// first profile phase's R-factor is that of the points before (a perfect fit), the second's
// follows the points written (the closed form of the doubled peak).
TEST_F(Phase_R_Factors, ProfilePhasesReadThePointsAsTheEarlierPhasesLeftThem) {
    Job.Nph = 3;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Phase[2] = p.Phase[0];
    p.Phase[1].Contribution = 1;
    p.Phase[1].Irf = -4;
    p.Phase[1].Reflection_Count = 0;
    Reflection(3, Code(3, 1, 1, 0, 0), 21.01f, 100.0f);
    Reflection(4, Code(3, 1, 1, 1, 0), 24.01f, 50.0f);
    struct Case {
        bool writes;
        double rb_third;
    };
    for (const Case c : {Case{false, 0.0}, Case{true, 100.0 * 100.0 / (2 * 100.0 + 50.0)}}) {
        SCOPED_TRACE(c.writes);
        Observe({1.0, 1.0});
        if (c.writes)
            Refinement_Cycle::Cycle_Routines.Intensity_Agreement = [](Refinement_Model::Refinement_Job&, int, int, int,
                                                                       int) { Observe({2.0, 1.0}); };
        Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
        EXPECT_NEAR(p.Phase[0].R_Bragg, 0.0, 1.0e-3);
        EXPECT_NEAR(p.Phase[2].R_Bragg, c.rb_third, 1.0e-3);
    }
}

// The reflections of consecutive profile phases are taken together on the threads: each
// phase's R-factor and the new F2 of a |Jbt| 2 phase among them keep the bits they have when
// the phase is the only one taken, for any thread count, with the reflections of the phases
// interleaved in position order, and the listing reports the phases in order.
TEST_F(Phase_R_Factors, PhasesTakenTogetherGiveEachPhaseItsOwnBits) {
    Job.Nph = 3;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Phase[1] = p.Phase[0];
    p.Phase[2] = p.Phase[0];
    Phase[1].Jbt = 2;
    const struct {
        int phase;
        float position, ff;
    } reflections[] = {{1, 21.01f, 100.0f}, {2, 21.51f, 70.0f}, {3, 22.31f, 40.0f},
                       {2, 23.01f, 90.0f},  {1, 24.01f, 50.0f}, {3, 24.61f, 60.0f}};
    for (int k = 1; k <= 6; ++k)
        Reflection(k, Code(reflections[k - 1].phase, 1, k, 0, 0), reflections[k - 1].position, reflections[k - 1].ff);
    for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.KR(i, 0) = 1 + Refinement_Limits.MaxREFLX * 6;
    p.Phase[0].Reflection_Count = 6;
    Calculate();
    Observe({1.0, 2.0, 1.0, 0.7, 1.5, 1.0});
    for (int ph = 0; ph < 3; ++ph) p.Phase[std::size_t(ph)].Reflection_Count = 2;
    auto restore_ff = [&] {
        for (int k = 1; k <= 6; ++k) Reflection_Arrays.FF(k - 1, 0) = reflections[k - 1].ff;
    };
    auto ff_bits = [] {
        std::vector<std::uint32_t> b;
        for (int k = 0; k < 6; ++k) b.push_back(std::bit_cast<std::uint32_t>(Reflection_Arrays.FF(k, 0)));
        return b;
    };
    Screen_Message_Capture screen;
    std::vector<std::uint32_t> alone_rb(3), alone_ff(6);
    for (int ph = 1; ph <= 3; ++ph) {
        restore_ff();
        for (int q = 1; q <= 3; ++q) p.Phase[std::size_t(q - 1)].Contribution = q == ph ? 1 : 0;
        Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
        alone_rb[std::size_t(ph - 1)] = std::bit_cast<std::uint32_t>(p.Phase[std::size_t(ph - 1)].R_Bragg);
        for (int k = 1; k <= 6; ++k)
            if (reflections[k - 1].phase == ph) alone_ff[std::size_t(k - 1)] = ff_bits()[std::size_t(k - 1)];
    }
    EXPECT_NE(alone_ff[1], std::bit_cast<std::uint32_t>(70.0f));  // the |Jbt| 2 phase's F2 moved
    EXPECT_EQ(alone_ff[0], std::bit_cast<std::uint32_t>(100.0f));  // the others' did not
    for (int q = 0; q < 3; ++q) p.Phase[std::size_t(q)].Contribution = 1;
    std::string first_listing;
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        restore_ff();
        Refinement_Cycle::Set_Point_Thread_Count(threads);
        test_support::Report_File listing(7, "phase_r_factors_together");
        Write_Phase_R_Factors(Refinement_Model::Process_Job, true, 0);
        Refinement_Cycle::Set_Point_Thread_Count(0);
        for (int ph = 1; ph <= 3; ++ph)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(p.Phase[std::size_t(ph - 1)].R_Bragg), alone_rb[std::size_t(ph - 1)]);
        EXPECT_EQ(ff_bits(), alone_ff);
        const std::string text = listing.Output();
        const std::size_t one = text.find(" => Phase:  1"), two = text.find(" => Phase:  2"),
                          three = text.find(" => Phase:  3");
        ASSERT_NE(three, std::string::npos);
        EXPECT_LT(one, two);
        EXPECT_LT(two, three);
        if (first_listing.empty()) first_listing = text;
        EXPECT_EQ(text, first_listing);
    }
}

TEST_F(Phase_R_Factors, EmptyPhaseAndMagneticPhase) {
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 0;
    Phase[0].Jbt = 1;
    test_support::Report_File listing(7, "phase_r_factors_magnetic");
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, true, 0);
    EXPECT_EQ(listing.Output(), "\n => ---------> Pattern#  1\n => Phase:  1\n => Magnetic R-factor:  0.00    \n");
    EXPECT_EQ(Rb(), 0.0f);
}

TEST_F(Phase_R_Factors, WindowBeforeThePatternAddsOnlyTheFloor) {
    // Reflection 1 far below the first point: it adds 1e-8 to the observed sum and nothing to
    // the differences, so R_B stays that of reflection 2 (0).
    Reflection_Arrays.REFS(0, 1, 0) = 5.0f;
    Observe({1.0, 1.0});
    Screen_Message_Capture screen;
    Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0);
    EXPECT_NEAR(Rb(), 0.0f, 1.0e-3f);
}

TEST_F(Phase_R_Factors, UnacceptablePearsonExponentStops) {
    Per_Pattern_Block[0].Npr = 6;
    Per_Pattern_Block[0].Phase[0].Profile_Value[16] = 0.5f;
    test_support::Report_File listing(7, "phase_r_factors_pearson");
    Screen_Message_Capture screen;
    EXPECT_THROW(Write_Phase_R_Factors(Refinement_Model::Process_Job, false, 0), Refinement_Model::Refinement_Stop);
    EXPECT_NE(listing.Output().find(" => Unacceptable M value in calculating Pearson VII function"), std::string::npos);
}

// The axial-divergence profiles take each reflection's points in runs of the library's window
// entry. The new F2 of a |Jbt| 2 phase must keep the bits of sums over the one-point routine in
// the order of the points: windows of some 80 points (beyond one run), points without
// reflections inside them on either side of a run's end, an observed profile that is not a
// multiple of the calculated one, with and without the asymmetry.
TEST_F(Phase_R_Factors, AxialDivergenceSumsKeepTheBitsOfTheOnePointRoutine) {
    struct Case {
        int profile;
        float asy_lim;
    };
    for (const Case c : {Case{7, 90.0f}, Case{7, 0.0f}, Case{12, 90.0f}, Case{12, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.profile) + " " + std::to_string(c.asy_lim));
        TearDown();
        SetUp();
        Phase[0].Jbt = 2;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Npr = c.profile;
        p.AsyLim = c.asy_lim;
        Phase_Pattern_Record& pp = p.Phase[0];
        pp.Profile_Value[40] = 0.02f;  // S_L
        pp.Profile_Value[41] = 0.015f;  // D_L
        for (int k = 0; k < 2; ++k) {
            Reflection_Arrays.GAM(k, 0) = Eta;
            Reflection_Arrays.SL_I(k, 0) = 0.001f * float(k);
            Reflection_Arrays.DL_I(k, 0) = 0.0f;
        }
        Observe({2.0, 0.5});
        for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.Y(i, 0) += float(3 * (i % 7));
        for (int i : {30, 31, 32, 74, 75, 170}) Pattern_Point_Arrays.KR(i, 0) = 0;

        const auto& txv = Pattern_Point_Arrays.TXV;
        const std::vector<float> expected = Expected_F2([&](int k, int i) {
            const float P = Reflection_Arrays.REFS(k, 1, 0);
            const float s_l = pp.Profile_Value[40] + Reflection_Arrays.SL_I(k, 0);
            const float d_l = pp.Profile_Value[41] + Reflection_Arrays.DL_I(k, 0);
            float d0 = 0, dh = 0, de = 0, d1 = 0, d2 = 0, omega = 0;
            LTMD_Profile_Functions::Axial_Divergence_Profile(Eta, H, s_l, d_l, txv(i, 0), P, d0, dh, de, d1, d2, omega,
                                                             P <= c.asy_lim, false);
            return omega;
        });
        Screen_Message_Capture screen;
        Expect_Pass_Gives(expected);
    }
}

// The time-of-flight back-to-back profiles take each reflection's points in runs of the
// library's window entry for values. As for the axial-divergence profiles, the new F2 of a
// |Jbt| 2 phase keeps the bits of sums over the one-point routine in the order of the points,
// for both profiles and for rise and decay rates that make the peak plainly asymmetric.
TEST_F(Phase_R_Factors, TimeOfFlightSumsKeepTheBitsOfTheOnePointRoutine) {
    struct Case {
        int profile;
        float alpha, beta;
    };
    for (const Case c : {Case{9, 20.0f, 8.0f}, Case{10, 20.0f, 8.0f}, Case{9, 60.0f, 5.0f}}) {
        SCOPED_TRACE(std::to_string(c.profile) + " " + std::to_string(c.alpha) + " " + std::to_string(c.beta));
        TearDown();
        SetUp();
        Phase[0].Jbt = 2;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Npr = c.profile;
        p.Uni = 1;
        for (int k = 0; k < 2; ++k) {
            Reflection_Arrays.GAM(k, 0) = 0.4f;  // a mixing that a Lorentzian part taken by mistake shows in
            Reflection_Arrays.REFS(k, 4, 0) = c.alpha;
            Reflection_Arrays.REFS(k, 5, 0) = c.beta * float(k + 1);
        }
        Observe({2.0, 0.5});
        for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.Y(i, 0) += float(3 * (i % 7));
        for (int i : {30, 31, 32, 74, 75, 170}) Pattern_Point_Arrays.KR(i, 0) = 0;

        const auto& txv = Pattern_Point_Arrays.TXV;
        LTMD_Profile_Functions::Tof_Lorentzian_Active = false;
        const std::vector<float> expected = Expected_F2([&](int k, int i) {
            float omega = 0.0f;
            LTMD_Profile_Functions::Tof_BackToBack_Gauss(txv(i, 0) - Reflection_Arrays.REFS(k, 1, 0),
                                                         Reflection_Arrays.REFS(k, 4, 0),
                                                         Reflection_Arrays.REFS(k, 5, 0), H, 0.0f, omega);
            return omega;
        });
        Screen_Message_Capture screen;
        // a reflection of another pattern left the Lorentzian part on: these narrow ones
        // (HALFL 0) still take the Gaussian part alone
        LTMD_Profile_Functions::Tof_Lorentzian_Active = true;
        Expect_Pass_Gives(expected);
    }
}

}  // namespace
