// The reciprocal-space visualiser halbus: halbus [file] (its directory becomes the start).
#include "platform/gui/kit_application.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("halbus", argc, argv)) return 1;
    return Halbus::HALBUS_MAIN(argc, argv);
}
