// The plot-mode and drawing routines of the graphics group that the marker tool calls. The
// modes are the graphics group's own; the main window's redraw is declared here until the
// graphics group builds it, and its stand-in (later_plot_calls.cpp) records the call.
#pragma once

#include "plotter/graphics/plot_modes.hpp"

namespace Plotter {

// Redraws the main window in its plot mode (with the markers in calculation sub-mode 4).
void Draw_Current_Plot();

}  // namespace Plotter
