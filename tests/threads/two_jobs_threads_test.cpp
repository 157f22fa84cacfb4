// Two different refinement jobs at once, each on a thread of its own with its own job record and
// unit table, must write what each writes when it runs alone in a process of its own (the built
// refx as a child process on a copy of the same inputs): the same files, byte for byte, apart
// from the lines that carry the date or the run time. The ThreadSanitizer build (`make tsan`)
// runs this test too and reports any state the two jobs share.
//
// The process has one working directory, so each job runs in a folder of its own that its code
// names ("xray/pbso4"); the lone runs start in a folder laid out the same way, so that the code
// each listing prints is the same text in both runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "library/messages/messages_console.hpp"
#include "platform/runtime/unit_table.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/search/search_routines.hpp"

namespace {

namespace fs = std::filesystem;

struct Job_Input {
    const char* folder;  // the job's folder, which its code names
    const char* source;  // the folder of its control file and data, under the source tree
    const char* stem;    // the control file's name without .rcf
    int status = 0;      // refx's exit status alone: 1 where the job's cycles end abnormally
};

// Constant-wavelength X-ray (one phase), constant-wavelength neutron (two phases and a
// background file), time of flight, energy-dispersive X-rays, and two magnetic jobs: the
// flipping ratios of a single crystal, and a powder phase whose moments come from basis
// functions (its moment coefficient and its scale are one product for a phase that scatters
// only magnetically: the run names them as undetermined, holds them and ends normally).
constexpr Job_Input Xray{"xray", "examples/pbso4", "pbso4"};
constexpr Job_Input Neutron{"neutron", "tests/refinement/console/data/neutron_two_phases", "al2o3_mgo"};
constexpr Job_Input Tof{"tof", "tests/refinement/console/data/tof_cell_dtt1", "pbso4_tof"};
constexpr Job_Input Energy{"energy", "tests/refinement/console/data/energy_dispersive", "pbso4_energy"};
constexpr Job_Input Magnetic_Powder{"magnetic", "tests/refinement/data", "magnetic_basis_functions"};
constexpr Job_Input Flipping{"flipping", "tests/refinement/console/data/flipping_ratios", "fe_fr"};

struct Job_Pair {
    const char* name;
    Job_Input first, second;
};

void PrintTo(const Job_Pair& p, std::ostream* out) { *out << p.name; }

std::string Code(const Job_Input& job) { return std::string(job.folder) + "/" + job.stem; }

void Copy_Inputs(const Job_Input& job, const fs::path& root) {
    const fs::path to = root / job.folder;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(fs::path(REFINORA_SOURCE_DIR) / job.source))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

std::set<std::string> File_Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The file without the lines that hold the date and clock of the run or the time it took (as
// scripts/refinement/compare_job_outputs.sh leaves them out).
std::string Kept_Lines(const fs::path& path) {
    static const std::regex volatile_line(R"((Date: [0-9]|Time: [0-9]|CPU Time:|^ *[0-9.]+ (minutes|seconds|hours) *$))");
    std::ifstream in(path, std::ios::binary);
    std::string kept, line;
    while (std::getline(in, line))
        if (!std::regex_search(line, volatile_line)) kept += line + "\n";
    return kept;
}

// Once for the process, before any job: what refx's main installs.
void Install_Program_Routines() {
    using namespace Refinement_Model;
    Process_Settings.Screen_Message_Flavour = Screen_Flavour::Console;
    Process_Settings.Screen_Message_Sink = [](std::string_view) {};  // the screen lines are not compared
    Process_Settings.Answer_Line_Source = [] { return std::string(); };
    LTMD_Messages::Install_Console_Messages();
    Refinement_Output::Install_Final_Output_Routines();
    Refinement_Search::Install_Search_Routines();
}

// One job as refx runs it, on the calling thread, with a job record and a unit table of its own.
// Returns the stop message when the job stopped ("" when it ran to its end).
std::string Run_Job_On_This_Thread(const Job_Input& input) {
    runtime::Unit_Table units;
    runtime::Unit_Table_Scope scope(units);
    auto job = std::make_unique<Refinement_Model::Refinement_Job>();
    job->Screen_Unit = Refinement_Console::Standard_Output_Unit;
    try {
        Refinement_Console::Prepare_Console_Job(*job, Code(input), Code(input), "");
        Refinement_Cycle::Run_Refinement_Job(*job, 0);
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        return "stopped: " + stop.Message;
    }
    return "";
}

class TwoJobs : public ::testing::TestWithParam<Job_Pair> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("two_jobs_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* side : {"alone", "threads"})
            for (const Job_Input& job : {GetParam().first, GetParam().second}) Copy_Inputs(job, root_ / side);
        before_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(before_);
        fs::remove_all(root_);
    }
    fs::path root_, before_;
};

TEST_P(TwoJobs, EachWritesWhatItWritesAloneInItsOwnProcess) {
    const Job_Input jobs[2] = {GetParam().first, GetParam().second};
    for (const Job_Input& job : jobs) {
        const std::string command = "cd '" + (root_ / "alone").string() + "' && '" REFX_PROGRAM "' " + Code(job) +
                                    " </dev/null >" + job.folder + "/screen.txt 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        ASSERT_EQ(WEXITSTATUS(status), job.status) << command;
        fs::remove(root_ / "alone" / job.folder / "screen.txt");
    }

    Install_Program_Routines();
    fs::current_path(root_ / "threads");
    std::string outcome[2];
    {
        std::latch start(2);
        std::vector<std::thread> threads;
        for (int k = 0; k < 2; ++k)
            threads.emplace_back([&, k] {
                start.arrive_and_wait();
                outcome[k] = Run_Job_On_This_Thread(jobs[k]);
            });
        for (std::thread& t : threads) t.join();
    }
    fs::current_path(before_);

    for (int k = 0; k < 2; ++k) {
        const Job_Input& job = jobs[k];
        SCOPED_TRACE(job.stem);
        EXPECT_EQ(outcome[k], "");
        const fs::path alone = root_ / "alone" / job.folder, threaded = root_ / "threads" / job.folder;
        const std::set<std::string> written = File_Names(alone);
        ASSERT_EQ(File_Names(threaded), written);
        for (const char* listing : {".out", ".sum"})
            EXPECT_TRUE(written.count(job.stem + std::string(listing))) << "no " << listing << " written";
        for (const std::string& name : written) EXPECT_EQ(Kept_Lines(threaded / name), Kept_Lines(alone / name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, TwoJobs,
                         ::testing::Values(Job_Pair{"XrayAndTof", Xray, Tof}, Job_Pair{"NeutronAndXray", Neutron, Xray},
                                           Job_Pair{"FlippingRatiosAndNeutron", Flipping, Neutron},
                                           Job_Pair{"MagneticPowderAndFlippingRatios", Magnetic_Powder, Flipping},
                                           Job_Pair{"MagneticPowderAndXray", Magnetic_Powder, Xray},
                                           Job_Pair{"EnergyAndTof", Energy, Tof}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
