// The grid views' x range and grid check: the messages of each refusal (the grid then kept as
// it was), the grid built from a series whose intensities are a known function of x and of the
// pattern, the rows' coordinate from the temperatures, and the key of the custom contour.
#include "plotter/graphics/grid_views.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

// The intensity of pattern p at x, known to the test.
float Intensity(double x, int p) { return float(100 + 10 * p + x * x); }

// The state under test is one shared object, so each test starts from a reset and leaves a reset
// behind. A test that resets again inside its own loop loses the x-space chosen in SetUp and has
// to set it anew before checking.
class GridCheck : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Plotter_State();
        Shared_State().Present_Xspace = "2theta";
    }
    void TearDown() override { Reset_Plotter_State(); }

    // count profiles of n points x = a, a + step, ...; temperatures t (or 0).
    static void Load_Series(int count, int n, double a, double step, const std::vector<float>& t = {}) {
        // Patterns count from 1 but sit at index p - 1. Only the first count slots are rewritten;
        // whatever a slot beyond them held stays there.
        for (int p = 1; p <= count; ++p) {
            Diffraction_Pattern& d = Shared_State().Profile_Data[p - 1];
            d = Diffraction_Pattern{};
            Shared_State().Profile_Files[p - 1] = Profile_File_Record{};
            d.Point_Count = n;
            for (int k = 0; k < n; ++k) {
                d.X.push_back(float(a + step * k));
                // The intensity is taken at the stored float x, not at the double it came from, so
                // a test can work out the same value from the grid's x.
                d.Y.push_back(Intensity(d.X.back(), p));
            }
            d.X_Min = d.X.front();
            d.X_Max = d.X.back();
            // A temperature list shorter than count leaves the remaining patterns at 0.
            d.Sample_Temperature = p <= int(t.size()) ? t[p - 1] : 0.0f;
        }
        Shared_State().nperfiles = count;
    }
    static void Check(float x0, float x1, int first, int last, bool& failed, std::string& message) {
        // Both outputs get known values before the call, so a message that still reads "untouched"
        // afterwards shows that the check did not write it.
        failed = false;
        message = "untouched";
        Check_Patterns_For_Grid_Plot(x0, x1, first, last, failed, message);
    }
};

TEST_F(GridCheck, RefusalsGiveTheirMessageAndKeepTheFormerGrid) {
    // The spoil step runs after a good grid has been built, and the window and pattern range
    // beside it are those of the second check, the one that must be refused.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        float x0, x1;
        int first, last;
        std::string message;
    };
    // NaN is unequal even to itself, so putting it at the same index of two patterns must still
    // count as a mismatch of x values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"d-space", [] { Shared_State().Present_Xspace = "d-space"; }, 0, 100, 1, 5, "Graphic type not permitted in present xspace"},
        {"no x-space", [] { Shared_State().Present_Xspace = "----"; }, 0, 100, 1, 5, "Graphic type not permitted in present xspace"},
        // Sizes are compared over all loaded profiles, not only first..last.
        {"size", [] { Shared_State().Profile_Data[5].X.push_back(99); }, 0, 100, 1, 4, "X Size mismatch data"},
        {"x value", [] { Shared_State().Profile_Data[3].X[7] += 0.001f; }, 0, 100, 1, 4, "X-values of different patterns are not equal "},
        {"NaN", [nan] { Shared_State().Profile_Data[0].X[2] = Shared_State().Profile_Data[1].X[2] = nan; }, 0, 100, 1, 6,
         "X-values of different patterns are not equal "},
        {"three rows", [] {}, 0, 100, 2, 4, "Data points along Y < 4"},
        // The y test comes before the x test.
        {"both short", [] {}, 10.5, 11.5, 1, 3, "Data points along Y < 4"},
        // x = 10, 11, ... 29: strictly inside 10..20 lie 11..19, nine points.
        {"nine columns", [] {}, 10, 20, 1, 6, "Data points along X < 10"},
        {"x window outside", [] {}, 200, 300, 1, 6, "Data points along X < 10"},
        {"rows beyond the loaded", [] {}, 0, 100, 3, 7, "Patterns to plot outside the loaded profiles"},
        {"rows before the first", [] {}, 0, 100, 0, 5, "Patterns to plot outside the loaded profiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A spoil step changes shared state, such as one x value or the x-space, and without this
        // reset it would carry over into the next case.
        Reset_Plotter_State();
        Shared_State().Present_Xspace = "TOF";
        Load_Series(6, 20, 10, 1);
        bool failed = true;
        std::string message;
        // The good check comes first so that there is a former grid to keep: six rows by the
        // twenty points 10 to 29, all strictly inside 0..100.
        Check(0, 100, 1, 6, failed, message);
        ASSERT_FALSE(failed);
        EXPECT_EQ(message, "untouched");  // not touched on success
        // These are copies, not references; a reference would follow any change made by the second
        // check and the comparisons below would prove nothing.
        const std::vector<float> x = Shared_State().Grid_X, y = Shared_State().Grid_Y, z = Shared_State().Grid_Z;
        c.spoil();
        Check(c.x0, c.x1, c.first, c.last, failed, message);
        EXPECT_TRUE(failed);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Shared_State().Grid_X, x);
        EXPECT_EQ(Shared_State().Grid_Y, y);
        EXPECT_EQ(Shared_State().Grid_Z, z);
    }
}

