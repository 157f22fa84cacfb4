// Pattern readers of X-ray diffractometer files: UXD, CSV, JCP, UDF and XRDML.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/patterns/pattern_xray.hpp"
#include "platform/runtime/format.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

// Feeds small synthetic files to five readers and checks the resulting patterns. Each format has a
// builder that supplies a valid header with replaceable parts, so a test changes one detail and
// leaves the rest intact. The readers differ in where abscissae come from: UXD, UDF and XRDML
// rebuild them from a start and a step, CSV keeps them as read, and JCP steps on from the first
// one of every line. Refusals are compared by their full message in the module's shared error
// pair, which the fixture clears around each test.
class Xray_Formats : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

// ---------------------------------------------------------------- UXD

std::string Uxd_Header(const std::string& extra = "_STEPCOUNT=6\n") {
    // The start of 10, the step of 0.02 and the step time of 2 are what the expected abscissae and
    // count-rate variances rest on. The argument replaces the step count line; an empty one leaves
    // it out.
    return "; (Data for Range number 1)\n_FILEVERSION=1\n_WL1=1.540600\n_WL2=1.544390\n_WLRATIO=0.500000\n"
           "_STEPTIME=2.000000\n_STEPSIZE=0.020000\n\n_2THETA=10.000000\n" +
           extra;
}

TEST_F(Xray_Formats, Uxd_counts_read_with_their_header_and_variances_never_negative) {
    // The blank line between the two data lines must be skipped without ending the data or costing
    // a point.
    const auto p = Read_Text(Read_Pattern_UXD, Uxd_Header() + "_COUNTS\n   100   200  -300\n\n   400   500   600\n");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 6);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    // Six points span five steps, so the last abscissa is 10.1.
    EXPECT_FLOAT_EQ(p.X_Max, 10.0f + 5 * 0.02f);
    EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.5406f);
    EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54439f);
    // The third entry holds the intensity ratio, not a wavelength.
    EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
    const std::vector<float> y = {100, 200, -300, 400, 500, 600};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p.Y[i], y[i]);
        // The variance is the magnitude of the count, so -300 gets 300.
        EXPECT_EQ(p.Variance[i], std::fabs(y[i]));
    }
    EXPECT_EQ(p.Y_Min, -300.0f);
    EXPECT_EQ(p.Y_Max, 600.0f);
    Expect_Constant_Step_Abscissae(p);
}

TEST_F(Xray_Formats, Uxd_without_step_count_allocates_to_160_degrees_and_keeps_what_it_reads) {
    std::string data = "_COUNTS\n";
    // Eight values per line fill 375 lines exactly, so the text ends with a line break.
    for (int i = 0; i < 3000; ++i) data += std::to_string(i % 97) + ((i % 8 == 7) ? "\n" : " ");
    const auto p = Read_Text(Read_Pattern_UXD, Uxd_Header("") + data);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // With no count in the header the arrays are sized to reach 160 degrees: (160 - 10) / 0.02 + 1
    // = 7501. Point_Count drops to the 3000 values found, but the arrays are not shortened, so
    // loops have to run to Point_Count and not to the array size.
    EXPECT_EQ(p.Y.size(), 7501u);
    EXPECT_EQ(p.Point_Count, 3000);
    // X_Max follows the points read, 10 + 2999 * 0.02 = 69.98, and not the 160 degrees used for
    // sizing.
    EXPECT_FLOAT_EQ(p.X_Max, 10.0f + 2999 * 0.02f);
    EXPECT_EQ(p.Y[2999], static_cast<float>(2999 % 97));
}

