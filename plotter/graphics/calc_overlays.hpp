// The overlays of the calculation mode and of the tools, drawn over the 2-D plot: the fit
// range, the picked peaks, the background points and the reflection markers; the highlights
// and label boxes of the cursor's look-up.
//
// Each overlay draws inside the plot area with the units set to the limits it is given and
// restores the whole-window area and units afterwards.
#pragma once

#include "platform/graphics/canvas.hpp"

#include <string>
#include <vector>

namespace Plotter {

// The marks over the main window's picture: each routine below adds its drawing (in pixels of
// the window's picture) to the list the window shows over the picture; copying the picture to
// the window again clears the list. Without a running kit the list is kept and nothing shown.
void Add_Window_Mark(Graphics::Drawing mark);
void Clear_Window_Marks();
int Window_Mark_Count();
// Draws the marks the window shows now on another canvas (a printed or exported page), scaled
// to its size as they are to the window's picture.
void Draw_Window_Marks(Graphics::Canvas& canvas);
// The overlay of the present calculation tool (Calculation_Submode 1 to 4) with the present
// plot limits, Plot_Ymin as the bottom; other sub-modes draw nothing.
void Draw_Calculation_Overlay();

void Draw_Fit_Selection(float x_min, float x_max, float y_min, float y_max);
void Draw_Peak_Lines(float x_min, float x_max, float y_bottom, float y_max);
void Draw_Background_Points(float x_min, float x_max, float y_min, float y_max);
void Draw_HKLGen_Markers(float x_min, float x_max, float y_bottom, float y_max);
void Draw_Point_Marker(float x, float y, float r);
// Highlights n reflections of the PRF profile (numbers from 1).
void Highlight_PRF_Refl(int n, const std::vector<int>& list);
// Highlights n generated reflections (numbers from 1).
void Highlight_HKLGen_Refl(int n, const std::vector<int>& list);
// A box of n text lines of the given width in characters, beside the data point x, y.
void Draw_Label_Box(float x, float y, int n, int width, const std::vector<std::string>& texts);
// The label box of n reflections of the PRF profile.
void Draw_Prf_Label_Box(float x, float y, int n, const std::vector<int>& list);

}  // namespace Plotter
