// Free-format pattern files: header keywords, range and BANK lines, intensities, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/patterns/pattern_free.hpp"
#include "tests/patterns/pattern_record_files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;

// Reads free-format texts and checks how header lines, the range or BANK line and the intensities
// turn into a pattern. The tests build a file from a header string and the intensities helper,
// whose values count up from a start, so a value shows its own position. The number of values has
// to match the range, (end - start) / step + 1, unless the test is about a mismatch. The fixture
// clears the global error state around each test; read does not clear it.
class Free_Format : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

Diffraction_Pattern read(const std::string& text) {
    return pattern_test::Read_Text_With(text, Read_Pattern_Free_Format);
}

// n intensities 1, 2, 3, ... eight to a line.
std::string intensities(int n, int first = 1) {
    std::string text;
    // The last value gets a newline even when its line is short, so text appended after it starts
    // on a new line.
    for (int i = 0; i < n; ++i) text += std::to_string(first + i) + ((i % 8 == 7 || i == n - 1) ? "\n" : " ");
    return text;
}

TEST_F(Free_Format, CommentTitleRangeAndIntensities) {
    // (100 - 10) / 0.05 + 1 = 1801 points.
    const auto p = read("! TITLE Si standard\n10.0 0.05 100.0\n" + intensities(1801));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The blank after the keyword belongs to the title.
    EXPECT_EQ(p.Title, " Si standard");
    EXPECT_EQ(p.Point_Count, 1801);
    EXPECT_FLOAT_EQ(p.X[0], 10.0f);
    // The abscissa carries single-precision rounding. Near 100 neighbouring floats are about
    // 7.6e-6 apart, so the tolerance allows some thirteen of them.
    EXPECT_NEAR(p.X[1800], 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.X_Max, 100.0f);
    EXPECT_FLOAT_EQ(p.Y[1800], 1801.0f);
    // The file has no deviations, so the variance equals the intensity, as for counts.
    for (int i = 0; i < 1801; i += 100) EXPECT_EQ(p.Variance[i], p.Y[i]);
    EXPECT_FLOAT_EQ(p.Y_Min, 1.0f);
    EXPECT_FLOAT_EQ(p.Y_Max, 1801.0f);
    EXPECT_EQ(p.Scattering_Variable, "2theta");
}

TEST_F(Free_Format, TitleFromTheRangeLineWins) {
    // (120 - 5) / 0.02 + 1 = 5751 points. The text after the third number replaces the title from
    // the comment line.
    auto p = read("! TITLE first\n5 0.02 120 Sample A\n" + intensities(5751));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, " Sample A");
    EXPECT_EQ(p.Point_Count, 5751);
    // The third word also occurs inside the first one: the title is still what follows it.
    p = read("2.05 0.05 5 Sample B\n" + intensities(60));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, " Sample B");
}

TEST_F(Free_Format, KeywordsOnCommentLines) {
    // TSAMP appears three times: with 4.2, with no value, which is not an error, and inside a
    // plain header line with 77.5. That plain line is also the first one that is not a comment, so
    // it becomes the title whole.
    const auto p = read(
        "  ! Legend_X   Energy (meV)  Legend_Y Counts\n"
        "# Scattering variable: Energy\n"
        "! TSAMP 4.2\n"
        "!TSAMP\n"
        "plain header TSAMP 77.5\n"
        "second plain line\n"
        "1 1 11\n" +
        intensities(11));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // Legend_X runs to the end of its line, Legend_Y too: both come from the same line.
    EXPECT_EQ(p.X_Legend, "Energy (meV)  Legend_Y Counts");
    EXPECT_EQ(p.Y_Legend, "Counts");
    EXPECT_EQ(p.Scattering_Variable, "Energy");
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 77.5f);  // the last TSAMP read
    EXPECT_EQ(p.Title, "plain header TSAMP 77.5");
    EXPECT_EQ(p.Point_Count, 11);
}

