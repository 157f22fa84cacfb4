// The input-file step: the prompt and its words, the kind of input by the extension after the
// last point of the file name, the exports in their order and the stop of the export-only
// settings, the CIF output prepared for a CIF input, the checks after the keywords, and that
// reading a file never creates it.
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
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;
using Calculator_Test::Write_File;
using Calls = std::vector<std::string>;

std::vector<std::string> g_calls;
void Call(std::string text) { g_calls.push_back(std::move(text)); }

void Install_Recorders() {
    Keyword_Actions& a = Shared_State().ACTIONS;
#define REC0(m) a.m = [] { Call(#m); }
#define REC2(m) a.m = [](std::string_view n, std::string_view k) { Call(std::string(#m) + "(" + std::string(n) + "," + std::string(k) + ")"); }
    REC0(READ_RCF_INPUT_FILE); REC0(INCIDENT_BEAM); REC0(CREATE_CEL_FROM_CIF); REC0(CREATE_ACE_FROM_CIF);
    REC0(CREATE_PAT_PRF);
    REC2(READ_INS_INPUT_FILE); REC2(READ_CIF_INPUT_FILE); REC2(CREATE_LMK_FILE); REC2(CREATE_SCN_FILE);
    REC2(CREATE_INS_FILE); REC2(CREATE_CIF_PYMOL_FILE);
#undef REC0
#undef REC2
    a.READ_CIF_INPUT_FILE_TR = [](int unit, std::string_view name) {
        Call("READ_CIF_INPUT_FILE_TR(" + std::to_string(unit) + "," + std::string(name) + ")");
    };
    // The keyword file is open on its unit while it is read.
    a.READ_LMK_INPUT_FILE = [](int unit) {
        std::string first;
        (void)runtime::Read_Line(unit, first);
        Call("READ_LMK_INPUT_FILE(" + std::to_string(unit) + "," + first + ")");
    };
    a.WRITE_CIF = [](int unit, std::string_view text) { (void)runtime::Write_Line(unit, text); };
    a.WRITE_CIF_AUTHOR = [](int unit) { (void)runtime::Write_Line(unit, "#author"); };
    a.VERIF_CIF_CHARACTER = [](std::string& text) { text = "[" + text + "]"; };
}

class InputFileStep : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Register_All_Keyword_Groups();
        Shared_State().KEYWORD_LINE = {};
        Shared_State().COMMAND_LINE_FLAGS = {};
        Shared_State().ACTIONS = {};
        Install_Recorders();
        g_calls.clear();
    }
    void TearDown() override {
        Shared_State().ACTIONS = {};
        Shared_State().SERVICES = {};
        Shared_State().COMMAND_LINE_FLAGS = {};
    }
    // Runs the step with the keyboard lines given; returns the screen. stop_status is the status
    // of a stop inside the step, or -1 when it returned.
    std::string Step(const std::string& name, const std::string& keyboard = "") {
        std::istringstream input(keyboard);
        std::streambuf* previous = std::cin.rdbuf(input.rdbuf());
        testing::internal::CaptureStdout();
        stop_status = -1;
        try {
            READ_KEYWORDS_FROM_FILE(name);
        } catch (const Calculator_Stop& stop) {
            stop_status = stop.status;
        }
        std::cin.rdbuf(previous);
        std::cin.clear();
        return testing::internal::GetCapturedStdout();
    }
    int stop_status = -1;
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(InputFileStep, PromptAsksUntilAnExistingFileIsNamed) {
    Write_File("Job.lmk", "CELL 5 5 5\n");
    const std::string screen = Step("", "\n   \nnofile\nJob\n");
    EXPECT_EQ(stop_status, -1);
    EXPECT_NE(screen.find("   >>> nofile.lmk does not exist !"), std::string::npos) << screen;
    EXPECT_NE(screen.find("    Input VERNADIN file: Job.lmk\n"), std::string::npos) << screen;
    // Two prompts: the blank lines are no answer, the missing file is asked again.
    std::size_t prompts = 0;
    for (std::size_t at = screen.find(" >> Enter input file (.LMK): "); at != std::string::npos;
         at = screen.find(" >> Enter input file (.LMK): ", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, 2u);
    // Typed at the prompt, a .lmk file is read whole for the fixed-order run.
    EXPECT_EQ(g_calls, (Calls{"READ_LMK_INPUT_FILE(53,CELL 5 5 5)"}));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_FROM_ARG);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_LMK);
    EXPECT_FALSE(runtime::Is_Connected(KEYWORD_FILE_UNIT));
}

