// Draws the live plot's picture with the graphics engine: the picture's plot units mapped onto
// the plot area of an image of the pane's size, then markers, curves, reflection marks,
// excluded regions, axes with their numbered scales, axis titles and the caption.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "refinement/window/live_plot.hpp"

namespace Refinement_Window {

// Draws the picture over the whole image (cleared to white first); the image keeps its size.
void Draw_Plot_Picture(const Plot_Picture& picture, Graphics::Image& image);

}  // namespace Refinement_Window
