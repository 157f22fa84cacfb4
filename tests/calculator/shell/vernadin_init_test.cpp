/*
 * Checks that VERNADIN_INIT brings the global Shared_State() to its start-up values, and which
 * fields it leaves alone. The fixture calls it before each test, so tests that only read see fresh
 * defaults; others change fields, call it again and compare. The state outlives a single test, so
 * a field that the reset keeps carries over to the next test in the same process unless SetUp or
 * the test puts it back. Further tests pin the fixed tables: anticathodes, citations, device
 * records and absorption texts.
 */
#include "calculator/shell/vernadin_init.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

class CalculatorStartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        // VERNADIN_INIT keeps these two flags, as ResetKeepsWhatItDoesNotOwn shows, so they are
        // cleared by hand; otherwise the values set by that test would reach the ones after it.
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
        Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = false;
        VERNADIN_INIT();
    }
    // gtest builds a new fixture object for each test, so each test has its own folder object.
    Calculator_Test::Scratch_Folder folder_;
};

// What a session of keywords, readers and a settings file may leave behind.
void Disturb_State() {
    // A value is of use here only if it differs from the start-up value, or a field that is not
    // reset would go unnoticed: Max_ref becomes 12 against 500000, include_SQUEEZE false against
    // true. A field added to the reset needs a line here and a check in
    // SecondCallGivesTheSameState.
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.VERNADIN_author = "someone";
    s.MY_BROWSER = {"firefox", true};
    s.WEB_name[3] = "site";
    s.WEB_address[3] = "http://example.invalid";
    s.USER_name = "Curie";
    s.DEVICE_radiation = "XMO";
    s.Max_ref = 12;
    s.create_CIF_PYMOL = true;
    s.create_INS_ini = true;
    s.hkl_format = "(3I4,2F8.2)";
    s.cartesian_frame = {"C", "c // x"};
    s.X_profile.U = 9.0f;
    s.N_Pattern.xmax = 77.0f;
    s.USER_MAT_count = 4;
    s.Structure_solution_cif_ref = "SHELXS";
    s.include_SQUEEZE = false;
    Shared_State().DEBUG.Debug_mode = true;
    Shared_State().DEBUG.debug_unit = 44;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "neutrons";
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5, 6, 7, 90, 100, 90};
    Shared_State().CELL_AND_BEAM_DATA.NIGGLI_PARAM[2] = 3.0f;
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX[1][2] = 0.25f;
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = true;
    Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = "MONO";
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    Shared_State().X_TARGET[1].selected = true;
    // The write flags are true at start-up, so false is the disturbing value here, while selected
    // above starts as false and is set to true.
    Shared_State().X_TARGET[5].write = false;
    Shared_State().CRYSTAL.colour = "red";
    Shared_State().CIF_CELL_MEASUREMENT.reflns_used = 812;
    Shared_State().CIF_DATA.SADABS_Tmin = 0.61f;
    Shared_State().CIF_DATA.SQUEEZE_LINES[10] = "void 1";
    Shared_State().CIF_DATA.SQUEEZE_found = true;
    Shared_State().CIF_PARAMETER.COMPUTING_structure_solution = "'SHELXS'";
    Shared_State().CIF_PARAMETER.MEASUREMENT_device_type = "'KappaCCD, Nonius'";
    Shared_State().CIF_PARAMETER_KCCD.RADIATION_type = "changed";
    Shared_State().PROGRAM_LIST.EVAL.data_collection = "changed";
    Shared_State().ABSORPTION_TEXT.SADABS.DETAILS[5] = "changed";
    Shared_State().CIF_DIST.line_count = 17;
    Shared_State().SHELX_MODULE.NB_SHELX_LINE = 2;
    Shared_State().SHELX_MODULE.SHELX_LINE[1] = "HFIX 43 C1";
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Shared_State().KEYWORD_FLAGS.X_rays = false;
    Shared_State().KEYWORD_FLAGS.neutrons = true;
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    Shared_State().KEYWORD_FLAGS.NB_HELP = 2;
    Shared_State().KEYWORD_FLAGS.HELP_ARG[0] = "CELL";
    Shared_State().KEYWORD_FLAGS.WRITE_KEYS[4] = false;
    Shared_State().KEYWORD_FLAGS.NO_HKL = 1;
    // All 100 entries start at 1, not 0, so a reset that merely zeroed this table would be caught.
    Shared_State().KEYWORD_FLAGS.SORT_OUT_N[7] = 0;
    Shared_State().KEYWORD_FLAGS.FACE_LINE[2] = "1 0 0 0.1";
    // This slot and ATOM4_ANG[499] below lie far into their tables, so a reset loop that stops
    // early leaves them filled.
    Shared_State().KEYWORD_FLAGS.ATOM_BARY[99][99] = "C100";
    Shared_State().KEYWORD_FLAGS.ATOM4_ANG[499] = "ZZZ";
    Shared_State().KEYWORD_FLAGS.SITE_INFO_LABEL[0] = "Fe1";
    Shared_State().KEYWORD_FLAGS.SORT_TYPE[42] = "stl";
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "x.hkl";
    Shared_State().KEYWORD_FLAGS.ARCHIVE_CIF_INPUT = true;
    Shared_State().KEYWORD_FLAGS.DHA_DISTANCE = 1.1f;
    Shared_State().ATOM_LIST_DATA.atom_count = 3;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 21/c";
    Shared_State().SYMMETRY_DATA.SYMM_OP_count = 4;
    // Index 3 is the fourth operator, the last one covered by the count of 4 set above.
    Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[3][0][0] = -1.0f;
    Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[3][1] = 0.5f;
    Shared_State().CONTENT_DATA.MOLECULE.formula = "C6 H6";
    Shared_State().CONTENT_DATA.MOLECULE.weight = 78.1f;
    Shared_State().CONTENT_DATA.MOLECULE.F000 = 42.0f;
}

