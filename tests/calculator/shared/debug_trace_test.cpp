// The debug file: header and its level line, the layouts of the labelled and trace lines, the
// failed open, and the two settings dumps against lines written by gfortran with the dumps'
// own edit descriptors (data/debug_dumps.f90).
#include "calculator/shared/debug_trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;
using Lines = std::vector<std::string>;

// Reference lines are looked up under REFINORA_TEST_DATA, apart from the scratch folder the tests
// write in.
Lines Fixture(const std::string& name) { return Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / name); }

// The routines under test take their switches, unit number and settings from Shared_State(), which
// lives on between tests. SetUp therefore replaces the three parts used here by fresh values, and
// TearDown takes the debug part back, so that no level or unit set by one test reaches the next.
struct Debug_Trace : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        Shared_State().DEBUG = Debug_State{};
        Shared_State().DEBUG.Debug_mode = true;
        Shared_State().SETTINGS_DATA = Settings_Data{};
        // The header prints this text, so it is fixed here rather than taken from the defaults.
        Shared_State().SETTINGS_DATA.VERNADIN_version = "December 2026";
        Shared_State().CIF_PARAMETER = Cif_Parameter{};
    }
    void TearDown() override { Shared_State().DEBUG = Debug_State{}; }
    // What the calls wrote to the debug file (a plain file without header here).
    template <class F> Lines Written(F write) {
        // A debug file already opened by the test is used as it is; otherwise trace.txt is opened
        // anew, which gives each call an empty file. The bare name lands in the scratch folder,
        // where the lines are read back.
        if (!runtime::Is_Connected(Shared_State().DEBUG.debug_unit)) {
            EXPECT_TRUE(runtime::Open(Shared_State().DEBUG.debug_unit, "trace.txt", {runtime::Status::Replace, runtime::Access::Write}).ok());
        }
        write();
        // The name has to be asked for before the close, which ends the connection it belongs to.
        const std::string name = runtime::Connected_Name(Shared_State().DEBUG.debug_unit).value_or("");
        (void)runtime::Close(Shared_State().DEBUG.debug_unit);
        return Calculator_Test::Read_Lines(folder.path() / name);
    }
};

// One leading blank and 75 stars, 76 characters in all.
const std::string Stars = " " + std::string(75, '*');

TEST_F(Debug_Trace, HeaderNamesTheVersionAndTheHighestLevelOn) {
    struct Case {
        bool level_1, level_2, level_3;
        const char* level_line;  // nullptr: no level line
    };
    // One level line at most is written, for the highest switch that is on: with levels 2 and 3 on
    // and level 1 off it says 3. With no switch on, the line is left out altogether.
    const Case cases[] = {
        {false, false, false, nullptr},
        {true, false, false, "           . debug level : 1"},
        {true, true, false, "           . debug level : 2"},
        {false, true, true, "           . debug level : 3"},
        {true, true, true, "           . debug level : 3"},
    };
    for (const Case& c : cases) {
        Shared_State().DEBUG.Debug_level_1 = c.level_1;
        Shared_State().DEBUG.Debug_mod_level_2 = c.level_2;
        Shared_State().DEBUG.Debug_mod_level_3 = c.level_3;
        // The unit is closed at the end of each turn, so this opens a new file that replaces the
        // one of the turn before.
        OPEN_DEBUG_FILE();
        ASSERT_TRUE(runtime::Is_Connected(Shared_State().DEBUG.debug_unit));
        // This level 2 line is expected in every row, even where all switches are off: the routine
        // does not look at the level switches itself, and a caller that wants them respected has
        // to test them first.
        WRITE_DEBUG_PROC_LEVEL(2, "get_MOVE_string");
        ASSERT_TRUE(runtime::Close(Shared_State().DEBUG.debug_unit).ok());
        Lines expected = {" ", Stars, "      VERNADIN_debug.txt file (VERNADIN version : December 2026)"};
        if (c.level_line) expected.push_back(c.level_line);
        // The closing stars and the blank line belong to the header; the last line is the trace
        // call, with its routine name turned into capitals.
        expected.insert(expected.end(), {Stars, " ", " . debug_level 2 :  routine = GET_MOVE_STRING"});
        // The row without a level line passes a null pointer here, which gtest's message stream
        // prints as (null).
        EXPECT_EQ(Calculator_Test::Read_Lines(folder.path() / "vernadin_debug.txt"), expected) << c.level_line;
        EXPECT_TRUE(Shared_State().DEBUG.Debug_mode);
    }
}

