// Readable reports of powder and single-crystal numors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_reports.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Instrument_Data;

namespace {

constexpr int Unit = 43;
const std::string Dashes = " " + std::string(75, '-');

// A line holding a single blank stays an element of its own, while the newline that ends the text
// adds none. Indices therefore match the lines of the report.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Builds a powder record with known values. The reset runs first because it clears the fields; it
// is given three angles, while the Angles field itself carries five values, of which the fifth is
// later looked up as ANGLE_PSI.
Powder_Numor_Record Powder(int pixels, int frames) {
    Powder_Numor_Record r;
    Init_Powder_Numor(r, 3, pixels, frames);
    r.Numor = 7;
    r.Instrument = "P14";
    r.Header = "D1B  run";
    r.Title = "Nickel at 10 K";
    r.Scan_Type = "2theta";
    r.Angles = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    r.Scan_Values = {12.5f, 0.1f, 160.0f};
    r.Monitor = 123456.0f;
    r.Count_Time = 60.25f;
    r.Temperatures = {10.0f, 10.5f, 9.875f};
    r.Voltmeter = -1.5f;
    r.Magnetic_Field = 0.0f;
    r.Calc_Angle_Type = 2;
    r.Principal_Angle = 4;
    // The count is 100 * frame + pixel, so a value printed in the wrong place shows where it came
    // from. Pixel 3 gets an extra half to exercise the rounding: 3.5 in the first frame, 103.5 in
    // the second.
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < pixels; ++i) r.Counts(i, f) = float(100 * f + i) + (i == 3 ? 0.5f : 0.0f);
    return r;
}

// Saves the global instrument record before each test and puts it back afterwards. TearDown also
// runs when an ASSERT ends a test early, so a changed angle unit can't leak into the next test.
class NumorReports : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Current_Instrm; }
    void TearDown() override { Current_Instrm = saved_; }
    Current_Instrm_Record saved_;
};

}  // namespace

TEST_F(NumorReports, PowderHeader) {
    test_support::Report_File out(Unit, "numor_reports_header");
    Write_Powder_Numor_Info(Powder(4, 1), Unit);
    // The whole text is compared, so an additional line, a changed blank or a different order
    // fails. Unlike the single-crystal listing, the header, title and instrument are written
    // without padding, and the scan values carry no unit.
    EXPECT_EQ(out.Output(), Dashes + "\n" +
                                " ---  Header Information about the NUMOR:      7 of instrument P14\n" + Dashes +
                                "\n"
                                " \n"
                                "         HEADER: D1B  run\n"
                                "          TITLE: Nickel at 10 K\n"
                                "      INTRUMENT: P14\n"
                                "      SCAN_TYPE: 2theta\n"
                                "     SCAN_START:         12.500\n"
                                "     SCAN_STEP :          0.100\n"
                                "      MONITOR:     123456.000\n"
                                "    TIME(seg):         60.250\n"
                                "    Temp-SETPNT:         10.000 Kelvin\n"
                                "    Temp-REGUL.:         10.500 Kelvin\n"
                                "    Temp-SAMPLE:          9.875 Kelvin\n"
                                " Magnetic Field:          0.000\n"
                                " \n");
}

TEST_F(NumorReports, PowderFramesTenCountsALine) {
    test_support::Report_File out(Unit, "numor_reports_frames");
    Write_Powder_Numor_Frames_Info(Powder(25, 2), Unit);
    const std::vector<std::string> lines = Lines(out.Output());
    // The heading is searched for, so the count lines can be checked without fixing how many lines
    // come before them. If it is missing, the index ends at lines.size() and the size check below
    // fails before any count line is read.
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "  Profile with all counts in detector: ") ++at;
    // 25 counts at ten a line take 3 lines (10, 10 and 5), and two frames make 6. Each frame
    // starts on a new line instead of filling up the last one.
    ASSERT_EQ(lines.size(), at + 1 + 6);
    for (int f = 0; f < 2; ++f) {
        for (int l = 0; l < 3; ++l) {
            std::string expected;
            // The last line is short: for l = 2 the range is 20 to 24.
            for (int i = 10 * l; i < std::min(25, 10 * l + 10); ++i) {
                // 3.5 goes to 4: halves away from zero.
                const int value = 100 * f + i + (i == 3 ? 1 : 0);
                char field[16];
                std::snprintf(field, sizeof field, "%8d", value);
                expected += field;
            }
            EXPECT_EQ(lines[at + 1 + std::size_t(3 * f + l)], expected);
        }
    }
    // These lines are looked up by their full text, so the label, the width and the value are
    // checked but not the position.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      ANGLE_PSI:          5.000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     SCAN_WIDTH:        160.000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    TIME(min):         60.250"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      VOLTMETER:         -1.500"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Calc. angl. type:      2"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Number of pixels:     25"), lines.end());

    // No pixels: nothing after the heading.
    test_support::Report_File empty(Unit, "numor_reports_empty");
    // With no pixels Counts is not allocated, although two frames are asked for.
    Write_Powder_Numor_Frames_Info(Powder(0, 2), Unit);
    const std::vector<std::string> none = Lines(empty.Output());
    EXPECT_EQ(none.back(), "  Profile with all counts in detector: ");
}

