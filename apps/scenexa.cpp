// The 3D structure viewer scenexa: scenexa [file.scn | file.lmk].
#include "platform/gui/kit_application.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("scenexa", argc, argv)) return 1;
    return Scenexa::Viewer_Main(argc, argv);
}
