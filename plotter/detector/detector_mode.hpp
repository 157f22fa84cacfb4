// The 2-D area-detector mode of the plotter.
#pragma once

namespace Plotter {

// Runs the mode with its own event loop and returns when the user leaves it.
void Enter_2D_Detector_Mode();

}  // namespace Plotter
