// The excluded regions of the loaded profiles: the administration dialog with its tree of
// profiles and regions, and the dialog that adds one interval to the ticked profiles.
#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/dialogs/dialogs_part.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"

#include "library/messages/messages.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>

namespace Plotter {

using namespace Dialog_Support;
using Gui::Control_Kind;

namespace {

// The control numbers below come back as the value of a button message, so the table and the
// message handler must use the same ones.
constexpr int Admin_Dialog = Excluded_Regions_Admin_Dialog;
constexpr int Admin_Tree = 1319;
constexpr int Admin_Return = 1;
constexpr int Admin_Insert = 1324;
constexpr int Admin_Delete = 1322;
constexpr int Admin_Delete_All = 1323;

constexpr int Add_Dialog = Add_Excluded_Region_Dialog;
constexpr int Add_Lower = 1225;
constexpr int Add_Upper = 1224;
constexpr int Add_Grid = 1228;
constexpr int Add_Select_All = 1332;
constexpr int Add_Deselect_All = 1333;
// The 1-based place of the check boxes in the grid. It must follow the order of the columns in
// Add_Table.
constexpr int Sel_Column = 3;

Gui::Dialog_Table Admin_Table() {
    Gui::Dialog_Table t;
    t.number = Admin_Dialog;
    t.title = "Admin. Excluded Regions";
    t.controls = {
        Gui::Make_Control(Admin_Tree, Control_Kind::Tree, "", 1, 1, 4),
        Gui::Make_Control(Admin_Return, Control_Kind::Push_Button, "Return", 2, 1),
        Gui::Make_Control(Admin_Insert, Control_Kind::Push_Button, "Insert", 2, 2),
        Gui::Make_Control(Admin_Delete, Control_Kind::Push_Button, "Delete", 2, 3),
        Gui::Make_Control(Admin_Delete_All, Control_Kind::Push_Button, "Delete all", 2, 4),
    };
    t.default_button = Admin_Return;
    return t;
}

Gui::Dialog_Table Add_Table() {
    Gui::Dialog_Table t;
    t.number = Add_Dialog;
    t.title = "Add exclude region";
    Gui::Control grid = Gui::Make_Control(Add_Grid, Control_Kind::Grid, "Profiles", 2, 1, 4);
    // The order here fixes the column numbers used when the grid is filled: 1 the file name, 2 the
    // kind, 3 the tick.
    grid.columns = {Column("Filename", Gui::Cell_Kind::Text), Column("Type", Gui::Cell_Kind::Text),
                    Column("Sel", Gui::Cell_Kind::Check)};
    t.controls = {
        Gui::Make_Control(9210, Control_Kind::Label, "New excluded region:  from", 1, 1),
        Make_Real(Add_Lower, "", 1, 2, "(F10.2)"),
        Gui::Make_Control(9211, Control_Kind::Label, "to", 1, 3),
        Make_Real(Add_Upper, "", 1, 4, "(F10.2)"),
        grid,
        Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 3, 1),
        Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 3, 2),
        Gui::Make_Control(Add_Select_All, Control_Kind::Push_Button, "Selec all", 3, 3),
        Gui::Make_Control(Add_Deselect_All, Control_Kind::Push_Button, "Deselect all", 3, 4),
    };
    t.default_button = 1;
    return t;
}

// Both tables are registered whichever dialog opens first, because the add dialog can be reached
// from the administration dialog or directly through Add_Excluded_Region.
void Register_Tables() {
    Register_Once(Admin_Table());
    Register_Once(Add_Table());
}

void Clear_Regions(Profile_File_Record& record) {
    record.Excluded_Count = 0;
    record.Excluded_Low.fill(0.0f);
    record.Excluded_High.fill(0.0f);
}

// The regions in use of a record, bounded by the tables whatever a reader left in the count.
int Regions_In_Use(const Profile_File_Record& record) {
    // The result is used as an array index and a loop bound, so a count of -1 is taken as 0 and
    // one above the maximum as the maximum.
    return std::clamp(record.Excluded_Count, 0, Max_Excluded_Regions);
}

