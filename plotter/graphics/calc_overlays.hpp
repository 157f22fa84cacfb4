// The overlays of the calculation mode and of the tools, drawn over the 2-D plot: the fit
// range, the picked peaks, the background points and the reflection markers; the highlights
// and label boxes of the cursor's look-up.
//
// Each overlay draws inside the plot area with the units set to the limits it is given and
// restores the whole-window area and units afterwards.
#pragma once

#include <string>
#include <vector>

namespace Plotter {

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
