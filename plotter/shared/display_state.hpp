// The main window's plot: its mode, limits, window geometry, reflection-marker band, display
// options and the last message taken from the kit.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_messages.hpp"

#include <array>
#include <string>

namespace Plotter {

// "none" (no profile), "single", "multi", "calculation", "graph2dcontour", "graph3d",
// "graph3dsurf"; the detector viewer sets "graph_2dcontour" before it opens the preferences.
inline constexpr int Plot_Mode_Width = 20;

// The band of reflection marks below the curves of a refinement profile: one row per phase.
inline constexpr int Max_Marker_Rows = 16;

}  // namespace Plotter
