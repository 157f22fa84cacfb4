// Dialogs with one grid row per loaded profile: deleting, sorting, offsetting and scaling.
#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/dialogs/dialogs_part.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <cmath>

namespace Plotter {

using namespace Dialog_Support;
using Gui::Cell_Kind;
using Gui::Control_Kind;

namespace {

// Runs the dialogs that list the loaded profiles one per grid row, and does the offset and scaling
// arithmetic behind them. Each dialog registers its control tables, loads by number, fills its
// grid from Shared_State() and then handles messages until its handler returns a nonzero button
// number. Grid row r stands for index r - 1 in Profile_Files and Profile_Data, and these two
// arrays must stay in step. Deleting and sorting change the order or count of the profiles, while
// the offset and scaling dialogs share one routine that passes each ticked profile to a
// transformation or leaves the work to the caller's manual mode.
constexpr int Delete_Dialog = Delete_Profiles_Dialog_Number;
constexpr int Delete_Grid = 1220;
constexpr int Delete_Select_All = 1409;
constexpr int Delete_Deselect_All = 1410;
// One-based position of "Del" in the column list of Delete_Table. Moving a column there means
// changing this number and the literal column numbers in Fill_Delete_Grid.
constexpr int Del_Column = 2;

constexpr int Sort_Dialog = Sort_Profiles_Dialog_Number;
constexpr int Sort_Grid = 1290;
constexpr int Sort_By = 1022;     // "Sorting by": 1 Filename, 2 Title, 3 Temperature, 4 Custom field
constexpr int Sort_Order = 1229;  // "Order": 1 Ascending, 2 Descending
constexpr int Sort_Apply = 1320;
constexpr int Sort_By_Custom = 4;
// Temp_Column and Custom_Column are one-based positions in the column list of Sort_Table. They are
// used both to fill the grid and to read the sort keys back, so they must follow any change of
// that list.
constexpr int Temp_Column = 3;
constexpr int Custom_Column = 4;

// The offset and both scaling dialogs use the same two button numbers and the same tick column.
// This works because the handler first checks that the message comes from its own dialog.
constexpr int Select_All = 1332;
constexpr int Deselect_All = 1333;
constexpr int Sel_Column = 3;

Gui::Dialog_Table Delete_Table() {
    Gui::Dialog_Table t;
    t.number = Delete_Dialog;
    t.title = "Delete profiles";
    Gui::Control grid = Gui::Make_Control(Delete_Grid, Control_Kind::Grid, "Select profiles to delete", 1, 1, 4);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Del", Cell_Kind::Check),
                    Column("Type", Cell_Kind::Text), Column("Scat Var", Cell_Kind::Text),
                    Column("Title", Cell_Kind::Text)};
    t.controls = {grid, Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 2, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 2, 2),
                  Gui::Make_Control(Delete_Select_All, Control_Kind::Push_Button, "Select all", 2, 3),
                  Gui::Make_Control(Delete_Deselect_All, Control_Kind::Push_Button, "Deselect all", 2, 4)};
    // Button 2 is Cancel, so the default choice here deletes nothing, unlike the offset and
    // scaling tables, whose default is OK.
    t.default_button = 2;
    return t;
}

Gui::Dialog_Table Sort_Table() {
    Gui::Dialog_Table t;
    t.number = Sort_Dialog;
    t.title = "Sorting profiles";
    Gui::Control grid = Gui::Make_Control(Sort_Grid, Control_Kind::Grid, "", 1, 1, 3);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Title", Cell_Kind::Text),
                    Column("Temp", Cell_Kind::Real, "(F8.2)"), Column("Custom", Cell_Kind::Real, "(F8.1)")};
    Gui::Control by = Gui::Make_Control(Sort_By, Control_Kind::Radio, "Sorting by", 2, 1);
    by.items = {"Filename", "Title", "Temperature", "Custom field"};
    by.default_value = "3";
    Gui::Control order = Gui::Make_Control(Sort_Order, Control_Kind::Radio, "Order", 2, 2);
    order.items = {"Ascending", "Descending"};
    order.default_value = "1";
    t.controls = {grid, by, order, Gui::Make_Control(Sort_Apply, Control_Kind::Push_Button, "Apply", 3, 1),
                  Gui::Make_Control(1, Control_Kind::Push_Button, "Return", 3, 2)};
    // Button 1 is "Return", which closes the dialog without sorting; only Apply reorders the
    // profiles.
    t.default_button = 1;
    return t;
}

