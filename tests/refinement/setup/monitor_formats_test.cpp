// The observed-pattern formats with monitors and standard deviations (INSTR 5) and with a
// counting time per point (INSTR 11 and -11), on files gfortran wrote with the formats' layouts
// (data/observed/fixed_layout_files.f90) and on broken copies of them.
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
using observed_test::Observed_Bench;
using observed_test::Replace_Line;
using observed_test::Trimmed;

// An empty result means the pattern was read to its end; otherwise the result holds the message of
// the stop. That is why the good files use ASSERT_FALSE and the broken ones ASSERT_TRUE.
std::optional<std::string> Read_Text(Observed_Bench& bench, int instr, const std::string& text) {
    return bench.Read_Pattern_Text(instr, text, Refinement_Setup::Read_Monitor_Pattern);
}

TEST(Monitor_Formats, Instr5_With_Standard_Deviations) {
    Observed_Bench bench(1, 20);
    Refinement_Model::Job.Rpa = 1;
    ASSERT_FALSE(Read_Text(bench, 5, Fixture_Text("instr5.dat")));
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 12);  // from the numbers line; the range would give 12 as well
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.5f);
    EXPECT_FLOAT_EQ(p.Thmax, 11.1f);
    // Sums variance over intensity, point by point, for the expected mean ratio. Point 3
    // dominates: 36 / 1e-4 = 360000, so the mean over 12 points is about 30000, and the other
    // points together add less than the tolerance. The check therefore fails if the intensity 0 is
    // not raised to 1e-4 before the division.
    double r = 0.0;
    for (int i = 1; i <= 12; ++i) {
        const double y = i == 3 ? 1.0e-4 : 300.0 + 5.0 * i;  // an intensity 0 becomes 1e-4
        const double v = i == 4 ? 1.0 : (2.0 * i) * (2.0 * i);  // a deviation 0 gives a variance 1
        EXPECT_FLOAT_EQ(bench.Y(i), float(y)) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), float(v)) << i;
        EXPECT_NEAR(bench.TXV(i), 10.0f + 0.1f * float(i - 1), 1e-5) << i;
        r += v / y;
    }
    EXPECT_NEAR(p.Variance_Ratio, r / 12.0, 1e-3 * r / 12.0);
    EXPECT_EQ(Trimmed(bench.Listing()), Fixture_Lines("instr5.out"));
    EXPECT_EQ(bench.Parameter_File(), std::vector<std::string>{"DATT        0   0      295.50"});
}

TEST(Monitor_Formats, Instr5_Without_Standard_Deviations_Scales_By_The_Monitors) {
    struct Case {
        const char* numbers;
        float ratio;
        const char* message;
    };
    // The fourth number is 0, so no deviations are read, and the last two are Cnorm and the
    // monitor. The first case gives 100000 / 50000 = 2. In the second the monitor is 0.5, and the
    // expected ratio is 1 rather than 200000, with the message that names no monitor.
    const Case cases[] = {
        {"  12  295.5  290.0  0  100000.  50000.", 2.0f,
         "   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor)"},
        {"  12  295.5  290.0  0  100000.  0.5", 1.0f, "   -> Standard deviations of Yi assumed SQRT(Yi)"},
    };
    for (const auto& c : cases) {
        Observed_Bench bench(1, 20, "instr5_monitors");
        // The same cut after 10 lines stops the read in the "5 deviations end early" case below.
        // Here it must pass, since the deviations are not wanted.
        const std::string text = First_Lines(Replace_Line(Fixture_Text("instr5.dat"), 5, c.numbers), 10);
        ASSERT_FALSE(Read_Text(bench, 5, text)) << c.numbers;
        EXPECT_FLOAT_EQ(bench.Pattern(1).Variance_Ratio, c.ratio);
        for (int i = 1; i <= 12; ++i) EXPECT_FLOAT_EQ(bench.VAR(i), c.ratio * bench.Y(i)) << i;
        EXPECT_FLOAT_EQ(bench.Y(3), 0.0f);  // used as read
        EXPECT_TRUE(report_test::Has(Trimmed(bench.Listing()), c.message)) << c.numbers;
    }
}

TEST(Monitor_Formats, Instr5_Numbers_Line_Sets_NPTS_Whatever_The_Range_Says) {
    Observed_Bench bench(1, 20);
    // From 10 to 50 in steps of 0.1 would be 401 points, far more than the 20 the bench holds. The
    // count stays 12 and the last abscissa is 10 + 11 * 0.1 = 11.1, while Thmax keeps the 50 of
    // the range line.
    ASSERT_FALSE(Read_Text(bench, 5, Replace_Line(Fixture_Text("instr5.dat"), 6, "  10.0  0.1  50.0")));
    EXPECT_EQ(bench.Pattern(1).NPTS, 12);
    EXPECT_FLOAT_EQ(bench.Pattern(1).Thmax, 50.0f);
    EXPECT_NEAR(bench.TXV(12), 11.1f, 1e-5);
}

