// The CSV and XRDML readers on the files scripts/refinement/panalytical_pattern_files.py writes
// from the formats' published descriptions, and on broken copies of them.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Fixture_Text;
using observed_test::Observed_Bench;
using observed_test::Without_Screen_Prefix;
using Refinement_Setup::Read_Csv_Pattern;
using Refinement_Setup::Read_Xrdml_Pattern;

// One data row of an .expect file. Both the CSV and the XRDML tests are held against the same
// rows, so the two formats must give the same scan.
struct Point {
    float angle, intensity;
};

// The scan both fixtures carry, as the script wrote it.
std::vector<Point> Expected_Scan() {
    // The data directory comes from the REFINORA_TEST_DATA macro, so the build has to define it. A
    // file that does not open yields an empty vector here, which the size check in the CSV test
    // catches before any element is indexed.
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "observed" / "panalytical_si.expect");
    std::vector<Point> points;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and '#' remarks are not points. Without this skip they would enter the
        // vector as points at 0, 0 and shift the rows after them.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        // Zeroed first, so that a row holding just an angle gets intensity 0 instead of an
        // indeterminate value.
        Point p{};
        s >> p.angle >> p.intensity;
        points.push_back(p);
    }
    return points;
}

// The screen line before the stop (the reader's own message), without the screen prefix.
std::string Message_Before_Stop(const Observed_Bench& bench) {
    // A stopped run leaves its stop text as the last screen line and the reader's explanation just
    // above it, hence the index size - 2. With fewer than two lines the result is empty, so a
    // comparison with a real message fails instead of reading out of range.
    const auto& screen = bench.Screen();
    return screen.size() >= 2 ? Without_Screen_Prefix(screen[screen.size() - 2]) : std::string();
}

// The argument is just the count the header announces. The caller appends the data rows, so a test
// can make the two disagree, as with 51 announced and one row given. The header ends with the
// column headings line, and the next line appended is the first point.
std::string Csv_Header(int points) {
    return "[Measurement conditions:]\nTitle 1,Test\nData angle range,10.0000,20.0000\n"
           "Scan step size,0.0100\nNo. of points," + std::to_string(points) + "\n[Scan points]\nAngle,Intensity\n";
}

// The line breaks matter, because the reader seeks each tag from the line after the previous one.
// The text passed in therefore starts on a fresh line and should end with a newline, which keeps
// the closing tags off its last line.
std::string Xrdml(const std::string& dataPoints) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements>\n<xrdMeasurement>\n<scan>\n<dataPoints>\n" +
           dataPoints + "</dataPoints>\n</scan>\n</xrdMeasurement>\n</xrdMeasurements>\n";
}

// The scan runs from 10 to 12 degrees, so n intensities give a step of 2 / (n - 1). The opening
// and closing intensities tags share a line unless the argument holds a newline, which is how the
// test of a list broken over two lines is built.
std::string Xrdml_Points(const std::string& intensities) {
    return Xrdml("<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10.0</startPosition>\n"
                 "<endPosition>12.0</endPosition>\n</positions>\n<intensities unit=\"counts\">" +
                 intensities + "</intensities>\n");
}

