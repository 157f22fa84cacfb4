// The plotter's main program: the command line, the start-up of the kit, the configuration and
// the preferences, the root window with its menu, tool bars and status bar, the file named on
// the command line, and the message loop that hands every message to its window's handler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

struct Curvello_State;

// The file of the first command-line argument: a double quote at its start and one at its end
// become blanks, then the text is left-adjusted and cut to Command_Line_File_Width.
std::string Command_Line_File_Name(std::string_view argument);

// The start size of the root window from the arguments after the program name. Only with three
// arguments or more are the second and third read, each as an integer in free format; one
// that does not read as an integer leaves its dimension as passed.
void Window_Size_From_Arguments(const std::vector<std::string>& arguments, int& width, int& height);

// The extension of a command-line file as the start-up compares it: the six characters after
// the last ".", lower-cased and trimmed; has_dot is false (and the text empty) when the name
// holds no ".".
struct File_Extension {
    bool has_dot = false;
    std::string extension;
};
File_Extension Command_Line_Extension(std::string_view file_name);

// Opens Command_Line_File from the start folder by its extension (refinement profiles and the
// pattern formats, then the plot is remade; a summary of sequential refinements, .seq, in the
// generic graphics mode); a name without "." is reported, another extension is left alone.
void Open_Command_Line_File();

// The root window as the program opens it: title, size, menu, tool bars and the five parts of
// the status bar.
std::string Root_Window_Title();
void Open_Root_Window(int width, int height);

// The handlers of the built-in editor's child window and of the modeless clipboard dialog 128;
// both act on Message_Record.
void Editor_Window_Handler();
void Clipboard_Dialog_Handler();

// Hands Message_Record to the handlers of its window (Current_Window): the root window, the
// quick view, the editor, the clipboard dialog and the "HKL Gen" dialog; a message of any
// other window is dropped.
void Dispatch_Message();

// The library's message boxes, questions and information window shown through the kit.
void Install_Plotter_Message_Boxes();

// Steps 1 to 15 of the start: everything up to the message loop.
void Start_Plotter(int argc, char** argv);

// The whole program on the state record its caller made: start-up, then the message loop until
// the exit sequence has run; the kit is ended before it returns. Returns the program's exit
// code (0; 1 when no window system can be reached).
int Plotter_Main(int argc, char** argv, Curvello_State& state);

}  // namespace Plotter
