// Placeholders for settings-file routines being written; each is replaced by its own file.
#include "calculator/shell/settings_file.hpp"

namespace Calculator {

// reader (placeholder)
void READ_VERNADIN_INI() {}
// user tables (placeholder)
void READ_INI_USER_SECTIONS() {}

}  // namespace Calculator