// A prompt word is the whole first word of the answer: files whose names begin like one
// (mandelate.cif, keytest, helpers, exits) are read.
TEST_F(InputFileStep, PromptWords) {
    Write_File("mandelate.cif", "data_x\n");
    for (const char* job : {"keytest.lmk", "helpers.lmk", "exits.lmk", "quitting.lmk"}) Write_File(job, "WAVE 1.2\n");
    struct Case {
        const char* answer;
        int stop;  // -1: the step returns
        Calls calls;
    } cases[] = {
        {"mandelate.cif", -1, {"READ_CIF_INPUT_FILE(mandelate.cif,?)", "READ_CIF_INPUT_FILE_TR(11,mandelate.cif)"}},
        {"keytest", -1, {"READ_LMK_INPUT_FILE(53,WAVE 1.2)"}},
        {"helpers", -1, {"READ_LMK_INPUT_FILE(53,WAVE 1.2)"}},
        {"exits", -1, {"READ_LMK_INPUT_FILE(53,WAVE 1.2)"}},
        {"quitting", -1, {"READ_LMK_INPUT_FILE(53,WAVE 1.2)"}},
        {"man", -1, {"WRITE_HEADER", "HELP_ON_LINE"}},
        {"help cell dist", -1, {"HELP_ON_LINE"}},
        {"Quit", 0, {}},
        {"exit", 0, {}},
        {"keys", 0, {}},  // the keyword list, then the end of the program
        {"", 0, {}},  // the end of the keyboard input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        Shared_State().SERVICES.HELP_ON_LINE = [] { Call("HELP_ON_LINE"); };
        Shared_State().SERVICES.WRITE_HEADER = [] { Call("WRITE_HEADER"); };
        (void)Step("", std::string(c.answer) + (*c.answer ? "\n" : ""));
        EXPECT_EQ(stop_status, c.stop);
        EXPECT_EQ(g_calls, c.calls);
    }
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HELP, Keyword_Count);  // reset by the last case
    SetUp();
    (void)Step("", "HELP CELL DIST\n");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HELP, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HELP_ARG[0], "CELL");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HELP_ARG[1], "DIST");
}

// The kind of input is the extension after the last point of the file name.
TEST_F(InputFileStep, KindByTheLastExtensionOfTheFileName) {
    fs::create_directories("my.dir");
    struct Case {
        const char* name;
        Calls calls;
    } cases[] = {
        {"my.data.cif", {"READ_CIF_INPUT_FILE(my.data.cif,?)", "READ_CIF_INPUT_FILE_TR(11,my.data.cif)"}},
        {"X.CIF", {"READ_CIF_INPUT_FILE(X.CIF,?)", "READ_CIF_INPUT_FILE_TR(11,X.CIF)"}},
        {"s.res", {"READ_INS_INPUT_FILE(s.res,ALL)"}},
        {"S.Ins", {"READ_INS_INPUT_FILE(S.Ins,ALL)"}},
        {"m.rcf", {"READ_RCF_INPUT_FILE"}},
        {"job.txt", {"READ_LMK_INPUT_FILE(53,! job)"}},       // read and stored, not run line by line
        {"my.dir/job", {"READ_LMK_INPUT_FILE(53,! job)"}},    // a point in a folder name is no extension
        {"my.cif.txt", {"READ_LMK_INPUT_FILE(53,! job)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Write_File(c.name, "! job\n");
        (void)Step(c.name);
        EXPECT_EQ(stop_status, -1);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_FROM_ARG);
    }
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.EXTENSION, "txt");
}

