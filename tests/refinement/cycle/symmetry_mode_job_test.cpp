// A whole symmetry-mode job against the same job described by atom positions. The PbSO4 X-ray
// job of data/two_cycle, without its distance restraint, runs as the console program runs it, once as an ordinary crystal
// structure (Jbt 0) and once as a symmetry-mode structure (Jbt 6) whose only mode moves S along
// c by the amplitude: with S's z lowered by 0.01 and the amplitude fixed at 0.01 the two jobs
// refine through the same positions; with the amplitude refined from 0 against S's z refined
// from the lowered value, both refine the same coordinate with the same derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
const char* const Code = "pbso4_two_cycles";

void No_Final_Results(Refinement_Model::Refinement_Job&, int) {}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

struct Result {
    float chi2 = 0.0f;
    float pb_x = 0.0f, pb_z = 0.0f, pb_b = 0.0f;
    float s_z = 0.0f;  // S's z as the structure factors saw it
};

struct Symmetry_Mode_Job : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    void SetUp() override {
        Refinement_Cycle::Job_Routines.Final_Results = No_Final_Results;
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved;
        Answer_Line_Source = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
    }

    // Runs the fixture job, S's z lowered by 0.01 when asked: as atoms (S's z refined when
    // asked), or with one mode along c on S whose amplitude starts at `amplitude` (refined when
    // asked).
    static Result Run(bool modes, float amplitude, bool refined, bool lower = true) {
        const fs::path data = fs::path(REFINORA_TEST_DATA) / "two_cycle";
        test_support::Scratch_Directory dir("symmetry_mode_job", true);
        std::ofstream("refinora.dim", std::ios::binary) << Dimensions;
        fs::copy_file(data / (std::string(Code) + ".dat"), std::string(Code) + ".dat", fs::copy_options::overwrite_existing);
        std::string control = test_support::Read_File(data / (std::string(Code) + ".rcf"));
        // Without the Pb-S distance restraint, which reads the reference positions of the atoms.
        Replace(control, "   3   1   0 0.0 0.0 1.0", "   3   0   0 0.0 0.0 1.0");
        Replace(control, "!  At1   At2  ITnum     T1      T2      T3      Dist    Sigma\n"
                         "Pb     S        1    0.00000 0.00000 0.00000  3.70000  0.05000\n", "");
        if (lower) Replace(control, "S      S        0.06530  0.25000  0.68420", "S      S        0.06530  0.25000  0.67420");
        const std::string s_codes = "S      S        0.06530  0.25000  0.67420  0.37000   0.50000   0   0   0    0\n"
                                    "                   0.00     0.00     0.00     0.00      0.00";
        const std::string betas = "    131.00     0.00     0.00     0.00     0.00     0.00\n";
        if (refined) Replace(control, "   13    !Number of refined parameters", "   14    !Number of refined parameters");
        if (modes) {
            Replace(control, "0.0 0.0 1.0   0   0   0   0   0    1213.000", "0.0 0.0 1.0   6   0   0   0   0    1213.000");
            char line[64];
            std::snprintf(line, sizeof line, "A1_GM1+  %8.5f  %6.2f\n", double(amplitude), refined ? 141.0 : 0.0);
            Replace(control, betas,
                    betas + "! Polarisation Vectors of Symmetry Modes for each atom\nV_MODES 1\n"
                            "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
                            " 1 S  GM1+ 0.0 0.0 1.0 1.0\nA_MODES 1 1\n" + line);
        } else if (refined) {
            Replace(control, s_codes,
                    "S      S        0.06530  0.25000  0.67420  0.37000   0.50000   0   0   0    0\n"
                    "                   0.00     0.00   141.00     0.00      0.00");
        }
        std::ofstream(std::string(Code) + ".rcf", std::ios::binary) << control;
        std::string stop;
        {
            Screen_Message_Capture screen;
            if (test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code))
                stop = "stopped: " + (screen.Lines().empty() ? std::string() : screen.Lines().back());
        }
        for (int u = 1; u <= 40; ++u)
            if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
        EXPECT_EQ(stop, "");
        Result r;
        r.chi2 = Job.Current_Chi2;
        r.pb_x = Atom[0].Param[0];
        r.pb_z = Atom[0].Param[2];
        r.pb_b = Atom[0].Param[3];
        r.s_z = Atom[1].Param[2] + (modes ? Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(Standard_Profile_Slots)] : 0.0f);
        return r;
    }
};

void Expect_Same(const Result& a, const Result& b, const char* what) {
    EXPECT_NEAR(a.chi2, b.chi2, 1.0e-4f * std::fabs(b.chi2)) << what;
    EXPECT_NEAR(a.pb_x, b.pb_x, 2.0e-6f) << what;
    EXPECT_NEAR(a.pb_z, b.pb_z, 2.0e-6f) << what;
    EXPECT_NEAR(a.pb_b, b.pb_b, 1.0e-4f) << what;
    EXPECT_NEAR(a.s_z, b.s_z, 2.0e-6f) << what;
}

TEST_F(Symmetry_Mode_Job, FixedAmplitudeRefinesAsTheMovedAtoms) {
    const Result atoms = Run(false, 0.0f, false, false);
    const Result modes = Run(true, 0.01f, false, true);
    EXPECT_NEAR(modes.s_z, 0.68420f, 1.0e-6f);
    Expect_Same(modes, atoms, "fixed amplitude against S at its position");
}

TEST_F(Symmetry_Mode_Job, RefinedAmplitudeFollowsTheRefinedCoordinate) {
    const Result atoms = Run(false, 0.0f, true);
    const Result modes = Run(true, 0.0f, true);
    EXPECT_NE(modes.chi2, 0.0f);
    Expect_Same(modes, atoms, "amplitude refined against S's z");
    // The coordinate moved back towards the 0.6842 of the simulated pattern.
    EXPECT_GT(atoms.s_z, 0.6762f);
}

}  // namespace
