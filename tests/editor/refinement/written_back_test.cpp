// Lists edited in the refinement dialogs, saved by the editor and read again by the
// refinement's control-file reader: the last entry of a full list and an emptied list come
// back as the dialog left them.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/control_files.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/editor/refinement/atoms_test_support.hpp"

namespace {

using namespace Refinement_Model;
using Atoms_Test::Answer;
using Atoms_Test::Cell;

// A button no dialog has: the fields typed with it are handled before the next answer.
constexpr int No_Button = 9999;

class Written_Back : public Atoms_Test::Atoms_Fixture {
protected:
    // Saves the model as the editor does and reads the saved file into a fresh model.
    void Save_And_Read() {
        for (const auto& b : Gui::Recorded().boxes) ADD_FAILURE() << "box: " << b.text;
        ASSERT_EQ(Editor::Write_Model_To_Control_File(Process_Job, code), "");
        ASSERT_TRUE(Editor_Test::Read_Control_File_Into_Model(code));
        const auto& state = LTMD_Text_Utilities::FindFMT_State;
        for (int i = 0; i < state.FindFMT_Message_Count; ++i) ADD_FAILURE() << state.FindFMT_Message_Lines[std::size_t(i)];
        ASSERT_EQ(state.FindFMT_Error_Code, 0);
    }
};

TEST_F(Written_Back, BackgroundPointsUpToTheModelsLimit) {
    ASSERT_TRUE(Load("xray_one_phase"));
    const std::string file = (folder / "full.bgr").string();
    {
        std::ofstream out(file);
        for (int i = 1; i <= Max_Background_Points; ++i) out << 10.0 + i * 0.25 << " " << 100 + i << "\n";
    }
    Gui::Scripted_Answer chosen;
    chosen.file = file;
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 127, 1}}, {Answer(1506), chosen});
    Editor::Background_Points_Dialog(Process_Job, 1);
    Save_And_Read();
    const Pattern_Record& p = Per_Pattern_Block[0];
    EXPECT_EQ(p.Nba, Max_Background_Points);
    EXPECT_EQ(p.Nba_Sign, 1);
    EXPECT_FLOAT_EQ(p.Background_Position[0], 10.25f);
    EXPECT_FLOAT_EQ(p.Background_Position[std::size_t(Max_Background_Points - 1)], 10.0f + Max_Background_Points * 0.25f);
    EXPECT_FLOAT_EQ(p.Pattern_Value[std::size_t(12 + Max_Background_Points)], 100.0f + Max_Background_Points);
}

// A points file with codes gives cubic splines: saved as Nba -n, read back with every point.
TEST_F(Written_Back, CubicSplinePointsWithTheirLastPoint) {
    ASSERT_TRUE(Load("xray_one_phase"));
    const std::string file = (folder / "spline.bgr").string();
    std::ofstream(file) << "! spline\n10 200 0\n30 180 0\n50 160 0\n70 150 0\n90 140 0\n110 135.5 0\n";
    Gui::Scripted_Answer chosen;
    chosen.file = file;
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 127, 1}}, {Answer(1506), chosen});
    Editor::Background_Points_Dialog(Process_Job, 1);
    Save_And_Read();
    const Pattern_Record& p = Per_Pattern_Block[0];
    EXPECT_EQ(p.Nba, 6);
    EXPECT_EQ(p.Nba_Sign, -1);
    EXPECT_FLOAT_EQ(p.Background_Position[5], 110.0f);
    EXPECT_FLOAT_EQ(p.Pattern_Value[18], 135.5f);
}

TEST_F(Written_Back, FurtherParametersLastAndNone) {
    ASSERT_TRUE(Load("rigid_body"));
    ASSERT_EQ(Phase[0].Furth, 2);
    // A third parameter, named, valued and ticked.
    Gui::Install_Script({}, {Answer(No_Button, {{1274, "3"}}),
                             Answer(1, {Cell(1350, 3, 1, "U22"), Cell(1350, 3, 2, "0.0375"), Cell(1350, 3, 3, "1")})});
    Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
    Save_And_Read();
    EXPECT_EQ(Phase[0].Furth, 3);
    EXPECT_EQ(Phase[0].Further_Parameter_Name[97], "T11");
    EXPECT_EQ(Phase[0].Further_Parameter_Name[99], "U22");
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[99], 0.0375f);
    EXPECT_NE(Per_Pattern_Block[0].Phase[0].Profile_Code[99], 0.0f);
    // None left.
    Gui::Install_Script({}, {Answer(1, {{1274, "0"}})});
    Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
    Save_And_Read();
    EXPECT_EQ(Phase[0].Furth, 0);
}

TEST_F(Written_Back, PropagationVectorsLastAndNone) {
    ASSERT_TRUE(Load("magnetic_basis_functions"));
    ASSERT_EQ(Phase[0].Nvk, 1);
    Gui::Install_Script({}, {Answer(No_Button, {{1347, "2"}}),
                             Answer(1, {Cell(1349, 2, 1, "0.25"), Cell(1349, 2, 3, "0.5"), Cell(1349, 2, 5, "0.125")})});
    Editor::Propagation_Vectors_Dialog(Process_Job, 1);
    Save_And_Read();
    ASSERT_EQ(Phase[0].Nvk, 2);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][0], 0.5f);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[1][0], 0.25f);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[1][1], 0.5f);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[1][2], 0.125f);
}