bool Confirmed(const std::string& text) {
    return Gui::Message_Box("Confirmation....", text, Gui::Box_Buttons::Yes_No, Gui::Box_Icon::Question, 1) == 1;
}

// Ticked rows of the add dialog's grid, 1-based profile numbers.
std::vector<int> Ticked_Profiles() {
    std::vector<int> ticked;
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        // A cell that cannot be read counts as not ticked.
        const Gui::Field_Read<bool> box = Gui::Get_Cell_Check(Add_Dialog, Add_Grid, p, Sel_Column);
        if (box.ok() && box.value) ticked.push_back(p);
    }
    return ticked;
}

// The add dialog. True when the region was added to the ticked profiles (also when every one
// of them was full); false with the message on cancel or refusal.
bool Run_Add_Dialog(float x1, float x2, std::string& message) {
    Register_Tables();
    message = std::string(Cancelled_Message);  // also when the dialog is closed by its frame
    // The caller may give the limits in either order: 40 and 20 open the dialog as 20 to 40.
    // Limits typed by the user are not swapped but refused further down.
    const float lower = std::min(x1, x2);
    const float upper = std::max(x1, x2);
    if (!Gui::Load_Dialog(Add_Dialog)) {
        message = Plotter_Fault("plotter_dialogs", "Add_Excluded_Region", 1, "the dialog cannot be loaded");
        return false;
    }
    // The grid gets its rows before the loop below fills them, one row per loaded profile, so that
    // row p is profile p.
    Gui::Set_Grid_Rows(Add_Dialog, Add_Grid, Shared_State().nperfiles);
    Gui::Put_Real(Add_Dialog, Add_Lower, lower);
    Gui::Put_Real(Add_Dialog, Add_Upper, upper);
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        const Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
        Gui::Set_Grid_Row_Label(Add_Dialog, Add_Grid, p, std::string(Trim_Blanks(Row_Label(p))));
        Gui::Put_Cell_Text(Add_Dialog, Add_Grid, p, 1, std::string(Trim_Blanks(record.File_Name)));
        Gui::Put_Cell_Text(Add_Dialog, Add_Grid, p, 2, std::string(Trim_Blanks(record.Kind)));
        // No profile is ticked at the start; the user has to choose at least one before OK is
        // accepted.
        Gui::Put_Cell_Check(Add_Dialog, Add_Grid, p, Sel_Column, false);
        Gui::Set_Cell_State(Add_Dialog, Add_Grid, p, 1, Gui::Cell_State::Read_Only);
        Gui::Set_Cell_State(Add_Dialog, Add_Grid, p, 2, Gui::Cell_State::Read_Only);
    }
    bool added = false;
    // The handler returns 0 to keep the dialog running and a button number to end it. It writes
    // message and added by reference, and the fields are read in here while the dialog is still
    // loaded.
    Gui::Run_Semi_Modeless(Add_Dialog, [&](const Gui::Message& m) {
        // The plot window can be uncovered while the dialog is open, so it is refreshed here.
        if (m.kind == Gui::Message_Kind::Expose) {
            Refresh_Plot_Window();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Add_Dialog) return 0;
        switch (m.value) {
            case 2:
                message = std::string(Cancelled_Message);
                return 2;
            case Add_Select_All:
            case Add_Deselect_All:
                Tick_Column(Add_Dialog, Add_Grid, Sel_Column, m.value == Add_Select_All);
                return 0;
            case 1: break;
            default: return 0;
        }
        const Gui::Field_Read<double> low = Gui::Get_Real(Add_Dialog, Add_Lower);
        const Gui::Field_Read<double> high = Gui::Get_Real(Add_Dialog, Add_Upper);
        // Each refusal below sets the message and ends the dialog with added still false; the user
        // does not get back to the fields to correct them.
        if (!low.ok() || !high.ok()) {
            message = "ERROR: the limits of the region must be numbers";
            return 1;
        }
        const float from = static_cast<float>(low.value);
        const float to = static_cast<float>(high.value);
        // The comparison is made on the single-precision values that will be stored. Two limits
        // that differ only beyond that precision, such as 16777216 and 16777217, become equal and
        // are refused.
        if (from >= to) {
            message = "ERROR: minimal X value >= maximal X value";
            return 1;
        }
        const std::vector<int> ticked = Ticked_Profiles();
        if (ticked.empty()) {
            message = "ERROR: No profile selected to add excluded region";
            return 1;
        }
        for (const int p : ticked) {
            Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
            const int n = Regions_In_Use(record);
            // A full profile is reported and skipped, and the remaining ticked profiles still get
            // the region.
            if (n >= Max_Excluded_Regions) {
                LTMD_Messages::Show_Error_Box("Profile No " + Right_Integer(p, 5) + " has too many Excluded Regions");
                continue;
            }
            // n regions occupy indices 0 to n - 1, so n is the first free place: with 2 regions
            // the new one goes to index 2 and the count becomes 3. Regions are appended as given,
            // neither sorted nor merged with overlapping ones.
            record.Excluded_Low[static_cast<std::size_t>(n)] = from;
            record.Excluded_High[static_cast<std::size_t>(n)] = to;
            record.Excluded_Count = n + 1;
        }
        // From here the result is true and message still holds the cancelled text, so callers must
        // look at the message only when the result is false.
        added = true;
        return 1;
    });
    Gui::Unload_Dialog(Add_Dialog);
    return added;
}

