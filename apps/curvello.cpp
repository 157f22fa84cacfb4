// The plotter curvello: curvello [file] [width height].
#include "platform/gui/kit_application.hpp"
#include "plotter/shell/startup.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("curvello", argc, argv)) return 1;
    return Plotter::Plotter_Main(argc, argv);
}
