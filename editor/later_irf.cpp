// Stand-ins until the resolution-file tool lands: they keep the program linked and do nothing.
#include "editor/editor_program.hpp"

namespace Editor {

void Resolution_File_Dialog() {}
void Save_Resolution_File(const std::string&) {}
void Load_Resolution_File(const std::string&, int) {}

}  // namespace Editor
