// The data-reduction front-end hklmergew: hklmergew [control file .hkm].
#include "platform/gui/kit_application.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("hklmergew", argc, argv)) return 1;
    return Hklmergew::Hklmergew_Main(argc, argv);
}
