// The job form: the job shown and read back, New keeping the map choices, the grids following
// their count spins, the checks' messages, and the marks of an edited form.
#include <gtest/gtest.h>

#include "nexalogui_test_folder.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Nexalogui;
namespace fs = std::filesystem;
class NexaloForm : public Nexalogui_Test::Window_Folder {};

TEST_F(NexaloForm, TheJobShownReadsBackAsItWas) {
    auto& in = Job_Part().Nexalo_Input;
    in.code = "lfp";
    in.title = "Lithium iron phosphate";
    in.space_group = "P n m a";
    in.cell = "10.33 6.01 4.69 90 90 90";
    in.dmax_text = " 3.000 2.000";
    in.tolerance_text = "  25.000";
    in.distances_flag = 1;
    in.soft_flag = 1;
    in.map_kind = Map_Energy_Landscape;
    in.map_output = Output_Densmap;
    in.map_parameters = "40 40 40 Li+1 6.0 0.5";
    in.number_of_atoms = 2;
    in.atom_strings = {"Li1 Li+1 0 0 0 0.8 1", "O1 O-2 0.1 0.25 0.74 0.6 1"};
    in.number_of_bond_valence_parameters = 1;
    in.bond_valence_parameter_lines = {"LI+1 O-2 1.1745 0.514"};
    in.number_of_viewer_commands = 3;
    in.viewer_command_lines = {"conn Li O 0.0 2.4", "box 0 1 0 1 0 1", "title LFP"};
    const Nexalo_Input_Type shown = in;
    Show_Input();
    // The working directory field shows the current directory, the record's being blank.
    EXPECT_EQ(Field(Form::Working_Directory), fs::current_path().string());
    EXPECT_FALSE(Form_Modified());
    EXPECT_EQ(Gui::Grid_Rows(Form_Dialog, Form::Command_Grid), 3);

    Job_Part().Nexalo_Input = Nexalo_Input_Type{};
    Read_Dialog_Input();
    EXPECT_FALSE(in.error_flag);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    for (auto field : {&Nexalo_Input_Type::code, &Nexalo_Input_Type::title, &Nexalo_Input_Type::space_group,
                       &Nexalo_Input_Type::cell, &Nexalo_Input_Type::dmax_text, &Nexalo_Input_Type::tolerance_text,
                       &Nexalo_Input_Type::map_parameters})
        EXPECT_EQ(in.*field, shown.*field);
    EXPECT_EQ(in.distances_flag, 1);
    EXPECT_EQ(in.restraints_flag, 0);
    EXPECT_EQ(in.soft_flag, 1);
    EXPECT_EQ(in.map_kind, Map_Energy_Landscape);
    EXPECT_EQ(in.map_output, Output_Densmap);
    EXPECT_EQ(in.atom_strings, shown.atom_strings);
    EXPECT_EQ(in.bond_valence_parameter_lines, shown.bond_valence_parameter_lines);
    EXPECT_EQ(in.viewer_command_lines, shown.viewer_command_lines);
    EXPECT_EQ(in.number_of_viewer_commands, 3);
}

TEST_F(NexaloForm, NewKeepsTheMapChoicesOfTheJobBefore) {
    Gui::Put_Option(Form_Dialog, Form::Map_Kind, Map_Bond_Valence);
    Gui::Put_Option(Form_Dialog, Form::Map_Output, Output_Densmap);
    Type(Form::Title, "an edit");
    Read_Dialog_Input();
    // The edit is dropped on the person's No.
    Script({}, {Gui_Test::Button_Answer(2)});
    Run_Command(Commands::New);
    EXPECT_EQ(Gui_Test::Box_Texts(Program_Title).size(), 1u);
    EXPECT_EQ(Field(Form::Title), "");
    EXPECT_EQ(Field(Form::Dmax), "  3.200  0.000");
    EXPECT_EQ(Field(Form::Tolerance), "   30.00");
    EXPECT_EQ(Gui::Get_Option(Form_Dialog, Form::Map_Kind).value, Map_Bond_Valence);
    EXPECT_EQ(Gui::Get_Option(Form_Dialog, Form::Map_Output).value, Output_Densmap);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_kind, Map_Bond_Valence);
}

