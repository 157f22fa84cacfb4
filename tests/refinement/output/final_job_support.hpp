// The PbSO4 two-cycle job of the cycle tests run as the console program does, through the
// whole end-of-run sequence, with the output flags of the control file replaced: what the job
// tests of the final output share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace final_job_support {

inline constexpr const char* Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
inline constexpr const char* Code = "pbso4_two_cycles";

// Writes the job's dimension, data and control files into dir, the control file with its
// output flags line (Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana)
// replaced by `flags`; returns the control text written (empty when the fixture has no such line).
inline std::string Write_Job_Files(const std::filesystem::path& dir, const std::string& flags) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(REFINORA_TEST_DATA) / ".." / ".." / "cycle" / "data" / "two_cycle";
    std::ofstream(dir / "refinora.dim", std::ios::binary) << Dimensions;
    fs::copy_file(data / (std::string(Code) + ".dat"), dir / (std::string(Code) + ".dat"),
                  fs::copy_options::overwrite_existing);
    std::string control = test_support::Read_File(data / (std::string(Code) + ".rcf"));
    const std::string fixture_flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::size_t at = control.find(fixture_flags);
    if (at == std::string::npos) return {};
    control.replace(at, fixture_flags.size(), flags);
    std::ofstream(dir / (std::string(Code) + ".rcf"), std::ios::binary) << control;
    return control;
}

// Runs the job in the current directory; true when it ran to its end. The screen lines go to
// `screen` when given.
inline bool Run_Job(std::vector<std::string>* screen = nullptr) {
    bool stopped = false;
    {
        Refinement_Model::Screen_Message_Capture capture;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
        if (screen) *screen = capture.Lines();
    }
    Refinement_Model::Answer_Line_Source = nullptr;
    return !stopped;
}

// Writes `control` as the control file <code>.rcf of the current directory and runs that job;
// true when it ran to its end. Its screen lines go to `screen`; every unit the job left open,
// but the console's, is closed.
inline bool Run_Job_Text(const std::string& code, const std::string& control, std::vector<std::string>& screen) {
    std::ofstream(code + ".rcf", std::ios::binary) << control;
    bool stopped = false;
    {
        Refinement_Model::Screen_Message_Capture capture;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(code).has_value();
        screen = capture.Lines();
    }
    Refinement_Model::Answer_Line_Source = nullptr;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    return !stopped;
}

// The last of the lines (the stop message of a job that stopped), empty when there are none.
inline std::string Last(const std::vector<std::string>& lines) { return lines.empty() ? std::string() : lines.back(); }

// The job routines of this build's final output for the test, and everything put back after.
struct Final_Job_Test : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved_job = Refinement_Cycle::Job_Routines;
    void SetUp() override {
        Refinement_Output::Install_Final_Output_Routines();
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved_job;
        Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
        Refinement_Cycle::Cycle_Results_Calls = Refinement_Cycle::Default_Cycle_Results_Routines();
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        Refinement_Model::Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    }
};

}  // namespace final_job_support
