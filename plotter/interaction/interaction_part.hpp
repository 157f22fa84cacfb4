// The mouse group's part of the plotter's state: what the cursor read-out, the grid views'
// handlers and the mouse tools keep between messages, and the tools' shapes over the window.
// One record, part of the program's record (Curvello_State); reached through Interaction_Part().
#pragma once

#include "plotter/interaction/cursor_readout.hpp"
#include "plotter/interaction/grid_mouse.hpp"
#include "plotter/interaction/mouse_tools.hpp"
#include "plotter/interaction/mouse_tools_internal.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

// The tools' shapes over the main window's picture: those kept until the next redraw, and the
// rubber shapes drawn now.
struct Tool_Shapes {
    std::vector<Mouse_Tools::Tool_Shape> kept;
    std::vector<Mouse_Tools::Tool_Shape> rubber;
};

struct Interaction_State {
    // The handler's state between messages.
    int Drag_Active = 0;                   // 1 while button 1 is held after a press here
    std::array<float, 2> Press_Point{};    // graphics units of the last button-1 press
    std::array<float, 2> Last_Point{};     // last position drawn during the drag
    bool Cursor_In_Frame = false;          // the cursor was in the frame at the last move
    int Found_Count = 0;                   // reflections found by the last look-up
    Found_List Found_Index{};              // their numbers (from 1), ascending
    bool Found_In_Prf = false;             // the last look-up searched the PRF profile
    std::array<std::string, Max_Found_Reflections> Found_Label{};  // 30 each
    bool Prf_Found_Shown = false, Gen_Found_Shown = false;        // a label box is on screen
    Found_List Prf_Found_Previous{}, Gen_Found_Previous{};        // the numbers of that box
    std::string Readout_X, Readout_Y, Readout_N, Pointed_Text;    // 20 each
    // Where the spectral lines are drawn now (plot units, one per line; only those shown count).
    std::array<float, 4> Spectral_Line_X{};
    bool Spectral_Lines_Drawn = false;

    Grid_Mouse_State Grid_Mouse;

    Grid_View_Routines Grid_View_Calls = Default_Grid_View_Routines();

    // Pan: active between a button-1 press inside the plot limits and its release; the plot units
    // of the last mouse position.
    bool Drag_Pan_Active = false;
    Tool_Point Drag_Previous;

    // Excluded region: 1 while the band is dragged; the graphics x of its two edges; the message
    // of the region dialog.
    int Excl_Selecting = 0;
    float Excl_Band_Start = 0.0f, Excl_Band_End = 0.0f;
    std::string Excl_Message;  // 100

    Scale_Tool_State Scale_X_State, Scale_Y_State;

    Offset_Tool_State Offset_State;
    Tool_Shapes Shapes;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Interaction_State& Interaction_Part() { return runtime::Current_Record<Interaction_State>(); }

}  // namespace Plotter
