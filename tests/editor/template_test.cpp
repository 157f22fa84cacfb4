// The import choosers, the simple-calculation template (dialog 213) and what an import says.
#include "editor/editor_main.hpp"
#include "editor/editor_program.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace {

using namespace Refinement_Model;
constexpr int D = 213;

Gui::Scripted_Answer Answer(int exit, std::vector<std::pair<int, std::string>> fields = {}, std::string file = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = exit;
    a.fields = std::move(fields);
    a.file = std::move(file);
    return a;
}
Gui::Message Button(int control) { return Gui::Message{Gui::Message_Kind::Button, 0, D, control}; }

class Template_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Editor::Install_Editor_Message_Boxes();
        std::ofstream(dir.path() / "refinora.dim") << "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
        Reset_Model_Defaults(Process_Job);
        Job.Title.clear();
        Editor::Shell_Part().File_State = {};
        Editor::Shell_Part().Settings.LastDirectory.clear();
    }
    void TearDown() override { Gui::Remove_Script(); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> t;
        for (const auto& b : Gui::Recorded().boxes) t.push_back(b.text);
        return t;
    }
    // A cubic one-atom structure "Imported" in phase.cif of the test's folder; its path.
    std::string Cubic_Cif() {
        const std::string cif = (dir.path() / "phase.cif").string();
        std::ofstream(cif) << "data_x\n_publ_section_title 'Imported'\n_cell_length_a 4\n_cell_length_b 4\n"
                              "_cell_length_c 4\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                              "_symmetry_space_group_name_H-M 'P m -3 m'\n"
                              "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                              "Cu1 0 0 0\n\n";
        return cif;
    }
    test_support::Scratch_Directory dir{"editor_template", true};
};

TEST_F(Template_Test, Radiation_Kinds_Make_A_Calculation_Job) {
    struct Case {
        const char* option;
        int job, uni;
    } cases[] = {{"1", 2, 0}, {"2", 3, 0}, {"3", -3, 1}};
    for (const auto& c : cases) {
        Reset_Model_Defaults(Process_Job);
        Editor::Shell_Part().File_State.Modified = false;  // each case starts unedited
        Job.Title.clear();
        Gui::Install_Script({}, {Answer(1, {{1377, c.option}})});
        Editor::Simple_Calculation_Template(Process_Job);
        const Pattern_Record& p = Per_Pattern_Block[0];
        EXPECT_EQ(p.Job, c.job) << c.option;
        EXPECT_EQ(p.Uni, c.uni) << c.option;
        EXPECT_EQ(p.Prf, 3);
        EXPECT_EQ(p.Ls2, 4);
        EXPECT_EQ(Job.Nph, 1);
        EXPECT_EQ(Job.NPATT, 1);
        EXPECT_EQ(Job.Rcf, 1);
        EXPECT_TRUE(Job.Single_Pattern_Layout);
        EXPECT_EQ(Job.Title, "COMM ");
        EXPECT_EQ(p.Phase[0].Contribution, 1);
        EXPECT_TRUE(Editor::Shell_Part().File_State.Created_In_Editor);
    }
}

TEST_F(Template_Test, Cancel_Writes_Nothing) {
    Job.Title = "COMM before";
    Per_Pattern_Block[0].Job = 0;
    Gui::Install_Script({}, {Answer(2, {{1377, "2"}})});
    Editor::Simple_Calculation_Template(Process_Job);
    EXPECT_EQ(Per_Pattern_Block[0].Job, 0);
    EXPECT_EQ(Job.Title, "COMM before");
    EXPECT_FALSE(Editor::Shell_Part().File_State.Created_In_Editor);
}

TEST_F(Template_Test, An_Irf_Choice_Needs_A_File_That_Exists) {
    // "IRF File" with nothing browsed (a cancelled browse), then OK refused, then Cancel.
    Gui::Install_Script({Button(1), Button(2)}, {Answer(1105, {{1245, "2"}}), Answer(1)});
    Editor::Simple_Calculation_Template(Process_Job);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Instrumental Resolution File is neccesary..."});
    // A file that is not there is reported and the dialog stays open.
    Gui::Install_Script({Button(1), Button(2)}, {Answer(1105, {{1245, "2"}}), Answer(1, {}, (dir.path() / "gone.irf").string())});
    Editor::Simple_Calculation_Template(Process_Job);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("cannot be opened"), std::string::npos);
}

