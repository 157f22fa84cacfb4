// The X, Y, sigma observed-pattern format (INSTR 10) on files written from the format's
// published layout (scripts/refinement/xysigma_pattern_files.py), the resampled pattern checked
// against scipy's natural cubic spline, and broken copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Fixture_Text;
using observed_test::Observed_Bench;
using observed_test::Trimmed;

std::optional<std::string> Read_Text(Observed_Bench& bench, const std::string& text) {
    return bench.Read_Pattern_Text(10, text, Refinement_Setup::Read_Xy_Sigma_Pattern);
}

// The expected file: a comment, one line of pattern values, then one line per point.
struct Expected {
    int npts = 0;
    double thmin = 0, thmax = 0, step = 0, ratio = 0, tsample = 0;
    std::vector<double> x, y, var;
};

Expected Read_Expected(const std::string& name) {
    std::istringstream in(Fixture_Text(name));
    Expected e;
    std::string comment;
    std::getline(in, comment);
    in >> e.npts >> e.thmin >> e.thmax >> e.step >> e.ratio >> e.tsample;
    for (double a, b, c; in >> a >> b >> c;) e.x.push_back(a), e.y.push_back(b), e.var.push_back(c);
    return e;
}

const char* const Data_Heading = "XYDATA test\nINTER 1.0 1.0 1 0.02\n!\n!\n!\n!\n";

TEST(Xy_Sigma_Format, Without_Heading_Comment_Lines_And_Own_Abscissae) {
    Observed_Bench bench(1, 50);
    ASSERT_FALSE(Read_Text(bench, Fixture_Text("xysigma_plain.dat")));
    const Expected e = Read_Expected("xysigma_plain.expected");
    const auto& p = bench.Pattern(1);
    ASSERT_EQ(p.NPTS, e.npts);  // the 0 0 0 line is dropped, the comment line passed over
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, float(e.tsample));
    EXPECT_FLOAT_EQ(p.Thmin, float(e.thmin));
    EXPECT_FLOAT_EQ(p.Thmax, float(e.thmax));
    EXPECT_NEAR(p.Step, e.step, 1e-6);
    EXPECT_NEAR(p.Variance_Ratio, e.ratio, 1e-5);
    for (int i = 1; i <= e.npts; ++i) {
        EXPECT_FLOAT_EQ(bench.TXV(i), float(e.x[std::size_t(i - 1)])) << i;
        EXPECT_FLOAT_EQ(bench.Y(i), float(e.y[std::size_t(i - 1)])) << i;
        EXPECT_NEAR(bench.VAR(i), e.var[std::size_t(i - 1)], 1e-3) << i;
    }
    const auto listing = Trimmed(bench.Listing());
    ASSERT_GE(listing.size(), 8u);
    EXPECT_EQ(listing[0], " -> No recognizable heading in input data file X,Y,sigma");
    EXPECT_EQ(listing[1], "    Lines before the first line of three numbers are COMMENTS (except for TSAMP keyword)");
    EXPECT_EQ(listing[2], " -> COMMENT: Powder pattern of a test sample, written as X Y sigma");
    EXPECT_EQ(listing[7], " -> COMMENT: End of comments");
    EXPECT_TRUE(report_test::Has(listing, " => X,Y,sigma file: 6 heading lines skipped, 30 points read"));
}

