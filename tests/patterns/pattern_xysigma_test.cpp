// XYSIGMA pattern files: fixed and free headers, interpolation, the writer and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "library/patterns/pattern_xysigma.hpp"
#include "tests/patterns/pattern_record_files.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using pattern_test::Read_Text_With;

class XYSigma : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

Diffraction_Pattern read(const std::string& text, Diffraction_Pattern p = {}) {
    return Read_Text_With(text, Read_Pattern_XYSigma, std::move(p));
}

// n points x = x0 + i step, y = 100 + 10 i, sigma = 2 + i / 4, one line each.
std::string data_lines(int n, double x0 = 10.0, double step = 0.05, bool sigma = true) {
    std::string text;
    char line[96];
    for (int i = 0; i < n; ++i) {
        if (sigma)
            std::snprintf(line, sizeof line, "%10.4f %10.3f %8.3f\n", x0 + i * step, 100.0 + 10 * i, 2.0 + i / 4.0);
        else
            std::snprintf(line, sizeof line, "%10.4f %10.3f\n", x0 + i * step, 100.0 + 10 * i);
        text += line;
    }
    return text;
}

const std::string fixed_header =
    "XYDATA\n"
    "TITLE Silicon standard\n"
    "COND: neutrons_cw-2theta- 10  - XYSIGMA\n"
    "FILE: si.dat   Wavelengths:   1.54056  1.54439  0.50000\n"
    "TEMP   295.000   300.000\n"
    "INTER   1.0000  1.0000  2 0.05000 <- internal multipliers for X, Y-Sigma, Interpol, StepIn\n"
    "! MONITOR & N POINTS       0.00      20\n"
    "! Scatt. Var., Profile Intensity, Standard Deviation \n"
    "!     2theta            Y          Sigma \n";

TEST_F(XYSigma, FixedHeaderReadsPointsTitleTemperaturesAndStep) {
    Diffraction_Pattern before;
    before.Diffraction_Kind = "neutrons_cw";
    before.Wavelengths = {1.5f, 0, 0, 0, 0};
    const auto p = read(fixed_header + data_lines(20), before);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "Silicon standard");
    EXPECT_EQ(p.Point_Count, 20);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.0f);
    EXPECT_FLOAT_EQ(p.Set_Temperature, 300.0f);
    EXPECT_TRUE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 10.95f);
    EXPECT_NEAR(p.Step, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(p.Y[19], 290.0f);
    EXPECT_FLOAT_EQ(p.Variance[4], 9.0f);  // sigma 3 squared
    EXPECT_FLOAT_EQ(p.Y_Min, 100.0f);
    EXPECT_FLOAT_EQ(p.Y_Max, 290.0f);
    EXPECT_TRUE(p.Scattering_Variable.empty());
    // Fields the reader leaves to the caller.
    EXPECT_EQ(p.Diffraction_Kind, "neutrons_cw");
    EXPECT_EQ(p.Wavelengths[0], 1.5f);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p.Y_Calc[i], 0.0f);
}

TEST_F(XYSigma, FreeHeaderKeywordsAndFirstDataLine) {
    const std::string text =
        "My pattern\n"
        "  Scattering variable: Energy\n"
        "Legend_X Energy (meV)\n"
        "Legend_Y Counts\n"
        "# a comment 1 2\n"
        "a line with 42\n"
        "5.0\n" +
        data_lines(12, 1.0, 0.5);
    const auto p = read(text);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "My pattern");
    EXPECT_EQ(p.Scattering_Variable, "Energy");
    EXPECT_EQ(p.X_Legend, "Energy (meV)");
    EXPECT_EQ(p.Y_Legend, "Counts");
    EXPECT_EQ(p.Point_Count, 12);
    EXPECT_FLOAT_EQ(p.X[0], 1.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.5f);
    EXPECT_FALSE(p.Constant_Step);  // interpolation code 0 without a fixed header
}

