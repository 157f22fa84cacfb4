// PANalytical text exports (INSTR 13): JCP label files with lines of one abscissa and five
// intensities, UDF label files with eight intensities a line; the listing of their labels,
// the point counts the layouts give, and broken copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Observed_Bench;
using Refinement_Setup::Read_Jcp_Pattern;
using Refinement_Setup::Read_Udf_Pattern;
using report_test::Has;

// A screen line that begins with `head` and ends with `tail` (the data file's path between).
bool Has_Line(const std::vector<std::string>& lines, const std::string& head, const std::string& tail) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() >= head.size() + tail.size() && l.compare(0, head.size(), head) == 0 &&
               l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
}

// A broken copy of a file and the stop it must end with.
struct Broken_Case {
    const char* name;
    std::string text;
    const char* stop;
};

// Reads every case as pattern 1 from a file named `file` with `reader`: each must stop with its
// case's text; `more` checks a case further on its bench.
template <std::size_t N>
void Expect_Stops(const Broken_Case (&cases)[N], const std::string& file, const std::string& bench_name,
                  void (*reader)(Refinement_Model::Refinement_Job&, int),
                  const std::function<void(const Broken_Case&, const Observed_Bench&)>& more = {}) {
    for (const Broken_Case& c : cases) {
        Observed_Bench bench(1, 50, bench_name + std::to_string(&c - cases));
        bench.Open_Data(file, c.text);
        const auto stop = bench.Run([reader] { reader(Refinement_Model::Process_Job, 1); });
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(*stop, c.stop) << c.name;
        if (more) more(c, bench);
    }
}

// A JCP data line (F9.3,1X,5F11.3) for the point at `first` (0-based) of 10 + 0.02 i, with
// intensities 100 + i.
std::string Jcp_Line(int first) {
    return runtime::Format("(F9.3,1X,5F11.3)", 10.0f + 0.02f * float(first), float(100 + first), float(101 + first),
                           float(102 + first), float(103 + first), float(104 + first)) + "\n";
}

std::string Jcp_File(int announced, int lines, bool npoints_first = true) {
    std::string t = "## TITLE= Quartz scan \n##$WAVELENGTH ALPHA1= 1.540598\n##$WAVELENGTH ALPHA2= 1.544426\n"
                    "##$INTENSITY RATIO ALPHA2/ALPHA1= 0.5\n## FIRSTX= 10.0\n## LASTX= 10.3\n## DELTAX= 0.02\n";
    const std::string npoints = "## NPOINTS= " + std::to_string(announced) + "\n";
    if (npoints_first) t += npoints;
    t += "## XYDATA= X++<Y..Y>\n";
    for (int k = 0; k < lines; ++k) t += Jcp_Line(5 * k);
    if (!npoints_first) t += "## NPOINTS= 99\n";
    return t + "## END=\n";
}

TEST(JcpFormat, LabelsAndDataLinesGiveThePoints) {
    Observed_Bench bench;
    bench.Open_Data("scan.jcp", Jcp_File(16, 4));
    ASSERT_FALSE(bench.Run([] { Read_Jcp_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_EQ(p.NPTS, 16);
    EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
    EXPECT_FLOAT_EQ(p.Thmax, 10.3f);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_NEAR(Observed_Bench::TXV(i), 10.0f + 0.02f * float(i - 1), 2e-5f) << i;
        EXPECT_FLOAT_EQ(Observed_Bench::Y(i), float(99 + i)) << i;
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(i), float(99 + i)) << i;
    }
    const auto listing = bench.Listing();
    for (const char* line : {" => Reading a profile DATA file in format: PANalytical-JCP", " -> Title:  Quartz scan",
                             " -> K-Alpha1 wavelength:    1.54060", " -> K-Alpha2 wavelength:    1.54443",
                             " -> Ratio K-Alpha2/K-Alpha1:    0.50000", " -> Initial angle:   10.00000",
                             " -> Final   angle:   10.30000", " -> Scan step size:   0.020000", " -> No. of points:    16"})
        EXPECT_TRUE(Has(listing, line)) << line;
}

// The data end with the line that holds the announced last point, and every announced point
// is kept (a count of 15 in four lines keeps 15, not 11); a count given after the data changes
// nothing.
TEST(JcpFormat, AnnouncedCountSetsTheLinesRead) {
    struct Case {
        int announced, lines;
        bool npoints_first;
        int npts;
    } cases[] = {{16, 4, true, 16}, {15, 3, true, 15}, {13, 3, true, 13}, {11, 3, true, 11}, {21, 5, false, 0}};
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, "jcp_count_" + std::to_string(&c - cases));
        auto& p = Observed_Bench::Pattern(1);
        p.NPTS = c.npoints_first ? 0 : 21;  // the count the pattern had before the file
        bench.Open_Data("scan.jcp", Jcp_File(c.announced, c.lines, c.npoints_first));
        ASSERT_FALSE(bench.Run([] { Read_Jcp_Pattern(Refinement_Model::Process_Job, 1); }));
        // A count after the data cannot claim points that were never read: NPTS stays.
        const int npts = c.npoints_first ? c.npts : 21;
        EXPECT_EQ(p.NPTS, npts) << c.announced;
        EXPECT_FLOAT_EQ(Observed_Bench::Y(c.npoints_first ? c.npts : 21), float(99 + (c.npoints_first ? c.npts : 21)));
    }
}

