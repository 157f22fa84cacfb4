// Pattern background: iterated clipping, background files in both modes with malformed input,
// interpolation between points and the polynomial.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <span>
#include <vector>

#include "library/patterns/pattern_background.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;

// Builds an evenly spaced pattern of n points, n at least 1 because the limits are taken from the
// first and last point. The function f receives the point number counted from 1, not the array
// index. Make(20, 1.0, 0.5, f) gives X from 1.0 to 10.5.
template <class F>
Diffraction_Pattern Make(int n, float x0, float step, F f) {
    Diffraction_Pattern p;
    Allocate_Pattern_Arrays(p, n);
    for (int i = 0; i < n; ++i) {
        // Each abscissa is computed from its index instead of by repeated addition, so rounding
        // does not build up along the pattern.
        p.X[std::size_t(i)] = x0 + float(i) * step;
        p.Y[std::size_t(i)] = f(i + 1);
    }
    p.X_Min = p.X.front();
    p.X_Max = p.X.back();
    p.Step = step;
    p.Constant_Step = true;
    return p;
}

class Pattern_Background : public ::testing::Test {
protected:
    // The error flag and message are shared by the whole process, so they are cleared on both
    // sides of each test to keep one test's failure out of the next.
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }

    // Writes the text unchanged, binary mode keeping the line ends as given, and returns the full
    // path. The temporary stream is closed at the end of its statement, so the file is complete
    // before the path is used. Reusing a name replaces the earlier file.
    std::string File(const std::string& name, const std::string& text) {
        const auto path = dir_.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    test_support::Scratch_Directory dir_{"pattern_background"};
};

TEST_F(Pattern_Background, NoIterationsLeavesTheClippedRange) {
    // Points 1-20 at 0.5 steps from 1; one spike; the range 3.0 .. 8.0 selects points 5 to 15.
    Diffraction_Pattern p = Make(20, 1.0f, 0.5f, [](int i) { return i == 10 ? 1000.0f : 100.0f + float(i); });
    // Zero iterations leaves only the clipping step, which can then be compared point by point
    // with a threshold worked out here.
    Estimate_Background_In_Range(p, 0, 3, 3.0f, 8.0f);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    double sum = 0.0;
    float ymin = 1e9f;
    for (int i = 5; i <= 15; ++i) {
        sum += p.Y[std::size_t(i - 1)];
        ymin = std::min(ymin, p.Y[std::size_t(i - 1)]);
    }
    const float m = float(sum / 11.0);
    // The threshold lies above the mean by twice the distance from the minimum to the mean. Here
    // the eleven values sum to 2100, so m is 190.91, ymin is 105 and t is 362.73: only the spike
    // of 1000 is cut.
    const float t = m + 2.0f * (m - ymin);
    for (int i = 1; i <= 20; ++i) {
        // Points outside the requested range are expected to hold 0, not their intensity.
        const float expected = (i < 5 || i > 15) ? 0.0f : std::min(p.Y[std::size_t(i - 1)], t);
        EXPECT_FLOAT_EQ(p.Background[std::size_t(i - 1)], expected) << i;
    }
    EXPECT_LT(p.Background[9], 1000.0f);
}

TEST_F(Pattern_Background, IterationsRemoveASpikeAndKeepAFlatRegion) {
    Diffraction_Pattern p = Make(101, 10.0f, 0.1f, [](int i) { return i == 50 ? 400.0f : 100.0f; });
    // By the threshold of the test above, clipping alone would bring the spike of 400 down to
    // about 108.91 (mean 102.97, minimum 100). The iterations must remove the rest, to within
    // 0.001, without disturbing the flat points at either end.
    Estimate_Background_In_Range(p, 20, 4);
    ASSERT_FALSE(Pattern_Error_Flag);
    for (int i = 0; i < 101; ++i) EXPECT_NEAR(p.Background[std::size_t(i)], 100.0f, 1e-3) << i;

    // A half-width below 1 has no neighbours to average: the clipped intensities stay, finite.
    Diffraction_Pattern q = Make(11, 0.0f, 1.0f, [](int i) { return float(i); });
    Estimate_Background_In_Range(q, 5, 0);
    ASSERT_FALSE(Pattern_Error_Flag);
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(q.Background[std::size_t(i)], float(i + 1));
}

