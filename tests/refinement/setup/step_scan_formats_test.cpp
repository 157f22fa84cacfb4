// Step scans with a Thmin Step Thmax heading: INSTR 0, 1, 4 and 8, read from files written
// here column by column from their layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Setup;
using observed_test::Observed_Bench;

const std::string Intensity_Error = " Error on Intensity file, check your instr parameter!";

// Values in fields of `width` columns with `decimals` decimals, `per_line` a line.
std::string Fields(const std::vector<double>& values, int width, int decimals, int per_line) {
    // An empty vector yields an empty string with no newline, which Two_Block_File relies on to
    // leave out a whole block. The width is only a minimum for printf, so a number too wide for
    // its field would push the later columns of that line out of place.
    std::string text;
    char field[64];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(field, sizeof field, "%*.*f", width, decimals, values[i]);
        text += field;
        if ((i + 1) % std::size_t(per_line) == 0 || i + 1 == values.size()) text += "\n";
    }
    return text;
}

// Point i (counted from 0) is first + step * i, computed afresh and not summed, so rounding does
// not build up. Ramp(5, 1.0, 1.0) gives 1, 2, 3, 4, 5.
std::vector<double> Ramp(int n, double first, double step) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(first + step * i);
    return v;
}

// Intensities in free format, seven a line with varied spacing.
std::string Free_Values(const std::vector<double>& values) {
    // Two blanks stand before values 1, 4, 7 and so on, one blank before the others. A newline is
    // added at the end in every case, so a count divisible by seven would leave a blank line
    // behind; 1601 = 7 * 228 + 5 does not, and a line appended by the caller follows directly.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i % 3 == 0 ? "  " : " ") + std::to_string(values[i]);
        if ((i + 1) % 7 == 0) text += "\n";
    }
    return text + "\n";
}

// An empty result means that the reader ran to its end; otherwise the string is the message it
// stopped with. Messages are compared whole, including their leading blank.
std::optional<std::string> Read(Observed_Bench& bench, int instr, const std::string& text) {
    return bench.Read_Pattern_Text(instr, text, Read_Step_Scan_Pattern, "scan.dat");
}

// The line the data file holds after the reader stopped.
std::string Next_Data_Line() {
    // Reading here consumes the line, so a test can ask once per line. It shows how far the reader
    // went in the file and catches one that takes a line too many or too few.
    std::string line;
    return runtime::Read_Line(Data_File_Unit, line).ok() ? line : "<end>";
}

TEST(FreeFormat, CommentsTextLinesAndTheTemperatureBeforeTheHeading) {
    Observed_Bench bench(1, 2000);
    // The heading 10.0, 0.05 90.0 asks for (90 - 10) / 0.05 + 1 = 1601 points, which must match
    // the length of this ramp. Steps of 0.5 are exact in binary, so the text and float conversions
    // lose nothing.
    const auto y = Ramp(1601, 100.0, 0.5);
    const auto stop = Read(bench, 0,
                           "! instrument log\n# sample holder 3\n!\nA plain title line\n"
                           "  10.0, 0.05 90.0  TSAMP 295.5\n" +
                               Free_Values(y) + "END\n");
    ASSERT_FALSE(stop) << *stop;
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_EQ(p.NPTS, 1601);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.5f);
    EXPECT_EQ(p.Constant_Step, 1);
    for (int i : {1, 2, 800, 1601}) {
        EXPECT_FLOAT_EQ(bench.Y(i), float(y[std::size_t(i - 1)])) << i;
        // This format carries no deviations, so the variance of a point is its intensity.
        EXPECT_FLOAT_EQ(bench.VAR(i), bench.Y(i)) << i;
        EXPECT_FLOAT_EQ(bench.TXV(i), 10.0f + float(i - 1) * 0.05f) << i;
    }
    EXPECT_EQ(Next_Data_Line(), "END");
}

