// The reader of generic graphics data files: the header keywords, the curve blocks with their
// points and options, pie-chart labels, and malformed files as a table (each refused with its
// message and nothing left to draw).
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"

#include "library/messages/messages.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace Plotter;

// Each test writes a small file to a scratch directory, reads it into the one shared graphics
// record and checks that record through G(). The record is global, so it is replaced before and
// after each test.
class PlotterGdfReader : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    }
    void TearDown() override {
        LTMD_Messages::Reset_Headless_Messages();
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    }
    // Binary mode keeps the bytes as given, which the CR LF and junk cases depend on. The stream
    // is a temporary, so the file is flushed and closed at the end of the statement, before the
    // reader opens it. Writing again under the same name replaces the old content.
    std::string Write(const std::string& text, const std::string& name = "data.gdf") {
        const auto path = dir_.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Returns the reader's status: 0 for a file that was read, 1 for a refusal. The -1 set here
    // would show a path that forgets to set it.
    int Read(const std::string& text) {
        int status = -1;
        Read_Gdf_File(Write(text), status);
        return status;
    }
    // Joins the recorded messages, so that a failed read tells in the test output why the file was
    // refused.
    static std::string Boxes() {
        std::string all;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) all += b.text + "|";
        return all;
    }
    test_support::Scratch_Directory dir_{"gdf_reader"};
};

// Returns a reference to the live record, not a copy, so it shows the result of the latest read.
const Generic_Graphics_Record& G() { return Generic_Part().Generic_Graphics_Data; }

// Sample A has an error column and all its option lines while sample B has neither, so one file
// covers both the stored values and the defaults. It has 20 lines, the comment included.
const std::string Two_Samples =
    "! two samples measured on heating\n"
    "TITLE    Lattice parameter a\n"
    "N_PLOTS  2\n"
    "LEGEND_X Temperature (K)\n"
    "LEGEND_Y a (Angstroms)\n"
    "PLOT_TYPE polyline\n"
    "{/ sample A\n"
    "N_POINTS 3\n"
    " 10.0  5.4301  0.0002\n"
    " 50.0  5.4305  0.0002\n"
    "100.0  5.4312  0.0003\n"
    "marker\n"
    "errbar\n"
    "legend\n"
    "/}\n"
    "{/ sample B\n"
    "N_POINTS 2\n"
    " 10.0  5.4290\n"
    "100.0  5.4300\n"
    "/}\n";

TEST_F(PlotterGdfReader, TwoCurvesWithTheirPointsTextsAndOptions) {
    ASSERT_EQ(Read(Two_Samples), 0) << Boxes();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(G().Generic_Title, "Lattice parameter a");
    EXPECT_EQ(G().Generic_X_Legend, "Temperature (K)");
    EXPECT_EQ(G().Generic_Y_Legend, "a (Angstroms)");
    // The plot type is kept as its first five letters in lower case.
    EXPECT_EQ(G().Generic_Plot_Type, "polyl");
    EXPECT_EQ(G().Generic_Line_Count, 20);
    ASSERT_EQ(G().Generic_File_Lines.size(), 20u);
    // The comment line is index 0 of the stored lines: it is skipped as a keyword but still
    // counted and kept.
    EXPECT_EQ(G().Generic_File_Lines[1], "TITLE    Lattice parameter a");
    ASSERT_EQ(G().Generic_Curve_Count, 2);
    // Names, point counts and option flags are indexed from 0 by curve, while Generic_X, Generic_Y
    // and Generic_Error take (point, curve) from 1. Generic_Curve_Name[1] and Generic_X(2, 2) both
    // belong to sample B.
    EXPECT_EQ(G().Generic_Curve_Name[0], "sample A");
    EXPECT_EQ(G().Generic_Curve_Name[1], "sample B");
    EXPECT_EQ(G().Generic_Point_Count[0], 3);
    EXPECT_EQ(G().Generic_Point_Count[1], 2);
    EXPECT_EQ(G().Generic_Point_Count[2], 0);
    // (largest point count, curves), zero beyond a curve's points
    ASSERT_EQ(G().Generic_X.points, 3);
    ASSERT_EQ(G().Generic_X.curves, 2);
    const float ax[] = {10.0f, 50.0f, 100.0f}, ay[] = {5.4301f, 5.4305f, 5.4312f}, ae[] = {0.0002f, 0.0002f, 0.0003f};
    for (int p = 1; p <= 3; ++p) {
        EXPECT_FLOAT_EQ(G().Generic_X(p, 1), ax[p - 1]);
        EXPECT_FLOAT_EQ(G().Generic_Y(p, 1), ay[p - 1]);
        EXPECT_FLOAT_EQ(G().Generic_Error(p, 1), ae[p - 1]);
    }
    EXPECT_FLOAT_EQ(G().Generic_X(2, 2), 100.0f);
    EXPECT_FLOAT_EQ(G().Generic_Y(2, 2), 5.43f);
    // Sample B gives two numbers per line; the absent error reads as exactly 0.
    EXPECT_EQ(G().Generic_Error(1, 2), 0.0f);
    EXPECT_EQ(G().Generic_X(3, 2), 0.0f);
    EXPECT_TRUE(G().Generic_Markers[0] && G().Generic_Error_Bars[0] && G().Generic_Show_Key[0]);
    EXPECT_FALSE(G().Generic_Scatter[0]);
    EXPECT_FALSE(G().Generic_Markers[1] || G().Generic_Error_Bars[1] || G().Generic_Show_Key[1] || G().Generic_Scatter[1]);

    // CR LF line ends read alike
    std::string crlf;
    // Turns each line feed into the two characters CR LF. A carriage return left on the line would
    // appear at the end of the curve name checked below.
    for (const char c : Two_Samples) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    ASSERT_EQ(Read(crlf), 0) << Boxes();
    EXPECT_EQ(G().Generic_Curve_Name[1], "sample B");
    EXPECT_FLOAT_EQ(G().Generic_Y(3, 1), 5.4312f);
}