// Files as numpy.savetxt writes them (scripts/refinement/xysigma_pattern_files.py): without
// any heading, or with its "#" lines, no point is lost; the count of heading lines skipped and
// of points read is on the screen and in the listing. A file whose heading is one or two lines
// keeps its points too.
TEST(Xy_Sigma_Format, Headingless_And_Short_Heading_Files_Keep_Every_Point) {
    const Expected e = Read_Expected("xysigma_savetxt.expected");
    const std::string bare = Fixture_Text("xysigma_savetxt_bare.xye");
    struct Case {
        const char* name;
        std::string text;
        int heading;
        float tsample;
    };
    const std::vector<Case> cases = {
        {"no heading", bare, 0, 0.0f},
        {"savetxt heading", Fixture_Text("xysigma_savetxt_heading.xye"), 3, 150.0f},
        {"one title line", "Sample X measured at 2 K\n" + bare, 1, 0.0f},
        {"title with numbers", "run 12 of 40\n! 2theta  y  e\n" + bare, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Observed_Bench bench(1, 50, "xy_headingless");
        ASSERT_FALSE(Read_Text(bench, c.text));
        const auto& p = bench.Pattern(1);
        ASSERT_EQ(p.NPTS, e.npts);
        EXPECT_FLOAT_EQ(p.Thmin, float(e.thmin));
        EXPECT_FLOAT_EQ(p.Thmax, float(e.thmax));
        EXPECT_NEAR(p.Step, e.step, 1e-6);
        EXPECT_FLOAT_EQ(p.Sample_Temperature, c.tsample);
        for (int i = 1; i <= e.npts; ++i) {
            EXPECT_FLOAT_EQ(bench.TXV(i), float(e.x[std::size_t(i - 1)])) << i;
            EXPECT_FLOAT_EQ(bench.Y(i), float(e.y[std::size_t(i - 1)])) << i;
        }
        const std::string count = " => X,Y,sigma file: " + std::to_string(c.heading) + " heading lines skipped, " +
                                  std::to_string(e.npts) + " points read";
        EXPECT_TRUE(report_test::Has(Trimmed(bench.Listing()), count));
        EXPECT_TRUE(report_test::Has(bench.Screen(), count));
    }
}

// An XYDATA file takes exactly six heading lines; when the last of them read as points that go
// on with the data's abscissae (a heading written with four lines swallows two points), the
// screen and the listing say how many.
TEST(Xy_Sigma_Format, Short_Xydata_Heading_Is_Reported) {
    const std::string points = "10.00 100 10\n10.02 110 10\n10.04 120 10\n10.06 130 10\n10.08 140 10\n";
    struct Case {
        const char* name;
        std::string text;
        int npts;
        int swallowed;
    };
    const std::vector<Case> cases = {
        {"six lines", "XYDATA\nTITLE t\nCOND x\nFILE f\n!\n!\n" + points, 5, 0},
        {"four lines", "XYDATA\nTITLE t\nCOND x\nFILE f\n" + points, 3, 2},
        {"five lines", "XYDATA\nTITLE t\nCOND x\nFILE f\nTEMP 10\n" + points, 4, 1},
        {"numbers that do not go on", "XYDATA\nTITLE t\nCOND x\nFILE f\n1 2 3\n5.5 1 1\n" + points, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Observed_Bench bench(1, 50, "xy_short_xydata");
        ASSERT_FALSE(Read_Text(bench, c.text));
        EXPECT_EQ(bench.Pattern(1).NPTS, c.npts);
        const std::string warning = " => WARNING: " + std::to_string(c.swallowed) + " line" +
                                    (c.swallowed > 1 ? "s" : "") +
                                    " of the XYDATA heading read as data points continuing the abscissae of the data;"
                                    " taken as heading (an XYDATA heading has six lines)";
        const auto listing = Trimmed(bench.Listing());
        EXPECT_EQ(report_test::Has(listing, warning), c.swallowed > 0);
        EXPECT_EQ(report_test::Has(bench.Screen(), warning), c.swallowed > 0);
        bool any = false;
        for (const auto& l : listing) any = any || l.find("of the XYDATA heading read as data points") != std::string::npos;
        EXPECT_EQ(any, c.swallowed > 0);
    }
}

// A first data line of many numbers (a file of another layout, ten intensities a line) gets a
// warning naming the code; a line of x, y, sigma and a calculated intensity gets none.
TEST(Xy_Sigma_Format, First_Data_Line_Of_Another_Layout_Is_Warned) {
    const std::string warning = "the first data line of the X,Y,sigma file holds";
    for (const auto& [text, numbers] : std::vector<std::pair<std::string, int>>{
             {"! ten intensities a line\n100 110 120 130 140 150 160 170 180 190\n200 1 2 3 4 5 6 7 8 9\n", 10},
             {"10.0 100 10 98\n10.1 110 10 99\n", 0}}) {
        Observed_Bench bench(1, 50, "xy_layout");
        ASSERT_FALSE(Read_Text(bench, text));
        const std::string expected = " => WARNING: the first data line of the X,Y,sigma file holds " +
                                     std::to_string(numbers) +
                                     " numbers, while INSTR = 10 reads x, y, sigma: check the data-format code";
        bool any = false;
        for (const auto& l : bench.Screen()) any = any || l.find(warning) != std::string::npos;
        EXPECT_EQ(any, numbers > 0) << text;
        if (numbers > 0) {
            EXPECT_TRUE(report_test::Has(bench.Screen(), expected));
            EXPECT_TRUE(report_test::Has(Trimmed(bench.Listing()), expected));
        }
    }
}

TEST(Xy_Sigma_Format, Inter_Multipliers_And_Temp_Line) {
    Observed_Bench bench(1, 50);
    Refinement_Model::Job.Rpa = 1;
    ASSERT_FALSE(Read_Text(bench, Fixture_Text("xysigma_scaled.dat")));
    const Expected e = Read_Expected("xysigma_scaled.expected");
    const auto& p = bench.Pattern(1);
    ASSERT_EQ(p.NPTS, e.npts);
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 77.0f);
    EXPECT_EQ(p.Numor, 1);
    EXPECT_EQ(Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Bank_Number, 1);
    EXPECT_NEAR(p.Step, e.step, 1e-5);
    EXPECT_NEAR(p.Variance_Ratio, e.ratio, 1e-5);
    for (int i = 1; i <= e.npts; ++i) {
        EXPECT_FLOAT_EQ(bench.TXV(i), float(e.x[std::size_t(i - 1)])) << i;
        EXPECT_FLOAT_EQ(bench.Y(i), float(e.y[std::size_t(i - 1)])) << i;
        EXPECT_NEAR(bench.VAR(i), e.var[std::size_t(i - 1)], 1e-5 * e.var[std::size_t(i - 1)]) << i;
    }
    const auto listing = Trimmed(bench.Listing());
    const std::vector<std::string> head(listing.begin(), listing.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{" => Heading of input data file X,Y,sigma", "",
                                              " -> INTER  2.0  3.0  0  0.0",
                                              " -> Input X-values multiplied internally by       2.0000",
                                              " -> Input Y & Sigma-values multiplied internally by       3.0000",
                                              " -> TEMP   77.0"}));
    EXPECT_EQ(bench.Parameter_File(), std::vector<std::string>{"DATT        1   1       77.00"});
}