TEST(Monitor_Formats, Instr11_Normalises_To_The_Mean_Counting_Time) {
    for (int instr : {11, -11}) {
        Observed_Bench bench(1, 20, "instr11");
        // The reader uses this column as scratch space; it starts from 0 here and must be back at
        // 0 after the read.
        for (int i = 1; i <= 20; ++i) bench.BK(i) = 0.0f;
        ASSERT_FALSE(Read_Text(bench, instr, Fixture_Text("instr11.dat"))) << instr;
        const auto& p = bench.Pattern(1);
        EXPECT_EQ(p.NPTS, 7);
        EXPECT_FLOAT_EQ(p.Sample_Temperature, 10.5f);
        for (int i = 1; i <= 7; ++i) {
            // times 1..7 (mean 4), counts 10 i^2: y = 4 * 10 i^2 / i; the Poisson variance
            // 10 i^2 carried through the factor 4/i: (4/i)^2 * 10 i^2 = 160
            EXPECT_FLOAT_EQ(bench.Y(i), 40.0f * float(i)) << i;
            EXPECT_FLOAT_EQ(bench.VAR(i), 160.0f) << i;
            EXPECT_FLOAT_EQ(bench.BK(i), 0.0f) << i;  // the scratch column is left at 0
            EXPECT_FLOAT_EQ(bench.TXV(i), 10.0f + 0.5f * float(i - 1)) << i;
        }
        EXPECT_EQ(Trimmed(bench.Listing()), Fixture_Lines("instr11.out"));
        EXPECT_TRUE(bench.Parameter_File().empty());
    }
}

TEST(Monitor_Formats, Instr11_Equal_Products_Give_Equal_Intensities) {
    Observed_Bench bench(1, 20);
    // Four title lines, then start, step and end, then pairs of time and counts. The range 1 to 3
    // in steps of 1 asks for three pairs, which share one line.
    const std::string text = "t1\nt2\nt3\nt4\n 1.0 1.0 3.0\n    1.       10.    2.       20.    3.       30.\n";
    ASSERT_FALSE(Read_Text(bench, 11, text));
    // times 1, 2, 3 (mean 2), counts 10, 20, 30: y 20 each, variance (2/t)^2 c = 40, 20, 13.33
    const float var[3] = {40.0f, 20.0f, 40.0f / 3.0f};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(bench.Y(i), 20.0f);
        EXPECT_FLOAT_EQ(bench.VAR(i), var[i - 1]) << i;
    }
}

struct Broken_Case {
    const char* name;
    int instr;
    std::string text;
    // Number of points the bench has room for. The two MaxPOINT cases set it one below what the
    // file holds: 11 for 12 points and 6 for 7.
    int max_point;
    const char* stop;
};

TEST(Monitor_Formats, Broken_Files_Stop_With_The_Formats_Messages) {
    const std::string i5 = Fixture_Text("instr5.dat"), i11 = Fixture_Text("instr11.dat");
    const std::vector<Broken_Case> cases = {
        {"5 empty", 5, "", 20, Error_Stop},
        {"5 only titles", 5, First_Lines(i5, 3), 20, Error_Stop},
        {"5 numbers line short", 5, Replace_Line(i5, 5, "  12  295.5"), 20, Error_Stop},
        {"5 junk numbers line", 5, Replace_Line(i5, 5, "twelve points"), 20, Error_Stop},
        {"5 no range", 5, First_Lines(i5, 6), 20, Error_Stop},
        {"5 intensities end early", 5, First_Lines(i5, 8), 20, Error_Stop},
        {"5 deviations end early", 5, First_Lines(i5, 10), 20, Error_Stop},
        {"5 junk intensity", 5, Replace_Line(i5, 7, "   305.0  abc"), 20, Error_Stop},
        {"5 intensity not a number", 5, Replace_Line(i5, 7, "     305.0       NaN       0.0"), 20, Error_Stop},
        {"5 deviation beyond a real", 5, Replace_Line(i5, 9, "      2.00      4.00    6.0e39"), 20, Error_Stop},
        {"5 no points", 5, Replace_Line(i5, 5, "   0  295.5  290.0  1  100000.  50000."), 20, Error_Stop},
        {"5 more than MaxPOINT", 5, i5, 11, " Too many points"},
        {"11 empty", 11, "", 20, Error_Stop},
        {"11 only titles", 11, First_Lines(i11, 4), 20, Error_Stop},
        {"11 pairs end early", 11, First_Lines(i11, 6), 20, Error_Stop},
        {"11 junk pair", 11, Replace_Line(i11, 6, "  six    360."), 20, Error_Stop},
        {"11 zero time", 11, Replace_Line(i11, 6, "    0.      360.    7.      490."), 20, " Zero time in *.DAT"},
        {"11 zero step", 11, Replace_Line(i11, 4, " 10.0 0.0 13.0"), 20, " Too many points"},
        {"11 empty range", 11, Replace_Line(i11, 4, " 13.0 0.5 10.0"), 20, Error_Stop},
        {"11 more than MaxPOINT", 11, i11, 6, " Too many points"},
    };
    for (const auto& c : cases) {
        // A new bench for each case gives it its own capacity and keeps values of the previous
        // broken file out of the finiteness check.
        Observed_Bench bench(1, c.max_point, "broken_monitor");
        const auto stop = Read_Text(bench, c.instr, c.text);
        // Must be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(*stop, c.stop) << c.name;
        // A stopped read must not leave a NaN or an infinity in the pattern either, as the NaN
        // intensity or the zero time could.
        EXPECT_TRUE(bench.All_Finite()) << c.name;
    }
}

}  // namespace
