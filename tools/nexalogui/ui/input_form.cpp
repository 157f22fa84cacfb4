// The job form, dialog 101: its table, the job shown on it and read back with the checks, the
// grids that follow their count spins, and what tells an edited form from the job last shown.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/format.hpp"
#include "tools/nexalogui/job/input_file.hpp"
#include "tools/nexalogui/job/nexalo_input.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace Nexalogui {

namespace {

namespace fs = std::filesystem;
using Gui::Control_Kind;
using Gui::Make_Control;

// One count spin with its grid.
struct Grid_Rule {
    int spin;
    int grid;
    const char* prefix;   // row labels
    int label_width;      // of the row number in the labels the spin's change writes
    // Show_List and Resize_Input_Grid cut the rows on the grid to this; the count in the spin is
    // not cut.
    int max_rows;
    int rows_when_empty;  // rows left on view, disabled, when the count goes to 0
    // Form_Table gives the grid this many rows and Load_Form labels as many, so both have to take
    // the number from here.
    int rows_at_load;
};

// Resize_Input_Grid tells the three lists apart by the addresses of these records, so it has to be
// given pointers to them and not to copies.
constexpr Grid_Rule Atom_Rule{Form::Atom_Count, Form::Atom_Grid, "Atom #", 12, Max_Atom_Rows, 3, 5};
constexpr Grid_Rule Parameter_Rule{Form::Parameter_Count, Form::Parameter_Grid, "BVSpar #", 12, Max_Parameter_Rows, 2, 7};
constexpr Grid_Rule Command_Rule{Form::Command_Count, Form::Command_Grid, "Scn #", 2, Max_Command_Rows, 2, 7};
// The row labels Show_Input writes: the number in 12 columns after the prefix.
constexpr const char* Shown_Command_Prefix = "Scn # ";
constexpr int Shown_Label_Width = 12;

// The texts Form_Contents gave when the form was last shown or saved; Mark_Form_Saved replaces
// them and Form_Modified compares against them.
std::vector<std::string>& Saved_Contents() { return Window_Part().Saved_Contents; }

std::string Row_Label(const char* prefix, int row, int width) {
    std::string label(prefix);
    runtime::Append_Integer(label, row, width);
    return label;
}

Gui::Control Text_Field(int number, int row, int column, int span = 1) {
    return Make_Control(number, Control_Kind::Text, "", row, column, span);
}

Gui::Control Count_Spin(int number, int maximum, int row, int column) {
    Gui::Control spin = Make_Control(number, Control_Kind::Spin, "", row, column);
    // Minimum and default are both 0, so a newly loaded form starts with its three lists empty.
    spin.minimum = 0;
    spin.maximum = maximum;
    spin.default_value = "0";
    return spin;
}

// The grid has a single text column headed by the hint, which is why the cell reads and writes
// below use column 1 throughout.
Gui::Control Text_Grid(int number, const std::string& hint, int width, int rows, int row, int column, int span) {
    Gui::Control grid = Make_Control(number, Control_Kind::Grid, "", row, column, span);
    Gui::Grid_Column text_column;
    text_column.title = hint;
    text_column.kind = Gui::Cell_Kind::Text;
    text_column.width = width;
    grid.columns = {text_column};
    grid.rows = rows;
    return grid;
}

// The option chosen at the start is given as the text of its number, counted from 1 in the order
// of the items.
Gui::Control Options(int number, const std::string& title, std::vector<std::string> items, const char* chosen, int row,
                     int column, int span) {
    Gui::Control group = Make_Control(number, Control_Kind::Radio, title, row, column, span);
    group.items = std::move(items);
    group.default_value = chosen;
    return group;
}

// Controls are placed by row, column and span on a layout six columns wide: the banner spans all
// six, and row 8 holds three labels each followed by its field. Labels have bare numbers because
// the code below does not address them, while fields have Form constants because the show and read
// functions do.
Gui::Dialog_Table Form_Table() {
    Gui::Dialog_Table t;
    t.number = Form_Dialog;
    t.title = Program_Title;
    t.default_button = Form::Browse;
    auto& c = t.controls;
    c.push_back(Make_Control(Form::Banner, Control_Kind::Image, "", 1, 1, 6));
    c.push_back(Make_Control(1001, Control_Kind::Label, "Code of files:", 2, 1));
    c.push_back(Text_Field(Form::Code, 2, 2, 2));
    c.push_back(Make_Control(1021, Control_Kind::Label, "Working Directory:", 3, 1));
    c.push_back(Text_Field(Form::Working_Directory, 3, 2, 4));
    c.push_back(Make_Control(Form::Browse, Control_Kind::Push_Button, "Browse...", 3, 6));
    c.push_back(Make_Control(1003, Control_Kind::Label, "Title:", 4, 1));
    c.push_back(Text_Field(Form::Title, 4, 2, 5));
    c.push_back(Make_Control(1005, Control_Kind::Label, "SpaceGroup (HM or Hall symbol):", 5, 1));
    c.push_back(Text_Field(Form::Space_Group, 5, 2, 2));
    c.push_back(Make_Control(1008, Control_Kind::Label, "Cell parameters: (Sigmas are optional)", 6, 1));
    c.push_back(Text_Field(Form::Cell, 6, 2, 5));
    c.push_back(Make_Control(Form::Distances, Control_Kind::Check, "Distances Output", 7, 2));
    c.push_back(Make_Control(Form::Restraints, Control_Kind::Check, "Restraints output", 7, 3));
    c.push_back(Make_Control(1019, Control_Kind::Label, "Number of Atoms:", 8, 1));
    c.push_back(Count_Spin(Form::Atom_Count, Max_Atom_Count, 8, 2));
    c.push_back(Make_Control(1010, Control_Kind::Label, "Dmax (Dist, Angl)", 8, 3));
    c.push_back(Text_Field(Form::Dmax, 8, 4));
    c.push_back(Make_Control(1017, Control_Kind::Label, "Tolerance(%)", 8, 5));
    c.push_back(Text_Field(Form::Tolerance, 8, 6));
    c.push_back(Make_Control(1026, Control_Kind::Label,
                             "Example of atom string:    Fe-a      Fe+3     0.2311(2)     0.00     0.1234(2)     "
                             "0.45(1)      0.5",
                             9, 1, 6));
    c.push_back(Text_Grid(Form::Atom_Grid, "Write as follows: Label  Spec.   x/a    y/b   z/c   Biso   Occ", 64,
                          Atom_Rule.rows_at_load, 10, 1, 6));
    c.push_back(Make_Control(1030, Control_Kind::Label,
                             "Example for BVS/BVEL Map:   50      50      70      Li+1     8.0    0.2", 11, 1, 4));
    // The order of the items is the order of Map_Bond_Valence, Map_Energy_Landscape and Map_None,
    // because the option's number is stored in map_kind as it stands. The default "3" is therefore
    // Map_None.
    c.push_back(Options(Form::Map_Kind, "", {"Bond-Valence Map", "BV-Energy-Landscape Map", "No Map"}, "3", 11, 5, 2));
    c.push_back(Make_Control(1007, Control_Kind::Label, "Number of Divisions along x,y,z, Atom Species, Drmax & delta", 12,
                             1));
    c.push_back(Text_Field(Form::Map_Parameters, 12, 2, 2));
    c.push_back(Make_Control(Form::Soft, Control_Kind::Check, "softBVS", 12, 4));
    // Here too the item order has to follow the constants, from Output_No_Ascii as 1 to
    // Output_Densmap as 3, since the number goes straight into map_output.
    c.push_back(Options(Form::Map_Output, "", {"No ASCII Map output", "x,y,z,Energy Format", "Densmap Format"}, "1", 13,
                        1, 3));
    c.push_back(Make_Control(1027, Control_Kind::Label, "Number of user-given Bond-Valence parameters", 14, 1, 2));
    // The spin stops at the same constant that Parameter_Rule has as its row limit, so each entry
    // counted has a row on the grid; the command spin below is tied to Command_Rule in the same
    // way.
    c.push_back(Count_Spin(Form::Parameter_Count, Max_Parameter_Rows, 14, 3));
    c.push_back(Make_Control(1034, Control_Kind::Label, "Number of SCN/VESTA commands", 14, 4));
    c.push_back(Count_Spin(Form::Command_Count, Max_Command_Rows, 14, 5));
    c.push_back(Text_Grid(Form::Parameter_Grid, "\"C-A  d0  B0\" as: FE+3 O-2 1.760 0.37", 40, Parameter_Rule.rows_at_load,
                          15, 1, 3));
    c.push_back(Text_Grid(Form::Command_Grid, "Ex: conn Fe O 0.0 2.4", 24, Command_Rule.rows_at_load, 15, 4, 3));
    return t;
}

Gui::Dialog_Table Running_Table() {
    Gui::Dialog_Table t;
    t.number = Running_Dialog;
    t.title = "Running program Nexalo";
    // The notice holds only a label, so no control is named as the default button.
    t.default_button = 0;
    t.controls = {Make_Control(1001, Control_Kind::Label, "The program   Nexalo   is running", 1)};
    return t;
}

// The banner across the top of the form: the program's name on a band of blues.
Graphics::Image Banner_Picture() {
    // The coordinates below are fixed for this size. The lighter band covers 0.38 of the width,
    // 780 * 0.38 = 296.4, so the texts that start at 330 stand clear of it on the dark ground.
    constexpr int width = 780, height = 96;
    Graphics::Image picture = Graphics::Make_Image(width, height, {18, 52, 110, 255});
    Graphics::Draw_On_Image(picture, [](Graphics::Canvas& canvas) {
        canvas.Set_Colour({40, 110, 190, 255});
        canvas.Rectangle(0, 0, width * 0.38, height, true);
        // Bonds and ions of a small polyhedron on the left.
        canvas.Set_Colour({235, 240, 250, 255});
        // The bonds are drawn before the ions so that the circles cover the ends of the lines.
        canvas.Set_Line(2.0, Graphics::Line_Style::Solid);
        const Graphics::Point centre{150, 48};
        const Graphics::Point corners[] = {{110, 22}, {190, 22}, {205, 60}, {150, 84}, {95, 60}};
        for (const Graphics::Point& corner : corners) {
            const Graphics::Point bond[] = {centre, corner};
            canvas.Polyline(bond, 2);
        }
        canvas.Set_Colour({230, 70, 50, 255});
        for (const Graphics::Point& corner : corners) canvas.Marker(corner.x, corner.y, Graphics::Marker_Kind::Filled_Circle, 12);
        // The central ion comes last and larger, 18 against 12, and so lies over the point where
        // the five bonds meet.
        canvas.Set_Colour({250, 200, 40, 255});
        canvas.Marker(centre.x, centre.y, Graphics::Marker_Kind::Filled_Circle, 18);
        Graphics::Text_Style style;
        style.height = 30;
        style.bold = true;
        canvas.Set_Colour({255, 255, 255, 255});
        canvas.Text(330, 44, Program_Title, style);
        style.height = 15;
        style.bold = false;
        canvas.Text(330, 72, "Bond-valence sums, maps and energy landscapes", style);
    });
    return picture;
}

// The row count is set before the labels, so that each row labelled exists by then. Rows count
// from 1, and all labels are written again, those of rows already there included.
void Put_Grid_Rows(const Grid_Rule& rule, int rows, const char* prefix, int width) {
    Gui::Set_Grid_Rows(Form_Dialog, rule.grid, rows);
    for (int i = 1; i <= rows; ++i) Gui::Set_Grid_Row_Label(Form_Dialog, rule.grid, i, Row_Label(prefix, i, width));
}

// A count and its list on the form: the spin, and the grid enabled with one row per entry, or
// disabled and blank when there are none (rows of a job shown before would come back into this
// job when its count is raised).
void Show_List(const Grid_Rule& rule, int count, const std::vector<std::string>& list, const char* prefix) {
    Gui::Put_Integer(Form_Dialog, rule.spin, count);
    if (count <= 0) {
        // The loop runs over the rows the grid has now, not over the rule's numbers, because a job
        // shown before may have left more rows than the grid had at load.
        for (int i = 1, rows = Gui::Grid_Rows(Form_Dialog, rule.grid); i <= rows; ++i)
            Gui::Put_Cell_Text(Form_Dialog, rule.grid, i, 1, std::string());
        Gui::Set_Enabled(Form_Dialog, rule.grid, false);
        return;
    }
    Gui::Set_Enabled(Form_Dialog, rule.grid, true);
    // A count above the grid's limit shows only its first max_rows entries.
    const int rows = std::min(count, rule.max_rows);
    Put_Grid_Rows(rule, rows, prefix, Shown_Label_Width);
    // Rows count from 1 and the list from 0, so row i takes entry i - 1. A list shorter than its
    // count leaves the remaining rows blank instead of being read past its end.
    for (int i = 1; i <= rows; ++i)
        Gui::Put_Cell_Text(Form_Dialog, rule.grid, i, 1,
                           static_cast<std::size_t>(i) <= list.size() ? list[static_cast<std::size_t>(i - 1)] : std::string());
}

// A text field as the record stores it; failed tells whether the kit could read it.
std::string Text_Of(int control, std::size_t width, bool& failed) {
    const Gui::Field_Read<std::string> read = Gui::Get_Text(Form_Dialog, control);
    // Only these two states count as a failure, so a field in some other state is taken with the
    // value the kit returned.
    failed = read.state == Gui::Field_State::Missing || read.state == Gui::Field_State::Unreadable;
    return Field_Text(read.value, width);
}

// For fields whose failed read is not reported, such as the title and the cell: the flag is
// dropped and the value is stored as it came.
std::string Text_Of(int control, std::size_t width) {
    bool failed = false;
    return Text_Of(control, width, failed);
}

// A spin that cannot be read counts as 0 and a negative value is raised to 0, so callers can turn
// the result into a list size without a check of their own.
int Count_Of(int spin) {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(Form_Dialog, spin);
    return read.ok() ? static_cast<int>(std::max(read.value, 0LL)) : 0;
}

// Reads count rows of a grid into the list (re-sized to the count); true when every cell read.
bool Read_Grid(int grid, int count, std::size_t width, std::vector<std::string>& list) {
    // The list gets its full length before a cell is read, so a failed cell leaves a blank entry
    // in its place and later entries keep their row: if row 2 of 3 fails, row 3 still goes to
    // index 2.
    list.assign(static_cast<std::size_t>(std::max(count, 0)), std::string());
    bool all = true;
    for (int i = 1; i <= count; ++i) {
        const Gui::Field_Read<std::string> cell = Gui::Get_Cell_Text(Form_Dialog, grid, i, 1);
        if (cell.state == Gui::Field_State::Missing || cell.state == Gui::Field_State::Unreadable) {
            // Reading goes on after a failure so that the rows behind it are not lost from the
            // job.
            all = false;
            continue;
        }
        list[static_cast<std::size_t>(i - 1)] = Field_Text(cell.value, width);
    }
    // A count of 0 gives an empty list and true, so a job without entries is no error.
    return all;
}

// The caller chooses what a failed read means: Read_Dialog_Input passes the job's present value,
// which then stays, and Form_Contents passes 0.
int Option_Of(int group, int kept) {
    const Gui::Field_Read<int> read = Gui::Get_Option(Form_Dialog, group);
    return read.ok() ? read.value : kept;
}

// A box that cannot be read counts as not ticked. The result is 0 or 1 because the job's flags are
// compared with 1 where they are shown and written.
int Check_Of(int box) {
    const Gui::Field_Read<bool> read = Gui::Get_Check(Form_Dialog, box);
    return read.ok() && read.value ? 1 : 0;
}

}  // namespace