TEST_F(Debug_Trace, OpeningReplacesAnEarlierFileAndKeepsAnOpenOne) {
    // Two old lines, which would spoil the line count below if the file were continued instead of
    // replaced.
    Calculator_Test::Write_File(folder.path() / "vernadin_debug.txt", "old line\nold line\n");
    OPEN_DEBUG_FILE();
    WRITE_DEBUG_PROC("first", "1");
    // Debug asked for a second time (command line and settings file): the open file goes on.
    OPEN_DEBUG_FILE();
    WRITE_DEBUG_PROC("second", "2");
    ASSERT_TRUE(runtime::Close(Shared_State().DEBUG.debug_unit).ok());
    const Lines lines = Calculator_Test::Read_Lines(folder.path() / "vernadin_debug.txt");
    // Five header lines, as no level is on, plus the two trace lines. A second header would give
    // 12 lines, and a file replaced by the second opening would give 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[5].substr(0, 6), " first");
    EXPECT_EQ(lines[6].substr(0, 7), " second");
}

TEST_F(Debug_Trace, FailedOpenSaysSoAndSwitchesDebugOff) {
    fs::create_directory(folder.path() / "vernadin_debug.txt");  // a folder cannot be opened as a file
    // The log is connected so that the complaint can be checked in both places; it is closed again
    // before it is read.
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", {runtime::Status::Replace, runtime::Access::Write}).ok());
    // Set so that the test can tell switching off Debug_mode from resetting the whole debug state:
    // the level must survive the failure.
    Shared_State().DEBUG.Debug_mod_level_2 = true;
    testing::internal::CaptureStdout();
    OPEN_DEBUG_FILE();
    const std::string screen = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(runtime::Close(LOG_UNIT).ok());
    // The two lines of three blanks are what WRITE_INFO makes of an empty text, and the middle
    // line carries its two-blank indent before two blanks of its own.
    EXPECT_EQ(screen, "   \n    !! Problem opening vernadin_debug.txt file !!\n   \n");
    EXPECT_EQ(Calculator_Test::Read_File(folder.path() / "vernadin.log"), screen);
    EXPECT_FALSE(Shared_State().DEBUG.Debug_mode);
    EXPECT_TRUE(Shared_State().DEBUG.Debug_mod_level_2);
    EXPECT_FALSE(runtime::Is_Connected(Shared_State().DEBUG.debug_unit));
    // Trace lines after a failed open are dropped.
    WRITE_DEBUG_PROC_LEVEL(2, "list_space_groups");
    WRITE_DEBUG_PROC("EDITOR", "vi");
}