// One member of the offset and scaling dialogs.
struct Selection_Member {
    int dialog;
    const char* title;
    const char* prompt;
    int grid;
    // Check box that chooses between manual work on the graphic and typed values. While it is
    // ticked the value fields are disabled.
    int manual_box;
    const char* manual_label;
    // A zero means that the member has no such field. The third entry also serves as the switch
    // between the two families: zero for the offset, nonzero for the scalings. The order matters,
    // because the transformations take their values by position.
    std::array<int, 3> fields;  // offset: X, Y and none; scaling: reference, present, new
    std::array<const char*, 3> field_labels;
    const char* format;
    // Message handed to the caller when OK is pressed with no usable tick.
    const char* refusal;
};

const Selection_Member Offset_Member{Offset_Align_Dialog_Number,
                                     "Offset/Align profiles",
                                     "Select profiles to offset/align",
                                     1340,
                                     1343,
                                     "Align manually from graphic",
                                     {1341, 1342, 0},
                                     {"Offset X", "Offset Y", ""},
                                     "(F12.4)",
                                     "No files have been selected for offset/align. Operation cancelled"};
const Selection_Member Scale_X_Member{Scale_X_Dialog_Number,
                                      "Scaling X profiles",
                                      "Select profiles to scaling X axe",
                                      1416,
                                      1417,
                                      "Scaling X manually from graphic",
                                      {1418, 1419, 1420},
                                      {"X reference (fixe) :", "Present X value :", "New X value :"},
                                      "(F12.1)",
                                      "No files have been selected for scaling X. Operation cancelled"};
const Selection_Member Scale_Y_Member{Scale_Y_Dialog_Number,
                                      "Scaling Y profiles",
                                      "Select profiles to scaling Y axe",
                                      1412,
                                      1411,
                                      "Scaling Y manually from graphic",
                                      {1413, 1414, 1415},
                                      {"Y reference (fixe) :", "Present Y value :", "New Y value :"},
                                      "(F12.1)",
                                      "No files have been selected for scaling Y. Operation cancelled"};

// Builds the table for the offset or for one scaling from the same layout. The two labels take the
// numbers dialog * 10 + 1 and dialog * 10 + 2, so these must not collide with the grid, field and
// button numbers of the member.
Gui::Dialog_Table Selection_Table(const Selection_Member& member) {
    Gui::Dialog_Table t;
    t.number = member.dialog;
    t.title = member.title;
    Gui::Control grid = Gui::Make_Control(member.grid, Control_Kind::Grid, "", 2, 1, 4);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Type", Cell_Kind::Text),
                    Column("Sel", Cell_Kind::Check)};
    t.controls = {Gui::Make_Control(member.dialog * 10 + 1, Control_Kind::Label, member.prompt, 1, 1, 4), grid};
    if (member.fields[2] != 0)
        t.controls.push_back(Gui::Make_Control(member.dialog * 10 + 2, Control_Kind::Label,
                                               "PRF type profiles can't be selected", 3, 1, 4));
    // Rows are handed out as controls are added, so a skipped field leaves no gap. The offset puts
    // its fields on rows 4 and 5, the check box on 6 and the buttons on 7; a scaling has three
    // fields on rows 4 to 6, so the box is on 7 and the buttons on 8.
    int row = 4;
    for (std::size_t i = 0; i < member.fields.size(); ++i) {
        if (member.fields[i] == 0) continue;
        // The starting text has as many decimals as the member's format: four for the offset's
        // F12.4, one for the scalings' F12.1.
        t.controls.push_back(Make_Real(member.fields[i], member.field_labels[i], row++, 1, member.format,
                                       member.fields[2] == 0 ? "0.0000" : "0.0"));
    }
    Gui::Control manual = Gui::Make_Control(member.manual_box, Control_Kind::Check, member.manual_label, row++, 1, 2);
    // The box starts ticked, in agreement with the manual flag and the disabled fields that
    // Run_Selection_Dialog sets up before its message loop.
    manual.default_value = "1";
    t.controls.push_back(manual);
    t.controls.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", row, 1));
    t.controls.push_back(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", row, 2));
    t.controls.push_back(Gui::Make_Control(Select_All, Control_Kind::Push_Button, "Select all", row, 3));
    t.controls.push_back(Gui::Make_Control(Deselect_All, Control_Kind::Push_Button, "Deselect all", row, 4));
    t.default_button = 1;
    return t;
}

