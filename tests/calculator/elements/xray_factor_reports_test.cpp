// The X-ray blocks of the MENDEL report: which entry a label selects in the form-factor and
// anomalous-dispersion tables, the printed lines (data/xray_report_lines.txt, written with the
// Fortran run time), the f0 curve against cctbx (data/form_factor_oracle.tsv, written by
// data/make_form_factor_oracle.py) and its plot file.
#include "calculator/elements/xray_factor_reports.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;
using Calculator_Test::Read_Lines;

// Drives the two X-ray report routines with element and ion labels and checks what they write to
// the log and, when MENDEL_PLOT is set, to a plot file. Each test starts from default keyword
// flags, filled scattering tables and a newly opened log in its own scratch folder. After a call
// the tests take the log through Report(), which strips the writer's indent, or through Log()
// where the raw lines matter. Taking the log consumes it, so it has to be read, or thrown away,
// between two calls whose output is checked separately. Expected values come from fixture files:
// printed lines for iron and copper, and f0 curves for four labels.
std::vector<std::string> Fixture(const std::string& name) { return Read_Lines(fs::path(REFINORA_TEST_DATA) / name); }

// Compares whole lines, blanks included, so a wrong indent or trailing text counts as absent.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

// The first line beginning with `head`, or "" when there is none.
std::string Line_Starting(const std::vector<std::string>& lines, const std::string& head) {
    // rfind with start position 0 can match at the beginning of the line alone, which makes it a
    // prefix test.
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0) return line;
    return {};
}

// The scratch folder is held by pointer so that SetUp and TearDown decide when it is made and
// removed, independent of the life of the test object.
class Xray_Factor_Reports : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::make_unique<Calculator_Test::Scratch_Folder>();
        VERNADIN_INIT();
        // The shared state outlives a single test; without this reset, a plot flag set by one test
        // would make the next one write files.
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        LTMD_Element_Scattering_Data::Fill_Xray_Scattering_Table();
        LTMD_Element_Scattering_Data::Fill_Anomalous_Dispersion_Table();
        // A log that does not open ends the set-up with a fatal failure, and the test body is then
        // not run.
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void TearDown() override { folder_.reset(); }
    std::vector<std::string> Log() { return Calculator_Test::Take_Log(folder_->path()); }
    // The texts the report passed to WRITE_INFO (its two leading blanks removed, an empty line
    // as ""); the notices of routines that a partial build lacks are left out.
    std::vector<std::string> Report() {
        std::vector<std::string> lines;
        for (const std::string& line : Log()) {
            if (line.find(": not available in this build.") != std::string::npos) continue;
            // A line of three blanks is how an empty text looks in the log. For the others, two
            // characters are cut, so "     Element" with five blanks becomes three; the min keeps
            // substr from throwing on a line shorter than two.
            lines.push_back(line == "   " ? std::string() : line.substr(std::min<std::size_t>(2, line.size())));
        }
        return lines;
    }

    std::unique_ptr<Calculator_Test::Scratch_Folder> folder_;
};

TEST_F(Xray_Factor_Reports, LabelsSelectWholeSymbolsInAnyCase) {
    const std::vector<std::string> expected = Fixture("xray_report_lines.txt");
    ASSERT_EQ(expected.size(), 4u);
    struct Case {
        std::string label;
        std::string coefficient_line;  // "" when the form-factor table lacks the label
        bool anomalous;                // the anomalous table holds the label
    };
    // The two tables do not cover the same labels. Cu+2 and D have form factors but no anomalous
    // row, Fe+4 and Xx have neither, and F must find fluorine's row (3.5392 ...) and not another
    // symbol that begins with F. Letter case and trailing blanks make no difference.
    const Case cases[] = {
        {"Fe", expected[0], true},   {"fe", expected[0], true}, {"FE  ", expected[0], true},
        {"fE", expected[0], true},   {"Cu+2", expected[1], false}, {"cu+2", expected[1], false},
        {"Fe+4", "", false},
        {"F", "   coef:       3.5392  10.2825   2.6412   4.2944   1.5170   0.2615   1.0243  26.1476   0.2776", true},
        {"D", "   coef:       0.4930  10.5109   0.3229  26.1257   0.1402   3.1424   0.0408  57.7997   0.0030", false},
        {"Xx", "", false},
    };
    for (const Case& c : cases) {
        WRITE_X_RAYS_SCATT_FACTORS(c.label);
        std::vector<std::string> lines = Report();
        // The message prints the label without its trailing blanks but in the case it was given:
        // for "FE  " the last non-blank is at index 1, so two characters stay.
        const std::string trimmed = c.label.substr(0, c.label.find_last_not_of(' ') + 1);
        if (c.coefficient_line.empty()) {
            // The whole report is compared, so the message must stand alone between its two empty
            // lines, with no heading of coefficients before it.
            EXPECT_EQ(lines, (std::vector<std::string>{"", "  . X-ray scattering factors not tabulated for: " + trimmed, ""}))
                << c.label;
        } else {
            EXPECT_EQ(Line_Starting(lines, "   coef:"), c.coefficient_line) << c.label;
        }
        // An ion's f', f'' are asked for by its element symbol; the label itself is looked up.
        WRITE_X_RAYS_ANOMALOUS_FACTORS(c.label);
        // Holds the anomalous block alone, because the form-factor block was consumed by the
        // Report() call above.
        lines = Report();
        if (c.anomalous) {
            EXPECT_FALSE(Line_Starting(lines, "   Fp coef:").empty()) << c.label;
        } else {
            EXPECT_EQ(lines,
                      (std::vector<std::string>{"", "  . Values of Delta_Fp and Delta_Fpp not tabulated for: " + trimmed, ""}))
                << c.label;
        }
    }
}