TEST_F(Pattern_Background, EstimateFailures) {
    struct Case {
        const char* name;
        Diffraction_Pattern p;
        std::optional<float> lower, upper;
        std::string message;
    };
    Diffraction_Pattern unordered = Make(10, 0.0f, 1.0f, [](int) { return 1.0f; });
    // With limits 2 and 7 the first and last points in range are 3 and 8, a span of six points,
    // but only five of them lie inside.
    unordered.X[4] = 20.0f;  // point 5 leaves the range between points 4 and 6
    // The abscissae are the whole numbers 0 to 9, so 3.2 to 3.8 contains none of them and 2.5 to
    // 3.5 contains just the 3.
    const Case cases[] = {
        {"no points", Diffraction_Pattern{}, std::nullopt, std::nullopt, "No Pattern points are defined"},
        {"empty range", Make(10, 0.0f, 1.0f, [](int) { return 1.0f; }), 3.2f, 3.8f,
         "No background points was determined into the range"},
        {"single point", Make(10, 0.0f, 1.0f, [](int) { return 1.0f; }), 2.5f, 3.5f,
         "Lower and Upper index for Xmin and Xmax are the same"},
        {"not contiguous", unordered, 2.0f, 7.0f, "Error in total numbers of points into the defined range"},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p = c.p;
        // A failed estimate must leave the background exactly as it was, so a copy is kept for
        // comparison.
        const std::vector<float> before = p.Background;
        Estimate_Background_In_Range(p, 3, 2, c.lower, c.upper);
        EXPECT_TRUE(Pattern_Error_Flag) << c.name;
        EXPECT_EQ(Pattern_Error_Message, c.message) << c.name;
        EXPECT_EQ(p.Background, before) << c.name;
    }
}