// A .lmk file named by the caller runs line by line at once through the keyword loop.
TEST_F(InputFileStep, LmkFileNamedByTheCallerRunsLineByLine) {
    Write_File("Run.LMK", "! comment\nFOO 1 2\n");
    const std::string screen = Step("Run.LMK");
    EXPECT_NE(screen.find("      >> Input command: FOO 1 2\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("    > Unknown FOO keyword !"), std::string::npos) << screen;
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_LMK);
}

TEST_F(InputFileStep, ExportsInTheirOrderAndTheExportOnlyStop) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.create_LMK = s.create_SCN = s.create_CIF_PYMOL = s.create_CEL = s.create_ACE = s.create_INS = true;
    Shared_State().COMMAND_LINE_FLAGS.PAT_PRF_EXPORT = true;
    Write_File("x.cif", "data_x\n");
    (void)Step("x.cif");
    EXPECT_EQ(stop_status, -1);  // no export-only setting: back to the caller
    EXPECT_EQ(g_calls, (Calls{"READ_CIF_INPUT_FILE(x.cif,?)", "READ_CIF_INPUT_FILE_TR(11,x.cif)",
                              "CREATE_LMK_FILE(x.cif,cif)", "CREATE_INS_FILE(x.cif,cif)", "CREATE_SCN_FILE(x.cif,cif)",
                              "CREATE_CIF_PYMOL_FILE(x.cif,cif)", "CREATE_ACE_FROM_CIF", "CREATE_CEL_FROM_CIF",
                              "CREATE_PAT_PRF"}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME, "x_pml.cif");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CIF_FILE_NAME, "x.cif");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_CIF);

    SetUp();
    s.create_LMK = s.create_SCN = s.create_CIF_PYMOL = s.create_CEL = s.create_ACE = s.create_INS = true;
    s.create_PAT_PRF = true;
    s.create_INS_ini = true;  // the INS export does not end the program
    Write_File("y.res", "TITL y\n");
    (void)Step("y.res");
    EXPECT_EQ(stop_status, -1);
    EXPECT_EQ(g_calls, (Calls{"READ_INS_INPUT_FILE(y.res,ALL)", "CREATE_LMK_FILE(y.res,res)", "CREATE_SCN_FILE(y.res,res)",
                              "CREATE_CIF_PYMOL_FILE(y.res,res)", "CREATE_CEL_FROM_CIF", "CREATE_ACE_FROM_CIF",
                              "CREATE_PAT_PRF"}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.INPUT_FILE_INS);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.INS_FILE_NAME, "y.res");

    // Export-only settings (from the settings file, or PAT on the command line) end the program
    // after the exports of a CIF or SHELX input, not after a control file.
    for (bool* only : {&s.create_LMK_ini, &s.create_SCN_ini, &s.create_PAT_PRF_ini, &Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF}) {
        for (const char* name : {"x.cif", "y.res"}) {
            SCOPED_TRACE(name);
            SetUp();
            *only = true;
            (void)Step(name);
            EXPECT_EQ(stop_status, 0);
        }
        SetUp();
        *only = true;
        Write_File("z.rcf", "\n");
        (void)Step("z.rcf");
        EXPECT_EQ(stop_status, -1);
    }
}

TEST_F(InputFileStep, ReadingNeverCreatesTheFile) {
    for (const char* name : {"ghost.cif", "ghost.ins", "ghost.rcf", "ghost.lmk", "ghost.txt"}) {
        SCOPED_TRACE(name);
        SetUp();
        const std::string screen = Step(name);
        EXPECT_NE(screen.find(std::string("   >>> ") + name + " cannot be opened !"), std::string::npos) << screen;
        EXPECT_FALSE(fs::exists(name));
        EXPECT_TRUE(g_calls.empty());
    }
}

