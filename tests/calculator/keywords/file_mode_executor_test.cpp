// The file-mode executor: the fixed order of its steps whatever the order of the lines, the
// guards of each step, the differences from the prompt (determinant test, reflection block,
// references only with CIF output), the messages of actions not in this build, and that a
// run leaves the flags as it found them but for the cell-listing switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_executor.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_list.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The recorders capture nothing and append here, so the list is shared by the whole suite. SetUp
// empties it, but Run does not: a test that runs the executor twice collects both sets of calls
// unless it clears the list in between.
std::vector<std::string> g_calls;

void Call(std::string text) { g_calls.push_back(std::move(text)); }

// Every action of the executor records its name (and its text arguments) when called.
void Install_Recorders() {
    Keyword_Actions& a = Shared_State().ACTIONS;
// The member name is turned into text by the preprocessor, so the recorded name cannot differ from
// the action it was installed for.
#define REC0(m) a.m = [] { Call(#m); }
// The argument is copied into a string because the record is read after the run, when the viewed
// text may no longer exist.
#define REC1(m) a.m = [](std::string_view s) { Call(std::string(#m) + "(" + std::string(s) + ")"); }
    REC0(READ_INS_SHELX_LINES); REC0(READ_RCF_INPUT_FILE); REC0(INCIDENT_BEAM); REC0(GET_CONTENT);
    REC0(CREATE_NEW_INS); REC0(CREATE_CEL_FROM_CIF); REC0(CREATE_ACE_FROM_CIF); REC0(CREATE_PAT_PRF);
    REC1(READ_SQUEEZE_FILE); REC1(VOLUME_CALCULATION); REC1(CRYSTAL_VOLUME_CALCULATION);
    REC0(ATOMIC_IDENTIFICATION); REC0(ATOMIC_DENSITY_CALCULATION); REC0(MOLECULAR_WEIGHT);
    REC0(DENSITY_CALCULATION); REC0(CALCUL_DHKL); REC0(CALC_THERM_ANISO); REC0(CALC_THERM_ISO);
    REC0(CALCUL_DISTANCES); REC0(CALCUL_ANGLES); REC0(CALCUL_BARYCENTRE); REC0(CALCUL_CONNECTIVITY_ATOM);
    REC1(X_SPACE_CALCULATION); REC1(CALCUL_VECTOR_ANGLE); REC0(SPACE_GROUP_INFO); REC0(DECODE_SYM_OP);
    REC0(NIGGLI_CELL_LTMD); REC0(LIST_SPACE_GROUPS); REC0(WRITE_MATRICE); REC0(TRANSF_CELL_PARAMETERS);
    REC0(TRANSF_HKL); REC0(TRANSF_HKL_FILE); REC0(TRANSF_COORD); REC0(WRITE_LIST_MATRICE); REC0(TRANSL_COORD);
    REC0(INSIDE_UNIT_CELL); REC0(TWIN_OBVERSE_REVERSE); REC0(TRANSF_TRICLINIC); REC0(TRANSF_MONOCLINIC);
    REC0(TRANSF_RHOMB_TO_HEX); REC0(TRANSF_HEX_TO_RHOMB); REC0(PERMUTATION_ABC); REC0(TWIN_HEXA);
    REC0(TWIN_PSEUDO_HEXA); REC1(READ_AND_SORT_HKL); REC1(CALCUL_GLOBAL_RINT); REC0(SEARCH_EXTI);
    REC0(SEARCH_SPGR); REC0(SEARCH_HKL); REC0(SEARCH_HKL_LIST); REC1(SEARCH_HKL_F2); REC0(GET_NUMREF_SPG);
    REC0(ABSORPTION_CALCULATION); REC0(CALCUL_SFAC_HKL); REC0(GENERATE_HKL); REC0(WRITE_ATOMIC_FEATURES);
    REC1(WRITE_DATA);
#undef REC0
#undef REC1
    // Actions with two arguments are recorded as "NAME(first,second)" without a blank after the
    // comma, and the expected lists must use the same form.
    a.READ_INS_INPUT_FILE = [](std::string_view name, std::string_view mode) {
        Call("READ_INS_INPUT_FILE(" + std::string(name) + "," + std::string(mode) + ")");
    };
    a.READ_CIF_INPUT_FILE = [](std::string_view name, std::string_view mode) {
        Call("READ_CIF_INPUT_FILE(" + std::string(name) + "," + std::string(mode) + ")");
    };
    // The state of the unit is taken during the call, since it can no longer be seen once the run
    // has ended.
    a.READ_CIF_INPUT_FILE_TR = [](int unit, std::string_view name) {
        // The CIF is still open on the unit it is read from.
        Call("READ_CIF_INPUT_FILE_TR(" + std::to_string(unit) + "," + std::string(name) + "," +
             (runtime::Is_Connected(unit) ? "open" : "closed") + ")");
    };
}

