// The bond-valence front-end nexalogui: nexalogui [input file] (its folder becomes current).
#include "platform/gui/kit_application.hpp"
#include "tools/nexalogui/ui/nexalogui_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("nexalogui", argc, argv)) return 1;
    return Nexalogui::Gnexalo_Main(argc, argv);
}
