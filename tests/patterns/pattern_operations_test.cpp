// Pattern operations: peak width against the Gaussian's analytic width, merging of linear
// patterns against their values, spike removal and its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_operations.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;

// A pattern of n points from x0 at step, y = f(x), variance = v(x).
template <class F, class V>
Diffraction_Pattern Make(int n, float x0, float step, F f, V v) {
    Diffraction_Pattern p;
    Allocate_Pattern_Arrays(p, n);
    for (int i = 0; i < n; ++i) {
        const float x = x0 + float(i) * step;
        p.X[std::size_t(i)] = x;
        p.Y[std::size_t(i)] = f(x);
        p.Variance[std::size_t(i)] = v(x);
    }
    p.X_Min = p.X.front();
    p.X_Max = p.X.back();
    p.Step = step;
    p.Constant_Step = true;
    p.Y_Min = *std::min_element(p.Y.begin(), p.Y.end());
    p.Y_Max = *std::max_element(p.Y.begin(), p.Y.end());
    return p;
}

Diffraction_Pattern Gaussian_Peak(float sigma) {
    return Make(1001, 0.0f, 0.01f, [sigma](float x) { return 10.0f + 90.0f * std::exp(-0.5f * std::pow((x - 5.0f) / sigma, 2.0f)); },
                [](float) { return 1.0f; });
}

class Pattern_Operations : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

TEST_F(Pattern_Operations, PeakWidthOfGaussianAgreesWithItsAnalyticWidth) {
    for (const float sigma : {0.05f, 0.1f, 0.2f}) {
        const Diffraction_Pattern p = Gaussian_Peak(sigma);
        const float fwhm = Peak_FWHM_In_Pattern(p, 5.0f, 100.0f, 10.0f);
        EXPECT_FALSE(Pattern_Error_Flag);
        EXPECT_NEAR(fwhm, 2.0 * std::sqrt(2.0 * std::log(2.0)) * sigma, 2e-3) << sigma;
        // An explicit half-range wide enough gives the same width.
        EXPECT_FLOAT_EQ(Peak_FWHM_In_Pattern(p, 5.0f, 100.0f, 10.0f, 1.0f), fwhm);
    }
}

