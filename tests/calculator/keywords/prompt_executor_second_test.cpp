// The second half of the prompt executor's table: which action each form runs under which
// condition, the actions not yet in the build, RESET, the shell command started without a
// command interpreter, the folder listing and the structure files opened for their readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

// The actions the table called, in order, each as its name and its arguments.
std::vector<std::string> Calls;

// The text starts with a blank so that a recorder can append it straight to its call. The unit is
// asked at the moment a recorder runs, so the entry tells whether the file was open during the
// reading, which a check made after Run could no longer see.
std::string Unit_State(int unit) { return runtime::Is_Connected(unit) ? " [unit open]" : " [unit closed]"; }

// Every action of the second table, installed as a recorder.
void Install_Recorders() {
// Stringizing NAME makes each recorded text equal the member's own name, so the expected lists
// below can spell the actions literally. The lambda captures nothing because Calls has namespace
// scope.
#define RECORD(NAME) Shared_State().ACTIONS.NAME = [] { Calls.push_back(#NAME); }
// Records the name, one blank and the argument. An empty argument therefore leaves a trailing
// blank, which is why RINT is expected as "CALCUL_GLOBAL_RINT " while MERGE gives
// "CALCUL_GLOBAL_RINT merge". The view is copied into a string, so the record does not depend on
// the caller's text staying alive.
#define RECORD_TEXT(NAME) Shared_State().ACTIONS.NAME = [](std::string_view a) { Calls.push_back(#NAME " " + std::string(a)); }
    RECORD_TEXT(X_SPACE_CALCULATION);
    RECORD(CALCUL_DHKL);
    RECORD(CALCUL_SFAC_HKL);
    RECORD_TEXT(READ_AND_SORT_HKL);
    RECORD(SEARCH_EXTI);
    RECORD(SEARCH_SPGR);
    RECORD(SEARCH_HKL);
    RECORD(SEARCH_HKL_EQUIV);
    RECORD(SEARCH_HKL_LIST);
    RECORD(LIST_EXTI_RULE);
    RECORD_TEXT(SEARCH_HKL_F2);
    RECORD_TEXT(CALCUL_GLOBAL_RINT);
    RECORD(GET_FRIEDEL_PAIRS_NUMBER);
    RECORD(GET_NUMREF_SPG);
    RECORD(TWIN_OBVERSE_REVERSE);
    RECORD(TRANSF_TRICLINIC);
    RECORD(TRANSF_MONOCLINIC);
    RECORD(TWIN_HEXA);
    RECORD(TWIN_PSEUDO_HEXA);
    RECORD(PERMUTATION_ABC);
    RECORD(TRANSF_RHOMB_TO_HEX);
    RECORD(TRANSF_HEX_TO_RHOMB);
    RECORD(WRITE_ATOMIC_FEATURES);
    RECORD(WRITE_SHANNON_LINES);
    RECORD(WRITE_MAG_LINES);
    RECORD_TEXT(WRITE_DATA);
    RECORD_TEXT(VOLUME_CALCULATION);
    RECORD(READ_NREPORT_HTML);
    RECORD(READ_INS_SHELX_LINES);
    RECORD(ATOMIC_IDENTIFICATION);
    RECORD(GET_CONTENT);
    RECORD(MOLECULAR_WEIGHT);
    RECORD(DENSITY_CALCULATION);
    RECORD(SPACE_GROUP_INFO);
    RECORD(DECODE_SYM_OP);
    RECORD(CREATE_SIR_FILE);
#undef RECORD
#undef RECORD_TEXT
    // The readers also say whether their file is open on its unit while they read.
    Shared_State().ACTIONS.READ_CEL_INPUT_FILE = [](std::string_view name) {
        // The unit numbers in these recorders are fixed by hand and must be the ones the table
        // opens. If a row moves to another unit, change it here and in the unit column of the
        // structure file cases too.
        Calls.push_back("READ_CEL_INPUT_FILE " + std::string(name) + Unit_State(54));
    };
    Shared_State().ACTIONS.READ_CIF_INPUT_FILE = [](std::string_view name, std::string_view mode) {
        Calls.push_back("READ_CIF_INPUT_FILE " + std::string(name) + " " + std::string(mode) + Unit_State(55));
    };
    Shared_State().ACTIONS.READ_CIF_INPUT_FILE_TR = [](int unit, std::string_view name) {
        // This action is handed the unit as an argument, so the number itself is recorded and
        // compared, 55 for a CIF, in place of the open or closed mark.
        Calls.push_back("READ_CIF_INPUT_FILE_TR " + std::to_string(unit) + " " + std::string(name));
    };
    Shared_State().ACTIONS.READ_FACES_FILE = [](std::string_view name) {
        Calls.push_back("READ_FACES_FILE " + std::string(name) + Unit_State(57));
    };
    Shared_State().ACTIONS.READ_INS_INPUT_FILE = [](std::string_view name, std::string_view mode) {
        // The .ins reader uses the same unit 57 as the faces reader above, so each of the two rows
        // has to close it before the other can run.
        Calls.push_back("READ_INS_INPUT_FILE " + std::string(name) + " " + std::string(mode) + Unit_State(57));
    };
    Shared_State().ACTIONS.READ_RCF_INPUT_FILE = [] { Calls.push_back("READ_RCF_INPUT_FILE" + Unit_State(58)); };
    Shared_State().ACTIONS.READ_TIDY_OUT_INPUT_FILE = [](std::string_view name) {
        Calls.push_back("READ_TIDY_OUT_INPUT_FILE " + std::string(name) + Unit_State(65));
    };
    Shared_State().ACTIONS.CREATE_CIF_PYMOL_FILE = [](std::string_view name, std::string_view kind) {
        Calls.push_back("CREATE_CIF_PYMOL_FILE " + std::string(name) + " " + std::string(kind));
    };
}