// Tests raise flags in the shared state, call Run and compare g_calls or the returned screen. The
// state is global and outlives the fixture object, so whatever SetUp does not restore has to be
// put back by the test that changed it.
class FileModeExecutor : public ::testing::Test {
  protected:
    // Tests with a table of cases also call this directly between the cases, so it must bring the
    // state back to its start when repeated within one test.
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Register_All_Keyword_Groups();
        Shared_State().KEYWORD_LINE = {};
        // The actions are emptied before the recorders go in, so an action that has no recorder is
        // left empty and does not keep an entry from elsewhere.
        Shared_State().ACTIONS = {};
        Install_Recorders();
        g_calls.clear();
    }
    // The recorders are removed so that later tests in the same program do not write into g_calls
    // through the shared actions.
    void TearDown() override { Shared_State().ACTIONS = {}; }
    // Runs the executor; returns the screen.
    std::string Run() {
        // Google Test allows one capture of standard output at a time, and GetCapturedStdout ends
        // it. Run must therefore not be called while another capture is active.
        testing::internal::CaptureStdout();
        RUN_KEYWORDS();
        return testing::internal::GetCapturedStdout();
    }
    // As a member, the folder is created before SetUp and lasts until after TearDown, so it covers
    // everything a test does.
    Calculator_Test::Scratch_Folder folder_;
};

using Calls = std::vector<std::string>;

