// Fourier smoothing of a filtered background: the background gains the low-pass filtered
// residual of the first N of 2N values, the excluded regions blanked first. Checked against the
// direct filter of the test support on a table of excluded-region layouts, for equal and
// unequal steps, and the stop when the work size is too small; and, smoothing after smoothing
// as the cycles run it, on a simulated pattern with a known background: the exact background
// stays where it is and an offset one comes back to it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cycle/fourier_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Fourier_Smooth_Pattern;

struct Smoothing_Test : ::testing::Test {
    static constexpr int N = 200;
    static constexpr float Window = 20.0f;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {400, 20, 30, 10};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Pattern_Record& p = Pattern();
        p.NPTS = N;
        p.Thmin = 10.0f;
        p.Step = 0.05f;
        p.Thmax = 10.0f + 0.05f * float(N - 1);
        p.Constant_Step = 1;
        p.Nba = 2;
        p.Nba_Sign = -1;
        p.Background_Filter_Window = Window;
        for (int i = 1; i <= N; ++i) {
            const float t = float(i - 1);
            X(i) = 10.0f + 0.05f * t;
            Bk(i) = 300.0f + 0.5f * t;
            Yc(i) = 1000.0f * std::exp(-0.5f * std::pow((t - 90.0f) / 3.0f, 2.0f));
            // A slow background error, a peak misfit and point-to-point noise.
            Y(i) = Bk(i) + Yc(i) + 40.0f * std::cos(0.03f * t) + 0.1f * Yc(i) + ((i % 2) ? 7.0f : -7.0f);
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }
    static float& X(int i) { return Pattern_Point_Arrays.TXV(i - 1, 0); }
    static float& Y(int i) { return Pattern_Point_Arrays.Y(i - 1, 0); }
    static float& Yc(int i) { return Pattern_Point_Arrays.YC(i - 1, 0); }
    static float& Bk(int i) { return Pattern_Point_Arrays.BK(i - 1, 0); }

    static void Regions(std::initializer_list<std::pair<float, float>> limits) {
        Pattern().Nex = int(limits.size());
        int r = 0;
        for (const auto& [low, high] : limits) Pattern().LowT[std::size_t(r)] = low, Pattern().HighT[std::size_t(r++)] = high;
    }

    // BK after the smoothing: BK + the filtered residual, points first..last (1-based,
    // inclusive pairs) blanked.
    static std::vector<double> Expected(const std::vector<std::pair<int, int>>& blanked) {
        std::vector<double> series(static_cast<std::size_t>(2 * N), 0.0);
        for (int i = 1; i <= N; ++i) series[std::size_t(i - 1)] = double(Y(i) - Yc(i) - Bk(i));
        for (const auto& [first, last] : blanked)
            for (int i = first; i <= last; ++i) series[std::size_t(i - 1)] = 0.0;
        const std::vector<double> f = fourier_test::Direct_Filter(series, Window);
        std::vector<double> bk(static_cast<std::size_t>(N));
        for (int i = 1; i <= N; ++i) bk[std::size_t(i - 1)] = Bk(i) + f[std::size_t(i - 1)];
        return bk;
    }

    static int Work_Size() { return 4 * (int(std::lround(Window)) + N); }
};

struct Region_Case {
    const char* what;
    std::vector<std::pair<float, float>> limits;
    std::vector<std::pair<int, int>> blanked;
};

TEST_F(Smoothing_Test, AddsTheFilteredResidualWithTheExcludedRegionsBlanked) {
    const std::vector<Region_Case> cases = {
        {"no region", {}, {}},
        {"starts before Thmin", {{5.0f, 10.5f}}, {{1, 11}}},
        {"inside", {{12.0f, 12.5f}}, {{41, 51}}},
        {"two regions in order", {{11.0f, 11.2f}, {14.0f, 14.4f}}, {{21, 25}, {81, 89}}},
        {"ends past the last point: the scan ends", {{19.0f, 25.0f}, {15.0f, 16.0f}}, {{181, 200}}},
        {"ends at or before Thmin: skipped", {{2.0f, 9.0f}, {2.0f, 10.0f}, {11.0f, 11.2f}}, {{21, 25}}},
    };
    bool first = true;
    for (const auto& c : cases) {
        if (!first) TearDown(), SetUp();  // a fresh pattern for every layout
        first = false;
        Pattern().Nex = int(c.limits.size());
        for (std::size_t r = 0; r < c.limits.size(); ++r)
            Pattern().LowT[r] = c.limits[r].first, Pattern().HighT[r] = c.limits[r].second;
        const std::vector<double> expected = Expected(c.blanked);
        Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, Work_Size());
        for (int i = 1; i <= N; ++i) EXPECT_NEAR(Bk(i), expected[std::size_t(i - 1)], 2e-2) << c.what << " point " << i;
    }
}