TEST(CsvPattern, ReadsTheExportToItsPointsAndListsItsHeader) {
    // The first argument is the number of patterns and the second the greatest number of points a
    // pattern may hold.
    Observed_Bench bench(1, 50);
    // Set to 1 beforehand so that the 0 expected below proves the CSV reader clears it. The angles
    // are given row by row, so no constant step is assumed.
    bench.Pattern(1).Constant_Step = 1;
    bench.Open_Data_File(bench.Copy_Fixture("observed/panalytical_si.csv"));
    // The result of Run tests false when the reader returned normally. After a stop it holds the
    // stop text, which the tests of broken files compare.
    ASSERT_FALSE(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto scan = Expected_Scan();
    // Steps of 0.05 from 27.5 to 29.5 make 41 points. The assertion also protects the loop below,
    // which indexes the vector up to 40.
    ASSERT_EQ(scan.size(), 41u);
    const auto& p = bench.Pattern(1);
    EXPECT_EQ(p.NPTS, 41);
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_FLOAT_EQ(p.Thmin, 27.5f);
    EXPECT_FLOAT_EQ(p.Thmax, 29.5f);
    EXPECT_FLOAT_EQ(p.Step, 0.05f);
    // Points are numbered from 1 in the pattern and from 0 in the vector. The variance of a point
    // is expected to equal its count.
    for (int i = 1; i <= 41; ++i) {
        EXPECT_FLOAT_EQ(bench.TXV(i), scan[std::size_t(i - 1)].angle) << i;
        EXPECT_FLOAT_EQ(bench.Y(i), scan[std::size_t(i - 1)].intensity) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), scan[std::size_t(i - 1)].intensity) << i;
    }
    // Column-exact lines of the layouts (/,A), (A,A), (A,F10.5), (A,2F10.5), (A,F10.6), (A,I5).
    const std::vector<std::string> expected = {
        "",
        " => Reading a profile DATA file in format: Philips_Xcelerator (csv)",
        " -> Title of data file: ,Silicon NIST 640d",
        " -> K-Alpha1 wavelength:    1.54060",
        " -> K-Alpha2 wavelength:    1.54443",
        " -> Ratio K-Alpha2/K-Alpha1:    0.50000",
        " -> Data angle range:   27.50000  29.50000",
        " -> Scan step size:   0.050000",
        " -> No. of points:    41",
    };
    // The whole listing is compared, so an additional line fails too, such as the warning about
    // missing points. The empty first entry is the line feed of the (/,A) layout, and the title
    // keeps the comma that followed its key in the file.
    EXPECT_EQ(bench.Listing(), expected);
    EXPECT_TRUE(bench.Screen().empty());
}

TEST(CsvPattern, BlankSeparatedPointsReadLikeCommaSeparatedOnes) {
    Observed_Bench bench(1, 50);
    // Four ways of separating the two numbers: a single blank, a comma followed by blanks, several
    // blanks after leading ones, and a tab.
    bench.Open_Data("blank.csv", Csv_Header(4) + "10.00 5\n10.01,  6.5\n  10.02   0\n10.03\t7\n");
    ASSERT_FALSE(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(bench.Pattern(1).NPTS, 4);
    const float angle[4] = {10.0f, 10.01f, 10.02f, 10.03f}, y[4] = {5.0f, 6.5f, 0.0f, 7.0f};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(bench.TXV(i), angle[i - 1]);
        EXPECT_FLOAT_EQ(bench.Y(i), y[i - 1]);
    }
    EXPECT_FLOAT_EQ(bench.VAR(3), 1.0f);  // no counts: unit variance
    EXPECT_FLOAT_EQ(bench.VAR(4), 7.0f);
}