// A file without any heading (x y or x y sigma from the first line, as numpy.savetxt and many
// instruments write them) keeps its first point; a title that begins with numbers and goes on
// with words is still the title.
TEST_F(XYSigma, AFileWithoutHeadingKeepsItsFirstPoint) {
    struct Row {
        std::string name, text, title;
        int points;
        float x0, y0, variance0;
    };
    const std::vector<Row> rows = {
        {"two columns", data_lines(12, 10.0, 0.05, false), "", 12, 10.0f, 100.0f, 100.0f},
        {"three columns", data_lines(12), "", 12, 10.0f, 100.0f, 4.0f},
        {"exponent notation", "1.000000000000000000e+01 1.000000000000000000e+02\n" + data_lines(11, 10.05, 0.05, false),
         "", 12, 10.0f, 100.0f, 100.0f},
        {"title of numbers and words", "10 20 K scan\n" + data_lines(12), "10 20 K scan", 12, 10.0f, 100.0f, 4.0f},
        {"title of one number", "295\n" + data_lines(12), "295", 12, 10.0f, 100.0f, 4.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Clear_Pattern_Error();
        const auto p = read(row.text);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(p.Title, row.title);
        EXPECT_EQ(p.Point_Count, row.points);
        EXPECT_FLOAT_EQ(p.X[0], row.x0);
        EXPECT_FLOAT_EQ(p.X_Min, row.x0);
        EXPECT_FLOAT_EQ(p.Y[0], row.y0);
        EXPECT_FLOAT_EQ(p.Variance[0], row.variance0);
        EXPECT_FLOAT_EQ(p.X[11], 10.55f);
    }
}

TEST_F(XYSigma, VarianceFromSigmaOrCountingStatistics) {
    struct Row {
        std::string name, third_column;  // sigma of every point, "" for two columns
        float variance_of_point_3, variance_of_point_4;
    };
    // y of point i is 100 + 10 i.
    const std::vector<Row> rows = {
        {"two columns", "", 130.0f, 140.0f},
        {"all sigmas zero", "0", 130.0f, 140.0f},
        {"sigma 3", "3", 9.0f, 9.0f},
    };
    for (const auto& row : rows) {
        std::string text = "title\n";
        for (int i = 0; i < 12; ++i)
            text += std::to_string(1.0 + i) + " " + std::to_string(100 + 10 * i) + " " + row.third_column + "\n";
        const auto p = read(text);
        ASSERT_FALSE(Pattern_Error_Flag) << row.name << Pattern_Error_Message;
        EXPECT_FLOAT_EQ(p.Variance[3], row.variance_of_point_3) << row.name;
        EXPECT_FLOAT_EQ(p.Variance[4], row.variance_of_point_4) << row.name;
    }
    // Only some sigmas zero: those points get variance 1.
    const auto p = read("title\n1 10 0\n2 20 4\n3 30 0\n4 40 2\n");
    EXPECT_FLOAT_EQ(p.Variance[0], 1.0f);
    EXPECT_FLOAT_EQ(p.Variance[1], 16.0f);
    EXPECT_FLOAT_EQ(p.Variance[2], 1.0f);
}

TEST_F(XYSigma, LineOfZerosEndsTheDataOnlyFromTheEleventhPoint) {
    const std::string early = "t\n" + data_lines(5) + "0 0 0\n" + data_lines(8, 20.0);
    auto p = read(early);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 14);
    EXPECT_EQ(p.X[5], 0.0f);
    const std::string late = "t\n" + data_lines(11) + "0 0 0\n" + data_lines(8, 20.0);
    p = read(late);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 11);
    EXPECT_FLOAT_EQ(p.X_Max, 10.5f);
}

// Scans that run through an abscissa of 0 keep their point there, whatever its intensity and
// sigma; a line of zeros that does not continue the scan still ends the data.
TEST_F(XYSigma, APointAtZeroInsideTheScanIsData) {
    // From x0 in steps of step, n points; the point at 0 (if any) has intensity -3 and sigma 0.
    auto scan = [](double x0, double step, int n) {
        std::string text;
        char line[96];
        for (int i = 0; i < n; ++i) {
            const double x = x0 + i * step;
            const bool zero = std::fabs(x) < 1e-9;
            std::snprintf(line, sizeof line, "%8.3f %8.3f %6.2f\n", zero ? 0.0 : x, zero ? -3.0 : 50.0 + i, zero ? 0.0 : 7.0);
            text += line;
        }
        return text;
    };
    struct Row {
        const char* name;
        std::string data;
        int points;
        float x_max;
    };
    const std::vector<Row> rows = {
        {"ascending through 0", scan(-2.0, 0.1, 41), 41, 2.0f},
        {"descending through 0", scan(2.0, -0.1, 41), 41, -2.0f},
        {"ending at 0", scan(-2.0, 0.1, 21), 21, 0.0f},
        {"zeros after an ascending scan", scan(10.0, 0.1, 12) + "0 0 0\n" + scan(20.0, 0.1, 3), 12, 11.1f},
        {"zeros after a descending scan", scan(20.0, -0.1, 12) + "0 0 0\n" + scan(5.0, 0.1, 3), 12, 18.9f},
    };
    for (const auto& row : rows) {
        const auto p = read("zero cross\n" + row.data);
        ASSERT_FALSE(Pattern_Error_Flag) << row.name << ": " << Pattern_Error_Message;
        EXPECT_EQ(p.Point_Count, row.points) << row.name;
        EXPECT_NEAR(p.X_Max, row.x_max, 1e-5f) << row.name;
    }
    const auto p = read("zero cross\n" + scan(-2.0, 0.1, 41));
    EXPECT_EQ(p.X[20], 0.0f);
    EXPECT_EQ(p.Y[20], -3.0f);
    EXPECT_EQ(p.Variance[20], 1.0f);  // sigma 0 among given sigmas
}