// Region k (1-based) of a profile as the tree shows it: "(  k)     lower /     upper".
std::string Region_Label(int k, float lower, float upper) {
    // Region 3 from 10.5 to 12.25 has its number in 2 places and its limits, 10.5000 and 12.2500,
    // in 12 places each.
    return "(" + Right_Integer(k, 2) + ")" + Fixed(lower, 12, 4) + " /" + Fixed(upper, 12, 4);
}

// Takes the selected tree item apart into a profile and a region, the reverse of the numbering in
// Fill_Excluded_Regions_Tree. A region item deletes that one region, a profile item all regions of
// the profile, each after a confirmation.
void Delete_Selected() {
    const int item = Gui::Tree_Selected(Admin_Dialog, Admin_Tree);
    // Profile items start at one full step, so a smaller number names no profile.
    if (item < Excluded_Tree_Step) return;
    const int p = item / Excluded_Tree_Step;
    // Item 2 * Excluded_Tree_Step + 3 gives profile 2 and region 3; item 2 * Excluded_Tree_Step
    // gives region 0, the profile itself. This holds only while region numbers stay below the
    // step.
    const int k = item % Excluded_Tree_Step;
    if (p > Shared_State().nperfiles) return;
    Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    const int n = Regions_In_Use(record);
    // This also catches the "No excluded regions" line, whose item number looks like region 1 of a
    // profile that has none.
    if (n == 0 || k > n) return;
    const std::string name = std::string(Trim_Blanks(record.File_Name));
    if (k > 0) {
        if (!Confirmed("Do you want to delete the excluded region\rNo " + Right_Integer(k, 3) +
                       " of profile: " + name + " ?"))
            return;
        // The later regions move down one place to keep the table without gaps. With n = 4 and k =
        // 2, index 2 goes to 1 and index 3 to 2; index 3 keeps its old limits but lies beyond the
        // new count of 3.
        for (int j = k; j < n; ++j) {
            record.Excluded_Low[static_cast<std::size_t>(j - 1)] = record.Excluded_Low[static_cast<std::size_t>(j)];
            record.Excluded_High[static_cast<std::size_t>(j - 1)] = record.Excluded_High[static_cast<std::size_t>(j)];
        }
        record.Excluded_Count = n - 1;
    } else {
        if (!Confirmed("Do you want to delete ALL excluded regions\rof profile: " + name + " ?")) return;
        Clear_Regions(record);
    }
    // The regions after the deleted one have new numbers, so the tree must be rebuilt before
    // another selection is decoded, or it would point at the wrong region.
    Fill_Excluded_Regions_Tree();
    Draw_Current_Plot();
}

