// The toolbar's dialogs: settings (108), run a script (103), dimensions (101) and about (102).
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "tools/tesseron/dimension_file.hpp"
#include "tools/tesseron/toolbar_settings.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using Gui::Control;
using Gui::Control_Kind;
using Gui::Make_Control;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// The control is taken by value, changed and handed back, so that Make_Control, Ranged and
// With_Default can be nested in one expression while a table is built.
Control Ranged(Control c, double minimum, double maximum, std::string format = {}) {
    c.minimum = minimum;
    c.maximum = maximum;
    c.format = std::move(format);
    return c;
}

Control With_Default(Control c, std::string value) {
    c.default_value = std::move(value);
    return c;
}

// The four limits are tied together by position: labels, label_numbers, Dimension_Fields,
// Default_Limits, Limit_Names and the limits of the file all use the same index. A change of order
// in one must be made in all of them.
Gui::Dialog_Table Dimension_Table() {
    Gui::Dialog_Table t;
    t.number = Dimension_Dialog_Number;
    t.title = "Setting the dimensions of Refinora Arrays";
    const char* labels[4] = {"Maximum number of data points per pattern", "Maximum number of reflections",
                             "Maximum number of free parameters",
                             "Maximum number of reflections contributing to a point"};
    const int label_numbers[4] = {1007, 1008, 1009, 1010};
    // Limit k stands on row k + 1, label in column 1 and field in column 2: k = 0 gives label 1007
    // and its field on row 1, k = 3 gives label 1010 on row 4. The fraction below therefore takes
    // row 5.
    for (int k = 0; k < 4; ++k) {
        t.controls.push_back(Make_Control(label_numbers[k], Control_Kind::Label, labels[k], k + 1, 1));
        t.controls.push_back(With_Default(Ranged(Make_Control(Dimension_Fields[k], Control_Kind::Integer, "", k + 1, 2),
                                                 Min_Limit, Max_Limit),
                                          std::to_string(Default_Limits[std::size_t(k)])));
    }
    t.controls.push_back(Make_Control(1013, Control_Kind::Label, "Fractional size of the windows reserved for wrefx", 5, 1));
    // The default is written as the format "(F7.5)" would show it: seven characters, five of them
    // decimals.
    t.controls.push_back(
        With_Default(Ranged(Make_Control(Fraction_Field, Control_Kind::Real, "", 5, 2), Min_Fraction, Max_Fraction, "(F7.5)"),
                     "0.70000"));
    // The numbers 1 for OK and 2 for Cancel are what the dialogs' handlers compare the pressed
    // button with.
    t.controls.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 6, 1));
    t.controls.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 6, 2));
    return t;
}

// Control numbers are unique only within one dialog: 1013 is a label here, in the dimension dialog
// and in the settings. Every call on a field therefore names the dialog as well as the control.
Gui::Dialog_Table About_Table() {
    Gui::Dialog_Table t;
    t.number = About_Dialog_Number;
    t.title = "About...";
    t.controls = {
        Make_Control(1021, Control_Kind::Label, "", 1, 1, 2),
        Make_Control(1013, Control_Kind::Label, "Version", 2, 1),
        Make_Control(1023, Control_Kind::Label, "", 2, 2),
        Make_Control(1022, Control_Kind::Label, "", 3, 1, 2),
        Make_Control(1, Control_Kind::Push_Button, "OK", 4, 2),
    };
    return t;
}

// The text field has no width limit of its own here; Run_Script_Dialog takes what it holds as a
// whole command, with arguments.
Gui::Dialog_Table Run_Script_Table() {
    Gui::Dialog_Table t;
    t.number = Run_Script_Dialog_Number;
    t.title = "Running a Script File or a Program";
    t.controls = {
        Make_Control(1007, Control_Kind::Label, "Name of the Program/Script:", 1, 1),
        Make_Control(Script_Field, Control_Kind::Text, "", 1, 2),
        Make_Control(Script_Browse, Control_Kind::Push_Button, "Browse", 1, 3),
        Make_Control(1, Control_Kind::Push_Button, "OK", 2, 2),
        Make_Control(2, Control_Kind::Push_Button, "Cancel", 2, 3),
    };
    return t;
}

