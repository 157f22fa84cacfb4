// The window kit's application and root window.
#pragma once

#include <string>

namespace Gui {

// Starts the kit for a window program: the GUI application (argc and argv are Qt's to read:
// it takes its own options out of them) and the program's name, shown as the root window's
// title until the program sets another. Starting twice keeps the first application and only
// renames it. Returns false when no window system can be reached. Every call of the kit that
// makes or touches a window needs a started application.
bool Start_Application(int& argc, char** argv, const std::string& program_name);
bool Application_Started();
// Takes the windows and the application down at the program's end (before main returns);
// only a new Start_Application may follow.
void End_Application();

// The root window (handle 0): title, size in pixels, shown on screen (laid out but kept off
// the screen while a script is installed), closed for good.
void Set_Root_Title(const std::string& title);
std::string Root_Title();
void Set_Root_Size(int width, int height);
void Show_Root_Window();
void Close_Root_Window();

// Takes a child window away for good (its callbacks are no longer called). Unknown handles
// and 0 are ignored.
void Close_Child_Window(int handle);

// Saves what a window (0 the root window, else a child window's handle) shows now as a PNG,
// through a temporary file and a rename. Returns an empty text, or what went wrong.
std::string Save_Window_Png(int handle, const std::string& path);

}  // namespace Gui
