// The tools on the plotted zone: pan (drag the zone with button 1) and the excluded region
// (a band dragged with button 1 over the x range to exclude).
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/interaction/mouse_tools_internal.hpp"

#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>

namespace Plotter {

using namespace Mouse_Tools;

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr int Normal_Cursor_Command = 40113;
constexpr int Drag_Command = 40105;
constexpr int Excluded_Region_Command = 40110;
constexpr int Excluded_Message_Width = 100;

bool Strictly_Inside_Limits(Tool_Point p) {
    return Shared_State().Plot_Xmin < p.x && p.x < Shared_State().Plot_Xmax && Shared_State().Plot_Ymin < p.y && p.y < Shared_State().Plot_Ymax;
}

// The graphics x of a band edge for the mouse at graphics x gx and plot x: never below plot
// x 0, and held at the frame's sides outside the drawn x range.
float Band_Edge(float gx, float x) {
    float edge = gx;
    if (x < 0.0f)
        edge = To_Graphics({0.0f, 0.0f}).x;
    else if (x < Shared_State().Drawn_Xmin)
        edge = Frame_Left();
    if (x > Shared_State().Drawn_Xmax) edge = Frame_Right();
    return edge;
}

Tool_Shape Band(float start, float end) {
    Tool_Shape s;
    s.kind = Shape_Kind::Band;
    s.from = {start, Frame_Bottom()};
    s.to = {end, Frame_Top()};
    s.colour = Yellow;
    return s;
}

void End_Excluded_Selection() {
    Interaction_Part().Excl_Selecting = 0;
    Set_Command_Enabled(Excluded_Region_Command, true);
    Button_Up_Messages(false);
    Shared_State().Move_Mode = Move_Mode_Cursor;
}

// The region from x1 to x2 (either order) for the loaded profiles: straight into the one
// profile's table, else through the dialog that asks which profiles get it.
void Add_Region(float x1, float x2) {
    if (Shared_State().nperfiles == 1) {
        Profile_File_Record& file = Shared_State().Profile_Files[0];
        if (std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions) >= Max_Excluded_Regions) {
            LTMD_Messages::Show_Error_Box("Profile No " + std::string(Trim_Right(file.File_Name)) +
                                          "has too much number of Excluded Regions");
            return;
        }
        const int j = std::max(file.Excluded_Count, 0);
        file.Excluded_Low[static_cast<std::size_t>(j)] = std::min(x1, x2);
        file.Excluded_High[static_cast<std::size_t>(j)] = std::max(x1, x2);
        file.Excluded_Count = j + 1;
        return;
    }
    bool status = false;
    std::string message;
    Add_Excluded_Region(x1, x2, status, message);
    Interaction_Part().Excl_Message = message.substr(0, Excluded_Message_Width);
    if (status && Trim_Right(Interaction_Part().Excl_Message) != Cancelled_Message)
        LTMD_Messages::Show_Error_Box(Trim_Right(Interaction_Part().Excl_Message));
}

}  // namespace

void MouseMovement_DragPlot() {
    const Mouse_Event e = Current_Event();
    const Tool_Point p = To_Plot(e.at);
    if (e.kind == Message_Mouse_Down && e.button == Mouse_Left) {
        if (!Strictly_Inside_Limits(p)) return;
        Button_Up_Messages(true);
        Interaction_Part().Drag_Pan_Active = true;
        Interaction_Part().Drag_Previous = p;
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Right) {
        Shared_State().Move_Mode = Move_Mode_Cursor;
        Interaction_Part().Drag_Pan_Active = false;
        Button_Up_Messages(false);
        if (Gui::Application_Started()) Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
        Set_Command_Enabled(Normal_Cursor_Command, false);
        Set_Command_Enabled(Drag_Command, true);
    } else if (e.kind == Message_Mouse_Up) {
        Button_Up_Messages(false);
        Interaction_Part().Drag_Pan_Active = false;
    } else if (e.kind == Message_Mouse_Move) {
        if (Strictly_Inside_Limits(p) && Interaction_Part().Drag_Pan_Active) {
            if (!Two_D_Mode()) {
                Plotter_Fault(Fault_Module, "MouseMovement_DragPlot", 26, "operation not permited");
                Interaction_Part().Drag_Pan_Active = false;
                Button_Up_Messages(false);
                return;
            }
            // Half the mouse's displacement: the next position is read with the moved limits.
            const float dx = 0.5f * (Interaction_Part().Drag_Previous.x - p.x);
            const float dy = 0.5f * (Interaction_Part().Drag_Previous.y - p.y);
            Shared_State().Plot_Xmin += dx;
            Shared_State().Plot_Xmax += dx;
            Shared_State().Plot_Ymin += dy;
            Shared_State().Plot_Ymax += dy;
            Draw_Current_Plot();
        }
        Interaction_Part().Drag_Previous = p;
    }
}

void MouseMovement_SelExclReg() {
    const Mouse_Event e = Current_Event();
    const Tool_Point p = To_Plot(e.at);
    if (e.kind == Message_Mouse_Down && e.button == Mouse_Left) {
        Button_Up_Messages(true);
        if (Interaction_Part().Excl_Selecting == 1) Xor_Shape(Band(Interaction_Part().Excl_Band_Start, Interaction_Part().Excl_Band_End));  // a band left by a lost release
        Interaction_Part().Excl_Selecting = 1;
        Interaction_Part().Excl_Band_Start = Interaction_Part().Excl_Band_End = Band_Edge(e.at.x, p.x);
        Xor_Shape(Band(Interaction_Part().Excl_Band_Start, Interaction_Part().Excl_Band_End));
        Show_Shapes();
    } else if (e.kind == Message_Mouse_Move) {
        Show_Readout(p);
        if (Interaction_Part().Excl_Selecting != 1) return;
        Xor_Shape(Band(Interaction_Part().Excl_Band_Start, Interaction_Part().Excl_Band_End));
        Interaction_Part().Excl_Band_End = Band_Edge(e.at.x, p.x);
        Xor_Shape(Band(Interaction_Part().Excl_Band_Start, Interaction_Part().Excl_Band_End));
        Show_Shapes();
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Right) {
        End_Excluded_Selection();
        Erase_Shapes();
    } else if (e.kind == Message_Mouse_Up && e.button == Mouse_Left && Interaction_Part().Excl_Selecting == 1) {
        // Only a release of a press made in this tool ends a selection.
        End_Excluded_Selection();
        const float x1 = To_Plot({Interaction_Part().Excl_Band_Start, 0.0f}).x;
        const float x2 = To_Plot({Interaction_Part().Excl_Band_End, 0.0f}).x;
        Add_Region(x1, x2);
        // With "Ignore exclude region at sides" the limits depend on the regions.
        Closing_Redraw(Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded, "MouseMovement_SelExclReg", 28,
                       "mode invalid for this subroutine");
    }
}

}  // namespace Plotter
