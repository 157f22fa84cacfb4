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

struct Scenexa_State;

// The program: scenexa [file.scn | file.lmk], run on the state record its caller made. Sets the
// hooks of the lower groups, opens the windows, reads the file of the command line and runs the
// message loop; returns the exit code.
int Viewer_Main(int argc, char** argv, Scenexa_State& state);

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