TEST(FreeFormat, HeadingSearchOutcomes) {
    // Five intensities 1 to 5 fit the heading "1 1 5", hence the expected NPTS of 5 and Y(5) of 5
    // in each case that succeeds.
    const std::string data = Free_Values(Ramp(5, 1.0, 1.0));
    auto text_lines = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += "title line " + std::to_string(i) + "\n";
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> stop;
        float tsample;  // before: 7
    };
    // The infinite heading is itself counted as a text line: with the seven lines after it the
    // count reaches eight, which gives the error. The nine comment lines of the fourth case would
    // exceed the same limit if they were counted.
    const std::vector<Case> cases = {
        {"seven text lines are tolerated", text_lines(7) + "1 1 5\n" + data, std::nullopt, 7.0f},
        {"the eighth ends the reading", text_lines(8) + "1 1 5\n" + data, Intensity_Error, 7.0f},
        {"blank lines count as text", "\n\n\n\n\n\n\n\n1 1 5\n" + data, Intensity_Error, 7.0f},
        {"comment lines do not count", "!\n#\n!\n#\n!\n#\n!\n#\n!\n1 1 5\n" + data, std::nullopt, 7.0f},
        {"TSAMP without a number", "1 1 5 TSAMP\n" + data, std::nullopt, 0.0f},
        {"end of file before a heading", "!\ntitle\n", " End of file *.DAT", 7.0f},
        {"empty file", "", " End of file *.DAT", 7.0f},
        {"too few intensities", "1 1 5\n1 2 3 4\n", Intensity_Error, 7.0f},
        {"junk among the intensities", "1 1 5\n1 2 x 4 5\n", Intensity_Error, 7.0f},
        {"no NaN reaches the model", "1 1 5\n1 2 NaN 4 5\n", Intensity_Error, 7.0f},
        {"an infinite heading is no heading", "1 1 Inf\n" + text_lines(7), Intensity_Error, 7.0f},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50);
        // The 7 is a marker that tells an untouched temperature from one that was set. TSAMP
        // without a number must overwrite it with 0, while a heading without TSAMP must leave it
        // alone.
        Observed_Bench::Pattern(1).Sample_Temperature = 7.0f;
        const auto stop = Read(bench, 0, c.text);
        EXPECT_EQ(stop, c.stop) << c.what;
        if (!stop) {
            EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 5) << c.what;
            EXPECT_FLOAT_EQ(bench.Y(5), 5.0f) << c.what;
        }
        EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Sample_Temperature, c.tsample) << c.what;
        // Checked after failed reads too, because a refused NaN or infinity must not stay behind
        // in the model.
        EXPECT_TRUE(Observed_Bench::All_Finite()) << c.what;
    }
}

TEST(FreeFormat, BankHeading) {
    {
        Observed_Bench bench(1, 2000);
        // Columns 5-41 the bank and the count, 47-90 the start and the step (columns 42-46 hold
        // text that neither read sees).
        std::string bank = "BANK     1  2000";
        // The text before it is 16 characters long, so 25 blanks fill it up to column 41. SLOG and
        // its blank then take columns 42-46, and the start value begins its field at column 47.
        bank += std::string(41 - bank.size(), ' ') + "SLOG " + "  1000.0  5.0";
        // Guards the layout of the test line itself: a shifted column would make the checks below
        // fail for the wrong reason.
        ASSERT_EQ(bank.substr(41, 5), "SLOG ");
        const auto stop = Read(bench, 0, bank + " TSAMP 300\n" + Free_Values(Ramp(2000, 1.0, 1.0)));
        ASSERT_FALSE(stop) << *stop;
        const auto& p = Observed_Bench::Pattern(1);
        EXPECT_EQ(Observed_Reader(Refinement_Model::Process_Job).Bank_Number, 1);
        EXPECT_EQ(p.NPTS, 2000);
        EXPECT_FLOAT_EQ(p.Thmin, 1000.0f);
        // The bank line gives no end value; it follows from the count, here 1000 + 1999 * 5 =
        // 10995.
        EXPECT_FLOAT_EQ(p.Thmax, 1000.0f + 1999.0f * 5.0f);
        EXPECT_FLOAT_EQ(p.Sample_Temperature, 0.0f);  // no temperature is looked for
        EXPECT_FLOAT_EQ(bench.TXV(2000), p.Thmax);
        EXPECT_FLOAT_EQ(bench.Y(2000), 2000.0f);
    }
    struct Case {
        const char* what;
        std::string line;
    };
    // In the last two cases the blanks bring the text to 46 characters, so that 1000.0 starts in
    // column 47 where the start value belongs. Only the missing step or the zero count is then
    // wrong.
    const std::vector<Case> broken = {
        {"no count", "BANK     1"},
        {"junk count", "BANK     1  abc"},
        {"no step", "BANK     1  20" + std::string(32, ' ') + "1000.0"},
        {"no points", "BANK     1  0" + std::string(33, ' ') + "1000.0  5.0"},
    };
    for (const Case& c : broken) {
        Observed_Bench b(1, 50);
        const auto s = Read(b, 0, c.line + "\n1 2 3\n");
        ASSERT_TRUE(s) << c.what;
        // Either a message that names the BANK line or the general intensity error is accepted;
        // what matters is that the read stops.
        EXPECT_TRUE(s->find("BANK line") != std::string::npos || *s == Intensity_Error) << c.what << ": " << *s;
    }
}

