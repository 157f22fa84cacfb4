// The viewer program scenexa: start-up, the root window with its menu, toolbars and main
// dialog (the OpenGL area), the message loop with its dispatch, the mouse interaction, the
// display toggles, help, About and Exit; and the file commands (open, reload, save, save as,
// close, edit, bitmap export) with continuous reading.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

// Scenexa's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Scenexa_Document = "viewers/structure3d/README.md";

// Program state for the whole run.
inline std::string Scene_File_Name;    // 512 characters; empty: no file
inline std::string Install_Directory;  // value of REFINORA, empty when unset
inline std::string Os_Tag;             // "WIND", "LINU" or "MACO"
inline char Path_Separator = '/';
inline int Mouse_Mode = 1;             // 1 rotate, 2 zoom, 3 pan
inline bool Mouse_Button_Held = false;
inline bool Read_Continuous = false;   // the loop polls and re-reads the file
inline bool File_Being_Edited = false; // the scene file is open in the editor child window
inline int Child_Window_Handle = 0;    // the child window opened last
// Each child window keeps its own handle (0: not open), so that a close request closes only the
// window it came from.
inline int Editor_Window_Handle = 0;       // the scene file in the editor child window
inline int Moment_List_Window_Handle = 0;  // the moment list
inline Vec3f Trackball_Start{0.0f, 0.0f, 1.0f};
inline std::array<int, 2> Previous_Pointer{0, 0};  // last pointer x, y used by zoom and pan
// Target of Export Graphics, separate from the scene file name.
inline std::string Bitmap_File_Name;

// The program: scenexa [file.scn | file.lmk]. Sets the hooks of the lower groups, opens the
// windows, reads the file of the command line and runs the message loop; returns the exit code.
int Viewer_Main(int argc, char** argv);

// Sets the hooks of the lower groups that call upwards: the axis-arrow primitive for the cell's
// axes list, the object families' drawing for the frame, and the writer's question whether the
// program holds a file open. The kit-side hooks
// (Axis_Letter_Hook, Swap_Buffers_Hook) are set where the OpenGL window is made.
void Install_Viewer_Hooks();

// File commands.
void Open_Scene();               // file dialog, read with the file's view, refresh the dialogs
void Reload_Scene();             // read again keeping the view, refresh the dialogs
void Save_Scene();               // write to the current file, or Save_Scene_As without one
void Save_Scene_As();            // file dialog, then write
void Close_Scene();              // offer to save, then empty the atoms, bonds, moments, box, group
void Edit_Scene_File();          // the scene file in the kit's editor child window
void Export_Bitmap();            // the picture as a 600 x 480 bitmap
void Continuous_Reading_Step();  // one poll step: box from dialog 103, re-read the file

}  // namespace Scenexa