// Runs at the start of each dialog function, because Load_Dialog is given only a number and needs
// the table registered under it.
void Register_Tables() {
    Register_Once(Delete_Table());
    Register_Once(Sort_Table());
    Register_Once(Selection_Table(Offset_Member));
    Register_Once(Selection_Table(Scale_X_Member));
    Register_Once(Selection_Table(Scale_Y_Member));
}

// Answers an expose message by refreshing the plot window and tells the handler that nothing is
// left to do. The handlers call it before they compare dialog numbers, so an expose is served
// whichever dialog it names.
bool Expose(const Gui::Message& m) {
    if (m.kind != Gui::Message_Kind::Expose) return false;
    Refresh_Plot_Window();
    return true;
}

// Needs the delete dialog loaded. Every tick is cleared, so nothing is marked for deletion until
// the user marks it, and the other columns are made read-only, leaving "Del" as the one to edit.
void Fill_Delete_Grid() {
    Gui::Set_Grid_Rows(Delete_Dialog, Delete_Grid, Shared_State().nperfiles);
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        Gui::Set_Grid_Row_Label(Delete_Dialog, Delete_Grid, r, Row_Label(r));
        Gui::Put_Cell_Text(Delete_Dialog, Delete_Grid, r, 1, std::string(Trim_Blanks(Shared_State().Profile_Files[i].File_Name)));
        Gui::Put_Cell_Check(Delete_Dialog, Delete_Grid, r, Del_Column, false);
        Gui::Put_Cell_Text(Delete_Dialog, Delete_Grid, r, 3, std::string(Trim_Blanks(Shared_State().Profile_Files[i].Kind)));
        Gui::Put_Cell_Text(Delete_Dialog, Delete_Grid, r, 4, std::string(Trim_Blanks(Shared_State().Profile_Data[i].Scattering_Variable)));
        Gui::Put_Cell_Text(Delete_Dialog, Delete_Grid, r, 5, std::string(Trim_Blanks(Shared_State().Profile_Data[i].Title)));
        for (const int c : {1, 3, 4, 5})
            Gui::Set_Cell_State(Delete_Dialog, Delete_Grid, r, c, Gui::Cell_State::Read_Only);
    }
}