// The Browse buttons of dialog 108: the field they fill and the file dialog's title.
struct Browse_Row {
    // The number must be that of a Browse button in Settings_Table. Settings_Dialog finds the row
    // by it, and a button without a row here would do nothing when pressed.
    int button;
    int field;
    const char* title;
};
constexpr Browse_Row Browse_Rows[] = {
    {1040, Settings_Field::Editor, "Select editor program"},
    {1041, Settings_Field::Browser, "Select browser program"},
    {1042, Settings_Field::Pdf_Viewer, "Select PDF viewer program"},
    {1043, Settings_Field::Ps_Viewer, "Select PostScript viewer program"},
    {1054, Settings_Field::Vesta, "Select VESTA program"},
    {1034, Settings_Field::Tool_Programs[0], "Select external program #1"},
    {1035, Settings_Field::Tool_Programs[1], "Select external program #2"},
    {1036, Settings_Field::Tool_Programs[2], "Select external program #3"},
};

Gui::Dialog_Table Settings_Table() {
    using namespace Settings_Field;
    Gui::Dialog_Table t;
    t.number = Settings_Dialog_Number;
    t.title = "Settings for Refinora Suite Toolbar";
    auto& c = t.controls;
    c.push_back(Make_Control(1006, Control_Kind::Label,
                             "Refinora Suite Programs: control the automatic run of a program after running Refinora",
                             1, 1, 4));
    c.push_back(Make_Control(Run_Mapsynth, Control_Kind::Check, "Run automatically Mapsynth", 2, 1));
    c.push_back(Make_Control(Run_Curvello_2006, Control_Kind::Check, "Run automatically Curvello-2006", 2, 2));
    c.push_back(Make_Control(Run_Curvello, Control_Kind::Check, "Run automatically Curvello", 2, 3));
    c.push_back(Make_Control(Run_Scenexa, Control_Kind::Check, "Run automatically Scenexa", 3, 1));
    c.push_back(Make_Control(Run_Console, Control_Kind::Check, "Run Refinora Console (refx) intead of wrefx", 3, 2));
    c.push_back(Make_Control(Run_Vesta, Control_Kind::Check, "Run automatically VESTA", 3, 3));
    c.push_back(Make_Control(1002, Control_Kind::Label, "General Programs", 4, 1, 4));
    // Each entry fills one row of the dialog. The number in browse has to appear in Browse_Rows
    // with the same field, or the chosen program would land in another line.
    const struct {
        int label_number;
        const char* label;
        int field;
        int browse;
    } general[] = {{1007, "Editor:", Editor, 1040},       {1008, "Browser:", Browser, 1041},
                   {1013, "PDF Viewer:", Pdf_Viewer, 1042}, {1016, "PS Viewer:", Ps_Viewer, 1043},
                   {1047, "VESTA", Vesta, 1054}};
    // Rows 1 to 4 hold the two headings and the switches. From here the row is counted on: the
    // five general programs take 5 to 9, the next heading 10, the three tools 11 to 16 with two
    // rows each, the prefix 17, the "always on TOP" box 18 and the buttons 19. An added program
    // moves all that follows by itself.
    int row = 5;
    for (const auto& g : general) {
        c.push_back(Make_Control(g.label_number, Control_Kind::Label, g.label, row, 1));
        c.push_back(Make_Control(g.field, Control_Kind::Text, "", row, 2, 2));
        c.push_back(Make_Control(g.browse, Control_Kind::Push_Button, "Browse", row, 4));
        ++row;
    }
    c.push_back(Make_Control(1004, Control_Kind::Label, "External Programs", row++, 1, 4));
    const int program_labels[3] = {1018, 1021, 1025};
    const int label_labels[3] = {1017, 1022, 1026};
    const int browse[3] = {1034, 1035, 1036};
    // The three number arrays above, Tool_Programs and Tool_Labels share the index i, so tool 1
    // has label 1018, button 1034 and its own pair of fields.
    for (int i = 0; i < 3; ++i) {
        c.push_back(Make_Control(program_labels[i], Control_Kind::Label, "Program " + std::to_string(i + 1) + ":", row, 1));
        c.push_back(Make_Control(Tool_Programs[i], Control_Kind::Text, "", row, 2, 2));
        c.push_back(Make_Control(browse[i], Control_Kind::Push_Button, "Browse", row, 4));
        ++row;
        c.push_back(Make_Control(label_labels[i], Control_Kind::Label, "Label Program:", row, 1));
        c.push_back(With_Default(Make_Control(Tool_Labels[i], Control_Kind::Text, "", row, 2, 2), "---- Not Defined ----"));
        ++row;
    }
    c.push_back(Make_Control(1044, Control_Kind::Label, "Prefix for console programs", row, 1));
    c.push_back(Make_Control(Prefix, Control_Kind::Text, "", row, 2, 2));
    // The row is raised inside the call, so this box stands one row below the prefix.
    c.push_back(Make_Control(On_Top, Control_Kind::Check, "Toolbar always on TOP", ++row, 1, 2));
    ++row;
    c.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", row, 1));
    c.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", row, 2));
    c.push_back(Make_Control(Save, Control_Kind::Push_Button, "Save settings", row, 3));
    return t;
}