TEST(JcpFormat, BrokenFilesStopOrKeepFiniteValues) {
    const std::string end_of_file = " Program interrupted";
    const Broken_Case cases[] = {
        {"empty", "", " Program interrupted"},
        {"no end label", Jcp_File(16, 4).substr(0, Jcp_File(16, 4).size() - 8), " Program interrupted"},
        {"truncated data", Jcp_File(16, 2).substr(0, Jcp_File(16, 2).size() - 8), " Program interrupted"},
        {"no count", "## FIRSTX= 10\n## XYDATA= X++<Y..Y>\n" + Jcp_Line(0) + "## END=\n", " Program interrupted"},
        {"oversized", Jcp_File(51, 11), " Too many points"},
        {"no data", "## NPOINTS= 16\n## END=\n", " Program interrupted"},
    };
    Expect_Stops(cases, "scan.jcp", "jcp_broken_", Read_Jcp_Pattern,
                 [](const Broken_Case& c, const Observed_Bench& bench) {
                     if (std::string(c.name) == "empty" || std::string(c.name) == "truncated data") {
                         EXPECT_TRUE(Has(bench.Screen(), " =>  Error reading a profile JCP-DATA file: end of file!"))
                             << c.name;
                     }
                 });
    // A data line that does not read: its intensities 0, its abscissae on the grid, and a
    // warning that says so.
    Observed_Bench bench(1, 50, "jcp_junk_line");
    std::string text = Jcp_File(11, 3);
    const std::string second = Jcp_Line(5);
    text.replace(text.find(second), second.size(), "   junk\n");
    Observed_Bench::Y(7) = 555.0f;  // left from an earlier pattern
    bench.Open_Data("scan.jcp", text);
    ASSERT_FALSE(bench.Run([] { Read_Jcp_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 11);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(7), 0.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(7), 1.0f);
    EXPECT_NEAR(Observed_Bench::TXV(7), 10.12f, 2e-5f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(11), 110.0f);
    EXPECT_TRUE(Observed_Bench::All_Finite());
    EXPECT_TRUE(Has(bench.Screen(), " => WARNING: 5 values of the JCP data do not read (the first on data line 2): taken as 0"));
}

// A data line that holds fewer values than its points: on the last line the data end there
// (the points the file holds, and a warning), before it the run stops naming the line. A blank
// field is no value, not an intensity 0 of full weight.
TEST(JcpFormat, ShortDataLines) {
    struct Case {
        const char* name;
        int announced, lines;
        std::string last;  // what replaces the last data line
        int npts;          // 0: the run stops
        const char *head, *tail;
    } cases[] = {
        {"last line of 2 values for 3", 13, 3, "   10.200     110.000    111.000\n", 12,
         " => WARNING: the JCP data end after 12 of 13 points (data line 3 of ", "scan.jcp is short)"},
        {"last line padded with blanks", 15, 3, "   10.200     110.000" + std::string(40, ' ') + "\n", 11,
         " => WARNING: the JCP data end after 11 of 15 points (data line 3 of ", "scan.jcp is short)"},
        {"last line with the abscissa only", 11, 3, "   10.200\n", 10,
         " => WARNING: the JCP data end after 10 of 11 points (data line 3 of ", "scan.jcp is short)"},
        {"short line before the last", 15, 3, "", 0, " =>  Error reading a profile JCP-DATA file: data line 2 of ",
         "scan.jcp holds fewer values than its points"},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("jcp_short_") + std::to_string(&c - cases));
        std::string text = Jcp_File(c.announced, c.lines);
        if (c.npts == 0) {
            const std::string second = Jcp_Line(5);
            text.replace(text.find(second), second.size(), second.substr(0, 32) + "\n");
        } else {
            const std::string third = Jcp_Line(10);
            text.replace(text.find(third), third.size(), c.last);
        }
        for (int i = 1; i <= 15; ++i) Observed_Bench::Y(i) = 555.0f;  // left from an earlier pattern
        bench.Open_Data("scan.jcp", text);
        const auto stop = bench.Run([] { Read_Jcp_Pattern(Refinement_Model::Process_Job, 1); });
        EXPECT_TRUE(Has_Line(bench.Screen(), c.head, c.tail)) << c.name;
        if (c.npts == 0) {
            EXPECT_TRUE(stop) << c.name;
            continue;
        }
        ASSERT_FALSE(stop) << c.name;
        const auto& p = Observed_Bench::Pattern(1);
        EXPECT_EQ(p.NPTS, c.npts) << c.name;
        EXPECT_NEAR(p.Thmax, 10.0f + 0.02f * float(c.npts - 1), 2e-5f) << c.name;
        EXPECT_FLOAT_EQ(Observed_Bench::Y(c.npts), float(99 + c.npts)) << c.name;
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(c.npts), float(99 + c.npts)) << c.name;
    }
}

