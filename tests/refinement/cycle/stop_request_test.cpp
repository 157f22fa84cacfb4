// The stop-request file: where it is looked for, and what its first line asks.
#include "refinement/cycle/stop_request.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Cycle;
namespace rm = Refinement_Model;

// Static storage lets the sink lambda in SetUp, which captures nothing, leave its text where a
// test can read it. Each message overwrites the one before.
std::string& Last_Line() {
    static std::string line;
    return line;
}

class Stop_Request : public ::testing::Test {
protected:
    void SetUp() override {
        rm::Reset_Model_Defaults(Refinement_Model::Process_Job);
        // Set after the reset, which could otherwise replace it; the finish cases count from this
        // value.
        rm::Job.NCY = 10;
        previous_sink_ = rm::Screen_Message_Sink;
        rm::Screen_Message_Sink = [](std::string_view line) { Last_Line() = std::string(line); };
        ::setenv("REFINORA", dir_.path().c_str(), 1);
    }
    // The variable is removed, not put back to a value it had before the test, while the sink
    // saved in SetUp is restored.
    void TearDown() override {
        ::unsetenv("REFINORA");
        rm::Screen_Message_Sink = previous_sink_;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // reader opens the file. Binary mode keeps each "\n" as written.
    void Write(const std::string& text) { std::ofstream(dir_.path() / "refinora.tmp", std::ios::binary) << text; }

    test_support::Scratch_Directory dir_{"stop_request"};
    rm::Screen_Sink previous_sink_;
};

TEST_F(Stop_Request, PathFollowsTheInstallationDirectory) {
    EXPECT_EQ(Stop_Request_Path(), dir_.path().string() + "/refinora.tmp");
    // A directory that ends in a separator gets a second one.
    ::setenv("REFINORA", "/opt/refinora/", 1);
    EXPECT_EQ(Stop_Request_Path(), "/opt/refinora//refinora.tmp");
    ::setenv("REFINORA", "   ", 1);
    // A value of blanks only counts as unset, which leaves the bare file name, relative to the
    // working directory.
    EXPECT_EQ(Stop_Request_Path(), "refinora.tmp");
    ::unsetenv("REFINORA");
    EXPECT_EQ(Stop_Request_Path(), "refinora.tmp");
}

TEST_F(Stop_Request, FirstLineDecides) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file
        // A finish request moves the counter past the last cycle, 10 + 1 = 11; 3 means it was left
        // alone.
        int cycle_after;                  // from cycle 3 of a job of 10 cycles
    } cases[] = {
        {"no file", std::nullopt, 3},
        {"empty file", "", 3},
        {"finish", "REFINORA FINISH REQUIRED\n", 11},
        {"finish with blanks around it", "   REFINORA FINISH REQUIRED   \nmore\n", 11},
        {"finish in lower case", "refinora finish required\n", 3},
        {"finish on the second line", "\nREFINORA FINISH REQUIRED\n", 3},
        {"another text", "PLEASE STOP\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file, so that the case without one really finds none;
        // removing an absent file is no error.
        std::filesystem::remove(dir_.path() / "refinora.tmp");
        if (c.file) Write(*c.file);
        int cycle = 3;
        EXPECT_NO_THROW(Read_Stop_Request(Refinement_Model::Process_Job, cycle));
        EXPECT_EQ(cycle, c.cycle_after);
        // The file stays as it was: a request holds until the user removes it.
        EXPECT_EQ(std::filesystem::exists(dir_.path() / "refinora.tmp"), c.file.has_value());
    }
}

TEST_F(Stop_Request, StopEndsTheProgram) {
    Write(" REFINORA STOP REQUIRED\n");
    int cycle = 3;
    EXPECT_THROW(Read_Stop_Request(Refinement_Model::Process_Job, cycle), Refinement_Model::Refinement_Stop);
    EXPECT_NE(Last_Line().find("REFINORA INTERRUPTED"), std::string::npos);
    // Unlike a finish request, a stop leaves the caller's counter unchanged.
    EXPECT_EQ(cycle, 3);
}

}  // namespace
