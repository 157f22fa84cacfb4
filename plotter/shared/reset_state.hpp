// Returns all of the plotter's shared state to its value at program start, so that
// tests start from the same state whatever ran before them.
#pragma once

namespace Plotter {

void Reset_Plotter_State();

}  // namespace Plotter
