// The mouse in the grid views: the contour map's read-out, zoom box and reset, and the turning
// of the 3-D views by dragging. The handlers themselves are declared in mouse_handlers.hpp.
#pragma once

#include <functional>
#include <string>

namespace Plotter {

// The state of the two handlers between messages.
struct Grid_Mouse_State {
    int Zoom_Box_Active = 0;  // 1 from a left press in the contour map to its release
    float Zoom_Start_X = 0.0f, Zoom_Start_Y = 0.0f;
    float Zoom_End_X = 0.0f, Zoom_End_Y = 0.0f;
    bool Cursor_Inside = false;  // the contour read-out shows values
    bool Drag_3D_Active = false;  // from any press in a 3-D view to its release
    float Last_3D_X = 0.0f, Last_3D_Y = 0.0f;
};

// The grid views' routines the handlers call, by default those of grid_views.hpp. A test puts
// its own in their place to see the arguments the handlers decide on.
struct Grid_View_Routines {
    std::function<void(float, float, int, int, bool&, std::string&)> Check_Patterns_For_Grid_Plot;
    std::function<void(int, float, float, int, int)> Draw_Contour_Plot;
    std::function<void(int, float, float, float, float, float, float)> Plot_Graph3d;
    std::function<void(float, float)> Plot_Graph3dSurf;
    std::function<void()> Find_Common_X_Range;
};
Grid_View_Routines Default_Grid_View_Routines();

// A position in the main window's graphics units as data units of the contour map: x over
// the grid's x values, y over its rows (pattern numbers or temperatures), inside the plot
// frame. False when the map has no extent to convert with (no grid built).
bool Contour_Data_Units(float graphics_x, float graphics_y, float& x, float& y);

// The texts of the status-bar fields: an angle as F8.2 with trailing blanks cut, and the
// contour's x (F12.4) and pattern (I3) read-outs, blanks cut.
std::string Angle_Status_Text(float angle);
std::string Contour_X_Text(float x);
std::string Contour_Pattern_Text(float y);

}  // namespace Plotter
