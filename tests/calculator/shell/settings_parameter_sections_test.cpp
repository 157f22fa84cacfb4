// The settings-file sections [PARAMETERS] to [PATTERN SIMULATION: each row of a table is a
// settings file and the settings it must leave; the sections are read from the file opened on
// the settings unit, as the settings reader does after its [DEVICE] pass.
#include "calculator/shell/settings_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;

// The fixture calls the section reader directly and so bypasses the rest of the settings reader.
// The file is written under folder_.path() but opened by its bare name, so the tests depend on the
// scratch folder being the current folder.
class SettingsParameterSections : public ::testing::Test {
  protected:
    // Also called by hand between the rows of a table, so whatever a row can change and a later
    // row relies on has to be put back here.
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
    }

    // Writes the text as vernadin.ini and reads the six sections from it.
    void Read(const std::string& text) {
        Calculator_Test::Write_File(folder_.path() / "vernadin.ini", text);
        // The reader takes its lines from this unit and so needs it connected first. A failed
        // ASSERT leaves only Read, not the test, so the caller's checks still run and may report
        // further failures.
        ASSERT_TRUE(runtime::Open(Calculator::SETTINGS_UNIT, "vernadin.ini").ok());
        Calculator::READ_INI_PARAMETERS_SECTIONS();
        (void)runtime::Close(Calculator::SETTINGS_UNIT);
    }

    // A row holds the text of the file and the checks on the state it leaves. Most checks capture
    // the settings by reference, so they see the values at the time they run and not those at the
    // time the table was built.
    struct Case {
        const char* name;
        std::string ini;
        std::function<void()> check;
    };

    // Each case from the start-up values.
    void Read_And_Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Without a reset for each row, a value set by an earlier row could pass for a
            // start-up value, and a refused setting would look as if it had been read.
            SetUp();
            Read(c.ini);
            c.check();
        }
    }

    // Made anew for each test, because GoogleTest constructs a fixture object per test. The rows
    // of one table share it, and each overwrites the vernadin.ini of the one before.
    Calculator_Test::Scratch_Folder folder_;
};

