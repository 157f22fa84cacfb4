// The window kit's application and root window.
#pragma once

#include <string>

#include "platform/graphics/canvas.hpp"

namespace Gui {

// Whether the window system can be reached, asked by a window program's main before anything
// else (the GUI kit would end the process with an abort when it cannot): true when the platform
// chosen (QT_QPA_PLATFORM or the "-platform" option) is another than X11's, or a Wayland display
// is named, or the X display named (DISPLAY or the "-display" option) accepts a connection.
// Otherwise writes the one line "<program> needs a display: set DISPLAY, or run it under
// xvfb-run" on standard error and returns false; main then ends with status 1.
bool Require_Display(const std::string& program_name, int argc, char** argv);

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
// the screen while a script is installed), closed for good. On the screen it is never larger
// than the screen's free area (less a frame's title bar and borders) and never placed beyond it.
void Set_Root_Title(const std::string& title);
std::string Root_Title();
void Set_Root_Size(int width, int height);
// Whether the root window stays above the other windows of the desktop (off at the start).
void Set_Root_Stays_On_Top(bool on);
bool Root_Stays_On_Top();
void Show_Root_Window();
void Close_Root_Window();

// The size in pixels of the screen the root window is on (the primary screen); 0 and 0 without
// an application or a screen.
void Screen_Size(int& width, int& height);
// The size in pixels of the root window's client area, where child windows are placed (below
// the menu, tool and status bars), as laid out now.
void Root_Client_Size(int& width, int& height);

// Lets the windows repaint while the program computes: pending paint, layout and timer events
// are delivered, the user's input (keys, mouse, closing) is left waiting. Returns at once.
void Process_Paint_Events();

// Takes a child window away for good (its callbacks are no longer called). Unknown handles
// and 0 are ignored.
void Close_Child_Window(int handle);

// Saves what a window (0 the root window, else a child window's handle) shows now as a PNG,
// through a temporary file and a rename. Returns an empty text, or what went wrong.
std::string Save_Window_Png(int handle, const std::string& path);
// Saves a picture (ARGB pixels, top row first) as a PNG or BMP file, chosen by the extension of
// the path (".png", ".bmp", any case), through a temporary file and a rename. Returns an empty
// text, or what went wrong (another extension, an empty picture, a file that cannot be written).
std::string Save_Image_File(const Graphics::Image& image, const std::string& path);

}  // namespace Gui