// Moves the ticked profiles behind the others (both records with their marks, the others
// keeping their order), then frees their slots.
void Remove_Marked(int marked) {
    // Neighbours are exchanged only when a marked profile stands before an unmarked one, so two
    // unmarked profiles never pass each other. With marks 1 0 1 0 the first pass gives 0 1 0 1 and
    // the second 0 0 1 1. The marks must travel with the records, or the next comparison would
    // judge the wrong profile.
    for (int pass = 0; pass < Shared_State().nperfiles; ++pass)
        for (int k = 1; k < Shared_State().nperfiles; ++k) {
            const std::size_t a = static_cast<std::size_t>(k - 1), b = static_cast<std::size_t>(k);
            if (Dialogs_Part().Delete_Marks[a] != 0 && Dialogs_Part().Delete_Marks[b] == 0) {
                Swap_Profile_Data(Shared_State().Profile_Data[a], Shared_State().Profile_Data[b]);
                Swap_Profile_File_Records(Shared_State().Profile_Files[a], Shared_State().Profile_Files[b]);
                std::swap(Dialogs_Part().Delete_Marks[a], Dialogs_Part().Delete_Marks[b]);
            }
        }
    // The argument must equal the number of nonzero marks, since it alone decides where the freed
    // slots begin: with 4 profiles and 2 marked, slots 3 and 4 are cleared.
    const int kept = Shared_State().nperfiles - marked;
    for (int p = kept + 1; p <= Shared_State().nperfiles; ++p) {
        Clear_Profile_Data(Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)]);
        Clear_Profile_File_Record(Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)]);
    }
    // The count is lowered last, because the clearing loop above still has to run up to the old
    // one.
    Shared_State().nperfiles = kept;
}

// OK of the delete dialog: 0 to stay open (the warning was answered No), else the exit button.
int Delete_Ok() {
    // The marks are rebuilt from the grid at each OK, so those of an attempt that was answered No
    // cannot leak into the next one. The vector gets one entry per profile, which Remove_Marked
    // relies on when it indexes it.
    Dialogs_Part().Delete_Marks.assign(static_cast<std::size_t>(Shared_State().nperfiles), 0);
    int marked = 0;
    std::string list;
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const Gui::Field_Read<bool> box = Gui::Get_Cell_Check(Delete_Dialog, Delete_Grid, r, Del_Column);
        // A cell that cannot be read counts as not ticked, so its profile is kept.
        if (!box.ok() || !box.value) continue;
        Dialogs_Part().Delete_Marks[static_cast<std::size_t>(r - 1)] = 1;
        ++marked;
        list += std::string(Trim_Blanks(Shared_State().Profile_Files[static_cast<std::size_t>(r - 1)].File_Name)) + "\r";
    }
    // With nothing ticked, OK closes the dialog without asking and without any change.
    if (marked == 0) return 1;
    list = Status_Message(list);
    const std::string text =
        Status_Message("The following profiles will be delete:\r\r" + list + "\rAre you sure?");
    if (Gui::Message_Box("Warning", text, Gui::Box_Buttons::Yes_No, Gui::Box_Icon::Exclamation, 2) != 1) return 0;
    // Deleting every profile goes through the full clearing and also resets the main window's
    // state; Remove_Marked is used only when at least one profile stays.
    if (marked == Shared_State().nperfiles) {
        Clear_All_Profiles();
        Reset_Main_Window_State();
    } else {
        Remove_Marked(marked);
    }
    return 1;
}

std::vector<float> Read_Column(int column) {
    std::vector<float> values(static_cast<std::size_t>(Shared_State().nperfiles), 0.0f);
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const Gui::Field_Read<double> cell = Gui::Get_Cell_Real(Sort_Dialog, Sort_Grid, r, column);
        // An unreadable key is not a number: it takes no part in the exchanges.
        values[static_cast<std::size_t>(r - 1)] = cell.ok() ? static_cast<float>(cell.value) : std::nanf("");
    }
    return values;
}

// Numbers the profiles 1, 2, 3 and so on as the starting content of the "Custom" column. The user
// can then reorder them by editing these numbers: for three profiles, changing 1 to 4 and sorting
// ascending on the custom field moves the first one to the end.
std::vector<float> Present_Order() {
    std::vector<float> order(static_cast<std::size_t>(Shared_State().nperfiles));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<float>(i + 1);
    return order;
}