// Blanks at both ends are dropped, so a field holding only blanks reads as empty.
// Take_Settings_Fields relies on this to skip a tool row, and Run_Script_Dialog to start nothing.
std::string Field_Text(int dialog, int control) {
    const Gui::Field_Read<std::string> read = Gui::Get_Text(dialog, control);
    return std::string(Trim_Blanks(read.value));
}

// The trim follows the cut, because the cut may leave a blank at the new end and the state's texts
// are held without trailing blanks.
std::string Cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return std::string(Trim_Right(text));
}

// The fields are filled from the settings in memory, not from the file, so changes taken with OK
// but never saved show up here again.
void Load_Settings_Fields() {
    using namespace Settings_Field;
    constexpr int d = Settings_Dialog_Number;
    Gui::Put_Text(d, Editor, Settings().editor);
    Gui::Put_Text(d, Browser, Settings().browser);
    // On Windows the PDF viewer cannot be set: its field is disabled here, Browse_Setting refuses
    // it and Take_Settings_Fields stores an empty text. The three places must agree.
    if (State().os_tag == "WIND") Gui::Set_Enabled(d, Pdf_Viewer, false);
    else Gui::Put_Text(d, Pdf_Viewer, Settings().pdf_viewer);
    Gui::Put_Text(d, Ps_Viewer, Settings().ps_viewer);
    Gui::Put_Text(d, Vesta, Settings().vesta);
    // All the slots are shown, not just the defined ones; those past tool_count hold empty texts
    // and so empty their fields.
    for (int i = 0; i < Max_Tools; ++i) {
        Gui::Put_Text(d, Tool_Programs[i], Settings().tools[std::size_t(i)].program);
        Gui::Put_Text(d, Tool_Labels[i], Settings().tools[std::size_t(i)].label);
    }
    Gui::Put_Text(d, Prefix, Settings().console_prefix);
    // Any behaviour other than "onTop" shows as unticked, and taking the fields then stores
    // "Expose" in its place.
    Gui::Put_Check(d, On_Top, Settings().behaviour == "onTop");
    Gui::Put_Check(d, Run_Mapsynth, Settings().run_mapsynth);
    Gui::Put_Check(d, Run_Curvello_2006, Settings().run_curvello_2006);
    Gui::Put_Check(d, Run_Curvello, Settings().run_curvello);
    Gui::Put_Check(d, Run_Scenexa, Settings().run_scenexa);
    Gui::Put_Check(d, Run_Vesta, Settings().run_vesta);
    Gui::Put_Check(d, Run_Console, Settings().run_console_refinement);
}