// Nearly every step is raised at once and the complete call list is compared, so a missing,
// additional or exchanged call fails. When a step is added to the executor, its place in the
// expected list has to be chosen here.
TEST_F(FileModeExecutor, StepsRunInTheirFixedOrder) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // Raised in an order unlike the executor's: the order of the lines does not matter.
    K.NB_DIST = 2;
    K.KEYWORD_FILE = true;
    K.KEYWORD_RINT = K.KEYWORD_SEARCH_EXTI = K.KEYWORD_SEARCH_SPGR = K.KEYWORD_FIND_HKL = true;
    // The list search needs a rule number as well as its flag; without the number the step is
    // skipped, as the guard cases below show.
    K.KEYWORD_FIND_HKL_LIST = true, K.HKL_RULE_NUMOR = 3;
    K.KEYWORD_HKL_POS = K.KEYWORD_HKL_NEG = K.KEYWORD_ABSENT_HKL = K.KEYWORD_OBV_REV = true;
    K.KEYWORD_TWIN_PSEUDO_HEXA = K.KEYWORD_TRICLINIC = true;
    K.KEYWORD_DATA_ATOMIC_WEIGHT = K.KEYWORD_DATA_NEUTRONS = true;
    K.KEYWORD_MENDEL = true, K.NB_MENDEL_ATOM_LABEL = 1;
    // The reciprocal angle is set first, yet the direct one is expected first in the calls.
    K.NB_REC_ANG = 1, K.NB_DIR_ANG = 1;
    // A conversion runs only when it has values, hence the counts. The expected order is STL
    // before 2THETA, the reverse of this line.
    K.KEYWORD_TWO_THETA = true, K.NB_TWO_THETA_VALUE = 1, K.KEYWORD_STL = true, K.NB_STL_VALUE = 2;
    K.KEYWORD_CONN = true, K.NB_BARY = 1, K.NB_ANG = 1;
    // THERM_ANISO stays down, so the thermal step is expected to choose CALC_THERM_ISO.
    K.KEYWORD_GEN_HKL = true, K.KEYWORD_THERM = true;
    K.KEYWORD_SYMM = true;
    Shared_State().ATOM_LIST_DATA.atom_count = 0;  // the atom steps are silent without atoms
    // With no atoms, TRANSL_COORD and INSIDE_UNIT_CELL must be absent from the expected list
    // although their flags are raised here.
    K.KEYWORD_ATOM_LIST = K.KEYWORD_INSIDE = K.KEYWORD_TRANSLATION = true;
    K.KEYWORD_LIST_MATR = true;
    // The matrix flag alone gives WRITE_MATRICE and TRANSF_COORD. TRANSF_HKL comes from the single
    // reflection counted here, and TRANSF_CELL_PARAMETERS needs the cell raised further down.
    K.KEYWORD_MATR = true, K.NB_HKL = 1;
    K.KEYWORD_SF_HKL = true, K.NB_HKL_SF = 1;
    K.KEYWORD_LIST_SG = true;
    // The content sequence grows with what is known: the atoms alone give the identification, Z
    // adds the molecular weight, and the cell raised below completes it with the densities and the
    // absorption.
    K.KEYWORD_CHEM = K.KEYWORD_ZUNIT = true;
    K.KEYWORD_SIZE = true;
    K.KEYWORD_WRITE_SG = true, K.KEYWORD_SG = true;
    K.KEYWORD_WRITE_CELL = true, K.KEYWORD_NIGGLI = true, K.KEYWORD_CELL = true;
    // This replaces the plain recorder, which leaves HKL_DATA_LOADED down. Without the loaded mark
    // the executor would not ask for TRANSF_HKL_FILE, and the expected list would lose that entry.
    Shared_State().ACTIONS.READ_AND_SORT_HKL = [](std::string_view mode) {  // a reader that loads the file
        Call("READ_AND_SORT_HKL(" + std::string(mode) + ")");
        Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED = true;
    };
    (void)Run();
    // Two calls appear more than once because separate steps use the same action:
    // VOLUME_CALCULATION stands on both sides of the Niggli step, and SPACE_GROUP_INFO comes back
    // after the matrix steps.
    const Calls expected = {
        "VOLUME_CALCULATION(out)", "NIGGLI_CELL_LTMD", "VOLUME_CALCULATION(out)", "SPACE_GROUP_INFO",
        "CRYSTAL_VOLUME_CALCULATION(out)",
        // content sequence
        "ATOMIC_IDENTIFICATION", "ATOMIC_DENSITY_CALCULATION", "MOLECULAR_WEIGHT", "DENSITY_CALCULATION",
        "ABSORPTION_CALCULATION", "LIST_SPACE_GROUPS", "CALCUL_DHKL", "CALCUL_SFAC_HKL",
        // matrix step
        "WRITE_MATRICE", "TRANSF_CELL_PARAMETERS", "TRANSF_HKL", "TRANSF_COORD",
        "WRITE_LIST_MATRICE", "SPACE_GROUP_INFO", "DECODE_SYM_OP", "CALC_THERM_ISO", "GENERATE_HKL",
        "CALCUL_DISTANCES", "CALCUL_ANGLES", "CALCUL_BARYCENTRE", "CALCUL_CONNECTIVITY_ATOM",
        "X_SPACE_CALCULATION(STL)", "X_SPACE_CALCULATION(2THETA)", "CALCUL_VECTOR_ANGLE(direct)",
        "CALCUL_VECTOR_ANGLE(reciprocal)",
        // reflection block
        "READ_AND_SORT_HKL(sort)", "CALCUL_GLOBAL_RINT()", "SEARCH_EXTI", "SEARCH_SPGR", "SEARCH_HKL",
        "SEARCH_HKL_LIST", "SEARCH_HKL_F2(POS)", "SEARCH_HKL_F2(NEG)", "SEARCH_HKL_F2(ABSENT)",
        "TWIN_OBVERSE_REVERSE", "GET_NUMREF_SPG",
        // the reflection file under the matrix, once it was read
        "TRANSF_HKL_FILE",
        // transformations and element data
        "TRANSF_TRICLINIC", "TWIN_PSEUDO_HEXA", "WRITE_ATOMIC_FEATURES", "WRITE_DATA(neutrons)", "WRITE_DATA(weight)"};
    EXPECT_EQ(g_calls, expected);
}

