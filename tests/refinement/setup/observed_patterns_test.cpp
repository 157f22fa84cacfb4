// The observed-pattern driver: opening, the INSTR dispatch, a data file shared by consecutive
// patterns, the point reduction, the common tail and the point limit.
#include "refinement/setup/observed_patterns.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/resolution_file.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Setup;
using observed_test::Observed_Bench;

// Loads a committed expected output and splits it into lines, the form in which the bench returns
// the listing and the parameter file, so that a test can compare them whole. REFINORA_TEST_DATA
// must be defined by the build as a string literal.
std::vector<std::string> Expected(const std::string& name) {
    return report_test::Lines_Of(test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/observed_driver/" + name));
}

// Builds free-format intensity lines, eight values to a line, rising from first by step: Values(5,
// 100, 1) gives 100 to 104. The last newline ends a partly filled line; a multiple of eight would
// leave an empty line after the data.
std::string Values(int n, double first, double step) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " " + std::to_string(first + step * i) + ((i + 1) % 8 == 0 ? "\n" : "");
    return text + "\n";
}

// Runs the driver for pattern n under the bench. An empty result means that the driver returned,
// otherwise it holds the stop text, so ASSERT_FALSE on it means "the reading did not stop".
std::optional<std::string> Read_Pattern(Observed_Bench& bench, int n) {
    return bench.Run([n] { Read_Observed_Patterns(Refinement_Model::Process_Job, n); });
}

TEST(ObservedDriver, DispatchByInstrumentCode) {
    // A file no format accepts: every valid code reaches its reader, which refuses it (or
    // reads nothing); the other codes are refused by the driver itself.
    const std::string junk = "this is no pattern\n";
    // The sign belongs to the code: 4, 11 and 14 also exist as negative codes, whereas -5, -10 or
    // -13 must be refused.
    const int valid[] = {0, 1, 2, 3, 4, -4, 5, 6, 7, 8, 9, 10, 11, -11, 12, 13, 14, -14};
    const int invalid[] = {-1, -2, -3, -5, -6, -10, -12, -13, -15, 15, 16, 100};
    for (int instr : valid) {
        Observed_Bench bench(1, 50);
        bench.Write_File("junk.dat", junk);
        bench.Name_Data(1, "junk", ".dat");
        Observed_Bench::Pattern(1).Ins = instr;
        const auto stop = Read_Pattern(bench, 1);
        // A reader may stop on the junk or return; the one outcome excluded is the driver's own
        // refusal, which would mean that the code never reached a reader.
        EXPECT_NE(stop, std::optional<std::string>(" Invalid INSTR parameter")) << instr;
    }
    for (int instr : invalid) {
        Observed_Bench bench(1, 50);
        bench.Write_File("junk.dat", junk);
        bench.Name_Data(1, "junk", ".dat");
        Observed_Bench::Pattern(1).Ins = instr;
        EXPECT_EQ(Read_Pattern(bench, 1), std::optional<std::string>(" Invalid INSTR parameter")) << instr;
        // Only the reading line went to the listing.
        const auto reading = Expected("point_limit.out");
        // The first three lines of this expected file are the reading message, shared with the
        // point-limit test. Comparing the whole listing with them shows that the refusal comes
        // after that message and adds nothing to the listing.
        EXPECT_EQ(bench.Listing(), std::vector<std::string>(reading.begin(), reading.begin() + 3))
            << instr;
    }
}

TEST(ObservedDriver, MissingDataFile) {
    Observed_Bench bench(1, 50);
    // The name is given without an extension, so the driver tries .dat first and then the others.
    // The message has to list them all, because the user cannot otherwise tell which names were
    // tried.
    bench.Name_Data(1, "absent");
    const auto stop = Read_Pattern(bench, 1);
    const std::string message =
        " ==> Error opening the data file of pattern 1: absent (looked for absent.dat): not found (also looked for "
        ".uxd, .acq, .csv, .udf, .jcp, .xrdml)";
    EXPECT_EQ(stop, std::optional<std::string>(message));
    EXPECT_TRUE(report_test::Has(bench.Listing(), message));
}

