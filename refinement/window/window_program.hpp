// The window build's program: the start-up, the window's menu commands and pane messages, and
// the command line, on the engine of the console build.
#pragma once

#include <string>
#include <vector>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Window {

// Installs the window flavours (screen lines, boxes, the live plot between cycles).
void Install_Window_Build(Refinement_Model::Refinement_Job& job);

// The kit's part of the program: opens the main window (title, size, menu, the two panes),
// runs the command line's job and loops on the kit's messages until Exit; its exit status.
// Filled by the program's start when the window kit is linked.
using Window_Loop = int (*)(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words);

// The program: command-line words without the program name; the exit status. Without a window
// loop the command line's job runs with the listing pane's lines on standard output. A stop
// (Refinement_Stop) ends the program here, or in the window loop: every unit closed, status 1.
int Window_Program_Main(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words);

}  // namespace Refinement_Window
