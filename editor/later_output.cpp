// Stand-ins until the output options dialogs lands: they keep the program linked and do nothing.
#include "editor/editor_program.hpp"

namespace Editor {

void Output_Options_Dialog() {}

}  // namespace Editor