// The TEMP line of a fixed header: the sample temperature, then the set temperature.
TEST_F(XYSigma, TemperatureLine) {
    struct Row {
        const char* line;
        float sample, set;
    };
    const std::vector<Row> rows = {
        {"TEMP   295.500   300.000", 295.5f, 300.0f},
        {"TEMP 10", 10.0f, 10.0f},
        {"TEMP 300 K", 300.0f, 300.0f},
        {"TEMP unknown", 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        const auto p = read("XYDATA\nTITLE t\n\n\n" + std::string(row.line) + "\nINTER 1 1 0 0\n" + data_lines(3));
        ASSERT_FALSE(Pattern_Error_Flag) << row.line << ": " << Pattern_Error_Message;
        EXPECT_FLOAT_EQ(p.Sample_Temperature, row.sample) << row.line;
        EXPECT_FLOAT_EQ(p.Set_Temperature, row.set) << row.line;
    }
}

std::string inter_file(const std::string& inter, int n, double step) {
    return "XYDATA\nTITLE t\n\n\nTEMP 10\n" + inter + "\n" + data_lines(n, 10.0, step);
}

TEST_F(XYSigma, MultipliersScaleXYAndSigmaAndNonPositiveOnesCountAsOne) {
    auto p = read(inter_file("INTER 2.0 3.0 0 0.0", 12, 0.5));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.X[1], 21.0f);
    EXPECT_FLOAT_EQ(p.Y[1], 330.0f);
    EXPECT_FLOAT_EQ(p.Variance[0], 36.0f);  // (3 x 2) squared
    EXPECT_FLOAT_EQ(p.Step, 1.0f);
    EXPECT_FALSE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 10.0f);
    p = read(inter_file("INTER 0.0 -2.0 2 0.5", 12, 0.5));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.X[1], 10.5f);
    EXPECT_FLOAT_EQ(p.Y[1], 110.0f);
    EXPECT_TRUE(p.Constant_Step);
}

TEST_F(XYSigma, InterpolationOntoAConstantStep) {
    // y = 100 + 20 (x - 10) is linear, so the natural spline reproduces it exactly.
    // The file has 6 header lines + 40 points = 46 lines; half the step gives 79 points > 46,
    // so the points stay at the mean step. With 100 points half the step gives 199 > 106
    // as well; a step 1.5 times the mean gives about two thirds of the points.
    auto p = read(inter_file("INTER 1.0 1.0 1 0.25", 40, 0.5));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 40);
    EXPECT_FLOAT_EQ(p.Step, 0.5f);
    EXPECT_TRUE(p.Constant_Step);

    p = read(inter_file("INTER 1.0 1.0 1 0.75", 40, 0.5));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 27);  // 19.5 / 0.75 + 1.05 = 27.05
    EXPECT_FLOAT_EQ(p.Step, 0.75f);
    EXPECT_FLOAT_EQ(p.X_Max, 10.0f + 26 * 0.75f);
    for (int i = 0; i < p.Point_Count; ++i) {
        EXPECT_FLOAT_EQ(p.X[i], 10.0f + i * 0.75f);
        EXPECT_NEAR(p.Y[i], 100.0 + 20.0 * (i * 0.75), 1e-3) << i;
        const double sigma = 2.0 + (i * 0.75 / 0.5) / 4.0;  // sigma is linear in x too
        EXPECT_GT(p.Variance[i], 0.0f);
        EXPECT_NEAR(p.Variance[i], sigma * sigma, 0.05 * sigma * sigma) << i;
    }
    // A file with many comment lines leaves room for more points than it has.
    std::string comments;
    for (int i = 0; i < 60; ++i) comments += "! comment\n";
    p = read(inter_file("INTER 1.0 1.0 1 0.25", 40, 0.5) + comments);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 79);
    EXPECT_NEAR(p.Y[77], 100.0 + 20.0 * 77 * 0.25, 1e-3);
    // A step that is not positive keeps the points at the mean step.
    p = read(inter_file("INTER 1.0 1.0 1 0.0", 40, 0.5));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 40);
    EXPECT_FLOAT_EQ(p.Step, 0.5f);
}

