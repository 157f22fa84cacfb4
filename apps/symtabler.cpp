// The space-group operator tool symtabler: no arguments.
#include "platform/gui/kit_application.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("symtabler", argc, argv)) return 1;
    return Symtabler::Symtabler_Main(argc, argv);
}
