// The grid of a series of profiles that the contour map, the 3-D surface and the OpenGL 3-D
// model draw: one row per profile, one column per x value of the first profile. Only a
// successful grid check replaces it; a failed one leaves it as it was.
#pragma once

#include <string>
#include <vector>

namespace Plotter {

inline constexpr int Grid_Y_Title_Width = 30;

}  // namespace Plotter
