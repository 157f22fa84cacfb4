// Plot modes and the resets of the display state.
#include "plotter/graphics/plot_modes.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {
namespace {

// The marker tool, closed when the store is emptied (as the clipboard dialog is).
constexpr int Hkl_Gen_Dialog = 156;
// "View target at centre".
constexpr int Centre_Target_Command = 40111;
// The tool commands of the calculation sub-modes 1, 2 and 3 (their check marks).
constexpr int Profile_Fitting_Tool = 40024;
constexpr int Peak_Detection_Tool = 40091;
constexpr int Background_Tool = 40120;
constexpr int Satellites_Detection = 40180;
constexpr int Status_Text_Width = 20;

// Columns of the table of command states: the five mode setters and the empty window.
enum Mode_Column { Single, Multi, Contour, Graph3d, Surface, Empty };

// One row: commands and their state per column, '+' enabled, '-' disabled, ' ' unchanged.
struct Command_Row {
    std::vector<int> commands;
    std::array<char, 6> states;
};

// The window's menus, tool bars, status bar and dialogs exist only once the kit runs; without
// it (a program or test that works on the store alone) the operations change the state only.
bool Window_Running() { return Gui::Application_Started(); }

void Set_Checked(int command, bool checked) {
    if (Window_Running()) Gui::Set_Menu_Checked(command, checked);
}

void Set_Command(int command, bool enabled) {
    if (Window_Running()) Gui::Set_Menu_Enabled(command, enabled);
}

void Show_Tool_Bars(int first, int second) {
    if (Window_Running()) Gui::Show_Tool_Bars(first, second);
}

void Set_Status(int part, const std::string& text) {
    if (Window_Running()) Gui::Set_Status_Text(part, text.substr(0, Status_Text_Width));
}

void Set_Mouse_Messages(bool moves, bool downs, bool ups) {
    if (!Window_Running()) return;
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, moves);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, downs);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, ups);
}

void Set_Arrow_Cursor() {
    if (Window_Running()) Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
}

void Unload(int dialog) {
    if (Window_Running()) Gui::Unload_Dialog(dialog);
}

const std::vector<Command_Row>& Command_Rows() {
    static const std::vector<Command_Row> rows = {
        // Save buffer, save graphic, print.
        {{40009, 40044, 40122}, {'+', '+', '+', '+', '+', '-'}},
        // Opening pattern, buffer, refinement-profile and raw files.
        {{40014, 40015, 40016, 40157, 40006}, {'+', '+', '-', '-', '-', '+'}},
        // Commands on the loaded profiles of the 2-D plot.
        {{40020, 40021, 40023, 40025, 40034, 40037, 40102, 40110, 40115, 40124, 40149, 40151, 40154, 40162, 40163,
          40035, 40105, 40215},
         {'+', '+', '-', '-', '-', '-'}},
        // The three calculation tools.
        {{40024, 40091, 40120}, {'+', '-', '-', '-', '-', '-'}},
        {{40022}, {'-', '+', '+', '+', '+', '-'}},  // OpenGL 3D model
        {{40125}, {'-', '+', '+', '+', '-', '-'}},  // Graph 3D Surface
        {{40028}, {'-', '+', '+', '-', '+', '-'}},  // Graph 3D
        {{40031}, {'-', '+', '-', '+', '+', '-'}},  // Graph 2D Contour
        {{40027}, {'-', '-', '+', '+', '+', '-'}},  // Graph 2D
        // Operations on several profiles.
        {{40026, 40100, 40101, 40123, 40141, 40158}, {'-', '+', '-', '-', '-', '-'}},
        // End of the drag tool: no tool is active after a mode change.
        {{40113}, {'-', '-', '-', '-', '-', '-'}},
        {{40095}, {' ', '-', '-', '-', '-', '+'}},         // profile fitting "Enable"
        {{40099, 40150}, {' ', '-', '-', '-', '-', '-'}},  // profile fitting "Disabled", start refinement
        {{40096, 40138}, {' ', ' ', ' ', ' ', ' ', '+'}},  // peak and background "Enable"
        // The x-space commands and every other command of the calculation tools.
        {{40002, 40008, 40017, 40042, 40043, 40081, 40087, 40088, 40089, 40092, 40159, 40194, 40093, 40094, 40097,
          40139, 40144, 40145, 40146, 40147, 40148, 40180},
         {' ', ' ', ' ', ' ', ' ', '-'}},
    };
    return rows;
}

