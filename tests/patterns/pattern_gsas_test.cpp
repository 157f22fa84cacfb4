// GSAS pattern files: constant wavelength and time of flight, the data types, banks, failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "library/patterns/pattern_gsas.hpp"
#include "tests/patterns/pattern_record_files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;

// The error flag and message are shared state outside any pattern, so a failure left by one test
// would still be visible in the next. Clearing on both sides keeps the tests independent of their
// order and of other suites in the same program.
class GSAS : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
};

// Wraps the reader so that a test can pass a file as a string. The bank argument also picks the
// kind of scan: without it the coefficients of the BANK line are taken as hundredths of a degree,
// while a text starting with TOF keeps them as they stand and may carry a bank number, as in
// "TOF3". The view does not own its characters, so they must outlive the call, as the literals
// used here do.
Diffraction_Pattern read(const std::string& text, std::optional<std::string_view> bank = std::nullopt) {
    return pattern_test::Read_Text_With(text, [&](int unit, Diffraction_Pattern& p) { Read_Pattern_GSAS(unit, p, bank); });
}

// Builds a BANK line whose third number is the record count for ten points a line, rounded up: 25
// channels give 3. ESD and ALT blocks hold fewer points a line, so there the number is too small
// (7 ESD channels say 1 but fill two lines), and those tests still expect every channel to be
// read.
std::string bank_line(int bank, int channels, const std::string& bintyp, double c1, double c2,
                      const std::string& type = "") {
    // An empty type leaves a trailing blank on the line. The title check in
    // BankLinePlacementAndTitle relies on the reader dropping it.
    char line[96];
    std::snprintf(line, sizeof line, "BANK %d %d %d %s %g %g 0 0 %s", bank, channels, (channels + 9) / 10, bintyp.c_str(),
                  c1, c2, type.c_str());
    return std::string(line) + "\n";
}

// STD constant-wavelength records: ten (count I2, intensity F6.0) pairs a line.
std::string std_records(int n, int count = 1, int skip_last_lines = 0) {
    // Point i has intensity 100 + i, so a value read back tells which point it came from. The
    // count is the same for every point and divides the variance.
    std::string text, line;
    char pair[16];
    // Whole lines are dropped from the end: 30 points with one line skipped give 3 - 1 = 2 lines,
    // that is 20 points, while the BANK line written by the caller still promises 30.
    const int lines = (n + 9) / 10 - skip_last_lines;
    for (int i = 0; i < n && i / 10 < lines; ++i) {
        std::snprintf(pair, sizeof pair, "%2d%6d", count, 100 + i);
        line += pair;
        // The second condition ends a short last line, so 25 points give lines of 10, 10 and 5
        // pairs.
        if (i % 10 == 9 || i == n - 1) {
            text += line + "\n";
            line.clear();
        }
    }
    return text;
}

// Two lines, which puts the BANK line third. The first is the one expected as the title.
const std::string header = "Title of the run\nInstrument parameter file: x.prm\n";

// Without a bank text the coefficients are divided by 100: 500 and 2 become a start of 5.0 and a
// step of 0.02, and 25 points end at 5.0 + 24 * 0.02 = 5.48.
TEST_F(GSAS, ConstantWavelengthAndTimeOfFlightUnits) {
    const std::string file = header + bank_line(1, 25, "CONST", 500, 2) + std_records(25, 2);
    auto p = read(file);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "Title of the run");
    EXPECT_EQ(p.Point_Count, 25);
    EXPECT_FLOAT_EQ(p.X_Min, 5.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.02f);
    EXPECT_FLOAT_EQ(p.X_Max, 5.48f);
    EXPECT_FLOAT_EQ(p.X[24], 5.0f + 24 * 0.02f);
    EXPECT_TRUE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.Y[24], 124.0f);
    EXPECT_FLOAT_EQ(p.Variance[24], 62.0f);  // |Y| / count of cells
    EXPECT_FLOAT_EQ(p.Y_Min, 100.0f);
    EXPECT_FLOAT_EQ(p.Y_Max, 124.0f);
    // The same text as time of flight keeps 500 and 2 undivided. Only the abscissae are compared,
    // because that layout has plain eight-column values, and a pair such as " 2   100" would be
    // taken as one number.
    p = read(file, "TOF");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.X_Min, 500.0f);
    EXPECT_FLOAT_EQ(p.Step, 2.0f);
}

