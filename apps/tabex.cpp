// The control-file editor tabex: tabex [file.rcf].
#include "editor/editor_program.hpp"

int main(int argc, char** argv) { return Editor::Editor_Main(argc, argv); }
