// The automatic search on synthetic patterns whose peaks and background are known: the peaks it
// finds and the background under them, the background points, the K-alpha2 removal, the files
// it writes whole, and what it refuses.
#include "plotter/treatment/peak_search.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/treatment/peak_search_part.hpp"

#include "library/maths/text_trim.hpp"

#include "platform/runtime/whole_file.hpp"
#include "search_test_support.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using namespace Plotter::Peak_Search;
using namespace Search_Test;

using Search = Search_Fixture;

// A straight line, 245 at x = 15 and 356.9 at 52.3, so a spline drawn through background points
// can reproduce it and the expected value under a peak is exact.
const Background_Law Sloping = [](double x) { return 200.0 + 3.0 * x; };

// 2theta of the K-alpha2 line of a K-alpha1 peak at two_theta: Bragg's law at the same d.
double Kalpha2_Of(double two_theta, double lambda1, double lambda2) {
    // The factor pi / 360 halves the angle and turns it into radians in one step, since Bragg's
    // law takes theta and the patterns hold 2theta in degrees.
    const double pi = std::acos(-1.0);
    // At equal d the sines are in the ratio of the wavelengths. For copper at 80 degrees, sin 40 =
    // 0.64279 becomes 0.64437, which gives about 80.24. The product has to stay at or below 1, or
    // asin returns NaN; the largest angle used here, 105, gives about 0.795.
    const double s = std::sin(two_theta * pi / 360.0) * lambda2 / lambda1;
    return 360.0 / pi * std::asin(s);
}

// Trailing blanks of a message constant are cut before it is compared with Search_Message, so
// padding in the constant does not decide the test. The result is an owning string, independent of
// the view passed in.
std::string Trimmed(std::string_view s) { return std::string(LTMD_Text_Utilities::Trim_Right(s)); }

// Covers the ordinary peak mode from end to end: the values in the result first, then the same
// values read back from peak.aps. The fourth number of a peak is its Lorentzian share, so pure
// Gaussian, mixed and pure Lorentzian shapes all occur.
TEST_F(Search, FindsTheKnownPeaksOfASlopingPatternWithTheBackgroundUnderThem) {
    const std::vector<Known_Peak> peaks{{15.0, 1500.0, 0.15},        {22.5, 800.0, 0.2, 0.5}, {31.2, 3000.0, 0.12},
                                        {40.05, 600.0, 0.25, 1.0}, {52.3, 2000.0, 0.18, 0.3}};
    const Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, peaks, Sloping);
    Auto_Search_Result r;
    // The blank mode asks for peaks. The outcome comes back by two routes, the values in r and the
    // error pair in the shared Search_Part(), which is why the pair is looked at right after the
    // call.
    Search_Background_And_Peaks(p, 10.0f, 60.0f, " ", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    // ASSERT and not EXPECT, because the loop below indexes five entries and a shorter result
    // would be read past its end.
    ASSERT_EQ(r.Count, 5);
    ASSERT_EQ(r.Position.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Known_Peak& k = peaks[static_cast<std::size_t>(i)];
        EXPECT_NEAR(r.Position[i], k.x, 0.01);
        // The reported intensity is the total height, background included: the peak at 15 gives
        // 1500 + 245 = 1745, within 2 % of its own height, or 30.
        EXPECT_NEAR(r.Intensity[i], k.height + Sloping(k.x), 0.02 * k.height);
        // The background spline through the background points follows the straight line
        // under the peaks; Lorentzian tails lift it a little.
        EXPECT_NEAR(r.Background[i], Sloping(k.x), (k.eta > 0.0 ? 0.08 : 0.02) * Sloping(k.x));
    }

    // peak.aps: the three header lines and one 45-character row per peak.
    const std::vector<std::string> lines = Lines("peak.aps");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "! Data file: /data/run/synthetic.dat");
    EXPECT_EQ(lines[1], "! Format:     10  - XYSIGMA");
    EXPECT_EQ(lines[2], "! peak_position   peak_intensity   background");
    for (int i = 0; i < 5; ++i) {
        const std::string& row = lines[static_cast<std::size_t>(3 + i)];
        // A row is three fields of 15 characters without separators, so the columns are cut by
        // position. Splitting at blanks would fail as soon as a number filled its field.
        ASSERT_EQ(row.size(), 45u);
        EXPECT_NEAR(std::stod(row.substr(0, 15)), r.Position[i], 1e-5);
        EXPECT_NEAR(std::stod(row.substr(15, 15)), r.Intensity[i], 1e-3);
        EXPECT_NEAR(std::stod(row.substr(30, 15)), r.Background[i], 1e-3);
    }
    // Success must leave the finished file alone, without the temporary one it was written
    // through. The background file belongs to the other mode and must not appear.
    EXPECT_TRUE(test_support::No_Temporary_Files("peak.aps"));
    EXPECT_FALSE(fs::exists("background.xy"));
}