bool Ticked(int control) { return Gui::Get_Check(Settings_Dialog_Number, control).value; }

// OK and "Save settings" take the fields in this order.
void Take_Settings_Fields() {
    using namespace Settings_Field;
    // The values go straight into the shared settings and act for the rest of the run. Nothing is
    // written to the file here; that is left to the caller.
    constexpr int d = Settings_Dialog_Number;
    Settings().editor = Cut(Field_Text(d, Editor), Setting_Width);
    Settings().browser = Cut(Field_Text(d, Browser), Setting_Width);
    Settings().vesta = Cut(Field_Text(d, Vesta), Setting_Width);
    Settings().pdf_viewer = State().os_tag == "WIND" ? std::string() : Cut(Field_Text(d, Pdf_Viewer), Setting_Width);
    Settings().ps_viewer = Cut(Field_Text(d, Ps_Viewer), Setting_Width);
    // Rows with a program become the tools in order; a row without one is skipped, label and all.
    Settings().tool_count = 0;
    // All slots are emptied before the rows are read, or a tool the user has removed would live on
    // behind the new count and be shown again by Load_Settings_Fields.
    Settings().tools = {};
    for (int i = 0; i < Max_Tools; ++i) {
        const std::string program = Field_Text(d, Tool_Programs[i]);
        // The row read and the slot filled are counted apart, so the tools stay without gaps as
        // tool_count demands: with programs in rows 1 and 3 only, they become tools 0 and 1 and
        // the count is 2. On the next opening the second one stands in row 2.
        if (program.empty()) continue;
        Toolbar_Tool& tool = Settings().tools[std::size_t(Settings().tool_count++)];
        tool.program = Cut(program, Tool_Program_Width);
        tool.label = Cut(Field_Text(d, Tool_Labels[i]), Tool_Label_Width);
    }
    // This has to wait until the loop has settled the tools and their count.
    Update_External_Programs_Menu();
    Settings().console_prefix = Cut(Field_Text(d, Prefix), Setting_Width);
    Settings().behaviour = Ticked(On_Top) ? "onTop" : "Expose";
    Settings().run_mapsynth = Ticked(Run_Mapsynth);
    Settings().run_curvello_2006 = Ticked(Run_Curvello_2006);
    Settings().run_curvello = Ticked(Run_Curvello);
    Settings().run_scenexa = Ticked(Run_Scenexa);
    Settings().run_vesta = Ticked(Run_Vesta);
    Settings().run_console_refinement = Ticked(Run_Console);
    // The name is set in both directions, since unticking the box must bring back "wrefx".
    Settings().refinement_program = Settings().run_console_refinement ? "refx" : "wrefx";
}

// A Browse button: the chosen program goes into its field, which OK or "Save settings" takes
// with the others; Cancel leaves the settings as they were.
void Browse_Setting(const Browse_Row& row) {
    using namespace Settings_Field;
    constexpr int d = Settings_Dialog_Number;
    if (row.field == Pdf_Viewer && State().os_tag == "WIND") return;
    // The text now in the field is given to the file dialog, so an entry typed but not yet taken
    // counts too.
    const std::string chosen = Gui::Open_File_Dialog(row.title, "Programs files|*.exe;*|", Field_Text(d, row.field));
    // An empty answer keeps what the field holds, so leaving the file dialog does not wipe the
    // entry.
    if (!chosen.empty()) Gui::Put_Text(d, row.field, chosen);
}

// The names of the dialog's fields in messages.
constexpr const char* Limit_Names[4] = {"The maximum number of data points per pattern", "The maximum number of reflections",
                                        "The maximum number of free parameters",
                                        "The maximum number of reflections contributing to a point"};

