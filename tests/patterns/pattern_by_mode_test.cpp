// Pattern reader by mode: the reader chosen by each mode word, the texts it sets, the file
// name split and the failures of the open, the reader and the close.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/patterns/pattern_by_mode.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tests/patterns/pattern_record_files.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using runtime::Format;

// Sends one generated file per layout through Read_Pattern_By_Mode and checks which reader ran, by
// the points and texts it leaves. The free functions below build the smallest useful file of each
// layout, the read helper writes it to the scratch directory and reads it back, and the tests vary
// the mode word, the header keywords, the file name and the kind of failure. The global error
// state is cleared around each test, but the read helper does not clear it, so tests that read
// several files do so themselves where it matters.
class By_Mode : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }
    test_support::Scratch_Directory dir{"pattern_by_mode"};

    // The pattern is taken by value and returned, so a caller can pass in a prepared record and
    // see which of its fields survive. By default it starts empty, and nothing carries over
    // between calls.
    Diffraction_Pattern read(const std::string& name, const std::string& text, std::optional<std::string_view> mode,
                             Diffraction_Pattern p = {}) {
        const std::string path = pattern_test::Write_Text(dir, name, text);
        const int free_before = runtime::Free_Unit();
        // The two blanks added to the path make each read through this helper also check that
        // trailing blanks are ignored.
        Read_Pattern_By_Mode(path + "  ", p, mode);
        // The free unit is compared after failed reads as well, so a reader that returns early
        // without its file being closed is caught here.
        EXPECT_EQ(runtime::Free_Unit(), free_before) << "the file must be closed";
        return p;
    }
};

// Ten (count, intensity) pairs a line, in columns of widths wc and wy.
std::string count_pairs(int n, int wc, int wy, int first = 100) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += Format("(I" + std::to_string(wc) + ",I" + std::to_string(wy) + ")", 1, first + i);
        // A line ends after ten pairs or after the last one. Eleven pairs give lines of 10 and 1;
        // twenty give two lines and no empty third.
        if (i % 10 == 9 || i == n - 1) text += "\n";
    }
    return text;
}

// Ten values a line in 8 columns.
std::string eight_columns(int n, int first = 100) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        // Ten fields of 8 characters fill a line of 80 columns.
        text += Format("(F8.1)", float(first + i));
        if (i % 10 == 9 || i == n - 1) text += "\n";
    }
    return text;
}

// Eight integers to a line, separated by single blanks, with a newline after the last value.
std::string free_values(int n, int first = 100) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::to_string(first + i) + (i % 8 == 7 || i == n - 1 ? "\n" : " ");
    return text;
}