// Lines written on the screen while run runs, without trailing blanks.
std::vector<std::string> Screen_Lines(const std::function<void()>& run) {
    // Google Test allows one stdout capture at a time, so run must not call Screen_Lines itself.
    // Expectations inside run are fine, since their failures are recorded by the framework
    // whatever happens to the captured text.
    testing::internal::CaptureStdout();
    run();
    std::vector<std::string> lines;
    std::istringstream in(testing::internal::GetCapturedStdout());
    // getline drops the newline that ends the last line, so a text of blank line, message, blank
    // line comes back as exactly three entries, {"", message, ""}, and no output at all comes back
    // as an empty vector.
    for (std::string line; std::getline(in, line);) lines.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
    return lines;
}

// The stand-in program: writes each argument it gets, bracketed, one a line, into arguments.txt.
std::string Write_Arguments() {
    // Climbs two levels from the test data folder and down into the shell tests: t/c/data gives
    // t/shell/data/write_arguments. The macro must not end with a slash, because parent_path would
    // then spend one of the two steps on removing it.
    return (fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "shell" / "data" / "write_arguments").string();
}

// Gives each test the start-up state. The tables, flags and actions live in one shared state that
// outlives a test, so whatever a test changes has to be rebuilt in SetUp or released in TearDown.
class PromptExecutorSecond : public testing::Test {
  protected:
    void SetUp() override {
        // Both variables are removed before the initialisation, so that nothing read from the
        // environment afterwards can vary with the machine the tests run on.
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Register_All_Keyword_Groups();
        Shared_State().KEYWORD_LINE = {};
        // With the actions emptied, a row that reaches its action finds none. Tests that want to
        // see calls must install the recorders themselves, and the test of actions not in the
        // build relies on this empty state.
        Shared_State().ACTIONS = {};
        Calls.clear();
    }
    // Runs after a failed assertion as well, so recorders and arrays left by a test that stopped
    // halfway do not reach the next one. The arrays matter for the READ_HKL and RESET tests, which
    // leave or make allocations.
    void TearDown() override {
        Shared_State().ACTIONS = {};
        DEALLOCATE_HKL_ARRAYS();
        DEALLOCATE_CGF_DATA_ARRAYS();
    }
    // Runs one keyword through the second table; true when a row of it matched.
    bool Run(const std::string& keyword) { return Run_Keyword_Second_Table(keyword); }
    // Being a member, the folder exists before SetUp starts and is destroyed only after TearDown
    // has finished.
    Calculator_Test::Scratch_Folder folder_;
};

