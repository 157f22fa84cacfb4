// The hooks through which the lower groups reach the ones above them, set at start-up.
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"

namespace Scenexa {

void Install_Viewer_Hooks() {
    Axis_Arrow_List_Hook = [] {
        if (Axis_Arrow_List == 0) Build_Axis_Arrow_List();
        return Axis_Arrow_List;
    };
    // The frame's order of the object families.
    Draw_Scene_Objects_Hook = [] {
        Draw_Atoms();
        Draw_Bonds();
        Draw_Magnetic_Atoms();
        Draw_Polyhedra();
    };
    // The only file the program keeps open is the scene file in the editor child window.
    File_Open_In_Program_Hook = [](std::string_view name) {
        return File_Being_Edited && !Scene_File_Name.empty() && name == Scene_File_Name;
    };
}

}  // namespace Scenexa
