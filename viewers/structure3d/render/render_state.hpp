// The render part of scenexa's state: the primitive display lists and their tessellation, the
// view (zoom, pan, rotation, area size) and the render settings.
// One record, part of the program's record (Scenexa_State); reached through Render_Part().
#pragma once

#include <array>
#include <functional>

#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "platform/runtime/program_record.hpp"

namespace Scenexa {

struct Render_State {
    // List names, 0 until first built; each is generated once and reused by every rebuild.
    Display_List Axis_Arrow_List = 0;
    Display_List Bond_Cylinder_List = 0;
    Display_List Moment_Arrow_List = 0;
    Display_List Atom_Sphere_List = 0;

    // Start of the moment arrow along x: -0.5 centres it on the atom, 0 starts it there. Reset to
    // -0.5 by every read; 0 when the file says ARROW_DISP.
    float Arrow_Offset = -0.5f;
    double Shaft_Length = 0.7;   // share of the moment arrow taken by the shaft
    double Shaft_Radius = 0.07;
    double Head_Radius = 0.27;

    // Current tessellation (coarse while a mouse button is held) and the saved full-quality one.
    int Sphere_Slices = 20;
    int Cylinder_Slices = 20;
    int Cylinder_Stacks = 1;
    int Arrow_Slices = 20;
    int Arrow_Stacks = 1;
    int Saved_Sphere_Slices = 20;
    int Saved_Cylinder_Slices = 20;
    int Saved_Cylinder_Stacks = 1;
    int Saved_Arrow_Slices = 20;
    int Saved_Arrow_Stacks = 1;
    // True while the current tessellation is the saved one.
    bool Full_Quality = true;

    // View state.
    float View_Zoom = 1.0f;                   // larger shows more of the scene
    std::array<int, 2> View_Offset{0, 0};     // viewport shift in pixels, x right, y up
    Matrix4f View_Rotation = Quaternion_To_Matrix(No_Rotation);
    Matrix4f Work_Rotation = Quaternion_To_Matrix(No_Rotation);
    int Window_Width = 0;   // graphics area in pixels, stored by the main program
    int Window_Height = 0;

    // Render settings.
    Colour4 Background_Colour{0.9f, 0.9f, 0.9f, 1.0f};
    Colour4 Specular_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    int Shininess = 80;
    Colour4 Lamp_Ambient{0.05f, 0.05f, 0.05f, 1.0f};
    Colour4 Lamp_Colour{0.9f, 0.9f, 0.9f, 1.0f};
    std::array<float, 4> Lamp_Position{0.0f, 0.0f, 50.0f, 0.0f};  // w = 0: directional

    // The object families sit above this group: the program sets this hook at start-up to draw
    // atoms, bonds, magnetic atoms and polyhedra, in that order (each recompiling its lists when a
    // change flag concerns it). While unset a frame shows the cell and axes only.
    std::function<void()> Draw_Scene_Objects_Hook;
    // Swapping the buffers belongs to the kit's OpenGL window: the program sets this hook; while
    // unset the frame is left in the back buffer.
    std::function<void()> Swap_Buffers_Hook;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Render_State& Render_Part() { return runtime::Current_Record<Render_State>(); }

}  // namespace Scenexa