// Every form of every row, with its condition held and not held.
TEST_F(PromptExecutorSecond, each_form_runs_its_action_when_its_condition_holds) {
    // The condition lambdas below write through this reference when they are called, not when the
    // table is built, so they act on the flags as the latest VERNADIN_INIT left them.
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    struct Row {
        // The spellings are separated by blanks and split with a stream, so a form that itself
        // contains a blank cannot be listed here.
        std::string forms;
        std::function<void()> condition;  // makes the row's condition true (empty: there is none)
        // The whole list of calls expected once the condition holds, compared in order, so an
        // extra or repeated call fails as much as a missing one.
        std::vector<std::string> calls;
    };
    // The values are chosen to meet each condition in more than one way. Counts of 1 and 2 both
    // hold, and HKL_RULE_NUMOR is set to -3 to show that a negative rule number counts as one
    // given.
    const std::vector<Row> rows = {
        {"STL STL_HKL SINTHETA/WAVE SINTHETA/LAMBDA", [&] { F.NB_STL_VALUE = 2; }, {"X_SPACE_CALCULATION STL"}},
        {"D_HKL DHKL", [&] { F.NB_DHKL_VALUE = 1; }, {"X_SPACE_CALCULATION DHKL"}},
        {"D_STAR D_STAR_HKL DSTAR DSTARHKL DSTAR_HKL", [&] { F.NB_DSTAR_VALUE = 1; }, {"X_SPACE_CALCULATION DSTAR"}},
        {"Q_HKL QHKL", [&] { F.NB_QHKL_VALUE = 1; }, {"X_SPACE_CALCULATION QHKL"}},
        {"THETA TH TH_HKL THETAHKL THETA_HKL", [&] { F.NB_THETA_VALUE = 1; }, {"X_SPACE_CALCULATION THETA"}},
        {"2THETA 2TH 2TH_HKL 2THETA_HKL TWO_THETA TWO_THETA_HKL",
         [&] { F.NB_TWO_THETA_VALUE = 1; },
         {"X_SPACE_CALCULATION 2THETA"}},
        {"HKL", [&] { F.NB_HKL = 1, F.KEYWORD_CELL = true; }, {"CALCUL_DHKL"}},
        {"SF_HKL SFAC_HKL", [&] { F.NB_HKL_SF = 1, F.KEYWORD_CELL = true, F.KEYWORD_SG = true; }, {"CALCUL_SFAC_HKL"}},
        {"SEARCH_EXTI FIND_EXTI", {}, {"SEARCH_EXTI"}},
        {"SEARCH_SPGR SEARCH_SPACE_GROUP SEARCH_GROUP CHECK_SPGR CHECK_SPACE_GROUP EXTINCTO S_G &S_G GSG &GSG SSG "
         "&SSG",
         [&] { F.KEYWORD_SEARCH_SPGR = true; },
         {"SEARCH_SPGR"}},
        {"FIND_HKL SEARCH_HKL", {}, {"SEARCH_HKL"}},
        {"EQUIV EQUIV_HKL", {}, {"SEARCH_HKL_EQUIV"}},
        {"FIND_HKL_LIST FIND_HKL_LST EXTRACT_HKL_LIST EXTRACT_HKL_LST",
         [&] { F.HKL_RULE_NUMOR = -3; },
         {"SEARCH_HKL_LIST"}},
        {"LIST_EXTI LIST_EXTI_RULE LST_EXTI LST_EXTI_RULE", {}, {"LIST_EXTI_RULE"}},
        {"HKL_POS POS_HKL HKL_POSITIVE POSITIVE_HKL", [&] { F.KEYWORD_HKL_POS = true; }, {"SEARCH_HKL_F2 POS"}},
        {"HKL_NEG NEG_HKL HKL_NEGATIVE NEGATIVE_HKL", [&] { F.KEYWORD_HKL_NEG = true; }, {"SEARCH_HKL_F2 NEG"}},
        {"ABSENT_HKL HKL_ABSENT", [&] { F.KEYWORD_ABSENT_HKL = true; }, {"SEARCH_HKL_F2 ABSENT"}},
        {"RINT R_INT", {}, {"CALCUL_GLOBAL_RINT "}},
        {"MERGE", {}, {"CALCUL_GLOBAL_RINT merge"}},
        {"FRIEDEL FRIEDEL_PAIRS", {}, {"GET_FRIEDEL_PAIRS_NUMBER"}},
        {"SHELL SD7 &SD7 ST25 &ST25", [&] { F.NB_SHELL = 1; }, {"READ_AND_SORT_HKL shell"}},
        {"SORT", [&] { F.NB_SORT = 2; }, {"READ_AND_SORT_HKL sort"}},
        {"OBV_REV OBVERSE_REVERSE TWIN_OBVERSE_REVERSE TWIN_OBV_REV TWINNING_OBVERSE_REVERSE TWINNING_OBV_REV",
         {},
         {"TWIN_OBVERSE_REVERSE"}},
        {"TRICLINIC TRICL", {}, {"TRANSF_TRICLINIC"}},
        {"MONOCLINIC MONOC MONOCL", {}, {"TRANSF_MONOCLINIC"}},
        {"HEXA_TWIN HEXA_TWINNING HEXAGONAL_TWIN HEXAGONAL_TWINNING TWIN_HEXA TWIN_HEXAGONAL TWINNING_HEXA "
         "TWINNING_HEXAGONAL",
         {},
         {"TWIN_HEXA"}},
        {"TWIN_PSEUDO_HEXA", {}, {"TWIN_PSEUDO_HEXA"}},
        {"PERMUT PERMUTATION PERMUT_ABC PERMUTATION_ABC", {}, {"PERMUTATION_ABC"}},
        {"RHOMB_HEX RHOMB_HEXA RHOMB_TO_HEX RHOMB_TO_HEXA", {}, {"TRANSF_RHOMB_TO_HEX"}},
        {"HEX_RHOMB HEXA_RHOMB HEX_TO_RHOMB HEXA_TO_RHOMB", {}, {"TRANSF_HEX_TO_RHOMB"}},
        {"MENDEL", [&] { F.NB_MENDEL_ATOM_LABEL = 1; }, {"WRITE_ATOMIC_FEATURES"}},
        {"SHAN SHANNON", {}, {"WRITE_SHANNON_LINES"}},
        {"MAG MAGNETIC MAGNETISM", {}, {"WRITE_MAG_LINES"}},
        {"DATA_NEUTRONS NEUTRONS_DATA DATA_NEUTRON NEUTRON_DATA", {}, {"WRITE_DATA neutrons"}},
        {"DATA_XRAYS XRAYS_DATA DATA_XRAY XRAY_DATA", {}, {"WRITE_DATA xrays"}},
        {"DATA_DENSITY DENSITY_DATA DATA_ATOMIC_DENSITY ATOMIC_DENSITY", {}, {"WRITE_DATA density"}},
        {"DATA_WEIGHT WEIGHT_DATA DATA_ATOMIC_WEIGHT ATOMIC_WEIGHT", {}, {"WRITE_DATA weight"}},
        {"DATA_RADIUS RADIUS_DATA DATA_ATOMIC_RADIUS ATOMIC_RADIUS", {}, {"WRITE_DATA radius"}},
        {"READ_NREPORT READ_NREPORT_HTML READ_HTMLREPORT",
         [&] { F.KEYWORD_READ_NREPORT = true; },
         {"READ_NREPORT_HTML"}},
        {"SIR SIR97", [&] { F.KEYWORD_SIR = true; }, {"CREATE_SIR_FILE"}},
    };
    // Installed once for all rows: VERNADIN_INIT runs again before every form and leaves the
    // actions in place, or no call would be recorded after the first initialisation.
    Install_Recorders();
    for (const Row& row : rows) {
        std::istringstream forms(row.forms);
        for (std::string form; forms >> form;) {
            // The round without the condition comes first, then the round with it. The STL row has
            // four forms and a condition, so it is run eight times; RINT has two forms and no
            // condition, so it is run twice.
            for (bool held : {false, true}) {
                // A row without a condition has nothing to switch on, and a second round would
                // only repeat the first.
                if (held && !row.condition) continue;
                // Clears the condition set in the second round of the previous form. Without it
                // the next form would start with the condition already true and its first round
                // would call the action.
                VERNADIN_INIT();
                Calls.clear();
                if (held) row.condition();
                // The result is expected to be true in both rounds: it says that the word belongs
                // to a row, not that the action ran. A caller cannot use it to learn whether the
                // condition held.
                const std::vector<std::string> screen = Screen_Lines([&] { EXPECT_TRUE(Run(form)) << form; });
                const std::vector<std::string> expected =
                    held || !row.condition ? row.calls : std::vector<std::string>{};
                EXPECT_EQ(Calls, expected) << form << (held ? " (condition held)" : "");
                // An unmet condition is passed over in silence, with no message to the user from
                // this table.
                EXPECT_TRUE(screen.empty()) << form;
            }
        }
    }
}

