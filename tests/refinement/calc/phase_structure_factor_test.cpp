// The dispatch of the structure-factor routines by phase kind: the nuclear, magnetic, rigid-body,
// symmetry-mode and modulated routines, the stored F2 of profile-matching and stored-intensity
// phases, and a clear stop for the kinds whose routines this build does not hold.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Phase_Structure_Factor;

struct Dispatch : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 4, 10, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        // One atom at the origin in P1 with f = 7: F2 = 49.
        Phase_Record& ph = Phase[0];
        ph.Nat = 1;
        ph.Nsym = 1;
        ph.Cen = 1;
        ph.Operator_Rotation[0] = 1;
        ph.Intensity_Multiplier = 1;
        ph.Structure_Factor_Multiplier = 1.0f;
        Per_Pattern_Block[0].Scattering_Factor[0].Coefficients[8] = 7.0f;
        Atom[0].Param[4] = 1.0f;
        Atom[0].Pattern_Species[0][0] = 1;
        Reflection_Arrays.FF(1, 0) = 123.5f;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static float Call() {
        return Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 2, 1, 1, 1, 0, 1, {1, 0, 0}, 0.05f);
    }
};

TEST_F(Dispatch, Phase_Kinds) {
    struct Row {
        int jbt;
        int ihkl = 0;
        int magmat = 0;
        int nvk = 0;
        float f2 = 0.0f;  // expected result; negative: the run stops
    };
    const std::vector<Row> rows = {
        {0, 0, 0, 0, 49.0f},    {2, 0, 0, 0, 123.5f},   {-2, 0, 0, 0, 123.5f},  {3, 0, 0, 0, 123.5f},
        {-3, 0, 0, 0, 123.5f},  {10, 0, 0, 0, 49.0f},   {-10, 0, 0, 2, 49.0f},  {10, 0, 1, 1, 49.0f},
        {10, 1, 0, 1, 0.0f},    {-10, 0, 1, 0, 49.0f},  {1, 0, 0, 0, 0.0f},     {-1, 0, 0, 0, 0.0f},
        {4, 0, 0, 0, 49.0f},    {-4, 0, 0, 0, 49.0f},   {5, 0, 0, 0, 0.0f},     {-5, 0, 0, 0, 0.0f},    {6, 0, 0, 0, 49.0f},
        {-6, 0, 0, 0, 49.0f},   {15, 0, 0, 0, 49.0f},   {-15, 0, 0, 0, 49.0f},  {15, 1, 0, 1, 49.0f},
        {-15, 1, 1, 1, 49.0f},  {7, 0, 0, 0, -1.0f}};
    // The vector of the modulated satellites is flagged magnetic: with magnetic matrices they
    // also carry the magnetic contribution (none here: the atom has no moment).
    Phase[0].Moment_Kvec_Used[1] = true;
    // The rigid-body phase is set up for this cycle; its one atom is a free atom.
    Refinement_Calc::Rigid_Body_Model = {};
    Refinement_Calc::Rigid_Body_Model.Rigid_Body_Setup_Done[0] = 1;
    Refinement_Calc::Rigid_Body_Model.Remembered_Cycle = Job.Current_Cycle;
    Refinement_Calc::Ort_File_Written = true;
    for (const Row& r : rows) {
        Phase[0].Jbt = r.jbt;
        Phase[0].MagMat = r.magmat;
        Phase[0].Nvk = r.nvk;
        Reflection_Arrays.IHKL(1, 0) = r.ihkl;
        Screen_Message_Capture screen;
        if (r.f2 >= 0.0f) {
            EXPECT_NEAR(Call(), r.f2, 1.0e-4f) << r.jbt;
            EXPECT_TRUE(screen.Lines().empty()) << r.jbt;
            continue;
        }
        EXPECT_THROW(Call(), Refinement_Model::Refinement_Stop) << r.jbt;
        ASSERT_EQ(screen.Lines().size(), 1u) << r.jbt;
        EXPECT_EQ(screen.Lines()[0],
                  " =>  Structure factors of phase kind Jbt = " + std::to_string(r.jbt) + ": not available in this build");
    }
}

// Stored intensities keep FF as it is and get no structure derivatives.
TEST_F(Dispatch, Stored_Intensities_Leave_The_Model_Alone) {
    Phase[0].Jbt = 2;
    Job.N_Refined_Parameters = 10;
    Atom[0].Param_Number[0] = 1;
    Atom[0].Code[0] = 1.0f;
    Reflection_Arrays.ASFA(1, 0) = 5.0f;
    EXPECT_EQ(Call(), 123.5f);
    EXPECT_EQ(Reflection_Arrays.ASFA(1, 0), 5.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
}

// Magnetic phases with a multi-helical (Hel 2) or basis-function (Isy -2) description go to
// routines of their own, the others to the Fourier-coefficient one; none stops (F2 0 here: the
// atom has no magnetic-matrix set).
TEST_F(Dispatch, Every_Magnetic_Description_Has_Its_Routine) {
    for (int jbt : {1, -1, 10, -10})
        for (int description = 0; description < 2; ++description) {
            Phase[0].Jbt = jbt;
            Phase[0].Hel = description == 0 ? 2 : 0;
            Phase[0].Isy = description == 1 ? -2 : 0;
            Reflection_Arrays.IHKL(1, 0) = 1;
            Screen_Message_Capture screen;
            EXPECT_NO_THROW(Call()) << jbt;
            Phase[0].Hel = 1;
            Phase[0].Isy = 0;
            EXPECT_EQ(Call(), 0.0f) << jbt;
        }
}

}  // namespace