TEST_F(Xray_Formats, Uxd_data_layouts) {
    struct Row {
        const char* what;
        std::string block;
        std::vector<float> y;
        std::vector<float> variance;
    };
    // The header announces 6 points, yet blocks with fewer are accepted and Point_Count becomes
    // the number read. For count rates the variance is the magnitude over the step time of 2, so
    // -20 gets 10. In blocks with abscissae the first number of each line is dropped, even when it
    // is as far off as 99.0.
    const std::vector<Row> rows = {
        {"abscissa and counts: abscissae rebuilt", "_2THETACOUNTS\n  99.0  5\n  98.0  7\n 0.0  9\n", {5, 7, 9}, {5, 7, 9}},
        {"semicolons", "_COUNTS\n1;2;3\n4;5;6\n", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"commas", "_COUNTS\n1,2,3\n4,5,6\n", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"tabs with abscissa", "_2THETACOUNTS\n10.0\t1\t2\n10.04\t3\t4\n", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"count rates over the step time", "_CPS\n10 -20 30\n", {10, -20, 30}, {5, 10, 15}},
        {"abscissa and count rates", "_2THETACPS\n10.0 8\n10.02 4\n", {8, 4}, {4, 2}},
        {"a comment ends the data", "_COUNTS\n1 2 3\n; end of range\n4 5 6\n", {1, 2, 3}, {1, 2, 3}},
        {"a data-block line with a value skips one line", "_COUNTS=\nnot data\n\n7 8\n", {7, 8}, {7, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto p = Read_Text(Read_Pattern_UXD, Uxd_Header() + row.block);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        ASSERT_EQ(p.Point_Count, static_cast<int>(row.y.size()));
        for (std::size_t i = 0; i < row.y.size(); ++i) {
            EXPECT_EQ(p.Y[i], row.y[i]) << i;
            EXPECT_EQ(p.Variance[i], row.variance[i]) << i;
        }
        // Holds for every row, including the one whose written abscissae fall from 99.0 to 0.0,
        // because they are computed from the header's start and step.
        Expect_Constant_Step_Abscissae(p);
    }
}

TEST_F(Xray_Formats, Uxd_malformed_files) {
    const std::string mode = " Error on Socabim UXD Intensity file, check your mode parameter!";
    const std::string instr = " Error on Socabim UXD Intensity file, check your instr parameter!";
    // The wording tells how far the reader came: "mode" when the file ends before any data can
    // start, "instr" when a data block holds no numbers. From 159.96 by 0.02 there are three
    // points up to 160, so a fourth count is too many. The huge step count must be refused by its
    // size, before arrays of that length are requested.
    Expect_Messages(Read_Pattern_UXD,
                    {{"empty", "", mode},
                     {"header only", Uxd_Header(), mode},
                     {"data-block line with a value at the end", Uxd_Header() + "_COUNTS=1\n", mode},
                     {"no data lines", Uxd_Header() + "_COUNTS\n\n\n", instr},
                     {"no step count and no step", "_2THETA=10\n_COUNTS\n1 2\n",
                      " Error in Intensity file, Number of points negative or zero!"},
                     {"more counts than the step count", Uxd_Header("_STEPCOUNT=4\n") + "_COUNTS\n1 2 3\n4 5 6\n",
                      " Error on Socabim UXD Intensity file, more intensities than _STEPCOUNT!"},
                     {"more counts than up to 160 degrees", "_2THETA=159.96\n_STEPSIZE=0.02\n_COUNTS\n1 2 3 4\n",
                      " Error on Socabim UXD Intensity file, more intensities than points up to 160 degrees!"},
                     {"oversized step count", Uxd_Header("_STEPCOUNT=2000000000\n") + "_COUNTS\n1\n",
                      " Error in Intensity file, Number of points above 10000000, check the range and step!"}});
}

// ---------------------------------------------------------------- CSV

std::string Csv_File(const std::string& points, const std::string& data) {
    // The number of points is passed as text so that a test can put a word in its place. The
    // header describes 10.00 to 10.08 by 0.02, which is 5 points.
    return "[Measurement conditions:]\nTitle 1,Quartz standard\nK-Alpha1 wavelength,1.5405980\n"
           "K-Alpha2 wavelength,1.5444260\nRatio K-Alpha2/K-Alpha1,0.5\nData angle range,10.0000,10.0800\n"
           "Scan step size,0.020\nNo. of points," +
           points + "\n[Scan points]\nAngle,Intensity\n" + data;
}

TEST_F(Xray_Formats, Csv_reads_header_and_points_as_written) {
    // The second abscissa, 10.0210, lies off the grid of 0.02, and the fourth line separates its
    // numbers by a blank instead of a comma.
    auto p = Read_Text(Read_Pattern_CSV, Csv_File("5", "10.0000,100.5\n10.0210,200\n10.0400,-300\n10.0600 400\n10.0800,500\n"));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "Quartz standard");
    EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.540598f);
    EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.544426f);
    EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 10.08f);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    // Abscissae taken as written need not be evenly spaced, so the pattern must not claim a
    // constant step even though the header gives one.
    EXPECT_FALSE(p.Constant_Step);
    EXPECT_EQ(p.Point_Count, 5);
    EXPECT_FLOAT_EQ(p.X[1], 10.021f);  // abscissae as read
    EXPECT_FLOAT_EQ(p.X[3], 10.06f);
    EXPECT_FLOAT_EQ(p.Y[0], 100.5f);
    EXPECT_FLOAT_EQ(p.Variance[2], 300.0f);
    EXPECT_FLOAT_EQ(p.Y_Min, -300.0f);

    // A semicolon between the two numbers ends the data; so does the end of the file.
    p = Read_Text(Read_Pattern_CSV, Csv_File("5", "10.0,1\n10.02,2\n10.04;3\n10.06,4\n"));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // Reading stops at the semicolon on the third line, so the valid fourth line is not picked up,
    // and the announced 5 shrinks to the 2 points read.
    EXPECT_EQ(p.Point_Count, 2);
    p = Read_Text(Read_Pattern_CSV, Csv_File("5", "10.0,1\n10.02,2\n10.04,3\n"));
    // Running out of lines is no error here: 3 points of the announced 5 are kept.
    EXPECT_EQ(p.Point_Count, 3);
}

