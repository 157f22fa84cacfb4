// The plot modes of the main window and the operations that set the display state as a whole:
// entering a mode, the calculation tools, the return to the empty window, the emptying of the
// profile store and of the peaks-to-fit set.
//
// Each mode sets the enabled state of the commands it concerns itself, so the menus and tool
// bars show only what makes sense in it. Commands the menus do not hold are ignored by the kit.
// Before the kit is started the operations change the plotter's state and leave the window
// alone, so the store can be emptied and reset by code that has no window.
#pragma once

namespace Plotter {

// The numbered tool bars of the main window: the empty window's, the single mode's, the multi
// and grid modes' and the second bar under the single and multi ones.
inline constexpr int Tool_Bar_Empty = 30101;
inline constexpr int Tool_Bar_Single = 30102;
inline constexpr int Tool_Bar_Multi = 30103;
inline constexpr int Tool_Bar_Second = 30104;

// Status-bar part (the kit counts from 0) that shows the plot mode, and the two of the x and y
// read-outs.
inline constexpr int Status_Part_Mode = 4;
inline constexpr int Status_Part_X = 2;
inline constexpr int Status_Part_Y = 3;

// Enter a plot mode: Plot_Mode, Move_Mode 0, the mode in the status bar, mouse moves and
// button downs delivered (button ups not), the arrow cursor, the mode's tool bars and commands.
// The single and multi setters show their tool bars only when the mode changes; the single
// setter also empties the peaks-to-fit set.
void Set_Mode_Single();
void Set_Mode_Multi();
void Set_Mode_Graph2dContour();
void Set_Mode_Graph3d();
void Set_Mode_Graph3dSurf();

// Enters the calculation mode with one tool: 0 none (resets the tool commands), 1 profile
// fitting, 2 peak detection, 3 background points, 4 reflection markers (any other value acts
// as 4: no tool command). Sets the tool's check mark and commands; draws nothing.
void Set_Mode_Calculation(int submode);

// Returns the window to the empty state "none": no x-space, no axis titles, nperfiles 0 (the
// records themselves are not cleared), only the opening commands enabled, mouse messages off.
void Reset_Main_Window_State();

// Empties the profile store (clears positions 1 to nperfiles) and resets what belongs to loaded
// profiles: the per-position flags, the display options, the stagger steps, the read-outs,
// the reflection markers, and closes the marker tool and the clipboard dialog when open.
void Clear_All_Profiles();

// Empties the peaks-to-fit set: 30 cycles, no range ends, wavelengths and parameters 0, every
// row blank with its four refinement flags 1.
void Reset_Peak_Fit_Tables();

}  // namespace Plotter
