// Pattern readers of the instrument layouts: formats 1, 3, 4, 5, 6 and 8.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/patterns/pattern_instrument.hpp"
#include "platform/runtime/format.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

// The readers report through a global flag and message, not a return value. Each test checks the
// flag right after a read and needs it clear at the start; clearing again at the end keeps an
// expected failure from reaching later tests.
class Instrument_Formats : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

// Lines of ten (count, intensity) pairs, count in I<wc>, intensity in F<wy>.0.
std::string Count_Lines(const std::vector<int>& counts, const std::vector<float>& y, int wc, int wy) {
    // Widths 2 and 6 give "(I2,F6.0)", one eight-column pair, as formats 1 and 6 use; format 3
    // takes 2 and 8. The counts must be at least as many as the intensities, whose number drives
    // the loop.
    const std::string pair = "(I" + std::to_string(wc) + ",F" + std::to_string(wy) + ".0)";
    std::string text;
    for (std::size_t i = 0; i < y.size(); ++i) {
        text += runtime::Format(pair, counts[i], y[i]);
        // The second condition ends a last line of fewer than ten pairs.
        if (i % 10 == 9 || i + 1 == y.size()) text += "\n";
    }
    return text;
}

// Lines of ten values in F8.<d>.
std::string Value_Lines(const std::vector<float>& v, int per_line = 10, int d = 0) {
    std::string text;
    // With d = 0 the values are rounded to whole numbers, so fractional data such as deviations of
    // 1.5 need a larger d.
    const std::string f = "(F8." + std::to_string(d) + ")";
    for (std::size_t i = 0; i < v.size(); ++i) {
        text += runtime::Format(f, v[i]);
        // The cast keeps the comparison between unsigned values, as i is a size_t and per_line an
        // int.
        if (i % per_line == static_cast<std::size_t>(per_line - 1) || i + 1 == v.size()) text += "\n";
    }
    return text;
}

// Ramp(3) is 100, 103, 106. The values differ from point to point, so a shifted or dropped one
// shows, and with a positive step the first and last are also the minimum and maximum.
std::vector<float> Ramp(int n, float start = 100.0f, float step = 3.0f) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = start + step * static_cast<float>(i);
    return v;
}

// ---------------------------------------------------------------- format 1

TEST_F(Instrument_Formats, Format1_point_count_rounds_the_range_as_the_layout_says) {
    struct Row {
        const char* end;
        int points;
    };
    // The count is the rounded number of steps plus one. From 10.0 in steps of 0.1, an end of
    // 20.04 is 100.4 steps, rounded to 100, and gives 101 points; 20.06 is 100.6 steps, rounded to
    // 101, and gives 102.
    for (const Row& row : {Row{"20.0", 101}, Row{"20.04", 101}, Row{"20.06", 102}}) {
        SCOPED_TRACE(row.end);
        const int n = row.points;
        const std::vector<float> y = Ramp(n);
        // A count other than 1 makes the division in the variance visible: 100 / 2 = 50 for the
        // first point.
        const std::vector<int> counts(static_cast<std::size_t>(n), 2);
        const auto p = Read_Text(Read_Pattern_Format1, std::string("10.0 0.1 ") + row.end + "\n" + Count_Lines(counts, y, 2, 6));
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(p.Point_Count, n);
        // This layout has no title line, so the reader supplies a fixed text.
        EXPECT_EQ(p.Title, " No title: data format -> old P01");
        // For "20.04" X_Max stays 20.04 although the last abscissa is 10.0 + 100 * 0.1 = 20.0, so
        // it cannot stand in for the last element of X.
        EXPECT_FLOAT_EQ(p.X_Max, std::stof(row.end));  // as read
        EXPECT_FLOAT_EQ(p.Y[static_cast<std::size_t>(n - 1)], y.back());
        EXPECT_FLOAT_EQ(p.Variance[0], y[0] / 2.0f);
        EXPECT_FLOAT_EQ(p.Y_Min, y.front());
        EXPECT_FLOAT_EQ(p.Y_Max, y.back());
        Expect_Constant_Step_Abscissae(p);
    }
}