// Takes conditions made of several parts and leaves out one part at a time, which the two rounds
// of the table test cannot show because they switch all the parts together.
TEST_F(PromptExecutorSecond, conditions_are_tested_in_full) {
    Install_Recorders();
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    struct Case {
        std::string keyword;
        std::function<void()> state;
    };
    // Each state lacks one of the things its row needs: nothing runs.
    const std::vector<Case> cases = {
        {"HKL", [&] { F.NB_HKL = 1; }},
        {"HKL", [&] { F.KEYWORD_CELL = true; }},
        {"SF_HKL", [&] { F.NB_HKL_SF = 1, F.KEYWORD_CELL = true; }},
        {"SF_HKL", [&] { F.NB_HKL_SF = 1, F.KEYWORD_SG = true; }},
        {"SFAC_HKL", [&] { F.KEYWORD_CELL = true, F.KEYWORD_SG = true; }},
        {"SORT", [&] { F.NB_SHELL = 1; }},  // SORT with no stored request does nothing
        {"SHELL", [&] { F.NB_SORT = 1; }},
        {"FIND_HKL_LIST", [&] { F.KEYWORD_FIND_HKL_LIST = true; }},
        {"WRITE_SG", [&] { Shared_State().SYMMETRY_DATA.SPG_symbol = "P 21/c"; }},  // no space group given: nothing
    };
    for (const Case& c : cases) {
        // The states must not add up. The first HKL case sets only the count and the second only
        // the cell; without a fresh start between them both would be present and CALCUL_DHKL would
        // run.
        VERNADIN_INIT();
        Calls.clear();
        c.state();
        const std::vector<std::string> screen = Screen_Lines([&] { EXPECT_TRUE(Run(c.keyword)); });
        EXPECT_TRUE(Calls.empty()) << c.keyword;
        EXPECT_TRUE(screen.empty()) << c.keyword;
    }
}

// A false result tells the caller that no row here knows the word. The list also shows that the
// match is exact: "STL_" does not match by its beginning, "file" differs from FILE in case, and
// "FILE X" is not cut at the blank.
TEST_F(PromptExecutorSecond, keywords_of_no_row_here_are_left_to_the_other_half) {
    for (const std::string keyword : {"CELL", "TITL", "WAVE", "ATOM", "SPGR", "STL_", "file", "", "END", "FILE X"})
        EXPECT_FALSE(Run(keyword)) << keyword;
    EXPECT_TRUE(Run("SEARCH_EXTI   "));  // trailing blanks are not part of the word
}

// No recorder is installed, so the actions are empty. The flags set here satisfy the conditions of
// TH and WC; were they unmet, those rows would print nothing and the notice would not be reached.
TEST_F(PromptExecutorSecond, actions_not_in_the_build_say_so) {
    Shared_State().KEYWORD_FLAGS.NB_THETA_VALUE = 1;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE_ANY = true;
    struct Case {
        std::string keyword, line;
    };
    const std::vector<Case> cases = {
        {"TH", "  >> X_SPACE_CALCULATION: not available in this build."},
        {"MERGE", "  >> CALCUL_GLOBAL_RINT: not available in this build."},
        {"OBV_REV", "  >> TWIN_OBVERSE_REVERSE: not available in this build."},
        {"DATA_NEUTRON", "  >> WRITE_DATA: not available in this build."},
        {"WC", "  >> VOLUME_CALCULATION: not available in this build."},
    };
    // The notice carries the action's name alone, without its argument or the word typed: MERGE
    // reports CALCUL_GLOBAL_RINT and leaves out "merge".
    for (const Case& c : cases)
        EXPECT_EQ(Screen_Lines([&] { Run(c.keyword); }), (std::vector<std::string>{"", c.line, ""}));
}

// The rare earth flag is what selects the variant, and the plot flag only refines it: plot alone
// gives "neutrons", both give "neutrons_RE_ALL", rare earth alone gives "neutrons_RE". Calls is
// not cleared between the runs, so one comparison checks all three in order.
TEST_F(PromptExecutorSecond, rare_earth_neutron_data_and_its_plot_of_all_energies) {
    Install_Recorders();
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT_ALL = true;  // alone it changes nothing
    Run("DATA_NEUTRONS");
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_RE_ANY = true;
    Run("DATA_NEUTRONS");
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT_ALL = false;
    Run("NEUTRON_DATA");
    EXPECT_EQ(Calls, (std::vector<std::string>{"WRITE_DATA neutrons", "WRITE_DATA neutrons_RE_ALL",
                                               "WRITE_DATA neutrons_RE"}));
}

