// The grid views of a series of profiles: contour map, 3-D lines, 3-D surface.
#pragma once

#include <string>

namespace Plotter {

// Status false when the profiles first..last can be shown as a grid over x_from..x_to, else
// true with a 500-character message.
void Check_Patterns_For_Grid_Plot(float x_from, float x_to, int first_profile, int last_profile, bool& status,
                                  std::string& message);
void Draw_Contour_Plot(int profile_count, float x_min, float x_max, int first_profile, int last_profile);
void Plot_Graph3d(int profile_count, float x_min, float x_max, float y_min, float y_max, float rotation,
                  float elevation);
void Plot_Graph3dSurf(float rotation, float elevation);
// The smallest first x and the largest last x over all loaded profiles: the x limits of the
// contour and 3-D views.
void Find_Common_X_Range();

}  // namespace Plotter
