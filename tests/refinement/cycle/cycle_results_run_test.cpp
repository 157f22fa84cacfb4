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
#include "tests/refinement/set_up_job_run.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

// The fixture set up in a scratch directory, `inspect` run on it; the listing text it wrote.
std::string Run_Job(const std::string& rcf, const std::string& data, const std::function<void()>& inspect) {
    return test_support::Run_Set_Up_Job("cycle_results_run_", rcf, data, inspect);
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
        Refinement_Cycle::Write_Cycle_Results(Refinement_Model::Process_Job, 1, 0);
        for (int i = 0; i < 3; ++i)
            for (std::size_t k = 0; k < std::size_t(Atom_Parameter_Slots); ++k)
                ASSERT_EQ(Atom[std::size_t(i)].Param[k], before[std::size_t(i)][k]) << "atom " << i + 1 << " quantity " << k + 1;
        EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value, profile_before);

        // X of Pb: one shift of its parameter, R_at 1 and its multiplier.
        const int n = Atom[0].Param_Number[0];
        const float m = Atom[0].Code[0];
        ASSERT_GT(n, 0);
        a.VX[std::size_t(n - 1)] = 0.001f;
        Refinement_Cycle::Write_Cycle_Results(Refinement_Model::Process_Job, 2, 0);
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