TEST_F(Search, SearchesOnlyTheRangeAndStartsAtPointOneWhenTheLowLimitIsBeyondTheData) {
    const std::vector<Known_Peak> peaks{{15.0, 1500.0, 0.15}, {31.2, 3000.0, 0.12}, {52.3, 2000.0, 0.18}};
    const Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, peaks, Sloping);
    Auto_Search_Result r;
    // Only the peak at 31.2 lies between 20 and 45; the ones at 15 and 52.3 must neither be
    // counted nor disturb the one that is.
    Search_Background_And_Peaks(p, 20.0f, 45.0f, " ", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    ASSERT_EQ(r.Count, 1);
    EXPECT_NEAR(r.Position[0], 31.2, 0.01);

    // A lower limit above every x: the window starts at point 1 and the upper limit ends it.
    Auto_Search_Result beyond;
    // The limits are in the wrong order, yet this is no refusal: 100 lies beyond the last x, so
    // the window falls back to the first point and runs from 10 to 40, which holds two peaks.
    // Limits of 40 and 20 are refused in a later test, because there the lower one lies within the
    // data.
    Search_Background_And_Peaks(p, 100.0f, 40.0f, " ", beyond);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    ASSERT_EQ(beyond.Count, 2);
    EXPECT_NEAR(beyond.Position[0], 15.0, 0.01);
    EXPECT_NEAR(beyond.Position[1], 31.2, 0.01);
}