void Apply_Command_States(Mode_Column column) {
    for (const Command_Row& row : Command_Rows()) {
        const char state = row.states[column];
        if (state == ' ') continue;
        for (const int command : row.commands) Set_Command(command, state == '+');
    }
}

void Set_Enabled(std::initializer_list<int> commands, bool enabled) {
    for (const int command : commands) Set_Command(command, enabled);
}

void Enter_Mode(const char* mode) {
    Shared_State().Plot_Mode = mode;
    Shared_State().Move_Mode = Move_Mode_Cursor;
}

// The mode is compared without the blanks a fixed-width text may carry at its end.
bool Mode_Is(std::string_view mode) {
    std::string_view present = Shared_State().Plot_Mode;
    while (!present.empty() && present.back() == ' ') present.remove_suffix(1);
    return present == mode;
}

// What every mode setter does with the status bar, the mouse messages and the cursor.
void Show_Mode_And_Mouse() {
    Set_Status(Status_Part_Mode, Shared_State().Plot_Mode);
    Set_Mouse_Messages(true, true, false);
    Set_Arrow_Cursor();
}

void Set_Grid_Mode(const char* mode, Mode_Column column) {
    Enter_Mode(mode);
    Show_Mode_And_Mouse();
    Show_Tool_Bars(Tool_Bar_Multi, 0);
    Apply_Command_States(column);
}

}  // namespace

void Set_Mode_Single() {
    if (!Mode_Is("single")) Show_Tool_Bars(Tool_Bar_Single, Tool_Bar_Second);
    Enter_Mode("single");
    Reset_Peak_Fit_Tables();
    Show_Mode_And_Mouse();
    Apply_Command_States(Single);
}

void Set_Mode_Multi() {
    if (!Mode_Is("multi")) Show_Tool_Bars(Tool_Bar_Multi, Tool_Bar_Second);
    Enter_Mode("multi");
    Show_Mode_And_Mouse();
    Apply_Command_States(Multi);
}

void Set_Mode_Graph2dContour() { Set_Grid_Mode("graph2dcontour", Contour); }
void Set_Mode_Graph3d() { Set_Grid_Mode("graph3d", Graph3d); }
void Set_Mode_Graph3dSurf() { Set_Grid_Mode("graph3dsurf", Surface); }

void Set_Mode_Calculation(int submode) {
    for (const int tool : {Profile_Fitting_Tool, Peak_Detection_Tool, Background_Tool})
        Set_Checked(tool, false);
    // Every command of the three tools off; the sub-mode turns its own on again.
    Set_Enabled({40095, 40099, 40194, 40146, 40150}, false);
    Set_Enabled({40096, 40097, 40092, 40180, 40147, 40093, 40094, 40008}, false);
    Set_Enabled({40138, 40139, 40159, 40148, 40144, 40145, 40002}, false);
    Shared_State().Calculation_Submode = submode;
    switch (submode) {
        case 0:
            Set_Enabled({Peak_Detection_Tool, 40095, 40096, Background_Tool, 40138}, true);
            break;
        case 1:
            Set_Checked(Profile_Fitting_Tool, true);
            Set_Enabled({40099, 40194, 40146, 40150}, true);
            break;
        case 2:
            Set_Checked(Peak_Detection_Tool, true);
            Set_Enabled({40097, 40092, 40147, 40093, 40094, 40008}, true);
            // Satellites are searched against the reflections of a refinement profile.
            Set_Command(Satellites_Detection, Shared_State().Prf_Loaded);
            break;
        case 3:
            Set_Checked(Background_Tool, true);
            Set_Enabled({40139, 40159, 40148, 40144, 40145, 40002}, true);
            break;
        default:
            break;
    }
    Enter_Mode("calculation");
    Show_Mode_And_Mouse();
    Set_Enabled({40014, 40016, 40015, 40157}, false);
    Set_Enabled({40009, 40122, 40044, 40021}, true);
    Set_Enabled({40141, 40149, 40124, 40115, 40105, 40113, 40026, 40102, 40027, 40028, 40031, 40022, 40023, 40025,
                 40037, 40110, 40151, 40034, 40158, 40006, 40100, 40101, 40162, 40123, 40163, 40035, 40020, 40154,
                 40215},
                false);
}

