// The toolbar tesseron: tesseron [file] (its directory becomes the working directory).
#include "platform/gui/kit_application.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("tesseron", argc, argv)) return 1;
    return Tesseron::Toolbar_Main(argc, argv);
}