TEST_F(Debug_Trace, LabelledLines) {
    struct Case {
        std::string label, value, line;
    };
    // The rule has a fixed length of 60, whatever follows the first dash of the label.
    const std::string dashes(60, '-');
    // The label decides the layout. A blank one gives an empty line, one starting with a dash
    // gives the rule, one starting with "!!" stands alone, and in these cases the value is
    // ignored. Other labels are filled with blanks to 32 characters and followed by a colon, a
    // blank and the value: "EDITOR" has 6 letters and gets 26 blanks, a label of 31 gets one, and
    // one of 32 or more gets none and is not cut.
    const Case cases[] = {
        {"", "ignored", ""},
        {"   ", "ignored", ""},
        {"-", "ignored", " " + dashes},
        {"--- block", "", " " + dashes},
        {"!! /x/vernadin.ini does not exist. Default values will be used.", "ignored",
         " !! /x/vernadin.ini does not exist. Default values will be used."},
        {"EDITOR", "notepad", " EDITOR" + std::string(26, ' ') + ": notepad"},
        {"a", "b", " a" + std::string(31, ' ') + ": b"},
        // The value is written as passed, leading blanks included.
        {"SEARCH_I_sig", " 3.00    !", " SEARCH_I_sig" + std::string(20, ' ') + ":  3.00    !"},
        {"VERNADIN_ini        :", "", " VERNADIN_ini        :" + std::string(11, ' ') + ": "},
        {std::string(31, 'L'), "v", " " + std::string(31, 'L') + " : v"},
        // Longer labels run into the colon rather than fail.
        {std::string(32, 'L'), "v", " " + std::string(32, 'L') + ": v"},
        {std::string(40, 'L') + " file is missing !", "v", " " + std::string(40, 'L') + " file is missing !: v"},
    };
    for (const Case& c : cases) {
        const Lines lines = Written([&] { WRITE_DEBUG_PROC(c.label, c.value); });
        // Also holds for the blank labels: they write one empty line rather than nothing.
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_EQ(lines[0], c.line) << c.label;
    }
    const Lines one = Written([] { WRITE_DEBUG_PROC("a", "b"); });
    // Counting from 0, the leading blank is at 0, the label field at 1 to 32, the colon at 33, a
    // blank at 34 and the value from 35.
    EXPECT_EQ(one[0].find(':'), 33u);  // column 34
    EXPECT_EQ(one[0][35], 'b');        // column 36
}

TEST_F(Debug_Trace, TraceLines) {
    struct Case {
        int level;
        std::string name;
        Lines lines;
    };
    // Level 2 writes the name in capitals and level 3 in small letters, both without trailing
    // blanks. Another level, or a blank name, writes no line at all, not even an empty one.
    const Case cases[] = {
        {2, "list_space_groups", {" . debug_level 2 :  routine = LIST_SPACE_GROUPS"}},
        {2, "identification_keywords (CELL 5 5 5)  ", {" . debug_level 2 :  routine = IDENTIFICATION_KEYWORDS (CELL 5 5 5)"}},
        {3, "CALCUL_Q for all reflections", {"         level 3 :  ...calcul_q for all reflections"}},
        {3, "star_K", {"         level 3 :  ...star_k"}},
        {1, "list_space_groups", {}},
        {4, "list_space_groups", {}},
        {0, "x", {}},
        {2, "", {}},
        {3, "    ", {}},
    };
    // Written opens the file itself, so a call that writes nothing leaves an empty file and
    // compares as an empty list.
    for (const Case& c : cases) EXPECT_EQ(Written([&] { WRITE_DEBUG_PROC_LEVEL(c.level, c.name); }), c.lines) << c.name;
    const Lines two = Written([] { WRITE_DEBUG_PROC_LEVEL(2, "x"); });
    // A leading blank, the 29 characters from ". debug_level 2" to the blank after the equals
    // sign, and the one-letter name.
    EXPECT_EQ(two[0].size(), 1u + 29u + 1u);
    const Lines three = Written([] { WRITE_DEBUG_PROC_LEVEL(3, "x"); });
    // Here the fixed part has 22 characters: 8 further blanks, "level 3 :", two blanks and three
    // dots.
    EXPECT_EQ(three[0].size(), 1u + 22u + 1u);
}

// The start-up values of the settings the dumps show, as the start-up routine sets them.
void Start_Up_Values(Settings_Data& s) {
    // X_profile and N_profile agree in their first six values and differ in the last two, 0.3
    // against 0.01; the patterns differ in their step. Those are the places where a mix-up of the
    // two sets can show.
    s.X_profile = {0.0055f, -0.0015f, 0.0036f, 0.0f, 0.0f, 0.0f, 0.3f, 0.3f};
    s.N_profile = {0.0055f, -0.0015f, 0.0036f, 0.0f, 0.0f, 0.0f, 0.01f, 0.01f};
    s.X_Pattern.step = 0.01f;
    s.X_Pattern.background = 50.0f;
    s.X_Pattern.scale = 100.0f;
    s.N_Pattern.step = 0.025f;
    s.N_Pattern.background = 50.0f;
    s.N_Pattern.scale = 100.0f;
}