// The range and the data must agree: (11 - 10) / 0.1 + 1 = 11 points, hence 11 pairs.
std::string format1_file() { return "10 0.1 11\n" + count_pairs(11, 2, 6); }
// The columns matter here. F13.0 and 10X take 23 columns, so the start angle 10.0 sits in columns
// 24 to 31. The line with 12 gives the number of pairs that follow.
std::string format3_file() {
    return "P02 raw\nSample A\nrun 7\n" + Format("(F13.0,10X,F8.3,45X,4F9.3)", 123456.0f, 10.0f, 0.1f, 300.0f, 0.0f, 295.0f) +
           "\n" + Format("(I4)", 12) + "\n" + count_pairs(12, 2, 8) + "end\n";
}
// The range gives (11.9 - 10) / 0.1 + 1 = 20 points, but 40 values follow: lines of intensities
// (100 on, then 110 on) alternate with lines of a second quantity starting at 3. Reading the lines
// straight through would mix the two.
std::string format4_file() { return "10 0.1 11.9\n" + eight_columns(10) + eight_columns(10, 3) + eight_columns(10, 110) + eight_columns(10, 3); }
// The number of points is stated twice, as the leading 20 and by the range 10 to 11.9 in steps of
// 0.1. A change to one needs the other and the value count changed too.
std::string format5_file() { return "Q02 title\nl2\nl3\n! comment\n20 295 300 0 1000 1000\n10 0.1 11.9\n" + free_values(20); }
// No header line states the number of points. The pair with -1000 after the 30 real ones marks the
// end, in the same 2 and 6 column fields as the data, and is not counted as a point.
std::string format6_file() {
    return "P01 title\n" + Format("(16X,F8.3)", 1.0f) + "\n" + Format("(F8.3)", 10.0f) + "\n" + Format("(2F8.0)", 1000.0f, 1000.0f) +
           "\n" + count_pairs(30, 2, 6) + Format("(I2,F6.0)", 1, -1000.0f) + "\n";
}
// (22 - 10) / 0.5 + 1 = 25 values, so the third data line is half full.
std::string format8_file() { return "DMC run\nsecond\n10 0.5 22\n" + eight_columns(25); }
std::string uxd_file() {
    return "; (Data for Range number 1)\n_WL1=1.540600\n_STEPSIZE=0.020000\n_2THETA=10.000000\n_STEPCOUNT=6\n"
           "_COUNTS\n   100   200   300   400   500   600\n";
}
// Ten intensities lie between 10.0 and 10.9, and the file gives no step: the positions follow from
// the two ends and the number of values.
std::string xrdml_file() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements>\n"
           " <usedWavelength intended=\"K-Alpha 1\">\n  <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
           "  <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n  <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
           "  <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n </usedWavelength>\n  <dataPoints>\n"
           "   <positions axis=\"2Theta\" unit=\"deg\">\n    <startPosition>10.0</startPosition>\n"
           "    <endPosition>10.9</endPosition>\n   </positions>\n"
           "   <intensities unit=\"counts\">1 2 3 4 5 6 7 8 9 10</intensities>\n  </dataPoints>\n</xrdMeasurements>\n";
}
// Twelve points 0.5 apart from x0, so the last abscissa is x0 + 5.5. A caller moves x0 to put that
// end on either side of the 2theta limit. The first line is 7 characters with its newline, which
// one test relies on to cut it off.
std::string xysigma_file(double x0) {
    std::string text = "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n";
    for (int i = 0; i < 12; ++i) text += std::to_string(x0 + 0.5 * i) + " 100 10\n";
    return text;
}
// Bank n starts at 1000 x n, so the first abscissa shows which bank was read. The same 1000 is
// expected as 10.0 in the GSAS mode, a division by 100, and as 1000.0 in the time-of-flight mode.
std::string gsas_file(int banks) {
    std::string text = "GSAS title\nInstrument parameter file: x.prm\n";
    for (int bank = 1; bank <= banks; ++bank) {
        char line[96];
        std::snprintf(line, sizeof line, "BANK %d 12 2 CONST %d 4 0 0 STD\n", bank, 1000 * bank);
        text += line + count_pairs(12, 2, 6);
    }
    return text;
}
// (14.5 - 10) / 0.5 + 1 = 10 points, as pairs of 2.0 and an intensity, five pairs of 16 columns to
// a line.
std::string time_file() {
    std::string text = "Variable time scan\nline 2\nline 3\nline 4\n10 0.5 14.5\n";
    for (int i = 0; i < 10; ++i) {
        text += Format("(F6.1,F10.1)", 2.0f, 50.0f + float(i));
        if (i % 5 == 4) text += "\n";
    }
    return text;
}
// The count is the number of steps plus 1 for the end point, plus 0.5 so that the cast to int
// rounds to nearest. For x_end = 20 this is 20 + 1.5 = 21.5, cut to 21; for 200 it is 381.
std::string free_file(double x_end) { return "a title\n10 0.5 " + std::to_string(x_end) + "\n" + free_values(int((x_end - 10) / 0.5 + 1.5)); }