// A data line that does not give an angle and an intensity, or the end of the file, ends the
// points: the pattern holds the points read before it, so that no point of unread abscissa,
// intensity or variance enters it.
TEST(CsvPattern, AnUnreadableOrMissingDataLineEndsThePoints) {
    struct Case {
        const char* what;
        int bad_line;         // 0: the file ends after `lines` lines
        std::string content;  // of the bad line
        int lines;
        int npts;
    } cases[] = {
        {"text at line 512 of 1000", 512, "12.345,counts", 1000, 511},
        {"text for the angle", 20, "angle,17", 1000, 19},
        {"missing intensity", 7, "10.0060,", 1000, 6},
        {"not-a-number", 3, "10.0020,NaN", 1000, 2},
        {"infinity", 5, "10.0040,Inf", 1000, 4},
        {"end of file at line 300", 0, "", 299, 299},
        {"no point at all", 1, "[End of data]", 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Room for 1100 points, above the 1000 announced. With a smaller limit the file would be
        // refused for its count before the broken line was reached.
        Observed_Bench bench(1, 1100);
        std::string text = Csv_Header(1000);
        for (int i = 1; i <= c.lines; ++i) {
            // The bad line takes the place of a good one, and good lines follow it. A reader that
            // merely skipped it would end with 999 points instead of stopping at bad_line - 1.
            if (i == c.bad_line) {
                text += c.content + "\n";
                continue;
            }
            // The intensity 100 + i identifies its row: the last point kept in the first case is
            // 511 and must carry 611. The angles stay between 10 and 11, so they exactly fill the
            // seven columns of F7.4.
            text += runtime::Format("(F7.4,A,I0)", 10.0f + 0.001f * float(i - 1), ",", 100 + i) + "\n";
        }
        bench.Open_Data("broken.csv", text);
        // Every case here is a normal return, even the one that leaves no point at all. This
        // differs from a file that ends before its column headings, which stops the run.
        ASSERT_FALSE(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(bench.Pattern(1).NPTS, c.npts);
        // Fewer points than the header announced are said on the screen and in the listing.
        const std::string warning = "WARNING: the CSV data end after " + std::to_string(c.npts) + " of 1000 points";
        // Looks for the warning inside the lines instead of comparing whole ones, because screen
        // lines carry a prefix.
        const auto has = [&](const auto& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(warning) != std::string::npos; });
        };
        EXPECT_TRUE(has(bench.Screen())) << warning;
        EXPECT_TRUE(has(bench.Listing())) << warning;
        // Points are numbered from 1, so with npts 0 there is no last point to look at.
        if (c.npts > 0) {
            EXPECT_FLOAT_EQ(bench.Y(c.npts), float(100 + c.npts));
            EXPECT_FLOAT_EQ(bench.VAR(c.npts), float(100 + c.npts));
        }
        EXPECT_TRUE(bench.All_Finite());
    }
}

// Separates two outcomes: a file that ends before the data rows can start stops the run, while
// header values that cannot be read are passed over and the reading goes on.
TEST(CsvPattern, HeaderEndsAndValuesThatDoNotRead) {
    {
        SCOPED_TRACE("empty file");
        Observed_Bench bench(1, 50);
        bench.Open_Data("empty.csv", "");
        EXPECT_EQ(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }), " Program interrupted");
        EXPECT_EQ(Message_Before_Stop(bench), " Error reading a profile CSV-DATA file: end of file!");
    }
    {
        SCOPED_TRACE("truncated in the header");
        Observed_Bench bench(1, 50);
        const std::string csv = Fixture_Text("panalytical_si.csv");
        // Cuts away the "[Scan points]" marker and the five characters before it, so the reader
        // meets the end of the file while still in the header.
        bench.Open_Data("truncated.csv", csv.substr(0, csv.find("[Scan points]") - 5));
        EXPECT_EQ(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }), " Program interrupted");
        EXPECT_EQ(Message_Before_Stop(bench), " Error reading a profile CSV-DATA file: end of file!");
    }
    {
        // No line after "[Scan points]": none of the announced points is there, so the file
        // is refused (even when it announces more points than MaxPOINT) instead of leaving
        // the announced count over rows never read.
        for (const char* count : {"3", "4100"}) {
            SCOPED_TRACE(std::string("no column headings, ") + count + " points announced");
            Observed_Bench bench(1, 50);
            bench.Open_Data("headless.csv", std::string("No. of points,") + count + "\n[Scan points]\n");
            // The count 4100 is far above the 50 points allowed here, yet the stop is the
            // end-of-file one and not " Too many points": the missing line takes precedence over
            // the size check.
            EXPECT_EQ(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }), " Program interrupted");
            EXPECT_EQ(Message_Before_Stop(bench), " Error reading a profile CSV-DATA file: end of file!");
        }
    }
    {
        // A negative count announces no point.
        SCOPED_TRACE("negative count");
        Observed_Bench bench(1, 50);
        bench.Open_Data("negative.csv", "No. of points,-5\n[Scan points]\nAngle,Intensity\n1.0,4\n");
        EXPECT_FALSE(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(bench.Pattern(1).NPTS, 0);
    }
    {
        // Values that do not read leave their fields as they were, without a message.
        SCOPED_TRACE("junk values");
        Observed_Bench bench(1, 50);
        auto& p = bench.Pattern(1);
        // Values that differ from those in the file, so that any overwriting shows. The preset
        // count of 2 matches the two data rows below and so decides how many are read.
        p.Thmin = 1.0f, p.Thmax = 2.0f, p.Step = 0.5f, p.NPTS = 2;
        bench.Open_Data("junk.csv",
                        "Data angle range,10.0\nScan step size,wide\nNo. of points,many\n"
                        "K-Alpha1 wavelength,copper\n[Scan points]\nAngle,Intensity\n1.0,4\n1.5,9\n");
        EXPECT_FALSE(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }));
        // The range line gives one number where two are needed. Neither limit changes, so Thmin
        // stays at 1.0 and does not become the readable 10.0.
        EXPECT_EQ(p.Thmin, 1.0f);
        EXPECT_EQ(p.Thmax, 2.0f);
        EXPECT_EQ(p.Step, 0.5f);
        EXPECT_EQ(p.NPTS, 2);
        // The second row was read under the preset count, which shows that an unreadable "No. of
        // points" does not prevent the points from being read.
        EXPECT_FLOAT_EQ(bench.Y(2), 9.0f);
        EXPECT_EQ(bench.Listing().size(), 2u);  // the format line only
    }
}