TEST_F(GridCheck, TheGridHoldsTheIntensitiesStrictlyInsideTheWindow) {
    Shared_State().Present_Xspace = "mono";
    // Steps of 0.5 are exact in binary, so the points 12 and 28 fall exactly on the window's
    // limits and the test of strictness does not hang on rounding.
    Load_Series(7, 41, 10, 0.5);
    bool failed = true;
    std::string message;
    // A point exactly at either limit is left out: x = 12.5 .. 27.5 remain.
    Check(12, 28, 2, 6, failed, message);
    ASSERT_FALSE(failed) << message;
    // From 12.5 to 27.5 in steps of 0.5 there are 15 / 0.5 + 1 = 31 columns.
    ASSERT_EQ(Grid_Nx(), 31);
    ASSERT_EQ(Grid_Ny(), 5);
    EXPECT_FLOAT_EQ(Shared_State().Grid_X.front(), 12.5f);
    EXPECT_FLOAT_EQ(Shared_State().Grid_X.back(), 27.5f);
    for (int j = 1; j <= 5; ++j)
        for (int k = 1; k <= 31; ++k) {
            const double x = 12.5 + 0.5 * (k - 1);
            EXPECT_FLOAT_EQ(Shared_State().Grid_X[k - 1], float(x));
            // Columns and rows count from 1, and row 1 is pattern 2, hence 1 + j. At k = 1, j = 1
            // the value is 100 + 20 + 12.5 * 12.5 = 276.25.
            EXPECT_FLOAT_EQ(Grid_Z_At(k, j), Intensity(x, 1 + j)) << k << " " << j;
        }
    // All temperatures 0: the rows are the pattern numbers.
    EXPECT_EQ(Shared_State().Grid_Y_Title, "Pattern");
    // The rows keep the numbers of the loaded patterns, 2 to 6, and are not renumbered from 1.
    EXPECT_EQ(Shared_State().Grid_Y, (std::vector<float>{2, 3, 4, 5, 6}));
}

TEST_F(GridCheck, RowsAreTemperaturesOnlyWhenTheyRunOneWay) {
    struct Case {
        std::vector<float> t;
        bool temperatures;
    };
    // One step against the direction is enough to fall back to pattern numbers, whether in the
    // middle (20 to 15) or at the end (20 to 25). Values that never change give no direction
    // either, while a negative temperature is accepted.
    const std::vector<Case> cases = {
        {{10, 20, 30, 40}, true},
        {{10, 20, 15, 40}, false},
        {{30, 30, 20, 10}, true},  // an equal first pair counts as decreasing
        {{30, 30, 30, 30}, false},
        {{0, 0, 0, 0}, false},
        {{40, 30, 20, 25}, false},
        {{-5, 1, 2.5, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.t));
        Reset_Plotter_State();
        Shared_State().Present_Xspace = "2theta";
        Load_Series(4, 20, 10, 1, c.t);
        bool failed = true;
        std::string message;
        Check(0, 100, 1, 4, failed, message);
        ASSERT_FALSE(failed) << message;
        EXPECT_EQ(Shared_State().Grid_Y_Title, c.temperatures ? "Temperature" : "Pattern");
        // Temperatures are expected in loading order, so a decreasing series stays decreasing and
        // an equal pair stays in place.
        EXPECT_EQ(Shared_State().Grid_Y, c.temperatures ? c.t : std::vector<float>({1, 2, 3, 4}));
    }
}

