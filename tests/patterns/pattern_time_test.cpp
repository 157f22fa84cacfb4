// Pattern reader of step scans with a counting time per point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/patterns/pattern_time.hpp"
#include "platform/runtime/format.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

// Builds small scans as text, passes them through Read_Pattern_Time_Variable and compares the
// pattern with values worked out here. The reader derives the point count from the range line,
// reads pairs of time and counts, then scales each count by the mean time over its own time. The
// tests cover the count, the scaling, the refusals and the state left when a time is zero.
// Failures arrive through the module's shared error pair, which the fixture clears around each
// test.
class Time_Variable : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

// The layout: title, three lines, range, then (time F6, counts F10) pairs five per line.
std::string File(const std::string& range, const std::vector<float>& time, const std::vector<float>& counts) {
    std::string text = "Variable time scan\nline 2\nline 3\nline 4\n" + range + "\n";
    for (std::size_t i = 0; i < time.size(); ++i) {
        // Each pair fills 16 columns with one decimal per number, so times such as 0.5 and 1.5
        // pass through the text unchanged.
        text += runtime::Format("(F6.1,F10.1)", time[i], counts[i]);
        // The second condition closes a short last line: 11 pairs make lines of 5, 5 and 1.
        if (i % 5 == 4 || i + 1 == time.size()) text += "\n";
    }
    return text;
}

TEST_F(Time_Variable, point_count_truncates_the_range) {
    struct Row {
        const char* range;
        int points;
    };
    // The count changes at half a step: 20.024 lies 200.48 steps from 10 and gives 201 points,
    // 20.026 lies 200.52 steps away and gives 202.
    for (const Row& row : {Row{"10 0.05 20", 201}, Row{"10 0.05 20.024", 201}, Row{"10 0.05 20.026", 202}}) {
        SCOPED_TRACE(row.range);
        const std::vector<float> t(static_cast<std::size_t>(row.points), 2.0f);
        std::vector<float> c(static_cast<std::size_t>(row.points), 50.0f);
        c[7] = -4.0f;
        Diffraction_Pattern p;
        // A nonzero preset shows that the reader resets Monitor; Constant_Step below is preset to
        // show the opposite.
        p.Monitor = 10.0f;
        p.Constant_Step = true;
        Read_From_Text(Read_Pattern_Time_Variable, File(row.range, t, c), p);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(p.Title, "Variable time scan");
        EXPECT_EQ(p.Point_Count, row.points);
        EXPECT_EQ(p.Monitor, 0.0f);
        EXPECT_TRUE(p.Constant_Step);  // left as the caller set it
        // Equal times: counts unchanged and their own variance (the negative count's magnitude).
        for (std::size_t i = 0; i < c.size(); ++i) {
            EXPECT_FLOAT_EQ(p.Y[i], c[i]);
            EXPECT_FLOAT_EQ(p.Variance[i], std::fabs(c[i]));
        }
        EXPECT_FLOAT_EQ(p.Y_Min, -4.0f);
        EXPECT_FLOAT_EQ(p.Y_Max, 50.0f);
        Expect_Constant_Step_Abscissae(p);
    }
}

TEST_F(Time_Variable, counts_scale_to_the_mean_time) {
    // Times 1, 2, 3 (mean 2): the point counted twice the mean gets half, half the mean twice.
    // A negative count (background subtracted) is scaled alike and keeps a positive variance.
    std::vector<float> t = {1, 2, 3, 2, 4, 0.5f, 1.5f, 2, 2, 2, 2};
    float sum = 0.0f;
    for (float x : t) sum += x;
    // The eleven times add up to 22, so the mean is 2. Count 0 becomes 120 * 2 / 1 = 240, and
    // count 4 becomes -120 * 2 / 4 = -60 with variance 60.
    const float mean = sum / 11.0f;
    std::vector<float> c(11, 120.0f);
    c[4] = -120.0f;
    const auto p = Read_Text(Read_Pattern_Time_Variable, File("1 1 11", t, c));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    ASSERT_EQ(p.Point_Count, 11);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(p.Y[i], c[i] * mean / t[i]) << i;
        EXPECT_FLOAT_EQ(p.Variance[i], 120.0f * mean / t[i]) << i;
    }
    // The maximum is taken after scaling: the shortest time, 0.5, lifts its count to 480.
    EXPECT_FLOAT_EQ(p.Y_Max, 120.0f * mean / 0.5f);
}

TEST_F(Time_Variable, malformed_files) {
    const std::string m = " Error in  Intensity file, check your instr parameter!";
    const std::vector<float> t(11, 1.0f), c(11, 5.0f);
    std::vector<float> zero_last = t;
    zero_last.back() = 0.0f;
    const std::string full = File("1 1 11", t, c);
    // A range of 10 to 5 yields no points, and 0 to 100 by 1e-7 asks for a thousand million, far
    // above the limit. The text with fewer lines is cut after its second line of pairs, leaving 10
    // pairs for 11 points.
    Expect_Messages(Read_Pattern_Time_Variable,
                    {{"empty", "", m},
                     {"three lines", "a\nb\nc\n", m},
                     {"junk range", "a\nb\nc\nd\nstart step end\n", m},
                     {"no points", "a\nb\nc\nd\n10 1 5\n", m},
                     {"zero step", "a\nb\nc\nd\n10 0 20\n", m},
                     {"fewer lines of pairs than the range", full.substr(0, full.rfind('\n', full.size() - 2) + 1), m},
                     {"junk pair", "a\nb\nc\nd\n1 1 2\n   1.0      abc\n", m},
                     {"zero time at the last point", File("1 1 11", zero_last, c), " Zero time in *.DAT"},
                     {"oversized range", "a\nb\nc\nd\n0 1e-7 100\n",
                      " Error in Intensity file, Number of points above 10000000, check the range and step!"}});
}

TEST_F(Time_Variable, zero_time_leaves_earlier_abscissae_set_and_counts_unscaled) {
    std::vector<float> t(11, 2.0f), c(11, 30.0f);
    // An unequal first time makes scaling visible: with a mean of 19 / 11, the first count of 30
    // would become about 51.8.
    t[0] = 1.0f;
    t[5] = 0.0f;
    const auto p = Read_Text(Read_Pattern_Time_Variable, File("1 1 11", t, c));
    EXPECT_TRUE(Pattern_Error_Flag);
    // Point 4 got its abscissa, 1 + 4 * 1 = 5, before the zero time at index 5 stopped the pass.
    EXPECT_FLOAT_EQ(p.X[4], 5.0f);
    EXPECT_EQ(p.X[5], 0.0f);
    EXPECT_EQ(p.Y[0], 30.0f);
}

}  // namespace