TEST_F(Search, SatellitesAreSearchedInTheResidualOfARefinementProfile) {
    const std::vector<Known_Peak> calculated{{20.0, 2000.0, 0.15}, {35.0, 1500.0, 0.15}};
    // The observed pattern has one peak more than the calculated one, at 27.4. The other two
    // cancel in the residual, so finding either of them would mean that the calculated values were
    // not subtracted.
    Diffraction_Pattern p = Pattern(10.0, 50.0, 0.02, {{20.0, 2000.0, 0.15}, {27.4, 300.0, 0.15}, {35.0, 1500.0, 0.15}},
                                    Sloping);
    for (std::size_t i = 0; i < p.X.size(); ++i) {
        double calc = Sloping(p.X[i]);
        for (const Known_Peak& k : calculated) calc += Peak_Value(k, p.X[i]);
        // Y_Calc is the complete calculated profile, background included, while Background holds
        // the background alone. Both are filled point by point so that they stay parallel to X.
        p.Y_Calc.push_back(static_cast<float>(calc));
        p.Background.push_back(static_cast<float>(Sloping(p.X[i])));
    }
    // Whether the two arrays are present is recorded in flags beside them, so the flags are set
    // together with the contents.
    p.Y_Calc_Allocated = p.Background_Allocated = true;
    Auto_Search_Result r;
    Search_Background_And_Peaks(p, 10.0f, 50.0f, "satellites", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    ASSERT_EQ(r.Count, 1);
    EXPECT_NEAR(r.Position[0], 27.4, 0.01);
    // The background is added back to the residual: 300 + 282.2 = 582.2 is expected, not the bare
    // 300.
    EXPECT_NEAR(r.Intensity[0], 300.0 + Sloping(27.4), 10.0);

    // Without calculated and background values the satellites are the observed peaks, with
    // negative counts raised to 0.
    Diffraction_Pattern plain = Pattern(10.0, 50.0, 0.02, calculated, [](double x) { return 50.0 + x; });
    // One negative count at the first point, far from both peaks, shows the raising to 0 without
    // changing the peaks themselves.
    plain.Y[0] = -500.0f;
    Auto_Search_Result sat, ordinary;
    // Trailing blanks after the mode word are accepted.
    Search_Background_And_Peaks(plain, 10.0f, 50.0f, "satellites  ", sat);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    // Puts in by hand the 0 that the satellite search should have made of -500, so that both
    // searches work on the same numbers and their results can be compared for exact equality.
    plain.Y[0] = 0.0f;
    Search_Background_And_Peaks(plain, 10.0f, 50.0f, " ", ordinary);
    ASSERT_EQ(sat.Count, 2);
    EXPECT_EQ(sat.Position, ordinary.Position);
    EXPECT_EQ(sat.Intensity, ordinary.Intensity);
}

TEST_F(Search, CopperDoubletsKeepOnlyTheirKalpha1PeakWhenAskedFor) {
    // The K-alpha1 and K-alpha2 wavelengths of copper in angstroms; their ratio is about 1.00246.
    const double l1 = 1.540599, l2 = 1.54439;
    std::vector<Known_Peak> peaks;
    for (const double t : {45.0, 65.0, 85.0, 105.0}) {
        peaks.push_back({t, 2000.0, 0.06});
        // Each companion has half the height and follows its K-alpha1 peak directly, so even
        // indices are K-alpha1. The two lie about 0.12 apart at 45 degrees and 0.37 at 105,
        // against a width of 0.06, so they are found as separate peaks before any removal.
        peaks.push_back({Kalpha2_Of(t, l1, l2), 1000.0, 0.06});
    }
    const Diffraction_Pattern p = Pattern(40.0, 110.0, 0.01, peaks, Sloping);
    // The tolerance of 0.005 on the ratio of sines also takes copper pairs for molybdenum ones.
    for (const auto& [type, expected] : std::vector<std::pair<int, int>>{{1, 8}, {2, 4}, {3, 4}}) {
        SCOPED_TRACE(type);
        // The type is read from the shared state and not passed in, so it must be set before the
        // search. Type 1 keeps all eight peaks, 2 removes copper companions and 3 molybdenum ones.
        // The molybdenum ratio is about 1.0060, only 0.0036 from that of copper.
        Shared_State().Peak_Search_Type = type;
        Auto_Search_Result r;
        Search_Background_And_Peaks(p, 40.0f, 110.0f, " ", r);
        ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
        ASSERT_EQ(r.Count, expected);
        for (int i = 0; i < r.Count; ++i) {
            // With four peaks left, result i is known peak 2 * i, the K-alpha1 line of pair i;
            // with eight the indices agree. A removal that kept the wrong partner would miss by at
            // least 0.1.
            const Known_Peak& k = peaks[static_cast<std::size_t>(expected == 4 ? 2 * i : i)];
            EXPECT_NEAR(r.Position[i], k.x, 0.01) << i;
        }
    }
}

TEST_F(Search, BackgroundPointsLieOnTheBackgroundOneAtMostPerWindow) {
    // A shallow parabola with its minimum of 420 at x = 40, 465 at 10 and 500 at 80, so points set
    // on one constant level or a straight line would not pass.
    const Background_Law curved = [](double x) { return 500.0 - 4.0 * x + 0.05 * x * x; };
    const Diffraction_Pattern p =
        Pattern(10.0, 80.0, 0.02, {{20.0, 1000.0, 0.2}, {33.0, 2500.0, 0.15}, {61.0, 1800.0, 0.3}}, curved);
    Auto_Search_Result r;
    r.Background = {7.0f};  // not touched in this mode
    Search_Background_And_Peaks(p, 10.0f, 80.0f, "background", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    // From 10 to 80 in steps of 0.02 there are 3501 points; the square root is 59.17, so at most
    // 59 background points are allowed below.
    const int m = static_cast<int>(p.X.size());
    EXPECT_GE(r.Count, 10);
    EXPECT_LE(r.Count, static_cast<int>(std::sqrt(static_cast<float>(m))));
    EXPECT_EQ(r.Background, std::vector<float>{7.0f});
    for (int i = 0; i < r.Count; ++i) {
        // Strictly rising positions rule out duplicates, which would give a spline an interval of
        // zero width.
        if (i > 0) {
            EXPECT_GT(r.Position[i], r.Position[i - 1]);
        }
        // One percent is about 4.4 counts at x = 20, where the peak is 1000 high, so a point taken
        // from a peak or its flank is caught.
        EXPECT_NEAR(r.Intensity[i], curved(r.Position[i]), 0.01 * curved(r.Position[i])) << r.Position[i];
    }
    const std::vector<std::string> lines = Lines("background.xy");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(3 + r.Count));
    EXPECT_EQ(lines[2], "! position      background_value");
    EXPECT_EQ(lines[3].size(), 30u);
    EXPECT_NEAR(std::stod(lines[3].substr(0, 15)), r.Position[0], 1e-5);
    EXPECT_FALSE(fs::exists("peak.aps"));

    // The number of windows is the integer part of the square root of the point count.
    for (const auto& [points, most] : std::vector<std::pair<int, int>>{{100, 10}, {99, 9}}) {
        const Diffraction_Pattern q =
            Pattern(0.0, (points - 1) * 0.5, 0.5, {{25.0, 1000.0, 1.5}}, [](double) { return 100.0; });
        Auto_Search_Result b;
        // The limits lie outside the data on both sides, so every point takes part. The root of 99
        // is 9.95 and must be cut to 9, not rounded to 10.
        Search_Background_And_Peaks(q, -1.0f, 100.0f, "background", b);
        ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
        EXPECT_GE(b.Count, 2) << points;
        EXPECT_LE(b.Count, most) << points;
    }
}

TEST_F(Search, WindowsWithoutPointsGiveNoBackgroundPointAndTheSplineStaysFinite) {
    // Uneven steps: no point between 22 and 48, so several background windows hold none; the
    // last window's only point is the last point, never a candidate.
    Diffraction_Pattern p = Pattern(10.0, 22.0, 0.02, {{15.0, 1500.0, 0.15}}, Sloping);
    const Diffraction_Pattern right = Pattern(48.0, 60.0, 0.02, {{55.0, 1000.0, 0.15}}, Sloping);
    // X and Y are extended in the same order and by the same lengths, as a point is the pair at
    // one index.
    p.X.insert(p.X.end(), right.X.begin(), right.X.end());
    p.Y.insert(p.Y.end(), right.Y.begin(), right.Y.end());
    p.X.push_back(90.0f);
    p.Y.push_back(static_cast<float>(Sloping(90.0)));
    // The point count is a field of its own and does not follow the vectors, so it is renewed
    // after they grow.
    p.Point_Count = static_cast<int>(p.X.size());
    Auto_Search_Result b;
    Search_Background_And_Peaks(p, 0.0f, 100.0f, "background", b);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    ASSERT_GE(b.Count, 2);
    for (int i = 0; i < b.Count; ++i) {
        // The 0.01 on each side allows for single-precision x values at the edges of the gap.
        EXPECT_TRUE(b.Position[i] < 22.01f || b.Position[i] > 47.99f) << b.Position[i];
        EXPECT_NE(b.Position[i], 90.0f);
        if (i > 0) {
            EXPECT_GT(b.Position[i], b.Position[i - 1]);
        }
    }
    Auto_Search_Result r;
    // The same pattern in peak mode: the spline has to bridge the empty stretch, and the test asks
    // for finite numbers, not for a certain number of peaks.
    Search_Background_And_Peaks(p, 0.0f, 100.0f, " ", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    for (int i = 0; i < r.Count; ++i) {
        EXPECT_TRUE(std::isfinite(r.Position[i]));
        EXPECT_TRUE(std::isfinite(r.Background[i]));
    }
}

TEST_F(Search, NoIterationsLeaveTheDerivativeOfTheSplineUnsmoothed) {
    // A narrow Gaussian: the resampled derivative follows the analytic one closely without
    // smoothing, and three passes of the binomial smoothing flatten its extremes.
    const Known_Peak peak{30.0, 1000.0, 0.1};
    const Diffraction_Pattern p = Pattern(28.0, 32.0, 0.01, {peak}, [](double) { return 100.0; });
    // Reads the derivative that the last search left in the shared work arrays, so it has to be
    // called after a search and before the next one. The absolute value is taken because the two
    // flanks of a peak have opposite signs.
    const auto largest_slope = [] {
        float top = 0.0f;
        for (const float d : Search_Part().Work.D) top = std::max(top, std::fabs(d));
        return top;
    };
    // The analytic largest slope of a Gaussian: height / sigma * exp(-1/2).
    const double sigma = peak.fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    // The width 0.1 gives sigma = 0.0425 and a largest slope of about 14283. Without smoothing the
    // result must lie within 143 of it; after three passes it must be below about 13854. The flat
    // background adds no slope.
    const double analytic = peak.height / sigma * std::exp(-0.5);
    Auto_Search_Result r;
    // Iterations is a shared setting read by the search, so it is set before each call. Background
    // mode is enough here, since it fills the derivative too.
    Search_Part().Iterations = 0;
    Search_Background_And_Peaks(p, 28.0f, 32.0f, "background", r);
    EXPECT_NEAR(largest_slope(), analytic, 0.01 * analytic);
    Search_Part().Iterations = 3;
    Search_Background_And_Peaks(p, 28.0f, 32.0f, "background", r);
    EXPECT_LT(largest_slope(), 0.97 * analytic);
}

TEST_F(Search, RefusalsSetTheErrorPairAndLeaveTheResultAsGiven) {
    const Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, {{30.0, 1000.0, 0.2}}, Sloping);
    const Diffraction_Pattern few = Pattern(10.0, 11.0, 0.25, {}, Sloping);  // 5 points
    // The slope is 20 + 150 / cosh^2((x - 35) / 2), positive everywhere: a step, steep in the
    // middle, but with no maximum that could be a peak.
    const Diffraction_Pattern rising =
        Pattern(10.0, 60.0, 0.02, {}, [](double x) { return 1000.0 + 20.0 * x + 300.0 * std::tanh((x - 35.0) / 2.0); });
    struct Case {
        const char* name;
        const Diffraction_Pattern* pattern;
        float low, high;
        const char* mode;
        std::string_view message;
    };
    const Diffraction_Pattern empty;
    // The five points of the short pattern are 0.25 apart, so an upper limit of 10.6 takes in 10,
    // 10.25 and 10.5, and 10.9 also 10.75. Three and four points are both too few.
    const std::vector<Case> cases{
        {"no points", &empty, 0.0f, 100.0f, " ", Too_Few_Background_Message},
        {"lower limit above upper", &p, 40.0f, 20.0f, "background", Too_Few_Background_Message},
        {"three points, background", &few, 10.0f, 10.6f, "background", Too_Few_Background_Message},
        {"four points, peaks", &few, 10.0f, 10.9f, " ", Too_Few_Background_Message},
        {"no peak candidate", &rising, 10.0f, 60.0f, " ", No_Peak_Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Auto_Search_Result r;
        // The result goes in with contents that no search of these patterns would give, so any
        // write to it before the refusal shows up.
        r.Count = 3;
        r.Position = {1.0f, 2.0f, 3.0f};
        Search_Background_And_Peaks(*c.pattern, c.low, c.high, c.mode, r);
        EXPECT_TRUE(Search_Part().Search_Error);
        EXPECT_EQ(Search_Part().Search_Message, Trimmed(c.message));
        EXPECT_EQ(r.Count, 3);
        EXPECT_EQ(r.Position, (std::vector<float>{1.0f, 2.0f, 3.0f}));
        EXPECT_FALSE(fs::exists("peak.aps"));
    }
}

TEST_F(Search, BrokenProfilesEndTheSearchWithoutHarm) {
    const Diffraction_Pattern good = Pattern(10.0, 60.0, 0.02, {{30.0, 1000.0, 0.2}}, Sloping);
    Diffraction_Pattern counted = good, flat_x = good, not_numbers = good, short_calc = good;
    // Each of the four copies breaks one thing: a count beyond the arrays, x steps that are all 0,
    // NaN counts from 12.00 to 13.98, and a calculated array shorter than the points.
    counted.Point_Count = 1000000;  // more than the arrays hold
    std::fill(flat_x.X.begin(), flat_x.X.end(), 20.0f);
    std::fill(not_numbers.Y.begin() + 100, not_numbers.Y.begin() + 200, std::nanf(""));
    short_calc.Y_Calc = {1.0f, 2.0f};  // shorter than the points: the rest reads as 0
    for (const Diffraction_Pattern* p : {&counted, &flat_x, &not_numbers, &short_calc})
        for (const char* mode : {"background", " ", "satellites"}) {
            Auto_Search_Result r;
            Search_Background_And_Peaks(*p, 0.0f, 100.0f, mode, r);
            // Either outcome is accepted for these inputs. What must hold is that an error leaves
            // the result empty and that Count agrees with the size of Position.
            if (Search_Part().Search_Error) {
                EXPECT_EQ(r.Count, 0);
            }
            EXPECT_EQ(r.Position.size(), static_cast<std::size_t>(r.Count));
        }
    Auto_Search_Result r;
    Search_Background_And_Peaks(counted, 0.0f, 100.0f, " ", r);
    // With the count cut to what the arrays hold, the profile is the good one again and its single
    // peak at 30 must be found.
    EXPECT_EQ(r.Count, 1);
}

TEST_F(Search, TheModeIsComparedExactlyAndAPeakTooLowForTheFilterLeavesNoFile) {
    const Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, {{30.0, 1000.0, 0.2}}, Sloping);
    Auto_Search_Result r;
    // With a capital B the word is not the background mode; it is treated as an ordinary peak
    // search, as the file written and the filled Background show.
    Search_Background_And_Peaks(p, 10.0f, 60.0f, "Background", r);
    ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
    ASSERT_EQ(r.Count, 1);
    EXPECT_EQ(r.Background.size(), 1u);
    EXPECT_TRUE(fs::exists("peak.aps"));
    EXPECT_FALSE(fs::exists("background.xy"));

    // A peak of 1 % over a flat background of 1000 is found and then filtered away: no error,
    // the earlier peak.aps stays and the result is as given.
    const std::vector<std::string> before = Lines("peak.aps");
    // The top stands at 1010 over 1000, a ratio of 1.01, while the filter wants more than 1.02
    // times the background.
    const Diffraction_Pattern low = Pattern(10.0, 60.0, 0.02, {{30.0, 10.0, 0.3}}, [](double) { return 1000.0; });
    Auto_Search_Result none;
    Search_Background_And_Peaks(low, 10.0f, 60.0f, " ", none);
    EXPECT_FALSE(Search_Part().Search_Error);
    EXPECT_EQ(Search_Part().Search_Message, "");
    EXPECT_EQ(none.Count, 0);
    EXPECT_TRUE(none.Position.empty());
    EXPECT_EQ(Lines("peak.aps"), before);
}

TEST_F(Search, FilesThatCannotBeWrittenAreReportedAndTheOldOnesKept) {
    const Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, {{30.0, 1000.0, 0.2}}, Sloping);
    // The temporary file cannot be created: an open failure.
    Auto_Search_Result r;
    {
        test_support::Failing_Opens no_file;
        // Checks first that opens really fail at this moment; otherwise the expectations below
        // would test nothing.
        ASSERT_TRUE(no_file.active());
        Search_Background_And_Peaks(p, 10.0f, 60.0f, " ", r);
    }
    EXPECT_TRUE(Search_Part().Search_Error);
    EXPECT_EQ(Search_Part().Search_Message, " Problem opening the 'peak.aps' file: please check the file properties.");
    EXPECT_EQ(r.Count, 0);
    EXPECT_FALSE(fs::exists("peak.aps"));
    // The finished file cannot replace the name (a folder stands there): a write failure.
    fs::create_directories("peak.aps/keep");
    // A folder with contents cannot be replaced by a file, so the temporary file is written in
    // full and the last step, giving it its final name, fails. The temporary file must then be
    // removed and the folder left as it was.
    Search_Background_And_Peaks(p, 10.0f, 60.0f, " ", r);
    EXPECT_TRUE(Search_Part().Search_Error);
    EXPECT_EQ(Search_Part().Search_Message, " Problem writing in the 'peak.xy' file. Please check the file properties !");
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(fs::is_directory("peak.aps/keep"));
    EXPECT_TRUE(runtime::Temporary_Files_Of("peak.aps").empty());

    {
        test_support::Failing_Opens no_file;
        ASSERT_TRUE(no_file.active());
        Search_Background_And_Peaks(p, 10.0f, 60.0f, "background", r);
    }
    EXPECT_EQ(Search_Part().Search_Message, " Problem opening the 'background.xy' file");
    fs::create_directories("background.xy/keep");
    Search_Background_And_Peaks(p, 10.0f, 60.0f, "background", r);
    EXPECT_EQ(Search_Part().Search_Message, " Problem writing in the 'background.xy' file: please check file properties !");
    // The same r went through all four failures, so a count of 0 here shows that none of them
    // stored a partial result.
    EXPECT_EQ(r.Count, 0);
}

