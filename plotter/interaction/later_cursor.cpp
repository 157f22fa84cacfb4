// Stand-in of the cursor read-out, whose build comes later; it only records the call.
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void MouseMovement_Cursor() { Later_Call("MouseMovement_Cursor"); }

}  // namespace Plotter