TEST_F(Instrument_Formats, Format1_variance_takes_a_zero_count_as_one_and_keeps_a_negative_one) {
    // The first three points carry the cases: 50 / 1 = 50 for the zero count, 60 / -2 = -30 for
    // the negative one, and 80 / 4 = 20 for the negative intensity, whose absolute value is used.
    std::vector<int> counts = {0, -2, 4, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<float> y = {50, 60, -80, 1, 1, 1, 1, 1, 1, 1, 1};
    Diffraction_Pattern p;
    // The monitor and temperature are set before the read to prove that the reader resets them,
    // since this layout has neither. That is why the pattern is passed in here instead of coming
    // new from Read_Text.
    p.Monitor = 7.0f;
    p.Sample_Temperature = 300.0f;
    Read_From_Text(Read_Pattern_Format1, "0 1 10\n" + Count_Lines(counts, y, 2, 6), p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 11);
    EXPECT_FLOAT_EQ(p.Variance[0], 50.0f);
    EXPECT_FLOAT_EQ(p.Variance[1], -30.0f);
    EXPECT_FLOAT_EQ(p.Variance[2], 20.0f);
    EXPECT_EQ(p.Monitor, 0.0f);
    EXPECT_EQ(p.Sample_Temperature, 0.0f);
}

TEST_F(Instrument_Formats, Format1_malformed_files) {
    const std::string message = " Error in Intensity file, check your instr parameter!";
    // Eleven points fill one line of ten and one of a single pair. Cutting after the first newline
    // leaves a well-formed file that is one point short.
    const std::string full = Count_Lines(std::vector<int>(11, 1), Ramp(11), 2, 6);
    // A zero step and an end before the start get the message about the number of points and not
    // the general one, because their lines do read. The oversized range asks for 1000 / 1e-6,
    // about 1e9 points, and is refused with no data in the file at all.
    Expect_Messages(Read_Pattern_Format1,
                    {{"empty", "", message},
                     {"junk range", "ten 0.1 20\n", message},
                     {"truncated counts", "0 1 10\n" + full.substr(0, full.find('\n') + 1), message},
                     {"junk counts", "0 1 10\n 1  abc\n", message},
                     {"zero step", "0 0 10\n", " Error in Intensity file, Number of points negative or zero!"},
                     {"end before start", "10 1 0\n", " Error in Intensity file, Number of points negative or zero!"},
                     {"oversized range", "0 1e-6 1000\n",
                      " Error in Intensity file, Number of points above 10000000, check the range and step!"}});
}

// ---------------------------------------------------------------- format 3

std::string Format3_Header(const std::string& start_field, int points) {
    // Monitor (1-13), start (24-31, 3 implied decimals), step, set and sample temperatures
    // (77-112, 9 columns each, 3 implied decimals).
    std::string line4 = runtime::Format("(F13.0,10X,A8,45X,4A9)", 123456.0f, start_field, std::string("     50"),
                                        std::string("  300000"), std::string("    1"), std::string("  295.5"));
    // The title is spread over the second and third lines, and the point count stands alone in
    // four columns after the header line.
    return "first line\nTitle part one   \npart two\n" + line4 + "\n" + runtime::Format("(I4)", points) + "\n";
}

// A field without a decimal point has its last three digits taken as decimals: "10000" is 10.0 and
// "50" is 0.05. A written point wins over that, so "295.5" stays 295.5.
TEST_F(Instrument_Formats, Format3_reads_implied_decimals_counts_and_the_title) {
    std::vector<int> counts(25, 2);
    // Point 3 gets a zero count and an intensity off the ramp: its variance is 250 / 1, while the
    // first point has 200 / 2 = 100.
    counts[3] = 0;
    std::vector<float> y = Ramp(25, 200.0f, 2.0f);
    y[3] = 250.0f;
    // The closing line is part of the layout; the same file without a line after the counts is one
    // of the malformed cases below.
    const auto p = Read_Text(Read_Pattern_Format3, Format3_Header("   10000", 25) + Count_Lines(counts, y, 2, 8) + "end\n");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The blanks ending the first part are dropped and a single one joins the two.
    EXPECT_EQ(p.Title, "Title part one part two");
    EXPECT_FLOAT_EQ(p.Monitor, 123456.0f);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.05f);
    EXPECT_FLOAT_EQ(p.Set_Temperature, 300.0f);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.5f);
    EXPECT_EQ(p.Point_Count, 25);
    EXPECT_FLOAT_EQ(p.X_Max, 10.0f + 24 * 0.05f);
    EXPECT_FLOAT_EQ(p.Variance[3], 250.0f);
    EXPECT_FLOAT_EQ(p.Variance[0], 100.0f);
    EXPECT_FLOAT_EQ(p.Y[24], y[24]);
    Expect_Constant_Step_Abscissae(p);
}

