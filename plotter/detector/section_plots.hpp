// The cross-section and omega-scan plots of the detector mode.
#pragma once

namespace Plotter {

// Samples the cross-section line or sums the frames of the current numor into the scan series.
void Prepare_Section_And_Scan();
// Draws the prepared cross section or omega scan into the window selected for output.
void Plot_Section_Or_Scan();

}  // namespace Plotter
