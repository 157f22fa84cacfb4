// The toolbar tesseron: tesseron [file] (its directory becomes the working directory).
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace {

// Starts the toolbar with a record owned by main, unless a usage request or a missing display ends
// the run beforehand.
constexpr runtime::Program_Usage Usage{
    "tesseron",
    "the toolbar: starts the others on the current code's files (window)",
    "tesseron                      the working folder of the last run\n"
    "tesseron folder/code.rcf      that folder becomes the working folder, code the current code",
    "reads:  ~/.vpf/tesseron.set, refinora.dim ($REFINORA, else the current folder)\n"
    "writes: ~/.vpf/tesseron.set, refinora.dim from its dialog",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("tesseron", argc, argv)) return 1;
    Tesseron::Toolbar_Record record;
    // The record is lent by reference and outlives the call; the toolbar's result is returned as
    // it is, without the Closing_Status step of the console programs.
    return Tesseron::Toolbar_Main(argc, argv, record);
}
