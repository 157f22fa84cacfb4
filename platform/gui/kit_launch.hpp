// The window kit's launcher and help: outside programs started by argument vector, never a
// shell; help pages opened by the desktop's browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Gui {

struct Launch_Result {
    int exit_code = -1;   // the program's exit status (-1 when it did not run to an end)
    std::string message;  // empty when it ran and ended by itself; else what went wrong
};

// How a program is started: in the given working folder (empty: the caller's own). With
// `output` (Launch_And_Wait only), what the program writes on its standard output and error is
// also kept there, so that the caller can show why it failed.
struct Launch_Options {
    std::string working_folder;
    std::string* output = nullptr;
};

// Starts arguments[0] with the other arguments and waits for its end, keeping the windows
// painted and ignoring the user's input meanwhile. The name goes through the name map below
// first; a name without "/" is then looked for beside the running program, then on PATH.
// A program that is not installed gives "Program not installed: <name>", a working folder
// that does not exist "No such folder: <folder>". While a script is installed nothing starts
// (unless Set_Run_Launches_While_Scripted is on): the vector, with the mapped name, and the
// working folder are recorded and the scripted exit code returned.
Launch_Result Launch_And_Wait(const std::vector<std::string>& arguments, const Launch_Options& options = {});

// Runs the program as Launch_And_Wait does, in the current folder, while the windows say that
// it runs: the wait cursor on the root window, `status` in the first part of its status bar and
// the registered dialog running_dialog shown modeless (painted before the program starts); all
// three are taken back at its end.
Launch_Result Launch_And_Wait_Busy(const std::vector<std::string>& arguments, const std::string& status,
                                   int running_dialog);

// Whether a launch of the program would find it, so that a caller can say so before it prepares
// anything for the run: an empty text, or the launch's own message ("Program not installed:
// <name>", the name as mapped). While a script only records launches, every program is found.
std::string Launch_Problem(const std::string& program);

// Starts the program and returns at once: an empty text, or what went wrong.
std::string Launch(const std::vector<std::string>& arguments, const Launch_Options& options = {});

// While on, launches under a script are still recorded but the programs really run (for tests
// that run the suite's own programs). Off at the start.
void Set_Run_Launches_While_Scripted(bool on);

// Programs that the suite names otherwise than they are installed: a launch of "from" starts
// "to" (the whole first argument is compared). An empty "to" takes the mapping away.
void Map_Program_Name(const std::string& from, const std::string& to);
// The name a launch of this name starts.
std::string Mapped_Program_Name(const std::string& name);

// Opens an HTML help file in the desktop's browser. A ".chm" file (no viewer here) or a file
// that does not exist shows the box "Help file not installed: <name>" and returns false.
// While a script is installed the file is recorded instead of opened.
bool Open_Help(const std::string& path);
// Opens the help file `page` as Open_Help does when it names an existing file (not a ".chm");
// otherwise the page that the build rendered from the suite's Markdown document `document`
// ("editor/README.md", found beside the programs: runtime::Help_Page). Where neither exists,
// Open_Help's box for `page`.
bool Open_Help_Or_Document(const std::string& page, std::string_view document);
// The browser that help pages open in, as an argument vector to which the page's path is
// added (started as Launch starts a program); empty, the desktop's own. A browser that does
// not start is said so in a box.
void Set_Help_Browser(const std::vector<std::string>& command);

}  // namespace Gui