// The form-factor table reaches further than the anomalous one, so an element may be found in the
// first and missing from the second.
TEST_F(Xray_Factor_Reports, CaliforniumHasFormFactorsButNoAnomalousValues) {
    WRITE_X_RAYS_SCATT_FACTORS("Cf");
    EXPECT_FALSE(Line_Starting(Report(), "   coef:").empty());
    WRITE_X_RAYS_ANOMALOUS_FACTORS("Cf");
    EXPECT_TRUE(Line_Starting(Report(), "   Fp coef:").empty());
}

TEST_F(Xray_Factor_Reports, BlocksHaveTheirLinesInOrder) {
    const std::vector<std::string> expected = Fixture("xray_report_lines.txt");
    ASSERT_EQ(expected.size(), 4u);
    WRITE_X_RAYS_SCATT_FACTORS("Fe");
    std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 11u);
    const std::vector<std::string> head{"",
                                        "  . Coefficients for calculating the X-ray scattering factors",
                                        "       f(s) = Sum_{i=1,4} { a(i) exp(-b(i)*s^2) } + c",
                                        "",
                                        "    where s=sinTheta/Lambda",
                                        "",
                                        "   => X-ray scattering coeff. (A1,B1,A2,B2,A3,B3,A4, B4,C):",
                                        ""};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
    // Just the beginning is compared: the symbol after it is printed by a routine that a partial
    // build may lack.
    EXPECT_EQ(lines[8].rfind("   Element:", 0), 0u);
    EXPECT_EQ(lines[9], expected[0]);
    EXPECT_EQ(lines[10], "");

    // Given in capitals with trailing blanks, the label must still lead to the rows that the
    // fixture holds for iron.
    WRITE_X_RAYS_ANOMALOUS_FACTORS("FE  ");
    lines = Report();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "  . Values of Delta_Fp and Delta_Fpp anomalous dispersion coefficients");
    EXPECT_EQ(lines[2], "    for 5 common radiation");
    const std::string names = lines[4];
    EXPECT_EQ(names, "    Wavelenghts:       Cr        Fe        Cu        Mo        Ag");
    // The wavelengths stand under the radiation names in the same ten-character columns as the
    // rows checked below.
    EXPECT_EQ(lines[5], "         Lambda   2.28962   1.93597   1.54051   0.70926  0.556363");
    EXPECT_EQ(lines[7].rfind("   Element:", 0), 0u);
    EXPECT_EQ(lines[8], expected[2]);
    EXPECT_EQ(lines[9], expected[3]);
    // Each value ends in the column of the last letter of its radiation.
    for (const std::string name : {"Cr", "Fe", "Cu", "Mo", "Ag"}) {
        // Index of the second letter of the name. Cr starts at 23, so its values must end at 24,
        // and those of Fe ten further on, at 34. The search starts at 4, past the indent.
        const std::size_t end = names.find(name, 4) + 1;
        for (const std::string& row : {lines[8], lines[9]}) {
            // Fatal, so that a row that is too short does not lead to reading past its end.
            ASSERT_LT(end, row.size());
            // isdigit is undefined for negative values, which a plain char may have; hence the
            // cast.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(row[end]))) << name << " in " << row;
            // The Ag value may be the last character of the row; where something follows, it must
            // be a blank, which shows that the number really ends there.
            if (end + 1 < row.size()) {
                EXPECT_EQ(row[end + 1], ' ');
            }
        }
    }
}