TEST_F(PromptExecutorSecond, state_reports) {
    Install_Recorders();
    // Without a cell WRITE_CELL says so; the other reports without their data print nothing.
    EXPECT_EQ(Screen_Lines([&] { Run("WRITE_CELL"); }),
              (std::vector<std::string>{"", "    Cell parameters has to be known for WRITE_CELL keyword", ""}));
    // VER and X_WAVE are silent here because their flags are down; the same rows print further on
    // once those flags are raised.
    for (const std::string keyword : {"WRITE_SG", "WRITE_QVEC", "WRITE_WAVE", "WRITE_Z", "VER", "X_WAVE", "WEB"})
        EXPECT_TRUE(Screen_Lines([&] { Run(keyword); }).empty()) << keyword;
    // With the CART option the full cell description replaces the volume calculation.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.WRITE_CELL_CART = true;
    // The description is written by the row itself and not through an action, so the proof is text
    // on the screen together with an empty list of calls.
    EXPECT_FALSE(Screen_Lines([&] { Run("OUTPUT_CELL"); }).empty());
    EXPECT_TRUE(Calls.empty());
    Shared_State().KEYWORD_FLAGS.WRITE_CELL_CART = false;
    for (const std::string form : {"WRITE_CELL", "OUTPUT_CELL", "WC", "&WC"}) Run(form);
    // The parentheses build four equal entries, one for each form run above. The list was still
    // empty before that loop, so a form that called nothing or called twice changes the count.
    EXPECT_EQ(Calls, std::vector<std::string>(4, "VOLUME_CALCULATION out"));
    // The reports that need nothing print whatever is known.
    for (const std::string keyword : {"WRITE_BEAM", "WRITE_INCIDENT_BEAM", "WRITE_DEVICE", "OUTPUT_DEVICE"})
        EXPECT_FALSE(Screen_Lines([&] { Run(keyword); }).empty()) << keyword;
    Shared_State().KEYWORD_FLAGS.KEYWORD_VER = true;
    EXPECT_FALSE(Screen_Lines([&] { Run("VERSION"); }).empty());
    Shared_State().KEYWORD_FLAGS.KEYWORD_X_WAVE = true;
    EXPECT_FALSE(Screen_Lines([&] { Run("XRAYS_WAVELENGTH"); }).empty());
}

TEST_F(PromptExecutorSecond, references_are_written_whether_or_not_cif_output_is_on) {
    // The text of one spelling serves as the reference for the others, so the test holds whatever
    // the wording is, provided that the runs do not alter what is printed.
    const std::vector<std::string> apex = Screen_Lines([&] { Run("REF_APEX"); });
    EXPECT_FALSE(apex.empty());
    for (const std::string form : {"REF_APEXII", "WRITE_APEX", "WRITE_APEXII", "APEX", "APEXII"})
        EXPECT_EQ(Screen_Lines([&] { Run(form); }), apex) << form;
    // Each of these forms must print something that differs from the APEX text. They are not
    // compared with one another, so two forms that share a text pass.
    for (const std::string form : {"REF_KCCD", "KCCD", "REF_D8_VENTURE_CU", "REF_D8_VENTURE_MO", "REF_EVAL", "EVALCCD",
                                   "REF_DENZO", "DENZO", "REF_SADABS", "REF_SAD", "SADABS", "REF_ABS_CRYSALIS",
                                   "REF_X2S", "REF_SMART_X2S", "REF_SUPERNOVA", "REF_XCALIBUR"}) {
        const std::vector<std::string> lines = Screen_Lines([&] { Run(form); });
        EXPECT_FALSE(lines.empty()) << form;
        EXPECT_NE(lines, apex) << form;
    }
}

TEST_F(PromptExecutorSecond, reflection_file_loaded_sorted_and_counted) {
    Install_Recorders();
    // No file named: only the counts of the group already given.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    // KEYWORD_FILE is still down, so nothing is loaded or sorted. The raised group flag alone
    // leads to the count, and the arrays stay unallocated.
    Run("FILE");
    EXPECT_EQ(Calls, std::vector<std::string>{"GET_NUMREF_SPG"});
    EXPECT_FALSE(Shared_State().HKL_ARRAYS.allocated);

    for (const std::string form : {"FIC", "&FIC", "FSD", "&FSD", "SCN", "&SCN", "FIT", "&FIT", "READ_HKL"}) {
        Calls.clear();
        // Also lowers the group flag raised for the first part. That is why GET_NUMREF_SPG is
        // absent from the calls expected in this loop, where only the sorting follows the loading.
        VERNADIN_INIT();
        // Arrays and rules are emptied before each form, so finding them filled afterwards proves
        // that this form did it and not the one before.
        DEALLOCATE_HKL_ARRAYS();
        Shared_State().HKL_RULE = {};
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        EXPECT_TRUE(Screen_Lines([&] { Run(form); }).empty()) << form;
        EXPECT_EQ(Calls, std::vector<std::string>{"READ_AND_SORT_HKL sort"}) << form;
        EXPECT_TRUE(Shared_State().HKL_ARRAYS.allocated);
        EXPECT_FALSE(Shared_State().HKL_RULE[0].empty());
    }
}