TEST(Xy_Sigma_Format, Resampling_Follows_The_Natural_Cubic_Spline) {
    Observed_Bench bench(1, 150);
    ASSERT_FALSE(Read_Text(bench, Fixture_Text("xysigma_resampled.dat")));
    const Expected e = Read_Expected("xysigma_resampled.expected");
    const auto& p = bench.Pattern(1);
    ASSERT_EQ(p.NPTS, e.npts);
    EXPECT_EQ(p.Constant_Step, 1);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    EXPECT_FLOAT_EQ(p.Thmin, float(e.thmin));
    EXPECT_NEAR(p.Thmax, e.thmax, 1e-4);
    EXPECT_NEAR(p.Variance_Ratio, e.ratio, 1e-5);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 300.0f);
    for (int i = 1; i <= e.npts; ++i) {
        const std::size_t k = std::size_t(i - 1);
        EXPECT_NEAR(bench.TXV(i), e.x[k], 1e-4) << i;
        EXPECT_NEAR(bench.Y(i), e.y[k], 2e-4 * e.y[k] + 0.02) << i;
        EXPECT_NEAR(bench.VAR(i), e.var[k], 2e-4 * e.var[k] + 0.02) << i;
        EXPECT_GE(bench.Y(i), 1.0f);
    }
    EXPECT_TRUE(report_test::Has(Trimmed(bench.Listing()), " -> Internal interpolation for constant STEP =  0.02000"));
}