TEST_F(Free_Format, HeaderLineCountsAndBlankTitle) {
    std::string seven;
    for (int i = 1; i <= 7; ++i) seven += "header line " + std::to_string(i) + "\n";
    std::string comments;
    // Sixty comment lines go before the seven header lines. The file is still read, so lines
    // starting with ! or # do not count towards the limit of 7.
    for (int i = 0; i < 30; ++i) comments += "! c\n# c\n";
    auto p = read(comments + seven + "0 1 20\n" + intensities(21));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "header line 1");
    p = read(seven + "header line 8\n0 1 20\n" + intensities(21));
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !");
    // A blank first line gives a blank title that later lines do not replace.
    p = read("\nlater line\n0 1 20\n" + intensities(21));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_TRUE(p.Title.empty());
}

TEST_F(Free_Format, ScatteringVariableFromTheRange) {
    // The end of 20000 makes the variable TOF, unless the keyword names another, as in the second
    // read.
    auto p = read("1000 10 20000\n" + intensities(1901));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Scattering_Variable, "TOF");
    p = read("! Scattering variable: Energy\n1000 10 20000\n" + intensities(1901));
    EXPECT_EQ(p.Scattering_Variable, "Energy");
}

TEST_F(Free_Format, BankLine) {
    // Bank and points in columns 5-41, start and step in columns 47-90.
    char bank[128];
    // The widths place the fields: 4 + 37 characters reach column 41, 5 blanks reach column 46,
    // and the 44 left-aligned ones fill columns 47 to 90. Changing one width moves all the fields
    // after it.
    std::snprintf(bank, sizeof bank, "BANK%37s%5s%-44s\n", "1   25", "", "  3.0  0.5");
    auto p = read(std::string("title\n") + bank + intensities(25));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 25);
    EXPECT_FLOAT_EQ(p.X_Min, 3.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.5f);
    // A BANK line gives no end, so it is worked out: 3.0 + 24 x 0.5 = 15.0.
    EXPECT_FLOAT_EQ(p.X_Max, 15.0f);
    EXPECT_FLOAT_EQ(p.X[24], 15.0f);
    // Words in place of the numbers give the same message as a bad range line.
    p = read("BANK one two\n" + intensities(25));
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !");
}

TEST_F(Free_Format, MalformedFiles) {
    struct Row {
        std::string name, text, message;
    };
    const std::string range = " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";
    const std::string count = " Error in Intensity file, Number of intensities values is wrong!!";
    // Some rows sit right at a limit. Ten points are refused even though the data match, while
    // eleven are accepted elsewhere in these tests. 0 to 2000 in steps of 0.0001 is 20000001
    // points, above the limit of 10000000. The promised 2000000000 still fits a 32-bit int, so it
    // is the limit that stops it. 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38, and the message names the first bad point.
    const std::vector<Row> rows = {
        {"empty", "", " End of file *.dat"},
        {"header only", "! TITLE x\njust words\n", " End of file *.dat"},
        {"ten points", "1 1 10\n" + intensities(10), range},
        {"no range line", "title\n1 2\n3 4\n", " End of file *.dat"},
        {"start above end", "20 1 10\n" + intensities(20), range},
        {"step above end", "1 30 20\n" + intensities(20), range},
        {"zero step", "1 0 20\n" + intensities(20), " Error in Intensity file, Step value was zero!"},
        {"negative step", "1 -0.5 20\n" + intensities(20), " Error in Intensity file, Step value was zero!"},
        {"range beyond an integer count", "0 1e-5 1e30\n1 2 3\n", range},
        {"range of too many points", "0 0.0001 2000\n1 2 3\n",
         " Error in Intensity file, Number of points above 10000000, check the range and step!"},
        {"truncated intensities", "1 1 20\n" + intensities(15), count},
        {"non-numeric intensity", "1 1 20\n1 2 3 x 5\n" + intensities(20), count},
        {"repeat count", "1 1 20\n20*1\n", count},
        {"not a number", "1 1 20\n" + intensities(10) + "nan\n" + intensities(9),
         " Error in Intensity file, point 11 holds a value that single precision cannot hold"},
        {"beyond single precision", "1 1 20\n" + intensities(11) + "1e39 -1e39\n" + intensities(7),
         " Error in Intensity file, point 12 holds a value that single precision cannot hold"},
        {"huge promised count", "BANK   1 2000000000                               0.0 0.01\n1 2 3\n",
         " Error in Intensity file, Number of points above 10000000, check the range and step!"},
    };
    for (const auto& row : rows) {
        // Without this, a row that raised no error would pass on the flag left by the row before.
        Clear_Pattern_Error();
        const auto p = read(row.text);
        EXPECT_TRUE(Pattern_Error_Flag) << row.name;
        EXPECT_EQ(Pattern_Error_Message, row.message) << row.name;
        // Once intensities are read, the count matches the arrays (a refused range keeps
        // the count it gave, with no arrays).
        if (row.message == count) {
            // A negative count is raised to 0 before the cast, since as a size_t it would turn
            // into a huge number.
            EXPECT_LE(std::size_t(std::max(p.Point_Count, 0)), p.Y.size()) << row.name;
        }
    }
    // A truncated file keeps the intensities it had; the points it lacks stay 0.
    const auto p = read("1 1 20\n" + intensities(15));
    EXPECT_EQ(p.Point_Count, 20);
    EXPECT_FLOAT_EQ(p.Y[14], 15.0f);
    EXPECT_FLOAT_EQ(p.Y[15], 0.0f);
    EXPECT_FLOAT_EQ(p.X[19], 20.0f);
    // A unit that is not connected.
    Diffraction_Pattern q;
    Read_Pattern_Free_Format(runtime::Max_Unit, q);
    // The read just above left the intensity count message, so this text has to come from the call
    // with the unconnected unit.
    EXPECT_EQ(Pattern_Error_Message, " End of file *.dat");
}

