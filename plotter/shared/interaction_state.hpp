// What the mouse and the clicks do in the main window: the mouse tool of the single and multi
// modes, the profiles chosen for the scale and offset tools, the insert and delete switches of
// the peak and background sub-modes, and the spectral-line markers.
#pragma once

#include <array>
#include <vector>

namespace Plotter {

// 0 cursor read-out, 1 drag the plotted zone, 2 select an excluded region, 3 offset and align,
// 4 scale y, 5 scale x.
inline constexpr int Move_Mode_Cursor = 0;
inline constexpr int Move_Mode_Drag = 1;
inline constexpr int Move_Mode_Excluded_Region = 2;
inline constexpr int Move_Mode_Offset_Align = 3;
inline constexpr int Move_Mode_Scale_Y = 4;
inline constexpr int Move_Mode_Scale_X = 5;

}  // namespace Plotter
