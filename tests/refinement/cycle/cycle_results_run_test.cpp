// The cycle results on a job read from a control file and set up (PbSO4, X-ray, one phase,
// three atoms with positions, Biso and betas refined): with zero shifts every atom quantity
// and profile value comes back unchanged and every atom is listed; a shift of one atom
// parameter moves its quantity by R_at x multiplier x shift and records it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// Reads and sets up the fixture in a scratch directory, then runs `inspect` with the
// listing, summary and parameter files open; returns the listing text.
std::string Run_Job(const std::string& rcf, const std::string& data, const std::function<void()>& inspect) {
    const std::string code = fs::path(rcf).stem().string();
    test_support::Scratch_Directory dir("cycle_results_run_" + code, true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / rcf, dir.path() / rcf);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / data, dir.path() / data);
    test_support::Reset_Job_Reading_State(code);
    Screen_Message_Capture screen;
    runtime::Close(RCF_Reader::Control_File_Unit);
    EXPECT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / rcf).string()).ok());
    bool stopped = false;
    try {
        RCF_Reader::Read_RCF_Control_File(1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        stopped = true;
    }
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;
    EXPECT_FALSE(stopped);
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(Listing_Unit, (dir.path() / (code + ".out")).string(), o).ok());
    EXPECT_TRUE(runtime::Open(Summary_Unit, (dir.path() / (code + ".sum")).string(), o).ok());
    try {
        EXPECT_EQ(Refinement_Setup::Set_Up_Run_And_Report(), Refinement_Setup::Run_Setup_End::Complete);
        runtime::Close(Listing_Unit);
        EXPECT_TRUE(runtime::Open(Listing_Unit, (dir.path() / (code + ".cycle")).string(), o).ok());
        inspect();
    } catch (const Refinement_Model::Refinement_Stop&) {
        ADD_FAILURE() << "the set-up or a cycle step stopped";
    }
    for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    const std::string listing = test_support::Read_File(dir.path() / (code + ".cycle"));
    Deallocate_Refinement_Arrays();
    return listing;
}

TEST(Cycle_Results_Run, ZeroShiftsKeepTheAtomsAndAShiftMovesItsQuantity) {
    std::vector<std::string> screen_lines;
    const std::string listing = Run_Job("xray_one_phase.rcf", "xray_one_phase.dat", [&] {
        auto& a = Parameter_Arrays;
        ASSERT_EQ(Job.Nph, 1);
        ASSERT_EQ(Phase[0].Nat, 3);
        std::fill(a.VX.begin(), a.VX.end(), 0.0f);
        std::fill(a.RJAC.begin(), a.RJAC.end(), 0.0f);
        for (int n = 1; n <= Job.N_Refined_Parameters; ++n) a.RJAC(n - 1, n - 1) = 1.0e-6f;
        Job.Nre = 0;
        Job.Current_Chi2 = 3.25f;
        std::array<std::array<float, Atom_Parameter_Slots>, 3> before{};
        for (int i = 0; i < 3; ++i) before[std::size_t(i)] = Atom[std::size_t(i)].Param;
        const auto profile_before = Per_Pattern_Block[0].Phase[0].Profile_Value;

        Screen_Message_Capture screen;
        Refinement_Cycle::Write_Cycle_Results(1, 0);
        for (int i = 0; i < 3; ++i)
            for (std::size_t k = 0; k < std::size_t(Atom_Parameter_Slots); ++k)
                ASSERT_EQ(Atom[std::size_t(i)].Param[k], before[std::size_t(i)][k]) << "atom " << i + 1 << " quantity " << k + 1;
        EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value, profile_before);

        // X of Pb: one shift of its parameter, R_at 1 and its multiplier.
        const int n = Atom[0].Param_Number[0];
        const float m = Atom[0].Code[0];
        ASSERT_GT(n, 0);
        a.VX[std::size_t(n - 1)] = 0.001f;
        Refinement_Cycle::Write_Cycle_Results(2, 0);
        EXPECT_FLOAT_EQ(Atom[0].Param[0], before[0][0] + Job.R_at * m * 0.001f);
        EXPECT_FLOAT_EQ(a.VALX[std::size_t(n)], Atom[0].Param[0]);
        EXPECT_FLOAT_EQ(a.SVALX[std::size_t(n)], 0.001f * std::fabs(m));
        screen_lines = screen.Lines();
    });
    for (const char* text : {" => CYCLE No.:    1", " => CYCLE No.:    2", " => Phase  1 Name: PbSO4 anglesite", " Pb     ",
                             " S      ", " O1     ", " => Global user-weigthed Chi2 (Bragg contrib.):  0.325E+01"})
        EXPECT_NE(listing.find(text), std::string::npos) << text;
    EXPECT_NE(listing.find("\n O1      0.005000  0.000000  0.001000  0.006000  0.000000  0.001000  0.007000"), std::string::npos);
    EXPECT_NE(std::find(screen_lines.begin(), screen_lines.end(),
                        "    => Global user-weigthed Chi2 (Bragg contrib.):          3.2500"),
              screen_lines.end());
}

}  // namespace
