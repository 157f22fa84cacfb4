// Values typed into the refinement dialogs that the control file cannot carry: refused by the
// dialog, or saved by the editor and read again by the refinement's control-file reader.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/control_files.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/editor/refinement/atoms_test_support.hpp"

#include <algorithm>
#include <deque>

namespace {

namespace fs = std::filesystem;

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

// Background points made in the points dialog (typed, or imported from a .bgr file with codes)
// are saved and read back by the refinement as the same points. Five points asked for as cubic
// splines were saved under Nba -5, which the control file reads as a Chebyshev series (the
// positions lost, the heights taken as coefficients): cubic splines now need six points, and
// five stay linear.
TEST_F(Written_Back, BackgroundPointsReadBackAsTheSamePoints) {
    const fs::path coded = folder / "coded.bgr";
    std::ofstream(coded) << "! position height code\n10 200 21\n20 190\n30 180 0\n40 170\n50 160\n60 150\n";
    Gui::Scripted_Answer chosen;
    chosen.file = coded.string();
    const struct {
        const char* name;
        std::deque<Gui::Scripted_Answer> answers;
        int nba;                      // as the file gives it back
        const char* box;              // shown on the way, or null
        std::vector<float> position;  // of the points read back
    } cases[] = {
        {"five typed, cubic asked for",
         {Answer(No_Button, {{1200, "5"}}), Answer(1, {Cell(1201, 5, 1, "115"), Cell(1201, 5, 2, "100"), {1198, "2"}})},
         5, "You need 6 points as minimum", {10, 40, 70, 110, 115}},
        {"six typed, cubic",
         {Answer(No_Button, {{1200, "6"}}),
          Answer(1, {Cell(1201, 5, 1, "115"), Cell(1201, 5, 2, "100"), Cell(1201, 6, 1, "118"), Cell(1201, 6, 2, "90"),
                     {1198, "2"}})},
         -6, nullptr, {10, 40, 70, 110, 115, 118}},
        {"six imported with codes", {Answer(1506), chosen, Answer(1)}, -6, nullptr, {10, 20, 30, 40, 50, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load("xray_one_phase"));
        ASSERT_EQ(Per_Pattern_Block[0].Nba, 4);
        Gui::Install_Script({}, c.answers);
        Editor::Background_Points_Dialog(Process_Job, 1);
        if (c.box) {
            EXPECT_TRUE(Atoms_Test::Box_Shown(c.box));
        }
        std::vector<float> height;
        for (std::size_t j = 0; j < c.position.size(); ++j) height.push_back(Per_Pattern_Block[0].Pattern_Value[13 + j]);
        Gui::Install_Script({});
        Save_And_Read();
        const Pattern_Record& r = Per_Pattern_Block[0];
        ASSERT_EQ(r.Nba_Sign < 0 ? -r.Nba : r.Nba, c.nba);
        for (std::size_t j = 0; j < c.position.size(); ++j) {
            EXPECT_FLOAT_EQ(r.Background_Position[j], c.position[j]) << j;
            EXPECT_FLOAT_EQ(r.Pattern_Value[13 + j], height[j]) << j;
        }
    }
}

// A Chebyshev background (Nba -5) opens the coefficients dialog from the pattern page, not the
// points dialog, which showed the coefficients as points at 2theta 0 and saved them as spline
// points. A coefficient typed there is saved as a coefficient; the others and the codes stay.
TEST_F(Written_Back, ChebyshevBackgroundIsEditedAsCoefficients) {
    ASSERT_TRUE(Load("xray_one_phase"));
    code = "chebyshev_background";
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / (code + ".rcf"), folder / (code + ".rcf"));
    fs::copy_file(folder / "xray_one_phase.dat", folder / (code + ".dat"));
    ASSERT_TRUE(Editor_Test::Read_Control_File_Into_Model(code));
    ASSERT_EQ(Per_Pattern_Block[0].Nba, 5);
    ASSERT_EQ(Per_Pattern_Block[0].Nba_Sign, -1);
    // The pattern page's Background button, c_1 typed, OK there and in the hub.
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 104, 1}}, {Answer(1125), Answer(1, {Cell(1106, 1, 3, "185")})});
    Editor::Refinement_Information_Dialog();
    const auto shown = Gui::Recorded().dialogs_shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 128), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 127), 0);
    Save_And_Read();
    const Pattern_Record& r = Per_Pattern_Block[0];
    ASSERT_EQ(r.Nba, 5);
    ASSERT_EQ(r.Nba_Sign, -1);
    const float expected[] = {200, 185, 170, 160, 150, 0};
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(r.Pattern_Value[std::size_t(13 + j)], expected[j]) << j;
    EXPECT_EQ(r.Pattern_Code[13], 21.0f);
    EXPECT_EQ(r.Background_Position[0], 0.0f);
}

}  // namespace
