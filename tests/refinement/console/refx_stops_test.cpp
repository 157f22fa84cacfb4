// Jobs that stop: the stop leaves the job driver as a Refinement_Stop with its text and status,
// the console program's main ends on it with status 1, and the built program's screen, listing
// and summary of a stopped job are those of tests/refinement/console/data/stops (written by the
// program before its stops were thrown to the main), dates and times aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/console/console_program.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Stops = fs::path(REFINORA_TEST_DATA) / "stops";

// The text with the digits of every line that gives a date or a time masked by '#'.
std::string Masked(const std::string& text) {
    static const std::regex digit("[0-9]");
    std::string out;
    for (const std::string& line : test_support::Split_Lines(text)) {
        const bool clock = line.find("Date") != std::string::npos || line.find("Time") != std::string::npos;
        out += clock ? std::regex_replace(line, digit, "#") : line;
        out += '\n';
    }
    return out;
}

std::string Expected(const std::string& name) { return Masked(test_support::Read_File(Stops / name)); }

// The job of the overlap fixture in the current directory: its control file, the example's data
// and a refinora.dim that allows 3 reflections at a point, so that cycle 1 stops the job.
void Copy_Overlap_Job() {
    fs::copy_file(Stops / "overlap.rcf", "overlap.rcf", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "overlap.dat", fs::copy_options::overwrite_existing);
    std::ofstream("refinora.dim", std::ios::binary)
        << "MaxPOINT = 12000 !\nMaxREFLX = 4000 !\nMaxPARAM = 200 !\nMaxOVERL = 3 !\n";
}

bool Last_Line_Is(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = test_support::Split_Lines(text);
    return !lines.empty() && lines.back() == line;
}

TEST(Refx_Stops, MidJobStopReachesTheCallerWithItsTextAndStatus) {
    test_support::Scratch_Directory dir("refx_stop_in_process", true);
    Copy_Overlap_Job();
    Refinement_Model::Screen_Message_Capture screen;
    const auto stop = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>("overlap");
    ASSERT_TRUE(stop.has_value()) << "the job did not stop";
    EXPECT_EQ(stop->Message, " Excessive peak overlap");
    EXPECT_EQ(stop->Status, 1);
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_EQ(screen.Lines().back(), " =>  Excessive peak overlap");
    // The thrower closes nothing: the listing is open until the main ends the program.
    EXPECT_TRUE(runtime::Is_Connected(7));
    EXPECT_EQ(Refinement_Model::End_Stopped_Program(*stop), 1);
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        EXPECT_FALSE(runtime::Is_Connected(unit) && unit != runtime::Output_Unit) << unit;
    EXPECT_TRUE(Last_Line_Is(test_support::Read_File("overlap.out"), "    to a single point is:      3"));
}

TEST(Refx_Stops, ConsoleMainEndsAStoppedJobWithStatusOne) {
    test_support::Scratch_Directory dir("refx_stop_main", true);
    Copy_Overlap_Job();
    EXPECT_EQ(Refinement_Console::Console_Main_Program(Refinement_Model::Process_Job, {"overlap"}), 1);
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        EXPECT_FALSE(runtime::Is_Connected(unit) && unit != runtime::Output_Unit) << unit;
    EXPECT_TRUE(Last_Line_Is(test_support::Read_File("overlap.out"), "    to a single point is:      3"));
    EXPECT_EQ(Masked(test_support::Read_File("overlap.sum")), Expected("overlap.sum"));
}

// The built program on three stopping jobs: what it shows, writes and ends with.
TEST(Refx_Stops, StoppedJobsShowWriteAndEndAsBefore) {
    test_support::Scratch_Directory dir("refx_stop_process", true);
    Copy_Overlap_Job();
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.rcf", "nodata.rcf");
    std::ofstream("broken.rcf", std::ios::binary) << "a title\n!Job Npr\n   x y z\n";

    EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"overlap"}), 1);
    EXPECT_EQ(Masked(test_support::Read_File("stdout.txt")), Expected("overlap.screen"));
    EXPECT_TRUE(Last_Line_Is(test_support::Read_File("overlap.out"), "    to a single point is:      3"));
    EXPECT_EQ(Masked(test_support::Read_File("overlap.sum")), Expected("overlap.sum"));
    EXPECT_FALSE(fs::exists("overlap.prf"));

    EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"nodata"}), 1);
    EXPECT_EQ(Masked(test_support::Read_File("stdout.txt")), Expected("nodata.screen"));
    // a missing data file stops the job before its listing and summary are created
    EXPECT_FALSE(fs::exists("nodata.out"));
    EXPECT_FALSE(fs::exists("nodata.sum"));

    EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"broken"}), 1);
    EXPECT_EQ(Masked(test_support::Read_File("stdout.txt")), Expected("broken.screen"));
}

// A codeword beyond MaxPARAM (500 here) on the scale of the example: the job stops after the
// set-up with the lines that name the code, whether it reads the measured pattern (Job 0,
// which opens the data file between the two decodings of the codes) or only calculates it.
TEST(Refx_Stops, CodeBeyondTheParameterLimitIsNamedWhetherOrNotDataAreRead) {
    struct Case {
        const char* name;
        const char* job_line;
    };
    const Case cases[] = {
        {"refined", "   0   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0"},
        {"calculated", "   2   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir(std::string("refx_stop_code_") + c.name, true);
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
        std::string rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"   0   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0",
                                                  c.job_line},
              {"     51.00000     0.00", "  99991.00000     0.00"}}) {
            const std::size_t at = rcf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            rcf.replace(at, from.size(), to);
        }
        std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
        EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"pbso4"}), 1);
        std::vector<std::string> tail;
        bool after_warning = false;
        for (const std::string& line : test_support::Split_Lines(test_support::Read_File("stdout.txt"))) {
            after_warning = after_warning || line.find("error after modifying codes!") != std::string::npos;
            if (after_warning) tail.push_back(std::string(line.substr(0, line.find_last_not_of(' ') + 1)));
        }
        const std::vector<std::string> expected = {
            " => W A R N I N G : error after modifying codes!",
            " =>  Error during treating the content of the RCF file:",
            " =>                         Error in a code:     99991.00",
            " =>     The maximum number of parameters is:  500",
            " =>  Program interrupted",
        };
        EXPECT_EQ(tail, expected);
    }
}

// The stop-request file is the window build's: a console job whose control file asks for it
// (Ls2 = -4) runs to its end beside a file that asks to stop.
TEST(Refx_Stops, TheConsoleReadsNoStopRequestFile) {
    test_support::Scratch_Directory dir("refx_stop_request", true);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    std::string rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::string switches = "\n   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n";
    const std::size_t at = rcf.find(switches);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at, switches.size(), "\n   0   0   1   0   0   0  -4   0   0   0   0   0   0   0   0   0   0\n");
    std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
    std::ofstream("refinora.tmp", std::ios::binary) << "REFINORA STOP REQUIRED\n";
    // The file in the job's folder is the one a window job would read ($REFINORA unset).
    const char* installed = std::getenv("REFINORA");
    const std::string kept = installed != nullptr ? installed : "";
    ::unsetenv("REFINORA");
    const int status = test_support::Run_Program(REFX_PROGRAM, {"pbso4"});
    if (installed != nullptr) ::setenv("REFINORA", kept.c_str(), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test_support::Read_File("stdout.txt").find("REFINORA INTERRUPTED"), std::string::npos);
    EXPECT_NE(test_support::Read_File("pbso4.sum").find("Run finished at:"), std::string::npos);
    EXPECT_TRUE(fs::exists("refinora.tmp"));
}

}  // namespace