// The start-up values that the refusals below fall back on are 3.0 for i_sig, 0.03 for threshold,
// 0.5 for d_min_a and 3.0 for d_max_a.
TEST_F(SettingsParameterSections, SearchAndConnectivityLimits) {
    // A reference into the shared state and not a copy, so it shows what the latest reading left.
    const auto& s = Shared_State().SETTINGS_DATA;
    const std::vector<Case> cases = {
        {"all four keys, comment and unit after the value",
         "[PARAMETERS]\ni_sig = 2.5 ! sigma limit\nthreshold=0.05\nd_min_a = 0.8\nd_max_a=3.5 A\n",
         [&] {
             // The number ends at the blank, so the "! sigma limit" after it and the unit "A"
             // further down do no harm.
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 2.5f);
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.05f);
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmin, 0.8f);
             // One distance key fills two fields, the CONNECTIVITY and the CONN one, and the two
             // have to stay equal.
             EXPECT_FLOAT_EQ(s.CONN_dmin, 0.8f);
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmax, 3.5f);
             EXPECT_FLOAT_EQ(s.CONN_dmax, 3.5f);
         }},
        {"fractions are read whole, never as their numerator",
         "[PARAMETERS]\nd_max_A = 7/2\nthreshold = 1/20\ni_sig = 5/0\nd_min_a = 1\n",
         [&] {
             // 7/2 must give 3.5 and 1/20 must give 0.05. A reader that stopped at the slash would
             // give 7 and 1 instead.
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmax, 3.5f);
             EXPECT_FLOAT_EQ(s.CONN_dmax, 3.5f);
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.05f);
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 3.0f);  // no number: the setting stays, the body ends
             // d_min_a = 1 is a good line, but it follows the refused 5/0, so it is not read and
             // the start-up 0.5 stays.
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmin, 0.5f);
         }},
        {"upper-case key", "[PARAMETERS]\nI_SIG = 4\n", [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 4.0f); }},
        {"mixed-case key", "[PARAMETERS]\ni_Sig = 5\n", [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 5.0f); }},
        {"key by its leading characters", "[PARAMETERS]\ni_sigma = 6\n",
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 6.0f); }},
        {"indented header", "   [PARAMETERS]\ni_sig = 7\n", [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 7.0f); }},
        {"header compared with case", "[parameters]\ni_sig = 7\n", [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 3.0f); }},
        {"bad number ends the body",
         "[PARAMETERS]\ni_sig = abc\nthreshold = 0.5\n",
         [&] {
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 3.0f);
             // The good threshold = 0.5 after the bad line is skipped with the rest of the body,
             // so 0.03 remains.
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.03f);
         }},
        {"empty value ends the body", "[PARAMETERS]\nd_max_a =\nd_min_a = 1.0\n",
         [&] {
             // An empty value counts as a number that cannot be read: neither copy of the maximum
             // changes, and the d_min_a line after it is lost.
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmax, 3.0f);
             EXPECT_FLOAT_EQ(s.CONN_dmax, 3.0f);
             EXPECT_FLOAT_EQ(s.CONNECTIVITY_dmin, 0.5f);
         }},
        {"not finite numbers leave the setting", "[PARAMETERS]\ni_sig = NaN\n\n[PARAMETERS]\nthreshold = 1e39\n",
         [&] {
             // The two refusals need a header each, since the first could end its body and hide
             // the second. 1e39 is a well-formed number but lies above the float maximum of about
             // 3.4e38.
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 3.0f);
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.03f);
         }},
        {"a later header after a blank line is read again, the last value wins",
         "[PARAMETERS]\ni_sig = x\nthreshold = 0.5\n\n[PARAMETERS]\nthreshold = 0.7\n",
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.7f); }},
        {"an indented comment ends the body", "[PARAMETERS]\ni_sig = 2\n   ! note\nthreshold = 0.5\n",
         [&] {
             // The line before the indented comment has already been stored, so ending the body
             // does not undo it.
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 2.0f);
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.03f);
         }},
        {"a comment line in the first column is skipped", "[PARAMETERS]\ni_sig = 2\n! note\nthreshold = 0.5\n",
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.5f); }},
        {"a header right under a key line is not recognised",
         "[PARAMETERS]\ni_sig = 2\n[PARAMETERS]\nthreshold = 0.5\n",
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.03f); }},
        {"unknown keys are ignored", "[PARAMETERS]\nsigma = 9\ni_sig = 2\n",
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 2.0f); }},
        {"a 10,000-character line is cut at 256 characters",
         "[PARAMETERS]\nthreshold = 0.5" + std::string(10000, ' ') + "junk\ni_sig = 2\n",
         [&] {
             // The value lies within the first 256 characters and the "junk" after the blanks far
             // beyond them. The second check shows that the cut-off rest is dropped and not taken
             // for the next line.
             EXPECT_FLOAT_EQ(s.SEARCH_threshold, 0.5f);
             EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 2.0f);
         }},
        {"a line of binary junk with '=' matches no key, the body goes on",
         std::string("[PARAMETERS]\n\x01\xfe\xff = \x07\x00\x1b\ni_sig = 2\n", 33),
         [&] { EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 2.0f); }},
    };
    // The junk row gives its length by hand because its literal contains a NUL, where a string
    // built from the bare literal would stop. The 33 characters are 13 for the header line, 10 for
    // the junk line and 10 for the i_sig line, so a change to the text needs a new count.
    Read_And_Check(cases);
}