// UDF: label lines "Label,value,/", then eight intensities a line, (7(F8.0,1X),F8.0).
std::string Udf_File(float first, float last, float step, int points) {
    std::string t = "SampleIdent,Quartz A,/\nTitle1,none,/\nLabdaAlpha1,          1.54060,/\nLabdaAlpha2,1.54443,/\n"
                    "RatioAlpha21,0.50000,/\n";
    t += runtime::Format("(A,F9.4,A,F9.4,A)", "DataAngleRange,", first, ",", last, ",/") + "\n";
    t += runtime::Format("(A,F8.4,A)", "ScanStepSize,", step, ",/") + "\nScanType,CONTINUOUS,/\nRawScan\n";
    std::string line;
    for (int i = 0; i < points; ++i) {
        line += runtime::Format("(F8.0)", float(200 + i));
        if (i % 8 == 7 || i == points - 1) {
            t += line + (i == points - 1 ? "/\n" : ",\n");
            line.clear();
        } else {
            line += ",";
        }
    }
    return t;
}

TEST(UdfFormat, LabelsAndEightIntensitiesALine) {
    Observed_Bench bench;
    bench.Open_Data("scan.udf", Udf_File(10.0f, 10.38f, 0.02f, 20));
    ASSERT_FALSE(bench.Run([] { Read_Udf_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto& p = Observed_Bench::Pattern(1);
    EXPECT_EQ(p.Constant_Step, 1);
    EXPECT_EQ(p.NPTS, 20);  // trunc(0.38 / 0.02 + 1.2)
    for (int i = 1; i <= 20; ++i) {
        EXPECT_FLOAT_EQ(Observed_Bench::Y(i), float(199 + i)) << i;
        EXPECT_FLOAT_EQ(Observed_Bench::VAR(i), float(199 + i)) << i;
        EXPECT_FLOAT_EQ(Observed_Bench::TXV(i), 10.0f + float(i - 1) * 0.02f) << i;
    }
    const auto listing = bench.Listing();
    for (const char* line : {" => Reading a profile DATA file in format: PANalytical-UDF",
                             " -> Sample Identification: Quartz A,/", " -> K-Alpha1 wavelength:    1.54060",
                             // the second wavelength ends before column 23: not read
                             " -> K-Alpha2 wavelength:    0.00000", " -> Ratio K-Alpha2/K-Alpha1:    0.50000",
                             " -> Data angle range:   10.00000  10.38000", " -> Scan step size:   0.020000",
                             " -> No. of points:    20"})
        EXPECT_TRUE(Has(listing, line)) << line;
}

TEST(UdfFormat, LongScanEndsWithAShortLine) {
    Observed_Bench bench(1, 5000);
    bench.Open_Data("scan.udf", Udf_File(10.0f, 100.0f, 0.02f, 4501));
    ASSERT_FALSE(bench.Run([] { Read_Udf_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 4501);  // 562 full lines and one of 5
    EXPECT_FLOAT_EQ(Observed_Bench::Y(4501), 4700.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(4497), 4696.0f);
}

TEST(UdfFormat, BrokenFilesStopOrKeepFiniteValues) {
    const std::string good = Udf_File(10.0f, 10.38f, 0.02f, 20);
    const Broken_Case cases[] = {
        {"empty", "", " Program interrupted"},
        {"no raw scan", good.substr(0, good.find("RawScan")), " Program interrupted"},
        {"truncated data", good.substr(0, good.rfind('\n', good.size() - 2) + 1), " Program interrupted"},
        {"zero step", Udf_File(10.0f, 10.38f, 0.0f, 20), " Program interrupted"},
        {"oversized", Udf_File(10.0f, 11.0f, 0.02f, 51), " Too many points"},
    };
    Expect_Stops(cases, "scan.udf", "udf_broken_", Read_Udf_Pattern);
    // A field that does not read: it and the rest of its line 0, the next line read on, and a
    // warning that says so.
    Observed_Bench bench(1, 50, "udf_junk_field");
    std::string text = good;
    text.replace(text.find("    203.,"), 9, "    junk,");
    Observed_Bench::Y(5) = 555.0f;
    bench.Open_Data("scan.udf", text);
    ASSERT_FALSE(bench.Run([] { Read_Udf_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_FLOAT_EQ(Observed_Bench::Y(3), 202.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(4), 0.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(5), 0.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::VAR(5), 1.0f);
    EXPECT_FLOAT_EQ(Observed_Bench::Y(9), 208.0f);
    EXPECT_TRUE(Observed_Bench::All_Finite());
    EXPECT_TRUE(Has(bench.Screen(), " => WARNING: 5 values of the UDF data do not read (the first on data line 1): taken as 0"));
    // Values not in the format's columns (written "100,200,..."): every one is 0, and said.
    Observed_Bench compact(1, 50, "udf_compact");
    compact.Open_Data("scan.udf", "DataAngleRange,  10.0000,  10.1400,/\nScanStepSize,    0.020,/\nRawScan\n"
                                  "100,200,300,400,500,600,700,800/\n");
    ASSERT_FALSE(compact.Run([] { Read_Udf_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, 8);
    EXPECT_TRUE(Has(compact.Screen(), " => WARNING: 8 values of the UDF data do not read (the first on data line 1): taken as 0"));
}

// A last line short of values ends the data there; a short line before it stops the run.
TEST(UdfFormat, ShortDataLines) {
    const std::string good = Udf_File(10.0f, 10.38f, 0.02f, 20);  // lines of 8, 8 and 4 values
    struct Case {
        const char* name;
        std::string text;
        int npts;  // 0: the run stops
        const char *head, *tail;
    } cases[] = {
        {"last line of 1 value for 4", good.substr(0, good.rfind('\n', good.size() - 2) + 1) + "    216./\n", 17,
         " => WARNING: the UDF data end after 17 of 20 points (data line 3 of ", "scan.udf is short)"},
        {"short line before the last",
         good.substr(0, good.find("    208.,")) + "    208.\n" + good.substr(good.rfind('\n', good.size() - 2) + 1), 0,
         " =>  Error reading a profile UDF-DATA file: data line 2 of ", "scan.udf holds fewer values than its points"},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("udf_short_") + std::to_string(&c - cases));
        bench.Open_Data("scan.udf", c.text);
        const auto stop = bench.Run([] { Read_Udf_Pattern(Refinement_Model::Process_Job, 1); });
        EXPECT_TRUE(Has_Line(bench.Screen(), c.head, c.tail)) << c.name;
        if (c.npts == 0) {
            EXPECT_TRUE(stop) << c.name;
            continue;
        }
        ASSERT_FALSE(stop) << c.name;
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, c.npts) << c.name;
        EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Thmax, 10.0f + 0.02f * float(c.npts - 1)) << c.name;
        EXPECT_FLOAT_EQ(Observed_Bench::Y(c.npts), float(199 + c.npts)) << c.name;
    }
}

}  // namespace