// The tables are handed over under the numbers Form_Dialog and Running_Dialog; Load_Form later
// asks for the form by that number, so this has to run before it.
void Register_Form_Dialogs() {
    Gui::Register_Dialog(Form_Table());
    Gui::Register_Dialog(Running_Table());
}

// Loading the form puts the banner and the opening row labels ("Atom #1" ...).
void Load_Form() {
    // The picture and the labels are put on a loaded form, so the load has to come first.
    Gui::Load_Dialog(Form_Dialog);
    Gui::Put_Image(Form_Dialog, Form::Banner, Banner_Picture());
    for (const Grid_Rule* rule : {&Atom_Rule, &Parameter_Rule, &Command_Rule})
        for (int i = 1; i <= rule->rows_at_load; ++i)
            Gui::Set_Grid_Row_Label(Form_Dialog, rule->grid, i, rule->prefix + std::to_string(i));
}

// Carries the job from the record to the form, the opposite way to Read_Dialog_Input, and then
// takes what the form holds as its unedited state.
void Show_Input() {
    auto& in = Job_Part().Nexalo_Input;
    // Without a loaded form nothing is done, so the working directory in the record is not
    // refreshed either.
    if (!Gui::Dialog_Loaded(Form_Dialog)) return;
    Gui::Put_Text(Form_Dialog, Form::Code, in.code);
    // The directory shown is the program's current folder and not the one stored in the job,
    // because the input file is written under a name relative to that folder. The record is
    // brought into line with it here.
    in.working_directory = Field_Text(runtime::Current_Folder(), Working_Directory_Length);
    Gui::Put_Text(Form_Dialog, Form::Working_Directory, in.working_directory);
    Gui::Put_Text(Form_Dialog, Form::Title, in.title);
    Gui::Put_Text(Form_Dialog, Form::Space_Group, in.space_group);
    Gui::Put_Text(Form_Dialog, Form::Cell, in.cell);
    Gui::Put_Text(Form_Dialog, Form::Tolerance, in.tolerance_text);
    Gui::Put_Text(Form_Dialog, Form::Dmax, in.dmax_text);
    Gui::Put_Check(Form_Dialog, Form::Distances, in.distances_flag == 1);
    Gui::Put_Check(Form_Dialog, Form::Restraints, in.restraints_flag == 1);
    Gui::Put_Check(Form_Dialog, Form::Soft, in.soft_flag == 1);
    // A map kind still at 0, not yet set, leaves the option on the form as it was; the map output
    // below is treated alike.
    if (in.map_kind >= 1 && in.map_kind <= 3) Gui::Put_Option(Form_Dialog, Form::Map_Kind, in.map_kind);
    if (in.map_output >= 1 && in.map_output <= 3) Gui::Put_Option(Form_Dialog, Form::Map_Output, in.map_output);
    Show_List(Atom_Rule, in.number_of_atoms, in.atom_strings, Atom_Rule.prefix);
    Gui::Put_Text(Form_Dialog, Form::Map_Parameters, in.map_parameters);
    Show_List(Parameter_Rule, in.number_of_bond_valence_parameters, in.bond_valence_parameter_lines,
              Parameter_Rule.prefix);
    Show_List(Command_Rule, in.number_of_viewer_commands, in.viewer_command_lines, Shown_Command_Prefix);
    // This has to stay last: the state is read back from the form, so a field put after it would
    // look like an edit by the user.
    Mark_Form_Saved();
}