TEST_F(NexaloForm, CountSpinsResizeTheirGridsAndOtherFieldsChangeNothing) {
    struct Step {
        int spin, grid, count;
        int rows;
        bool enabled;
    };
    const Step steps[] = {
        {Form::Atom_Count, Form::Atom_Grid, 4, 4, true},
        {Form::Atom_Count, Form::Atom_Grid, 0, 3, false},
        {Form::Atom_Count, Form::Atom_Grid, 12, 12, true},
        {Form::Parameter_Count, Form::Parameter_Grid, 0, 2, false},
        {Form::Parameter_Count, Form::Parameter_Grid, 3, 3, true},
        {Form::Command_Count, Form::Command_Grid, 0, 2, false},
        {Form::Command_Count, Form::Command_Grid, 15, 15, true},
        // The atom grid holds at most 10000 rows whatever the count allows.
        {Form::Atom_Count, Form::Atom_Grid, 10001, 10000, true},
    };
    for (const Step& s : steps) {
        Count(s.spin, s.count);
        EXPECT_EQ(Gui::Grid_Rows(Form_Dialog, s.grid), s.rows) << s.spin << " at " << s.count;
        EXPECT_EQ(Gui::Is_Enabled(Form_Dialog, s.grid), s.enabled) << s.spin << " at " << s.count;
    }
    // The parameter and command counts are taken at once, the atom count at the next check.
    EXPECT_EQ(Job_Part().Nexalo_Input.number_of_bond_valence_parameters, 3);
    EXPECT_EQ(Job_Part().Nexalo_Input.number_of_viewer_commands, 15);
    EXPECT_EQ(Job_Part().Nexalo_Input.number_of_atoms, 0);

    const std::vector<std::string> before = Form_Contents();
    Gui::Message changed;
    changed.kind = Gui::Message_Kind::Field_Changed;
    changed.dialog = Form_Dialog;
    changed.value = Form::Title;
    EXPECT_TRUE(Handle_Main_Message(changed));
    EXPECT_EQ(Form_Contents(), before);
}

TEST_F(NexaloForm, CellsThatCannotBeReadAreReportedEachByItsGrid) {
    // Counts above the grids' rows, as typed without the change reaching the grids.
    Type(Form::Code, "job");
    Gui::Put_Integer(Form_Dialog, Form::Atom_Count, 6);
    Gui::Put_Integer(Form_Dialog, Form::Parameter_Count, 9);
    Gui::Put_Integer(Form_Dialog, Form::Command_Count, 8);
    EXPECT_FALSE(Save_Command());
    EXPECT_TRUE(Job_Part().Nexalo_Input.error_flag);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), (std::vector<std::string>{"Maybe some cells of the Atom information lines are not defined",
                                                                "Maybe some cells of the BVS parameters grids are not defined",
                                                                "Maybe some cells of the SCN commands grids are not defined"}));
    // Every list keeps to its count all the same, and nothing is written.
    EXPECT_EQ(Job_Part().Nexalo_Input.atom_strings.size(), 6u);
    EXPECT_EQ(Job_Part().Nexalo_Input.bond_valence_parameter_lines.size(), 9u);
    EXPECT_FALSE(fs::exists(root_ / "job.lmk"));
}

// A value that Open would refuse (or replace by its default) stops Save: each says so in a box,
// the file on disk stays as it was, and the form keeps the typo for the person to mend.
TEST_F(NexaloForm, ASaveOfAValueThatDoesNotReadBackIsRefusedAndTheFileKept) {
    struct Case {
        int control;
        int row;  // of the atom grid, 0 for a text field
        const char* typed;
        const char* message;  // the start of the box's text
    };
    const Case cases[] = {
        {Form::Cell, 0, "10.33 6.01 abc 90 90 90", " Bad Cell Parameters..."},
        {Form::Cell, 0, "10.33 6.01", " Bad Cell Parameters..."},
        {Form::Space_Group, 0, "P 9 9 9 q", " Problems reading the Space Group symbol/number -> "},
        {Form::Atom_Grid, 2, "Fe1 Fe+2 0.2822 zz 0.9747 0.5 1.0", "Error reading Coordinates of atom:Fe1"},
        {Form::Dmax, 0, "abc", "Bad Dmax (Dist, Angl) values: two numbers are needed"},
        {Form::Dmax, 0, "3.0", "Bad Dmax (Dist, Angl) values: two numbers are needed"},
        {Form::Tolerance, 0, "x", "Bad Tolerance(%) value: one number is needed"},
    };
    test_support::Write_File(root_ / "lfp.lmk", Nexalogui_Test::Lithium_Iron_Phosphate);
    for (const Case& c : cases) {
        Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
        Run_Command(Commands::Open);
        ASSERT_TRUE(Gui::Recorded().boxes.empty()) << c.typed;
        if (c.row > 0) Cell(c.control, c.row, c.typed);
        else Type(c.control, c.typed);
        Script();
        Run_Command(Commands::Save);
        const std::vector<std::string> errors = Gui_Test::Box_Texts("Error Message");
        ASSERT_EQ(errors.size(), 1u) << c.typed;
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << c.typed << ": " << errors[0];
        EXPECT_EQ(test_support::Read_File(root_ / "lfp.lmk"), Nexalogui_Test::Lithium_Iron_Phosphate) << c.typed;
        EXPECT_EQ(c.row > 0 ? Gui::Get_Cell_Text(Form_Dialog, c.control, c.row, 1).value : Field(c.control), c.typed);
        EXPECT_TRUE(Form_Modified()) << c.typed;
        Mark_Form_Saved();
    }

    // Values that read back are saved, and the file opens again with them.
    Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
    Run_Command(Commands::Open);
    Type(Form::Cell, "10.332(4) 6.01 4.69 90 90 90");
    Type(Form::Dmax, "2.8 3.1");
    Script();
    ASSERT_TRUE(Save_Command());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Field(Form::Cell), "10.332(4) 6.01 4.69 90 90 90");
    EXPECT_EQ(Field(Form::Dmax), " 2.800 3.100");
    EXPECT_EQ(Gui::Get_Integer(Form_Dialog, Form::Atom_Count).value, 4);
}

