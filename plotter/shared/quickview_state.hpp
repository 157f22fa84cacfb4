// The plotter's open child windows and modeless dialogs: the quick view of refinement profile
// files, the built-in editor and the clipboard dialog.
#pragma once

#include "platform/graphics/canvas.hpp"

#include <array>

namespace Plotter {

// Handles of the child windows keep their last value after the window closes; before the
// first opening they hold 40 (quick view) and 41 (editor).
inline int QuickView_Window = 40;
inline bool QuickView_Open = false;
// Off-screen picture of the quick view; every exposure of its window copies it back.
inline Graphics::Image QuickView_Bitmap;
// The whole of the file shown in the quick view: x min, x max, y low, y max; the preferences
// dialog redraws the quick view with them after "Apply".
inline std::array<float, 4> QuickView_Full_View{};
inline int Editor_Window = 41;
// The modeless clipboard dialog 128 is shown.
inline bool Clipboard_Open = false;

}  // namespace Plotter