TEST_F(XYSigma, MalformedFiles) {
    struct Row {
        std::string name, text, message;
    };
    const std::string inter_only = "XYDATA\nTITLE t\n\n\nTEMP 1\nINTER 1 1 2 0.05\n";
    const std::vector<Row> rows = {
        {"empty", "", " Error in Intensity file, Number of points negative or zero!"},
        {"truncated fixed header", "XYDATA\nTITLE t\nCOND\n", " Error reading a profile DATA file of XYSigma format"},
        {"free header without data", "title\nnot numbers\n", " Error reading a profile DATA file of XYSigma format"},
        {"junk INTER line", "XYDATA\nTITLE t\n\n\nTEMP 1\nINTER one 1 2 0.05\n1 2 3\n", " Error reading"},
        {"step too wide for its field", "XYDATA\nTITLE t\n\n\nTEMP 1\nINTER   1.0000  1.0000  2********\n1 2 3\n",
         " Error reading"},
        {"non-numeric data", inter_only + "10.0 20.0 1.0\n10.1 abc 1.0\n", " Error reading X,Y, Sigma Ycalc in profile DATA file"},
        {"comma-separated data", "title\n10.0 20.0\n10.1,30.0\n", " Error reading X,Y, Sigma Ycalc in profile DATA file"},
        {"header and no point", inter_only, " Error in Intensity file, Number of points negative or zero!"},
    };
    for (const auto& row : rows) {
        Clear_Pattern_Error();
        const auto p = read(row.text);
        EXPECT_TRUE(Pattern_Error_Flag) << row.name;
        EXPECT_EQ(Pattern_Error_Message, row.message) << row.name;
        EXPECT_LE(std::size_t(std::max(p.Point_Count, 0)), p.X.size()) << row.name;
    }
    // A unit that is not connected reads as an empty file.
    Diffraction_Pattern p;
    Read_Pattern_XYSigma(runtime::Max_Unit, p);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, Number of points negative or zero!");
}

TEST_F(XYSigma, OversizedLinesAndExtraColumns) {
    // More than four numbers on a line: the rest is ignored; a header line beyond 180
    // characters is cut, so the title keeps its first 180.
    std::string text = std::string(200, 'T') + "\n";
    for (int i = 0; i < 12; ++i) text += std::to_string(1 + i) + " 50 5 7 99 98 97\n";
    const auto p = read(text);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, std::string(180, 'T'));
    EXPECT_EQ(p.Point_Count, 12);
    EXPECT_FLOAT_EQ(p.Y_Calc[0], 7.0f);
    EXPECT_FLOAT_EQ(p.Variance[0], 25.0f);
}

Diffraction_Pattern sample_pattern(int n, bool constant_step) {
    Diffraction_Pattern p;
    p.Title = "Round trip";
    p.Diffraction_Kind = "neutrons_cw";
    p.Scattering_Variable = "2theta";
    p.Instrument = " 10  - XYSIGMA";
    p.Wavelengths = {1.54056f, 1.54439f, 0.5f, 0.0f, 0.0f};
    p.Sample_Temperature = 295.5f;
    p.Set_Temperature = 300.0f;
    p.Monitor = 12345.67f;
    p.Constant_Step = constant_step;
    p.Step = 0.05f;
    Allocate_Pattern_Arrays(p, n);
    for (int i = 0; i < n; ++i) {
        p.X[i] = float(10.0 + 0.05 * i);  // nearest to the 5-decimal value
        p.Y[i] = 1000.25f - 3.5f * float(i);
        const float sigma = 0.5f + 0.25f * float(i % 7);
        p.Variance[i] = sigma * sigma;
    }
    p.X_Min = p.X[0];
    p.X_Max = p.X[n - 1];
    return p;
}