void Sort_Apply_Pressed() {
    // Both key columns are read before the sort, while row r still belongs to profile r. The
    // refill below overwrites the grid, so reading later would pair keys with the wrong profiles.
    const std::vector<float> temperatures = Read_Column(Temp_Column);
    const std::vector<float> custom = Read_Column(Custom_Column);
    const Gui::Field_Read<int> by = Gui::Get_Option(Sort_Dialog, Sort_By);
    const Gui::Field_Read<int> order = Gui::Get_Option(Sort_Dialog, Sort_Order);
    std::vector<float> keys = by.ok() && by.value == Sort_By_Custom ? custom : temperatures;
    // If the order cannot be read, 1 is used, which is "Ascending".
    Sort_Profiles_By_Key(order.ok() ? order.value : 1, keys);
    // The grid is filled again from the reordered profiles and the custom column restarts at 1, 2,
    // 3, so custom numbers typed before Apply are not kept for the next sort.
    Fill_Sort_Grid(Present_Order());
    Draw_Current_Plot();
}

void Fill_Selection_Grid(const Selection_Member& member) {
    Gui::Set_Grid_Rows(member.dialog, member.grid, Shared_State().nperfiles);
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(r - 1)];
        Gui::Set_Grid_Row_Label(member.dialog, member.grid, r, Row_Label(r));
        Gui::Put_Cell_Text(member.dialog, member.grid, r, 1, std::string(Trim_Blanks(record.File_Name)));
        Gui::Put_Cell_Text(member.dialog, member.grid, r, 2, std::string(Trim_Blanks(record.Kind)));
        Gui::Put_Cell_Check(member.dialog, member.grid, r, Sel_Column, false);
        Gui::Set_Cell_State(member.dialog, member.grid, r, 1, Gui::Cell_State::Read_Only);
        Gui::Set_Cell_State(member.dialog, member.grid, r, 2, Gui::Cell_State::Read_Only);
        // The tick cell is disabled for the kinds that Fixed_Kind names. The OK branch of
        // Run_Selection_Dialog tests the same condition again, so a tick that got into such a cell
        // still selects nothing.
        if (Fixed_Kind(record)) Gui::Set_Cell_State(member.dialog, member.grid, r, Sel_Column, Gui::Cell_State::Disabled);
    }
}

// Enables or disables the value fields together, skipping the zero entry of the offset member,
// which stands for no control.
void Set_Value_Fields(const Selection_Member& member, bool enabled) {
    for (const int field : member.fields)
        if (field != 0) Gui::Set_Enabled(member.dialog, field, enabled);
}

// The transformation of one member applied to one ticked profile; false when the values do
// not define it (nothing is then changed).
using Transformation = bool (*)(const std::array<double, 3>& values, Diffraction_Pattern&, Profile_File_Record&);

// A shift is defined for any pair of values, so this one always reports success. The third value
// is not used.
bool Offset(const std::array<double, 3>& v, Diffraction_Pattern& pattern, Profile_File_Record& record) {
    Offset_Profile(static_cast<float>(v[0]), static_cast<float>(v[1]), pattern, record);
    return true;
}
bool Scale_X(const std::array<double, 3>& v, Diffraction_Pattern& pattern, Profile_File_Record& record) {
    return Scale_Profile_X(v[0], v[1], v[2], pattern, record);
}
// The file record is left alone because its excluded regions are intervals along X, which a change
// of Y does not move.
bool Scale_Y(const std::array<double, 3>& v, Diffraction_Pattern& pattern, Profile_File_Record&) {
    return Scale_Profile_Y(v[0], v[1], v[2], pattern);
}