TEST(Xy_Sigma_Format, Resampled_Point_Count_From_The_Range) {
    struct Case {
        const char* last;
        int npts;
    };
    for (const Case c : {Case{"10.10", 6}, Case{"10.09", 5}}) {
        Observed_Bench bench(1, 50, "resampled_count");
        const std::string text = std::string(Data_Heading) + "10.00 100 10\n10.03 200 10\n10.05 150 10\n" + c.last +
                                 " 120 10\n";
        ASSERT_FALSE(Read_Text(bench, text)) << c.last;
        EXPECT_EQ(bench.Pattern(1).NPTS, c.npts) << c.last;
        EXPECT_NEAR(bench.TXV(c.npts), 10.0f + 0.02f * float(c.npts - 1), 1e-5);
        for (int i = 1; i <= c.npts; ++i) EXPECT_GE(bench.Y(i), 1.0f);
    }
}

TEST(Xy_Sigma_Format, Point_Rules) {
    // Multipliers not above 0 become 1; zero sigmas everywhere make VAR = Y and the ratio 1.
    Observed_Bench bench(1, 50);
    const std::string text = "XYDATA\nINTER -1.0 0.0 0 0.0\n!\n!\n!\n!\n20.0 100 0\n20.1 200 0\n20.2 300 0\n";
    ASSERT_FALSE(Read_Text(bench, text));
    EXPECT_EQ(bench.Pattern(1).NPTS, 3);
    EXPECT_FLOAT_EQ(bench.TXV(2), 20.1f);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(bench.VAR(i), bench.Y(i));
    EXPECT_FLOAT_EQ(bench.Y(3), 300.0f);
    EXPECT_FLOAT_EQ(bench.Pattern(1).Variance_Ratio, 1.0f);
    const auto listing = Trimmed(bench.Listing());
    EXPECT_TRUE(report_test::Has(listing, " -> Input X-values multiplied internally by       1.0000"));
    EXPECT_TRUE(report_test::Has(listing, " -> Input Y & Sigma-values multiplied internally by       1.0000"));
}

// A file whose σ column is ragged (a few lines end after the intensity, one gives σ 0): those
// points are weighted by counting statistics, σ² = max(y, 1), and the screen says how many lines
// and which first; with σ 1 instead, four lines of counts near 1000 would outweigh the rest.
TEST(Xy_Sigma_Format, Lines_Without_Sigma_Get_Counting_Statistics_And_Are_Reported) {
    Observed_Bench bench(1, 50);
    const std::string text = "# 2theta counts sigma\n"
                             "10.00 100 10.0\n"
                             "10.05 400\n"
                             "10.10 225 15.0\n"
                             "10.15 900\n"
                             "10.20 0.5 0\n"
                             "10.25 1600 40.0\n";
    ASSERT_FALSE(Read_Text(bench, text));
    ASSERT_EQ(bench.Pattern(1).NPTS, 6);
    const float expected_var[] = {100, 400, 225, 900, 1, 1600};
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(bench.VAR(i), expected_var[i - 1]) << i;
    EXPECT_NEAR(bench.Pattern(1).Variance_Ratio, (5.0 + 1.0 / 0.5) / 6.0, 1e-5);
    const auto listing = Trimmed(bench.Listing());
    EXPECT_TRUE(report_test::Has(listing, " => WARNING: 3 lines of the X,Y,sigma file give no sigma (or sigma 0), the "
                                          "first at line 3: sigma = sqrt(max(y,1)) taken for them"))
        << ::testing::PrintToString(listing);
}

