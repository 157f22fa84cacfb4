// The microstructure file of a phase: the 2theta heading and the averages against lines written
// by gfortran (data/microstructure_file.f90), the "cannot be calculated" blocks when no
// reflection is broadened, the single line of a time-of-flight pattern, no averages for a
// profile other than 7, and no file without a resolution file.
#include "refinement/output/microstructure_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / name);
}

struct Microstructure_File : ::testing::Test {
    test_support::Scratch_Directory dir{"output_microstructure", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Job.Control_File_Code = "mic";
        Job.Date_Time_Text = "    Date: 27/12/2026  Time: 13:40:00.000";
        Phase[1].Phase_Name = "Yttrium oxide, cubic phase of the size-strain round robin";
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Res = 1;
        p.Uni = 0;
        p.Npr = 7;
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
    // One phase block: the file is opened, a reflection goes through, the sums end it.
    static std::vector<std::string> Block(const Microstructure_Sums& end_sums) {
        Microstructure_Sums sums;
        Begin_Microstructure_File(Process_Job, 1, 2, sums);
        Add_Reflection_Microstructure(Process_Job, 1, 2, Final_Reflection{}, sums);
        End_Microstructure_File(Process_Job, 1, 2, end_sums);
        return test_support::Read_Lines("mic2.mic");
    }
};

TEST_F(Microstructure_File, HeadingAndAverages) {
    Microstructure_Sums sums;
    sums.Size_Count = 3;
    sums.Size_Sum = 300.0;
    sums.Size_Sum2 = 30800.0;
    sums.Strain_Count = 2;
    sums.Strain_Sum = 10.5;
    sums.Strain_Sum2 = 55.25;
    EXPECT_EQ(Block(sums), Fixture("mic_averages.txt"));
}

TEST_F(Microstructure_File, NoBroadenedReflection) {
    EXPECT_EQ(Block(Microstructure_Sums{}), Fixture("mic_no_broadening.txt"));
    // With another profile function no averages are written: the heading alone.
    Per_Pattern_Block[0].Phase[1].Npr = 5;
    EXPECT_EQ(Block(Microstructure_Sums{}).size(), 51u);
}

TEST_F(Microstructure_File, TimeOfFlightEnergyAndNoResolutionFile) {
    Per_Pattern_Block[0].Uni = 1;
    Per_Pattern_Block[0].Npr = 9;
    EXPECT_EQ(Block(Microstructure_Sums{}),
              std::vector<std::string>{"!   Microstructural analysis not available at present for T.O.F."});
    Per_Pattern_Block[0].Uni = 2;
    EXPECT_TRUE(Block(Microstructure_Sums{}).empty());
    EXPECT_TRUE(fs::exists("mic2.mic"));
    fs::remove("mic2.mic");
    Per_Pattern_Block[0].Res = 0;
    Block(Microstructure_Sums{});
    EXPECT_FALSE(fs::exists("mic2.mic"));
    // A multi-pattern job names the file by the pattern too.
    Per_Pattern_Block[0].Res = 1;
    Job_File_State.Pattern_File_Numbering = true;
    Microstructure_Sums sums;
    Begin_Microstructure_File(Process_Job, 1, 2, sums);
    End_Microstructure_File(Process_Job, 1, 2, sums);
    EXPECT_TRUE(fs::exists("mic2_1.mic"));
}

}  // namespace
