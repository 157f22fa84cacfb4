// The 3-D model window's part of the plotter's state: its view, its copy of the grid, the model
// as last built and the main window's button-up setting it gives back at closing. One record,
// part of the program's record (Curvello_State); reached through View3d_Part().
#pragma once

#include "plotter/view3d/model3d_state.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct View3d_State {
    Model3D_View_State Model3D_View;

    // The window's copy of the grid's intensities (same layout as Grid_Z): the low-pass filter
    // smooths this copy, never the grid that the contour and surface views draw.
    std::vector<float> Model3D_Grid_Z;

    // The model as last built.
    Gui::Mesh Model3D_Mesh;
    // Whether the main window had button-up messages on; they are given back to it at closing.
    bool Main_Mouse_Up = true;
};

// The part the running program works on: the one its main installed (a start record when none).
inline View3d_State& View3d_Part() { return runtime::Current_Record<View3d_State>(); }

}  // namespace Plotter
