// The OpenGL 3-D model window of the loaded pattern series.
#pragma once

#include <string>

namespace Plotter {

// Runs the window with its own event loop and returns when it is closed.
void Model3D_Main();

// Steps of the window's loop (they work on Model3D_View and the window's copy of the grid).
void Redraw_Model3D_View();
void Save_Model3D_W3d();
void Print_Model3D_View();

// Menu 30002 of the model window.
inline constexpr int Model3D_Menu = 30002;
inline constexpr int Model3D_Timer = 1;
inline constexpr int Model3D_Timer_Interval = 30;  // ms
inline constexpr const char* Model3D_Print_Default = "filename.ps";

}  // namespace Plotter
