// The plotter curvello: curvello [file] [width height].
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shell/curvello_state.hpp"
#include "plotter/shell/startup.hpp"

#include <memory>

namespace {

constexpr runtime::Program_Usage Usage{
    "curvello",
    "the pattern plotter (window)",
    "curvello                      the empty window, in the last working folder\n"
    "curvello file [width height]  opens a .prf or pattern file (.dat, .xye, .xy, ...) in a window of that size",
    "reads:  the files it opens, ~/.vpf/curvo050.set (preferences; written with the defaults when missing)\n"
    "writes: ~/.vpf/curvello.dir (last folder), curvello.mlf (recent files) and what its menus save",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("curvello", argc, argv)) return 1;
    // The program's state for the whole run, on the heap: the profile store alone is large.
    const auto state = std::make_unique<Plotter::Curvello_State>();
    return Plotter::Plotter_Main(argc, argv, *state);
}