// A one-curve file with the given header lines and block lines.
std::string One_Curve(const std::string& header, const std::string& block) {
    // Adds no line ends of its own, so header and block must each finish with one. Otherwise the
    // block's opening or closing mark would join the line before it.
    return header + "{/ c\n" + block + "/}\n";
}

TEST_F(PlotterGdfReader, HeaderKeywordsAndPlotType) {
    struct Case {
        const char* what;
        std::string header;
        std::string type_before;
        std::string type_after;
    } cases[] = {
        {"Histogram selects histo", "N_PLOTS 1\nplot_type Histogram\n", "polyl", "histo"},
        {"PieChart selects piech", "N_PLOTS 1\nPLOT_TYPE PieChart\n", "polyl", "piech"},
        {"no PLOT_TYPE keeps the type", "N_PLOTS 1\n", "polar", "polar"},
        {"a blank PLOT_TYPE keeps the type", "N_PLOTS 1\nPLOT_TYPE\n", "scatt", "scatt"},
        {"no plot type is stored by its first letters", "N_PLOTS 1\nPLOT_TYPE lines\n", "polyl", "lines"},
        {"one number and a word", "N_PLOTS 1 curve\n", "polyl", "polyl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
        // The type is seeded after the record is replaced, so the cases without a usable PLOT_TYPE
        // can show that the earlier value survives the read.
        Generic_Part().Generic_Graphics_Data.Generic_Plot_Type = c.type_before;
        ASSERT_EQ(Read(One_Curve(c.header, "N_POINTS 1\n1 2\n")), 0) << Boxes();
        EXPECT_EQ(G().Generic_Plot_Type, c.type_after);
        EXPECT_EQ(G().Generic_Curve_Count, 1);
        // None of the headers has a TITLE line, so the title must stay empty.
        EXPECT_EQ(G().Generic_Title, "");
    }
}

// The three blocks probe the loose side of the format: a line with one number, words after the
// numbers, mixed case and indented block marks. The third curve has no points, which is allowed
// because other curves of the file have some.
TEST_F(PlotterGdfReader, DataLinesNamesAndOptionWords) {
    ASSERT_EQ(Read("N_PLOTS 3\n"
                   "{/first\nN_POINTS 2\n7.5\n1 2 3 trailing words\nmarkers\nMARKER\n/}\n"
                   "{/ second curve\nN_POINTS 1\n4 5\nScatter\n/}\n"
                   "  {/ third\nN_POINTS 0\nLegend please\n  /}\n"),
              0)
        << Boxes();
    // "{/" without a blank before the name gives a blank name
    EXPECT_EQ(G().Generic_Curve_Name[0], "");
    EXPECT_EQ(G().Generic_Curve_Name[1], "second curve");
    EXPECT_EQ(G().Generic_Curve_Name[2], "third");
    // A line with the single number 7.5 gives x alone; y and the error are filled with 0.
    EXPECT_FLOAT_EQ(G().Generic_X(1, 1), 7.5f);
    EXPECT_EQ(G().Generic_Y(1, 1), 0.0f);
    EXPECT_EQ(G().Generic_Error(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(G().Generic_X(2, 1), 1.0f);
    EXPECT_FLOAT_EQ(G().Generic_Y(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(G().Generic_Error(2, 1), 3.0f);
    EXPECT_EQ(G().Generic_Point_Count[2], 0);
    // "markers" sets nothing, "MARKER" the marker flag, "scatter" marker and scatter; the first
    // seven characters decide, so "Legend please" asks for a key entry
    EXPECT_TRUE(G().Generic_Markers[0]);
    EXPECT_FALSE(G().Generic_Scatter[0]);
    EXPECT_TRUE(G().Generic_Markers[1] && G().Generic_Scatter[1]);
    EXPECT_TRUE(G().Generic_Show_Key[2]);
    EXPECT_FALSE(G().Generic_Markers[2]);

    // a second file without option lines draws no markers, error bars or key
    ASSERT_EQ(Read(One_Curve("N_PLOTS 1\n", "N_POINTS 1\n1 1\n")), 0);
    // The record is not replaced between the two reads here, so the reader itself has to clear the
    // flags, names and point counts of the earlier file. The check runs over all curve slots, as
    // the new file uses only the first.
    for (int i = 0; i < Generic_Max_Curves; ++i)
        EXPECT_FALSE(G().Generic_Markers[i] || G().Generic_Scatter[i] || G().Generic_Show_Key[i] ||
                     G().Generic_Error_Bars[i]);
    EXPECT_EQ(G().Generic_Point_Count[1], 0);
    EXPECT_EQ(G().Generic_Curve_Name[1], "");
}

// In a pie chart the text after the two numbers labels the slice and is stored in the curve names,
// one per point. The block's own name "c" is replaced by "Fe".
TEST_F(PlotterGdfReader, PieChartLabelsAreThePointNames) {
    ASSERT_EQ(Read(One_Curve("N_PLOTS 1\nPLOT_TYPE piechart\n", "N_POINTS 3\n1 30.5 Fe\n 2  60 O\n3 9.5\n")), 0) << Boxes();
    EXPECT_FLOAT_EQ(G().Generic_X(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(G().Generic_Y(1, 1), 30.5f);
    EXPECT_FLOAT_EQ(G().Generic_Y(2, 1), 60.0f);
    EXPECT_EQ(G().Generic_Curve_Name[0], "Fe");
    EXPECT_EQ(G().Generic_Curve_Name[1], "O");
    EXPECT_EQ(G().Generic_Curve_Name[2], "");  // no label

    // labels beyond the 40 names are not kept, the points are
    std::string many = "N_POINTS 45\n";
    // 45 slices against 40 names: L40 is the last label that fits, and the points up to 45 must
    // still arrive.
    for (int p = 1; p <= 45; ++p) many += std::to_string(p) + " 1 L" + std::to_string(p) + "\n";
    ASSERT_EQ(Read(One_Curve("N_PLOTS 1\nPLOT_TYPE piech\n", many)), 0) << Boxes();
    EXPECT_EQ(G().Generic_Curve_Name[39], "L40");
    EXPECT_FLOAT_EQ(G().Generic_X(45, 1), 45.0f);
}

TEST_F(PlotterGdfReader, MalformedFilesAreRefusedWithTheirMessage) {
    // Count and blocks agree at 41, so the file is refused for exceeding the table and not for a
    // mismatch between the two.
    std::string forty_one_blocks = "N_PLOTS 41\n";
    for (int k = 1; k <= 41; ++k) forty_one_blocks += "{/ c\nN_POINTS 1\n1 1\n/}\n";
    static constexpr char junk_bytes[] = "\x00\x01{/\xff\xfe N_PLOTS\x00 1\n/}\x7f";
    // The length is passed explicitly because a string built from the pointer alone would end at
    // the first zero byte. The - 1 leaves out the terminator the literal adds.
    const std::string junk(junk_bytes, sizeof junk_bytes - 1);  // its bytes, the zeros too
    // The texts are chosen so that the earlier checks pass and the intended one refuses. The
    // negative count, for instance, follows a block with one point, since otherwise the check for
    // a positive maximum would answer first. A block that is both short of points and unclosed
    // gets the message about the number of curves, because the blocks are matched before their
    // data are read.
    struct Case {
        const char* what;
        std::string text;  // the file; "" with missing true: no file at all
        const char* message;
        bool missing = false;
    } cases[] = {
        {"missing file", "", "No lines could be read", true},
        {"empty file", "", "No lines could be read"},
        {"no N_PLOTS", One_Curve("TITLE t\n", "N_POINTS 1\n1 1\n"), "Error reading the number of Plots!"},
        {"N_PLOTS with two numbers", One_Curve("N_PLOTS 1 2\n", "N_POINTS 1\n1 1\n"), "Error reading the number of Plots!"},
        {"N_PLOTS zero", One_Curve("N_PLOTS 0\n", "N_POINTS 1\n1 1\n"), "Number of plots to draw is zero!"},
        {"a block without its closing line", "N_PLOTS 1\n{/ c\nN_POINTS 1\n1 1\n",
         "Plot information incompatible with the number of curves!"},
        {"more blocks than the 40 of the table", forty_one_blocks,
         "Plot information incompatible with the number of curves!"},
        {"no positive point count", One_Curve("N_PLOTS 1\n", "N_POINTS 0\n"), "Error reading the maximum points for curves!"},
        {"a block without N_POINTS", "N_PLOTS 2\n{/ a\nN_POINTS 1\n1 1\n/}\n{/ b\n1 1\n/}\n",
         "Error in the number of points for this data set"},
        {"a negative point count", "N_PLOTS 2\n{/ a\nN_POINTS 1\n1 1\n/}\n{/ b\nN_POINTS -3\n/}\n",
         "Error in the number of points for this data set"},
        {"a data line that begins with a word", One_Curve("N_PLOTS 1\n", "N_POINTS 2\n1 1\nx 2\n"), "Error reading data!"},
        {"a comment among the data lines", One_Curve("N_PLOTS 1\n", "N_POINTS 2\n1 1\n! note\n2 2\n"), "Error reading data!"},
        {"a pie line with one number", One_Curve("N_PLOTS 1\nPLOT_TYPE piech\n", "N_POINTS 1\n1 Fe\n"), "Error reading data!"},
        // a value beyond single precision would be stored as infinite
        {"an error beyond single precision", One_Curve("N_PLOTS 1\nPLOT_TYPE polyl\n", "N_POINTS 2\n1 1\n2 2 1E39\n"), "Error reading data!"},
        {"an x beyond single precision", One_Curve("N_PLOTS 1\nPLOT_TYPE polyl\n", "N_POINTS 1\n-1E39\n"), "Error reading data!"},
        {"a pie value beyond single precision", One_Curve("N_PLOTS 1\nPLOT_TYPE piech\n", "N_POINTS 1\n1 4E38 Fe\n"),
         "Error reading data!"},
        {"more points promised than the block holds", "N_PLOTS 1\n{/ c\nN_POINTS 5\n1 1\n2 2\n/}\n", "Error reading data!"},
        {"truncated in a block", "N_PLOTS 1\n{/ c\nN_POINTS 5\n1 1\n2 2\n", "Plot information incompatible with the number of curves!"},
        {"an oversized point count", "N_PLOTS 1\n{/ c\nN_POINTS 2000000000\n1 1\n/}\n", "Error reading data!"},
        // Its N_PLOTS stands after other bytes, so it is no keyword line.
        {"junk bytes", junk, "Error reading the number of Plots!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Messages::Recorded_Boxes.clear();
        // what an earlier file left must not be drawn after a failed read
        Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 2;
        int status = -1;
        Read_Gdf_File(c.missing ? (dir_.path() / "absent.gdf").string() : Write(c.text), status);
        EXPECT_EQ(status, 1);
        // Exactly one message per refusal: a second box from a later check would mean the reader
        // went on after the first error.
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Error);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, c.message);
        EXPECT_EQ(G().Generic_Curve_Count, 0);
        // 5 is the largest count in the table apart from the oversized one. The limit therefore
        // shows that a promise of 2000000000 points leaves no array of that size behind.
        EXPECT_LE(G().Generic_X.points, 5);
    }
}

TEST_F(PlotterGdfReader, LongLinesAreCutAt132Characters) {
    // With the keyword and its blank the line has 206 characters. The cut at 132 applies to the
    // whole line, so 132 - 6 = 126 characters of the title remain.
    const std::string title(200, 't');
    ASSERT_EQ(Read(One_Curve("TITLE " + title + "\nN_PLOTS 1\n", "N_POINTS 1\n1 1\n")), 0) << Boxes();
    EXPECT_EQ(G().Generic_File_Lines[0].size(), 132u);
    EXPECT_EQ(G().Generic_Title, std::string(126, 't'));
}

}  // namespace