// Ranges below zero or across it read like any other: the step is set against the range's
// width, never against its end.
TEST_F(Free_Format, RangesBelowAndAcrossZero) {
    struct Row {
        const char* range;
        int points;
        float last;
    };
    // The counts follow from the width: (-10 + 30) / 1 + 1 = 21, (0 + 10) / 1 + 1 = 11 and (5 + 5)
    // / 0.5 + 1 = 21. In the first two rows the step is greater than the end value, so a check
    // against the end would refuse them.
    const std::vector<Row> rows = {
        {"-30 1 -10", 21, -10.0f},
        {"-10 1 0", 11, 0.0f},
        {"-5 0.5 5", 21, 5.0f},
    };
    for (const auto& row : rows) {
        const auto p = read(std::string(row.range) + "\n" + intensities(row.points));
        ASSERT_FALSE(Pattern_Error_Flag) << row.range << ": " << Pattern_Error_Message;
        EXPECT_EQ(p.Point_Count, row.points) << row.range;
        EXPECT_FLOAT_EQ(p.X[std::size_t(row.points - 1)], row.last) << row.range;
        // The intensities count up from 1, so the last one equals the number of points.
        EXPECT_FLOAT_EQ(p.Y[std::size_t(row.points - 1)], float(row.points)) << row.range;
    }
}

TEST_F(Free_Format, OversizedDataIsNotRead) {
    // Values past the point count on the last line, and further lines, are left alone.
    const auto p = read("0 1 10\n" + intensities(11) + "7 8 9\n" + intensities(50, 100));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 11);
    EXPECT_EQ(p.Y.size(), 11u);
    EXPECT_FLOAT_EQ(p.Y[10], 11.0f);
}

TEST_F(Free_Format, NegativeIntensityKeepsAPositiveVariance) {
    const auto p = read("0 1 10\n-5 1 2 3 4 5 6 7 8 9 10\n");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The variance is the absolute value of the intensity, |-5| = 5, while the intensity and the
    // minimum keep their sign.
    EXPECT_FLOAT_EQ(p.Variance[0], 5.0f);
    EXPECT_FLOAT_EQ(p.Y_Min, -5.0f);
}

}  // namespace