// On return, status true means that nothing was changed and message says why; status false means
// that OK was accepted and message is empty. In the accepted case manual tells whether the caller
// still has to carry out the work on the profiles flagged in selection or whether the typed values
// have already been applied. The selection is rewritten only once OK is pressed, so after Cancel
// it holds what the caller passed in.
void Run_Selection_Dialog(const Selection_Member& member, Transformation transform, bool& manual,
                          std::vector<bool>& selection, bool& status, std::string& message) {
    Register_Tables();
    manual = true;
    status = true;
    // Cancelled is the result from the start, so any end of the loop that does not pass through OK
    // is reported as a cancellation.
    message = std::string(Cancelled_Message);
    if (!Gui::Load_Dialog(member.dialog)) {
        message = Plotter_Fault("plotter_dialogs", member.title, 1, "the dialog cannot be loaded");
        return;
    }
    Set_Value_Fields(member, false);
    Gui::Put_Check(member.dialog, member.manual_box, true);
    Fill_Selection_Grid(member);
    // Field messages are switched on only after the box and grid have been filled, and off again
    // after the loop, so they are requested only while this handler is there to use them.
    Gui::Set_Field_Change_Messages(true);
    const bool scaling = member.fields[2] != 0;
    Gui::Run_Semi_Modeless(member.dialog, [&](const Gui::Message& m) {
        if (Expose(m) || m.dialog != member.dialog) return 0;
        if (m.kind == Gui::Message_Kind::Field_Changed && m.value == member.manual_box) {
            const Gui::Field_Read<bool> box = Gui::Get_Check(member.dialog, member.manual_box);
            // An unreadable box counts as unticked, which enables the typed values.
            manual = box.ok() && box.value;
            Set_Value_Fields(member, !manual);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        switch (m.value) {
            case Select_All:
            case Deselect_All: Tick_Column(member.dialog, member.grid, Sel_Column, m.value == Select_All); return 0;
            case 2: status = true; message = std::string(Cancelled_Message); return 2;
            case 1: break;
            default: return 0;
        }
        // OK is taken as a success here, and each check below that fails sets status back to true
        // with its own message. Those failures also return 1, so the dialog closes instead of
        // waiting for a correction.
        status = false;
        selection.assign(static_cast<std::size_t>(Shared_State().nperfiles), false);
        bool any = false;
        for (int r = 1; r <= Shared_State().nperfiles; ++r) {
            const Gui::Field_Read<bool> box = Gui::Get_Cell_Check(member.dialog, member.grid, r, Sel_Column);
            const bool ticked = box.ok() && box.value && !Fixed_Kind(Shared_State().Profile_Files[static_cast<std::size_t>(r - 1)]);
            selection[static_cast<std::size_t>(r - 1)] = ticked;
            any = any || ticked;
        }
        if (!any) {
            status = true;
            message = member.refusal;
            return 1;
        }
        // In manual mode the typed fields are neither read nor checked; the caller gets the
        // selection alone.
        if (manual) return 1;
        std::array<double, 3> values{};
        // All the values are read before any profile is touched, so an unreadable number cannot
        // leave some profiles changed and others not. The unused third value of the offset stays
        // 0.
        for (std::size_t i = 0; i < member.fields.size(); ++i) {
            if (member.fields[i] == 0) continue;
            const Gui::Field_Read<double> read = Gui::Get_Real(member.dialog, member.fields[i]);
            if (!read.ok()) {
                status = true;
                message = "ERROR: the values must be numbers. Operation cancelled";
                return 1;
            }
            values[i] = read.value;
        }
        // The scaling factor is undefined when the present value is the reference.
        if (scaling && !Scaling_Defined(values[0], values[1])) {
            status = true;
            message = Scaling_Undefined_Message;
            return 1;
        }
        for (int r = 1; r <= Shared_State().nperfiles; ++r)
            if (selection[static_cast<std::size_t>(r - 1)])
                transform(values, Shared_State().Profile_Data[static_cast<std::size_t>(r - 1)],
                          Shared_State().Profile_Files[static_cast<std::size_t>(r - 1)]);
        return 1;
    });
    Gui::Set_Field_Change_Messages(false);
    Gui::Unload_Dialog(member.dialog);
    message = status ? Status_Message(message) : std::string();
}

}  // namespace

