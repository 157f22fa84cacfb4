// Stand-ins of the mouse tools on the main plot, whose build comes later. They only record the
// call; the three tools of chosen profiles end at once, returning the mouse to the cursor
// read-out.
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void MouseMovement_DragPlot() { Later_Call("MouseMovement_DragPlot"); }
void MouseMovement_SelExclReg() { Later_Call("MouseMovement_SelExclReg"); }
void MouseMovement_OffsetAlign(std::vector<bool>&) {
    Later_Call("MouseMovement_OffsetAlign");
    Move_Mode = Move_Mode_Cursor;
}
void MouseMovement_ScaleX(std::vector<bool>&) {
    Later_Call("MouseMovement_ScaleX");
    Move_Mode = Move_Mode_Cursor;
}
void MouseMovement_ScaleY(std::vector<bool>&) {
    Later_Call("MouseMovement_ScaleY");
    Move_Mode = Move_Mode_Cursor;
}

}  // namespace Plotter