// Each case raises a few flags and gives the calls the run makes.
TEST_F(FileModeExecutor, GuardsOfTheSteps) {
    struct Case {
        const char* what;
        // This is a plain function pointer, so the lambdas in the table cannot capture anything
        // and have to reach the flags through Shared_State().
        void (*set)();
        // An empty list means that the guard holds every recorded action back; messages on the
        // screen are not examined here.
        Calls calls;
    };
    const Case cases[] = {
        {"distances need the cell", [] { Shared_State().KEYWORD_FLAGS.NB_DIST = 1; }, {}},
        {"cell and distances", [] { Shared_State().KEYWORD_FLAGS.NB_DIST = 1, Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true; },
         {"VOLUME_CALCULATION(out)", "CALCUL_DISTANCES"}},
        {"a conversion without values", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_THETA = true; }, {}},
        {"CONN needs cell and space group", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CONN = Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true; },
         {"VOLUME_CALCULATION(out)"}},
        {"FIND_HKL_LIST without a rule",
         [] { Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL_LIST = true; }, {"READ_AND_SORT_HKL(sort)"}},
        {"SHELL and SORT split into shells",
         [] { Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true, Shared_State().KEYWORD_FLAGS.NB_SHELL = 1, Shared_State().KEYWORD_FLAGS.NB_SORT = 1; },
         {"READ_AND_SORT_HKL(shell)"}},
        {"anisotropic THERM", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_THERM = Shared_State().KEYWORD_FLAGS.THERM_ANISO = true; }, {"CALC_THERM_ANISO"}},
        {"WRITE_BEAM without BEAM", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_BEAM = true; }, {}},
        {"WRITE_SG without SPGR", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_SG = true; }, {}},
        {"content without cell or Z", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = true; }, {"ATOMIC_IDENTIFICATION"}},
        {"content with Z only", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true; },
         {"ATOMIC_IDENTIFICATION", "MOLECULAR_WEIGHT"}},
        {"MENDEL without elements", [] { Shared_State().KEYWORD_FLAGS.KEYWORD_MENDEL = true; }, {}},
        {"the archive job reads the SQUEEZE file", [] { Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF = true; },
         {"READ_SQUEEZE_FILE()"}},
        {"atom steps with atoms",
         [] {
             // One atom is enough to let the translation and unit-cell steps through, which stay
             // silent in the ordering test with a count of 0.
             Shared_State().ATOM_LIST_DATA.atom_count = 1;
             Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION = Shared_State().KEYWORD_FLAGS.KEYWORD_INSIDE = true;
         },
         {"TRANSL_COORD", "INSIDE_UNIT_CELL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh state, otherwise flags raised by earlier cases would add
        // their calls to this one.
        SetUp();
        // The archive case raises a command-line flag, which is kept apart from the keyword flags
        // and is therefore cleared separately.
        Shared_State().COMMAND_LINE_FLAGS = {};
        // The flags are raised only after the reset, which would otherwise wipe them out.
        c.set();
        (void)Run();
        EXPECT_EQ(g_calls, c.calls);
    }
    // The last cases leave an archive flag or an atom behind in the shared state; both are put
    // back for the tests that run later.
    Shared_State().COMMAND_LINE_FLAGS = {};
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
}

