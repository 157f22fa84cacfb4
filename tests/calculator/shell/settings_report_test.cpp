// The settings report: its number lines against lines written by gfortran with the report's own
// edit descriptors (data/settings_report_numbers.f90), its switch and text lines, and the
// sections that appear only in some states.
#include "calculator/shell/settings_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// gtest builds a new fixture object for each test, but the settings, matrices and debug flags live
// in the state behind Shared_State(). SetUp therefore prepares that state before each body, a test
// changes the fields it needs, and Report() turns the result into lines for Has and Has_Text.
class SettingsReport : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        // A non-empty name is needed for the full report. With an empty one OUTPUT_SETTING prints
        // three lines and no sections, as WithoutASettingsFileOnlyTheThreeLines checks.
        Shared_State().SETTINGS_DATA.VERNADIN_ini = "/etc/vernadin/vernadin.ini";
    }
    // The report as the screen shows it, one entry per line.
    std::vector<std::string> Report() {
        // The capture has to start before OUTPUT_SETTING runs. GetCapturedStdout ends it again, so
        // a test may call Report() several times, and each call returns a snapshot that later
        // state changes do not touch.
        testing::internal::CaptureStdout();
        OUTPUT_SETTING();
        std::istringstream text(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        // getline drops the line end but keeps leading and trailing blanks, so the expected
        // strings have to carry those blanks too.
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    // Compares whole lines, blanks included, and ignores where or how often the line occurs. A
    // test that cares about order has to walk the lines itself.
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    // Finds a fragment anywhere in a line. This suits checks that something is absent, where an
    // exact comparison would pass as soon as one blank differed.
    static bool Has_Text(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    Calculator_Test::Scratch_Folder folder_;
};

// Eight floats follow each other here, so two swapped arguments compile without complaint; keep
// calls in the order of the signature. Every field listed is overwritten on each call, so a second
// case keeps none of these numbers from the first.
void Set_Numbers(int nref, float isig, float thr, float dmax, float temp, float uthr, float lock, float tors, float wave,
                 Profile_Record xp, Pattern_Record xpat, Profile_Record np, Pattern_Record npat) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.Max_ref = nref, s.SEARCH_I_sig = isig, s.SEARCH_threshold = thr, s.CONNECTIVITY_dmax = dmax;
    s.INS_temperature = temp, s.U_threshold = uthr, s.LOCK_wave_value = lock, s.CIF_torsion_limit = tors;
    s.pdp_wave = wave;
    s.X_profile = xp, s.X_Pattern = xpat, s.N_profile = np, s.N_Pattern = npat;
}

Profile_Record Profile(float U, float V, float W, float eta0, float eta1) {
    Profile_Record p;
    p.U = U, p.V = V, p.W = W, p.eta0 = eta0, p.eta1 = eta1;
    return p;
}
Pattern_Record Pattern(float background, float scale, float step, float xmin, float xmax) {
    Pattern_Record p;
    p.background = background, p.scale = scale, p.step = step, p.xmin = xmin, p.xmax = xmax;
    return p;
}

// The user matrix 1 (entry 34 of the table), element (row, column).
void Set_User_Matrix(const std::array<float, 9>& column_by_column, const std::string& text) {
    // A count of 1 makes the report show MAT_1, the matrix filled below.
    Shared_State().SETTINGS_DATA.USER_MAT_count = 1;
    // k % 3 is the row and k / 3 the column, so three successive array values fill one column: k =
    // 5 goes to row 2, column 1, counted from zero.
    for (int k = 0; k < 9; ++k) Shared_State().TRANSF_MAT[Transf_Mat_Builtin][static_cast<std::size_t>(k % 3)][static_cast<std::size_t>(k / 3)] =
        column_by_column[static_cast<std::size_t>(k)];
    // The report prints this text after the exclamation mark at the end of the matrix line.
    Shared_State().USER_MAT_TEXT[0] = text;
}

TEST_F(SettingsReport, NumberLinesMatchTheFixedFormats) {
    // The setter is a plain function pointer, which a lambda converts to only if it captures
    // nothing. The setters therefore work on the shared state alone.
    struct Case {
        const char* expected;
        void (*set)();
    };
    const Case cases[] = {
        {"settings_report_numbers_a.txt",
         [] {
             Set_Numbers(500000, 3.0f, 0.03f, 3.0f, -999.0f, -999.0f, 0.02f, 170.0f, 1.5406f,
                         Profile(0.0055f, -0.0015f, 0.0036f, 0.3f, 0.3f), Pattern(50.0f, 100.0f, 0.01f, 0.01f, 120.0f),
                         Profile(0.0055f, -0.0015f, 0.0036f, 0.01f, 0.01f), Pattern(50.0f, 100.0f, 0.025f, 0.025f, 140.0f));
             Set_User_Matrix({1, 0, 0, 0, -1, 0, 0, 0, 1}, "mirror b");
         }},
        // Numbers too wide for their fields are asterisks.
        {"settings_report_numbers_b.txt",
         [] {
             Set_Numbers(123456789, 12.5f, 12.5f, 0.5f, 1234567.0f, 123.0f, -0.5f, -170.5f, 12345.678f,
                         Profile(-1.0f, 99999.0f, 123456.0f, 0.0f, 1.0f), Pattern(0.0f, 2.5f, 0.125f, -3.0f, 1.0e6f),
                         Profile(1, 2, 3, 4, 5), Pattern(6, 7, 8, 9, 10));
             // The elements 100, -10 and -99 take three characters each, where the matrix of the
             // first case needs two at most.
             Set_User_Matrix({100.0f, -2.0f, 0.0f, 1.0f, -10.0f, 1.0f, -99.0f, 5.0f, 0.0f}, "wide");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.set();
        const std::vector<std::string> lines = Report();
        const auto expected = Calculator_Test::Read_Lines(std::string(REFINORA_TEST_DATA) + "/" + c.expected);
        // With an empty list the loop below would compare nothing and the case would pass.
        ASSERT_FALSE(expected.empty());
        // The check runs one way: each expected line must be in the report, while report lines
        // missing from the data file are not looked at.
        for (const std::string& line : expected) EXPECT_TRUE(Has(lines, line)) << line;
    }
}

// A user matrix element that is no whole number is shown as the value it is, never rounded
// to one: the F-to-P matrix is not a matrix of zeros.
TEST_F(SettingsReport, MatrixElementsThatAreNoWholeNumbersKeepTheirValue) {
    const std::string head = "     > MAT_1                      =";
    struct Case {
        std::array<float, 9> column_by_column;
        const char* text;
        std::string line;
    };
    // The report prints the nine values in array order, in groups of three, so each group is one
    // column of the table. In the mixed case 1 becomes "1.", 0.3 becomes "3/10" and -1.5 becomes
    // "-3/2", while 0.123 is written with four decimals as "0.1230".
    const Case cases[] = {
        {{0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0}, "F to P",
         head + "   0. 1/2 1/2   1/2 0. 1/2   1/2 1/2 0.   !  F to P"},
        {{2.0f / 3, -1.0f / 3, -1.0f / 3, 1.0f / 3, 1.0f / 3, -2.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3}, "obverse",
         head + "   2/3 -1/3 -1/3   1/3 1/3 -2/3   1/3 1/3 1/3   !  obverse"},
        {{1, 0, 0, 0, 1, 0, 0.3f, 0.123f, -1.5f}, "mixed",
         head + "   1. 0. 0.   0. 1. 0.   3/10 0.1230 -3/2   !  mixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Set_User_Matrix(c.column_by_column, c.text);
        const std::vector<std::string> lines = Report();
        EXPECT_TRUE(Has(lines, c.line)) << c.line;
        // Has is satisfied by one correct line; this loop also rejects a further MAT_1 line in
        // another form.
        for (const std::string& line : lines)
            if (line.find("> MAT_1") != std::string::npos) EXPECT_EQ(line, c.line);
    }
}

TEST_F(SettingsReport, WithoutASettingsFileOnlyTheThreeLines) {
    Shared_State().SETTINGS_DATA.VERNADIN_ini.clear();
    // Comparing the whole vector fixes the number, order and blanks of the lines. The parentheses
    // around the braced list keep the macro from splitting it at its commas.
    EXPECT_EQ(Report(), (std::vector<std::string>{"   ", "    No VERNADIN.ini setting file has been defined.", "   "}));
}

TEST_F(SettingsReport, SectionsInOrderWithTheirHeadings) {
    const std::vector<std::string> lines = Report();
    // The headings are compared with their indentation, which is two blanks for the pattern
    // simulation and three for the others.
    const char* headings[] = {"   [EXTERNAL APPLICATIONS]", "   [WEB ADDRESS]", "   [DEVICE]", "   [USER]",
                              "   [ARRAYS DIMENSIONS]", "   [PARAMETERS]", "   [CREATE INS]",
                              "   [COMMAND LINE ARGUMENT]", "   [PROGRAMS]", "   [OPTIONS]",
                              "  [PATTERN SIMULATION (Pseudo-Voigt function)]"};
    // Each search resumes just after the previous heading. A section printed too early is thus not
    // found, i reaches lines.size() and the assertion fails.
    std::size_t at = 0;
    for (const char* heading : headings) {
        SCOPED_TRACE(heading);
        std::size_t i = at;
        while (i < lines.size() && lines[i] != heading) ++i;
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i - 1], "   ");  // each section begins with an empty line
        at = i + 1;
    }
    // Both sections depend on state that this test leaves as SetUp made it;
    // UserMatricesAndShortcutsOnlyWhenThere brings them out.
    EXPECT_FALSE(Has_Text(lines, "[USER TRANSFORMATION MATRICES]"));
    EXPECT_FALSE(Has_Text(lines, "[USER SHORTCUTS]"));
}

TEST_F(SettingsReport, ApplicationsWebDeviceAndUser) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    // The trailing blanks are deliberate: the expected line ends right after "vi", so the report
    // has to trim the value.
    s.MY_EDITOR = {"/usr/bin/vi   ", true};
    s.MY_BROWSER = {"/no/such/browser", false};  // set, but the file does not exist
    s.WEB_count = 2;
    // Names are fitted to ten characters: this one is cut to "CRYSTALLOG", and "IUCR" is padded so
    // that the equals signs line up.
    s.WEB_name[0] = "CRYSTALLOGRAPHY_OPEN";
    s.WEB_address[0] = "https://example.org/cod   ";
    s.WEB_name[1] = "IUCR";
    s.WEB_address[1] = "https://example.org/iucr";
    s.DEVICE_diffractometer = "APEXII  ";
    // The temperature in the report comes from the CIF record, not from the settings record like
    // its neighbours.
    Shared_State().CIF_CELL_MEASUREMENT.temperature = "150(2)";
    s.USER_email = "someone@example.org";
    const std::vector<std::string> lines = Report();
    // PDFLATEX and team are not set in this test and show the two forms of a missing value, "not
    // defined." and "?".
    for (const char* line : {"     > EDITOR   : /usr/bin/vi", "     > BROWSER  :   not defined.",
                             "     > PDFLATEX :   not defined.", "     > CRYSTALLOG = https://example.org/cod",
                             "     > IUCR       = https://example.org/iucr", "     > diffractometer = APEXII",
                             "     > temperature    = 150(2)", "     > email          = someone@example.org",
                             "     > team           = ?"}) {
        EXPECT_TRUE(Has(lines, line)) << line;
    }
}

TEST_F(SettingsReport, SwitchLines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.create_ACE = true;
    s.create_PAT_PRF = true;
    s.Include_HKL_file = true;
    s.Update_parameters = false;
    s.pdp_cu = false;
    // The report reduces the beam to one letter: this value gives "N", and the lower-case "x-rays"
    // further down gives "X".
    s.pdp_beam = "neutrons   ";
    s.cartesian_frame.type = "C";
    std::vector<std::string> lines = Report();
    // Switches not set above, such as create_CEL and skip_start_menu, are expected with the values
    // SetUp left. The CIF_format80 remark runs over two lines, so it takes two entries.
    for (const char* line :
         {"     > create_ACE    = 1", "     > create_CEL       = 0", "     > create_PAT_PRF   = 1",
          "     > CIF_format80               = 1           ! formatted line, when creating a CIF file, ",
          "                                                  if more than 80 characters",
          "     > include_HKL_file           = 1           ! include .HKL file in the archive_vernadin.cif file",
          "     > update_parameters          = 0           ! update parameters after transformation (cell parameters, atomic coordinates) ",
          "     > expert_mode                = 0           ! Expert mode OFF",
          "     > skip_start_menu            = 1           ! Skip start menu",
          "     > hkl_format                 = (3I4,2F8.2,I4,6F8.5)   ! format for .hkl file (h,k,lF2,sig)",
          "     > Cartesian frame type       = C   ! A: x//A ; C:x//c",
          "     > pdp_cu                     = 0           ! Current wavelength for powder diffraction pattern simulation",
          "     > pdp_beam                   = N           ! Simulation of powder diffraction pattern : N for neutrons / X for X-rays"}) {
        EXPECT_TRUE(Has(lines, line)) << line;
    }
    EXPECT_FALSE(Has_Text(lines, "nexalo.out"));  // only in expert mode
    EXPECT_FALSE(Has_Text(lines, "debug_mode"));

    s.pdp_beam = "x-rays";
    s.Expert_mode = true;
    // With levels 2 and 3 both on, the report names level 3 and leaves level 2 out.
    Shared_State().DEBUG.Debug_mod_level_2 = Shared_State().DEBUG.Debug_mod_level_3 = true;
    lines = Report();
    EXPECT_TRUE(Has_Text(lines, "     > pdp_beam                   = X  "));
    EXPECT_TRUE(Has(lines, "     > expert_mode                = 1           ! Expert mode activated"));
    EXPECT_TRUE(Has(lines, "     > nexalo.out               = 0           ! remove nexalo.out"));
    EXPECT_TRUE(Has(lines, "     > debug_mode level 3         = 1           ! Debug mode (level 3) activated"));
    EXPECT_FALSE(Has_Text(lines, "level 2"));
}

TEST_F(SettingsReport, UserMatricesAndShortcutsOnlyWhenThere) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.SHORTCUT_count = 1;
    s.SHORTCUT_KW[0] = "D";
    s.SHORTCUT_DETAILS[0] = "DIST C1 C2";
    // Only the count is set, since the checks below look at the labels and not at the elements.
    s.USER_MAT_count = 3;
    std::vector<std::string> lines = Report();
    EXPECT_FALSE(Has_Text(lines, "[USER SHORTCUTS]"));  // shortcuts are shown in debug mode only
    EXPECT_TRUE(Has(lines, "  [USER TRANSFORMATION MATRICES]"));
    // The blank after the number belongs to the match; without it "> MAT_1" would also be found in
    // a label such as "> MAT_10".
    for (const char* mat : {"> MAT_1 ", "> MAT_2 ", "> MAT_3 "}) EXPECT_TRUE(Has_Text(lines, mat)) << mat;
    EXPECT_FALSE(Has_Text(lines, "> MAT_4"));

    // The shortcut has been in the state since the start of the test, so debug mode alone makes
    // its section appear.
    Shared_State().DEBUG.Debug_mode = true;
    lines = Report();
    EXPECT_TRUE(Has(lines, "  [USER SHORTCUTS]"));
    EXPECT_TRUE(Has(lines, "  D                    = DIST C1 C2"));
}

}  // namespace