TEST(Xy_Sigma_Format, Resolution_Range_Drops_Points_Outside_It) {
    struct Case {
        float min, max;
        int npts;
        float first;
    };
    const std::string text = std::string("XYDATA\n!\n!\n!\n!\n!\n") +
                             "0.8 10 1\n10.0 10 1\n20.0 10 1\n50.0 10 1\n100.0 10 1\n110.0 10 1\n";
    for (const Case c : {Case{20.0f, 100.0f, 3, 20.0f}, Case{0.5f, 100.0f, 5, 0.8f}}) {
        Observed_Bench bench(1, 50, "resolution_range");
        bench.Pattern(1).Range_Min = c.min;
        bench.Pattern(1).Range_Max = c.max;
        ASSERT_FALSE(Read_Text(bench, text));
        EXPECT_EQ(bench.Pattern(1).NPTS, c.npts) << c.min;
        EXPECT_FLOAT_EQ(bench.Pattern(1).Thmin, c.first) << c.min;
        EXPECT_FLOAT_EQ(bench.Pattern(1).Thmax, 100.0f) << c.min;
    }
}

TEST(Xy_Sigma_Format, A_Malformed_Data_Line_Names_Its_Line) {
    Observed_Bench bench(1, 50);
    const std::string text = "XYDATA\n!\n!\n!\n!\n!\n20.0 10 1\n# comment\n20.1 1O 1\n";
    const auto stop = Read_Text(bench, text);
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Program interrupted");
    const auto& screen = bench.Screen();
    ASSERT_GE(screen.size(), 3u);
    bool named = false;
    for (const auto& l : screen) named = named || l.find("Please check your input file at line:      9") != std::string::npos;
    EXPECT_TRUE(named) << screen.front();
    bool first = false;
    for (const auto& l : screen) first = first || l.find("Error reading a profile DATA file:") != std::string::npos;
    EXPECT_TRUE(first);
}

// Data lines of every form read to the values that FindFMT's layout and the formatted read give
// each line on its own (to the bit), whether the line is of the common form (plain numbers
// between blanks) or not (tabs, a sign that starts the next value, a d exponent); comment and
// blank lines between them are passed over and counted, so that a bad line after them is named
// by its line in the file.
TEST(Xy_Sigma_Format, Every_Line_Form_Reads_As_The_Layout_FindFMT_Builds) {
    const std::vector<std::string> lines = {
        "  10.0   100.5  10.02",                      // common form
        "10.1\t200 14.1",                            // a tab
        "+10.2 3.0e2 1.5E1",                          // signs and exponents
        "10.3 2.5d2 1.6",                             // a d exponent
        "10.4 123456789.123456789 0.1234567891234",   // more digits than a real holds
        "10.5+300 17",                                // a sign that starts the next value
        "10.6 .5 5.",                                 // no digit before or after the point
        "10.7 400 20 and words after the values",     // the rest of the line ignored
        "10.8 16777217 7.0e+0",                       // a tie of the real's rounding
    };
    std::string text = "x y sigma\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i] + "\n";
        if (i % 3 == 1) text += "! a comment\n\n   \n";
    }
    Observed_Bench bench(1, 50);
    ASSERT_FALSE(Read_Text(bench, text));
    ASSERT_EQ(bench.Pattern(1).NPTS, int(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i], layout;
        LTMD_Text_Utilities::FindFMT(0, line, "fff", layout, 132);
        ASSERT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0) << lines[i];
        float x = 0.0f, y = 0.0f, s = 0.0f;
        ASSERT_TRUE(runtime::Read(line, layout, x, y, s).ok()) << lines[i];
        const int point = int(i) + 1;
        EXPECT_EQ(bench.TXV(point), x) << lines[i];
        EXPECT_EQ(bench.Y(point), y) << lines[i];
        EXPECT_EQ(bench.VAR(point), s * s) << lines[i];
    }

    // The same lines and a bad one after them: the message names its line of the file.
    Observed_Bench broken(1, 50, "bad_last_line");
    const std::string bad = text + "\n11.0 1O 1\n";
    const int bad_line = int(std::count(bad.begin(), bad.end(), '\n'));
    const auto stop = Read_Text(broken, bad);
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Program interrupted");
    const std::string named = "Please check your input file at line: " + runtime::Format("(i6)", bad_line);
    bool found = false;
    for (const auto& l : broken.Screen()) found = found || l.find(named) != std::string::npos;
    EXPECT_TRUE(found) << named;
}

