// The micro-absorption, propagation-vector, further-parameter and integrated-intensity
// dialogs.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Refinement_Model;

using Editor_Test::Answer;

Pattern_Record& P() { return Per_Pattern_Block[0]; }
Phase_Record& F() { return Phase[0]; }
Phase_Pattern_Record& FP() { return Per_Pattern_Block[0].Phase[0]; }

class Small : public ::testing::Test {
protected:
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        Job.NPATT = 1, Job.Nph = 1;
        P() = Pattern_Record{};
        F() = Phase_Record{};
    }
    void TearDown() override { Gui::Remove_Script(); }
    static void Script(std::deque<Gui::Scripted_Answer> answers) { Gui::Install_Script({}, std::move(answers)); }
    static std::string First_Box() { return Gui::Recorded().boxes.empty() ? "" : Gui::Recorded().boxes[0].text; }
};

TEST_F(Small, MicroAbsorptionKeepsOtherMoreBitsAndValues) {
    P().MORE = 3;  // micro-absorption and additional background profiles
    P().Pattern_Value[9] = 0.1234567f, P().Pattern_Value[10] = 2.5f, P().Pattern_Value[11] = 0.75f;
    P().Pattern_Code[10] = 41.0f;
    const Pattern_Record before = P();
    Script({Answer(1)});
    Editor::Micro_Absorption_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    EXPECT_EQ(P().Pattern_Code, before.Pattern_Code);
    EXPECT_EQ(P().MORE, 3);
    Script({Answer(1, {{1344, "0"}})});
    Editor::Micro_Absorption_Dialog(Process_Job, 1);
    EXPECT_EQ(P().MORE, 2);  // the background profiles stay
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    // Switched on without values: refused until they are typed.
    Script({Answer(1, {{1344, "1"}})});
    Editor::Micro_Absorption_Dialog(Process_Job, 1);
    EXPECT_EQ(First_Box(), "Some fields are undefined");
    EXPECT_EQ(P().MORE, 2);
    EXPECT_EQ(Gui::Recorded().dialogs_shown.size(), 1u);
}

TEST_F(Small, PropagationVectorsWithOpposites) {
    F().Nvk = 4, F().Minus_K_Distinct = 'Y';
    F().Propagation_Vectors[0] = {0.5f, 0.0f, 0.123456f};
    F().Propagation_Vectors[1] = {0.0f, 0.5f, 0.0f};
    F().Propagation_Vector_Codes[0] = {0.0f, 0.0f, 51.0f};
    F().Propagation_Vectors[2] = {-0.5f, 0.0f, -0.123456f};
    F().Propagation_Vectors[3] = {0.0f, -0.5f, 0.0f};
    F().Propagation_Vector_Codes[2] = {0.0f, 0.0f, -51.0f};
    const Phase_Record before = F();
    Script({Answer(1)});
    Editor::Propagation_Vectors_Dialog(Process_Job, 1);
    EXPECT_EQ(F().Nvk, 4);
    EXPECT_EQ(F().Minus_K_Distinct, 'Y');
    EXPECT_EQ(F().Propagation_Vectors, before.Propagation_Vectors);
    EXPECT_EQ(F().Propagation_Vector_Codes, before.Propagation_Vector_Codes);
    // A typed component: its opposite follows.
    Script({Answer(1, {{1349, "2,1,0.25"}})});
    Editor::Propagation_Vectors_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(F().Propagation_Vectors[1][0], 0.25f);
    EXPECT_FLOAT_EQ(F().Propagation_Vectors[3][0], -0.25f);
    Script({Answer(1, {{1348, "0"}})});
    Editor::Propagation_Vectors_Dialog(Process_Job, 1);
    EXPECT_EQ(F().Nvk, 2);
    EXPECT_EQ(F().Minus_K_Distinct, 'N');
    // A raised count gives empty rows: refused, nothing stored.
    Script({Answer(1, {{1347, "3"}})});
    Editor::Propagation_Vectors_Dialog(Process_Job, 1);
    EXPECT_EQ(First_Box(), "Some fields are undefined");
    EXPECT_EQ(F().Nvk, 2);
}