// A new instruction file for a SHELX input when |(|det| - 1)| < 0.001, as at the prompt.
TEST_F(FileModeExecutor, NewInstructionFileByTheDeterminant) {
    // The sign is dropped before the comparison with 1: -0.9995 is off by 0.0005 and passes,
    // 1.0009 is off by 0.0009 and just passes, 1.002 is off by 0.002 and fails. A determinant of 0
    // is off by 1 and fails too. The last row has a perfect determinant but no SHELX input, so
    // nothing is written.
    const struct {
        float det;
        bool ins_input;
        bool written;
    } cases[] = {{1.0f, true, true},   {-1.0f, true, true},    {1.0009f, true, true}, {-0.9995f, true, true},
                 {0.5f, true, false},  {1.002f, true, false},  {0.0f, true, false},   {2.0f, true, false},
                 {1.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.det << (c.ins_input ? " ins" : ""));
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = true;
        Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT = c.det;
        Shared_State().KEYWORD_FLAGS.INPUT_FILE_INS = c.ins_input;
        (void)Run();
        // The matrix is written and the coordinates are transformed whatever the determinant is;
        // only the new instruction file depends on it, and it comes last.
        Calls expected = {"WRITE_MATRICE", "TRANSF_COORD"};
        if (c.written) expected.push_back("CREATE_NEW_INS");
        EXPECT_EQ(g_calls, expected);
    }
}

TEST_F(FileModeExecutor, PercentLineUnlessOutputIsOff) {
    // The expected rule is two blanks followed by exactly 68 percent signs on a line of its own.
    const std::string rule = "\n  " + std::string(68, '%') + "\n";
    EXPECT_NE(Run().find(rule), std::string::npos);
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    // The second run looks for a single percent sign, so even a shortened rule would be noticed.
    EXPECT_EQ(Run().find('%'), std::string::npos);
}

TEST_F(FileModeExecutor, ActionsNotInThisBuildSaySo) {
    // Dropping the recorders leaves the actions empty, as in a program that was built without
    // them.
    Shared_State().ACTIONS = {};
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
    const std::string screen = Run();
    EXPECT_NE(screen.find("  >> VOLUME_CALCULATION: not available in this build."), std::string::npos) << screen;
    // The message for the reflection reader comes from a later step than the one for the volume,
    // so it also shows that an unavailable action does not end the run.
    EXPECT_NE(screen.find("  >> READ_AND_SORT_HKL: not available in this build."), std::string::npos) << screen;
}

// These steps are checked by the text they print and not by recorded calls: the report code itself
// runs here, even with the recorders installed.
TEST_F(FileModeExecutor, ReportsOfThisBuildRun) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_SETTING = true;
    K.KEYWORD_WRITE_QVEC = true;
    // The Z report is raised together with the Z flag, as WRITE_SG and WRITE_BEAM are skipped when
    // their own data keyword is down.
    K.KEYWORD_WRITE_ZUNIT = K.KEYWORD_ZUNIT = true;
    K.KEYWORD_LIST_KEYS = true;
    Install_Keyword_Services();  // the keyword list, as at start-up
    const std::string screen = Run();
    EXPECT_NE(screen.find("    No VERNADIN.ini setting file has been defined."), std::string::npos);
    EXPECT_NE(screen.find("  > Modulation wave vector Qvec ="), std::string::npos);
    EXPECT_NE(screen.find("  > Z unit number"), std::string::npos);
    EXPECT_NE(screen.find("     > VERNADIN keywords list:"), std::string::npos);
}

// The reflection file of a job with a matrix is transformed only after it was read: when the
// reader loaded nothing, the step says so and no transformed file is asked for.
TEST_F(FileModeExecutor, ReflectionFileIsTransformedOnlyOnceRead) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The ordinary recorder stands in for a reader that loaded nothing, because it never raises
    // HKL_DATA_LOADED.
    K.KEYWORD_FILE = K.KEYWORD_MATR = true;
    K.HKL_FILE = "data.hkl";
    const std::string screen = Run();
    // The list ends with the reader: TRANSF_HKL_FILE must not follow it.
    const Calls expected = {"WRITE_MATRICE", "TRANSF_COORD", "READ_AND_SORT_HKL(sort)"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_NE(screen.find("\n     >>> The reflection file data.hkl has not been read: it is not transformed <<<\n"),
              std::string::npos)
        << screen;
    // Without a matrix the step is silent.
    K.KEYWORD_MATR = false;
    // KEYWORD_FILE is still raised, so the reader is called again in the next run; only the matrix
    // is gone, and with it the message.
    g_calls.clear();
    EXPECT_EQ(Run().find("has not been read"), std::string::npos);
}

