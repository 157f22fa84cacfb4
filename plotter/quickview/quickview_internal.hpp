// What the quick view's window and its plot share inside the group.
#pragma once

#include "platform/graphics/canvas.hpp"

namespace Plotter::QuickView_Detail {

// True from the opening of the window to its closing: only then is QuickView_Window a window
// of this program's quick view (the handle keeps its last value after the window closes).
bool Window_Live();
// The window's drawing area in pixels now; the opening size while no window is live.
void Window_Pixel_Size(int& width, int& height);
// Copies QuickView_Bitmap into the window now.
void Put_Bitmap();

}  // namespace Plotter::QuickView_Detail
