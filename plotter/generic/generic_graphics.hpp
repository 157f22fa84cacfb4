// The generic graphics mode, in its own window: its entry and loop, its commands, the choice
// of drawing by plot type and the window's title screen.
#pragma once

#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_menus.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Plotter {

// The mode's entry; returns when the mode ends. Without the argument the window opens on its
// title screen; with true the file dialog comes at once (the results of sequential
// refinements); with false the window opens empty.
void Generic_Graphics_Mode(std::optional<bool> ask_for_file = std::nullopt);

// The mode on a named file (a .seq or .gdf file of the command line): the window opens and the
// file is read and drawn as one chosen with "Open ..." is (the title screen when it cannot be
// read, after the reader's box); then the mode's loop until it ends.
void Generic_Graphics_Mode_On_File(const std::string& file_name);

// The mode's two halves: the window opened, reset and first drawn as the argument says, then
// its message loop until the mode ends.
void Enter_Generic_Graphics(std::optional<bool> ask_for_file);
void Run_Generic_Graphics_Loop();

// The window's resources: 1000 by 600 pixels, its title, menu 30004 and tool bar 30108.
inline constexpr int Generic_Window_Width = 1000;
inline constexpr int Generic_Window_Height = 600;
inline constexpr const char* Generic_Window_Title = "Generic Graphics on Curvello";
inline constexpr int Generic_Menu_Number = 30004;
inline constexpr int Generic_Tool_Bar_Number = 30108;

// The mode's commands.
inline constexpr int Generic_Export_Ps = 40195;
inline constexpr int Generic_Export_Emf = 40196;
inline constexpr int Generic_Reload = 40198;
inline constexpr int Generic_Open = 40200;
inline constexpr int Generic_Print = 40201;
inline constexpr int Generic_Close = 40203;
inline constexpr int Generic_Exit = 40205;
inline constexpr int Generic_Preferences = 40206;

// Menu 30004 and the five buttons of tool bar 30108. The kit gives a child window a tool bar
// but no menu bar, so the window's bar shows the tool bar's buttons followed by the menu's
// items that have none.
const std::vector<Gui::Menu_Item>& Generic_Menu();
const std::vector<Gui::Tool_Button>& Generic_Tool_Bar();

// The command of Message_Record, a command message of the mode's loop; status -1 when the
// mode has ended, else 0 or 1.
void Generic_Graphics_Menu(int& status);
// Message_Record as the mode's loop hands it over; false when the mode has ended.
bool Generic_Graphics_Message();
// Asks for a file and reads it: 0 when its curves are ready to draw, 1 otherwise.
void Open_Generic_File(int& status);
// kind "ps" or "emf".
void Export_Generic_Graphics(const std::string& kind);
void Print_Generic_Graphics();
// The graph of the data by its plot type, or the title screen: on Generic_Target when one is
// selected, else in the mode's window.
void Draw_Generic_Graphics();
void Draw_Generic_Title_Screen();
void Reset_Generic_Graphics();

// The name a file of the export takes: its extension replaced by (or, without one, extended
// with) the kind. Only the file's own name is looked at, never its folders.
std::string Export_File_Name(const std::string& chosen, const std::string& kind);
// The four characters from the last "." of the file's own name, lower-cased; empty without one.
std::string Generic_File_Extension(const std::string& name);

// The PostScript page of the export and the print, in points: the window's shape on a
// landscape A4 page.
inline constexpr double Generic_Page_Width = 840.0;
inline constexpr double Generic_Page_Height = 504.0;
// The print file on this system, in the current folder unless the user chooses another.
inline constexpr const char* Generic_Print_File = "filename.ps";

}  // namespace Plotter
