// Multi-bank time-of-flight files (INSTR 14): the header, the scaling by fac_y, the RALF
// normalisation, banks read by consecutive patterns, and broken copies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Observed_Bench;
using Refinement_Setup::Observed_Reader;
using Refinement_Setup::Read_Multibank_Pattern;
using report_test::Has;

// Puts the text in run.dat and clears Data_File_Open, so that the next read starts with the title
// and header. With the flag set, the reader goes on in the file already open, as the two-bank test
// does for its second pattern.
void Open_Fresh(Observed_Bench& bench, const std::string& text) {
    bench.Open_Data("run.dat", text);
    Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = false;
}

// Four header lines without a BANK line; the test adds its own bank. The run number is written
// with the instrument's name in front, and only the digits, 12345, are expected in Numor.
const char* const Header = "HRPD sample run T=295.0K\n"
                           "Instrument: HRPD\n"
                           "Run number : HRPD12345\n"
                           "fac_y 10.0\n";

TEST(MultibankFormat, HeaderGivesTemperatureRunNumberAndFactor) {
    Observed_Bench bench;
    Open_Fresh(bench, std::string(Header) + "BANK 1\n1000 1.0 0.5\n1010 4.0 1.0\n1020 9.0 1.5\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.0f);
    EXPECT_EQ(p.Numor, 12345);
    EXPECT_FLOAT_EQ(Observed_Reader(Refinement_Model::Process_Job).fac_y, 10.0f);
    // Intensities and deviations times fac_y; counts the nearest integer to Y/VAR, at least 1.
    const float y[] = {10.0f, 40.0f, 90.0f}, var[] = {25.0f, 100.0f, 225.0f};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(Observed_Bench::Y(i), y[i - 1]);
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(i), var[i - 1]);
        // Y/VAR is 0.4 at all three points (10/25, 40/100, 90/225), which rounds to 0, so this
        // checks the lower bound of 1.
        EXPECT_EQ(Observed_Bench::IWW(i), 1);
        EXPECT_FLOAT_EQ(Observed_Bench::TXV(i), 1000.0f + 10.0f * float(i - 1));
    }
    EXPECT_EQ(p.NPTS, 3);
    EXPECT_FLOAT_EQ(p.Thmin, 1000.0f);
    EXPECT_FLOAT_EQ(p.Thmax, 1020.0f);
    EXPECT_FLOAT_EQ(p.Step, 10.0f);
    EXPECT_EQ(p.Constant_Step, 0);
    // Sum of Y^2/VAR: 4 + 16 + 36 = 56. The expected R is then 100 * sqrt(3/56), about 23.15, and
    // is formatted like the listing so that the digits agree.
    double s = 0.0;
    for (int i = 0; i < 3; ++i) s += double(y[i]) * y[i] / var[i];
    const auto listing = bench.Listing();
    // Titles and comments are listed padded with blanks to 132 characters; this title has 24 of
    // its own, so 108 are added.
    EXPECT_TRUE(Has(listing, " -> Title: " + std::string("HRPD sample run T=295.0K").append(132 - 24, ' ')));
    EXPECT_TRUE(Has(listing, " -> Temperature read in Kelvin:  295.00"));
    EXPECT_TRUE(Has(listing, " -> COMMENT: " + std::string("Instrument: HRPD").append(132 - 16, ' ')));
    EXPECT_TRUE(Has(listing, "    Sum of variances:   0.350000E+03"));
    EXPECT_TRUE(Has(listing, runtime::Format("(A,F12.4)", "    Maximum R-expected: ", float(100.0 * std::sqrt(3.0 / s)))));
}