void Reset_Main_Window_State() {
    Set_Mode_Calculation(0);
    Shared_State().Plot_Mode = "none";
    Shared_State().Present_Xspace = std::string(Xspace_None);
    Shared_State().Plot_X_Title.clear();
    Shared_State().Plot_Y_Title.clear();
    Shared_State().Move_Mode = Move_Mode_Cursor;
    Shared_State().nperfiles = 0;
    Shared_State().Prf_Loaded = false;
    Shared_State().Mixed_Scattering_Variables = false;
    Shared_State().ProfilePRFactive = 0;
    Set_Arrow_Cursor();
    Set_Status(Status_Part_Mode, Shared_State().Plot_Mode);
    Set_Mouse_Messages(false, false, false);
    Show_Tool_Bars(Tool_Bar_Empty, 0);
    Apply_Command_States(Empty);
}

void Clear_All_Profiles() {
    const int loaded = std::min(Shared_State().nperfiles, Max_Profiles);
    for (int position = 1; position <= loaded; ++position) {
        Clear_Profile_Data(Shared_State().Profile_Data[position - 1]);
        Clear_Profile_File_Record(Shared_State().Profile_Files[position - 1]);
    }
    Shared_State().nperfiles = 0;
    Shared_State().Prf_Loaded = false;
    Shared_State().ProfilePRFactive = 0;
    Shared_State().Profile_Shown.fill(true);
    Shared_State().Profile_Has_Calc.fill(false);
    Shared_State().Profile_Selection.clear();

    Shared_State().Show_Ycalc = Shared_State().Show_Ydiff = Shared_State().Show_Reflections = true;
    Shared_State().Raw_Efficiency_Correction = false;
    Shared_State().Centre_Target = false;
    Set_Checked(Centre_Target_Command, false);
    Set_Status(Status_Part_X, " ");
    Set_Status(Status_Part_Y, " ");

    Shared_State().Stagger_X_Step = Shared_State().Stagger_Y_Step = 0.0f;
    Shared_State().QuickView_Open = false;
    Shared_State().Plot_Preferences.QuickView_Preferences.Aux_Flag = true;
    Shared_State().Reflection_Markers.clear();
    Shared_State().Reflection_Marker_Count = 0;

    if (Shared_State().Hkl_Gen_Open) {
        Unload(Hkl_Gen_Dialog);
        Shared_State().Hkl_Gen_Open = false;
    }
    if (Shared_State().Clipboard_Open) {
        Unload(Clipboard_Dialog);
        Shared_State().Clipboard_Open = false;
    }
}

void Reset_Peak_Fit_Tables() {
    Shared_State().Fit_Cycles = Default_Fit_Cycles;
    Shared_State().Fit_Peak_Count = 0;
    Shared_State().Fit_Range_Low = Fit_Range_End{};
    Shared_State().Fit_Range_High = Fit_Range_End{};
    Shared_State().Fit_Lambda1 = Shared_State().Fit_Lambda2 = Shared_State().Fit_Ka2_Ratio = 0.0f;
    Shared_State().Fit_Wavelength_Refine = false;
    Shared_State().Fit_Global_Parameters.fill(0.0f);
    Shared_State().Fit_Global_Refine.fill(false);
    Fit_Peak_Row empty_row;
    empty_row.Refine_Flags.fill(1);
    Shared_State().Fit_Peaks.fill(empty_row);
}

}  // namespace Plotter
