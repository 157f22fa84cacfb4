// The OpenGL 3-D model window of the loaded pattern series.
#pragma once

namespace Plotter {

// Runs the window with its own event loop and returns when it is closed.
void Model3D_Main();

}  // namespace Plotter