TEST(MultibankFormat, TitleWithoutTemperatureLeavesTsample) {
    Observed_Bench bench;
    // A preset value shows whether the read changes it. The title holds no T=, so the 77.5 can
    // come only from the TEMP2 line, and the listing must not claim a temperature read from the
    // title.
    Observed_Bench::Pattern(1).Sample_Temperature = 10.0f;
    Open_Fresh(bench, "plain title\nTEMP2 77.5\nBANK 1\n1000 1 1\n1010 1 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Sample_Temperature, 77.5f);  // from TEMP2
    const auto listing = bench.Listing();
    for (const auto& l : listing) EXPECT_EQ(l.find("Temperature read"), std::string::npos);
    // fac_y is 1000 without a header line giving it.
    EXPECT_FLOAT_EQ(Observed_Bench::Y(1), 1000.0f);
}

// The RALF example: times of flight 1000, 1010, 1030, intensities 1, 2, 3, deviations 1.
TEST(MultibankFormat, RalfBankIsDividedByTheBinWidths) {
    Observed_Bench bench;
    // The widths are 10 and 20, and fac_y is left at 1000. The intensities become 1000 * 1 / 10 =
    // 100 and 1000 * 2 / 20 = 100, the variances (1000 / 10)^2 = 10000 and (1000 / 20)^2 = 2500.
    // The third point has no successor and so no width: it only closes the second bin, and two
    // points remain.
    Open_Fresh(bench, "title\nBANK 1 RALF\n1000 1 1\n1010 2 1\n1030 3 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_TRUE(Observed_Reader(Refinement_Model::Process_Job).Ralf_Mode);
    EXPECT_EQ(p.NPTS, 2);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(1), 100.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(2), 100.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(1), 10000.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(2), 2500.0f);
    EXPECT_EQ(Observed_Bench::IWW(1), 1);
    EXPECT_EQ(Observed_Bench::IWW(2), 1);
    // The two steps, 10 + 20, are divided by the reduced count less one, 2 - 1, which gives 30 and
    // not the mean step 15.
    EXPECT_FLOAT_EQ(p.Step, 30.0f);
    EXPECT_FLOAT_EQ(p.Thmax, 1010.0f);
    const auto listing = bench.Listing();
    EXPECT_TRUE(Has(listing, " => Input Data for RALF binning type are internally modified"));
    EXPECT_TRUE(Has(listing, "          Scorr(i)=fac_y*Sread(i)/(TOF(i+1)-TOF(i))  (with fac_y=1000 by default)"));
}

// A 0 0 0 line ends a bank; comment lines are passed over.
TEST(MultibankFormat, ZeroLineEndsTheBank) {
    Observed_Bench bench;
    // The point at 130 follows the zero line and must not be counted, so three points remain and
    // Thmax is 120.
    Open_Fresh(bench, "title\nfac_y 1\nBANK 1\n! comment\n100 5 1\n110 6 1\n120 7 1\n0 0 0\n130 8 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 3);
    EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Thmax, 120.0f);
}

// Two patterns naming one two-bank file: the second reads the second bank without a header,
// and RALF, once set by a bank, stays on.
TEST(MultibankFormat, SecondBankFollowsTheFirstWithoutAHeader) {
    Observed_Bench bench(2, 50);
    Observed_Bench::Pattern(2).Sample_Temperature = 4.0f;
    Open_Fresh(bench, "title T=10K\nfac_y 1\nBANK 1\n100 5 1\n110 6 1\nBANK 2 RALF\n# comment\n200 4 2\n220 9 3\n260 1 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    // The file's RALF word stands on the second BANK line, so reading the first bank must not turn
    // the mode on.
    EXPECT_FALSE(Observed_Reader(Refinement_Model::Process_Job).Ralf_Mode);
    // Tells the reader that the file is still open, so pattern 2 goes on with bank 2 and looks for
    // no title. Open_Fresh here would start again at bank 1.
    Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = true;
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 2); }));
    const auto& p2 = Observed_Bench::Pattern(2);
    EXPECT_TRUE(Observed_Reader(Refinement_Model::Process_Job).Ralf_Mode);
    EXPECT_EQ(p2.NPTS, 2);
    EXPECT_FLOAT_EQ(p2.Sample_Temperature, 4.0f);  // no header read for bank 2
    // The bin widths are 20 and 40 and fac_y is still the 1 read with the first bank: 4/20 = 0.2,
    // variance (2/20)^2 = 0.01, then 9/40. The point at 260 only closes the last bin.
    EXPECT_FLOAT_EQ(Observed_Bench::Y(1, 2), 4.0f / 20.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(1, 2), 4.0f / 400.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(2, 2), 9.0f / 40.0f);
    EXPECT_FLOAT_EQ(p2.Step, 60.0f);  // the sum of the steps over the reduced count
}