TEST(FreeFormat, TooManyPoints) {
    Observed_Bench bench(1, 50);
    // (40 - 10) / 0.5 + 1 = 61 points against a bench of 50. No intensities follow the heading, so
    // getting this message and not the intensity error shows that the count is checked before any
    // intensity is read.
    const auto stop = Read(bench, 0, "10 0.5 40\n");  // 61 points
    EXPECT_EQ(stop, " Too many points");
    const auto listing = bench.Listing();
    ASSERT_EQ(listing.size(), 2u);
    // Only the first 45 characters are compared: 22 blanks and the 23 characters of the count and
    // its text.
    EXPECT_EQ(listing[1].substr(0, 45), std::string(22, ' ') + "   61 points were input");
}

TEST(CounterPairs, CountsIntensitiesAndVariances) {
    // Declared outside the block because the broken files further down use line1 again.
    std::string line1, line2;
    {
        Observed_Bench bench(1, 50);
        // Twelve points: ten pairs (I2,F6.0) on the first line, two on the second.
        const int counts[12] = {0, 3, 2, -2, 1, 1, 1, 1, 1, 1, 4, 1};
        const char* values[12] = {"  1234", "     0", "   50.", "  100.", "0.0000", "    7.",
                                  "    8.", "    9.", "   10.", "   11.", "  1200", "   13."};
        char pair[16];
        for (int i = 0; i < 12; ++i) {
            std::snprintf(pair, sizeof pair, "%2d%s", counts[i], values[i]);
            (i < 10 ? line1 : line2) += pair;
        }
        const auto stop = Read(bench, 1, "5.0 0.1 6.1\n" + line1 + "\n" + line2 + "\nNEXT\n");
        ASSERT_FALSE(stop) << *stop;
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 12);
        struct Point {
            int i, iww;
            float y, var;
        };
        // The variance is the intensity divided by the counter count, both after their zeros are
        // replaced: 1200 / 4 = 300, 1 / 3 for point 2, and 100 / -2 = -50 for point 4.
        const Point expected[] = {
            {1, 1, 1234.0f, 1234.0f},                             // counter count 0 becomes 1
            {2, 3, 1.0f, 1.0f / 3.0f},                            // intensity 0 becomes 1
            {3, 2, 50.0f, 25.0f},      {4, -2, 100.0f, -50.0f},   // a negative count is used as it is
            {5, 1, 1.0f, 1.0f},        {11, 4, 1200.0f, 300.0f},  // no decimal point in "  1200": an integer
            {12, 1, 13.0f, 13.0f},
        };
        for (const Point& e : expected) {
            EXPECT_EQ(bench.IWW(e.i), e.iww) << e.i;
            EXPECT_FLOAT_EQ(bench.Y(e.i), e.y) << e.i;
            EXPECT_FLOAT_EQ(bench.VAR(e.i), e.var) << e.i;
        }
        EXPECT_FLOAT_EQ(bench.TXV(12), 5.0f + 11 * 0.1f);
        EXPECT_EQ(Next_Data_Line(), "NEXT");
    }
    // In turn: a heading without its end value, twelve points with only the ten of the first line
    // present, junk in a value, and a heading for 451 points. An empty optional equals neither
    // message, so a read that succeeds fails the check as well.
    for (const std::string& broken : {std::string("5.0 0.1\n"), std::string("5.0 0.1 6.1\n") + line1 + "\n",
                                      std::string("5.0 0.1 6.1\n 1   abc\n"), std::string("5 0.1 50\n")}) {
        Observed_Bench b(1, 50);
        const auto s = Read(b, 1, broken);
        EXPECT_TRUE(s == Intensity_Error || s == " Too many points") << broken;
    }
}

// Writes blocks of up to ten points, a line of intensities followed by a line of their deviations.
// Needs at least one point, because y.size() - 1 is unsigned, and an s as long as y. Intensities
// are rounded to whole numbers and deviations to one decimal, so callers pass values that survive
// this.
std::string Intensity_Sigma_File(const std::vector<double>& y, const std::vector<double>& s, double thmin,
                                 double step) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "  %.3f %.3f %.3f\n", thmin, step, thmin + step * double(y.size() - 1));
    std::string text = "! comment one\n   ! comment two, indented\n" + std::string(heading);
    for (std::size_t first = 0; first < y.size(); first += 10) {
        // The last block may be short: twelve points give a block of ten and one of two.
        const std::size_t last = std::min(y.size(), first + 10);
        text += Fields(std::vector<double>(y.begin() + long(first), y.begin() + long(last)), 8, 0, 10);
        text += Fields(std::vector<double>(s.begin() + long(first), s.begin() + long(last)), 8, 1, 10);
    }
    return text;
}

