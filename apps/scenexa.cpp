// The 3D structure viewer scenexa: scenexa [file.scn | file.lmk].
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "viewers/structure3d/ui/scenexa_state.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"

#include <memory>

namespace {

constexpr runtime::Program_Usage Usage{
    "scenexa",
    "the 3D structure viewer (window)",
    "scenexa                       no scene: File > Open\n"
    "scenexa file.scn | file.lmk   shows that scene or keyword file",
    "reads:  .scn scene files, .lmk keyword files\n"
    "writes: the scenes it saves, PNG or BMP pictures of the view",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("scenexa", argc, argv)) return 1;
    // The program's state for the whole run, on the heap: its atom and bond lists can be large.
    const auto state = std::make_unique<Scenexa::Scenexa_State>();
    return Scenexa::Viewer_Main(argc, argv, *state);
}
