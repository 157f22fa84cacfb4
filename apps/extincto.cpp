// extincto, the space-group checker: extincto [keyword file] (see tools/extincto).
#include "platform/gui/kit_application.hpp"
#include "tools/extincto/ui/extincto_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("extincto", argc, argv)) return 1;
    return Extincto::Extincto_Main(argc, argv);
}