TEST_F(NumorReports, SingleCrystalScanUnits) {
    Sxtal_Numor_Record r;
    // No sizes are needed: this report is checked on header values and the orientation matrix, not
    // on counts.
    Init_Sxtal_Numor(r);
    r.Numor = 7;
    r.Instrument = "P11";
    r.Scan_Type = "omega";
    r.Hkl_Min = {1.0f, -2.0f, 0.5f};
    r.Hkl_Max = {1.0f, -2.0f, 1.5f};
    r.Scan_Values = {-3.0f, 0.05f, 6.0f};
    r.UB = {{{-0.0989455f, 0.0671905f, -0.1005396f}, {0.0045075f, -0.1487497f, -0.0642365f},
             {-0.1588914f, -0.0460609f, 0.0607861f}}};
    // The suffix is what follows the number on the scan lines. With an empty angle unit the line
    // keeps five blanks, the width of " deg ", so blanks at the end of the line are part of the
    // expected text.
    struct Case {
        std::string scan_type, units, suffix;
    };
    // phi is an angle like omega; only the scan in reciprocal space is in r.l.u.
    for (const Case& c : {Case{"omega", "deg", " deg "}, Case{"omega", "", "     "}, Case{"phi", "deg", " deg "},
                          Case{"q-scan", "deg", " r.l.u."}}) {
        r.Scan_Type = c.scan_type;
        // The label is taken from the global record at the time of writing, so it is set before
        // each report. For "q-scan" it is set to "deg" as well, to show that the scan type
        // overrides it.
        Current_Instrm.angl_units = c.units;
        test_support::Report_File out(Unit, "numor_reports_sxtal");
        Write_Sxtal_Hkl_Numor_Info(r, Unit);
        const std::vector<std::string> lines = Lines(out.Output());
        ASSERT_GE(lines.size(), 24u);
        EXPECT_EQ(lines[1], " ---  Information about the NUMOR:      7 of instrument P11");
        EXPECT_EQ(lines[8], "      HKL(Min.):    1.000  -2.000   0.500");
        EXPECT_EQ(lines[9], "      HKL(Max.):    1.000  -2.000   1.500");
        EXPECT_EQ(lines[10], "     SCAN_START:         -3.000" + c.suffix);
        EXPECT_EQ(lines[12], "     SCAN_WIDTH:          6.000" + c.suffix);
        EXPECT_EQ(lines[19], "       ORIENTATION MATRIX  UB");
        EXPECT_EQ(lines[20], " " + std::string(38, '-'));
        // Two blanks and three fields of 12 characters with 7 decimals: -0.0989455 has 10
        // characters, which gives four blanks in front.
        EXPECT_EQ(lines[22], "    -0.0989455   0.0671905  -0.1005396");
        EXPECT_EQ(lines[24], "    -0.1588914  -0.0460609   0.0607861");
        EXPECT_EQ(lines.back(), " ");
    }
}