// A RALF file read for pattern 1 leaves no RALF mode behind for pattern 2's own plain file:
// the plain counts are only scaled by fac_y, every point kept.
TEST(MultibankFormat, RalfModeIsSetPerFile) {
    Observed_Bench bench(2, 50);
    Open_Fresh(bench, "title\nBANK 1 RALF\n1000 1 1\n1010 2 1\n1030 3 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 2);
    // A second file with its own header replaces the first. Its four points must all stay, since
    // no bin is closed by the last one; the deviations of 0.1 times the default 1000 give a
    // variance of 100^2 = 10000.
    Open_Fresh(bench, "plain title\nBANK 1\n1000 1 0.1\n1010 2 0.1\n1030 3 0.1\n1060 4 0.1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 2); }));
    EXPECT_FALSE(Observed_Reader(Refinement_Model::Process_Job).Ralf_Mode);
    EXPECT_EQ(Observed_Bench::Pattern(2).NPTS, 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(Observed_Bench::Y(i, 2), 1000.0f * float(i)) << i;
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(i, 2), 10000.0f) << i;
    }
}

TEST(MultibankFormat, RangeLimitsAndMissingVariances) {
    Observed_Bench bench;
    auto& p = Observed_Bench::Pattern(1);
    // Only the points at 110 and 120 lie between these limits, so Thmin becomes the first point
    // kept, 110, and not the limit 105.
    p.Range_Min = 105.0f;
    p.Range_Max = 125.0f;
    // With every deviation 0 there is no usable variance, so the intensities 6 and 7 stand in for
    // it and the ratio is 1. A fac_y of 1 keeps the numbers as written.
    Open_Fresh(bench, "title\nfac_y 1\nBANK 1\n100 5 0\n110 6 0\n120 7 0\n130 8 0\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(p.NPTS, 2);
    EXPECT_FLOAT_EQ(p.Thmin, 110.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(1), 6.0f);  // variances taken from the intensities
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(2), 7.0f);
    EXPECT_FLOAT_EQ(p.Variance_Ratio, 1.0f);
    EXPECT_TRUE(Has(bench.Listing(),
                    "    Warning! Problem reading variances! => Variance assumed to be equal to Intensity "));
}

TEST(MultibankFormat, BrokenFilesStopWithTheirMessages) {
    std::string oversized = "title\nBANK 1\n";
    // 53 points against the 50 each bench below can hold; the listing is expected to report the
    // full 53.
    for (int i = 0; i < 53; ++i) oversized += std::to_string(1000 + i) + " 1 1\n";
    struct Case {
        const char* name;
        std::string text;
        // Start of the expected message; the comparison stops at its length, so the real one may
        // go on. "ralf of two points" fails because the last point is given up and one remains.
        // "ralf not increasing" has equal times at points 1 and 2, which would make a bin of width
        // 0.
        const char* stop;
    } cases[] = {
        {"empty", "", " Fatal error reading the title"},
        {"no bank", "title\nline\n", " Fatal error reading the header before the first BANK line"},
        {"junk fac_y", "title\nfac_y many\nBANK 1\n", " Fatal error reading the fac_y value"},
        {"zero fac_y", "title\nfac_y 0\nBANK 1\n", " => The fac_y value of the multi-bank file"},
        {"junk run number", "t\nInstrument: GEM\nRun number : GEMabc\nBANK 1\n", " Fatal error reading the run number"},
        {"junk data line", "title\nBANK 1\n1000 1 1\n1010 x7 1\n", " Program interrupted"},
        {"oversized", oversized, " Too many points"},
        {"one point", "title\nBANK 1\n1000 1 1\n", " => Too few points (fewer than 2) in a bank"},
        {"truncated", "title\nBANK 1\n", " => Too few points (fewer than 2) in a bank"},
        {"ralf of two points", "title\nBANK 1 RALF\n1000 1 1\n1010 1 1\n", " => Too few points (fewer than 2) in a bank"},
        {"ralf not increasing", "title\nBANK 1 RALF\n1000 1 1\n1000 1 1\n1010 1 1\n",
         " => RALF bank with times of flight that do not increase at point 2"},
    };
    for (const Case& c : cases) {
        // c refers to an element of the array, so the difference of the addresses is the case's
        // index and gives each bench its own name.
        Observed_Bench bench(1, 50, std::string("multibank_broken_") + std::to_string(&c - cases));
        Open_Fresh(bench, c.text);
        const auto stop = bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); });
        // Ends the test if the read did not stop, since stop is dereferenced below.
        ASSERT_TRUE(stop) << c.name;
        const std::string want = observed_test::Without_Screen_Prefix(c.stop);
        EXPECT_EQ(stop->substr(0, want.size()), want) << c.name;
        if (std::string(c.name) == "junk data line") {
                        EXPECT_TRUE(Has(bench.Screen(), " =>  Error reading a profile DATA file:"));
            // and FindFMT's lines, naming line 4 of the file
            EXPECT_TRUE(Has(bench.Screen(), " => Please check your input file at line:      4 !"));
        }
        if (std::string(c.name) == "oversized") {
            EXPECT_TRUE(Has(bench.Listing(), "                         53 points were input from " +
                                                 (bench.Directory() / "run.dat").string()));
        }
    }
}

// Points whose values cannot be held, or whose three numbers do not read, are dropped.
TEST(MultibankFormat, UnreadableAndOverflowingPointsAreDropped) {
    Observed_Bench bench;
    // 1e38 is a valid float, but times the default fac_y of 1000 it is 1e41, beyond the range. The
    // line "1020 3" lacks its deviation. Both points are left out and the rest move up, so point 2
    // is 1010 and point 3 is 1030. The read goes on, unlike with the junk word "x7" above, which
    // stops it.
    Open_Fresh(bench, "title\nBANK 1\n1000 1 1\n1005 1e38 1\n1010 2 1\n1020 3\n1030 3 1\n");
    ASSERT_FALSE(bench.Run([] { Read_Multibank_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 3);
    EXPECT_FLOAT_EQ(Observed_Bench::TXV(2), 1010.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::TXV(3), 1030.0f);
    EXPECT_TRUE(Observed_Bench::All_Finite());
}

}  // namespace
