// The OpenGL view of a zone of the detector map in its own small window: a blue wireframe
// surface over the map's columns and rows, with the intensity upwards, that the user turns by
// dragging with the left button and moves nearer or further with the mouse wheel.
#pragma once

#include "platform/gui/view3d.hpp"

namespace Plotter {

// The zone of the map in whole columns and rows (each from 1), as the last build took it.
struct Detector_Surface3D_Zone_Record {
    int First_Column = 0, Last_Column = 0;  // i1, i2
    int First_Row = 0, Last_Row = 0;        // j1, j2
    // The point the eye looks at: the middle of the plot limits, at height 0.
    float Centre_X = 0.0f, Centre_Y = 0.0f;
};

// What the view last drew: the eye distance, the accumulated rotation and the camera made from
// them. Kept after the window closes, so that what a session ended on can be read back.
struct Detector_Surface3D_View_Record {
    float Distance = 0.0f;
    Gui::Matrix_4 Rotation = Gui::Identity_Matrix();
    Gui::Camera Camera;
    int Redraws = 0;
};

inline constexpr const char* Zone_Too_Small_Text = "You need to increase the zone to PLOT";

// Shows the zone of the current map as a 3-D wireframe surface in the 3-D window
// (Detector_View_State.Window_3D, which must be open) and runs that window's own loop until a
// close request, which closes the window and sets its handle to -1. Returns at once, with the
// window left open and empty, when the zone is fewer than 4 columns or rows.
void Plot_Detector_Surface3D();

// Builds the surface of the zone of the plot limits (Plot_Xmin .. Plot_Ymax) over the current
// Intensity_Map_2D and hands it to the view when one is attached. False, with the information
// box "You need to increase the zone to PLOT" and an empty model, when the zone is too small.
bool Build_Detector_Surface3D();

// Puts the eye at distance times the third row of the rotation, looking at the zone's centre,
// and draws the model in wireframe.
void Redraw_Detector_Surface3D(float distance, const Gui::Matrix_4& rotation);

// The OpenGL view of the 3-D window, made when first needed for the window's handle: it takes
// the place (and the size) of the plain child window that was opened for it, and its mouse
// messages come to the message queue under the window's handle, in device pixels from the upper
// left corner. nullptr when the 3-D window is not open.
Gui::View_3D* Attach_Detector_3D_View();

// Releases the view's OpenGL rendering and closes its window (Detector_View_State.Window_3D);
// the caller sets the handle to -1.
void Close_Detector_3D_Window();

}  // namespace Plotter