TEST_F(By_Mode, EveryModeWordReadsItsLayoutAndSetsItsTexts) {
    // The rows are filled by position, so a new member has to go in at the same place in each row.
    // Mode words are given in mixed case on purpose: matching ignores case, while the instrument
    // text repeats the word as given.
    struct Row {
        std::string mode, file_name, text;
        std::string kind, variable, x_legend, y_legend, instrument;
        bool constant_step;
        int points;
        float x_min;
    };
    const std::string theta = "2theta", theta_legend = "2theta(degrees)", intensity = "Intensity (arb. units)";
    const std::vector<Row> rows = {
        {"p02", "a.dat", format3_file(), "neutrons_cw", theta, theta_legend, intensity, "  3  - p02", true, 12, 10.0f},
        {"P14", "a.dat", format3_file(), "neutrons_cw", theta, theta_legend, intensity, "  3  - P14", true, 12, 10.0f},
        {"NLS", "a.dat", format4_file(), "xrays_cw", theta, theta_legend, intensity, "  4  - NLS", true, 20, 10.0f},
        {"Q02", "a.dat", format5_file(), "neutrons_cw", theta, theta_legend, intensity, "  5  - Q02", true, 20, 10.0f},
        {"q03", "a.dat", format6_file(), "neutrons_cw", theta, theta_legend, intensity, "  6  - q03", true, 30, 10.0f},
        {"OldP01", "a.dat", format1_file(), "neutrons_cw", theta, theta_legend, intensity, "  1  - OldP01", true, 11, 10.0f},
        {"HRPT", "a.dat", format8_file(), "neutrons_cw", theta, theta_legend, intensity, "  8  - HRPT", true, 25, 10.0f},
        {"Socabim", "a.uxd", uxd_file(), "xrays_cw", theta, theta_legend, intensity, "  9  - Socabim", true, 6, 10.0f},
        {"XYSIGMA", "a.xys", xysigma_file(10), "unknown", theta, "", "", " 10  - XYSIGMA", true, 12, 10.0f},
        {"GSAS", "a.gsa", gsas_file(1), "constant_wavelength", theta, theta_legend, intensity, " 12  - GSAS", true, 12,
         10.0f},
        {"GSASTOF", "a.gsa", gsas_file(3), "neutrons_tof", "TOF", "TOF(micro-seconds)", intensity, " 12  - GSASTOF", true,
         12, 1000.0f},
        {"gsastof2", "a.gsa", gsas_file(3), "neutrons_tof", "TOF", "TOF(micro-seconds)", intensity, " 12  - gsastof2",
         true, 12, 2000.0f},
        {"PANalytical", "scan.XrdML", xrdml_file(), "xrays_cw", theta, theta_legend, intensity, " 13  - PANalytical",
         false, 10, 10.0f},
        {"TimeVariable", "a.dat", time_file(), "xrays_cw", theta, theta_legend, intensity, " 11  - TimeVariable", false,
         10, 10.0f},
        {"TIMEVARIABLE_AND_MORE", "a.dat", time_file(), "xrays_cw", theta, theta_legend, intensity,
         " 11  - TIMEVARIABLE_", false, 10, 10.0f},
        {"SOMETHING", "a.dat", free_file(20), "unknown", theta, theta_legend, intensity, "  0  - Free format", true, 21,
         10.0f},
        {"", "a.dat", free_file(20), "unknown", theta, theta_legend, intensity, "  0  - Free format", true, 21, 10.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("mode '" + row.mode + "'");
        // The error state is cleared per row, so a failure belongs to the mode named in the trace.
        // The assertion after the read ends the whole test at the first mode that fails.
        Clear_Pattern_Error();
        const auto p = read(row.file_name, row.text, row.mode);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(p.Point_Count, row.points);
        EXPECT_FLOAT_EQ(p.X_Min, row.x_min);
        EXPECT_EQ(p.Diffraction_Kind, row.kind);
        EXPECT_EQ(p.Scattering_Variable, row.variable);
        EXPECT_EQ(p.X_Legend, row.x_legend);
        EXPECT_EQ(p.Y_Legend, row.y_legend);
        EXPECT_EQ(p.Instrument, row.instrument);
        EXPECT_EQ(p.Constant_Step, row.constant_step);
        EXPECT_EQ(p.File_Name, row.file_name);
        // The path was built with forward slashes, and the stored directory keeps that separator
        // at its end.
        EXPECT_EQ(p.File_Path, dir.path().string() + "/");
    }
    // No mode at all is the free format too.
    const auto p = read("b.dat", free_file(20), std::nullopt);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Instrument, "  0  - Free format");
}