// The reflection capacity and the SHELXL-file data ("hkl_reflections and temperature settings").
TEST_F(SettingsParameterSections, ReflectionCapacityAndCreateIns) {
    // A capacity is taken from 1 up to but not including 500000, which is also the start-up value.
    // A number outside that range is passed over and the next line is still read, while a word in
    // place of a number ends the body.
    const auto& s = Shared_State().SETTINGS_DATA;
    // A temperature with K is converted by subtracting 273, not 273.15: 293 gives 20 and 100 gives
    // -173. Without K the number is taken as Celsius. The headers of these two sections must start
    // in column one, unlike [PARAMETERS] and [OPTIONS], which may be indented.
    const std::vector<Case> cases = {
        {"600000 is above the cap", "[ARRAYS DIMENSIONS]\nhkl_reflections = 600000\n",
         [&] { EXPECT_EQ(s.Max_ref, 500000); }},
        {"500000 itself is refused, the body goes on",
         "[ARRAYS DIMENSIONS]\nhkl_reflections = 500000\nhkl_reflections = 1000\n",
         [&] { EXPECT_EQ(s.Max_ref, 1000); }},
        {"exponent form", "[ARRAYS DIMENSIONS]\nhkl_reflections = 1.5e5\n", [&] { EXPECT_EQ(s.Max_ref, 150000); }},
        {"truncated toward zero", "[ARRAYS DIMENSIONS]\nHKL_Reflections = 99999.9\n",
         [&] { EXPECT_EQ(s.Max_ref, 99999); }},
        {"below 1 refused, the previous value stays",
         "[ARRAYS DIMENSIONS]\nhkl_reflections = 1000\nhkl_reflections = 0\nhkl_reflections = 0.5\n"
         "hkl_reflections = -5\n",
         [&] { EXPECT_EQ(s.Max_ref, 1000); }},
        {"a word ends the body", "[ARRAYS DIMENSIONS]\nhkl_reflections = lots\nhkl_reflections = 10\n",
         [&] { EXPECT_EQ(s.Max_ref, 500000); }},
        {"indented header not found", "  [ARRAYS DIMENSIONS]\nhkl_reflections = 1000\n",
         [&] { EXPECT_EQ(s.Max_ref, 500000); }},
        {"header found in column one with a comment after it",
         "[ARRAYS DIMENSIONS] ! capacity\nhkl_reflections = 1000\n", [&] { EXPECT_EQ(s.Max_ref, 1000); }},
        {"Kelvin, no blank", "[CREATE INS]\ntemperature = 293K\n",
         [&] { EXPECT_FLOAT_EQ(s.INS_temperature, 20.0f); }},
        {"Kelvin, blank and lower case", "[CREATE INS]\ntemperature = 293 k\n",
         [&] { EXPECT_FLOAT_EQ(s.INS_temperature, 20.0f); }},
        {"100 K gives -173", "[CREATE INS]\nTemperature = 100K\n",
         [&] { EXPECT_FLOAT_EQ(s.INS_temperature, -173.0f); }},
        {"Celsius", "[CREATE INS]\ntemperature = -5\n", [&] { EXPECT_FLOAT_EQ(s.INS_temperature, -5.0f); }},
        {"K alone gives no number and ends the body", "[CREATE INS]\ntemperature = K\nu_threshold = 0.1\n",
         [&] {
             // -999 is the start-up value of both fields, so here it means that neither line was
             // taken: the first has no number before its K, and the second comes after the end of
             // the body.
             EXPECT_FLOAT_EQ(s.INS_temperature, -999.0f);
             EXPECT_FLOAT_EQ(s.U_threshold, -999.0f);
         }},
        {"sample identifier and U threshold", "[CREATE INS]\nget_sample_ID = y\nU_threshold = 0.12\n",
         [&] {
             // The key is written with capitals here and in lower case in the row below; both
             // match.
             EXPECT_TRUE(s.sample_ID_from_folder);
             EXPECT_FLOAT_EQ(s.U_threshold, 0.12f);
         }},
        {"a no keeps the sample identifier rule off", "[CREATE INS]\nget_sample_id = n\n",
         [&] { EXPECT_FALSE(s.sample_ID_from_folder); }},
        {"indented create-ins header not found", " [CREATE INS]\ntemperature = 20\n",
         [&] { EXPECT_FLOAT_EQ(s.INS_temperature, -999.0f); }},
    };
    Read_And_Check(cases);
}

// Each export has two switches, one of them ending in _ini, and a yes must set both. The accepted
// answers shown here are 1, y and Yes.
TEST_F(SettingsParameterSections, AutomaticExports) {
    const auto& s = Shared_State().SETTINGS_DATA;
    const std::vector<Case> cases = {
        {"every key with a yes turns on both switches",
         "[COMMAND LINE ARGUMENTS]\ncreate_ace = 1\nCREATE_CEL = y\ncreate_LMK = Yes\ncreate_scn = 1\n"
         "create_cif_pymol = 1\ncreate_ins = 1\ncreate_pat_prf = 1\n",
         [&] {
             // Joined with && so that one switch left off fails the line.
             EXPECT_TRUE(s.create_ACE && s.create_ACE_ini);
             EXPECT_TRUE(s.create_CEL && s.create_CEL_ini);
             EXPECT_TRUE(s.create_LMK && s.create_LMK_ini);
             EXPECT_TRUE(s.create_SCN && s.create_SCN_ini);
             EXPECT_TRUE(s.create_CIF_PYMOL && s.create_CIF_PYMOL_ini);
             EXPECT_TRUE(s.create_INS && s.create_INS_ini);
             EXPECT_TRUE(s.create_PAT_PRF && s.create_PAT_PRF_ini);
             // The plain key asks for the PAT_PRF export without the _out switch, which needs
             // create_PAT_PRF_out or the _1 spelling.
             EXPECT_FALSE(s.create_PAT_PRF_out);
         }},
        {"a no or an empty value leaves the exports off", "[COMMAND LINE ARGUMENTS]\ncreate_ace = 0\ncreate_cel =\n",
         [&] {
             // Joined with || so that either switch being on fails the line.
             EXPECT_FALSE(s.create_ACE || s.create_ACE_ini);
             EXPECT_FALSE(s.create_CEL || s.create_CEL_ini);
         }},
        {"written with _out", "[COMMAND LINE ARGUMENTS]\ncreate_PAT_PRF_out = y\n",
         [&] { EXPECT_TRUE(s.create_PAT_PRF && s.create_PAT_PRF_ini && s.create_PAT_PRF_out); }},
        {"written with _1", "[COMMAND LINE ARGUMENTS]\ncreate_pat_prf_1 = 1\n",
         [&] { EXPECT_TRUE(s.create_PAT_PRF && s.create_PAT_PRF_ini && s.create_PAT_PRF_out); }},
        {"header compared with case", "[Command Line Arguments]\ncreate_ace = 1\n",
         [&] { EXPECT_FALSE(s.create_ACE); }},
    };
    Read_And_Check(cases);
}

