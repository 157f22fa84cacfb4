// Values typed into the refinement dialogs that the control file cannot carry: refused by the
// dialog, or saved by the editor and read again by the refinement's control-file reader.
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

// Labels and types are single words in the control file: a blank inside one, or an empty
// label, was saved and made the whole file unreadable. The atoms dialog refuses them.
TEST_F(Written_Back, AtomLabelsAndTypesAreSingleWords) {
    ASSERT_TRUE(Load("xray_one_phase"));
    const struct {
        int column;
        const char* text;
        bool taken;
    } cases[] = {{1, "O 1", false}, {1, "", false}, {2, "S  X", false}, {2, "", false}, {1, "Ox1", true}, {2, " O ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " [" + c.text + "]");
        const std::vector<std::string> labels = Atoms_Test::Labels(1);
        Gui::Install_Script({}, {Answer(1, {Cell(1353, 3, c.column, c.text)}), Answer(2)});
        Editor::Standard_Atoms_Dialog(Process_Job, 1);
        if (!c.taken) {
            EXPECT_TRUE(Atoms_Test::Box_Shown("Some cells are undefined (II)"));
            EXPECT_EQ(Atoms_Test::Labels(1), labels);
            continue;
        }
        Save_And_Read();
        const Atom_Record& a = Atoms_Test::Phase_Atom(1, 3);
        EXPECT_EQ(c.column == 1 ? a.Atom : a.Typ, c.column == 1 ? "Ox1" : "O");
    }
}

}  // namespace