// The element line carries the printed symbol form of the label check group.
TEST_F(Xray_Factor_Reports, ElementLinesPrintTheSymbolForm) {
    WRITE_X_RAYS_SCATT_FACTORS("FE+3");
    // Takes the raw log, because Report() drops the very notice that the next line looks for.
    const std::vector<std::string> lines = Log();
    if (Contains(lines, "    >> SYMBOL_TO_WRITE: not available in this build."))
        GTEST_SKIP() << "the symbol form is not in this build";
    // Five blanks before the word in the raw log, three in the check through Report() below.
    EXPECT_TRUE(Contains(lines, "     Element: Fe+3"));
    WRITE_X_RAYS_ANOMALOUS_FACTORS("FE");
    EXPECT_TRUE(Contains(Report(), "   Element: Fe"));
}

// Reads the f0 rows of the fixture into one curve of (s, f0) points per label, in file order. A
// missing file gives an empty map, which the caller notices by its count of four labels.
std::map<std::string, std::vector<std::pair<float, double>>> Oracle_Curves() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/form_factor_oracle.tsv");
    std::map<std::string, std::vector<std::pair<float, double>>> curves;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key, kind;
        float s = 0;
        double f0 = 0;
        fields >> key >> kind;
        // Rows of another kind are passed over before their remaining fields are read as numbers.
        if (kind != "f0") continue;
        fields >> s >> f0;
        curves[key].push_back({s, f0});
    }
    return curves;
}

TEST_F(Xray_Factor_Reports, PlotFileOfTheIonHoldsTheCurveOfCctbx) {
    Shared_State().KEYWORD_FLAGS.MENDEL_PLOT = true;
    const auto curves = Oracle_Curves();
    ASSERT_EQ(curves.size(), 4u);
    for (const auto& [label, curve] : curves) {
        // Fatal, since the row loop below indexes the curve up to 75.
        ASSERT_EQ(curve.size(), 76u);
        WRITE_X_RAYS_SCATT_FACTORS(label);
        // File name and title carry the label in capitals whatever case was given: "Fe" writes
        // FE_X_scat_fact_versus_stl.cgf.
        std::string capital = label;
        for (char& c : capital) c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string name = capital + "_X_scat_fact_versus_stl.cgf";
        const std::vector<std::string> report = Report();
        EXPECT_TRUE(Contains(report, "  >>> " + name + " plot file has been created (meant for an outside plotter)."))
            << label;
        // The name is also left in the shared flags, where code that runs after the report can
        // pick it up.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.plot_file_name, name);
        const std::vector<std::string> file = Read_Lines(name);
        // Sixteen heading lines, one row per point and the closing line, 93 in all.
        ASSERT_EQ(file.size(), 16u + 76u + 1u) << name;
        // The legend shows the label in a field of four characters, so "O" is followed by three
        // blanks.
        EXPECT_EQ(file[2], "# MAIN LEGEND TEXT: X ray scattering factor for " + (capital + "    ").substr(0, 4));
        EXPECT_EQ(file[3], "# X LEGEND TEXT   : sin(Theta)/lambda (A-1)");
        EXPECT_EQ(file[4], "# Y LEGEND TEXT   : f0");
        EXPECT_EQ(file[5], "#   XMIN XMAX     :    0.00   1.60");
        EXPECT_EQ(file[10], "#             TITLE : " + capital);
        EXPECT_EQ(file[11], "#  NUMBER OF POINTS :       76");
        EXPECT_EQ(file[14], "#             STYLE : 1");
        // Start values outside the range of any form factor, so the first row replaces both.
        float y_min = 1e9f, y_max = -1e9f;
        for (std::size_t i = 0; i < 76; ++i) {
            const std::string& row = file[16 + i];
            // A row holds s in columns 0 to 9, f0 in 11 to 25 and a text of 64 characters from 31
            // on. The check is fatal because the cuts below would throw on a row shorter than
            // that.
            ASSERT_GE(row.size(), 31u + 64u);
            const float s = std::stof(row.substr(0, 10)), f0 = std::stof(row.substr(11, 15));
            EXPECT_NEAR(s, curve[i].first, 1e-6) << name << " row " << i + 1;
            EXPECT_NEAR(f0, curve[i].second, 2e-4) << name << " row " << i + 1;
            y_min = std::min(y_min, f0);
            y_max = std::max(y_max, f0);
            char head[32];
            // The text is exactly 25 characters: 12 for the name, 6 for the number and 7 up to the
            // value. The f0 printed after it therefore starts at column 31 + 25 = 56.
            std::snprintf(head, sizeof head, "stl (A-1) = %6.2f  f0 = ", curve[i].first);
            EXPECT_EQ(row.substr(31, 25), std::string(head)) << name << " row " << i + 1;
            // The label has six columns for f0, fewer digits than the data column, so its
            // tolerance is wider than the 2e-4 used above.
            EXPECT_NEAR(std::stod(row.substr(56, 6)), curve[i].second, 1.1e-3) << name << " row " << i + 1;
            // After the value, the label is blank up to its full width.
            EXPECT_EQ(row.substr(62).find_first_not_of(' '), std::string::npos);
        }
        char range[80];
        std::snprintf(range, sizeof range, "#   YMIN YMAX     :  %15.5f %15.5f", y_min, y_max);
        // The limits in the heading must equal the extremes of the rows as read back from the
        // file, printed with the same five decimals.
        EXPECT_EQ(file[6], std::string(range));
        EXPECT_EQ(file.back(), "# END OF FILE");
    }
}

