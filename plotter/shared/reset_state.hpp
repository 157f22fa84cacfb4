// Replaces the installed state record by a newly made one (the start values), so that
// tests start from the same state whatever ran before them.
#pragma once

namespace Plotter {

void Reset_Plotter_State();

}  // namespace Plotter