TEST_F(By_Mode, InstrumentTextIsCutAtTwentyCharactersAndModeAtTwelve) {
    // "P02" followed by blanks is still P02; a long mode word is compared on its first 12.
    auto p = read("a.dat", format3_file(), "P02   ");
    EXPECT_EQ(p.Instrument, "  3  - P02");
    p = read("a.dat", free_file(20), "SOCABIMXXXXXXXXXXXX");
    EXPECT_EQ(p.Instrument, "  0  - Free format");  // "SOCABIMXXXXX" is no mode word
    // The first 12 characters are P01 and nine blanks, which match as P01. The instrument text has
    // 7 characters of prefix and so room for 13 of the mode, which lets the t of the tail through.
    p = read("a.dat", format6_file(), "P01         tail");
    EXPECT_EQ(p.Instrument, "  6  - P01         t");
}

TEST_F(By_Mode, ScatteringVariableFromTheLastAbscissa) {
    // Free format without legends: TOF above 180.
    auto p = read("a.dat", free_file(200), "DEFAULT");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.Scattering_Variable, "TOF");
    EXPECT_EQ(p.X_Legend, "TOF(micro-seconds)");
    // Without Legend_X the file's variable stays too, and names the axis.
    struct Case {
        std::string head;
        double x_end;
        std::string variable, legend;
    };
    // The keyword outranks the range in both directions: Energy stays at an end of 2000, where the
    // range alone would give TOF, and TOF stays at an end of 100, where it would give 2theta.
    for (const Case& c : std::vector<Case>{{"! Scattering variable: Q\n", 100, "Q", "Q"},
                                           {"! Scattering variable: Energy\n", 2000, "Energy", "Energy"},
                                           {"! Scattering variable: TOF\n", 100, "TOF", "TOF(micro-seconds)"},
                                           {"", 100, "2theta", "2theta(degrees)"}}) {
        p = read("a.dat", c.head + free_file(c.x_end), "DEFAULT");
        ASSERT_FALSE(Pattern_Error_Flag) << c.head << Pattern_Error_Message;
        EXPECT_EQ(p.Scattering_Variable, c.variable) << c.head;
        EXPECT_EQ(p.X_Legend, c.legend) << c.head;
    }
    // With Legend_X the reader's variable stays ("TOF" from the range, or the keyword's).
    p = read("a.dat", "! Legend_X Time\n" + free_file(200), "DEFAULT");
    EXPECT_EQ(p.X_Legend, "Time");
    EXPECT_EQ(p.Scattering_Variable, "TOF");
    p = read("a.dat", "! Legend_X Energy (meV)\n! Scattering variable: Energy\n" + free_file(20), "DEFAULT");
    EXPECT_EQ(p.Scattering_Variable, "Energy");
    EXPECT_EQ(p.Y_Legend, "Intensity (arb. units)");
    // XYSIGMA without the keyword.
    p = read("a.xys", xysigma_file(1000), "XYSIGMA");
    EXPECT_EQ(p.Scattering_Variable, "TOF");
    // substr(7) drops the XYDATA line, so the file starts with a title and the keyword line
    // instead.
    p = read("a.xys", "title\nScattering variable: Q\n" + xysigma_file(10).substr(7), "XYSIGMA");
    EXPECT_EQ(p.Scattering_Variable, "Q");
}

TEST_F(By_Mode, PanalyticalWithAnUnknownExtensionReadsNothing) {
    Diffraction_Pattern before;
    // 77 is a count the file could not give, since it holds ten points. Finding it again shows
    // that the reader left the record alone, although the texts of the mode are still set.
    before.Point_Count = 77;
    // The content is valid XRDML both times, so the extension alone decides that nothing is read.
    for (const std::string name : {"scan.txt", "noextension"}) {
        Clear_Pattern_Error();
        const auto p = read(name, xrdml_file(), "PANALYTICAL", before);
        EXPECT_FALSE(Pattern_Error_Flag) << name;
        EXPECT_EQ(p.Point_Count, 77) << name;
        EXPECT_EQ(p.Diffraction_Kind, "xrays_cw") << name;
        EXPECT_EQ(p.Instrument, " 13  - PANALYTICAL") << name;
    }
}