TEST_F(Xray_Formats, Csv_malformed_files) {
    const std::string end = " Error reading a profile CSV-DATA file: end of file";
    // The scan marker has to be followed by a heading line, so a file ending right after the
    // marker is refused. A word in place of the count is reported just like a count of zero.
    Expect_Messages(Read_Pattern_CSV,
                    {{"empty", "", end},
                     {"no scan points", "Title 1,x\nNo. of points,5\n", end},
                     {"no heading line", "No. of points,5\n[Scan points]\n", end},
                     {"zero points", Csv_File("0", "10,1\n"), " Error in (Csv)Intensity file, Number of points negative or zero!"},
                     {"junk count", Csv_File("five", "10,1\n"), " Error in (Csv)Intensity file, Number of points negative or zero!"}});
}

// ---------------------------------------------------------------- JCP

std::string Jcp_Line(float x, const std::vector<float>& y) { return runtime::Format("(F9.3,1X,5F11.3)", x, y) + "\n"; }

// The range line can be replaced because its exact spacing decides whether it is recognised.
// Start, step and count agree with two full data lines: 10 + 9 * 0.02 = 10.18.
std::string Jcp_Header(const std::string& points, const std::string& lastx = "## LASTX= 10.180\n") {
    return "Quartz JCP title\n##$WAVELENGTH ALPHA1=1.54060\n##$WAVELENGTH ALPHA2=1.54443\n"
           "##$INTENSITY RATIO ALPHA2/ALPHA1=0.50000\n## FIRSTX=10.000\n" +
           lastx + "## DELTAX=0.020\n## NPOINTS=" + points + "\n## XYDATA= X++<Y..Y>\n";
}