TEST_F(CalculatorStartUp, SecondCallGivesTheSameState) {
    // These are copies, taken after SetUp has run the first reset. A reference would follow
    // Disturb_State and the comparisons below would hold whatever the second call did; plain auto
    // also copies, as it drops the reference.
    const Settings_Data settings = Shared_State().SETTINGS_DATA;
    const Keyword_Flags flags = Shared_State().KEYWORD_FLAGS;
    const auto targets = Shared_State().X_TARGET;
    const Cif_Parameter cif = Shared_State().CIF_PARAMETER;
    const Cif_Parameter apex = Shared_State().CIF_PARAMETER_APEX, kccd = Shared_State().CIF_PARAMETER_KCCD;
    const Program_Lists programs = Shared_State().PROGRAM_LIST;
    const Absorption_Texts absorption = Shared_State().ABSORPTION_TEXT;
    const Crystal_Texts crystal = Shared_State().CRYSTAL;
    const Cif_Cell_Measurement measurement = Shared_State().CIF_CELL_MEASUREMENT;
    const Cif_Data cif_data = Shared_State().CIF_DATA;
    const Debug_State debug = Shared_State().DEBUG;
    const Help_Indices help = Shared_State().HELP_INDEX;
    const auto help_string = Shared_State().HELP_STRING;

    // The order matters: snapshot, disturb, reset, compare. Without the disturbance the test would
    // only show that the reset leaves a fresh state alone.
    Disturb_State();
    VERNADIN_INIT();

    // The records are compared whole through their own ==, so a failure names the record but not
    // the field. A field that == leaves out is not covered here and needs a check of its own, as
    // the label tables have below.
    EXPECT_TRUE(Shared_State().SETTINGS_DATA == settings);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == flags);
    // The label tables are emptied slot by slot, not only as their comparison sees them.
    const Keyword_Flags& reset = Shared_State().KEYWORD_FLAGS;
    EXPECT_TRUE(reset.ATOM_BARY[99][99].empty() && reset.ATOM4_ANG[499].empty() && reset.SITE_INFO_LABEL[0].empty() &&
                reset.SORT_TYPE[42].empty());
    EXPECT_TRUE(Shared_State().X_TARGET == targets);
    EXPECT_TRUE(Shared_State().CIF_PARAMETER == cif);
    EXPECT_TRUE(Shared_State().CIF_PARAMETER_APEX == apex);
    EXPECT_TRUE(Shared_State().CIF_PARAMETER_KCCD == kccd);
    EXPECT_TRUE(Shared_State().PROGRAM_LIST == programs);
    EXPECT_TRUE(Shared_State().ABSORPTION_TEXT == absorption);
    EXPECT_TRUE(Shared_State().CRYSTAL == crystal);
    EXPECT_TRUE(Shared_State().CIF_CELL_MEASUREMENT == measurement);
    EXPECT_TRUE(Shared_State().CIF_DATA == cif_data);
    EXPECT_TRUE(Shared_State().DEBUG == debug);
    EXPECT_TRUE(Shared_State().HELP_INDEX == help);
    EXPECT_TRUE(Shared_State().HELP_STRING == help_string);
    // No snapshot was taken of the cell, atom, symmetry, content, CIF_DIST and SHELX records, so
    // they are checked from here on against fixed values, for the fields changed in Disturb_State.
    const Cell_And_Beam_Data& c = Shared_State().CELL_AND_BEAM_DATA;
    EXPECT_EQ(c.wavelength, 0.0f);
    EXPECT_EQ(c.BEAM_TYPE, "x-rays");
    // An array with empty braces holds zeros, so the angles 90, 100, 90 must go to zero too, not
    // to a default cell. The extra parentheses are needed because the comma in the template
    // arguments would split the macro's arguments.
    EXPECT_EQ(c.PARAM, (std::array<float, 6>{}));
    EXPECT_EQ(c.NIGGLI_PARAM, (std::array<float, 6>{}));
    EXPECT_EQ(c.UB_MATRIX, (std::array<std::array<float, 3>, 3>{}));
    EXPECT_FALSE(c.UB_MATRIX_GIVEN);
    EXPECT_EQ(c.CRYSTAL_SYSTEM, "?");
    // Z_unit starts at 1, unlike the zeroed numbers around it.
    EXPECT_EQ(c.Z_unit, 1.0f);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "ZZZ");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 0);
    // A count of zero is not enough: the operator's numbers in slot 3 must be wiped as well,
    // although its text form in SYMM_OP_STRING is kept.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[3][0][0], 0.0f);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[3][1], 0.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, "?");
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.weight, 0.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.F000, 0.0f);
    EXPECT_EQ(Shared_State().CIF_DIST.line_count, 0);
    // The capacity belongs to the start-up state too; it is 2000 while the list itself is empty.
    EXPECT_EQ(Shared_State().CIF_DIST.capacity, 2000);
    EXPECT_EQ(Shared_State().SHELX_MODULE.NB_SHELX_LINE, 0);
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[1], "");
}