TEST_F(PromptExecutorSecond, reset_restores_the_start_up_state_keeps_the_mode_and_reads_the_settings_again) {
    // The value 5.5 is what tells a settings file read again from a plain return to the defaults,
    // so it has to stay different from the 9.0 assigned below.
    Write_File("vernadin.ini", "[PARAMETERS]\ni_sig = 5.5\n");
    for (bool keyboard : {true, false}) {
        // The start-up state with the settings file read, in the mode of the run.
        VERNADIN_INIT();
        (void)Screen_Lines(READ_VERNADIN_INI);
        Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
        F.KEYBOARD_MODE = keyboard;
        // A copy, while F is a reference to the live flags. It must be taken before the flags are
        // disturbed, and it then receives the one value that is set later and still has to survive
        // the reset.
        Keyword_Flags expected = F;
        expected.SYST_COMMAND = "ls -l";
        // From here to the allocations the state is spoiled in several places: flags, a count, a
        // file name, atoms, settings, a matrix and both sets of arrays. A reset that misses one of
        // the places checked below fails.
        F.KEYWORD_CELL = F.KEYWORD_FILE = F.KEYWORD_SG = true;
        F.NB_SORT = 3;
        F.CIF_FILE_NAME = "x.cif";
        F.SYST_COMMAND = "ls -l";  // kept: it runs again only when a SYST line gives it
        Shared_State().ATOM_LIST_DATA.atom_count = 4;
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 9.0f;
        Shared_State().SETTINGS_DATA.Expert_mode = true;
        Shared_State().TRANSF_MAT[0][0][0] = 7.0f;
        ALLOCATE_HKL_ARRAYS();
        ALLOCATE_CGF_DATA_ARRAYS(10);

        // Without its flag (the reading refused it) RESET changes nothing.
        Run("RESET");
        // The count and the arrays are looked at as samples of the spoiled state, which must still
        // be there for the real reset to undo.
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 4);
        EXPECT_TRUE(Shared_State().HKL_ARRAYS.allocated);

        const std::string forms[] = {"RESET", "RAZ", "INITIALIZE", "INIT"};
        F.KEYWORD_RESET = true;
        // The index picks a different spelling for each mode: RAZ, at 1, in keyboard mode and
        // INIT, at 3, in the other.
        Run(forms[keyboard ? 1 : 3]);
        // Compares all the flags at once. KEYWORD_RESET was raised after the copy was taken, so
        // equality also requires the reset to lower its own flag; left up, it would let a later
        // RESET line pass without having been accepted.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_RESET);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE, keyboard);
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
        EXPECT_FALSE(Shared_State().HKL_ARRAYS.allocated);
        EXPECT_FALSE(Shared_State().CGF_DATA.allocated);
        // The 7 put in the first element has to give way to 1, which shows that the table of
        // matrices is built again and not merely left alone.
        EXPECT_FLOAT_EQ(Shared_State().TRANSF_MAT[0][0][0], 1.0f);
        EXPECT_FALSE(Shared_State().SETTINGS_DATA.Expert_mode);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 5.5f);  // from the settings file, read again
    }
}

TEST_F(PromptExecutorSecond, shell_command_runs_as_typed_without_a_command_interpreter) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.KEYWORD_SYST = true;
    // The row needs both the flag and a number of arguments above zero. The later steps take away
    // one of them at a time.
    Shared_State().KEYWORD_LINE.NB_ARG = 4;
    // The quotes group words and are dropped, so the path may hold blanks and "My File.txt"
    // arrives as one argument. The apostrophe in it's is an ordinary character, the characters ; $
    // { } | stay as typed, and the blanks at the end produce no empty argument. Three arguments
    // reach the program.
    F.SYST_COMMAND = "\"" + Write_Arguments() + "\" \"My File.txt\" it's a;touch${IFS}hacked|x  ";
    for (const std::string form : {"SYST", "CMD", "COMMAND", "DOS", "DOS_COMMAND"}) {
        // Removed before each form, so the lines read below can only come from the run of this
        // form. Reading them at once also requires the row to wait until the program has finished.
        fs::remove("arguments.txt");
        EXPECT_TRUE(Screen_Lines([&] { Run(form); }).empty()) << form;
        EXPECT_EQ(Read_Lines("arguments.txt"),
                  (std::vector<std::string>{"[My File.txt]", "[it's]", "[a;touch${IFS}hacked|x]"}))
            << form;
    }
    // A command interpreter would have taken the semicolon as the start of a second command and
    // created this file. Its absence confirms that the text was passed on as plain characters.
    EXPECT_FALSE(fs::exists("hacked"));

    // A SYST line refused by its reading (no command) does not start the stored command again.
    fs::remove("arguments.txt");
    Shared_State().KEYWORD_LINE.NB_ARG = 0;
    EXPECT_TRUE(Screen_Lines([&] { Run("SYST"); }).empty());
    EXPECT_FALSE(fs::exists("arguments.txt"));
    // Nor does a stored command without its flag.
    Shared_State().KEYWORD_LINE.NB_ARG = 1;
    // Now the argument count is valid and only the flag is missing, the reverse of the step
    // before.
    F.KEYWORD_SYST = false;
    Run("SYST");
    EXPECT_FALSE(fs::exists("arguments.txt"));
}

TEST_F(PromptExecutorSecond, shell_command_that_cannot_start_is_reported_and_its_exit_status_is_not) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SYST = true;
    Shared_State().KEYWORD_LINE.NB_ARG = 1;
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND = "no_such_program_of_vernadin -x";
    const std::vector<std::string> lines = Screen_Lines([&] { Run("SYST"); });
    // Must be an ASSERT, since the lines are indexed next and a shorter result would be read past
    // its end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    // Only the beginning and the end of the message are fixed. What stands between them is left
    // open, and the program is named without its argument -x.
    EXPECT_EQ(lines[1].rfind("    !! no_such_program_of_vernadin cannot be started", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " !!");
    EXPECT_EQ(lines[2], "");

    // The standard command false starts normally, prints nothing and ends with a failure status.
    // The empty screen shows that a failed start is reported while a failed result is not. A
    // command of blanks alone holds no program name and is passed over silently.
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND = "false";
    EXPECT_TRUE(Screen_Lines([&] { Run("SYST"); }).empty());
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND = "   ";
    EXPECT_TRUE(Screen_Lines([&] { Run("SYST"); }).empty());
}