namespace {

// Builds a record whose sections pair Names with Values by index. Several sections hold an entry
// with an empty name, because the report treats these differently: the sample information still
// writes it as ": unnamed", while the numeric sections leave it out.
Labelled_Numor_Record Labelled(const std::string& instrument) {
    Labelled_Numor_Record r;
    r.Numor = 1234;
    r.Instrument = instrument;
    r.Header_1 = "Smith";
    r.Header_2 = "12-Mar-24 10:15:00";
    r.Experiment.Names = {"Sample", "", "Mass"};
    r.Experiment.Values = {"NaCl powder", "unnamed", "2.5 g"};
    r.Experiment.Num_Entries = 3;
    // Sets the entry count from the values, so it agrees with the data for every section filled
    // here.
    auto fill = [](Labelled_Numor_Section<float>& s, std::vector<std::string> names, std::vector<float> values) {
        s.Names = std::move(names);
        s.Values = std::move(values);
        s.Num_Entries = int(s.Values.size());
    };
    fill(r.Block_F1, {"Wavelength", "", "Flux"}, {2.5249999f, 9.0f, 123456.78f});
    fill(r.Block_F5, {"Preset", "Time"}, {100000.0f, 0.25f});
    // 12.9 shows that flags are cut to whole numbers and not rounded: the report has 12. The
    // unnamed 7.0 must not appear.
    fill(r.Spare_1, {"Flag A", "", "Flag B"}, {1.0f, 7.0f, 12.9f});
    r.J_Counts.Names = {"Counts", "Time", "Monitor"};
    // The P02 report scales these: 5000 stays 5000, the time 1800000 is divided by 60000 to give
    // 30, and the monitor 250 by 1000 to give 0.25.
    r.J_Counts.Values = {5000, 1800000, 250};
    r.J_Counts.Num_Entries = 3;
    return r;
}

std::string Labelled_Report(const Labelled_Numor_Record& r) {
    test_support::Report_File out(Unit, "numor_reports_labelled");
    Write_Labelled_Numor_Info(r, Unit);
    return out.Output();
}

// The numor is filled with zeros to six digits, so 1234 becomes 001234.
const std::string Labelled_Head = "#### Numor Information ####\n"
                                  "Numor: 001234\n";

}  // namespace

// The G15.8 and G15.4 fields below are those gfortran 12 writes for the same values.
TEST_F(NumorReports, LabelledNumorBySection) {
    const std::string common = "Experimental Name: Smith\n"
                               " \n"
                               "#---- Sample Information ----#\n"
                               "Sample: NaCl powder\n"
                               ": unnamed\n"
                               "Mass: 2.5 g\n"
                               " \n";
    // "Instrument: P14" has 15 characters; with 34 blanks the date label starts in column 50.
    const std::string instrument_line = "Instrument: P14" + std::string(34, ' ') + "Date: 12-Mar-24 10:15:00\n";
    const std::string p14 = Labelled_Report(Labelled("P14"));
    // Only the start of the report is compared here, since the sections that follow depend on the
    // instrument code.
    EXPECT_EQ(p14.substr(0, Labelled_Head.size() + instrument_line.size() + common.size()),
              Labelled_Head + instrument_line + common);
    // Values are written with eight significant digits, and 9.0 is missing because its name is
    // empty. A section without entries still gets its heading and the blank line.
    EXPECT_NE(p14.find("#---- Diffractometer Optics and Reactor Parameters ----#\n"
                       "Wavelength:   2.5249999    \n"
                       "Flux:   123456.78    \n"
                       " \n"
                       "#---- Monochromator Motor Parameters ----#\n"
                       " \n"),
              std::string::npos)
        << p14;
    // For P14 the counts line shows 3, the number of entries, and not the first value 5000.
    EXPECT_NE(p14.find("#---- Sample Status ----#\n \n#---- Counts Information ----#\nCounts:        3\n \n"),
              std::string::npos)
        << p14;

    // The same data under another code gives other sections: here the flags from Spare_1 and the
    // acquisition parameters from Block_F5 are expected.
    const std::string p02 = Labelled_Report(Labelled("P02"));
    EXPECT_NE(p02.find("#---- Data Acquisition Flags ----#\nFlag A:      1\nFlag B:     12\n \n"), std::string::npos) << p02;
    // With four significant digits 100000 no longer fits the fixed form and goes to 0.1000E+06.
    // 0.25 stays fixed, and the four blanks after it are the place left for the exponent.
    EXPECT_NE(p02.find("#---- Data Acquisition Parameters ----#\nPreset:      0.1000E+06\nTime:      0.2500    \n \n"),
              std::string::npos)
        << p02;
    EXPECT_NE(p02.find("#---- Counts Information ----#\nCounts:       5000.    \nTime:       30.00    \nMonitor:      0.2500    \n \n"),
              std::string::npos)
        << p02;

    // Codes compare in exact case: "p14" has only the header and the sample information.
    const std::string lower = Labelled_Report(Labelled("p14"));
    // Comparing the length shows that nothing follows the sample information.
    EXPECT_EQ(lower.size(), Labelled_Head.size() + std::string("Instrument: p14").size() + 34 +
                                std::string("Date: 12-Mar-24 10:15:00\n").size() + common.size());
    // A P02 record with one count shows that one.
    Labelled_Numor_Record short_counts = Labelled("P02");
    // The three names and the entry count of 3 stay, so the writer has to stop at the shorter list
    // of values; otherwise it would read past its end.
    short_counts.J_Counts.Values = {5000};
    const std::string one = Labelled_Report(short_counts);
    EXPECT_NE(one.find("#---- Counts Information ----#\nCounts:       5000.    \n \n"), std::string::npos) << one;
}
