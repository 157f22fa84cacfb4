// Stand-ins until the new-file template lands: they keep the program linked and do nothing.
#include "editor/editor_program.hpp"

namespace Editor {

void Choose_LMK_Import_File() {}
void Choose_CIF_Import_File() {}
void Choose_SHELX_Import_File() {}
void Simple_Calculation_Template(const std::string*) {}
void Show_Template_Structure() {}
int Read_IRF_Resolution_Kind(const std::string&) { return 0; }

}  // namespace Editor
