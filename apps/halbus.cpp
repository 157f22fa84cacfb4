// The reciprocal-space visualiser halbus: halbus [file] (the file's folder becomes the start).
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"

#include <memory>

namespace {

constexpr runtime::Program_Usage Usage{
    "halbus",
    "the reciprocal-space visualiser (window)",
    "halbus                        File > Open\n"
    "halbus folder/file.lmk        starts in the file's folder (a relative one from where halbus\n"
    "                              is started); the file is opened with File > Open",
    "reads:  the input file and the reflection, point and angle files it names, ~/.vpf/halb.set\n"
    "writes: ~/.vpf/halb.set and the files its menus save",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("halbus", argc, argv)) return 1;
    // The program's state for the whole run, on the heap: its reflection lists and tables are
    // large.
    const auto state = std::make_unique<Halbus::Halbus_State>();
    return Halbus::HALBUS_MAIN(argc, argv, *state);
}