TEST(IntensitySigmaLines, HundredPointsInTenPairsOfLines) {
    Observed_Bench bench(1, 120);
    auto y = Ramp(100, 100.0, 2.0);
    auto s = Ramp(100, 10.0, 0.1);
    y[4] = 0.0;  // point 5 takes the intensity of point 4
    s[6] = 0.0;  // a deviation below 1e-5 becomes 1
    const auto stop = Read(bench, 4, Intensity_Sigma_File(y, s, 20.0, 0.02) + "AFTER\n");
    ASSERT_FALSE(stop) << *stop;
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 100);
    EXPECT_EQ(Next_Data_Line(), "AFTER");  // exactly ten pairs of lines were read
    EXPECT_FLOAT_EQ(bench.Y(5), bench.Y(4));
    EXPECT_FLOAT_EQ(bench.VAR(7), 1.0f);
    double ratio = 0.0;
    for (int i = 1; i <= 100; ++i) {
        // Repeats the reader's replacements in the expected values: point 5 counts with the 106 of
        // point 4, point 7 with a deviation of 1.
        const double yi = i == 5 ? y[3] : y[std::size_t(i - 1)];
        const double si = i == 7 ? 1.0 : s[std::size_t(i - 1)];
        EXPECT_NEAR(bench.VAR(i), si * si, 1e-3 * si * si) << i;
        EXPECT_FLOAT_EQ(bench.TXV(i), 20.0f + float(i - 1) * 0.02f) << i;
        ratio += si * si / yi;
    }
    // The ratio is the mean of VAR / Y over the points, taken after the replacements.
    EXPECT_NEAR(Observed_Bench::Pattern(1).Variance_Ratio, ratio / 100.0, 1e-4 * ratio / 100.0);
}

TEST(IntensitySigmaLines, FirstPointWithoutIntensityOrDeviation) {
    Observed_Bench bench(1, 50);
    auto y = Ramp(12, 100.0, 1.0);
    auto s = Ramp(12, 10.0, 1.0);
    // Point 1 has no earlier point to copy from, so its intensity becomes 1. Point 2 then copies
    // that 1 and not the 0 of the file, which depends on the points being handled in order.
    y[0] = 0.0;
    s[0] = 0.0;
    y[1] = 0.0;  // takes the bounded intensity of point 1
    const auto stop = Read(bench, 4, Intensity_Sigma_File(y, s, 5.0, 0.1));
    ASSERT_FALSE(stop) << *stop;
    EXPECT_FLOAT_EQ(bench.Y(1), 1.0f);
    EXPECT_FLOAT_EQ(bench.VAR(1), 1.0f);
    EXPECT_FLOAT_EQ(bench.Y(2), 1.0f);
    // The ratio divides by the intensity, so a zero left in Y would show up here.
    EXPECT_TRUE(std::isfinite(Observed_Bench::Pattern(1).Variance_Ratio));
    EXPECT_TRUE(Observed_Bench::All_Finite());
}

TEST(IntensitySigmaLines, BrokenFiles) {
    const auto y = Ramp(12, 100.0, 1.0), s = Ramp(12, 10.0, 1.0);
    const std::string good = Intensity_Sigma_File(y, s, 5.0, 0.1);
    // The last block is two lines of 17 characters. Cutting 30 removes the deviations and all but
    // four blanks of the intensities, so points 11 and 12 are lost.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() - 30)},
        {"no heading", "! only comments\n"},
        {"junk heading", "! c\nten point five\n"},
        {"junk value", "5 0.1 6.1\n     1.0     abc\n"},
        {"oversized", "5 0.01 6.1\n"},
        {"empty", ""},
    };
    for (const auto& [what, text] : cases) {
        Observed_Bench bench(1, 50);
        const auto stop = Read(bench, 4, text);
        ASSERT_TRUE(stop) << what;
        // The heading message is expected at position 1 because it starts with a blank like the
        // others.
        EXPECT_TRUE(*stop == Intensity_Error || *stop == " Too many points" ||
                    stop->find("Fatal error reading the heading") == 1)
            << what << ": " << *stop;
    }
}

