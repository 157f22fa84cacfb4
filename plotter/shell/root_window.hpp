// The handler of the root window's messages: commands, mouse messages routed by plot mode and
// mouse mode, repaint and resize, and the end of the program.
#pragma once

#include <string>

namespace Plotter {

// Acts on Message_Record, a message of the root window (window 0).
void Ihand_WinRoot();

// Hands a mouse message to the tool of Plot_Mode and Move_Mode; a Move_Mode outside 0..5 in
// the single and multi modes is a fault (reported, nothing else done).
void Route_Mouse_Message();

// The file the exit writes the working folder into: curvello.dir in the settings folder, the
// one the start-up reads it from; blank when there is no settings folder.
std::string Curvello_Dir_Path();

// The end of the program (close request and command 40005): the current folder into
// curvello.dir, the recent-files list, then Program_Ending. The kit itself is ended by the
// main program once the loop has returned.
void Exit_Sequence();

}  // namespace Plotter