TEST_F(Small, FurtherParametersRoundTripAndChange) {
    F().Jbt = 4;  // rigid bodies: the phases whose further parameters the control file carries
    F().Furth = 2;
    F().Further_Parameter_Name[97] = "Mod_amp";
    F().Further_Parameter_Name[98] = "Beta";
    FP().Profile_Value[97] = 0.00012345f, FP().Profile_Code[97] = 61.0f;
    FP().Profile_Value[98] = 3.5f;
    const Phase_Record before = F();
    const Phase_Pattern_Record pair = FP();
    Script({Answer(1)});
    Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
    EXPECT_EQ(First_Box(), "");
    EXPECT_EQ(F().Further_Parameter_Name, before.Further_Parameter_Name);
    EXPECT_EQ(FP().Profile_Value, pair.Profile_Value);
    EXPECT_EQ(FP().Profile_Code, pair.Profile_Code);
    Script({Answer(1, {{1274, "0"}})});
    Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
    EXPECT_EQ(F().Furth, 0);
    Script({Answer(2, {{1274, "1"}})});
    Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
    EXPECT_EQ(F().Furth, 0);
}

// The control file carries further parameters for rigid-body phases only (those of a
// symmetry-mode phase are its amplitudes): a standard phase's were taken and lost on saving.
// The dialog refuses them and stores nothing; a standard phase may still be set to none.
TEST_F(Small, FurtherParametersOfOtherPhasesAreRefused) {
    const struct {
        int jbt;
        const char* count;
        const char* box;
    } cases[] = {
        {0, "1", "Further parameters are kept in the control file for rigid-body phases only"},
        {-2, "2", "Further parameters are kept in the control file for rigid-body phases only"},
        {6, "2", "The further parameters of a symmetry-mode phase are its mode amplitudes: edit them in the Atoms dialog"},
        {6, "0", "The further parameters of a symmetry-mode phase are its mode amplitudes: edit them in the Atoms dialog"},
        {0, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.jbt) + " " + c.count);
        F() = Phase_Record{};
        F().Jbt = c.jbt;
        F().Furth = 2;
        F().Further_Parameter_Name[97] = "A1";
        FP().Profile_Value[97] = 0.25f;
        Script({Answer(1, {{1274, c.count}, {1350, "1,1,Tx"}, {1350, "1,2,0.5"}, {1350, "2,1,Ty"}, {1350, "2,2,0.5"}}), Answer(2)});
        Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
        EXPECT_EQ(First_Box(), c.box);
        EXPECT_EQ(F().Furth, *c.box ? 2 : 0);
        EXPECT_EQ(F().Further_Parameter_Name[97], "A1");
        EXPECT_FLOAT_EQ(FP().Profile_Value[97], 0.25f);
    }
}

TEST_F(Small, IntegratedIntensitiesStoreNothingOnAnEmptyCell) {
    FP().Direct_Cell = {5.123456f, 5.2f, 7.3f, 90.0f, 91.25f, 90.0f};
    for (int s = 0; s < 19; ++s) FP().Profile_Value[std::size_t(s)] = 0.5f + s;
    FP().Profile_Code[0] = 11.0f;
    const Phase_Pattern_Record before = FP();
    Script({Answer(1)});
    Editor::Integrated_Intensities_Dialog(Process_Job, 1, 1);
    EXPECT_EQ(FP().Direct_Cell, before.Direct_Cell);
    EXPECT_EQ(FP().Profile_Value, before.Profile_Value);
    EXPECT_EQ(FP().Profile_Code, before.Profile_Code);
    Script({Answer(1, {{1267, "1,1,6.0"}, {1369, "1,13,"}})});
    Editor::Integrated_Intensities_Dialog(Process_Job, 1, 1);
    EXPECT_EQ(First_Box(), "Some fields are undefined");
    EXPECT_EQ(FP().Direct_Cell, before.Direct_Cell);
    Script({Answer(1, {{1359, "1,11,2.5"}})});  // Sc6 is slot 12
    Editor::Integrated_Intensities_Dialog(Process_Job, 1, 1);
    EXPECT_FLOAT_EQ(FP().Profile_Value[11], 2.5f);
}

}  // namespace
