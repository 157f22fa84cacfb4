// Stand-ins until the pattern dialogs land: they keep the program linked and do nothing.
#include "editor/dialogs/section_dialogs.hpp"

namespace Editor {

void Edit_Scattering_Sets(int) {}

}  // namespace Editor