TEST_F(InputFileStep, ChecksAfterTheKeywords) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
    READ_INPUT_FILE_KEYWORDS("job.lmk");
    EXPECT_EQ(g_calls, (Calls{"INCIDENT_BEAM"}));
    g_calls.clear();
    Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = true;
    READ_INPUT_FILE_KEYWORDS("job.lmk");
    EXPECT_TRUE(g_calls.empty());

    Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = true;  // a formula without ZUNIT ends the program
    testing::internal::CaptureStdout();
    int status = -1;
    try {
        READ_INPUT_FILE_KEYWORDS("job.lmk");
    } catch (const Calculator_Stop& stop) {
        status = stop.status;
    }
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(screen, "   \n    >> ZUNIT keyword is missing ! \n   \n");
    // The Z of 1 the formula assumed is no ZUNIT either.
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = Shared_State().KEYWORD_FLAGS.Z_ASSUMED = true;
    testing::internal::CaptureStdout();
    status = -1;
    try {
        READ_INPUT_FILE_KEYWORDS("job.lmk");
    } catch (const Calculator_Stop& stop) {
        status = stop.status;
    }
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);

    Shared_State().KEYWORD_FLAGS.Z_ASSUMED = false;
    READ_INPUT_FILE_KEYWORDS("job.lmk");
}

TEST_F(InputFileStep, CifOutputForAnArchiveOrWithActa) {
    const struct {
        const char* name;
        bool archive;
    } cases[] = {{"archive.cif", true},   {"ARCHIVE.CIF", true},        {"./data/archive.cif", true},
                 {"C:\\d\\archive.cif", true}, {"d:archive.cif", true}, {"myarchive.cif", false},
                 {"archive.cif.bak", false},   {"archive/x.cif", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true;
        testing::internal::CaptureStdout();
        CHECK_CIF_INPUT_FILE(c.name);
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF, c.archive);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_CIF_PYMOL, !c.archive);
        (void)runtime::Close(41);
        EXPECT_EQ(fs::exists("vernadin.cif"), c.archive);
        fs::remove("vernadin.cif");
        // The archive files are the archive writer's alone.
        EXPECT_FALSE(fs::exists("archive_vernadin.cif"));
        EXPECT_FALSE(fs::exists("archive_vernadin_hkl.cif"));
    }

    // With ACTA: the title lines and the author block, the user's texts made CIF-safe.
    SetUp();
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Shared_State().SETTINGS_DATA.Include_HKL_file = true;
    Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE[0] = "# title";
    Shared_State().SETTINGS_DATA.USER_name = "Lopez";
    CHECK_CIF_INPUT_FILE("x.cif");
    (void)runtime::Close(41);
    const auto lines = Calculator_Test::Read_Lines("vernadin.cif");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front(), "# title");
    EXPECT_EQ(lines.back(), "#author");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "[Lopez]");
    EXPECT_FALSE(fs::exists("archive_vernadin_hkl.cif"));
}

TEST_F(InputFileStep, DeviceReferenceByTheDiffractometerName) {
    const struct {
        const char* device;
        bool Keyword_Flags::* flag;
    } cases[] = {{"APEXII", &Keyword_Flags::KEYWORD_REF_APEX},
                 {"x2s", &Keyword_Flags::KEYWORD_REF_X2S},
                 {"D8_VENTURE_MO", &Keyword_Flags::KEYWORD_REF_D8_VENTURE_MO},
                 {"D8_Venture_Cu", &Keyword_Flags::KEYWORD_REF_D8_VENTURE_CU},
                 {"KCCD", &Keyword_Flags::KEYWORD_REF_KCCD},
                 {"STOE IPDS", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        SetUp();
        Shared_State().SETTINGS_DATA.DEVICE_diffractometer = c.device;
        CHECK_CIF_INPUT_FILE("archive.cif");
        (void)runtime::Close(41);
        Keyword_Flags expected = Shared_State().KEYWORD_FLAGS;
        expected.KEYWORD_REF_APEX = expected.KEYWORD_REF_X2S = expected.KEYWORD_REF_KCCD = false;
        expected.KEYWORD_REF_D8_VENTURE_CU = expected.KEYWORD_REF_D8_VENTURE_MO = false;
        if (c.flag) expected.*c.flag = true;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected);
    }
}

TEST_F(InputFileStep, SingleP4pFileOfTheFolder) {
    std::string name = "x";
    GET_P4P_FILE_NAME(name);
    EXPECT_EQ(name, "");
    Write_File("Sample.P4P", "");
    Write_File("sample.hkl", "");
    GET_P4P_FILE_NAME(name);
    EXPECT_EQ(name, "Sample.P4P");
    Write_File("other.p4p", "");
    GET_P4P_FILE_NAME(name);
    EXPECT_EQ(name, "");
}

}  // namespace