// The radiation items of CIF_PARAMETER that a reset keeps, with the texts the test gives them.
const std::array<std::pair<std::string Cif_Parameter::*, const char*>, 7> Kept_Radiation_Items = {{
    {&Cif_Parameter::RADIATION_wavelength, "0.71073"},
    {&Cif_Parameter::RADIATION_type, "MoK\\a"},
    {&Cif_Parameter::RADIATION_source, "tube"},
    {&Cif_Parameter::RADIATION_monochromator, "graphite"},
    {&Cif_Parameter::RADIATION_probe, "x-ray"},
    {&Cif_Parameter::REPORT_radiation_probe, "neutron"},
    {&Cif_Parameter::REPORT_radiation_monochromator, "Ge"},
}};

// What a reset keeps: set it, reset, and find it again.
TEST_F(CalculatorStartUp, ResetKeepsWhatItDoesNotOwn) {
    // From here to the reset, fields that must survive are mixed with a few that must not:
    // REPORT_radiation_type, REPORT_ambient_temperature and Max_ref. The latter show that the call
    // did reset the same records.
    Shared_State().SETTINGS_DATA.Curvello_path = "/opt/curvello";
    Shared_State().SETTINGS_DATA.WEB_count = 3;
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = true;
    Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE[1] = "#   CIF file title   #";
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.5f, 0.0f, 0.25f};
    Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0] = "C1";
    Shared_State().ATOM_LIST_DATA.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f};
    Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0] = {"x", "y", "z"};
    // item is a pointer to a member, so .*item picks the field in CIF_PARAMETER. The same table
    // drives the check after the reset, so an item added to it is both set and tested.
    for (const auto& [item, text] : Kept_Radiation_Items) Shared_State().CIF_PARAMETER.*item = text;
    Shared_State().CIF_PARAMETER.REPORT_radiation_type = "CuK\\a";
    Shared_State().CIF_PARAMETER.REPORT_ambient_temperature = "100";
    // Max_ref has to be set before the allocation, which takes its size from it: 4 here gives
    // arrays of 4 entries, as checked after the reset.
    Shared_State().SETTINGS_DATA.Max_ref = 4;
    ALLOCATE_HKL_ARRAYS();
    Shared_State().HKL_ARRAYS.hkl_count = 2;

    VERNADIN_INIT();

    EXPECT_EQ(Shared_State().SETTINGS_DATA.Curvello_path, "/opt/curvello");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_count, 3);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE[1], "#   CIF file title   #");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.QVEC, (std::array<float, 3>{0.5f, 0.0f, 0.25f}));
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0], "C1");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], 0.3f);
    // The count alone goes to zero, while label and coordinates stay in slot 0. Code that reads
    // the atom list must therefore go by atom_count and not by whether a slot holds text.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0][1], "y");
    for (const auto& [item, text] : Kept_Radiation_Items) EXPECT_EQ(Shared_State().CIF_PARAMETER.*item, text);
    // Their sister items of the report are cleared.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.REPORT_radiation_type, "?");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.REPORT_ambient_temperature, "?");
    // The reset neither frees the reflection arrays nor clears their count of 2.
    EXPECT_TRUE(Shared_State().HKL_ARRAYS.allocated);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h.size(), 4u);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 2);
    // Max_ref is back at its default while the arrays still have 4 entries, so after a reset it no
    // longer tells how large the allocated arrays are.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Max_ref, 500000);
    // Needed because the reset leaves the arrays allocated, and the next test would otherwise
    // start with them.
    DEALLOCATE_HKL_ARRAYS();
}