// Most rows pair a start-up value with the one answer that changes it, so a key that was not
// matched cannot pass unnoticed.
TEST_F(SettingsParameterSections, Options) {
    const auto& s = Shared_State().SETTINGS_DATA;
    // The lines of the body act in order. nexalo.out counts only once expert mode is on, so the
    // same two lines give false in one order and true in the other.
    const std::vector<Case> cases = {
        {"switches that start off, turned on by a yes",
         "[OPTIONS]\nINCLUDE_RES_FILE = Y\ninclude_hkl_file = 1\nExpert_Mode = yes\n",
         [&] {
             // These three start off, so true proves that the keys were matched whatever their
             // case.
             EXPECT_TRUE(s.Include_RES_file);
             EXPECT_TRUE(s.Include_HKL_file);
             EXPECT_TRUE(s.Expert_mode);
         }},
        {"switches that start on, turned off by a no",
         "[OPTIONS]\ncif_format80 = n\nupdate_parameters = 0\nhkl_statistics = No\nskip_start_menu = 0\npdp_cu = N\n",
         [&] {
             // These five start on, and n, 0, No and N all count as a no.
             EXPECT_FALSE(s.CIF_format80);
             EXPECT_FALSE(s.Update_parameters);
             EXPECT_FALSE(s.hkl_statistics);
             EXPECT_FALSE(s.Skip_start_menu);
             EXPECT_FALSE(s.pdp_cu);
         }},
        {"the start-up answer changes nothing",
         "[OPTIONS]\ncif_format80 = y\ninclude_res_file = 0\nexpert_mode = true\nupdate_parameters = 1\n",
         [&] {
             EXPECT_TRUE(s.CIF_format80);
             EXPECT_FALSE(s.Include_RES_file);
             // "true" is not a yes: only answers such as 1, y or yes turn a switch on, so expert
             // mode stays off.
             EXPECT_FALSE(s.Expert_mode);
             EXPECT_TRUE(s.Update_parameters);
         }},
        {"either report header key", "[OPTIONS]\nhtml_report_header = n\n", [&] { EXPECT_FALSE(s.Report_header); }},
        {"the short report header key", "[OPTIONS]\nreport_header = 0\n", [&] { EXPECT_FALSE(s.Report_header); }},
        {"indented header", "    [OPTIONS]\nexpert_mode = 1\n", [&] { EXPECT_TRUE(s.Expert_mode); }},
        {"nexalo.out before expert_mode does nothing", "[OPTIONS]\nnexalo.out = 1\nexpert_mode = 1\n",
         [&] { EXPECT_FALSE(s.Keep_nexalo_out); }},
        {"nexalo.out after expert_mode", "[OPTIONS]\nexpert_mode = 1\nnexalo.out = 1\n",
         [&] { EXPECT_TRUE(s.Keep_nexalo_out); }},
        {"lock_wave_value and pdp_wave", "[OPTIONS]\nlock_wave_value = 0.05\npdp_wave = 0.7093\n",
         [&] {
             // Both are plain numbers and are stored as read. 0.05 differs from the start-up lock
             // value of 0.02, so the check cannot pass by default.
             EXPECT_FLOAT_EQ(s.LOCK_wave_value, 0.05f);
             EXPECT_FLOAT_EQ(s.pdp_wave, 0.7093f);
         }},
        {"bad lock_wave_value ends the body", "[OPTIONS]\nlock_wave_value = wide\nexpert_mode = 1\n",
         [&] {
             // The word leaves 0.02 in place and ends the body, so the expert_mode line after it
             // has no effect.
             EXPECT_FLOAT_EQ(s.LOCK_wave_value, 0.02f);
             EXPECT_FALSE(s.Expert_mode);
         }},
        {"pdp_beam X keeps the beam", "[OPTIONS]\npdp_beam = X\n", [&] { EXPECT_EQ(s.pdp_beam, "x-rays"); }},
        {"pdp_beam Neutrons", "[OPTIONS]\npdp_beam = Neutrons\n", [&] { EXPECT_EQ(s.pdp_beam, "neutrons"); }},
        {"pdp_beam n", "[OPTIONS]\nPDP_BEAM = n\n", [&] { EXPECT_EQ(s.pdp_beam, "neutrons"); }},
        {"Cartesian frame C", "[OPTIONS]\ncartesian_frame%type = C\n",
         [&] {
             // The type and its axis text change together; a type C with the text "x // a" would
             // contradict itself.
             EXPECT_EQ(s.cartesian_frame.type, "C");
             EXPECT_EQ(s.cartesian_frame.axis_text, "z // c");
         }},
        {"Cartesian frame A changes nothing, the underscore spelling matches no key",
         "[OPTIONS]\ncartesian_frame%type = A\ncartesian_frame_type = c\n",
         [&] {
             // The second line asks for c, so a match on the underscore spelling would have
             // changed the frame to C.
             EXPECT_EQ(s.cartesian_frame.type, "A");
             EXPECT_EQ(s.cartesian_frame.axis_text, "x // a");
         }},
        {"torsion limit of 180 ignored, the body goes on",
         "[OPTIONS]\nCIF_torsion_limit = 180\npdp_wave = 1.2\n",
         [&] {
             // The limit must lie strictly between -180 and 180: 180 is refused and the start-up
             // 170 stays, while -179.5 is taken. Unlike a word, a number out of range does not end
             // the body, so pdp_wave is still read.
             EXPECT_FLOAT_EQ(s.CIF_torsion_limit, 170.0f);
             EXPECT_FLOAT_EQ(s.pdp_wave, 1.2f);
         }},
        {"torsion limit of -180 ignored", "[OPTIONS]\ncif_torsion_limit = -180\n",
         [&] { EXPECT_FLOAT_EQ(s.CIF_torsion_limit, 170.0f); }},
        {"torsion limit of -179.5 taken", "[OPTIONS]\nCIF_TORSION_LIMIT = -179.5\n",
         [&] { EXPECT_FLOAT_EQ(s.CIF_torsion_limit, -179.5f); }},
        {"format check: bare", "[OPTIONS]\nhkl_format = 3I4,2F8.2\n",
         [&] { EXPECT_EQ(s.hkl_format, "(3I4,2F8.2)"); }},
        {"format check: in parentheses", "[OPTIONS]\nhkl_format = (3I4,2F8.2)\n",
         [&] { EXPECT_EQ(s.hkl_format, "(3I4,2F8.2)"); }},
        {"format check: in quotes", "[OPTIONS]\nhkl_format = '(3I4,2F8.2)'\n",
         [&] { EXPECT_EQ(s.hkl_format, "(3I4,2F8.2)"); }},
        {"format check: in double quotes", "[OPTIONS]\nhkl_format = \"3I4,2F8.2\"\n",
         [&] { EXPECT_EQ(s.hkl_format, "(3I4,2F8.2)"); }},
        {"the SHELX format stays built in", "[OPTIONS]\nhkl_format = 3I4,2F8.2\n",
         [&] { EXPECT_EQ(s.hkl_format_SHELX, "(3I4,2F8.2,I4,6F8.5)"); }},
    };
    // The format rows all end as "(3I4,2F8.2)": quotes are taken off, and parentheses are added
    // only where they are absent. The SHELX format has a field of its own that the key does not
    // touch.
    Read_And_Check(cases);
}