TEST_F(Template_Test, An_Irf_Of_Kind_Five_Sets_The_Peak_Shape_And_Clears_The_Instrumental_Terms) {
    const std::filesystem::path source = std::filesystem::path(REFINORA_RCF_DATA).parent_path() / "model/data/irf/tof_type5_lists.irf";
    std::ifstream in(source);
    std::string first, body, line;
    std::getline(in, first);
    while (std::getline(in, line)) body += line + "\n";
    const std::string irf = (dir.path() / "inst.irf").string();
    std::ofstream(irf) << first << "  ireso 5\n" << body;
    Gui::Install_Script({Button(1)}, {Answer(1105, {{1245, "2"}, {1377, "3"}}), Answer(1, {}, irf)});
    // Values that the file replaces start non-zero.
    Editor::Simple_Calculation_Template(Process_Job);
    const Pattern_Record& p = Per_Pattern_Block[0];
    EXPECT_EQ(p.Res, 5);
    EXPECT_EQ(p.Resolution_File_Name, irf);
    EXPECT_EQ(p.Phase[0].Npr, 9);
    EXPECT_EQ(p.Prf, 3);
    for (int e : {3, 4, 5, 14, 15, 16, 33, 37, 43, 49, 60, 63}) EXPECT_FLOAT_EQ(p.Phase[0].Profile_Value[std::size_t(e - 1)], 0.0f) << e;
}

// A resolution file of a constant-wavelength kind without its line of U, V, W: the
// refinement's reader refuses it, and the template says so and stays open instead of
// closing with the instrumental terms cleared.
TEST_F(Template_Test, An_Irf_The_Refinement_Cannot_Read_Is_Reported) {
    const std::string irf = (dir.path() / "short.irf").string();
    std::ofstream(irf) << "No widths ireso 2\n!         Lambda_1    Lambda_2    Ratio\nWAVE 1.5406 1.5444 0.5\n";
    Gui::Install_Script({Button(1), Button(2)}, {Answer(1105, {{1245, "2"}}), Answer(1, {}, irf)});
    Editor::Simple_Calculation_Template(Process_Job);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("ends before the resolution parameters"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(Job_Error);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[2], 0.004133f);  // U kept
}

TEST_F(Template_Test, Resolution_Kind_From_The_First_Line) {
    struct Case {
        const char* first_line;
        int kind;
    } cases[] = {{"Instrument  ireso 5", 5}, {"ireso 6", 6}, {"ireso 4 5", 0}, {"IRESO 5", 0},
                 {"no word here", 0}, {"", 0}, {"ireso", 0}, {"x ireso abc", 0}};
    for (const auto& c : cases) {
        const std::string file = (dir.path() / "kind.irf").string();
        std::ofstream(file) << c.first_line << "\nJOBT XRC\n";
        EXPECT_EQ(Editor::Read_IRF_Resolution_Kind(file), c.kind) << c.first_line;
    }
    EXPECT_EQ(Editor::Read_IRF_Resolution_Kind((dir.path() / "missing.irf").string()), 0);
}

TEST_F(Template_Test, An_Imported_Structure_Stays_And_Gets_The_Radiation) {
    const std::string cif = Cubic_Cif();
    // Cif button, the file chosen, then OK with neutrons.
    Gui::Install_Script({Button(1)}, {Answer(1452, {{1377, "2"}}), Answer(1, {}, cif)});
    Editor::Simple_Calculation_Template(Process_Job);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, (dir.path() / "phase").string());
    EXPECT_EQ(Editor::Shell_Part().Settings.LastDirectory, dir.path().string());
    EXPECT_EQ(Job.Title, "COMM Imported");
    EXPECT_EQ(Phase[0].Nat, 1);
    EXPECT_EQ(Per_Pattern_Block[0].Job, 3);

    // Cancel after an import keeps what the importer built.
    Reset_Model_Defaults(Process_Job);
    Editor::Shell_Part().File_State.Modified = false;  // each case starts unedited
    Gui::Install_Script({Button(2)}, {Answer(1452), Answer(1, {}, cif)});
    Editor::Simple_Calculation_Template(Process_Job);
    EXPECT_EQ(Job.Title, "COMM Imported");
    EXPECT_EQ(Phase[0].Nat, 1);
}