// References go to the CIF output only: without ACTA there is no reference block.
TEST_F(FileModeExecutor, ReferencesOnlyWithCifOutput) {
    // Three runs follow on the same flags, each changing as little as possible: the reference
    // alone, the reference with CIF output, then another reference keyword with CIF output still
    // on.
    Shared_State().KEYWORD_FLAGS.KEYWORD_REF_APEX = true;
    EXPECT_EQ(Run().find("DATA COLLECTION"), std::string::npos);
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    EXPECT_NE(Run().find("DATA COLLECTION"), std::string::npos);
    Shared_State().KEYWORD_FLAGS.KEYWORD_REF_APEX = false;
    // The CIF output stays on, so the missing block can only be due to this keyword having no step
    // of its own in file mode.
    Shared_State().KEYWORD_FLAGS.KEYWORD_REF_SUPERNOVA = true;  // no file-mode step
    EXPECT_EQ(Run().find("DATA COLLECTION"), std::string::npos);
}

TEST_F(FileModeExecutor, FlagsStayButTheListingSwitchesAreLowered) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_CELL = K.KEYWORD_FILE = K.KEYWORD_MATR = true;
    K.KEYWORD_TRICLINIC = K.KEYWORD_MONOCLINIC = K.KEYWORD_PERMUT = K.KEYWORD_TWIN_HEXA = true;
    // KEYWORD_RHOMB_HEX is raised as a counterpart: unlike the five switches lowered in the
    // expected copy, it must still be up after the run.
    K.KEYWORD_TWIN_PSEUDO_HEXA = K.KEYWORD_RHOMB_HEX = true;
    K.NB_DIST = 3;
    // The copy is made before the run, then only the listing switches are lowered in it. Comparing
    // complete flag sets therefore also shows that counts such as NB_DIST survive.
    Keyword_Flags expected = K;
    expected.KEYWORD_TRICLINIC = expected.KEYWORD_MONOCLINIC = expected.KEYWORD_PERMUT = false;
    expected.KEYWORD_TWIN_HEXA = expected.KEYWORD_TWIN_PSEUDO_HEXA = false;
    (void)Run();
    EXPECT_TRUE(K == expected);
    g_calls.clear();
    (void)Run();  // a second run lists nothing again
    // The other steps do run again, since their flags are still up, so the list is not empty and
    // only the triclinic listing is looked for.
    for (const std::string& call : g_calls) EXPECT_EQ(call.find("TRANSF_TRICLINIC"), std::string::npos);
}

TEST_F(FileModeExecutor, StructureFilesOfTheReadingKeywords) {
    // The mixed case of both file names is intentional: the actions must receive the names exactly
    // as they were stored.
    Calculator_Test::Write_File("Struct.INS", "TITL x\n");
    Calculator_Test::Write_File("My.Data.cif", "data_x\n");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_READ_INS = true, K.INS_FILE_NAME = "Struct.INS";
    K.KEYWORD_READ_CIF = true, K.CIF_FILE_NAME = "My.Data.cif";
    // The symmetry flag accounts for three DECODE_SYM_OP calls in the expected list: one after the
    // instruction file, one after the CIF and one from the symmetry step itself.
    K.KEYWORD_SYMM = true;
    (void)Run();
    // The second CIF reader must find unit 55 still open, which is why its entry ends in "open"; a
    // file closed too early would be recorded as "closed".
    const Calls expected = {"READ_INS_INPUT_FILE(Struct.INS,ALL)", "READ_INS_SHELX_LINES", "DECODE_SYM_OP",
                            "READ_CIF_INPUT_FILE(My.Data.cif,KEEP_CONTENT)", "READ_CIF_INPUT_FILE_TR(55,My.Data.cif,open)",
                            "ATOMIC_IDENTIFICATION", "GET_CONTENT", "MOLECULAR_WEIGHT", "DENSITY_CALCULATION",
                            "DECODE_SYM_OP", "DECODE_SYM_OP"};
    EXPECT_EQ(g_calls, expected);
    // Both units must be free again after the run, or a later step could not connect them to
    // another file.
    EXPECT_FALSE(runtime::Is_Connected(57));
    EXPECT_FALSE(runtime::Is_Connected(55));
    EXPECT_FALSE(std::filesystem::exists("vernadin.cif"));  // no CIF output asked for

    // A structure file gone since its reading: reported, its step skipped, nothing created.
    SetUp();
    // SetUp has just cleared the flags, so only the missing instruction file is asked for and the
    // CIF of the first part plays no role.
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_INS = true, Shared_State().KEYWORD_FLAGS.INS_FILE_NAME = "gone.ins";
    const std::string screen = Run();
    EXPECT_NE(screen.find("   >>> gone.ins cannot be opened !"), std::string::npos) << screen;
    EXPECT_TRUE(g_calls.empty());
    // Opening for reading must not leave an empty file behind under the missing name.
    EXPECT_FALSE(std::filesystem::exists("gone.ins"));
}