TEST_F(CalculatorStartUp, ChosenAnticathodeAndWavelengthAreForgotten) {
    // Imitates the choice of Mo: entry 1 of the table, whose first wavelength is 0.70932. The beam
    // wavelength, the selected mark and the keyword flag are three separate traces of that choice,
    // and the reset has to clear each of them.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = Shared_State().X_TARGET[1].wave[0];
    Shared_State().X_TARGET[1].selected = true;
    // Switched off for all targets, so the loop at the end proves that each one is switched on
    // again and not just the selected one.
    for (X_Target& target : Shared_State().X_TARGET) target.write = false;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    VERNADIN_INIT();
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.0f);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    for (const X_Target& target : Shared_State().X_TARGET) {
        EXPECT_FALSE(target.selected) << target.label;
        EXPECT_TRUE(target.write) << target.label;
    }
}

TEST_F(CalculatorStartUp, AnticathodeTable) {
    // One expected entry of X_TARGET. The three numbers are listed in the order in which wave
    // holds them, so wave[0] is ka1, wave[1] is ka2 and wave[2] is kb1.
    struct Row {
        const char* label;
        float ka1, ka2, kb1;
        const char* tics;
        const char* mac;
    };
    // The order is part of what is tested, since entries are reached by index: X_TARGET[1] must be
    // Mo. From Ag to Cr the wavelengths grow, for instance ka1 from 0.55942 to 2.28975.
    const Row rows[] = {
        {"Ag", 0.55942f, 0.5638f, 0.4971f, "xrays_tics_ag.cgf", "xrays_mac_ag.cgf"},
        {"Mo", 0.70932f, 0.71361f, 0.6323f, "xrays_tics_mo.cgf", "xrays_mac_mo.cgf"},
        {"Cu", 1.5406f, 1.5444f, 1.3922f, "xrays_tics_cu.cgf", "xrays_mac_cu.cgf"},
        {"Ni", 1.65794f, 1.66178f, 1.50016f, "xrays_tics_ni.cgf", "xrays_mac_ni.cgf"},
        {"Co", 1.789f, 1.79289f, 1.62082f, "xrays_tics_co.cgf", "xrays_mac_co.cgf"},
        {"Fe", 1.93608f, 1.94002f, 1.75664f, "xrays_tics_fe.cgf", "xrays_mac_fe.cgf"},
        {"Cr", 2.28975f, 2.29365f, 2.08491f, "xrays_tics_cr.cgf", "xrays_mac_cr.cgf"},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        const X_Target& t = Shared_State().X_TARGET[i];
        EXPECT_EQ(t.label, rows[i].label);
        // Exact comparison of floats works here because no arithmetic is involved: the same
        // decimal literal gives the same float on both sides.
        EXPECT_EQ(t.wave, (std::array<float, 3>{rows[i].ka1, rows[i].ka2, rows[i].kb1})) << t.label;
        EXPECT_EQ(t.tics_file, rows[i].tics);
        EXPECT_EQ(t.mac_file, rows[i].mac);
        EXPECT_FALSE(t.selected);
        EXPECT_TRUE(t.write);
    }
}

