// The conventions the in-line observed-pattern formats share.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Setup;
using observed_test::Observed_Test;

// The expected counts follow (Thmax - Thmin) / Step + 1.5, truncated. The added half absorbs the
// rounding of a single-precision quotient: 90 / 0.05 is 1800, and 1801.5 still truncates to 1801
// when the division falls slightly short.
TEST(ObservedGrid, PointsOfARegularGrid) {
    struct Case {
        float thmin, step, thmax;
        int npts;
    };
    // In the descending scan both difference and step are negative, so -2 / -0.5 = 4 gives five
    // points. A range of the wrong sign, -2 / 0.5 = -4, gives 0 and not a negative count. 1e30 /
    // 1e-30 does not fit an int and gives the largest int, as a zero step does.
    const Case cases[] = {
        {10.0f, 0.5f, 12.0f, 5},   {10.0f, 0.05f, 100.0f, 1801}, {5.0f, 1.0f, 5.0f, 1},
        {10.0f, 0.3f, 11.0f, 4},   // 3.33 + 1.5 = 4.83: the last point lies past Thmax
        {12.0f, -0.5f, 10.0f, 5},  // a descending scan
        {10.0f, 0.5f, 8.0f, 0},    // a range that holds no point
        {10.0f, 0.0f, 12.0f, std::numeric_limits<int>::max()},  // no finite count: refused by the limit
        {0.0f, 1.0e-30f, 1.0e30f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regular_Grid_Points(c.thmin, c.step, c.thmax), c.npts) << c.thmin << " " << c.step << " " << c.thmax;
}

TEST_F(Observed_Test, RegularAbscissaeStopAtTheColumn) {
    auto& p = bench.Pattern(1);
    p.Thmin = 10.0f;
    p.Step = 0.25f;
    // Rows count from 1, so row 50 holds 10 + 49 * 0.25 = 22.25, and rows 51 to 60 must not be
    // touched.
    p.NPTS = 60;  // beyond MaxPOINT 50: only the column is written
    Fill_Regular_Abscissae(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(bench.TXV(1), 10.0f);
    EXPECT_FLOAT_EQ(bench.TXV(50), 10.0f + 49 * 0.25f);
}

TEST_F(Observed_Test, PointLimitNamesTheLimitAndTheFile) {
    bench.Open_Data("big.dat", "1\n");
    // The limit is inclusive: 50 points pass and 51 stop. Run gives an empty optional when the
    // call returns and the stop text when it stops.
    EXPECT_FALSE(bench.Run([] { Check_Point_Limit(Refinement_Model::Process_Job, 50); }));
    const auto stop = bench.Run([] { Check_Point_Limit(Refinement_Model::Process_Job, 51); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Too many points");
    const std::string file = (bench.Directory() / "big.dat").string();
    const auto listing = bench.Listing();
    // (A,I5,A,/,22X,I5,A), the file added to the second line.
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0], " => Program can handle   50 points, ");
    EXPECT_EQ(listing[1], std::string(22, ' ') + "   51 points were input from " + file);
    // The screen gets both parts joined on one line, while the listing breaks after the comma and
    // indents by 22 blanks.
    ASSERT_GE(bench.Screen().size(), 2u);
    EXPECT_EQ(bench.Screen()[0], " => Program can handle   50 points,    51 points were input from " + file);
}

TEST_F(Observed_Test, PointLimitShowsLargeNumbersWhole) {
    // Six digits cannot stand in an I5 field, so the number widens the field and follows "handle"
    // without a blank. No data file is opened here, so the second line ends without a "from" part.
    Refinement_Model::Refinement_Limits.MaxPOINT = 200000;  // wider than I5
    const auto stop = bench.Run([] { Check_Point_Limit(Refinement_Model::Process_Job, 1234567); });
    ASSERT_TRUE(stop);
    const auto listing = bench.Listing();
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0], " => Program can handle200000 points, ");
    EXPECT_EQ(listing[1], std::string(22, ' ') + "1234567 points were input");
    // The limit lives outside the test object, so the value changed above is put back.
    Refinement_Model::Refinement_Limits.MaxPOINT = 50;
}