TEST(CsvPattern, MorePointsThanMaxPointAreRefusedNamingTheFile) {
    Observed_Bench bench(1, 50);
    // Announces 51 points, one more than allowed, but supplies a single row. The refusal must
    // therefore come from the announced count and not from rows overflowing the arrays.
    bench.Open_Data("oversized.csv", Csv_Header(51) + "10.0,1\n");
    EXPECT_EQ(bench.Run([] { Read_Csv_Pattern(Refinement_Model::Process_Job, 1); }), " Too many points");
    const auto listing = bench.Listing();
    ASSERT_GE(listing.size(), 2u);
    // The line before the last states the limit of 50 and the last one names the file. The size
    // assertion above keeps the index size - 2 in range.
    EXPECT_NE(listing[listing.size() - 2].find("50"), std::string::npos);
    EXPECT_NE(listing.back().find("oversized.csv"), std::string::npos);
}

TEST(XrdmlPattern, ReadsTheMeasurementToItsPoints) {
    Observed_Bench bench(1, 50);
    bench.Open_Data_File(bench.Copy_Fixture("observed/panalytical_si.xrdml"));
    ASSERT_FALSE(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto scan = Expected_Scan();
    const auto& p = bench.Pattern(1);
    ASSERT_EQ(p.NPTS, 41);
    EXPECT_FLOAT_EQ(p.Thmin, 27.5f);
    EXPECT_FLOAT_EQ(p.Thmax, 29.5f);
    EXPECT_FLOAT_EQ(p.Step, 0.05f);
    for (int i = 1; i <= 41; ++i) {
        // The file gives just the start and end angles, so the abscissae are computed and may be
        // off by rounding. Hence a tolerance here, where the CSV test, whose angles are read
        // directly, uses EXPECT_FLOAT_EQ.
        EXPECT_NEAR(bench.TXV(i), scan[std::size_t(i - 1)].angle, 2e-5f) << i;
        EXPECT_FLOAT_EQ(bench.Y(i), scan[std::size_t(i - 1)].intensity) << i;
        EXPECT_FLOAT_EQ(bench.VAR(i), scan[std::size_t(i - 1)].intensity) << i;
    }
    EXPECT_TRUE(bench.Screen().empty());
}

// The number of points comes from counting the values in the list, and the step from dividing the
// range 10 to 12 by the intervals: five values give 2 / 4 = 0.5, four give 2 / 3. A single value
// has no interval, and the step must be 0 instead of a division by zero.
TEST(XrdmlPattern, CountsTheListAndStepsBetweenStartAndEnd) {
    struct Case {
        const char* what;
        std::string intensities;
        int npts;
        float step;
    } cases[] = {
        {"three values", "10 20 30", 3, 1.0f},
        {"blanks around and between", "   10    20 30   ", 3, 1.0f},
        {"one value: no interval, step 0", "42", 1, 0.0f},
        {"zero counts", "0 5 0 0 9", 5, 0.5f},
        {"tabs between values", "\t7\t8 9\t10\t", 4, 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50);
        bench.Open_Data("list.xrdml", Xrdml_Points(c.intensities));
        ASSERT_FALSE(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(bench.Pattern(1).NPTS, c.npts);
        EXPECT_FLOAT_EQ(bench.Pattern(1).Step, c.step);
        // The last point falls on 12, except for the single value, where it stays at the start,
        // 10.
        EXPECT_FLOAT_EQ(bench.TXV(c.npts), 10.0f + float(c.npts - 1) * c.step);
        EXPECT_TRUE(bench.All_Finite());
    }
    Observed_Bench bench(1, 50);
    bench.Open_Data("zero.xrdml", Xrdml_Points("0 5 0 0 9"));
    ASSERT_FALSE(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }));
    // A zero count gets variance 1, as in the CSV reader, while the count of 5 is its own
    // variance.
    EXPECT_FLOAT_EQ(bench.VAR(1), 1.0f);
    EXPECT_FLOAT_EQ(bench.VAR(2), 5.0f);
}

