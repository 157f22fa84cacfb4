// Stand-ins of the graphics group's plot-mode and drawing routines whose build comes later:
// the modes keep the state the callers read, and every call is recorded. They stay silent
// (no box), since the marker tool redraws at every step of a slider.
#include "plotter/markers/plot_mode_calls.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Set_Mode_Calculation(int submode) {
    Later_Call("Set_Mode_Calculation");
    Calculation_Submode = submode;
    Plot_Mode = "calculation";
    Move_Mode = Move_Mode_Cursor;
}

void Set_Mode_Single() {
    Later_Call("Set_Mode_Single");
    Plot_Mode = "single";
    Move_Mode = Move_Mode_Cursor;
}

void Draw_Current_Plot() { Later_Call("Draw_Current_Plot"); }

}  // namespace Plotter
