// The hooks through which the lower groups reach the ones above them, set at start-up.
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/io/io_state.hpp"

namespace Scenexa {

void Install_Viewer_Hooks() {
    Scene_Part().Axis_Arrow_List_Hook = [] {
        if (Render_Part().Axis_Arrow_List == 0) Build_Axis_Arrow_List();
        return Render_Part().Axis_Arrow_List;
    };
    // The frame's order of the object families.
    Render_Part().Draw_Scene_Objects_Hook = [] {
        Draw_Atoms();
        Draw_Bonds();
        Draw_Magnetic_Atoms();
        Draw_Polyhedra();
    };
    // The only file the program keeps open is the one in the editor child window: the scene file
    // it was opened on, which stays the edited file when another scene is opened meanwhile.
    Io_Part().File_Open_In_Program_Hook = [](std::string_view name) {
        const Viewer_State& viewer = Viewer_Part();
        const std::string& edited = viewer.Edited_File_Name.empty() ? viewer.Scene_File_Name : viewer.Edited_File_Name;
        return viewer.File_Being_Edited && !edited.empty() && name == edited;
    };
}

}  // namespace Scenexa