// Fills the job from the form and goes on after a problem, so that one pass reports them all. The
// record is overwritten even then; error_flag is the only sign of failure, and the callers have to
// test it before they write, as Save_Command and Save_As_Command do.
void Read_Dialog_Input() {
    auto& in = Job_Part().Nexalo_Input;
    using LTMD_Messages::Show_Error_Box;
    in.error_flag = false;
    bool failed = false;

    in.code = Text_Of(Form::Code, Code_Length, failed);
    if (failed) {
        Show_Error_Box("Codefil is not defined");
        in.error_flag = true;
    }
    in.working_directory = Text_Of(Form::Working_Directory, Working_Directory_Length);
    const std::string directory(LTMD_Text_Utilities::Trim_Blanks(in.working_directory));
    // A blank directory is no error: the program stays in the folder it is in.
    if (!directory.empty()) {
        std::error_code error;
        // This changes the current folder of the whole program. Write_Input_File opens the code
        // plus ".lmk" without a directory, so the folder entered here decides where the file goes.
        fs::current_path(directory, error);
        // The job would otherwise be written where the form does not say.
        if (error) {
            Show_Error_Box("The working directory " + directory + " cannot be entered: " + error.message());
            in.error_flag = true;
        }
    }
    in.title = Text_Of(Form::Title, Title_Length);
    // Each call sets failed anew, so a failure at the code above does not carry over to the space
    // group.
    in.space_group = Text_Of(Form::Space_Group, Space_Group_Length, failed);
    if (failed) {
        Show_Error_Box("Space Group is not defined");
        in.error_flag = true;
    }
    in.cell = Text_Of(Form::Cell, Long_Text_Length);
    in.tolerance_text = Text_Of(Form::Tolerance, Long_Text_Length);
    in.dmax_text = Text_Of(Form::Dmax, Long_Text_Length);
    in.distances_flag = Check_Of(Form::Distances);
    in.restraints_flag = Check_Of(Form::Restraints);
    in.soft_flag = Check_Of(Form::Soft);
    in.map_kind = Option_Of(Form::Map_Kind, in.map_kind);
    in.map_output = Option_Of(Form::Map_Output, in.map_output);

    // The count has to be read before the grid, since Read_Grid sizes the list by it and reads
    // only that many rows; the two lists below follow the same order.
    in.number_of_atoms = Count_Of(Form::Atom_Count);
    if (!Read_Grid(Form::Atom_Grid, in.number_of_atoms, Long_Text_Length, in.atom_strings)) {
        Show_Error_Box("Maybe some cells of the Atom information lines are not defined");
        in.error_flag = true;
    }
    // The map parameters are read whatever the map kind, so a text typed before "No Map" was
    // chosen stays in the job.
    in.map_parameters = Text_Of(Form::Map_Parameters, Long_Text_Length);
    in.number_of_bond_valence_parameters = Count_Of(Form::Parameter_Count);
    if (!Read_Grid(Form::Parameter_Grid, in.number_of_bond_valence_parameters, Short_Line_Length,
                   in.bond_valence_parameter_lines)) {
        Show_Error_Box("Maybe some cells of the BVS parameters grids are not defined");
        in.error_flag = true;
    }
    in.number_of_viewer_commands = Count_Of(Form::Command_Count);
    if (!Read_Grid(Form::Command_Grid, in.number_of_viewer_commands, Short_Line_Length, in.viewer_command_lines)) {
        Show_Error_Box("Maybe some cells of the SCN commands grids are not defined");
        in.error_flag = true;
    }
    // A value that Open would refuse, or replace by its default, is not written.
    for (const std::string& problem : Unreadable_Values(in)) {
        Show_Error_Box(problem);
        in.error_flag = true;
    }
}