// A pattern of one point, or whose step is not positive, is warned about before the refinement,
// naming the data-format code; the reading goes on.
TEST(ObservedDriver, OnePointOrNoStepIsWarned) {
    struct Case {
        const char* what;
        int instr;
        std::string text;
        std::string warning;  // empty: none
    };
    // In the first case 1000 is taken as the step: (31.6 - 20) / 1000 + 1.5 = 1.51, which
    // truncates to one point. In the second the step comes from the abscissae, 10.1 - 10.2 = -0.1.
    // The third is the control that must stay silent.
    const std::vector<Case> cases = {
        {"x y sigma read as a step scan", 0, "20.0 1000 31.6\n5 6 7\n",
         " => WARNING: the data file scan.dat of pattern 1 gives one point (data-format code INSTR = 0): check the "
         "data-format code"},
        {"decreasing abscissae", 10, "10.2 1 1\n10.1 2 1\n10.0 3 1\n",
         " => WARNING: the data file scan.dat of pattern 1 gives a step that is not positive: -0.10000 (data-format "
         "code INSTR = 10): check the data-format code"},
        {"a good step scan", 0, "10.0 0.5 11.0\n1 2 3\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50, "odd_pattern");
        bench.Write_File("scan.dat", c.text);
        bench.Name_Data(1, "scan", ".dat");
        Observed_Bench::Pattern(1).Ins = c.instr;
        ASSERT_FALSE(Read_Pattern(bench, 1));
        bool warned = false;
        // The search uses only the opening words of the warning, so the good scan fails on a
        // warning of either kind, not just on one exact text.
        for (const auto& l : bench.Screen()) warned = warned || l.find("WARNING: the data file") != std::string::npos;
        EXPECT_EQ(warned, !c.warning.empty());
        if (!c.warning.empty()) {
            EXPECT_TRUE(report_test::Has(bench.Screen(), c.warning)) << bench.Screen().back();
            EXPECT_TRUE(report_test::Has(observed_test::Trimmed(bench.Listing()), c.warning));
        }
    }
}

// A file that gives no point (a heading range that holds none, a CSV whose first data line does
// not read) stops the run: the refinement would otherwise go on with an empty pattern.
TEST(ObservedDriver, APatternWithoutPointsStops) {
    struct Case {
        const char* what;
        int instr;
        const char* extension;
        std::string text;
    };
    // For the first two, (5 - 10) / 0.1 is negative and the count is 0. The CSV announces 5 points
    // but its data section ends at once, so the count in its header must not pass for points read.
    const std::vector<Case> cases = {
        {"a range that holds no point", 1, ".dat", "10.0 0.1 5.0\n"},
        {"intensity lines for a range that holds none", 4, ".dat", "10.0 0.1 5.0\n"},
        {"a CSV whose first point does not read", 13, ".csv",
         "No. of points,5\n[Scan points]\nAngle,Intensity\n[End of data]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50, "no_points");
        bench.Write_File(std::string("scan") + c.extension, c.text);
        bench.Name_Data(1, "scan", c.extension);
        Observed_Bench::Pattern(1).Ins = c.instr;
        EXPECT_EQ(Read_Pattern(bench, 1), observed_test::Error_Stop);
        // The stop text is the general one, so the screen line has to carry what identifies the
        // case: file, pattern number and INSTR code.
        EXPECT_TRUE(report_test::Has(bench.Screen(), " => The data file scan" + std::string(c.extension) +
                                                         " of pattern 1 gives no points (data-format code INSTR = " +
                                                         std::to_string(c.instr) + "): check the data-format code"));
    }
}

TEST(ObservedDriver, AnErrorLeftByAnotherCallerIsNotThisOpening) {
    Observed_Bench bench(1, 50);
    bench.Write_File("scan.dat", "10 1 12\n1 2 3\n");
    bench.Name_Data(1, "scan");
    // Job_Error is shared state that a failure elsewhere can leave set. If the driver took the old
    // flag for the result of its own opening, it would stop on a file that opened and reads well.
    Refinement_Model::Job_Error = true;
    Refinement_Model::Job_Error_Message = "an earlier failure";
    EXPECT_FALSE(Read_Pattern(bench, 1));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 3);
}

// Patterns 1 and 2 read consecutive blocks of one file, pattern 3 its own file; every
// reading appends its parameter record.
TEST(ObservedDriver, ConsecutivePatternsShareOneFile) {
    Observed_Bench bench(3, 50);
    // Without Rpa no parameter records are written, and the comparison at the end would have
    // nothing to compare.
    Refinement_Model::Job.Rpa = 1;
    // The 38 blanks put the start and step in column 47 and after; the 4 is the number of points.
    // Pattern 2 is therefore expected to start at 2000 with four points.
    const std::string bank2 = "BANK 1 4" + std::string(38, ' ') + "2000.0 10.0\n";
    const std::string bank3 = "BANK 2 3" + std::string(38, ' ') + "500.0 1.0\n";
    bench.Write_File("shared.dat", "10.0 0.5 12.0 TSAMP 295.5\n" + Values(5, 100, 1) + bank2 + Values(4, 200, 1));
    bench.Write_File("other.dat", bank3 + Values(3, 300, 1));
    bench.Name_Data(1, "shared", ".dat");
    bench.Name_Data(2, "shared", ".dat");
    bench.Name_Data(3, "other", ".dat");

    ASSERT_FALSE(Read_Pattern(bench, 1));
    // The file stays connected after pattern 1 because pattern 2 names the same one, and the next
    // reading has to continue behind the first block. The three readings must run in this order.
    EXPECT_TRUE(Observed_Reader(Refinement_Model::Process_Job).Data_File_Open);
    EXPECT_TRUE(runtime::Is_Connected(Data_File_Unit));
    ASSERT_FALSE(Read_Pattern(bench, 2));
    // Pattern 3 names another file, so the shared one is released here. After the last pattern the
    // unit must be free as well.
    EXPECT_FALSE(Observed_Reader(Refinement_Model::Process_Job).Data_File_Open);
    ASSERT_FALSE(Read_Pattern(bench, 3));
    EXPECT_FALSE(runtime::Is_Connected(Data_File_Unit));

    struct Expect {
        int n, npts;
        float thmin, first_y, last_y;
    };
    for (const Expect& e : {Expect{1, 5, 10.0f, 100.0f, 104.0f}, Expect{2, 4, 2000.0f, 200.0f, 203.0f},
                            Expect{3, 3, 500.0f, 300.0f, 302.0f}}) {
        const auto& p = Observed_Bench::Pattern(e.n);
        EXPECT_EQ(p.NPTS, e.npts) << e.n;
        EXPECT_FLOAT_EQ(p.Thmin, e.thmin) << e.n;
        EXPECT_FLOAT_EQ(bench.Y(1, e.n), e.first_y) << e.n;
        EXPECT_FLOAT_EQ(bench.Y(e.npts, e.n), e.last_y) << e.n;
        // The intensities rise by 1, so the maximum of each pattern is its last value. A maximum
        // carried over from the previous pattern would show in pattern 3 only if larger than 302,
        // so pattern 2 is no help there, but each pattern's own last point is checked.
        EXPECT_FLOAT_EQ(p.Ymax, e.last_y) << e.n;
    }
    EXPECT_EQ(bench.Parameter_File(), Expected("datt_records.rpa"));
}

// Two patterns naming the same file without an extension: the second reads on from the
// file the first found, and takes its extension.
TEST(ObservedDriver, SharedFileFoundByTheExtensionSearch) {
    Observed_Bench bench(2, 50);
    // Two blocks of different length: three points from 1 to 3, then two points from 5 to 6.
    bench.Write_File("shared.uxd", "1 1 3\n1 2 3\n5 1 6\n7 8\n");
    bench.Name_Data(1, "shared");
    bench.Name_Data(2, "shared");
    ASSERT_FALSE(Read_Pattern(bench, 1));
    EXPECT_EQ(Observed_Bench::Pattern(1).Data_File_Extension, ".uxd");
    // Pattern 2 has its extension before it is read, since the driver hands it on while reading
    // pattern 1.
    EXPECT_EQ(Observed_Bench::Pattern(2).Data_File_Extension, ".uxd");
    ASSERT_FALSE(Read_Pattern(bench, 2));
    EXPECT_EQ(Observed_Bench::Pattern(2).NPTS, 2);
    // The value 8 comes from the second block. Had the file been read again from its start,
    // pattern 2 would have three points and a second intensity of 2.
    EXPECT_FLOAT_EQ(bench.Y(2, 2), 8.0f);
}

TEST(ObservedDriver, PointReduction) {
    Observed_Bench bench(1, 50);
    bench.Write_File("scan.dat", "10.0 0.5 14.5\n" + Values(10, 1, 1));
    bench.Name_Data(1, "scan", ".dat");
    // Every third point is kept, beginning with the first. The step becomes 3 * 0.5 = 1.5, and the
    // last kept abscissa is 10 + 3 * 1.5 = 14.5, equal to the old Thmax.
    Observed_Bench::Pattern(1).Ste = 3;
    ASSERT_FALSE(Read_Pattern(bench, 1));
    const auto& p = Observed_Bench::Pattern(1);
    // points 1, 4, 7 and 10 of the ten (hand count): the last point read is kept
    EXPECT_EQ(p.NPTS, 4);
    EXPECT_FLOAT_EQ(p.Step, 1.5f);
    EXPECT_FLOAT_EQ(p.Thmax, 14.5f);
    // Each intensity equals its original point number, so one table checks all three columns:
    // point 7 must keep intensity 7, variance 7 and abscissa 10 + 0.5 * 6 = 13. A column left out
    // of the reduction would show at the second row.
    const float kept[] = {1.0f, 4.0f, 7.0f, 10.0f};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(bench.Y(i), kept[i - 1]) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), kept[i - 1]) << i;
        EXPECT_FLOAT_EQ(bench.TXV(i), 10.0f + 0.5f * (kept[i - 1] - 1.0f)) << i;
    }
    EXPECT_FLOAT_EQ(bench.TXV(5), 16.0f);  // the extrapolated abscissa continues the new step
}