// Time-of-flight STD records hold ten eight-column intensities a line and no counts, so the
// variance equals the intensity. Each bank carries its own number in its start and its data: bank
// 3 starts at 3000 and its last point is 3000 + 11 = 3011, which shows which bank was picked.
TEST_F(GSAS, TimeOfFlightStdAndBankSelection) {
    std::string file = header;
    for (int bank = 1; bank <= 3; ++bank) {
        file += bank_line(bank, 12, "CONST", 1000.0 * bank, 4);
        std::string line;
        char v[16];
        for (int i = 0; i < 12; ++i) {
            std::snprintf(v, sizeof v, "%8d", bank * 1000 + i);
            line += v;
            // The comma keeps both the append and the clear under the condition; as two statements
            // without braces the line would be cleared after every value.
            if (i % 10 == 9 || i == 11) file += line + "\n", line.clear();
        }
    }
    auto p = read(file, "TOF3");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.X_Min, 3000.0f);
    EXPECT_FLOAT_EQ(p.Y[11], 3011.0f);
    EXPECT_FLOAT_EQ(p.Variance[11], 3011.0f);
    // A blank after TOF selects bank 1, as does a suffix that is not a number.
    p = read(file, "TOF ");
    EXPECT_FLOAT_EQ(p.X_Min, 1000.0f);
    p = read(file, "TOFx");  // no number: bank 1
    EXPECT_FLOAT_EQ(p.X_Min, 1000.0f);
    // The message prints the bank number in two columns, so 9 appears with a blank before it.
    p = read(file, "TOF9");
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, BANK number:  9 not found!");
    // 123 does not fit the two columns and comes out as two asterisks, in the Fortran manner. The
    // message also has to replace the one left by the read before it, as nothing is cleared in
    // between.
    p = read(file, "TOF123");
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, BANK number: ** not found!");
}

TEST_F(GSAS, CountOfZeroCellsAndShortBlock) {
    // A count of 0 is taken as 1 instead of dividing by zero: point 3 has intensity 103 and
    // variance 103 / 1.
    auto p = read(header + bank_line(1, 30, "CONST", 1000, 5) + std_records(30, 0));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.Variance[3], 103.0f);
}

TEST_F(GSAS, BankLinePlacementAndTitle) {
    // The BANK line as the seventh line; and as the first, which is then the title too.
    auto p = read("t\n2\n3\n4\n5\n6\n" + bank_line(1, 10, "CONST", 100, 1) + std_records(10));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Title, "t");
    p = read(bank_line(1, 10, "CONST", 100, 1) + std_records(10));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The BANK line doubles as the title here, without the trailing blank that the empty data type
    // leaves.
    EXPECT_EQ(p.Title, "BANK 1 10 1 CONST 100 1 0 0");
    // One more line in front makes BANK the eighth line, past the last place where it is looked
    // for, so the bank is reported as missing although the file has one.
    p = read("t\n2\n3\n4\n5\n6\n7\n" + bank_line(1, 10, "CONST", 100, 1) + std_records(10));
    EXPECT_EQ(Pattern_Error_Message, " => Error in the input GSAS-file: BANK not found!");
}

