// The main window's plot: its mode, limits, window geometry, reflection-marker band, display
// options and the last message taken from the kit.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_messages.hpp"

#include <array>
#include <string>

namespace Plotter {

// "none" (no profile), "single", "multi", "calculation", "graph2dcontour", "graph3d",
// "graph3dsurf"; the detector viewer sets "graph_2dcontour" before it opens the preferences.
inline constexpr int Plot_Mode_Width = 20;
inline std::string Plot_Mode = "none";
// Tool of the calculation mode: 0 none, 1 profile fitting, 2 peak detection, 3 background
// points, 4 reflection markers.
inline int Calculation_Submode = 0;

// Ranges of all loaded profiles, the present view and the limits the 2-D plot was last drawn
// with.
inline float Data_Xmin = 0.0f, Data_Xmax = 0.0f, Data_Ymin = 0.0f, Data_Ymax = 0.0f;
inline float Plot_Xmin = 0.0f, Plot_Xmax = 0.0f, Plot_Ymin = 0.0f, Plot_Ymax = 0.0f;
// Lower y limit that leaves room below the curves for the reflection markers.
inline float Ymin_Below_Markers = 0.0f;
inline float Drawn_Xmin = 0.0f, Drawn_Xmax = 0.0f, Drawn_Ymin = 0.0f, Drawn_Ymax = 0.0f;
// Profiles of the grid views, and the range the contour view was last drawn with.
inline int First_Plotted_Profile = 1, Last_Plotted_Profile = 0;
inline int Drawn_First_Profile = 0, Drawn_Last_Profile = 0;
// How often the main window was remade (new limits), redrawn (limits kept) and repainted from
// its picture: whoever must end with one of them can be checked by these.
inline int Plot_Remake_Count = 0, Plot_Redraw_Count = 0, Plot_Refresh_Count = 0;
// Viewing angles of the 3-D views, degrees.
inline float Rotation_3D = 0.0f, Elevation_3D = 0.0f;

// Graphics units of the whole window, and the plot frame as fractions of it.
inline float Window_Origin_X = 0.0f, Window_Origin_Y = 0.0f;
inline float Window_Width_Units = 1200.0f, Window_Height_Units = 800.0f;
inline float Plot_Area_Left = 0.15f, Plot_Area_Bottom = 0.15f, Plot_Area_Right = 0.85f, Plot_Area_Top = 0.85f;
// Off-screen picture of the main window.
inline Graphics::Image Plot_Bitmap;

// The band of reflection marks below the curves of a refinement profile: one row per phase.
inline constexpr int Max_Marker_Rows = 16;
inline float Marker_Band_Top = 0.0f, Marker_Band_Height = 0.0f;
inline int Marker_Row_Count = 0;
inline float Marker_Row_Step = 0.0f;
inline std::array<float, Max_Marker_Rows> Marker_Row_Upper{};
inline std::array<float, Max_Marker_Rows> Marker_Row_Lower{};

// Display options of the refinement profile and of the main view.
inline bool Show_Ycalc = true;
inline bool Show_Ydiff = true;
inline bool Show_Reflections = true;
inline bool Centre_Target = false;  // "View target at centre" (command 40111)
// Steps of the staggered display: profile i is shifted by (i - 1) steps.
inline float Stagger_X_Step = 0.0f, Stagger_Y_Step = 0.0f;
inline bool Raw_Efficiency_Correction = false;

// The last message the plotter's loop took from the kit and the window it belongs to (0 the
// root window, a child window's handle, or 128 / 156 for the two modeless dialogs). The kind
// is the kit's; kit_numbers.hpp gives the plotter's number of it.
inline Gui::Message Message_Record;
inline int Current_Window = 0;

}  // namespace Plotter
