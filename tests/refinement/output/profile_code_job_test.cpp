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
#include "tests/refinement/output/final_job_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

using namespace final_job_support;

float Scale_Before_Output = 1.0f;
// The end of the run on a pattern scaled up (observed, calculated and background alike).
void Scaled_Final_Results(Refinement_Model::Refinement_Job&, int max_phases) {
    const int n = Per_Pattern_Block[0].NPTS;
    for (auto* a : {&Pattern_Point_Arrays.Y, &Pattern_Point_Arrays.YC, &Pattern_Point_Arrays.BK})
        for (int i = 0; i < n; ++i) (*a)[std::size_t(i)] *= Scale_Before_Output;
    Refinement_Output::Write_Final_Results(Process_Job, max_phases);
}

struct Profile_Code_Job : Final_Job_Test {
    void SetUp() override {
        Final_Job_Test::SetUp();
        Refinement_Cycle::Job_Routines.Final_Results = Scaled_Final_Results;
    }
};

TEST_F(Profile_Code_Job, SteppedProfileTurnsToColumnsAtAMillion) {
    for (const float scale : {1.0f, 1.0e5f}) {
        SCOPED_TRACE(scale);
        Scale_Before_Output = scale;
        test_support::Scratch_Directory dir("profile_code_job", true);
        ASSERT_FALSE(
            Write_Job_Files(dir.path(), "   0   0   1   0   0   0   0   0   0   1   0   0   0   0   0   0   0").empty());
        std::vector<std::string> screen_lines;
        ASSERT_TRUE(Run_Job(&screen_lines));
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
        Deallocate_Refinement_Arrays(Process_Job);
    }
}

}  // namespace
