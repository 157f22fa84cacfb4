// The commands that set the state of the main plot: move modes, calculation tools, plot views,
// navigation of the plotted zone and display options. The mouse handlers, the plot modes and
// the drawing read that state; this file only sets it and asks for the redraw.
#include "plotter/shell/view_commands.hpp"

#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/markers/hkl_gen_tool.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/treatment/treatments.hpp"
#include "plotter/view3d/model3d.hpp"

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr const char* Fault_Module = "view_commands";
constexpr const char* Fault_Routine = "Run_View_Command";

// Commands whose menu state changes here.
constexpr int Normal_Cursor = 40113;
constexpr int Drag_Mode = 40105;
constexpr int Excluded_Region_Mode = 40110;
constexpr int Auto_Peaks_To_Fit = 40194;
constexpr int Target_At_Centre = 40111;
constexpr int Spectral_Lines_Entry = 40215;
constexpr int Spectral_Enable = 40220;
constexpr int Spectral_Disable = 40221;
// K-alpha1, K-alpha2, K-beta, L-alpha1 (W), in the order of Spectral_Line_Shown.
constexpr std::array<int, 4> Spectral_Line_Items = {40216, 40217, 40218, 40219};

constexpr const char* Fitting_Hint = "Select the range for fitting procedure on two Background points";
// The fitting routines' text length.
constexpr int Fit_Text_Width = 250;

// The lowest wavelength or intensity ratio taken as set: below it the spectral lines ask for
// the wavelengths first.
constexpr float Smallest_Wavelength_Value = 0.1f;

// The menus, status bar and cursor exist only once the kit runs; without it (code working on
// the state alone) the commands change the plotter's state only.
bool Window_Running() { return Gui::Application_Started(); }

void Set_Enabled(std::initializer_list<int> commands, bool enabled) {
    if (!Window_Running()) return;
    for (const int command : commands) Gui::Set_Menu_Enabled(command, enabled);
}

void Set_Checked(int command, bool checked) {
    if (Window_Running()) Gui::Set_Menu_Checked(command, checked);
}

bool Checked(int command) { return Window_Running() && Gui::Menu_Checked(command); }

void Set_Cursor(Gui::Cursor_Shape shape) {
    if (Window_Running()) Gui::Set_Cursor(0, shape);
}

void Show_Hint(const std::string& text) {
    if (Window_Running()) Gui::Set_Status_Text(Status_Part_Hint, text);
}

bool Mode_Is(std::string_view mode) { return Trim_Right(Shared_State().Plot_Mode) == mode; }

// The plot modes whose 2-D view the navigation commands move.
bool Navigation_Permitted() { return Mode_Is("single") || Mode_Is("multi") || Mode_Is("calculation"); }

void Show_Angle_Panes() {
    if (!Window_Running()) return;
    Gui::Set_Status_Text(Status_Part_X, " Rotation : " + Angle_Pane_Text(Shared_State().Rotation_3D));
    Gui::Set_Status_Text(Status_Part_Y, " Elevation : " + Angle_Pane_Text(Shared_State().Elevation_3D));
}

// The angles every entry into a 3-D view starts from.
void Reset_Viewing_Angles() {
    Shared_State().Rotation_3D = 0.0f;
    Shared_State().Elevation_3D = 22.0f;
}

// False, after the prefixed report, when the profiles first..last cannot be shown as a grid.
bool Grid_Check(int first, int last) {
    bool status = false;
    std::string message;
    Check_Patterns_For_Grid_Plot(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, first, last, status, message);
    Prefixed_Report(status, message);
    return !status;
}

// A search dialog of the calculation tools: redraw on success, the standard report otherwise.
void Run_Search(void (*dialog)(int&, std::string&)) {
    int status = 0;
    std::string message;
    dialog(status, message);
    if (status != 0) {
        Standard_Report(true, message);
        return;
    }
    Draw_Current_Plot();
}

// Leaves a calculation tool for the single plot.
void Leave_Calculation(bool arrow_cursor) {
    Set_Mode_Calculation(0);
    Set_Mode_Single();
    if (arrow_cursor) Set_Cursor(Gui::Cursor_Shape::Arrow);
    Show_Hint(" ");
    Draw_Current_Plot();
}

// The insert and delete switches of the peak or background tool; no redraw, the hint at once.
void Set_Click_Action(bool& insert, bool& remove, bool inserting, const char* hint) {
    remove = !inserting;
    insert = inserting;
    Set_Cursor(Gui::Cursor_Shape::Cross);
    Show_Hint(hint);
}