TEST_F(SettingsParameterSections, NoHklOnTheCommandLineBlocksIncludeHklFile) {
    // Set after SetUp, which GoogleTest has already run, and before Read, which does not reset the
    // state. Calling SetUp in between could lose the flag.
    Shared_State().KEYWORD_FLAGS.NO_HKL = 1;
    Read("[OPTIONS]\ninclude_hkl_file = 1\ninclude_res_file = 1\n");
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.Include_HKL_file);
    // The flag blocks one key and not the section: the line after the refused one still takes
    // effect.
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.Include_RES_file);
}

// The levels build on one another: debug turns on the trace alone, level 2 the trace and itself,
// and level 3 all three switches.
TEST_F(SettingsParameterSections, DebugKeysSwitchTheTraceAndItsLevels) {
    // A row with a no expects all three to stay off, since a no must not switch on even the trace.
    struct Row {
        const char* line;
        bool mode, level_2, level_3;
    };
    const Row rows[] = {
        {"debug = 1", true, false, false},
        {"DEBUG_LEVEL_2 = y", true, true, false},
        {"debug_level_3 = 1", true, true, true},
        {"debug = n", false, false, false},
        {"debug_level_3 = 0", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Clears the switches of the previous row; otherwise "debug = n" would follow a row that
        // had turned them on.
        SetUp();
        Read(std::string("[OPTIONS]\n") + row.line + "\n");
        EXPECT_EQ(Shared_State().DEBUG.Debug_mode, row.mode);
        EXPECT_EQ(Shared_State().DEBUG.Debug_mod_level_2, row.level_2);
        EXPECT_EQ(Shared_State().DEBUG.Debug_mod_level_3, row.level_3);
        // None of the keys in the table touches this switch, so it is checked for every row and
        // not kept in the table.
        EXPECT_FALSE(Shared_State().DEBUG.Debug_level_1);
        // The unit must be connected exactly when the trace is on. It is closed after each row, or
        // the rows with a no would find the file still open from an earlier row.
        EXPECT_EQ(runtime::Is_Connected(Shared_State().DEBUG.debug_unit), row.mode);  // the debug file is open
        (void)runtime::Close(Shared_State().DEBUG.debug_unit);
    }
}

// A debug file opened from the command line keeps what it holds when the settings file asks
// for the trace again.
TEST_F(SettingsParameterSections, DebugKeyKeepsAnOpenDebugFile) {
    runtime::Open_Options write;
    // Replace starts from an empty file, so the first line found later can only be the one written
    // here or one written after it.
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(Shared_State().DEBUG.debug_unit, "vernadin_debug.txt", write).ok());
    // The marker line. It stands for what was written to the debug file before the settings were
    // read.
    ASSERT_TRUE(runtime::Write_Line(Shared_State().DEBUG.debug_unit, " COMMAND LINE : debug").ok());
    // The trace is already on when the reader meets its debug key, which is the state this test is
    // about.
    Shared_State().DEBUG.Debug_mode = true;
    Read("[OPTIONS]\ndebug = 1\n");
    EXPECT_TRUE(Shared_State().DEBUG.Debug_mode);
    // Checked before the close below, which would hide whether the reader had left the unit
    // connected.
    ASSERT_TRUE(runtime::Is_Connected(Shared_State().DEBUG.debug_unit));
    (void)runtime::Close(Shared_State().DEBUG.debug_unit);
    const auto lines = Calculator_Test::Read_Lines(folder_.path() / "vernadin_debug.txt");
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // Opening the file again with Replace would have emptied it, and the marker would be gone from
    // the first line.
    EXPECT_EQ(lines.front(), " COMMAND LINE : debug");
}