TEST(ObservedDriver, TailClearsCalculatedValuesAndExtendsTheAbscissae) {
    struct Case {
        const char* what;
        std::string file;
        int npts;
        float extra;  // TXV(NPTS+1)
    };
    // With ten points the extra abscissa is 14.5 + 0.5 = 15. A single point has no neighbour to
    // take a difference from, so the extra one has to come from the step of the heading: 10 + 0.5.
    const std::vector<Case> cases = {
        {"ten points", "10.0 0.5 14.5\n" + Values(10, 1, 1), 10, 15.0f},
        {"one point", "10.0 0.5 10.0\n5\n", 1, 10.5f},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(2, 50);
        // Values left from earlier work fill the whole column, because the tail must reset all 50
        // rows and not just those up to NPTS.
        for (int i = 1; i <= 50; ++i) {
            bench.YC(i) = 9.0f;
            bench.IWW(i) = 7;
        }
        // A marker in the first row of pattern 2; it must survive the reading of pattern 1.
        bench.TXV(1, 2) = -1.0f;
        bench.Write_File("scan.dat", c.file);
        bench.Name_Data(1, "scan", ".dat");
        bench.Name_Data(2, "next", ".dat");
        ASSERT_FALSE(Read_Pattern(bench, 1)) << c.what;
        for (int i = 1; i <= 50; ++i) {
            EXPECT_EQ(bench.YC(i), 0.0f) << c.what << " " << i;
            EXPECT_EQ(bench.IWW(i), 1) << c.what << " " << i;
        }
        EXPECT_FLOAT_EQ(bench.TXV(c.npts + 1), c.extra) << c.what;
        EXPECT_FALSE(runtime::Is_Connected(Data_File_Unit)) << c.what;  // the next pattern names another file
        EXPECT_FLOAT_EQ(bench.TXV(1, 2), -1.0f) << c.what;
    }
    // A pattern that fills its column gets no extra abscissa: that row would be the next
    // pattern's first.
    Observed_Bench bench(2, 50);
    bench.TXV(1, 2) = -1.0f;
    // (50 - 1) / 1 + 1.5 = 50.5 gives exactly 50 points, the largest pattern that is accepted.
    bench.Write_File("full.dat", "1 1 50\n" + Values(50, 1, 1));
    bench.Name_Data(1, "full", ".dat");
    ASSERT_FALSE(Read_Pattern(bench, 1));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 50);
    EXPECT_FLOAT_EQ(bench.TXV(50), 50.0f);
    EXPECT_FLOAT_EQ(bench.TXV(1, 2), -1.0f);
}

