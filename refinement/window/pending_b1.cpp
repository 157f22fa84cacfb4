// Stand-in for the live plot's drawing until the graphics-engine version is merged: the pane
// shows white.
#include "refinement/window/live_plot_draw.hpp"

#include <algorithm>

namespace Refinement_Window {

void Draw_Plot_Picture(const Plot_Picture&, Graphics::Image& image) {
    std::fill(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu);
}

}  // namespace Refinement_Window