// Fit of the marked range of profile 1, by its scattering variable.
void Fit_Marked_Range() {
    Diffraction_Pattern& data = Shared_State().Profile_Data[0];
    Profile_File_Record& file = Shared_State().Profile_Files[0];
    const std::string_view field =
        std::string_view(data.Scattering_Variable).substr(0, LTMD_Diffraction_Patterns::Scattering_Variable_Length);
    const std::string variable = LTMD_Text_Utilities::Lower_Case_Copy(Trim_Blanks(field));
    bool cancelled = false;
    int error = 0;
    if (variable == "2theta") {
        Cw_Peak_Fitting_Dialog(cancelled);
        if (!cancelled) Fit_Peaks_Constant_Wavelength(file, data, error, Fit_Text_Width);
    } else if (variable == "tof") {
        Tof_Peak_Fitting_Dialog(cancelled);
        if (!cancelled) Fit_Peaks_Time_Of_Flight(file, data, error, Fit_Text_Width);
    } else {
        LTMD_Messages::Show_Error_Box("Fitting procedure is not available for this type of data");
    }
}

// The navigation commands: the new limits from those before the change, then the redraw. A
// navigation command reaching a plot mode without the 2-D view is an inconsistency of the
// window state (those modes take the navigation tool bar away): it is reported and the view
// left as it was.
void Navigate(int command) {
    if (!Navigation_Permitted()) {
        const bool shift = command == 40106 || command == 40109 || command == 40116 || command == 40133;
        if (command == 40021)
            Plotter_Fault(Fault_Module, Fault_Routine, 17, "focus no permited");
        else
            Plotter_Fault(Fault_Module, Fault_Routine, 35, shift ? "Op. not permitted" : "Op. not permited");
        return;
    }
    const float w = Shared_State().Plot_Xmax - Shared_State().Plot_Xmin;
    const float h = Shared_State().Plot_Ymax - Shared_State().Plot_Ymin;
    const float tenth_w = 0.1f * w, twentieth_w = 0.05f * w, twentieth_h = 0.05f * h;
    switch (command) {
        case 40133:  // All left
            Shared_State().Plot_Xmin = Shared_State().Data_Xmin;
            Shared_State().Plot_Xmax = Shared_State().Data_Xmin + w;
            break;
        case 40106:  // Left
            Shared_State().Plot_Xmin -= tenth_w;
            Shared_State().Plot_Xmax -= tenth_w;
            break;
        case 40109:  // Right
            Shared_State().Plot_Xmin += tenth_w;
            Shared_State().Plot_Xmax += tenth_w;
            break;
        case 40116:  // Right to the end
            Shared_State().Plot_Xmin += Shared_State().Data_Xmax - Shared_State().Plot_Xmax;
            Shared_State().Plot_Xmax = Shared_State().Data_Xmax;
            break;
        case 40118:  // Go up
            Shared_State().Plot_Ymin -= twentieth_h;
            Shared_State().Plot_Ymax -= twentieth_h;
            break;
        case 40119:  // Go down
            Shared_State().Plot_Ymin += twentieth_h;
            Shared_State().Plot_Ymax += twentieth_h;
            break;
        case 40136:  // Contract graph
            Shared_State().Plot_Xmin -= twentieth_w;
            Shared_State().Plot_Xmax += twentieth_w;
            break;
        case 40137:  // Expand graph
            Shared_State().Plot_Xmin += twentieth_w;
            Shared_State().Plot_Xmax -= twentieth_w;
            break;
        case 40021:  // Focus
            Autoscale_Y_Limits();
            break;
        default:
            return;
    }
    Draw_Current_Plot();
}

void Enable_Spectral_Lines() {
    Shared_State().Spectral_Lines_Enabled = true;
    Set_Enabled({Spectral_Enable}, false);
    Set_Enabled({Spectral_Disable}, true);
    for (const int item : Spectral_Line_Items) Set_Enabled({item}, true);
    Set_Checked(Spectral_Lines_Entry, true);
    const auto& w = Shared_State().Profile_Data[0].Wavelengths;
    if (w[0] < Smallest_Wavelength_Value || w[1] < Smallest_Wavelength_Value || w[2] < Smallest_Wavelength_Value)
        Change_Wavelength_Dialog();
}

void Disable_Spectral_Lines() {
    Shared_State().Spectral_Lines_Enabled = false;
    Set_Enabled({Spectral_Enable}, true);
    Set_Enabled({Spectral_Disable}, false);
    for (const int item : Spectral_Line_Items) {
        Set_Checked(item, false);
        Set_Enabled({item}, false);
    }
    Set_Checked(Spectral_Lines_Entry, false);
    Shared_State().Spectral_Line_Shown.fill(0);
}

