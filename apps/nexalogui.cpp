// The bond-valence front-end nexalogui: nexalogui [input file] (its folder becomes current).
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

namespace {

// Starts the bond-valence window with a job state owned by main, after the usage and display
// checks.
constexpr runtime::Program_Usage Usage{
    "nexalogui",
    "the bond-valence front-end of the outside program nexalo (window)",
    "nexalogui                     an empty job\n"
    "nexalogui file.lmk            opens that job (its folder becomes current)",
    "reads:  code.lmk, CIF files it imports, the text files nexalo writes\n"
    "writes: code.lmk; Run starts nexalo on it",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    // Comes after the usage check, so the usage text can be had without a display; status 1 tells
    // the caller that no window was opened.
    if (!Gui::Require_Display("nexalogui", argc, argv)) return 1;
    Nexalogui::Nexalogui_State state;
    return Nexalogui::Gnexalo_Main(argc, argv, state);
}