TEST(ObservedDriver, TooManyPointsNamesTheLimitAndTheFile) {
    Observed_Bench bench(1, 50);
    // The heading alone gives (40 - 10) / 0.5 + 1 = 61 points. The file has no intensity lines, so
    // the limit has to be checked before any are read.
    bench.Write_File("long.dat", "10 0.5 40\n");
    bench.Name_Data(1, "long", ".dat");
    EXPECT_EQ(Read_Pattern(bench, 1), std::optional<std::string>(" Too many points"));
    auto expected = Expected("point_limit.out");
    ASSERT_EQ(expected.size(), 5u);
    expected[4] += " from long.dat";  // the name the data file was opened with
    EXPECT_EQ(bench.Listing(), expected);
}

TEST(ObservedDriver, ExtensionChoosesNoReader) {
    Observed_Bench bench(1, 50);
    bench.Write_File("scan.dat", "10 1 12\n1 2 3\n");
    bench.Name_Data(1, "scan", ".dat");
    auto& p = Observed_Bench::Pattern(1);
    p.Ins = 13;
    // With INSTR 13 the extension picks the reader, and .dat picks none. The pattern is given
    // seven points beforehand, since one without points would stop the run.
    p.NPTS = 7;
    p.Thmin = 3.0f;
    for (int i = 1; i <= 7; ++i) bench.TXV(i) = float(i);
    bench.YC(3) = 2.0f;
    ASSERT_FALSE(Read_Pattern(bench, 1));
    EXPECT_EQ(p.NPTS, 7);
    EXPECT_FLOAT_EQ(p.Thmin, 3.0f);
    // The common tail runs even when no reader did: the calculated values are cleared and the
    // abscissae 6, 7 are continued by 8.
    EXPECT_EQ(bench.YC(3), 0.0f);
    EXPECT_FLOAT_EQ(bench.TXV(8), 8.0f);
    EXPECT_EQ(bench.Listing(), Expected("instr13_listing.out"));
}