// The values typed, or nothing after a box that says which is outside its range.
std::optional<std::pair<std::array<int, 4>, float>> Typed_Dimensions() {
    constexpr int d = Dimension_Dialog_Number;
    std::array<int, 4> limits{};
    // The check ends at the first bad field, so the user sees one box at a time, in the order of
    // the rows.
    for (std::size_t k = 0; k < 4; ++k) {
        const Gui::Field_Read<long long> read = Gui::Get_Integer(d, Dimension_Fields[k]);
        // No range is compared here: the limits stand in the controls made by Dimension_Table, and
        // ok() is the only test. The narrowing to int below depends on it.
        if (!read.ok()) {
            LTMD_Messages::Show_Error_Box(std::string(Limit_Names[k]) + " must be a whole number from " +
                                          std::to_string(Min_Limit) + " to " + std::to_string(Max_Limit));
            return std::nullopt;
        }
        limits[k] = int(read.value);
    }
    const Gui::Field_Read<double> fraction = Gui::Get_Real(d, Fraction_Field);
    if (!fraction.ok()) {
        // The range is spelled out in this text, so a change of Min_Fraction or Max_Fraction has
        // to be made here as well.
        LTMD_Messages::Show_Error_Box("The fractional size of the window must be a number from 0.1 to 1");
        return std::nullopt;
    }
    return std::pair{limits, float(fraction.value)};
}

// A refinora.dim in the current folder other than the one edited is the one the refinement
// reads (it looks there first): say so before the edit.
void Warn_Of_Local_Copy() {
    // Without an installation folder the dimension file is a bare "refinora.dim", which is the
    // copy in the current folder itself, and there is nothing to warn of.
    if (State().install_dir.empty()) return;
    const std::optional<std::string> local = runtime::Resolve_File_Name("refinora.dim");
    if (!local) return;
    std::error_code error;
    // Two paths can name one file, through a link or because the current folder is the
    // installation folder, so the files are compared and not the texts. The existence is tested
    // first because equivalent reports an error for a missing file; when the edited file is
    // missing, the warning is given.
    if (fs::exists(State().dimension_file, error) && fs::equivalent(*local, State().dimension_file, error)) return;
    std::error_code absolute_error;
    // The name found may be relative, which would tell the user little about where the file is;
    // the box shows it in full.
    const fs::path shown = fs::absolute(*local, absolute_error);
    LTMD_Messages::Show_Warning_Box("The current folder holds its own dimension file " + shown.string() +
                                    ", which the refinement reads before " + State().dimension_file +
                                    ". The values set here do not apply to the runs made in this folder.");
}

}  // namespace

// To be called before any of these dialogs is opened, since they are loaded by number alone. A
// table that is refused is reported with its number and the others are still registered.
void Register_Toolbar_Dialogs() {
    for (const Gui::Dialog_Table& table : {Dimension_Table(), About_Table(), Run_Script_Table(), Settings_Table()}) {
        std::string error;
        if (!Gui::Register_Dialog(table, &error)) LTMD_Messages::Show_Error_Box("Dialog " + std::to_string(table.number) + ": " + error);
    }
}

void Settings_Dialog() {
    // The handler below uses this number without capturing it, which works because it is a
    // compile-time constant; a plain variable would have to be captured.
    constexpr int d = Settings_Dialog_Number;
    if (!Gui::Load_Dialog(d)) return;
    // The fields can be filled only once the dialog is loaded, and must be filled before it runs,
    // or OK would take the table's defaults for the settings.
    Load_Settings_Fields();
    // The handler's result steers the dialog: 0 keeps it open, 1 ends it after OK and 2 after
    // Cancel.
    Gui::Run_Semi_Modeless(d, [](const Gui::Message& m) -> int {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != d) return 0;
        // OK takes the values for this run without writing the settings file.
        if (m.value == 1) {
            Take_Settings_Fields();
            return 1;
        }
        if (m.value == 2) return 2;
        if (m.value == Settings_Field::Save) {
            // The fields are taken first because the writer puts out the settings in memory. The
            // dialog stays open, and a Cancel after this does not undo what was taken and saved.
            Take_Settings_Fields();
            Write_Toolbar_Settings("dialog_box");
            return 0;
        }
        for (const Browse_Row& row : Browse_Rows)
            if (row.button == m.value) Browse_Setting(row);
        return 0;
    });
    Gui::Unload_Dialog(d);
}

