// The window build on the window kit: the main window with its menu, listing pane and plot
// pane; the window services, the message boxes and the information window as kit calls; the
// sequential options dialog; and the program's message loop.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/kit_messages.hpp"

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Window {

inline constexpr const char* Window_Program_Name = "wrefx";
// When set, the program saves a picture of its main window (PNG) to this path once the
// command line's job has ended, and goes on as usual.
inline constexpr const char* Screenshot_Variable = "REFINORA_SCREENSHOT";

// The kit's handles of the main window's panes and of the information window; 0 while closed.
struct Kit_Windows {
    int Listing = 0;
    int Plot = 0;
    int Info = 0;
    bool Info_Editor = false;  // the information window holds a text (modes 0 and 1)
};

// Keeps the program's arguments for the kit's start and makes the kit's loop the program's
// window loop (Run_Window_Loop).
void Use_Window_Kit(int argc, char** argv);

// Fills the window services, the library's message boxes and its information window with the
// kit's calls. Open_Main_Window does it too.
void Bind_Window_Services();

// Registers the sequential options dialog (101) from its control table; false with the
// kit's reason in *error.
bool Register_Sequential_Dialog(std::string* error = nullptr);

// Opens the main window: title, size from the screen, menu 30001 with its check marks, the
// listing pane (read-only, fixed pitch) above the plot pane; then binds the services. Panes of
// an earlier opening are closed first. The kit's application must be started.
void Open_Main_Window();

// One message of the kit's queue: menu commands, the close request, the plot pane's pointer,
// expose and resize messages, the information window's close. False when the program ends.
bool Handle_Window_Message(Refinement_Model::Refinement_Job& job, const Gui::Message& message);

// The kit's window loop: starts the kit (unless it runs already), opens the main window, runs
// the command line's job, saves the screenshot asked for, then handles messages until Exit.
// A stop (Refinement_Stop) ends the loop: every unit closed, the windows taken down. The exit
// status: 0, or 1 when no window could be opened or the program stopped.
int Kit_Window_Loop(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words);

}  // namespace Refinement_Window
