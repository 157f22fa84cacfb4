// The Fourier-map viewer densmap: densmap [file.inp | file.bin | file.asc | file.map].
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "viewers/densitymaps/ui/densmap_program.hpp"
#include "viewers/densitymaps/ui/shell_state.hpp"

#include <memory>

namespace {

constexpr runtime::Program_Usage Usage{
    "densmap",
    "the Fourier-map viewer (window)",
    "densmap                       no job: File > Open or New\n"
    "densmap job | file.inp        the synthesis job.inp, or that one\n"
    "densmap file.bin | file.map | file.asc   a binary map, or a map as text",
    "reads:  job.inp (the synthesis), job.bin (the map), MAP text files, ~/.vpf/densmap.set\n"
    "writes: job.inp, the maps it converts, PostScript and text exports, ~/.vpf/densmap.set",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("densmap", argc, argv)) return 1;
    // The program's state for the whole run, on the heap: the map and its section are large.
    const auto state = std::make_unique<Densmap::Densmap_State>();
    return Densmap::Densmap_Main(argc, argv, *state);
}
