// What the refinement dialogs store reads back through the refinement's own control-file
// reader after its writer has written it: shifts put in use on a phase that had none, with the
// longest list of rules the dialog takes, and the bank angle of a time-of-flight pattern.
#include "atoms_test_support.hpp"

#include "editor/refinement/refinement_dialogs.hpp"


namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

class ControlFileRoundTrip : public Atoms_Fixture {
protected:
    // Writes the model, reads the written file back into the model; false on a reading error.
    bool Write_And_Read_Back() {
        const std::string text = Written();
        std::ofstream(folder / "written.rcf", std::ios::binary) << text;
        return Load("written") && !Job_Error;
    }
    static Phase_Pattern_Record& Pair(int phase = 1) { return Per_Pattern_Block[0].Phase[std::size_t(phase - 1)]; }
};

TEST_F(ControlFileRoundTrip, TenShiftRulesReadBack) {
    ASSERT_TRUE(Load("xray_one_phase"));
    Phase[0].Sol = 1;
    Phase[0].ModS = -2;
    Phase[0].Shift_Conditions[0] = {1, 0, 0, 2, 1};
    Phase[0].Shift_Conditions[1] = {0, 1, 0, 2, 1};
    std::vector<std::pair<int, std::string>> typed;
    for (int r = 3; r <= 10; ++r) {
        const std::array<int, 5> n{r, 0, 1, 2, r % 2};
        for (int k = 0; k < 5; ++k) typed.push_back(Cell(1277, r, k + 1, std::to_string(n[std::size_t(k)])));
        typed.push_back(Cell(1277, r, 6, std::to_string(0.01 * r)));
        typed.push_back(Cell(1277, r, 7, r == 10 ? "1" : "0"));
    }
    Gui::Install_Script({}, {Answer(1, typed)});
    Editor::Hkl_Shifts_Dialog(Process_Job, 1, 1);
    ASSERT_TRUE(Gui::Recorded().boxes.empty()) << Gui::Recorded().boxes[0].text;
    ASSERT_EQ(Phase[0].ModS, -10);
    ASSERT_TRUE(Write_And_Read_Back());
    EXPECT_EQ(Phase[0].Sol, 1);
    EXPECT_EQ(Phase[0].ModS, -10);
    EXPECT_EQ(Phase[0].Shift_Conditions[9], (std::array<int, 5>{10, 0, 1, 2, 0}));
    EXPECT_EQ(Phase[0].Shift_Conditions[0], (std::array<int, 5>{1, 0, 0, 2, 1}));
    EXPECT_NEAR(Pair().Profile_Value[72], 0.10f, 1e-6);  // element 73, the shift of rule 10
    EXPECT_NE(Pair().Profile_Code[72], 0.0f);
    EXPECT_EQ(Pair().Profile_Code[71], 0.0f);
}

TEST_F(ControlFileRoundTrip, TheBankAngleOfATimeOfFlightPatternReadsBack) {
    ASSERT_TRUE(Load("xray_one_phase"));
    Pattern_Record& pattern = Per_Pattern_Block[0];
    pattern.Uni = 1, pattern.Npr = 10, pattern.Detector_2Theta = 90.0f;
    ASSERT_TRUE(Write_And_Read_Back());
    ASSERT_FLOAT_EQ(pattern.Bank_Two_Theta(), 90.0f);
    // OK keeps the file's angle; a typed one goes where the writer takes it from.
    Gui::Install_Script({}, {Answer(1)});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(pattern.Bank_Two_Theta(), 90.0f);
    Gui::Install_Script({}, {Answer(1, {Cell(1415, 1, 7, "145.5"), Cell(1416, 1, 9, "0.25"), Cell(1416, 1, 10, "1")})});
    Editor::Instrumental_Parameters_Dialog(Process_Job, 1);
    ASSERT_TRUE(Gui::Recorded().boxes.empty()) << Gui::Recorded().boxes[0].text;
    ASSERT_TRUE(Write_And_Read_Back());
    EXPECT_FLOAT_EQ(pattern.Bank_Two_Theta(), 145.5f);
    EXPECT_FLOAT_EQ(pattern.Pattern_Value[7], 0.25f);
    EXPECT_NE(pattern.Pattern_Code[7], 0.0f);
}

}  // namespace
