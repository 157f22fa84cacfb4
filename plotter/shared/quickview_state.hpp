// The plotter's open child windows and modeless dialogs: the quick view of refinement profile
// files, the built-in editor and the clipboard dialog.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "plotter/shared/profile_store.hpp"

#include <string>
#include <vector>

namespace Plotter {

// What the quick view browses. Nothing of it is cleared when the window closes: a window
// opened again still holds the list, the position and the file of the last browse.
inline constexpr int QuickView_Max_Listing = 50;  // names asked of a folder listing
// Limits of the quick view's plot, in the file's x unit and in intensity.
struct QuickView_Limits {
    float X_Min = 0.0f, X_Max = 0.0f, Y_Min = 0.0f, Y_Max = 0.0f;
};
// The zoom rectangle while the left button drags it: its fixed and its moving corner in the
// window's graphics units.
struct QuickView_Zoom_Band {
    bool Active = false;
    float Fixed_X = 0.0f, Fixed_Y = 0.0f, Moving_X = 0.0f, Moving_Y = 0.0f;
};

}  // namespace Plotter
