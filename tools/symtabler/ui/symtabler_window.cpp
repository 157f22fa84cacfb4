// The window of the operator tool: its dialog table, the display of the group and reports,
// the commands of its buttons and the message loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "tools/symtabler/symtabler.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"

namespace Symtabler {

namespace {

using Gui::Control_Kind;
using Gui::Make_Control;

// Makes an ordinary text control. The read-only state is set later in Open_Main_Window, so a field
// added with this helper must also join the list there, or the user could type in it.
Gui::Control Read_Only_Text(int number, int row, int column, int span = 1) {
    return Make_Control(number, Control_Kind::Text, "", row, column, span);
}

// Like the text version, this only describes the field: a range from 0 to maximum and a start
// value of 0. Open_Main_Window makes it read-only.
Gui::Control Read_Only_Integer(int number, int row, int column, double maximum) {
    Gui::Control c = Make_Control(number, Control_Kind::Integer, "", row, column);
    c.minimum = 0;
    c.maximum = maximum;
    c.default_value = "0";
    return c;
}

// A field of dialog 102 as text ("" when it cannot be read).
std::string Field(int control) { return Gui::Get_Text(Main_Dialog, control).value; }

void Put_Report(const std::string& report) { Gui::Put_Text(Main_Dialog, Control::Report, report); }

// Turns the radio button's number into an Operator_Choice by a plain cast, so the enumerators must
// keep the values 1 to 3 in the order of the button's items. A failed read or a number outside
// that range falls back to the full list.
Operator_Choice Chosen_Operators() {
    const Gui::Field_Read<int> option = Gui::Get_Option(Main_Dialog, Control::Operator_Radio);
    if (option.ok() && option.value >= 1 && option.value <= 3) return static_cast<Operator_Choice>(option.value);
    return Operator_Choice::Full_List;
}

// The setting field as it is used: a blank field first receives the standard setting.
std::string Setting_Field() {
    const std::string text = Field(Control::Setting);
    // The substitute is written back to the dialog only when the field was blank, so text typed by
    // the user stays as entered.
    const std::string used = Setting_Field_Text(text);
    if (LTMD_Text_Utilities::Trim_Blanks(text).empty()) Gui::Put_Text(Main_Dialog, Control::Setting, used);
    return used;
}

// After a group was built: the setting step, then the display.
void Setting_Step_And_Display() {
    // The setting has to be applied first, because the display reads the current group from the
    // shared state.
    Apply_Setting(Setting_Field());
    Show_Group_Information();
}

}  // namespace

// Describes the main dialog as a table of controls placed by row and column on six columns.
// Nothing is shown here: Open_Main_Window registers the table, loads it and sets the states of the
// fields.
Gui::Dialog_Table Main_Dialog_Table() {
    using namespace Control;
    Gui::Dialog_Table t;
    t.number = Main_Dialog;
    t.title = "Symtabler";
    t.default_button = Go_Button;
    auto add = [&](Gui::Control c) { t.controls.push_back(std::move(c)); };
    auto label = [&](int number, const std::string& text, int row, int column, int span = 1) {
        add(Make_Control(number, Control_Kind::Label, text, row, column, span));
    };

    // The input band.
    label(Input_Box, "Space Group Information", 1, 1, 6);
    label(Symbol_Label, "Space Group:", 2, 1);
    add(Make_Control(Symbol, Control_Kind::Text, "", 2, 2));
    add(Make_Control(Go_Button, Control_Kind::Push_Button, "Go!", 2, 3));
    label(Setting_Label, "(Hermman-Mauguin, Hall, IT Number)   Setting:", 2, 4);
    Gui::Control setting = Make_Control(Setting, Control_Kind::Text, "", 2, 5, 2);
    setting.default_value = "a,b,c ;  0,0,0";
    add(setting);
    add(Make_Control(Generators, Control_Kind::Text, "", 3, 1, 5));
    add(Make_Control(Generators_Button, Control_Kind::Push_Button, "SG from Generators", 3, 6));

    // General information, label and value side by side, three pairs a row.
    label(General_Box, "General Information", 4, 1, 6);
    label(1013, "Number of Sp.Group:", 5, 1);
    // The upper limit matches the 230 space-group types; 0 stands until a group number is put in.
    add(Read_Only_Integer(IT_Number, 5, 2, 230));
    label(1014, "Hermann-Mauguin:", 5, 3);
    add(Read_Only_Text(HM_Symbol, 5, 4));
    label(1015, "Hall Symbol:", 5, 5);
    add(Read_Only_Text(Hall_Symbol, 5, 6));
    label(1035, "General Symbol:", 6, 1);
    add(Read_Only_Text(Generalised_Hall, 6, 2));
    label(1016, "Crystal System:", 6, 3);
    add(Read_Only_Text(Crystal_System, 6, 4));
    label(1017, "Laue class:", 6, 5);
    add(Read_Only_Text(Laue_Class, 6, 6));
    label(1018, "Point group:", 7, 1);
    add(Read_Only_Text(Point_Group, 7, 2));
    label(1019, "Bravais Lattice:", 7, 3);
    add(Read_Only_Text(Lattice_Letter, 7, 4));
    label(1021, "Reduced # of S.O.:", 7, 5);
    add(Read_Only_Integer(Reduced_Operators, 7, 6, 48));
    label(1020, "General multiplicity:", 8, 1);
    // The limit is the largest 32-bit signed integer, so in practice the multiplicity is not
    // restricted.
    add(Read_Only_Integer(Multiplicity, 8, 2, 2147483647));
    label(1022, "Centrosymmetry:", 8, 3);
    add(Read_Only_Text(Centrosymmetry, 8, 4, 3));
    label(1049, "Cell axes", 9, 1);
    add(Make_Control(Cell_Axis_Field, Control_Kind::Text, "", 9, 2));
    label(1050, "Cell angles", 9, 3);
    add(Make_Control(Cell_Angle_Field, Control_Kind::Text, "", 9, 4));

    // Calculations.
    label(Calculations_Box, "Calculations", 10, 1, 6);
    add(Make_Control(Symbols_Button, Control_Kind::Push_Button, "Symbol Operators", 11, 1));
    add(Make_Control(Metrics_Button, Control_Kind::Push_Button, "Metrics Data", 11, 2));
    add(Make_Control(Wyckoff_Button, Control_Kind::Push_Button, "Wyckoff positions", 11, 3));
    add(Make_Control(Extinctions_Button, Control_Kind::Push_Button, "Systematic Extinctions", 11, 4));
    add(Make_Control(Orbit_Button, Control_Kind::Push_Button, "Orbit of an Atom", 11, 5));
    label(Position_Label, "(x, y, z)", 12, 1);
    Gui::Control position = Make_Control(Position, Control_Kind::Text, "", 12, 2, 3);
    // The field starts with a prompt instead of coordinates, and List_Atom_Orbit passes on
    // whatever text stands there.
    position.default_value = "Enter coordinates in this field";
    add(position);

    // The operators and the reports.
    label(Operators_Box, "Symmetry Operators", 13, 1, 3);
    label(Other_Box, "Other Information", 13, 4, 3);
    Gui::Control choice = Make_Control(Operator_Radio, Control_Kind::Radio, "", 14, 1);
    // The order of these items is the numbering that Chosen_Operators reads, starting at 1.
    // Reordering them without the enumeration would list the wrong operators under each name.
    choice.items = {"Full List", "Reduced set", "No centring"};
    choice.default_value = "1";
    add(choice);
    Gui::Control grid = Make_Control(Operator_Grid, Control_Kind::Grid, "", 14, 2, 2);
    grid.columns = {Gui::Grid_Column{.title = "Operator", .kind = Gui::Cell_Kind::Text, .format = {}, .items = {},
                                     .width = 35}};
    // Six rows match both the minimum that Operator_Grid_Rows returns and the loop in
    // Open_Main_Window that blanks the labels.
    grid.rows = 6;
    add(grid);
    Gui::Control report = Make_Control(Report, Control_Kind::Text_Box, "", 14, 4, 3);
    // The reports line up their columns by character position, so a proportional font would break
    // the tables.
    report.fixed_pitch = true;
    add(report);
    return t;
}

// Symtabler_Main calls this once the application has started and before the main window is opened.
void Install_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

// Registers, loads, prepares and shows the dialog in the root window, in that order. It returns
// false as soon as registering, loading or showing fails; only a registration problem prints its
// own text here, and the caller prints a general message for all three.
bool Open_Main_Window() {
    std::string problem;
    if (!Gui::Register_Dialog(Main_Dialog_Table(), &problem)) {
        std::fprintf(stderr, "symtabler: %s\n", problem.c_str());
        return false;
    }
    if (!Gui::Load_Dialog(Main_Dialog)) return false;
    using namespace Control;
    // These fields show results only. The symbol, setting, generator, cell and position fields are
    // left out because the user types in them.
    for (int control : {IT_Number, HM_Symbol, Hall_Symbol, Generalised_Hall, Crystal_System, Laue_Class, Point_Group,
                        Lattice_Letter, Reduced_Operators, Multiplicity, Centrosymmetry, Report})
        Gui::Set_Read_Only(Main_Dialog, control, true);
    for (int row = 1; row <= 6; ++row) {
        Gui::Set_Grid_Row_Label(Main_Dialog, Operator_Grid, row, " ");
        Gui::Set_Cell_State(Main_Dialog, Operator_Grid, row, 1, Gui::Cell_State::Read_Only);
    }
    Gui::Set_Root_Title("Symtabler");
    if (!Gui::Show_In_Root_Window(Main_Dialog)) return false;
    // The radio button depends on this: its change arrives as a field-change message, which makes
    // Handle_Message list the operators again.
    Gui::Set_Field_Change_Messages(true);
    Gui::Show_Root_Window();
    // The dialog sets the window's size (once shown: the first showing gives a default size).
    const Graphics::Image picture = Gui::Dialog_Picture(Main_Dialog);
    // An empty picture is ignored, which keeps the size from the first showing.
    if (picture.width > 0 && picture.height > 0) Gui::Set_Root_Size(picture.width, picture.height);
    return true;
}

// Copies the current group from the shared state into the fields, refills the operator grid and
// puts the setting report in the report box. Any report shown before is replaced, also when only
// the operator choice has changed.
void Show_Group_Information() {
    Symtabler_State& state = State();
    using namespace Control;
    const Group_Information info = Group_Information_Of(state.Current_Group);
    Gui::Put_Integer(Main_Dialog, IT_Number, info.IT_Number);
    Gui::Put_Text(Main_Dialog, HM_Symbol, info.HM_Symbol);
    Gui::Put_Text(Main_Dialog, Hall_Symbol, info.Hall_Symbol);
    Gui::Put_Text(Main_Dialog, Generalised_Hall, info.Generalised_Hall);
    Gui::Put_Text(Main_Dialog, Crystal_System, info.Crystal_System);
    Gui::Put_Text(Main_Dialog, Laue_Class, info.Laue_Class);
    Gui::Put_Text(Main_Dialog, Point_Group, info.Point_Group);
    Gui::Put_Text(Main_Dialog, Lattice_Letter, info.Lattice_Letter);
    Gui::Put_Integer(Main_Dialog, Reduced_Operators, info.Reduced_Operators);
    Gui::Put_Integer(Main_Dialog, Multiplicity, info.Multiplicity);
    Gui::Put_Text(Main_Dialog, Centrosymmetry, info.Centrosymmetry);

    const std::vector<Operator_Grid_Row> rows =
        Operator_Grid_Rows(state.Current_Group, Listed_Operator_Count(state.Current_Group, Chosen_Operators()));
    // The row count is set before the rows are filled, so that row numbers above the previous
    // count exist. It also shrinks the grid again after a longer list.
    Gui::Set_Grid_Rows(Main_Dialog, Operator_Grid, int(rows.size()));
    for (int i = 1; i <= int(rows.size()); ++i) {
        const Operator_Grid_Row& row = rows[std::size_t(i - 1)];
        Gui::Set_Grid_Row_Label(Main_Dialog, Operator_Grid, i, row.label);
        // Blank filler rows stay read-only. Each state is set anew because a row may have held an
        // operator in the previous display.
        Gui::Set_Cell_State(Main_Dialog, Operator_Grid, i, 1,
                            row.holds_operator ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
        Gui::Put_Cell_Text(Main_Dialog, Operator_Grid, i, 1, row.text);
    }
    Put_Report(Setting_Report(state.Current_Group));
}

// Uses the same choice and count as the grid, so the numbers in the report agree with the grid's
// row labels.
void List_Operator_Symbols() {
    Symtabler_State& state = State();
    Put_Report(Operator_Symbols_Report(state.Current_Group, Listed_Operator_Count(state.Current_Group, Chosen_Operators())));
}

// Prints the current cell as it stands; Cell_And_Metrics is the path that builds it from the
// fields first.
void Write_Metrics_Report() { Put_Report(Metrics_Report(State().Current_Cell)); }

void List_Special_Wyckoff_Positions() { Put_Report(Special_Wyckoff_Report(State().Current_Group)); }

void List_Reflection_Conditions() { Put_Report(Reflection_Conditions_Report(State().Current_Group)); }

void List_Atom_Orbit() {
    Vec3<float> point{};
    // When the text cannot be read as a position, the function stops here and puts no new report
    // in the box.
    if (!Read_Atom_Position(Field(Control::Position), point)) return;
    Put_Report(Atom_Orbit_Report(State().Current_Group, point));
}

// Builds the group from the symbol field. On failure it skips the setting step and the display.
void Group_From_Symbol() {
    if (!Build_Group_From_Symbol(Field(Control::Symbol))) return;
    Setting_Step_And_Display();
}

void Group_From_Generators() {
    Symtabler_State& state = State();
    // Failure is signalled through this shared flag, not a return value. Clearing it first keeps
    // an earlier failed attempt from stopping this one.
    state.Generators_Failed = false;
    Read_Generators(Field(Control::Generators));
    if (state.Generators_Failed) return;
    Setting_Step_And_Display();
}

// Builds the cell from the axes and angles, transforms it with the chosen setting, and only then
// prints it. Reporting before the transformation would show the cell in the axes as entered.
void Cell_And_Metrics() {
    if (!Build_Cell(Field(Control::Cell_Axis_Field), Field(Control::Cell_Angle_Field))) return;
    Transform_Cell(Setting_Field());
    Write_Metrics_Report();
}

// Takes the button number from Last_Message instead of a parameter, so it must run after
// Handle_Message has stored the message. Buttons without a case are ignored.
void Handle_Push_Button() {
    switch (Last_Message.value) {
    case Control::Go_Button: Group_From_Symbol(); break;
    case Control::Generators_Button: Group_From_Generators(); break;
    case Control::Symbols_Button: List_Operator_Symbols(); break;
    case Control::Wyckoff_Button: List_Special_Wyckoff_Positions(); break;
    case Control::Extinctions_Button: List_Reflection_Conditions(); break;
    case Control::Orbit_Button: List_Atom_Orbit(); break;
    case Control::Metrics_Button: Cell_And_Metrics(); break;
    default: break;
    }
}

// Stores and dispatches one message. The result tells Run_Message_Loop whether to go on: false
// ends the program, and only a matching close request gives it.
bool Handle_Message(const Gui::Message& message) {
    Last_Message = message;
    switch (message.kind) {
    case Gui::Message_Kind::Button:
        if (message.dialog == Main_Dialog) Handle_Push_Button();
        return true;
    case Gui::Message_Kind::Field_Changed:
        // Changes in other fields are ignored, so typing a symbol or a setting does nothing until
        // a button is pressed.
        if (message.dialog == Main_Dialog && message.value == Control::Operator_Radio) Show_Group_Information();
        return true;
    case Gui::Message_Kind::Close_Request:
        // The root window's, or the dialog's that fills it, ends the program.
        return !(message.window == 0 && (message.dialog == 0 || message.dialog == Main_Dialog));
    default:
        return true;
    }
}

void Run_Message_Loop() {
    while (Handle_Message(Gui::Get_Message())) {
    }
}

// Runs the tool from start to finish on the caller's state and returns the exit code: 0 after a
// normal close, 1 when the application or its main window cannot be started.
int Symtabler_Main(int argc, char** argv, Symtabler_State& state) {
    // Keeps the caller's record installed until this function returns. It must precede the other
    // steps, since the commands and reports reach their data through State().
    const runtime::Record_Scope<Symtabler_State> installed(state);
    if (!Gui::Start_Application(argc, argv, "Symtabler")) {
        std::fprintf(stderr, "symtabler: no window system can be reached\n");
        return 1;
    }
    Install_Message_Boxes();
    Reset_Program_State();
    if (!Open_Main_Window()) {
        std::fprintf(stderr, "symtabler: the main window cannot be built\n");
        // From here on the application is running, so this failure path has to end it, unlike the
        // one above where the start itself failed.
        Gui::End_Application();
        return 1;
    }
    Run_Message_Loop();
    Gui::Close_Root_Window();
    Gui::End_Application();
    return 0;
}

}  // namespace Symtabler