// The ten profile and pattern fields of one beam against the values the file gave, in the
// order U, V, W, eta0, eta1, step, xmin, xmax, background, scale.
void Expect_Beam(const Calculator::Profile_Record& profile, const Calculator::Pattern_Record& pattern,
                 const std::array<float, 10>& expected) {
    // The names serve only the failure message; the values are matched by position. A change of
    // order here must be made in the expected lists of both callers too. The first five come from
    // the profile and the last five from the pattern.
    const std::array<std::pair<const char*, float>, 10> fields = {{
        {"U", profile.U}, {"V", profile.V}, {"W", profile.W}, {"eta0", profile.eta0}, {"eta1", profile.eta1},
        {"step", pattern.step}, {"xmin", pattern.xmin}, {"xmax", pattern.xmax}, {"background", pattern.background},
        {"scale", pattern.scale},
    }};
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_FLOAT_EQ(fields[i].second, expected[i]) << fields[i].first;
}

// The header is matched by its beginning, so "[PATTERN SIMULATION (Pseudo-Voigt profile)]" and the
// short form both work, but its case counts.
TEST_F(SettingsParameterSections, PatternSimulationForXRaysAndNeutrons) {
    const auto& s = Shared_State().SETTINGS_DATA;
    const std::vector<Case> cases = {
        {"X-ray profile and pattern",
         "[PATTERN SIMULATION (Pseudo-Voigt profile)]\n"
         "x_profile_u = 0.01\nx_profile_v = -0.002\nx_profile_w = 0.004\nx_profile_eta0 = 0.4\n"
         "x_profile_eta1 = 0.001\nx_pattern_step = 0.02\nx_pattern_xmin = 5\nx_pattern_xmax = 100\n"
         "x_pattern_background = 30\nx_pattern_scale = 250\n",
         [&] {
             // All ten values differ from one another, so two keys stored in each other's fields
             // would be noticed.
             Expect_Beam(s.X_profile, s.X_Pattern, {0.01f, -0.002f, 0.004f, 0.4f, 0.001f, 0.02f, 5.0f, 100.0f, 30.0f, 250.0f});
             EXPECT_FLOAT_EQ(s.X_Pattern.range_factor, 20.0f);
             // the neutron records are untouched
             EXPECT_FLOAT_EQ(s.N_profile.eta0, 0.01f);
             // The start-up neutron values, 0.01 and 140, differ from the X-ray ones, 0.3 and 120,
             // so a mix-up of the two beams shows in either row.
             EXPECT_FLOAT_EQ(s.N_Pattern.xmax, 140.0f);
         }},
        {"neutron profile and pattern",
         "[PATTERN SIMULATION]\n"
         "N_PROFILE_U = 0.02\nn_profile_v = -0.003\nn_profile_w = 0.005\nn_profile_eta0 = 0.05\n"
         "n_profile_eta1 = 0.002\nn_pattern_step = 0.05\nn_pattern_xmin = 10\nn_pattern_xmax = 150\n"
         "n_pattern_background = 20\nn_pattern_scale = 500\n",
         [&] {
             Expect_Beam(s.N_profile, s.N_Pattern, {0.02f, -0.003f, 0.005f, 0.05f, 0.002f, 0.05f, 10.0f, 150.0f, 20.0f, 500.0f});
             EXPECT_FLOAT_EQ(s.X_profile.eta0, 0.3f);
             EXPECT_FLOAT_EQ(s.X_Pattern.xmax, 120.0f);
         }},
        {"two numbers: the first is taken", "[PATTERN SIMULATION]\nx_profile_u = 0.01, 0.02\n",
         [&] { EXPECT_FLOAT_EQ(s.X_profile.U, 0.01f); }},
        {"not a number: unchanged and the body ends", "[PATTERN SIMULATION]\nx_profile_u = wide\nx_profile_v = 1\n",
         [&] {
             // The refused line leaves U at its start-up value, and the good line for V after it
             // is not reached, so V keeps -0.0015 and not 1.
             EXPECT_FLOAT_EQ(s.X_profile.U, 0.0055f);
             EXPECT_FLOAT_EQ(s.X_profile.V, -0.0015f);
         }},
        {"lower-case header is no header", "[pattern simulation]\nx_profile_u = 0.01\n",
         [&] { EXPECT_FLOAT_EQ(s.X_profile.U, 0.0055f); }},
    };
    Read_And_Check(cases);
}

