// The drawing pane's tool bar of the detector mode and its re-plot commands.
#pragma once

namespace Plotter {

// Acts on tool-bar command 40181 to 40190.
void Handle_Detector_Toolbar(int command);

}  // namespace Plotter