TEST(Xy_Sigma_Format, Broken_Files) {
    struct Case {
        const char* name;
        std::string text;
        int max_point;
        const char* stop;
    };
    std::string many = "x\nx\nx\nx\nx\nx\n";
    for (int i = 0; i < 60; ++i) many += std::to_string(10.0 + 0.1 * i) + " 100 10\n";
    const std::string resampled = Fixture_Text("xysigma_resampled.dat");
    const std::vector<Case> cases = {
        {"empty", "", 50, " Fatal error reading the heading of {file}: end of file"},
        {"heading cut short", "XYDATA\n!\n!\n", 50, " Fatal error reading the heading of {file}: end of file"},
        {"comments only", "a\nb\nc\nd\ne\nf\n", 50, " Error on Intensity file, check your instr parameter!"},
        {"no line of three numbers", "a\n10.0 abc 1\n", 50, " Error on Intensity file, check your instr parameter!"},
        {"junk data", "a\nb\n10 1 1\n10.0 abc 1\n", 50, " Program interrupted"},
        {"junk INTER line", "XYDATA\nINTER x y 1 0.02\n!\n!\n!\n10 1 1\n", 50, " Program interrupted"},
        {"junk TEMP line", "XYDATA\nTEMP hot\n!\n!\n!\n10 1 1\n", 50,
         " Fatal error reading the TEMP line of {file}: bad REAL value for item 1 in list input: 'hot'"},
        {"more than MaxPOINT", many, 50, " Too many points"},
        {"resampled beyond MaxPOINT", resampled, 100, " Too many points"},
        {"interpolation step 0", "XYDATA\nINTER 1 1 1 0.0\n!\n!\n!\n10 1 1\n10.1 2 1\n", 50,
         " Error on Intensity file, check your instr parameter!"},
        {"repeated abscissa", std::string(Data_Heading) + "10.0 1 1\n10.1 2 1\n10.1 3 1\n10.2 4 1\n", 50,
         " Error on Intensity file, check your instr parameter!"},
        {"decreasing abscissae", std::string(Data_Heading) + "10.2 1 1\n10.1 2 1\n10.0 3 1\n", 50,
         " Error on Intensity file, check your instr parameter!"},
    };
    for (const auto& c : cases) {
        Observed_Bench bench(1, c.max_point, "broken_xy");
        const auto stop = Read_Text(bench, c.text);
        ASSERT_TRUE(stop) << c.name;
        std::string expected = c.stop;
        if (const auto k = expected.find("{file}"); k != std::string::npos)
            expected.replace(k, 6, (bench.Directory() / "pattern.dat").string());
        EXPECT_EQ(*stop, expected) << c.name;
        EXPECT_TRUE(bench.All_Finite()) << c.name;
    }
}

TEST(Xy_Sigma_Format, One_Point_Has_No_Step) {
    Observed_Bench bench(1, 50);
    ASSERT_FALSE(Read_Text(bench, "a\nb\nc\nd\ne\nf\n10.0 100 10\n"));
    EXPECT_EQ(bench.Pattern(1).NPTS, 1);
    EXPECT_FLOAT_EQ(bench.Pattern(1).Step, 0.0f);
    EXPECT_TRUE(bench.All_Finite());
}

}  // namespace