TEST_F(XYSigma, HeaderLayoutToTheColumn) {
    test_support::Scratch_Directory dir("xysigma_layout");
    struct Row {
        std::string variable, line4;
    };
    const std::string name = (dir.path() / "out.xys").string();
    const std::vector<Row> rows = {
        {"2theta", "FILE: " + name + "   Wavelengths:   1.54056  1.54439  0.50000"},
        {"TOF", "FILE: " + name + "   TOF Dtt1, Dtt2:   1.54056  1.54439"},
        {"Energy", "FILE: " + name},
    };
    for (const auto& row : rows) {
        auto p = sample_pattern(2, true);
        p.Scattering_Variable = row.variable;
        Write_Pattern_XYSigma(name + "   ", p);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        char var[11];
        std::snprintf(var, sizeof var, "%-10s", row.variable.c_str());
        const std::string expected =
            "XYDATA\n"
            "TITLE Round trip\n"
            "COND: neutrons_cw-" + row.variable + "- 10  - XYSIGMA\n" +
            row.line4 + "\n"
            "TEMP   295.500   300.000\n"
            "INTER   1.0000  1.0000  2 0.05000 <- internal multipliers for X, Y-Sigma, Interpol, StepIn\n"
            "! MONITOR & N POINTS     12345.67       2\n"
            "! Scatt. Var., Profile Intensity, Standard Deviation \n"
            "!     " + std::string(var) + "        Y          Sigma \n"
            "      10.00000    1000.25000       0.50000\n"
            "      10.05000     996.75000       0.75000\n";
        EXPECT_EQ(test_support::Read_File(name), expected) << row.variable;
    }
    // Irregular steps write code 0 and step 0; a step of 100 or more overflows its field.
    auto p = sample_pattern(1, false);
    Write_Pattern_XYSigma(name, p);
    EXPECT_NE(test_support::Read_File(name).find("INTER   1.0000  1.0000  0 0.00000 <-"), std::string::npos);
    p.Constant_Step = true;
    p.Step = 150.0f;
    Write_Pattern_XYSigma(name, p);
    EXPECT_NE(test_support::Read_File(name).find("INTER   1.0000  1.0000  2******** <-"), std::string::npos);
}

TEST_F(XYSigma, WriteThenReadIsExact) {
    test_support::Scratch_Directory dir("xysigma_round_trip");
    const std::string name = (dir.path() / "round.xys").string();
    for (bool constant_step : {true, false}) {
        auto original = sample_pattern(250, constant_step);
        // A title as long as the field: the TITLE line is then wider than a data line.
        original.Title = std::string(174, 'T') + "456789";
        Write_Pattern_XYSigma(name, original);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        Diffraction_Pattern back;
        pattern_test::Read_File_With(name, back, Read_Pattern_XYSigma);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(back.Point_Count, original.Point_Count);
        EXPECT_EQ(back.Title, original.Title);
        EXPECT_EQ(back.Sample_Temperature, original.Sample_Temperature);
        EXPECT_EQ(back.Set_Temperature, original.Set_Temperature);
        EXPECT_EQ(back.Constant_Step, constant_step);
        EXPECT_TRUE(back.Scattering_Variable.empty() && back.X_Legend.empty() && back.Y_Legend.empty());
        for (int i = 0; i < original.Point_Count; ++i) {
            ASSERT_EQ(back.X[i], original.X[i]) << i;
            ASSERT_EQ(back.Y[i], original.Y[i]) << i;
            ASSERT_EQ(back.Variance[i], original.Variance[i]) << i;
            ASSERT_EQ(back.Y_Calc[i], 0.0f) << i;
        }
        EXPECT_EQ(back.X_Min, original.X_Min);
        EXPECT_EQ(back.X_Max, original.X_Max);
    }
}

TEST_F(XYSigma, ExcludedPointsAndLowerLimit) {
    test_support::Scratch_Directory dir("xysigma_excluded");
    const std::string name = (dir.path() / "cut.xys").string();
    const auto p = sample_pattern(20, true);
    auto points_written = [&] {
        Diffraction_Pattern back;
        pattern_test::Read_File_With(name, back, Read_Pattern_XYSigma);
        return Pattern_Error_Flag ? 0 : back.Point_Count;
    };
    std::unique_ptr<bool[]> excluded(new bool[20]());
    Write_Pattern_XYSigma(name, p, std::span<const bool>(excluded.get(), 20));
    EXPECT_EQ(points_written(), 20);
    for (int i = 0; i < 20; i += 2) excluded[i] = true;
    // The table wins over the limit when both are given.
    Write_Pattern_XYSigma(name, p, std::span<const bool>(excluded.get(), 20), 100.0f);
    EXPECT_EQ(points_written(), 10);
    Write_Pattern_XYSigma(name, p, std::nullopt, p.X[5]);
    EXPECT_EQ(points_written(), 15);
    Write_Pattern_XYSigma(name, p, std::nullopt, 1000.0f);
    const std::string header_only = test_support::Read_File(name);
    EXPECT_EQ(std::count(header_only.begin(), header_only.end(), '\n'), 9);
}

