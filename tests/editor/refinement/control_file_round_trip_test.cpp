// What the refinement dialogs store reads back through the refinement's own control-file
// reader after its writer has written it: the longest lists the dialogs take (ten shift rules,
// nine size rules), the last atom of the last phase, and a phase emptied of its atoms.
#include "atoms_test_support.hpp"

#include "editor/refinement/refinement_dialogs.hpp"

#include <cmath>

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

TEST_F(ControlFileRoundTrip, NineSizeRulesReadBack) {
    ASSERT_TRUE(Load("xray_one_phase"));
    Phase[0].Size_Model = -2;
    Phase[0].Size_Conditions[0].n = {1, 0, 0, 2, 0};
    Phase[0].Size_Conditions[1].n = {0, 0, 1, 2, 0};
    std::vector<std::pair<int, std::string>> typed;
    for (int r = 3; r <= 9; ++r) {
        for (int k = 1; k <= 5; ++k) typed.push_back(Cell(1387, r, k, std::to_string(k == 1 ? r : k == 4 ? 3 : 0)));
        typed.push_back(Cell(1387, r, 6, std::to_string(0.5 * r)));
        typed.push_back(Cell(1387, r, 7, "1"));
    }
    int phase = 1, pattern = 1;
    Gui::Install_Script({}, {Answer(1, typed)});
    Editor::Size_Strain_Dialog(Process_Job, phase, pattern);
    ASSERT_TRUE(Gui::Recorded().boxes.empty()) << Gui::Recorded().boxes[0].text;
    ASSERT_EQ(Phase[0].Size_Model, -9);
    ASSERT_TRUE(Write_And_Read_Back());
    EXPECT_EQ(Phase[0].Size_Model, -9);
    EXPECT_EQ(Phase[0].Size_Conditions[8].n, (std::array<float, 5>{9, 0, 0, 3, 0}));
    EXPECT_FLOAT_EQ(Pair().Profile_Value[58], 4.5f);  // element 59, the size of rule 9
    EXPECT_NE(Pair().Profile_Code[58], 0.0f);
}

TEST_F(ControlFileRoundTrip, TheLastAtomOfTheLastPhaseAndAnEmptiedPhaseReadBack) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    ASSERT_EQ(Job.Nph, 2);
    const int last = Phase[1].Nat;
    ASSERT_GT(last, 0);
    struct Case {
        const char* what;
        int jbt;
        int dialog_grid;  // atoms grid, label in column 1
        int x_column;
        void (*open)(Refinement_Job&, int);
    };
    const std::vector<Case> cases = {
        {"magnetic", 1, 1357, 5, Editor::Magnetic_Atoms_Dialog},
        {"conical", 5, 1360, 3, Editor::Conical_Atoms_Dialog},
        {"nuclear and magnetic", 10, 1362, 5, Editor::Nuclear_Magnetic_Atoms_Dialog},
        {"modulated", 15, 1365, 5, Editor::Modulated_Atoms_Dialog},
        {"symmetry modes", 0, 1028, 3, Editor::Symmetry_Mode_Atoms_Dialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load("xray_neutron_two_phases"));
        Phase[1].Jbt = c.jbt;
        Gui::Install_Script({}, {Answer(1, {Cell(c.dialog_grid, last, 1, "Zz9"), Cell(c.dialog_grid, last, c.x_column, "0.4321")})});
        c.open(Process_Job, 2);
        Gui::Remove_Script();
        ASSERT_TRUE(Gui::Recorded().boxes.empty()) << Gui::Recorded().boxes[0].text;
        ASSERT_TRUE(Write_And_Read_Back());
        ASSERT_EQ(Phase[1].Nat, last);
        EXPECT_EQ(Labels(2).back(), "Zz9");
        EXPECT_FLOAT_EQ(Phase_Atom(2, last).Param[0], 0.4321f);
    }
    // The first phase emptied: the second keeps its atoms, and both read back.
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    const std::vector<std::string> second = Labels(2);
    Gui::Install_Script({}, {Answer(1, {{1356, "0"}})});
    Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
    Gui::Remove_Script();
    ASSERT_EQ(Phase[0].Nat, 0);
    ASSERT_TRUE(Write_And_Read_Back());
    EXPECT_EQ(Phase[0].Nat, 0);
    EXPECT_EQ(Labels(2), second);
}

}  // namespace