TEST_F(CalculatorStartUp, SettingsWithoutASettingsFile) {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    // A program that is not configured has an empty command and defined false, whereas the unknown
    // user and device texts below hold "?". Code that tests for a missing value has to use the
    // right one of the two.
    for (const Application* a : {&s.MY_BROWSER, &s.MY_EDITOR, &s.MY_WORD, &s.MY_PDFLATEX}) {
        EXPECT_EQ(a->command, "");
        EXPECT_FALSE(a->defined);
    }
    // The loop goes over addresses, so the strings are not copied. A failure prints the text found
    // but not which field it came from.
    for (const std::string* text : {&s.USER_string, &s.USER_name, &s.USER_first_name, &s.USER_address,
                                    &s.USER_email, &s.USER_web, &s.USER_team, &s.DEVICE_string,
                                    &s.DEVICE_diffractometer, &s.DEVICE_lab, &s.DEVICE_radiation, &s.DEVICE_wave})
        EXPECT_EQ(*text, "?");
    EXPECT_EQ(s.VERNADIN_version, "Feb. 2015");
    EXPECT_EQ(s.Max_ref, 500000);
    // X-ray and neutron defaults differ, so the pairs are checked side by side: eta0 is 0.3
    // against 0.01, the step 0.01 against 0.025 and xmax 120 against 140. Swapped records would
    // fail here.
    EXPECT_EQ(s.X_profile.eta0, 0.3f);
    EXPECT_EQ(s.N_profile.eta0, 0.01f);
    EXPECT_EQ(s.X_Pattern.step, 0.01f);
    EXPECT_EQ(s.N_Pattern.step, 0.025f);
    EXPECT_EQ(s.X_Pattern.xmax, 120.0f);
    EXPECT_EQ(s.N_Pattern.xmax, 140.0f);
    EXPECT_EQ(s.N_Pattern.range_factor, 20.0f);
    EXPECT_EQ(s.cartesian_frame.type, "A");
    EXPECT_EQ(s.cartesian_frame.axis_text, "x // a");
    EXPECT_EQ(Shared_State().DEBUG.debug_unit, 10);
    EXPECT_FALSE(Shared_State().DEBUG.Debug_mode);
    // X_rays and neutrons are two separate flags that have to be kept opposite; at start-up the
    // beam is x-rays, in line with BEAM_TYPE.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.X_rays);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.neutrons);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_FROM_ARG);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SG_INFO_FULL);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NEWS_YEAR, "all");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT_N, (Filled<int, 100>(1)));
    // A high slot is read here and in SQUEEZE_LINES below, because "?" has to be written into each
    // slot; a default-constructed string would be empty.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_LINE[99], "?");
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_LINES[499], "?");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.include_SQUEEZE);
}

// The SHELX format is a copy of the built-in reflection format that the settings file never
// changes: put back, it restores the built-in format whatever the settings said.
TEST_F(CalculatorStartUp, ShelxFormatKeepsTheBuiltInFormat) {
    // The full text is pinned first, because the equality on the next line would also hold if both
    // fields were wrong in the same way. The shorter format set below lacks the I4 and 6F8.5
    // parts, so it cannot be mistaken for this one.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.2,I4,6F8.5)");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format_SHELX, Shared_State().SETTINGS_DATA.hkl_format);
    Shared_State().SETTINGS_DATA.hkl_format = "(3I4,2F8.2)";  // as the settings file may set it
    Shared_State().SETTINGS_DATA.hkl_format = Shared_State().SETTINGS_DATA.hkl_format_SHELX;  // as a SHELX reflection file does
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.2,I4,6F8.5)");
}