TEST_F(Instrument_Formats, Format3_malformed_files) {
    // The two texts differ only by a second blank after "in", and both are in use by this reader.
    // Merging them would break the comparison, which is exact.
    const std::string two = " Error in  Intensity file, check your instr parameter!";
    const std::string one = " Error in Intensity file, check your instr parameter!";
    const std::string counts = Count_Lines(std::vector<int>(12, 1), Ramp(12), 2, 8);
    // The search from the end for "  12" finds the four-column point count, so the header is cut
    // right before it. In the truncated row ten of the twelve pairs remain, the first full line.
    Expect_Messages(Read_Pattern_Format3,
                    {{"empty", "", two},
                     {"two lines only", "a\nb\n", two},
                     {"no count line", Format3_Header("10000", 12).substr(0, Format3_Header("10000", 12).rfind("  12")), one},
                     {"junk header", "a\nb\nc\nmonitor here\n", one},
                     {"zero points", Format3_Header("10000", 0), " Error in Intensity file, Number of points negative or zero!"},
                     {"truncated counts", Format3_Header("10000", 12) + counts.substr(0, counts.find('\n') + 1), two},
                     {"junk counts", Format3_Header("10000", 12) + " 1    xyz\n", two},
                     {"nothing after the counts", Format3_Header("10000", 12) + counts, one}});
}

// ---------------------------------------------------------------- format 4

TEST_F(Instrument_Formats, Format4_reads_every_pair_of_lines_and_keeps_the_first_variance) {
    // 25 points: three pairs of lines, the last holding five values.
    const int n = 25;
    // Deviations of 3 give a variance of 9, and the two zeros, at the first point and at a later
    // one, test that the two are treated differently.
    std::vector<float> y = Ramp(n, 1000.0f, 10.0f);
    std::vector<float> s(n, 3.0f);
    s[0] = 0.0f;
    s[7] = 0.0f;
    std::string data;
    // Each pass writes a line of intensities followed by the line of their deviations. The blocks
    // start at 0, 10 and 20, and the limit with std::min leaves five values for the last.
    for (int i = 0; i < n; i += 10) {
        const auto a = y.begin() + i, b = y.begin() + std::min(n, i + 10);
        data += Value_Lines(std::vector<float>(a, b));
        data += Value_Lines(std::vector<float>(s.begin() + i, s.begin() + std::min(n, i + 10)));
    }
    // The range gives (11.2 - 10.0) / 0.05 = 24 steps and so 25 points. Both comment lines are
    // passed over to reach it, but only the first becomes the title, without its leading blanks.
    const auto p = Read_Text(Read_Pattern_Format4, "  ! NLS scan of quartz\n! second comment\n10.0 0.05 11.2\n" + data);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "! NLS scan of quartz");
    EXPECT_EQ(p.Point_Count, n);
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(p.Y[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(p.Variance[0], 0.0f);   // the first point keeps s = 0
    EXPECT_EQ(p.Variance[7], 1.0f);   // later ones take 1
    EXPECT_EQ(p.Variance[24], 9.0f);  // the last, short pair is read too
    Expect_Constant_Step_Abscissae(p);
}

// With no line starting with "!" the first line has to serve twice: its text is the title and its
// numbers give 14 - 5 + 1 = 10 points.
TEST_F(Instrument_Formats, Format4_first_line_is_title_and_range_without_comments) {
    const auto p = Read_Text(Read_Pattern_Format4, "5 1 14\n" + Value_Lines(Ramp(10)) + Value_Lines(std::vector<float>(10, 2)));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "5 1 14");
    EXPECT_EQ(p.Point_Count, 10);
    // Deviations of 2 are squared.
    EXPECT_FLOAT_EQ(p.Variance[9], 4.0f);
}

TEST_F(Instrument_Formats, Format4_malformed_files) {
    const std::string head = " Error in  Intensity file, check your instr parameter!";
    // The digit ending the message tells which line of a pair failed: 1 for the intensities, 2 for
    // the deviations. In the last row the first pair is whole and the two remaining points have no
    // lines, so the failure is again a 1.
    Expect_Messages(Read_Pattern_Format4,
                    {{"empty", "", head},
                     {"only comments", "! a\n! b\n", head},
                     {"junk range", "! t\nfrom 10 to 20\n", head},
                     {"zero points", "! t\n10 1 5\n", " Error in Intensity file, Number of points negative or zero!"},
                     {"missing intensities", "! t\n1 1 10\n", " Error in (NLS) Intensity file, check your instr parameter!1"},
                     {"junk intensities", "! t\n1 1 10\n    12.0    abc\n", " Error in (NLS) Intensity file, check your instr parameter!1"},
                     {"missing sigmas", "! t\n1 1 10\n" + Value_Lines(Ramp(10)),
                      " Error in (NLS) Intensity file, check your instr parameter!2"},
                     {"truncated second pair", "! t\n1 1 12\n" + Value_Lines(Ramp(10)) + Value_Lines(Ramp(10)),
                      " Error in (NLS) Intensity file, check your instr parameter!1"}});
}