// An atom added after the last atom of phase 1: the atoms of phase 2 move behind it and keep
// their values.
TEST_F(Written_Back, AtomAddedAtTheEndOfTheFirstPhase) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    const int nat1 = Phase[0].Nat, nat2 = Phase[1].Nat;
    const std::vector<std::string> second = Atoms_Test::Labels(2);
    const Atom_Record last_of_second = Atoms_Test::Phase_Atom(2, nat2);
    const int r = nat1 + 1;
    Gui::Install_Script({}, {Answer(No_Button, {{1356, std::to_string(r)}}),
                             Answer(1, {Cell(1353, r, 1, "Onew"), Cell(1353, r, 2, "O"),
                                        Cell(1353, r, 3, "0.125"), Cell(1353, r, 5, "0.25"), Cell(1353, r, 7, "0.375"),
                                        Cell(1353, r, 9, "0.5"), Cell(1353, r, 11, "1.0"), Cell(1353, r, 13, "1")})});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    Save_And_Read();
    ASSERT_EQ(Phase[0].Nat, r);
    ASSERT_EQ(Phase[1].Nat, nat2);
    const Atom_Record& a = Atoms_Test::Phase_Atom(1, r);
    EXPECT_EQ(a.Atom, "Onew");
    EXPECT_FLOAT_EQ(a.Param[0], 0.125f);
    EXPECT_FLOAT_EQ(a.Param[2], 0.375f);
    EXPECT_FLOAT_EQ(a.Param[4], 1.0f);
    EXPECT_EQ(Atoms_Test::Labels(2), second);
    EXPECT_EQ(Atoms_Test::Phase_Atom(2, nat2).Param, last_of_second.Param);
}

// The TLS names of a rigid-body phase are one word of at most nine characters in the control
// file: a name with a blank was read back as a shorter name with the values shifted, a longer
// one made the file unreadable. The dialog refuses them and stores nothing.
TEST_F(Written_Back, RigidBodyNamesTheFileCannotCarryAreRefused) {
    ASSERT_TRUE(Load("rigid_body"));
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"Ta 1", false}, {"", false}, {"Long_nam1", true}, {"Long_name1", false}, {" S33 ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phase[0].Furth = 2;
        Gui::Install_Script({}, {Answer(No_Button, {{1274, "3"}}),
                                 Answer(1, {Cell(1350, 3, 1, c.name), Cell(1350, 3, 2, "0.0375")}), Answer(2)});
        Editor::Further_Parameters_Dialog(Process_Job, 1, 1);
        if (!c.taken) {
            ASSERT_EQ(Atoms_Test::Box_Shown("The name of further parameter 3 must be one word of at most 9 characters"), true);
            EXPECT_EQ(Phase[0].Furth, 2);
            continue;
        }
        Save_And_Read();
        ASSERT_EQ(Phase[0].Furth, 3);
        EXPECT_EQ(Phase[0].Further_Parameter_Name[99], c.name[0] == ' ' ? "S33" : c.name);
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[99], 0.0375f);
    }
}

// A number beyond single precision typed into a field or a cell was stored as infinity and
// saved into the control file; the dialogs now refuse it as they refuse junk.
TEST_F(Written_Back, ValuesBeyondSinglePrecisionAreRefused) {
    ASSERT_TRUE(Load("xray_one_phase"));
    const float eps = Job.Eps, r_at = Job.R_at, height = Per_Pattern_Block[0].Pattern_Value[13];
    const float x = Atoms_Test::Phase_Atom(1, 1).Param[0];
    Gui::Install_Script({}, {Answer(1, {{1049, "1e39"}}), Answer(2)});
    Editor::Refinement_Information_Dialog();
    Gui::Install_Script({}, {Answer(1, {{1052, "-5e38"}}), Answer(2)});
    Editor::Refinement_Information_Dialog();
    Gui::Install_Script({}, {Answer(1, {Cell(1201, 1, 2, "1e39")}), Answer(2)});
    Editor::Background_Points_Dialog(Process_Job, 1);
    EXPECT_TRUE(Atoms_Test::Box_Shown("Some fields are undefined"));
    Gui::Install_Script({}, {Answer(1, {Cell(1353, 1, 3, "3.5e38")}), Answer(2)});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    EXPECT_TRUE(Atoms_Test::Box_Shown("Some cells are undefined (II)"));
    EXPECT_EQ(Job.Eps, eps);
    EXPECT_EQ(Job.R_at, r_at);
    EXPECT_EQ(Per_Pattern_Block[0].Pattern_Value[13], height);
    EXPECT_EQ(Atoms_Test::Phase_Atom(1, 1).Param[0], x);
    // The largest single-precision values are taken.
    Gui::Install_Script({}, {Answer(1, {{1049, "3.4e38"}})});
    Editor::Refinement_Information_Dialog();
    EXPECT_FLOAT_EQ(Job.Eps, 3.4e38f);
}

}  // namespace
