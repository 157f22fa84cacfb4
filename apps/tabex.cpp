// The control-file editor tabex: tabex [file.rcf].
#include "editor/editor_program.hpp"
#include "platform/gui/kit_application.hpp"

int main(int argc, char** argv) {
    if (!Gui::Require_Display("tabex", argc, argv)) return 1;
    return Editor::Editor_Main(argc, argv);
}