TEST(ObservedDriver, ExtensionChoosesTheReader) {
    // The readers refuse these files; what shows the choice is that only the spellings of the
    // CSV row switch to variable abscissae (".cSV" is none of them and reads nothing).
    struct Case {
        const char* ext;
        int constant_step;
    };
    // The extension is compared with a fixed set of spellings, not without regard to case: .CSv is
    // accepted, .cSV is not.
    for (const Case& c : {Case{".csv", 0}, Case{".CSv", 0}, Case{".cSV", 1}, Case{".xrdml", 1}, Case{".udf", 1}}) {
        Observed_Bench bench(1, 50);
        bench.Write_File(std::string("scan") + c.ext, "junk\n");
        bench.Name_Data(1, "scan", c.ext);
        Observed_Bench::Pattern(1).Ins = 13;
        // The result is dropped on purpose, because a reader may stop on the junk. Constant_Step
        // still tells afterwards which row was chosen.
        Read_Pattern(bench, 1);
        EXPECT_EQ(Observed_Bench::Pattern(1).Constant_Step, c.constant_step) << c.ext;
    }
}

TEST(ObservedDriver, TwoBlockListingAgainstItsLayout) {
    Observed_Bench bench(1, 50);
    std::string text = "Two-block scan of a test sample  TSAMP 12.5\nsecond title line\n10.0 0.1 11.95\n";
    // Two blocks of two lines, each 82 columns wide with a single "10." in columns 16 to 18. The
    // positions are part of the data, so the blanks must be kept when the text is edited.
    for (int block = 0; block < 2; ++block)
        for (int line = 0; line < 2; ++line) text += std::string(10, ' ') + "     10." + std::string(64, ' ') + "\n";
    bench.Write_File("two.dat", text);
    bench.Name_Data(1, "two", ".dat");
    Observed_Bench::Pattern(1).Ins = 8;
    ASSERT_FALSE(Read_Pattern(bench, 1));
    EXPECT_EQ(bench.Listing(), Expected("instr8_listing.out"));
}