// The command is started from its words, not by a command interpreter: the ";" is part of the
// file name that touch creates.
TEST_F(FileModeExecutor, SystRunsTheStoredCommandWithoutAShell) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SYST = true;
    // A shell would split this at the semicolon and create "made". The trailing blanks must be
    // dropped as well, or they would end up in the file name or as a further argument.
    Shared_State().KEYWORD_FLAGS.SYST_COMMAND = "touch made;by_syst  ";
    (void)Run();
    EXPECT_TRUE(std::filesystem::exists("made;by_syst"));
    EXPECT_FALSE(std::filesystem::exists("made"));
}

// A DIR line of a keyword file lists what it names as it does at the prompt: its pattern is
// matched here, since no command interpreter would expand it. A later SYST line replaces it.
TEST_F(FileModeExecutor, DirListsTheMatchingFilesAndSystReplacesIt) {
    // The files are created with b before a, so the expected order of a.hkl and b.hkl shows that
    // the listing is sorted; c.cif must be filtered out by the pattern.
    for (const char* name : {"b.hkl", "a.hkl", "c.cif"}) Calculator_Test::Write_File(name, "");
    // The same line is passed twice, upper-cased and as typed. The pattern has to come from the
    // typed form, because the names on disk are in lower case.
    IDENTIFICATION_KEYWORDS("DIR *.HKL", "DIR *.hkl");
    EXPECT_EQ(Calculator_Test::Screen_Lines(Run()),
              (std::vector<std::string>{"   ", "  " + std::string(68, '%'), "   ", "    a.hkl", "    b.hkl", "   "}));
    // The lower-case file found below shows that the command, too, is taken from the typed form.
    // The flags of the DIR line have not been reset, so its listing disappears only if SYST
    // replaces it.
    IDENTIFICATION_KEYWORDS("SYST TOUCH AFTER_DIR", "SYST touch after_dir");
    const std::string screen = Run();
    EXPECT_TRUE(std::filesystem::exists("after_dir"));
    EXPECT_EQ(screen.find("a.hkl"), std::string::npos);
}

TEST_F(FileModeExecutor, PauseEndsAtTheEndOfInput) {
    std::istringstream empty;
    // With an empty buffer behind std::cin, the pause meets the end of input at once. On the real
    // input the test could wait for a key.
    std::streambuf* previous = std::cin.rdbuf(empty.rdbuf());
    Shared_State().KEYWORD_FLAGS.KEYWORD_PAUSE = true;
    const std::string screen = Run();
    // The old buffer has to be back before "empty" is destroyed at the end of the test, otherwise
    // std::cin would keep pointing to a buffer that no longer exists.
    std::cin.rdbuf(previous);
    std::cin.clear();
    EXPECT_NE(screen.find("Press <Enter>"), std::string::npos);
}

}  // namespace