// All six sections in one file, in any order, each found by its own pass; what the file does
// not name keeps its start-up value.
TEST_F(SettingsParameterSections, SectionsInOneFileAndAbsentKeys) {
    // The order differs from that of the section reader on purpose of the search: each pass must
    // find its header wherever it stands. The blank lines matter, because a header right under a
    // key line is not recognised.
    Read("[OPTIONS]\nexpert_mode = 1\n\n"
         "[PATTERN SIMULATION]\nn_pattern_step = 0.04\n\n"
         "[CREATE INS]\ntemperature = 150K\n\n"
         "[PARAMETERS]\nd_max_a = 2.8\n\n"
         "[COMMAND LINE ARGUMENTS]\ncreate_scn = 1\n\n"
         "[ARRAYS DIMENSIONS]\nhkl_reflections = 20000\n");
    const auto& s = Shared_State().SETTINGS_DATA;
    EXPECT_TRUE(s.Expert_mode);
    EXPECT_FLOAT_EQ(s.N_Pattern.step, 0.04f);
    // 150 K less 273 is -123.
    EXPECT_FLOAT_EQ(s.INS_temperature, -123.0f);
    EXPECT_FLOAT_EQ(s.CONN_dmax, 2.8f);
    EXPECT_TRUE(s.create_SCN_ini);
    EXPECT_EQ(s.Max_ref, 20000);
    // From here on the checks concern keys that the file does not name. Some belong to sections
    // that are present, such as i_sig, so a section that is found must leave its other keys alone.
    EXPECT_FLOAT_EQ(s.SEARCH_I_sig, 3.0f);
    EXPECT_FLOAT_EQ(s.U_threshold, -999.0f);
    EXPECT_EQ(s.hkl_format, "(3I4,2F8.2,I4,6F8.5)");
    EXPECT_FLOAT_EQ(s.X_Pattern.step, 0.01f);
}