// ---------------------------------------------------------------- format 5

std::string Format5_File(const std::string& header, const std::vector<float>& y, const std::vector<float>* sigma) {
    // The lines starting with "!" are skipped before the header is read, and the indented one
    // shows that leading blanks do not matter.
    std::string text = "Title of Q02\nneutrons_cw 2theta\n! Npoints ...\n! more\n   ! indented\n" + header + "\n";
    // The end of the range is computed from the number of intensities, so it agrees with the
    // header only if the caller puts the same number there: 9 values end at 10.8.
    text += "10.0 0.1 " + std::to_string(10.0 + 0.1 * (y.size() - 1)) + "\n";
    // The format describes eight values and is used again for the rest, each time on a new line,
    // so 20 intensities take lines of 8, 8 and 4.
    text += runtime::Format("(8F14.2)", y) + "\n";
    // A null sigma leaves the block out. The fourth header number must agree: 0 without
    // deviations, 1 with them.
    if (sigma) text += runtime::Format("(8F14.2)", *sigma) + "\n";
    return text;
}

// Without deviations the variance is the intensity times the ratio of the monitors.
TEST_F(Instrument_Formats, Format5_monitors_and_variance_factor) {
    struct Row {
        float m5, m6, factor;
    };
    const std::vector<float> y = Ramp(20, 10.0f, 1.0f);
    // 2000 / 1000 gives the factor 2. In the other two rows one monitor is only 1 or 0.5, and the
    // factor falls back to 1 instead of 2000 or 0.0005.
    for (const Row& row : {Row{2000, 1000, 2}, Row{2000, 1, 1}, Row{0.5f, 1000, 1}}) {
        SCOPED_TRACE(row.m6);
        // The header has six numbers: points, sample temperature, set temperature, the switch for
        // deviations and the two monitors.
        const std::string header = "20 295.0 300.0 0 " + std::to_string(row.m5) + " " + std::to_string(row.m6);
        const auto p = Read_Text(Read_Pattern_Format5, Format5_File(header, y, nullptr));
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(p.Title, "Title of Q02");
        EXPECT_EQ(p.Point_Count, 20);
        EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.0f);
        EXPECT_FLOAT_EQ(p.Set_Temperature, 300.0f);
        EXPECT_FLOAT_EQ(p.Norm_Monitor, row.m5);
        EXPECT_FLOAT_EQ(p.Monitor, row.m6);
        for (std::size_t i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(p.Variance[i], row.factor * y[i]);
        Expect_Constant_Step_Abscissae(p);
    }
}

// Deviations of 2.5 give 6.25, and the zero one at point 4 gives a variance of 1, so that no point
// ends up with a variance of 0.
TEST_F(Instrument_Formats, Format5_standard_deviations_square_with_a_floor) {
    const std::vector<float> y = Ramp(9);
    std::vector<float> s(9, 2.5f);
    s[4] = 0.0f;
    const auto p = Read_Text(Read_Pattern_Format5, Format5_File("9 0 0 1 1000 1000", y, &s));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.Variance[0], 6.25f);
    EXPECT_FLOAT_EQ(p.Variance[4], 1.0f);
    EXPECT_FLOAT_EQ(p.Y[8], y[8]);
}

