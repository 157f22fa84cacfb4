// The detector image plot: a map drawn as coloured contours with its colour scale.
#pragma once

#include "plotter/detector/detector_state.hpp"

#include <string>
#include <utility>

namespace Plotter {

// Draws the zone (x from, x to, y from, y to) of the current map, in the map's own coordinates
// (pixels of a detector map, r.l.u. of a reciprocal-space map), into the drawing pane's picture
// and shows it. Stores the bounds in Data_Window and the plot's geometry in viewport slot 1.
void Plot_Detector_Image(float& x_from, float& x_to, float& y_from, float& y_to);

// The x and y axis titles of the image: pixels in detector space, the two reciprocal axes of
// the map when viewing along the third in reciprocal space.
std::pair<std::string, std::string> Detector_Image_Axis_Titles(bool reciprocal_space, View_Axis_Kind view);

}  // namespace Plotter
