// UXD step-scan files (INSTR 9): header keywords, the four data kinds, blank- and
// separator-delimited data lines, and broken copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Observed_Bench;
using Refinement_Setup::Read_Uxd_Pattern;
using report_test::Has;

std::vector<float> Intensities(int n) {
    std::vector<float> y;
    for (int i = 1; i <= n; ++i) y.push_back(Observed_Bench::Y(i));
    return y;
}

TEST(UxdFormat, HeaderKeywordsAndBlankSeparatedCounts) {
    Observed_Bench bench;
    bench.Open_Data("scan.uxd",
                    "; Socabim UXD file\n"
                    "_2THETA=5.0\n"
                    "_START=10.0\n"
                    "_STEPSIZE=0.02\n"
                    "_STEPCOUNT=7\n"
                    "; sample TSAMP 293.5\n"
                    "_COUNTS\n"
                    "  100 200 300\n"
                    "  400 0 600 700\n");
    ASSERT_FALSE(bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);  // the later of _2THETA and _START
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    EXPECT_EQ(p.NPTS, 7);
    EXPECT_FLOAT_EQ(p.Thmax, 10.12f);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 293.5f);
    EXPECT_EQ(Intensities(7), (std::vector<float>{100, 200, 300, 400, 0, 600, 700}));
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(4), 400.0f);
    // Every variance of the column at or below 1e-5 is 1, the unused rows included.
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(5), 1.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(50), 1.0f);
    const auto listing = bench.Listing();
    EXPECT_TRUE(Has(listing, " => Reading intensity in a UXD file, the heading of the file is written below:"));
    EXPECT_TRUE(Has(listing, "    _START=10.0"));
    EXPECT_TRUE(Has(listing, "    _COUNTS"));
}

// The data-line layouts: the 2theta column (read, not kept), tabs, ";" and "," against blanks.
TEST(UxdFormat, DataLineLayoutsGiveTheSameIntensities) {
    struct Case {
        const char* name;
        const char* keyword;
        const char* data;
    } cases[] = {
        {"2theta tab", "_2THETACOUNTS", "10.00\t120\t130\n10.04\t140\t150\n"},
        {"2theta blank", "_2THETACOUNTS", "10.00 120 130\n10.04 140 150\n"},
        {"counts tab", "_COUNTS", "120\t130\n140\t150\n"},
        // Later lines may hold more fields than the first: every one is read.
        {"2theta tab, first line shorter", "_2THETACOUNTS", "10.00\t120\n10.02\t130\t140\t150\n"},
        {"counts semicolon", "_COUNTS", "120;130\n140;150\n"},
        {"counts comma", "_COUNTS", "120,130,140\n150\n"},
        {"cps blank", "_CPS", "120 130 140 150\n"},
        {"keyword with =", "_COUNTS = 4", "skipped line\n120 130\n140 150\n"},
        // A separator at the end of each line leaves nothing to read there: the next line goes on.
        {"trailing separator", "_COUNTS", "120;130;\n140;150;\n"},
        // A line that does not read ends the data and keeps every point before it.
        {"text after the data", "_COUNTS", "120 130\n140 150\nEND OF DATA\n"},
        {"blank line after the data", "_COUNTS", "120 130\n140 150\n\n"},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("uxd_layout_") + std::to_string(&c - cases));
        auto& p = Observed_Bench::Pattern(1);
        p.Thmin = 10.0f;  // from the control file: the header gives none
        p.Step = 0.02f;
        bench.Open_Data("scan.uxd", std::string("_STEPTIME=3\n") + c.keyword + "\n" + c.data);
        ASSERT_FALSE(bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); })) << c.name;
        EXPECT_EQ(p.NPTS, 4) << c.name;
        EXPECT_EQ(Intensities(4), (std::vector<float>{120, 130, 140, 150})) << c.name;
        EXPECT_FLOAT_EQ(p.Thmin, 10.0f) << c.name;
        EXPECT_FLOAT_EQ(p.Thmax, 10.06f) << c.name;
    }
}

// Separated lines that grow longer after the first: 8 points, as the same numbers blank-separated
// give (hand count), laid from 10.0 to 10.7.
TEST(UxdFormat, SeparatedLinesLongerThanTheFirstKeepEveryValue) {
    for (const char* data : {"1;2\n3;4;5\n6;7;8\n", "1 2\n3 4 5\n6 7 8\n"}) {
        Observed_Bench bench(1, 50, "uxd_longer");
        auto& p = Observed_Bench::Pattern(1);
        bench.Open_Data("scan.uxd", std::string("_START=10\n_STEPSIZE=0.1\n_COUNTS\n") + data);
        ASSERT_FALSE(bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); })) << data;
        EXPECT_EQ(p.NPTS, 8) << data;
        EXPECT_EQ(Intensities(8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8})) << data;
        EXPECT_FLOAT_EQ(p.Thmax, 10.7f) << data;
    }
}

