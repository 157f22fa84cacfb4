// The toolbar tesseron: its window, message loop, commands, dialogs and the programs it starts.
//
// The toolbar is the suite's launcher: a wide, low window with a menu bar, one row of buttons
// and a status bar showing the working directory, the current code, its type and the date.
// Every program is started by an argument vector through the kit's launcher, in the working
// directory, which is the process's current directory.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/kit_menus.hpp"
#include "tools/tesseron/launch_vectors.hpp"
#include "tools/tesseron/toolbar_state.hpp"

namespace Tesseron {

// The toolbar's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Toolbar_Document = "tools/tesseron/README.md";

// The program on the record its main made (installed for the run): start-up, command-line file,
// window, loop, settings written at the end.
int Toolbar_Main(int argc, char** argv, Toolbar_Record& record);

// ---- window ------------------------------------------------------------------------------
// The message boxes of the library's message routines through the kit; the dialogs' tables.
void Install_Toolbar_Message_Boxes();
void Register_Toolbar_Dialogs();
// The root window with its menu, tool bar and status bar (the kit must be started).
void Open_Root_Window();
// The menu bar; the "External Programs" popup greyed when no user tool is defined.
std::vector<Gui::Menu_Item> Root_Menu(bool external_programs_enabled);
// The tool bar's buttons in their order (0: a separator).
std::vector<Gui::Tool_Button> Toolbar_Buttons();
// Status-bar parts 2, 4 and 6 from the state (working directory, code, type).
void Show_Toolbar_Status();
// Runs until the user quits (Exit, or Yes to the close box's question).
void Toolbar_Message_Loop();
void Update_External_Programs_Menu();
// Whether the "External Programs" popup is enabled now.
bool External_Programs_Menu_Enabled();
void About_Box();

// ---- current file and file types -----------------------------------------------------------
void Update_File_Type_Menu();
void Select_Current_File(const std::string& filter);
void Search_Input_Files();

// ---- commands ----------------------------------------------------------------------------
void Dispatch_Toolbar_Command(int command);

// ---- dialogs -----------------------------------------------------------------------------
void Settings_Dialog();
void Run_Script_Dialog();
void Dimension_Dialog();

// ---- starting programs -------------------------------------------------------------------
// Starts the program of a program text in the window or the console form with the start
// options (Start_Hidden, Start_Wait). Nothing for a blank text; a program that is not installed
// is said in an error box, and so is a waited run that fails or ends with a non-zero status.
// True when the program started (and, when waited for, ended with status 0).
bool Launch_Program(std::string_view program, int options, const std::vector<std::string>& arguments = {},
                    Launch_Form form = Launch_Form::Window);
// Starts a ready argument vector, shown and not waited for, with the same checks.
bool Start_Vector(const std::vector<std::string>& vector);
// The file in the editor of the settings, or in the toolbar's own (read-only) editor window.
void Open_In_Editor(const std::string& file);

// ---- the refinement and the viewers --------------------------------------------------------
void Run_Refinement_From_Toolbar();

// The result files of the current code as they were before a run: a viewer started after the
// run takes only a file that the run wrote (new, or changed since).
struct Result_Snapshot {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;  // ending -> name, time
};
Result_Snapshot Take_Result_Snapshot();

// The viewers: without a snapshot in the menu form (no result file: the plotters say so, then
// every viewer starts without a file); with one in the after-refinement form (only a file the
// run wrote; none: nothing happens).
void Show_Profile_Plotter(const Result_Snapshot* after_run = nullptr);
void Show_Profile_Old_Plotter(const Result_Snapshot* after_run = nullptr);
void Show_Structure_Viewer(const Result_Snapshot* after_run = nullptr);
void Show_Structure_Vesta(const Result_Snapshot* after_run = nullptr);
void Show_Map_Viewer(const Result_Snapshot* after_run = nullptr);
// mapsynth on code + ".inp", hidden and waited for (after a run: only an .inp the run wrote).
void Run_Map_Synthesis(const Result_Snapshot* after_run = nullptr);

// ---- manuals and web pages ---------------------------------------------------------------
// Runs a command of the help menu; false for any other identifier. The installation's file
// where it exists, else the page the build rendered from the suite's document of that entry.
bool Run_Help_Command(int command);
// The installation's file a help command opens, for the tests; empty for the web entries and
// for other identifiers.
std::string Help_Document(int command);

}  // namespace Tesseron