// The user imports a structure to refine it: the editor says that the job made is a
// calculation template, and how to turn it into a refinement.
TEST_F(Template_Test, A_Structure_Import_Says_The_Job_Is_A_Calculation_Template_And_How_To_Refine_It) {
    const std::string cif = Cubic_Cif();
    Gui::Install_Script({}, {Answer(1, {}, cif), Answer(1, {{1377, "1"}}), Answer(1)});
    Editor::Run_Main_Command(Editor::Command::Cif_Import);
    EXPECT_EQ(Per_Pattern_Block[0].Job, 2);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Editor::Imported_Template_Notice});
    const std::string notice = Editor::Imported_Template_Notice;
    for (const char* says : {"calculation template", "Patterns > Data file/Peak shape", "X,Y,SIGMA", "Refinement:",
                             "Tools > Refinora"})
        EXPECT_NE(notice.find(says), std::string::npos) << says;

    // Made for neutrons at a constant wavelength, the notice also says to change the X-ray
    // defaults the job keeps.
    Reset_Model_Defaults(Process_Job);
    Editor::Shell_Part().File_State.Modified = false;  // each case starts unedited
    Gui::Install_Script({}, {Answer(1, {}, cif), Answer(1, {{1377, "2"}}), Answer(1)});
    Editor::Run_Main_Command(Editor::Command::Cif_Import);
    EXPECT_EQ(Per_Pattern_Block[0].Job, 3);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Lambda1, 1.54056f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Cthm, 0.91f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(Editor::Imported_Template_Notice) + Editor::Imported_Neutron_Notice});
    for (const char* says : {"Neutron data", "1.54056", "Ratio 0.5", "Cthm 0.91", "Patterns > Data file/Peak shape"})
        EXPECT_NE(std::string(Editor::Imported_Neutron_Notice).find(says), std::string::npos) << says;

    // The plain template, chosen as such, says nothing more.
    Reset_Model_Defaults(Process_Job);
    Editor::Shell_Part().File_State.Modified = false;  // each case starts unedited
    Gui::Install_Script({}, {Answer(1, {{1377, "1"}})});
    Editor::Run_Main_Command(Editor::Command::Simple_Template);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Template_Test, A_Cancelled_Chooser_Changes_Nothing) {
    Editor::Shell_Part().File_State.Job_Code = "kept";
    Job.Title = "COMM kept";
    Gui::Install_Script({}, {Answer(2)});
    Editor::Choose_CIF_Import_File(Process_Job);
    Editor::Choose_SHELX_Import_File(Process_Job);
    Editor::Choose_LMK_Import_File(Process_Job);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "kept");
    EXPECT_EQ(Job.Title, "COMM kept");
}

// An import or the template replaces the model: unsaved edits are not dropped without the
// question Open asks. Cancel keeps them and opens nothing; No drops them and imports.
TEST_F(Template_Test, Unsaved_Edits_Are_Asked_About_Before_An_Import_Or_The_Template_Replaces_Them) {
    const std::string cif = Cubic_Cif();
    struct Case {
        const char* what;
        int command;
        std::deque<Gui::Scripted_Answer> answers;
        const char* title_after;
        bool modified_after;
    };
    const std::vector<Case> cases = {
        {"CIF import, Cancel", Editor::Command::Cif_Import, {Answer(3)}, "COMM edited", true},
        {"template OK, Cancel, then the template's Cancel", Editor::Command::Simple_Template,
         {Answer(1, {{1377, "1"}}), Answer(3), Answer(2)}, "COMM edited", true},
        {"CIF import, No", Editor::Command::Cif_Import, {Answer(2), Answer(1, {}, cif), Answer(1), Answer(1)},
         "COMM Imported", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = Job.Nph = 1;
        Job.Title = "COMM edited";
        Editor::Shell_Part().File_State = {};
        Editor::Shell_Part().File_State.Job_Code = (dir.path() / "edited").string();
        Editor::Shell_Part().File_State.Modified = true;
        Gui::Install_Script({}, c.answers);
        Editor::Run_Main_Command(c.command);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes()[0], "The control file has unsaved changes.\nSave them before they are discarded?");
        EXPECT_EQ(Job.Title, c.title_after);
        EXPECT_EQ(Editor::Shell_Part().File_State.Modified, c.modified_after);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "edited.rcf"));
    }
}

// The job an import makes is named after the structure file: a control file of that name
// beside it is the user's own, replaced by the first Save only after "Yes" to the question;
// "No" offers the save dialog, and a cancelled dialog writes nothing.
TEST_F(Template_Test, The_First_Save_Of_An_Import_Asks_Before_Replacing_A_Control_File_Of_The_Same_Name) {
    const std::string cif = Cubic_Cif();
    const std::filesystem::path own = dir.path() / "phase.rcf";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        std::ofstream(own) << "MY OWN CONTROL FILE\n";
        Reset_Model_Defaults(Process_Job);
        Editor::Shell_Part().File_State = {};
        Gui::Install_Script({}, {Answer(1, {}, cif), Answer(1, {{1377, "1"}}), Answer(1)});
        Editor::Run_Main_Command(Editor::Command::Cif_Import);
        ASSERT_EQ(Job.Title, "COMM Imported");
        ASSERT_TRUE(Editor::Shell_Part().File_State.Modified);
        Gui::Install_Script({}, {Answer(replace ? 1 : 2), Answer(2)});
        Editor::Save_Control_File();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes()[0], "The file " + own.string() + " already exists.\nDo you want to replace it?");
        std::ifstream in(own);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, replace ? "COMM Imported" : "MY OWN CONTROL FILE");
        EXPECT_EQ(Editor::Shell_Part().File_State.Modified, !replace);
        if (!replace) EXPECT_EQ(Gui::Recorded().file_dialogs.size(), 1u);  // the save dialog, cancelled
    }
}

}  // namespace