// ESD records hold five (intensity, standard deviation) pairs a line, eight columns each. The
// variance is the square of the deviation: the last of the 7 points has 1.5 + 6 = 7.5 and so
// 56.25. The start of 1000 becomes 10.0, as for STD data.
TEST_F(GSAS, EsdRecords) {
    std::string records;
    char pair[20];
    for (int i = 0; i < 7; ++i) {
        std::snprintf(pair, sizeof pair, "%8.1f%8.2f", 50.0 + i, 1.5 + i);
        records += pair;
        if (i % 5 == 4 || i == 6) records += "\n";
    }
    // "CONS" is GSAS's own spelling of the constant binning.
    for (const char* bintyp : {"CONST", "CONS"}) {
        const auto p = read(header + bank_line(1, 7, bintyp, 1000, 10, "ESD") + records);
        ASSERT_FALSE(Pattern_Error_Flag) << bintyp << ": " << Pattern_Error_Message;
        EXPECT_FLOAT_EQ(p.Y[6], 56.0f) << bintyp;
        EXPECT_FLOAT_EQ(p.Variance[6], 7.5f * 7.5f) << bintyp;
        EXPECT_FLOAT_EQ(p.X_Min, 10.0f) << bintyp;
        EXPECT_TRUE(p.Constant_Step) << bintyp;
    }
    // The short spelling has to work for a bank without a data type too, which is read as STD.
    const auto std_bank = read(header + bank_line(1, 10, "CONS", 100, 1) + std_records(10));
    EXPECT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(std_bank.Point_Count, 10);
}

// ALT records: four (abscissa x 32 in F8, intensity F7, sigma F5) triplets a line.
std::string alt_records(int n, double x0, double width, double y, double sigma) {
    std::string text;
    char t[32];
    for (int i = 0; i < n; ++i) {
        // The factor 32 puts the abscissa in the units of the file: x0 = 2 and width = 1 give 64,
        // 96, 128 and so on. Callers pass BANK coefficients scaled the same way, 64 and 32 for
        // this case.
        std::snprintf(t, sizeof t, "%8.0f%7.1f%5.1f", (x0 + i * width) * 32, y, sigma);
        text += t;
        if (i % 4 == 3 || i == n - 1) text += "\n";
    }
    return text;
}

// A block that ends before the bank's channels, at the end of the file, at the next BANK line
// or at a record that does not read, is an error that names the bank's type and the count: its
// missing points would be intensity 0 with variance 0.
TEST_F(GSAS, ShortBlocksAreRefused) {
    // An empty bank reads the text as constant wavelength; the TOF rows need theirs because the
    // record layout or the binning depends on it.
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string_view> bank;
        std::string message;
    };
    // Ten plain values a line without counts, unlike std_records, for the time-of-flight row.
    auto tof_records = [](int n) {
        std::string text;
        char v[16];
        for (int i = 0; i < n; ++i) {
            std::snprintf(v, sizeof v, "%8d", 100 + i);
            text += v;
            if (i % 10 == 9 || i == n - 1) text += "\n";
        }
        return text;
    };
    std::string esd;
    char pair[20];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(pair, sizeof pair, "%8.1f%8.2f", 100.0 + i, 1.5);
        esd += pair;
        // Ending a line on every fifth pair is enough only because ten is a multiple of five; any
        // other length would leave the last line without its newline.
        if (i % 5 == 4) esd += "\n";
    }
    // The expected counts follow from the lines that were read whole, such as 8 of 9 for two ALT
    // lines of four. In the row with "1x0" good records follow the bad one, yet the count stays at
    // 10, so reading stops at the first bad record. An ALT bank is named by its type with CONST
    // but by its binning with RALF.
    const std::vector<Row> rows = {
        {"STD cut short", header + bank_line(1, 50, "CONST", 500, 2) + std_records(30), std::nullopt,
         " Error in Intensity file, the STD bank ends after 30 of its 50 channels"},
        {"STD a line short", header + bank_line(1, 30, "CONST", 1000, 5) + std_records(30, 1, 1), std::nullopt,
         " Error in Intensity file, the STD bank ends after 20 of its 30 channels"},
        {"STD with a record that does not read",
         header + bank_line(1, 30, "CONST", 1000, 5) + std_records(10) + " 1   1x0\n" + std_records(10), std::nullopt,
         " Error in Intensity file, the STD bank ends after 10 of its 30 channels"},
        {"STD up to the next bank", header + bank_line(1, 30, "CONST", 1000, 5) + std_records(20) +
         bank_line(2, 10, "CONST", 1000, 5) + std_records(10), std::nullopt,
         " Error in Intensity file, the STD bank ends after 20 of its 30 channels"},
        {"time-of-flight STD", header + bank_line(1, 25, "CONST", 1000, 4) + tof_records(20), "TOF",
         " Error in Intensity file, the STD bank ends after 20 of its 25 channels"},
        {"ESD", header + bank_line(1, 12, "CONST", 1000, 10, "ESD") + esd, std::nullopt,
         " Error in Intensity file, the ESD bank ends after 10 of its 12 channels"},
        {"ALT with CONST", header + bank_line(1, 9, "CONST", 64, 32, "ALT") + alt_records(8, 2, 1, 40, 2),
         std::nullopt, " Error in Intensity file, the ALT bank ends after 8 of its 9 channels"},
        {"ALT with RALF", header + bank_line(1, 9, "RALF", 64, 32, "ALT") + alt_records(8, 2, 1, 40, 2), "TOF",
         " Error in Intensity file, the RALF bank ends after 8 of its 9 channels"},
    };
    for (const auto& row : rows) {
        // Without this a row that raised no error could pass on the flag of the row before.
        Clear_Pattern_Error();
        const auto p = read(row.text, row.bank);
        EXPECT_TRUE(Pattern_Error_Flag) << row.name;
        EXPECT_EQ(Pattern_Error_Message, row.message) << row.name;
    }
    // What was read stays, for a caller that shows it.
    const auto p = read(header + bank_line(1, 50, "CONST", 500, 2) + std_records(30));
    // The arrays keep the size the BANK line promised: point 29 holds the last intensity read, 100
    // + 29, and point 30 is the first one missing.
    EXPECT_EQ(p.Point_Count, 50);
    EXPECT_FLOAT_EQ(p.Y[29], 129.0f);
    EXPECT_FLOAT_EQ(p.Y[30], 0.0f);
}

