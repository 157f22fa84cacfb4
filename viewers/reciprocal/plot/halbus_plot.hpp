// The pictures of halbus: the 2D plot of a reciprocal plane, the 3D view of spots and cells,
// and the intensity map around a picked reflection.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/canvas.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

// ---- The drawing surface (the pictures are MAIN_PICTURE and BITMAP_3D of the state record)
void PLOT_WINDOW_SIZE(int& width, int& height);
// The root window's draw callback: BITMAP_3D while the 3D view is shown, else MAIN_PICTURE.
// The plot routines install it when the root window has no graphics yet.
void SHOW_PLOT_PICTURE(Graphics::Image& target);
// Runs draw with every plot routine drawing on canvas instead of the pictures, in the units in
// force (a canvas the size of the window).
void DRAW_ON_CANVAS(Graphics::Canvas& canvas, const std::function<void()>& draw);

// ---- 2D plot
// Clears the window to black, graphics area = the whole window, units 0 to 1.
void INIT_DISPLAY();
void WRITE_LOGO_HALBUS();
// The data limits, SCALE_FACTOR and the user units (one unit a pixel, origin at (0, 0)).
void SET_SCALE_LIMITS();
void DRAW_PLOT();
void PLOT_RECCELL_GRID(const Vector3& u1, const Vector3& u2, float dmin);
void PLOT_RECHKL_PLANE();
void PLOT_RECHKLABS_PLANE();
void PLOT_RESOLUTION_CIRCLES();
// Kind 2 also stores I_Obs - I_Calc in every record of HKL_OBS.
void PLOT_INTENSITY_CIRCLES(int intensity_kind);
void PLOT_SYSTEM();
void WRITE_INFO_INPLOT(const std::string& text);

// ---- 3D view
void DRAW_PLOT_3D();
void PLOT_SYSTEM_3D(int cell);     // 1-based cell number
void PLOT_RECCELL_3D(int cell);
// ROT_MATRIX from CELL_AXES and CELL_AXES_INV.
void GET_ROTMAT();
// CELL_ROT_MATRIX from CELL_AXES_VIEW and CELL_AXES_INV.
void GET_ROTCELL();

// ---- Intensity map around a reflection
// In the map's child window (opened when CONTOUR_WINDOW < 0): form absent or 0 a contour map,
// 1 a surface.
void PLOT_CONTOUR(const std::array<int, 3>& hkl, std::optional<int> form = std::nullopt);

}  // namespace Halbus
