// The OpenGL view of the detector image in its own small window.
#pragma once

namespace Plotter {

// Releases the view's OpenGL rendering and closes its window (Detector_View_State.Window_3D);
// the caller sets the handle to -1.
void Close_Detector_3D_Window();

}  // namespace Plotter
