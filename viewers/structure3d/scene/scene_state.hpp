// The scene's part of scenexa's state: view orientation, molecule mode, cell, axes, box, space
// group and their change flags.
// One record, part of the program's record (Scenexa_State); reached through Scene_Part().
#pragma once

#include <functional>
#include <optional>

#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "platform/runtime/program_record.hpp"

namespace Scenexa {

struct Scene_State {
    // The orientation from which the structure is seen (a unit quaternion). The main program turns
    // it with the mouse, the reader sets it from the file's view keywords, the writer saves it.
    Quaternion View_Orientation = No_Rotation;
    // True while the file says MOLECULE: atoms stand for themselves (no images, no reduction into
    // the cell), no cell or axes are drawn and the box is fitted to the atoms after a read.
    bool Molecule_Mode = false;
    // The largest maximum distance of the file's bonds by chemical symbol (1.9 before any); the
    // polyhedron builder takes the bonds of a central atom within it.
    float Largest_Symbol_Bond_Distance = 1.9f;

    // Absent until the first valid Set_Scene_Cell; while absent every conversion is a copy.
    std::optional<Scene_Cell_Type> Scene_Cell;
    // Created with the cell.
    std::optional<Scene_Axes_Type> Scene_Axes;
    // Absent until first set (by a setter or by a draw operation that needs one).
    std::optional<Scene_Box_Type> Scene_Box;
    // Cartesian centre of the box (the fractional midpoints while there is no cell).
    Vec3f Box_Centre{0.0f, 0.0f, 0.0f};
    // Largest extent of the box along the cell axes (plain fractional extents with no cell).
    double Box_Size = 0.0;
    // Absent until the first Set_Scene_Group or Set_Default_Group.
    std::optional<Symmetry_Group_Type> Scene_Group;

    // Raised by the setters, lowered only at the end of a frame.
    bool Box_Changed = false;
    bool Cell_Changed = false;
    bool Group_Changed = false;

    // The render group owns the axis-arrow primitive and sits above this one: the program sets this
    // hook at start-up to build that list when it does not exist and return its name. While unset
    // the axes list calls no arrow.
    std::function<Display_List()> Axis_Arrow_List_Hook;
    // Draws one axis letter ('a', 'b', 'c') as geometry at the current origin, in the text font that
    // the frame's set-up chose (kit side, set by the program at start-up); while unset no letter is
    // compiled into the axes list.
    std::function<void(char)> Axis_Letter_Hook;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Scene_State& Scene_Part() { return runtime::Current_Record<Scene_State>(); }

}  // namespace Scenexa