TEST_F(XYSigma, WriterFailures) {
    test_support::Scratch_Directory dir("xysigma_fail");
    const auto p = sample_pattern(5, true);
    const std::string missing_dir = (dir.path() / "no" / "such" / "dir.xys").string();
    Write_Pattern_XYSigma(missing_dir, p);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, (" Error opening the file: " + missing_dir + " for writing!").substr(0, 150));

    // A table of excluded points shorter than the pattern is refused, nothing written.
    const std::string name = (dir.path() / "short.xys").string();
    const bool three[3] = {false, false, false};
    Write_Pattern_XYSigma(name, p, std::span<const bool>(three, 3));
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_FALSE(std::filesystem::exists(name));
    // So is a record whose arrays are shorter than its point count.
    auto broken = p;
    broken.Point_Count = 9;
    Write_Pattern_XYSigma(name, broken);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_FALSE(std::filesystem::exists(name));
}

// A file written under a name, a title or an instrument holding the header keywords reads back
// with the title of line 2 and no legend: the TITLE of NOTITLE_001.xys in the FILE: line once
// replaced the title.
TEST_F(XYSigma, KeywordsInTheNameTitleOrInstrumentDoNotChangeTheReadBack) {
    test_support::Scratch_Directory dir("xysigma_keywords");
    struct Case {
        std::string file, title, instrument;
    };
    const Case cases[] = {
        {"NOTITLE_001.xys", "Round trip", "P02"},
        {"TITLE run.xys", "Round trip", "P02"},
        {"Legend_X.xys", "Legend_X study, Scattering variable: none", "TITLE Legend_Y box"},
        {"plain.xys", "TITLE of a TITLE", "Legend_Y"},
    };
    for (const Case& c : cases) {
        auto original = sample_pattern(12, true);
        original.Title = c.title;
        original.Instrument = c.instrument;
        const std::string name = (dir.path() / c.file).string();
        Write_Pattern_XYSigma(name, original);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        Diffraction_Pattern back;
        pattern_test::Read_File_With(name, back, Read_Pattern_XYSigma);
        ASSERT_FALSE(Pattern_Error_Flag) << c.file << ": " << Pattern_Error_Message;
        EXPECT_EQ(back.Title, c.title) << c.file;
        EXPECT_TRUE(back.Scattering_Variable.empty()) << c.file;
        EXPECT_TRUE(back.X_Legend.empty()) << c.file;
        EXPECT_TRUE(back.Y_Legend.empty()) << c.file;
        EXPECT_EQ(back.Point_Count, 12) << c.file;
    }
}

// The colon of "TITLE:" marks the keyword in either header: the plotter's XY files ("XYDATA",
// then "TITLE: " and the title) and the TITLE line of a free header give the title without it.
TEST_F(XYSigma, TheColonAfterTheTitleKeywordIsNotPartOfTheTitle) {
    const struct {
        const char* what;
        std::string header;
        const char* title;
    } cases[] = {
        {"fixed, as the plotter writes it", "XYDATA\nTITLE: Corundum, Cu K-alpha\n! a\n! b\n! c\n! d\n", "Corundum, Cu K-alpha"},
        {"fixed, no blank", "XYDATA\nTITLE:Corundum\n! a\n! b\n! c\n! d\n", "Corundum"},
        {"fixed, no colon", "XYDATA\nTITLE Corundum: run 2\n! a\n! b\n! c\n! d\n", "Corundum: run 2"},
        {"fixed, a title that starts with a colon", "XYDATA\nTITLE: : x\n! a\n! b\n! c\n! d\n", ": x"},
        {"free", "Sample 4\nTITLE: Corundum\n! comment\n", "Corundum"},
        {"free, a colon later", "Sample 4\nTITLE run 2: Corundum\n", "run 2: Corundum"},
    };
    for (const auto& c : cases) {
        const auto p = read(c.header + data_lines(3));
        ASSERT_FALSE(Pattern_Error_Flag) << c.what << ": " << Pattern_Error_Message;
        EXPECT_EQ(p.Title, c.title) << c.what;
        EXPECT_EQ(p.Point_Count, 3) << c.what;
    }
}

}  // namespace
