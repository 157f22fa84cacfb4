// The fixed-layout observed-pattern formats (INSTR 2, 3, 6 and 7) on files written with the
// formats' own edit descriptors by gfortran (data/observed/fixed_layout_files.f90), with the
// listing blocks gfortran writes for them, and broken copies of those files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Error_Stop;
using observed_test::First_Lines;
using observed_test::Fixture_Lines;
using observed_test::Fixture_Text;
using observed_test::Joined_Lines;
using observed_test::Observed_Bench;
using observed_test::Replace_Line;
using observed_test::Trimmed;

// Reads `text` as pattern 1 with the given INSTR; the stop text when the reader stopped.
std::optional<std::string> Read_Text(Observed_Bench& bench, int instr, const std::string& text) {
    // An empty result means that the reader finished, so ASSERT_FALSE around this call demands
    // success and ASSERT_TRUE a stop.
    return bench.Read_Pattern_Text(instr, text, Refinement_Setup::Read_Fixed_Layout_Pattern);
}

TEST(Fixed_Layout_Formats, Instr2_Reads_400_Points_From_40_Lines) {
    // One pattern with room for 450 points, more than the 400 in the file.
    Observed_Bench bench(1, 450);
    // Set in the tests that look at the parameter file afterwards.
    Refinement_Model::Job.Rpa = 1;
    ASSERT_FALSE(Read_Text(bench, 2, Fixture_Text("instr2.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 400);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.2f);
    // The end follows from start, step and count: 10 + 399 x 0.2 = 89.8.
    EXPECT_NEAR(p.Thmax, 89.8f, 1e-4);
    EXPECT_EQ(p.Numor, 5678);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 5678.0f);  // the run number stands for the temperature
    EXPECT_EQ(Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Bank_Number, 1);
    // The first and last points are left out because the reader replaces their intensities. For
    // the others the formula gives, at point 2, 100 + 14 + 2000 = 2114, with the variance equal to
    // the intensity.
    for (int i = 2; i <= 399; ++i) {
        ASSERT_FLOAT_EQ(bench.Y(i), float(100 + (7 * i) % 53 + 1000 * (i % 3))) << i;
        ASSERT_FLOAT_EQ(bench.VAR(i), bench.Y(i)) << i;
        ASSERT_NEAR(bench.TXV(i), 10.0f + 0.2f * float(i - 1), 1e-4) << i;
    }
    // Each end takes the intensity of its neighbour: point 1 is 2114 like point 2, where the
    // formula would give 1107.
    EXPECT_FLOAT_EQ(bench.Y(1), bench.Y(2));
    EXPECT_FLOAT_EQ(bench.Y(400), bench.Y(399));
    EXPECT_EQ(Trimmed(bench.Listing()), Fixture_Lines("instr2.out"));
    EXPECT_EQ(Trimmed(bench.Summary()), Fixture_Lines("instr2.sum"));
    EXPECT_EQ(bench.Parameter_File(), std::vector<std::string>{"DATT     5678   1     5678.00"});
}

// 94 points announced in nine lines: the pattern keeps the 90 points the lines give (the four
// others were intensity 1 with one counter, made-up points weighing on the fit), and the rows
// beyond them are left empty.
TEST(Fixed_Layout_Formats, Instr3_Rounds_The_Line_Count_And_Keeps_The_Points_The_Lines_Give) {
    Observed_Bench bench(1, 120);
    Refinement_Model::Job.Rpa = 1;
    // Filling the rows beforehand shows that the reader clears them: without this, the zeros
    // expected in rows 91 to 94 could simply be untouched memory.
    for (int i = 91; i <= 100; ++i) bench.Y(i) = 777.0f, bench.IWW(i) = 9, bench.VAR(i) = 5.0f;  // stale rows
    ASSERT_FALSE(Read_Text(bench, 3, Fixture_Text("instr3.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 90);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.1f);
    // The end is computed from the 90 points kept, 18.9, and not from the 94 announced.
    EXPECT_NEAR(p.Thmax, 10.0f + 89 * 0.1f, 1e-4);
    EXPECT_TRUE(report_test::Has(bench.Screen(), " => INSTR 3 file: its 9 data lines hold 90 of the 94 points announced; "
                                                 "the pattern keeps 90"));
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 4.2f);
    EXPECT_EQ(p.Numor, 4711);
    // The bank number stands after the data lines, so a wrong line count would show up here.
    EXPECT_EQ(Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Bank_Number, 3);
    for (int i = 1; i <= 90; ++i) {
        // The variance is the intensity divided by the number of counters: point 2 has 52 / 2 =
        // 26, and point 3, with its 0 taken as 1, has 53.
        const int counters = i % 3 == 0 ? 1 : i % 3;  // a count of 0 becomes 1
        ASSERT_EQ(bench.IWW(i), counters) << i;
        ASSERT_FLOAT_EQ(bench.Y(i), float(50 + i)) << i;
        ASSERT_FLOAT_EQ(bench.VAR(i), float(50 + i) / float(counters)) << i;
    }
    for (int i = 91; i <= 94; ++i) {
        EXPECT_FLOAT_EQ(bench.Y(i), 0.0f) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), 0.0f) << i;
        EXPECT_EQ(bench.IWW(i), 1) << i;
    }
    EXPECT_EQ(Trimmed(bench.Listing()), Fixture_Lines("instr3.out"));
    EXPECT_EQ(Trimmed(bench.Parameter_File()), Fixture_Lines("instr3.rpa"));
    EXPECT_EQ(bench.Summary(), std::vector<std::string>{" => Numor & Tsample:   4711    4.20"});
}

// Counterpart of the 94-point case: the number of ten-point lines is rounded to the nearest, so 94
// gives nine lines and 95 gives ten.
TEST(Fixed_Layout_Formats, Instr3_With_95_Points_Reads_Ten_Lines) {
    Observed_Bench bench(1, 120);
    std::string text = Fixture_Text("instr3.dat");
    text = Replace_Line(text, 4, "  95 points of the scan");
    auto lines = report_test::Lines_Of(text);
    // The extra line goes before the last one, because the bank line has to stay at the end. It
    // carries ten pairs, but only the first five, 141 to 145, fall within the 95 points.
    lines.insert(lines.end() - 1, " 1    141. 1    142. 1    143. 1    144. 1    145. 1    146. 1    147. 1    148. 1    149. 1    150.");
    text = Joined_Lines(lines);
    ASSERT_FALSE(Read_Text(bench, 3, text));
    EXPECT_EQ(bench.Pattern(1).NPTS, 95);
    EXPECT_FLOAT_EQ(bench.Y(91), 141.0f);
    EXPECT_FLOAT_EQ(bench.Y(95), 145.0f);
    EXPECT_EQ(Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Bank_Number, 3);
}

TEST(Fixed_Layout_Formats, Instr6_Stops_At_The_Marker_And_Drops_The_Last_Line_Counted) {
    Observed_Bench bench(1, 60);
    Refinement_Model::Job.Rpa = 1;
    ASSERT_FALSE(Read_Text(bench, 6, Fixture_Text("instr6.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 30);  // four lines before the marker, the last of them not part of the pattern
    EXPECT_FLOAT_EQ(p.Variance_Ratio, 2.0f);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 4.5f);
    EXPECT_NEAR(p.Thmax, 10.0f + 29 * 0.05f, 1e-4);
    for (int i = 1; i <= 30; ++i) {
        // As in INSTR 3, a counter number of 0 is read as 1. The variance also carries the monitor
        // ratio 2: point 3 has 203 x 2 / 3, about 135.33, and point 4 has 204 x 2 = 408.
        const int counters = i % 4 == 0 ? 1 : i % 4;
        ASSERT_EQ(bench.IWW(i), counters) << i;
        ASSERT_FLOAT_EQ(bench.VAR(i), float(200 + i) * 2.0f / float(counters)) << i;
        ASSERT_NEAR(bench.TXV(i), 10.0f + 0.05f * float(i - 1), 1e-4) << i;
    }
    EXPECT_EQ(Trimmed(bench.Listing()), Fixture_Lines("instr6.out"));
    EXPECT_EQ(bench.Parameter_File(), std::vector<std::string>{"DATT        0   0        4.50"});
}

// A second monitor of 0 is replaced by the first, 20000, which makes the ratio 1 and shows the
// same value twice in the listing.
TEST(Fixed_Layout_Formats, Instr6_Without_A_Second_Monitor_Uses_The_First) {
    Observed_Bench bench(1, 60);
    ASSERT_FALSE(Read_Text(bench, 6, Replace_Line(Fixture_Text("instr6.dat"), 3, "  20000.      0.")));
    EXPECT_FLOAT_EQ(bench.Pattern(1).Variance_Ratio, 1.0f);
    EXPECT_TRUE(report_test::Has(bench.Listing(), "   -> Monitors:   20000.  20000."));
}

TEST(Fixed_Layout_Formats, Instr7_Reads_Triplets_With_Their_Own_Abscissae) {
    Observed_Bench bench(1, 20);
    ASSERT_FALSE(Read_Text(bench, 7, Fixture_Text("instr7.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 12);
    // With a position in each triplet the pattern is not marked as having a constant step,
    // although the positions in this file happen to be evenly spaced.
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 300.0f);
    EXPECT_FLOAT_EQ(p.Thmin, 20.0f);
    EXPECT_NEAR(p.Step, 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(p.Thmax, 21.1f);
    // Collects variance over intensity point by point, starting with 50 / 510; the pattern's ratio
    // is the mean of the twelve quotients, not the quotient of the sums.
    double r = 0.0;
    for (int i = 1; i <= 12; ++i) {
        EXPECT_FLOAT_EQ(bench.TXV(i), 20.0f + 0.1f * float(i - 1)) << i;
        EXPECT_FLOAT_EQ(bench.Y(i), 500.0f + 10.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), 50.0f) << i;  // half the square of the standard deviation 10
        r += 50.0 / (500.0 + 10.0 * i);
    }
    EXPECT_NEAR(p.Variance_Ratio, r / 12.0, 1e-6);
}

// One damaged file: max_point is the room given to the reader and stop the exact text it must stop
// with.
struct Broken_Case {
    const char* name;
    int instr;
    std::string text;
    int max_point;
    const char* stop;
};

// Removes the lines from first up to but not including last, counted from 0. Both must lie within
// the text, since the iterators are not checked.
std::string Lines_Without(const std::string& text, std::size_t first, std::size_t last) {
    auto lines = report_test::Lines_Of(text);
    lines.erase(lines.begin() + long(first), lines.begin() + long(last));
    return Joined_Lines(lines);
}

TEST(Fixed_Layout_Formats, Broken_Files_Stop_With_The_Formats_Messages) {
    const std::string i2 = Fixture_Text("instr2.dat"), i3 = Fixture_Text("instr3.dat"), i6 = Fixture_Text("instr6.dat"),
                      i7 = Fixture_Text("instr7.dat");
    // The rows on MaxPOINT give one place too few: 399 for 400 points, 29 for 30, 11 for 12. For
    // INSTR 3 the limit applies to the announced 94, so 93 stops the reader even though only 90
    // points would be kept.
    const std::vector<Broken_Case> cases = {
        {"2 empty", 2, "", 450, Error_Stop},
        {"2 truncated", 2, First_Lines(i2, 20), 450, Error_Stop},
        {"2 junk data line", 2, Replace_Line(i2, 9, "  abc  def"), 450, Error_Stop},
        {"2 junk run number", 2, Replace_Line(i2, 2, " run 5678"), 450, Error_Stop},
        {"2 more than MaxPOINT", 2, i2, 399, " Too many points"},
        {"3 empty", 3, "", 120, Error_Stop},
        {"3 truncated pairs", 3, First_Lines(i3, 9), 120, Error_Stop},
        {"3 no bank line", 3, First_Lines(i3, 14), 120, Error_Stop},
        {"3 junk scan line", 3, Replace_Line(i3, 3, " scan line"), 120, Error_Stop},
        {"3 no points", 3, Replace_Line(i3, 4, "   0 points of the scan"), 120, Error_Stop},
        {"3 more than MaxPOINT", 3, i3, 93, " Too many points"},
        {"6 empty", 6, "", 60, Error_Stop},
        {"6 no marker, too few lines", 6, First_Lines(i6, 8), 60, Error_Stop},
        {"6 junk pair line", 6, Replace_Line(i6, 5, " junk"), 60, Error_Stop},
        {"6 zero step", 6, Replace_Line(i6, 1, "                   0.000"), 60, Error_Stop},
        {"6 marker on the first line", 6, Lines_Without(i6, 4, 8), 60, Error_Stop},
        {"6 more than MaxPOINT", 6, i6, 29, " Too many points"},
        {"7 empty", 7, "", 20, Error_Stop},
        {"7 junk heading", 7, "twelve points\n", 20, Error_Stop},
        {"7 triplets end early", 7, First_Lines(i7, 2), 20, Error_Stop},
        // 14 announced, the last line holds 2 triplets of the 4 still wanted: no points at 0
        {"7 count above the triplets of the last line", 7,
         Replace_Line(i7, 0, "   14  300.                                                     Triplet test pattern"), 20,
         Error_Stop},
        {"7 infinite intensity", 7, Replace_Line(i7, 1, "  20.00 Infinity  10.0"), 20, Error_Stop},
        {"7 more than MaxPOINT", 7, i7, 11, " Too many points"},
    };
    for (const auto& c : cases) {
        // A new bench for each row keeps points stored before one stop out of the next case.
        Observed_Bench bench(1, c.max_point, std::string("broken_fixed_") + std::to_string(c.instr));
        const auto stop = Read_Text(bench, c.instr, c.text);
        // Must be an ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(*stop, c.stop) << c.name;
        // Even after a stop the stored values have to be finite, which matters most for the row
        // with an infinite intensity.
        EXPECT_TRUE(bench.All_Finite()) << c.name;
    }
}

TEST(Fixed_Layout_Formats, Too_Many_Points_Names_MaxPOINT_And_The_File) {
    Observed_Bench bench(1, 93);
    ASSERT_TRUE(Read_Text(bench, 3, Fixture_Text("instr3.dat")));
    const auto listing = bench.Listing();
    bool named = false;
    // Count and file name must stand in the same line of the listing, so two separate lines
    // holding one each would not do.
    for (const auto& l : listing) named = named || (l.find("94 points were input from") != std::string::npos &&
                                                    l.find("pattern.dat") != std::string::npos);
    EXPECT_TRUE(report_test::Has(listing, " => Program can handle   93 points, ")) << listing.size();
    EXPECT_TRUE(named);
}

}  // namespace
