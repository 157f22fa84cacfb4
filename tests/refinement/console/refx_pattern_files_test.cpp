// The built program on jobs whose observed pattern comes from an instrument's own file layout:
// the points the job takes are read back from its profile file (Prf 3), and compared with the
// values the test wrote into the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/control_templates.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

struct Point {
    double x = 0.0, y = 0.0;
};

// The points of a profile file: the lines under the column heading, up to the first line of
// a reflection (whose intensity columns are blank).
std::vector<Point> Profile_Points(const fs::path& prf) {
    std::vector<Point> points;
    bool in_points = false;
    for (const std::string& line : test_support::Read_Lines(prf)) {
        if (line.find("\tYobs\t") != std::string::npos) {
            if (in_points) break;
            in_points = true;
            continue;
        }
        if (!in_points) continue;
        Point p;
        if (!(std::istringstream(line) >> p.x >> p.y) || line.find("(") != std::string::npos) break;
        points.push_back(p);
    }
    return points;
}

// The listing line of the pattern's range, "2Thmin: ... No. of points: ...", of pattern n.
std::string Range_Line(const std::vector<std::string>& listing, int n) {
    int seen = 0;
    for (const std::string& line : listing)
        if (line.find("No. of points:") != std::string::npos && ++seen == n) return line;
    return {};
}

