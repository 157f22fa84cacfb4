// The pointer in the detector mode: read-out in the status bar, rubber bands and what a band
// selects (zoom, cross-section line, area of the 3-D view).
#pragma once

namespace Plotter {

// Acts on the mouse-button or mouse-move message in Message_Record.
void Track_Detector_Pointer();

}  // namespace Plotter