TEST_F(Smoothing_Test, UnequalStepsFindTheRegionsInTheAbscissae) {
    Pattern().Constant_Step = 0;
    for (int i = 1; i <= N; ++i) X(i) = 10.0f + 0.04f * float(i - 1) + 1.0e-4f * float((i - 1) * (i - 1));
    // Interval index of a value: i with x_i < v <= x_(i+1), found here by a plain scan.
    const auto index = [](float v) {
        int i = 1;
        while (i < N && X(i + 1) < v) ++i;
        return i;
    };
    const float low = 0.5f * (X(30) + X(31)), high = 0.5f * (X(60) + X(61));
    Regions({{low, high}, {9.0f, 0.5f * (X(5) + X(6))}});
    ASSERT_EQ(index(low), 30);
    ASSERT_EQ(index(high), 60);
    const std::vector<double> expected = Expected({{30, 60}, {1, 5}});
    Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, Work_Size());
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(Bk(i), expected[std::size_t(i - 1)], 2e-2) << i;
}

TEST_F(Smoothing_Test, KeepsTheSlowResidualAndDropsThePointToPointNoise) {
    // The residual away from the peak and the ends: the slow cosine reaches the background
    // whole while the alternating +-7 does not.
    Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, Work_Size());
    for (int i : {30, 45, 140, 160}) {
        const float slow = 40.0f * std::cos(0.03f * float(i - 1));
        EXPECT_NEAR(Bk(i) - (300.0f + 0.5f * float(i - 1)), slow, 3.0f) << i;
    }
}

TEST_F(Smoothing_Test, AWorkSizeBelowThePaddedSeriesStopsAndLeavesTheBackground) {
    std::vector<float> before(static_cast<std::size_t>(N));
    for (int i = 1; i <= N; ++i) before[std::size_t(i - 1)] = Bk(i);
    for (int m : {100, 2 * N, 511}) {  // 2N + 2 x 20 needs 512
        Screen_Message_Capture capture;
        EXPECT_THROW(Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, m), Refinement_Model::Refinement_Stop)
            << m;
        ASSERT_FALSE(capture.Lines().empty());
        EXPECT_NE(capture.Lines().back().find("=> Too many points for Fourier filtering!"), std::string::npos);
        for (int i = 1; i <= N; ++i) EXPECT_EQ(Bk(i), before[std::size_t(i - 1)]) << i;
    }
    Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, 512);  // exactly the padded length suffices
    EXPECT_NE(Bk(50), before[49]);
}

// A simulated pattern: a slowly curved known background under a row of peaks, the observed
// counts exact but for an alternating +-4 (the point-to-point noise the filter drops), the
// calculated Bragg profile the peaks themselves, as at the end of a converged refinement.
// Smoothing after smoothing, as each cycle runs it: started from the known background it stays
// there; started 50 counts too high it comes back to it, and never swings past it.
TEST_F(Smoothing_Test, TheKnownBackgroundIsAFixedPointAndAnOffsetOneReturnsToIt) {
    const auto known = [](int i) {
        const float t = float(i - 1);
        return 250.0f - 0.3f * t + 4.0e-4f * t * t;
    };
    for (int i = 1; i <= N; ++i) {
        const float t = float(i - 1);
        float peaks = 0.0f;
        for (const float at : {20.0f, 55.0f, 90.0f, 130.0f, 170.0f})
            peaks += 800.0f * std::exp(-0.5f * std::pow((t - at) / 2.5f, 2.0f));
        Yc(i) = peaks;
        Y(i) = known(i) + peaks + ((i % 2) ? 4.0f : -4.0f);
    }
    struct Start {
        const char* what;
        float offset;
    };
    for (const Start start : {Start{"known background", 0.0f}, Start{"50 counts too high", 50.0f}}) {
        SCOPED_TRACE(start.what);
        for (int i = 1; i <= N; ++i) Bk(i) = known(i) + start.offset;
        for (int cycle = 1; cycle <= 10; ++cycle) {
            Fourier_Smooth_Pattern(Refinement_Model::Process_Job, 1, Work_Size());
            // away from the ends, where the zero half of the series pulls the filtered value down
            for (int i = 40; i <= N - 40; ++i) {
                const float error = Bk(i) - known(i);
                if (start.offset == 0.0f) ASSERT_NEAR(error, 0.0f, 1.5f) << "cycle " << cycle << " point " << i;
                else ASSERT_GT(error, -1.5f) << "cycle " << cycle << " point " << i;  // no swing past it
            }
        }
        for (int i = 40; i <= N - 40; ++i) EXPECT_NEAR(Bk(i), known(i), 1.5f) << "after 10 cycles, point " << i;
    }
}

}  // namespace