TEST_F(Xray_Factor_Reports, NoFileWithoutPlotOrForAnUntabulatedIon) {
    WRITE_X_RAYS_SCATT_FACTORS("Fe");
    // Every call gives the plot-data arrays their 76 points.
    EXPECT_EQ(Shared_State().CGF_DATA.CGF_data_X.size(), 76u);
    // The text array is sized together with the numbers, even though no plot was asked for.
    EXPECT_EQ(Shared_State().CGF_DATA.CGF_data_string.size(), 76u);
    Shared_State().KEYWORD_FLAGS.MENDEL_PLOT = true;
    // Plotting is on this time, so it is the missing table row that has to prevent the file.
    WRITE_X_RAYS_SCATT_FACTORS("Fe+4");
    (void)Log();
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder_->path()))
        if (entry.path().extension() == ".cgf") files.push_back(entry.path().filename().string());
    EXPECT_TRUE(files.empty());
}

TEST_F(Xray_Factor_Reports, SecondRunOverwritesAndAFailureIsReported) {
    Shared_State().KEYWORD_FLAGS.MENDEL_PLOT = true;
    // An older file of one line is in the way. Exactly 93 lines afterwards mean that it was
    // replaced; appending would give 94.
    Calculator_Test::Write_File("O_X_scat_fact_versus_stl.cgf", "old\n");
    WRITE_X_RAYS_SCATT_FACTORS("O");
    (void)Log();
    EXPECT_EQ(Read_Lines("O_X_scat_fact_versus_stl.cgf").size(), 93u);

    // A folder of the file's name cannot be replaced: a message, no announcement.
    fs::create_directory("FE_X_scat_fact_versus_stl.cgf");
    // The folder has the capitalised name that the report builds from "Fe", so the two collide.
    WRITE_X_RAYS_SCATT_FACTORS("Fe");
    const std::vector<std::string> report = Report();
    EXPECT_TRUE(Contains(report, "  !! FE_X_scat_fact_versus_stl.cgf cannot be created."));
    EXPECT_FALSE(Contains(report, "  >>> FE_X_scat_fact_versus_stl.cgf plot file has been created (meant for an outside plotter)."));
    // A failed write must not leave its temporary file behind either.
    EXPECT_TRUE(test_support::No_Temporary_Files("FE_X_scat_fact_versus_stl.cgf"));
}

TEST_F(Xray_Factor_Reports, FormFactorAtZeroIsTheSumOfTheCoefficients) {
    const std::array<float, 4> a{1.0f, 2.0f, 3.0f, 4.0f}, b{1.0f, 0.5f, 0.25f, 2.0f};
    // At s = 0 each exponential is 1, so the result is 1 + 2 + 3 + 4 + 0.5 = 10.5 whatever the b
    // values are.
    EXPECT_FLOAT_EQ(Xray_Form_Factor(a, b, 0.5f, 0.0f), 10.5f);
    // At s = 1 the square is 1 too, so each exponent is simply -b; a swap of a and b would show
    // here, though not at zero.
    EXPECT_NEAR(Xray_Form_Factor(a, b, 0.5f, 1.0f),
                std::exp(-1.0) + 2 * std::exp(-0.5) + 3 * std::exp(-0.25) + 4 * std::exp(-2.0) + 0.5, 1e-5);
}

}  // namespace
