// What the viewer program shows its tests and the file commands: the command and
// control numbers, the resources (menu, tool bars, main dialog), the dispatch of one message,
// the drawing of a frame on the OpenGL surface, and the bookkeeping of the scene file's reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/kit_messages.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/ui/viewer_dialog_controls.hpp"

namespace Scenexa {

// The main dialog and its controls. The rotate / zoom / pan choice is one Radio control,
// Mouse_Mode_Control, whose options 1, 2, 3 are the mouse modes.
// Its numbers come from the dialogs' own list (viewer_dialog_controls.hpp).
inline constexpr int Main_Dialog = Dialog_Ids::Main;
inline constexpr int Graphics_Control = 1001;
inline constexpr int Mouse_Mode_Control = Dialog_Ids::Mouse_Mode_Radio;
inline constexpr int Recentre_Button = 1005;
inline constexpr int Main_File_Field = Dialog_Ids::File_Name_Field;
inline constexpr int Main_Continuous_Check = Dialog_Ids::Continuous_Check;
inline constexpr int Main_Menu = 30001;
inline constexpr int Display_Tool_Bar = 30101;
inline constexpr int File_Tool_Bar = 30102;

// Commands of the editor child window's own menu.
inline constexpr int Editor_Save_Command = 40201;
inline constexpr int Editor_Close_Command = 40202;

// The kit timer that drives continuous reading, and its period.
inline constexpr int Continuous_Timer = 52;
inline constexpr int Continuous_Period_Ms = 500;

inline constexpr const char* Continuous_Text = "READ CONTINUOUS";
inline constexpr const char* Root_Title_Text = "Scenexa Ver-2.0";

// The tooltip of a tool-bar button (40101-40121); empty for other numbers.
std::string Viewer_Tool_Tip(int command);
// Registers and shows the menu 30001, the tool bars 30102 and 30101, and registers dialog 101.
void Install_Viewer_Resources();

// The scene file named by a command-line argument: the surrounding double quotes taken off, the
// name left-adjusted and ".scn" appended when it names neither a .scn nor a .lmk file.
std::string Scene_Name_From_Argument(std::string_view argument);

// Handles one message of the loop; false when the program must end (Exit).
bool Dispatch_Viewer_Message(const Gui::Message& message);
// Draws one frame on the surface of dialog 101 when one is attached (nothing otherwise).
void Draw_Viewer_Frame();
// Attaches the OpenGL surface to control 1001 of dialog 101 and sets the kit-side hooks; false
// when no surface can be made (the program then runs without pictures).
bool Attach_Viewer_Surface();
// The help file for the installation directory and system tag, empty when the directory is.
std::string Viewer_Help_Path();
// Keeps the continuous-reading timer running exactly while Read_Continuous is set.
void Sync_Continuous_Timer();
// Asks about unsaved edits of the editor child window (Yes saves, No drops them, Cancel keeps
// the window) and closes it; false when the person chose to keep it open.
bool Close_Editor_Window();
// Saves the text of the editor child window to the file it edits; false (with a message) when
// the file could not be written.
bool Save_Editor_Text();

// Draws an axis letter ('a', 'b', 'c') as line strokes in a box about 0.6 wide and 1 high from
// the current origin; other characters draw nothing.
void Draw_Axis_Letter(char letter);
// The strokes of a letter as pairs of points (x, y) in that box, for the drawing and its test.
struct Letter_Stroke {
    float x0, y0, x1, y1;
};
std::vector<Letter_Stroke> Axis_Letter_Strokes(char letter);

// The state of a file as the continuous reading compares it.
struct File_Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const File_Stamp&) const = default;
};
File_Stamp Stamp_Of(const std::string& file_name);
// Reads the scene file through Read_Scene_File and notes the read.
void Read_Scene(const std::string& file_name, Quaternion* view);
// Shows what the last read noted (a symbol that names no group, a line it refused) in one box;
// nothing when it noted nothing. Continuous reading shows none.
void Show_Read_Messages();

}  // namespace Scenexa