TEST_F(PromptExecutorSecond, dir_lists_the_folder_or_the_files_that_match) {
    for (const char* name : {"b.CIF", "a.cif", "c.hkl", "my data/x1.hkl", "my data/x2.hkl", "my data/y.hkl"}) {
        // A plain name such as b.CIF has an empty parent path, which create_directories cannot
        // take, so the current folder is used for it. Creating a folder that already exists is not
        // an error, so the three names in "my data" can share one.
        fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
        Write_File(name, "");
    }
    struct Case {
        std::string typed;
        std::vector<std::string> lines;
    };
    // A pattern without an exact match is tried again with case ignored: *.cif stops at a.cif,
    // while *.Cif finds nothing exact and lists both files. The whole text typed is one pattern,
    // so "my data/x?.hkl" needs no quotes. Names come out sorted, folders with a slash, and a
    // missing folder has its own message, distinct from that of no match.
    const std::vector<Case> cases = {
        {"", {"", "    a.cif", "    b.CIF", "    c.hkl", "    my data/", ""}},
        {"*.cif", {"", "    a.cif", ""}},  // the exact case first
        {"*.CIF", {"", "    b.CIF", ""}},
        {"*.Cif", {"", "    a.cif", "    b.CIF", ""}},  // then case ignored
        {"\"my data\"", {"", "    x1.hkl", "    x2.hkl", "    y.hkl", ""}},
        {"my data/x?.hkl", {"", "    x1.hkl", "    x2.hkl", ""}},
        {"*.p4p", {"", "   >>> No file matches *.p4p !", ""}},
        {"nowhere/*.hkl", {"", "   >>> nowhere/ cannot be listed !", ""}},
    };
    for (const Case& c : cases) {
        // Run passes the keyword alone, so the pattern has to be placed where the DIR row looks
        // for the rest of the line, in the form it was typed.
        Shared_State().KEYWORD_LINE.ARG_LINE_TYPED = c.typed;
        EXPECT_EQ(Screen_Lines([&] { Run("DIR"); }), c.lines) << c.typed;
    }
    // The listing must not leave a work file of this name behind, where a later DIR would show it.
    EXPECT_FALSE(fs::exists("temp_file"));
}

TEST_F(PromptExecutorSecond, pause_waits_for_one_line_and_not_at_the_end_of_input) {
    // The empty first line plays the part of the Enter key. The second one is there to be left
    // over: reading "next" afterwards proves that PAUSE took one line and no more.
    std::istringstream input("\nnext\n");
    // rdbuf returns the buffer that was in place, which has to be kept so that the real input can
    // be put back.
    std::streambuf* keyboard = std::cin.rdbuf(input.rdbuf());
    const std::vector<std::string> lines = Screen_Lines([&] { Run("PAUSE"); });
    std::string rest;
    std::getline(std::cin, rest);
    EXPECT_EQ(rest, "next");
    std::cin.clear();
    std::istringstream closed("");
    std::cin.rdbuf(closed.rdbuf());
    Run("PAUSE");  // returns at once
    // The real buffer must return before input and closed go out of scope, or std::cin would go on
    // pointing at a destroyed buffer in the tests that follow.
    std::cin.rdbuf(keyboard);
    std::cin.clear();
    EXPECT_EQ(lines, (std::vector<std::string>{"", "   > Press <Enter> to continue ..."}));
}

TEST_F(PromptExecutorSecond, structure_files_are_opened_for_their_readers_and_closed_again) {
    for (const char* name : {"x.cel", "x.cif", "x.faces", "x.ins", "x.rcf", "x_tidy.out"}) Write_File(name, "data\n");
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.CEL_FILE_NAME = "x.cel", F.CIF_FILE_NAME = "x.cif", F.FACES_FILE_NAME = "x.faces";
    F.INS_FILE_NAME = "x.ins", F.RCF_FILE_NAME = "x.rcf", F.TIDY_OUT_FILE_NAME = "x_tidy.out";
    struct Case {
        std::string forms;
        // Points at the flag of this row inside the shared state, so that the loop can raise and
        // lower it without knowing which one it is.
        bool* flag;
        std::vector<std::string> calls;
        int unit;
    };
    const std::vector<Case> cases = {
        {"READ_CEL READ_CEL_FILE READ_POWDERCELL", &F.KEYWORD_READ_CEL, {"READ_CEL_INPUT_FILE x.cel [unit open]"}, 54},
        {"READ_FACES FACES", &F.KEYWORD_READ_FACES, {"READ_FACES_FILE x.faces [unit open]"}, 57},
        {"READ_INS READ_INS_FILE INS_FILE",
         &F.KEYWORD_READ_INS,
         {"READ_INS_INPUT_FILE x.ins ALL [unit open]", "READ_INS_SHELX_LINES"},
         57},
        {"READ_RCF READ_RCF_FILE RCF_FILE", &F.KEYWORD_READ_RCF, {"READ_RCF_INPUT_FILE [unit open]"}, 58},
        {"READ_TIDY_OUT", &F.KEYWORD_READ_TIDY_OUT, {"READ_TIDY_OUT_INPUT_FILE x_tidy.out [unit open]"}, 65},
    };
    Install_Recorders();
    for (const Case& c : cases) {
        std::istringstream forms(c.forms);
        // Each form is run with its flag down and then up. Flags of earlier cases stay up
        // meanwhile, so the silent first run also shows that a row looks at its own flag and not
        // at that of another reader.
        for (std::string form; forms >> form;) {
            *c.flag = false;
            Calls.clear();
            Run(form);
            EXPECT_TRUE(Calls.empty()) << form << " without its flag";
            *c.flag = true;
            Run(form);
            EXPECT_EQ(Calls, c.calls) << form;
            // The unit must be free again after every form, since the next run opens it once more
            // and the faces and .ins cases share unit 57.
            EXPECT_FALSE(runtime::Is_Connected(c.unit)) << form;
        }
    }
    // Depends on the flag that the last case of the loop left raised. The recorder prints nothing,
    // so these three lines are written by the row itself.
    EXPECT_EQ(Screen_Lines([&] { Run("READ_TIDY_OUT"); }),
              (std::vector<std::string>{"", "    . TIDY output file: x_tidy.out", ""}));
}