TEST_F(GridCheck, CommonRangeIsTheUnionOrTheRangeCutAtTheSides) {
    // This literal rounds to the largest finite float, which is why the comparisons below can be
    // exact.
    const float huge = 3.4028235e38f;
    // Nothing loaded: the widest single-precision range, reversed.
    Find_Common_X_Range();
    EXPECT_EQ(Shared_State().Data_Xmin, huge);
    EXPECT_EQ(Shared_State().Data_Xmax, -huge);
    float lo = 0, hi = 0;
    bool empty = false;
    Find_Trimmed_X_Range(lo, hi, empty);
    EXPECT_TRUE(empty);

    // Two profiles over 10..29 and 5..24.
    Load_Series(2, 20, 10, 1);
    Shared_State().Profile_Data[1].X = {};
    for (int k = 0; k < 20; ++k) Shared_State().Profile_Data[1].X.push_back(float(5 + k));
    Shared_State().Profile_Data[1].X_Min = 5, Shared_State().Profile_Data[1].X_Max = 24;
    // Regions are written by index from 0 and the count says how many are valid. Entries beyond a
    // smaller new count keep their old limits, as happens when profile 1 later gets a single
    // region.
    auto exclude = [](int p, std::vector<std::pair<float, float>> regions) {
        Profile_File_Record& f = Shared_State().Profile_Files[p - 1];
        f.Excluded_Count = int(regions.size());
        for (std::size_t i = 0; i < regions.size(); ++i) f.Excluded_Low[i] = regions[i].first, f.Excluded_High[i] = regions[i].second;
    };
    // Profile 1 starts inside a region from 0 to 14 and a second region 14..16 follows on from it;
    // its end is cut at 27. Profile 2: a region that begins at 0 or below cuts its start.
    exclude(1, {{0, 14}, {14, 16}, {27, 40}});
    // Profile 1 starts at 10, moves to 14 and then to 16, and ends at 27. Profile 2 starts at 8
    // and still ends at 24, since 12..13 lies inside it and touches neither side. The cut range is
    // therefore min(16, 8) = 8 to max(27, 24) = 27.
    exclude(2, {{-1, 8}, {12, 13}});
    struct Case {
        bool ignore;
        float lo, hi;
    };
    for (const Case& c : {Case{false, 5, 29}, Case{true, 8, 27}}) {
        SCOPED_TRACE(c.ignore);
        Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded = c.ignore;
        // The value -7 matches no expected limit, so each of the four fields must be written anew
        // in both cases for the test to pass.
        Shared_State().Data_Xmin = Shared_State().Data_Xmax = Shared_State().Plot_Xmin = Shared_State().Plot_Xmax = -7;
        Find_Common_X_Range();
        EXPECT_EQ(Shared_State().Data_Xmin, c.lo);
        EXPECT_EQ(Shared_State().Data_Xmax, c.hi);
        EXPECT_EQ(Shared_State().Plot_Xmin, c.lo);
        EXPECT_EQ(Shared_State().Plot_Xmax, c.hi);
    }
    Find_Trimmed_X_Range(lo, hi, empty);
    EXPECT_EQ(lo, 8.0f);
    EXPECT_EQ(hi, 27.0f);
    EXPECT_FALSE(empty);

    // Regions that swallow both profiles leave an empty cut range: the union is used.
    exclude(1, {{0, 100}});
    exclude(2, {{-1, 100}});
    Find_Trimmed_X_Range(lo, hi, empty);
    EXPECT_TRUE(empty);
    // Ignore_Side_Excluded is still true from the loop's last turn, so this call asks for the cut
    // range and has to fall back on the union 5..29.
    Find_Common_X_Range();
    EXPECT_EQ(Shared_State().Data_Xmin, 5.0f);
    EXPECT_EQ(Shared_State().Data_Xmax, 29.0f);
}

TEST_F(GridCheck, CustomContourColoursLevelsAndKey) {
    // The pairs fit rounding down to a multiple of 4, held within 4 to 20: 13 becomes 12, 25 stops
    // at 20, and 2 and -3 are raised to 4.
    const std::vector<std::pair<int, int>> counts = {{7, 4}, {13, 12}, {25, 20}, {2, 4}, {4, 4}, {16, 16}, {-3, 4}};
    for (const auto& [given, expected] : counts) EXPECT_EQ(Custom_Contour_Colour_Count(given), expected) << given;

    // The levels are the upper edges of the bands: 0, 2, 4 and 6 here. The minimum -2 is not among
    // them.
    const std::vector<double> levels = Filled_Contour_Levels(-2.0, 6.0, 4);
    ASSERT_EQ(levels.size(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(levels[k - 1], -2.0 + 8.0 * k / 4.0);
    // This comparison is exact, unlike the one in the loop: the last level must be the maximum
    // itself, with no rounding left over.
    EXPECT_EQ(levels.back(), 6.0);
    EXPECT_EQ(Filled_Contour_Key_Labels(4), (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));
    const std::vector<std::string> twenty = Filled_Contour_Key_Labels(20);
    EXPECT_EQ(twenty.front(), "1 Min");
    EXPECT_EQ(twenty[9], "10");
    EXPECT_EQ(twenty.back(), "20 Max");
}

TEST_F(GridCheck, ViewAnglesAsTheViewsUseThem) {
    // Negative angles within one turn gain 360, so -30 becomes 330. From 360 up the result is 0
    // and not the remainder: 400 gives 0, not 40.
    const std::vector<std::pair<float, float>> rotations = {{0, 0}, {45, 45}, {-30, 330}, {359, 359},
                                                            {360, 0}, {-360, 0}, {400, 0}, {-359, 1}};
    for (const auto& [given, used] : rotations) EXPECT_FLOAT_EQ(View_Rotation(given), used) << given;
    // Elevations are held within 0 to 45 degrees, so -5 gives 0 and 60 gives 45.
    const std::vector<std::pair<float, float>> elevations = {{22, 22}, {-5, 0}, {45, 45}, {60, 45}};
    for (const auto& [given, used] : elevations) EXPECT_FLOAT_EQ(View_Elevation(given), used) << given;
}

}  // namespace
