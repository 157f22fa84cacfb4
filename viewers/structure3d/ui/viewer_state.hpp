// The program's part of scenexa's state: files, windows, mouse and the editor child window.
// One record, part of the program's record (Scenexa_State); reached through Viewer_Part().
#pragma once

#include <array>
#include <string>

#include "viewers/structure3d/scene/vector_operations.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"
#include "platform/runtime/program_record.hpp"

namespace Scenexa {

struct Viewer_State {
    // Program state for the whole run.
    std::string Scene_File_Name;    // 512 characters; empty: no file
    std::string Install_Directory;  // value of REFINORA, empty when unset
    std::string Os_Tag;             // "WIND", "LINU" or "MACO"
    char Path_Separator = '/';
    int Mouse_Mode = 1;             // 1 rotate, 2 zoom, 3 pan
    bool Mouse_Button_Held = false;
    bool Read_Continuous = false;   // the loop polls and re-reads the file
    bool File_Being_Edited = false; // the scene file is open in the editor child window
    int Child_Window_Handle = 0;    // the child window opened last
    // Each child window keeps its own handle (0: not open), so that a close request closes only the
    // window it came from.
    int Editor_Window_Handle = 0;       // the scene file in the editor child window
    int Moment_List_Window_Handle = 0;  // the moment list
    Vec3f Trackball_Start{0.0f, 0.0f, 1.0f};
    std::array<int, 2> Previous_Pointer{0, 0};  // last pointer x, y used by zoom and pan
    // Target of Export Graphics, separate from the scene file name.
    std::string Bitmap_File_Name;

    // The file of the moment list shown last; empty before the first or when it could not be written.
    std::string Moment_List_File_Name;

    // The name and state of the file when it was last read, and the number of reads of the run.
    std::string Last_Read_Name;
    File_Stamp Last_Read_Stamp;
    long Scene_Read_Count = 0;

    // The file that the editor child window shows and saves to, and its text as last loaded or saved.
    std::string Edited_File_Name;
    std::string Edited_Saved_Text;

    // Init_GL_State has run in the surface's context.
    bool GL_State_Ready = false;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Viewer_State& Viewer_Part() { return runtime::Current_Record<Viewer_State>(); }

}  // namespace Scenexa