TEST_F(PromptExecutorSecond, what_follows_the_reading_of_a_structure_file) {
    Write_File("x.ins", "data\n");
    Write_File("x.rcf", "data\n");
    Write_File("x.cel", "data\n");
    Install_Recorders();
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.INS_FILE_NAME = "x.ins", F.RCF_FILE_NAME = "x.rcf", F.CEL_FILE_NAME = "x.cel";
    F.KEYWORD_READ_INS = F.KEYWORD_READ_RCF = F.KEYWORD_READ_CEL = true;
    // The recorders only note their calls and set nothing, so the flags that ask for the group
    // report and the symmetry operators are raised by hand.
    F.KEYWORD_SG = F.KEYWORD_SYMM = true;
    Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true;
    Run("READ_INS");
    // The order matters as well as the content: the PyMOL file comes last, after the lines read,
    // the group and the operators have been dealt with.
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"READ_INS_INPUT_FILE x.ins ALL [unit open]", "READ_INS_SHELX_LINES",
                                        "SPACE_GROUP_INFO", "DECODE_SYM_OP", "CREATE_CIF_PYMOL_FILE x.ins ins"}));
    Calls.clear();
    Run("RCF_FILE");
    EXPECT_EQ(Calls, (std::vector<std::string>{"READ_RCF_INPUT_FILE [unit open]", "SPACE_GROUP_INFO", "DECODE_SYM_OP",
                                               "CREATE_CIF_PYMOL_FILE x.rcf rcf"}));
    Calls.clear();
    Run("READ_CEL");
    // The group and symmetry flags are still raised, yet neither report appears. For a .cel file
    // the row goes from the reading straight to the PyMOL file.
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"READ_CEL_INPUT_FILE x.cel [unit open]", "CREATE_CIF_PYMOL_FILE x.cel cel"}));
}

TEST_F(PromptExecutorSecond, cif_reading_and_its_derived_quantities) {
    Write_File("My Data.cif", "data_x\n");
    Install_Recorders();
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.KEYWORD_READ_CIF = true;
    F.CIF_FILE_NAME = "My Data.cif";
    // The calls common to all cases: the first reader gets the name and "?" as its mode while the
    // unit is open, the second gets the unit number. Each case then adds only what follows them.
    const std::vector<std::string> reading = {"READ_CIF_INPUT_FILE My Data.cif ? [unit open]",
                                              "READ_CIF_INPUT_FILE_TR 55 My Data.cif"};
    struct Case {
        std::string form;
        std::string formula;
        // sg and symm are the two flags, while built tells whether a group really exists in the
        // symmetry data. The two are kept apart because a flag may be up with no group behind it.
        bool sg, symm, built, pymol;
        std::vector<std::string> then;
    };
    const std::vector<Case> cases = {
        // A CIF without a formula skips the content steps but still reports the group built.
        {"READ_CIF", "?", true, false, true, false, {"SPACE_GROUP_INFO"}},
        {"READ_CIF_FILE",
         "C6 H6",
         false,
         false,
         false,
         false,
         {"ATOMIC_IDENTIFICATION", "GET_CONTENT", "MOLECULAR_WEIGHT", "DENSITY_CALCULATION"}},
        // A group flag without a built group reports nothing.
        {"CIF_FILE", "?", true, true, false, false, {}},
        {"CIF_FILE",
         "?",
         true,
         true,
         true,
         true,
         {"SPACE_GROUP_INFO", "DECODE_SYM_OP", "CREATE_CIF_PYMOL_FILE My Data.cif cif"}},
    };
    // Every input of the decision is assigned again in each round, so the cases need no new
    // initialisation and do not depend on their order. The reading flag stays raised through all
    // four.
    for (const Case& c : cases) {
        Calls.clear();
        Shared_State().CONTENT_DATA.MOLECULE.formula = c.formula;
        F.KEYWORD_SG = c.sg;
        F.KEYWORD_SYMM = c.symm;
        // A number of zero means that no group was built, and 14 serves as one that was. In the
        // third case both flags are up with a number of 0, and neither the group nor its operators
        // are reported.
        Shared_State().SYMMETRY_DATA.SPG.IT_Number = c.built ? 14 : 0;
        Shared_State().SETTINGS_DATA.create_CIF_PYMOL = c.pymol;
        (void)Screen_Lines([&] { Run(c.form); });
        std::vector<std::string> expected = reading;
        expected.insert(expected.end(), c.then.begin(), c.then.end());
        EXPECT_EQ(Calls, expected) << c.form << " " << c.formula;
        EXPECT_FALSE(runtime::Is_Connected(55));
    }
}

TEST_F(PromptExecutorSecond, a_structure_file_that_cannot_be_opened_is_reported_and_not_created) {
    Install_Recorders();
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.KEYWORD_READ_CIF = F.KEYWORD_READ_INS = true;
    // Raised so that a group report would show up if the row carried on after the failed opening.
    // The empty list of calls then covers the steps after the reading as well as the readers.
    F.KEYWORD_SG = true;
    F.CIF_FILE_NAME = "gone.cif";
    F.INS_FILE_NAME = "gone.ins";
    EXPECT_EQ(Screen_Lines([&] { Run("READ_CIF"); }),
              (std::vector<std::string>{"", "   >>> gone.cif cannot be opened !", ""}));
    EXPECT_EQ(Screen_Lines([&] { Run("READ_INS"); }),
              (std::vector<std::string>{"", "   >>> gone.ins cannot be opened !", ""}));
    EXPECT_TRUE(Calls.empty());
    // Opening for reading must not leave an empty file behind, or a second attempt would find a
    // file and report nothing.
    EXPECT_FALSE(fs::exists("gone.cif"));
    EXPECT_FALSE(fs::exists("gone.ins"));
}

}  // namespace