// Each tag is looked for from the line after the previous one: a start position on the line of
// the positions tag is not seen, the next one is taken.
TEST(XrdmlPattern, EachTagIsSoughtFromTheNextLine) {
    // Traced through the text: 5.0 shares the line of the positions tag and is passed over, so
    // 20.0 is the start. The 99.0 shares the line of that start and is passed over as well, so
    // 24.0 is the end. Three intensities then give a step of (24 - 20) / 2 = 2.
    Observed_Bench bench(1, 50);
    bench.Open_Data("sameline.xrdml",
                    Xrdml("<positions axis=\"2Theta\" unit=\"deg\"><startPosition>5.0</startPosition>\n"
                          "<startPosition>20.0</startPosition><endPosition>99.0</endPosition>\n"
                          "<endPosition>24.0</endPosition>\n<intensities unit=\"counts\">1 2 3</intensities>\n"));
    ASSERT_FALSE(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_FLOAT_EQ(bench.Pattern(1).Thmin, 20.0f);
    EXPECT_FLOAT_EQ(bench.Pattern(1).Thmax, 24.0f);
    EXPECT_FLOAT_EQ(bench.Pattern(1).Step, 2.0f);
}

TEST(XrdmlPattern, BrokenCopiesStopWithTheirMessages) {
    const std::string good = Fixture_Text("panalytical_si.xrdml");
    // Renames every occurrence of an opening tag and leaves the closing tags alone. The loop ends
    // because "<other>" contains none of the tags passed in; a tag found within the replacement
    // would make it run forever.
    auto without = [&](const std::string& tag) {
        std::string text = good;
        for (std::size_t k; (k = text.find(tag)) != std::string::npos;) text.replace(k, tag.size(), "<other>");
        return text;
    };
    std::string many;
    // 51 values, one more than the bench below can hold.
    for (int i = 0; i < 51; ++i) many += std::to_string(i) + " ";
    const std::string prefix = " Error reading a profile XRDML-DATA file: ";
    // The stop is what Run returns and the message is the screen line above it; an empty message
    // is not checked. The wording tells where a search ended: a start or end missing before the
    // positions element closes is "no ... in the 2Theta positions", whereas an end still missing
    // at the end of the file is "string not found".
    struct Case {
        const char* what;
        std::string text;
        std::string stop, message;
    } cases[] = {
        {"empty", "", " Program interrupted", prefix + "end of file!"},
        {"truncated before the intensities", good.substr(0, good.find("<commonCountingTime")),
         " Program interrupted", prefix + "<intensities unit=\"counts\"> string not found!"},
        {"no 2theta positions", without("<positions axis=\"2Theta\" unit=\"deg\">"), " Program interrupted",
         prefix + "end of file!"},
        {"no start position", without("<startPosition>"), " Program interrupted",
         prefix + "no <startPosition> in the 2Theta positions!"},
        {"no end position", without("<endPosition>"), " Program interrupted",
         prefix + "no <endPosition> in the 2Theta positions!"},
        {"no end position, file ends", Xrdml("<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>1</startPosition>\n"),
         " Program interrupted", prefix + "<endPosition> string not found!"},
        {"junk start position", Xrdml("<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>ten</startPosition>\n"),
         " Program interrupted", prefix + "<startPosition> value not read!"},
        {"junk intensities", Xrdml_Points("10 twenty 30"), " Program interrupted",
         prefix + "error reading the intensities"},
        {"empty intensities", Xrdml_Points(""), " Program interrupted", prefix + "error reading the intensities"},
        {"not-a-number intensity", Xrdml_Points("10 nan 30"), " Program interrupted",
         prefix + "error reading the intensities"},
        {"oversized", Xrdml_Points(many), " Too many points", ""},
        {"intensities broken over two lines", Xrdml_Points("10 20 30\n40 50"), " Program interrupted",
         prefix + "</intensities> not on the line of <intensities unit=\"counts\">!"},
        {"truncated inside the intensities", good.substr(0, good.find("</intensities>")), " Program interrupted",
         prefix + "</intensities> not on the line of <intensities unit=\"counts\">!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50);
        bench.Open_Data("broken.xrdml", c.text);
        EXPECT_EQ(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }), c.stop);
        if (!c.message.empty()) {
            EXPECT_EQ(Message_Before_Stop(bench), c.message);
        }
        // Holds after a stop too: the "nan" in the list must not be left behind in the pattern.
        EXPECT_TRUE(bench.All_Finite());
    }
}