// One spectral line shown or hidden: the item's check mark turned over and kept as the line's
// flag (the flag stands for the check mark when there is no window). No redraw.
void Toggle_Spectral_Line(std::size_t line) {
    const int item = Spectral_Line_Items[line];
    const int was = Window_Running() ? (Gui::Menu_Checked(item) ? 1 : 0) : Shared_State().Spectral_Line_Shown[line];
    const int now = 1 - was;
    Set_Checked(item, now == 1);
    Shared_State().Spectral_Line_Shown[line] = now;
}

bool Run_Move_Mode_Command(int command) {
    switch (command) {
        case Normal_Cursor:
            Set_Cursor(Gui::Cursor_Shape::Arrow);
            Set_Enabled({Normal_Cursor}, false);
            Set_Enabled({Drag_Mode}, true);
            Shared_State().Move_Mode = Move_Mode_Cursor;
            return true;
        case Drag_Mode:
            Set_Cursor(Gui::Cursor_Shape::Move);
            Set_Enabled({Normal_Cursor}, true);
            Set_Enabled({Drag_Mode}, false);
            Shared_State().Move_Mode = Move_Mode_Drag;
            return true;
        case Excluded_Region_Mode:
            Shared_State().Move_Mode = Move_Mode_Excluded_Region;
            Set_Enabled({Excluded_Region_Mode}, false);
            return true;
        case 40149:
            Choose_Profiles_For_Move_Mode(Offset_Align_Dialog, Move_Mode_Offset_Align, "");
            return true;
        case 40115:
            Choose_Profiles_For_Move_Mode(Scale_Y_Dialog, Move_Mode_Scale_Y, "Select pivot reference point to scaling Y");
            return true;
        case 40124:
            Choose_Profiles_For_Move_Mode(Scale_X_Dialog, Move_Mode_Scale_X, "Select pivot reference point to scaling X");
            return true;
        default:
            return false;
    }
}

bool Run_Calculation_Command(int command) {
    switch (command) {
        // Profile fitting.
        case 40095:
            Reset_Peak_Fit_Tables();
            Set_Mode_Calculation(1);
            Show_Hint(Fitting_Hint);
            Draw_Current_Plot();
            return true;
        case 40099:
            Leave_Calculation(false);
            return true;
        case Auto_Peaks_To_Fit:
            Set_Checked(Auto_Peaks_To_Fit, true);
            Show_Hint("Insert or delete peaks can be done before to fit procedure");
            Auto_Peaks_To_Fit_Dialog();
            Draw_Current_Plot();
            return true;
        case 40146:
            if (Checked(Auto_Peaks_To_Fit)) Set_Checked(Auto_Peaks_To_Fit, false);
            Reset_Peak_Fit_Tables();
            Show_Hint(Fitting_Hint);
            Draw_Current_Plot();
            return true;
        case 40150:
            Fit_Marked_Range();
            return true;
        // Peak detection.
        case 40096:
            Shared_State().Peak_Insert_Mode = Shared_State().Peak_Delete_Mode = false;
            Set_Mode_Calculation(2);
            Show_Hint("Peaks allocation: ");
            Draw_Current_Plot();
            return true;
        case 40097:
            Leave_Calculation(true);
            return true;
        case 40093:
            Set_Click_Action(Shared_State().Peak_Insert_Mode, Shared_State().Peak_Delete_Mode, true, "Peaks allocation: Insert peak");
            return true;
        case 40094:
            Set_Click_Action(Shared_State().Peak_Insert_Mode, Shared_State().Peak_Delete_Mode, false, "Peaks allocation: Delete peak");
            return true;
        case 40147:
            Shared_State().Peak_Count = 0;
            Draw_Current_Plot();
            return true;
        case 40092:
            Run_Search(Auto_Peaks_Search_Dialog);
            return true;
        case 40180:
            Run_Search(Auto_Satellite_Search_Dialog);
            return true;
        // Background points.
        case 40138:
            Shared_State().Background_Insert_Mode = Shared_State().Background_Delete_Mode = false;
            Set_Mode_Calculation(3);
            Show_Hint("Background allocation: ");
            Draw_Current_Plot();
            return true;
        case 40139:
            Leave_Calculation(true);
            return true;
        case 40144:
            Set_Click_Action(Shared_State().Background_Insert_Mode, Shared_State().Background_Delete_Mode, true,
                             "Background allocation: Insert point");
            return true;
        case 40145:
            Set_Click_Action(Shared_State().Background_Insert_Mode, Shared_State().Background_Delete_Mode, false,
                             "Background allocation: Delete point");
            return true;
        case 40148:
            Shared_State().Background_Point_Count = 0;
            Draw_Current_Plot();
            return true;
        case 40159:
            Run_Search(Auto_Background_Dialog);
            return true;
        // Reflection markers: the tool enters its own sub-mode.
        case 40154:
            Open_Hkl_Gen_Tool();
            return true;
        default:
            return false;
    }
}

