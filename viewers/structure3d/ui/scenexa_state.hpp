// Scenexa's state: one record made by the program's main, one part per group (scene, render,
// object families, scene files, program); each group reaches its part through its accessor
// (Scene_Part() and the others). A reset is a newly made record.
#pragma once

#include "platform/runtime/program_record.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace Scenexa {

struct Scenexa_State {
    Scene_State Scene;
    Render_State Render;
    Objects_State Objects;
    Io_State Io;
    Viewer_State Viewer;
};

// Installs every part of a record for the lifetime of the scope (the program's main, or a test),
// then puts back the parts installed before.
class Scenexa_State_Scope {
public:
    explicit Scenexa_State_Scope(Scenexa_State& state)
        : parts_(state.Scene, state.Render, state.Objects, state.Io, state.Viewer) {}

private:
    runtime::Parts_Scope<Scene_State, Render_State, Objects_State, Io_State, Viewer_State> parts_;
};

}  // namespace Scenexa
