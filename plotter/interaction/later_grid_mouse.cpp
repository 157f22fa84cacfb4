// Stand-ins of the grid views' mouse handlers, whose build comes later. A mouse message is
// frequent, so they show nothing: they only record the call.
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void MouseMovement_graph2dcontour() { Later_Call("MouseMovement_graph2dcontour"); }
void MouseMovement_Graph3d() { Later_Call("MouseMovement_Graph3d"); }

}  // namespace Plotter