std::string Text_Of(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Writes the job `code` from a template of tests/refinement/data/templates with its data
// file, and runs the built program on it in the current folder.
int Run_Job(const std::string& code, const std::string& control_template, const std::string& data_name,
            const std::string& data, int ins) {
    std::ofstream(data_name, std::ios::binary) << data;
    std::ofstream(code + ".rcf", std::ios::binary) << test_support::Filled_Template(
        test_support::Control_Template(control_template), {{"file", data_name}, {"ins", Text_Of("%4.0f", ins)}});
    return test_support::Run_Program(REFX_PROGRAM, {code});
}

// Two patterns naming one two-bank file: pattern 1 takes bank 1 up to its 0 0 0 line, pattern
// 2 takes bank 2, whether the 0 0 0 line stands inside bank 1 or ends each bank.
TEST(Refx_Pattern_Files, EachPatternTakesItsBankOfAMultiBankFile) {
    // bank 1: 10 + 0.1 i, intensity 1 + 0.001 i; bank 2: 20 + 0.05 i, 2 + 0.001 i (fac_y 1000)
    auto bank_line = [](double x, double y) { return Text_Of("%.2f ", x) + Text_Of("%.3f 0.01\n", y); };
    std::string first_100, rest_of_bank_1, bank_2;
    for (int i = 0; i < 100; ++i) first_100 += bank_line(10.0 + 0.1 * i, 1.0 + 0.001 * i);
    for (int i = 100; i < 300; ++i) rest_of_bank_1 += bank_line(10.0 + 0.1 * i, 1.0 + 0.001 * i);
    for (int i = 0; i < 200; ++i) bank_2 += bank_line(20.0 + 0.05 * i, 2.0 + 0.001 * i);
    struct Case {
        const char* name;
        std::string file;
        const char* skipped;  // the listing's line on the lines after the 0 0 0 line
    };
    const Case cases[] = {
        {"zero line inside bank 1", "two banks\nBANK 1\n" + first_100 + "0 0 0\n" + rest_of_bank_1 + "BANK 2\n" + bank_2,
         "    Bank ended by a 0 0 0 line:     200 lines after it up to the next bank are not read"},
        {"zero line ending each bank", "two banks\nBANK 1\n" + first_100 + "0 0 0\nBANK 2\n" + bank_2 + "0 0 0\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir("refx_multibank", true);
        ASSERT_EQ(Run_Job("banks", "cubic_two_patterns.rcf", "banks.dat", c.file, 14), 0)
            << test_support::Read_File("stdout.txt");
        const std::vector<std::string> listing = test_support::Read_Lines("banks.out");
        EXPECT_NE(Range_Line(listing, 1).find("2Thmax:      19.900000  Step:       0.100000  No. of points:    100"),
                  std::string::npos)
            << Range_Line(listing, 1);
        EXPECT_NE(Range_Line(listing, 2).find("2Thmin:      20.000000  2Thmax:      29.950001"), std::string::npos)
            << Range_Line(listing, 2);
        EXPECT_NE(Range_Line(listing, 2).find("No. of points:    200"), std::string::npos) << Range_Line(listing, 2);
        bool skip_line = false;
        for (const std::string& line : listing) skip_line = skip_line || line.find("Bank ended by a 0 0 0 line") != std::string::npos;
        EXPECT_EQ(skip_line, c.skipped != nullptr);
        if (c.skipped) {
            EXPECT_NE(std::find(listing.begin(), listing.end(), c.skipped), listing.end());
        }

        const std::vector<Point> p1 = Profile_Points("banks_1.prf"), p2 = Profile_Points("banks_2.prf");
        ASSERT_EQ(p1.size(), 100u);
        ASSERT_EQ(p2.size(), 200u);
        for (int i = 0; i < 100; ++i) {
            EXPECT_NEAR(p1[std::size_t(i)].x, 10.0 + 0.1 * i, 1e-3) << i;
            EXPECT_NEAR(p1[std::size_t(i)].y, 1000.0 + i, 0.01) << i;
        }
        for (int i = 0; i < 200; ++i) {
            EXPECT_NEAR(p2[std::size_t(i)].x, 20.0 + 0.05 * i, 1e-3) << i;
            EXPECT_NEAR(p2[std::size_t(i)].y, 2000.0 + i, 0.01) << i;
        }
    }
}

// A file of the 400-point scan (Ins 2) as its instrument writes it: five heading lines, then 40
// lines of the angle theta of the line's first point (F7.3) and ten counts (six columns each),
// here integer counts without a decimal point, up to 6000.
TEST(Refx_Pattern_Files, FourHundredPointScanTakesTenCountsFromEveryLine) {
    test_support::Scratch_Directory dir("refx_ins2", true);
    auto count = [](int i) { return 150 + (37 * i) % 5851; };  // point i = 1 .. 400
    std::string file = " 12-MAR-86 Test diffractometer\nStandard sample\n    1234    5678\nWavelength 1.5940 A\nGe 335\n";
    for (int k = 0; k < 40; ++k) {
        file += Text_Of("%7.3f", 5.0 + k);
        for (int j = 1; j <= 10; ++j) file += Text_Of("%6.0f", count(10 * k + j));
        file += "\n";
    }
    ASSERT_EQ(Run_Job("scan", "cubic_data_file.rcf", "scan.dat", file, 2), 0) << test_support::Read_File("stdout.txt");
    EXPECT_NE(Range_Line(test_support::Read_Lines("scan.out"), 1)
                  .find("2Thmin:      10.000000  2Thmax:      89.800003  Step:       0.200000  No. of points:    400"),
              std::string::npos);
    const std::vector<Point> points = Profile_Points("scan.prf");
    ASSERT_EQ(points.size(), 400u);
    for (int i = 1; i <= 400; ++i) {
        // the two end points take their neighbours' counts
        const int expected = i == 1 ? count(2) : i == 400 ? count(399) : count(i);
        EXPECT_NEAR(points[std::size_t(i - 1)].x, 10.0 + 0.2 * (i - 1), 1e-3) << i;
        EXPECT_NEAR(points[std::size_t(i - 1)].y, expected, 0.01) << i;
    }
}

// Raw counts in one block (Ins -4, date OCT85), corrected for the dead time and normalised to
// the reference monitor M0 of line 2: with M0 given, each point is M0 (R/D - b)/N (R = C/t,
// D = 1 - 2.4621e-6 R, N = M - m0); a reference monitor of 0, blank or negative, which would
// flatten every point to 1, stops the job with the reason.
TEST(Refx_Pattern_Files, DatedBlocksAreNormalisedToAPositiveReferenceMonitor) {
    const double t = 10.0, m0 = 100.0, b = 2.0;
    auto counts = [](int i) { return 1000.0 + 10.0 * i; };
    auto monitor = [](int i) { return 10100.0 + 3.0 * i; };
    std::string points;
    for (int i = 0; i <= 100; ++i)
        points += std::string(24, ' ') + Text_Of("%7.0f", counts(i)) + " " + Text_Of("%7.0f", monitor(i)) + "\n";
    std::string block;
    for (double v : {10.0, 0.1, 20.0}) block += Text_Of("%8.3f", v);
    for (double v : {t, m0, b}) block += Text_Of("%8.0f", v);
    struct Case {
        const char* name;
        const char* line2;
        double reference;  // 0: the job is refused
    };
    const Case cases[] = {
        {"given", "       1  10000.         0", 10000.0},
        {"zero", "       1      0.         0", 0.0},
        {"blank", "       1", 0.0},
        {"negative", "       1 -10000.         0", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir("refx_dated_blocks", true);
        const std::string file = "OCT85 one block of raw counts\n" + std::string(c.line2) + "\n" + block + "\n" + points;
        const int status = Run_Job("blocks", "cubic_data_file.rcf", "blocks.dat", file, -4);
        const std::string screen = test_support::Read_File("stdout.txt");
        if (c.reference == 0.0) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(screen.find(" => The reference monitor of the data file (line 2, columns 9-16) is "), std::string::npos)
                << screen;
            EXPECT_NE(screen.find("it must be positive"), std::string::npos) << screen;
            EXPECT_FALSE(fs::exists("blocks.prf"));
            continue;
        }
        ASSERT_EQ(status, 0) << screen;
        const std::vector<Point> p = Profile_Points("blocks.prf");
        ASSERT_EQ(p.size(), 101u);
        for (int i = 0; i <= 100; ++i) {
            const double rate = counts(i) / t, dead = 1.0 - 2.4621e-6 * rate;
            EXPECT_NEAR(p[std::size_t(i)].x, 10.0 + 0.1 * i, 1e-3) << i;
            EXPECT_NEAR(p[std::size_t(i)].y, c.reference * (rate / dead - b) / (monitor(i) - m0), 0.01) << i;
        }
    }
}

}  // namespace