// One confirmation covers all loaded profiles; there is no further question for each of them.
void Delete_All() {
    if (!Confirmed("Do you want to delete ALL excluded regions\rof ALL profiles?")) return;
    for (int p = 1; p <= Shared_State().nperfiles; ++p) Clear_Regions(Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)]);
    Fill_Excluded_Regions_Tree();
    Draw_Current_Plot();
}

// Runs the add dialog from within the administration dialog's handler, so that dialog is still
// loaded when its tree is refilled.
void Insert_Region() {
    Dialogs_Part().Admin_Message.clear();
    // Both limits open as 0, so OK without typing is refused, since the lower limit must be below
    // the upper one.
    if (Run_Add_Dialog(0.0f, 0.0f, Dialogs_Part().Admin_Message)) {
        Fill_Excluded_Regions_Tree();
        Draw_Current_Plot();
    } else if (Trim_Blanks(Dialogs_Part().Admin_Message) != Cancelled_Message) {
        // A cancelled dialog passes silently; only a refusal or a failed load is shown.
        LTMD_Messages::Show_Error_Box(std::string(Trim_Blanks(Dialogs_Part().Admin_Message)));
    }
}

}  // namespace

std::string Excluded_Region_Label(int region, float lower, float upper) { return Region_Label(region, lower, upper); }

// Needs the administration dialog to be loaded. The tree is emptied and rebuilt from the profile
// records, so it is called again after each change to the regions.
void Fill_Excluded_Regions_Tree() {
    Gui::Clear_Field(Admin_Dialog, Admin_Tree);
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        const Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
        // Profile p gets p times the step and its region k that number plus k, which lets
        // Delete_Selected recover both by division and remainder.
        const int item = Excluded_Tree_Step * p;
        Gui::Tree_Insert(Admin_Dialog, Admin_Tree, 0, item, std::string(Trim_Blanks(record.File_Name)));
        const int n = Regions_In_Use(record);
        if (n == 0) {
            // The placeholder takes the number of region 1; no real region can clash with it
            // because the profile has none.
            Gui::Tree_Insert(Admin_Dialog, Admin_Tree, item, item + 1, "No excluded regions");
            continue;
        }
        for (int k = 1; k <= n; ++k)
            Gui::Tree_Insert(Admin_Dialog, Admin_Tree, item, item + k,
                             Region_Label(k, record.Excluded_Low[static_cast<std::size_t>(k - 1)],
                                          record.Excluded_High[static_cast<std::size_t>(k - 1)]));
    }
}

void Delete_Excluded_Regions() {
    Register_Tables();
    if (!Gui::Load_Dialog(Admin_Dialog)) {
        Plotter_Fault("plotter_dialogs", "Delete_Excluded_Regions", 1, "the dialog cannot be loaded");
        return;
    }
    // The tree can be filled only after the dialog is loaded, and is filled before it starts to
    // run.
    Fill_Excluded_Regions_Tree();
    Gui::Run_Semi_Modeless(Admin_Dialog, [](const Gui::Message& m) {
        if (m.kind == Gui::Message_Kind::Expose) {
            Refresh_Plot_Window();
            return 0;
        }
        // The add dialog runs inside this one, so messages of another dialog are ignored here; its
        // OK button has the same number as Return.
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Admin_Dialog) return 0;
        switch (m.value) {
            case Admin_Return:
            case 2: return m.value;
            // Deleting and inserting return 0 so the dialog stays open for further changes; only
            // Return or button 2 ends it.
            case Admin_Delete: Delete_Selected(); return 0;
            case Admin_Delete_All: Delete_All(); return 0;
            case Admin_Insert: Insert_Region(); return 0;
            default: return 0;
        }
    });
    Gui::Unload_Dialog(Admin_Dialog);
}

void Add_Excluded_Region(float x1, float x2, bool& status, std::string& message) {
    std::string outcome;  // a dialog closed by its frame is cancelled
    // The status is inverted: true means that no region was added, and message then says why. On
    // success message is empty. Neither the tree nor the plot is updated here, unlike in
    // Insert_Region, so a caller that shows the regions has to redraw.
    status = !Run_Add_Dialog(x1, x2, outcome);
    message = status ? Status_Message(outcome) : std::string();
}

}  // namespace Plotter