// Peaks wider than the search half-range (0.5 on each side when absent): Gaussians and
// pseudo-Voigts (a Gaussian and a Lorentzian of the same FWHM H, whose sum has FWHM H) at step
// 0.02 on a background of 10. The width once came from a segment of the top, 8.64 for H = 1.2
// and 24.03 for H = 2.0 with the flag clear; a half-range of 0.02 gives the same width.
TEST_F(Pattern_Operations, PeakWidthWiderThanTheSearchRangeIsMeasuredWhole) {
    struct Case {
        float fwhm, eta;
    };
    for (const Case c : {Case{0.3f, 0.0f}, Case{0.9f, 0.0f}, Case{1.2f, 0.0f}, Case{2.0f, 0.0f}, Case{1.5f, 0.5f},
                         Case{3.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "H " << c.fwhm << " eta " << c.eta);
        const double H = c.fwhm;
        const Diffraction_Pattern p = Make(3001, 0.0f, 0.02f, [&](float x) {
            const double t = (double(x) - 30.0) / H;
            const double gauss = std::exp(-4.0 * std::log(2.0) * t * t), lorentz = 1.0 / (1.0 + 4.0 * t * t);
            return float(10.0 + 90.0 * ((1.0 - c.eta) * gauss + c.eta * lorentz));
        }, [](float) { return 1.0f; });
        for (const std::optional<float> range : {std::optional<float>{}, std::optional<float>{0.02f}}) {
            const float w = Peak_FWHM_In_Pattern(p, 30.0f, 100.0f, 10.0f, range);
            EXPECT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
            EXPECT_NEAR(w, H, 2e-3 * H);
        }
    }
}

TEST_F(Pattern_Operations, PeakWidthFailuresAndDegenerateSegments) {
    Diffraction_Pattern empty;
    EXPECT_EQ(Peak_FWHM_In_Pattern(empty, 1.0f, 10.0f, 0.0f), -1.0f);
    EXPECT_EQ(Pattern_Error_Message, "The index for X(i1) <= x < X(i1+1) was zero!");

    Diffraction_Pattern one = Make(1, 1.0f, 0.1f, [](float) { return 5.0f; }, [](float) { return 1.0f; });
    EXPECT_EQ(Peak_FWHM_In_Pattern(one, 1.0f, 10.0f, 0.0f), -1.0f);
    EXPECT_TRUE(Pattern_Error_Flag);

    // A position before the first point, where the intensity is already below the half level:
    // the right crossing would need a point before the first.
    Diffraction_Pattern edge = Make(50, 0.0f, 0.1f, [](float x) { return 100.0f * x; }, [](float) { return 1.0f; });
    EXPECT_EQ(Peak_FWHM_In_Pattern(edge, -1.0f, 100.0f, 0.0f), -1.0f);
    EXPECT_TRUE(Pattern_Error_Flag);

    // Flat intensities that never fall below the half level, also with equal first abscissae:
    // no width and the flag set (a width of minus one step came back with the flag clear).
    Diffraction_Pattern flat = Make(20, 0.0f, 0.1f, [](float) { return 100.0f; }, [](float) { return 1.0f; });
    EXPECT_EQ(Peak_FWHM_In_Pattern(flat, 1.0f, 100.0f, 0.0f), -1.0f);
    EXPECT_TRUE(Pattern_Error_Flag);
    flat.X[1] = flat.X[0];
    EXPECT_EQ(Peak_FWHM_In_Pattern(flat, 1.0f, 100.0f, 0.0f), -1.0f);
    EXPECT_TRUE(Pattern_Error_Flag);

    // A flat top exactly at the half level (55 for top 100 on 10), 4 wide between steep sides at
    // step 1: the crossings are the ends of the top, by hand 4.0 (the width came back -1 with
    // the flag clear, from the middles of two top segments).
    const Diffraction_Pattern plateau =
        Make(101, 0.0f, 1.0f, [](float x) { return std::fabs(x - 50.0f) <= 2.0f ? 55.0f : 10.0f; }, [](float) { return 1.0f; });
    EXPECT_FLOAT_EQ(Peak_FWHM_In_Pattern(plateau, 50.0f, 100.0f, 10.0f), 4.0f);
    EXPECT_FALSE(Pattern_Error_Flag);

    // A position in a valley, below the half level: no width, flagged.
    const Diffraction_Pattern valley = Gaussian_Peak(0.2f);
    EXPECT_EQ(Peak_FWHM_In_Pattern(valley, 1.0f, 100.0f, 10.0f), -1.0f);
    EXPECT_TRUE(Pattern_Error_Flag);
}

TEST_F(Pattern_Operations, MergeOfTwoRangesAveragesScaledSplines) {
    // Linear intensities: the fixed-end spline reproduces them exactly.
    const Diffraction_Pattern a = Make(501, 10.0f, 0.02f, [](float x) { return 2.0f * x + 5.0f; }, [](float) { return 4.0f; });
    const Diffraction_Pattern b = Make(301, 15.0f, 0.05f, [](float x) { return 3.0f * x; }, [](float) { return 8.0f; });
    ASSERT_FLOAT_EQ(a.Y_Max, 45.0f);
    ASSERT_FLOAT_EQ(b.Y_Max, 90.0f);
    const std::vector<Diffraction_Pattern> patterns = {a, b};
    const bool selected[] = {true, true};
    Diffraction_Pattern m;
    m.Title = "old";
    Merge_Patterns(patterns, 2, selected, m);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    ASSERT_EQ(m.Point_Count, 1001);
    EXPECT_FLOAT_EQ(m.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(m.X_Max, 30.0f);
    EXPECT_FLOAT_EQ(m.Step, 0.02f);
    EXPECT_FLOAT_EQ(m.Monitor, 90.0f);  // T: the largest Y_Max
    EXPECT_TRUE(m.Title.empty());
    EXPECT_FALSE(m.Constant_Step);
    for (int i = 0; i < m.Point_Count; ++i) {
        const float x = m.X[std::size_t(i)];
        if (std::fabs(x - 15.0f) < 0.01f || std::fabs(x - 20.0f) < 0.01f) continue;  // range ends
        const double ya = 2.0 * (2.0 * x + 5.0), yb = 3.0 * x;
        const int c = m.Contribution_Count[std::size_t(i)];
        if (x < 15.0f) {
            EXPECT_EQ(c, 1);
            EXPECT_NEAR(m.Y[std::size_t(i)], ya, 2e-3);
            EXPECT_FLOAT_EQ(m.Variance[std::size_t(i)], 16.0f);  // a scaled by 2: 2^2 * 4
        } else if (x < 20.0f) {
            EXPECT_EQ(c, 2);
            EXPECT_NEAR(m.Y[std::size_t(i)], 0.5 * (ya + yb), 2e-3);
            EXPECT_FLOAT_EQ(m.Variance[std::size_t(i)], 6.0f);  // (16 + 8) / 2^2
        } else {
            EXPECT_EQ(c, 1);
            EXPECT_NEAR(m.Y[std::size_t(i)], yb, 2e-3);
        }
    }
    EXPECT_NEAR(m.Y_Max, 90.0f, 2e-3);
    EXPECT_NEAR(m.Y_Min, 50.0f, 2e-3);

    // A given normalisation scales each pattern to it; one pattern selected is resampled alone.
    const bool only_b[] = {false, true};
    Merge_Patterns(patterns, 2, only_b, m, 9.0f);
    ASSERT_EQ(m.Point_Count, 301);
    for (int i = 0; i < m.Point_Count; ++i)
        EXPECT_NEAR(m.Y[std::size_t(i)], 0.1 * b.Y[std::size_t(i)], 1e-3);
    EXPECT_FLOAT_EQ(m.Monitor, 9.0f);
    for (int i = 0; i < m.Point_Count; ++i)
        EXPECT_NEAR(m.Variance[std::size_t(i)], 0.01 * 8.0, 1e-6);  // scaled by 0.1
}

TEST_F(Pattern_Operations, MergeKeepsTheLastPointWhenTheGridSumRoundsPastIt) {
    // 3.7 + 499 * 0.05f is 28.650002 in single precision, above the pattern's last abscissa
    // 28.65 as a reader stores it; the merged pattern still ends on that point.
    Diffraction_Pattern a = Make(500, 3.7f, 0.05f, [](float x) { return x; }, [](float) { return 1.0f; });
    for (int i = 0; i < 500; ++i) a.X[std::size_t(i)] = static_cast<float>(3.7 + 0.05 * i);
    a.X_Min = a.X.front();
    a.X_Max = a.X.back();
    ASSERT_GT(a.X_Min + 499.0f * a.Step, a.X_Max);
    for (int i = 0; i < 500; ++i) a.Y[std::size_t(i)] = a.X[std::size_t(i)];
    a.Y_Max = a.Y.back();
    const std::vector<Diffraction_Pattern> patterns = {a};
    const bool selected[] = {true};
    Diffraction_Pattern m;
    Merge_Patterns(patterns, 1, selected, m);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    ASSERT_EQ(m.Point_Count, 500);
    EXPECT_EQ(m.Contribution_Count[499], 1);
    EXPECT_NEAR(m.Y[499], 28.65f, 1e-3);
    EXPECT_FLOAT_EQ(m.Variance[499], 1.0f);
}

TEST_F(Pattern_Operations, MergeGuardsAndFailures) {
    const Diffraction_Pattern a = Make(11, 0.0f, 0.1f, [](float x) { return x; }, [](float) { return 1.0f; });
    Diffraction_Pattern zero = Make(11, 0.0f, 0.1f, [](float) { return 0.0f; }, [](float) { return 1.0f; });
    Diffraction_Pattern m;

    // A selected pattern without a maximum is taken unscaled: no NaN.
    {
        const std::vector<Diffraction_Pattern> patterns = {a, zero};
        const bool both[] = {true, true};
        Merge_Patterns(patterns, 2, both, m);
        ASSERT_FALSE(Pattern_Error_Flag);
        for (int i = 0; i < m.Point_Count; ++i) {
            EXPECT_TRUE(std::isfinite(m.Y[std::size_t(i)]));
            EXPECT_NEAR(m.Y[std::size_t(i)], 0.5 * a.Y[std::size_t(i)], 1e-5);
        }
        const bool none[] = {false, false};
        Merge_Patterns(patterns, 2, none, m);
        EXPECT_FALSE(Pattern_Error_Flag);
        EXPECT_EQ(m.Point_Count, 0);
        EXPECT_TRUE(m.X.empty());
        Merge_Patterns(patterns, 0, both, m);
        EXPECT_EQ(m.Point_Count, 0);
    }
    struct Case {
        const char* name;
        Diffraction_Pattern p;
        std::string message;
    };
    Diffraction_Pattern no_step = a;
    no_step.Step = 0.0f;
    Diffraction_Pattern backwards = a;
    backwards.Step = -0.1f;
    Diffraction_Pattern no_points;
    Diffraction_Pattern short_arrays = a;
    short_arrays.Variance.resize(3);
    const Case cases[] = {
        {"step", no_step, "Step size in the new Pattern was close to zero! "},
        {"backwards", backwards, "Number of Points in the new Pattern was zero! "},
        {"points", no_points, "Number of Points in the new Pattern was zero! "},
        {"arrays", short_arrays, "The arrays of a selected pattern hold fewer points than its Point_Count"},
    };
    for (const Case& c : cases) {
        const std::vector<Diffraction_Pattern> patterns = {c.p};
        const bool one[] = {true};
        m = a;
        Merge_Patterns(patterns, 1, one, m);
        EXPECT_TRUE(Pattern_Error_Flag) << c.name;
        EXPECT_EQ(Pattern_Error_Message, LTMD_Text_Utilities::Trim_Right(c.message)) << c.name;
        EXPECT_EQ(m.Point_Count, 0) << c.name;
        EXPECT_FALSE(m.Y_Allocated) << c.name;
    }
}

Diffraction_Pattern Flat_With(int n, std::vector<std::pair<int, float>> points) {
    Diffraction_Pattern p = Make(n, 10.0f, 0.1f, [](float) { return 1000.0f; }, [](float) { return 1.0f; });
    for (const auto& [i, y] : points) p.Y[std::size_t(i - 1)] = y;
    return p;
}

TEST_F(Pattern_Operations, NoisyPointsTable) {
    struct Case {
        const char* name;
        Diffraction_Pattern p;
        int corrected;
        std::vector<std::pair<int, float>> after;
    };
    const Case cases[] = {
        {"spike 1300", Flat_With(20, {{10, 1300.0f}}), 1, {{10, 1000.0f}}},
        {"bump 1200", Flat_With(20, {{10, 1200.0f}}), 0, {{10, 1200.0f}}},
        {"first two and last two", Flat_With(20, {{2, 5000.0f}, {19, 5000.0f}}), 0, {{2, 5000.0f}, {19, 5000.0f}}},
        {"zero in the window", Flat_With(20, {{10, 1300.0f}, {12, 0.0f}}), 0, {{10, 1300.0f}}},
        {"negative in the window", Flat_With(20, {{10, 1300.0f}, {8, -1.0f}}), 0, {{10, 1300.0f}}},
        {"steep rise", Make(20, 0.0f, 1.0f, [](float x) { return std::pow(10.0f, x / 3.0f); }, [](float) { return 1.0f; }), 0, {}},
        {"two spikes", Flat_With(30, {{8, 1400.0f}, {20, 1500.0f}}), 2, {{8, 1000.0f}, {20, 1000.0f}}},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p = c.p;
        const float y_max = p.Y_Max;
        int corrected = -1;
        Correct_Noisy_Points(p, corrected);
        EXPECT_FALSE(Pattern_Error_Flag) << c.name;
        EXPECT_EQ(corrected, c.corrected) << c.name;
        for (const auto& [i, y] : c.after) EXPECT_FLOAT_EQ(p.Y[std::size_t(i - 1)], y) << c.name << " point " << i;
        EXPECT_EQ(p.Y_Max, y_max) << c.name;
    }
    Diffraction_Pattern empty;
    int corrected = 7;
    Correct_Noisy_Points(empty, corrected);
    EXPECT_EQ(corrected, 0);
    EXPECT_EQ(Pattern_Error_Message, "No Pattern points are defined");
}

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (ch != '\r') {
            line.push_back(ch);
        }
    }
    return lines;
}

