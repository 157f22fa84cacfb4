// The root window's commands that set states of the main plot rather than act: the mouse's
// move mode, the calculation tools, the plot views, the navigation of the plotted zone and the
// display options.
#pragma once

namespace Plotter {

// Runs the command when it is one of these; false (nothing done) for any other identifier.
bool Run_View_Command(int command);

}  // namespace Plotter
