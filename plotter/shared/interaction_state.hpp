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
inline int Move_Mode = Move_Mode_Cursor;

// One flag per loaded profile (profile i at element i - 1): the profiles chosen in the last
// scale or offset dialog.
inline std::vector<bool> Profile_Selection;

inline bool Peak_Insert_Mode = false;
inline bool Peak_Delete_Mode = false;
inline bool Background_Insert_Mode = false;
inline bool Background_Delete_Mode = false;

// Spectral-line markers may be shown; which of K-alpha1, K-alpha2, K-beta and L-alpha1 (W)
// are (0 or 1 each).
inline bool Spectral_Lines_Enabled = false;
inline std::array<int, 4> Spectral_Line_Shown{};

}  // namespace Plotter