TEST_F(Pattern_Operations, NoisyPointsReport) {
    test_support::Scratch_Directory dir("noisy_points", true);
    Diffraction_Pattern p = Flat_With(30, {{8, 1400.0f}, {20, 1500.4f}});
    p.Title = "Sample 7   ";
    int corrected = 0;
    Correct_Noisy_Points(p, corrected, true);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    const std::vector<std::string> lines = Lines_Of(test_support::Read_File(dir.path() / "NoisyPoints.inf"));
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], " => Analysis of Noisy points of Pattern Sample 7");
    EXPECT_EQ(lines[1], " => A Noisy point means the following:");
    EXPECT_EQ(lines[14], "  cc(new): 0.5*(ci1+cd1)");
    EXPECT_EQ(lines[15], "   Counts-left:   1000  1000 Counts:   1400 (  1000) Counts-right:   1000  1000");
    EXPECT_EQ(lines[16], "   Counts-left:   1000  1000 Counts:   1500 (  1000) Counts-right:   1000  1000");
    EXPECT_EQ(lines[17], " => A   2 noisy points were found for this Pattern!");

    struct Closing {
        Diffraction_Pattern p;
        std::string line;
    };
    const Closing closings[] = {
        {Flat_With(20, {}), " => No noisy points were found for this Pattern!"},
        {Flat_With(20, {{5, 1300.0f}}), " => Only one noisy point was found for this Pattern!"},
    };
    for (const Closing& c : closings) {
        Diffraction_Pattern q = c.p;
        Correct_Noisy_Points(q, corrected, true);
        EXPECT_EQ(Lines_Of(test_support::Read_File(dir.path() / "NoisyPoints.inf")).back(), c.line);
    }
    // Without the request no file is written.
    std::filesystem::remove(dir.path() / "NoisyPoints.inf");
    Correct_Noisy_Points(p, corrected, false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NoisyPoints.inf"));
}

}  // namespace