TEST_F(Instrument_Formats, Format5_malformed_files) {
    const std::string m = " Error in Intensity file, check your instr parameter!";  // held without its trailing blank
    // Nine values fill more than one line, since eight fit on each.
    const std::vector<float> y = Ramp(9);
    // The row with zero points has no range line, yet it gets the message about the number of
    // points: the count is checked before the range is read. The row with missing deviations sets
    // the switch to 1 and then ends the file after the intensities.
    Expect_Messages(Read_Pattern_Format5,
                    {{"empty", "", m},
                     {"only comments", "t\n2\n3\n! a\n", m},
                     {"short header line", "t\n2\n3\n9 0 0 1 1000\n10 0.1 11\n", m},
                     {"junk header", "t\n2\n3\nnine 0 0 1 1 1\n", m},
                     {"zero points", "t\n2\n3\n0 0 0 0 1 1\n", " Error in Intensity file, Number of points negative or zero!"},
                     {"missing range", "t\n2\n3\n9 0 0 0 1 1\n", m},
                     {"truncated intensities", "t\n2\n3\n9 0 0 0 1 1\n10 0.1 11\n1 2 3\n", m},
                     {"missing sigmas", Format5_File("9 0 0 1 1 1", y, nullptr), m},
                     {"junk intensities", "t\n2\n3\n9 0 0 0 1 1\n10 0.1 11\n1 2 x 4 5 6 7 8 9\n", m}});
}

// ---------------------------------------------------------------- format 6

std::string Format6_File(float step, float m1, float m2, int lines, bool marker, float first_y = 10.0f) {
    // The step sits in columns 17 to 24 of its own line, followed by a line for the start and one
    // for the two monitors.
    std::string text = "Format 6 title\n" + runtime::Format("(16X,F8.3)", step) + "\n" + runtime::Format("(F8.3)", 5.0f) + "\n" +
                       runtime::Format("(2F8.0)", m1, m2) + "\n";
    // The file nowhere states its number of points; the reader finds it from the data lines it
    // meets. With lines = 0 no data is written and the header is followed directly by the marker,
    // if there is one.
    const int n = 10 * lines;
    std::vector<float> y = Ramp(n, first_y, 1.0f);
    text += Count_Lines(std::vector<int>(static_cast<std::size_t>(n), 2), y, 2, 6);
    // The marker is a pair with count 0 and intensity -1000, in the same columns as a data pair.
    if (marker) text += runtime::Format("(I2,F6.0)", 0, -1000.0f) + "\n";
    return text;
}

// The factor is 4000 / 2000 = 2 and each count is 2, so the first variance is 10 * 2 / 2 = 10. At
// a step of 0.05 there is room for 18 / 0.05 = 360 lines, so the 30 lines are ended by the marker
// and not by the capacity.
TEST_F(Instrument_Formats, Format6_keeps_every_line_before_the_marker) {
    // 30 lines of ten points (300 by hand count, the last intensity 10 + 299), then the marker.
    auto p = Read_Text(Read_Pattern_Format6, Format6_File(0.05f, 4000.0f, 2000.0f, 30, true));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "Format 6 title");
    // Points come in whole lines of ten, and the marker line adds none.
    EXPECT_EQ(p.Point_Count, 300);
    EXPECT_FLOAT_EQ(p.Step, 0.05f);
    EXPECT_FLOAT_EQ(p.X_Min, 5.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 5.0f + 299 * 0.05f);
    EXPECT_FLOAT_EQ(p.Monitor, 4000.0f);
    EXPECT_FLOAT_EQ(p.Y[299], 10.0f + 299);
    EXPECT_FLOAT_EQ(p.Y_Max, 10.0f + 299);
    EXPECT_FLOAT_EQ(p.Variance[0], 10.0f * 2.0f / 2.0f);  // |Y| f / n with f = 2
    Expect_Constant_Step_Abscissae(p);
    // One data line before the marker is a pattern of ten points.
    p = Read_Text(Read_Pattern_Format6, Format6_File(0.1f, 1, 1, 1, true));
    // The smallest file that is accepted; with the marker straight after the header there are no
    // points, which is an error.
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 10);
    EXPECT_FLOAT_EQ(p.Y[9], 19.0f);
}

// A second monitor of 0.5 is not used as a divisor, so the variance is 10 / 2 = 5 and not 18000
// times that. The first monitor is still stored.
TEST_F(Instrument_Formats, Format6_small_second_monitor_gives_factor_one) {
    const auto p = Read_Text(Read_Pattern_Format6, Format6_File(0.1f, 9000.0f, 0.5f, 3, true));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 30);
    EXPECT_FLOAT_EQ(p.Monitor, 9000.0f);
    EXPECT_FLOAT_EQ(p.Variance[0], 5.0f);
}

TEST_F(Instrument_Formats, Format6_full_capacity_without_marker) {
    // Step 0.5: nint(36) = 36 lines of room.
    const auto p = Read_Text(Read_Pattern_Format6, Format6_File(0.5f, 1, 1, 36, false));
    // The marker may be missing only when the lines fill the capacity of 18 / step exactly; a file
    // that ends earlier without it is reported as truncated.
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 360);
}

