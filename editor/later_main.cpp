// Stand-ins until the editor's main routine lands: they keep the program linked and do nothing.
#include "editor/editor_program.hpp"

namespace Editor {

int Editor_Main(int, char**) { return 0; }

}  // namespace Editor
