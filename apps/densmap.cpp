// The Fourier-map viewer densmap: densmap [file.inp | file.bin | file.asc | file.map].
#include "platform/gui/kit_application.hpp"
#include "viewers/densitymaps/ui/densmap_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("densmap", argc, argv)) return 1;
    return Densmap::Densmap_Main(argc, argv);
}
