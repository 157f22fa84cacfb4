// Stand-in of the graphics group's main-window redraw, whose build comes later: every call is
// recorded. It stays silent (no box), since the marker tool redraws at every step of a slider.
#include "plotter/markers/plot_mode_calls.hpp"

#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Draw_Current_Plot() { Later_Call("Draw_Current_Plot"); }

}  // namespace Plotter