// Only _2THETACPS rates are multiplied by the step time; without one they are kept as rates.
TEST(UxdFormat, CountsPerSecondWithTwoThetaAreScaledByTheStepTime) {
    struct Case {
        const char* header;
        float first;
    } cases[] = {{"_STEPTIME=2.5\n_2THETACPS\n", 25.0f},
                 {"_STEPTIME=2.5\n_CPS\n", 10.0f},
                 {"_2THETACPS\n", 10.0f}};
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("uxd_cps_") + std::to_string(&c - cases));
        const bool theta = std::string(c.header).find("_2THETACPS") != std::string::npos;
        bench.Open_Data("scan.uxd", std::string(c.header) + (theta ? "20.0 10 20\n" : "10 20\n"));
        ASSERT_FALSE(bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_FLOAT_EQ(Observed_Bench::Y(1), c.first) << c.header;
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(2), 2.0f * c.first) << c.header;
    }
}

TEST(UxdFormat, BrokenFilesStopWithTheReadersMessage) {
    const std::string uxd_error = " Error on Socabim UXD Intensity file, check your instr parameter!";
    std::string unannounced = "_COUNTS\n";
    for (int i = 0; i < 11; ++i) unannounced += "1 2 3 4 5\n";
    std::string separated = "_COUNTS\n";
    for (int i = 0; i < 55; ++i) separated += "1;";
    separated += "1\n";
    struct Case {
        const char* name;
        std::string text;
        std::string stop;
    } cases[] = {
        {"empty", "", uxd_error},
        {"no data keyword", "_START=10\n_STEPSIZE=0.1\n", uxd_error},
        {"junk temperature", "TSAMP warm\n_COUNTS\n1 2\n", uxd_error},
        {"junk value", "_START=ten\n_COUNTS\n1 2\n", uxd_error},
        {"keyword = then end", "_COUNTS=5\n", uxd_error},
        {"no data line", "_COUNTS\n", uxd_error},
        {"no number in the data", "_COUNTS\nnone here\n", uxd_error},
        {"announced oversized", "_STEPCOUNT=51\n_COUNTS\n1 2\n", " Too many points"},
        {"unannounced oversized", unannounced, " Too many points"},
        {"separated oversized", separated, " Too many points"},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("uxd_broken_") + std::to_string(&c - cases));
        bench.Open_Data("scan.uxd", c.text);
        const auto stop = bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); });
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(*stop, c.stop) << c.name;
        if (std::string(c.name) == "junk temperature") {
            EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Sample_Temperature, 0.0f);
        }
        if (std::string(c.name) == "unannounced oversized") {
            EXPECT_TRUE(Has(bench.Listing(), "                         55 points were input from " +
                                                 (bench.Directory() / "scan.uxd").string()));
        }
    }
}

}  // namespace

namespace {

// A file of two ranges read by two patterns naming it: the line that ends the first range's
// data (blank-separated or tab-separated) is the second range's first header line, and the
// second pattern reads it, here its start angle.
TEST(UxdFormat, TheLineThatEndsTheDataIsTheNextRangesFirst) {
    for (const char* sep : {" ", "\t"}) {
        SCOPED_TRACE(sep == std::string(" ") ? "blanks" : "tabs");
        Observed_Bench bench(2, 50);
        const std::string s = sep;
        bench.Write_File("ranges.uxd", "_START=10.0\n_STEPSIZE=0.02\n_COUNTS\n100" + s + "200" + s + "300\n"
                                       "_2THETA=50.0\n_STEPSIZE=0.05\n_COUNTS\n400" + s + "500\n");
        for (int n = 1; n <= 2; ++n) {
            bench.Name_Data(n, "ranges", ".uxd");
            bench.Pattern(n).Ins = 9;
        }
        for (int n = 1; n <= 2; ++n)
            ASSERT_FALSE(bench.Run([n] { Refinement_Setup::Read_Observed_Patterns(Refinement_Model::Process_Job, n); }));
        const auto& p2 = Observed_Bench::Pattern(2);
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 3);
        EXPECT_EQ(p2.NPTS, 2);
        EXPECT_FLOAT_EQ(p2.Thmin, 50.0f);
        EXPECT_FLOAT_EQ(p2.Step, 0.05f);
        EXPECT_FLOAT_EQ(bench.TXV(2, 2), 50.05f);
        EXPECT_FLOAT_EQ(bench.Y(2, 2), 500.0f);
    }
}

}  // namespace

namespace {

// Data lines longer than 132 columns keep every value: the values beyond the column are
// points too, and dropping them would shift every point after them.
TEST(UxdFormat, LongDataLinesKeepEveryValue) {
    std::string blanks, tabs = "10.00";
    for (int i = 1; i <= 30; ++i) {
        blanks += "  " + std::to_string(1000 + i);
        tabs += "\t" + std::to_string(1000 + i);
    }
    for (const auto& [keyword, line] : {std::pair<std::string, std::string>{"_COUNTS", blanks},
                                        std::pair<std::string, std::string>{"_2THETACOUNTS", tabs}}) {
        SCOPED_TRACE(keyword);
        ASSERT_GT(line.size(), 132u);
        Observed_Bench bench(1, 100);
        bench.Open_Data("long.uxd", "_START=10.0\n_STEPSIZE=0.01\n" + keyword + "\n" + line + "\n" + line + "\n");
        ASSERT_FALSE(bench.Run([] { Read_Uxd_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 60);
        EXPECT_FLOAT_EQ(Observed_Bench::Y(30), 1030.0f);
        EXPECT_FLOAT_EQ(Observed_Bench::Y(31), 1001.0f);
        EXPECT_FLOAT_EQ(Observed_Bench::Y(60), 1030.0f);
    }
}

}  // namespace