TEST_F(CalculatorStartUp, CitationsAndComputingItems) {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    EXPECT_EQ(s.Structure_solution_cif_ref, "SIR97 (Altomare et al., 1999)");
    EXPECT_EQ(s.Structure_refinement_cif_ref, "SHELXL-97 (Sheldrick, 2008)");
    // Nine authors, each followed by ", ", then the journal.
    const std::string& sir = s.Structure_solution_reference;
    const std::string journal = "J. Appl. Cryst. (1999) 32, 115-119";
    // Guards the subtraction on the next line: sizes are unsigned, so a shorter text would wrap
    // round to a huge position and substr would throw.
    ASSERT_GE(sir.size(), journal.size());
    EXPECT_EQ(sir.substr(sir.size() - journal.size()), journal);
    int separators = 0;
    // Moving on by 2, the length of ", ", keeps a separator from being counted twice. The tenth
    // one is in the journal part, between "32" and "115-119".
    for (std::size_t at = sir.find(", "); at != std::string::npos; at = sir.find(", ", at + 2)) ++separators;
    EXPECT_EQ(separators, 9 + 1) << "nine authors and the comma in the journal part";
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text without searching the rest.
    EXPECT_EQ(sir.rfind("A. Altomare, ", 0), 0u);
    EXPECT_EQ(s.Structure_refinement_reference, "Sheldrick, G. M., Acta Cryst. A64 (2008), 112-122");

    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    // The CIF item is the citation field of the settings put between single quotes. CIF needs the
    // quotes because the value contains blanks, and they are part of the stored string.
    EXPECT_EQ(p.COMPUTING_structure_solution, "'SIR97 (Altomare et al., 1999)'");
    EXPECT_EQ(p.COMPUTING_structure_refinement, "'SHELXL-97 (Sheldrick, 2008)'");
    EXPECT_EQ(p.COMPUTING_molecular_graphics, "'Ortep-3 for Windows (Farrugia, 1997)'");
    // The two publication items form one sentence: the first ends in a comma and the second
    // carries on, which is why neither has quotes of its own.
    EXPECT_EQ(p.COMPUTING_publication_material_1, "WinGX publication routines (Farrugia, 2012),");
    EXPECT_EQ(p.COMPUTING_publication_material_2, "Vernadin (Refinora developers, local program, 2014)");
    EXPECT_EQ(p.refine_ls_hydrogen_treatment, "constr");
    // Every other item is unknown at start-up (the radiation items are blank at program start).
    const std::string Cif_Parameter::*kept[] = {
        &Cif_Parameter::RADIATION_wavelength, &Cif_Parameter::RADIATION_type, &Cif_Parameter::RADIATION_source,
        &Cif_Parameter::RADIATION_monochromator, &Cif_Parameter::RADIATION_probe,
        &Cif_Parameter::REPORT_radiation_probe, &Cif_Parameter::REPORT_radiation_monochromator,
        &Cif_Parameter::refine_ls_hydrogen_treatment, &Cif_Parameter::COMPUTING_structure_solution,
        &Cif_Parameter::COMPUTING_structure_refinement, &Cif_Parameter::COMPUTING_molecular_graphics,
        &Cif_Parameter::COMPUTING_publication_material_1, &Cif_Parameter::COMPUTING_publication_material_2};
    int unknown = 0;
    // CIF_PARAMETER_TEXTS lists the text members as pointers, so a member added to that table is
    // checked for "?" without a change here. One that starts with another value has to be added to
    // kept, and the 13 below raised with it.
    for (std::string Cif_Parameter::*item : CIF_PARAMETER_TEXTS)
        if (std::find(std::begin(kept), std::end(kept), item) == std::end(kept)) {
            EXPECT_EQ(p.*item, "?");
            ++unknown;
        }
    // The 13 are the seven radiation items and the six items with texts of their own. The sum
    // fails if one of them is missing from CIF_PARAMETER_TEXTS, which the loop alone would not
    // notice.
    EXPECT_EQ(unknown, static_cast<int>(std::size(CIF_PARAMETER_TEXTS)) - 13);

    // A settings file read afterwards changes the citation field, not the CIF item built from it.
    Shared_State().SETTINGS_DATA.Structure_solution_cif_ref = "SHELXS (Sheldrick, 2008)";
    // The item was built as a text during the reset and does not follow the citation field.
    // Whoever changes the citation later has to set the CIF item as well.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.COMPUTING_structure_solution, "'SIR97 (Altomare et al., 1999)'");
}