TEST_F(Debug_Trace, DefaultValuesAtStartUp) {
    Start_Up_Values(Shared_State().SETTINGS_DATA);
    // Switches in force do not change the fixed texts of this dump.
    Shared_State().SETTINGS_DATA.create_ACE = true;
    Shared_State().SETTINGS_DATA.Expert_mode = true;
    const Lines lines = Written([] { WRITE_DEFAULT_VALUES(); });
    // The count is checked apart from the texts, so that a lost or added line is reported as such
    // before the long comparison.
    EXPECT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines, Fixture("default_values_startup.txt"));
}

TEST_F(Debug_Trace, DefaultValuesRoundAndOverflowTheirFields) {
    // The values sit at the edges of the printed fields: negative numbers that round to zero,
    // numbers just below a power of ten, and numbers with many digits before the point. Fortran
    // fills a field too narrow for its number with asterisks, and the dump has to agree with the
    // gfortran lines in such cases too.
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.SEARCH_I_sig = 100.0f;
    s.SEARCH_threshold = -0.0004f;
    s.CONNECTIVITY_dmax = -99.999f;
    // Ten characters with the sign, a long entry for an integer field.
    s.Max_ref = -123456789;
    s.INS_temperature = 123456.78f;
    // The nearest float is about -0.00499999989, a little short of the half, so at two decimals it
    // rounds to a negative zero and not to -0.01.
    s.U_threshold = -0.005f;
    s.LOCK_wave_value = 12.3456f;
    s.CIF_torsion_limit = -170.0f;
    s.hkl_format = "(3I4,2F8.2)";
    s.X_profile = {-0.000004f, 12.345678f, 123.45678f, 0.0f, 0.0f, 0.0f, 0.999995f, -1.5f};
    // 99999.999f has no float of its own and is stored as 100000.0, one digit longer than it looks
    // here.
    s.X_Pattern = {1234.5f, 20.0f, -12345.678f, 99999.999f, 0.0f, 0.0f};
    // 99.999999f is stored as 100.0 and 999.99999f as 1000.0, so both need one more place before
    // the point than their source text suggests.
    s.N_profile = {1.0e-6f, -0.00001f, 99.999999f, 0.0f, 0.0f, 0.0f, 999.99999f, -99.99999f};
    s.N_Pattern = {-0.000005f, 20.0f, 0.000004f, 123456.7f, 0.0f, 0.0f};
    EXPECT_EQ(Written([] { WRITE_DEFAULT_VALUES(); }), Fixture("default_values_fields.txt"));
}

