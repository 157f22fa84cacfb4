// The grid views of a series of profiles: the common x range, the grid check that builds
// Grid_X, Grid_Y and Grid_Z (plotter/shared/grid_state.hpp), the contour map, the 3-D lines
// and the 3-D surface, each drawn into Plot_Bitmap and shown in the main window.
#pragma once

#include <string>
#include <vector>

namespace Plotter {

// Status false when the profiles first..last can be shown as a grid over x_from..x_to (the grid
// is then rebuilt); else true with the reason in message, and the grid left as it was.
void Check_Patterns_For_Grid_Plot(float x_from, float x_to, int first_profile, int last_profile, bool& status,
                                  std::string& message);
// The contour map of the present grid; stores x_min, x_max, first and last as the drawn range.
// profile_count is not read.
void Draw_Contour_Plot(int profile_count, float x_min, float x_max, int first_profile, int last_profile);
// The first profile_count profiles as 3-D lines, x over y_low..y_high, intensity over
// z_low..z_high, seen at the angles (degrees).
void Plot_Graph3d(int profile_count, float y_low, float y_high, float z_low, float z_high, float rotation,
                  float elevation);
// The present grid as a 3-D surface.
void Plot_Graph3dSurf(float rotation, float elevation);
// The x limits of the grid views: the smallest first x and the largest last x over all loaded
// profiles (cut by the excluded regions at their sides when the preference says so), stored in
// Data_Xmin, Data_Xmax, Plot_Xmin and Plot_Xmax.
void Find_Common_X_Range();
// The range cut by the excluded regions at the profiles' sides, without a fallback; empty when
// lowest is not below highest.
void Find_Trimmed_X_Range(float& lowest, float& highest, bool& empty);

// The viewing angles as the 3-D views use them: a rotation of 360 degrees or more (either sign)
// is 0, a negative one gains 360; the elevation is kept within 0..45 degrees.
float View_Rotation(float rotation);
float View_Elevation(float elevation);

// The custom filled contour: the colour count brought into 4..20 and down to a multiple of 4;
// its n levels zmin + k (zmax - zmin) / n, k = 1..n (the last is zmax); the key's labels
// "1 Min", "2", ..., "<n> Max".
int Custom_Contour_Colour_Count(int count);
std::vector<double> Filled_Contour_Levels(double zmin, double zmax, int n);
std::vector<std::string> Filled_Contour_Key_Labels(int n);

}  // namespace Plotter