TEST(ObservedDriver, ResolutionFileRangeLimitsThePattern) {
    using namespace Refinement_Model;
    struct Case {
        const char* line;
        int uni;
        float low, high;
    };
    // The first and third numbers become the limits and the middle one does not: "10.0 0.05 100.0"
    // gives 10 and 100.
    const Case cases[] = {
        {"THRG 10.0 0.05 100.0", 0, 10.0f, 100.0f},
        {"ENRG 5.0 0.01 80.0", 0, 5.0f, 80.0f},
        {"TOFRG 1000.0 5.0 19000.0", 1, 1000.0f, 19000.0f},
        {"WAVE 1.54 1.54", 0, 0.0f, 0.0f},  // no range keyword: both stay 0
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50);
        // A resolution file may still be open from before. It is closed first so that the file
        // written for this case is the one read.
        Close_Resolution_File(Refinement_Model::Process_Job);
        const std::string name = bench.Write_File("res.irf", std::string("title\n") + c.line +
                                                                 "\n1 2 3 4 5 6\n7 8 9 10 11 12\n")
                                     .string();
        Pattern_Record& p = Observed_Bench::Pattern(1);
        p.Res = 1;
        p.Uni = c.uni;
        // The time-of-flight case needs Uni and Job to agree, so both are set from the same value
        // before the reading.
        p.Job = c.uni == 1 ? -1 : 0;
        p.Resolution_File_Name = name;
        Read_Resolution_File(Refinement_Model::Process_Job, 1);
        // This reader is called directly and not through the bench's Run, so a failure is looked
        // for in the shared error flag.
        EXPECT_FALSE(Job_Error) << c.line << ": " << Job_Error_Message;
        EXPECT_FLOAT_EQ(p.Range_Min, c.low) << c.line;
        EXPECT_FLOAT_EQ(p.Range_Max, c.high) << c.line;
        Close_Resolution_File(Refinement_Model::Process_Job);
    }
}

}  // namespace