TEST_F(Observed_Test, IntensityFileErrorStops) {
    // With no data file open the stop text stands alone; the fatal-read text below also takes the
    // name of the open file.
    const auto stop = bench.Run([] { Stop_On_Intensity_File_Error(); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Error on Intensity file, check your instr parameter!");
    bench.Open_Data("broken.dat", "x\n");
    const auto fatal = bench.Run([] { Stop_On_Fatal_Read("the BANK line", "bad integer"); });
    ASSERT_TRUE(fatal);
    EXPECT_EQ(*fatal, " Fatal error reading the BANK line of " + (bench.Directory() / "broken.dat").string() + ": bad integer");
}

// Three outcomes are kept apart: without the keyword the old temperature stays, with a readable
// number it is replaced, and with the keyword but no usable number it becomes 0. The starting
// value 7 tells "left alone" from "set to 0".
TEST_F(Observed_Test, TemperatureKeyword) {
    struct Case {
        std::string heading;
        float before, after;
    };
    // In the last row 127 blanks put TSAMP in columns 128 to 132, so the keyword is still found
    // while its number starts in column 134.
    const std::vector<Case> cases = {
        {"  10.0 0.05 100.0  TSAMP 295.5", 1.0f, 295.5f},
        {"  10.0 0.05 100.0  TSAMP=  4.2", 1.0f, 0.0f},  // "=" is no number: the read fails
        {"  10.0 0.05 100.0  TSAMP", 7.0f, 0.0f},         // nothing after the keyword
        {"  10.0 0.05 100.0  TSAMP abc", 7.0f, 0.0f},
        {"  10.0 0.05 100.0  TSAMP NaN", 7.0f, 0.0f},     // no NaN reaches the model
        {"  10.0 0.05 100.0  tsamp 300", 7.0f, 7.0f},     // the keyword is upper case
        {"  10.0 0.05 100.0", 7.0f, 7.0f},
        {std::string(127, ' ') + "TSAMP 300", 7.0f, 0.0f},  // the value lies past column 132
    };
    for (const Case& c : cases) {
        bench.Pattern(1).Sample_Temperature = c.before;
        Read_Temperature_Keyword(Refinement_Model::Process_Job, c.heading, 1);
        EXPECT_FLOAT_EQ(bench.Pattern(1).Sample_Temperature, c.after) << c.heading;
    }
}

TEST_F(Observed_Test, HeadingEchoAndParameterRecord) {
    Echo_Heading("  10.0 0.05 100.0");
    bench.Pattern(1).Numor = 12345;
    bench.Pattern(1).Sample_Temperature = 295.456f;
    // The bank number of the record comes from the reader's state, the other two values from the
    // pattern.
    Observed_Reader(Refinement_Model::Process_Job).Bank_Number = 3;
    Write_Datt_Record(Refinement_Model::Process_Job, 1);  // Rpa 0: nothing
    Refinement_Model::Job.Rpa = 1;
    Write_Datt_Record(Refinement_Model::Process_Job, 1);
    const auto listing = bench.Listing();
    ASSERT_EQ(listing.size(), 1u);
    // The heading has 17 characters and is echoed padded to 132.
    EXPECT_EQ(listing[0], "   ->   10.0 0.05 100.0" + std::string(132 - 17, ' '));
    // Two calls leave one record, which shows that the call made with Rpa 0 wrote nothing. The
    // temperature 295.456 is rounded to two decimals.
    const auto rpa = bench.Parameter_File();
    ASSERT_EQ(rpa.size(), 1u);
    // (A,I8,I4,F12.2)
    EXPECT_EQ(rpa[0], "DATT    12345   3      295.46");
}

}  // namespace
