// The 3-D model window's own data: the view, light and scale settings, the window's copy of the
// pattern grid that its low-pass filter smooths, and the retained model built from them.
#pragma once

#include "platform/gui/view3d.hpp"

#include <vector>

namespace Plotter {

// Degrees to radians, as the model window converts its angles.
inline constexpr double Model3D_Degree = 0.017453292;

// RGB(r, g, b) as the kit's colours are packed: r + 256 g + 65536 b.
constexpr int Model3D_Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct Model3D_View_State {
    double Light_Elevation = 45.0;
    double Light_Rotation = 0.0;
    double Light_Distance = 12.0;
    double Eye_Elevation = 22.5;
    double Eye_Rotation = -45.0;
    double Eye_Distance = 20.0;
    double Scale_X = 1.0, Scale_Y = 1.0, Scale_Z = 1.0;  // sx right/left, sy up/down, sz front/back
    double Light_X = 0.0, Light_Y = 0.0, Light_Z = 0.0;
    double Eye_X = 0.0, Eye_Y = 0.0, Eye_Z = 0.0;
    int Render_Mode = 4;  // 0 "Wireframe" .. 5 "Lit / Phong shading"
    // Kept from one opening to the next:
    double Rotation_Step = 4.0;  // degrees per timer tick, positive "Clockwise"
    int Edge_Line_Colour = 0;
    int Model_Material_Colour = Model3D_Rgb(160, 50, 192);
    bool Dragging = false;
    double Last_Mouse_X = 0.0, Last_Mouse_Y = 0.0;  // graphics units
    // Truncated copies of the angles and the distance, as the track bars show them.
    int Eye_Rotation_Bar = 0, Eye_Elevation_Bar = 0, Eye_Distance_Bar = 0;
    int Light_Elevation_Bar = 0, Light_Rotation_Bar = 0;
    int Model_Window = -1;  // below 1: closed
};

// The kit's view that shows the model (made on first use, kept to the program's end).
Gui::View_3D& Model3D_Viewer();

// Sets the opening values of the angles, distances and scales (not the step, the colours or
// the dragging flag) and derives the positions.
void Reset_Model3D_View();
// Eye and light positions from their distance, elevation and rotation; the track-bar copies.
void Update_Model3D_Positions();

// The window's camera and look for the current state.
Gui::Camera Model3D_Camera();
Gui::Scene_Look Model3D_Look();

}  // namespace Plotter