TEST_F(Search, PeaksAtOrBeforeTheFirstBackgroundPointAreDroppedByTheHeightFilter) {
    Search_Work w;
    // The background points lie on y = 10 x. A peak at 5 lies before the first point and one at 10
    // exactly on it; both are marked with -1 instead of an extrapolated value.
    w.Bkg_X = {10.0f, 20.0f, 30.0f};
    w.Bkg_Y = {100.0f, 200.0f, 300.0f};
    w.Peak_Position = {5.0f, 10.0f, 15.0f, 25.0f};
    w.Peak_Intensity = {1.0f, 1.0f, 1.0f, 1.0f};
    w.Peak_Background = {0.0f, 0.0f, 0.0f, 0.0f};
    Background_Under_Peaks(w, 4, 3);
    // The spline through points on a line is the line.
    EXPECT_EQ(w.Peak_Background[0], -1.0f);
    EXPECT_EQ(w.Peak_Background[1], -1.0f);
    EXPECT_NEAR(w.Peak_Background[2], 150.0f, 1e-3);
    EXPECT_NEAR(w.Peak_Background[3], 250.0f, 1e-3);

    // A grid from 0 to 40 whose values are 200 everywhere: over (1 + 0.02) x 150 but not over
    // 1.02 x 250; the two peaks without background go first.
    for (int k = 0; k <= 40; ++k) {
        w.X.push_back(static_cast<float>(k));
        w.Y.push_back(200.0f);
    }
    int count = 4;
    // The grid has 41 values and 40 is the index of the last. For the peak at 15 the limit is 153,
    // below 200, so it stays; at 25 it is 255, so it goes. Kept rows move to the front, which is
    // why index 0 now holds what was index 2.
    Filter_Peaks_Over_Background(w, 40, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(w.Peak_Position[0], 15.0f);
    EXPECT_NEAR(w.Peak_Background[0], 150.0f, 1e-3);
}

TEST_F(Search, AKalpha2CompanionIsJudgedAgainstItsPredecessorBeforeRemoval) {
    const double l1 = 1.540599, l2 = 1.54439;
    // c is the companion of b, not a second companion of a: about 80.00, 80.24 and 80.47.
    const float a = 80.0f, b = static_cast<float>(Kalpha2_Of(80.0, l1, l2)), c = static_cast<float>(Kalpha2_Of(b, l1, l2));
    struct Case {
        const char* name;
        int type;
        std::vector<float> position, intensity;
        std::vector<float> kept;
    };
    // Heights count above the background of 10 set below. So 110 and 60 are 100 and 50, the
    // expected half, while 90 gives 0.8 and 30 gives 0.2. One degree away, the ratio of sines is
    // 1.0104, off by 0.008 and outside the tolerance of 0.005.
    const std::vector<Case> cases{
        {"single peaks keep all", 1, {a, b}, {110.0f, 60.0f}, {a, b}},
        {"companion at half height", 2, {a, b}, {110.0f, 60.0f}, {a}},
        {"companion too high", 2, {a, b}, {110.0f, 90.0f}, {a, b}},
        {"companion too low", 2, {a, b}, {110.0f, 30.0f}, {a, b}},
        {"too far for copper", 2, {a, a + 1.0f}, {110.0f, 60.0f}, {a, a + 1.0f}},
        // c is the companion of b (dropped) though not of a at a quarter of a's height.
        {"chain of companions", 2, {a, b, c}, {110.0f, 60.0f, 35.0f}, {a}},
        {"molybdenum ratio", 3, {a, b}, {110.0f, 60.0f}, {a}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Shared_State().Peak_Search_Type = k.type;
        Search_Work w;
        w.Peak_Position = k.position;
        w.Peak_Intensity = k.intensity;
        w.Peak_Background.assign(k.position.size(), 10.0f);
        int count = static_cast<int>(k.position.size());
        Remove_Kalpha2_Companions(w, count);
        // The removal reports the new number through count; entries beyond it have no meaning and
        // are cut off before the whole vectors are compared.
        w.Peak_Position.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(w.Peak_Position, k.kept);
    }
}

TEST(SortByPosition, OrdersTheRowsOfATableByTheirKeys) {
    std::array<Peak_Entry, 4> peaks{{{3.0f, 30.0f, 300.0f}, {1.0f, 10.0f, 100.0f}, {2.0f, 20.0f, 200.0f}, {9.0f, 0.0f, 0.0f}}};
    // The columns are given as pointers to members, so one routine serves tables with different
    // row types. Three rows are sorted and the fourth must stay where it is.
    Sort_By_Position(peaks, &Peak_Entry::Position, &Peak_Entry::Intensity, 3, &Peak_Entry::Background);
    EXPECT_EQ(peaks[0].Position, 1.0f);
    EXPECT_EQ(peaks[0].Intensity, 10.0f);
    EXPECT_EQ(peaks[0].Background, 100.0f);
    EXPECT_EQ(peaks[2].Intensity, 30.0f);
    EXPECT_EQ(peaks[3].Position, 9.0f);  // beyond n

    // Keys 3, 1, 2 with a, b, c give 1, 2, 3 with b, c, a; without a third column it stays.
    std::array<Background_Point, 3> points{{{3.0f, 'a'}, {1.0f, 'b'}, {2.0f, 'c'}}};
    Sort_By_Position(points, &Background_Point::X, &Background_Point::Y, 3);
    EXPECT_EQ(points[0].Y, 'b');
    EXPECT_EQ(points[1].Y, 'c');
    EXPECT_EQ(points[2].Y, 'a');
    // Equal keys are not exchanged with each other; n below 2 changes nothing.
    std::array<Background_Point, 3> equal{{{1.0f, 'x'}, {1.0f, 'y'}, {0.5f, 'z'}}};
    // With n = 1 the smaller key 0.5 in the third row is not looked at; with n = 2 only the two
    // equal keys are compared, and they keep their order.
    Sort_By_Position(equal, &Background_Point::X, &Background_Point::Y, 1);
    EXPECT_EQ(equal[2].Y, 'z');
    Sort_By_Position(equal, &Background_Point::X, &Background_Point::Y, 2);
    EXPECT_EQ(equal[0].Y, 'x');
    EXPECT_EQ(equal[1].Y, 'y');
}

}  // namespace