// Files built element by element with xml.etree (scripts/refinement/xrdml_etree_files.py): two
// scans of one measurement, read by two patterns naming the file, each scan from its own 2Theta
// start and end, never from the Omega positions that follow them.
TEST(XrdmlPattern, AnEtreeFileOfTwoScansReadsOneScanAPattern) {
    // Indexed by scan number less one. The rows of this .expect file have three columns: scan
    // number, angle and intensity.
    std::vector<std::vector<Point>> scans(2);
    {
        std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "observed" / "xrdml_etree_two_scans.expect");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            int scan = 0;
            Point p{};
            s >> scan >> p.angle >> p.intensity;
            // The checked at() makes a row without a valid scan number throw: scan stays 0, and 0
            // - 1 converted to size_t is far out of range.
            scans.at(std::size_t(scan - 1)).push_back(p);
        }
    }
    Observed_Bench bench(2, 50);
    bench.Copy_Fixture("observed/xrdml_etree_two_scans.xrdml");
    // Both patterns name the same copied file before the first one is read. Pattern n is then
    // expected to receive scan n, so the second read must not return the first scan again.
    for (int n = 1; n <= 2; ++n) {
        bench.Name_Data(n, "xrdml_etree_two_scans", ".xrdml");
        bench.Pattern(n).Ins = 13;
    }
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(bench.Run([n] { Refinement_Setup::Read_Observed_Patterns(Refinement_Model::Process_Job, n); }));
        const auto& scan = scans[std::size_t(n - 1)];
        const auto& p = bench.Pattern(n);
        // An assertion, not an expectation, because the loop below indexes the expected scan up to
        // NPTS.
        ASSERT_EQ(p.NPTS, int(scan.size()));
        EXPECT_FLOAT_EQ(p.Thmin, scan.front().angle);
        EXPECT_FLOAT_EQ(p.Thmax, scan.back().angle);
        for (int i = 1; i <= p.NPTS; ++i) {
            EXPECT_NEAR(bench.TXV(i, n), scan[std::size_t(i - 1)].angle, 2e-5f) << i;
            EXPECT_FLOAT_EQ(bench.Y(i, n), scan[std::size_t(i - 1)].intensity) << i;
            EXPECT_FLOAT_EQ(bench.VAR(i, n), scan[std::size_t(i - 1)].intensity) << i;
        }
    }
}

