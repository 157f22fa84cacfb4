// The program's information outputs: the version lines, and the order of the parts of the
// manual, the HTML guide and the keyword list with the normal stop that ends them. The texts
// of the higher groups are stood in for by marker lines.
#include "calculator/shared/program_information.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// The fixture swaps the text-producing services for one-line markers, runs a routine with the log
// opened in a scratch folder, and returns the log lines together with the stop status. Comparing
// the whole list of lines then checks both the order of the parts and the lines the routine adds
// itself. Shared_State() outlives a single test, so SetUp resets the flags and the debug state,
// and TearDown puts the services back.
struct Program_Information : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    // Copied while the fixture is constructed, before SetUp installs the markers, so it holds the
    // services as they stood before the test.
    Calculator_Services saved_services = Shared_State().SERVICES;
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().DEBUG = Debug_State{};
        Shared_State().SETTINGS_DATA.VERNADIN_version = "Feb. 2015";
        Shared_State().SETTINGS_DATA.VERNADIN_author = "";
        // WRITE_INFO text reaches the log behind two blanks: "<introduction>" is expected below as
        // "  <introduction>".
        Shared_State().SERVICES.WRITE_HEADER = [] { WRITE_INFO("<introduction>"); };
        Shared_State().SERVICES.HELP_ON_LINE = [] { WRITE_INFO("<keyword help>"); };
        Shared_State().SERVICES.WRITE_VERNADIN_CLA = [] { WRITE_INFO("<command-line help>"); };
        Shared_State().SERVICES.CREATE_VERNADIN_HTML = [] { WRITE_INFO("<html guide>"); };
        Shared_State().SERVICES.KEYS_ON_LINE = [] { WRITE_INFO("<keyword list>"); };
    }
    void TearDown() override { Shared_State().SERVICES = saved_services; }

    struct Run {
        Lines log;
        std::optional<int> stop_status;  // set when the routine ended the program
    };
    // Replace starts the log afresh on each call, so a test can run two routines in turn and
    // compare each log on its own.
    static Run Logged(const std::function<void()>& routine) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", options).ok());
        Run run;
        testing::internal::CaptureStdout();
        try {
            // A stop arrives here as an exception. Catching it keeps the test process running and
            // lets the log be closed and read; any other exception passes through.
            routine();
        } catch (const Calculator_Stop& stop) {
            run.stop_status = stop.status;
        }
        (void)testing::internal::GetCapturedStdout();
        runtime::Close(LOG_UNIT);
        run.log = Calculator_Test::Read_Lines("vernadin.log");
        return run;
    }
};

TEST_F(Program_Information, VersionLines) {
    Run run = Logged(WRITE_VERSION);
    EXPECT_FALSE(run.stop_status);
    // An empty author gives the label alone.
    EXPECT_EQ(run.log, (Lines{"   ", "     > VERNADIN version: Feb. 2015", "     > Author:",
                              "     > LTMD version:     version 5.0", "   "}));
    // Both texts are padded with blanks here, and the expected lines end without them.
    Shared_State().SETTINGS_DATA.VERNADIN_author = "A. Author, Lab   ";
    Shared_State().SETTINGS_DATA.VERNADIN_version = "Feb. 2015    ";
    run = Logged(WRITE_VERSION);
    EXPECT_EQ(run.log, (Lines{"   ", "     > VERNADIN version: Feb. 2015", "     > Author:           A. Author, Lab",
                              "     > LTMD version:     version 5.0", "   "}));
}

TEST_F(Program_Information, FullManualThenStop) {
    const Run run = Logged(WRITE_HELP);
    // An empty optional does not equal 0, so this also fails when the routine returns without
    // stopping.
    EXPECT_EQ(run.stop_status, 0);
    EXPECT_EQ(run.log, (Lines{"  <introduction>", "  <keyword help>", "   >>> List of VERNADIN commands line arguments :",
                              "       ----------------------------------------", "   ", "  <command-line help>", "   ",
                              "   ", "     VERNADIN manual stored in vernadin_manual.txt file.", "   "}));
}

// Help asked for two keywords: their help alone, and the program still stops.
TEST_F(Program_Information, HelpOnNamedKeywordsOnly) {
    // With NB_HELP at 2 the introduction, the command-line part and the closing lines drop out,
    // leaving the single keyword help marker.
    Shared_State().KEYWORD_FLAGS.NB_HELP = 2;
    Shared_State().KEYWORD_FLAGS.HELP_ARG[0] = "CELL";
    Shared_State().KEYWORD_FLAGS.HELP_ARG[1] = "SPGR";
    const Run run = Logged(WRITE_HELP);
    EXPECT_EQ(run.stop_status, 0);
    EXPECT_EQ(run.log, Lines{"  <keyword help>"});
}

TEST_F(Program_Information, HtmlGuideAndKeywordListThenStop) {
    Run run = Logged(WRITE_VERNADIN_HTML);
    EXPECT_EQ(run.stop_status, 0);
    EXPECT_EQ(run.log, (Lines{"  <html guide>", "   ", "   "}));
    // Unlike the HTML guide, the keyword list ends with a line naming its file.
    run = Logged(WRITE_KEYWORD);
    EXPECT_EQ(run.stop_status, 0);
    EXPECT_EQ(run.log,
              (Lines{"  <keyword list>", "   ", "   ", "     VERNADIN keys stored in vernadin_keys.txt file.", "   "}));
}

}  // namespace