TEST_F(By_Mode, FileNameSplitAtTheLastSeparator) {
    // A name with backslashes, resolved below the current directory.
    test_support::Scratch_Directory here("pattern_by_mode_cwd", true);
    // Here C: is the name of an ordinary directory below the current one. The reader has to turn
    // the backslashes into separators to find the file, but keeps them in File_Path as they were
    // given.
    std::filesystem::create_directories("C:/data");
    pattern_test::Write_Text(here, "C:/data/run1.dat", free_file(20));
    Diffraction_Pattern p;
    // The mode is left out, which selects the free format.
    Read_Pattern_By_Mode("C:\\data\\run1.dat", p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.File_Name, "run1.dat");
    EXPECT_EQ(p.File_Path, "C:\\data\\");
    pattern_test::Write_Text(here, "plain.dat", free_file(20));
    Read_Pattern_By_Mode("plain.dat", p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.File_Name, "plain.dat");
    EXPECT_EQ(p.File_Path, ".\\");
    // A name that differs from the file's in case only finds it; the name kept is the one given.
    pattern_test::Write_Text(here, "UPPER.DAT", free_file(20));
    Read_Pattern_By_Mode("upper.dat", p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(p.File_Name, "upper.dat");
    EXPECT_EQ(p.Point_Count, 21);
}

TEST_F(By_Mode, Failures) {
    // A missing file: message, no unit taken, the pattern untouched.
    Diffraction_Pattern p;
    p.Title = "kept";
    const int free_before = runtime::Free_Unit();
    const std::string missing = (dir.path() / "missing.dat").string();
    Read_Pattern_By_Mode(missing + "   ", p, "XYSIGMA");
    EXPECT_TRUE(Pattern_Error_Flag);
    // The message is cut at 150 characters, so the expected text is cut as well in case the
    // scratch path is long. The blanks after the name do not appear in it.
    EXPECT_EQ(Pattern_Error_Message, (" The file " + missing + " doesn't exist").substr(0, 150));
    EXPECT_EQ(runtime::Free_Unit(), free_before);
    EXPECT_EQ(p.Title, "kept");
    EXPECT_TRUE(p.File_Name.empty());

    // A directory is no pattern file.
    Read_Pattern_By_Mode(dir.path().string(), p, "XYSIGMA");
    EXPECT_EQ(Pattern_Error_Message, " The file " + dir.path().string() + " doesn't exist");
    EXPECT_EQ(runtime::Free_Unit(), free_before);

    // A reader that fails: its message, the texts of the mode set all the same, file closed.
    Clear_Pattern_Error();
    p = read("empty.dat", "", "XYSIGMA");
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, Number of points negative or zero!");
    EXPECT_EQ(p.Instrument, " 10  - XYSIGMA");
    EXPECT_EQ(p.Diffraction_Kind, "unknown");
    // The variable stays empty because no abscissa was read to choose it from, whereas the
    // GSASTOF3 case below gets TOF from the mode itself.
    EXPECT_TRUE(p.Scattering_Variable.empty());
    p = read("empty.dat", "", "GSASTOF3");
    EXPECT_EQ(Pattern_Error_Message, " => Error in the input GSAS-file: BANK not found!");
    EXPECT_EQ(p.Scattering_Variable, "TOF");
    EXPECT_EQ(p.Instrument, " 12  - GSASTOF3");
    // The file holds banks 1 and 2, and the digit at the end of the mode asks for bank 3.
    p = read("bank.gsa", gsas_file(2), "GSASTOF3");
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, BANK number:  3 not found!");

    // The free format sets nothing after a failure.
    Clear_Pattern_Error();
    // The range 1 to 10 in steps of 1 is ten points, which the free format refuses as too few; the
    // same data with eleven would be read.
    p = read("short.dat", "1 1 10\n" + free_values(10), std::nullopt);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_TRUE(p.Instrument.empty());
    EXPECT_TRUE(p.Diffraction_Kind.empty());
    EXPECT_EQ(p.Scattering_Variable, "2theta");  // as the reader left it
    EXPECT_TRUE(p.X_Legend.empty());

    // Reader failures of every mode on an empty file close the file and leave a message.
    for (const char* mode :
         {"P02", "NLS", "Q02", "P01", "P01OLD", "DMC", "SOCABIM", "GSAS", "XYSIGMA", "TIMEVARIABLE", "DEFAULT"}) {
        Clear_Pattern_Error();
        read("empty.dat", "", mode);
        EXPECT_TRUE(Pattern_Error_Flag) << mode;
        EXPECT_FALSE(Pattern_Error_Message.empty()) << mode;
    }
}

}  // namespace