// Follows a change of one of the three count spins; field is the number of the control changed,
// and a number that is no count spin is ignored.
void Resize_Input_Grid(int field) {
    auto& in = Job_Part().Nexalo_Input;
    const Grid_Rule* rule = field == Atom_Rule.spin        ? &Atom_Rule
                            : field == Parameter_Rule.spin ? &Parameter_Rule
                            : field == Command_Rule.spin   ? &Command_Rule
                                                           : nullptr;
    if (!rule) return;
    const int count = Count_Of(rule->spin);
    std::vector<std::string>& list = rule == &Atom_Rule        ? in.atom_strings
                                     : rule == &Parameter_Rule ? in.bond_valence_parameter_lines
                                                               : in.viewer_command_lines;
    // The list is made afresh; the grid keeps its cell texts, read back at the next check.
    list.assign(static_cast<std::size_t>(count), std::string());
    if (rule == &Parameter_Rule) in.number_of_bond_valence_parameters = count;
    if (rule == &Command_Rule) in.number_of_viewer_commands = count;
    // An emptied grid keeps a few rows on view, 3 for atoms and 2 for the other two lists, and is
    // disabled so that nothing can be typed for entries that are not counted.
    if (count == 0) {
        Gui::Set_Grid_Rows(Form_Dialog, rule->grid, rule->rows_when_empty);
        Gui::Set_Enabled(Form_Dialog, rule->grid, false);
        return;
    }
    Gui::Set_Enabled(Form_Dialog, rule->grid, true);
    // The labels are narrower here than in Show_List for the commands: the number takes 2 columns
    // after "Scn #", against 12 after "Scn # " there.
    Put_Grid_Rows(*rule, std::min(count, rule->max_rows), rule->prefix, rule->label_width);
}