void Delete_Profiles_Dialog() {
    // With no profile loaded there is nothing to list, so the dialog does not open.
    if (Shared_State().nperfiles <= 0) return;
    Register_Tables();
    if (!Gui::Load_Dialog(Delete_Dialog)) {
        Plotter_Fault("plotter_dialogs", "Delete_Profiles_Dialog", 1, "the dialog cannot be loaded");
        return;
    }
    Fill_Delete_Grid();
    Gui::Run_Semi_Modeless(Delete_Dialog, [](const Gui::Message& m) {
        if (Expose(m) || m.kind != Gui::Message_Kind::Button || m.dialog != Delete_Dialog) return 0;
        switch (m.value) {
            case 2: return 2;
            case Delete_Select_All:
            case Delete_Deselect_All:
                Tick_Column(Delete_Dialog, Delete_Grid, Del_Column, m.value == Delete_Select_All);
                return 0;
            // Delete_Ok returns 0 when the warning is refused, which keeps the dialog open with
            // its ticks as they were.
            case 1: return Delete_Ok();
            default: return 0;
        }
    });
    Gui::Unload_Dialog(Delete_Dialog);
}

// Needs the sort dialog loaded. The vector gives one custom number per row in profile order; rows
// beyond its end show 0. Only the first three columns are made read-only, so the custom numbers
// stay open to editing.
void Fill_Sort_Grid(const std::vector<float>& custom) {
    Gui::Set_Grid_Rows(Sort_Dialog, Sort_Grid, Shared_State().nperfiles);
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        Gui::Set_Grid_Row_Label(Sort_Dialog, Sort_Grid, r, Row_Label(r));
        Gui::Put_Cell_Text(Sort_Dialog, Sort_Grid, r, 1, std::string(Trim_Blanks(Shared_State().Profile_Files[i].File_Name)));
        Gui::Put_Cell_Text(Sort_Dialog, Sort_Grid, r, 2, std::string(Trim_Blanks(Shared_State().Profile_Data[i].Title)));
        Gui::Put_Cell_Real(Sort_Dialog, Sort_Grid, r, Temp_Column, Shared_State().Profile_Data[i].Sample_Temperature);
        Gui::Put_Cell_Real(Sort_Dialog, Sort_Grid, r, Custom_Column, i < custom.size() ? custom[i] : 0.0f);
        for (const int c : {1, 2, Temp_Column})
            Gui::Set_Cell_State(Sort_Dialog, Sort_Grid, r, c, Gui::Cell_State::Read_Only);
    }
}

void Sort_Profiles_Dialog() {
    Register_Tables();
    if (!Gui::Load_Dialog(Sort_Dialog)) {
        Plotter_Fault("plotter_dialogs", "Sort_Profiles_Dialog", 1, "the dialog cannot be loaded");
        return;
    }
    Fill_Sort_Grid(Present_Order());
    Gui::Run_Semi_Modeless(Sort_Dialog, [](const Gui::Message& m) {
        if (Expose(m) || m.kind != Gui::Message_Kind::Button || m.dialog != Sort_Dialog) return 0;
        if (m.value == Sort_Apply) {
            Sort_Apply_Pressed();
            return 0;
        }
        // Code 2 ends the dialog as well, although Sort_Table has no button with that number.
        // Either way, the sorts already applied remain.
        return m.value == 1 || m.value == 2 ? m.value : 0;
    });
    Gui::Unload_Dialog(Sort_Dialog);
}

void Offset_Align_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message) {
    Run_Selection_Dialog(Offset_Member, Offset, manual, selection, status, message);
}

void Scale_X_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message) {
    Run_Selection_Dialog(Scale_X_Member, Scale_X, manual, selection, status, message);
}

void Scale_Y_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message) {
    Run_Selection_Dialog(Scale_Y_Member, Scale_Y, manual, selection, status, message);
}