// The abscissae step by 64 / 32 = 2, so an intensity of 5 becomes 5 * 1000 / 2 = 2500. The
// deviation of 1 is scaled in the same way to 500 before squaring, hence a variance of 250000.
TEST_F(GSAS, AltRalfGivesIntensitiesPerThousandUnitsOfWidth) {
    const auto p = read(header + bank_line(1, 1000, "RALF", 32000, 64, "ALT") + alt_records(1000, 1000, 2, 5, 1),
                        "TOF");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // 1000 abscissae bound only 999 widths, so the bank gives one point fewer than its channels.
    EXPECT_EQ(p.Point_Count, 999);
    EXPECT_FALSE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.X_Min, 1000.0f);
    EXPECT_FLOAT_EQ(p.Step, 2.0f);
    EXPECT_FLOAT_EQ(p.X[998], 1000.0f + 998 * 2);
    EXPECT_FLOAT_EQ(p.X_Max, p.X[998]);
    for (int i : {0, 500, 998}) {
        EXPECT_FLOAT_EQ(p.Y[i], 2500.0f) << i;
        EXPECT_FLOAT_EQ(p.Variance[i], 250000.0f) << i;
    }
}

// The abscissae are divided by 32, giving 2 to 10, while X_Min and Step stay at the 64 and 32 of
// the BANK line. For this kind of bank the points must therefore be taken from X and not computed
// from X_Min and Step.
TEST_F(GSAS, AltConstKeepsTheCoefficientsAsRead) {
    const auto p = read(header + bank_line(1, 9, "CONST", 64, 32, "ALT") + alt_records(9, 2, 1, 40, 2));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Point_Count, 9);
    EXPECT_TRUE(p.Constant_Step);
    EXPECT_FLOAT_EQ(p.X[0], 2.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 10.0f);
    EXPECT_FLOAT_EQ(p.X_Min, 64.0f);
    EXPECT_FLOAT_EQ(p.Step, 32.0f);
    EXPECT_FLOAT_EQ(p.Variance[4], 4.0f);
}

