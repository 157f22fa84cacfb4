// The dated multi-block observed-pattern format (INSTR -4) on files gfortran wrote with the
// format's layouts (data/observed/fixed_layout_files.f90), whose expected intensities and
// variances that program computed in double precision from the dead-time, background and
// monitor correction; and broken copies.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Error_Stop;
using observed_test::First_Lines;
using observed_test::Fixture_Text;
using observed_test::Observed_Bench;
using observed_test::Replace_Line;

// The optional is empty when the read succeeds and holds the stop text when it fails.
std::optional<std::string> Read_Text(Observed_Bench& bench, const std::string& text) {
    return bench.Read_Pattern_Text(-4, text, Refinement_Setup::Read_Dated_Multiblock_Pattern);
}

struct Expected_Point {
    double x, intensity, variance;
};

// The first line is a comment and is dropped; k, the point number, is read only to step over it.
// Reading ends at the first row that does not parse, so a damaged file gives a short list, which
// the point count in Expect_Points then reports.
std::vector<Expected_Point> Read_Expected(const std::string& name) {
    std::istringstream in(Fixture_Text(name));
    std::string comment;
    std::getline(in, comment);
    std::vector<Expected_Point> points;
    int k = 0;
    for (Expected_Point p{}; in >> k >> p.x >> p.intensity >> p.variance;) points.push_back(p);
    return points;
}

// The count is asserted first because the loop indexes the bench by the expected rows; a mismatch
// leaves this helper, not the calling test. Variance_Ratio must equal the plain mean of variance
// over intensity, so expected intensities have to be nonzero.
void Expect_Points(Observed_Bench& bench, const std::vector<Expected_Point>& e) {
    const auto& p = bench.Pattern(1);
    ASSERT_EQ(p.NPTS, int(e.size()));
    double r = 0.0;
    for (std::size_t k = 0; k < e.size(); ++k) {
        const int i = int(k) + 1;
        EXPECT_NEAR(bench.TXV(i), e[k].x, 1e-4) << i;
        EXPECT_NEAR(bench.Y(i), e[k].intensity, 2e-5 * std::fabs(e[k].intensity)) << i;
        // The absolute 1e-12 keeps some tolerance at a point of zero variance.
        EXPECT_NEAR(bench.VAR(i), e[k].variance, 2e-5 * e[k].variance + 1e-12) << i;
        r += e[k].variance / e[k].intensity;
    }
    EXPECT_NEAR(p.Variance_Ratio, r / double(e.size()), 1e-5 * std::fabs(r / double(e.size())));
}