TEST_F(Debug_Trace, SettingsDumpOfTheDebugKeyword) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    // Start-up values go in first, and the assignments below then replace some of them; the
    // profiles and patterns keep theirs.
    Start_Up_Values(s);
    s.VERNADIN_ini = "/data/vernadin/vernadin.ini";
    s.VERNADIN_css = "/data/vernadin/vernadin.css";
    s.VERNADIN_report_css = "/data/vernadin/vernadin_report.css";
    s.MY_BROWSER.command = "firefox";
    // The command holds quotes and a blank, which must reach the dump unchanged.
    s.MY_EDITOR.command = "\"/usr/bin/my editor\"";
    s.MY_PDFLATEX.command = "pdflatex";
    // Goes with the two entries filled below, at index 0 and 1.
    s.WEB_count = 2;
    s.WEB_name[0] = "IUCR";
    s.WEB_address[0] = "https://www.iucr.org";
    s.WEB_name[1] = "CCDC";
    s.WEB_address[1] = "https://www.ccdc.cam.ac.uk";
    s.USER_name = "Curie";
    s.USER_first_name = "Marie";
    s.USER_address = "11 rue Pierre et Marie Curie, Paris";
    // The text is its own marker: if the address were ever dumped, the comparison with the fixture
    // would fail on it.
    s.USER_email = "not dumped";
    s.USER_team = "Radioactivity";
    // This name selects the APEX device block, which is why the fields of CIF_PARAMETER are filled
    // with that block in mind.
    s.DEVICE_diffractometer = "apex2";
    s.DEVICE_lab = "Institut du Radium";
    s.DEVICE_radiation = "X_MO";
    s.DEVICE_wave = "0.71073";
    Cif_Parameter& c = Shared_State().CIF_PARAMETER;
    c.MEASUREMENT_device_type = "'APEXII, Bruker-AXS'";
    c.MEASUREMENT_method = "'CCD rotation images, thin slices'";
    c.DIFFRACTION_detector = "'CCD plate'";
    c.RADIATION_wavelength = "0.71073";
    c.RADIATION_type = "MoK\\a";
    c.RADIATION_source = "'fine-focus sealed tube'";
    c.RADIATION_monochromator = "graphite";
    c.RADIATION_probe = "x-ray";
    // The label MEASUREMENT_device belongs to the KCCD block alone, so this value must not appear
    // for an APEX device.
    c.MEASUREMENT_device = "not in the APEX block";
    c.COMPUTING_data_collection = c.COMPUTING_cell_refinement = c.COMPUTING_data_reduction =
        "'Bruker APEX2 (Bruker, 2006)'";
    s.SEARCH_I_sig = 2.5f;
    s.SEARCH_threshold = 0.0125f;
    s.CONNECTIVITY_dmax = 3.25f;
    s.CONN_dmax = 9.0f;  // the limit of the moment is not the setting
    s.Max_ref = 250000;
    s.INS_temperature = 150.0f;
    s.U_threshold = 0.5f;
    s.create_ACE = s.create_LMK = s.create_INS = s.create_PAT_PRF = true;
    s.Include_HKL_file = true;
    s.Report_header = false;
    s.Expert_mode = true;
    s.cartesian_frame.type = "C";
    s.Structure_solution_name = "SIR97";
    s.Structure_solution_reference = "A. Altomare et al., J. Appl. Cryst. (1999) 32, 115-119";
    s.Structure_solution_cif_ref = "'SIR97 (Altomare et al., 1999)'";
    s.Structure_refinement_name = "SHELXL-97";
    s.Structure_refinement_reference = "G. M. Sheldrick, Acta Cryst. (2008) A64, 112-122";
    s.Structure_refinement_cif_ref = "'SHELXL-97 (Sheldrick, 2008)'";
    EXPECT_EQ(Written([] { WRITE_DEBUG_LEVEL_1(); }), Fixture("debug_level_1_apex.txt"));
}

TEST_F(Debug_Trace, SettingsDumpWithoutWebAddressesOrExpertMode) {
    Start_Up_Values(Shared_State().SETTINGS_DATA);
    const Lines lines = Written([] { WRITE_DEBUG_LEVEL_1(); });
    // Without any address the dump still writes both labels, with a question mark as value. 8 + 24
    // and 11 + 21 characters fill the usual label width of 32.
    const Lines web = {" WEB_name" + std::string(24, ' ') + ": ?", " WEB_address" + std::string(21, ' ') + ": ?"};
    // Stops the test before the iterators below could run past the end of a dump that is too
    // short.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(Lines(lines.begin() + 8, lines.begin() + 10), web);
    // Expert_mode keeps its default here, and then no line may mention Ka1 Cu.
    for (const std::string& line : lines) EXPECT_EQ(line.find("Ka1 Cu"), std::string::npos);
}

