// The first half of the prompt executor's table: every form reaches its row, each row's
// conditions and messages, the order of the matrix and content sequences, the Cu wavelength of
// the pattern, the reload of a transformed reflection file, and the rows whose action is not in
// this build. Lines go through the command reader first, as at the prompt; the state a row tests
// is then set directly, so the test does not depend on what each reading stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#ifdef VERNADIN_PROGRAM
#include "tests/support/program_run.hpp"
#endif

namespace {

using namespace Calculator;
using Calls = std::vector<std::string>;

// What the installed actions were asked to do, in order.
Calls calls;
float wavelength_seen = 0.0f;

// The installed lambda has no captures, which works because calls is a namespace variable. The
// member's own name is turned into the recorded text, so an expected list spells an action exactly
// as the member of ACTIONS is spelled.
#define RECORD(name) Shared_State().ACTIONS.name = [] { calls.push_back(#name); }
// The argument arrives as a view and is copied into a string at once, since the text behind a view
// need not outlive the call. VOLUME_CALCULATION called with out is recorded as
// "VOLUME_CALCULATION(out)", and an empty argument leaves an empty pair of parentheses.
#define RECORD_1(name) \
    Shared_State().ACTIONS.name = [](std::string_view a) { calls.push_back(std::string(#name) + "(" + std::string(a) + ")"); }
// The two arguments are joined by a comma without a blank, and expected lists must follow that.
// Two empty arguments give "CREATE_LMK_FILE(,)".
#define RECORD_2(name)                                         \
    Shared_State().ACTIONS.name = [](std::string_view a, std::string_view b) { \
        calls.push_back(std::string(#name) + "(" + std::string(a) + "," + std::string(b) + ")"); \
    }

void Install_Recording_Actions() {
    RECORD(APPLY_SYMM); RECORD(STAR_K); RECORD_1(VOLUME_CALCULATION); RECORD(NIGGLI_CELL_LTMD);
    RECORD(INSIDE_UNIT_CELL); RECORD_1(GET_SITE_INFO); RECORD(SPACE_GROUP_INFO); RECORD(DECODE_SYM_OP);
    RECORD(TRANSL_COORD); RECORD(LIST_LAUE_CLASS); RECORD(WRITE_SHELX_SYMM_CARD); RECORD(WRITE_SYMM_OP_MAT);
    RECORD(CREATE_ACE_FROM_CIF); RECORD(CREATE_CEL_FROM_CIF); RECORD_2(CREATE_LMK_FILE); RECORD_2(CREATE_SCN_FILE);
    RECORD_2(CREATE_TIDY_FILE); RECORD_2(CREATE_INS_FILE); RECORD(CREATE_SOLVE_INPUT_FILES); RECORD(CREATE_STRUCT_CIF);
    RECORD(ESTIMATE_ZUNIT); RECORD(EXPERT_HELP); RECORD_1(WRITE_VERNADIN_NEWS); RECORD(CREATE_STRUCTURAL_REPORT);
    RECORD_1(READ_P4P); RECORD_1(CREATE_CIF_P4P_IMPORT); RECORD(MULTI_MATRIX); RECORD(WRITE_UB_MATRIX);
    RECORD(WRITE_LIST_MATRICE); RECORD(WRITE_MATRICE); RECORD(DIAG_MATRICE); RECORD(TRANSF_CELL_PARAMETERS);
    RECORD(TRANSF_HKL); RECORD(TRANSF_COORD); RECORD(TRANSF_HKL_FILE); RECORD_1(READ_AND_SORT_HKL);
    RECORD(FIND_NEW_GROUP); RECORD(CREATE_TRANSF_INS); RECORD(TRANSF_FACES); RECORD(ATOMIC_IDENTIFICATION);
    RECORD(ATOMIC_DENSITY_CALCULATION); RECORD(MOLECULAR_WEIGHT); RECORD(DENSITY_CALCULATION);
    RECORD(ABSORPTION_CALCULATION); RECORD(ABSORPTION_ROUTINE); RECORD(GET_CRYSTAL_SIZE_MIN_MAX);
    RECORD_1(CRYSTAL_VOLUME_CALCULATION); RECORD(GET_NUMREF_SPG); RECORD(CALC_THERM_ANISO); RECORD(CALC_THERM_ISO);
    RECORD(GENERATE_HKL); RECORD(CALCUL_ANGLES); RECORD(CALCUL_DISTANCES); RECORD(CALCUL_CONNECTIVITY_ATOM);
    RECORD(CALCUL_BARYCENTRE); RECORD_1(CALCUL_VECTOR_ANGLE);
    // The .P4P reader stand-in reads every file but XYZ.P4P.
    Shared_State().ACTIONS.READ_P4P = [](std::string_view a) {
        calls.push_back("READ_P4P(" + std::string(a) + ")");
        Shared_State().KEYWORD_FLAGS.FILE_READ_OK = a != "XYZ.P4P";
    };
    // These four go into SERVICES, not ACTIONS. SetUp does not empty SERVICES, so the fixture
    // saves a copy first and TearDown puts it back. Otherwise the recorders would stay installed
    // for tests that run later in the same process.
    Shared_State().SERVICES.WRITE_HEADER = [] { calls.push_back("WRITE_HEADER"); };
    Shared_State().SERVICES.HELP_ON_LINE = [] { calls.push_back("HELP_ON_LINE"); };
    Shared_State().SERVICES.CREATE_VERNADIN_HTML = [] { calls.push_back("CREATE_VERNADIN_HTML"); };
    Shared_State().SERVICES.KEYS_ON_LINE = [] { calls.push_back("KEYS_ON_LINE"); };
}

// A message line between two empty lines, as WRITE_INFO shows it.
std::string Framed(const std::string& text) { return "   \n  " + text + "\n   \n"; }

// Rows of the table: each line gives the same calls and the same output of the executor.
struct Row_Case {
    // Spellings expected to behave alike. Check runs them one by one, each from the start-up
    // state, so one line cannot prepare the ground for the next.
    std::vector<std::string> lines;
    // Called after the line has been read, so what it sets overrides what the reading stored. An
    // empty function is allowed and is skipped by Run.
    std::function<void()> state;
    // Compared as a whole, so order, repeats and arguments all count. An empty list demands that
    // no recorded action runs, which is how the rows with an unmet condition are tested.
    Calls expected_calls;
    std::string expected_output;  // exactly what the executor writes
};

// Fixture around the global Shared_State. SetUp brings the state and the keyword forms to a known
// start, Run carries one line through reading and execution, and Check applies Run to a table of
// cases. Because the state is global, a test that changes ACTIONS or SERVICES depends on TearDown
// to undo it.
class PromptExecutorFirst : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        // Paired with Clear_Keyword_Forms in TearDown. The registration has to come before Run,
        // whose first real step is to read a line with IDENTIFICATION_KEYWORDS.
        Register_All_Keyword_Groups();
        Shared_State().KEYWORD_LINE = {};
        Shared_State().ACTIONS = {};
        // Taken before the test body runs, so the copy holds the services as they were before a
        // recorder could replace them.
        saved_services_ = Shared_State().SERVICES;
        // The record outlives a test because it is a namespace variable. Without this, calls of an
        // earlier test would stand at the front of the first comparison.
        calls.clear();
    }
    void TearDown() override {
        Shared_State().ACTIONS = {};
        Shared_State().SERVICES = saved_services_;
        Clear_Keyword_Forms();
    }
    // From the start-up state, the line read as at the prompt, the row's state set, then the
    // executor; returns what the executor itself wrote.
    std::string Run(const std::string& line, const std::function<void()>& state = {}) {
        // Starts over for each line, so flags raised by a previous case are gone. For the same
        // reason a test passes its flags as the state function: values it set before calling Run
        // may be overwritten here. After Run the state is left alone, and tests read K() to see
        // what the executor did.
        VERNADIN_INIT();
        // Done before the capture starts, so messages of the reading are not part of the returned
        // text. Recorded calls are different: Check clears them before Run, so an action started
        // by the reading would show up in the comparison.
        IDENTIFICATION_KEYWORDS(line);
        // Must stay between the reading and the executor. Earlier, the reading could overwrite the
        // flags; later, the row would already have tested them.
        if (state) state();
        testing::internal::CaptureStdout();
        // The executor gets the first field and not the line: "CELL 5 5 5" arrives as CELL. A
        // quoted field such as 'DEBUG ON' counts as one word with its blank. The other fields can
        // act on a row only through the state.
        RUN_KEYWORD_INTERACTIVE(First_Free_Format_Word(line));
        return testing::internal::GetCapturedStdout();
    }
    // Runs the whole table even after a mismatch, since EXPECT does not end the function, and the
    // trace names the line that failed. The calls and the output are both compared exactly, so an
    // unexpected extra message fails a case as surely as a missing one.
    void Check(const std::vector<Row_Case>& cases) {
        for (const Row_Case& c : cases) {
            for (const std::string& line : c.lines) {
                SCOPED_TRACE(line);
                calls.clear();
                const std::string output = Run(line, c.state);
                EXPECT_EQ(calls, c.expected_calls);
                EXPECT_EQ(output, c.expected_output);
            }
        }
    }
    // A new fixture object is built for each test, so each test has its own folder object. As a
    // member it is destroyed after TearDown has run.
    Calculator_Test::Scratch_Folder folder_;
    // Held by value, so recorders installed later in the shared state do not change this copy.
    Calculator_Services saved_services_;
};

// Returns a reference, so an assignment such as K().NB_DIST = 2 changes the shared state itself.
// Chained assignments give several flags the same value in one statement.
Keyword_Flags& K() { return Shared_State().KEYWORD_FLAGS; }
// Changes the count and nothing else: labels and coordinates keep their contents. That is enough
// where the action is a recorder, but a test that prints atoms has to fill the arrays as well.
void Atoms(int n) { Shared_State().ATOM_LIST_DATA.atom_count = n; }
void Expert(bool on) { Shared_State().SETTINGS_DATA.Expert_mode = on; }

// A plain debug form gives its message in expert mode and is silent in user mode, while the form
// with a leading & gives it in user mode too. EXPERT_ON and EXPERT_OFF expect neither a call nor a
// text even in expert mode.
TEST_F(PromptExecutorFirst, ModeAndDebugRowsPrintTheirMessagesAndTestExpertMode) {
    Install_Recording_Actions();
    // The leading blank belongs to the message. Framed adds two blanks of its own, so the line on
    // the screen begins with three blanks before the > sign, as the prompt session test also
    // expects.
    const std::string debug_1 = Framed(" > Debug mode activated.");
    const std::string debug_2 = Framed(" > Debug mode (level 2) activated.");
    const std::string debug_3 = Framed(" > Debug mode (level 3) activated.");
    const std::string off = Framed(" > Debug mode OFF.");
    // The mode is set after the reading, so the outcome of a case depends on this value and not on
    // what an EXPERT or USER line stored.
    auto expert = [] { Expert(true); };
    auto user = [] { Expert(false); };
    const std::vector<Row_Case> cases = {
        {{"EXPERT_MODE", "EXPERT"}, expert, {}, Framed(" > Expert mode activated.")},
        {{"USER_MODE", "USER"}, user, {}, Framed(" > User mode ON.")},
        {{"EXPERT_ON", "EXPERT_OFF"}, expert, {}, ""},
        {{"DEBUG", "DEBUG_ON", "'DEBUG ON'", "DEBUG ON"}, expert, {}, debug_1},
        {{"DEBUG", "DEBUG_ON", "'DEBUG ON'"}, user, {}, ""},
        {{"&DEBUG", "&DEBUG_ON", "'&DEBUG ON'"}, user, {}, debug_1},
        {{"DEBUG_2", "DEBUG_2_ON", "'DEBUG_2 ON'", "'DEBUG 2 ON'"}, expert, {}, debug_2},
        {{"DEBUG_2", "'DEBUG 2 ON'"}, user, {}, ""},
        {{"&DEBUG_2", "&DEBUG_2_ON", "'&DEBUG_2 ON'", "'&DEBUG 2 ON'"}, user, {}, debug_2},
        {{"DEBUG_3", "DEBUG_3_ON", "'DEBUG_3 ON'", "'DEBUG 3 ON'"}, expert, {}, debug_3},
        {{"DEBUG_3"}, user, {}, ""},
        {{"&DEBUG_3", "&DEBUG_3_ON", "'&DEBUG_3 ON'", "'&DEBUG 3 ON'"}, user, {}, debug_3},
        {{"DEBUG_OFF", "'DEBUG OFF'"}, expert, {}, off},
        {{"DEBUG_OFF"}, user, {}, ""},
        {{"&DEBUG_OFF", "'&DEBUG OFF'"}, user, {}, off},
    };
    Check(cases);
}

// DEBUG also dumps the settings into the debug file that its reading opened.
TEST_F(PromptExecutorFirst, DebugDumpsTheSettingsIntoTheDebugFile) {
    // Set before the file is opened and before Run. The unit opened here has to stay connected
    // through the VERNADIN_INIT in Run, because the dump is looked for in that same file.
    Shared_State().DEBUG.Debug_mode = true;
    OPEN_DEBUG_FILE();
    // Ends the test if no unit is connected. Going on would only give misleading failures in the
    // searches for the dumped text.
    ASSERT_TRUE(runtime::Is_Connected(Shared_State().DEBUG.debug_unit));
    (void)Run("&DEBUG", [] { Shared_State().SETTINGS_DATA.MY_EDITOR.command = "my_editor"; });
    (void)runtime::Close(Shared_State().DEBUG.debug_unit);
    // Read only after the unit has been closed, so that text still held in a buffer has reached
    // the file.
    const std::string dump = Calculator_Test::Read_File("vernadin_debug.txt");
    EXPECT_NE(dump.find("VERNADIN_ini"), std::string::npos);
    EXPECT_NE(dump.find("my_editor"), std::string::npos);
}

// One large table with met and unmet conditions side by side. An unmet case often clears a flag on
// purpose: "CELL 5 5 5" is a full line, yet KEYWORD_CELL is set to false and no call may follow.
// SOLVE estimates Z from the start-up state but skips ESTIMATE_ZUNIT once Z_unit is 4. The P4P
// name "x.p4p   " has to reach READ_P4P without its trailing blanks.
TEST_F(PromptExecutorFirst, RowsCallTheirActionsWhenTheirConditionsHold) {
    Install_Recording_Actions();
    // Changes nothing, so these rows run on the start-up state plus whatever the reading of the
    // line stored.
    auto none = [] {};
    // The content rows show how conditions combine. With a cell and no Z, ATOMIC_IDENTIFICATION is
    // followed by ATOMIC_DENSITY_CALCULATION and ABSORPTION_CALCULATION. With Z and no cell, it is
    // followed by MOLECULAR_WEIGHT alone. With both, DENSITY_CALCULATION joins them and five calls
    // come in a fixed order. A cell and Z without SFAC, CONT or CHEM give no call.
    const std::vector<Row_Case> cases = {
        // symmetry operators, cell, Niggli cell, INSIDE
        {{"APPLY_OP", "APPLY_SYMMETRY_OPERATOR", "APPLY_SYM_OP", "APPLY_SYMOP"}, [] { Atoms(2); }, {"APPLY_SYMM"}, ""},
        {{"APPLY_OP"}, [] { Atoms(0); }, {}, ""},
        {{"STAR_K"}, [] { K().KEYWORD_QVEC = K().KEYWORD_SG = true; }, {"STAR_K"}, ""},
        {{"STAR_K"}, [] { K().KEYWORD_QVEC = true; K().KEYWORD_SG = false; }, {}, ""},
        {{"STAR_K"}, [] { K().KEYWORD_SG = true; K().KEYWORD_QVEC = false; }, {}, ""},
        {{"CELL", "CELL_PARAMETERS"}, [] { K().KEYWORD_CELL = true; }, {"VOLUME_CALCULATION(out)"}, ""},
        {{"CELL 5 5 5"}, [] { K().KEYWORD_CELL = false; }, {}, ""},
        {{"NIGGLI", "NIGGLI_CELL"}, [] { K().KEYWORD_NIGGLI = true; }, {"NIGGLI_CELL_LTMD"}, ""},
        {{"NIGGLI"}, [] { K().KEYWORD_CELL = true; K().KEYWORD_NIGGLI = false; }, {}, ""},
        {{"INSIDE"}, [] { Atoms(1); }, {"INSIDE_UNIT_CELL"}, ""},
        {{"INSIDE"}, [] { Atoms(0); }, {}, ""},
        // exports without a structure file
        {{"CREATE_ACE"}, none, {"CREATE_ACE_FROM_CIF"}, ""},
        {{"CREATE_CEL"}, none, {"CREATE_CEL_FROM_CIF"}, ""},
        {{"CREATE_LMK"}, none, {"CREATE_LMK_FILE(,)"}, ""},
        {{"CREATE_SCN"}, none, {"CREATE_SCN_FILE(,)"}, ""},
        {{"CREATE_TIDY", "CREATE_TIDY_FILE", "CREATE_TIDY_INPUT_FILE"}, none, {"CREATE_TIDY_FILE(,)"}, ""},
        {{"CREATE_SOLVE", "CREATE_TO_SOLVE", "CREATE_FILES_TO_SOLVE", "SOLVE"},
         none, {"ESTIMATE_ZUNIT", "CREATE_SOLVE_INPUT_FILES", "CREATE_STRUCT_CIF"}, ""},
        {{"SOLVE"}, [] { Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f; }, {"CREATE_SOLVE_INPUT_FILES", "CREATE_STRUCT_CIF"}, ""},
        // help and lists
        {{"HEADER", "HEAD"}, none, {"WRITE_HEADER"}, ""},
        {{"HELP", "MAN", "HELP CELL"}, none, {"HELP_ON_LINE"}, ""},
        {{"HELP_EXPERT", "MAN_EXPERT"}, [] { Expert(true); }, {"EXPERT_HELP"}, ""},
        {{"HELP_EXPERT", "MAN_EXPERT"}, [] { Expert(false); }, {}, ""},
        {{"&HELP_EXPERT", "&MAN_EXPERT"}, [] { Expert(false); }, {"EXPERT_HELP"}, ""},
        {{"KEY", "KEYS", "LST_KEYS", "LIST_KEYS", "LST_KEYWORDS", "LIST_KEYWORDS"}, none, {"KEYS_ON_LINE"}, ""},
        {{"LST_ATOMS", "LIST_ATOMS", "ATOM_LST", "ATOM_LIST", "LIST_ATOM_LIST", "WRITE_ATOMS", "WRITE_ATMS",
          "WRITE_ADP", "LIST_ATOMS CART"},
         [] { K().ATOM_LIST_CART = true; }, {}, Framed(" > No input atoms !")},
        {{"LST_LAUE", "LIST_LAUE", "LST_LAUE_CLASS", "LIST_LAUE_CLASS"}, none, {"LIST_LAUE_CLASS"}, ""},
        {{"LST_MAT", "LST_MATR", "LST_MATRIX", "LIST_MAT", "LIST_MATR", "LIST_MATRIX", "LIST_TRANSFORMATION_MATRIX"},
         none, {"WRITE_LIST_MATRICE"}, ""},
        {{"WRITE_SYM_OP", "WRITE_SYMM_OP", "WRITE_SYM", "WRITE_SYMM", "WRITE_SYMMETRY_OPERATORS", "WRITE_SYMOP"},
         [] { K().KEYWORD_WRITE_SYM_OP = true; }, {"WRITE_SYMM_OP_MAT"}, ""},
        {{"WRITE_SYM_OP SHELX"}, [] { K().KEYWORD_WRITE_SYM_OP = K().WRITE_SYM_OP_SHELX = true; },
         {"WRITE_SHELX_SYMM_CARD"}, ""},
        {{"WRITE_SYM_OP SHELX"}, [] { K().WRITE_SYM_OP_SHELX = true; }, {"WRITE_SHELX_SYMM_CARD"}, ""},
        {{"WRITE_SYM_OP"}, [] { K().KEYWORD_WRITE_SYM_OP = false; }, {}, ""},
        {{"MAN_HTML", "HTML_MAN", "HTML"}, none, {"CREATE_VERNADIN_HTML"}, ""},
        {{"NEWS", "NEWS 2010"}, none, {"WRITE_VERNADIN_NEWS(screen)"}, ""},
        {{"REPORT", "CREATE_REPORT", "REPORT MY.CIF"}, none, {"CREATE_STRUCTURAL_REPORT"}, ""},
        {{"P4P X.P4P", "READ_P4P X.P4P"}, [] { K().KEYWORD_P4P = true; K().P4P_FILE_NAME = "x.p4p   "; },
         {"READ_P4P(x.p4p)", "CREATE_CIF_P4P_IMPORT(P4P)"}, ""},
        {{"P4P"}, [] { K().KEYWORD_P4P = true; K().P4P_FILE_NAME.clear(); }, {"READ_P4P()", "CREATE_CIF_P4P_IMPORT(P4P)"}, ""},
        {{"P4P"}, [] { K().KEYWORD_P4P = false; }, {}, ""},
        // A .P4P file that was not read gives no import CIF, whatever an earlier reading left.
        {{"READ_P4P XYZ"}, [] { K().KEYWORD_P4P = K().FILE_READ_OK = true; K().P4P_FILE_NAME = "XYZ.P4P"; },
         {"READ_P4P(XYZ.P4P)"}, ""},
        // matrices (the whole MATR sequence has its own tests)
        {{"MATMUL"}, none, {"MULTI_MATRIX"}, ""},
        {{"MAT", "MATR", "MATRIX", "USER_MAT", "USER_MATR", "USER_MATRIX"}, [] { K().KEYWORD_MATR = true; },
         {"WRITE_MATRICE", "TRANSF_COORD"}, ""},
        {{"MATR 1 0 0 0 1 0 0 0 1"}, [] { K().KEYWORD_MATR = false; }, {}, ""},
        {{"UB_MAT", "UB_MATRIX"}, [] { K().KEYWORD_UB_MATRIX = true; }, {"WRITE_UB_MATRIX"}, ""},
        {{"UB_MATRIX"}, [] { K().KEYWORD_UB_MATRIX = false; }, {}, ""},
        {{"DIAG", "DIAG_MAT", "DIAG_MATR", "DIAG_MATRIX"}, [] { K().KEYWORD_DIAG_MAT = true; },
         {"WRITE_MATRICE", "DIAG_MATRICE"}, ""},
        {{"DIAG"}, [] { K().KEYWORD_DIAG_MAT = false; }, {}, ""},
        // content, absorption, size, space group, symmetry, translation, ADP
        {{"SFAC", "CONT", "CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"},
         [] { K().KEYWORD_SFAC = true; }, {"ATOMIC_IDENTIFICATION"}, ""},
        {{"CHEM"}, [] { K().KEYWORD_CHEM = K().KEYWORD_CELL = true; },
         {"ATOMIC_IDENTIFICATION", "ATOMIC_DENSITY_CALCULATION", "ABSORPTION_CALCULATION"}, ""},
        {{"CONT"}, [] { K().KEYWORD_CONT = K().KEYWORD_ZUNIT = true; }, {"ATOMIC_IDENTIFICATION", "MOLECULAR_WEIGHT"}, ""},
        {{"CONT"}, [] { K().KEYWORD_CONT = K().KEYWORD_ZUNIT = K().KEYWORD_CELL = true; },
         {"ATOMIC_IDENTIFICATION", "ATOMIC_DENSITY_CALCULATION", "MOLECULAR_WEIGHT", "DENSITY_CALCULATION",
          "ABSORPTION_CALCULATION"}, ""},
        {{"SFAC"}, [] { K().KEYWORD_CELL = K().KEYWORD_ZUNIT = true; K().KEYWORD_SFAC = K().KEYWORD_CONT = K().KEYWORD_CHEM = false; }, {}, ""},
        // ZUNIT after a content computes it again; a ZUNIT that changed nothing of a content runs nothing.
        {{"ZUNIT", "Z", "Z_UNIT"}, [] { K().KEYWORD_CHEM = K().KEYWORD_ZUNIT = K().KEYWORD_CELL = K().Z_CHANGED_AFTER_CONTENT = true; },
         {"ATOMIC_IDENTIFICATION", "ATOMIC_DENSITY_CALCULATION", "MOLECULAR_WEIGHT", "DENSITY_CALCULATION",
          "ABSORPTION_CALCULATION"}, "   \n    > Z has changed: the cell content, weight, densities, F000 and mu are computed again.\n   \n"},
        {{"ZUNIT"}, [] { K().KEYWORD_CHEM = K().KEYWORD_ZUNIT = K().KEYWORD_CELL = true; K().Z_CHANGED_AFTER_CONTENT = false; }, {}, ""},
        {{"MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION"},
         [] { K().KEYWORD_ABSORPTION = true; }, {"ABSORPTION_ROUTINE"}, ""},
        {{"MU"}, [] { K().KEYWORD_ABSORPTION = false; }, {}, ""},
        {{"SIZE", "CRYSTAL_SIZE"}, [] { K().KEYWORD_SIZE = true; },
         {"GET_CRYSTAL_SIZE_MIN_MAX", "CRYSTAL_VOLUME_CALCULATION(out)"}, ""},
        {{"SIZE"}, [] { K().KEYWORD_SIZE = false; }, {}, ""},
        {{"SPGR", "SG", "SPACE_GROUP", "SG_INFO", "SP_INFO", "SPACE_GROUP_INFO", "LIST_SPACE_GROUP_INFO", "SG_EXTI",
          "SP_EXTI", "SG_EXTINCTIONS", "SPACE_GROUP_EXTI", "SPACE_GROUP_EXTINCTIONS", "SG_ALL", "SP_ALL", "SG_SUB",
          "SG_SUBGROUP"},
         none, {"SPACE_GROUP_INFO"}, ""},
        {{"SG_INFO"}, [] { K().KEYWORD_FILE = true; }, {"SPACE_GROUP_INFO", "GET_NUMREF_SPG"}, ""},
        {{"SYMM", "SYM", "SYMMETRY_OPERATOR"}, none, {"DECODE_SYM_OP"}, ""},
        {{"TRANSLATION", "TRANS", "TRANSLATE", "MOVE"}, [] { Atoms(3); K().KEYWORD_TRANSLATION = true; },
         {"TRANSL_COORD"}, ""},
        {{"MOVE"}, [] { Atoms(0); K().KEYWORD_TRANSLATION = true; }, {}, ""},
        {{"MOVE"}, [] { Atoms(3); K().KEYWORD_TRANSLATION = false; }, {}, ""},  // the line was rejected
        {{"THERM", "THERMAL", "ADP", "THERM_SHELX", "THERMAL_SHELX", "ADP_SHELX", "THERM_SHELXL", "THERMAL_SHELXL",
          "ADP_SHELXL"},
         [] { K().KEYWORD_THERM = true; K().THERM_ANISO = true; }, {"CALC_THERM_ANISO"}, ""},
        {{"THERM B 1.0"}, [] { K().KEYWORD_THERM = true; K().THERM_ANISO = false; }, {"CALC_THERM_ISO"}, ""},
        {{"THERM"}, [] { K().KEYWORD_THERM = false; K().THERM_ANISO = true; }, {}, ""},
        // reflection generation
        {{"GEN_HKL", "GENERATE_HKL", "GENERATE_HKL_LIST"}, [] { K().KEYWORD_GEN_HKL = true; }, {"GENERATE_HKL"}, ""},
        {{"PDP", "PATTERN", "&PDP", "&PATTERN", "PDP_CU", "PATTERN_CU", "&PDP_CU", "&PATTERN_CU"},
         [] { K().KEYWORD_GEN_HKL = true; }, {"GENERATE_HKL"}, ""},
        {{"GEN_HKL", "PDP"}, [] { K().KEYWORD_GEN_HKL = false; }, {}, ""},
        // distances, angles, centroids, vectors
        {{"ANG", "ANGLE"}, [] { K().NB_ANG = 1; K().KEYWORD_CELL = true; }, {"CALCUL_ANGLES"}, ""},
        {{"ANG C1 C2 C3"}, [] { K().NB_ANG = 1; K().KEYWORD_CELL = false; }, {}, ""},
        {{"DIST", "DISTANCE", "ATOMIC_DISTANCE"}, [] { K().NB_DIST = 2; K().KEYWORD_CELL = true; }, {"CALCUL_DISTANCES"}, ""},
        {{"DIST C1 C2"}, [] { K().NB_DIST = 1; K().KEYWORD_CELL = false; }, {}, ""},
        {{"DIST"}, [] { K().KEYWORD_CELL = true; K().NB_DIST = 0; }, {}, ""},
        {{"DIST_", "DIST_X", "DIST_MULT"}, [] { K().KEYWORD_DIST_ = true; K().NB_DIST = 1; K().KEYWORD_CELL = true; },
         {"CALCUL_DISTANCES"}, ""},
        {{"DIST_X"}, [] { K().NB_DIST = 1; K().KEYWORD_CELL = true; K().KEYWORD_DIST_ = false; }, {}, ""},
        {{"DIST_PLUS", "DIST_+"}, [] { K().KEYWORD_DIST_PLUS = true; K().NB_DIST = 1; K().KEYWORD_CELL = true; },
         {"CALCUL_DISTANCES"}, ""},
        {{"DIST_PLUS"}, [] { K().KEYWORD_DIST_PLUS = true; K().NB_DIST = 1; K().KEYWORD_CELL = false; }, {}, ""},
        {{"DIST_DHA", "DHA", "POS_H", "CALC_POS_H"}, [] { K().KEYWORD_DIST_DHA = true; K().NB_DIST = 1; K().KEYWORD_CELL = true; },
         {"CALCUL_DISTANCES"}, ""},
        {{"DHA"}, [] { K().NB_DIST = 1; K().KEYWORD_CELL = true; K().KEYWORD_DIST_DHA = false; }, {}, ""},
        {{"CONN", "CONNECT", "CONNECTIVITY"}, [] { K().KEYWORD_CONN = K().KEYWORD_CELL = K().KEYWORD_SG = true; },
         {"CALCUL_CONNECTIVITY_ATOM"}, ""},
        {{"CONN"}, [] { K().KEYWORD_CONN = K().KEYWORD_CELL = true; K().KEYWORD_SG = false; }, {}, ""},
        {{"CONN"}, [] { K().KEYWORD_CONN = K().KEYWORD_SG = true; K().KEYWORD_CELL = false; }, {}, ""},
        {{"BARY", "CENTROID"}, [] { K().NB_BARY = 1; }, {"CALCUL_BARYCENTRE"}, ""},
        {{"BARY"}, [] { K().NB_BARY = 0; }, {}, ""},
        {{"DIR_ANG", "DIRANG", "DIRECT_ANGLE"}, [] { K().NB_DIR_ANG = 1; }, {"CALCUL_VECTOR_ANGLE(direct)"}, ""},
        {{"REC_ANG", "RECANG", "RECIPROCAL_ANGLE"}, [] { K().NB_REC_ANG = 1; }, {"CALCUL_VECTOR_ANGLE(reciprocal)"}, ""},
        {{"DIR_ANG", "REC_ANG"}, [] { K().NB_DIR_ANG = K().NB_REC_ANG = 0; }, {}, ""},
    };
    Check(cases);
}

// Words of the other half and input-data words without a row are not this half's.
TEST_F(PromptExecutorFirst, WordsOfNoRowOfThisHalfAreLeftToTheOtherHalf) {
    // These words go to the table directly, without the command reader or First_Free_Format_Word.
    // The lower-case "expert" must be refused although EXPERT has a row, so the table compares
    // upper-case words and a caller has to convert them first. The empty word is refused too.
    for (const char* word : {"TITL", "WAVE", "ATOM", "STL", "FILE", "RESET", "WRITE_CELL", "TRICLINIC",
                             "SYST", "READ_CIF", "EXPERT_ON", "DEBUG_4", "CELL_", "expert", ""}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(Run_Keyword_First_Table(word));
    }
    // The result tells whether the word has a row, not whether the row did its work. SITE_INFO
    // without a space group only prints a complaint and still returns true. The words pass through
    // First_Free_Format_Word here because one of them is quoted.
    for (const char* word : {"SETTING", "SETTINGS", "EDIT", "LIST_SG", "SITE_INFO", "'DEBUG 3 ON'"}) {
        SCOPED_TRACE(word);
        // Keeps the rows' messages and the space group list out of the test log. The text is
        // dropped unseen; only the returned value matters in this loop.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(Run_Keyword_First_Table(First_Free_Format_Word(word)));
        (void)testing::internal::GetCapturedStdout();
    }
}

// The first non-blank of the CIF, SHELX and control-file names names the export; CREATE_INS
// writes one file per CIF and control file and never one named after a SHELX input.
TEST_F(PromptExecutorFirst, ExportFilesAreNamedAfterTheStructureFilesRead) {
    Install_Recording_Actions();
    // Three file names as the state holds them, then the calls expected from CREATE_LMK and those
    // expected from CREATE_INS.
    struct Case {
        std::string cif, ins, rcf;
        Calls lmk, ins_files;
    };
    // CREATE_LMK takes one name, the CIF before the SHELX file before the control file. With
    // a.cif, b.ins and c.rcf it writes one export for a.cif, while CREATE_INS writes two, for
    // a.cif and then c.rcf. With b.ins alone CREATE_INS falls back to vernadin.ins and an empty
    // kind. Trailing blanks are removed, the letter case is kept, and a name of blanks counts as
    // absent.
    const std::vector<Case> cases = {
        {"", "", "", {"CREATE_LMK_FILE(,)"}, {"CREATE_INS_FILE(vernadin.ins,)"}},
        {"./data/Mixed.cif  ", "", "", {"CREATE_LMK_FILE(./data/Mixed.cif,CIF)"},
         {"CREATE_INS_FILE(./data/Mixed.cif,CIF)"}},
        {"", "b.ins", "", {"CREATE_LMK_FILE(b.ins,INS)"}, {"CREATE_INS_FILE(vernadin.ins,)"}},
        {"", "", "c.rcf", {"CREATE_LMK_FILE(c.rcf,RCF)"}, {"CREATE_INS_FILE(c.rcf,RCF)"}},
        {"a.cif", "b.ins", "", {"CREATE_LMK_FILE(a.cif,CIF)"}, {"CREATE_INS_FILE(a.cif,CIF)"}},
        {"", "b.ins", "c.rcf", {"CREATE_LMK_FILE(b.ins,INS)"}, {"CREATE_INS_FILE(c.rcf,RCF)"}},
        {"a.cif", "b.ins", "c.rcf", {"CREATE_LMK_FILE(a.cif,CIF)"},
         {"CREATE_INS_FILE(a.cif,CIF)", "CREATE_INS_FILE(c.rcf,RCF)"}},
        {"   ", "   ", "c.rcf", {"CREATE_LMK_FILE(c.rcf,RCF)"}, {"CREATE_INS_FILE(c.rcf,RCF)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cif + "|" + c.ins + "|" + c.rcf);
        // Holds the case by reference, which is valid because Run calls the function before it
        // returns. Setting all three names, empty ones included, leaves nothing from the reading
        // of the line.
        auto names = [&c] {
            K().CIF_FILE_NAME = c.cif;
            K().INS_FILE_NAME = c.ins;
            K().RCF_FILE_NAME = c.rcf;
        };
        calls.clear();
        (void)Run("CREATE_LMK", names);
        EXPECT_EQ(calls, c.lmk);
        // The other two exports choose their name as CREATE_LMK does, so they need no expected
        // list of their own.
        for (const char* other : {"CREATE_SCN", "CREATE_TIDY"}) {
            calls.clear();
            (void)Run(other, names);
            // Has to be an ASSERT: the next line reads calls[0], which does not exist if no action
            // was called.
            ASSERT_EQ(calls.size(), 1u);
            // Compares from the opening parenthesis on, which drops the action names that differ.
            // For a.cif both sides become "(a.cif,CIF)".
            EXPECT_EQ(calls[0].substr(calls[0].find('(')), c.lmk[0].substr(c.lmk[0].find('(')));
        }
        calls.clear();
        (void)Run("CREATE_INS", names);
        EXPECT_EQ(calls, c.ins_files);
    }
}

// The space group is tested first: with atoms but no group the message is about the group, and the
// missing atoms are named only once a group is there. If both the RCF and the RCF_MAG switch are
// raised, the action is called once, with rcf.
TEST_F(PromptExecutorFirst, SiteInfoNeedsASpaceGroupThenAtoms) {
    Install_Recording_Actions();
    const std::vector<Row_Case> cases = {
        {{"SITE_INFO", "LIST_SITE_INFO"}, [] {}, {}, Framed("  ! No input space group !")},
        {{"SITE_INFO"}, [] { Atoms(2); }, {}, Framed("  ! No input space group !")},
        {{"SITE_INFO"}, [] { K().KEYWORD_SG = true; }, {}, Framed("  ! No input atoms !")},
        {{"SITE_INFO", "LIST_SITE_INFO"}, [] { K().KEYWORD_SG = true; Atoms(2); }, {"GET_SITE_INFO()"}, ""},
        {{"SITE_INFO RCF"}, [] { K().KEYWORD_SG = true; Atoms(2); K().SITE_INFO_RCF = true; }, {"GET_SITE_INFO(rcf)"}, ""},
        {{"SITE_INFO RCF_MAG"}, [] { K().KEYWORD_SG = true; Atoms(2); K().SITE_INFO_RCF_MAG = true; },
         {"GET_SITE_INFO(rcf_mag)"}, ""},
        {{"SITE_INFO RCF RCF_MAG"}, [] { K().KEYWORD_SG = true; Atoms(2); K().SITE_INFO_RCF = K().SITE_INFO_RCF_MAG = true; },
         {"GET_SITE_INFO(rcf)"}, ""},
    };
    Check(cases);
}

// The atom-list keywords list the atoms with the shared report, in the Cartesian frame on CART.
TEST_F(PromptExecutorFirst, AtomListsUseTheFractionalOrTheCartesianReport) {
    // Unlike the tests with recorders, this one prints real data, so entry 0 of each array used by
    // the list is filled to match the count of 1. A larger count would list entries not set here.
    auto one_atom = [] {
        K().KEYWORD_CELL = true;
        // Edges 5, 6 and 7 with right angles make the Cartesian values easy to check by hand: 0.1
        // x 5 = 0.5, 0.2 x 6 = 1.2 and 0.3 x 7 = 2.1. The three different edges would also reveal
        // swapped axes.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f};
        Atoms(1);
        Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0] = "C1";
        Shared_State().ATOM_LIST_DATA.ATOM_TYP[0] = "C";
        Shared_State().ATOM_LIST_DATA.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f};
        Shared_State().ATOM_LIST_DATA.ATOM_OCC[0] = 1.0f;
    };
    // ACTIONS is empty in this test and the list still appears, so these rows do not depend on an
    // installed action.
    const std::string fractional = Run("LIST_ATOMS", one_atom);
    EXPECT_NE(fractional.find("> ATOMS LIST:"), std::string::npos) << fractional;
    EXPECT_NE(fractional.find("C1"), std::string::npos);

    const std::string cartesian = Run("LIST_ATOMS CART", [&] {
        one_atom();
        K().ATOM_LIST_CART = true;
    });
    EXPECT_NE(cartesian.find(" Cartesian frame type : x // a"), std::string::npos) << cartesian;
    // The heading of the fractional list must be absent, which shows that CART replaces that
    // report and does not add a second one to it.
    EXPECT_EQ(cartesian.find("> ATOMS LIST:"), std::string::npos);
    // An orthogonal cell: the Cartesian coordinates are the fractions times the edges.
    EXPECT_NE(cartesian.find("  C1       C         0.500000    1.200000    2.100000"), std::string::npos);
}

// The matrix applied to all that is known, in order; the space group and the SHELX file follow
// only a determinant of +1 or -1 within 0.001.
TEST_F(PromptExecutorFirst, MatrixSequenceOrderAndDeterminantTest) {
    Install_Recording_Actions();
    // Static, so the lambda stored in ACTIONS can use it without a capture and it stays alive for
    // as long as the lambda is installed.
    static float determinant = 0.0f;
    // Sets the determinant in the middle of the sequence, as a side effect of the first call. The
    // executor therefore has to read MATRIX_DETERMINANT after WRITE_MATRICE has returned; a value
    // fetched earlier would make the cases fail.
    Shared_State().ACTIONS.WRITE_MATRICE = [] {
        calls.push_back("WRITE_MATRICE");
        K().MATRIX_DETERMINANT = determinant;
    };
    struct Case {
        float det;
        bool new_group;
    };
    // The values lie close to both sides of the limit: 1.0009 is off by 0.0009 and -0.9992 by
    // 0.0008, so both pass, while 1.0012 is off by 0.0012 and fails. The sign plays no part, and a
    // determinant of 0 is simply one more refused value. A difference of exactly 0.001 is not
    // covered.
    for (const Case c : {Case{1.0f, true}, Case{-1.0f, true}, Case{1.0009f, true}, Case{-0.9992f, true},
                         Case{1.0012f, false}, Case{2.0f, false}, Case{0.0f, false}, Case{-2.0f, false}}) {
        SCOPED_TRACE(c.det);
        determinant = c.det;
        calls.clear();
        (void)Run("MATR 0 1 0 1 0 0 0 0 -1", [] {
            // Makes everything known at once, so the full sequence is expected. The shorter run at
            // the end of the test leaves out the cell, the group, the reflections and the faces,
            // and their calls disappear, while TRANSF_COORD stays in both.
            K().KEYWORD_MATR = K().KEYWORD_CELL = K().KEYWORD_SG = K().KEYWORD_READ_INS = true;
            K().NB_HKL = 2;
            K().NB_FACES = 4;  // faces of a faces file (READ_FACES)
            K().KEYWORD_READ_FACES = true;
        });
        Calls expected = {"WRITE_MATRICE", "TRANSF_CELL_PARAMETERS", "TRANSF_HKL", "TRANSF_COORD"};
        // The two calls come as a pair between TRANSF_COORD and TRANSF_FACES. The faces are
        // transformed whatever the determinant is, hence the separate push_back after this line.
        if (c.new_group) expected.insert(expected.end(), {"FIND_NEW_GROUP", "CREATE_TRANSF_INS"});
        expected.push_back("TRANSF_FACES");
        EXPECT_EQ(calls, expected);
    }
    // The loop ended with -2, for which CREATE_TRANSF_INS would not be called, so the value has to
    // be set again.
    determinant = 1.0f;
    calls.clear();
    (void)Run("MATR", [] { K().KEYWORD_MATR = K().KEYWORD_READ_INS = true; });
    // The extra parentheses around Calls{...} are required: the preprocessor does not treat braces
    // as grouping and would split the list at its commas into further macro arguments.
    EXPECT_EQ(calls, (Calls{"WRITE_MATRICE", "TRANSF_COORD", "CREATE_TRANSF_INS"}));
}

// The transformed reflection file becomes the current one and is read again; when the
// transformation wrote no file the current one stays.
TEST_F(PromptExecutorFirst, MatrixSequenceReloadsTheTransformedReflectionFile) {
    Install_Recording_Actions();
    static bool write_file = true;
    // A failing run is imitated by returning before the name is stored. The executor gets no error
    // value, so it can tell success only from the state that the action leaves behind.
    Shared_State().ACTIONS.TRANSF_HKL_FILE = [] {
        calls.push_back("TRANSF_HKL_FILE");
        if (!write_file) return;
        K().TRANSFORMED_HKL_FILE = "Data/x_trans.HKL";
        Calculator_Test::Write_File("Data/x_trans.HKL", "   1   0   0  100.00    1.00\n");
    };
    std::filesystem::create_directory("Data");
    // Starts from the opposite of what a reload should produce: three flags true and the SHELX
    // format false. A row that forgot to change one of them would then be noticed. The same start
    // serves the failure below, where nothing may change.
    auto loaded = [] {
        K().KEYWORD_MATR = K().KEYWORD_FILE = true;
        K().HKL_FILE = "Data/x.hkl";
        K().HKL_DATA_LOADED = K().THETA_COMPUTED = K().SORTED_BY_THETA = true;
        Shared_State().SETTINGS_DATA.hkl_SHELX_format = false;
    };
    (void)Run("MATR", loaded);
    // Reading again comes last, after the new name has been stored, and asks for sorting.
    // TRANSF_COORD is present although no atoms were set.
    EXPECT_EQ(calls, (Calls{"WRITE_MATRICE", "TRANSF_COORD", "TRANSF_HKL_FILE", "READ_AND_SORT_HKL(sort)"}));
    EXPECT_EQ(K().HKL_FILE, "Data/x_trans.HKL");
    // READ_AND_SORT_HKL is a recorder here and loads nothing, so these flags show what the
    // executor itself cleared before or around the call.
    EXPECT_FALSE(K().HKL_DATA_LOADED || K().THETA_COMPUTED || K().SORTED_BY_THETA);
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.hkl_SHELX_format);

    // The transformation fails: neither this call's nor an earlier call's file is taken.
    write_file = false;
    // The record still holds the first run, since Run does not clear it.
    calls.clear();
    (void)Run("MATR", loaded);
    // No READ_AND_SORT_HKL this time. The name stored by the successful run must not be picked up
    // again, or the old transformed file would be reloaded as if it were new.
    EXPECT_EQ(calls, (Calls{"WRITE_MATRICE", "TRANSF_COORD", "TRANSF_HKL_FILE"}));
    EXPECT_EQ(K().HKL_FILE, "Data/x.hkl");
    // The data in memory still belong to the current file, so the flags that describe them have to
    // stay raised, and so does the format setting on the next line.
    EXPECT_TRUE(K().HKL_DATA_LOADED && K().THETA_COMPUTED && K().SORTED_BY_THETA);
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.hkl_SHELX_format);
    // A static keeps its value when the test is repeated in the same process, so it is returned to
    // the state the first half expects.
    write_file = true;
}

// With pdp_cu the pattern is simulated with Cu Ka1 and the wavelength in use comes back.
TEST_F(PromptExecutorFirst, PatternUsesTheCopperWavelengthOnlyWithTheSetting) {
    // Samples the wavelength while the action runs. Looking after Run would not do, because the
    // row puts the earlier value back. The other actions stay empty.
    Shared_State().ACTIONS.GENERATE_HKL = [] { wavelength_seen = Shared_State().CELL_AND_BEAM_DATA.wavelength; };
    const float copper = Shared_State().X_TARGET[2].wave[0];
    // Checks the table entry before the cases use it as their reference; with a wrong entry, both
    // sides of a comparison could agree on the wrong wavelength.
    ASSERT_NEAR(copper, 1.5406f, 0.0002f);
    struct Case {
        const char* line;
        bool pdp_cu;
        float seen;
    };
    // Copper needs a pattern word and the setting together. PATTERN_CU with the setting off keeps
    // 0.7107, so the ending of the word does not decide, and GEN_HKL with the setting on keeps it
    // as well.
    for (const Case c : {Case{"PDP", true, copper}, Case{"&PATTERN_CU", true, copper}, Case{"PATTERN_CU", false, 0.7107f},
                         Case{"&PDP", false, 0.7107f}, Case{"GEN_HKL", true, 0.7107f}}) {
        SCOPED_TRACE(c.line);
        // A value no wavelength can have. If the action were not called, it would remain and the
        // comparison below would fail instead of passing on the result of the previous case.
        wavelength_seen = -1.0f;
        (void)Run(c.line, [&c] {
            K().KEYWORD_GEN_HKL = true;
            Shared_State().SETTINGS_DATA.pdp_cu = c.pdp_cu;
            Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.7107f;
        });
        EXPECT_FLOAT_EQ(wavelength_seen, c.seen);
        // Checked in the copper cases too: the change must last for the simulation and no longer,
        // or later calculations would use the wrong wavelength.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.7107f);
    }
}

// Rows whose action belongs to a group not in this build say so; the matrix sequence then
// keeps the current reflection file.
TEST_F(PromptExecutorFirst, ActionsNotInThisBuildAreReported) {
    // Builds the text expected for an action that is not installed. It holds here because SetUp
    // empties ACTIONS and this test installs no recorders.
    auto not_available = [](const std::string& name) { return Framed(">> " + name + ": not available in this build."); };
    EXPECT_EQ(Run("CELL", [] { K().KEYWORD_CELL = true; }), not_available("VOLUME_CALCULATION"));
    // A missing action does not end its row: both messages appear, in the order in which the row
    // would have called the actions.
    EXPECT_EQ(Run("SIZE", [] { K().KEYWORD_SIZE = true; }),
              not_available("GET_CRYSTAL_SIZE_MIN_MAX") + not_available("CRYSTAL_VOLUME_CALCULATION"));
    EXPECT_EQ(Run("CREATE_INS"), not_available("CREATE_INS_FILE"));
    EXPECT_EQ(Run("NEWS"), not_available("WRITE_VERNADIN_NEWS"));
    // The sequence runs on through three absent actions. There is no message for
    // READ_AND_SORT_HKL, because without a transformed file the reload is not tried at all.
    EXPECT_EQ(Run("MATR", [] {
                  K().KEYWORD_MATR = K().KEYWORD_FILE = true;
                  K().HKL_FILE = "x.hkl";
              }),
              not_available("WRITE_MATRICE") + not_available("TRANSF_COORD") + not_available("TRANSF_HKL_FILE"));
    EXPECT_EQ(K().HKL_FILE, "x.hkl");
    // The editor is the shell's own: without one in the settings it says so.
    EXPECT_EQ(Run("EDIT X.TXT", [] { K().KEYWORD_EDIT = true; }),
              Framed("  No editor defined in the VERNADIN.ini setting file ."));
    // No state function is passed, so the row sees what reading a bare EDIT left behind. It writes
    // nothing, not even the message about the missing editor.
    EXPECT_EQ(Run("EDIT"), "");
    for (const char* form : {"LST_SG", "LIST_SG", "LIST_SPACE_GROUPS"})
        EXPECT_NE(Run(form).find("  >> LIST OF SPACE GROUPS:"), std::string::npos) << form;
}

#ifdef VERNADIN_PROGRAM
// A prompt session of the built program: each line is read, then its row runs at once.
TEST_F(PromptExecutorFirst, PromptSessionRunsTheRows) {
    // The started program inherits the environment, so a VERNADIN variable of the calling shell
    // would otherwise reach it. The variable stays removed for the rest of this test process.
    unsetenv("VERNADIN");
    // The program runs as a process of its own, so Shared_State of the test is not involved and
    // the printed text is the only evidence. The lines are in lower case, which also covers the
    // conversion to upper case, and expert comes before the quoted debug line.
    const int status = test_support::Run_Program(
        VERNADIN_PROGRAM, {}, "expert\n'&debug_2 on'\nlist_atoms\nsite_info\nuser\nquit\n0\n");
    ASSERT_EQ(status, 0);
    const std::string screen = Calculator_Test::Read_File("stdout.txt");
    // Without the readings there is nothing to verify, so the test is reported as skipped and not
    // as failed. GTEST_SKIP also leaves the test body at once.
    if (screen.find("Unknown EXPERT keyword") != std::string::npos)
        GTEST_SKIP() << "the keyword readings of this session are not in this build";
    // The blanks at the start are part of the check: two come from the frame and the rest from the
    // message itself.
    for (const char* text : {"   > Expert mode activated.", "   > Debug mode (level 2) activated.",
                             "   > No input atoms !", "    ! No input space group !", "   > User mode ON."}) {
        SCOPED_TRACE(text);
        EXPECT_NE(screen.find(text), std::string::npos);
    }
    // A text that is not found yields npos, the largest position, and could satisfy the right-hand
    // side of a less-than check. The loop above has already tested that each of these texts is
    // present, which gives the order checks their meaning.
    EXPECT_LT(screen.find("Expert mode activated"), screen.find("No input atoms"));
    EXPECT_LT(screen.find("No input space group"), screen.find("User mode ON"));
}
#endif

}  // namespace