TEST_F(Xray_Formats, Jcp_lines_of_five_step_from_their_first_abscissa) {
    const std::string data = Jcp_Line(10.0f, {100, 200, 300, 400, 500}) + Jcp_Line(10.1f, {600, 700, 800, 900, 1000});
    auto p = Read_Text(Read_Pattern_JCP, Jcp_Header("10") + data + "## END=\n");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The first line is taken whole as the title.
    EXPECT_EQ(p.Title, "Quartz JCP title");
    EXPECT_EQ(p.Point_Count, 10);
    EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.5406f);
    EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54443f);
    EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 10.18f);
    EXPECT_FALSE(p.Constant_Step);
    // Within a line only the first abscissa is written; the other four follow by the step, so the
    // fifth is 10.08.
    EXPECT_FLOAT_EQ(p.X[4], 10.0f + 4 * 0.02f);
    EXPECT_FLOAT_EQ(p.X[5], 10.1f);
    // The count restarts at each line: point 7 is the third of the second line, 10.1 + 2 * 0.02 =
    // 10.14.
    EXPECT_FLOAT_EQ(p.X[7], 10.1f + 2 * 0.02f);
    EXPECT_FLOAT_EQ(p.Y[9], 1000.0f);
    EXPECT_FLOAT_EQ(p.Variance[9], 1000.0f);
    EXPECT_FLOAT_EQ(p.Y_Max, 1000.0f);

    // "## LASTX=" without a blank after the equals sign is no key.
    Diffraction_Pattern q;
    // An impossible value set beforehand shows that the reader leaves X_Max alone when it does not
    // recognise the key.
    q.X_Max = -1.0f;
    Read_From_Text(Read_Pattern_JCP, Jcp_Header("10", "## LASTX=10.180\n") + data + "## END=\n", q);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(q.X_Max, -1.0f);

    // A count that is not a multiple of five: the last line holds the rest.
    p = Read_Text(Read_Pattern_JCP, Jcp_Header("7") + Jcp_Line(10.0f, {1, 2, 3, 4, 5}) +
                                        runtime::Format("(F9.3,1X,2F11.3)", 10.1f, 6.0f, 7.0f) + "\n## END=\n");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // Five values on the first line and two on the second make up the 7.
    EXPECT_EQ(p.Point_Count, 7);
    EXPECT_FLOAT_EQ(p.Y[6], 7.0f);
}

TEST_F(Xray_Formats, Jcp_malformed_files) {
    const std::string m = " Error reading a profile JCP-DATA file: end of file";
    const std::string data = Jcp_Line(10.0f, {1, 2, 3, 4, 5}) + Jcp_Line(10.1f, {6, 7, 8, 9, 10});
    // The end line is required even when all ten values are present, and it is accepted only after
    // data. A point count that changes once the data are read also fails. Surplus values have
    // their own message: 10 values stand against an announced 7.
    Expect_Messages(Read_Pattern_JCP,
                    {{"empty", "", m},
                     {"zero points", Jcp_Header("0"), m},
                     {"junk key value", "t\n## FIRSTX=ten\n", m},
                     {"no count before the data", "t\n## XYDATA= X++<Y..Y>\n", m},
                     {"truncated data", Jcp_Header("10") + Jcp_Line(10.0f, {1, 2, 3, 4, 5}), m},
                     {"junk data", Jcp_Header("5") + "   10.000    abc\n", m},
                     {"no end line", Jcp_Header("10") + data, m},
                     {"end before the data", "t\n## NPOINTS=5\n## END=\n", m},
                     {"count changed after the data", Jcp_Header("10") + data + "## NPOINTS=20\n## END=\n", m},
                     {"more values than the count", Jcp_Header("7") + data + "## END=\n",
                      " Error reading a profile JCP-DATA file: more intensities than ## NPOINTS="}});
}

// ---------------------------------------------------------------- UDF

std::string Udf_Data(const std::vector<float>& y) {
    std::string text;
    for (std::size_t i = 0; i < y.size(); ++i) {
        // Each value fills 8 columns and is followed by a comma.
        text += runtime::Format("(F8.1)", y[i]);
        // A slash closes every line, whether it is full at 8 values or a shorter last one; 20
        // values make lines of 8, 8 and 4.
        text += (i % 8 == 7 || i + 1 == y.size()) ? ",/\n" : ",";
    }
    return text;
}

// The range from 10 to 14.75 by 0.25 gives 19 steps and 20 points. The step is passed as text, so
// tests can make it negative or tiny.
std::string Udf_Header(const std::string& step = "0.250") {
    return "SampleIdent,Quartz UDF ,/\nTitle1,first ,/\nLabdaAlpha1,          1.54060,/\nLabdaAlpha2,          1.54443,/\n"
           "RatioAlpha21,0.50000,/\nDataAngleRange,10.0000,14.7500,/\nScanStepSize," +
           step + ",/\nScanType,CONTINUOUS,/\nRawScan\n";
}