namespace {
// Scaling that keeps the reference a and takes the present value b to the new value c.
struct Linear_Map {
    // Factor and shift of the map, kept as float like the profile values it is applied to.
    float s, t;
    float operator()(float x) const { return x * s + t; }
};
// Solves f(a) = a and f(b) = c for a straight line. With a = 10, b = 20 and c = 30 the factor is
// 20 / 10 = 2 and the shift 10 * (20 - 30) / 10 = -10, so 10 stays 10 and 20 becomes 30. It
// divides by b - a, so callers must check Scaling_Defined first. The work is done in double and
// rounded to float only at the end.
Linear_Map Scaling_Map(double a, double b, double c) {
    return {static_cast<float>((c - a) / (b - a)), static_cast<float>(a * (b - c) / (b - a))};
}
// A lower and an upper value carried through the map: a negative factor turns the interval
// round, so the two images are put back in order (lower below upper).
void Map_Interval(const Linear_Map& f, float& lower, float& upper) {
    // Both images are computed before either bound is overwritten. With factor -1 and shift 20,
    // the interval 12 to 18 maps to 8 and 2 and is stored as 2 to 8.
    const float a = f(lower), b = f(upper);
    lower = std::min(a, b);
    upper = std::max(a, b);
}
}  // namespace

// Guards the division by present - reference: 20 and 20 would divide by zero. The dialog calls it
// to explain a refusal, and the scaling functions call it again before changing anything. The
// wanted value is not part of the test.
bool Scaling_Defined(double reference, double present) {
    return std::isfinite(reference) && std::isfinite(present) && present != reference;
}

// Moves the points, the stored limits and the excluded regions together, so that the regions still
// cover the same points afterwards. A shift keeps the order of each pair of limits, so none has to
// be swapped as in the scalings.
void Offset_Profile(float dx, float dy, Diffraction_Pattern& pattern, Profile_File_Record& record) {
    const std::size_t n = Points_In_Use(pattern);
    for (std::size_t i = 0; i < n; ++i) {
        pattern.X[i] += dx;
        pattern.Y[i] += dy;
    }
    pattern.X_Min += dx;
    pattern.X_Max += dx;
    pattern.Y_Min += dy;
    pattern.Y_Max += dy;
    // The count is clamped before the conversion to an unsigned type, where a negative value would
    // become a huge loop bound.
    const int regions = std::clamp(record.Excluded_Count, 0, Max_Excluded_Regions);
    for (std::size_t k = 0; k < static_cast<std::size_t>(regions); ++k) {
        record.Excluded_Low[k] += dx;
        record.Excluded_High[k] += dx;
    }
}

bool Scale_Profile_X(double reference, double present, double wanted, Diffraction_Pattern& pattern,
                     Profile_File_Record& record) {
    if (!Scaling_Defined(reference, present)) return false;
    const Linear_Map f = Scaling_Map(reference, present, wanted);
    const std::size_t n = Points_In_Use(pattern);
    for (std::size_t i = 0; i < n; ++i) pattern.X[i] = f(pattern.X[i]);
    // The limits are mapped rather than searched for again in the points, so limits that were set
    // wider or narrower than the data keep that relation.
    Map_Interval(f, pattern.X_Min, pattern.X_Max);
    const int regions = std::clamp(record.Excluded_Count, 0, Max_Excluded_Regions);
    for (std::size_t k = 0; k < static_cast<std::size_t>(regions); ++k)
        Map_Interval(f, record.Excluded_Low[k], record.Excluded_High[k]);
    return true;
}

// Returns false before touching the pattern when the scaling is undefined. The order of the steps
// matters: the variances are settled from the unscaled intensities, and only then are the points
// and the Y limits mapped.
bool Scale_Profile_Y(double reference, double present, double wanted, Diffraction_Pattern& pattern) {
    if (!Scaling_Defined(reference, present)) return false;
    const Linear_Map f = Scaling_Map(reference, present, wanted);
    // The deviations are stretched as the intensities are (counting statistics of the counts
    // as they stand when the profile has none); the shift t moves none of them.
    Give_Counting_Variances(pattern);
    Scale_Variances(pattern, f.s);
    const std::size_t n = Points_In_Use(pattern);
    for (std::size_t i = 0; i < n; ++i) pattern.Y[i] = f(pattern.Y[i]);
    Map_Interval(f, pattern.Y_Min, pattern.Y_Max);
    return true;
}

}  // namespace Plotter
