// The window build's main window: its menu, the start-up (installation and working
// directories, the remembered directory, the window's share of the screen), the command line,
// Load, Run, Edit RCF and Exit. This is the window's model: the kit's window shows it and hands
// menu commands and pane messages to the functions below; dialogs and boxes go through the
// window services.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refinement/console/console_screen.hpp"

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Window {

// Menu 30001.
inline constexpr int Main_Menu_Number = 30001;
inline constexpr int Command_Load = 40001;
inline constexpr int Command_Run = 40003;
inline constexpr int Command_Exit = 40004;
inline constexpr int Command_Sequential = 40005;
inline constexpr int Command_Normal = 40006;
inline constexpr int Command_Edit_Rcf = 40007;

struct Menu_Item {
    int Command = 0;
    std::string Text;
    std::string Popup;  // the popup that holds the item; blank: the menu bar itself
    bool Checked = false;
};
// The items in menu order, with the marks of the start ("Normal" checked).
std::vector<Menu_Item> Main_Menu_Items();

inline constexpr const char* Main_Window_Title = "Refinora Program";

// The version text of the banners of both builds and of the sequential mode.
inline constexpr const char* Window_Version_Text = Refinement_Console::Program_Version;
// "** PROGRAM Refinora.2k (" + the version text + "QXF)", padded and closed by " **" so that
// with the indent the line has 58 + indent characters.
std::string Program_Line(int indent);
// The banner of a job started from the window, as given to Write_Screen_Message; the system
// line by the operating-system tag ("WIN", "LIN", "MAC").
std::vector<std::string> Window_Banner_Lines(std::string_view os_tag);

// The shell's state, alive until the program ends.
struct Window_Shell_State {
    std::string System_Tag = "UNIX";   // "WIND" on Windows
    std::string OS_Tag = "LIN";        // "WIN", "LIN" or "MAC"
    char Path_Separator = '/';
    std::string Install_Directory;     // REFINORA (Windows) or HOME, ending in the separator
    std::string Working_Directory;     // ending in the separator, or blank
    float Window_Fraction = 0.7f;
    bool Job_Loaded = false;
    int Sequential_Flag = 0;           // 0 "Normal", 1 "Sequential"
    std::string Sequential_Command;
    bool Multi_Pattern = false;
    bool Dir_Memory = false;           // the remembered-directory file can be written
    std::string Dir_Memory_Path;
    std::string Job_Code;
    std::string Data_File_Name;        // of pattern 1, without extension
    std::string Data_File_Extension;   // of pattern 1, with its point
    bool Data_File_Named = false;      // the data file was named on the command line, not found
};

// The directory part of path up to and including its last separator (blank without one) and
// the name behind it, without trailing blanks.
void Split_File_Path(std::string_view path, std::string& name, std::string& directory, char separator = '/');

// Window_Fraction from the dimension file: the first line holding "shorten" gives the real
// behind its first "="; no such line, no "=", an unreadable value or no file: 0.7.
float Read_Window_Fraction(const std::string& path);

// Width and height of the main window for a screen: the fraction of each, rounded to nearest.
std::pair<int, int> Main_Window_Size(float fraction, int screen_width, int screen_height);

// Start-up steps up to the window's opening: directories, remembered directory, dimension
// file, and the change to the working directory. words: the command-line words.
void Start_Up(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words);

// The command-line dispatch (after the window is open): nothing, the sequential mode, or a
// control file whose job runs at once.
void Dispatch_Command_Line(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words);

// One menu command; false after Exit (the program then ends).
bool Handle_Menu_Command(Refinement_Model::Refinement_Job& job, int command);
// The window's close request: as Exit.
inline bool Handle_Close_Request(Refinement_Model::Refinement_Job& job) { return Handle_Menu_Command(job, Command_Exit); }

// Pane messages (pointer, expose, resize) reach the live plot only after a job was loaded.
bool Plot_Messages_Enabled();

// A message of the plot pane, pointer positions in the pane's graphics units (0 to 1 across
// the pane, y upwards). Before a job was loaded nothing happens. A zoom, the full view and a
// resize draw the picture again (Draw_Plot, redrawn form); an expose only repaints the kept
// picture, which the window does itself.
enum class Plot_Pane_Event { Left_Press, Pointer_Move, Left_Release, Right_Press, Exposed, Resized };
struct Plot_Pane_Response {
    bool Track_Pointer = false;  // pointer-move and release messages wanted (while dragging)
    bool Redrawn = false;        // Draw_Plot was called
    bool Show_Band = false;      // draw Band over the last picture (red outline)
    float Band_X0 = 0.0f, Band_Y0 = 0.0f, Band_X1 = 0.0f, Band_Y1 = 0.0f;
};
Plot_Pane_Response Handle_Plot_Pane(Refinement_Model::Refinement_Job& job, Plot_Pane_Event event, float gx = 0.0f, float gy = 0.0f);

// Load in normal mode; cancelled when a dialog was left without a choice.
void Load_Control_File(bool& cancelled);
// Starts what the window is set to run: the sequential series, or the job of Job_Code.
void Run_Loaded_Job(Refinement_Model::Refinement_Job& job);

// The editor's argument vector for Edit RCF: "tabex" and the code's control file.
std::vector<std::string> Edit_Rcf_Arguments();

// Copies source over target through a temporary file and a rename; false (target unchanged)
// when the source cannot be read or the target cannot be written.
bool Copy_File_Whole(const std::string& source, const std::string& target);
// Before Load copies a refined file (code.new) over the control file, the control file, when
// it is there and holds other bytes, is kept as code.rcf.bak (code.rcf.bak2, ... when that name
// is taken) and the screen says so. False, with a box, when it cannot be kept: nothing is then
// to be copied.
bool Keep_Control_File_Before_Copy(const std::string& source, const std::string& target);

// Writes the remembered-directory file (working directory, job code) whole; nothing when the
// remembering is off.
void Write_Dir_Memory();

}  // namespace Refinement_Window