TEST_F(Debug_Trace, DeviceBlockChosenByTheDiffractometerName) {
    // Labels in the order of the dump. The third one reads MEASUREMENT_detector in this block,
    // whereas the two other blocks write DIFFRACTION_detector.
    const Lines apex = {"MEASUREMENT_device_type", "MEASUREMENT_method", "MEASUREMENT_detector",
                        "RADIATION_wavelength", "RADIATION_type", "RADIATION_source",
                        "RADIATION_monochromator", "RADIATION_probe"};
    const Lines kccd = {"MEASUREMENT_device_type", "MEASUREMENT_method", "MEASUREMENT_device",
                        "DIFFRACTION_source", "DIFFRACTION_detector", "DIFFRACTION_detector_area",
                        "RADIATION_wavelength", "RADIATION_type", "RADIATION_source",
                        "RADIATION_monochromator", "RADIATION_probe"};
    const Lines saphire = {"MEASUREMENT_device_type", "MEASUREMENT_method", "DIFFRACTION_detector",
                           "DIFFRACTION_detector_area"};
    struct Case {
        const char* diffractometer;
        const Lines* labels;  // nullptr: no block
    };
    // The rows with nullptr are near misses or other devices: "KCCD" has a block and "kappaCCD"
    // has none, "Excalibur" has one and "XCALIBUR" has none. "apex2" and "APEX" lead to the same
    // block.
    const Case cases[] = {{"apex2", &apex},       {"APEX", &apex},          {"x2s", &apex},
                          {"KCCD", &kccd},        {"kappaCCD", nullptr},    {"Saphire3", &saphire},
                          {"Excalibur", &saphire}, {"XCALIBUR", nullptr},   {"D8_VENTURE_CU", nullptr},
                          {"", nullptr}};
    Start_Up_Values(Shared_State().SETTINGS_DATA);
    for (const Case& c : cases) {
        Shared_State().SETTINGS_DATA.DEVICE_diffractometer = c.diffractometer;
        const Lines lines = Written([] { WRITE_DEBUG_LEVEL_1(); });
        // The block stands between the DEVICE_wave line and the first computing line.
        auto label_of = [](const std::string& line) {
            // Takes the 32-character label field behind the leading blank. An empty line is
            // handled first because substr(1) on an empty string throws.
            return line.empty() ? std::string() : std::string(LTMD_Text_Utilities::Trim_Right(line.substr(1, 32)));
        };
        std::size_t k = 0;
        while (k < lines.size() && label_of(lines[k]) != "DEVICE_wave") ++k;
        Lines block;
        // The first ++k steps over the DEVICE_wave line itself. Labels are then gathered up to the
        // first computing line, so an unexpected label in between makes the comparison fail just
        // as a missing one does.
        for (++k; k < lines.size() && label_of(lines[k]) != "COMPUTING_data_collection"; ++k) block.push_back(label_of(lines[k]));
        // A row without a block expects an empty list: the two neighbouring lines must then follow
        // each other directly.
        EXPECT_EQ(block, c.labels ? *c.labels : Lines{}) << c.diffractometer;
    }
}

TEST_F(Debug_Trace, UserMatrixLines) {
    // The text passed with this matrix is read across the inner groups: their third numbers 0.5,
    // 0.5 and 1.0 are the factors of a, b and c in (a+b)/2+c, and their second numbers 0, -1 and 0
    // give -b.
    const LTMD::Mat3<float> first = {{{1.0f, 0.0f, 0.5f}, {0.0f, -1.0f, 0.5f}, {0.0f, 0.0f, 1.0f}}};
    // Negative, fractional and four-digit numbers in one matrix, to show how the columns cope with
    // different widths.
    const LTMD::Mat3<float> fifth = {{{-12.0f, 0.4f, 3.0f}, {100.0f, -0.6f, 0.0f}, {1000.0f, 2.5f, -7.0f}}};
    const Lines lines = Written([&] {
        WRITE_DEBUG_USER_MATRIX(1, first, "a, -b, (a+b)/2+c   ");
        // An empty text is passed as well, so the fixture also covers a matrix without its
        // symbolic form.
        WRITE_DEBUG_USER_MATRIX(5, fifth, "");
    });
    EXPECT_EQ(lines, Fixture("debug_user_matrices.txt"));
}

}  // namespace
