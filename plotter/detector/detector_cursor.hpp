// The pointer in the detector mode: read-out in the status bar, rubber bands and what a band
// selects (zoom, cross-section line, area of the 3-D view).
#pragma once

namespace Plotter {

// Acts on the mouse-button or mouse-move message in Message_Record.
void Track_Detector_Pointer();

// Size of the section and 3-D windows the selections open, in pixels.
inline constexpr int Detector_Secondary_Width = 220;
inline constexpr int Detector_Secondary_Height = 280;
// A band whose horizontal extent is this many plot units or less is a click.
inline constexpr float Detector_Click_Width = 0.02f;

}  // namespace Plotter