// Flattens the form into texts in a fixed order, so that two states can be compared as plain
// lists. The working directory is not among them, and a change of that field alone does not count
// as an edit.
std::vector<std::string> Form_Contents() {
    std::vector<std::string> contents;
    // The texts are taken as the kit returns them, without the cut and trim of Field_Text.
    for (int control : {Form::Code, Form::Title, Form::Space_Group, Form::Cell, Form::Dmax, Form::Tolerance,
                        Form::Map_Parameters})
        contents.push_back(Gui::Get_Text(Form_Dialog, control).value);
    for (int box : {Form::Distances, Form::Restraints, Form::Soft}) contents.push_back(std::to_string(Check_Of(box)));
    for (int group : {Form::Map_Kind, Form::Map_Output}) contents.push_back(std::to_string(Option_Of(group, 0)));
    for (const Grid_Rule* rule : {&Atom_Rule, &Parameter_Rule, &Command_Rule}) {
        const int count = Count_Of(rule->spin);
        // The count goes in ahead of its rows, so a raised spin shows as an edit even when the new
        // rows are blank.
        contents.push_back(std::to_string(count));
        // Only rows that exist on the grid are asked for, however large the count. With a count of
        // 0 no row is taken, so texts left in a disabled grid do not count as edits.
        const int rows = std::min(count, Gui::Grid_Rows(Form_Dialog, rule->grid));
        for (int i = 1; i <= rows; ++i) contents.push_back(Gui::Get_Cell_Text(Form_Dialog, rule->grid, i, 1).value);
    }
    return contents;
}

// Called at the end of Show_Input and after a successful write, the two moments at which the form
// and the job agree.
void Mark_Form_Saved() { Saved_Contents() = Form_Contents(); }

// The loaded test stands first so that the controls of a form that is not there are not read.
bool Form_Modified() { return Gui::Dialog_Loaded(Form_Dialog) && Form_Contents() != Saved_Contents(); }

// True means that the caller may go on and replace the job on the form; false means that it has to
// stop and leave the form as it is.
bool Ask_Before_Discarding_Edits() {
    if (!Form_Modified()) return true;
    const int answer = Gui::Message_Box(Program_Title, "The input data have been changed. Save them before going on?",
                                        Gui::Box_Buttons::Yes_No_Cancel, Gui::Box_Icon::Question, 1);
    // Answer 2 is No: the edits are given up and the caller goes on. Answer 1 is Yes, and whatever
    // else comes back, Cancel included, stops the caller.
    if (answer == 2) return true;
    if (answer != 1) return false;
    // Save_Command reads the form again by itself. When the check or the write fails it returns
    // false, which also stops the caller, so the edits are still on the form to be corrected.
    return Save_Command();
}

}  // namespace Nexalogui
