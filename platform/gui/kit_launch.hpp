// The window kit's launcher and help: outside programs started by argument vector, never a
// shell; help pages opened by the desktop's browser.
#pragma once

#include <string>
#include <vector>

namespace Gui {

struct Launch_Result {
    int exit_code = -1;   // the program's exit status (-1 when it did not run to an end)
    std::string message;  // empty when it ran and ended by itself; else what went wrong
};

// Starts arguments[0] (searched on PATH when it holds no "/") with the other arguments and
// waits for its end, keeping the windows painted and ignoring the user's input meanwhile.
// A program that is not installed gives "Program not installed: <name>". While a script is
// installed nothing starts: the vector is recorded and the scripted exit code returned.
Launch_Result Launch_And_Wait(const std::vector<std::string>& arguments);

// Starts the program and returns at once: an empty text, or what went wrong.
std::string Launch(const std::vector<std::string>& arguments);

// Opens an HTML help file in the desktop's browser. A ".chm" file (no viewer here) or a file
// that does not exist shows the box "Help file not installed: <name>" and returns false.
// While a script is installed the file is recorded instead of opened.
bool Open_Help(const std::string& path);

}  // namespace Gui