TEST_F(Xray_Formats, Udf_reads_full_lines_and_the_rest) {
    std::vector<float> y(20);
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = 10.0f * static_cast<float>(i + 1);
    auto p = Read_Text(Read_Pattern_UDF, Udf_Header() + Udf_Data(y));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The title is the whole first line, with its key and its closing comma and slash.
    EXPECT_EQ(p.Title, "SampleIdent,Quartz UDF ,/");
    // Set by this reader, unlike the CSV and JCP readers, because UDF data carry no abscissae of
    // their own.
    EXPECT_TRUE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.5406f);
    EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54443f);
    EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 14.75f);
    EXPECT_EQ(p.Point_Count, 20);  // int(4.75 / 0.25 + 1.2)
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(p.Y[i], y[i]) << i;
    EXPECT_EQ(p.Variance[19], 200.0f);
    Expect_Constant_Step_Abscissae(p);

    // The last, partial line may be missing.
    p = Read_Text(Read_Pattern_UDF, Udf_Header() + Udf_Data(std::vector<float>(y.begin(), y.begin() + 16)));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Y[15], 160.0f);
    // Sixteen values fill the two complete lines. The four points of the absent third line still
    // count and keep the zero they were allocated with.
    EXPECT_EQ(p.Y[16], 0.0f);
}

TEST_F(Xray_Formats, Udf_malformed_files) {
    const std::string m = " Error reading a profile UDF-DATA file: end of file";
    // Leniency covers the partial last line only: 8 values lack the second full line and are
    // refused. A step of 0.0000001 over 4.75 degrees asks for some 47.5 million points, above the
    // limit of 10 million.
    Expect_Messages(Read_Pattern_UDF, {{"empty", "", m},
                                       {"no raw scan", "t\nDataAngleRange,10.0000,14.7500,/\n", m},
                                       {"raw scan without a range", "t\nRawScan\n1,2\n", m},
                                       {"negative step", Udf_Header("-0.25"), m},
                                       {"truncated data", Udf_Header() + Udf_Data(std::vector<float>(8, 1.0f)), m},
                                       {"junk data", Udf_Header() + "     1.0,     abc,\n", m},
                                       {"oversized range", Udf_Header("0.0000001"),
                                        " Error in Intensity file, Number of points above 10000000, check the range and step!"}});
}

// ---------------------------------------------------------------- XRDML

std::string Xrdml_File(const std::string& intensities, const std::string& wavelengths = "") {
    // No step or point count is written in this format: the step has to come from the two end
    // positions and the number of intensities. The second argument is placed ahead of the real
    // wavelength block to test the search for it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements>\n" + wavelengths +
           " <usedWavelength intended=\"K-Alpha 1\">\n"
           "  <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
           "  <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
           "  <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
           "  <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
           " </usedWavelength>\n  <dataPoints>\n   <positions axis=\"2Theta\" unit=\"deg\">\n"
           "    <startPosition>10.0</startPosition>\n    <endPosition>109.9</endPosition>\n   </positions>\n"
           "   <intensities unit=\"counts\">" +
           intensities + "</intensities>\n  </dataPoints>\n</xrdMeasurements>\n";
}

TEST_F(Xray_Formats, Xrdml_thousand_intensities_span_the_range) {
    std::string counts;
    // The blank after the last number must not be taken for one more value.
    for (int i = 0; i < 1000; ++i) counts += std::to_string(1000 + i) + " ";
    // An interrupted run of wavelengths before the real one is searched past.
    const auto p = Read_Text(Read_Pattern_XRDML,
                             Xrdml_File(counts, "  <kAlpha1 unit=\"Angstrom\">9.9</kAlpha1>\n  <other/>\n"), "scan.xrdml");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 1000);
    // The stray 9.9 before the real block must not remain: a first wavelength that is not followed
    // by the others is given up and the search goes on.
    EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.540598f);
    EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.544426f);
    EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
    // The fourth entry is the K-beta line, stored behind the ratio although it precedes it in the
    // file.
    EXPECT_FLOAT_EQ(p.Wavelengths[3], 1.39225f);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    // A thousand values span 999 steps: (109.9 - 10) / 999 = 0.1.
    EXPECT_FLOAT_EQ(p.Step, 0.1f);
    // A tolerance is needed because 999 times a rounded single-precision step need not land
    // exactly on the end position.
    EXPECT_NEAR(p.X[999], 109.9f, 1e-4f);
    EXPECT_EQ(p.Y[999], 1999.0f);
    EXPECT_EQ(p.Variance[0], 1000.0f);
    EXPECT_EQ(p.Y_Min, 1000.0f);
    EXPECT_EQ(p.Y_Max, 1999.0f);
    Expect_Constant_Step_Abscissae(p);
}