// The device records as the start-up writes them; "not set" fields stay blank.
TEST_F(CalculatorStartUp, DeviceRecords) {
    // One expected device record. citations tells whether the record also carries the texts for
    // structure solution and publication; name only labels the failure messages.
    struct Row {
        const Cif_Parameter* record;
        const char* name;
        const char* source;
        const char* wavelength;
        const char* type;
        const char* device;
        const char* detector;
        const char* area;
        bool citations;
    };
    // An empty string and "?" are different results here: "" means that the start-up wrote nothing
    // to the field, "?" that it wrote the unknown mark. SUPERNOVA, for example, has a blank source
    // while APEX has "?". Some texts include CIF quotes and others do not, so they must match to
    // the character.
    const Row rows[] = {
        {&Shared_State().CIF_PARAMETER_APEX, "APEX", "?", "0.71073", "MoK\\a", "?", "'CCD plate'", "?", true},
        {&Shared_State().CIF_PARAMETER_KCCD, "KCCD", "'Enraf Nonius FR590'", "0.71073", "MoK\\a", "'95mm CCD camera on \\k-goniostat'",
         "'CCD plate'", "9", false},
        {&Shared_State().CIF_PARAMETER_SUPERNOVA, "SUPERNOVA", "", "", "", "", "'CCD plate'", "5.2474", true},
        {&Shared_State().CIF_PARAMETER_X2S, "X2S", "?", "0.71073", "MoK\\a", "?", "'CCD plate'", "?", true},
        {&Shared_State().CIF_PARAMETER_XCALIBUR, "XCALIBUR", "", "0.71073", "", "", "'CCD plate'", "19.64", false},
        {&Shared_State().CIF_PARAMETER_D8_VENTURE_CU, "D8_VENTURE_CU", "Incoatec microfocus sealed tube", "1.54178", "CuK\\a", "?",
         "'(CMOS) PHOTON 100'", "?", false},
        {&Shared_State().CIF_PARAMETER_D8_VENTURE_MO, "D8_VENTURE_MO", "Incoatec microfocus sealed tube", "0.71073", "MoK\\a", "?",
         "'(CMOS) PHOTON 100'", "?", false},
    };
    for (const Row& r : rows) {
        const Cif_Parameter& d = *r.record;
        EXPECT_EQ(d.DIFFRACTION_source, r.source) << r.name;
        EXPECT_EQ(d.RADIATION_wavelength, r.wavelength) << r.name;
        EXPECT_EQ(d.RADIATION_type, r.type) << r.name;
        EXPECT_EQ(d.MEASUREMENT_device, r.device) << r.name;
        EXPECT_EQ(d.DIFFRACTION_detector, r.detector) << r.name;
        EXPECT_EQ(d.DIFFRACTION_detector_area, r.area) << r.name;
        // The same for all seven records, even for SUPERNOVA, whose wavelength and radiation type
        // are blank.
        EXPECT_EQ(d.RADIATION_probe, "x-ray") << r.name;
        // Without citations the field must be blank, not "?". This separates APEX, SUPERNOVA and
        // X2S from the other four records.
        const std::string solution = r.citations ? "'SIR97 (Altomare et al., 1999)'" : "";
        EXPECT_EQ(d.COMPUTING_structure_solution, solution) << r.name;
        EXPECT_EQ(d.COMPUTING_publication_material_2, r.citations ? Shared_State().CIF_PARAMETER.COMPUTING_publication_material_2 : "")
            << r.name;
        // Only the main CIF_PARAMETER record gets "constr"; the device records leave this item
        // blank.
        EXPECT_EQ(d.refine_ls_hydrogen_treatment, "") << r.name;
    }
    // Fields that only some devices are checked for, and which therefore have no column in the
    // table above.
    EXPECT_EQ(Shared_State().CIF_PARAMETER_SUPERNOVA.RADIATION_monochromator, "multilayer optics");
    EXPECT_EQ(Shared_State().CIF_PARAMETER_X2S.RADIATION_source, "'XOS X-beam microfocus source'");
    EXPECT_EQ(Shared_State().CIF_PARAMETER_D8_VENTURE_MO.MEASUREMENT_method, "'rotation images'");
    EXPECT_EQ(Shared_State().CIF_PARAMETER_XCALIBUR.MEASUREMENT_method, "'omega scan'");
    // The computing programs come from the program lists (the KappaCCD from the Denzo list).
    EXPECT_EQ(Shared_State().CIF_PARAMETER_KCCD.COMPUTING_cell_refinement, Shared_State().PROGRAM_LIST.DENZO.cell_refinement);
    // The literal is checked besides the equality above, which would also hold if the record and
    // the list were both blank or both wrong.
    EXPECT_EQ(Shared_State().CIF_PARAMETER_KCCD.COMPUTING_cell_refinement, "'HKL Scalepack (Otwinowski & Minor, 1997)'");
    EXPECT_EQ(Shared_State().CIF_PARAMETER_X2S.COMPUTING_data_reduction, "'SAINT (Bruker, 2009); XPREP (Sheldrick, 2008)'");
    // Differs from the X2S text above only in the XPREP year, 2014 against 2008, so the two lists
    // cannot share one string.
    EXPECT_EQ(Shared_State().CIF_PARAMETER_D8_VENTURE_MO.COMPUTING_data_reduction, "'SAINT (Bruker, 2009); XPREP (Sheldrick, 2014)'");
    EXPECT_EQ(Shared_State().CIF_PARAMETER_SUPERNOVA.COMPUTING_data_collection,
              "'CrysAlisPro, Agilent Technologies,Version 1.171.36'");
    EXPECT_EQ(Shared_State().PROGRAM_LIST.EVAL.data_reduction, "'EvalCCD (Duisenberg & Schreurs, 1990-2000)'");
    EXPECT_EQ(Shared_State().PROGRAM_LIST.EVAL.cell_refinement, "'Dirax/lsq (Duisenberg & Kroon-Batenburg, 1989-2000)'");
    // Eight lists with three texts each, so 24 strings are held to the limit of 80 characters;
    // their quotes count towards it. A longer citation has to be shortened or split.
    for (const Program_List* list : {&Shared_State().PROGRAM_LIST.EVAL, &Shared_State().PROGRAM_LIST.DENZO, &Shared_State().PROGRAM_LIST.APEX, &Shared_State().PROGRAM_LIST.X2S,
                                     &Shared_State().PROGRAM_LIST.SUPERNOVA, &Shared_State().PROGRAM_LIST.XCALIBUR, &Shared_State().PROGRAM_LIST.D8_VENTURE_CU,
                                     &Shared_State().PROGRAM_LIST.D8_VENTURE_MO})
        for (const std::string* text : {&list->data_collection, &list->cell_refinement, &list->data_reduction})
            EXPECT_LE(text->size(), 80u) << *text;
}