TEST_F(Instrument_Formats, Format6_malformed_files) {
    const std::string m = " Error in Intensity file, check your instr parameter!";
    const std::string none = " Error in Intensity file, Number of points negative or zero!";
    // At a step of 0.5 a 37th line is one more than fits and gets its own message, even though a
    // marker follows. Five lines at 0.1 stay far below the 180 that fit, so the missing marker
    // counts as a truncated file.
    Expect_Messages(Read_Pattern_Format6,
                    {{"empty", "", m},
                     {"three lines", "t\n                   0.1\n   5.000\n", m},
                     {"junk step", "t\n                 abcdefgh\n   5.000\n  1000    1000\n", m},
                     {"zero step", Format6_File(0.0f, 1, 1, 2, true), none},
                     {"marker on the first line", Format6_File(0.1f, 1, 1, 0, true), none},
                     {"truncated before the marker", Format6_File(0.1f, 1, 1, 5, false), m},
                     {"junk counts", Format6_File(0.1f, 1, 1, 0, false) + " 2    xx\n", m},
                     {"more lines than the capacity", Format6_File(0.5f, 1, 1, 37, true),
                      " Error in Intensity file, more data lines than the 18-degree capacity of the step!"}});
}

// ---------------------------------------------------------------- format 8

TEST_F(Instrument_Formats, Format8_with_and_without_standard_deviations) {
    const int n = 25;
    // Without deviations the variance is the absolute intensity, and the negative point tests
    // that: -16 gives 16.
    std::vector<float> y = Ramp(n, 100.0f, 5.0f);
    y[2] = -16.0f;
    // (22.0 - 10.0) / 0.5 + 1 = 25 points, matching the data built above.
    const std::string head = "DMC run 1234\nsecond line\n10.0 0.5 22.0\n";
    auto p = Read_Text(Read_Pattern_Format8, head + Value_Lines(y));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "DMC run 1234");
    EXPECT_EQ(p.Point_Count, n);
    EXPECT_FLOAT_EQ(p.Variance[0], y[0]);
    EXPECT_FLOAT_EQ(p.Variance[2], 16.0f);
    Expect_Constant_Step_Abscissae(p);

    // The deviations follow as a second block after all the intensities, not line by line as in
    // format 4. They are written with two decimals, since 1.5 would otherwise be rounded, and 1.5
    // squared is 2.25.
    std::vector<float> s(n, 1.5f);
    p = Read_Text(Read_Pattern_Format8, head + Value_Lines(y) + Value_Lines(s, 10, 2));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.Variance[24], 2.25f);

    // The end of the file inside the intensities leaves the rest at 0.
    p = Read_Text(Read_Pattern_Format8, head + Value_Lines(std::vector<float>(y.begin(), y.begin() + 10)));
    // Ten of the 25 intensities are present and this is no error, so a caller cannot tell from the
    // flag that points are missing; the count stays at 25.
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, n);
    EXPECT_EQ(p.Y[10], 0.0f);
    EXPECT_EQ(p.Y[24], 0.0f);
}

TEST_F(Instrument_Formats, Format8_malformed_files) {
    const std::string head = "t\n2\n10 0.5 22\n";
    // The messages name the part that failed, so each row breaks a different one. A range of 10 to
    // 19 in steps of 0.5 gives 19 points, which is too few for this layout. Once a block of
    // deviations has begun it must be complete, unlike the intensities: ten of 25 are an error.
    Expect_Messages(Read_Pattern_Format8,
                    {{"empty", "", " Error in Intensity file (first line), check your instr parameter!"},
                     {"one line", "t\n", " Error in Intensity file (second line), check your instr parameter!"},
                     {"junk range", "t\n2\nstart step end\n",
                      " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!"},
                     {"19 points", "t\n2\n10 0.5 19\n", " Number of points too low! check your instr parameter!"},
                     {"junk intensities", head + "    10.0     xyz\n",
                      " Error in Intensity file (intensities), check your instr parameter!"},
                     {"truncated sigmas", head + Value_Lines(Ramp(25)) + Value_Lines(Ramp(10)),
                      " Error in Intensity file (sigmas), check your instr parameter!"},
                     {"oversized range", "t\n2\n0 1e-7 100\n",
                      " Error in Intensity file, Number of points above 10000000, check the range and step!"}});
}

}  // namespace