TEST_F(Xray_Formats, Xrdml_single_intensity_has_step_zero) {
    const auto p = Read_Text(Read_Pattern_XRDML, Xrdml_File("  42  "));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 1);
    // One value leaves no interval, and range over count minus one would divide by zero. The step
    // is set to 0 and the point stands at the start position.
    EXPECT_EQ(p.Step, 0.0f);
    EXPECT_EQ(p.X[0], 10.0f);
    EXPECT_EQ(p.Y[0], 42.0f);
    // A division by zero would show here as an infinity or a NaN.
    EXPECT_TRUE(std::isfinite(p.X[0]));
}

TEST_F(Xray_Formats, Xrdml_malformed_files) {
    const std::string m = " Error reading a profile XRDML-DATA file: end of file";
    const std::string full = Xrdml_File("1 2 3");
    // Cutting the valid text at chosen places gives files that break off before and inside the
    // intensities. The whole list has to close on the line where it opens, so a missing closing
    // tag gets its own message instead of the one for the end of the file.
    Expect_Messages(Read_Pattern_XRDML,
                    {{"empty", "", m},
                     {"no wavelengths", "<xrdMeasurements>\n<intensities unit=\"counts\">1 2</intensities>\n", m},
                     {"truncated before the intensities", full.substr(0, full.find("   <intensities")), m},
                     {"empty intensities", Xrdml_File(""), m},
                     {"junk intensities", Xrdml_File("1 two 3"), m},
                     {"intensities not closed", full.substr(0, full.find("</intensities>")) + "\n",
                      " Error reading a profile XRDML-DATA file: the intensities do not end on their line"}});
}

// ---------------------------------------------------------------- every layout

// An intensity "nan", or one beyond single precision (1e39 reads as an infinity), is refused
// with the point it stands at, whatever the layout.
TEST_F(Xray_Formats, Non_finite_intensities_are_refused) {
    using Reader = void (*)(int, Diffraction_Pattern&);
    // The expected point is counted from 1 over the whole data, not within a line.
    struct Row {
        const char* name;
        Reader reader;
        std::string text;
        int point;
    };
    // Single precision ends near 3.4e38, so 1e39 overflows, and -1e39 does so on the negative
    // side. The second UXD row has 1e39 as the second value of its second line of three, hence
    // point 5. The first row gives no step count, so the check is also met where the arrays are
    // sized up to 160 degrees.
    const std::vector<Row> rows = {
        {"UXD nan", Read_Pattern_UXD, "_START=10.0\n_STEPSIZE=0.1\n_COUNTS\n100\nnan\n40\n", 2},
        {"UXD 1e39", Read_Pattern_UXD, Uxd_Header() + "_COUNTS\n1 2 3\n4 1e39 6\n", 5},
        {"UXD angle and count", Read_Pattern_UXD, Uxd_Header() + "_2THETACOUNTS\n10.00 1\n10.02 -1e39\n", 2},
        {"XRDML nan", Read_Pattern_XRDML, Xrdml_File("1 2 3 4 5 nan 7"), 6},
        {"XRDML 1e39", Read_Pattern_XRDML, Xrdml_File("1e39 2 3"), 1},
        {"CSV nan", Read_Pattern_CSV, Csv_File("5", "10.00,1\n10.02,2\n10.04,nan\n10.06,4\n10.08,5\n"), 3},
        {"JCP 1e39", Read_Pattern_JCP, Jcp_Header("5") + "   10.000      1.000      2.000      3.000   1.0e39      5.000\n## END=\n", 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row must raise the flag itself and not inherit it from the row before.
        Clear_Pattern_Error();
        Diffraction_Pattern p;
        Read_From_Text(row.reader, row.text, p);
        EXPECT_TRUE(Pattern_Error_Flag);
        EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, point " + std::to_string(row.point) +
                                             " holds a value that single precision cannot hold");
    }
}

}  // namespace