TEST_F(GSAS, MalformedFiles) {
    struct Row {
        std::string name, text, message;
    };
    // Shared by the rows whose BANK line itself is unusable: a missing or unreadable field, or a
    // channel count that is not positive.
    const std::string instr = " Error in Intensity file, check your instr parameter!";
    // Each message is compared in full, leading blanks included. 20000000 channels are refused by
    // the limit of 10000000 on the number of points, and STD and ESD banks with another binning
    // share one message.
    const std::vector<Row> rows = {
        {"empty", "", " => Error in the input GSAS-file: BANK not found!"},
        {"truncated before BANK", "title\nline\n", " => Error in the input GSAS-file: BANK not found!"},
        {"no channels", header + bank_line(1, 0, "CONST", 100, 1) + std_records(10), instr},
        {"channels beyond the limit", header + bank_line(1, 20000000, "CONST", 100, 1) + std_records(10),
         " Error in Intensity file, Number of points above 10000000, check the range and step!"},
        {"negative channels", header + bank_line(1, -5, "CONST", 100, 1), instr},
        {"short BANK line", header + "BANK 1 10 1 CONST 100\n" + std_records(10), instr},
        {"junk coefficient", header + "BANK 1 10 1 CONST abc 1 0 0\n" + std_records(10), instr},
        {"junk bank number", header + "BANK one 10 1 CONST 100 1 0 0\n" + std_records(10), instr},
        {"STD without CONST", header + bank_line(1, 10, "RALF", 100, 1) + std_records(10),
         " => Only BINTYP=CONST is allowed for ESD data"},
        {"ESD without CONST", header + bank_line(1, 10, "LOG6", 100, 1, "ESD"),
         " => Only BINTYP=CONST is allowed for ESD data"},
        {"ALT with LOG6", header + bank_line(1, 10, "LOG6", 100, 1, "ALT"),
         " =>  Only BINTYP=RALF or CONST is allowed for ALT data"},
        {"GSAS-II's FXYE type", header + bank_line(1, 10, "CONST", 100, 1, "FXYE"),
         " => Only the GSAS data types STD, ESD and ALT can be read, not FXYE"},
    };
    for (const auto& row : rows) {
        Clear_Pattern_Error();
        const auto p = read(row.text);
        EXPECT_TRUE(Pattern_Error_Flag) << row.name;
        EXPECT_EQ(Pattern_Error_Message, row.message) << row.name;
    }
    // After a BINTYP failure the arrays are allocated and zero.
    auto p = read(header + bank_line(1, 10, "LOG6", 100, 1, "ALT"));
    EXPECT_EQ(p.Y.size(), 10u);
    EXPECT_FLOAT_EQ(p.Y_Max, 0.0f);
    // Another data type is refused (its points would all be zero), the arrays allocated.
    Clear_Pattern_Error();
    p = read(header + bank_line(1, 10, "CONST", 100, 1, "FXYE") + std_records(10));
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(p.Point_Count, 10);
    EXPECT_FLOAT_EQ(p.Y[5], 0.0f);
    // Oversized: data beyond the channels is not read.
    p = read(header + bank_line(1, 10, "CONST", 100, 1) + std_records(40));
    // The read before this one failed and nothing was cleared since, so a good read must also drop
    // the old error. Of the 40 points in the text only 10 count: the maximum is 100 + 9 = 109 and
    // not 139.
    EXPECT_FALSE(Pattern_Error_Flag);
    EXPECT_EQ(p.Y.size(), 10u);
    EXPECT_FLOAT_EQ(p.Y_Max, 109.0f);
    // A unit that is not connected.
    Diffraction_Pattern q;
    // No file was opened on this unit, and the result is the same message as for an empty file.
    Read_Pattern_GSAS(runtime::Max_Unit, q);
    EXPECT_EQ(Pattern_Error_Message, " => Error in the input GSAS-file: BANK not found!");
}

TEST_F(GSAS, FixedColumnFieldsIgnoreInnerBlanks) {
    // "1 2 3" in one eight-column field reads 123, as blanks inside a numeric field are ignored.
    const auto p = read(header + bank_line(1, 2, "CONST", 100, 1) + "   1 2 3      45\n", "TOF");
    // The fields are cut by column: the first eight characters give 123 and the next eight 45.
    // Splitting the line at blanks would instead find four numbers and fill the two channels with
    // 1 and 2.
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_FLOAT_EQ(p.Y[0], 123.0f);
    EXPECT_FLOAT_EQ(p.Y[1], 45.0f);
}

}  // namespace