TEST_F(NexaloForm, EmptyFieldsAndCellsAreNoReadErrors) {
    Count(Form::Atom_Count, 2);
    Read_Dialog_Input();
    EXPECT_FALSE(Job_Part().Nexalo_Input.error_flag);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Job_Part().Nexalo_Input.atom_strings, (std::vector<std::string>{"", ""}));
}

TEST_F(NexaloForm, AnyEditMarksTheFormUntilItIsShownOrSaved) {
    EXPECT_FALSE(Form_Modified());
    Type(Form::Space_Group, "P 1");
    EXPECT_TRUE(Form_Modified());
    Show_Input();
    EXPECT_FALSE(Form_Modified());
    Count(Form::Atom_Count, 1);
    Cell(Form::Atom_Grid, 1, "H1 H+1 0 0 0");
    EXPECT_TRUE(Form_Modified());
    Type(Form::Code, "h");
    ASSERT_TRUE(Save_Command());
    EXPECT_FALSE(Form_Modified());
    EXPECT_TRUE(fs::exists(root_ / "h.lmk"));
}

// A second file opened shows its own lists only: after a job with atoms, bond-valence
// parameters and commands, quartz (none of the two lists) shows the same grids as in a session
// that opened it alone, also once its counts are raised, and its save takes nothing of the first.
TEST_F(NexaloForm, ASecondFileShowsNoRowOfTheFirstInItsGrids) {
    test_support::Write_File(root_ / "lfp.lmk", Nexalogui_Test::Lithium_Iron_Phosphate);
    fs::copy_file(fs::path(REFINORA_SOURCE_DIR) / "examples" / "vernadin" / "quartz.lmk", root_ / "quartz.lmk");
    const auto open = [&](const char* name) {
        Script({}, {Gui_Test::File_Answer((root_ / name).string())});
        Run_Command(Commands::Open);
        ASSERT_TRUE(Gui::Recorded().boxes.empty()) << name;
    };
    const auto raise_counts = [&] {
        Count(Form::Atom_Count, 3);
        Count(Form::Parameter_Count, 1);
        Count(Form::Command_Count, 1);
    };
    open("quartz.lmk");
    const std::vector<std::string> alone = Form_Contents();
    raise_counts();
    const std::vector<std::string> alone_raised = Form_Contents();
    Gui::Unload_Dialog(Form_Dialog);
    Open_Main_Window();

    open("lfp.lmk");
    ASSERT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Parameter_Grid, 1, 1).value, "FE+2 O-2 1.734 0.37");
    open("quartz.lmk");
    EXPECT_EQ(Form_Contents(), alone);
    for (const int grid : {Form::Parameter_Grid, Form::Command_Grid})
        for (int row = 1; row <= Gui::Grid_Rows(Form_Dialog, grid); ++row)
            EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, grid, row, 1).value, "") << grid << " row " << row;
    raise_counts();
    EXPECT_EQ(Form_Contents(), alone_raised);
    EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Atom_Grid, 3, 1).value, "");
    Script();
    ASSERT_TRUE(Save_Command());
    const std::string saved = test_support::Read_File(root_ / "quartz.lmk");
    for (const char* first_job : {"FE+2", "conn Fe", "Li1", "DMAX", "TOL"})
        EXPECT_EQ(saved.find(first_job), std::string::npos) << first_job;
}

}  // namespace
