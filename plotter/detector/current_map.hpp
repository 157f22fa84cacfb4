// The map the detector view shows: the current frame, the sum of all frames, or a cut or
// projection of the reciprocal-space grid, on a linear, logarithmic or root intensity scale.
#pragma once

namespace Plotter {

// Builds the map, sets the title, draws it (Plot_Detector_Image) and marks the plot drawn.
void Draw_Current_Map();
// Detector-space map of the current frame or of all frames, then the intensity scale.
void Sum_Detector_Frames();
// Reciprocal-space cut or projection, with its axes and extents, then the intensity scale.
void Extract_Reciprocal_Map();
// Transforms the map's values in place by the chosen intensity scale.
void Apply_Intensity_Scale();

}  // namespace Plotter
