// The pattern-global and profile steps of the cycle results on a job set up from a control
// file (PbSO4, X-ray Cu K-alpha1,2, one phase): with zero shifts the model must come back
// unchanged (the cell from the refined metric equals the control file's), and a shift of the
// scale and of the zero point moves exactly those quantities.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/profile_results.hpp"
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
    return test_support::Run_Set_Up_Job("cycle_globals_", rcf, data, inspect);
}

TEST(Cycle_Globals_Run, ZeroShiftsKeepTheModelAndShiftsMoveTheirQuantities) {
    float scale = 0.0f;
    float zero = 0.0f;
    std::vector<float> background;
    const std::string listing = Run_Job("xray_one_phase.rcf", "xray_one_phase.dat", [&] {
        Phase_Pattern_Record& pair = Per_Pattern_Block[0].Phase[0];
        Pattern_Record& pat = Per_Pattern_Block[0];
        const int n_scale = pair.Profile_Param_Number[0];
        const int n_a = pair.Profile_Param_Number[5];
        const int n_zero = pat.Pattern_Param_Number[0];
        ASSERT_GT(n_scale, 0);
        ASSERT_GT(n_a, 0);
        ASSERT_GT(n_zero, 0);
        auto& a = Parameter_Arrays;
        std::fill(a.VX.begin(), a.VX.end(), 0.0f);
        std::fill(a.RJAC.begin(), a.RJAC.end(), 0.0f);
        for (int n = 1; n <= Job.N_Refined_Parameters; ++n) a.RJAC(n - 1, n - 1) = 1.0e-10f;
        std::vector<unsigned char> stored(a.VX.size(), 0);
        const std::vector<std::string> labels(Max_Patterns, "L.S.");
        int out = 0;
        // The file's limits block holds the zero point's parameter within 0 .. 0.5; the
        // unchanged model is checked without box limits first.
        const int nre = Job.Nre;
        ASSERT_NE(nre, 0);
        Job.Nre = 0;
        const std::array<float, 6> cell_before = pair.Direct_Cell;
        const std::array<float, 1800> profile_before = pair.Profile_Value;
        const std::array<float, 300> globals_before = pat.Pattern_Value;

        Refinement_Cycle::Write_Profile_Results(Refinement_Model::Process_Job, 1, 1, out, true, true, stored);
        Refinement_Cycle::Write_Pattern_Global_Results(Refinement_Model::Process_Job, 1, true, true, out, stored,
                                                       labels);
        const float cell_file[6] = {8.479f, 5.397f, 6.958f, 90.0f, 90.0f, 90.0f};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(pair.Direct_Cell[std::size_t(i)], cell_file[i], 2e-4f) << i;
            EXPECT_NEAR(pair.Direct_Cell[std::size_t(i)], cell_before[std::size_t(i)], 2e-4f) << i;
        }
        EXPECT_NEAR(a.VALX[std::size_t(n_a)], 8.479f, 2e-4f);
        EXPECT_GT(a.SVALX[std::size_t(n_a)], 0.0f);
        EXPECT_NEAR(Phase[0].Cell.Lengths[0], 8.479f, 2e-4f);
        for (std::size_t s = 0; s < 1800; ++s) ASSERT_EQ(pair.Profile_Value[s], profile_before[s]) << s + 1;
        for (std::size_t k = 0; k < 300; ++k) ASSERT_EQ(pat.Pattern_Value[k], globals_before[k]) << k + 1;
        EXPECT_EQ(out, 0);

        // One cycle with shifts of the scale and the zero point, with the box limits: the zero
        // point, below its lower limit, is fixed there and listed.
        Job.Nre = nre;
        std::fill(a.IANA.begin(), a.IANA.end(), 0);
        std::fill(stored.begin(), stored.end(), 0);
        a.VX[std::size_t(n_scale - 1)] = 0.1f;
        a.VX[std::size_t(n_zero - 1)] = 0.002f;
        Refinement_Cycle::Write_Profile_Results(Refinement_Model::Process_Job, 1, 1, out, true, true, stored);
        Refinement_Cycle::Write_Pattern_Global_Results(Refinement_Model::Process_Job, 2, true, true, out, stored,
                                                       labels);
        scale = pair.Profile_Value[0];
        zero = pat.Pattern_Value[0];
        EXPECT_EQ(out, 1);
        EXPECT_EQ(a.JPOUT[0], -n_zero);
        EXPECT_FLOAT_EQ(a.VALX[std::size_t(n_scale)], scale);
        EXPECT_FLOAT_EQ(a.DVX[std::size_t(n_scale - 1)], 0.1f);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(pair.Direct_Cell[std::size_t(i)], cell_file[i], 2e-4f) << i;
    });
    EXPECT_FLOAT_EQ(scale, 1.2345f + 0.1f);
    EXPECT_EQ(zero, 0.0f);
    // The listed shift is the computed one.
    EXPECT_NE(listing.find(" => Zero-point:     0.0000    0.0020    0.0000"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" ==> PROFILE PARAMETERS FOR PATTERN#  1"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:  1"), std::string::npos);
}

}  // namespace
