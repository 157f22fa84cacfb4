// The root window's handler: what each kind of message does, where mouse messages go, and the
// end of the program.
#include "plotter/shell/root_window.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/shell/shell_part.hpp"

#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

#include <filesystem>
#include <string>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;

// Sends each message of the root window on by its kind: commands to the command table, mouse
// messages to a tool, expose and resize to the drawing, a close request to the exit sequence. The
// tool depends on the plot mode and, for single and multi plots only, also on the move mode.
// Handlers take the message from the shared Message_Record, which the message loop fills before
// the dispatch. The exit sequence saves the current folder and the recent files, then raises the
// flag that stops the loop.
void Route_Mouse_Message() {
    const std::string mode = std::string(Trim_Right(Shared_State().Plot_Mode));
    if (mode == "none") return;
    if (mode == "single" || mode == "multi") {
        switch (Shared_State().Move_Mode) {
            case Move_Mode_Cursor: MouseMovement_Cursor(); return;
            case Move_Mode_Drag: MouseMovement_DragPlot(); return;
            case Move_Mode_Excluded_Region: MouseMovement_SelExclReg(); return;
            case Move_Mode_Offset_Align: MouseMovement_OffsetAlign(Shared_State().Profile_Selection); return;
            case Move_Mode_Scale_Y: MouseMovement_ScaleY(Shared_State().Profile_Selection); return;
            case Move_Mode_Scale_X: MouseMovement_ScaleX(Shared_State().Profile_Selection); return;
            default: Plotter_Fault("root_window", "Ihand_WinRoot", 17, "Unknown MoveMode "); return;
        }
    }
    // The modes from here on have one mouse tool each, so Move_Mode is not looked at: in
    // calculation mode the cursor tool runs even while Move_Mode says drag. A mode that matches no
    // test drops the message.
    if (mode == "calculation")
        MouseMovement_Cursor();
    else if (mode == "graph2dcontour")
        MouseMovement_graph2dcontour();
    else if (mode == "graph3d" || mode == "graph3dsurf")
        MouseMovement_Graph3d();
}

void Ihand_WinRoot() {
    switch (Message_Kind_Number(Shared_State().Message_Record.kind)) {
        case Message_Command: Run_Root_Command(Shared_State().Message_Record.value); return;
        case Message_Mouse_Down:
        case Message_Mouse_Up:
        case Message_Mouse_Move: Route_Mouse_Message(); return;
        case Message_Expose: Refresh_Plot_Window(); return;
        case Message_Resize: Draw_Current_Plot(); return;
        case Message_Close_Request: Exit_Sequence(); return;
        default: return;  // push buttons, keys and the rest
    }
}

std::string Curvello_Dir_Path() {
    const std::string folder = std::string(Trim_Right(Shared_State().Settings_Folder));
    if (folder.empty()) return {};
    return Join_Setting_Path(folder, Shared_State().Path_Separator, "curvello.dir");
}

void Exit_Sequence() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // When the current folder cannot be read, Working_Folder keeps its earlier value, and that
    // value is what gets written below.
    if (!error) Shared_State().Working_Folder = current.string().substr(0, Folder_Width);
    // Written into the settings folder, where the next start reads it; without one nothing is
    // written (never into the filesystem's root). A failure is not reported.
    const std::string path = Curvello_Dir_Path();
    if (!path.empty()) {
        runtime::Whole_File file;
        if (file.Open(path)) {
            file.Check(runtime::Write_Line(file.Unit(), std::string(Trim_Right(Shared_State().Working_Folder))));
            file.Commit();
        }
    }
    Write_Recent_Files_List();
    // Only a flag: control still returns through Dispatch_Message, and Plotter_Main then leaves
    // its loop and closes the window and the kit.
    Shell_Part().Program_Ending = true;
}

}  // namespace Plotter
