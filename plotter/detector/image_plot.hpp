// The detector image plot: a map drawn as coloured contours with its colour scale.
#pragma once

namespace Plotter {

// Draws the zone (x from, x to, y from, y to) of the current map, in the map's own coordinates
// (pixels of a detector map, r.l.u. of a reciprocal-space map), into the drawing pane.
void Plot_Detector_Image(float& x_from, float& x_to, float& y_from, float& y_to);

}  // namespace Plotter
