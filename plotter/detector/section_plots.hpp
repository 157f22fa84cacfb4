// The cross-section and omega-scan plots of the detector mode.
#pragma once

#include "platform/graphics/canvas.hpp"

namespace Plotter {

// Samples the current map along the cross-section line (main plot kind 0) into Section_Values,
// or takes each frame's total counts of the current numor on the intensity scale (kind 1) into
// Scan_Series, for every instrument; no numor shown gives an empty scan.
void Prepare_Section_And_Scan();
// Draws the prepared cross section into the section window (kind 0) or the omega scan into the
// drawing pane (kind 1), and stores the plot's geometry in viewport slot 3 or 2.
void Plot_Section_Or_Scan();
// Both of the above, then marks the view as drawn.
void Redraw_Section_Or_Scan();

// The value at (x, y) of the current map, bilinear between the four map points round it, the
// fractions measured along the map's own axes (pixels or r.l.u.); a point beyond an axis takes
// the cell at that end, so no value outside the map is read. 0 for an empty map.
float Section_Value_At(float x, float y);

}  // namespace Plotter
