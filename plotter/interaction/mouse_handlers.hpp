// The mouse tools of the main plot; each reads the current mouse message (Message_Record).
#pragma once

#include <vector>

namespace Plotter {

// Cursor read-out (X=, Y=, point number; the markers' labels under the cursor while "HKL Gen"
// is open).
void MouseMovement_Cursor();
void MouseMovement_DragPlot();
void MouseMovement_SelExclReg();
void MouseMovement_graph2dcontour();
void MouseMovement_Graph3d();
// The tools of the chosen profiles; they return Move_Mode to 0 when their operation ends or is
// abandoned.
void MouseMovement_OffsetAlign(std::vector<bool>& selection);
void MouseMovement_ScaleX(std::vector<bool>& selection);
void MouseMovement_ScaleY(std::vector<bool>& selection);

}  // namespace Plotter