bool Run_Plot_View_Command(int command) {
    switch (command) {
        case 40027:  // Graph 2D
            Set_Mode_Multi();
            plot_graph2d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
            return true;
        case 40028:  // Graph 3D
            Set_Mode_Graph3d();
            Reset_Viewing_Angles();
            Plot_Graph3d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Data_Ymin, Shared_State().Data_Ymax, Shared_State().Rotation_3D, Shared_State().Elevation_3D);
            Show_Angle_Panes();
            return true;
        case 40031:  // Graph 2D Contour
            if (!Grid_Check(Shared_State().First_Plotted_Profile, Shared_State().Last_Plotted_Profile)) return true;
            Set_Mode_Graph2dContour();
            Draw_Contour_Plot(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().First_Plotted_Profile, Shared_State().Last_Plotted_Profile);
            return true;
        case 40125:  // Graph 3D Surface
            if (!Grid_Check(1, Shared_State().nperfiles)) return true;
            Set_Mode_Graph3dSurf();
            Reset_Viewing_Angles();
            Plot_Graph3dSurf(Shared_State().Rotation_3D, Shared_State().Elevation_3D);
            Show_Angle_Panes();
            return true;
        case 40022:  // OpenGL 3D model
            if (!Grid_Check(Shared_State().First_Plotted_Profile, Shared_State().Last_Plotted_Profile)) return true;
            Model3D_Main();
            return true;
        default:
            return false;
    }
}

bool Run_Navigation_Command(int command) {
    switch (command) {
        case 40133:
        case 40106:
        case 40109:
        case 40116:
        case 40118:
        case 40119:
        case 40136:
        case 40137:
        case 40021:
            Navigate(command);
            return true;
        case 40036: {  // Focus Profile: the dialog sets the four limits
            bool status = false;
            std::string message;
            Focus_Plot_Zone_Dialog(status, message);
            if (status)
                Standard_Report(status, message);
            else
                Draw_Current_Plot();
            return true;
        }
        default:
            return false;
    }
}

bool Run_Display_Option_Command(int command) {
    switch (command) {
        case Target_At_Centre:
            Shared_State().Centre_Target = !Shared_State().Centre_Target;
            Set_Checked(Target_At_Centre, Shared_State().Centre_Target);
            Draw_Current_Plot();
            return true;
        case Spectral_Enable:
            Enable_Spectral_Lines();
            return true;
        case Spectral_Disable:
            Disable_Spectral_Lines();
            return true;
        case 40222:
            Change_Wavelength_Dialog();
            return true;
        default:
            break;
    }
    const auto item = std::find(Spectral_Line_Items.begin(), Spectral_Line_Items.end(), command);
    if (item == Spectral_Line_Items.end()) return false;
    Toggle_Spectral_Line(static_cast<std::size_t>(item - Spectral_Line_Items.begin()));
    return true;
}

}  // namespace

std::string Angle_Pane_Text(float angle) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%8.2f", static_cast<double>(angle));
    if (length < 0 || length > 8) return std::string(8, '*');
    return text;
}

void Choose_Profiles_For_Move_Mode(Profile_Selection_Dialog dialog, int move_mode, std::string_view hint) {
    Shared_State().Profile_Selection.assign(static_cast<std::size_t>(std::max(Shared_State().nperfiles, 0)), false);
    bool accepted = false, status = false;
    std::string message;
    dialog(accepted, Shared_State().Profile_Selection, status, message);
    if (status) {
        Standard_Report(status, message);
    } else if (accepted) {
        Shared_State().Move_Mode = move_mode;
        if (!hint.empty()) Show_Hint(std::string(hint));
    }
    Draw_Current_Plot();
}

bool Run_View_Command(int command) {
    return Run_Move_Mode_Command(command) || Run_Calculation_Command(command) || Run_Plot_View_Command(command) ||
           Run_Navigation_Command(command) || Run_Display_Option_Command(command);
}

}  // namespace Plotter
