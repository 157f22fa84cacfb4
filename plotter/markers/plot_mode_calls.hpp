// The plot-mode and drawing routines of the graphics group that the marker tool calls. They
// are declared here until the graphics group's own headers hold them; their stand-ins
// (later_plot_calls.cpp) set the mode the tool relies on and record the call.
#pragma once

namespace Plotter {

// Plot mode "calculation" with its sub-mode (0 leave, 1 profile fitting, 2 peaks,
// 3 background, 4 reflection markers), the mouse back to the cursor.
void Set_Mode_Calculation(int submode);
// Plot mode "single", the mouse back to the cursor.
void Set_Mode_Single();
// Redraws the main window in its plot mode (with the markers in calculation sub-mode 4).
void Draw_Current_Plot();

}  // namespace Plotter