TEST_F(CalculatorStartUp, AbsorptionTexts) {
    const Absorption_Text& sadabs = Shared_State().ABSORPTION_TEXT.SADABS;
    // 63 characters are 53 for the item name with its padding and 10 for "multi-scan", so the
    // value must start at index 53, which the next line checks.
    EXPECT_EQ(sadabs.CORRECTION_line.size(), 63u);
    EXPECT_EQ(sadabs.CORRECTION_line.substr(53), "multi-scan");
    EXPECT_EQ(sadabs.DETAILS[0], "_exptl_absorpt_process_details");
    // In CIF a text of several lines stands between two lines that begin with ";". Slot 1 opens it
    // and slot 3 closes it, with the bracketed reference between them.
    EXPECT_EQ(sadabs.DETAILS[1], ";");
    EXPECT_EQ(sadabs.DETAILS[2].front(), '[');
    EXPECT_EQ(sadabs.DETAILS[2].back(), ']');
    EXPECT_NE(sadabs.DETAILS[2].find("2002"), std::string::npos);
    EXPECT_EQ(sadabs.DETAILS[3], ";");
    // The SADABS text needs four slots, so the remaining ones are blank. The CrysAlis text is
    // longer and has its closing ";" in slot 5.
    EXPECT_EQ(sadabs.DETAILS[4], "");
    EXPECT_EQ(sadabs.DETAILS[5], "");
    const Absorption_Text& crysalis = Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS;
    // The name has 30 characters, so 30 + 26 blanks + 10 for the value give the 66 checked below.
    // The value starts three columns further right than in the SADABS line.
    EXPECT_EQ(crysalis.CORRECTION_line, "_exptl_absorpt_correction_type" + std::string(26, ' ') + "multi-scan");
    EXPECT_EQ(crysalis.CORRECTION_line.size(), 66u);
    EXPECT_EQ(crysalis.DETAILS[5], ";");
    for (const Absorption_Text* text : {&sadabs, &crysalis})
        for (const std::string& line : text->DETAILS) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(CalculatorStartUp, MeasurementAndSadabsValuesAreUnset) {
    // Zero would be a possible reading for several of these quantities, so numbers not yet
    // measured are marked with -1 and texts with "?".
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_min, -1.0f);
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, -1);
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "?");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.wavelength, -1.0f);
    EXPECT_EQ(Shared_State().CIF_DATA.DIFFRN_THETA_MAX, -1.0f);
    // The ratio has a marker of its own, -999, so a test for -1 would take an unset ratio for a
    // value.
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_ratio, -999.0f);
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_TMIN_TMAX, "?");
    // Unlike their neighbours, the unit and the file name have working values from the start; only
    // what is read from the file is unknown.
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_unit, 61);
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_file, "platon.sqf");
    // This F000 is a text and starts as "?", while the one in CONTENT_DATA.MOLECULE is a number
    // and starts at 0.
    EXPECT_EQ(Shared_State().CRYSTAL.F000, "?");
    EXPECT_EQ(Shared_State().CRYSTAL.density_method, "?");
}

}  // namespace