// Steps of 0.1 from 10.0 to 11.0 make 11 points: the first block gives the six from 10.0 to 10.5,
// and the second, starting again at 10.5, adds five.
TEST(Dated_Multiblock_Format, Oct85_Two_Blocks_The_Second_Adds_One_Point_Fewer) {
    Observed_Bench bench(1, 40);
    Refinement_Model::Job.Rpa = 1;
    ASSERT_FALSE(Read_Text(bench, Fixture_Text("instr_m4_oct85.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(p.Thmax, 11.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.1f);
    EXPECT_EQ(p.Constant_Step, 1);
    Expect_Points(bench, Read_Expected("instr_m4_oct85.expected"));
    // The lines of the read that serves nothing (counts 99999) never reach a row.
    for (int i = 1; i <= 40; ++i) EXPECT_LT(bench.Y(i), 1000.0f) << i;
    const auto listing = bench.Listing();
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing[0], report_test::Lines_Of(Fixture_Text("instr_m4.out")).at(0));  // (A56), as gfortran writes it
    EXPECT_EQ(bench.Parameter_File(), std::vector<std::string>{"DATT        0   0        0.00"});
}

TEST(Dated_Multiblock_Format, Aug86_Takes_The_Monitor_First) {
    Observed_Bench bench(1, 40);
    ASSERT_FALSE(Read_Text(bench, Fixture_Text("instr_m4_aug86.dat")));
    Expect_Points(bench, Read_Expected("instr_m4_aug86.expected"));
    EXPECT_FLOAT_EQ(bench.Y(3), 1.0f);  // no counts: an intensity below 0.01 becomes 1
    EXPECT_FLOAT_EQ(bench.Pattern(1).Thmax, 20.8f);
}

TEST(Dated_Multiblock_Format, One_Point_Of_The_Worked_Example) {
    // C = 1000, t = 10, M = 10100, m0 = 100, M0 = 10000, b = 0.
    Observed_Bench bench(1, 10);
    // Start and end are both 10, so the block has one point; its line holds the counts and the
    // monitor after 24 blanks.
    const std::string text = "OCT85one point\n       1  10000.        0.\n" + std::string("     10.      1.     10.     10.    100.      0.\n") +
                             std::string(24, ' ') + "  1000.   10100.\n";
    ASSERT_FALSE(Read_Text(bench, text));
    // The rate is 1000 / 10 = 100 and the dead-time factor 1 - 0.00024621 = 0.99975379. The net
    // monitor 10100 - 100 equals the reference 10000 and cancels, so f = 9.9975; the intensity is
    // 1000 / f and the variance 1000 / f^2.
    const double rate = 100.0, dead = 1.0 - 2.4621e-6 * rate, f = dead * 10.0 * 10000.0 / 10000.0;
    EXPECT_EQ(bench.Pattern(1).NPTS, 1);
    EXPECT_NEAR(bench.Y(1), 10000.0 * (rate / dead) / 10000.0, 1e-3);  // about 100.02
    EXPECT_NEAR(bench.VAR(1), 1000.0 / (f * f), 1e-4);                 // about 10.005
}

TEST(Dated_Multiblock_Format, Broken_Files) {
    struct Case {
        const char* name;
        std::string text;
        int max_point;
        const char* stop;
        std::string screen = {};  // a line the screen must show, when given
    };
    const std::string oct = Fixture_Text("instr_m4_oct85.dat");
    const std::vector<Case> cases = {
        {"empty", "", 40, Error_Stop},
        {"no block count", First_Lines(oct, 1), 40, Error_Stop},
        {"no blocks", Replace_Line(oct, 1, "       0  10000.        0."), 40, Error_Stop},
        {"junk block line", Replace_Line(oct, 2, "   block one"), 40, Error_Stop},
        {"zero step", Replace_Line(oct, 2, "     10.      0.    10.5     10.    100.      2."), 40, Error_Stop},
        {"points end early", First_Lines(oct, 6), 40, Error_Stop},
        {"second block ends early", First_Lines(oct, 15), 40, Error_Stop},
        {"junk point", Replace_Line(oct, 4, "                        counts  monitor"), 40, Error_Stop},
        {"unknown date", "MAY87" + oct.substr(5), 40, Error_Stop},
        {"zero counting time", Replace_Line(oct, 2, "     10.     0.1    10.5      0.    100.      2."), 40,
         Error_Stop},
        {"monitor equal to its background", Replace_Line(oct, 3, std::string(24, ' ') + "  1050.    100."), 40,
         Error_Stop},
        {"more than MaxPOINT", oct, 10, " Too many points"},
        // The pattern holds one step from Thmin: a later block of another step, or one that does
        // not start where the block before it ends, would get wrong abscissae.
        {"second block of another step", Replace_Line(oct, 9, "   10.50    0.20   11.10   10.00  100.00    2.00"), 40,
         Error_Stop, " => Block 2 of the data file has the step 0.20000, the blocks before it 0.10000: the pattern "
                     "holds one constant step"},
        {"second block after a gap", Replace_Line(oct, 9, "   10.70    0.10   11.20   10.00  100.00    2.00"), 40,
         Error_Stop, " => Block 2 of the data file starts at 10.700, not where the block before it ends (10.500)"},
    };
    for (const auto& c : cases) {
        // A new bench for each case keeps the screen text of an earlier case from satisfying a
        // later one.
        Observed_Bench bench(1, c.max_point, "broken_dated");
        const auto stop = Read_Text(bench, c.text);
        // Asserted because the next line dereferences the optional; a case that reads without a
        // stop ends the test.
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(*stop, c.stop) << c.name;
        if (!c.screen.empty()) EXPECT_TRUE(report_test::Has(bench.Screen(), c.screen)) << c.name;
        // A zero counting time or a zero net monitor would be a divisor, so a stopped read must
        // also leave no infinity or NaN behind.
        EXPECT_TRUE(bench.All_Finite()) << c.name;
    }
}

// Broken_Files checks the stop text for this same input; here the question has to reach the
// listing.
TEST(Dated_Multiblock_Format, Unknown_Date_Asks_When_The_Data_Were_Taken) {
    Observed_Bench bench(1, 40);
    ASSERT_TRUE(Read_Text(bench, "MAY87" + Fixture_Text("instr_m4_oct85.dat").substr(5)));
    EXPECT_TRUE(report_test::Has(bench.Listing(), "     When was this data taken. OCT85,FEB86 or AUG86 ?"));
}

}  // namespace