// A 2Theta axis without its own start and end (a list of positions, an element closed on its
// opening line) stops the run: the positions of the Omega axis after it are not the scan's.
TEST(XrdmlPattern, NoPositionOfAnotherAxisIsTaken) {
    const std::string prefix = " Error reading a profile XRDML-DATA file: ";
    // A complete Omega axis followed by intensities. A reader that ran on past the 2Theta element
    // would find a start of 5, an end of 6 and three counts, and would finish without complaint,
    // so the expected stop proves that it did not.
    const std::string omega = "<positions axis=\"Omega\" unit=\"deg\">\n<startPosition>5.0</startPosition>\n"
                              "<endPosition>6.0</endPosition>\n</positions>\n"
                              "<intensities unit=\"counts\">1 2 3</intensities>\n";
    // No column for the stop text, since each of these cases ends with " Program interrupted" and
    // differs in its message alone.
    struct Case {
        const char* what;
        std::string text, message;
    } cases[] = {
        {"2Theta as a list (xml.etree)", Fixture_Text("xrdml_etree_list_positions.xrdml"),
         prefix + "no <startPosition> in the 2Theta positions!"},
        {"2Theta element on one line",
         Xrdml("<positions axis=\"2Theta\" unit=\"deg\"><startPosition>10</startPosition>"
               "<endPosition>12</endPosition></positions>\n" + omega),
         prefix + "no <startPosition> in the 2Theta positions!"},
        {"end on the start's line, then the element closes",
         Xrdml("<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>"
               "<endPosition>12</endPosition></positions>\n" + omega),
         prefix + "no <endPosition> in the 2Theta positions!"},
        {"counts in a <counts> element (xml.etree)", Fixture_Text("xrdml_etree_counts.xrdml"),
         prefix + "<intensities unit=\"counts\"> string not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50);
        bench.Open_Data("axis.xrdml", c.text);
        EXPECT_EQ(bench.Run([] { Read_Xrdml_Pattern(Refinement_Model::Process_Job, 1); }), " Program interrupted");
        EXPECT_EQ(Message_Before_Stop(bench), c.message);
    }
}

}  // namespace

namespace {

// Through the driver: INSTR 13 chooses the reader by the extension the file was opened with,
// and the common tail completes the pattern.
TEST(PanalyticalPatterns, TheDriverChoosesTheReaderByExtension) {
    // Both files hold the same scan, so apart from Constant_Step the expectations are shared.
    for (const char* extension : {".csv", ".xrdml"}) {
        SCOPED_TRACE(extension);
        Observed_Bench bench(1, 50);
        bench.Copy_Fixture(std::string("observed/panalytical_si") + extension);
        bench.Name_Data(1, "panalytical_si", extension);
        bench.Pattern(1).Ins = 13;
        ASSERT_FALSE(bench.Run([] { Refinement_Setup::Read_Observed_Patterns(Refinement_Model::Process_Job, 1); }));
        const auto& p = bench.Pattern(1);
        EXPECT_EQ(p.NPTS, 41);
        // The CSV pattern ends with 0 because its angles are listed, the XRDML one with 1 because
        // its angles follow from start and step. Wrapping the literal in std::string compares the
        // text instead of two pointers.
        EXPECT_EQ(p.Constant_Step, extension == std::string(".csv") ? 0 : 1);
        EXPECT_FLOAT_EQ(p.Ymax, 5226.0f);
        // Point 42 lies one step beyond the 41 points read: 29.5 + 0.05 = 29.55. It is expected in
        // both formats, although NPTS stays at 41.
        EXPECT_NEAR(bench.TXV(42), 29.55f, 1e-4f);
        EXPECT_TRUE(bench.All_Finite());
    }
}

}  // namespace