// Every committed format fixture read through the driver gives the points its own reader
// gives when called directly, and the common tail completes them: Ymax is the largest
// intensity of the pattern (INSTR 6 reads ten points past its pattern, which must not count),
// YC is cleared and the abscissa after the last point continues the last step.
TEST(ObservedDriver, EveryFormatFixtureThroughTheDriver) {
    struct Case {
        int instr;
        const char* fixture;
        const char* extension;
        void (*reader)(Refinement_Model::Refinement_Job&, int);
    };
    const Case cases[] = {
        {2, "instr2.dat", ".dat", Read_Fixed_Layout_Pattern},
        {3, "instr3.dat", ".dat", Read_Fixed_Layout_Pattern},
        {-4, "instr_m4_oct85.dat", ".dat", Read_Dated_Multiblock_Pattern},
        {-4, "instr_m4_aug86.dat", ".dat", Read_Dated_Multiblock_Pattern},
        {5, "instr5.dat", ".dat", Read_Monitor_Pattern},
        {6, "instr6.dat", ".dat", Read_Fixed_Layout_Pattern},
        {7, "instr7.dat", ".dat", Read_Fixed_Layout_Pattern},
        {10, "xysigma_plain.dat", ".dat", Read_Xy_Sigma_Pattern},
        {10, "xysigma_resampled.dat", ".dat", Read_Xy_Sigma_Pattern},
        {11, "instr11.dat", ".dat", Read_Monitor_Pattern},
        {12, "gsas_std_cw.gsa", ".gsa", Read_Gsas_Pattern},
        {12, "gsas_esd_cw.gsa", ".gsa", Read_Gsas_Pattern},
        {12, "gsas_alt_ralf.gsa", ".gsa", Read_Gsas_Pattern},
        {13, "panalytical_si.csv", ".csv", Read_Csv_Pattern},
        {13, "panalytical_si.xrdml", ".xrdml", Read_Xrdml_Pattern},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        struct Point {
            float x, y, var;
        };
        // The bench's columns are shared, static storage, so the points of the direct reading are
        // copied out before a second bench is set up for the driver.
        std::vector<Point> direct;
        int direct_points = 0;
        {
            // This bench lives in its own block and is gone before the driver's bench is built;
            // the two must not overlap, as both work on the same process-wide job.
            Observed_Bench bench(1, 2000, "direct");
            Observed_Bench::Pattern(1).Ins = c.instr;
            bench.Open_Data_File(bench.Copy_Fixture(std::string("observed/") + c.fixture));
            Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = false;  // a freshly opened file
            ASSERT_FALSE(bench.Run([&c] {
                // The direct call bypasses the driver, which selects variable abscissae for .csv,
                // so the switch is set by hand for the INSTR 13 readers.
                if (c.instr == 13) Observed_Bench::Pattern(1).Constant_Step = 0;
                c.reader(Refinement_Model::Process_Job, 1);
            }));
            direct_points = Observed_Bench::Pattern(1).NPTS;
            for (int i = 1; i <= direct_points; ++i)
                direct.push_back({Observed_Bench::TXV(i), Observed_Bench::Y(i), Observed_Bench::VAR(i)});
        }
        Observed_Bench bench(1, 2000, "driver");
        // The copy keeps the extension of the fixture, because for INSTR 13 the driver chooses the
        // CSV or XRDML reader by it.
        bench.Copy_Fixture(std::string("observed/") + c.fixture, std::string("sample") + c.extension);
        bench.Name_Data(1, "sample", c.extension);
        Observed_Bench::Pattern(1).Ins = c.instr;
        ASSERT_FALSE(bench.Run([] { Read_Observed_Patterns(Refinement_Model::Process_Job, 1); }));
        const auto& p = Observed_Bench::Pattern(1);
        // Two points are the least from which a last step can be formed below. The equal count is
        // also asserted, not merely expected, since the loop indexes the direct points up to NPTS.
        ASSERT_GE(p.NPTS, 2);
        ASSERT_EQ(p.NPTS, direct_points);
        // The start lies far below any intensity here, so a pattern of negative values would still
        // give its true maximum. Only rows up to NPTS are compared.
        float ymax = -1e30f;
        for (int i = 1; i <= p.NPTS; ++i) {
            EXPECT_FLOAT_EQ(Observed_Bench::TXV(i), direct[std::size_t(i - 1)].x) << i;
            EXPECT_FLOAT_EQ(Observed_Bench::Y(i), direct[std::size_t(i - 1)].y) << i;
            EXPECT_FLOAT_EQ(Observed_Bench::VAR(i), direct[std::size_t(i - 1)].var) << i;
            EXPECT_EQ(Observed_Bench::YC(i), 0.0f) << i;
            ymax = std::max(ymax, Observed_Bench::Y(i));
        }
        EXPECT_FLOAT_EQ(p.Ymax, ymax);
        // Twice the last abscissa less the one before it: 14.0 and 14.5 give 15.0. The form needs
        // no constant step, so it also holds for the formats that store their own abscissae.
        EXPECT_FLOAT_EQ(Observed_Bench::TXV(p.NPTS + 1),
                        2.0f * Observed_Bench::TXV(p.NPTS) - Observed_Bench::TXV(p.NPTS - 1));
        EXPECT_TRUE(Observed_Bench::All_Finite());
    }
}