// Each data line contributes one coefficient, its first number, in order of rising power. Comment
// and blank lines take no place in that order, and the mode is accepted in upper or lower case.
TEST_F(Pattern_Background, PolynomialFiles) {
    Diffraction_Pattern p = Make(11, 50.0f, 10.0f, [](int) { return 1.0f; });
    Read_Background_File(File("flat.bac", "! constant\n5 0\n"), "POL", p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    for (float b : p.Background) EXPECT_FLOAT_EQ(b, 5.0f);
    Read_Background_File(File("line.bac", "5 0\n# slope\n\n2 0\n"), "pol", p);
    ASSERT_FALSE(Pattern_Error_Flag);
    EXPECT_FLOAT_EQ(p.Background[5], 7.0f);  // X = 100: 5 + 2 (100 / 50 - 1)
    EXPECT_FLOAT_EQ(p.Background[0], 5.0f);  // X = 50
}

TEST_F(Pattern_Background, InterpolationFiles) {
    // Pattern 10 .. 60 by 1; points (20, 100) and (40, 50).
    Diffraction_Pattern p = Make(51, 10.0f, 1.0f, [](int) { return 1.0f; });
    // A value that no correct result can take, so a point the reader skipped would show up.
    std::fill(p.Background.begin(), p.Background.end(), -7.0f);
    Read_Background_File(File("two.bac", "# background\n20 100\n40 50\n"), "int", p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    for (int i = 0; i < 51; ++i) {
        const float x = p.X[std::size_t(i)];
        // Flat at the first value up to X = 20, then a slope of (50 - 100) / (40 - 20) = -2.5,
        // then flat at the last value. X = 30 gives 75.
        const float expected = x <= 20.0f ? 100.0f : x <= 40.0f ? 100.0f - 2.5f * (x - 20.0f) : 50.0f;
        EXPECT_FLOAT_EQ(p.Background[std::size_t(i)], expected) << x;  // X_Max included
    }

    // A comment line and ten data lines: ten points, here on a straight line.
    std::string text = "! ten points\n";
    // The points run from (10, 200) to (55, 290) with slope 2, so losing one at either end would
    // change the flat part or the line there.
    for (int k = 0; k < 10; ++k) text += std::to_string(10 + 5 * k) + "  " + std::to_string(200 + 10 * k) + "\n";
    Read_Background_File(File("ten.bac", text), "INT", p);
    ASSERT_FALSE(Pattern_Error_Flag);
    for (int i = 0; i < 50; ++i) {
        const float x = p.X[std::size_t(i)];
        EXPECT_NEAR(p.Background[std::size_t(i)], x <= 55.0f ? 200.0f + 2.0f * (x - 10.0f) : 290.0f, 1e-3) << x;
    }

    // A pattern whose Background was released gets one.
    Release_Pattern_Arrays(p, "GRAPH");
    Read_Background_File(File("two.bac", "20 100\n40 50\n"), "INT", p);
    ASSERT_FALSE(Pattern_Error_Flag);
    EXPECT_TRUE(p.Background_Allocated);
    EXPECT_EQ(p.Background.size(), 51u);
    EXPECT_FLOAT_EQ(p.Background[20], 75.0f);
}

TEST_F(Pattern_Background, MalformedFilesLeaveTheBackground) {
    // The 130 blanks put 20 in columns 131 and 132 and 100 in columns 134 to 136, so the pair does
    // not fit within 132 columns.
    const std::string long_line = std::string(130, ' ') + "20 100\n";  // the numbers lie past column 132
    struct Case {
        const char* name;
        std::string text;  // empty name: the file is not written
        const char* mode;
        // An empty message means that only the error flag is checked for that case.
        std::string message;
    };
    const std::string missing = (dir_.path() / "none.bac").string();
    // Finite numbers whose background overflows single precision.
    const auto Beyond = [this](const char* name) {
        return " The background from the file " + (dir_.path() / (std::string(name) + ".bac")).string() +
               " holds values that single precision cannot hold";
    };
    // A float reaches about 3.4e38. The value 1e39 is too large by itself and is reported with its
    // line, comment lines being counted. In the last two cases each number fits but the result
    // does not: 3e38 + 3e38 t passes the limit once t exceeds about 0.13, and the step from -3e38
    // to 3e38 is 6e38.
    const Case cases[] = {
        {"missing", "", "INT", " The file " + missing + " doesn't exist"},
        {"truncated", "20 100\n40\n", "INT", " Error reading background file!"},
        {"junk", "20 100\nforty fifty\n", "POL", " Error reading background file!"},
        {"oversized", "10 5\n" + long_line + "40 50 \n", "INT", " Error reading background file!"},
        {"empty", "", "INT", ""},
        {"comments only", "! nothing\n# here\n\n", "POL", ""},
        {"out of order", "40 50\n20 100\n", "INT", ""},
        {"mode", "20 100\n", "LIN", " Not a valid mode"},
        {"beyond single precision", "20 100\n40 1e39\n", "INT",
         " Error in background file, line 2 holds a value that single precision cannot hold"},
        {"nan coefficient", "! constant\nnan 0\n", "POL",
         " Error in background file, line 2 holds a value that single precision cannot hold"},
        {"polynomial", "3e38 0\n3e38 0\n", "POL", Beyond("polynomial")},
        {"interpolation", "20 -3e38\n40 3e38\n", "INT", Beyond("interpolation")},
    };
    for (const Case& c : cases) {
        // Each case starts from a new pattern with a background of 3, so any point written before
        // the error was noticed is seen.
        Diffraction_Pattern p = Make(51, 10.0f, 1.0f, [](int) { return 1.0f; });
        std::fill(p.Background.begin(), p.Background.end(), 3.0f);
        // The absent file is recognised by the name of the case, not by its empty text: the case
        // called empty does write a file, one with nothing in it.
        const std::string name = std::string(c.name) == "missing" ? missing : File(std::string(c.name) + ".bac", c.text);
        Read_Background_File(name, c.mode, p);
        EXPECT_TRUE(Pattern_Error_Flag) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(Pattern_Error_Message, c.message) << c.name;
        }
        for (float b : p.Background) ASSERT_FLOAT_EQ(b, 3.0f) << c.name;
    }
    // Every unit the reader opened was closed again.
    EXPECT_EQ(runtime::Free_Unit(), 1);
}

// The abscissae are evenly spaced in both passes; only the flag changes. Both ways of finding the
// interval must therefore give the same background, for example 150 at X = 15.
TEST_F(Pattern_Background, PointsOnConstantAndIrregularSteps) {
    for (const bool constant : {true, false}) {
        Diffraction_Pattern p = Make(21, 5.0f, 1.0f, [](int) { return 0.0f; });
        p.Constant_Step = constant;
        std::fill(p.Background.begin(), p.Background.end(), -1.0f);
        const float values[] = {100.0f, 200.0f}, abscissae[] = {10.0f, 20.0f};
        Set_Background_From_Points(p, values, abscissae, 2);
        for (int i = 0; i < 21; ++i) {
            const float x = p.X[std::size_t(i)];
            const float expected = x <= 10.0f ? 100.0f : x <= 20.0f ? 100.0f + 10.0f * (x - 10.0f) : 200.0f;
            // Without a constant step the interval search starts one point before the first
            // background abscissa; that point, like the last one (X_Max), stays flat.
            EXPECT_FLOAT_EQ(p.Background[std::size_t(i)], expected) << x << " constant " << constant;
        }
    }
    // Two points closer than 1e-4: a flat segment at the first value, no division by zero.
    Diffraction_Pattern p = Make(21, 5.0f, 1.0f, [](int) { return 0.0f; });
    // The first two points are 4e-5 apart, with the pattern point X = 10 between them.
    // Interpolating there would divide by that tiny gap.
    const float close_values[] = {100.0f, 300.0f, 300.0f}, close_x[] = {9.99999f, 10.00003f, 30.0f};
    Set_Background_From_Points(p, close_values, close_x, 3);
    for (float b : p.Background) EXPECT_TRUE(std::isfinite(b));
    EXPECT_FLOAT_EQ(p.Background[5], 100.0f);  // X = 10, inside the flat segment

    // A first point below X_Min starts at the first pattern point.
    const float below_values[] = {0.0f, 100.0f}, below_x[] = {0.0f, 10.0f};
    Set_Background_From_Points(p, below_values, below_x, 2);
    EXPECT_FLOAT_EQ(p.Background[0], 50.0f);  // X = 5
    EXPECT_FLOAT_EQ(p.Background[3], 80.0f);  // X = 8

    // No points, or a count beyond the arrays: nothing changes, nothing read past them.
    const std::vector<float> before = p.Background;
    Set_Background_From_Points(p, below_values, below_x, 0);
    EXPECT_EQ(p.Background, before);
    // One value, two abscissae and a count of 5: the number of points used is limited by the
    // shortest of these. Index 5 is X = 10, which held 100 after the previous call, so the 0
    // expected there shows that the background was written again.
    Set_Background_From_Points(p, std::span<const float>(below_values, 1), below_x, 5);
    EXPECT_FLOAT_EQ(p.Background[5], 0.0f);  // the one point (0, 0) and its closing point (25, 0)
    EXPECT_FALSE(Pattern_Error_Flag);
}

// The coefficient at index k multiplies t to the power k, with t = X / x0 - 1.
TEST_F(Pattern_Background, Polynomial) {
    Diffraction_Pattern p = Make(5, 20.0f, 10.0f, [](int) { return 0.0f; });
    const float flat[] = {50.0f};
    Set_Background_Polynomial(p, 100.0f, flat, 1);
    for (float b : p.Background) EXPECT_FLOAT_EQ(b, 50.0f);
    // Three coefficients with a count of 2: the 99 must be ignored. At X = 40, t is 1 and the
    // result is 10 + 5 = 15; using the third term would give 114.
    const float line[] = {10.0f, 5.0f, 99.0f};
    Set_Background_Polynomial(p, 20.0f, line, 2);
    EXPECT_FLOAT_EQ(p.Background[0], 10.0f);  // X = 20, t = 0: the power 0 is 1
    EXPECT_FLOAT_EQ(p.Background[2], 15.0f);  // X = 40
    EXPECT_FALSE(Pattern_Error_Flag);
    const float cubic[] = {1.0f, -2.0f, 0.5f, 0.25f};
    Set_Background_Polynomial(p, 30.0f, cubic, 4);
    // Here t runs from -1/3 at X = 20 to 1 at X = 60, so odd powers are checked with both signs.
    // The last point gives 1 - 2 + 0.5 + 0.25 = -0.25, and a negative background is kept as it is.
    for (int i = 0; i < 5; ++i) {
        const double t = p.X[std::size_t(i)] / 30.0 - 1.0;
        EXPECT_NEAR(p.Background[std::size_t(i)], 1.0 - 2.0 * t + 0.5 * t * t + 0.25 * t * t * t, 1e-5);
    }

    // x0 = 0 has no polynomial: reported, Background kept.
    const std::vector<float> before = p.Background;
    // The variable t divides by x0, so zero has to be refused before any point is written.
    Set_Background_Polynomial(p, 0.0f, line, 2);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(p.Background, before);
}

}  // namespace
