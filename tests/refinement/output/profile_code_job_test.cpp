// The profile code a finished job writes with: the PbSO4 job of the cycle tests with Prf 1
// leaves the stepped profile file, unless its largest intensity reaches a million, when the
// job says so and writes the column layout instead (the stepped F7 fields cannot hold it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
const char* const Code = "pbso4_two_cycles";

struct Stopped {};
[[noreturn]] void Throwing_Stop() { throw Stopped{}; }

float Scale_Before_Output = 1.0f;
// The end of the run on a pattern scaled up (observed, calculated and background alike).
void Scaled_Final_Results(int max_phases) {
    const int n = Per_Pattern_Block[0].NPTS;
    for (auto* a : {&Pattern_Point_Arrays.Y, &Pattern_Point_Arrays.YC, &Pattern_Point_Arrays.BK})
        for (int i = 0; i < n; ++i) (*a)[std::size_t(i)] *= Scale_Before_Output;
    Refinement_Output::Write_Final_Results(max_phases);
}

struct Profile_Code_Job : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved_job = Refinement_Cycle::Job_Routines;
    void SetUp() override {
        Program_Stop_Hook = Throwing_Stop;
        Refinement_Output::Install_Final_Output_Routines();
        Refinement_Cycle::Job_Routines.Final_Results = Scaled_Final_Results;
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved_job;
        Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
        Refinement_Cycle::Cycle_Results_Calls = Refinement_Cycle::Default_Cycle_Results_Routines();
        Program_Stop_Hook = nullptr;
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        Deallocate_Refinement_Arrays();
    }
};

TEST_F(Profile_Code_Job, SteppedProfileTurnsToColumnsAtAMillion) {
    for (const float scale : {1.0f, 1.0e5f}) {
        SCOPED_TRACE(scale);
        Scale_Before_Output = scale;
        test_support::Scratch_Directory dir("profile_code_job", true);
        const fs::path data = fs::path(REFINORA_TEST_DATA) / ".." / ".." / "cycle" / "data" / "two_cycle";
        std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
        fs::copy_file(data / (std::string(Code) + ".dat"), dir.path() / (std::string(Code) + ".dat"));
        std::string control = test_support::Read_File(data / (std::string(Code) + ".rcf"));
        const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
        const std::size_t at = control.find(flags);
        ASSERT_NE(at, std::string::npos);
        control.replace(at, flags.size(), "   0   0   1   0   0   0   0   0   0   1   0   0   0   0   0   0   0");
        std::ofstream(dir.path() / (std::string(Code) + ".rcf"), std::ios::binary) << control;

        bool stopped = false;
        std::vector<std::string> screen_lines;
        {
            Screen_Message_Capture screen;
            stopped = test_support::Run_Console_Job<Stopped>(Code).has_value();
            screen_lines = screen.Lines();
        }
        Answer_Line_Source = nullptr;
        ASSERT_FALSE(stopped);
        const auto prf = test_support::Read_Lines(dir.path() / (std::string(Code) + ".prf"));
        ASSERT_GT(prf.size(), 10u);
        const bool warned = std::any_of(screen_lines.begin(), screen_lines.end(), [](const std::string& s) {
            return s.find("reaches 10^6: its profile file is written with code 3 instead of 1") != std::string::npos;
        });
        if (scale == 1.0f) {
            EXPECT_EQ(prf[1].substr(0, 13), "3111   1.0000");
            EXPECT_FALSE(warned);
        } else {
            EXPECT_NE(prf[1].substr(0, 13), "3111   1.0000");
            EXPECT_TRUE(std::any_of(prf.begin(), prf.end(), [](const std::string& s) {
                return s.rfind(" 2Theta\tYobs\tYcal", 0) == 0;
            }));
            EXPECT_TRUE(warned);
            EXPECT_EQ(Per_Pattern_Block[0].Prf, 1);
        }
        Deallocate_Refinement_Arrays();
    }
}

}  // namespace