void Run_Script_Dialog() {
    constexpr int d = Run_Script_Dialog_Number;
    if (!Gui::Load_Dialog(d)) return;
    Gui::Run_Semi_Modeless(d, [](const Gui::Message& m) -> int {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != d) return 0;
        if (m.value == Script_Browse) {
            // The working directory stays the current one: the script runs there.
            const std::string chosen = Gui::Open_File_Dialog("Select Script/Program", "Programs/Scripts files|*.exe;*;*.bat|");
            if (!chosen.empty()) Gui::Put_Text(d, Script_Field, chosen);
            return 0;
        }
        if (m.value == 1) {
            // OK on an empty field closes the dialog without starting anything.
            const std::string script = Field_Text(d, Script_Field);
            if (!script.empty()) {
                // The prefix and the command are split apart and then joined as one list: "xterm
                // -e" and "run.sh -v" give xterm, -e, run.sh, -v. The words pass on whole, so a
                // quoted argument with blanks is not split a second time.
                std::vector<std::string> vector = runtime::Command_Words(Settings().console_prefix);
                for (std::string& word : runtime::Command_Words(script)) vector.push_back(std::move(word));
                Start_Vector(vector);
            }
            return 1;
        }
        return m.value == 2 ? 2 : 0;
    });
    Gui::Unload_Dialog(d);
}

void Dimension_Dialog() {
    constexpr int d = Dimension_Dialog_Number;
    // The warning comes before the file is read, so it is shown even when the installed file then
    // proves unreadable.
    Warn_Of_Local_Copy();
    Dimension_Contents contents;
    std::string reason;
    // The dialog does not open on an unreadable file: the lines written back are built from these
    // contents as well as from the typed values.
    if (!Read_Dimension_File(State().dimension_file, contents, reason)) {
        LTMD_Messages::Show_Error_Box("The dimension file " + State().dimension_file + " cannot be read: " + reason);
        return;
    }
    if (!Gui::Load_Dialog(d)) return;
    for (std::size_t k = 0; k < 4; ++k) Gui::Put_Integer(d, Dimension_Fields[k], contents.limits[k]);
    Gui::Put_Real(d, Fraction_Field, contents.fraction);
    // The contents are captured by reference, which holds because they live in this function until
    // after the dialog has ended.
    Gui::Run_Semi_Modeless(d, [&contents](const Gui::Message& m) -> int {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != d) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        const auto typed = Typed_Dimensions();
        // A value out of range leaves the dialog open with everything typed still in it; the box
        // has already been shown by Typed_Dimensions.
        if (!typed) return 0;
        // The name is resolved as for reading, so that an existing file is written back under the
        // name it was found by; if none is found, the name in the state is used.
        const std::string target = runtime::Resolve_File_Name(State().dimension_file).value_or(State().dimension_file);
        const std::string failure =
            Write_Dimension_File(target, Dimension_Lines_To_Write(contents, typed->first, typed->second));
        // After a failed write the dialog also stays open, so the user can put the cause right and
        // press OK again without typing the values anew.
        if (!failure.empty()) {
            LTMD_Messages::Show_Error_Box("The dimension file " + target + " cannot be written: " + failure);
            return 0;
        }
        return 1;
    });
    Gui::Unload_Dialog(d);
}

}  // namespace Tesseron
