// The space-group operator tool symtabler: no arguments.
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"

namespace {

// Opens the operator window on a state owned by main, after the usage and display checks.
constexpr runtime::Program_Usage Usage{
    "symtabler",
    "the space-group operator tool (window)",
    "symtabler                     one window: symbol, setting, cell and atom typed in it",
    "reads and writes no file",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("symtabler", argc, argv)) return 1;
    Symtabler::Symtabler_State state;
    // The command line is still handed on, although the usage text lists no arguments; the
    // window's return value is the exit status.
    return Symtabler::Symtabler_Main(argc, argv, state);
}