// The debug dumps against lines written by gfortran from the same formats and values
// (data/settings_dumps.f90). The debug file is opened here as the command line opens it.
class SettingsParameterDumps : public SettingsParameterSections {
  protected:
    // Opens the unit but does not turn on the trace, so a test chooses whether Debug_mode is on
    // before the reading or is switched on by the file.
    void Open_Debug_File() {
        runtime::Open_Options write;
        write.status = runtime::Status::Replace;
        write.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(Shared_State().DEBUG.debug_unit, "vernadin_debug.txt", write).ok());
    }
    // Closes the unit before reading the file back, so it belongs at the end of a test: trace
    // lines written later would have no open file.
    std::vector<std::string> Debug_Lines() {
        (void)runtime::Close(Shared_State().DEBUG.debug_unit);
        return Calculator_Test::Read_Lines(folder_.path() / "vernadin_debug.txt");
    }
    // The reference files are found through the REFINORA_TEST_DATA path, which has to be defined
    // when the tests are compiled.
    static std::vector<std::string> Expected(const char* name) {
        return Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
    }
};

TEST_F(SettingsParameterDumps, StartUpValuesWhenNoSectionIsPresent) {
    Open_Debug_File();
    // Set before Read, so that the dump covers the sections from the first one on.
    Shared_State().DEBUG.Debug_mode = true;
    // [USER] is none of the six sections, so the passes find no header and the dump shows the
    // start-up values.
    Read("[USER]\nname = Nobody\n");
    // Compares whole lines in order, so a change in spacing, in the form of a number or in the
    // number of lines fails the test.
    EXPECT_EQ(Debug_Lines(), Expected("settings_dump_start_up.txt"));
}

TEST_F(SettingsParameterDumps, ValuesReadWithExpertModeAndLevel2) {
    Open_Debug_File();
    Shared_State().DEBUG.Debug_mode = true;
    // The text follows the rules tested above: sections are parted by blank lines, nexalo.out
    // stands after expert_mode, and the values are all within their limits. The long scale and the
    // negative neutron eta0 also try the width and the sign of the printed numbers.
    Read("[PARAMETERS]\ni_sig = 2.5\nthreshold = 0.05\nd_max_a = 3.25\n\n"
         "[ARRAYS DIMENSIONS]\nhkl_reflections = 150000\n\n"
         "[CREATE INS]\nget_sample_id = 1\ntemperature = 150K\nu_threshold = 0.1\n\n"
         "[COMMAND LINE ARGUMENTS]\ncreate_ace = 1\ncreate_pat_prf_out = 1\n\n"
         "[OPTIONS]\nlock_wave_value = 0.015\ncif_format80 = n\nCIF_torsion_limit = -179.5\n"
         "include_res_file = 1\nexpert_mode = 1\nnexalo.out = 1\ndebug_level_2 = 1\nhkl_format = 3I4,2F8.2\n"
         "pdp_cu = 0\npdp_beam = neutrons\npdp_wave = 0.7093\ncartesian_frame%type = C\n\n"
         "[PATTERN SIMULATION]\nx_profile_u = 0.01\nx_pattern_xmax = 100\nx_pattern_scale = 123456\n"
         "n_profile_eta0 = -0.05\n");
    EXPECT_EQ(Debug_Lines(), Expected("settings_dump_expert.txt"));
}

// Switched on by the [OPTIONS] key alone, the trace dumps only [OPTIONS] and the pattern
// simulation: the four earlier sections were read while it was off.
TEST_F(SettingsParameterDumps, TraceSwitchedOnByTheOptionsKey) {
    Open_Debug_File();
    // Debug_mode is left off here, unlike in the two tests above, so the trace starts only when
    // this line is read.
    Read("[OPTIONS]\ndebug = 1\n");
    std::vector<std::string> expected = Expected("settings_dump_start_up.txt");
    // This is the first line of the [OPTIONS] dump. Searching by its text saves a fixed line
    // number, but the leading blank and the name must match the reference file.
    const auto first = std::find_if(expected.begin(), expected.end(),
                                    [](const std::string& line) { return line.starts_with(" LOCK_wave_value "); });
    // Without this guard a missing line would make the erase below empty the whole list, and the
    // failure would point at the dump instead of the reference file.
    ASSERT_NE(first, expected.end());
    // The end of the range is not erased, so the line found becomes the first expected one.
    expected.erase(expected.begin(), first);
    EXPECT_EQ(Debug_Lines(), expected);
}

}  // namespace
