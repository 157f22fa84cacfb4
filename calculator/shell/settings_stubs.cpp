// Placeholders for settings-file routines being written; each is replaced by its own file.
#include "calculator/shell/settings_file.hpp"

namespace Calculator {

// parameters to pattern simulation (placeholder)
void READ_INI_PARAMETERS_SECTIONS() {}

}  // namespace Calculator