// The end value is passed separately so that tests can put it half a step past the last point:
// 11.95 gives (11.95 - 10) / 0.1 + 1 = 20.5, cut to 20 points, and rounding cannot tip the count
// either way.
std::string Two_Block_File(double thmax, const std::vector<double>& y, const std::vector<double>& s) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "10.0 0.1 %.2f\n", thmax);
    return "Two-block scan of a test sample  TSAMP 12.5\nsecond title line\n" + std::string(heading) +
           Fields(y, 8, 0, 10) + Fields(s, 8, 2, 10);
}

TEST(TwoBlocks, TwentyPointsAtLeast) {
    const auto y = Ramp(20, 50.0, 5.0), s = Ramp(20, 7.0, 0.5);
    {
        Observed_Bench bench(1, 50);
        // The file is complete, yet 19 points are refused. NPTS already holds 19 afterwards, so
        // the refusal comes after the count is stored.
        EXPECT_EQ(Read(bench, 8, Two_Block_File(11.85, Ramp(19, 1, 1), Ramp(19, 1, 1))), Intensity_Error);
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 19);
    }
    Observed_Bench bench(1, 50);
    const auto stop = Read(bench, 8, Two_Block_File(11.95, y, s));
    ASSERT_FALSE(stop) << *stop;
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_EQ(p.NPTS, 20);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 12.5f);
    double ratio = 0.0;
    for (int i = 1; i <= 20; ++i) {
        const double si = s[std::size_t(i - 1)];
        EXPECT_FLOAT_EQ(bench.Y(i), float(y[std::size_t(i - 1)]));
        EXPECT_FLOAT_EQ(bench.VAR(i), float(si * si));
        EXPECT_EQ(bench.IWW(i), 1);
        ratio += si * si / y[std::size_t(i - 1)];
    }
    EXPECT_NEAR(p.Variance_Ratio, ratio / 20.0, 1e-5 * ratio);
    // The heading block against gfortran's lines (the file's first three lines are the
    // driver's reading line).
    const auto expected = report_test::Lines_Of(
        test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/observed_driver/instr8_listing.out"));
    // Must stop the test on a mismatch, since the range below skips three lines. Five lines remain
    // to be compared.
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(bench.Listing(), std::vector<std::string>(expected.begin() + 3, expected.end()));
}

TEST(TwoBlocks, EndOfFileInsideABlock) {
    const auto y = Ramp(25, 50.0, 5.0), s = Ramp(25, 7.0, 0.5);
    // Without the deviations after point 20: those points take VAR = Y.
    {
        Observed_Bench bench(1, 50);
        // The first twenty deviations fill exactly two lines, so the file ends between lines and
        // not inside one.
        const std::string text = Two_Block_File(12.45, y, std::vector<double>(s.begin(), s.begin() + 20));
        ASSERT_FALSE(Read(bench, 8, text));
        // The deviation of point 20 is 7 + 19 * 0.5 = 16.5, so its variance is 272.25. Point 21
        // has none and takes its intensity, 150.
        EXPECT_FLOAT_EQ(bench.VAR(20), float(s[19] * s[19]));
        EXPECT_FLOAT_EQ(bench.VAR(21), float(y[20]));
        EXPECT_FLOAT_EQ(bench.VAR(25), float(y[24]));
        EXPECT_TRUE(Observed_Bench::All_Finite());
    }
    // No deviations at all: counting statistics, at least 1.
    {
        Observed_Bench bench(1, 50);
        auto y0 = y;
        y0[3] = 0.0;
        ASSERT_FALSE(Read(bench, 8, Two_Block_File(12.45, y0, {})));
        EXPECT_FLOAT_EQ(bench.VAR(1), 50.0f);
        EXPECT_FLOAT_EQ(bench.VAR(4), 1.0f);
    }
    // Intensities cut short: refused.
    {
        Observed_Bench bench(1, 50);
        EXPECT_EQ(Read(bench, 8, Two_Block_File(12.45, std::vector<double>(y.begin(), y.begin() + 15), {})),
                  Intensity_Error);
    }
    // A junk deviation is an error, not an end.
    {
        Observed_Bench bench(1, 50);
        // The junk stands where the first deviation is due. Treating it like the end of the file
        // would quietly give VAR = Y.
        EXPECT_EQ(Read(bench, 8, Two_Block_File(12.45, y, {}) + "     abc\n"), Intensity_Error);
    }
    // More points than the column holds.
    {
        Observed_Bench bench(1, 50);
        EXPECT_EQ(Read(bench, 8, "t1\nt2\n10.0 0.1 20.0\n"), " Too many points");
    }
    // A title missing.
    {
        Observed_Bench bench(1, 50);
        EXPECT_EQ(Read(bench, 8, "only one line\n"), Intensity_Error);
    }
}

}  // namespace
